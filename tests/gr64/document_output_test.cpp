// Documents and pages on the sample printer, through the spool library or a
// filter plug-in (fixtures installed under their Windows names): the block
// grammar of a page, the output calls, short and failing writes, the filter
// fallbacks, a reset in the middle of a document and a pass-through job.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "common/devcomm/plugin_registry.h"
#include "gr64/glyph_cache.h"
#include "gr64/output.h"
#include "tests/gr64/print_job_support.h"

namespace {

namespace sid = core::sid;
using corvel::DevicePdev;

// Fixture for documents and pages. Output is recorded by Capture(), which gives both the call log
// (Calls) and the written bytes. Decoded() parses those bytes into blocks, text lines and records,
// which Tags and Opcodes print as hex strings.
class DocumentOutput : public corveltest::PrintJobTest {
protected:
    // A started document on a fresh instance.
    DevicePdev* StartDoc(const WCHAR* name = u"Memo", DWORD job = 7) {
        DevicePdev* pdev = Enable();
        if (!pdev) return nullptr;
        if (!corvel::DrvStartDoc(Surface(pdev), const_cast<LPWSTR>(name), job)) return nullptr;
        return pdev;
    }
    bool Page(DevicePdev* pdev) {
        SURFOBJ* so = Surface(pdev);
        // The && skips DrvSendPage when DrvStartPage fails.
        return corvel::DrvStartPage(so) && corvel::DrvSendPage(so);
    }
    bool EndDoc(DevicePdev* pdev) { return corvel::DrvEndDoc(Surface(pdev), 0) != FALSE; }
    std::vector<std::string> Calls() { return Capture().Calls(); }
    // The job-start block goes through; the job name's write is short or
    // fails: that page and every later one fail, and nothing more is offered.
    void ExpectLaterPagesFail() {
        // Only the first write, the job-start block, succeeds. WriteSizes therefore lists 2: that
        // block and the short or failing write of the job name. Any later write would make it 3.
        Capture().FailAfter(1);
        DevicePdev* pdev = StartDoc();
        ASSERT_NE(pdev, nullptr);
        SURFOBJ* so = Surface(pdev);
        EXPECT_FALSE(corvel::DrvStartPage(so));
        // The failed write is remembered in kPdevWriteFailed. This is why each later DrvStartPage
        // fails without writing, while DrvEndDoc still returns TRUE.
        EXPECT_NE(pdev->flags & corvel::kPdevWriteFailed, 0u);
        corvel::DrvSendPage(so);
        EXPECT_FALSE(corvel::DrvStartPage(so));
        EXPECT_FALSE(corvel::DrvStartPage(so));
        EXPECT_TRUE(EndDoc(pdev));
        EXPECT_EQ(Capture().WriteSizes().size(), 2u);
    }
    static size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
        // Matches by prefix, so "DrvSplStartDoc" also counts "DrvSplStartDocEx" calls, and
        // "DrvSpl" counts every spool-library call.
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
    }
};

TEST_F(DocumentOutput, OneEmptyPageDecodesToTheBlockGrammar) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(Page(pdev));
    ASSERT_TRUE(EndDoc(pdev));

    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error << " at " << s.errorOffset;
    size_t offset = 0;
    std::string problem;
    // CheckBlockOrder reports the offset and a description of the first block out of order.
    EXPECT_TRUE(vdlxstream::CheckBlockOrder(s, &offset, &problem)) << problem << " at " << offset;
    // Job start, the job name, page start, its marker, the records, page end.
    EXPECT_EQ(Tags(s), "F3 F3 F4 F0 F5 F1");
    EXPECT_EQ(Opcodes(s), "60 61");
    ASSERT_EQ(s.records.size(), 2u);
    // The first record is 16 bytes long and carries the printable width and length as its width
    // and height.
    EXPECT_EQ(s.records[0].length, 16u);
    EXPECT_EQ(s.records[0].Get("width"), pdev->printableWidth);
    EXPECT_EQ(s.records[0].Get("height"), pdev->printableLength);
    bool named = false;
    for (const auto& b : s.blocks)
        for (const auto& l : b.lines)
            if (l.kind == vdlxstream::TextLine::kJobName) {
                named = true;
                EXPECT_EQ(l.value, "Memo");
            }
    EXPECT_TRUE(named);

    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().rfind("DrvSplStartDocEx ", 0), 0u) << calls.front();
    // The job id 7 passed to StartDoc ends the first call's text.
    EXPECT_TRUE(calls.front().size() > 2 && calls.front().substr(calls.front().size() - 2) == " 7") << calls.front();
    EXPECT_EQ(Count(calls, "DrvSplStartPage"), 1u);
    EXPECT_EQ(Count(calls, "DrvSplEndPage"), 1u);
    EXPECT_EQ(calls[calls.size() - 2], "DrvSplEndDoc");
    EXPECT_EQ(calls.back(), "DrvSplClose");
    // The five calls that are not writes are StartDocEx, StartPage, EndPage, EndDoc and Close. Any
    // other call, such as one on a foreign handle, breaks the equality.
    EXPECT_EQ(Count(calls, "write") + 5, calls.size()) << "no foreign handle, nothing else";
    for (size_t n : Capture().WriteSizes()) EXPECT_LE(n, 4096u);
}

TEST_F(DocumentOutput, TheNotificationLineCarriesWhatIsBothSupportedAndChosen) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    // The sample model offers no notification: its job header has no such line.
    EXPECT_FALSE(corvel::WantsNotificationBlock(pdev->context));
    struct Case {
        int supportComplete, supportErr, complete, err;
        const char* value;
    } cases[] = {{1, 1, 1, 0, "0x01"}, {1, 1, 1, 1, "0x03"}, {0, 1, 1, 1, "0x02"}, {1, 0, 0, 1, "0x00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        core::SetSettingValue(pdev->context, sid::rdmSupportFunc2SelectJobComplete, c.supportComplete);
        core::SetSettingValue(pdev->context, sid::rdmSupportFunc2SelectJobErr, c.supportErr);
        core::SetSettingValue(pdev->context, sid::rdmFunc2SelectJobComplete, c.complete);
        core::SetSettingValue(pdev->context, sid::rdmFunc2SelectJobErr, c.err);
        // capture_.reset() followed by Capture() starts each row with an empty record, so Bytes()
        // holds only this row's block.
        capture_.reset();
        Capture();
        ASSERT_TRUE(corvel::WriteNotificationBlock(&pdev->stream, pdev->context));
        const std::string line = std::string("@PJL COMMENT NOTIFICATION = \"") + c.value + "\" \r\n";
        ASSERT_EQ(line.size(), 37u);
        // The 8-byte header holds the tag 0xF3 in its first four bytes and the line length 0x25
        // (37, checked above) in the next four.
        EXPECT_EQ(Capture().Bytes(), std::string("\xF3\0\0\0\x25\0\0\0", 8) + line);
    }
}

TEST_F(DocumentOutput, ASpoolLibraryWithoutStartDocExIsStartedThroughStartDoc) {
    InstallSpool("VxSplNoStartDocEx.dll");
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(Page(pdev));
    const auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().rfind("DrvSplStartDoc ", 0), 0u) << calls.front();
    // Count checks for a prefix, and the loop below checks for "foreign" anywhere in a call.
    EXPECT_EQ(Count(calls, "foreign"), 0u);
    for (const auto& c : calls) EXPECT_EQ(c.find("foreign"), std::string::npos) << c;
}

TEST_F(DocumentOutput, WithoutASpoolLibraryTheDocumentFails) {
    Capture();
    // No spool library is installed here, so the document cannot start.
    EXPECT_EQ(StartDoc(), nullptr);
}

TEST_F(DocumentOutput, AShortWriteFailsEveryLaterPage) {
    InstallSpool("VxSplShortWrite.dll");
    ExpectLaterPagesFail();
}

TEST_F(DocumentOutput, AFailingWriteFailsEveryLaterPage) {
    InstallSpool("VxSplFailWrite.dll");
    ExpectLaterPagesFail();
}

TEST_F(DocumentOutput, TwoStartPagesWriteOnePageHeader) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    SURFOBJ* so = Surface(pdev);
    // The second DrvStartPage still reaches the spool library (two DrvSplStartPage calls) but adds
    // no page header: one F4 block, page number 1, and the records of a single page.
    ASSERT_TRUE(corvel::DrvStartPage(so));
    ASSERT_TRUE(corvel::DrvStartPage(so));
    ASSERT_TRUE(corvel::DrvSendPage(so));
    EXPECT_EQ(pdev->pageNumber, 1);
    EXPECT_EQ(Count(Calls(), "DrvSplStartPage"), 2u);
    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(std::count_if(s.blocks.begin(), s.blocks.end(), [](const auto& b) { return b.tag == 0xF4; }), 1);
    EXPECT_EQ(Opcodes(s), "60 61");
}

TEST_F(DocumentOutput, TwoPagesCarryTheirOwnHeadersAndTheJobHeaderOnce) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(Page(pdev));
    ASSERT_TRUE(Page(pdev));
    ASSERT_TRUE(EndDoc(pdev));
    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    size_t offset = 0;
    std::string problem;
    EXPECT_TRUE(vdlxstream::CheckBlockOrder(s, &offset, &problem)) << problem << " at " << offset;
    const std::string tags = Tags(s);
    const std::string page = "F4 F0 F5 F1";
    // One page group "F4 F0 F5 F1" is 11 characters long. Two of them and the space between make
    // the last 23 characters of the tag string.
    EXPECT_EQ(tags.substr(tags.size() - 2 * page.size() - 1), page + " " + page) << tags;
    EXPECT_EQ(Opcodes(s), "60 61 60 61");
}

TEST_F(DocumentOutput, APassThroughJobsFirstPageCarriesNoPageBlocks) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    pdev->passThrough = 1;
    // passThrough is set between Enable and StartDoc, so the document starts as a pass-through
    // job.
    ASSERT_TRUE(corvel::DrvStartDoc(Surface(pdev), const_cast<LPWSTR>(u"Raw"), 3));
    ASSERT_TRUE(Page(pdev));
    auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    // The first page writes only F3 blocks and no records, yet it still makes one StartPage and
    // one EndPage call on the spool library.
    for (const auto& b : s.blocks) EXPECT_EQ(b.tag, 0xF3);
    EXPECT_TRUE(s.records.empty());
    auto calls = Calls();
    EXPECT_EQ(Count(calls, "DrvSplStartPage"), 1u);
    EXPECT_EQ(Count(calls, "DrvSplEndPage"), 1u);
    // The second page is an ordinary one.
    ASSERT_TRUE(Page(pdev));
    s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    const std::string tags = Tags(s);
    // The last 11 characters are one full page group, showing that the second page is written in
    // the ordinary way.
    EXPECT_EQ(tags.substr(tags.size() - 11), "F4 F0 F5 F1") << tags;
    EXPECT_EQ(Opcodes(s), "60 61");
}

TEST_F(DocumentOutput, AGoodFilterTakesTheStreamAndHearsOfTheSpoolLibrary) {
    InstallSpool("VxSplFull.dll");
    InstallFilter("VxFilterGood.dll");
    ListFilters({"VxFilterGood.dll"});
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    ASSERT_NE(pdev->filter, nullptr);
    ASSERT_TRUE(Page(pdev));
    ASSERT_TRUE(EndDoc(pdev));
    const auto calls = Calls();
    const std::string dir = DriverDir();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "IVDLXGetInterface 256");
    // The filter is opened with its own path and the spool library's path, both in the driver
    // directory and joined by '|'.
    EXPECT_EQ(calls[1], "open 2 " + dir + "\\VxFilterGood.dll|" + dir + "\\Kelvast.DLL");
    EXPECT_EQ(calls[2].rfind("startDoc ", 0), 0u) << calls[2];
    EXPECT_EQ(Count(calls, "startPage"), 1u);
    EXPECT_EQ(Count(calls, "endPage"), 1u);
    EXPECT_EQ(Count(calls, "DrvSpl"), 0u) << "the spool library is not called";
    EXPECT_EQ(calls[calls.size() - 3], "endDoc");
    EXPECT_EQ(calls[calls.size() - 2], "close");
    EXPECT_EQ(calls.back(), "IVDLXDisposeInterface");
    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(Opcodes(s), "60 61");
}

TEST_F(DocumentOutput, AFilterThatDoesNotLoadLeavesTheJobToTheSpoolLibrary) {
    InstallSpool("VxSplFull.dll");
    InstallFilter("VxFilterUnloadable.dll");
    ListFilters({"VxFilterUnloadable.dll"});
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    // When the filter does not load, no filter state is left. The document then starts through
    // DrvSplStartDocEx and the page is written through the spool library.
    EXPECT_EQ(pdev->filter, nullptr);
    EXPECT_EQ(pdev->filterPresent, 0);
    EXPECT_EQ(pdev->filterList, nullptr);
    EXPECT_EQ(pdev->candidates, nullptr);
    ASSERT_TRUE(Page(pdev));
    const auto calls = Calls();
    EXPECT_EQ(Count(calls, "DrvSplStartDocEx"), 1u);
    EXPECT_GT(Count(calls, "write"), 0u);
}

TEST_F(DocumentOutput, AFilterWithoutAWorkingInterfaceOrOpenFailsTheDocument) {
    for (const char* variant : {"VxFilterRefused.dll", "VxFilterOpenFails.dll"}) {
        SCOPED_TRACE(variant);
        InstallSpool("VxSplFull.dll");
        InstallFilter(variant);
        ListFilters({variant});
        // The capture is renewed for each variant so that the DrvSpl count covers only that
        // variant's calls. Each instance is disabled before the next round.
        capture_.reset();
        Capture();
        DevicePdev* pdev = Enable();
        ASSERT_NE(pdev, nullptr);
        // Both variants fail the document without falling back to the spool library, unlike the
        // filter that does not load.
        EXPECT_FALSE(corvel::DrvStartDoc(Surface(pdev), const_cast<LPWSTR>(u"X"), 1));
        // The filter state is dropped and its library not kept.
        EXPECT_EQ(pdev->filter, nullptr);
        EXPECT_EQ(pdev->filterPresent, 0);
        EXPECT_EQ(pdev->stream.library, nullptr);
        EXPECT_EQ(pdev->candidates, nullptr);
        EXPECT_EQ(Count(Calls(), "DrvSpl"), 0u);
        Disable(pdev);
    }
}

TEST_F(DocumentOutput, AFilterWhoseEndPageFailsFailsThePage) {
    InstallSpool("VxSplFull.dll");
    InstallFilter("VxFilterPageEndFails.dll");
    ListFilters({"VxFilterPageEndFails.dll"});
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    SURFOBJ* so = Surface(pdev);
    ASSERT_TRUE(corvel::DrvStartPage(so));
    // A failing endPage in the filter makes DrvSendPage return FALSE.
    EXPECT_FALSE(corvel::DrvSendPage(so));
}

TEST_F(DocumentOutput, AResetAfterPageOneWritesTheJobStartAgainWithoutTheName) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* old = StartDoc(u"Memo", 9);
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(Page(old));
    // The byte count at this point divides the output: the blocks from this offset on are the ones
    // written after the reset.
    const size_t bytesBefore = Capture().Bytes().size();
    DevicePdev* now = Enable();
    ASSERT_NE(now, nullptr);
    // A reset inside a document moves the page number, the in-document and carried-over flags, the
    // job id, the document name and the output binding to the new instance. The old stream's
    // library is then null.
    ASSERT_TRUE(corvel::DrvResetPDEV(reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(now)));
    EXPECT_EQ(now->pageNumber, 1);
    EXPECT_NE(now->flags & corvel::kPdevCarriedOver, 0u);
    EXPECT_NE(now->flags & corvel::kPdevInDocument, 0u);
    EXPECT_EQ(now->jobId, 9u);
    ASSERT_NE(now->docName, nullptr);
    EXPECT_STREQ(now->docName, "Memo");
    EXPECT_EQ(old->stream.library, nullptr) << "the binding moved";
    // The old instance is disabled before the new one is used. Because the binding has moved, this
    // does not end the output.
    Disable(old);
    ASSERT_TRUE(Page(now));
    ASSERT_TRUE(EndDoc(now));
    const auto s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    size_t offset = 0;
    std::string problem;
    EXPECT_TRUE(vdlxstream::CheckBlockOrder(s, &offset, &problem)) << problem << " at " << offset;
    // After the first page: one job-start block (no name), then the second page.
    std::string after;
    for (const auto& b : s.blocks) {
        if (b.offset < bytesBefore) continue;
        char t[4];
        std::snprintf(t, sizeof t, "%02X", b.tag);
        after.append(after.empty() ? "" : " ").append(t);
        for (const auto& l : b.lines) EXPECT_NE(l.kind, vdlxstream::TextLine::kJobName);
    }
    EXPECT_EQ(after, "F3 F4 F0 F5 F1");
    const auto calls = Calls();
    // Because Count matches prefixes, this covers DrvSplStartDocEx as well, so the output was
    // started once in all.
    EXPECT_EQ(Count(calls, "DrvSplStartDoc"), 1u) << "the output is started once";
    EXPECT_EQ(Count(calls, "DrvSplEndDoc"), 1u);
    for (const auto& c : calls) EXPECT_EQ(c.find("foreign"), std::string::npos) << c;
}

TEST_F(DocumentOutput, EveryPageSendEmptiesTheGlyphCacheUnderANewGeneration) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* pdev = StartDoc();
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->glyphGeneration, 0);
    SURFOBJ* so = Surface(pdev);
    ASSERT_TRUE(corvel::DrvStartPage(so));
    const uint32_t bucket = corvel::GlyphCacheHash(9, 0, 'A');
    ASSERT_NE(corvel::AddGlyphCacheEntry(pdev, bucket, 9, 0, 'A', corvel::kGlyphTextUnicode), nullptr);
    ASSERT_TRUE(corvel::DrvSendPage(so));
    // DrvSendPage empties the bucket holding the added entry and raises the generation by one. A
    // second page raises it to 2.
    EXPECT_EQ(pdev->glyphCache[bucket], nullptr);
    EXPECT_EQ(pdev->glyphGeneration, 1);
    ASSERT_TRUE(Page(pdev));
    EXPECT_EQ(pdev->glyphGeneration, 2);
    ASSERT_TRUE(EndDoc(pdev));
}

TEST_F(DocumentOutput, AResetEmptiesTheOldGlyphCacheAndTheNewInstanceGoesOnFromItsGeneration) {
    InstallSpool("VxSplFull.dll");
    Capture();
    DevicePdev* old = StartDoc();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(Page(old));
    ASSERT_EQ(old->glyphGeneration, 1);
    const uint32_t bucket = corvel::GlyphCacheHash(9, 1, 'A');
    ASSERT_NE(corvel::AddGlyphCacheEntry(old, bucket, 9, 1, 'A', corvel::kGlyphTextUnicode), nullptr);
    DevicePdev* now = Enable();
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(corvel::DrvResetPDEV(reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(now)));
    // The reset empties the old cache and raises its generation from 1 to 2. The new instance
    // starts at that same 2, with every bucket empty.
    EXPECT_EQ(old->glyphCache[bucket], nullptr);
    EXPECT_EQ(old->glyphGeneration, 2);
    EXPECT_EQ(now->glyphGeneration, 2) << "glyphs the printer holds from generation 1 are never named again";
    for (int i = 0; i < corvel::kGlyphCacheBuckets; ++i) ASSERT_EQ(now->glyphCache[i], nullptr) << i;
    Disable(old);
    ASSERT_TRUE(Page(now));
    ASSERT_TRUE(EndDoc(now));
}

TEST_F(DocumentOutput, TheFiltersCandidateListOutlivesTheInstanceThatBuiltIt) {
    InstallSpool("VxSplFull.dll");
    InstallFilter("VxFilterGood.dll");
    ListFilters({"VxFilterGood.dll"});
    Capture();
    DevicePdev* old = StartDoc();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(Page(old));
    // The candidate list is held by pointer and compared by identity after the old instance is
    // disabled.
    corvel::OutputCandidateList* list = old->candidates;
    ASSERT_NE(list, nullptr);
    const std::string first = list->paths[0];
    DevicePdev* now = Enable();
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(corvel::DrvResetPDEV(reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(now)));
    Disable(old);
    // The list the filter was opened with is still the binding's, intact.
    ASSERT_EQ(now->candidates, list);
    // The count of 3 includes the null slot at the end, so paths[2] is that null slot.
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(std::string(list->paths[0]), first);
    EXPECT_EQ(list->paths[2], nullptr);
    ASSERT_NE(now->filter, nullptr);
    ASSERT_TRUE(Page(now));
    ASSERT_TRUE(EndDoc(now));
    const auto calls = Calls();
    // Across the reset, the filter is opened once and disposed once, so the binding reused the
    // filter already opened.
    EXPECT_EQ(Count(calls, "open"), 1u);
    EXPECT_EQ(Count(calls, "IVDLXDisposeInterface"), 1u);
    for (const auto& c : calls) EXPECT_EQ(c.find("foreign"), std::string::npos) << c;
}

TEST_F(DocumentOutput, TheCandidateListNamesEveryFilterWithAPathThenTheSpoolLibrary) {
    core::PluginEntry a{const_cast<char*>("a"), nullptr, const_cast<char*>("C:\\f\\a.dll"), 0, 0};
    core::PluginEntry b{const_cast<char*>("b"), nullptr, nullptr, 0, 0};
    core::PluginEntry c{const_cast<char*>("c"), nullptr, const_cast<char*>("C:\\f\\c.dll"), 1, 0};
    core::PluginEntry* entries[] = {&a, &b, &c};
    core::PluginList list{3, entries};
    // Entries without a path (b) are skipped, and the others keep their order, including c with
    // its fourth field set. The spool-library path is appended last. The count of 4 covers two
    // filters, the spool library and the null slot at the end.
    corvel::OutputCandidateList* out = corvel::FindFilterEntry(&list, "C:\\d\\Kelvast.DLL");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->count, 4u);
    EXPECT_STREQ(out->paths[0], "C:\\f\\a.dll");
    EXPECT_STREQ(out->paths[1], "C:\\f\\c.dll");
    EXPECT_STREQ(out->paths[2], "C:\\d\\Kelvast.DLL");
    EXPECT_EQ(out->paths[3], nullptr);
    corvel::FreeOutputCandidates(out);
    core::PluginEntry* none[] = {&b};
    core::PluginList empty{1, none};
    // With no entry that has a path, the result is null, so there is nothing to free.
    EXPECT_EQ(corvel::FindFilterEntry(&empty, "C:\\d\\Kelvast.DLL"), nullptr);
}

TEST_F(DocumentOutput, DocumentEntryPointsRefuseADamagedInstance) {
    SURFOBJ so{};
    so.dhpdev = nullptr;
    SetLastError(0);
    // With a null dhpdev, DrvStartDoc sets ERROR_INVALID_PARAMETER. The other entry points, and
    // DrvStartPage given no surface at all, return FALSE.
    EXPECT_FALSE(corvel::DrvStartDoc(&so, nullptr, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(corvel::DrvStartPage(&so));
    EXPECT_FALSE(corvel::DrvSendPage(&so));
    EXPECT_FALSE(corvel::DrvEndDoc(&so, 0));
    EXPECT_FALSE(corvel::DrvStartPage(nullptr));
}

}  // namespace

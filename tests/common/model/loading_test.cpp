// Loading the model description: the cache file beside the data file, its
// validity tests (times, sizes, versions), the cache name, the loaded list,
// and the table of damaged cache files that must all fall back to a compile.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/model/loaded.h"
#include "common/model/loading.h"
#include "tests/support/context_support.h"
#include "tests/support/model_image_support.h"

namespace {

using namespace core;
namespace fs = std::filesystem;

// The data file and its cache differ only in the extension, which is the form MakeBcsFileName
// produces.
const char16_t* kData = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL";
const char16_t* kCache = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.BCS";

class ModelLoading : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        // The loaded list outlives a single test, so it is emptied both before and after each one.
        // Otherwise an image from an earlier test would answer the lookup.
        FreeModelDescriptionCache();
        SettingsContextTest::SetUp();
        sample_ = imagetest::SampleText();
        WriteData(sample_);
    }
    void TearDown() override {
        FreeModelDescriptionCache();
        SettingsContextTest::TearDown();
    }
    void WriteData(const std::string& text) { WriteHostFile(Host(kData), text); }
    // An empty string stands for no cache file, which is what the "not empty" and "equals good"
    // checks rely on.
    std::string CacheBytes() { return fs::exists(Host(kCache)) ? ReadHostFile(Host(kCache)) : std::string(); }
    // Sets the cache's last-write time relative to the data file's (in 100 ns ticks).
    void CacheTimeFromData(long ticks) {
        auto t = fs::last_write_time(Host(kData));
        // One tick is 100 ns. A negative count makes the cache older than the data file; 0 gives
        // both the same time.
        fs::last_write_time(Host(kCache), t + std::chrono::nanoseconds(100 * ticks));
    }
    // A fresh process: the list emptied, then a load.
    ModelDescriptionImage* LoadFresh() {
        FreeModelDescriptionCache();
        return LoadModelDescription(ctx_);
    }
    // The bytes a compile of sample_ should write as the cache. Tests that change the data text
    // also assign sample_ (581), so the expectation follows the text.
    std::string GoodCache() {
        imagetest::Block b = imagetest::Serialize(sample_);
        return std::string(reinterpret_cast<const char*>(b.bytes.data()), b.length);
    }
    std::string sample_;
};

TEST_F(ModelLoading, FirstLoadCompilesAndWritesTheCache) {
    ModelDescriptionImage* image = LoadModelDescription(ctx_);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(LoadedDescriptionCount(), 1);
    const std::string cache = CacheBytes();
    EXPECT_EQ(cache, GoodCache());
    // The cache file holds the image exactly: its size equals header.totalLength.
    EXPECT_EQ(cache.size(), image->header.totalLength);
    // A second context of the process borrows the same image.
    EXPECT_EQ(LoadModelDescription(ctx_), image);
    EXPECT_EQ(LoadedDescriptionCount(), 1);
    // GetUIResDLLName reads through ctx_->modelImage. The pointer is set only for the call and
    // cleared again, so the context does not keep it after TearDown frees the image.
    ctx_->modelImage = image;
    ASSERT_NE(GetUIResDLLName(ctx_), nullptr);
    EXPECT_EQ(std::u16string(GetUIResDLLName(ctx_)), u"Dalvex64.dll");
    ctx_->modelImage = nullptr;
}

TEST_F(ModelLoading, CacheOfEqualTimeIsUsedOneTickOlderIsStale) {
    ASSERT_NE(LoadModelDescription(ctx_), nullptr);
    const std::string original = imagetest::Dump(LoadModelDescription(ctx_));
    // Another text of the same version; while the cache is not older, the
    // cache answers, not the text.
    std::string changed = sample_;
    // The replacement has the same length as the original (14 characters), so only the content
    // changes, not the file's layout.
    changed.replace(changed.find("\"Barcode Pack\""), 14, "\"Barcode Plus\"");
    WriteData(changed);
    // At equal times the cache still answers, so the dump matches the old text, not the changed
    // one.
    CacheTimeFromData(0);
    ModelDescriptionImage* image = LoadFresh();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(imagetest::Dump(image), original);

    // One tick older is enough to make the cache stale, so the changed text is compiled.
    CacheTimeFromData(-1);
    image = LoadFresh();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(imagetest::Dump(image).find("Barcode Plus"), std::string::npos);
    sample_ = changed;
    EXPECT_EQ(CacheBytes(), GoodCache());  // rewritten by the compile
}

TEST_F(ModelLoading, VersionMismatchDeletesTheCacheAndWritesNone) {
    ASSERT_NE(LoadModelDescription(ctx_), nullptr);
    ASSERT_FALSE(CacheBytes().empty());
    std::string other = sample_;
    // Only the version number changes; "*FileVersion: 7.94" is 18 characters.
    other.replace(other.find("*FileVersion: 7.94"), 18, "*FileVersion: 7.95");
    WriteData(other);
    CacheTimeFromData(0);
    ModelDescriptionImage* image = LoadFresh();
    ASSERT_NE(image, nullptr);
    // After the version mismatch the cache file is gone. The image carries the data file's new
    // version.
    EXPECT_FALSE(fs::exists(Host(kCache)));
    EXPECT_EQ(std::u16string(image->header.fileVersion), u"7.95");
    ASSERT_NE(LoadFresh(), nullptr);  // every load compiles, none writes
    EXPECT_FALSE(fs::exists(Host(kCache)));
}

TEST_F(ModelLoading, DataFileWithoutFileVersionNeverGetsACache) {
    std::string other = sample_;
    other.replace(other.find("*FileVersion: 7.94"), 18, "*% no version here");
    WriteData(other);
    ModelDescriptionImage* image = LoadFresh();
    ASSERT_NE(image, nullptr);
    // Without a FileVersion statement the image's version is empty, and no cache file is ever
    // created.
    EXPECT_EQ(image->header.fileVersion[0], 0);
    EXPECT_FALSE(fs::exists(Host(kCache)));
}

// A cache read that is asked for the data file's version answers it with
// the block, as a probe of the data file does; a refused cache answers none.
TEST_F(ModelLoading, CacheReadAnswersTheDataFileVersion) {
    ASSERT_NE(LoadModelDescription(ctx_), nullptr);
    ASSERT_FALSE(CacheBytes().empty());
    WCHAR version[16] = {};
    // The data file's path is given, not the cache's. The call finds the cache beside it and
    // writes the version into the array.
    BYTE* block = ReadBcsCache(kData, version);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::u16string(version), u"7.94");
    FreeMemory(block);
    // Ten ticks older makes the cache stale. The read returns null and leaves the version array
    // untouched.
    CacheTimeFromData(-10);
    WCHAR none[16] = u"unchanged";
    EXPECT_EQ(ReadBcsCache(kData, none), nullptr);  // older than the data file
    EXPECT_EQ(std::u16string(none), u"unchanged");
}

TEST_F(ModelLoading, CacheSizeLimits) {
    // 16,360 bytes is never taken; 16,361 bytes with that stored length passes
    // the size tests (and is then refused as an image of another layout).
    for (std::uint32_t size : {16360u, 16361u}) {
        // The bytes are zeroed, with '7' in the first byte and the file's own size stored at
        // offset 32. Only the size then decides whether the block is read at all.
        std::string bytes(size, '\0');
        bytes[0] = '7';
        std::memcpy(&bytes[32], &size, 4);
        WriteHostFile(Host(kCache), bytes);
        CacheTimeFromData(0);
        BYTE* block = ReadBcsCache(kData);
        EXPECT_EQ(block != nullptr, size == 16361u) << size;
        if (block) {
            // The 16,361-byte block gets past the reader but fails image validation.
            EXPECT_FALSE(ValidateModelImage(block, size));
            FreeMemory(block);
        }
    }
    // A data path with no cache beside it reads nothing.
    EXPECT_EQ(ReadBcsCache(u"C:\\no\\such.VDL"), nullptr);
}

class SampleOpen : public coretest::SamplePrinterTest {};

// A full open reads the printer's information and its driver's record once
// each, however many of its steps ask; the next open reads the driver's
// record again and follows a change of its data file.
TEST_F(SampleOpen, AnOpenReadsThePrinterAndItsDriverOnce) {
    // The fixture's open context is destroyed and the list and environment caches are emptied. The
    // build below then starts from nothing, and its reads can be counted against the saved totals.
    ReleaseContext(open_, kReleaseDestroy);
    open_ = nullptr;
    FreeModelDescriptionCache();
    ResetEnvironmentCaches();
    const unsigned printerReads = PrinterInfoReadCount(), driverReads = DriverInfoReadCount();
    PrinterContext* c = BuildContext(printer_, printer_, nullptr, 0, kOwnerApplicationInterface, 0, nullptr);
    ASSERT_NE(c, nullptr);
    // One full build reads the printer's information once and the driver's record once, whatever
    // its steps ask.
    EXPECT_EQ(PrinterInfoReadCount(), printerReads + 1);
    EXPECT_EQ(DriverInfoReadCount(), driverReads + 1);
    ReleaseContext(c, kReleaseDestroy);

    // The driver is reinstalled with a different data file name.
    VX_DRIVER_SETUP changed{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"MISSING.VDL",
                            nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(VxSpoolerInstallDriver(&changed), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(BuildContext(printer_, printer_, nullptr, 0, kOwnerApplicationInterface, 0, nullptr), nullptr);
    // The failed build still raised the driver read count to +2, so the second open read the
    // record again instead of reusing the first.
    EXPECT_EQ(DriverInfoReadCount(), driverReads + 2);
}

TEST(ModelCacheName, FormedFromTheFileNamePart) {
    struct Case {
        const char16_t* path;
        const char16_t* expected;  // null: does not fit
    } cases[] = {
        {u"C:\\drivers\\VDLXOF1.VDL", u"C:\\drivers\\VDLXOF1.BCS"},
        {u"C:\\drivers.old\\model", u"C:\\drivers.old\\model.BCS"},
        {u"C:\\drivers\\model", u"C:\\drivers\\model.BCS"},
        {u"C:\\d\\a.b.c", u"C:\\d\\a.b.BCS"},
        {u"C:\\d\\trail.", u"C:\\d\\trail.BCS"},
        {u"model", u"model.BCS"},
    };
    for (const Case& c : cases) {
        WCHAR out[kBcsNameChars];
        ASSERT_EQ(MakeBcsFileName(out, kBcsNameChars, c.path), 1) << std::string(c.path, c.path + 5);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
    }
    // 259 characters and a dot, then "BCS" and the terminator: 264 fit, 265 not.
    std::u16string fits(259, u'a'), tooLong(260, u'a');
    fits += u".VDL";
    tooLong += u".VDL";
    WCHAR out[kBcsNameChars];
    EXPECT_EQ(MakeBcsFileName(out, kBcsNameChars, fits.c_str()), 1);
    EXPECT_EQ(MakeBcsFileName(out, kBcsNameChars, tooLong.c_str()), 0);
    // "abc.BCS" is 7 characters plus the terminator, so 8 fits and 7 does not.
    EXPECT_EQ(MakeBcsFileName(out, 8, u"abc.VDL"), 1);
    EXPECT_EQ(MakeBcsFileName(out, 7, u"abc.VDL"), 0);
    EXPECT_EQ(MakeBcsFileName(out, kBcsNameChars, nullptr), 0);
    // A data file named like its own cache file has none, so nothing is ever
    // written over it.
    for (const char16_t* own : {u"C:\\d\\M.BCS", u"C:\\d\\m.bcs", u"M.Bcs"}) {
        EXPECT_EQ(MakeBcsFileName(out, kBcsNameChars, own), 0) << std::string(own, own + 4);
        // After a refusal the output starts with NUL, so no stale name is left in it.
        EXPECT_EQ(out[0], 0);
    }
}

TEST(ModelLoadedList, KeysOnTwelveFromTheEndAndOnShortPaths) {
    FreeModelDescriptionCache();
    auto* a = static_cast<ModelDescriptionImage*>(AllocZeroed(sizeof(ModelDescriptionImage)));
    auto* b = static_cast<ModelDescriptionImage*>(AllocZeroed(sizeof(ModelDescriptionImage)));
    // Paths of 12 characters or more are keyed on the 8 characters starting 12 from the end. For
    // C:\one\VDLXOF1.VDL that is the backslash and the 7 letters before the extension, so a
    // different directory or extension still matches. The shorter "a.VDL" matched itself, but not
    // "b.VDL" or "xxxa.VDL".
    ASSERT_EQ(AddLoadedDescription(a, u"C:\\one\\VDLXOF1.VDL"), 1);
    ASSERT_EQ(AddLoadedDescription(b, u"a.VDL"), 1);  // shorter than 12: kept, not leaked
    EXPECT_EQ(FindLoadedDescription(u"D:\\other\\VDLXOF1.VDL"), a);  // same 8 characters
    EXPECT_EQ(FindLoadedDescription(u"C:\\one\\VDLXOF1.XYZ"), a);
    EXPECT_EQ(FindLoadedDescription(u"C:\\one\\vdlxof1.VDL"), nullptr);  // case matters
    EXPECT_EQ(FindLoadedDescription(u"a.VDL"), b);
    EXPECT_EQ(FindLoadedDescription(u"b.VDL"), nullptr);
    EXPECT_EQ(FindLoadedDescription(u"xxxa.VDL"), nullptr);
    // A null image or an empty path is refused with 0, and the count stays at 2.
    EXPECT_EQ(AddLoadedDescription(nullptr, u"C:\\x\\abcdefgh.VDL"), 0);
    EXPECT_EQ(AddLoadedDescription(a, u""), 0);
    EXPECT_EQ(LoadedDescriptionCount(), 2);
    FreeModelDescriptionCache();  // frees both images
    EXPECT_EQ(LoadedDescriptionCount(), 0);
    EXPECT_EQ(FindLoadedDescription(u"a.VDL"), nullptr);
}

// ---------------------------------------------------------------------------
// Damaged cache files.

struct Offsets {
    // Byte offsets into the cache file of the records that the mutations overwrite. A field left
    // at 0 means the record was not found.
    std::uint64_t firstNode, secondNode, firstOption, secondOption, slotOption, transact, alsoTransact, nestedNode,
        outerBlock, kind2Node, optionText, row, conditionStart, conditionEnd, pickOneNode, variantNode;
};

// Offsets of records of the good image, found through a relocated copy.
Offsets FindOffsets(const std::string& good) {
    std::vector<BYTE> copy(good.begin(), good.end());
    // The copy is padded with kImageGuardBytes, as the validation call in the test also does. The
    // length passed is still that of the unpadded image.
    copy.resize(copy.size() + kImageGuardBytes);
    // The copy is relocated in place, so its pointers point into copy.data(); off turns them back
    // into file offsets. A null result leaves every offset 0, and the asserts in the test catch
    // that.
    auto* image = RelocateModelImage(copy.data(), good.size());
    Offsets o{};
    if (!image) return o;
    auto off = [&](const void* p) { return std::uint64_t(static_cast<const BYTE*>(p) - copy.data()); };
    const ModelImageHeader& h = image->header;
    FeatureNode* n1 = HeaderFeatureList(&h);
    o.firstNode = off(n1);
    o.secondNode = off(n1->next);
    for (FeatureNode* n = n1; n; n = n->next) {
        // The first PickOne node is picked that has variant 0 and at least two options, the first
        // of them with command text, so that the option-list and text mutations have targets.
        if (!o.pickOneNode && TypeShape(n->type) == kTypePickOne && n->variant == 0 && n->optionData &&
            static_cast<OptionEntry*>(n->optionData)->next && static_cast<OptionEntry*>(n->optionData)->command) {
            o.pickOneNode = off(n);
            o.firstOption = off(n->optionData);
            o.secondOption = off(static_cast<OptionEntry*>(n->optionData)->next);
            o.optionText = off(static_cast<OptionEntry*>(n->optionData)->command);
        }
        if (!o.slotOption && TypeShape(n->type) == kTypePickSlot && n->optionData) o.slotOption = off(n->optionData);
        // The first variant node that has option data.
        if (!o.variantNode && n->variant != 0 && n->optionData) o.variantNode = off(n);
    }
    auto* row = static_cast<ExclusiveRow*>(h.slot[kSlotFirstExclusiveRow]);
    o.row = off(row);
    // Only the first row with a first transact is used. Its condition cells come from hideJudge,
    // or from disableJudge when hideJudge is empty.
    for (auto* r = row; r && !o.transact; r = r->next)
        if (r->firstTransact.target) {
            o.transact = off(r->firstTransact.target);
            auto* cells = static_cast<const ConditionCell*>(r->hideJudge.target ? r->hideJudge.target : r->disableJudge.target);
            std::uint64_t k = 0;
            while (!(cells[k].op == 3 && cells[k].operand == 10)) ++k;
            o.conditionStart = off(cells);
            o.conditionEnd = off(&cells[k]);
        }
    for (auto* r = row; r; r = r->next)
        if (r->secondTransact.target) o.alsoTransact = off(r->secondTransact.target);
    auto* block = static_cast<CommandBlock*>(h.slot[kSlotJobStart]);
    o.outerBlock = off(block);
    // The first kind-3 and the first kind-2 node of the outer JobStart block's then-list.
    for (CommandNode* n = block->thenList; n; n = n->next) {
        if (n->kind == 3 && !o.nestedNode) o.nestedNode = off(n);
        if (n->kind == 2 && !o.kind2Node) o.kind2Node = off(n);
    }
    return o;
}

// These read and write raw integers in host byte order at a byte offset in the image.
void Put64(std::string& s, std::uint64_t at, std::uint64_t v) { std::memcpy(&s[at], &v, 8); }
void Put32(std::string& s, std::uint64_t at, std::uint32_t v) { std::memcpy(&s[at], &v, 4); }
void Put16(std::string& s, std::uint64_t at, std::uint16_t v) { std::memcpy(&s[at], &v, 2); }
std::uint64_t Get64(const std::string& s, std::uint64_t at) {
    std::uint64_t v;
    std::memcpy(&v, &s[at], 8);
    return v;
}
// Header slot n sits at 40 + 8n, after the stored length at 32 and the format tag at 36.
constexpr std::uint64_t SlotAt(int n) { return 40 + 8 * std::uint64_t(n); }

struct Mutation {
    const char* name;
    std::function<void(std::string&, const Offsets&)> apply;
};

std::vector<Mutation> Mutations() {
    // Each mutation makes one change that validation must refuse. Tagged references are stored as
    // offset * 16 + 1: "cycle in a transact chain" points a transact at itself, and "even tagged
    // value" clears the low bit. List next fields hold plain offsets, which must be 8-aligned and
    // must not land inside another record.
    std::vector<Mutation> m = {
        {"truncated by one byte", [](std::string& s, const Offsets&) { s.pop_back(); }},
        {"stored length plus one", [](std::string& s, const Offsets&) { Put32(s, 32, std::uint32_t(s.size() + 1)); }},
        {"format tag zero", [](std::string& s, const Offsets&) { Put32(s, 36, 0); }},
        {"version without end",
         [](std::string& s, const Offsets&) {
             // All 16 UTF-16 units of the version field at offset 0 become '7', so no terminator
             // is left.
             for (int i = 0; i < 16; ++i) Put16(s, 2 * i, u'7');
         }},
        {"cycle in the feature list", [](std::string& s, const Offsets& o) { Put64(s, o.secondNode, o.firstNode); }},
        {"cycle in an option list", [](std::string& s, const Offsets& o) { Put64(s, o.secondOption, o.firstOption); }},
        {"cycle in a transact chain", [](std::string& s, const Offsets& o) { Put64(s, o.transact, o.transact * 16 + 1); }},
        {"nested block names its outer block",
         [](std::string& s, const Offsets& o) { Put64(s, o.nestedNode + 16, o.outerBlock); }},
        {"end cell removed", [](std::string& s, const Offsets& o) { Put16(s, o.conditionEnd + 2, 11); }},
        {"device font count 1000", [](std::string& s, const Offsets&) { Put32(s, 16352, 1000); }},
        {"paper count -1", [](std::string& s, const Offsets& o) { Put32(s, o.slotOption + 24, 0xFFFFFFFFu); }},
        {"even tagged value", [](std::string& s, const Offsets& o) { Put64(s, o.row + 40, Get64(s, o.row + 40) - 1); }},
        {"tagged value beyond the end",
         [](std::string& s, const Offsets& o) { Put64(s, o.row + 40, (s.size() + 8) * 16 + 1); }},
        {"text without its terminator",
         [](std::string& s, const Offsets& o) {
             // First every NUL among the text's first 8 bytes becomes 'A'. Then everything from
             // the text's new end up to the first option is filled with 'A', so no terminator
             // remains before the next record.
             for (std::uint64_t i = o.optionText; i < o.optionText + 8 && i < s.size(); ++i)
                 if (s[i] == 0) s[i] = 'A';
             std::uint64_t i = o.optionText;
             while (s[i]) ++i;
             for (; i < s.size() && i < o.firstOption; ++i) s[i] = 'A';
         }},
        {"command length plus 100",
         [](std::string& s, const Offsets& o) { Put64(s, o.kind2Node + 16, Get64(s, o.kind2Node + 16) + 100); }},
        {"command node kind 7", [](std::string& s, const Offsets& o) { Put64(s, o.kind2Node + 8, 7); }},
        {"PickOne turned into PickPage", [](std::string& s, const Offsets& o) { Put16(s, o.pickOneNode + 38, 0x101); }},
        {"rows slot on a node", [](std::string& s, const Offsets& o) { Put64(s, SlotAt(kSlotFirstExclusiveRow), o.firstNode); }},
        {"direct slot on an option", [](std::string& s, const Offsets& o) { Put64(s, SlotAt(8), o.firstOption); }},
        {"two rows sharing a transact chain made a cycle",
         [](std::string& s, const Offsets& o) { Put64(s, o.alsoTransact, o.alsoTransact * 16 + 1); }},
        {"reference not 8-aligned", [](std::string& s, const Offsets& o) { Put64(s, o.secondNode, o.firstNode + 4); }},
        {"record inside another record",
         [](std::string& s, const Offsets& o) { Put64(s, o.secondOption, o.firstOption + 8); }},
        {"tagged value above 32 bits",
         [](std::string& s, const Offsets& o) { Put64(s, o.row + 40, Get64(s, o.row + 40) | (std::uint64_t(1) << 32)); }},
        {"rule row of a node inside a row", [](std::string& s, const Offsets& o) { Put64(s, o.firstNode + 16, o.row + 8); }},
        {"rows not one after the other", [](std::string& s, const Offsets& o) { Put64(s, o.row, o.row + 144); }},
        {"condition pops below its start",
         [](std::string& s, const Offsets& o) {
             // The first cell gets op 3 with operand 1, which the name calls a pop below the
             // condition's start.
             Put16(s, o.conditionStart, 3);
             Put16(s, o.conditionStart + 2, 1);
         }},
        {"variant borrows a row as option data", [](std::string& s, const Offsets& o) { Put64(s, o.variantNode + 24, o.row); }},
        {"node in a foreign direct slot",
         [](std::string& s, const Offsets& o) {
             std::uint16_t setting;
             std::memcpy(&setting, &s[o.firstNode + 36], 2);
             // The node's setting is read at offset 36. The node is then written into the slot
             // after that setting's own slot, wrapped by the modulus, so it sits where another
             // setting's record belongs.
             Put64(s, SlotAt(FeatureSlotOf(setting) % 2028 + 1), o.firstNode);
         }},
        {"device font table entry empty",
         [](std::string& s, const Offsets&) { Put64(s, Get64(s, SlotAt(kSlotDeviceFonts)), 0); }},
        {"resource library name without its terminator",
         [](std::string& s, const Offsets&) {
             // Every NUL unit in the UTF-16 text between the resource library name and the next
             // slot's target becomes 'A'.
             for (std::uint64_t at = Get64(s, SlotAt(kSlotUIResDLLName)); at < Get64(s, SlotAt(kSlotExcDepDLLName)); at += 2)
                 if (s[at] == 0 && s[at + 1] == 0) Put16(s, at, u'A');
         }},
    };
    // Each class of slot set into the header, to the end, and to end - 4.
    for (int slot : {0, 8, kSlotUIResDLLName, kSlotJobStart, kSlotDeviceFonts, kSlotFirstExclusiveRow}) {
        // Offset 48 lies inside the header, whose slots start at 40.
        m.push_back({"slot into the header", [slot](std::string& s, const Offsets&) { Put64(s, SlotAt(slot), 48); }});
        m.push_back({"slot at the end", [slot](std::string& s, const Offsets&) { Put64(s, SlotAt(slot), s.size()); }});
        // End - 4 leaves fewer bytes than any record needs.
        m.push_back({"slot at end - 4", [slot](std::string& s, const Offsets&) { Put64(s, SlotAt(slot), s.size() - 4); }});
    }
    return m;
}

TEST_F(ModelLoading, DamagedCacheFilesAreRecompiled) {
    const std::string good = GoodCache();
    // The unchanged image validates, so each later refusal comes from its mutation alone.
    ASSERT_TRUE(ValidateModelImage(reinterpret_cast<const BYTE*>(good.data()), good.size()));
    const Offsets o = FindOffsets(good);
    // These must all be found. A missing one would make its mutation write at offset 0, inside the
    // header, and test the wrong thing.
    ASSERT_NE(o.pickOneNode, 0u);
    ASSERT_NE(o.slotOption, 0u);
    ASSERT_NE(o.transact, 0u);
    ASSERT_NE(o.alsoTransact, 0u);
    ASSERT_NE(o.nestedNode, 0u);
    ASSERT_NE(o.kind2Node, 0u);
    ASSERT_NE(o.variantNode, 0u);
    ASSERT_NE(LoadModelDescription(ctx_), nullptr);
    const std::string goodDump = imagetest::Dump(LoadModelDescription(ctx_));
    for (const Mutation& mutation : Mutations()) {
        SCOPED_TRACE(mutation.name);
        std::string bad = good;
        mutation.apply(bad, o);
        // A mutation that changed nothing would pass validation for the wrong reason.
        ASSERT_NE(bad, good);
        std::vector<BYTE> padded(bad.begin(), bad.end());
        padded.resize(padded.size() + kImageGuardBytes);
        EXPECT_FALSE(ValidateModelImage(padded.data(), bad.size()));
        WriteHostFile(Host(kCache), bad);
        // The cache is given the data file's exact time, so only validation can refuse it.
        CacheTimeFromData(0);
        ModelDescriptionImage* image = LoadFresh();
        ASSERT_NE(image, nullptr);
        // The refused cache falls back to a compile, which gives the same image and writes the
        // good cache over the damaged one.
        EXPECT_EQ(imagetest::Dump(image), goodDump);
        EXPECT_EQ(CacheBytes(), good);  // the compile rewrote it
    }
}

}  // namespace

// The file dialogs' kinds, patterns and flags, the folder each kind
// remembers, the checks of a name to save, and the names of a multiple
// selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/features/file_dialogs.h"

namespace {

using testsupport::W;
using ui::PageDescriptor;

// Flags come first and the id defaults to 4001, so most rows only give flags.
PageDescriptor Page(uint16_t flags, uint16_t id = 4001) {
    PageDescriptor p{};
    p.pageId = id;
    p.flags = flags;
    return p;
}

std::u16string Text(const WCHAR* w) { return std::u16string(reinterpret_cast<const char16_t*>(w)); }

// Each row gives flags and the expected kind, pattern and folder key. 0x4400 has both the profile
// and bitmap bits and yields the profile kind 0x4000. 0x0010 has no kind bit, so it gets kind 0,
// the default pattern and no key.
TEST(FileDialogKinds, TheKindIsTheFirstBitInTestOrder) {
    struct Row {
        uint16_t flags;
        uint16_t kind;
        const char16_t* pattern;
        const char16_t* key;  // null: none
    } rows[] = {
        {0x100, 0x100, u"*.rst", u"OpenFilePath"},
        {0x200, 0x200, u"*.rst", u"SaveFilePath"},
        {0x4400, 0x4000, u"*.zcm", u"RefFile2Path"},  // the profile kind, never the bitmap's
        {0x400, 0x400, u"*.bmp", u"RefFilePath"},
        {0x800, 0x800, u"*.rpo", nullptr},
        {0x1000, 0x1000, u"*.rpo", u"RporefPath"},
        {0x2000, 0x2000, u"*.rst", u"RstSavePath"},
        {0x8000, 0x8000, u"*.rst", nullptr},
        {0x0010, 0, u"*.rst", nullptr},
    };
    for (const Row& r : rows) {
        const PageDescriptor p = Page(r.flags);
        // Streaming the flags in hex names the failing row.
        EXPECT_EQ(ui::FileDialogKindOf(&p), r.kind) << std::hex << r.flags;
        EXPECT_EQ(Text(ui::GetFileDialogPattern(&p)), std::u16string(r.pattern)) << std::hex << r.flags;
        const WCHAR* key = ui::GetFolderKeyOfPage(&p);
        if (r.key)
            EXPECT_EQ(key ? Text(key) : u"<none>", std::u16string(r.key)) << std::hex << r.flags;
        else
            EXPECT_EQ(key, nullptr) << std::hex << r.flags;
    }
    // The overlay dialog takes the overlay pattern by its id.
    const PageDescriptor overlay = Page(0, core::pid::kDialogOverlay);
    EXPECT_EQ(Text(ui::GetFileDialogPattern(&overlay)), u"*.rpo");
}

TEST(FileDialogKinds, PatternMatchingIgnoresTheLettersCase) {
    const PageDescriptor rst = Page(0x100);
    // The argument is an extension with its dot. Case is ignored, but ".rs" and "xrst" fail, so
    // the whole extension has to match.
    for (const char16_t* e : {u".rst", u".RST", u".Rst", u".rsT"})
        EXPECT_EQ(ui::MatchesFileDialogPattern(&rst, reinterpret_cast<const WCHAR*>(e)), 1);
    for (const char16_t* e : {u".rsx", u"xrst", u".rs", u".bmp"})
        EXPECT_EQ(ui::MatchesFileDialogPattern(&rst, reinterpret_cast<const WCHAR*>(e)), 0);
    const PageDescriptor overlay = Page(0x1000);
    EXPECT_EQ(ui::MatchesFileDialogPattern(&overlay, W(TEXT(".RPO"))), 1);
    EXPECT_EQ(ui::MatchesFileDialogPattern(&overlay, W(TEXT(".rst"))), 0);
}

TEST(FileDialogKinds, FlagsFollowTheLastCommand) {
    const PageDescriptor open = Page(0x100), folder = Page(0x8000);
    // The flags depend on the command: 2142 gives one set; 3241, 2705, 2033 and 2042 share
    // another; 3242 and 0 give a third.
    EXPECT_EQ(ui::FileDialogFlags(&open, 2142), DWORD(0x81224));
    for (uint32_t save : {3241u, 2705u, 2033u, 2042u}) EXPECT_EQ(ui::FileDialogFlags(&open, save), DWORD(0x80826));
    EXPECT_EQ(ui::FileDialogFlags(&open, 3242), DWORD(0x81024));
    EXPECT_EQ(ui::FileDialogFlags(&open, 0), DWORD(0x81024));
    EXPECT_EQ(ui::FileDialogFlags(&folder, 2142), DWORD(0x64));
}

// Builds a name list: strings, each terminated, then the empty one.
std::vector<WCHAR> List(std::initializer_list<const char16_t*> parts) {
    // The buffer is filled with zeros, so after the last part the next zero is the empty string
    // that ends the list.
    std::vector<WCHAR> v(ui::kFileDialogChars, 0);
    size_t at = 0;
    for (const char16_t* p : parts) {
        for (; *p; ++p) v[at++] = WCHAR(*p);
        v[at++] = 0;
    }
    return v;
}

std::u16string Path(const std::vector<WCHAR>& list, int index) {
    WCHAR out[ui::kFileDialogChars];
    if (!ui::ChosenFilePath(list.data(), int(list.size()), index, out, ui::kFileDialogChars)) return u"<none>";
    return Text(out);
}

TEST(FileDialogSelection, SingleAndMultipleChoicesGiveTheirPaths) {
    // A single string is a whole path in itself; index 1 has nothing.
    const auto single = List({u"C:\\A\\one.rst"});
    EXPECT_EQ(ui::CountChosenFiles(single.data(), int(single.size())), 1);
    EXPECT_EQ(Path(single, 0), u"C:\\A\\one.rst");
    EXPECT_EQ(Path(single, 1), u"<none>");

    // More than one string: the first is the folder, and each later name is joined to it with a
    // backslash.
    const auto three = List({u"C:\\Set", u"a.rst", u"b.rst", u"c.rst"});
    EXPECT_EQ(ui::CountChosenFiles(three.data(), int(three.size())), 3);
    EXPECT_EQ(Path(three, 0), u"C:\\Set\\a.rst");
    EXPECT_EQ(Path(three, 2), u"C:\\Set\\c.rst");
    EXPECT_EQ(Path(three, 3), u"<none>");

    // A drive root already ends in a backslash.
    const auto root = List({u"C:\\", u"x.rst", u"y.rst"});
    // The root already ends in a backslash, so none is added.
    EXPECT_EQ(Path(root, 1), u"C:\\y.rst");

    const auto empty = List({});
    EXPECT_EQ(ui::CountChosenFiles(empty.data(), int(empty.size())), 0);
}

class FileDialogFiles : public ui64test::UiFeaturePrinter {
protected:
    std::u16string Remembered(const WCHAR* key) {
        WCHAR buffer[260] = {};
        core::IniReadString(core::GetPrinterName(ctx_), key, TEXT("<none>"), buffer, 260, core::GetDataIniPath(ctx_));
        return Text(buffer);
    }
};

TEST_F(FileDialogFiles, ADriveRootKeepsItsBackslashAFolderLosesIt) {
    const PageDescriptor open = Page(0x100);
    // Offset 3 keeps the root's backslash, and reading the folder back answers its length, 3.
    ui::RememberFileDialogFolder(ctx_, &open, 3, W(TEXT("C:\\a.rst")));
    EXPECT_EQ(Remembered(TEXT("OpenFilePath")), u"C:\\");
    WCHAR back[260];
    EXPECT_EQ(ui::GetRememberedFolder(ctx_, &open, back, 260), 3u);

    ui::RememberFileDialogFolder(ctx_, &open, 7, W(TEXT("C:\\Set\\a.rst")));
    EXPECT_EQ(Remembered(TEXT("OpenFilePath")), u"C:\\Set");

    // Nothing for offset 0, an empty name, or a kind without a key.
    ui::RememberFileDialogFolder(ctx_, &open, 0, W(TEXT("D:\\X\\a.rst")));
    ui::RememberFileDialogFolder(ctx_, &open, 5, W(TEXT("")));
    const PageDescriptor overlaySave = Page(0x800);
    ui::RememberFileDialogFolder(ctx_, &overlaySave, 5, W(TEXT("D:\\X\\a.rpo")));
    EXPECT_EQ(Remembered(TEXT("OpenFilePath")), u"C:\\Set");

    // The profile kind remembers under its own key, not the bitmap's.
    const PageDescriptor profile = Page(0x4400);
    ui::RememberFileDialogFolder(ctx_, &profile, 8, W(TEXT("C:\\Prof\\p.zcm")));
    EXPECT_EQ(Remembered(TEXT("RefFile2Path")), u"C:\\Prof");
    EXPECT_EQ(Remembered(TEXT("RefFilePath")), u"<none>");
}

TEST_F(FileDialogFiles, ASaveNameOf258IsAcceptedAnd259RefusedWithItsOwnText) {
    const std::u16string base = u"C:\\";
    // 3 + 251 + 4 = 258 units, and 3 + 252 + 4 = 259.
    std::u16string ok = base + std::u16string(258 - base.size() - 4, u'n') + u".rst";
    std::u16string tooLong = base + std::u16string(259 - base.size() - 4, u'n') + u".rst";
    ASSERT_EQ(ok.size(), 258u);
    ASSERT_EQ(tooLong.size(), 259u);
    const auto* okName = reinterpret_cast<const WCHAR*>(ok.c_str());
    const auto* longName = reinterpret_cast<const WCHAR*>(tooLong.c_str());

    // Both checks accept 258 units, and the save-choice check sets the save outcome.
    EXPECT_EQ(ui::CheckSaveSettingsChoice(nullptr, ctx_, okName), 1);
    EXPECT_EQ(ui::CheckFileSaveChoice(nullptr, ctx_, okName), 1);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->fileDialogOutcome, ui::kFileOutcomeSave);
    EXPECT_TRUE(Boxes().empty());

    // Reset so the test can show that a refusal leaves the outcome at 0.
    ui::EngineStateOf(ctx_)->fileDialogOutcome = 0;
    EXPECT_EQ(ui::CheckSaveSettingsChoice(nullptr, ctx_, longName), 0);
    EXPECT_EQ(ui::CheckFileSaveChoice(nullptr, ctx_, longName), 0);
    EXPECT_EQ(ui::EngineStateOf(ctx_)->fileDialogOutcome, 0u);
    // One box from each refusal, with the too-long text and not the preset text.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], u"The file name is too long.");
    EXPECT_NE(Boxes()[0], u"This preset cannot be changed.");

    Boxes().clear();
    // An empty name and a null name are refused without any message.
    EXPECT_EQ(ui::CheckSaveSettingsChoice(nullptr, ctx_, W(TEXT(""))), 0);
    EXPECT_EQ(ui::CheckFileSaveChoice(nullptr, ctx_, nullptr), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileDialogFiles, AReadOnlySettingsFileIsNotSavedInto) {
    const WCHAR* file = TEXT("C:\\ro.rst");
    // The file is written as an ini with Readonly under the printer's section, which is what the
    // check reads.
    ASSERT_TRUE(core::IniWriteString(core::GetPrinterName(ctx_), TEXT("Readonly"), TEXT("1"), file));
    EXPECT_EQ(ui::CheckSaveSettingsChoice(nullptr, ctx_, file), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], u"This settings file is read-only.");
    ASSERT_TRUE(core::IniWriteString(core::GetPrinterName(ctx_), TEXT("Readonly"), TEXT("0"), file));
    EXPECT_EQ(ui::CheckSaveSettingsChoice(nullptr, ctx_, file), 1);
    // A file that does not exist yet may be saved into.
    EXPECT_EQ(ui::CheckSaveSettingsChoice(nullptr, ctx_, TEXT("C:\\new.rst")), 1);
    EXPECT_EQ(ui::CheckNameGiven(TEXT("x")), 1);
    EXPECT_EQ(ui::CheckNameGiven(TEXT("")), 0);
}

}  // namespace

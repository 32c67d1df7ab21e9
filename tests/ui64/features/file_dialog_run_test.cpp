// Running the file dialogs without a window system: the dialog record each
// kind is set up with, the checks of a chosen file with a scripted dialog in
// place of the common ones, the folder remembered, and what the launcher
// does with an accepted file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/registry.h"
#include "common/context/printer_data.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/features/file_dialogs.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/printer_data_values.h"

namespace {

namespace sid = core::sid;
using ui::PageDescriptor;

// Gives "<null>" for a null pointer so that a missing folder, title or extension compares as text
// instead of being passed to the string constructor.
std::u16string Text(const WCHAR* w) { return w ? std::u16string(reinterpret_cast<const char16_t*>(w)) : u"<null>"; }
// Lets a char16_t literal stand where the Win32 calls take WCHAR; both are 16-bit units, so only
// the pointer type changes.
const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }

// What the scripted dialog answers and what it saw.
struct Script {
    // FALSE makes Scripted return before it writes into the file buffer, the way a cancelled or
    // failed dialog does, so no name reaches the checks.
    BOOL answer = TRUE;
    bool fileOk = true;           // the dialog's OK reaches the hook
    // Example: "C:\\Sets|a.rst|b.rst|" becomes the folder and three names, each NUL-terminated.
    // The NUL that Scripted writes after the last '|' then gives the empty string that ends a
    // multiple selection.
    std::u16string names;         // the name list, '|' for each terminator
    // Copied into nFileOffset. For "C:\\Sets\\tiny.bmp" it is 8, the index just past the last
    // backslash, and the code under test cuts the folder it remembers at that index.
    WORD offset = 0;              // first-name offset
    int calls = 0;
    bool save = false;            // the last call was the save dialog
    // A copy of the record as the code under test built it, taken before the script writes the
    // answer into it, so the tests can check flags, sizes and hook afterwards.
    OPENFILENAMEW seen{};
    // Copied out as text because the pointers in seen point into buffers that the next call may
    // change.
    std::u16string initialFolder, title, filter;
};
// The scripted procs are plain function pointers with no other way to reach the test's data. The
// fixture sets this in SetUp and clears it in TearDown, so the procs may only run between the two.
Script* g_script = nullptr;

// Stands in for both common dialogs. It records what it was given and then either answers FALSE at
// once or writes the scripted names and offset as an accepted dialog would. Every field of Script
// is overwritten on each call, except calls.
BOOL Scripted(LPOPENFILENAMEW ofn, bool save) {
    Script& s = *g_script;
    ++s.calls;
    s.save = save;
    s.seen = *ofn;
    s.initialFolder = Text(ofn->lpstrInitialDir);
    s.title = Text(ofn->lpstrTitle);
    // Cleared because one test runs several dialogs and the loop below only appends.
    s.filter.clear();
    // The filter is a run of NUL-terminated strings ending with an empty one. Each string is
    // appended with a '|', so the pair "Settings files" and "*.rst" reads "Settings files|*.rst|".
    if (ofn->lpstrFilter)
        for (const WCHAR* p = ofn->lpstrFilter; *p; p += lstrlenW(p) + 1) s.filter += Text(p) + u"|";
    if (!s.answer) return FALSE;
    // Copies at most nMaxFile - 1 units and turns each '|' into a terminator.
    for (size_t i = 0; i < s.names.size() && i + 1 < ofn->nMaxFile; ++i)
        ofn->lpstrFile[i] = s.names[i] == u'|' ? WCHAR(0) : WCHAR(s.names[i]);
    ofn->lpstrFile[s.names.size()] = 0;
    ofn->nFileOffset = s.offset;
    // The hook's CDN_FILEOK, as the real dialog sends it.
    auto* ctx = reinterpret_cast<core::PrinterContext*>(ofn->lCustData);
    // The context arrives through lCustData, as the real hook receives it. Setting dialogAccepted
    // stands for the hook seeing CDN_FILEOK, and RunFileDialogChecked needs it: the
    // cancelled-dialog test shows that TRUE alone still gives 0.
    if (s.fileOk && ctx && ctx->workArea) ctx->workArea->dialogAccepted = 1;
    return TRUE;
}
// The save flag tells the tests which of the two installed entry points the code under test
// called.
BOOL WINAPI ScriptedOpen(LPOPENFILENAMEW ofn) { return Scripted(ofn, false); }
BOOL WINAPI ScriptedSave(LPOPENFILENAMEW ofn) { return Scripted(ofn, true); }

// A page with only an id and the file-kind flags; every other field stays zero.
PageDescriptor Page(uint16_t id, uint16_t flags) {
    PageDescriptor p{};
    p.pageId = id;
    p.flags = flags;
    return p;
}

class FileDialogRun : public ui64test::UiFeaturePrinter {
protected:
    // Swaps the scripted procs in and keeps the old pair for TearDown. It also creates C:\Sets on
    // the host side, so files the tests write there have a folder.
    void SetUp() override {
        UiFeaturePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        state_ = ui::EngineStateOf(ctx_);
        ASSERT_NE(state_, nullptr);
        g_script = &script_;
        previousProcs_ = ui::SetFileDialogProcs({ScriptedOpen, ScriptedSave});
        std::filesystem::create_directories(Host(u"C:\\Sets"));
    }
    void TearDown() override {
        // The old procs go back and g_script is cleared before the base teardown, so no scripted
        // call can reach the Script once it is gone.
        ui::SetFileDialogProcs(previousProcs_);
        g_script = nullptr;
        UiFeaturePrinter::TearDown();
    }
    // Prepares and runs the page's dialog as the launcher does.
    int Run(PageDescriptor* page, uint16_t lastCommand = 0) {
        // The flags and the title are chosen from lastCommand, so it has to be set before
        // InitFileDialogBlock builds the record.
        state_->lastCommand = lastCommand;
        // A fresh record on each run, so nothing from an earlier dialog carries over.
        block_ = ui::FileDialogBlock{};
        ui::InitFileDialogBlock(ctx_, page, &block_, nullptr, nullptr);
        ui::PrepareFileDialog(ctx_, page, &block_);
        // Both flags are cleared so that values left by a previous Run cannot make this one look
        // accepted.
        state_->fileDialogOutcome = 0;
        ctx_->workArea->dialogAccepted = 0;
        // Answers 1 when the dialog was accepted and the chosen files passed their checks, and 0
        // otherwise, as the tests below expect.
        return ui::RunFileDialogChecked(nullptr, ctx_, page, &block_, block_.fileName);
    }
    // Reads a key from the printer's section of the data ini, defaulting to "", so a key that was
    // never written reads as empty.
    std::u16string Remembered(const char16_t* key) {
        WCHAR out[1025] = {};
        core::IniReadString(core::GetPrinterName(ctx_), W(key), TEXT(""), out, 1025, core::GetDataIniPath(ctx_));
        return Text(out);
    }
    // A settings file of the context's settings at path.
    void SaveFile(const char16_t* path) { ASSERT_EQ(core::SaveSettingsFile(printer_, W(path), 0, ctx_), 1); }

    ui::EngineState* state_ = nullptr;
    ui::FileDialogBlock block_{};
    Script script_;
    // The procs that were installed before SetUp, put back by TearDown.
    ui::FileDialogProcs previousProcs_{};
};

TEST_F(FileDialogRun, TheRecordOfASettingsDialog) {
    PageDescriptor open = Page(4001, ui::kFileOpenSettings);
    // A cancelled dialog, so only the record it was built with is looked at; Run answers 0.
    script_.answer = FALSE;
    EXPECT_EQ(Run(&open, 2142), 0);
    const OPENFILENAMEW& ofn = script_.seen;
    EXPECT_EQ(ofn.lStructSize, 152u);
    // With command 2142 the flags are 0x81224. With command 0, below, they are 0x81024, the same
    // values FileDialogFlags gives in the kinds test.
    EXPECT_EQ(ofn.Flags, DWORD(0x81224));
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(ofn.nMaxFile, 1025u);
    EXPECT_EQ(Text(ofn.lpstrDefExt), u"rst");
    EXPECT_EQ(ofn.lpfnHook, &ui::FileDialogHook);
    EXPECT_EQ(reinterpret_cast<core::PrinterContext*>(ofn.lCustData), ctx_);
    // The page id also names the dialog template resource.
    EXPECT_EQ(ofn.lpTemplateName, MAKEINTRESOURCEW(4001));
    // Before the dialog opens, the file buffer holds the kind's pattern.
    EXPECT_EQ(Text(block_.fileName), u"*.rst");
    // The filter's text and the title come from the resource library.
    EXPECT_EQ(script_.filter, u"Settings files|*.rst|");
    EXPECT_EQ(script_.title, u"Open settings file");
    // Nothing remembered: the system folder (no documents folder before Vista).
    EXPECT_FALSE(script_.initialFolder.empty());
    EXPECT_TRUE(script_.save == false);

    // A remembered folder is where the next dialog starts.
    core::IniWriteString(core::GetPrinterName(ctx_), TEXT("OpenFilePath"), TEXT("C:\\Sets"), core::GetDataIniPath(ctx_));
    Run(&open, 0);
    EXPECT_EQ(script_.initialFolder, u"C:\\Sets");
    EXPECT_EQ(script_.seen.Flags, DWORD(0x81024));
    // The restore button's dialog has the title the Others page's save
    // dialog has too, which names the file, never a save.
    Run(&open, 3242);
    EXPECT_EQ(script_.title, u"Settings file");
}

TEST_F(FileDialogRun, TheProfileKindTakesItsOwnPatternHookAndCheck) {
    // The page carries both the profile and the bitmap bits. The profile kind wins, so its
    // extension, hook, folder key and check apply.
    PageDescriptor profile = Page(4003, ui::kFileProfile | ui::kFileBitmap);
    // Both keys hold different folders, so the test can tell which key is read for the start
    // folder and which one is written.
    core::IniWriteString(core::GetPrinterName(ctx_), TEXT("RefFile2Path"), TEXT("C:\\Sets"), core::GetDataIniPath(ctx_));
    core::IniWriteString(core::GetPrinterName(ctx_), TEXT("RefFilePath"), TEXT("C:\\Bitmaps"), core::GetDataIniPath(ctx_));
    // A bitmap is no profile.
    const std::string bitmap = ReadHostFile(testsupport::FixturesDir() + "/resources/pictures/tiny.bmp");
    WriteHostFile(Host(u"C:\\Sets\\tiny.bmp"), bitmap);
    script_.names = u"C:\\Sets\\tiny.bmp";
    // Offset 8 is the index just past "C:\\Sets\\".
    script_.offset = 8;
    EXPECT_EQ(Run(&profile), 0);
    EXPECT_EQ(Text(block_.ofn.lpstrDefExt), u"zcm");
    EXPECT_EQ(script_.seen.lpfnHook, &ui::ProfileFileDialogHook);
    EXPECT_EQ(script_.initialFolder, u"C:\\Sets");
    EXPECT_EQ(script_.filter, u"Colour profiles|*.zcm|All files|*.*|");
    EXPECT_EQ(script_.title, u"Colour profile");
    // Boxes is not cleared between runs. One box here, and still one after the accepted run below,
    // means the accepted run showed no message.
    ASSERT_EQ(Boxes().size(), 1u);  // the profile's message, not the bitmap's
    // The scripted proc set the flag to 1, so the refused check is what put it back to 0.
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);

    // A profile with the maker's signatures passes.
    std::string header(128, '\0');
    header.replace(4, 4, "KAVR");
    header.replace(12, 4, "prtr");
    header.replace(20, 4, "RGB ");
    header.replace(36, 4, "acsp");
    header.replace(48, 4, "KAVR");
    WriteHostFile(Host(u"C:\\Sets\\good.zcm"), header);
    script_.names = u"C:\\Sets\\good.zcm";
    EXPECT_EQ(Run(&profile), 1);
    EXPECT_EQ(Boxes().size(), 1u);
    // The profile kind writes only RefFile2Path; RefFilePath keeps its seeded value.
    EXPECT_EQ(Remembered(u"RefFile2Path"), u"C:\\Sets");
    EXPECT_EQ(Remembered(u"RefFilePath"), u"C:\\Bitmaps");
    // One byte off in the manufacturer's signature.
    header[51] = 'X';
    WriteHostFile(Host(u"C:\\Sets\\good.zcm"), header);
    EXPECT_EQ(ui::CheckColorProfileFile(W(u"C:\\Sets\\good.zcm")), 0);
}

TEST_F(FileDialogRun, ABitmapIsCheckedByItsHeader) {
    PageDescriptor bitmap = Page(4003, ui::kFileBitmap);
    CopyHostFile(testsupport::FixturesDir() + "/resources/pictures/tiny.bmp", Host(u"C:\\Sets\\tiny.bmp"));
    // 64 bytes of 'x' carry no bitmap header, so the check refuses the file.
    WriteHostFile(Host(u"C:\\Sets\\not.bmp"), std::string(64, 'x'));
    script_.names = u"C:\\Sets\\not.bmp";
    script_.offset = 8;
    EXPECT_EQ(Run(&bitmap), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    script_.names = u"C:\\Sets\\tiny.bmp";
    EXPECT_EQ(Run(&bitmap), 1);
    EXPECT_EQ(Boxes().size(), 1u);
    // A page with only the bitmap bit remembers under RefFilePath.
    EXPECT_EQ(Remembered(u"RefFilePath"), u"C:\\Sets");
}

TEST_F(FileDialogRun, ADriveRootIsRememberedWithItsBackslash) {
    PageDescriptor save = Page(4002, ui::kFileSaveSettings);
    script_.names = u"C:\\top.rst";
    // Offset 3 is just past "C:\\". The remembered folder keeps that backslash and is "C:\\", not
    // "C:".
    script_.offset = 3;
    EXPECT_EQ(Run(&save, 3241), 1);
    EXPECT_TRUE(script_.save);
    EXPECT_EQ(Remembered(u"SaveFilePath"), u"C:\\");
    EXPECT_EQ(state_->fileDialogOutcome, ui::kFileOutcomeSave);
    // The names are kept for the presets module.
    EXPECT_EQ(Text(ui::GetChosenFileBuffer(ctx_)), u"C:\\top.rst");
    script_.names = u"C:\\Set\\one.rst";
    // Offset 7 is just past "C:\\Set\\". Here the trailing backslash is dropped and "C:\\Set" is
    // remembered.
    script_.offset = 7;
    // On the same save page, command 3242 gives the restore outcome instead of the save outcome.
    EXPECT_EQ(Run(&save, 3242), 1);
    EXPECT_EQ(Remembered(u"SaveFilePath"), u"C:\\Set");
    EXPECT_EQ(state_->fileDialogOutcome, ui::kFileOutcomeRestore);
}

TEST_F(FileDialogRun, SaveNamesOf258AreTakenAnd259Refused) {
    PageDescriptor saveAs = Page(4009, ui::kFileSaveSettingsAs);
    std::u16string name = u"C:\\Sets\\";
    // 8 units for "C:\\Sets\\", 246 'n's and 4 units for ".rst" make 258.
    name += std::u16string(258 - name.size() - 4, u'n') + u".rst";
    ASSERT_EQ(name.size(), 258u);
    script_.names = name;
    script_.offset = 8;
    EXPECT_EQ(Run(&saveAs), 1);
    EXPECT_EQ(state_->fileDialogOutcome, ui::kFileOutcomeSave);
    EXPECT_TRUE(Boxes().empty());
    // One 'x' after the folder makes the name 259 units, one past the longest that is accepted.
    script_.names = u"C:\\Sets\\x" + name.substr(8);
    ASSERT_EQ(script_.names.size(), 259u);
    EXPECT_EQ(Run(&saveAs), 0);
    EXPECT_EQ(state_->fileDialogOutcome, 0u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], u"The file name is too long.");
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
}

TEST_F(FileDialogRun, ACancelledOrFailedDialogKeepsNothing) {
    PageDescriptor open = Page(4008, ui::kFileOpenOverlay);
    // Set beforehand to show that even a cancelled run clears it.
    state_->ruleDialogInProgress = 1;
    script_.answer = FALSE;
    EXPECT_EQ(Run(&open), 0);
    // The overlay open kind remembers under RporefPath, and a cancel writes nothing there.
    EXPECT_EQ(Remembered(u"RporefPath"), u"");
    EXPECT_EQ(state_->ruleDialogInProgress, 0u);  // the rule dialog's marker is cleared either way
    // A choice the hook never saw accepted counts for nothing.
    script_.answer = TRUE;
    // The dialog answers TRUE, but without CDN_FILEOK the flag stays 0.
    script_.fileOk = false;
    script_.names = u"C:\\Sets\\a.rpo";
    script_.offset = 8;
    EXPECT_EQ(Run(&open), 0);
    EXPECT_EQ(Remembered(u"RporefPath"), u"");
    script_.fileOk = true;
    EXPECT_EQ(Run(&open), 1);
    EXPECT_EQ(Remembered(u"RporefPath"), u"C:\\Sets");
}

TEST_F(FileDialogRun, AMultipleChoiceStopsAtTheFirstRefusedFile) {
    // All three files are saved with 5 copies, then b is made foreign. c's bytes are kept to show
    // later that it was never touched, and copies drops to 2 so a restore of the settings can be
    // seen.
    core::SetSettingValue(ctx_, sid::dmCopies, 5);
    SaveFile(u"C:\\Sets\\a.rst");
    SaveFile(u"C:\\Sets\\b.rst");
    SaveFile(u"C:\\Sets\\c.rst");
    MakeForeign(u"C:\\Sets\\b.rst");
    const std::string third = ReadHostFile(Host(u"C:\\Sets\\c.rst"));
    core::SetSettingValue(ctx_, sid::dmCopies, 2);
    PageDescriptor open = Page(4001, ui::kFileOpenSettings);
    script_.names = u"C:\\Sets|a.rst|b.rst|c.rst|";
    script_.offset = 8;
    // The checks stop at b: one message, c left as it was, and copies back at 2. Checking a file
    // loads it, and the settings from before the check are put back afterwards.
    EXPECT_EQ(Run(&open, 2142), 0);
    ASSERT_EQ(Boxes().size(), 1u);               // b.rst's message, once
    EXPECT_NE(Boxes()[0].find(u"b.rst"), std::u16string::npos);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Sets\\c.rst")), third);  // never read nor rewritten
    // The settings are those from before the check.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmCopies), 2u);
    EXPECT_EQ(Remembered(u"OpenFilePath"), u"");

    // Three good files: each is read, the settings come back, the folder is kept.
    SaveFile(u"C:\\Sets\\b.rst");
    EXPECT_EQ(Run(&open, 2142), 1);
    // Even on acceptance the settings are the ones from before the check; only the folder is kept.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmCopies), 2u);
    EXPECT_EQ(Remembered(u"OpenFilePath"), u"C:\\Sets");
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(FileDialogRun, TheFolderDialogStartsInTheStoredOrDefaultFolder) {
    PageDescriptor folder = Page(4015, ui::kFileFolder);
    // The temp folder has to exist for DefaultSpoolFolder to choose it, as the next test shows.
    std::filesystem::create_directories(Host(u"C:\\Windows\\temp"));
    ctx_->activeDialogId = 4015;
    script_.answer = FALSE;
    EXPECT_EQ(Run(&folder), 0);
    // The folder kind has flags 0x64 and no filter, filter index or default extension.
    EXPECT_EQ(script_.seen.Flags, DWORD(0x64));
    EXPECT_EQ(script_.seen.lpstrFilter, nullptr);
    EXPECT_EQ(script_.seen.nFilterIndex, 0u);
    EXPECT_EQ(script_.seen.lpstrDefExt, nullptr);
    EXPECT_EQ(script_.initialFolder, u"C:\\Windows\\temp");
    // With no folder stored in either place, the all-printers setting is 0.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmSpoolDirectoryAll), 0u);
    // Both values were created empty.
    BYTE bytes[16] = {1, 1};
    EXPECT_EQ(core::ReadPrinterDataText(printer_, bytes, sizeof bytes, TEXT("SpoolDirectory")), 1);
    EXPECT_EQ(bytes[0] | bytes[1], 0);
    bytes[0] = 1;
    EXPECT_EQ(core::ReadDriverRegistryText(TEXT("SpoolDirectory"), bytes, sizeof bytes), 1);
    EXPECT_EQ(bytes[0] | bytes[1], 0);

    // A folder of all printers wins and sets the all-printers setting.
    static const WCHAR kAll[] = TEXT("C:\\Spool\\All");
    // 16 bytes: "C:\\Mine" is 7 units plus its NUL, 8 WCHARs.
    core::WritePrinterDataTyped(printer_, reinterpret_cast<const BYTE*>(TEXT("C:\\Mine")), 16, REG_SZ,
                                TEXT("SpoolDirectory"));
    // The driver-wide value comes before this printer's own value.
    ASSERT_TRUE(ui::WriteDriverRegistry(TEXT("SpoolDirectory"), kAll, sizeof kAll));
    Run(&folder);
    EXPECT_EQ(script_.initialFolder, u"C:\\Spool\\All");
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmSpoolDirectoryAll), 1u);
    // Without it, this printer's.
    ASSERT_TRUE(ui::WriteDriverRegistry(TEXT("SpoolDirectory"), TEXT(""), 2));
    Run(&folder);
    EXPECT_EQ(script_.initialFolder, u"C:\\Mine");
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmSpoolDirectoryAll), 0u);
}

TEST_F(FileDialogRun, TheDefaultSpoolFolderIsTheWindowsFolderWithoutTemp) {
    WCHAR folder[1025] = {};
    std::filesystem::remove_all(Host(u"C:\\Windows\\temp"));
    // With C:\Windows\temp missing the default is the Windows folder; once it exists the default
    // is the temp folder.
    ui::DefaultSpoolFolder(folder, 1025);
    EXPECT_EQ(Text(folder), u"C:\\Windows");
    std::filesystem::create_directories(Host(u"C:\\Windows\\temp"));
    ui::DefaultSpoolFolder(folder, 1025);
    EXPECT_EQ(Text(folder), u"C:\\Windows\\temp");
}

// ---- the launcher -------------------------------------------------------------------------

class FileDialogLaunch : public FileDialogRun {
protected:
    // Puts in a table of two pages so that OpenSubDialog can find ids 4009 and 4001. The context's
    // own table is kept and restored in TearDown before the base teardown.
    void SetUp() override {
        FileDialogRun::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedPages_ = ctx_->pageTable;
        // The count comes from the array size: 2.
        table_.count = int16_t(sizeof pages_ / sizeof pages_[0]);
        table_.items = pages_;
        ctx_->pageTable = &table_;
    }
    void TearDown() override {
        if (ctx_) ctx_->pageTable = savedPages_;
        FileDialogRun::TearDown();
    }
    PageDescriptor pages_[2] = {Page(4009, ui::kFileSaveSettingsAs), Page(4001, ui::kFileOpenSettings)};
    core::PageTable table_{};
    core::PageTable* savedPages_ = nullptr;
};

TEST_F(FileDialogLaunch, AnAcceptedSaveWritesTheSettingsIntoTheFile) {
    core::SetSettingValue(ctx_, sid::dmCopies, 7);
    // Command 3241 is the save command, which gives the save outcome.
    state_->lastCommand = 3241;
    script_.names = u"C:\\Sets\\saved.rst";
    script_.offset = 8;
    // OpenSubDialog looks up 4009 in the table, runs the save-as dialog, and on acceptance writes
    // the settings into the chosen file.
    EXPECT_EQ(ui::OpenSubDialog(ctx_, 0, 4009, nullptr), 1);
    const std::string text = ReadHostFile(Host(u"C:\\Sets\\saved.rst"));
    // The RstVersion key shows the file was written as a settings file.
    EXPECT_NE(text.find("RstVersion="), std::string::npos);
    // Accepted: the settings stay.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmCopies), 7u);
    EXPECT_EQ(Remembered(u"RstSavePath"), u"C:\\Sets");
    // The stored file's preset settings are in the printer-settings text too.
    EXPECT_NE(ReadHostFile(Host(dataDir_ + u"\\Quistal.txt")).find("[VDLXRsdSection]\r\nRstVersion="),
              std::string::npos);
}

TEST_F(FileDialogLaunch, AnAcceptedRestoreReadsTheFile) {
    core::SetSettingValue(ctx_, sid::dmCopies, 6);
    SaveFile(u"C:\\Sets\\in.rst");
    core::SetSettingValue(ctx_, sid::dmCopies, 1);
    // Command 3242 restores: the accepted file is read back into the settings.
    state_->lastCommand = 3242;
    script_.names = u"C:\\Sets\\in.rst";
    script_.offset = 8;
    EXPECT_NE(ui::OpenSubDialog(ctx_, 0, 4001, nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmCopies), 6u);
}

TEST_F(FileDialogLaunch, ACancelledDialogRollsTheSettingsBack) {
    core::SetSettingValue(ctx_, sid::dmCopies, 4);
    state_->lastCommand = 3241;
    script_.answer = FALSE;
    // A cancel answers 0, leaves copies at 4, and creates no file.
    EXPECT_EQ(ui::OpenSubDialog(ctx_, 0, 4009, nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmCopies), 4u);
    EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\Sets\\saved.rst")));
}

}  // namespace

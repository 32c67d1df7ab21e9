// File operations of the installation on the sample printer's machine: copies
// by time, ini writes that keep the file's time, deletion by pattern and by
// tree, the work folder of the system drive, and the hidden attribute, owner
// and access list of the data directory as the stand-in's security calls
// report them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/install/install_files.h"

namespace {

using WString = std::u16string;

const WCHAR* P(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

uint64_t WriteTime(const WString& path) { return ui64test::LastWriteTime(path); }

void SetWriteTime(const WString& path, uint64_t t) { ASSERT_TRUE(ui64test::SetLastWriteTime(path, t)); }

// An ACE as read back: type, flags, mask and SID as "S-1-a-b-c".
struct AceSeen {
    int type;
    int flags;
    DWORD mask;
    std::string sid;
    bool operator==(const AceSeen&) const = default;
};

std::string SidText(PSID sid) {
    const BYTE* b = static_cast<const BYTE*>(sid);
    uint64_t authority = 0;
    for (int i = 2; i < 8; ++i) authority = (authority << 8) | b[i];
    std::string s = "S-" + std::to_string(b[0]) + "-" + std::to_string(authority);
    for (int i = 0; i < b[1]; ++i) {
        DWORD sub = 0;
        std::memcpy(&sub, b + 8 + 4 * i, 4);
        s += "-" + std::to_string(sub);
    }
    return s;
}

struct SecuritySeen {
    std::string owner;  // "" when none was set
    bool daclPresent = false;
    std::vector<AceSeen> aces;
};

SecuritySeen ReadSecurity(const WString& path) {
    SecuritySeen seen;
    DWORD need = 0;
    GetFileSecurityW(P(path), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    if (!need) return seen;
    std::vector<BYTE> sd(need);
    if (!GetFileSecurityW(P(path), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, sd.data(), need, &need))
        return seen;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (GetSecurityDescriptorOwner(sd.data(), &owner, &defaulted) && owner) seen.owner = SidText(owner);
    BOOL present = FALSE;
    PACL acl = nullptr;
    if (GetSecurityDescriptorDacl(sd.data(), &present, &acl, &defaulted) && present && acl) {
        seen.daclPresent = true;
        for (DWORD i = 0; i < acl->AceCount; ++i) {
            void* ace = nullptr;
            if (!GetAce(acl, i, &ace)) break;
            auto* a = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            seen.aces.push_back({a->Header.AceType, a->Header.AceFlags, a->Mask, SidText(&a->SidStart)});
        }
    }
    return seen;
}

class InstallFiles : public ui64test::UiModulePrinter {
protected:
    void Put(const WString& path, const std::string& bytes) { WriteHostFile(Host(path), bytes); }
    bool Exists(const WString& path) { return GetFileAttributesW(P(path)) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(InstallFiles, CopyFileIfNeededByModeAndTime) {
    const WString src = u"C:\\src\\a.txt", dst = u"C:\\dst\\a.txt";
    Put(src, "new");
    Put(dst, "old");
    SetWriteTime(src, 132000000000000000ull);
    SetWriteTime(dst, 132000000000000000ull);
    // Mode 2, equal times: nothing copied, 0.
    EXPECT_EQ(ui::CopyFileIfNeeded(P(dst), P(src), 2), 0);
    EXPECT_EQ(ReadHostFile(Host(dst)), "old");
    // Mode 1: an existing target is current.
    EXPECT_EQ(ui::CopyFileIfNeeded(P(dst), P(src), 1), 1);
    EXPECT_EQ(ReadHostFile(Host(dst)), "old");
    // A relative path on either side: 0, nothing touched.
    EXPECT_EQ(ui::CopyFileIfNeeded(u"dst\\a.txt", P(src), 2), 0);
    EXPECT_EQ(ui::CopyFileIfNeeded(P(dst), u"src\\a.txt", 2), 0);
    EXPECT_EQ(ReadHostFile(Host(dst)), "old");
    // Same path in another case: current.
    EXPECT_EQ(ui::CopyFileIfNeeded(u"c:\\SRC\\A.TXT", P(src), 2), 1);
    // Different times: replaced (a read-only target too), the source's time kept.
    SetWriteTime(src, 132000000010000000ull);
    ASSERT_TRUE(SetFileAttributesW(P(dst), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ui::CopyFileIfNeeded(P(dst), P(src), 2), 1);
    EXPECT_EQ(ReadHostFile(Host(dst)), "new");
    EXPECT_EQ(WriteTime(dst), 132000000010000000ull);
    // Mode 1 with a missing target copies; a missing source gives 0.
    EXPECT_EQ(ui::CopyFileIfNeeded(u"C:\\dst\\b.txt", P(src), 1), 1);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\dst\\b.txt")), "new");
    EXPECT_EQ(ui::CopyFileIfNeeded(u"C:\\dst\\c.txt", u"C:\\src\\none.txt", 1), 0);
    EXPECT_EQ(ui::CopyFileIfNeeded(u"C:\\dst\\c.txt", u"C:\\src\\none.txt", 2), 0);
    EXPECT_FALSE(Exists(u"C:\\dst\\c.txt"));
}

TEST_F(InstallFiles, IniWriteKeepsTheFileTime) {
    const WString ini = u"C:\\data\\x.ini";
    Put(ini, "[S]\r\nA=1\r\n");
    SetWriteTime(ini, 131000000000000000ull);
    EXPECT_TRUE(ui::WriteIniKeepingFileTime(u"S", u"B", u"2", P(ini)));
    EXPECT_EQ(WriteTime(ini), 131000000000000000ull);
    WCHAR value[16] = {};
    core::IniReadString(u"S", u"B", u"", value, 16, P(ini));
    EXPECT_EQ(WString(value), u"2");
    // A null value removes the key, still keeping the time.
    EXPECT_TRUE(ui::WriteIniKeepingFileTime(u"S", u"A", nullptr, P(ini)));
    core::IniReadString(u"S", u"A", u"gone", value, 16, P(ini));
    EXPECT_EQ(WString(value), u"gone");
    EXPECT_EQ(WriteTime(ini), 131000000000000000ull);
    // A missing file is created with the value.
    const WString fresh = u"C:\\data\\fresh.ini";
    EXPECT_TRUE(ui::WriteIniKeepingFileTime(u"S", u"K", u"v", P(fresh)));
    core::IniReadString(u"S", u"K", u"", value, 16, P(fresh));
    EXPECT_EQ(WString(value), u"v");
}

TEST_F(InstallFiles, DeleteByPatternAndTree) {
    Put(u"C:\\d\\a.tmp", "1");
    Put(u"C:\\d\\b.tmp", "2");
    Put(u"C:\\d\\keep.ini", "3");
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\b.tmp", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ui::DeleteFilesByPattern(u"C:\\d\\*.tmp"), 1);
    EXPECT_FALSE(Exists(u"C:\\d\\a.tmp"));
    EXPECT_FALSE(Exists(u"C:\\d\\b.tmp"));
    EXPECT_TRUE(Exists(u"C:\\d\\keep.ini"));
    EXPECT_EQ(ui::DeleteFilesByPattern(u"C:\\d\\*.tmp"), 0);
    EXPECT_EQ(ui::DeleteFilesByPattern(u"nothing"), 0);

    Put(u"C:\\t\\x.txt", "1");
    Put(u"C:\\t\\sub\\y.txt", "2");
    Put(u"C:\\t\\sub\\deeper\\z.txt", "3");
    EXPECT_TRUE(ui::DeleteTreeContents(u"C:\\t"));
    EXPECT_TRUE(Exists(u"C:\\t"));
    EXPECT_FALSE(Exists(u"C:\\t\\x.txt"));
    EXPECT_FALSE(Exists(u"C:\\t\\sub"));
    EXPECT_FALSE(ui::DeleteTreeContents(u"C:\\no-such-folder"));
}

TEST_F(InstallFiles, DirectoriesAndReadOnly) {
    EXPECT_TRUE(ui::EnsureDirectory(u"C:\\made"));
    EXPECT_TRUE(ui::EnsureDirectory(u"C:\\made"));  // already there
    EXPECT_FALSE(ui::EnsureDirectory(nullptr));
    Put(u"C:\\made\\f.txt", "x");
    EXPECT_FALSE(ui::EnsureDirectory(u"C:\\made\\f.txt"));  // a file in its place
    EXPECT_FALSE(ui::EnsureDirectory(u"C:\\missing\\parent\\dir"));

    ASSERT_TRUE(SetFileAttributesW(u"C:\\made\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW(u"C:\\made\\f.txt"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ui::ClearReadOnly(u"C:\\made\\f.txt"), 1);
    EXPECT_EQ(GetFileAttributesW(u"C:\\made\\f.txt"), DWORD(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ui::ClearReadOnly(u"C:\\made\\none.txt"), 1);
}

TEST_F(InstallFiles, WorkFoldersOfTheMachine) {
    WCHAR buffer[MAX_PATH] = {};
    EXPECT_EQ(ui::GetSystemDriveWorkFolder(buffer, MAX_PATH), 8u);
    EXPECT_EQ(WString(buffer), u"C:\\_vdlx");
    EXPECT_EQ(ui::GetSystemDriveWorkFolder(buffer, 8), 0u);  // no room for the terminator

    // The data directory of a local printer: the system drive's work folder;
    // the registry's folder when one is set.
    EXPECT_EQ(core::GetDataDirOfPrinter(buffer, MAX_PATH, printer_), 8u);
    EXPECT_EQ(WString(buffer), u"C:\\_vdlx");

    ASSERT_EQ(ui::GetLocalLowFolder(buffer, MAX_PATH), 1);
    EXPECT_EQ(WString(buffer), u"C:\\Users\\user\\AppData\\LocalLow");
    EXPECT_EQ(ui::GetLocalLowFolder(buffer, 10), 0);
    EXPECT_EQ(core::GetUserProfileDir(buffer, MAX_PATH, printer_), 1);
    EXPECT_EQ(WString(buffer), u"C:\\Users\\user");
}

const std::string kSystem = "S-1-5-18", kAdmins = "S-1-5-32-544", kUsers = "S-1-5-32-545", kCreator = "S-1-3-0";

TEST_F(InstallFiles, DataDirectoryIsCreatedHiddenWithSharedFolderRights) {
    ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
    const DWORD attributes = GetFileAttributesW(u"C:\\_vdlx");
    EXPECT_EQ(attributes, DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
    const SecuritySeen dir = ReadSecurity(u"C:\\_vdlx");
    EXPECT_EQ(dir.owner, kAdmins);
    ASSERT_TRUE(dir.daclPresent);
    const std::vector<AceSeen> expected = {
        {0, 0x3, 0x1F01FF, kSystem},  {0, 0x3, 0x1F01FF, kAdmins},  {0, 0x3, 0x1200A9, kUsers},
        {0, 0x2, 0x000006, kUsers},   {0, 0xB, 0x1F01FF, kCreator},
    };
    EXPECT_EQ(dir.aces, expected);
    // Nobody is given full control of the whole folder.
    for (const AceSeen& ace : dir.aces) EXPECT_NE(ace.sid, "S-1-1-0");
    // Again on an existing directory: still true.
    EXPECT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
}

TEST_F(InstallFiles, SecuringTheDataDirectoryCoversItsFilesNotSubFolders) {
    Put(u"C:\\_vdlx\\Marlit.ini", "[x]\r\n");
    Put(u"C:\\_vdlx\\preset.rsb", "x");
    Put(u"C:\\_vdlx\\Office\\inner.ini", "x");
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ui::SecureDataDirectory(ctx), 1);

    EXPECT_EQ(ReadSecurity(u"C:\\_vdlx").owner, kAdmins);
    EXPECT_EQ(ReadSecurity(u"C:\\_vdlx").aces.size(), 5u);
    const SecuritySeen shared = ReadSecurity(u"C:\\_vdlx\\Marlit.ini");
    EXPECT_EQ(shared.owner, kAdmins);
    const std::vector<AceSeen> sharedAces = {
        {0, 0, 0x1F01FF, kSystem}, {0, 0, 0x1F01FF, kAdmins}, {0, 0, 0x1301BF, kUsers}};
    EXPECT_EQ(shared.aces, sharedAces);
    const std::vector<AceSeen> readAces = {
        {0, 0, 0x1F01FF, kSystem}, {0, 0, 0x1F01FF, kAdmins}, {0, 0, 0x1200A9, kUsers}};
    EXPECT_EQ(ReadSecurity(u"C:\\_vdlx\\preset.rsb").aces, readAces);
    // The sub-folder and what is in it are left alone.
    EXPECT_EQ(ReadSecurity(u"C:\\_vdlx\\Office").owner, "");
    EXPECT_FALSE(ReadSecurity(u"C:\\_vdlx\\Office").daclPresent);
    EXPECT_FALSE(ReadSecurity(u"C:\\_vdlx\\Office\\inner.ini").daclPresent);

    // Path only: the files keep what they have.
    Put(u"C:\\other\\f.txt", "x");
    EXPECT_EQ(ui::SetAdministratorsOwner(u"C:\\other", ui::kSecurePathOnly), 1);
    EXPECT_EQ(ReadSecurity(u"C:\\other").owner, kAdmins);
    EXPECT_EQ(ReadSecurity(u"C:\\other\\f.txt").owner, "");
    // A removed file forgets what was set on it.
    ASSERT_TRUE(DeleteFileW(u"C:\\_vdlx\\preset.rsb"));
    Put(u"C:\\_vdlx\\preset.rsb", "y");
    EXPECT_FALSE(ReadSecurity(u"C:\\_vdlx\\preset.rsb").daclPresent);
}

}  // namespace

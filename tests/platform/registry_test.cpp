// Registry: typed values kept byte for byte, size probes, keys and their
// enumeration, deletion rules, stale handles, the text file and its
// corruption handling, and a second process sharing the machine.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_fixture.h"

using testsupport::WString;
using testsupport::WStringView;

namespace {

using Bytes = std::vector<BYTE>;

// The names of a key's values, in no particular order.
std::set<WString> ValueNames(HKEY k) {
    std::set<WString> names;
    // Walks indexes from 0 until the first status that is not ERROR_SUCCESS, so the end of the
    // list and any error both stop it; cch is reset on each pass because the call overwrites it
    // with the length it wrote.
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD cch = 256;
        if (RegEnumValueW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    return names;
}

// Lays out each UTF-16 unit low byte first, the form the registry's data is compared in here: "AB"
// with a terminator gives 41 00 42 00 00 00. Units are copied one by one and never combined, so
// lone surrogates and embedded zeros pass through unchanged.
Bytes Utf16(WStringView s, bool terminator) {
    Bytes b;
    for (WCHAR c : s) {
        b.push_back(static_cast<BYTE>(c & 0xFF));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    // The terminator is one zero unit, which is two zero bytes.
    if (terminator) b.insert(b.end(), {0, 0});
    return b;
}

// Fixture that gives every test two trees to write in. On Windows these are fresh subkeys of the
// scratch key. Elsewhere they are the predefined roots, whose files lie under Root()/registry.
class RegistryTest : public testsupport::ScratchTest {
protected:
    void SetUp() override {
        // The base setup runs first, and the two trees are made below Key() only after that, so
        // writes land under the scratch key and not in the machine's own trees.
        ScratchTest::SetUp();
#ifdef _WIN32
        // The two trees the tests use are keys of their own below the scratch key.
        machine_ = Create(Key(), TEXT("Machine"));
        user_ = Create(Key(), TEXT("User"));
#endif
    }
    void TearDown() override {
#ifdef _WIN32
        // Closes the two handles made in SetUp before the base teardown runs.
        RegCloseKey(machine_);
        RegCloseKey(user_);
#endif
        ScratchTest::TearDown();
    }
    // Where the tests put the keys of HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
    HKEY Machine() const { return machine_; }
    HKEY User() const { return user_; }

    // Creates root\path, or opens it if it exists, with full access. A failure is only recorded
    // through EXPECT_EQ, so the calling test keeps running with whatever handle comes back. The
    // optional disposition reports whether the key was created or opened.
    HKEY Create(HKEY root, const WCHAR* path, DWORD* disposition = nullptr) {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, disposition),
                  ERROR_SUCCESS);
        return k;
    }
    LSTATUS Set(HKEY k, const WCHAR* name, DWORD type, const Bytes& data) {
        // The vector's size becomes cbData, so an empty vector stores a value of zero bytes.
        return RegSetValueExW(k, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    }
    // Reads a value with a probe first, as callers do.
    LSTATUS Get(HKEY k, const WCHAR* name, DWORD& type, Bytes& out) {
        // The first call passes null data, so it only asks for the size. The buffer is then filled
        // with 0xCC, so a byte the second call leaves unwritten shows up as a mismatch.
        DWORD size = 0;
        LSTATUS rc = RegQueryValueExW(k, name, nullptr, &type, nullptr, &size);
        // A missing value or a refused handle returns here, before out is touched.
        if (rc != ERROR_SUCCESS) return rc;
        // out keeps the probed length, so a second answer shorter than the probe would leave
        // trailing 0xCC bytes and fail the comparison.
        out.assign(size, 0xCC);
        return RegQueryValueExW(k, name, nullptr, &type, out.data(), &size);
    }
#ifndef _WIN32
    // Raw text of one hive file, for example HKLM.reg, which holds the HKEY_LOCAL_MACHINE tree.
    std::string HiveText(const char* file) { return ReadHostFile(Root() + "/registry/" + file); }
    // Forgets everything this process holds about the machine, as a new process would.
    void Reattach() { VxMachineSetRoot(Root().c_str()); }
#else
    // Windows reads the live registry, so there is nothing to forget, and tests that call this
    // just repeat their checks.
    void Reattach() {}
#endif

private:
#ifdef _WIN32
    // Opened in SetUp and closed in TearDown.
    HKEY machine_ = nullptr;
    HKEY user_ = nullptr;
#else
    // Off Windows the tests use the predefined roots directly.
    HKEY machine_ = HKEY_LOCAL_MACHINE;
    HKEY user_ = HKEY_CURRENT_USER;
#endif
};

// ---- typed values -------------------------------------------------------------

struct ValueCase {
    // Printed with failing assertions to tell the cases apart.
    const char* label;
    const WCHAR* name;
    // Stored as given, including numbers outside the REG_ constants.
    DWORD type;
    Bytes data;
};

// Every name differs from the others even when case is ignored; names match without case, so two
// spellings would overwrite each other. Several cases hold data that does not fit their type, such
// as an odd-length string, a two-byte dword or an empty string, to show that bytes are kept and
// not checked.
std::vector<ValueCase> ValueCases() {
    return {
        {"sz", TEXT("Text"), REG_SZ, Utf16(TEXT("C:\\_vdlx"), true)},
        {"sz with embedded nul", TEXT("Embedded"), REG_SZ, Utf16(WString(TEXT("a\0b"), 3), true)},
        {"sz of odd length", TEXT("Odd"), REG_SZ, {0x41, 0x00, 0x42}},
        {"sz empty", TEXT("Empty"), REG_SZ, {}},
        {"sz lone surrogate", TEXT("Surrogate"), REG_SZ, Utf16(TEXT("x\xD800y"), true)},
        {"sz non-latin", TEXT("Kana"), REG_SZ, Utf16(TEXT("\x30AB\x30CA \xE9"), true)},
        {"expand_sz", TEXT("Expand"), REG_EXPAND_SZ, Utf16(TEXT("%SystemRoot%\\x"), true)},
        {"multi_sz", TEXT("Multi"), REG_MULTI_SZ, Utf16(WString(TEXT("one\0two\0"), 8), true)},
        {"dword", TEXT("Count"), REG_DWORD, {0x05, 0x00, 0x00, 0x80}},
        {"dword of wrong size", TEXT("Short"), REG_DWORD, {0x01, 0x02}},
        {"qword", TEXT("Big"), REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"binary", TEXT("Blob"), REG_BINARY, {0x00, 0xFF, 0x0A, 0x0D, 0x22, 0x5C}},
        {"binary empty", TEXT("Nothing"), REG_BINARY, {}},
        {"none", TEXT("None"), REG_NONE, {0x01}},
        {"unknown type", TEXT("Custom"), 0x12345, {0xAB}},
        {"name with quotes and backslash", TEXT("a\"b\\c [x]"), REG_DWORD, {1, 0, 0, 0}},
        {"default value", TEXT(""), REG_SZ, Utf16(TEXT("default"), true)},
    };
}

TEST_F(RegistryTest, ValuesRoundTripExactlyPerType) {
    HKEY k = Create(Machine(), TEXT("SOFTWARE\\KAVRO\\VdlxDrv"));
    auto cases = ValueCases();
    // All values are set before any read, so each read also shows that later writes did not
    // disturb earlier values.
    for (const auto& c : cases) ASSERT_EQ(Set(k, c.name, c.type, c.data), ERROR_SUCCESS) << c.label;
    // Checks the type and every byte, with the size taken from a probe, so an added terminator or
    // padding fails any case.
    auto check = [&](HKEY key, const char* when) {
        for (const auto& c : cases) {
            DWORD type = 0;
            Bytes got;
            ASSERT_EQ(Get(key, c.name, type, got), ERROR_SUCCESS) << c.label << " " << when;
            EXPECT_EQ(type, c.type) << c.label << " " << when;
            EXPECT_EQ(got, c.data) << c.label << " " << when;
        }
    };
    check(k, "in this process");
    // The handle is closed before Reattach, so the second pass has to come from the file and not
    // from anything the process still holds.
    RegCloseKey(k);
    Reattach();
    HKEY again = nullptr;
    // A new handle opened by the original spelling through the fixture's tree.
    ASSERT_EQ(RegOpenKeyExW(Machine(), TEXT("SOFTWARE\\KAVRO\\VdlxDrv"), 0, KEY_READ, &again), ERROR_SUCCESS);
    check(again, "after re-reading the file");
    RegCloseKey(again);
}

// A string stored without its terminator reads back as stored; Wine adds one.
TEST_F(RegistryTest, StringWithoutTerminatorReadsBackAsStored) {
    VDLX_SKIP_ON_WINE("a REG_SZ value stored without a terminator reads back with one");
    HKEY k = Create(Machine(), TEXT("Software\\Raw"));
    // Six bytes, ABC as UTF-16 with no zero unit after it.
    const Bytes raw = Utf16(TEXT("ABC"), false);
    ASSERT_EQ(Set(k, TEXT("Raw"), REG_SZ, raw), ERROR_SUCCESS);
    DWORD type = 0;
    Bytes got;
    ASSERT_EQ(Get(k, TEXT("Raw"), type, got), ERROR_SUCCESS);
    // The read must give exactly those six bytes; an added terminator would make eight.
    EXPECT_EQ(got, raw);
    RegCloseKey(k);
}

TEST_F(RegistryTest, OverwriteChangesTypeAndKeepsTheFirstSpelling) {
    HKEY k = Create(User(), TEXT("Software\\T"));
    ASSERT_EQ(Set(k, TEXT("A"), REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(Set(k, TEXT("B"), REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
    // Because of the lower-case name, this write replaces A's type and data and does not add a
    // third value.
    ASSERT_EQ(Set(k, TEXT("a"), REG_BINARY, {9}), ERROR_SUCCESS);  // same value, other case
    DWORD type;
    Bytes got;
    ASSERT_EQ(Get(k, TEXT("A"), type, got), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(got, Bytes{9});
    // One value of the first creation's spelling (Windows promises no order).
    EXPECT_EQ(ValueNames(k), (std::set<WString>{TEXT("A"), TEXT("B")}));
    RegCloseKey(k);
}

TEST_F(RegistryTest, QueryProbeMoreDataAndErrors) {
    HKEY k = Create(Machine(), TEXT("Software\\Probe"));
    const Bytes text = Utf16(TEXT("hello"), true);  // 12 bytes
    ASSERT_EQ(Set(k, TEXT("S"), REG_SZ, text), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // Null data with a size pointer is the probe: it succeeds and reports the type and the 12
    // bytes needed.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("S"), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);

    BYTE buf[16];
    std::memset(buf, 0xCC, sizeof buf);
    // One byte short: the call answers ERROR_MORE_DATA, still reports the full size and the type,
    // and leaves buf untouched.
    size = 11;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(k, TEXT("S"), nullptr, &type, buf, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(buf[0], 0xCC);  // nothing copied

    // Exactly 12 bytes fit. The byte after them must still be 0xCC, which shows nothing is written
    // past the stored size.
    size = 12;
    EXPECT_EQ(RegQueryValueExW(k, TEXT("S"), nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(Bytes(buf, buf + 12), text);
    EXPECT_EQ(buf[12], 0xCC);

    // A data buffer without a size pointer is a parameter error.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("S"), nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
    size = sizeof buf;
    // A missing name is ERROR_FILE_NOT_FOUND even when the buffer has room to spare.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("Missing"), nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
    // Only the type asked for.
    type = 0;
    // The lower-case name still finds S, and null data together with a null size is accepted when
    // only the type is wanted.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("s"), nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The default value answers to both a null and an empty name.
    EXPECT_EQ(RegQueryValueExW(k, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // The default value has been absent until now. It is set through a null name and read through
    // an empty one, so both spellings must reach the same value.
    ASSERT_EQ(RegSetValueExW(k, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x07\0\0\0"), 4),
              ERROR_SUCCESS);
    DWORD v = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExW(k, TEXT(""), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 7u);
    // Data pointer without data is refused; registry calls leave the last error alone.
    SetLastError(1234);
    // A null data pointer with a size of 4 is ERROR_NOACCESS. 1234 was planted just before, so any
    // change to the thread's error value shows in the next check.
    EXPECT_EQ(RegSetValueExW(k, TEXT("X"), 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
    EXPECT_EQ(GetLastError(), 1234u);
    RegCloseKey(k);
}

// ---- keys -------------------------------------------------------------------

TEST_F(RegistryTest, CreateReportsDispositionAndNamesAreCaseInsensitive) {
    DWORD disp = 0;
    // The first call makes every part of the path. The second, in other case and with a trailing
    // backslash, must report that it opened the same key.
    HKEY a = Create(Machine(), TEXT("Software\\KAVRO\\Fundrel\\Binstro"), &disp);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    HKEY b = Create(Machine(), TEXT("SOFTWARE\\kavro\\FUNDREL\\binstro\\"), &disp);
    EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
    // Written through a and read through b under another case, to show both handles reach one key.
    ASSERT_EQ(RegSetValueExW(a, TEXT("INSTALL_COUNT"), 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x02\0\0\0"), 4),
              ERROR_SUCCESS);
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(b, TEXT("install_count"), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 2u);
    // The case of creation is kept.
    HKEY sw = nullptr;
    // Lower-case software opens the key made as Software. This tree holds only that one path, so
    // index 0 is its single subkey.
    ASSERT_EQ(RegOpenKeyW(Machine(), TEXT("software"), &sw), ERROR_SUCCESS);
    WCHAR name[32];
    DWORD cch = 32;
    ASSERT_EQ(RegEnumKeyExW(sw, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(WString(name), TEXT("KAVRO"));
    // cch comes back as the number of characters copied, without the terminator: 5 for KAVRO.
    EXPECT_EQ(cch, 5u);
    // Each handle, including the one opened with a different spelling, closes on its own.
    for (HKEY k : {a, b, sw}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OpenErrorsAndPredefinedKeys) {
    HKEY k = nullptr;
    struct Case {
        HKEY root;
        const WCHAR* path;
        LSTATUS expected;
    };
    const Case cases[] = {
        {Machine(), TEXT("Software\\Nope"), ERROR_FILE_NOT_FOUND},
        {reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234)), TEXT("x"), ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegOpenKeyExW(c.root, c.path, 0, KEY_READ, &k), c.expected) << std::string(c.path, c.path + 4);
    // RegOpenKeyW without a subkey hands back the key passed in.
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, nullptr, &k), ERROR_SUCCESS);
    EXPECT_EQ(k, HKEY_CURRENT_USER);
    // Closing a predefined root succeeds; closing the made-up handle is refused.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234))), ERROR_INVALID_HANDLE);
}

#ifndef _WIN32  // the stand-in's own roots and hive files
TEST_F(RegistryTest, RootsOfTheStandIn) {
    HKEY k = nullptr;
    // The roots the stand-in does not hold.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, TEXT("x"), 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_CONFIG, TEXT("x"), 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    // HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are separate trees in separate files.
    HKEY m = Create(Machine(), TEXT("Software\\Only"));
    // The same path is not found under the other root, so the two roots share nothing.
    EXPECT_EQ(RegOpenKeyExW(User(), TEXT("Software\\Only"), 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    RegCloseKey(m);
    // The new key's line is already in HKLM.reg on disk.
    EXPECT_NE(HiveText("HKLM.reg").find("[Software\\Only]"), std::string::npos);
    // A root key holds values too, and they survive a re-read.
    ASSERT_EQ(RegSetValueExW(User(), TEXT("AtRoot"), 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x03\0\0\0"),
                             4),
              ERROR_SUCCESS);
    // Reattach drops what the process holds, so the lower-case read below is answered from the
    // file.
    Reattach();
    DWORD v = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(User(), TEXT("atroot"), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 3u);
}

// A user who is not an administrator reads HKEY_LOCAL_MACHINE but cannot
// change it; the current user's tree stays writable.
TEST_F(RegistryTest, NonAdministratorOnlyReadsTheLocalMachine) {
    // Made while still an administrator, so that the refusals below are about rights and not about
    // a missing key.
    HKEY made = Create(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Locked"));
    RegCloseKey(made);
    // From here until it is set back at the end, the process counts as a non-administrator.
    ASSERT_TRUE(VxConfigSet("admin", "0"));
    HKEY k = nullptr;
    // Each mask asks for some right to write or delete. Both opening and creating the existing key
    // must refuse every one.
    for (REGSAM sam : {REGSAM(KEY_ALL_ACCESS), REGSAM(KEY_WRITE), REGSAM(KEY_SET_VALUE), REGSAM(KEY_READ | DELETE)}) {
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Locked"), 0, sam, &k), ERROR_ACCESS_DENIED)
            << sam;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Locked"), 0, nullptr, 0, sam, nullptr, &k,
                                  nullptr),
                  ERROR_ACCESS_DENIED)
            << sam;
    }
    // A key that does not exist is still not found rather than refused.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\KAVRO\\Absent", 0, KEY_ALL_ACCESS, &k), ERROR_FILE_NOT_FOUND);
    // KEY_READ on the same key still opens, but the handle cannot set values.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\KAVRO\\Locked", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(k, TEXT("x"), 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x01\0\0\0"), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(k);
    // The old-style open takes the most it may have: the reading rights.
    ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Locked"), &k), ERROR_SUCCESS);
    // Even the handle from the old-style open cannot write.
    EXPECT_EQ(RegSetValueExW(k, TEXT("x"), 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x01\0\0\0"), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(k);
    // The root itself is refused too, not only the keys below it.
    EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, TEXT("AtRoot"), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>("\x01\0\0\0"), 4),
              ERROR_ACCESS_DENIED);
    // HKEY_CURRENT_USER stays writable without administrator rights.
    HKEY user = Create(User(), TEXT("Software\\Mine"));
    EXPECT_NE(user, nullptr);
    RegCloseKey(user);
    // An administrator may change it again.
    ASSERT_TRUE(VxConfigSet("admin", "1"));
    // After switching back, full access opens the same key again.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Locked"), 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}
#endif

// A path with an empty part and a name beyond 255 characters are refused;
// Wine looks them up as names (and creates the long one).
TEST_F(RegistryTest, MalformedPathsAreRefused) {
    VDLX_SKIP_ON_WINE("paths with an empty part or a name beyond 255 characters are looked up and created");
    HKEY k = nullptr;
    // 256 characters, one past the 255 allowed for a key name.
    WString longName(256, TEXT('n'));
    // A leading backslash and a doubled one each leave an empty part in the path.
    EXPECT_EQ(RegOpenKeyExW(Machine(), TEXT("\\Software"), 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExW(Machine(), TEXT("Software\\\\X"), 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
    // The long name is refused by both open and create, so no key is made from it.
    EXPECT_EQ(RegOpenKeyExW(Machine(), longName.c_str(), 0, KEY_READ, &k), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(Machine(), longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreEnforced) {
    // Created and closed at once, so the only rights involved are those of the handles opened
    // below.
    RegCloseKey(Create(Machine(), TEXT("Software\\R")));
    HKEY ro = nullptr;
    // KEY_READ allows neither setting nor deleting a value.
    ASSERT_EQ(RegOpenKeyExW(Machine(), TEXT("Software\\R"), 0, KEY_READ, &ro), ERROR_SUCCESS);
    EXPECT_EQ(Set(ro, TEXT("V"), REG_BINARY, {1}), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(ro, TEXT("V")), ERROR_ACCESS_DENIED);
    RegCloseKey(ro);
    HKEY wo = nullptr;
    // KEY_SET_VALUE alone allows the write but not a query, not even one that asks only for the
    // size.
    ASSERT_EQ(RegOpenKeyExW(Machine(), TEXT("Software\\R"), 0, KEY_SET_VALUE, &wo), ERROR_SUCCESS);
    EXPECT_EQ(Set(wo, TEXT("V"), REG_BINARY, {1}), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(wo, TEXT("V"), nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    RegCloseKey(wo);
}

// Creating a subkey needs KEY_CREATE_SUB_KEY on the parent; Wine does not check it.
TEST_F(RegistryTest, SubkeyOfAReadOnlyHandleIsRefused) {
    VDLX_SKIP_ON_WINE("a subkey is created through a handle opened with KEY_READ");
    RegCloseKey(Create(Machine(), TEXT("Software\\R")));
    HKEY ro = nullptr;
    ASSERT_EQ(RegOpenKeyExW(Machine(), TEXT("Software\\R"), 0, KEY_READ, &ro), ERROR_SUCCESS);
    HKEY sub = nullptr;
    // The parent handle lacks KEY_CREATE_SUB_KEY, so New is refused even though the child itself
    // would be opened with full access.
    EXPECT_EQ(RegCreateKeyExW(ro, TEXT("New"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(ro);
}

// ---- enumeration and information ---------------------------------------------

// Every subkey and value is enumerated once, with its data, and the index
// after the last gives ERROR_NO_MORE_ITEMS. Windows documents no order (the
// stand-in gives subkeys in name order and values in the order they were
// set; Wine gives both in name order), so the answers are compared as sets.
TEST_F(RegistryTest, EnumerationEndAndSmallBuffers) {
    // Subkeys are made out of name order and in mixed case, and the values are set in reverse name
    // order, so a check that relied on order would show.
    HKEY k = Create(Machine(), TEXT("Software\\KAVRO\\VdlxPlugins\\UIControl"));
    for (const WCHAR* sub : {TEXT("zeta"), TEXT("Alpha"), TEXT("mid"), TEXT("Beta")}) RegCloseKey(Create(k, sub));
    ASSERT_EQ(Set(k, TEXT("Second"), REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(Set(k, TEXT("First"), REG_SZ, Utf16(TEXT("abc"), true)), ERROR_SUCCESS);

    // Subkeys with their names' lengths.
    std::set<WString> keys;
    // Exactly four indexes. Each must succeed and report a length equal to the copied string
    // without its terminator.
    for (DWORD i = 0; i < 4; ++i) {
        WCHAR name[16];
        DWORD cch = 16;
        ASSERT_EQ(RegEnumKeyExW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(cch, std::char_traits<WCHAR>::length(name));
        keys.insert(name);
    }
    EXPECT_EQ(keys, (std::set<WString>{TEXT("Alpha"), TEXT("Beta"), TEXT("mid"), TEXT("zeta")}));
    WCHAR name[16];
    DWORD cch = 16;
    // Index 4, one past the last subkey, ends the walk.
    EXPECT_EQ(RegEnumKeyExW(k, 4, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    cch = 3;  // every name needs at least 4 with its terminator
    // Whatever name sits at index 0, it does not fit, so the call answers ERROR_MORE_DATA.
    EXPECT_EQ(RegEnumKeyExW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    // Values with their types and data.
    std::map<WString, std::pair<DWORD, DWORD>> seen;  // name -> type, data size
    // 16 bytes of data room fit both values: 4 for the dword, and 8 for abc with its terminator.
    for (DWORD i = 0; i < 2; ++i) {
        DWORD type = 0, cb = 0;
        BYTE data[16];
        cch = 16;
        // cb is reset on each pass because the call replaces it with the number of bytes written.
        cb = sizeof data;
        ASSERT_EQ(RegEnumValueW(k, i, name, &cch, nullptr, &type, data, &cb), ERROR_SUCCESS);
        EXPECT_EQ(cch, std::char_traits<WCHAR>::length(name));
        seen[name] = {type, cb};
    }
    using Entry = std::pair<DWORD, DWORD>;
    // Keyed by name, so the comparison does not depend on the index each value came from.
    EXPECT_EQ(seen, (std::map<WString, Entry>{{TEXT("Second"), Entry{REG_DWORD, 4u}},
                                              {TEXT("First"), Entry{REG_SZ, 8u}}}));
    cch = 16;
    EXPECT_EQ(RegEnumValueW(k, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    // "First" with room for neither its data nor its name.
    DWORD first = 0;
    // Looks up First's index, since no order is promised.
    for (DWORD i = 0; i < 2; ++i) {
        cch = 16;
        ASSERT_EQ(RegEnumValueW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        if (WString(name) == TEXT("First")) first = i;
    }
    DWORD type = 0, cb = 4;  // "abc" + terminator is 8 bytes
    BYTE data[16];
    cch = 16;
    // The data room is too small, so the answer is ERROR_MORE_DATA, and cb is raised to the 8
    // bytes needed.
    EXPECT_EQ(RegEnumValueW(k, first, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 8u);
    cch = 5;  // "First" needs 6
    EXPECT_EQ(RegEnumValueW(k, first, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    DWORD subkeys = 0, maxSub = 0, values = 0, maxName = 0, maxData = 0;
    // Only the counts and maxima are asked for; every other output pointer is null.
    ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr, &values, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 4u);
    EXPECT_EQ(maxSub, 5u);  // "Alpha"
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 6u);  // "Second"
    EXPECT_EQ(maxData, 8u);  // "abc" + terminator in UTF-16
    RegCloseKey(k);
}

// ---- deletion ---------------------------------------------------------------

TEST_F(RegistryTest, DeleteKeyRulesAndStaleHandles) {
    // A handle to the child is kept open, so it can be watched going stale after the delete below.
    HKEY parent = Create(Machine(), TEXT("Software\\Del"));
    HKEY child = Create(parent, TEXT("Child"));
    // Refused while Child exists: a delete does not remove subkeys with it.
    EXPECT_EQ(RegDeleteKeyW(Machine(), TEXT("Software\\Del")), ERROR_ACCESS_DENIED);  // has a subkey
    EXPECT_EQ(RegDeleteKeyW(parent, TEXT("Missing")), ERROR_FILE_NOT_FOUND);
    // An empty subkey under a root names the root itself, and that is refused.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("")), ERROR_ACCESS_DENIED);  // a root key
    EXPECT_EQ(RegDeleteKeyW(parent, nullptr), ERROR_INVALID_PARAMETER);
    // CHILD in upper case matches Child. Child has no subkeys, so the delete succeeds even though
    // a handle to it is still open.
    ASSERT_EQ(RegDeleteKeyW(parent, TEXT("CHILD")), ERROR_SUCCESS);

    // The open handle of the deleted key now answers ERROR_KEY_DELETED, also
    // after a key of the same name is created again.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(child, TEXT("x"), nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    // Recreating Child makes a new key. The old handle stays bound to the deleted one, so every
    // call through it below still fails.
    HKEY again = Create(parent, TEXT("Child"));
    EXPECT_EQ(Set(child, TEXT("x"), REG_BINARY, {1}), ERROR_KEY_DELETED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(child, TEXT("s"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_KEY_DELETED);
    WCHAR name[8];
    DWORD cch = 8;
    EXPECT_EQ(RegEnumKeyExW(child, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    // Closing a stale handle still succeeds.
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    // The new key works through its own handle.
    EXPECT_EQ(Set(again, TEXT("x"), REG_BINARY, {1}), ERROR_SUCCESS);
    RegCloseKey(again);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, DeleteValue) {
    HKEY k = Create(User(), TEXT("SOFTWARE\\KAVRO\\DRIVER\\SETTINGS"));
    ASSERT_EQ(Set(k, TEXT("Enabled"), REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(Set(k, TEXT("Other"), REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
    // Deletion matches the name without regard to case.
    EXPECT_EQ(RegDeleteValueW(k, TEXT("ENABLED")), ERROR_SUCCESS);
    // A second delete finds nothing.
    EXPECT_EQ(RegDeleteValueW(k, TEXT("Enabled")), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(k, TEXT("Enabled"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Deleting one value leaves the other in place.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("Other"), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(k);
}

// ---- the file ------------------------------------------------------------------

#ifndef _WIN32  // the stand-in's hive files, and a second process of the same test program
TEST_F(RegistryTest, FileIsReadableTextWithExactForms) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\KAVRO\\VdlxDrv"));
    ASSERT_EQ(Set(k, TEXT("_VDLXDirectory"), REG_SZ, Utf16(TEXT("C:\\_vdlx"), true)), ERROR_SUCCESS);
    ASSERT_EQ(Set(k, TEXT("Flag"), REG_DWORD, {0x01, 0x02, 0x00, 0x00}), ERROR_SUCCESS);
    // Raw is two bytes with no terminator. The file keeps it as hex rather than quoted text, so
    // the exact bytes survive.
    ASSERT_EQ(Set(k, TEXT("Raw"), REG_SZ, {0x41, 0x00}), ERROR_SUCCESS);
    // A null name sets the default value, which the file writes as @.
    ASSERT_EQ(Set(k, nullptr, REG_BINARY, {0x0A, 0xFF}), ERROR_SUCCESS);
    RegCloseKey(k);
    const std::string text = HiveText("HKLM.reg");
    // rfind at position 0 checks that the file starts with the header line.
    EXPECT_EQ(text.rfind("VDLX registry 1\n", 0), 0u) << text;
    // Each fragment must match whole. A key line has more text after its bracket, hence the
    // trailing space. A dword is written as a number with eight hex digits, so bytes 01 02 become
    // 0x00000201. Backslashes in text are doubled, and raw bytes are lower-case hex separated by
    // commas.
    for (const char* line : {"\n[SOFTWARE] ", "\n[SOFTWARE\\KAVRO] ", "\n[SOFTWARE\\KAVRO\\VdlxDrv] ",
                             "\n\"_VDLXDirectory\" = sz \"C:\\\\_vdlx\"\n", "\n\"Flag\" = dword 0x00000201\n",
                             "\n\"Raw\" = sz hex:41,00\n", "\n@ = binary hex:0a,ff\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n--\n" << text;
}

TEST_F(RegistryTest, HandWrittenFileIsRead) {
    WriteHostFile(Root() + "/registry/HKCU.reg",
                  "VDLX registry 1\r\n"
                  "next 10\r\n"
                  "# a comment\r\n"
                  "[Software] 1 0\r\n"
                  "[Software\\A%u005Db] 2 0\r\n"
                  "\"s\" = sz \"x\\\"\\u0000y\"\r\n"
                  "\"m\" = multi_sz \"a\\u0000b\\u0000\"\r\n"
                  "\"q\" = qword 0x0102030405060708\r\n"
                  "\"h\" = type300 hex:\r\n"
                  "\"\\u00e9t\xC3\xA9\" = binary hex:00,7f\r\n");
    HKEY k = nullptr;
    // The lower-case path still finds the key written as Software\A%u005Db.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("software\\a]B"), 0, KEY_READ, &k), ERROR_SUCCESS);
    struct Expect {
        const WCHAR* name;
        DWORD type;
        Bytes data;
    };
    // s and m each come back with one more zero unit than their quoted text spells out, so the
    // reader adds the terminator. The qword's hex number is stored low byte first, and type300
    // keeps its number with zero bytes of data.
    const Expect expected[] = {
        {TEXT("s"), REG_SZ, {'x', 0, '"', 0, 0, 0, 'y', 0, 0, 0}},
        {TEXT("m"), REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
        {TEXT("q"), REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}},
        {TEXT("h"), 300, {}},
        {TEXT("\u00e9t\u00e9"), REG_BINARY, {0x00, 0x7F}},
    };
    for (const auto& e : expected) {
        DWORD type = 0;
        Bytes got;
        ASSERT_EQ(Get(k, e.name, type, got), ERROR_SUCCESS);
        EXPECT_EQ(type, e.type);
        EXPECT_EQ(got, e.data);
    }
    RegCloseKey(k);
}

TEST_F(RegistryTest, CorruptFileIsRefusedAndKept) {
    // Each text breaks one rule of the format, as the comment beside it says.
    const std::string bad[] = {
        "garbage",
        "VDLX registry 1\nnext 5\n\"v\" = dword 0x00000001\n",   // value before any key
        "VDLX registry 1\nnext 5\n[A] 1 0\n\"v\" = dword 0x01\n",  // short dword
        "VDLX registry 1\nnext 5\n[A] 1 0\n\"v\" = binary hex:0\n",  // half a byte
        "VDLX registry 1\nnext 5\n[A\\B] 1 0\n",                     // parent missing
        "VDLX registry 1\nnext 5\n[A] 1 0\n[a] 2 0\n",               // duplicate key
        "VDLX registry 1\nnext 5\n[A] 1 0\n\"v\" = sz \"open\n",     // unterminated text
        "VDLX registry 1\nnext 5\n[A] 9 0\n",                        // id beyond next
    };
    // The same file is rewritten on every pass, and each variant must be refused by both open and
    // create.
    for (const auto& text : bad) {
        const std::string path = Root() + "/registry/HKLM.reg";
        WriteHostFile(path, text);
        HKEY k = nullptr;
        // Both calls give ERROR_BADDB, so a bad hive is neither read in part nor replaced by a
        // fresh one.
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("A"), 0, KEY_READ, &k), ERROR_BADDB) << text;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("B"), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_BADDB)
            << text;
        EXPECT_EQ(ReadHostFile(path), text);  // never overwritten
        // The other root is unaffected.
        HKEY u = Create(HKEY_CURRENT_USER, TEXT("Fine"));
        RegCloseKey(u);
    }
}

// ---- other processes ---------------------------------------------------------

TEST_F(RegistryTest, ChangesOfAnotherProcessAreSeen) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, TEXT("Software\\Shared"));
    ASSERT_EQ(Set(k, TEXT("V"), REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    DWORD type;
    Bytes got;
    ASSERT_EQ(Get(k, TEXT("V"), type, got), ERROR_SUCCESS);  // cached in this process now

    // The child writes 20 new values and then changes V; the parent waits for it to exit before
    // reading.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // On the child's side, each failure sets its own exit code (1 for the open, 2 for a new value,
    // 3 for V) and skips the steps after it.
    if (pid == 0) {
        HKEY c = nullptr;
        int rc = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Shared"), 0, KEY_ALL_ACCESS, &c) != ERROR_SUCCESS) rc = 1;
        const BYTE two[4] = {2, 0, 0, 0};
        for (int i = 0; i < 20 && rc == 0; ++i) {
            // Names ChildA to ChildT, from 'A' + 0 to 'A' + 19.
            WString name = TEXT("Child") + WString(1, static_cast<WCHAR>(TEXT('A') + i));
            if (RegSetValueExW(c, name.c_str(), 0, REG_DWORD, two, 4) != ERROR_SUCCESS) rc = 2;
        }
        if (rc == 0 && RegSetValueExW(c, TEXT("V"), 0, REG_DWORD, two, 4) != ERROR_SUCCESS) rc = 3;
        // _exit ends the child without running exit handlers or flushing the buffers it inherited
        // from the parent's test run.
        _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Through the handle opened before the fork, V now reads 2, so the value read earlier in this
    // process is not reused.
    ASSERT_EQ(Get(k, TEXT("V"), type, got), ERROR_SUCCESS);
    EXPECT_EQ(got, (Bytes{2, 0, 0, 0}));
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // 21 is V plus the child's 20 values.
    EXPECT_EQ(values, 21u);
    RegCloseKey(k);
}

TEST_F(RegistryTest, ConcurrentWritersOfTwoProcessesLoseNothing) {
    RegCloseKey(Create(HKEY_CURRENT_USER, TEXT("Software\\Race")));
    // Writes 100 dword values named by the prefix and i in decimal, p0 to p99 for the parent, each
    // holding i. It returns false at the first failed open or write.
    auto writeMany = [](WCHAR prefix) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Race"), 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) return false;
        for (int i = 0; i < 100; ++i) {
            WString name(1, prefix);
            // Widens the decimal digits one at a time into the name.
            for (char ch : std::to_string(i)) name += static_cast<WCHAR>(ch);
            const DWORD v = static_cast<DWORD>(i);
            if (RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) != ERROR_SUCCESS)
                return false;
        }
        RegCloseKey(k);
        return true;
    };
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child writes with c while the parent writes with p, both to the same key at the same
    // time.
    if (pid == 0) _exit(writeMany(TEXT('c')) ? 0 : 1);
    EXPECT_TRUE(writeMany(TEXT('p')));
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("Software\\Race"), 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // 200 means no write from either process was lost: 100 each.
    EXPECT_EQ(values, 200u);
    DWORD v = 0, size = 4;
    // c99, the child's last write, holds 99.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("c99"), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, 99u);
    RegCloseKey(k);
}

TEST_F(RegistryTest, KeyDeletedByAnotherProcessIsNoticed) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, TEXT("Software\\Victim"));
    DWORD size = 0;
    // A first query through the handle, made before the fork.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("x"), nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child deletes the key by its path and reports the result through its exit code.
    if (pid == 0) _exit(RegDeleteKeyW(HKEY_LOCAL_MACHINE, TEXT("Software\\Victim")) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The handle opened before the fork now reports that the key is gone.
    EXPECT_EQ(RegQueryValueExW(k, TEXT("x"), nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(k);
}

// ---- 8-bit calls ---------------------------------------------------------------

#endif

TEST_F(RegistryTest, AnsiCallsConvertNamesAndStringData) {
    HKEY k = nullptr;
    DWORD disp = 0;
    // The 8-bit key name ends in a byte above 0x7F, so the conversion of names is exercised.
    ASSERT_EQ(RegCreateKeyExA(Machine(), "Software\\KAVRO\\VdlxPlugins\\OrvaneUI\\Caf\xE9", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &k, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    // cbData of 5 counts the four 8-bit characters and the terminator.
    ASSERT_EQ(RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("Caf\xE9"), 5), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "ForceRAW", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\x01\0\0\0"), 4),
              ERROR_SUCCESS);
    // Stored as UTF-16.
    DWORD type;
    Bytes got;
    ASSERT_EQ(Get(k, TEXT("Name"), type, got), ERROR_SUCCESS);
    // Kept as four UTF-16 units plus a terminator, ten bytes, not the five 8-bit bytes that were
    // passed.
    EXPECT_EQ(got, Utf16(TEXT("Caf\u00e9"), true));
    // Read back as 8-bit text, the size being that of the 8-bit text.
    DWORD size = 0;
    // Under a lower-case name, the probe gives 5, the 8-bit length with its terminator, not the 10
    // bytes stored.
    ASSERT_EQ(RegQueryValueExA(k, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    char buf[8] = {};
    // 4 bytes is one short of the 5 needed.
    size = 4;
    EXPECT_EQ(RegQueryValueExA(k, "name", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
    size = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(k, "name", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buf, size), std::string("Caf\xE9\0", 5));
    DWORD dw = 0;
    size = 4;
    // A dword passes through the 8-bit call without conversion.
    ASSERT_EQ(RegQueryValueExA(k, "ForceRAW", nullptr, &type, reinterpret_cast<BYTE*>(&dw), &size), ERROR_SUCCESS);
    EXPECT_EQ(dw, 1u);
    RegCloseKey(k);

    HKEY cat = nullptr;
    // This parent holds only the one subkey made above.
    ASSERT_EQ(RegOpenKeyExA(Machine(), "Software\\KAVRO\\VdlxPlugins\\OrvaneUI", 0, KEY_ALL_ACCESS, &cat),
              ERROR_SUCCESS);
    DWORD subkeys = 0;
    ASSERT_EQ(RegQueryInfoKeyA(cat, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 1u);
    char name[251];
    DWORD cch = sizeof name;
    // cch of 4 counts the 8-bit characters without the terminator.
    ASSERT_EQ(RegEnumKeyExA(cat, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "Caf\xE9");
    EXPECT_EQ(cch, 4u);
    cch = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(cat, 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    // CAF\xC9 deletes the key made as Caf\xE9, so case-blind matching reaches past ASCII once the
    // name is converted.
    EXPECT_EQ(RegDeleteKeyA(cat, "CAF\xC9"), ERROR_SUCCESS);
    RegCloseKey(cat);
}

}  // namespace

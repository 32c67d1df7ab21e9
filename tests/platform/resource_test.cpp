// Resources of resource-only libraries (the text format) and of ELF libraries
// with a companion resource file: LoadStringW/A, FindResource(Ex)W,
// LoadResource, LockResource, SizeofResource.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

std::vector<BYTE> Bytes(std::initializer_list<int> v) {
    std::vector<BYTE> out;
    for (int b : v) out.push_back(static_cast<BYTE>(b));
    return out;
}

class ResourceTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        std::string dir = Host(kDriverDir);
        fs::copy(testsupport::FixturesDir() + "/resources", dir,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        lib_ = LoadLibraryW(u"VxSample.dll");
        ASSERT_NE(lib_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (lib_) FreeLibrary(lib_);
        MachineTest::TearDown();
    }

    // Writes a resource library into the driver directory.
    void WriteLibrary(const std::u16string& name, const std::string& text) {
        WriteHostFile(Host(kDriverDir + u"\\" + name), text);
    }

    std::vector<BYTE> Data(HMODULE m, LPCWSTR name, LPCWSTR type) {
        HRSRC r = FindResourceW(m, name, type);
        if (!r) return {};
        HGLOBAL g = LoadResource(m, r);
        const BYTE* p = static_cast<const BYTE*>(LockResource(g));
        DWORD n = SizeofResource(m, r);
        return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>{};
    }

    HMODULE lib_ = nullptr;
};

TEST_F(ResourceTest, LoadStringCopiesAndTerminates) {
    struct Case {
        UINT id;
        std::u16string text;
    };
    const Case cases[] = {
        {153, u"0.1 mm"},
        {0, u"zero"},
        {65535, u"last"},
        {7002, u"Line one\nTab\there \"quoted\" back\\slash \u00E9t\u00E9"},
        {7003, u"\u00E9t\u00C9"},  // UTF-8 in the file and an escape give the same text
    };
    for (const auto& c : cases) {
        WCHAR buf[128];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(LoadStringW(lib_, c.id, buf, 128), static_cast<int>(c.text.size())) << c.id;
        EXPECT_EQ(std::u16string(buf), c.text) << c.id;
    }
}

TEST_F(ResourceTest, LoadStringTruncatesToTheBuffer) {
    const std::u16string full = u"0.01 inch";
    struct Case {
        int size;
        int result;
    };
    const Case cases[] = {{100, 9}, {10, 9}, {9, 8}, {2, 1}, {1, 0}};
    for (const auto& c : cases) {
        std::vector<WCHAR> buf(static_cast<size_t>(c.size) + 2, u'#');
        EXPECT_EQ(LoadStringW(lib_, 154, buf.data(), c.size), c.result) << c.size;
        EXPECT_EQ(std::u16string(buf.data()), full.substr(0, static_cast<size_t>(c.result))) << c.size;
        EXPECT_EQ(buf[static_cast<size_t>(c.size)], u'#') << c.size;
    }
}

TEST_F(ResourceTest, ZeroSizeAnswersAPointerIntoTheStringTable) {
    LPCWSTR text = nullptr;
    int n = LoadStringW(lib_, 153, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_EQ(n, 6);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 6), u"0.1 mm");
    // It points into block 10 (strings 144..159): after 9 empty slots, the length word of 153.
    HRSRC r = FindResourceW(lib_, MAKEINTRESOURCEW(10), RT_STRING);
    ASSERT_NE(r, nullptr);
    const BYTE* block = static_cast<const BYTE*>(LockResource(LoadResource(lib_, r)));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(text), block + 9 * 2 + 2);
}

TEST_F(ResourceTest, AbsentStringsAnswerZero) {
    for (UINT id : {155u, 17u, 5000u, 70000u}) {  // same block, empty slot, no block, beyond 16 bits
        WCHAR buf[8] = u"#######";
        SetLastError(0);
        EXPECT_EQ(LoadStringW(lib_, id, buf, 8), 0) << id;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
        EXPECT_EQ(buf[0], 0) << id;
    }
    SetLastError(0);
    EXPECT_EQ(LoadStringW(lib_, 153, nullptr, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ResourceTest, StringBlocksAreLaidOutAsWindowsDoes) {
    // Block 2 holds strings 16..31: 16 = "A", 18 = "xy", the rest empty.
    std::vector<BYTE> expected = Bytes({0x01, 0x00, 0x41, 0x00,               // 16: "A"
                                        0x00, 0x00,                           // 17: empty
                                        0x02, 0x00, 0x78, 0x00, 0x79, 0x00}); // 18: "xy"
    expected.resize(expected.size() + 13 * 2, 0);                             // 19..31: empty
    ASSERT_EQ(expected.size(), 38u);
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(2), RT_STRING), expected);
    // Block 4096 holds 65520..65535; the last slot is "last".
    std::vector<BYTE> last = Data(lib_, MAKEINTRESOURCEW(4096), RT_STRING);
    ASSERT_EQ(last.size(), 15 * 2 + 2 + 8u);
    EXPECT_EQ(std::vector<BYTE>(last.begin() + 30, last.end()),
              Bytes({0x04, 0x00, 'l', 0x00, 'a', 0x00, 's', 0x00, 't', 0x00}));
}

TEST_F(ResourceTest, RawDataBitmapsDialogsAndCustomTypes) {
    const std::string text = "text data";
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(1), RT_RCDATA), std::vector<BYTE>(text.begin(), text.end()));
    const auto hex = Bytes({0x00, 0x01, 0xFE, 0xFF, 0x10, 0x20, 0x30});
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(2), RT_RCDATA), hex);
    EXPECT_EQ(Data(lib_, u"#2", RT_RCDATA), hex);  // "#n" names the number n
    const auto blob = Bytes({0x00, 0x01, 0x02, 0xFF});
    EXPECT_EQ(Data(lib_, u"settings", RT_RCDATA), blob);  // names compare without case
    EXPECT_EQ(Data(lib_, u"SETTINGS", u"#10"), blob);
    const std::string custom = "custom type";
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(5), u"CUSTOM"), std::vector<BYTE>(custom.begin(), custom.end()));
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(400)), Bytes({0xAB}));

    // The bitmap without its 14-byte file header: the 40-byte info header, then one pixel row.
    std::vector<BYTE> bmp = Data(lib_, MAKEINTRESOURCEW(301), RT_BITMAP);
    ASSERT_EQ(bmp.size(), 44u);
    EXPECT_EQ(std::vector<BYTE>(bmp.begin(), bmp.begin() + 16),
              Bytes({40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0}));
    EXPECT_EQ(std::vector<BYTE>(bmp.end() - 4, bmp.end()), Bytes({0x00, 0x00, 0xFF, 0x00}));

    const std::string dialog = "0 0 200 100\nCAPTION \"Paper\"\nCONTROL 1001 COMBOBOX 10 10 100 12";
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(100), RT_DIALOG), std::vector<BYTE>(dialog.begin(), dialog.end()));

    HRSRC r = FindResourceExW(lib_, RT_RCDATA, MAKEINTRESOURCEW(1), 0x0409);  // any language finds it
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(lib_, r), 9u);
    EXPECT_FALSE(FreeResource(LoadResource(lib_, r)));
}

TEST_F(ResourceTest, MissingResourcesAndBadHandlesFail) {
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    const Case cases[] = {
        {MAKEINTRESOURCEW(1), RT_MENU, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEW(99), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"NoSuchName", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(1), u"NOSUCHTYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEW(3), RT_STRING, ERROR_RESOURCE_NAME_NOT_FOUND},  // strings 32..47: none
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(lib_, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // An HRSRC that is not one of this module's resources.
    WriteLibrary(u"VxOther.dll", "VDLXRES 1\nRCDATA 1 \"other\"\n");
    HMODULE other = LoadLibraryW(u"VxOther.dll");
    ASSERT_NE(other, nullptr);
    HRSRC foreign = FindResourceW(other, MAKEINTRESOURCEW(1), RT_RCDATA);
    ASSERT_NE(foreign, nullptr);
    for (HRSRC bad : {foreign, reinterpret_cast<HRSRC>(0x1000), static_cast<HRSRC>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(LoadResource(lib_, bad), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(SizeofResource(lib_, bad), 0u);
    }
    // A library without strings has no string table at all.
    SetLastError(0);
    WCHAR buf[8];
    EXPECT_EQ(LoadStringW(other, 1, buf, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    FreeLibrary(other);
    // A module without resources, and no module.
    for (HMODULE none : {GetModuleHandleW(nullptr), reinterpret_cast<HMODULE>(0x5000)}) {
        SetLastError(0);
        EXPECT_EQ(LoadStringW(none, 1, buf, 8), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
        SetLastError(0);
        EXPECT_EQ(FindResourceW(none, MAKEINTRESOURCEW(1), RT_RCDATA), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    }
}

TEST_F(ResourceTest, AResourceLibraryIsAModuleWithoutCode) {
    EXPECT_NE(reinterpret_cast<uintptr_t>(lib_) & 1, 0u);
    EXPECT_EQ(LoadLibraryW(u"vxsample.DLL"), lib_);
    EXPECT_TRUE(FreeLibrary(lib_));
    EXPECT_EQ(GetModuleHandleW(u"VxSample.dll"), lib_);
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(lib_, path, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(path), kDriverDir + u"\\VxSample.dll");
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(lib_, "DllMain"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // Loaded as a data file (by another path spelling): the same module, since it is already loaded.
    HMODULE d = LoadLibraryExW((kDriverDir + u"\\VXSAMPLE.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_EQ(d, lib_);
    FreeLibrary(d);
}

TEST_F(ResourceTest, ADataFileLoadReadsStrings) {
    WriteLibrary(u"VxData.dll", "VDLXRES 1\nSTRING 5 \"five\"\n");
    HMODULE d = LoadLibraryExW(u"VxData.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(d, nullptr);
    WCHAR buf[8];
    EXPECT_EQ(LoadStringW(d, 5, buf, 8), 4);
    EXPECT_EQ(std::u16string(buf), u"five");
    EXPECT_EQ(GetModuleHandleW(u"VxData.dll"), nullptr);
    FreeLibrary(d);
}

TEST_F(ResourceTest, ByteOrderMarkAndCrLfAreAccepted) {
    WriteLibrary(u"VxCrLf.dll", "\xEF\xBB\xBFVDLXRES 1\r\nSTRING 1 \"one\"\r\nRCDATA 2 HEX 01\r\n  02\r\n");
    HMODULE h = LoadLibraryW(u"VxCrLf.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    WCHAR buf[8];
    EXPECT_EQ(LoadStringW(h, 1, buf, 8), 3);
    EXPECT_EQ(std::u16string(buf), u"one");
    EXPECT_EQ(Data(h, MAKEINTRESOURCEW(2), RT_RCDATA), Bytes({1, 2}));
    FreeLibrary(h);
}

TEST_F(ResourceTest, MalformedLibrariesDoNotLoad) {
    const char* cases[] = {
        "VDLXRES 2\nSTRING 1 \"x\"\n",                 // unknown version
        "VDLXRESX\n",                                   // not the magic
        "VDLXRES 1\nSTRING 1 \"unterminated\n",       // no closing quote
        "VDLXRES 1\nSTRING 1 \"bad \\q escape\"\n",   // unknown escape
        "VDLXRES 1\nSTRING 1 \"bad \\u12G4\"\n",      // bad \u digits
        "VDLXRES 1\nSTRING 1 \"x\" trailing\n",       // text after the quote
        "VDLXRES 1\nSTRING 1 unquoted\n",              // no quotes
        "VDLXRES 1\nSTRING name \"x\"\n",             // string ids are numbers
        "VDLXRES 1\nSTRING 65536 \"x\"\n",            // beyond 16 bits
        "VDLXRES 1\nSTRING 1 \"x\"\nSTRING 1 \"y\"\n",  // defined twice
        "VDLXRES 1\nRCDATA 1 \"x\"\nRCDATA 1 HEX 00\n",  // defined twice
        "VDLXRES 1\n  indented before any entry\n",    // body without an entry
        "VDLXRES 1\nSTRING 1 \"x\"\n  body line\n",    // strings take no body
        "VDLXRES 1\nRCDATA 1 FILE missing.bin\n",      // the file is absent
        "VDLXRES 1\nRCDATA 1 HEX 0g\n",                // bad hex
        "VDLXRES 1\nRCDATA 1 HEX 123\n",               // hex bytes are two digits
        "VDLXRES 1\nRCDATA 1 BYTES 12\n",              // unknown data form
        "VDLXRES 1\nBITMAP 1 data/blob.bin\n",         // not a bitmap file
        "VDLXRES 1\nRCDATA\n",                          // no id
        "VDLXRES 1\n6 1 \"x\"\n",                        // strings only through STRING
        "VDLXRES 1\nRC-DATA! 1 \"x\"\n",                 // bad type name
    };
    for (const char* text : cases) {
        WriteLibrary(u"VxBad.dll", text);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(u"VxBad.dll"), nullptr) << text;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << text;
    }
}

TEST_F(ResourceTest, AnElfLibraryCarriesResourcesInACompanionFile) {
    fs::copy_file(testsupport::BinDir() + "/VxProbe.dll", Host(kDriverDir + u"\\VxProbe.dll"),
                  fs::copy_options::overwrite_existing);
    WriteHostFile(Host(kDriverDir + u"\\VxProbe.dll.res"), "VDLXRES 1\nSTRING 42 \"from the companion\"\n");
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    WCHAR buf[32];
    EXPECT_EQ(LoadStringW(h, 42, buf, 32), 18);
    EXPECT_EQ(std::u16string(buf), u"from the companion");
    EXPECT_NE(GetProcAddress(h, "ProbeAdd"), nullptr);
    FreeLibrary(h);
}

TEST_F(ResourceTest, LoadStringANeverSplitsACharacter) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadStringA(lib_, 7003, buf, 16), 3);
    EXPECT_EQ(std::string(buf), "\xE9t\xC9");  // Windows-1252
    EXPECT_EQ(LoadStringA(lib_, 7003, buf, 3), 2);
    EXPECT_EQ(std::string(buf), "\xE9t");

    ASSERT_TRUE(VxConfigSet("acp", "932"));
    WriteLibrary(u"VxKana.dll", "VDLXRES 1\nSTRING 1 \"\\u3042\\u3044\"\n");
    HMODULE h = LoadLibraryW(u"VxKana.dll");
    ASSERT_NE(h, nullptr);
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadStringA(h, 1, buf, 16), 4);
    EXPECT_EQ(std::string(buf), "\x82\xA0\x82\xA2");
    EXPECT_EQ(LoadStringA(h, 1, buf, 4), 2);  // room for 3 bytes: only the first character fits
    EXPECT_EQ(std::string(buf), "\x82\xA0");
    SetLastError(0);
    EXPECT_EQ(LoadStringA(h, 1, buf, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    FreeLibrary(h);
}

}  // namespace

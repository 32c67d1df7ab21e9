// Resources of resource-only libraries (compiled resource files, built from
// fixtures/resources/VxSample.rc) and of ELF libraries with a companion
// resource file: LoadStringW/A, FindResource(Ex)W, LoadResource, LockResource,
// SizeofResource, and damaged files refused.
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

std::vector<BYTE> Text(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

std::vector<BYTE> Wide(const std::u16string& s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> parts) {
    std::vector<BYTE> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void PutDword(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}

// A compiled resource file written out by hand. Every file opens with the
// empty entry: no data, a 32-byte header, type and name number 0.
const std::vector<BYTE> kEmptyEntry = Bytes({0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // sizes
                                             0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,  // type 0, name 0
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
// RCDATA 1 "other" in English (United States), the data padded to four bytes.
const std::vector<BYTE> kOtherRecord = Bytes({0x05, 0x00, 0x00, 0x00,  // DataSize 5
                                              0x20, 0x00, 0x00, 0x00,  // HeaderSize 32
                                              0xFF, 0xFF, 0x0A, 0x00,  // type RT_RCDATA
                                              0xFF, 0xFF, 0x01, 0x00,  // name 1
                                              0x00, 0x00, 0x00, 0x00,  // DataVersion
                                              0x30, 0x10,              // MemoryFlags
                                              0x09, 0x04,              // LanguageId 0x0409
                                              0x00, 0x00, 0x00, 0x00,  // Version
                                              0x00, 0x00, 0x00, 0x00,  // Characteristics
                                              'o', 't', 'h', 'e', 'r', 0x00, 0x00, 0x00});
// A resource of the named type "AB", number 7, language neutral, no data:
// the name and the number take 10 bytes, padded to 12.
const std::vector<BYTE> kNamedTypeRecord = Bytes({0x00, 0x00, 0x00, 0x00,              // DataSize 0
                                                  0x24, 0x00, 0x00, 0x00,              // HeaderSize 36
                                                  'A', 0x00, 'B', 0x00, 0x00, 0x00,    // type "AB"
                                                  0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00,  // name 7, padding
                                                  0, 0, 0, 0, 0x30, 0x10, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0});

class ResourceTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fs::create_directories(Host(kDriverDir));
        CopyCompiled("VxSample.dll", u"VxSample.dll");
        lib_ = LoadLibraryW(u"VxSample.dll");
        ASSERT_NE(lib_, nullptr) << GetLastError();
    }
    void TearDown() override {
        if (lib_) FreeLibrary(lib_);
        MachineTest::TearDown();
    }

    // Copies a resource library built from a script into the driver directory.
    void CopyCompiled(const std::string& built, const std::u16string& name) {
        fs::copy_file(testsupport::BinDir() + "/" + built, Host(kDriverDir + u"\\" + name),
                      fs::copy_options::overwrite_existing);
    }
    // Writes a file into the driver directory.
    void WriteLibrary(const std::u16string& name, const std::vector<BYTE>& bytes) {
        WriteHostFile(Host(kDriverDir + u"\\" + name), std::string(bytes.begin(), bytes.end()));
    }

    std::vector<BYTE> Data(HMODULE m, LPCWSTR name, LPCWSTR type, WORD language = 0) {
        HRSRC r = FindResourceExW(m, type, name, language);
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
        {7003, u"\u00E9t\u00C9"},  // written in UTF-8
        {7004, u"\u3042\u3044"},   // written as escapes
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
    // Block 438 holds 6992..7007: slots 10, 11, 12 are 7002, 7003, 7004.
    std::vector<BYTE> block = Data(lib_, MAKEINTRESOURCEW(438), RT_STRING);
    const std::u16string s7002 = u"Line one\nTab\there \"quoted\" back\\slash \u00E9t\u00E9";
    std::vector<BYTE> want(10 * 2, 0);
    want = Join({want, Bytes({static_cast<int>(s7002.size()), 0x00}), Wide(s7002),  //
                 Bytes({0x03, 0x00, 0xE9, 0x00, 't', 0x00, 0xC9, 0x00}),           // 7003
                 Bytes({0x02, 0x00, 0x42, 0x30, 0x44, 0x30}),                       // 7004
                 std::vector<BYTE>(3 * 2, 0)});                                     // 7005..7007
    EXPECT_EQ(block, want);
}

TEST_F(ResourceTest, RawDataByNumberNameAndType) {
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(1), RT_RCDATA), Text("text data"));  // no terminator
    // 0x0100 and 0xFFFE are little-endian words, then the three bytes of the text.
    const auto mixed = Bytes({0x00, 0x01, 0xFE, 0xFF, 0x10, 0x20, 0x30});
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(2), RT_RCDATA), mixed);
    EXPECT_EQ(Data(lib_, u"#2", RT_RCDATA), mixed);  // "#n" names the number n
    const auto blob = Bytes({0x00, 0x01, 0x02, 0xFF});
    EXPECT_EQ(Data(lib_, u"settings", RT_RCDATA), blob);  // names compare without case
    EXPECT_EQ(Data(lib_, u"SETTINGS", u"#10"), blob);
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(5), u"custom"), Text("custom type"));
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(400)), Bytes({0xAB}));
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(7), u"#400"), Bytes({0xAB}));

    HRSRC r = FindResourceW(lib_, MAKEINTRESOURCEW(1), RT_RCDATA);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(lib_, r), 9u);
    EXPECT_FALSE(FreeResource(LoadResource(lib_, r)));
}

TEST_F(ResourceTest, BitmapAndIcon) {
    // The bitmap without its 14-byte file header: the 40-byte info header, then one pixel row.
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(301), RT_BITMAP),
              Bytes({40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,         // size, width 1, height 1
                     1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,         // planes, 24 bits, BI_RGB, image size 4
                     0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,          // 2835 pixels per metre
                     0, 0, 0, 0, 0, 0, 0, 0,                      // no colour table
                     0x00, 0x00, 0xFF, 0x00}));                   // one red pixel, padded
    // The icon file's one image becomes icon 1; icon 200 is the group directory naming it.
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(1), RT_ICON),
              Bytes({40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,  // size, width 1, height 2 (image and mask)
                     1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0,  // planes, 32 bits, BI_RGB, image size 8
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0x11, 0x22, 0x33, 0xFF,               // the pixel
                     0, 0, 0, 0}));                        // the mask row
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(200), RT_GROUP_ICON),
              Bytes({0, 0, 1, 0, 1, 0,                  // reserved, type icon, one image
                     1, 1, 0, 0, 1, 0, 32, 0,           // 1x1, no palette, 1 plane, 32 bits
                     48, 0, 0, 0, 1, 0}));              // 48 bytes, icon 1
}

TEST_F(ResourceTest, DialogAndMenuTemplates) {
    const std::vector<BYTE> dialog = Join({
        Bytes({0x01, 0x00, 0xFF, 0xFF,            // extended template, version 1
               0, 0, 0, 0, 0, 0, 0, 0,            // help id, extended style
               0xC0, 0x00, 0xC8, 0x80,            // style 0x80C800C0
               0x01, 0x00,                        // one control
               0, 0, 0, 0, 200, 0, 100, 0,        // 0, 0, 200 x 100
               0x00, 0x00, 0x00, 0x00}),          // no menu, default class
        Wide(std::u16string(u"Paper", 6)),        // caption with its terminator
        Bytes({8, 0, 0x90, 0x01, 0, 1}),          // 8 points, weight 400, not italic, charset 1
        Wide(std::u16string(u"MS Shell Dlg", 13)),
        Bytes({0, 0}),                            // the control starts on a four-byte boundary
        Bytes({0, 0, 0, 0, 0, 0, 0, 0,            // help id, extended style
               0x03, 0x00, 0x00, 0x50,            // style 0x50000003
               10, 0, 10, 0, 100, 0, 12, 0,       // 10, 10, 100 x 12
               0xE9, 0x03, 0x00, 0x00,            // id 1001
               0xFF, 0xFF, 0x85, 0x00,            // the predefined class combo box
               0x00, 0x00,                        // empty text
               0x00, 0x00}),                      // no creation data
    });
    ASSERT_EQ(dialog.size(), 108u);
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(100), RT_DIALOG), dialog);

    const std::vector<BYTE> menu = Join({
        Bytes({0, 0, 0, 0}),                                // version 0, header size 0
        Bytes({0x90, 0x00}), Wide(std::u16string(u"&Tray", 6)),  // MF_POPUP | MF_END
        Bytes({0x00, 0x00, 41, 0}), Wide(std::u16string(u"Up", 3)),
        Bytes({0x80, 0x00, 42, 0}), Wide(std::u16string(u"Down", 5)),  // MF_END
    });
    ASSERT_EQ(menu.size(), 42u);
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(400), RT_MENU), menu);
}

TEST_F(ResourceTest, LanguagesAreChosenExactlyOrForTheUser) {
    // Raw data 3 is in English (United States) and German (Germany); raw data 1 only in English.
    struct Case {
        WORD language;
        const char* data;  // null: not found
    };
    const Case cases[] = {
        {0x0409, "en"},    // a named language must match exactly
        {0x0407, "de"},
        {0x0807, nullptr},  // German (Switzerland)
        {0x0007, nullptr},  // German without a sublanguage
        {0x040C, nullptr},  // French
        {0x0000, "en"},     // neutral: the user's language, English (United States) here
        {0x0400, "en"},     // the user's default
        {0x0800, "en"},     // the system's default
    };
    for (const auto& c : cases) {
        SetLastError(0);
        HRSRC r = FindResourceExW(lib_, RT_RCDATA, MAKEINTRESOURCEW(3), c.language);
        if (!c.data) {
            EXPECT_EQ(r, nullptr) << c.language;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND)) << c.language;
            continue;
        }
        EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(3), RT_RCDATA, c.language), Text(c.data)) << c.language;
    }
    SetLastError(0);
    EXPECT_EQ(FindResourceExW(lib_, RT_RCDATA, MAKEINTRESOURCEW(1), 0x0407), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));

    WCHAR buf[16];
    EXPECT_EQ(LoadStringW(lib_, 208, buf, 16), 5);
    EXPECT_EQ(std::u16string(buf), u"Paper");
    ASSERT_TRUE(VxConfigSet("lcid", "1031"));  // a German user
    EXPECT_EQ(LoadStringW(lib_, 208, buf, 16), 6);
    EXPECT_EQ(std::u16string(buf), u"Papier");
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(3), RT_RCDATA), Text("de"));
    EXPECT_EQ(Data(lib_, MAKEINTRESOURCEW(1), RT_RCDATA), Text("text data"));  // only in English: found
    // German (Switzerland) and French users: neither their language nor it
    // without a sublanguage, nor a neutral one, so English.
    for (const char* lcid : {"2055", "1036"}) {
        ASSERT_TRUE(VxConfigSet("lcid", lcid));
        EXPECT_EQ(LoadStringW(lib_, 208, buf, 16), 5) << lcid;
        EXPECT_EQ(std::u16string(buf), u"Paper") << lcid;
    }
    EXPECT_EQ(LoadStringW(lib_, 153, buf, 16), 6);
}

TEST_F(ResourceTest, MissingResourcesAndBadHandlesFail) {
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    const Case cases[] = {
        {MAKEINTRESOURCEW(1), RT_ACCELERATOR, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEW(1), RT_MENU, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(99), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"NoSuchName", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(1), u"NOSUCHTYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCEW(3), RT_STRING, ERROR_RESOURCE_NAME_NOT_FOUND},  // strings 32..47: none
        {u"#0", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(lib_, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // An HRSRC that is not one of this module's resources.
    WriteLibrary(u"VxOther.dll", Join({kEmptyEntry, kOtherRecord}));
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

TEST_F(ResourceTest, AHandWrittenFileIsRead) {
    // Two records: a numbered and a named type; the last record may end the
    // file without its padding.
    std::vector<BYTE> file = Join({kEmptyEntry, kOtherRecord, kNamedTypeRecord});
    WriteLibrary(u"VxHand.dll", file);
    HMODULE h = LoadLibraryW(u"VxHand.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_EQ(Data(h, MAKEINTRESOURCEW(1), RT_RCDATA, 0x0409), Text("other"));
    HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(7), u"ab");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(h, r), 0u);
    EXPECT_NE(LockResource(LoadResource(h, r)), nullptr);  // empty data still has an address
    FreeLibrary(h);

    file = Join({kEmptyEntry, kOtherRecord});
    file.resize(file.size() - 3);  // "other" without its padding
    WriteLibrary(u"VxUnpadded.dll", file);
    h = LoadLibraryW(u"VxUnpadded.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_EQ(Data(h, MAKEINTRESOURCEW(1), RT_RCDATA), Text("other"));
    FreeLibrary(h);
}

TEST_F(ResourceTest, DamagedFilesDoNotLoad) {
    const std::vector<BYTE> good = Join({kEmptyEntry, kOtherRecord});
    const size_t rec = kEmptyEntry.size();  // where the record starts
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    auto damaged = [&](const char* what, auto change) {
        std::vector<BYTE> b = good;
        change(b);
        cases.push_back({what, b});
    };
    damaged("shorter than the empty entry", [](std::vector<BYTE>& b) { b.resize(20); });
    damaged("empty entry with a wrong header size", [](std::vector<BYTE>& b) { b[4] = 0x24; });
    damaged("record header cut after 6 bytes", [&](std::vector<BYTE>& b) { b.resize(rec + 6); });
    damaged("record header cut after 28 bytes", [&](std::vector<BYTE>& b) { b.resize(rec + 28); });
    damaged("data size past the end", [&](std::vector<BYTE>& b) { PutDword(b, rec, 0x100); });
    damaged("data size 0xFFFFFFFF", [&](std::vector<BYTE>& b) { PutDword(b, rec, 0xFFFFFFFF); });
    damaged("header size past the end", [&](std::vector<BYTE>& b) { PutDword(b, rec + 4, 0x1000); });
    damaged("header size 0xFFFFFFFC", [&](std::vector<BYTE>& b) { PutDword(b, rec + 4, 0xFFFFFFFC); });
    damaged("header size not a multiple of four", [&](std::vector<BYTE>& b) { PutDword(b, rec + 4, 0x22); });
    damaged("header too short for its fixed fields", [&](std::vector<BYTE>& b) { PutDword(b, rec + 4, 0x1C); });
    damaged("header ends inside the name", [&](std::vector<BYTE>& b) { PutDword(b, rec + 4, 0x0C); });
    damaged("header size below its own fields", [&](std::vector<BYTE>& b) { PutDword(b, rec + 4, 0x04); });
    damaged("three stray bytes at the end", [](std::vector<BYTE>& b) { b.insert(b.end(), {1, 2, 3}); });
    damaged("resource number 0", [&](std::vector<BYTE>& b) { b[rec + 14] = 0; });
    damaged("the same resource twice", [&](std::vector<BYTE>& b) {
        b.insert(b.end(), kOtherRecord.begin(), kOtherRecord.end());
    });
    damaged("second record not on a four-byte boundary", [&](std::vector<BYTE>& b) {
        b.resize(b.size() - 3);  // "other" unpadded, then a record
        b.insert(b.end(), kNamedTypeRecord.begin(), kNamedTypeRecord.end());
    });
    // A type name that runs to the end of its header without a terminator.
    cases.push_back({"unterminated type name",
                     Join({kEmptyEntry, Bytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,  //
                                               'A', 0x00, 'B', 0x00, 'C', 0x00, 'D', 0x00})})});
    for (const auto& c : cases) {
        WriteLibrary(u"VxBad.dll", c.bytes);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(u"VxBad.dll"), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << c.what;
    }
}

TEST_F(ResourceTest, EveryTruncationIsRefusedOrReadWithinTheFile) {
    // Cut the compiled sample at every length: a cut inside a record is refused;
    // a cut between records leaves a shorter, sound file whose strings read
    // within it (the sanitizer build checks the reads).
    const std::string whole = ReadHostFile(testsupport::BinDir() + "/VxSample.dll");
    ASSERT_GT(whole.size(), 1000u);
    int loaded = 0;
    for (size_t n = 0; n < whole.size(); ++n) {
        WriteHostFile(Host(kDriverDir + u"\\VxCut.dll"), whole.substr(0, n));
        SetLastError(0);
        HMODULE h = LoadLibraryW(u"VxCut.dll");
        if (!h) {
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << n;
            continue;
        }
        ++loaded;
        WCHAR buf[64];
        for (UINT id : {0u, 16u, 153u, 7002u, 65535u}) LoadStringW(h, id, buf, 64);
        FreeLibrary(h);
    }
    EXPECT_GT(loaded, 0);
}

TEST_F(ResourceTest, ADamagedStringBlockAnswersNoString) {
    // String block 1 whose first length (5) runs past its 4 bytes of data.
    WriteLibrary(u"VxBlock.dll", Join({kEmptyEntry, Bytes({0x04, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
                                                           0xFF, 0xFF, 0x06, 0x00, 0xFF, 0xFF, 0x01, 0x00,
                                                           0, 0, 0, 0, 0x30, 0x10, 0x09, 0x04,
                                                           0, 0, 0, 0, 0, 0, 0, 0,
                                                           0x05, 0x00, 'A', 0x00})}));
    HMODULE h = LoadLibraryW(u"VxBlock.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    for (UINT id : {0u, 1u, 15u}) {
        WCHAR buf[16];
        SetLastError(0);
        EXPECT_EQ(LoadStringW(h, id, buf, 16), 0) << id;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
        LPCWSTR text = u"x";
        EXPECT_EQ(LoadStringW(h, id, reinterpret_cast<LPWSTR>(&text), 0), 0) << id;
        EXPECT_EQ(text, nullptr) << id;
    }
    FreeLibrary(h);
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

// A module is its file: a path through a linked folder finds the library
// already loaded, a copy of it (the same bytes in another file) is a module of
// its own, and a library rewritten after its last free answers its new strings.
TEST_F(ResourceTest, AModuleIsItsFileWhateverPathNamesIt) {
    fs::create_directory_symlink(Host(kDriverDir), Host(u"C:\\Linked"));
    HMODULE linked = LoadLibraryW(u"C:\\Linked\\VxSample.dll");
    EXPECT_EQ(linked, lib_);
    FreeLibrary(linked);
    CopyCompiled("VxSample.dll", u"VxCopy.dll");
    HMODULE copy = LoadLibraryW((kDriverDir + u"\\VxCopy.dll").c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, lib_);
    FreeLibrary(copy);

    WCHAR buf[16];
    FreeLibrary(lib_);
    lib_ = nullptr;
    WriteLibrary(u"VxSample.dll", Join({kEmptyEntry, kOtherRecord}));
    HMODULE again = LoadLibraryW(u"VxSample.dll");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LoadStringW(again, 0, buf, 16), 0);  // the rewritten file has no strings
    EXPECT_EQ(Data(again, MAKEINTRESOURCEW(1), RT_RCDATA), Text(std::string("other", 5)));
    FreeLibrary(again);
    CopyCompiled("VxSample.dll", u"VxSample.dll");
    lib_ = LoadLibraryW(u"VxSample.dll");
    ASSERT_NE(lib_, nullptr);
    EXPECT_EQ(LoadStringW(lib_, 0, buf, 16), 4);
    EXPECT_EQ(std::u16string(buf), u"zero");
}

TEST_F(ResourceTest, ADataFileLoadReadsStrings) {
    CopyCompiled("VxSample.dll", u"VxData.dll");
    HMODULE d = LoadLibraryExW(u"VxData.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, lib_);
    WCHAR buf[8];
    EXPECT_EQ(LoadStringW(d, 0, buf, 8), 4);
    EXPECT_EQ(std::u16string(buf), u"zero");
    EXPECT_EQ(GetModuleHandleW(u"VxData.dll"), nullptr);
    FreeLibrary(d);
}

TEST_F(ResourceTest, AnElfLibraryCarriesResourcesInACompanionFile) {
    fs::copy_file(testsupport::BinDir() + "/VxProbe.dll", Host(kDriverDir + u"\\VxProbe.dll"),
                  fs::copy_options::overwrite_existing);
    CopyCompiled("VxSample.dll", u"VxProbe.dll.res");
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    WCHAR buf[32];
    EXPECT_EQ(LoadStringW(h, 154, buf, 32), 9);
    EXPECT_EQ(std::u16string(buf), u"0.01 inch");
    EXPECT_EQ(Data(h, u"SETTINGS", RT_RCDATA), Bytes({0x00, 0x01, 0x02, 0xFF}));
    EXPECT_NE(GetProcAddress(h, "ProbeAdd"), nullptr);
    FreeLibrary(h);

    // A damaged companion keeps the library from loading.
    WriteLibrary(u"VxProbe.dll.res", std::vector<BYTE>(kEmptyEntry.begin(), kEmptyEntry.begin() + 31));
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"VxProbe.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST_F(ResourceTest, LoadStringANeverSplitsACharacter) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadStringA(lib_, 7003, buf, 16), 3);
    EXPECT_EQ(std::string(buf), "\xE9t\xC9");  // Windows-1252
    EXPECT_EQ(LoadStringA(lib_, 7003, buf, 3), 2);
    EXPECT_EQ(std::string(buf), "\xE9t");

    ASSERT_TRUE(VxConfigSet("acp", "932"));
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(LoadStringA(lib_, 7004, buf, 16), 4);
    EXPECT_EQ(std::string(buf), "\x82\xA0\x82\xA2");
    EXPECT_EQ(LoadStringA(lib_, 7004, buf, 4), 2);  // room for 3 bytes: only the first character fits
    EXPECT_EQ(std::string(buf), "\x82\xA0");
    SetLastError(0);
    EXPECT_EQ(LoadStringA(lib_, 7004, buf, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace

// The spooler stand-in: printer store and set-up, printer handles and rights,
// self-contained information blocks with the two-call size probe, the
// stand-in's driver store, forms and jobs. Printer data and driver
// information are checked on both targets in printer_data_test.cpp.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/printer_fixture.h"

namespace {

using testsupport::Inside;
using testsupport::S;
using testsupport::StrInside;
using testsupport::W;

// The spooler's own store and set-up, and the calls of printers, handles,
// forms and jobs, on a machine with driver "Drv" and printer "P1".
class SpoolerTest : public testsupport::PrinterTest {
protected:
    // Runs before every test: the base fixture comes first, then the driver "Drv" is installed and
    // printer "P1" is added on top of it. The ASSERTs stop the test at once if either call fails,
    // so no test body runs against a half-built store.
    void SetUp() override {
        PrinterTest::SetUp();
        VX_DRIVER_SETUP d{};
        d.name = u"Drv";
        d.driverPath = u"Corvel.dll";
        d.configFile = u"Ostrel.dll";
        d.dataFile = u"VDLXOF1.VDL";
        d.helpFile = u"VDLX.HLP";
        // A list of names in one string: each name ends in a NUL, and the literal's own closing
        // NUL adds the empty entry that ends the list.
        d.dependentFiles = u"Vimbar.dll\0Extra.dat\0";
        ASSERT_EQ(VxSpoolerInstallDriver(&d), static_cast<DWORD>(ERROR_SUCCESS));
        VX_PRINTER_SETUP p{};
        p.name = u"P1";
        p.driverName = u"Drv";
        ASSERT_EQ(VxSpoolerAddPrinter(&p), static_cast<DWORD>(ERROR_SUCCESS));
    }
};

// ---- set-up and store ----------------------------------------------------------

TEST_F(SpoolerTest, AddPrinterRefusesDuplicatesUnknownDriversAndBadNames) {
    // Each row is a name, a driver, and the error that VxSpoolerAddPrinter must return. Rows run
    // in order against one store, so "P3" and the later names really are added.
    struct Case {
        const char16_t* name;
        const char16_t* driver;
        DWORD err;
    } cases[] = {
        {u"p1", u"Drv", ERROR_PRINTER_ALREADY_EXISTS},  // names compare without case
        {u"P2", u"NoSuchDriver", ERROR_UNKNOWN_PRINTER_DRIVER},
        {u"", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"A,B", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"A!B", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"A\\B", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"\\\\SRV", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"\\\\SRV\\a\\b", u"Drv", ERROR_INVALID_PRINTER_NAME},
        // Control characters: a name is one line of text wherever it goes.
        {u"Two\nLines", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"Carriage\rReturn", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"Start\x01", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"\tTab", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"Del\x7F", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"\\\\SRV\\Bad\x1F", u"Drv", ERROR_INVALID_PRINTER_NAME},
        {u"P3", u"drv", ERROR_SUCCESS},
        {u"Space and \x80 \u00E9 \u4E2D", u"Drv", ERROR_SUCCESS},  // what is not a control character stays
        {u"\\\\SRV\\Remote", u"Drv", ERROR_SUCCESS},
    };
    // The index `&c - cases` goes with each failure so the failing row can be found.
    for (const auto& c : cases) {
        VX_PRINTER_SETUP p{};
        p.name = c.name;
        p.driverName = c.driver;
        // For a duplicate name or an unknown driver, the name on its own is still valid, so
        // VxSpoolerCheckPrinterName must answer ERROR_SUCCESS for those rows. For bad and good
        // names it must agree with the add.
        EXPECT_EQ(VxSpoolerAddPrinter(&p), c.err) << (&c - cases);
        // The check alone answers the same for a name's own faults.
        if (c.err == ERROR_INVALID_PRINTER_NAME || c.err == ERROR_SUCCESS)
            EXPECT_EQ(VxSpoolerCheckPrinterName(c.name), c.err) << (&c - cases);
        else
            EXPECT_EQ(VxSpoolerCheckPrinterName(c.name), static_cast<DWORD>(ERROR_SUCCESS)) << (&c - cases);
    }
    // A null set-up record is a parameter error, while a null name given to the check is a name
    // error.
    EXPECT_EQ(VxSpoolerAddPrinter(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(VxSpoolerCheckPrinterName(nullptr), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    // Nothing refused reached the store.
    DWORD need = 0;
    // Size probe: only `need` is wanted, so the failing return is ignored. The second call fills a
    // string of exactly that many characters.
    VxSpoolerListPrinters(nullptr, 0, &need);
    std::u16string names(need, u'\0');
    ASSERT_EQ(VxSpoolerListPrinters(names.data(), need, &need), static_cast<DWORD>(ERROR_SUCCESS));
    // The list is NUL-separated, so a zero is allowed. Any other character below 0x20 would mean a
    // refused name slipped into the store.
    for (char16_t c : names) EXPECT_TRUE(c == 0 || c >= 0x20) << "a control character in a stored name";
}

// The fixture's "P1" is listed along with the two printers added here, which shows that the list
// merges names and sorts them without regard to case.
TEST_F(SpoolerTest, ListAndDeletePrinters) {
    VX_PRINTER_SETUP p{};
    p.driverName = u"Drv";
    p.name = u"alpha";
    ASSERT_EQ(VxSpoolerAddPrinter(&p), 0u);
    p.name = u"Zulu";
    ASSERT_EQ(VxSpoolerAddPrinter(&p), 0u);
    DWORD need = 0;
    // With no buffer, the call reports the needed size in characters and fails with
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(VxSpoolerListPrinters(nullptr, 0, &need), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // "alpha\0P1\0Zulu\0\0": 6 + 3 + 5 + 1 characters, sorted without case.
    EXPECT_EQ(need, 15u);
    // `buf.size()` is used instead of a terminator so that the embedded NULs and the final double
    // NUL are all compared.
    std::vector<WCHAR> buf(need);
    ASSERT_EQ(VxSpoolerListPrinters(buf.data(), need, &need), 0u);
    EXPECT_EQ(std::u16string(buf.data(), buf.size()), std::u16string(u"alpha\0P1\0Zulu\0\0", 15));

    // The delete matches "ZULU" to "Zulu" without case. A second delete finds nothing, and a later
    // open fails with the same name error.
    EXPECT_EQ(VxSpoolerDeletePrinter(u"ZULU"), 0u);
    EXPECT_EQ(VxSpoolerDeletePrinter(u"Zulu"), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinterW(W(u"Zulu"), &h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// The printer file is plain text with quoted strings. A DWORD value is written as hex of its bytes
// in memory order, so 0x01020304 on a little-endian host becomes "04030201".
TEST_F(SpoolerTest, StoreIsHumanReadableText) {
    HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
    DWORD v = 0x01020304;
    ASSERT_EQ(SetPrinterDataW(h, W(u"Model"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    ClosePrinter(h);
    // Store layout: one `<name>.printer` file per printer, under `<Root()>/spooler/printers`.
    std::string text = ReadHostFile(Root() + "/spooler/printers/P1.printer");
    EXPECT_NE(text.find("name \"P1\""), std::string::npos) << text;
    EXPECT_NE(text.find("driver \"Drv\""), std::string::npos) << text;
    EXPECT_NE(text.find("data \"PrinterDriverData\" \"Model\" REG_DWORD 04030201"), std::string::npos) << text;
}

// A store file that cannot be parsed counts as a missing printer: opening it
// fails, and a handle opened before the damage answers the same error.
TEST_F(SpoolerTest, CorruptPrinterFileIsTreatedAsMissing) {
    // The good text is kept so it can be put back at the end. The handle opened before the damage
    // must then work again.
    const std::string file = Root() + "/spooler/printers/P1.printer";
    const std::string good = ReadHostFile(file);
    // Each text is damaged in a single way, so one parser fault is tested at a time. The last
    // entry is a cut copy of the good file followed by stray bytes.
    const std::string bad[] = {
        "",                                   // no name
        "name \"P1\nattributes 1\n",          // unterminated string
        "name \"P1\"\nattributes banana\n",   // not a number
        "name \"P1\"\ndevmode 0g\n",          // not hex
        "name \"P1\"\ndata \"K\" \"V\" REG_SZ\n",  // too few fields
        "name \"P1\"\njob 1 \"d\"\n",         // truncated job
        "name \"Other\"\n",                   // a record of another name
        std::string("name \"P1\\u00\"\n"),    // cut escape
        good.substr(0, good.size() / 3) + "\"\xff\xfe\n",
    };
    // Opened while the file is still good. Through the loop it must answer every call with the
    // name error instead of using an older copy of the record.
    HANDLE early = Open(u"P1", PRINTER_ACCESS_USE);
    for (const auto& text : bad) {
        WriteHostFile(file, text);
        HANDLE h = nullptr;
        EXPECT_FALSE(OpenPrinterW(W(u"P1"), &h, nullptr)) << text;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME)) << text;
        // A failed open must also clear the handle it was given.
        EXPECT_EQ(h, nullptr);
        DWORD need = 0;
        EXPECT_FALSE(GetPrinterW(early, 2, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME)) << text;
        DWORD type = 0;
        EXPECT_EQ(GetPrinterDataW(early, W(u"X"), &type, nullptr, 0, &need),
                  static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    }
    // With the good text restored, the early handle gives the normal size-probe answer again. Its
    // answers follow the file as it stands at each call.
    WriteHostFile(file, good);
    DWORD need = 0;
    EXPECT_FALSE(GetPrinterW(early, 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ClosePrinter(early);
}

// Names and texts with quotes, backslashes, line ends, characters outside the
// basic plane and an unpaired surrogate survive the text store unchanged.
TEST_F(SpoolerTest, AwkwardTextRoundTripsThroughTheStore) {
    // The second entry is built with an explicit length so the embedded NUL survives. The fourth
    // starts with a lone high surrogate, 0xD800, followed by "x".
    const std::u16string texts[] = {
        u"quote \" and backslash \\ and \\u0041",
        std::u16string(u"line\r\nend\ttab\0nul", 17),
        u"\u00e9t\u00e9 \u65e5\u672c \U0001F5A8",
        std::u16string(1, char16_t(0xD800)) + u"x",
        u"  leading and trailing  ",
        u"-",
    };
    HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
    for (const auto& t : texts) {
        // Value names end at a NUL, so NULs are taken out of the name. The value bytes keep the
        // text whole, embedded NUL included.
        std::u16string name = u"N" + t;
        name.erase(std::remove(name.begin(), name.end(), u'\0'), name.end());
        ASSERT_EQ(SetPrinterDataW(h, W(name.c_str()), REG_BINARY,
                                  reinterpret_cast<LPBYTE>(const_cast<char16_t*>(t.data())),
                                  static_cast<DWORD>(t.size() * 2)),
                  0u);
        DWORD type = 0, need = 0;
        // The buffer is two bytes larger than the data, so `need` must report the exact byte
        // length (units times 2), not the buffer size.
        std::vector<BYTE> buf(t.size() * 2 + 2);
        ASSERT_EQ(GetPrinterDataW(h, W(name.c_str()), &type, buf.data(), static_cast<DWORD>(buf.size()), &need), 0u);
        ASSERT_EQ(need, t.size() * 2);
        EXPECT_EQ(std::memcmp(buf.data(), t.data(), need), 0);
        // The same text as a comment (strings end at their first NUL).
        std::u16string comment(t.c_str());
        PRINTER_INFO_2W in{};
        in.pComment = W(comment.c_str());
        // Level 2 sets every field at once, so the attributes are given as well as the comment.
        in.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&in), 0));
        auto b = Fetch([&](LPBYTE p, DWORD n, LPDWORD nd) { return GetPrinterW(h, 2, p, n, nd); });
        ASSERT_FALSE(b.empty());
        EXPECT_EQ(S(reinterpret_cast<PRINTER_INFO_2W*>(b.data())->pComment), comment);
    }
    ClosePrinter(h);
}

// Writers on several threads and in a second process lose no value: every
// change is a locked read-modify-write of the printer's file.
TEST_F(SpoolerTest, ConcurrentWritersLoseNoValue) {
    // Four threads and one child process, each writing 15 values under names unique to itself.
    // That way no write overwrites another, and the final count shows any loss.
    const int kThreads = 4, kEach = 15;
    // The child opens its own handle with all-access defaults and sets "childA" through "childO".
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        int bad = OpenPrinterW(W(u"P1"), &h, &def) ? 0 : 1;
        for (int i = 0; i < kEach; ++i) {
            std::u16string name = u"child" + std::u16string(1, char16_t(u'A' + i));
            DWORD v = static_cast<DWORD>(i);
            if (SetPrinterDataW(h, W(name.c_str()), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4)) bad = 1;
        }
        // `_exit` returns the result as the exit status without running the parent's test teardown
        // or exit handlers in the child. Status 0 means every open and write succeeded.
        _exit(bad);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
            for (int i = 0; i < kEach; ++i) {
                // Three-character names such as "t0A" and "t3O" cannot clash with the child's
                // "child" names or with each other.
                const std::u16string name{u't', char16_t(u'0' + t), char16_t(u'A' + i)};
                DWORD v = static_cast<DWORD>(t * 100 + i);
                EXPECT_EQ(SetPrinterDataW(h, W(name.c_str()), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
            }
            ClosePrinter(h);
        });
    }
    for (auto& th : threads) th.join();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    DWORD count = 0, need = 0, needData = 0, type = 0;
    // `sizeof name` is 32 bytes, which is enough for "childO" and its NUL. The value buffer holds
    // one DWORD, which fits every value written here.
    WCHAR name[16];
    DWORD v = 0;
    // Indexes run from 0 until the call stops returning ERROR_SUCCESS, so `count` ends as the
    // number of stored values.
    while (EnumPrinterDataW(h, count, name, sizeof name, &need, &type, reinterpret_cast<LPBYTE>(&v), 4, &needData) ==
           ERROR_SUCCESS)
        ++count;
    // 4 × 15 thread values plus 15 child values gives 75. The fixture's printer must start with no
    // values for this exact count to hold.
    EXPECT_EQ(count, static_cast<DWORD>(kThreads * kEach + kEach));
    ClosePrinter(h);
}

// ---- handles and rights -----------------------------------------------------

TEST_F(SpoolerTest, OpenPrinterNamesAndHandles) {
    // Set to a non-null value first, so the test shows that a failed open writes nullptr back.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    EXPECT_FALSE(OpenPrinterW(W(u"Nope"), &h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(h, nullptr);

    // Plain names and names with this machine's server prefix both open, in either case.
    for (const char16_t* name : {u"P1", u"p1", u"\\\\VDLXHOST\\P1", u"\\\\vdlxhost\\p1"}) {
        ASSERT_TRUE(OpenPrinterW(W(name), &h, nullptr)) << S(name).size();
        DWORD need = 0;
        // A level 4 size probe is a cheap way to show the handle works.
        EXPECT_FALSE(GetPrinterW(h, 4, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // A printer handle is no kernel handle.
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_TRUE(ClosePrinter(h));
        EXPECT_FALSE(ClosePrinter(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    // A connection is opened by its full name only.
    EXPECT_FALSE(OpenPrinterW(W(u"\\\\OTHER\\P1"), &h, nullptr));
    // Without a place to store the handle, the open fails as a parameter error.
    EXPECT_FALSE(OpenPrinterW(W(u"P1"), nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A null name opens the server itself. Printer information is refused on it, but server data can
// be read and forms can be listed.
TEST_F(SpoolerTest, NullNameOpensTheServer) {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(nullptr, &h, nullptr));
    DWORD need = 0;
    EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD type = 0, v = 0;
    // "MajorVersion" is answered by the server handle as a REG_DWORD of 3.
    EXPECT_EQ(GetPrinterDataW(h, W(u"MajorVersion"), &type, reinterpret_cast<LPBYTE>(&v), 4, &need), 0u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(v, 3u);
    // A server handle opened with null defaults may read but not write.
    EXPECT_EQ(SetPrinterDataW(h, W(u"X"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    DWORD count = 0;
    EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &need, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(ClosePrinter(h));
}

// Rights per identity: what opens, and whether the handle may write printer data.
TEST_F(SpoolerTest, AccessRightsPerIdentity) {
    // `admin` is the config value set before the open. `useNullDefaults` passes no
    // PRINTER_DEFAULTSW at all. `opens` and `canWrite` are the expected results.
    struct Case {
        const char* admin;
        bool useNullDefaults;
        ACCESS_MASK access;
        bool opens;
        bool canWrite;
    } cases[] = {
        {"1", true, 0, true, false},
        {"1", false, 0, true, false},
        {"1", false, PRINTER_ACCESS_USE, true, false},
        {"1", false, PRINTER_ACCESS_ADMINISTER, true, true},
        {"1", false, PRINTER_ALL_ACCESS, true, true},
        {"1", false, READ_CONTROL, true, false},
        {"1", false, GENERIC_READ, true, false},
        {"1", false, GENERIC_ALL, true, true},
        {"1", false, MAXIMUM_ALLOWED, true, true},
        {"0", true, 0, true, false},
        {"0", false, PRINTER_ACCESS_USE, true, false},
        {"0", false, PRINTER_READ, true, false},
        {"0", false, PRINTER_ACCESS_ADMINISTER, false, false},
        {"0", false, PRINTER_ALL_ACCESS, false, false},
        {"0", false, SERVER_ALL_ACCESS, false, false},
        {"0", false, GENERIC_ALL, false, false},
        {"0", false, WRITE_DAC, false, false},
        {"0", false, MAXIMUM_ALLOWED, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("admin=") + c.admin + " access=" + std::to_string(c.access));
        // The identity changes between rows through the config key, so each row opens under its
        // own rights.
        ASSERT_TRUE(VxConfigSet("admin", c.admin));
        PRINTER_DEFAULTSW def{nullptr, nullptr, c.access};
        HANDLE h = reinterpret_cast<HANDLE>(1);
        // Null defaults and an access of 0 both open read-only for either identity.
        // MAXIMUM_ALLOWED gives an admin write rights and gives a non-admin use rights only.
        BOOL ok = OpenPrinterW(W(u"P1"), &h, c.useNullDefaults ? nullptr : &def);
        EXPECT_EQ(ok != FALSE, c.opens);
        if (!ok) {
            // A refused open fails with ERROR_ACCESS_DENIED and also nulls the handle.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
            EXPECT_EQ(h, nullptr);
            continue;
        }
        // The three writes (set data, delete data, level 7 update) all follow the same right: they
        // either all succeed or are all refused.
        DWORD v = 1;
        EXPECT_EQ(SetPrinterDataW(h, W(u"Permission"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4),
                  c.canWrite ? 0u : static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(DeletePrinterDataW(h, W(u"Permission")),
                  c.canWrite ? 0u : static_cast<DWORD>(ERROR_ACCESS_DENIED));
        PRINTER_INFO_7W info7{nullptr, DSPRINT_UPDATE};
        EXPECT_EQ(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&info7), 0) != FALSE, c.canWrite);
        ClosePrinter(h);
    }
}

// ---- printer information ----------------------------------------------------

struct LevelCase {
    // The info level passed to GetPrinterW. `recordSize` is the fixed record that every probed
    // size must at least cover.
    DWORD level;
    size_t recordSize;
};

TEST_F(SpoolerTest, GetPrinterSizeProbePerLevel) {
    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    const LevelCase cases[] = {{1, sizeof(PRINTER_INFO_1W)}, {2, sizeof(PRINTER_INFO_2W)}, {4, sizeof(PRINTER_INFO_4W)},
                               {5, sizeof(PRINTER_INFO_5W)}, {6, sizeof(PRINTER_INFO_6)},  {7, sizeof(PRINTER_INFO_7W)},
                               {8, sizeof(PRINTER_INFO_8W)}, {9, sizeof(PRINTER_INFO_9W)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        DWORD need = 0;
        // Cleared first, so the check below sees the error this call set rather than an old one.
        SetLastError(0);
        EXPECT_FALSE(GetPrinterW(h, c.level, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        ASSERT_GE(need, c.recordSize);
        // Sixteen spare bytes filled with 0xCC act as a guard. Any write past the reported size,
        // or any write on a failing call, would change a 0xCC byte.
        std::vector<BYTE> buf(need + 16, 0xCC);
        DWORD need2 = 0;
        // One byte short must still fail, and must report the same needed size as the probe.
        EXPECT_FALSE(GetPrinterW(h, c.level, buf.data(), need - 1, &need2));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(need2, need);
        EXPECT_EQ(buf[0], 0xCC);  // nothing written into a buffer that is too small
        EXPECT_TRUE(GetPrinterW(h, c.level, buf.data(), need, &need2));
        EXPECT_EQ(buf[need], 0xCC);  // nothing beyond the needed size
    }
    // Levels 3 and 10 fall among and after the valid ones; 0 and the top value are the extremes.
    // All fail with ERROR_INVALID_LEVEL.
    for (DWORD bad : {0u, 3u, 10u, 0xFFFFFFFFu}) {
        DWORD need = 0;
        EXPECT_FALSE(GetPrinterW(h, bad, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL)) << bad;
    }
    // A made-up handle value is refused as invalid. The null `need` pointer is not touched before
    // that check.
    EXPECT_FALSE(GetPrinterW(reinterpret_cast<HANDLE>(0x1234), 2, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ClosePrinter(h);
}

// Needed sizes worked out by hand for printer "P1", driver "Drv", port "LPT1:".
TEST_F(SpoolerTest, GetPrinterNeededSizesByHand) {
    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    // `need` is in bytes: the fixed record plus two bytes per character of each string, including
    // its NUL.
    struct Case {
        DWORD level;
        DWORD need;
    } cases[] = {
        // 32 + "P1,Drv," (8 chars) + "P1" (3) + "" (1) = 32 + 24
        {1, 56},
        // 24 + "P1" (3), no server
        {4, 30},
        // 32 + "P1" (3) + "LPT1:" (6)
        {5, 50},
        {6, 4},
        // 16, not published: no GUID
        {7, 16},
        // 8, no device mode stored
        {8, 8},
        // 136 + P1(3) share(1) LPT1:(6) Drv(4) comment(1) location(1) sep(1)
        //     + winprint(9) RAW(4) params(1) = 31 characters
        {2, 136 + 62},
    };
    for (const auto& c : cases) {
        DWORD need = 0;
        // Only the reported size is compared. The failing return of the probe is expected and
        // ignored.
        GetPrinterW(h, c.level, nullptr, 0, &need);
        EXPECT_EQ(need, c.need) << c.level;
    }
    ClosePrinter(h);
}

TEST_F(SpoolerTest, Level2BlockIsSelfContainedWithDeviceMode) {
    HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
    // A device mode with 10 private bytes after the public part.
    std::vector<BYTE> dmBytes(sizeof(DEVMODEW) + 10);
    // A byte pattern that differs from one offset to the next, so a shifted or partial copy fails
    // the compare. `dmSize` and `dmDriverExtra` are then written over the pattern.
    for (size_t i = 0; i < dmBytes.size(); ++i) dmBytes[i] = static_cast<BYTE>(i * 7);
    auto* dm = reinterpret_cast<DEVMODEW*>(dmBytes.data());
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = 10;
    PRINTER_INFO_2W in{};
    in.pComment = W(u"second floor");
    in.pLocation = W(u"Room 2");
    in.pDevMode = dm;
    in.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
    // The written values must come back together in one GetPrinterW level 2 block.
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&in), 0)) << GetLastError();

    // Fetch runs the size probe and then the real call, and returns the filled bytes. An empty
    // result means one of the two steps failed.
    auto buf = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 2, b, n, need); });
    ASSERT_FALSE(buf.empty());
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    // A local printer has no server name. No security descriptor is returned at this level either.
    EXPECT_EQ(p2->pServerName, nullptr);
    EXPECT_EQ(p2->pSecurityDescriptor, nullptr);
    // Every string pointer must point into the returned buffer, so the block can be copied or
    // freed as one piece.
    for (LPWSTR s : {p2->pPrinterName, p2->pShareName, p2->pPortName, p2->pDriverName, p2->pComment, p2->pLocation,
                     p2->pSepFile, p2->pPrintProcessor, p2->pDatatype, p2->pParameters})
        EXPECT_TRUE(StrInside(s, buf));
    EXPECT_EQ(S(p2->pPrinterName), u"P1");
    EXPECT_EQ(S(p2->pDriverName), u"Drv");
    EXPECT_EQ(S(p2->pComment), u"second floor");
    EXPECT_EQ(S(p2->pLocation), u"Room 2");
    EXPECT_EQ(S(p2->pPortName), u"LPT1:");
    EXPECT_EQ(p2->Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI));
    ASSERT_TRUE(Inside(p2->pDevMode, buf));
    // The whole device mode, the 10 private bytes included, must lie inside the buffer before
    // memcmp reads it.
    ASSERT_LE(reinterpret_cast<BYTE*>(p2->pDevMode) + dmBytes.size(), buf.data() + buf.size());
    EXPECT_EQ(std::memcmp(p2->pDevMode, dmBytes.data(), dmBytes.size()), 0);
    // The device mode is placed on a 4-byte boundary inside the block.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p2->pDevMode) % 4, 0u);

    // Level 8 gives the same device mode; level 1 the description.
    auto b8 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 8, b, n, need); });
    ASSERT_FALSE(b8.empty());
    auto* p8 = reinterpret_cast<PRINTER_INFO_8W*>(b8.data());
    ASSERT_TRUE(Inside(p8->pDevMode, b8));
    EXPECT_EQ(std::memcmp(p8->pDevMode, dmBytes.data(), dmBytes.size()), 0);
    auto b1 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 1, b, n, need); });
    ASSERT_FALSE(b1.empty());
    auto* p1 = reinterpret_cast<PRINTER_INFO_1W*>(b1.data());
    // The description is built as name, driver and location joined by commas. With no location it
    // is "P1,Drv,".
    EXPECT_EQ(S(p1->pDescription), u"P1,Drv,Room 2");
    EXPECT_EQ(S(p1->pComment), u"second floor");
    EXPECT_EQ(p1->Flags, static_cast<DWORD>(PRINTER_ENUM_ICON8));

    // A device mode too short to hold its own header is refused.
    DEVMODEW small{};
    // 40 bytes is less than a DEVMODEW header, so the whole call is refused with a parameter
    // error.
    small.dmSize = 40;
    in.pDevMode = &small;
    EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&in), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    in.pDevMode = nullptr;
    // The comment and location are still set in `in`, but the unknown driver alone makes the call
    // fail.
    in.pDriverName = W(u"Unknown");
    EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&in), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
    ClosePrinter(h);
}

// A new name in level 2 renames the printer: its data and device mode go
// with it, the handle follows it, the old name is free afterwards. A bad
// name, a name taken and a connection are refused and change nothing.
TEST_F(SpoolerTest, Level2RenamesThePrinter) {
    HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    DWORD value = 7;
    // A value stored under the old name, checked after the rename to show that the printer's data
    // moved with it.
    ASSERT_EQ(SetPrinterDataW(h, W(u"Kept"), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), 0u);
    VX_PRINTER_SETUP other{};
    other.name = u"Taken";
    other.driverName = u"Drv";
    ASSERT_EQ(VxSpoolerAddPrinter(&other), 0u);
    struct Case {
        const char16_t* name;
        DWORD err;
    } refused[] = {{u"taken", ERROR_PRINTER_ALREADY_EXISTS}, {u"A,B", ERROR_INVALID_PRINTER_NAME},
                   {u"Two\nLines", ERROR_INVALID_PRINTER_NAME}, {u"", ERROR_INVALID_PRINTER_NAME}};
    for (const Case& c : refused) {
        PRINTER_INFO_2W in{};
        in.pPrinterName = W(c.name);
        EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&in), 0)) << (&c - refused);
        EXPECT_EQ(GetLastError(), c.err) << (&c - refused);
    }
    PRINTER_INFO_2W in{};
    in.pPrinterName = W(u"Renamed");
    // Only the name is set here. The rename succeeds with the other fields left empty.
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&in), 0)) << GetLastError();
    auto buf = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 2, b, n, need); });
    ASSERT_FALSE(buf.empty());
    EXPECT_EQ(S(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPrinterName), u"Renamed");
    DWORD type = 0, got = 0, need = 0;
    // The open handle now reads from the renamed printer.
    EXPECT_EQ(GetPrinterDataW(h, W(u"Kept"), &type, reinterpret_cast<BYTE*>(&got), 4, &need), 0u);
    EXPECT_EQ(got, 7u);
    ClosePrinter(h);
    HANDLE gone = nullptr;
    EXPECT_FALSE(OpenPrinterW(W(u"P1"), &gone, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    // The printer opens under its new name without regard to case, and its value is still there.
    HANDLE renamed = Open(u"renamed", PRINTER_ACCESS_USE);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(GetPrinterDataW(renamed, W(u"Kept"), &type, reinterpret_cast<BYTE*>(&got), 4, &need), 0u);
    ClosePrinter(renamed);
    // The old name can be given to a new printer.
    VX_PRINTER_SETUP again{};
    again.name = u"P1";
    again.driverName = u"Drv";
    // The old name is free again, so a new printer may take it.
    EXPECT_EQ(VxSpoolerAddPrinter(&again), 0u);

    VX_PRINTER_SETUP connection{};
    connection.name = u"\\\\SRV\\Shared";
    connection.driverName = u"Drv";
    ASSERT_EQ(VxSpoolerAddPrinter(&connection), 0u);
    HANDLE c = Open(u"\\\\SRV\\Shared", PRINTER_ALL_ACCESS);
    ASSERT_NE(c, nullptr);
    in.pPrinterName = W(u"Mine");
    // A connection keeps its name. A rename through a connection handle is refused; the error is
    // not checked here.
    EXPECT_FALSE(SetPrinterW(c, 2, reinterpret_cast<LPBYTE>(&in), 0));
    ClosePrinter(c);
}

TEST_F(SpoolerTest, ConnectionHasServerName) {
    VX_PRINTER_SETUP p{};
    p.name = u"\\\\SRV\\Shared";
    p.driverName = u"Drv";
    ASSERT_EQ(VxSpoolerAddPrinter(&p), 0u);
    // A connection name is matched without case, just like a local name.
    HANDLE h = Open(u"\\\\srv\\shared", PRINTER_ACCESS_USE);
    auto b2 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 2, b, n, need); });
    ASSERT_FALSE(b2.empty());
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(b2.data());
    ASSERT_TRUE(StrInside(p2->pServerName, b2));
    // The server name is the name up to its second backslash. The printer name is the full
    // connection name.
    EXPECT_EQ(S(p2->pServerName), u"\\\\SRV");
    EXPECT_EQ(S(p2->pPrinterName), u"\\\\SRV\\Shared");
    // A connection carries the network attribute alone, with no local flag.
    EXPECT_EQ(p2->Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_NETWORK));
    auto b4 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 4, b, n, need); });
    ASSERT_FALSE(b4.empty());
    EXPECT_EQ(S(reinterpret_cast<PRINTER_INFO_4W*>(b4.data())->pServerName), u"\\\\SRV");
    ClosePrinter(h);
}

TEST_F(SpoolerTest, PublishingThroughLevel7) {
    HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
    // Reads level 7 and returns the action. `guid` is set to the object GUID, or to empty when
    // there is none, and a GUID present must lie inside the buffer.
    auto get7 = [&](std::u16string& guid) {
        auto b = Fetch([&](LPBYTE buf, DWORD n, LPDWORD need) { return GetPrinterW(h, 7, buf, n, need); });
        auto* r = reinterpret_cast<PRINTER_INFO_7W*>(b.data());
        guid = r->pszObjectGUID ? std::u16string(r->pszObjectGUID) : u"";
        if (r->pszObjectGUID) {
            EXPECT_TRUE(StrInside(r->pszObjectGUID, b));
        }
        return r->dwAction;
    };
    std::u16string guid;
    // A new printer starts unpublished, with no GUID.
    EXPECT_EQ(get7(guid), static_cast<DWORD>(DSPRINT_UNPUBLISH));
    EXPECT_TRUE(guid.empty());
    PRINTER_INFO_7W in{nullptr, DSPRINT_PUBLISH};
    ASSERT_TRUE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&in), 0));
    EXPECT_EQ(get7(guid), static_cast<DWORD>(DSPRINT_PUBLISH));
    // 32 hex digits, 4 dashes and 2 braces make 38 characters.
    EXPECT_EQ(guid.size(), 38u);  // {8-4-4-4-12}
    in.dwAction = DSPRINT_UPDATE;
    // An update leaves the printer published and keeps the same GUID.
    ASSERT_TRUE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&in), 0));
    std::u16string again;
    EXPECT_EQ(get7(again), static_cast<DWORD>(DSPRINT_PUBLISH));
    EXPECT_EQ(again, guid);
    in.dwAction = DSPRINT_UNPUBLISH;
    ASSERT_TRUE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&in), 0));
    EXPECT_EQ(get7(guid), static_cast<DWORD>(DSPRINT_UNPUBLISH));
    // An action value outside the three used above is refused as a parameter error.
    in.dwAction = 0x40;
    EXPECT_FALSE(SetPrinterW(h, 7, reinterpret_cast<LPBYTE>(&in), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Level 5 cannot be set, even with a valid record. The level check answers
    // ERROR_INVALID_LEVEL.
    EXPECT_FALSE(SetPrinterW(h, 5, reinterpret_cast<LPBYTE>(&in), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    ClosePrinter(h);
}

TEST_F(SpoolerTest, Level0Commands) {
    HANDLE h = Open(u"P1", PRINTER_ALL_ACCESS);
    // Reads the status through a level 6 record on the stack; its 4 bytes are enough for the call.
    auto status = [&] {
        PRINTER_INFO_6 s{};
        DWORD need = 0;
        EXPECT_TRUE(GetPrinterW(h, 6, reinterpret_cast<LPBYTE>(&s), sizeof s, &need));
        return s.dwStatus;
    };
    EXPECT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
    EXPECT_EQ(status(), static_cast<DWORD>(PRINTER_STATUS_PAUSED));
    EXPECT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME));
    // Resume clears the paused flag and leaves a status of 0.
    EXPECT_EQ(status(), 0u);
    // SET_STATUS carries the new status in the pointer argument itself, not in a record.
    EXPECT_TRUE(SetPrinterW(h, 0, reinterpret_cast<LPBYTE>(static_cast<uintptr_t>(PRINTER_STATUS_PAPER_OUT)),
                            PRINTER_CONTROL_SET_STATUS));
    EXPECT_EQ(status(), static_cast<DWORD>(PRINTER_STATUS_PAPER_OUT));
    // A command of 0 or an unknown command is refused with ERROR_INVALID_PRINTER_COMMAND.
    EXPECT_FALSE(SetPrinterW(h, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_COMMAND));
    EXPECT_FALSE(SetPrinterW(h, 0, nullptr, 77));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_COMMAND));
    ClosePrinter(h);
}

TEST_F(SpoolerTest, EnumPrintersLocalAndConnections) {
    VX_PRINTER_SETUP p{};
    p.name = u"\\\\SRV\\Remote";
    p.driverName = u"Drv";
    ASSERT_EQ(VxSpoolerAddPrinter(&p), 0u);
    // "A0" is added after the connection but must be listed first. Local printers are sorted by
    // name, and connections come after them.
    p.name = u"A0";
    ASSERT_EQ(VxSpoolerAddPrinter(&p), 0u);
    struct Case {
        DWORD flags;
        std::vector<std::u16string> names;
    } cases[] = {
        {PRINTER_ENUM_LOCAL, {u"A0", u"P1"}},
        {PRINTER_ENUM_CONNECTIONS, {u"\\\\SRV\\Remote"}},
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, {u"A0", u"P1", u"\\\\SRV\\Remote"}},
    };
    for (const auto& c : cases) {
        for (DWORD level : {1u, 2u, 4u, 5u}) {
            // The count starts at 99 so the test shows that the size probe resets it to 0.
            DWORD need = 0, count = 99;
            EXPECT_FALSE(EnumPrintersW(c.flags, nullptr, level, nullptr, 0, &need, &count));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
            EXPECT_EQ(count, 0u);
            std::vector<BYTE> buf(need);
            ASSERT_TRUE(EnumPrintersW(c.flags, nullptr, level, buf.data(), need, &need, &count));
            ASSERT_EQ(count, c.names.size());
            // Only level 4 names are checked for order. The other levels are checked for count and
            // size alone.
            if (level == 4) {
                auto* r = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
                for (DWORD i = 0; i < count; ++i) {
                    EXPECT_TRUE(StrInside(r[i].pPrinterName, buf));
                    EXPECT_EQ(S(r[i].pPrinterName), c.names[i]);
                }
            }
        }
    }
    DWORD need = 0, count = 0;
    // Level 3 is refused by the enumeration as it is by GetPrinterW.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &need, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

// ---- drivers ------------------------------------------------------------------

TEST_F(SpoolerTest, DriverInstallReplaceAndDamage) {
    VX_DRIVER_SETUP d{};
    EXPECT_EQ(VxSpoolerInstallDriver(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    d.name = u"Drv";
    d.driverPath = u"Corvel.dll";
    d.configFile = u"Ostrel.dll";
    // The driver path and config file are given, but the missing data file alone makes the install
    // fail.
    EXPECT_EQ(VxSpoolerInstallDriver(&d), static_cast<DWORD>(ERROR_INVALID_PARAMETER));  // no data file
    // Installing again under the same name (any case) replaces the driver; a
    // full Windows path is kept as given.
    d.name = u"DRV";
    d.dataFile = u"D:\\Models\\OTHER.VDL";
    ASSERT_EQ(VxSpoolerInstallDriver(&d), 0u);
    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    auto b3 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(h, nullptr, 3, b, n, need); });
    ASSERT_FALSE(b3.empty());
    auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(b3.data());
    EXPECT_EQ(S(d3->pDataFile), u"D:\\Models\\OTHER.VDL");
    EXPECT_EQ(d3->pHelpFile, nullptr);
    EXPECT_EQ(d3->pDependentFiles, nullptr);

    // A damaged driver file: the printer still opens, its driver is unknown.
    WriteHostFile(Root() + "/spooler/drivers/DRV.driver", "name \"Drv\"\nversion three\n");
    DWORD need = 0;
    // The driver query fails with ERROR_UNKNOWN_PRINTER_DRIVER, but the printer's own information
    // still answers the size probe.
    EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
    EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    ClosePrinter(h);
}

// ---- forms ----------------------------------------------------------------------

TEST_F(SpoolerTest, EnumFormsListsBuiltinFormsInPaperSizeOrder) {
    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    // The count starts at 5 so the test shows that the failed probe resets it to 0.
    DWORD need = 0, count = 5;
    EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &need, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(count, 0u);
    std::vector<BYTE> buf(need);
    // One byte short must fail before the exact size succeeds.
    EXPECT_FALSE(EnumFormsW(h, 1, buf.data(), need - 1, &need, &count));
    ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), need, &need, &count));
    ASSERT_GE(count, 118u);
    auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
    struct Case {
        // Sizes are in thousandths of a millimetre, so A4 is 210000 by 297000. The imageable area
        // covers the whole sheet.
        DWORD paper;  // 1-based paper size number
        const char16_t* name;
        LONG cx, cy;
    } cases[] = {
        {1, u"Letter", 215900, 279400},      {3, u"Tabloid", 279400, 431800},
        {4, u"Ledger", 431800, 279400},      {5, u"Legal", 215900, 355600},
        {6, u"Statement", 139700, 215900},   {7, u"Executive", 184150, 266700},
        {8, u"A3", 297000, 420000},          {9, u"A4", 210000, 297000},
        {11, u"A5", 148000, 210000},         {12, u"B4 (JIS)", 257000, 364000},
        {13, u"B5 (JIS)", 182000, 257000},   {14, u"Folio", 215900, 330200},
        {16, u"10x14", 254000, 355600},      {20, u"Envelope #10", 104775, 241300},
        {27, u"Envelope DL", 110000, 220000}, {28, u"Envelope C5", 162000, 229000},
        {30, u"Envelope C4", 229000, 324000}, {34, u"Envelope B5", 176000, 250000},
        {37, u"Envelope Monarch", 98425, 190500}, {43, u"Japanese Postcard", 100000, 148000},
        {66, u"A2", 420000, 594000},         {70, u"A6", 105000, 148000},
        {88, u"B6 (JIS)", 128000, 182000},
    };
    for (const auto& c : cases) {
        // The forms are listed in paper size order, so the form numbered n sits at index n - 1.
        const FORM_INFO_1W& f = forms[c.paper - 1];
        EXPECT_EQ(S(f.pName), c.name) << c.paper;
        EXPECT_TRUE(StrInside(f.pName, buf));
        EXPECT_EQ(f.Flags, static_cast<DWORD>(FORM_BUILTIN));
        EXPECT_EQ(f.Size.cx, c.cx) << c.paper;
        EXPECT_EQ(f.Size.cy, c.cy) << c.paper;
        EXPECT_EQ(f.ImageableArea.left, 0);
        EXPECT_EQ(f.ImageableArea.top, 0);
        EXPECT_EQ(f.ImageableArea.right, c.cx);
        EXPECT_EQ(f.ImageableArea.bottom, c.cy);
    }
    EXPECT_FALSE(EnumFormsW(h, 2, nullptr, 0, &need, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));

    FORM_INFO_1W* one = nullptr;
    // Form names are matched without case: "a4" finds "A4".
    auto fb = Fetch([&](LPBYTE b, DWORD n, LPDWORD nd) { return GetFormW(h, W(u"a4"), 1, b, n, nd); });
    ASSERT_FALSE(fb.empty());
    one = reinterpret_cast<FORM_INFO_1W*>(fb.data());
    EXPECT_EQ(S(one->pName), u"A4");
    EXPECT_EQ(one->Size.cx, 210000);
    // 40 + "A4" (3 characters)
    EXPECT_EQ(fb.size(), 46u);
    // An unknown form name fails with ERROR_INVALID_FORM_NAME.
    EXPECT_FALSE(GetFormW(h, W(u"A99"), 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
    ClosePrinter(h);
}

// ---- jobs -------------------------------------------------------------------------

TEST_F(SpoolerTest, GetJobLevels) {
    VX_JOB_SETUP j{};
    j.document = u"Report.txt";
    j.user = u"alice";
    j.totalPages = 3;
    j.pagesPrinted = 1;
    j.size = 4096;
    j.status = JOB_STATUS_PRINTING;
    DWORD id1 = 0, id2 = 0;
    // The printer name is matched without case. Ids are handed out in order, starting at 1.
    ASSERT_EQ(VxSpoolerAddJob(u"p1", &j, &id1), 0u);
    j.document = u"Second";
    // With no user given, the job falls back to the configured user. That is checked as "user" at
    // level 2.
    j.user = nullptr;
    j.statusText = u"Waiting";
    ASSERT_EQ(VxSpoolerAddJob(u"P1", &j, &id2), 0u);
    EXPECT_EQ(id1, 1u);
    EXPECT_EQ(id2, 2u);
    EXPECT_EQ(VxSpoolerAddJob(u"Nope", &j, &id2), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));

    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    auto b1 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetJobW(h, id1, 1, b, n, need); });
    ASSERT_FALSE(b1.empty());
    auto* j1 = reinterpret_cast<JOB_INFO_1W*>(b1.data());
    EXPECT_EQ(j1->JobId, id1);
    EXPECT_EQ(S(j1->pPrinterName), u"P1");
    EXPECT_EQ(S(j1->pDocument), u"Report.txt");
    EXPECT_EQ(S(j1->pUserName), u"alice");
    EXPECT_EQ(S(j1->pMachineName), u"\\\\VDLXHOST");
    EXPECT_EQ(S(j1->pDatatype), u"RAW");
    // No status text was given, so the pointer is null, not an empty string.
    EXPECT_EQ(j1->pStatus, nullptr);
    EXPECT_EQ(j1->Status, static_cast<DWORD>(JOB_STATUS_PRINTING));
    EXPECT_EQ(j1->Position, 1u);
    EXPECT_EQ(j1->TotalPages, 3u);
    EXPECT_EQ(j1->PagesPrinted, 1u);
    // Only shows that the submit time was filled in.
    EXPECT_GE(j1->Submitted.wYear, 2020);
    for (LPWSTR s : {j1->pPrinterName, j1->pMachineName, j1->pUserName, j1->pDocument, j1->pDatatype})
        EXPECT_TRUE(StrInside(s, b1));

    auto b2 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetJobW(h, id2, 2, b, n, need); });
    ASSERT_FALSE(b2.empty());
    auto* j2 = reinterpret_cast<JOB_INFO_2W*>(b2.data());
    // The second job lists the configured user, the status text, the printer's driver, position 2
    // and the shared size.
    EXPECT_EQ(S(j2->pUserName), u"user");  // the configured user
    EXPECT_EQ(S(j2->pStatus), u"Waiting");
    EXPECT_EQ(S(j2->pDriverName), u"Drv");
    EXPECT_EQ(j2->Position, 2u);
    EXPECT_EQ(j2->Size, 4096u);
    EXPECT_EQ(j2->pDevMode, nullptr);

    DWORD need = 0;
    // An unknown job id fails as a parameter error.
    EXPECT_FALSE(GetJobW(h, 99, 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetJobW(h, id1, 3, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));

    // Purging removes the jobs (administer rights needed).
    EXPECT_FALSE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PURGE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE a = Open(u"P1", PRINTER_ALL_ACCESS);
    EXPECT_TRUE(SetPrinterW(a, 0, nullptr, PRINTER_CONTROL_PURGE));
    EXPECT_FALSE(GetJobW(h, id1, 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ClosePrinter(a);
    ClosePrinter(h);
}

// A document of a printer handle: its job is queued while it is spooled and
// leaves the queue when it ends or is aborted; the handle holds one at a time.
TEST_F(SpoolerTest, DocumentsStartAndEndTheirJobs) {
    HANDLE h = Open(u"P1", PRINTER_ACCESS_USE);
    HANDLE server = nullptr;
    ASSERT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
    DOC_INFO_1W doc{W(u"Memo"), nullptr, nullptr};
    // StartDocPrinterW returns the new job id, or 0 on failure.
    auto start = [&](HANDLE on, DWORD level) { return StartDocPrinterW(on, level, reinterpret_cast<LPBYTE>(&doc)); };
    DWORD need = 0;

    // Refused: a server handle, another level, no record; ending without a document.
    const struct {
        HANDLE on;
        DWORD level;
        DWORD error;
    } refusals[] = {{server, 1, ERROR_INVALID_HANDLE}, {h, 2, ERROR_INVALID_LEVEL}, {nullptr, 1, ERROR_INVALID_HANDLE}};
    for (const auto& r : refusals) {
        SetLastError(0);
        EXPECT_EQ(start(r.on, r.level), 0u);
        EXPECT_EQ(GetLastError(), r.error);
    }
    EXPECT_EQ(StartDocPrinterW(h, 1, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Ending or aborting with no document started fails with ERROR_SPL_NO_STARTDOC.
    for (BOOL (*end)(HANDLE) : {&EndDocPrinter, &AbortPrinter}) {
        EXPECT_FALSE(end(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
    }

    const DWORD first = start(h, 1);
    ASSERT_NE(first, 0u);
    // While a document is open, a second start on the same handle fails with
    // ERROR_INVALID_PRINTER_STATE.
    EXPECT_EQ(start(h, 1), 0u) << "one document at a time on a handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
    auto b = Fetch([&](LPBYTE buf, DWORD n, LPDWORD nd) { return GetJobW(h, first, 2, buf, n, nd); });
    ASSERT_FALSE(b.empty());
    auto* j = reinterpret_cast<JOB_INFO_2W*>(b.data());
    EXPECT_EQ(S(j->pDocument), u"Memo");
    EXPECT_EQ(S(j->pDatatype), u"RAW");  // the printer's
    EXPECT_EQ(S(j->pUserName), u"user");
    // A job is in the spooling state while its document is open.
    EXPECT_EQ(j->Status, static_cast<DWORD>(JOB_STATUS_SPOOLING));
    EXPECT_TRUE(EndDocPrinter(h));
    // EndDocPrinter takes the job out of the queue, so the lookup fails with a parameter error.
    EXPECT_FALSE(GetJobW(h, first, 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Aborted: gone as well; the next document gets the next id.
    const DWORD second = start(h, 1);
    // Ids keep rising after a job ends; a freed id is not handed out again.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(AbortPrinter(h));
    EXPECT_FALSE(GetJobW(h, second, 1, nullptr, 0, &need));
    // Abort closed the document, so a second abort finds none.
    EXPECT_FALSE(AbortPrinter(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
    ClosePrinter(server);
    ClosePrinter(h);
}

// ---- identity switches --------------------------------------------------------------

TEST_F(SpoolerTest, RevertAndImpersonate) {
    // Returns a token for the caller's identity. ImpersonatePrinterClient takes it back and closes
    // it, so a second use of the same token fails as an invalid handle.
    HANDLE token = RevertToPrinterSelf();
    ASSERT_NE(token, nullptr);
    EXPECT_TRUE(ImpersonatePrinterClient(token));
    // The token handle is closed by ImpersonatePrinterClient.
    EXPECT_FALSE(ImpersonatePrinterClient(token));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A null token is refused.
    EXPECT_FALSE(ImpersonatePrinterClient(nullptr));
}

}  // namespace

// Printer data and driver information of installed printers: values kept byte
// for byte with their types, names without case, keys, enumeration with its
// size probes, the driver's information levels and the driver directories. The
// printers are installed as an administrator installs them, so the same tests
// run on the stand-in and on Windows' own spooler.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/printer_fixture.h"

namespace {

using testsupport::Inside;
using testsupport::S;
using testsupport::StrInside;
using testsupport::W;
using testsupport::WString;

// Paths compare without case, as Windows compares them: compared folded to
// capitals (the paths here are ASCII).
WString Folded(WString s) {
    // Only ASCII lower-case letters are shifted to capitals, so "c:\\Windows\\x64" becomes
    // "C:\\WINDOWS\\X64"; backslashes, digits and other characters stay as they are.
    for (auto& c : s)
        if (c >= TEXT('a') && c <= TEXT('z')) c = static_cast<WCHAR>(c - TEXT('a') + TEXT('A'));
    return s;
}

// "\\<computer name>".
WString ServerName() {
    // The buffer holds the longest computer name plus its terminator.
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    // On success n receives the name's length without the terminator, so WString(name, n) takes
    // exactly the name. On failure an empty WString comes back.
    if (!GetComputerNameW(name, &n)) return WString();
    return TEXT("\\\\") + WString(name, n);
}

// Driver "Drv" with a help file and two dependent files, and printer "P1" of it.
class PrinterDataTest : public testsupport::PrinterTest {
protected:
    // SetUp stops before installing anything if the base fixture already failed fatally. The
    // driver must exist before "P1" can name it. The dependent-file literal carries its own
    // embedded NULs plus the implicit terminator, which gives the double-NUL list the driver setup
    // takes.
    void SetUp() override {
        PrinterTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::DriverSetup d;
        d.name = TEXT("Drv");
        d.driverPath = TEXT("Corvel.dll");
        d.configFile = TEXT("Ostrel.dll");
        d.dataFile = TEXT("VDLXOF1.VDL");
        d.helpFile = TEXT("VDLX.HLP");
        d.dependentFiles = TEXT("Vimbar.dll\0Extra.dat\0");
        ASSERT_EQ(SetUpDriver(d), static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_EQ(SetUpPrinter(TEXT("P1"), TEXT("Drv")), static_cast<DWORD>(ERROR_SUCCESS));
    }
};

// ---- printer data -----------------------------------------------------------

TEST_F(PrinterDataTest, PrinterDataKeepsExactBytesAndTypes) {
    // Full access is needed here because this handle writes the values.
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    struct Case {
        const WCHAR* name;
        DWORD type;
        // Held in a std::string so that embedded zero bytes stay part of the value.
        std::string bytes;
    } cases[] = {
        {TEXT("Dword"), REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
        {TEXT("WithTerminator"), REG_SZ, std::string("A\0\0\0", 4)},
        {TEXT("Multi"), REG_MULTI_SZ, std::string("a\0\0\0b\0\0\0\0\0", 10)},
        {TEXT("Blob"), REG_BINARY, std::string("\x00\xff\x10\x80\x7f", 5)},
        {TEXT("Empty"), REG_BINARY, std::string()},
        {TEXT("Odd"), 0x1234, std::string("\x01", 1)},
    };
    // SetPrinterDataW returns the error code directly, so 0 means success.
    for (auto& c : cases)
        ASSERT_EQ(SetPrinterDataW(h, W(c.name), c.type, reinterpret_cast<LPBYTE>(c.bytes.data()),
                                  static_cast<DWORD>(c.bytes.size())),
                  0u);
    // Read through a fresh handle: the values come back from the store.
    HANDLE r = Open(TEXT("P1"), PRINTER_ACCESS_USE);
    for (const auto& c : cases) {
        // Failures are tagged with the length of the value name. Several names share a length, so
        // the tag only narrows the case down.
        SCOPED_TRACE(S(c.name).size());
        // need starts at 0xFFFF, so a call that never writes it fails the size check below.
        DWORD type = 0, need = 0xFFFF;
        BYTE buf[32];
        std::memset(buf, 0xEE, sizeof buf);
        EXPECT_EQ(GetPrinterDataW(r, W(c.name), &type, buf, sizeof buf, &need), 0u);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(need, c.bytes.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), need), c.bytes);
        EXPECT_EQ(buf[need], 0xEE);
        // The empty value is skipped here because bytes.size() - 1 would wrap to 0xFFFFFFFF.
        if (!c.bytes.empty()) {
            // Too small: ERROR_MORE_DATA, the size and type reported, nothing copied.
            std::memset(buf, 0xEE, sizeof buf);
            need = 0;
            // The buffer is one byte short, for example 3 bytes for the 4-byte "Dword" value. The
            // call must report the full size and leave buf untouched.
            EXPECT_EQ(GetPrinterDataW(r, W(c.name), &type, buf, static_cast<DWORD>(c.bytes.size() - 1), &need),
                      static_cast<DWORD>(ERROR_MORE_DATA));
            EXPECT_EQ(need, c.bytes.size());
            EXPECT_EQ(buf[0], 0xEE);
            // A null type pointer and a null buffer of size 0 form a pure size probe, which must
            // also answer ERROR_MORE_DATA.
            EXPECT_EQ(GetPrinterDataW(r, W(c.name), nullptr, nullptr, 0, &need), static_cast<DWORD>(ERROR_MORE_DATA));
        }
    }
    ClosePrinter(r);
    ClosePrinter(h);
}

TEST_F(PrinterDataTest, PrinterDataNamesErrorsAndKeys) {
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    DWORD v = 7, type = 0, need = 99;
    BYTE buf[8];
    // Data calls report failure through their return value, not GetLastError.
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("Missing")), &type, buf, sizeof buf, &need), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("Value")), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    // Names compare without case; the return value is the error code.
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("VALUE")), &type, buf, sizeof buf, &need), 0u);
    // The plain calls use the "PrinterDriverData" key. Naming that key in any case through the Ex
    // call reaches the same value.
    EXPECT_EQ(GetPrinterDataExW(h, TEXT("printerdriverdata"), TEXT("value"), &type, buf, sizeof buf, &need), 0u);
    EXPECT_EQ(GetPrinterDataExW(h, TEXT("OtherKey"), TEXT("Value"), &type, buf, sizeof buf, &need),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(SetPrinterDataExW(h, TEXT("OtherKey"), TEXT("Value"), REG_BINARY, reinterpret_cast<LPBYTE>(&v), 2), 0u);
    EXPECT_EQ(GetPrinterDataExW(h, TEXT("OTHERKEY"), TEXT("Value"), &type, buf, sizeof buf, &need), 0u);
    EXPECT_EQ(need, 2u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("Value")), &type, buf, sizeof buf, &need), 0u);
    EXPECT_EQ(need, 4u);  // the plain value is untouched by the other key

    // 0x99 is a handle value that was never opened, so the call must reject it rather than use it.
    EXPECT_EQ(GetPrinterDataW(reinterpret_cast<HANDLE>(0x99), W(TEXT("Value")), &type, buf, 8, &need),
              static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ClosePrinter(h);
}

// A missing name, size pointer or data and an empty key name are refused.
// Wine looks a null name up, crashes on a null size pointer and does not
// check the rest.
TEST_F(PrinterDataTest, PrinterDataArgumentsAreChecked) {
    // The macro skips the test when it runs on Wine's spooler.
    VDLX_SKIP_ON_WINE("a null value name is looked up and a null size pointer crashes");
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    DWORD type = 0, need = 99;
    BYTE buf[8];
    EXPECT_EQ(GetPrinterDataW(h, nullptr, &type, buf, 8, &need), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("Value")), &type, buf, 8, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SetPrinterDataW(h, W(TEXT("X")), REG_BINARY, nullptr, 4), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetPrinterDataExW(h, TEXT(""), TEXT("Value"), &type, buf, 8, &need), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ClosePrinter(h);
}

// Deleting values by name without case, in the plain key and in another.
// Wine's spooler has neither deletion call.
TEST_F(PrinterDataTest, PrinterDataIsDeletedByName) {
    VDLX_SKIP_ON_WINE("DeletePrinterDataW is not implemented and DeletePrinterDataExW fails");
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    DWORD v = 7, type = 0, need = 99;
    BYTE buf[8];
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("Value")), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    ASSERT_EQ(SetPrinterDataExW(h, TEXT("OtherKey"), TEXT("Value"), REG_BINARY, reinterpret_cast<LPBYTE>(&v), 2), 0u);
    // The delete matches the name without case. The repeated delete returns ERROR_FILE_NOT_FOUND,
    // which shows the first one took effect.
    EXPECT_EQ(DeletePrinterDataExW(h, TEXT("OtherKey"), TEXT("value")), 0u);
    EXPECT_EQ(DeletePrinterDataExW(h, TEXT("OtherKey"), TEXT("value")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The plain delete acts on the plain key only and also ignores case.
    EXPECT_EQ(DeletePrinterDataW(h, W(TEXT("vALUE"))), 0u);
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("Value")), &type, buf, sizeof buf, &need), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DeletePrinterDataW(h, W(TEXT("Value"))), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Deleting in the plain key must not bring back the value removed from "OtherKey".
    EXPECT_EQ(GetPrinterDataExW(h, TEXT("OtherKey"), TEXT("Value"), &type, buf, sizeof buf, &need),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ClosePrinter(h);
}

// A string value stored without its terminator reads back as stored; Wine adds one.
TEST_F(PrinterDataTest, StringWithoutTerminatorReadsBackAsStored) {
    VDLX_SKIP_ON_WINE("a REG_SZ value stored without a terminator reads back with one");
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    // These 4 bytes are the UTF-16 text "AB" with no terminating NUL character. They must come
    // back as exactly 4 bytes, with nothing appended.
    std::string bytes("A\0B\0", 4);
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("NoTerminator")), REG_SZ, reinterpret_cast<LPBYTE>(bytes.data()), 4), 0u);
    DWORD type = 0, need = 0;
    BYTE buf[16];
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("NoTerminator")), &type, buf, sizeof buf, &need), 0u);
    ASSERT_EQ(need, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), need), bytes);
    ClosePrinter(h);
}

// Wine's EnumPrinterDataW finds none of the values that SetPrinterDataW set.
TEST_F(PrinterDataTest, EnumPrinterDataOrderProbeAndEnd) {
    VDLX_SKIP_ON_WINE("EnumPrinterDataW lists none of the values set with SetPrinterDataW");
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    DWORD need = 0, needData = 0, type = 0;
    WCHAR name[64];
    BYTE data[64];
    // Before any value is written, index 0 already ends the enumeration.
    EXPECT_EQ(EnumPrinterDataW(h, 0, name, sizeof name, &need, &type, data, sizeof data, &needData),
              static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    // With null buffers and zero sizes, an empty key still answers ERROR_NO_MORE_ITEMS rather than
    // a size.
    EXPECT_EQ(EnumPrinterDataW(h, 0, nullptr, 0, &need, nullptr, nullptr, 0, &needData),
              static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    std::string big(40, 'x');
    DWORD v = 5;
    // Values are set in the order Bb, A, LongestName, and the expect table below lists them in
    // that same order, not sorted.
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("Bb")), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("A")), REG_BINARY, reinterpret_cast<LPBYTE>(big.data()), 40), 0u);
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("LongestName")), REG_BINARY, reinterpret_cast<LPBYTE>(big.data()), 3), 0u);
    // EnumPrinterDataW lists only the plain key, so a value in "OtherKey" must not appear, however
    // long its name.
    ASSERT_EQ(SetPrinterDataExW(h, TEXT("OtherKey"), TEXT("NotListedBecauseOfItsKeyName"), REG_DWORD,
                                reinterpret_cast<LPBYTE>(&v), 4),
              0u);
    // Replacing a value keeps its place.
    v = 6;
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("bb")), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);

    // Both sizes zero: the largest name ("LongestName" 12 chars = 24 bytes) and value (40).
    EXPECT_EQ(EnumPrinterDataW(h, 7, nullptr, 0, &need, nullptr, nullptr, 0, &needData), 0u);
    EXPECT_EQ(need, 24u);
    EXPECT_EQ(needData, 40u);

    struct Expect {
        WString name;
        DWORD type;
        DWORD size;
    } expect[] = {{TEXT("Bb"), REG_DWORD, 4}, {TEXT("A"), REG_BINARY, 40}, {TEXT("LongestName"), REG_BINARY, 3}};
    for (DWORD i = 0; i < 3; ++i) {
        ASSERT_EQ(EnumPrinterDataW(h, i, name, sizeof name, &need, &type, data, sizeof data, &needData), 0u) << i;
        EXPECT_EQ(WString(name), expect[i].name);
        // The name size counts its terminator in bytes: "Bb" gives (2 + 1) * 2 = 6.
        EXPECT_EQ(need, (expect[i].name.size() + 1) * 2);
        EXPECT_EQ(type, expect[i].type);
        EXPECT_EQ(needData, expect[i].size);
    }
    // After the loop, data holds the value at index 2: the 3 'x' bytes of LongestName.
    EXPECT_EQ(std::memcmp(data, big.data(), 3), 0);
    DWORD six = 0;
    // A 4-byte buffer is enough for the DWORD at index 0, whose replaced value must now be 6.
    ASSERT_EQ(EnumPrinterDataW(h, 0, name, sizeof name, &need, &type, reinterpret_cast<LPBYTE>(&six), 4, &needData), 0u);
    EXPECT_EQ(six, 6u);
    // Index 3 equals the number of values, so the enumeration ends.
    EXPECT_EQ(EnumPrinterDataW(h, 3, name, sizeof name, &need, &type, data, sizeof data, &needData),
              static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    // Small buffers: ERROR_MORE_DATA with the sizes needed.
    EXPECT_EQ(EnumPrinterDataW(h, 1, name, 2, &need, &type, data, sizeof data, &needData),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(need, 4u);
    // The 40-byte value of "A" does not fit into 39 bytes.
    EXPECT_EQ(EnumPrinterDataW(h, 1, name, sizeof name, &need, &type, data, 39, &needData),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needData, 40u);
    ClosePrinter(h);
}

// EnumPrinterDataExW: every value of one key in one call, none of another key
// or of a subkey; a size probe with an empty buffer; a missing key. A new
// printer may already hold values of its own (Windows), so what the test set
// is compared with what was there before, without regard to order; on Wine a
// new printer has no driver-data key until a value is written.
TEST_F(PrinterDataTest, EnumPrinterDataExListsOneKeyInOneCall) {
    HANDLE h = Open(TEXT("P1"), PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    struct Value {
        WString name;
        DWORD type;
        std::string bytes;
        // Names are ordered after folding, so two sorted lists compare without regard to order or
        // to the case of names.
        bool operator<(const Value& o) const { return Folded(name) < Folded(o.name); }
        bool operator==(const Value& o) const {
            return Folded(name) == Folded(o.name) && type == o.type && bytes == o.bytes;
        }
    };
    auto list = [&](const WCHAR* key, DWORD* error) {
        std::vector<Value> out;
        DWORD need = 0, count = 7;
        *error = EnumPrinterDataExW(h, key, nullptr, 0, &need, &count);
        if (*error == ERROR_SUCCESS) return out;  // nothing in the key
        // Any other error, such as a missing key, is left in *error and comes back with an empty
        // list.
        if (*error != ERROR_MORE_DATA) return out;
        // The block has 16 spare bytes of 0xCC beyond need.
        std::vector<BYTE> block(need + 16, 0xCC);
        DWORD need2 = 0;
        *error = EnumPrinterDataExW(h, key, block.data(), need - 1, &need2, &count);
        EXPECT_EQ(*error, static_cast<DWORD>(ERROR_MORE_DATA));
        EXPECT_EQ(need2, need);
        *error = EnumPrinterDataExW(h, key, block.data(), need, &need2, &count);
        if (*error != ERROR_SUCCESS) return out;
        // The block holds count PRINTER_ENUM_VALUESW records first, followed by the names and data
        // they point to.
        EXPECT_GE(need, count * sizeof(PRINTER_ENUM_VALUESW));
        // Shrinking to need makes Inside and StrInside reject pointers into the 16 spare bytes.
        block.resize(need);
        const auto* r = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(block.data());
        for (DWORD i = 0; i < count; ++i) {
            EXPECT_TRUE(StrInside(r[i].pValueName, block));
            // cbValueName counts the terminator in bytes.
            EXPECT_EQ(r[i].cbValueName, (WString(r[i].pValueName).size() + 1) * sizeof(WCHAR));
            // A zero-length value such as "Empty" has no data bytes to check.
            if (r[i].cbData) {
                EXPECT_TRUE(Inside(r[i].pData, block));
                EXPECT_TRUE(Inside(r[i].pData + r[i].cbData - 1, block));
            }
            // The name and bytes are copied out, since block is freed when the lambda returns.
            out.push_back({r[i].pValueName, r[i].dwType,
                           std::string(reinterpret_cast<const char*>(r[i].pData), r[i].cbData)});
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    DWORD error = 0;
    // The values already on the new printer form the baseline, and the values written below are
    // added to it.
    std::vector<Value> expect = list(TEXT("PrinterDriverData"), &error);
    // On Wine the key does not exist until a value is written, so ERROR_FILE_NOT_FOUND counts as
    // an empty key.
    if (testsupport::OnWine() && error == ERROR_FILE_NOT_FOUND) error = ERROR_SUCCESS;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));

    DWORD v = 0x01020304;
    const std::string three("\x00\x01\x02", 3);
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("Number")), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("Bytes")), REG_BINARY, reinterpret_cast<LPBYTE>(const_cast<char*>(three.data())), 3),
              0u);
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("Empty")), REG_BINARY, nullptr, 0), 0u);
    // TEXT("ab") is three WCHARs including the terminator, which makes 6 bytes. abBytes holds the
    // same 6 bytes.
    ASSERT_EQ(SetPrinterDataExW(h, TEXT("PrinterDriverData"), TEXT("ThroughEx"), REG_SZ,
                                reinterpret_cast<LPBYTE>(const_cast<WCHAR*>(TEXT("ab"))), 6),
              0u);
    ASSERT_EQ(SetPrinterDataExW(h, TEXT("OtherKey"), TEXT("Elsewhere"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4),
              0u);
    // A value in a subkey of PrinterDriverData must not be listed with the key's own values.
    ASSERT_EQ(SetPrinterDataExW(h, TEXT("PrinterDriverData\\Sub"), TEXT("InASubkey"), REG_DWORD,
                                reinterpret_cast<LPBYTE>(&v), 4),
              0u);
    const char abBytes[6] = {'a', 0, 'b', 0, 0, 0};
    expect.push_back({TEXT("Number"), REG_DWORD, std::string("\x04\x03\x02\x01", 4)});
    expect.push_back({TEXT("Bytes"), REG_BINARY, three});
    expect.push_back({TEXT("Empty"), REG_BINARY, std::string()});
    expect.push_back({TEXT("ThroughEx"), REG_SZ, std::string(abBytes, 6)});
    std::sort(expect.begin(), expect.end());
    // The key name is given in lower case and must still list the same values.
    EXPECT_TRUE(list(TEXT("printerdriverdata"), &error) == expect);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));

    const std::vector<Value> other = list(TEXT("OtherKey"), &error);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].name, WString(TEXT("Elsewhere")));

    DWORD need = 0, count = 0;
    EXPECT_EQ(EnumPrinterDataExW(h, TEXT("NoSuchKey"), nullptr, 0, &need, &count),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // An empty key name and a null key name are refused as invalid parameters rather than treated
    // as missing.
    EXPECT_EQ(EnumPrinterDataExW(h, TEXT(""), nullptr, 0, &need, &count), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(EnumPrinterDataExW(h, nullptr, nullptr, 0, &need, &count), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ClosePrinter(h);
}


TEST_F(PrinterDataTest, GetPrinterDriverLevels) {
    HANDLE h = Open(TEXT("P1"), PRINTER_ACCESS_USE);
    // The driver calls return BOOL. A size probe with no buffer fails with
    // ERROR_INSUFFICIENT_BUFFER in GetLastError and reports a non-zero size for each level.
    for (DWORD level : {1u, 2u, 3u}) {
        DWORD need = 0;
        EXPECT_FALSE(GetPrinterDriverW(h, nullptr, level, nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_GT(need, 0u);
    }
    // This is the x64 driver directory with the version-3 subfolder that cVersion 3 matches. The
    // driver's files are expected there under their full paths.
    const WString dir = TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\");
    auto b2 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(h, nullptr, 2, b, n, need); });
    ASSERT_FALSE(b2.empty());
    auto* d2 = reinterpret_cast<DRIVER_INFO_2W*>(b2.data());
    EXPECT_EQ(d2->cVersion, 3u);
    EXPECT_EQ(S(d2->pName), TEXT("Drv"));
    EXPECT_EQ(S(d2->pEnvironment), TEXT("Windows x64"));
    // Paths are compared folded because the case of the returned path may differ.
    EXPECT_EQ(Folded(S(d2->pDriverPath)), Folded(dir + TEXT("Corvel.dll")));
    EXPECT_EQ(Folded(S(d2->pConfigFile)), Folded(dir + TEXT("Ostrel.dll")));
    EXPECT_EQ(Folded(S(d2->pDataFile)), Folded(dir + TEXT("VDLXOF1.VDL")));
    // Each string must lie inside the returned buffer.
    for (LPWSTR s : {d2->pName, d2->pEnvironment, d2->pDriverPath, d2->pDataFile, d2->pConfigFile})
        EXPECT_TRUE(StrInside(s, b2));

    auto b3 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) {
        // The environment name is given in another case and is still accepted.
        return GetPrinterDriverW(h, W(TEXT("windows X64")), 3, b, n, need);
    });
    ASSERT_FALSE(b3.empty());
    auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(b3.data());
    EXPECT_EQ(Folded(S(d3->pHelpFile)), Folded(dir + TEXT("VDLX.HLP")));
    EXPECT_EQ(S(d3->pDefaultDataType), TEXT("RAW"));
    ASSERT_TRUE(Inside(d3->pDependentFiles, b3));
    // The dependent files come back as full paths in a double-NUL list. The string built here
    // includes both final NULs.
    WString deps = dir + TEXT("Vimbar.dll") + TEXT('\0') + dir + TEXT("Extra.dat") + TEXT('\0') + TEXT('\0');
    // This check comes first so that building a WString of deps.size() characters cannot read past
    // the buffer.
    ASSERT_LE(reinterpret_cast<BYTE*>(d3->pDependentFiles) + deps.size() * 2, b3.data() + b3.size());
    EXPECT_EQ(Folded(WString(d3->pDependentFiles, deps.size())), Folded(deps));

    // Level 1 size by hand: 8 + "Drv" (4 characters).
    DWORD need = 0;
    GetPrinterDriverW(h, nullptr, 1, nullptr, 0, &need);
    // 8 bytes of structure plus "Drv" and its terminator, 4 WCHARs or 8 bytes, gives 8 + 8 = 16.
    EXPECT_EQ(need, 16u);

    // No driver "Drv" exists for the x86 environment.
    EXPECT_FALSE(GetPrinterDriverW(h, W(TEXT("Windows NT x86")), 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
    EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 99, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    ClosePrinter(h);
}


// A driver without a language monitor has none; Wine gives an empty name.
TEST_F(PrinterDataTest, DriverWithoutMonitorHasNone) {
    VDLX_SKIP_ON_WINE("a driver without a language monitor reports an empty monitor name");
    HANDLE h = Open(TEXT("P1"), PRINTER_ACCESS_USE);
    auto b3 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(h, nullptr, 3, b, n, need); });
    ASSERT_FALSE(b3.empty());
    // pMonitorName is expected to be null rather than an empty string.
    EXPECT_EQ(reinterpret_cast<DRIVER_INFO_3W*>(b3.data())->pMonitorName, nullptr);
    ClosePrinter(h);
}

// The local machine named as the server answers as the local spooler does,
// another server name is refused as a bad name; Wine refuses its own computer
// name and answers ERROR_INVALID_PARAMETER for another.
TEST_F(PrinterDataTest, DriverDirectoryOfNamedServers) {
    VDLX_SKIP_ON_WINE("GetPrinterDriverDirectoryW fails for the local computer's own name");
    const WString serverName = ServerName();
    DWORD need = 0;
    BYTE buf[512];
    // The local computer's own "\\\\name" is accepted and answers the x64 driver directory,
    // without the version subfolder.
    ASSERT_TRUE(GetPrinterDriverDirectoryW(W(serverName.c_str()), W(TEXT("windows x64")), 1, buf, sizeof buf, &need));
    EXPECT_EQ(Folded(reinterpret_cast<WCHAR*>(buf)), Folded(TEXT("C:\\Windows\\System32\\spool\\drivers\\x64")));
    // Any other server name fails with ERROR_INVALID_NAME.
    EXPECT_FALSE(GetPrinterDriverDirectoryW(W(TEXT("\\\\ELSEWHERE")), nullptr, 1, buf, sizeof buf, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(PrinterDataTest, DriverDirectories) {
    struct Case {
        const WCHAR* server;
        const WCHAR* env;
        DWORD level;
        const WCHAR* expect;  // null: fails with err
        DWORD err;
    } cases[] = {
        {nullptr, nullptr, 1, TEXT("C:\\Windows\\System32\\spool\\drivers\\x64"), 0},
        {nullptr, TEXT("Windows x64"), 1, TEXT("C:\\Windows\\System32\\spool\\drivers\\x64"), 0},
        {TEXT(""), TEXT("Windows NT x86"), 1, TEXT("C:\\Windows\\System32\\spool\\drivers\\W32X86"), 0},
        {nullptr, TEXT("Windows 95"), 1, nullptr, ERROR_INVALID_ENVIRONMENT},
        {nullptr, nullptr, 2, nullptr, ERROR_INVALID_LEVEL},
    };
    for (const auto& c : cases) {
        // Failures are tagged with the case's index in cases.
        SCOPED_TRACE(&c - cases);
        DWORD need = 0;
        BYTE buf[512];
        BOOL ok = GetPrinterDriverDirectoryW(W(c.server), W(c.env), c.level, buf, sizeof buf, &need);
        // Cases with no expected path must fail with their err value.
        if (!c.expect) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(GetLastError(), c.err);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(Folded(reinterpret_cast<WCHAR*>(buf)), Folded(c.expect));
        // The size is in bytes with the terminator. "C:\\Windows\\System32\\spool\\drivers\\x64"
        // has 37 characters, so (37 + 1) * 2 = 76.
        EXPECT_EQ(need, (WString(c.expect).size() + 1) * 2);
        // Every success case is level 1, so the level is fixed here. One byte fewer than the
        // reported need must fail, and need is overwritten by that call.
        EXPECT_FALSE(GetPrinterDriverDirectoryW(W(c.server), W(c.env), 1, buf, need - 1, &need));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    }
    DWORD need = 0;
    BYTE buf[512];
    // The print-processor directory is checked once, with a null server and environment.
    ASSERT_TRUE(GetPrintProcessorDirectoryW(nullptr, nullptr, 1, buf, sizeof buf, &need));
    EXPECT_EQ(Folded(reinterpret_cast<WCHAR*>(buf)), Folded(TEXT("C:\\Windows\\System32\\spool\\prtprocs\\x64")));
}


// ---- the sample printer --------------------------------------------------------

using SamplePrinterTest = testsupport::SamplePrinterTest;

// The sample printer as the core's tests find it: its driver with the two
// modules and the sample model description, and printer data kept on it.
TEST_F(SamplePrinterTest, IsInstalledWithTheDriverModulesAndTheModel) {
    HANDLE h = Open(kPrinterName, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    // The printer's level-2 information must name the sample driver.
    auto p2 = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(h, 2, b, n, need); });
    ASSERT_FALSE(p2.empty());
    EXPECT_EQ(S(reinterpret_cast<PRINTER_INFO_2W*>(p2.data())->pDriverName), kDriverName);
    // Level 3 of that driver must point at the same three modules in the x64 version-3 directory.
    auto d3b = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterDriverW(h, nullptr, 3, b, n, need); });
    ASSERT_FALSE(d3b.empty());
    auto* d3 = reinterpret_cast<DRIVER_INFO_3W*>(d3b.data());
    EXPECT_EQ(S(d3->pName), kDriverName);
    const WString dir = TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\");
    EXPECT_EQ(Folded(S(d3->pDriverPath)), Folded(dir + TEXT("Corvel.dll")));
    EXPECT_EQ(Folded(S(d3->pConfigFile)), Folded(dir + TEXT("Ostrel.dll")));
    EXPECT_EQ(Folded(S(d3->pDataFile)), Folded(dir + TEXT("VDLXOF1.VDL")));
    DWORD v = 0x00020001, type = 0, need = 0, got = 0;
    ASSERT_EQ(SetPrinterDataW(h, W(TEXT("ModelVersion")), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    // The value is read back under a lower-case name into a DWORD-sized buffer, and both the value
    // and its type must match.
    EXPECT_EQ(GetPrinterDataW(h, W(TEXT("modelversion")), &type, reinterpret_cast<LPBYTE>(&got), 4, &need), 0u);
    EXPECT_EQ(got, v);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    ClosePrinter(h);
}

}  // namespace

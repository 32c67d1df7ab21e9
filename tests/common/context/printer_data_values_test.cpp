// The printer's data values fetched in one call for a pass of reads: every
// read answers as the value-by-value read of the same name and buffer size
// does (names without regard to case, a value larger than the buffer not read,
// an empty value read, a missing one not), and a printer whose value names are
// not plain ASCII is left to the value-by-value reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/printer_data.h"
#include "tests/support/context_support.h"
#include "tests/support/scratch_fixture.h"

using namespace core;

namespace {

class PrinterDataValuesTest : public coretest::SettingsContextTest {
protected:
    void Set(const WCHAR* name, DWORD type, const std::string& bytes) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), type,
                                  reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data())), DWORD(bytes.size())),
                  DWORD(ERROR_SUCCESS));
    }
};

TEST_F(PrinterDataValuesTest, ReadsAnswerAsTheValueByValueReads) {
    Set(TEXT("rdmLockInfo"), REG_BINARY, std::string("\x01\x02\x03\x04", 4));
    Set(TEXT("Short"), REG_BINARY, std::string("\x7F", 1));
    Set(TEXT("Empty"), REG_BINARY, std::string());
    Set(TEXT("Text"), REG_SZ, std::string("a\0b\0\0\0", 6));
    PrinterDataValues values;
    ASSERT_TRUE(values.Fetch(printer_));
    struct Case {
        const WCHAR* name;
        DWORD size;
        int read;  // worked out by hand
    } cases[] = {
        {TEXT("rdmLockInfo"), 4, 1},  {TEXT("RDMLOCKINFO"), 4, 1}, {TEXT("rdmlockinfo"), 8, 1},
        {TEXT("rdmLockInfo"), 3, 0},  {TEXT("Short"), 4, 1},       {TEXT("Empty"), 2, 1},
        {TEXT("Text"), 6, 1},         {TEXT("Text"), 5, 0},        {TEXT("Missing"), 4, 0},
        {TEXT("rdmLockInf"), 4, 0},   {TEXT("rdmLockInfoX"), 4, 0}, {TEXT(""), 4, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> one(c.size + 2, 0xAA), fetched(c.size + 2, 0xAA);
        const int byValue = ReadPrinterDataValue(printer_, one.data(), c.size, c.name);
        EXPECT_EQ(byValue, c.read) << testsupport::Narrow(c.name) << " " << c.size;
        EXPECT_EQ(values.Read(c.name, fetched.data(), c.size), byValue) << testsupport::Narrow(c.name) << " " << c.size;
        if (byValue) {
            EXPECT_TRUE(one == fetched) << testsupport::Narrow(c.name) << " " << c.size;
        }
    }
    BYTE word[4] = {};
    ASSERT_EQ(values.Read(TEXT("RdmLockInfo"), word, 4), 1);
    EXPECT_EQ(word[0], 1);
    EXPECT_EQ(word[3], 4);
    // A name that is not plain ASCII is not answered from the fetched values.
    const WCHAR umlaut[] = {'N', 0xE4, 'm', 'e', 0};
    EXPECT_EQ(values.Read(umlaut, word, 4), -1);
    values.Forget();
    EXPECT_FALSE(values.Fetched());
    EXPECT_EQ(values.Read(TEXT("rdmLockInfo"), word, 4), -1);
}

TEST_F(PrinterDataValuesTest, ANameThatIsNotPlainAsciiLeavesTheReadsToThePrinter) {
    Set(TEXT("Plain"), REG_BINARY, std::string("\x01", 1));
    const WCHAR sharpS[] = {'S', 't', 'r', 'a', 0xDF, 'e', 0};
    Set(sharpS, REG_BINARY, std::string("\x02", 1));
    PrinterDataValues values;
    EXPECT_FALSE(values.Fetch(printer_));
    EXPECT_FALSE(values.Fetched());
    BYTE b = 0;
    EXPECT_EQ(values.Read(TEXT("Plain"), &b, 1), -1);
}

TEST_F(PrinterDataValuesTest, AHandleWithoutThePrinterIsNotFetched) {
    PrinterDataValues values;
    EXPECT_FALSE(values.Fetch(nullptr));
    EXPECT_FALSE(values.Fetched());
}

// A value of the printer's own key is removed by name without case; a
// second removal finds nothing. Wine's spooler removes nothing, but the call
// returns there (the unkeyed call would end the process).
TEST_F(PrinterDataValuesTest, AValueIsDeletedFromThePrintersOwnKey) {
    Set(TEXT("ZMFSave"), REG_DWORD, std::string("\x01\0\0\0", 4));
    const DWORD first = DeletePrinterDataValue(printer_, TEXT("zmfsave"));
    VDLX_SKIP_ON_WINE("Wine's spooler deletes no printer data");
    EXPECT_EQ(first, DWORD(ERROR_SUCCESS));
    BYTE word[4] = {};
    EXPECT_EQ(ReadPrinterDataValue(printer_, word, 4, TEXT("ZMFSave")), 0);
    EXPECT_EQ(DeletePrinterDataValue(printer_, TEXT("ZMFSave")), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DeletePrinterDataValue(printer_, nullptr), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace

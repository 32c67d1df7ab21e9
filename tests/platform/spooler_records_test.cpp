// The spooler's printer records as a process keeps them: parsed once and
// kept while unchanged, changes by another process or handle seen at the next
// call, printer data of thousands of values kept whole, and the data log's
// incomplete or damaged lines.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

LPWSTR W(const std::u16string& s) { return const_cast<LPWSTR>(s.c_str()); }

std::u16string Name(const char* prefix, int i) {
    std::u16string out;
    for (const char* p = prefix; *p; ++p) out.push_back(static_cast<char16_t>(*p));
    for (char c : std::to_string(i)) out.push_back(static_cast<char16_t>(c));
    return out;
}

class SpoolerRecordsTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        VX_DRIVER_SETUP d{u"Drv", u"Corvel.dll", u"Ostrel.dll", u"VDLXOF1.VDL", nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(VxSpoolerInstallDriver(&d), static_cast<DWORD>(ERROR_SUCCESS));
        VX_PRINTER_SETUP p{u"P1", u"Drv", nullptr, 0, nullptr, nullptr, nullptr};
        ASSERT_EQ(VxSpoolerAddPrinter(&p), static_cast<DWORD>(ERROR_SUCCESS));
    }

    static HANDLE Open(ACCESS_MASK access) {
        PRINTER_DEFAULTSW def{nullptr, nullptr, access};
        HANDLE h = nullptr;
        return OpenPrinterW(const_cast<LPWSTR>(u"P1"), &h, &def) ? h : nullptr;
    }

    // Runs FN in a child process (a process of its own on the same machine
    // directory, with nothing kept from this one); true when it answers true.
    bool InChild(const std::function<bool()>& fn) {
        pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            VxMachineSetRoot(Root().c_str());  // drops every record the parent had read
            _exit(fn() ? 0 : 1);
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string PrintersDir() const { return Root() + "/spooler/printers"; }

    std::vector<std::string> DataLogs() const {
        std::vector<std::string> logs;
        for (const auto& e : fs::directory_iterator(PrintersDir()))
            if (e.path().extension() == ".log") logs.push_back(e.path().filename().string());
        return logs;
    }
};

// The value each name carries in the round-trip test: its type and bytes
// follow from its number, so any reader can check it.
DWORD TypeOf(int i) { return i % 3 == 0 ? REG_DWORD : i % 3 == 1 ? REG_BINARY : REG_SZ; }
std::string BytesOf(int i, int round) {
    if (TypeOf(i) == REG_DWORD) {
        DWORD v = static_cast<DWORD>(i * 7 + round);
        return std::string(reinterpret_cast<const char*>(&v), 4);
    }
    std::string b(static_cast<size_t>(i % 37), static_cast<char>('a' + round));
    for (size_t k = 0; k < b.size(); k += 5) b[k] = static_cast<char>(i + k);
    return b;
}

bool SetValue(HANDLE h, int i, int round) {
    std::string b = BytesOf(i, round);
    return SetPrinterDataW(h, W(Name("Value", i)), TypeOf(i), reinterpret_cast<LPBYTE>(b.data()),
                           static_cast<DWORD>(b.size())) == ERROR_SUCCESS;
}

bool HasValue(HANDLE h, int i, int round) {
    std::string want = BytesOf(i, round), got(64, '\0');
    DWORD type = 0, need = 0;
    return GetPrinterDataW(h, W(Name("Value", i)), &type, reinterpret_cast<LPBYTE>(got.data()),
                           static_cast<DWORD>(got.size()), &need) == ERROR_SUCCESS &&
           type == TypeOf(i) && got.substr(0, need) == want;
}

bool IsMissing(HANDLE h, int i) {
    DWORD type = 0, need = 0;
    BYTE buf[64];
    return GetPrinterDataW(h, W(Name("Value", i)), &type, buf, sizeof buf, &need) == ERROR_FILE_NOT_FOUND;
}

// Ten thousand values, every third replaced and every seventh deleted, read
// back by name and in creation order: through the writing handle, by another
// process while the handle is open (record plus data log), and after the
// handle closed (the record alone).
TEST_F(SpoolerRecordsTest, PrinterDataOfTenThousandValuesRoundTrips) {
    constexpr int kCount = 10000;
    auto expected = [](int i) { return i % 7 == 0 ? -1 : i % 3 == 0 ? 1 : 0; };  // -1 deleted, else the round
    auto check = [&](HANDLE h) {
        for (int i = 0; i < kCount; ++i)
            if (expected(i) < 0 ? !IsMissing(h, i) : !HasValue(h, i, expected(i))) return false;
        // Enumeration: creation order, deleted values left out, replaced ones in place.
        DWORD index = 0;
        for (int i = 0; i < kCount; ++i) {
            if (expected(i) < 0) continue;
            WCHAR name[32];
            BYTE data[64];
            DWORD needName = 0, type = 0, needData = 0;
            if (EnumPrinterDataW(h, index++, name, sizeof name, &needName, &type, data, sizeof data, &needData) !=
                    ERROR_SUCCESS ||
                std::u16string(name) != Name("Value", i))
                return false;
        }
        WCHAR name[32];
        DWORD needName = 0, type = 0;
        return EnumPrinterDataW(h, index, name, sizeof name, &needName, &type, nullptr, 0, nullptr) ==
               ERROR_NO_MORE_ITEMS;
    };

    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(SetValue(h, i, 0)) << i;
    for (int i = 0; i < kCount; i += 3) ASSERT_TRUE(SetValue(h, i, 1)) << i;
    for (int i = 0; i < kCount; i += 7) ASSERT_EQ(DeletePrinterDataW(h, W(Name("Value", i))), 0u) << i;
    EXPECT_TRUE(check(h));
    EXPECT_TRUE(InChild([&] {
        HANDLE r = Open(PRINTER_ACCESS_USE);
        return r && check(r);
    }));
    ClosePrinter(h);
    EXPECT_TRUE(DataLogs().empty()) << DataLogs()[0];
    EXPECT_TRUE(InChild([&] {
        HANDLE r = Open(PRINTER_ACCESS_USE);
        return r && check(r);
    }));
}

// A reader that has read the printer sees every kind of change another
// process makes afterwards, at its next call.
TEST_F(SpoolerRecordsTest, ChangesOfAnotherProcessAreSeen) {
    struct Case {
        const char* what;
        std::function<bool(HANDLE)> change;  // in the child, on an administrator's handle
        std::function<bool(HANDLE)> seen;    // in this process, on the reader's handle
    } cases[] = {
        {"a new value", [](HANDLE w) { return SetValue(w, 1, 0); }, [](HANDLE r) { return HasValue(r, 1, 0); }},
        {"a replaced value", [](HANDLE w) { return SetValue(w, 1, 2); }, [](HANDLE r) { return HasValue(r, 1, 2); }},
        {"a deleted value", [](HANDLE w) { return DeletePrinterDataW(w, W(Name("Value", 1))) == 0; },
         [](HANDLE r) { return IsMissing(r, 1); }},
        {"values enough to fold the log into the record",
         [](HANDLE w) {
             for (int i = 0; i < 3000; ++i)
                 if (!SetValue(w, i, 3)) return false;
             return true;
         },
         [](HANDLE r) {
             for (int i = 0; i < 3000; ++i)
                 if (!HasValue(r, i, 3)) return false;
             return true;
         }},
        {"a rewritten record",
         [](HANDLE w) {
             PRINTER_INFO_2W in{};
             in.pComment = const_cast<LPWSTR>(u"changed elsewhere");
             in.Attributes = PRINTER_ATTRIBUTE_LOCAL;
             return SetPrinterW(w, 2, reinterpret_cast<LPBYTE>(&in), 0) != FALSE;
         },
         [](HANDLE r) {
             DWORD need = 0;
             GetPrinterW(r, 2, nullptr, 0, &need);
             std::vector<BYTE> buf(need);
             return GetPrinterW(r, 2, buf.data(), need, &need) &&
                    std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pComment) == u"changed elsewhere" &&
                    HasValue(r, 2999, 3);
         }},
    };
    HANDLE r = Open(PRINTER_ACCESS_USE);
    ASSERT_NE(r, nullptr);
    for (const auto& c : cases) {
        DWORD need = 0;
        GetPrinterW(r, 2, nullptr, 0, &need);  // the record is read (and kept) before the change
        // The child ends without closing its handle, so its data changes stay
        // in the data log, as while a writer is still at work.
        ASSERT_TRUE(InChild([&] {
            HANDLE w = Open(PRINTER_ALL_ACCESS);
            return w && c.change(w);
        })) << c.what;
        EXPECT_TRUE(c.seen(r)) << c.what;
    }
    // The printer deleted by another process: the handle answers as for a removed printer.
    ASSERT_TRUE(InChild([] { return VxSpoolerDeletePrinter(u"P1") == ERROR_SUCCESS; }));
    DWORD need = 0;
    EXPECT_FALSE(GetPrinterW(r, 2, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    ClosePrinter(r);
}

// A reader that has checked a record whose files are old answers the next
// change of another process too: a value added, replaced with one of the same
// size, deleted, and the record rewritten.
TEST_F(SpoolerRecordsTest, ChangesOfAnotherProcessAreSeenOnceTheRecordIsOld) {
    struct Case {
        const char* what;
        std::function<bool(HANDLE)> change;  // in the child, on an administrator's handle
        std::function<bool(HANDLE)> seen;    // in this process, on the reader's handle
    } cases[] = {
        {"a new value", [](HANDLE w) { return SetValue(w, 3, 0); }, [](HANDLE r) { return HasValue(r, 3, 0); }},
        {"a replaced value of the same size", [](HANDLE w) { return SetValue(w, 3, 1); },
         [](HANDLE r) { return HasValue(r, 3, 1); }},
        {"a deleted value", [](HANDLE w) { return DeletePrinterDataW(w, W(Name("Value", 3))) == 0; },
         [](HANDLE r) { return IsMissing(r, 3); }},
        {"a rewritten record",
         [](HANDLE w) {
             PRINTER_INFO_2W in{};
             in.pComment = const_cast<LPWSTR>(u"old news");
             in.Attributes = PRINTER_ATTRIBUTE_LOCAL;
             return SetPrinterW(w, 2, reinterpret_cast<LPBYTE>(&in), 0) != FALSE;
         },
         [](HANDLE r) {
             DWORD need = 0;
             GetPrinterW(r, 2, nullptr, 0, &need);
             std::vector<BYTE> buf(need);
             return GetPrinterW(r, 2, buf.data(), need, &need) &&
                    std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pComment) == u"old news";
         }},
        {"a value after the rewrite", [](HANDLE w) { return SetValue(w, 4, 2); },
         [](HANDLE r) { return HasValue(r, 4, 2); }},
    };
    HANDLE r = Open(PRINTER_ACCESS_USE);
    ASSERT_NE(r, nullptr);
    for (const auto& c : cases) {
        // Read once the files' times are older than the clock tick of the
        // read, so the reader trusts one look at the record from then on.
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        EXPECT_FALSE(c.seen(r)) << c.what;
        EXPECT_FALSE(c.seen(r)) << c.what;
        ASSERT_TRUE(InChild([&] {
            HANDLE w = Open(PRINTER_ALL_ACCESS);
            return w && c.change(w);
        })) << c.what;
        EXPECT_TRUE(c.seen(r)) << c.what;
    }
    ClosePrinter(r);
}

// A handle's printer data calls, which keep answering from the record they
// last confirmed while no writer has changed any record, see every writer's
// change at their very next call: a handle of this process, another process
// setting, deleting, folding its log into the record, rewriting the record
// for a job, and deleting the printer. The reader makes only data calls, so
// nothing else looks at the files in between.
TEST_F(SpoolerRecordsTest, DataCallsSeeEveryWriterAtTheirNextCall) {
    auto inChild = [this](std::function<bool(HANDLE)> change) {
        return InChild([&] {
            HANDLE w = Open(PRINTER_ALL_ACCESS);
            return w && change(w);
        });
    };
    auto enumerated = [](HANDLE r) {
        DWORD count = 0;
        WCHAR name[32];
        DWORD needName = 0, type = 0;
        while (EnumPrinterDataW(r, count, name, sizeof name, &needName, &type, nullptr, 0, nullptr) == ERROR_SUCCESS)
            ++count;
        return count;
    };
    HANDLE other = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* what;
        std::function<bool()> change;
        std::function<bool(HANDLE)> seen;  // on the reader's handle
    } cases[] = {
        {"another handle sets", [&] { return SetValue(other, 7, 0); }, [](HANDLE r) { return HasValue(r, 7, 0); }},
        {"another handle replaces (same size)", [&] { return SetValue(other, 7, 1); },
         [](HANDLE r) { return HasValue(r, 7, 1); }},
        {"another handle deletes", [&] { return DeletePrinterDataExW(other, u"PrinterDriverData", u"Value7") == 0; },
         [](HANDLE r) { return IsMissing(r, 7); }},
        {"another process sets", [&] { return inChild([](HANDLE w) { return SetValue(w, 8, 0); }); },
         [](HANDLE r) { return HasValue(r, 8, 0); }},
        {"another process replaces (same size)", [&] { return inChild([](HANDLE w) { return SetValue(w, 8, 1); }); },
         [](HANDLE r) { return HasValue(r, 8, 1); }},
        {"another process sets a second value", [&] { return inChild([](HANDLE w) { return SetValue(w, 9, 0); }); },
         [&](HANDLE r) { return enumerated(r) == 2; }},
        {"another process deletes",
         [&] { return inChild([](HANDLE w) { return DeletePrinterDataW(w, W(Name("Value", 8))) == 0; }); },
         [&](HANDLE r) { return IsMissing(r, 8) && enumerated(r) == 1; }},
        {"another process folds its log into the record",
         [&] { return inChild([](HANDLE w) { return SetValue(w, 10, 0) && ClosePrinter(w); }); },
         [](HANDLE r) { return HasValue(r, 10, 0); }},
        {"another process queues a job after a change",
         [&] {
             return inChild([](HANDLE w) {
                 VX_JOB_SETUP job{u"doc", u"user", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0};
                 DWORD id = 0;
                 return SetValue(w, 10, 2) && VxSpoolerAddJob(u"P1", &job, &id) == ERROR_SUCCESS;
             });
         },
         [](HANDLE r) { return HasValue(r, 10, 2); }},
        {"another process deletes the printer",
         [&] { return InChild([] { return VxSpoolerDeletePrinter(u"P1") == ERROR_SUCCESS; }); },
         [](HANDLE r) {
             DWORD type = 0, need = 0;
             BYTE buf[64];
             return GetPrinterDataW(r, W(Name("Value", 9)), &type, buf, sizeof buf, &need) ==
                    ERROR_INVALID_PRINTER_NAME;
         }},
    };
    HANDLE r = Open(PRINTER_ACCESS_USE);
    ASSERT_NE(r, nullptr);
    for (const auto& c : cases) {
        EXPECT_FALSE(c.seen(r)) << c.what;
        EXPECT_FALSE(c.seen(r)) << c.what;
        ASSERT_TRUE(c.change()) << c.what;
        EXPECT_TRUE(c.seen(r)) << c.what;
    }
    ClosePrinter(r);
    ClosePrinter(other);
}

// A record edited by hand (not through the spooler) is seen by the calls
// that look at the files (opening by name, the printer's information), and
// by the data calls of every handle from then on.
TEST_F(SpoolerRecordsTest, ARecordEditedByHandIsSeenOnceAFileLookingCallRan) {
    HANDLE w = Open(PRINTER_ALL_ACCESS), r = Open(PRINTER_ACCESS_USE);
    ASSERT_TRUE(w && r);
    ASSERT_TRUE(SetValue(w, 1, 0));
    ASSERT_TRUE(ClosePrinter(w));  // folded into the record
    ASSERT_TRUE(HasValue(r, 1, 0));
    // Each look follows a rename of the value by hand (to a name of another
    // length, so the record's size tells the edit apart).
    const std::string record = PrintersDir() + "/P1.printer";
    struct Case {
        const char* what;
        const char16_t* renamed;
        std::function<bool()> look;
    } looks[] = {
        {"opening by name", u"HandEdited1",
         [] {
             HANDLE h = Open(PRINTER_ACCESS_USE);
             return h && ClosePrinter(h);
         }},
        {"the printer's information", u"Hand2",
         [r] {
             DWORD need = 0;
             GetPrinterW(r, 2, nullptr, 0, &need);
             return need > 0;
         }},
    };
    std::u16string name = u"Value1";
    DWORD type = 0, need = 0;
    BYTE buf[64];
    for (const auto& c : looks) {
        std::string text = ReadHostFile(record);
        const std::string from = "\"" + std::string(name.begin(), name.end()) + "\"";
        const std::u16string to16 = c.renamed;
        const std::string to = "\"" + std::string(to16.begin(), to16.end()) + "\"";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, from.size(), to);
        WriteHostFile(record, text);
        ASSERT_TRUE(c.look()) << c.what;
        EXPECT_EQ(GetPrinterDataW(r, W(name), &type, buf, sizeof buf, &need), static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
            << c.what;
        EXPECT_EQ(GetPrinterDataW(r, W(to16), &type, buf, sizeof buf, &need), static_cast<DWORD>(ERROR_SUCCESS))
            << c.what;
        name = to16;
    }
    ClosePrinter(r);
}

// Without the change counter (its file is not one: another program's folder
// in its place) the data calls look at the files on every call, and a change
// of printer data is refused rather than made unseen.
TEST_F(SpoolerRecordsTest, WithoutTheChangeCounterDataCallsLookAtTheFiles) {
    HANDLE w = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(SetValue(w, 1, 0));
    ASSERT_TRUE(ClosePrinter(w));
    // A new machine directory on the same folder maps the counter again.
    const std::string counter = Root() + "/locks/spooler-records.counter";
    fs::remove(counter);
    fs::create_directories(counter);
    VxMachineSetRoot(Root().c_str());
    HANDLE r = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(HasValue(r, 1, 0));
    const std::string record = PrintersDir() + "/P1.printer";
    std::string text = ReadHostFile(record);
    const size_t at = text.find("\"Value1\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "\"HandEdited1\"");  // another size: the record's size tells the edit apart
    WriteHostFile(record, text);
    EXPECT_TRUE(IsMissing(r, 1));
    BYTE b = 1;
    EXPECT_EQ(SetPrinterDataW(r, W(u"Value2"), REG_BINARY, &b, 1), static_cast<DWORD>(ERROR_CANTWRITE));
    ClosePrinter(r);
}

// Two handles of one process: a value one sets while the other is open is
// seen by the other, and a handle that closes leaves the values to the other.
TEST_F(SpoolerRecordsTest, ChangesOfAnotherHandleAreSeen) {
    HANDLE a = Open(PRINTER_ALL_ACCESS), b = Open(PRINTER_ALL_ACCESS);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(SetValue(a, 5, 0));
    EXPECT_TRUE(HasValue(b, 5, 0));
    ASSERT_TRUE(SetValue(b, 5, 1));
    ClosePrinter(b);
    EXPECT_TRUE(HasValue(a, 5, 1));
    ASSERT_TRUE(SetValue(a, 6, 0));
    ClosePrinter(a);
    HANDLE c = Open(PRINTER_ACCESS_USE);
    EXPECT_TRUE(HasValue(c, 5, 1) && HasValue(c, 6, 0));
    ClosePrinter(c);
}

// The data log's last line without its line end (a writer that died in the
// middle, or one still writing) is not taken, and the next change cuts it; a
// complete line that does not parse makes the printer damaged, as a record
// that does not parse does.
TEST_F(SpoolerRecordsTest, DataLogTailsAndDamage) {
    struct Case {
        const char* what;
        std::string appended;  // to the log, after one good value
        bool damaged;
    } cases[] = {
        {"a cut line", "data \"PrinterDriverData\" \"Value9\" REG_DWORD 0900", false},
        {"a cut escape", "erase \"PrinterDriverData\" \"Val\\u00", false},
        {"an unknown keyword", "drop \"PrinterDriverData\" \"Value1\"\n", true},
        {"a data line with too few fields", "data \"PrinterDriverData\" \"Value1\"\n", true},
        {"odd hex digits", "data \"PrinterDriverData\" \"Value1\" REG_BINARY 123\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VxSpoolerDeletePrinter(u"P1");
        VX_PRINTER_SETUP p{u"P1", u"Drv", nullptr, 0, nullptr, nullptr, nullptr};
        ASSERT_EQ(VxSpoolerAddPrinter(&p), 0u);
        HANDLE w = Open(PRINTER_ALL_ACCESS);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(SetValue(w, 1, 0));
        std::vector<std::string> logs = DataLogs();
        ASSERT_EQ(logs.size(), 1u);
        {
            std::string log = ReadHostFile(PrintersDir() + "/" + logs[0]);
            WriteHostFile(PrintersDir() + "/" + logs[0], log + c.appended);
        }
        HANDLE r = nullptr;
        EXPECT_EQ(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &r, nullptr), !c.damaged);
        if (c.damaged) {
            DWORD type = 0, need = 0;
            BYTE buf[8];
            EXPECT_EQ(GetPrinterDataW(w, W(Name("Value", 1)), &type, buf, sizeof buf, &need),
                      static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
            EXPECT_EQ(SetPrinterDataW(w, W(Name("Value", 2)), REG_BINARY, buf, 1),
                      static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
        } else {
            EXPECT_TRUE(HasValue(r, 1, 0));
            EXPECT_TRUE(IsMissing(r, 9));
            ASSERT_TRUE(SetValue(w, 2, 0));
            EXPECT_TRUE(InChild([] {
                HANDLE n = Open(PRINTER_ACCESS_USE);
                return n && HasValue(n, 1, 0) && HasValue(n, 2, 0) && IsMissing(n, 9);
            }));
            ClosePrinter(r);
        }
        ClosePrinter(w);
    }
}

}  // namespace

// The output libraries the rendering module loads, as test fixtures: every
// spool-library variant installed as Kelvast.DLL and every filter plug-in
// variant, loaded through LoadLibraryW by their Windows names, called as the
// driver calls them; their captures hold the bytes and the write sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"
#include "tests/support/output_capture.h"

namespace {

using testsupport::OutputCapture;

using StartDocFn = HANDLE (*)(HANDLE, DWORD);
using WriteFn = BOOL (*)(HANDLE, LPVOID, DWORD, LPDWORD);
using HandleFn = BOOL (*)(HANDLE);
using OpenFn = BOOL (*)(HANDLE*, const char* const*);
using FilterStartDocFn = BOOL (*)(HANDLE, HANDLE, DWORD);
using GetInterfaceFn = int (*)(DWORD, void**);
using DisposeFn = void (*)(void*);

// The directory under which the libraries are installed; Install appends each file name with a
// backslash.
const std::u16string kDriverDir = testsupport::kOutputDriverDir;

template <class Fn>
Fn Proc(HMODULE h, const char* name) {
    // GetProcAddress gives a null pointer for a name the library does not export. The absent
    // DrvSplStartDocEx is detected this way, and cast through void* to the wanted pointer type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

// An entry of the filter's packed operations table at its byte offset.
template <class Fn>
Fn TableEntry(const void* table, std::size_t offset) {
    // The table is packed, so an entry can sit at an address not aligned for a pointer; copying
    // the bytes reads it at any offset.
    Fn fn;
    std::memcpy(&fn, static_cast<const std::uint8_t*>(table) + offset, sizeof fn);
    return fn;
}

std::string Pattern(std::size_t n) {
    // Byte i is (7 * i + 3) mod 256: 3, 10, 17 and so on. The pattern repeats every 256 bytes, so
    // a capture that reordered or dropped a stretch would differ from it.
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 7 + 3) & 0xFF);
    return s;
}

class OutputFixtureTest : public testsupport::MachineTest {
protected:
    void Install(const std::string& built, const std::u16string& name) {
        // Host maps the driver path into the machine's directory tree; the library keeps the name
        // given here, not its build name.
        testsupport::InstallBuiltLibrary(built, Host(kDriverDir + u"\\" + name));
    }
    // The capture writes under this base; its log file is this path with ".log".
    std::string Base() const { return Root() + "/capture"; }
    // A fixed handle value that the test never dereferences. Its %p text is compared with the
    // start-document line in the capture.
    HANDLE Printer() const { return reinterpret_cast<HANDLE>(std::uintptr_t(0x5150)); }
};

// ---- spool library ----

struct SpoolCase {
    const char* built;
    // False for the variant that lacks DrvSplStartDocEx, so the test falls back to DrvSplStartDoc.
    bool hasStartDocEx;
    int writeResult;    // what a failing write answers
    // 0 for a full count, -1 for a short write (4095 of 4096), and -4096 for a failed write that
    // reports nothing written.
    long writtenDelta;  // written count minus the length of a failing write
};

const SpoolCase kSpoolCases[] = {
    {"VxSplFull.dll", true, TRUE, 0},
    {"VxSplNoStartDocEx.dll", false, TRUE, 0},
    {"VxSplShortWrite.dll", true, TRUE, -1},
    {"VxSplFailWrite.dll", true, FALSE, -4096},
};

TEST_F(OutputFixtureTest, SpoolVariantsLoadAsKelvastAndCaptureBytesAndWriteSizes) {
    for (const SpoolCase& c : kSpoolCases) {
        SCOPED_TRACE(c.built);
        Install(c.built, u"Kelvast.DLL");
        OutputCapture capture(Base());
        capture.FailAfter(1);  // the second write is the one that fails or falls short
        HMODULE h = LoadLibraryW(u"Kelvast.DLL");
        ASSERT_NE(h, nullptr) << GetLastError();
        auto startEx = Proc<StartDocFn>(h, "DrvSplStartDocEx");
        auto start = Proc<StartDocFn>(h, "DrvSplStartDoc");
        auto write = Proc<WriteFn>(h, "DrvSplWritePrinter");
        auto startPage = Proc<HandleFn>(h, "DrvSplStartPage");
        auto endPage = Proc<HandleFn>(h, "DrvSplEndPage");
        auto endDoc = Proc<HandleFn>(h, "DrvSplEndDoc");
        auto close = Proc<HandleFn>(h, "DrvSplClose");
        EXPECT_EQ(startEx != nullptr, c.hasStartDocEx);
        ASSERT_TRUE(start && write && startPage && endPage && endDoc && close);

        // The Ex entry is used when exported. The 42 shows up after the handle in the captured
        // start line.
        HANDLE out = (startEx ? startEx : start)(Printer(), 42);
        ASSERT_NE(out, nullptr);
        startPage(out);
        const std::string first = Pattern(10), second = Pattern(4096);
        DWORD written = 0;
        EXPECT_TRUE(write(out, const_cast<char*>(first.data()), DWORD(first.size()), &written));
        EXPECT_EQ(written, first.size());
        written = 0;
        EXPECT_EQ(write(out, const_cast<char*>(second.data()), DWORD(second.size()), &written), c.writeResult);
        // Written is 4096, 4095 or 0 across the variants.
        EXPECT_EQ(long(written), long(second.size()) + c.writtenDelta);
        endPage(out);
        endDoc(out);
        close(out);
        EXPECT_TRUE(FreeLibrary(h));

        const std::string startName = c.hasStartDocEx ? "DrvSplStartDocEx" : "DrvSplStartDoc";
        char printer[32];
        std::snprintf(printer, sizeof printer, "%p", static_cast<void*>(Printer()));
        const std::vector<std::string> expected = {startName + " " + printer + " 42", "DrvSplStartPage", "write 10",
                                                   "write 4096", "DrvSplEndPage", "DrvSplEndDoc", "DrvSplClose"};
        EXPECT_EQ(capture.Calls(), expected);
        // Even the short and failing writes leave all requested bytes in the capture, and the
        // sizes are the requested lengths.
        EXPECT_EQ(capture.Bytes(), first + second);
        EXPECT_EQ(capture.WriteSizes(), (std::vector<std::size_t>{10, 4096}));
    }
}

TEST_F(OutputFixtureTest, SpoolWriteWithAnotherHandleIsLoggedAsForeign) {
    Install("VxSplFull.dll", u"Kelvast.DLL");
    OutputCapture capture(Base());
    HMODULE h = LoadLibraryW(u"Kelvast.DLL");
    ASSERT_NE(h, nullptr);
    auto write = Proc<WriteFn>(h, "DrvSplWritePrinter");
    DWORD written = 0;
    char byte = 'x';
    // A handle other than the one a start call returned is still written and answered with TRUE,
    // but logged as foreign.
    EXPECT_TRUE(write(nullptr, &byte, 1, &written));
    EXPECT_EQ(capture.Calls(), (std::vector<std::string>{"write 1 foreign handle"}));
    FreeLibrary(h);
}

TEST_F(OutputFixtureTest, WithoutCaptureVariableNothingIsRecorded) {
    Install("VxSplFull.dll", u"Kelvast.DLL");
    // Loaded by a lower-case name: Windows library names match without regard to case.
    HMODULE h = LoadLibraryW(u"kelvast.dll");
    ASSERT_NE(h, nullptr);
    HANDLE out = Proc<StartDocFn>(h, "DrvSplStartDocEx")(Printer(), 1);
    DWORD written = 0;
    char byte = 'x';
    EXPECT_TRUE(Proc<WriteFn>(h, "DrvSplWritePrinter")(out, &byte, 1, &written));
    EXPECT_EQ(written, 1u);
    FreeLibrary(h);
    // With no OutputCapture set up, no log file appears.
    EXPECT_FALSE(std::filesystem::exists(Base() + ".log"));
}

// ---- filter plug-ins ----

struct FilterRun {
    bool loaded = false;
    // The value IVDLXGetInterface returned; 0 means refused.
    int interface = 0;
    BOOL opened = FALSE;
    BOOL pageEnded = FALSE;
};

class FilterTest : public OutputFixtureTest {
protected:
    // Loads the variant as VxFilter.dll and drives it as the driver does:
    // get the interface, open with the candidate paths, start the document
    // and a page, write, end the page and the document, close, dispose.
    FilterRun Drive(const std::string& built, const std::string& payload) {
        // Each stage runs only when the one before succeeded. The interface is disposed only when
        // a table was given, and the library is always freed once loaded.
        FilterRun run;
        Install(built, u"VxFilter.dll");
        HMODULE h = LoadLibraryW(u"VxFilter.dll");
        if (!h) return run;
        run.loaded = true;
        auto get = Proc<GetInterfaceFn>(h, "IVDLXGetInterface");
        auto dispose = Proc<DisposeFn>(h, "IVDLXDisposeInterface");
        EXPECT_TRUE(get && dispose);
        void* table = nullptr;
        run.interface = get(256, &table);
        if (run.interface && table) {
            // A null-terminated list; the good filter logs the count of two and the paths joined
            // by '|'.
            const char* candidates[] = {"C:\\Filters\\VxFilter.dll", "C:\\Drivers\\Kelvast.DLL", nullptr};
            HANDLE out = nullptr;
            // Entries sit 8 bytes apart from offset 4: open 4, close 12, start document 20, end
            // document 28, start page 36, end page 44, write 52. They are called in the driver's
            // order.
            run.opened = TableEntry<OpenFn>(table, 4)(&out, candidates);
            if (run.opened) {
                TableEntry<FilterStartDocFn>(table, 20)(out, Printer(), 7);
                TableEntry<HandleFn>(table, 36)(out);
                DWORD written = 0;
                EXPECT_TRUE(TableEntry<WriteFn>(table, 52)(out, const_cast<char*>(payload.data()), DWORD(payload.size()),
                                                            &written));
                EXPECT_EQ(written, payload.size());
                // The one result kept from the later calls: the variant named for it fails here.
                run.pageEnded = TableEntry<HandleFn>(table, 44)(out);
                TableEntry<HandleFn>(table, 28)(out);
                TableEntry<HandleFn>(table, 12)(out);
            }
            dispose(table);
        }
        FreeLibrary(h);
        return run;
    }
};

TEST_F(FilterTest, GoodFilterTakesTheStreamThroughItsPackedTable) {
    OutputCapture capture(Base());
    const std::string payload = Pattern(300);
    const FilterRun run = Drive("VxFilterGood.dll", payload);
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.interface, 1);
    EXPECT_TRUE(run.opened);
    EXPECT_TRUE(run.pageEnded);
    char printer[32];
    std::snprintf(printer, sizeof printer, "%p", static_cast<void*>(Printer()));
    EXPECT_EQ(capture.Calls(),
              (std::vector<std::string>{"IVDLXGetInterface 256", "open 2 C:\\Filters\\VxFilter.dll|C:\\Drivers\\Kelvast.DLL",
                                        std::string("startDoc ") + printer + " 7", "startPage", "write 300", "endPage",
                                        "endDoc", "close", "IVDLXDisposeInterface"}));
    EXPECT_EQ(capture.Bytes(), payload);
    EXPECT_EQ(capture.WriteSizes(), std::vector<std::size_t>{300});
}

TEST_F(FilterTest, GoodFilterRefusesAnotherInterfaceVersion) {
    OutputCapture capture(Base());
    Install("VxFilterGood.dll", u"VxFilter.dll");
    HMODULE h = LoadLibraryW(u"VxFilter.dll");
    ASSERT_NE(h, nullptr);
    void* table = nullptr;
    // Any version other than 256 is refused with 0, and the table is left null.
    EXPECT_EQ(Proc<GetInterfaceFn>(h, "IVDLXGetInterface")(255, &table), 0);
    EXPECT_EQ(table, nullptr);
    FreeLibrary(h);
}

TEST_F(FilterTest, FailingVariantsFailWhereTheyAreNamedFor) {
    // One capture serves all four runs, so the captured bytes show that only the last run wrote.
    OutputCapture capture(Base());
    const FilterRun unloadable = Drive("VxFilterUnloadable.dll", "x");
    EXPECT_FALSE(unloadable.loaded);
    // Drive makes no Windows call after the failed LoadLibraryW, so the loader's error is still
    // the last one.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));

    const FilterRun refused = Drive("VxFilterRefused.dll", "x");
    EXPECT_TRUE(refused.loaded);
    EXPECT_EQ(refused.interface, 0);

    const FilterRun openFails = Drive("VxFilterOpenFails.dll", "x");
    EXPECT_NE(openFails.interface, 0);
    EXPECT_FALSE(openFails.opened);

    const FilterRun pageEndFails = Drive("VxFilterPageEndFails.dll", "abc");
    EXPECT_TRUE(pageEndFails.opened);
    EXPECT_FALSE(pageEndFails.pageEnded);
    // The refused and unopened runs never reached a write, so their "x" is absent.
    EXPECT_EQ(capture.Bytes(), "abc");
}

}  // namespace

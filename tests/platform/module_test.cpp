// Module loading: search by bare name, paths, case, reference counts, DllMain
// attach/detach/refusal, GetProcAddress, GetModuleHandle(Ex)W,
// GetModuleFileNameW truncation, built-in modules and the deliverables.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Bare names are searched in this folder first, ahead of kSystemDir, as
// BareNamesSearchTheDriverDirectoryBeforeTheSystemDirectory checks.
const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
const std::u16string kSystemDir = u"C:\\Windows\\System32";

// Formats a handle with %p so it can be compared with the handle text in the probe's log lines.
std::string HandleText(HMODULE h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(h));
    return buf;
}

class ModuleTest : public testsupport::MachineTest {
protected:
    // The probe library writes its attach and detach lines to the file named by VDLX_PROBE_LOG,
    // here one under this test's machine root. VDLX_PROBE_REFUSE is cleared so a refusal set
    // earlier cannot make this test's loads fail.
    void SetUp() override {
        MachineTest::SetUp();
        log_ = Root() + "/probe.log";
        ::setenv("VDLX_PROBE_LOG", log_.c_str(), 1);
        ::unsetenv("VDLX_PROBE_REFUSE");
    }
    // Clears both variables before the base teardown so no later test inherits them.
    void TearDown() override {
        ::unsetenv("VDLX_PROBE_LOG");
        ::unsetenv("VDLX_PROBE_REFUSE");
        MachineTest::TearDown();
    }

    // Copies a built library into a Windows folder of the machine under NAME.
    void Install(const std::string& built, const std::u16string& dir, const std::u16string& name) {
        // Maps the Windows path to its host file and creates any missing parent folders, for
        // example C:\Vendor\Bin, which the machine's initial tree does not contain.
        std::string to = Host(dir + u"\\" + name);
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(testsupport::BinDir() + "/" + built, to, fs::copy_options::overwrite_existing);
    }
    void InstallProbe(const std::u16string& name = u"VxProbe.dll") { Install("VxProbe.dll", kDriverDir, name); }

    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadHostFile(log_));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    // Converts the FARPROC through void* to the requested function-pointer type. A missing export
    // gives a null pointer of that type.
    template <class Fn>
    Fn Proc(HMODULE h, const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(h, name)));
    }

    std::string log_;
};

TEST_F(ModuleTest, DeliverablesLoadByBareNameAndAttach) {
    // Each deliverable is installed under its own name and loaded once, so the single FreeLibrary
    // drops the only reference and GetModuleHandleW then finds nothing.
    for (const char16_t* name : {u"Ostrel.dll", u"Corvel.dll", u"Vimbar.dll"}) {
        std::u16string n(name);
        SCOPED_TRACE(std::string(n.begin(), n.end()));
        Install(std::string(n.begin(), n.end()), kDriverDir, n);
        HMODULE h = LoadLibraryW(name);
        ASSERT_NE(h, nullptr) << GetLastError();
        EXPECT_NE(GetProcAddress(h, "DllMain"), nullptr);
        WCHAR path[MAX_PATH];
        ASSERT_GT(GetModuleFileNameW(h, path, MAX_PATH), 0u);
        EXPECT_EQ(std::u16string(path), kDriverDir + u"\\" + n);
        EXPECT_EQ(GetModuleHandleW(name), h);
        EXPECT_TRUE(FreeLibrary(h));
        EXPECT_EQ(GetModuleHandleW(name), nullptr);
    }
}

TEST_F(ModuleTest, DllMainAttachesOnceAndDetachesOnTheLastFree) {
    InstallProbe();
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    // Every spelling of the same file answers the same module.
    const std::u16string same[] = {u"vxprobe.DLL", u"VxProbe", kDriverDir + u"\\VXPROBE.dll",
                                   u"c:\\windows\\system32\\SPOOL\\drivers\\x64\\3\\vxprobe.dll"};
    // Each of the four extra loads returns the same handle and adds a reference, which leaves five
    // references in all.
    for (const auto& name : same) EXPECT_EQ(LoadLibraryW(name.c_str()), h);
    auto attaches = Proc<int (*)()>(h, "ProbeAttachCount");
    ASSERT_NE(attaches, nullptr);
    EXPECT_EQ(attaches(), 1);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"attach " + HandleText(h) + " (nil)"});
    // Four frees drop the four extra references, and the module stays loaded each time with no
    // detach logged. Only the fifth free at the end runs the detach.
    for (size_t i = 0; i < std::size(same); ++i) {
        EXPECT_TRUE(FreeLibrary(h));
        EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), h);
    }
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"attach " + HandleText(h) + " (nil)",
                                                    "detach " + HandleText(h) + " (nil)"}));
    // The error is cleared before each call so the check sees only the code set by that call.
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    SetLastError(0);
    // A handle that has been fully freed is no longer a module. FreeLibrary fails with
    // ERROR_MOD_NOT_FOUND instead of freeing again.
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, DllMainGetsTheModuleHandleThatCodeFindsFromItsOwnAddress) {
    InstallProbe();
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr);
    // ProbeInstance gives the handle DllMain received, and ProbeSelf gives the one looked up from
    // the probe's own code address. Both must equal what LoadLibraryW returned.
    auto instance = Proc<HMODULE (*)()>(h, "ProbeInstance");
    auto self = Proc<HMODULE (*)()>(h, "ProbeSelf");
    ASSERT_TRUE(instance && self);
    EXPECT_EQ(instance(), h);
    EXPECT_EQ(self(), h);
    EXPECT_TRUE(DisableThreadLibraryCalls(h));
    SetLastError(0);
    // 0x4000 is not a loaded module, so the call fails with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(DisableThreadLibraryCalls(reinterpret_cast<HMODULE>(0x4000)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    FreeLibrary(h);
}

TEST_F(ModuleTest, RefusedAttachFailsTheLoadAndUnloads) {
    InstallProbe();
    ::setenv("VDLX_PROBE_REFUSE", "1", 1);
    SetLastError(0);
    // With VDLX_PROBE_REFUSE set, the probe's attach reports failure. The load then returns null
    // with ERROR_DLL_INIT_FAILED, and the loader still sends a detach before unloading, as the two
    // log lines show.
    EXPECT_EQ(LoadLibraryW(u"VxProbe.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 7), "attach ");
    EXPECT_EQ(lines[1].substr(0, 7), "detach ");
    EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), nullptr);
    // A later load is a fresh load of the library.
    ::unsetenv("VDLX_PROBE_REFUSE");
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr);
    // An attach count of 1 on the later load shows that the refused copy was really unloaded and
    // its state was not kept.
    EXPECT_EQ(Proc<int (*)()>(h, "ProbeAttachCount")(), 1);
    FreeLibrary(h);
}

TEST_F(ModuleTest, GetProcAddressFindsOnlyTheModulesOwnExports) {
    InstallProbe();
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr);
    auto add = Proc<int (*)(int, int)>(h, "ProbeAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    // Absent names, names of the libraries it depends on, an ordinal, and case.
    for (const char* name : {"NoSuchExport", "malloc", "GetLastError", "probeadd"}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << name;
    }
    SetLastError(0);
    // Ordinal 1 is not found either.
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    FreeLibrary(h);
}

TEST_F(ModuleTest, BareNamesSearchTheDriverDirectoryBeforeTheSystemDirectory) {
    Install("VxProbe.dll", kSystemDir, u"VxSysOnly.dll");
    HMODULE sys = LoadLibraryW(u"vxsysonly.dll");
    ASSERT_NE(sys, nullptr) << GetLastError();
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(sys, path, MAX_PATH), 0u);
    // The name was asked for in lower case, yet the reported path keeps the file's spelling on
    // disk.
    EXPECT_EQ(std::u16string(path), kSystemDir + u"\\VxSysOnly.dll");  // the file's own spelling
    FreeLibrary(sys);

    Install("VxProbe.dll", kSystemDir, u"VxBoth.dll");
    Install("VxProbe.dll", kDriverDir, u"VxBoth.dll");
    // With VxBoth.dll in both folders, the driver folder's copy is the one loaded.
    HMODULE both = LoadLibraryW(u"VxBoth.dll");
    ASSERT_NE(both, nullptr);
    ASSERT_GT(GetModuleFileNameW(both, path, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(path), kDriverDir + u"\\VxBoth.dll");
    FreeLibrary(both);
}

TEST_F(ModuleTest, FullPathsLoadFromAnyFolder) {
    Install("VxProbe.dll", u"C:\\Vendor\\Bin", u"Plug.dll");
    HMODULE h = LoadLibraryW(u"C:\\vendor\\bin\\PLUG.DLL");
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_EQ(GetModuleHandleW(u"plug.dll"), h);
    EXPECT_EQ(GetModuleHandleW(u"C:\\Vendor\\Bin\\Plug.dll"), h);
    EXPECT_EQ(GetModuleHandleW(u"C:\\Other\\Plug.dll"), nullptr);
    // The bare name now finds the loaded module, although it is in neither search folder.
    EXPECT_EQ(LoadLibraryW(u"Plug.dll"), h);
    FreeLibrary(h);
    FreeLibrary(h);
    EXPECT_EQ(LoadLibraryW(u"Plug.dll"), nullptr);
}

TEST_F(ModuleTest, LoadFailuresReportTheDocumentedErrors) {
    // Junk.dll starts with "MZ" but is not a library, and Empty.dll has no bytes. Both give
    // ERROR_BAD_EXE_FORMAT rather than ERROR_MOD_NOT_FOUND.
    WriteHostFile(Host(kDriverDir + u"\\Junk.dll"), "MZ this is not a library");
    WriteHostFile(Host(kDriverDir + u"\\Empty.dll"), "");
    Install("VxNeedsMissing.dll", kDriverDir, u"VxNeedsMissing.dll");
    struct Case {
        std::u16string name;
        DWORD error;
    };
    const Case cases[] = {
        {u"Nope.dll", ERROR_MOD_NOT_FOUND},
        {u"C:\\Nowhere\\Nope.dll", ERROR_MOD_NOT_FOUND},
        {kDriverDir, ERROR_MOD_NOT_FOUND},  // a folder
        {u"Junk.dll", ERROR_BAD_EXE_FORMAT},
        {u"Empty.dll", ERROR_BAD_EXE_FORMAT},
        {u"VxNeedsMissing.dll", ERROR_MOD_NOT_FOUND},  // a library it needs is missing
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name.c_str()), nullptr) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(GetLastError(), c.error) << std::string(c.name.begin(), c.name.end());
    }
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    InstallProbe();
    SetLastError(0);
    // A non-null file handle and the unknown flag 0x80000000 are each rejected with
    // ERROR_INVALID_PARAMETER before anything loads.
    EXPECT_EQ(LoadLibraryExW(u"VxProbe.dll", reinterpret_cast<HANDLE>(0x10), 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadLibraryExW(u"VxProbe.dll", nullptr, 0x80000000), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // No DllMain ran during any of the failed loads above, including the two rejected loads of the
    // real probe.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ModuleTest, AcceptedFlagsLoadNormally) {
    InstallProbe();
    std::u16string full = kDriverDir + u"\\VxProbe.dll";
    // LOAD_WITH_ALTERED_SEARCH_PATH with a full path loads normally and runs the attach.
    HMODULE h = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LogLines().size(), 1u);
    FreeLibrary(h);
    // The ANSI entry point accepts an upper-case name for the same file.
    h = LoadLibraryA("VXPROBE.DLL");
    ASSERT_NE(h, nullptr);
    FreeLibrary(h);
}

TEST_F(ModuleTest, DontResolveReferencesSkipsDllMain) {
    InstallProbe();
    // DONT_RESOLVE_DLL_REFERENCES maps the library without calling DllMain, yet GetProcAddress
    // still finds its exports.
    HMODULE h = LoadLibraryExW(u"VxProbe.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_NE(GetProcAddress(h, "ProbeAdd"), nullptr);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, DataFileLoadRunsNoCodeAndIsInvisibleToModuleLookups) {
    InstallProbe();
    HMODULE d = LoadLibraryExW(u"VxProbe.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(d, nullptr) << GetLastError();
    EXPECT_TRUE(LogLines().empty());
    // Bit 0 of the handle is set, so the handle cannot be taken for an image address. Module
    // lookups reject it with ERROR_MOD_NOT_FOUND.
    EXPECT_NE(reinterpret_cast<uintptr_t>(d) & 1, 0u);  // never an image address
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(d, "ProbeAdd"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), nullptr);
    WCHAR path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(d, path, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // An image load is separate and does run DllMain.
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, d);
    EXPECT_EQ(LogLines().size(), 1u);
    // With the image loaded, a data-file load answers the image.
    EXPECT_EQ(LoadLibraryExW(u"VxProbe.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), h);
    FreeLibrary(h);
    FreeLibrary(h);
    EXPECT_TRUE(FreeLibrary(d));
}

TEST_F(ModuleTest, GetModuleFileNameTruncatesAsWindowsDoes) {
    InstallProbe();
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr);
    const std::u16string full = kDriverDir + u"\\VxProbe.dll";
    const DWORD len = static_cast<DWORD>(full.size());
    struct Case {
        DWORD size;
        DWORD result;
        DWORD copied;  // characters before the terminator
        bool shortBuffer;
    };
    // Here len is the length of the full path. A size of len+1 or more copies all of it and
    // returns len. A size of len copies len-1 characters and the terminator, then returns len with
    // ERROR_INSUFFICIENT_BUFFER. Size 5 copies 4 and returns 5, and size 1 writes only the
    // terminator and returns 1.
    const Case cases[] = {
        {len + 5, len, len, false}, {len + 1, len, len, false}, {len, len, len - 1, true},
        {5, 5, 4, true},            {1, 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Four extra '#' units past the given size reveal any write beyond the buffer.
        std::vector<WCHAR> buf(c.size + 4, u'#');
        SetLastError(0);
        EXPECT_EQ(GetModuleFileNameW(h, buf.data(), c.size), c.result);
        EXPECT_EQ(std::u16string(buf.data()), full.substr(0, c.copied));
        EXPECT_EQ(buf[c.size], u'#');  // nothing written past the buffer
        EXPECT_EQ(GetLastError(), c.shortBuffer ? static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER) : 0u);
    }
    WCHAR one = u'#';
    SetLastError(0);
    // With a size of 0 nothing is written and the result is 0, with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(h, &one, 0), 0u);
    EXPECT_EQ(one, u'#');
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char ansi[MAX_PATH];
    // The ANSI form returns the same length and the same text, since the path is plain ASCII.
    EXPECT_EQ(GetModuleFileNameA(h, ansi, MAX_PATH), len);
    EXPECT_EQ(std::string(ansi), std::string(full.begin(), full.end()));
    FreeLibrary(h);
}

// Its address lies in the program image, so a lookup from that address finds the program module.
int FunctionOfTheProgram() { return 1; }

TEST_F(ModuleTest, TheProgramIsAPseudoModule) {
    HMODULE self = GetModuleHandleW(nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), self);
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 4u);
    std::u16string p(path, n);
    // The program is reported as an .exe under the System32 folder.
    EXPECT_EQ(p.substr(0, kSystemDir.size() + 1), kSystemDir + u"\\");
    EXPECT_EQ(p.substr(n - 4), u".exe");
    EXPECT_EQ(GetModuleFileNameW(self, path, MAX_PATH), n);
    HMODULE found = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&FunctionOfTheProgram), &found));
    EXPECT_EQ(found, self);
    // FreeLibrary on the program returns TRUE, but the handle remains valid afterwards.
    EXPECT_TRUE(FreeLibrary(self));  // never unloaded
    EXPECT_EQ(GetModuleHandleW(nullptr), self);
}

TEST_F(ModuleTest, GetModuleHandleExCountsReferencesUnlessAskedNotTo) {
    InstallProbe();
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ASSERT_NE(h, nullptr);
    HMODULE got = nullptr;
    // GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT finds the module by the short name "vxprobe"
    // without adding a reference.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, u"vxprobe", &got));
    EXPECT_EQ(got, h);
    // Flags 0 add a reference, which makes two, so the first FreeLibrary leaves the module loaded.
    ASSERT_TRUE(GetModuleHandleExW(0, u"VxProbe.dll", &got));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), h);  // the reference GetModuleHandleExW added
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleW(u"VxProbe.dll"), nullptr);
    // One attach and one detach were logged.
    EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(ModuleTest, PinnedModuleStaysLoaded) {
    // Pinned for the rest of the process: a name no other test uses.
    InstallProbe(u"VxPinned.dll");
    HMODULE h = LoadLibraryW(u"VxPinned.dll");
    ASSERT_NE(h, nullptr);
    HMODULE got = nullptr;
    // After pinning, FreeLibrary still returns TRUE, but no detach runs and the handle stays
    // valid.
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, u"VxPinned.dll", &got));
    EXPECT_EQ(got, h);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleW(u"VxPinned.dll"), h);
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ModuleTest, GetModuleHandleExRejectsBadArguments) {
    HMODULE got = reinterpret_cast<HMODULE>(0x1);
    struct Case {
        DWORD flags;
        LPCWSTR name;
        HMODULE* out;
    };
    // The cases are PIN together with UNCHANGED_REFCOUNT, the unknown flag 0x100, FROM_ADDRESS
    // with a null address, and a null output pointer.
    const Case cases[] = {
        {GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, u"x.dll", &got},
        {0x100, u"x.dll", &got},
        {GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr, &got},
        {0, u"x.dll", nullptr},
    };
    for (const auto& c : cases) {
        // got is reset to a non-null value before each call so the test can see that a failure
        // writes null to it.
        got = reinterpret_cast<HMODULE>(0x1);
        SetLastError(0);
        EXPECT_FALSE(GetModuleHandleExW(c.flags, c.name, c.out));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        if (c.out) {
            EXPECT_EQ(got, nullptr);
        }
    }
    SetLastError(0);
    // A well-formed request for a module that is not loaded fails with ERROR_MOD_NOT_FOUND.
    EXPECT_FALSE(GetModuleHandleExW(0, u"NotLoaded.dll", &got));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, Kernel32IsABuiltInModule) {
    // The path's folder is ignored and the missing extension is accepted.
    HMODULE k = LoadLibraryW(u"C:\\Anywhere\\KERNEL32");  // built-in: any folder, any case
    ASSERT_NE(k, nullptr) << GetLastError();
    EXPECT_EQ(LoadLibraryW(u"kernel32.dll"), k);
    // The built-in module's exports are this program's own functions.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(k, "GetLastError")), reinterpret_cast<void*>(&GetLastError));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(k, "LoadLibraryW")), reinterpret_cast<void*>(&LoadLibraryW));
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(k, "NoSuchService"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(k, path, MAX_PATH), 0u);
    // Whatever spelling was used to load it, the reported path is kernel32.dll under System32.
    EXPECT_EQ(std::u16string(path), kSystemDir + u"\\kernel32.dll");
    EXPECT_EQ(GetModuleHandleW(u"KERNEL32.DLL"), k);
    // Two loads took two references, so the second free unloads it and GetModuleHandleW then finds
    // nothing.
    EXPECT_TRUE(FreeLibrary(k));
    EXPECT_TRUE(FreeLibrary(k));
    EXPECT_EQ(GetModuleHandleW(u"kernel32.dll"), nullptr);
}

TEST_F(ModuleTest, ADllMainMayLoadAndFreeOtherModules) {
    InstallProbe();
    Install("VxProbe.dll", kDriverDir, u"VxInner.dll");
    ::setenv("VDLX_PROBE_NESTED", "VxInner.dll", 1);
    HMODULE h = LoadLibraryW(u"VxProbe.dll");
    ::unsetenv("VDLX_PROBE_NESTED");
    ASSERT_NE(h, nullptr) << GetLastError();
    HMODULE inner = GetModuleHandleW(u"VxInner.dll");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, h);
    // The inner library attached while the outer attach was running.
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "attach " + HandleText(h) + " (nil)");
    EXPECT_EQ(lines[1], "attach " + HandleText(inner) + " (nil)");
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(GetModuleHandleW(u"VxInner.dll"), nullptr);  // freed by the outer detach
    // The outer detach freed the inner library, so the log has two attach and two detach lines.
    EXPECT_EQ(LogLines().size(), 4u);
}

}  // namespace

// Load test of the built driver modules, run as a Windows program (under Wine
// here): for each module it reads the DLL file's PE headers and export table
// and checks the exports are exactly the module's list, that the module needs
// no runtime DLL of the compiler beside it nor a spooler call that Wine's
// spooler lacks (DeletePrinterData), and then loads it with LoadLibraryW
// (DllMain's process attach must accept), finds every listed entry point with
// GetProcAddress at the address the export table gives, and unloads it with
// FreeLibrary (DllMain's process detach), twice over.
//
// One line per check, then "N passed, M failed"; the exit code is 1 when a
// check failed. Usage: vdlx_load_test [DIRECTORY] (default: the program's own
// directory, where the build puts the modules).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver_modules.h"  // kDriverModules: each module's file name and export list

namespace {

int g_passed = 0;
int g_failed = 0;

// Prints the check's line; the detail says what was found when it fails.
void check(bool ok, const std::string& what, const std::string& detail = {}) {
    (ok ? g_passed : g_failed)++;
    bool explain = !ok && !detail.empty();
    std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), explain ? ": " : "", explain ? detail.c_str() : "");
    std::fflush(stdout);
}

std::string narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return s;
}

std::string join(const std::vector<std::string>& names) {
    std::string s = "{";
    for (size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
    return s + "}";
}

// The parts of a PE image file this test reads, bounds-checked: a damaged file
// fails the checks instead of reading outside the file.
class PeFile {
public:
    explicit PeFile(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    template <typename T>
    std::optional<T> read(size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }

    // The NT headers of a PE32+ image, or nothing.
    std::optional<IMAGE_NT_HEADERS64> ntHeaders() const {
        auto dos = read<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0) return std::nullopt;
        auto nt = read<IMAGE_NT_HEADERS64>(static_cast<size_t>(dos->e_lfanew));
        if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) return std::nullopt;
        if (nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) return std::nullopt;
        return nt;
    }

    // The file offset of a relative virtual address, through the section that holds it.
    std::optional<size_t> offsetOf(DWORD rva) const {
        auto dos = read<IMAGE_DOS_HEADER>(0);
        auto nt = ntHeaders();
        if (!dos || !nt) return std::nullopt;
        size_t first = static_cast<size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                       nt->FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
            auto section = read<IMAGE_SECTION_HEADER>(first + i * sizeof(IMAGE_SECTION_HEADER));
            if (!section) return std::nullopt;
            DWORD start = section->VirtualAddress;
            DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (rva >= start && rva - start < size) {
                if (rva - start >= section->SizeOfRawData) return std::nullopt;
                return static_cast<size_t>(section->PointerToRawData) + (rva - start);
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> stringAt(DWORD rva) const {
        auto offset = offsetOf(rva);
        if (!offset) return std::nullopt;
        std::string s;
        for (size_t i = *offset; i < bytes_.size(); ++i) {
            if (bytes_[i] == 0) return s;
            s.push_back(static_cast<char>(bytes_[i]));
        }
        return std::nullopt;
    }

    std::optional<IMAGE_DATA_DIRECTORY> directory(unsigned index) const {
        auto nt = ntHeaders();
        if (!nt || index >= nt->OptionalHeader.NumberOfRvaAndSizes) return std::nullopt;
        return nt->OptionalHeader.DataDirectory[index];
    }

    struct Export {
        std::string name;
        DWORD rva;
    };

    // The named exports with the address each name leads to; nothing when the
    // table is damaged. unnamed counts the address slots no name leads to.
    std::optional<std::vector<Export>> exports(size_t& unnamed) const {
        std::vector<Export> out;
        unnamed = 0;
        auto dir = directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
        if (!dir || dir->VirtualAddress == 0) return out;
        auto at = offsetOf(dir->VirtualAddress);
        auto table = at ? read<IMAGE_EXPORT_DIRECTORY>(*at) : std::nullopt;
        if (!table) return std::nullopt;
        auto functions = offsetOf(table->AddressOfFunctions);
        auto names = offsetOf(table->AddressOfNames);
        auto ordinals = offsetOf(table->AddressOfNameOrdinals);
        if (table->NumberOfFunctions && !functions) return std::nullopt;
        if (table->NumberOfNames && (!names || !ordinals)) return std::nullopt;
        std::vector<bool> reached(table->NumberOfFunctions, false);
        for (DWORD i = 0; i < table->NumberOfNames; ++i) {
            auto nameRva = read<DWORD>(*names + i * sizeof(DWORD));
            auto index = read<WORD>(*ordinals + i * sizeof(WORD));
            if (!nameRva || !index || *index >= table->NumberOfFunctions) return std::nullopt;
            auto name = stringAt(*nameRva);
            auto rva = read<DWORD>(*functions + *index * sizeof(DWORD));
            if (!name || !rva) return std::nullopt;
            reached[*index] = true;
            out.push_back({*name, *rva});
        }
        for (DWORD i = 0; i < table->NumberOfFunctions; ++i) {
            auto rva = read<DWORD>(*functions + i * sizeof(DWORD));
            if (!rva) return std::nullopt;
            if (!reached[i] && *rva != 0) ++unnamed;
        }
        return out;
    }

    // The names of the DLLs the image imports from; nothing when the table is damaged.
    std::optional<std::vector<std::string>> imports() const {
        std::vector<std::string> out;
        auto dir = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        if (!dir || dir->VirtualAddress == 0) return out;
        auto at = offsetOf(dir->VirtualAddress);
        if (!at) return std::nullopt;
        for (size_t i = 0;; ++i) {
            auto desc = read<IMAGE_IMPORT_DESCRIPTOR>(*at + i * sizeof(IMAGE_IMPORT_DESCRIPTOR));
            if (!desc) return std::nullopt;
            if (desc->Name == 0 && desc->FirstThunk == 0) return out;
            auto name = stringAt(desc->Name);
            if (!name) return std::nullopt;
            out.push_back(*name);
        }
    }

    // The functions the image imports by name from DLL (its name compared
    // without case); nothing when the table is damaged.
    std::optional<std::vector<std::string>> importsFrom(const std::string& dll) const {
        std::vector<std::string> out;
        auto dir = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        if (!dir || dir->VirtualAddress == 0) return out;
        auto at = offsetOf(dir->VirtualAddress);
        if (!at) return std::nullopt;
        for (size_t i = 0;; ++i) {
            auto desc = read<IMAGE_IMPORT_DESCRIPTOR>(*at + i * sizeof(IMAGE_IMPORT_DESCRIPTOR));
            if (!desc) return std::nullopt;
            if (desc->Name == 0 && desc->FirstThunk == 0) return out;
            auto name = stringAt(desc->Name);
            if (!name) return std::nullopt;
            if (lstrcmpiA(name->c_str(), dll.c_str()) != 0) continue;
            // The lookup table (the address table before binding when there is none).
            auto thunks = offsetOf(desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk);
            if (!thunks) return std::nullopt;
            for (size_t k = 0;; ++k) {
                auto thunk = read<ULONGLONG>(*thunks + k * sizeof(ULONGLONG));
                if (!thunk) return std::nullopt;
                if (*thunk == 0) break;
                if (*thunk & IMAGE_ORDINAL_FLAG64) continue;
                // IMAGE_IMPORT_BY_NAME: a 16-bit hint, then the name.
                auto function = stringAt(static_cast<DWORD>(*thunk) + sizeof(WORD));
                if (!function) return std::nullopt;
                out.push_back(*function);
            }
        }
    }

private:
    std::vector<unsigned char> bytes_;
};

std::optional<std::vector<unsigned char>> readFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(file);
    if (!ok) return std::nullopt;
    return bytes;
}

// A runtime DLL of the compiler: the modules link those runtimes in.
bool isCompilerRuntime(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* prefix : {"libgcc", "libstdc++", "libwinpthread"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

std::vector<std::string> listed(const DriverModule& module) {
    std::vector<std::string> names;
    for (const char* const* e = module.exports; *e; ++e) names.emplace_back(*e);
    return names;
}

// The file checks: a PE32+ x64 DLL whose export table is exactly the list and
// which imports no runtime DLL of the compiler. Answers the export addresses.
std::vector<PeFile::Export> checkFile(const DriverModule& module, const std::wstring& path) {
    std::string name = narrow(module.file);
    auto bytes = readFile(path);
    check(bytes.has_value(), name + ": file readable", narrow(path));
    if (!bytes) return {};
    PeFile pe(std::move(*bytes));
    auto nt = pe.ntHeaders();
    bool isDll = nt && nt->FileHeader.Machine == IMAGE_FILE_MACHINE_AMD64 &&
                 (nt->FileHeader.Characteristics & IMAGE_FILE_DLL) != 0;
    check(isDll, name + ": PE32+ x64 DLL");
    if (!isDll) return {};
    // The entry point runs the runtime's start-up and then DllMain at every attach and detach.
    check(nt->OptionalHeader.AddressOfEntryPoint != 0, name + ": has an entry point for attach and detach");

    size_t unnamed = 0;
    auto exports = pe.exports(unnamed);
    check(exports.has_value(), name + ": export table readable");
    if (!exports) return {};
    std::vector<std::string> found, expected = listed(module);
    for (const auto& e : *exports) found.push_back(e.name);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    check(found == expected, name + ": exports exactly " + join(expected), "export table has " + join(found));
    check(unnamed == 0, name + ": no export by ordinal only", std::to_string(unnamed) + " unnamed");

    auto imports = pe.imports();
    check(imports.has_value(), name + ": import table readable");
    if (imports) {
        std::vector<std::string> runtimes;
        std::copy_if(imports->begin(), imports->end(), std::back_inserter(runtimes), isCompilerRuntime);
        check(runtimes.empty(), name + ": needs no compiler runtime DLL", "imports " + join(runtimes));
    }
    // Wine's spooler has no DeletePrinterData: a call ends the process there.
    // Values are deleted through DeletePrinterDataEx on the driver's key.
    auto spooler = pe.importsFrom("winspool.drv");
    check(spooler.has_value(), name + ": spooler imports readable");
    if (spooler && imports) {
        const bool linked = std::any_of(imports->begin(), imports->end(),
                                        [](const std::string& dll) { return lstrcmpiA(dll.c_str(), "winspool.drv") == 0; });
        check(linked == !spooler->empty(), name + ": the spooler's functions are read by name",
              std::to_string(spooler->size()) + " read");
        std::vector<std::string> missing;
        std::copy_if(spooler->begin(), spooler->end(), std::back_inserter(missing), [](const std::string& f) {
            return f == "DeletePrinterDataW" || f == "DeletePrinterDataA";
        });
        check(missing.empty(), name + ": imports no spooler call that Wine lacks", "imports " + join(missing));
    }
    return *exports;
}

// One load, lookup and unload of the module.
void checkLoad(const DriverModule& module, const std::wstring& path, const std::vector<PeFile::Export>& table,
               const std::string& round) {
    std::string name = narrow(module.file) + round;
    SetLastError(0);
    HMODULE h = LoadLibraryW(path.c_str());
    check(h != nullptr, name + ": LoadLibraryW (DllMain accepts the process attach)",
          "error " + std::to_string(GetLastError()));
    if (!h) return;
    for (const std::string& entry : listed(module)) {
        FARPROC proc = GetProcAddress(h, entry.c_str());
        check(proc != nullptr, name + ": GetProcAddress finds " + entry);
        auto it = std::find_if(table.begin(), table.end(), [&](const PeFile::Export& e) { return e.name == entry; });
        if (proc && it != table.end()) {
            auto offset = reinterpret_cast<uintptr_t>(proc) - reinterpret_cast<uintptr_t>(h);
            check(offset == it->rva, name + ": " + entry + " is where the export table points");
        }
    }
    check(FreeLibrary(h) != FALSE, name + ": FreeLibrary (DllMain's process detach)");
    check(GetModuleHandleW(module.file) == nullptr, name + ": unloaded after FreeLibrary");
}

std::wstring programDirectory() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    size_t slash = dir.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : dir.substr(0, slash);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring dir = argc > 1 ? argv[1] : programDirectory();
    for (const DriverModule& module : kDriverModules) {
        std::wstring path = dir + L"\\" + module.file;
        auto table = checkFile(module, path);
        // The second round shows a detached module attaches again.
        checkLoad(module, path, table, "");
        checkLoad(module, path, table, " (loaded again)");
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 && g_passed > 0 ? 0 : 1;
}

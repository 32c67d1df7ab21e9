#include "tests/support/scratch_fixture.h"

namespace testsupport {

// Detects Wine by an ntdll export. Narrow converts text for messages, and At builds paths inside
// the scratch folder.
bool OnWine() {
#ifdef _WIN32
    // Wine's ntdll exports its version; Windows' does not.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

std::string Narrow(WStringView s) {
    if (s.empty()) return std::string();
    const int n = static_cast<int>(s.size());
    // The first call only measures the output. Passing n excludes any terminator, and a failure
    // gives an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, s.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), n, out.data(), size, nullptr, nullptr);
    return out;
}

WString ScratchTest::At(WStringView name) const {
    // With scratch "C:\vdlx-test", At(L"a\\b.txt") gives "C:\vdlx-test\a\b.txt".
    WString out = scratch_;
    out += TEXT('\\');
    out += name;
    return out;
}

}  // namespace testsupport

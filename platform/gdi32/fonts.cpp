// The screen's device context and its font families, from the fonts the
// machine's registry lists (see include/gdi32.h).
#include "../include/gdi32.h"

#include <string>
#include <vector>

#include "../include/advapi32.h"
#include "../include/kernel32_text.h"

namespace {

// The one device context of the screen: an address no other handle has.
char g_screen;
HDC ScreenDc() { return reinterpret_cast<HDC>(&g_screen); }

struct Family {
    std::u16string face;
    DWORD type;
};

// "Face (TrueType)" is a TrueType family "Face"; "Face (...)" or "Face" a
// raster family. Faces longer than a LOGFONTW holds are not families.
bool ParseFontValue(const std::u16string& value, Family* out) {
    const size_t paren = value.find(u" (");
    out->face = paren == std::u16string::npos ? value : value.substr(0, paren);
    out->type = paren != std::u16string::npos && value.compare(paren, std::u16string::npos, u" (TrueType)") == 0
                    ? TRUETYPE_FONTTYPE
                    : RASTER_FONTTYPE;
    return !out->face.empty() && out->face.size() < LF_FACESIZE;
}

std::vector<Family> InstalledFamilies() {
    std::vector<Family> families;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts"),
                      0, KEY_READ, &key) != ERROR_SUCCESS)
        return families;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD chars = 256;
        const LSTATUS status = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        Family f;
        if (!ParseFontValue(std::u16string(reinterpret_cast<const char16_t*>(name), chars), &f)) continue;
        bool seen = false;
        for (const Family& g : families) seen = seen || g.face == f.face;
        if (!seen) families.push_back(f);
    }
    RegCloseKey(key);
    return families;
}

}  // namespace

WINBASEAPI HDC WINAPI GetDC(HWND hWnd) { return hWnd ? nullptr : ScreenDc(); }

WINBASEAPI int WINAPI ReleaseDC(HWND hWnd, HDC hDC) { return !hWnd && hDC == ScreenDc() ? 1 : 0; }

WINBASEAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpProc, LPARAM lParam) {
    if (hdc != ScreenDc() || !lpProc) return 0;
    int answer = 1;
    for (const Family& f : InstalledFamilies()) {
        if (lpszFamily && lstrcmpiW(lpszFamily, reinterpret_cast<LPCWSTR>(f.face.c_str())) != 0) continue;
        LOGFONTW font{};
        for (size_t i = 0; i < f.face.size(); ++i) font.lfFaceName[i] = WCHAR(f.face[i]);
        font.lfWeight = 400;
        TEXTMETRICW metric{};
        metric.tmWeight = 400;
        answer = lpProc(&font, &metric, f.type, lParam);
        if (answer == 0) break;
    }
    return answer;
}

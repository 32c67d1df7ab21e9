// Wide and 8-bit string helpers: lstr*, Char* case mapping and stepping.
//
// Comparisons are ordinal: lstrcmpW and lstrcmpA compare code units (bytes
// unsigned), lstrcmpiW and lstrcmpiA the code units after the stand-in's
// ordinal upper-case folding (vx::UpperChar), the same folding used for file,
// registry and profile names. Windows documents all four as linguistic
// (CompareString in the user's locale), so only equality is the same answer
// on both: equal strings give 0 here as there, different ones non-zero. The
// order of different strings differs wherever the linguistic order is not the
// code order:
//  - case: Windows orders "a" before "B" and "abc" before "ABC" (letters
//    first, lower case before upper case); lstrcmpW orders every upper-case
//    ASCII letter before every lower-case one;
//  - accents and other scripts: Windows sorts "é" beside "e", the code
//    order after "z";
//  - punctuation: Windows sorts "_", "-" and "'" apart from letters (and
//    ignores hyphens and apostrophes at first), the code order puts "_"
//    between the upper- and lower-case letters.
// The driver compares these strings only for equality, so the stand-in keeps
// the simple ordinal rule (the same answer in every locale) rather than an
// imitation of one locale's sort.
#include <cstring>
#include <mutex>
#include <vector>

#include "../include/kernel32_text.h"
#include "../machine/internal.h"

namespace {

// Lower-case mapping: the inverse of vx::UpperChar, so that lowering and
// raising agree on every character that has a case pair.
const std::vector<char16_t>& LowerTable() {
    static std::vector<char16_t> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.resize(0x10000);
        for (uint32_t c = 0; c < 0x10000; ++c) table[c] = static_cast<char16_t>(c);
        for (uint32_t c = 0; c < 0x10000; ++c) {
            char16_t up = vx::UpperChar(static_cast<char16_t>(c));
            if (up != c && table[up] == up) table[up] = static_cast<char16_t>(c);
        }
    });
    return table;
}

char16_t LowerChar(char16_t c) { return LowerTable()[c]; }

// A pointer argument whose upper bits are all zero carries a single character.
bool IsCharArgument(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// ---- wide strings --------------------------------------------------------------

WINBASEAPI int WINAPI lstrlenW(LPCWSTR lpString) { return static_cast<int>(vx::WideLength(lpString)); }

WINBASEAPI LPWSTR WINAPI lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    size_t n = vx::WideLength(lpString2);
    std::memmove(lpString1, lpString2, (n + 1) * sizeof(WCHAR));
    return lpString1;
}

WINBASEAPI LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2) return nullptr;
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = 0;
    return lpString1;
}

WINBASEAPI LPWSTR WINAPI lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    lstrcpyW(lpString1 + vx::WideLength(lpString1), lpString2);
    return lpString1;
}

WINBASEAPI int WINAPI lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return !lpString1 && !lpString2 ? 0 : (!lpString1 ? -1 : 1);
    for (;; ++lpString1, ++lpString2) {
        if (*lpString1 != *lpString2) return *lpString1 < *lpString2 ? -1 : 1;
        if (!*lpString1) return 0;
    }
}

WINBASEAPI int WINAPI lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return !lpString1 && !lpString2 ? 0 : (!lpString1 ? -1 : 1);
    for (;; ++lpString1, ++lpString2) {
        char16_t a = *lpString1, b = *lpString2;
        if (a < 0x80 && b < 0x80) {  // the common case, folded here
            if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
            if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
        } else {
            a = vx::UpperChar(a);
            b = vx::UpperChar(b);
        }
        if (a != b) return a < b ? -1 : 1;
        if (!a) return 0;
    }
}

// ---- 8-bit strings ----------------------------------------------------------------

WINBASEAPI int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

WINBASEAPI LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
    return lpString1;
}

WINBASEAPI LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2) return nullptr;
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = 0;
    return lpString1;
}

WINBASEAPI LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    lstrcpyA(lpString1 + std::strlen(lpString1), lpString2);
    return lpString1;
}

WINBASEAPI int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return !lpString1 && !lpString2 ? 0 : (!lpString1 ? -1 : 1);
    return Sign(std::strcmp(lpString1, lpString2));
}

// Compared as their wide forms in the ANSI code page, so that the case of
// accented and double-byte characters is folded as for wide text.
WINBASEAPI int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return !lpString1 && !lpString2 ? 0 : (!lpString1 ? -1 : 1);
    std::u16string a = vx::AnsiToWide(lpString1), b = vx::AnsiToWide(lpString2);
    return lstrcmpiW(a.c_str(), b.c_str());
}

// ---- case mapping and stepping -------------------------------------------------------

WINBASEAPI LPWSTR WINAPI CharUpperW(LPWSTR lpsz) {
    if (IsCharArgument(lpsz)) {
        auto c = static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(lpsz));
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(vx::UpperChar(c)));
    }
    for (WCHAR* p = lpsz; *p; ++p) *p = vx::UpperChar(*p);
    return lpsz;
}

WINBASEAPI LPWSTR WINAPI CharLowerW(LPWSTR lpsz) {
    if (IsCharArgument(lpsz)) {
        auto c = static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(lpsz));
        return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(LowerChar(c)));
    }
    for (WCHAR* p = lpsz; *p; ++p) *p = LowerChar(*p);
    return lpsz;
}

WINBASEAPI DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
    if (!lpsz) return 0;
    for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = vx::UpperChar(lpsz[i]);
    return cchLength;
}

WINBASEAPI DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
    if (!lpsz) return 0;
    for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = LowerChar(lpsz[i]);
    return cchLength;
}

WINBASEAPI LPWSTR WINAPI CharNextW(LPCWSTR lpsz) {
    if (!lpsz) return nullptr;
    return const_cast<LPWSTR>(*lpsz ? lpsz + 1 : lpsz);
}

WINBASEAPI LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent) {
    if (!lpszStart || !lpszCurrent) return nullptr;
    return const_cast<LPWSTR>(lpszCurrent > lpszStart ? lpszCurrent - 1 : lpszStart);
}

WINBASEAPI LPSTR WINAPI CharNextExA(WORD CodePage, LPCSTR lpCurrentChar, DWORD dwFlags) {
    (void)dwFlags;
    if (!lpCurrentChar) return nullptr;
    if (!*lpCurrentChar) return const_cast<LPSTR>(lpCurrentChar);
    // A lead byte takes its trail byte along, unless the text ends there.
    if (IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(*lpCurrentChar)) && lpCurrentChar[1])
        return const_cast<LPSTR>(lpCurrentChar + 2);
    return const_cast<LPSTR>(lpCurrentChar + 1);
}

WINBASEAPI LPSTR WINAPI CharNextA(LPCSTR lpsz) { return CharNextExA(CP_ACP, lpsz, 0); }

WINBASEAPI LPSTR WINAPI CharPrevExA(WORD CodePage, LPCSTR lpStart, LPCSTR lpCurrentChar, DWORD dwFlags) {
    if (!lpStart || !lpCurrentChar) return nullptr;
    if (lpCurrentChar <= lpStart) return const_cast<LPSTR>(lpStart);
    // Only a walk from the start tells lead bytes from trail bytes.
    LPCSTR p = lpStart;
    for (;;) {
        LPCSTR next = CharNextExA(CodePage, p, dwFlags);
        if (next >= lpCurrentChar || next == p) return const_cast<LPSTR>(p);
        p = next;
    }
}

WINBASEAPI LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
    return CharPrevExA(CP_ACP, lpszStart, lpszCurrent, 0);
}

// UTF-8/UTF-16 conversion and the ordinal case folding of names.
#include <algorithm>

#include "internal.h"

namespace vx {

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool DecodeUtf8Char(std::string_view s, size_t& i, uint32_t& cp) {
    if (i >= s.size()) return false;
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes follows from the lead byte: 110xxxxx gives 1, 1110xxxx
    // gives 2 and 11110xxx gives 3. A stray continuation byte, or a byte of 0xF8 or more, gives
    // -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) return false;
    uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((d & 0xC0) != 0x80) return false;
        c = (c << 6) | (d & 0x3F);
    }
    if (c > 0x10FFFF) return false;
    cp = c;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

// Pairs of surrogates are joined before encoding. For example, D83D DE00 gives 0x10000 +
// (0x3D<<10) + 0x200 = 0x1F600.
std::string ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string FromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        uint32_t c;
        // Each undecodable byte becomes one U+FFFD, and decoding restarts at the next byte.
        if (!DecodeUtf8Char(s, i, c)) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        // Code points above the BMP are split back into surrogates: 0x1F600 becomes D83D DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

char16_t UpperCharBeyondAscii(char16_t c) {
    if (c < 0x80) return UpperChar(c);
    // In Latin-1 each lowercase letter sits 32 above its capital; the division sign 0xF7 is not a
    // letter and is skipped.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);  // Latin-1
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: pairs
        // In these two runs the capital is the odd unit, so an even lowercase drops by one.
        // Elsewhere in the block the lowercase is odd.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : static_cast<char16_t>(c - 1);
        // These letters have no partner in the block, so the pair rule would turn them into an
        // unrelated letter.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c & 1) ? static_cast<char16_t>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);  // Greek
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);                 // Cyrillic
    // These Cyrillic letters have their capitals at 0x400–0x40F, which is 80 below.
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 32);  // full-width Latin
    return c;
}

// Compares unit by unit through UpperChar; when one string is a prefix of the other, the shorter
// sorts first.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = UpperChar(a[i]), y = UpperChar(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

size_t WideLength(const WCHAR* s) {
    if (!s) return 0;
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace vx

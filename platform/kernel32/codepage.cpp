// PROVISIONAL: Latin-1 only, replaced by the full code-page services.
#include "../machine/internal.h"

namespace vx {
UINT ActiveCodePage() { return static_cast<UINT>(ConfigNumber("acp")); }
std::u16string AnsiToWide(std::string_view s, UINT cp) {
    if (cp == 65001) return FromUtf8(s);
    std::u16string out;
    for (unsigned char c : s) out += static_cast<char16_t>(c);
    return out;
}
std::string WideToAnsi(std::u16string_view s, UINT cp) {
    if (cp == 65001) return ToUtf8(s);
    std::string out;
    for (char16_t c : s) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}
}  // namespace vx

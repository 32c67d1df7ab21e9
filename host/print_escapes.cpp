/*
 * Turns an "N" or "N:INPUT" argument into the bytes an escape takes, and sends it through a
 * harness session with the answer printed. ParseEscapeRequest checks the number, then takes 0x
 * input as raw bytes or builds the input the chosen escape reads, with Put16 and Put32 for
 * little-endian fields, ToAnsi for 8-bit text and Widen for wide text. SendEscape fills the output
 * buffer with kOutputFill before the call, so that afterwards it can tell whether the driver wrote
 * anything. AnswerLength then decides how many bytes are shown, as hex plus a reading where one
 * fits.
 */
#include "host/print_escapes.h"

#include <cstdio>
#include <cstdlib>

#include "common/context/little_endian.h"
#include "gr64/escapes.h"
#include "host/text.h"

namespace host {

// The escapes by Corvel's names for them.
using namespace corvel;

namespace {

// The document-start text table: its rows as every table starts, each text
// at most this many characters and a zero.
constexpr size_t kTextRowChars = core::kEscapeTextChars - 1;
// Bytes the output buffer is filled with before the call: a buffer still
// all filled means the driver wrote nothing.
constexpr uint8_t kOutputFill = 0xCD;

// Appends a little-endian value to an escape's input.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.resize(b.size() + 2);
    core::WriteLe16(&b[b.size() - 2], uint16_t(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    b.resize(b.size() + 4);
    core::WriteLe32(&b[b.size() - 4], v);
}

// Only an optional '-' (when allowSign) followed by one to ten digits passes, so strtoll never
// overflows; "" and "-" fail, and "4294967296" parses but is above 0xFFFFFFFF and is refused.
bool ParseNumber(const std::string& s, bool allowSign, long long min, long long max, long long* out) {
    size_t i = (allowSign && !s.empty() && s[0] == '-') ? 1 : 0;
    if (s.size() == i || s.size() - i > 10 || s.find_first_not_of("0123456789", i) != std::string::npos) return false;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v < min || v > max) return false;
    *out = v;
    return true;
}

// UTF-8 of the terminal to the 8-bit text of the ANSI code page.
std::string ToAnsi(const std::string& utf8) {
    const std::u16string w = Widen(utf8);
    if (w.empty()) return std::string();
    // The first call only measures the converted length, and the second fills the string; a
    // measured length of zero or less gives an empty string.
    const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Text only when the last of the N bytes is the zero and every byte before it is printable ASCII;
// N below 2 is never text, so a lone zero is not shown as "".
bool IsText(const std::vector<uint8_t>& b, size_t n) {
    if (n < 2 || b[n - 1] != 0) return false;
    for (size_t i = 0; i + 1 < n; ++i)
        if (b[i] < 0x20 || b[i] > 0x7E) return false;
    return true;
}

// How many bytes escape NUMBER answers with in BUFFER (0 for none).
size_t AnswerLength(unsigned long number, const std::vector<uint8_t>& buffer) {
    switch (number) {
        case kEscSetCopyCount: return 4;
        case kEscGetTechnology: return sizeof kTechnologyText;
        case kEscGetDeviceUnits: return 16;
        case kEscGetDefaultSource:
        case kEscGetPrintMethod:
        case kEscGetApiUseFlag: return 2;
        case kEscGetVersion: return sizeof kVersionText;
        case kEscGetSpoolLibrary:
            // The answer runs up to and including the first zero; with no zero, for example a
            // buffer still all 0xCD, the whole buffer counts.
            for (size_t i = 0; i < buffer.size(); ++i)
                if (buffer[i] == 0) return i + 1;
            return buffer.size();
        default: return 0;
    }
}

}  // namespace

std::string ParseEscapeRequest(const std::string& arg, EscapeRequest* out) {
    EscapeRequest r;
    const size_t colon = arg.find(':');
    // Without a colon, substr takes the whole argument as the number.
    const std::string number = arg.substr(0, colon);
    long long n = 0;
    if (!ParseNumber(number, false, 0, 0xFFFFFFFFll, &n))
        return "'" + arg + "' is not an escape: N or N:INPUT, N a number from 0 to 4294967295";
    r.number = static_cast<unsigned long>(n);
    if (colon == std::string::npos) {
        *out = r;
        return "";
    }
    r.hasInput = true;
    const std::string input = arg.substr(colon + 1);
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        const std::string hex = input.substr(2);
        // An odd count of hex digits is refused; "0x" alone gives empty input that is still marked
        // as given.
        if (hex.size() % 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return "escape " + number + ": '" + input + "' is not hex bytes (0x and pairs of hex digits)";
        for (size_t i = 0; i < hex.size(); i += 2) r.input.push_back(uint8_t(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
        *out = r;
        return "";
    }
    switch (r.number) {
        case kEscQuerySupport:
            if (!ParseNumber(input, false, 0, 0xFFFF, &n))
                return "escape 8 takes an escape number from 0 to 65535, not '" + input + "'";
            Put16(r.input, uint32_t(n));
            break;
        case kEscSetCopyCount:
            if (!ParseNumber(input, true, INT32_MIN, INT32_MAX, &n))
                return "escape 17 takes a copy count (a 32-bit number), not '" + input + "'";
            // A negative count is stored as its two's-complement bits, so -1 becomes FF FF FF FF.
            Put32(r.input, uint32_t(int32_t(n)));
            break;
        case kEscPassThrough: {
            const std::string bytes = ToAnsi(input);
            // The limit is checked after conversion to the code page, because the converted size
            // is what goes into the 16-bit count.
            if (bytes.size() > 0xFFFF) return "escape 19 takes at most 65535 bytes";
            Put16(r.input, uint32_t(bytes.size()));
            r.input.insert(r.input.end(), bytes.begin(), bytes.end());
            break;
        }
        case kEscSetDataIniPath: {
            // Each UTF-16 unit is stored little-endian, followed by a 16-bit zero.
            for (char16_t c : Widen(input)) Put16(r.input, c);
            Put16(r.input, 0);
            break;
        }
        case kEscTextTable: {
            std::vector<std::u16string> texts;
            for (size_t at = 0;;) {
                const size_t bar = input.find('|', at);
                texts.push_back(Widen(input.substr(at, bar == std::string::npos ? std::string::npos : bar - at)));
                if (bar == std::string::npos) break;
                at = bar + 1;
            }
            if (texts.size() > 3) return "escape 122 takes at most three texts separated by '|'";
            // Each row of kEscapeTextRows becomes one entry of sizeof(EscapeTextEntry) bytes. A
            // row with a nonzero valueId gets its valueId, its stringId and the text given at that
            // row's position (empty past the texts given). A row whose valueId is zero stays all
            // zeros, and resize pads every entry with zeros.
            for (size_t row = 0; row < core::kEscapeTextRows.size(); ++row) {
                const core::EscapeTextEntry& start = core::kEscapeTextRows[row];
                std::vector<uint8_t> bytes;
                if (start.valueId != 0) {
                    Put16(bytes, start.valueId);
                    Put16(bytes, start.stringId);
                    const std::u16string t = row < texts.size() ? texts[row] : std::u16string();
                    if (t.size() > kTextRowChars) return "escape 122: a text has at most 260 characters";
                    for (char16_t c : t) Put16(bytes, c);
                }
                bytes.resize(sizeof(core::EscapeTextEntry), 0);
                r.input.insert(r.input.end(), bytes.begin(), bytes.end());
            }
            break;
        }
        default: {
            const std::string bytes = ToAnsi(input);
            r.input.assign(bytes.begin(), bytes.end());
            r.input.push_back(0);
            break;
        }
    }
    *out = r;
    return "";
}

void SendEscape(vx::engine::Session& session, const EscapeRequest& request, unsigned long outputSize,
                const char* where) {
    std::vector<uint8_t> in = request.input;
    std::vector<uint8_t> buffer(outputSize, kOutputFill);
    // The input pointer is null when no input was given, and the output pointer is null for a
    // zero-size buffer.
    const ULONG answer = session.Escape(ULONG(request.number), ULONG(in.size()), request.hasInput ? in.data() : nullptr,
                                        ULONG(outputSize), outputSize ? buffer.data() : nullptr);
    std::string line = "escape " + std::to_string(request.number) + " " + where + ": answer ";
    if (answer == kEscapeFailed) line += "0xFFFFFFFF";
    else line += std::to_string(answer);

    size_t n = AnswerLength(request.number, buffer);
    // A fixed answer length larger than the buffer given is cut to the buffer's size.
    if (n > buffer.size()) n = buffer.size();
    bool written = false;
    // The buffer counts as written when any byte differs from the fill, so a driver that writes
    // only 0xCD bytes looks as if it wrote nothing.
    for (size_t i = 0; i < buffer.size(); ++i) written = written || buffer[i] != kOutputFill;
    if (n == 0 || !written) {
        // An escape that answers with bytes wrote none.
        if (n != 0) line += "; no output";
        std::printf("%s\n", line.c_str());
        return;
    }
    line += "; output";
    char hex[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", buffer[i]);
        line += hex;
    }
    if (IsText(buffer, n)) {
        // The text is shown without its trailing zero.
        line += " \"" + std::string(buffer.begin(), buffer.begin() + long(n - 1)) + "\"";
    } else if (request.number == kEscGetDeviceUnits && n == 16) {
        // Four signed 32-bit little-endian fields, at offsets 0, 4, 8 and 12.
        auto field = [&](size_t at) { return std::to_string(core::ReadLeS32(&buffer[at])); };
        line += " (width " + field(0) + ", length " + field(4) + ", offset " + field(8) + ", " + field(12) + ")";
    } else if (request.number == kEscSetCopyCount && n == 4) {
        line += " (" + std::to_string(core::ReadLeS32(&buffer[0])) + ")";
    } else if (n == 2) {
        line += " (" + std::to_string(core::ReadLe16(&buffer[0])) + ")";
    }
    std::printf("%s\n", line.c_str());
}

}  // namespace host

// DrvEscape: every escape Corvel answers.
//
// Input and output buffers come from the application: an input is read only
// within its given size, and an answer is written only when the output's
// given size holds all of it. A value that arrives by escape (user code,
// owner, passwords, authentication values) goes into its setting and
// nowhere else.
#include "gr64/escapes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/hooks.h"
#include "common/context/little_endian.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/ansi_text.h"
#include "gr64/entry_points.h"
#include "gr64/escape_texts.h"
#include "gr64/job_stream.h"
#include "gr64/pdev.h"

namespace corvel {
namespace {

namespace sid = core::sid;

// The longest 8-bit text setting an escape writes, with its zero.
constexpr size_t kMaxTextSettingBytes = 1024;
// The data initialisation file's path: at most this many characters.
constexpr size_t kMaxDataIniChars = 259;

// The caller's input: BYTES is null when no input was given.
struct Input {
    const BYTE* bytes;
    size_t size;
    bool Holds(size_t n) const { return bytes && size >= n; }
};

// The caller's output: BYTES is null when no output was given.
struct Output {
    BYTE* bytes;
    size_t size;
    bool Holds(size_t n) const { return bytes && size >= n; }
};

// A copy of a secret on the stack is cleared before the frame is left.
void Wipe(void* p, size_t n) {
    volatile BYTE* b = static_cast<volatile BYTE*>(p);
    while (n--) *b++ = 0;
}

// The 8-bit text of the input: its bytes up to its zero or the input's end,
// whichever comes first.
size_t InputTextLength(const Input& in) {
    size_t n = 0;
    while (n < in.size && in.bytes[n]) ++n;
    return n;
}

// The setting an 8-bit text escape stores into.
uint16_t TextSettingOf(ULONG esc) {
    switch (esc) {
        case kEscUserCode: return sid::rdmUserCode;
        case kEscOwnerName: return sid::rdmOwnerName;
        case kEscJobPassword:
            return core::IsFeatureEnabled(core::kSwitchWorkPasswords) ? sid::wdmJOBPassword : sid::rdmJOBPassword;
        case kEscUserId: return sid::rdmUserID;
        case kEscDocumentName: return sid::rdmDocumentName;
        case kEscTelNo: return sid::rdmTelNo;
        case kEscStoredPassword:
            return core::IsFeatureEnabled(core::kSwitchWorkPasswords) ? sid::wdmStoredPassword : sid::rdmStoredPassword;
        case kEscAuthUserName: return sid::wdmAuthenticationUserName;
        case kEscAuthNetworkKey: return sid::wdmAuthenticationNetworkKey;
        case kEscAuthPassword: return sid::wdmAuthenticationPassword;
        default: return 0;
    }
}

// The input's text into the 8-bit text setting ID, cut to the setting's size
// (always zero-ended). 1 when stored; 0 without input or setting.
ULONG StoreText(core::PrinterContext* ctx, uint16_t id, const Input& in) {
    if (!in.bytes) return 0;
    core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
    if (!d) return 0;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    const size_t size = core::SettingSizeOf(d->typeWord);
    if ((type != core::kTypeText8 && type != core::kTypeText8Secret) || size == 0 || size > kMaxTextSettingBytes)
        return 0;
    // The writer copies the setting's whole size: the text, then zeros.
    char text[kMaxTextSettingBytes] = {};
    size_t n = InputTextLength(in);
    if (n > size - 1) n = size - 1;
    std::memcpy(text, in.bytes, n);
    const int stored = core::WriteSettingValue(ctx, d, core::SettingWord(reinterpret_cast<uintptr_t>(text)));
    Wipe(text, n);
    return stored ? 1 : 0;
}

// The leading decimal number of the input's text, as atoi reads it: white
// space, a sign, digits; a number beyond the int range stops at its bound.
int32_t InputNumber(const Input& in) {
    const size_t n = InputTextLength(in);
    size_t i = 0;
    while (i < n && (in.bytes[i] == ' ' || (in.bytes[i] >= '\t' && in.bytes[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < n && (in.bytes[i] == '+' || in.bytes[i] == '-')) negative = in.bytes[i++] == '-';
    int64_t value = 0;
    for (; i < n && in.bytes[i] >= '0' && in.bytes[i] <= '9'; ++i) {
        value = value * 10 + (in.bytes[i] - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return int32_t(value);
}

ULONG StoreTelLine(core::PrinterContext* ctx, const Input& in) {
    if (!in.bytes) return 0;
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmTelLine);
    if (!d) return 0;
    return core::WriteSettingValue(ctx, d, uint32_t(InputNumber(in))) ? 1 : 0;
}

// A setting's value as uint16 into the output, when one holds it; 1.
ULONG AnswerSettingWord(core::PrinterContext* ctx, uint16_t id, const Output& out) {
    if (out.Holds(2)) core::WriteLe16(out.bytes, uint16_t(core::GetSettingValue(ctx, id)));
    return 1;
}

ULONG SetCopyCount(core::PrinterContext* ctx, const Input& in, const Output& out) {
    if (!in.Holds(4)) return kEscapeFailed;
    int32_t count = core::ReadLeS32(in.bytes);
    if (count > int32_t(kMaxCopyCount) - 1) count = int32_t(kMaxCopyCount);
    if (count < 1) count = 1;
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::dmCopies);
    if (!d || !core::WriteSettingValue(ctx, d, uint32_t(count))) return 0;
    if (out.Holds(4)) core::WriteLe32(out.bytes, uint32_t(count));
    return 1;
}

// Pass-through data: a uint16 count, then that many bytes, which must lie
// inside the input. The pending records go first, then the bytes as they
// are, with no block header.
ULONG PassThrough(DevicePdev* pdev, const Input& in) {
    if (!in.Holds(2)) return kEscapeFailed;
    const uint16_t count = core::ReadLe16(in.bytes);
    if (count > in.size - 2) return kEscapeFailed;
    // Outside a document nothing would carry the bytes to the printer.
    if (!(pdev->flags & kPdevInDocument)) return kEscapeFailed;
    RecordStream* stream = &pdev->stream;
    if (!FlushRecordStream(stream)) return kEscapeFailed;
    if (!WriteJobOutput(stream, in.bytes + 2, count)) return kEscapeFailed;
    return count;
}

ULONG GetDeviceUnits(const DevicePdev* pdev, const Output& out) {
    if (!out.Holds(16)) return 0;
    const bool page = (pdev->flags & kPdevPageStarted) != 0;
    core::WriteLe32(out.bytes, uint32_t(pdev->printableWidth));
    core::WriteLe32(out.bytes + 4, uint32_t(pdev->printableLength));
    core::WriteLe32(out.bytes + 8, uint32_t(page ? pdev->offsetX : 0));
    core::WriteLe32(out.bytes + 12, uint32_t(page ? pdev->offsetY : 0));
    return 1;
}

// A zero-ended text of N bytes (its zero counted) into the output.
ULONG AnswerText(const char* text, size_t n, const Output& out) {
    if (!out.Holds(n)) return 0;
    std::memcpy(out.bytes, text, n);
    return 1;
}

ULONG GetSpoolLibraryName(const DevicePdev* pdev, const Output& out) {
    const WCHAR* file = pdev->spoolLibraryFile;
    if (!file || !file[0]) return 0;
    char name[2 * MAX_PATH + 2];
    const size_t n = UnicodeToAnsiText(name, sizeof name - 1, file, core::WideLength(file) * sizeof(WCHAR));
    name[n] = 0;
    return AnswerText(name, n + 1, out);
}

// The path of the data initialisation file, from wide text of the input (up
// to its zero, at most 259 characters). The path is taken only when it names
// a file below the data directory (either separator, no "." or ".." part);
// anything else changes nothing.
ULONG SetDataIniPath(core::PrinterContext* ctx, const Input& in) {
    if (!in.bytes) return 0;
    WCHAR path[kMaxDataIniChars + 1] = {};
    const size_t chars = in.size / sizeof(WCHAR);
    size_t n = 0;
    for (; n < chars && n < kMaxDataIniChars; ++n) {
        const WCHAR c = WCHAR(core::ReadLe16(in.bytes + n * sizeof(WCHAR)));
        if (c == 0) break;
        path[n] = c;
    }
    path[n] = 0;
    WCHAR dir[MAX_PATH + 1] = {};
    if (!core::GetDataDir(dir, MAX_PATH, ctx) || !core::IsPathInside(path, dir)) return 0;
    // The context keeps the path in the buffer GetDataIniPath answers with;
    // asking for it first fixes that buffer, so the new path stays.
    WCHAR* target = const_cast<WCHAR*>(core::GetDataIniPath(ctx));
    if (!target) return 0;
    lstrcpynW(target, path, int(kMaxDataIniChars + 1));
    return 1;
}

}  // namespace

int IsEscapeSupported(const DevicePdev* pdev, ULONG esc) {
    switch (esc) {
        case kEscQuerySupport:
        case kEscSetCopyCount:
        case kEscGetTechnology:
        case kEscGetDeviceUnits:
        case kEscGetVersion:
        case kEscGetSpoolLibrary: return 1;
        case kEscPassThrough: return pdev && pdev->passThrough ? 1 : 0;
        default: return esc >= kEscUserCode && esc <= kEscGetApiUseFlag ? 1 : 0;
    }
}

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return 0;
    if (!IsEscapeSupported(pdev, iEsc)) return 0;
    const Input in{static_cast<const BYTE*>(pvIn), pvIn ? size_t(cjIn) : 0};
    const Output out{static_cast<BYTE*>(pvOut), pvOut ? size_t(cjOut) : 0};
    core::PrinterContext* ctx = pdev->context;

    switch (iEsc) {
        case kEscQuerySupport: {
            if (!in.Holds(2)) return 0;
            const uint16_t asked = core::ReadLe16(in.bytes);
            return asked == kEscSetCopyCount ? kMaxCopyCount : ULONG(IsEscapeSupported(pdev, asked));
        }
        case kEscSetCopyCount: return SetCopyCount(ctx, in, out);
        case kEscPassThrough: return PassThrough(pdev, in);
        case kEscGetTechnology: return AnswerText(kTechnologyText, sizeof kTechnologyText, out);
        case kEscGetDeviceUnits: return GetDeviceUnits(pdev, out);
        case kEscTelLine: return StoreTelLine(ctx, in);
        case kEscGetDefaultSource: return AnswerSettingWord(ctx, sid::dmDefaultSource, out);
        case kEscGetPrintMethod: return AnswerSettingWord(ctx, sid::rdmPrnMethod, out);
        case kEscSetDataIniPath: return SetDataIniPath(ctx, in);
        case kEscTextTable:
            StoreEscapeTextTable(in.bytes, in.size);
            return 1;
        case kEscGetApiUseFlag: return AnswerSettingWord(ctx, sid::rdmAPIUseFlag, out);
        case kEscGetVersion: return AnswerText(kVersionText, sizeof kVersionText, out);
        case kEscGetSpoolLibrary: return GetSpoolLibraryName(pdev, out);
        default: return StoreText(ctx, TextSettingOf(iEsc), in);
    }
}

}  // namespace corvel

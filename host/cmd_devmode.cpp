// vdlx devmode show|merge: the device mode of a printer decoded field by
// field (public part, private header, the private settings that differ from
// the model defaults), and the merge of a device mode from a file as an
// application hands it to the driver.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/little_endian.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "platform/win32.h"

namespace {

namespace sid = core::sid;
using Buffer = std::vector<BYTE>;

// A device mode of this driver's layout has dmSize equal to kPublicSize and dmDriverExtra equal to
// kDevmodeBytes minus kPublicSize, and PrinterStoresDevmode tests both. WriteOutFile in Show
// writes kDevmodeBytes bytes, and the hex dump covers the same count.
constexpr size_t kPublicSize = core::kDevmodeSize401;  // 220
constexpr size_t kDevmodeBytes = core::kDevmodeTotalSize;  // public + private part
// The public part ends at this id. PrintPublicPart stops at the first id above it, and the private
// comparison in Show starts after it.
constexpr uint16_t kLastPublicSetting = sid::dmPanningHeight;
// This is the upper id bound for DevmodeSettingList. Settings above it are never listed, compared
// or shown.
constexpr uint16_t kLastDevmodeSetting = core::kLastEnvironmentSetting;
// Show leaves out of its private comparison every id from kFirstHeaderSetting to
// kLastHeaderSetting inclusive, because PrintPrivateHeader already prints these header fields.
constexpr uint16_t kFirstHeaderSetting = sid::rdmIniFileName;  // identification texts and rdmBinstro
constexpr uint16_t kLastHeaderSetting = sid::rdmBinstro;

using host::PrinterContextHolder;

// Opens the printer and a context on it in open mode 0 (the device mode
// stored with the printer, else the model defaults). Empty string: done;
// else the error text.
std::string OpenPrinterContext(const std::string& name, PrinterContextHolder& h) {
    return host::OpenPrinterContext(name, 0, core::kOwnerApplicationInterface, h);
}

// 1 when the printer's level 2 information carries a device mode of this
// driver's layout (the one a context of open mode 0 starts from).
bool PrinterStoresDevmode(HANDLE printer) {
    // This is the usual two-call pattern: a null buffer asks only for the byte count in need. A
    // count of zero means there is no level 2 information, so the answer is false.
    DWORD need = 0;
    GetPrinterW(printer, 2, nullptr, 0, &need);
    if (need == 0) return false;
    std::vector<BYTE> info(need);
    if (!GetPrinterW(printer, 2, info.data(), need, &need)) return false;
    const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    // The level 2 information may carry no device mode at all. In that case the context started
    // from the model defaults.
    if (!p2->pDevMode) return false;
    const BYTE* dm = reinterpret_cast<const BYTE*>(p2->pDevMode);
    // All three tests must hold. A device mode of another driver, size or layout fails, and Show
    // then labels the shown device mode as the model defaults.
    return core::ReadLe16(dm + core::dmo::Size) == kPublicSize &&
           core::ReadLe16(dm + core::dmo::DriverExtra) == kDevmodeBytes - kPublicSize &&
           core::IsDevmodeSameLayout(dm);
}

// ---- text of values ---------------------------------------------------------------------

std::string Hex(uint32_t v, int digits) {
    char b[16];
    // The "%0*X" format pads with zeros to `digits` places. For example, Hex(0x1A, 4) gives
    // "0x001A", and FieldFlagsText passes 8 for a 32-bit value.
    std::snprintf(b, sizeof b, "0x%0*X", digits, unsigned(v));
    return b;
}

// An 8-bit text field of `width` bytes, quoted; bytes outside printable
// ASCII are written as \xNN. The text stops at the first zero or the width.
std::string Text8(const BYTE* p, size_t width) {
    std::string out = "\"";
    for (size_t i = 0; i < width && p[i] != 0; ++i) {
        // The quote and the backslash are escaped as well, so the quoted text stays unambiguous.
        // For example, a byte 0x22 becomes \x22, and 0x7F or higher becomes \xNN.
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\') {
            out += char(p[i]);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", unsigned(p[i]));
            out += b;
        }
    }
    return out + "\"";
}

// A UTF-16 text field of `width` bytes, quoted.
std::string TextWide(const BYTE* p, size_t width) {
    std::u16string s;
    // Only whole 16-bit units are read, so an odd width drops its last byte. For example, width 5
    // reads the units at offsets 0 and 2. The text stops at the first zero unit.
    for (size_t i = 0; i + 1 < width; i += 2) {
        const char16_t c = char16_t(core::ReadLe16(p + i));
        if (c == 0) break;
        s += c;
    }
    return std::string("\"").append(host::Narrow(s)).append("\"");
}

// Where a setting of area 1 lies in a settings buffer, or null.
const BYTE* SettingBytes(const Buffer& buf, const core::SettingDescriptor* d) {
    // The const_cast is there only because GetSettingAddress takes a non-const pointer. The
    // buffer's size is passed so that a setting past its end is not addressed.
    return core::GetSettingAddress(const_cast<BYTE*>(buf.data()), buf.size(), d);
}

// The number a setting stores (two's complement in 32 bits), for number and bit types.
uint32_t StoredNumber(const core::SettingDescriptor* d, const BYTE* p) {
    // Signed types are sign-extended to 32 bits. For example, an S8 byte 0xFF yields 0xFFFFFFFF,
    // which ValueText prints back as -1 through IsSignedSetting.
    const unsigned type = core::SettingTypeOf(d->typeWord);
    const unsigned size = core::SettingSizeOf(d->typeWord);
    switch (type) {
        case core::kTypeS8: return uint32_t(int32_t(int8_t(p[0])));
        case core::kTypeS16: return uint32_t(int32_t(core::ReadLeS16(p)));
        case core::kTypeU8: return p[0];
        case core::kTypeU16: return core::ReadLe16(p);
        case core::kTypeU32Counter:
        case core::kTypeU32: return core::ReadLe32(p);
        default: break;
    }
    // For bit types, the type number minus kTypeFirstBit is a bit index across the field's bytes,
    // and a size of 0 counts as 4 bytes. For example, kTypeFirstBit+10 reads bit 2 of byte 1. An
    // index past the field yields 0.
    if (core::IsBitType(type)) {
        const unsigned bit = type - core::kTypeFirstBit;
        if (bit / 8 >= (size ? size : 4)) return 0;
        return (p[bit / 8] >> (bit % 8)) & 1u;
    }
    // Text and block types decode to 0. Callers test IsNumberSetting first, so this value is not
    // shown for them.
    return 0;
}

// The list must name exactly the types that StoredNumber decodes. A type added to one and not the
// other would print or compare as 0.
bool IsNumberSetting(const core::SettingDescriptor* d) {
    const unsigned type = core::SettingTypeOf(d->typeWord);
    return type == core::kTypeS8 || type == core::kTypeS16 || type == core::kTypeU8 || type == core::kTypeU16 ||
           type == core::kTypeU32Counter || type == core::kTypeU32 || core::IsBitType(type);
}

bool IsSignedSetting(const core::SettingDescriptor* d) {
    const unsigned type = core::SettingTypeOf(d->typeWord);
    return type == core::kTypeS8 || type == core::kTypeS16;
}

// The option keyword of a stored value where the option tables name it.
std::string KeywordOf(core::PrinterContext* ctx, const core::SettingDescriptor* d, uint32_t stored) {
    // The stored number goes through the context's value map, which reads the orientation in
    // ctx->devmode, and is then truncated to 16 bits. That option value is looked up under the
    // setting's id. The result is empty when there is no item or the item has no keyword.
    const uint16_t option = uint16_t(core::StoredToOptionValue(ctx, d, stored));
    const core::OptionListItem* item = core::FindListItemById(int16_t(d->id), option);
    return item && item->keyword ? item->keyword : std::string();
}

// A setting's value in a buffer as text: number (keyword), or a quoted text,
// or the bytes of a block in hex.
std::string ValueText(core::PrinterContext* ctx, const core::SettingDescriptor* d, const Buffer& buf) {
    const BYTE* p = SettingBytes(buf, d);
    if (!p) return "(outside the buffer)";
    const unsigned type = core::SettingTypeOf(d->typeWord);
    const unsigned size = core::SettingSizeOf(d->typeWord);
    // A number is printed signed or unsigned by type, followed by its keyword in parentheses when
    // the option tables name one.
    if (IsNumberSetting(d)) {
        const uint32_t v = StoredNumber(d, p);
        std::string t = IsSignedSetting(d) ? std::to_string(int32_t(v)) : std::to_string(v);
        // A U32 value above 0xFFFF is shown in hex instead of decimal. For example, 70000 becomes
        // "0x00011170".
        if (type == core::kTypeU32 && v > 0xFFFF) t = Hex(v, 8);
        std::string kw = KeywordOf(ctx, d, v);
        if (!kw.empty()) t += " (" + kw + ")";
        return t;
    }
    // The wide text type is tested before the general text test, so UTF-16 fields are not read as
    // 8-bit text.
    if (type == core::kTypeTextWide) return TextWide(p, size);
    if (core::IsTextType(type)) return Text8(p, size);
    // Any other type is a block, printed as hex with at most the first 64 bytes. A longer block is
    // marked with "...".
    std::string t;
    for (unsigned i = 0; i < size && i < 64; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", unsigned(p[i]));
        t += b;
    }
    return size > 64 ? t + "..." : t;
}

// 1 when the setting's value differs between the two buffers.
bool Differs(const core::SettingDescriptor* d, const Buffer& a, const Buffer& b) {
    const BYTE* pa = SettingBytes(a, d);
    const BYTE* pb = SettingBytes(b, d);
    // A setting missing from either buffer counts as unchanged, so it never appears in a list of
    // differences.
    if (!pa || !pb) return false;
    // Number settings are compared by their decoded value. For bit types only the setting's own
    // bit counts, not other bits that share its byte. Every other type is compared byte for byte
    // over its size.
    if (IsNumberSetting(d)) return StoredNumber(d, pa) != StoredNumber(d, pb);
    return std::memcmp(pa, pb, core::SettingSizeOf(d->typeWord)) != 0;
}

std::string NameOf(core::PrinterContext* ctx, const core::SettingDescriptor* d) {
    const WCHAR* n = core::GetSettingKeyName(ctx->settingTable, uint16_t(d->id));
    // Without a key name in the table, the setting is shown as "setting N" with its id.
    return n ? host::Narrow(n) : "setting " + std::to_string(unsigned(d->id));
}

// The settings of the device mode (area 1, ids 1-743) in id order.
std::vector<const core::SettingDescriptor*> DevmodeSettingList(core::PrinterContext* ctx) {
    std::vector<const core::SettingDescriptor*> out;
    const core::SettingTable* t = ctx->settingTable;
    // A null table yields an empty list. The list keeps table order, and the break in
    // PrintPublicPart at the first id past the public part relies on that order.
    for (int i = 0; t && i < t->count; ++i) {
        const core::SettingDescriptor* d = &t->items[i];
        // Only settings stored in the device-mode area are kept, from id 1 to kLastDevmodeSetting.
        if (d->id >= 1 && d->id <= kLastDevmodeSetting && core::SettingAreaOf(d->typeWord) == core::kAreaDevmode)
            out.push_back(d);
    }
    return out;
}

// ---- show ----------------------------------------------------------------------------------

struct FieldFlag {
    uint32_t bit;
    const char* name;
};
// The table maps dmFields bits to their DM_ names. Names are joined in table order, not bit order.
// Bits with no entry are left for FieldFlagsText to print as a hex remainder.
constexpr FieldFlag kFieldFlags[] = {
    {core::kDmOrientation, "DM_ORIENTATION"},   {core::kDmPaperSize, "DM_PAPERSIZE"},
    {core::kDmPaperLength, "DM_PAPERLENGTH"},   {core::kDmPaperWidth, "DM_PAPERWIDTH"},
    {core::kDmScale, "DM_SCALE"},               {0x20, "DM_POSITION"},
    {0x40, "DM_NUP"},                           {0x80, "DM_DISPLAYORIENTATION"},
    {core::kDmCopies, "DM_COPIES"},             {core::kDmDefaultSource, "DM_DEFAULTSOURCE"},
    {core::kDmPrintQuality, "DM_PRINTQUALITY"}, {core::kDmColor, "DM_COLOR"},
    {core::kDmDuplex, "DM_DUPLEX"},             {core::kDmYResolution, "DM_YRESOLUTION"},
    {core::kDmTTOption, "DM_TTOPTION"},         {core::kDmCollate, "DM_COLLATE"},
    {core::kDmFormName, "DM_FORMNAME"},         {0x20000, "DM_LOGPIXELS"},
    {0x40000, "DM_BITSPERPEL"},                 {0x80000, "DM_PELSWIDTH"},
    {0x100000, "DM_PELSHEIGHT"},                {0x200000, "DM_DISPLAYFLAGS"},
    {0x400000, "DM_DISPLAYFREQUENCY"},          {core::kDmICMMethod, "DM_ICMMETHOD"},
    {core::kDmICMIntent, "DM_ICMINTENT"},       {core::kDmMediaType, "DM_MEDIATYPE"},
    {core::kDmDitherType, "DM_DITHERTYPE"},     {0x8000000, "DM_PANNINGWIDTH"},
    {0x10000000, "DM_PANNINGHEIGHT"},           {0x20000000, "DM_DISPLAYFIXEDOUTPUT"},
};

// The hex value always comes first, then the names of its set bits. For example, 0x20 gives
// "0x00000020 DM_POSITION", and 0 gives only "0x00000000".
std::string FieldFlagsText(uint32_t fields) {
    std::string t = Hex(fields, 8);
    std::string names;
    uint32_t rest = fields;
    for (const FieldFlag& f : kFieldFlags) {
        if (!(fields & f.bit)) continue;
        names += names.empty() ? "" : "|";
        names += f.name;
        // Each named bit is cleared from rest. Whatever remains is appended as one hex number
        // after the names.
        rest &= ~f.bit;
    }
    if (rest) names.append(names.empty() ? "" : "|").append(Hex(rest, 8));
    return names.empty() ? t : t + " " + names;
}

// A setting's value as the reports show it: the version words in hex and
// dmFields with the names of its bits, every other setting as ValueText.
std::string ReportText(core::PrinterContext* ctx, const core::SettingDescriptor* d, const Buffer& buf) {
    // A field outside the buffer prints as "?" for the version words and dmFields. ValueText
    // reports that case in its own way.
    const BYTE* p = SettingBytes(buf, d);
    switch (d->id) {
        case sid::dmSpecVersion:
        case sid::dmDriverVersion: return p ? Hex(core::ReadLe16(p), 4) : "?";
        case sid::dmFields: return p ? FieldFlagsText(core::ReadLe32(p)) : "?";
        default: return ValueText(ctx, d, buf);
    }
}

// The public fields (settings 1-34) by name.
void PrintPublicPart(core::PrinterContext* ctx, const std::vector<const core::SettingDescriptor*>& list,
                     const Buffer& dm) {
    // The printed size is the buffer's own dmSize field, not kPublicSize.
    std::printf("public part (%u bytes)\n", unsigned(core::ReadLe16(dm.data() + core::dmo::Size)));
    for (const core::SettingDescriptor* d : list) {
        // The break relies on the list being in id order, as DevmodeSettingList returns it.
        if (d->id > kLastPublicSetting) break;
        std::printf("  %-24s %s\n", NameOf(ctx, d).c_str(), ReportText(ctx, d, dm).c_str());
    }
}

// The header fields are read at the fixed core::pho offsets, whatever the header checks at the end
// conclude.
void PrintPrivateHeader(core::PrinterContext* ctx, const Buffer& dm) {
    namespace pho = core::pho;
    const BYTE* b = dm.data();
    std::printf("private header (%u bytes)\n", unsigned(core::kPrivateHeaderSize));
    std::printf("  %-24s %s\n", "signature", Text8(b + pho::Signature, 4).c_str());
    // Setting names of the header fields (rdmBinstro has no key name of its own).
    auto named = [&](uint16_t id, const std::string& value, const char* fallback = nullptr) {
        const WCHAR* n = core::GetSettingKeyName(ctx->settingTable, id);
        const std::string name = n ? host::Narrow(n) : fallback ? fallback : std::to_string(id);
        std::printf("  %-24s %s\n", name.c_str(), value.c_str());
    };
    // rdmBinstro is printed as a plain 32-bit number with a fixed label. There is no option
    // keyword lookup here.
    named(sid::rdmBinstro, std::to_string(core::ReadLe32(b + pho::Binstro)) + " (job-binding mode)", "rdmBinstro");
    named(sid::rdmIniFileName, Text8(b + pho::IniFileName, core::kIniFileNameText.width));
    named(sid::rdmiCDCVerStr, Text8(b + pho::CdcVersion, core::kCdcVersionText.width));
    named(sid::rdmiZPJLVerStr, Text8(b + pho::ZpjlVersion, core::kZpjlVersionText.width));
    named(sid::rdmZcomMark, Text8(b + pho::ZcomMark, 8));
    named(sid::rdmZcomVersion, std::to_string(b[pho::ZcomVersion]));
    // This counts the nonzero bytes of a block instead of dumping it. For example, 3 nonzero bytes
    // of 32 print as "3 of 32 bytes set".
    auto zeros = [&](size_t at, size_t n) {
        size_t set = 0;
        for (size_t i = 0; i < n; ++i) set += b[at + i] != 0;
        return set == 0 ? std::string("all zero") : std::to_string(set) + " of " + std::to_string(n) + " bytes set";
    };
    named(sid::rdmZcomMember, zeros(pho::ZcomMember, 32));
    named(sid::rdmZcomCaps, zeros(pho::ZcomCaps, 32));
    const uint32_t tag = core::ReadLe32(b + pho::HeaderTag);
    // The tag is shown twice: as a hex number and as its four bytes in text.
    std::printf("  %-24s %s %s\n", "header tag", Hex(tag, 8).c_str(), Text8(b + pho::HeaderTag, 4).c_str());
    std::printf("  %-24s %u\n", "private size", unsigned(core::ReadLe32(b + pho::PrivateSize)));
    const uint32_t version = core::ReadLe32(b + pho::DevmodeVersion);
    // The version is split into version / 100 and version % 100. For example, 312 prints as "312
    // (3.12)".
    std::printf("  %-24s %u (%u.%02u)\n", "device-mode version", unsigned(version), unsigned(version / 100),
                unsigned(version % 100));
    std::printf("  %-24s %u, %u, %u\n", "area offsets", unsigned(core::ReadLe16(b + pho::Area1Offset)),
                unsigned(core::ReadLe16(b + pho::Area2Offset)), unsigned(core::ReadLe16(b + pho::Area3Offset)));
    // Current is tested first, so "compatible" is shown only when the header is not current.
    std::printf("  %-24s %s\n", "header checks",
                core::IsDevmodeCurrent(b) ? "current"
                : core::IsDevmodeCompatible(b) ? "compatible (other size or version)"
                                                : "not this driver's");
}

// Each row shows 16 bytes with their offset. The last row is padded with spaces so its ASCII
// column lines up, and unprintable bytes appear as '.'.
void PrintHexDump(const Buffer& dm, size_t bytes) {
    std::printf("hex dump (%zu bytes)\n", bytes);
    for (size_t at = 0; at < bytes; at += 16) {
        std::printf("  %04zX ", at);
        std::string ascii;
        for (size_t i = at; i < at + 16; ++i) {
            if (i < bytes) {
                std::printf(" %02X", unsigned(dm[i]));
                ascii += dm[i] >= 0x20 && dm[i] < 0x7F ? char(dm[i]) : '.';
            } else {
                std::printf("   ");
            }
        }
        std::printf("  %s\n", ascii.c_str());
    }
}

// The device mode's bytes into the file --out names, before anything is
// printed: a command that cannot write its file prints only its error. ""
// when written (or no file was asked for), else the error.
std::string WriteOutFile(const host::Args& args, const BYTE* bytes, size_t n) {
    const std::string out = args.Option("--out");
    std::string reason;
    // An absent --out means there is nothing to write, and the result is empty just as it is on
    // success.
    if (out.empty() || host::WriteOutputFile(out, bytes, n, &reason)) return std::string();
    return "cannot write " + host::ShownPath(out) + ": " + reason;
}

int Show(const host::Args& args) {
    auto pos = args.Positional({"--out"});
    if (pos.size() != 2) return host::FailUsage("devmode", "show");
    // A --out with no file name is rejected before the printer is opened.
    if (args.Has("--out") && args.Option("--out").empty()) return host::Fail("devmode show: --out needs a file");
    if (!host::UseMachine(args)) return 1;
    PrinterContextHolder h;
    std::string err = OpenPrinterContext(pos[1], h);
    if (!err.empty()) return host::Fail("devmode show: " + err);
    core::PrinterContext* ctx = h.ctx;
    // This only chooses the label printed for the device mode. The context opens from the stored
    // device mode or the defaults either way.
    const bool stored = PrinterStoresDevmode(h.printer);

    // The context's device mode as opened, and the model defaults.
    Buffer opened(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);
    core::InitDefaultSettings(ctx);
    Buffer defaults(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);
    const bool wantDefault = args.Has("--default");
    const Buffer& shown = wantDefault ? defaults : opened;
    // The value maps read the orientation of the context's own buffer.
    std::memcpy(ctx->devmode, shown.data(), shown.size());
    // This writes kDevmodeBytes bytes, the public and private part, and not the whole work buffer.
    // A write failure ends the command before any report is printed.
    if (const std::string problem = WriteOutFile(args, shown.data(), kDevmodeBytes); !problem.empty())
        return host::Fail("devmode show: " + problem);

    std::printf("printer                    %s\n", pos[1].c_str());
    std::printf("device mode                %s\n",
                wantDefault ? "the model defaults"
                : stored    ? "stored with the printer"
                            : "the model defaults (the printer stores no device mode of this driver)");
    const auto list = DevmodeSettingList(ctx);
    PrintPublicPart(ctx, list, shown);
    PrintPrivateHeader(ctx, shown);

    // With --default, the shown buffer is the defaults, so this list is always empty.
    std::vector<const core::SettingDescriptor*> changed;
    for (const core::SettingDescriptor* d : list)
        if (d->id > kLastPublicSetting && (d->id < kFirstHeaderSetting || d->id > kLastHeaderSetting) && Differs(d, shown, defaults))
            changed.push_back(d);
    std::printf("private settings other than the model defaults: %zu\n", changed.size());
    for (const core::SettingDescriptor* d : changed) {
        std::printf("  %-5u %-32s %s (default %s)\n", unsigned(d->id), NameOf(ctx, d).c_str(),
                    ValueText(ctx, d, shown).c_str(), ValueText(ctx, d, defaults).c_str());
    }
    if (args.Has("--hex")) PrintHexDump(shown, kDevmodeBytes);
    const std::string out = args.Option("--out");
    if (!out.empty()) std::printf("written                    %s (%zu bytes)\n", out.c_str(), kDevmodeBytes);
    return 0;
}

// ---- merge ---------------------------------------------------------------------------------

// A device mode is at most dmSize + dmDriverExtra, two 16-bit sizes, long:
// a longer file is read in full only so that its size can be reported.
constexpr std::uint64_t kDevmodeFileLimit = 1 << 20;

// Any verdict outside the four named ones is reported as "no private part checked".
const char* VerdictText(int verdict) {
    switch (verdict) {
        case core::kMergePrivateUsed: return "private part used";
        case core::kMergePrivateUpgraded: return "private part upgraded to this driver's version";
        case core::kMergePrivateReplaced: return "private part replaced by the printer's (not this driver's or damaged)";
        case core::kMergePrivateNotGiven: return "no private part of this driver's size: the printer's kept";
        default: return "no private part checked";
    }
}

int Merge(const host::Args& args) {
    auto pos = args.Positional({"--out"});
    // The three positional arguments are "merge", the printer and the file.
    if (pos.size() != 3) return host::FailUsage("devmode", "merge");
    if (args.Has("--out") && args.Option("--out").empty()) return host::Fail("devmode merge: --out needs a file");
    const std::string& file = pos[2];
    std::string bytes, reason;
    // The file is read and its sizes are checked before the printer is opened. A bad file
    // therefore fails without a context ever being made.
    if (!host::ReadInputFile(file, kDevmodeFileLimit, &bytes, &reason))
        return host::Fail("devmode merge: cannot read " + host::ShownPath(file) + ": " + reason);
    Buffer incoming(bytes.begin(), bytes.end());
    // The failure message gives the file's real length beside the size check's own text.
    const int sizes = core::CheckDevmodeSizes(incoming.data(), incoming.size());
    if (sizes != core::kDevmodeSizesOk)
        return host::Fail("devmode merge: " + host::ShownPath(file) + " (" + std::to_string(incoming.size()) +
                          " bytes): " + core::DevmodeSizeCheckText(sizes));
    if (!host::UseMachine(args)) return 1;
    PrinterContextHolder h;
    std::string err = OpenPrinterContext(pos[1], h);
    if (!err.empty()) return host::Fail("devmode merge: " + err);
    core::PrinterContext* ctx = h.ctx;

    // This snapshot taken before the merge is what both the change list and the before column
    // compare against.
    Buffer before(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);
    // On failure, the error number is whatever GetLastError holds right after MergeDevmode.
    if (!core::MergeDevmode(ctx, incoming.data(), incoming.size(), core::kMergeApplicationDevmode))
        return host::Fail("devmode merge: the merge failed (error " + std::to_string(GetLastError()) + ")");
    // The verdict is read right after the merge, so it belongs to the merge just done.
    const int verdict = core::LastMergeVerdict();
    Buffer after(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);

    // The length to write comes from the merged buffer's own two size fields. For example, dmSize
    // 220 and dmDriverExtra 1016 give 1236.
    const size_t merged = size_t(core::ReadLe16(after.data() + core::dmo::Size)) +
                          core::ReadLe16(after.data() + core::dmo::DriverExtra);
    // The check runs only when a file is to be written. Without --out, inconsistent sizes still
    // get a report.
    if (args.Has("--out") && merged > after.size())
        return host::Fail("devmode merge: the merged device mode has inconsistent sizes");
    if (const std::string problem = WriteOutFile(args, after.data(), merged); !problem.empty())
        return host::Fail("devmode merge: " + problem);

    const uint16_t dmSize = core::ReadLe16(incoming.data() + core::dmo::Size);
    const uint16_t extra = core::ReadLe16(incoming.data() + core::dmo::DriverExtra);
    std::printf("printer      %s\n", pos[1].c_str());
    std::printf("incoming     %s: %zu bytes, dmSize %u, dmDriverExtra %u, dmFields %s\n", file.c_str(),
                incoming.size(), unsigned(dmSize), unsigned(extra),
                FieldFlagsText(core::ReadLe32(incoming.data() + core::dmo::Fields)).c_str());
    std::printf("header       %d %s\n", verdict, VerdictText(verdict));

    std::vector<const core::SettingDescriptor*> changed;
    // Every device-mode setting is compared, public, header and private alike.
    for (const core::SettingDescriptor* d : DevmodeSettingList(ctx))
        if (Differs(d, before, after)) changed.push_back(d);
    // The value maps of some settings follow the orientation in the context's
    // buffer: each side is read with its own buffer in place.
    std::vector<std::string> beforeText;
    std::memcpy(ctx->devmode, before.data(), before.size());
    for (const core::SettingDescriptor* d : changed) beforeText.push_back(ReportText(ctx, d, before));
    // Restoring the after buffer last leaves the context as the merge left it.
    std::memcpy(ctx->devmode, after.data(), after.size());
    std::printf("changed      %zu\n", changed.size());
    for (size_t i = 0; i < changed.size(); ++i) {
        const core::SettingDescriptor* d = changed[i];
        std::printf("  %-5u %-32s %s -> %s\n", unsigned(d->id), NameOf(ctx, d).c_str(), beforeText[i].c_str(),
                    ReportText(ctx, d, after).c_str());
    }
    const std::string out = args.Option("--out");
    if (!out.empty()) std::printf("written      %s (%zu bytes)\n", out.c_str(), merged);
    return 0;
}

// The first positional argument picks the subcommand. An unknown word gets the usage text for that
// word.
int RunDevmode(const host::Args& args) {
    auto pos = args.Positional({"--out"});
    if (pos.empty()) return host::FailUsage("devmode");
    if (pos[0] == "show") return Show(args);
    if (pos[0] == "merge") return Merge(args);
    return host::FailUsage("devmode", pos[0]);
}

}  // namespace

// The command is registered with its name, one-line summary, usage text and handler, plus the
// options each subcommand accepts.
VDLX_COMMAND("devmode", "show a printer's device mode and merge device modes into it",
             "usage: vdlx devmode show PRINTER [--default] [--hex] [--out FILE]\n"
             "           the printer's device mode (the one stored with the printer, else the\n"
             "           model defaults; --default: the model defaults): every public field, the\n"
             "           private header, the private settings that differ from the model defaults;\n"
             "           --hex adds a hex dump, --out writes the 1236 bytes to FILE\n"
             "       vdlx devmode merge PRINTER FILE [--out FILE]\n"
             "           merges the device mode in FILE into a context of the printer as an\n"
             "           application's: the header verdict and every field and setting that\n"
             "           changed (before -> after); --out writes the merged device mode\n",
             RunDevmode,
             {{"show", "--default --hex --out="}, {"merge", "--out="}});

// The job's command text: the model description's command groups for the
// job start, the page start and the page end, walked over the job's settings.
// Each command writes its feature's text for the setting's current value;
// settings with a special kind write dates, names, paths, lengths at the
// output resolution, chapter lines or colour files instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/context/hooks.h"
#include "common/context/block_refs.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/rules/evaluator.h"
#include "common/rules/font_queries.h"
#include "common/rulemods/chapter_module.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/command_text.h"
#include "gr64/escape_texts.h"
#include "gr64/job_commands.h"
#include "gr64/render_context.h"

namespace corvel {

using core::PrinterContext;
namespace sid = core::sid;

// ---- text --------------------------------------------------------------------------------

void PutText(CommandText* out, const char* text, size_t length) {
    // Once overflow is set it stays set, so every later piece of the same text is dropped and the
    // caller sees one failure at the end.
    if (length == 0 || out->overflow) return;
    if (out->buffer) {
        // The piece needs room for itself and a terminating zero; the sum is taken in 64 bits so
        // it cannot wrap. Example: size 10, position 6, length 3 gives 10 and fits; length 4 gives
        // 11 and sets overflow.
        if (uint64_t(out->position) + length + 1 > out->size) {
            out->overflow = true;
            return;
        }
        std::memcpy(out->buffer + out->position, text, length);
        // The terminator keeps the buffer a C string after every piece; the next piece starts at
        // position and overwrites it.
        out->buffer[out->position + length] = 0;
    } else if (uint64_t(out->position) + length > 0x7FFFFFF0u) {
        out->overflow = true;
        return;
    }
    // The position advances in both modes, so a call without a buffer only measures. A buffer for
    // that text then needs the measured length plus one byte for the terminator.
    out->position += uint32_t(length);
}

// A null text writes nothing.
void PutText(CommandText* out, const char* text) {
    if (text) PutText(out, text, std::strlen(text));
}

void PutValueText(CommandText* out, const char* text, size_t length) {
    // The value goes out in pieces of at most 256 bytes, so a 600-byte value is written as 256,
    // 256 and 88.
    char piece[256];
    while (length > 0 && !out->overflow) {
        const size_t n = length < sizeof piece ? length : sizeof piece;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Control bytes and double quotes become spaces, so the value cannot end a surrounding
            // quoted text or break the line it is written into.
            piece[i] = (c < 0x20 || c == '"') ? ' ' : char(c);
        }
        PutText(out, piece, n);
        text += n;
        length -= n;
    }
}

// A null text writes nothing.
void PutValueText(CommandText* out, const char* text) {
    if (text) PutValueText(out, text, std::strlen(text));
}

// Writes "@PJL SET name = value \r\n" with the value exactly as given; callers quote or clean it
// first.
void WritePjlSetLine(const char* name, const char* value, CommandText* out) {
    PutText(out, "@PJL SET ");
    PutText(out, name);
    PutText(out, " = ");
    PutText(out, value);
    PutText(out, " \r\n");
}

// Without a pair the value goes out bare; with one it is wrapped in the pair's first and second
// texts.
void WriteCommandValue(const core::OptionCommandPair* pair, const char* value, size_t length, CommandText* out) {
    if (pair) PutText(out, pair->first);
    PutText(out, value, length);
    if (pair) PutText(out, pair->second);
}

namespace {

// Texts of kinds 5 to 13 and the value writers: nothing for an empty value.
void WriteValue(const core::FeatureNode* feature, const char* value, CommandText* out) {
    // A null or empty value writes nothing at all, not even the pair's surrounding texts.
    if (value && value[0]) WriteCommandValue(feature->commandPair, value, std::strlen(value), out);
}

// Text from outside the model description with its control bytes and
// double quotes made spaces (as PutValueText does), at most 599 bytes.
void CleanText(const char* text, char* clean, size_t capacity) {
    size_t n = 0;
    // CAPACITY counts the terminator, so at most CAPACITY - 1 bytes are kept, and a null text
    // gives an empty string.
    for (; text && text[n] && n + 1 < capacity; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        clean[n] = (c < 0x20 || c == '"') ? ' ' : char(c);
    }
    clean[n] = 0;
}

void WriteOutsideValue(const core::FeatureNode* feature, const char* value, CommandText* out) {
    char clean[600];
    CleanText(value, clean, sizeof clean);
    WriteValue(feature, clean, out);
}

// A wide field (at most CHARS characters, terminated or not) as ANSI text of
// at most CAPACITY - 1 bytes into OUT; empty for a null field.
void CopyAnsiField(const WCHAR* text, size_t chars, char* out, int capacity) {
    const std::string ansi = text ? core::WideToAnsiString({text, chars}, capacity) : std::string();
    // The copy includes the string's own terminator.
    std::memcpy(out, ansi.c_str(), ansi.size() + 1);
}

// The stored value of a setting the command consults (not its own).

const core::OptionEntry* FindOption(const core::FeatureNode* feature, uint32_t value) {
    // Only list-type features have options; the list is walked in order and the first entry whose
    // option equals the value's low 16 bits wins, so a value of 0x10003 matches option 3.
    if (!core::IsListType(feature->type)) return nullptr;
    for (auto* o = static_cast<const core::OptionEntry*>(feature->optionData); o; o = o->next)
        if (o->option == uint16_t(value)) return o;
    return nullptr;
}

const char* BooleanText(const core::FeatureNode* feature, int64_t value) {
    // Null for a feature that is not Boolean or has no value block; any nonzero value picks the on
    // text.
    if (core::TypeShape(feature->type) != core::kTypeBoolean || !feature->optionData) return nullptr;
    auto* b = static_cast<const core::BooleanValueBlock*>(feature->optionData);
    return value != 0 ? b->onCommand : b->offCommand;
}

// value x multiplier / divisor of a Numeric feature's value block, in signed
// arithmetic; false without a block or with a divisor of 0.
bool Scale(const core::FeatureNode* feature, int64_t value, int64_t extraMul, int64_t extraDiv, int32_t* result) {
    if (core::TypeShape(feature->type) != core::kTypeNumeric || !feature->optionData) return false;
    auto* n = static_cast<const core::NumericValueBlock*>(feature->optionData);
    // The divisor is the block's own divisor times the extra one, so both scalings truncate
    // together once, toward zero, and the result is then narrowed to 32 bits.
    const int64_t div = int64_t(n->first) * extraDiv;
    if (div == 0) return false;
    *result = static_cast<int32_t>(value * n->lead * extraMul / div);
    return true;
}

void WriteNumber(const core::FeatureNode* feature, int32_t number, CommandText* out) {
    // 16 bytes hold any 32-bit number in decimal with its sign and terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    WriteValue(feature, text, out);
}

// ---- value writers ------------------------------------------------------------------------

int WriteEnumValue(PrinterContext*, const core::FeatureNode* feature, const core::SettingDescriptor*, uint32_t value,
                   CommandText* out) {
    // A value with no matching option writes nothing but still counts as success.
    if (const core::OptionEntry* o = FindOption(feature, value)) WriteValue(feature, o->command, out);
    return 0;
}

int WriteBooleanValue(PrinterContext*, const core::FeatureNode* feature, const core::SettingDescriptor*, uint32_t value,
                      CommandText* out) {
    WriteValue(feature, BooleanText(feature, value), out);
    return 0;
}

int WriteNumericValue(PrinterContext*, const core::FeatureNode* feature, const core::SettingDescriptor*, uint32_t value,
                      CommandText* out) {
    int32_t number = 0;
    // The stored value passes unscaled by any extra factor; a feature without a numeric block
    // writes nothing.
    if (Scale(feature, int32_t(value), 1, 1, &number)) WriteNumber(feature, number, out);
    return 0;
}

// The 8-bit text of a text setting (wide settings converted), at most
// CAPACITY - 1 bytes; false when the setting has no text storage.
bool SettingText(PrinterContext* ctx, const core::SettingDescriptor* d, char* out, int capacity) {
    // Emptied first, so a caller that ignores the result still holds a valid empty string.
    out[0] = 0;
    const BYTE* at = core::GetContextSettingAddress(ctx, d);
    if (!at) return false;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    const size_t size = core::SettingSizeOf(d->typeWord);
    // Wide settings: at most size / 2 characters and at most 599, ending early at a zero
    // character.
    if (type == core::kTypeTextWide || type == 13) {
        WCHAR wide[600];
        size_t n = 0;
        while (n < size / 2 && n < 599) {
            WCHAR c;
            // Each character is read through memcpy, which makes no assumption about the alignment
            // of the setting's address.
            std::memcpy(&c, at + 2 * n, 2);
            if (c == 0) break;
            wide[n++] = c;
        }
        wide[n] = 0;
        core::WideToAnsi(out, wide, capacity);
        return true;
    }
    // Narrow text stops at the setting's size, at CAPACITY - 1 or at a zero byte; storage of 8
    // bytes without a terminator gives those 8 bytes and a terminator.
    if (!core::IsTextType(type)) return false;
    size_t n = 0;
    while (n < size && n + 1 < size_t(capacity) && at[n]) {
        out[n] = char(at[n]);
        ++n;
    }
    out[n] = 0;
    return true;
}

int WriteStringValue(PrinterContext* ctx, const core::FeatureNode* feature, const core::SettingDescriptor* d, uint32_t,
                     CommandText* out) {
    char text[600];
    // A setting without text storage returns -1, which WriteSettingCommand passes up and which
    // ends the whole walk with no text.
    if (!SettingText(ctx, d, text, sizeof text)) return -1;
    WriteOutsideValue(feature, text, out);
    return 0;
}

using ValueWriter = int (*)(PrinterContext*, const core::FeatureNode*, const core::SettingDescriptor*, uint32_t,
                            CommandText*);
struct ValueWriterRow {
    uint16_t type;
    ValueWriter writer;
};
// The null writer ends the table; only the first row whose type equals the feature's shape is
// used. Font tables use the option writer and get their substitution line from
// WriteSettingCommand.
constexpr ValueWriterRow kValueWriters[] = {
    {core::kTypePickOne, WriteEnumValue},  {core::kTypePickPage, WriteEnumValue},
    {core::kTypePickSlot, WriteEnumValue}, {core::kTypeFontTbl, WriteEnumValue},
    {core::kTypeBoolean, WriteBooleanValue}, {core::kTypeNumeric, WriteNumericValue},
    {core::kTypeString, WriteStringValue},   {0, nullptr},
};

// ---- special kinds -----------------------------------------------------------------------

// A length in 1200-dpi units at the output resolution.
void WriteLength(PrinterContext* ctx, const core::FeatureNode* feature, uint32_t value, bool negate, CommandText* out) {
    int32_t number = 0;
    // Example: 1200 units at a 600-dpi resolution with a block of 1/1 give 1200 x 600 / 1200 =
    // 600.
    const int64_t resolution = core::GetSettingInt(ctx, sid::rdmDstResolutionW);
    if (!Scale(feature, int32_t(value), resolution, 1200, &number)) return;
    // The negation is done in unsigned arithmetic, which avoids signed overflow when the number is
    // INT32_MIN.
    if (negate) number = int32_t(0u - uint32_t(number));
    WriteNumber(feature, number, out);
}

void WriteQuoted(const core::FeatureNode* feature, const char* text, CommandText* out) {
    // Unlike WriteValue, an empty text is still written, as "" inside the pair's texts; a longer
    // text is cut to fit 599 bytes.
    char quoted[600];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", text);
    WriteCommandValue(feature->commandPair, quoted, std::strlen(quoted), out);
}

void WriteDateAndTime(const core::FeatureNode* feature, CommandText* out) {
    ENG_TIME_FIELDS t{};
    EngQueryLocalTime(&t);
    char text[64];
    // The modulo keeps each field within its width, four digits for the year and two for the rest,
    // so both texts fit 64 bytes.
    std::snprintf(text, sizeof text, "\"%04d/%02d/%02d\"", t.usYear % 10000, t.usMonth % 100, t.usDay % 100);
    WritePjlSetLine("DATE", text, out);
    // The date goes on its own PJL line with quotes; the time goes through the feature's own pair
    // via WriteQuoted.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.usHour % 100, t.usMinute % 100, t.usSecond % 100);
    WriteQuoted(feature, text, out);
}

void WriteNames(PrinterContext* ctx, const core::FeatureNode* feature, CommandText* out) {
    // 270 bytes hold a cleaned 260-byte name, its two quotes and the terminator.
    char name[261], clean[261], quoted[270];
    CopyAnsiField(core::GetDriverName(ctx), 260, name, sizeof name);
    CleanText(name, clean, sizeof clean);
    std::snprintf(quoted, sizeof quoted, "\"%s\"", clean);
    // The driver name is written as a fixed PJL line, and the printer name then follows through
    // the feature's pair.
    WritePjlSetLine("VDLXDRIVERNAME", quoted, out);
    CopyAnsiField(core::GetPrinterName(ctx), 260, name, sizeof name);
    CleanText(name, clean, sizeof clean);
    WriteQuoted(feature, clean, out);
}

void WriteLogFileName(PrinterContext* ctx, const core::FeatureNode* feature, bool asLibrary, CommandText* out) {
    WCHAR wide[261] = {};
    // The array's size less one character is passed; nothing is written when the name cannot be
    // had.
    if (!RenderGetLogFileName(wide, sizeof wide - sizeof(WCHAR), ctx)) return;
    char text[261];
    CopyAnsiField(wide, 260, text, sizeof text);
    const size_t n = std::strlen(text);
    // For the library form the last three characters become "DLL", so "job.LOG" becomes "job.DLL";
    // a name of three characters or fewer stays as it is.
    if (asLibrary && n > 3) std::memcpy(text + n - 3, "DLL", 3);
    WriteOutsideValue(feature, text, out);
}

void WriteStrippedText(PrinterContext* ctx, const core::FeatureNode* feature, const core::SettingDescriptor* d,
                       CommandText* out) {
    char text[600];
    if (!SettingText(ctx, d, text, sizeof text)) return;
    // At most the setting's size less one character.
    const unsigned type = core::SettingTypeOf(d->typeWord);
    // The limit is the setting's character count less one, halved from bytes for wide settings: 24
    // bytes wide allow 11 characters, and a size of 0 allows none.
    size_t limit = core::SettingSizeOf(d->typeWord);
    if (type == core::kTypeTextWide || type == 13) limit /= 2;
    limit = limit > 0 ? limit - 1 : 0;
    char kept[600];
    size_t n = 0;
    for (const char* p = text; *p && n < limit; ++p)
        if (*p != '-' && *p != '(' && *p != ')') kept[n++] = *p;
    kept[n] = 0;
    WriteOutsideValue(feature, kept, out);
}

// Kind 13: the text the user-interface module handed over for the option
// (escape 122); the option's own command text when the table has no row for
// it; nothing when the row's text never arrived.
void WriteResourceTextValue(const core::FeatureNode* feature, uint32_t value, CommandText* out) {
    const core::OptionEntry* o = FindOption(feature, value);
    // An option without a command writes nothing, even when the table has a row for it.
    if (!o || !o->command) return;
    const EscapeTextEntry* row = FindEscapeText(o->option);
    if (!row) {
        WriteValue(feature, o->command, out);
        return;
    }
    char text[600];
    // At most kEscapeTextChars - 1 characters of the row are read; an empty row text then writes
    // nothing through WriteValue.
    CopyAnsiField(row->text, kEscapeTextChars - 1, text, sizeof text);
    WriteOutsideValue(feature, text, out);
}

// ---- colour files of colour machines -------------------------------------------------------

constexpr int kClassSingleA = 113;
// The two model classes that take the single-file branches below; their numbers also appear in the
// file names.
constexpr int kClassSingleB = 117;

uint16_t VariantSetting(int variant) {
    // Variant 0 reads the text setting, 1 the line setting and any other variant the image
    // setting.
    return variant == 0 ? sid::wdmColorMatchingText : variant == 1 ? sid::wdmColorMatchingLine : sid::wdmColorMatchingImage;
}

// 1, 128 and 130 select the vivid files below.
bool IsVivid(int32_t d) { return d == 1 || d == 128 || d == 130; }

void WritePathValue(PrinterContext* ctx, const core::FeatureNode* feature, const char* file, CommandText* out) {
    char text[600];
    // The driver directory (at most 260 characters) comes first; the file name is appended only as
    // far as the 600 bytes allow, so an empty name writes the directory alone.
    CopyAnsiField(core::GetDriverDirectory(ctx), 260, text, 261);
    std::strncat(text, file, sizeof text - std::strlen(text) - 1);
    WriteOutsideValue(feature, text, out);
}

void WriteColorRenderingFileValue(PrinterContext* ctx, const core::FeatureNode* feature, CommandText* out) {
    const int modelClass = int(core::DefaultNumber(ctx, core::kDefModelClass));
    // Any variant other than 0 and 1 counts as image.
    const bool image = feature->variant != 0 && feature->variant != 1;
    const bool adjust = core::GetSettingInt(ctx, sid::rdmAdjustMode) == 1;
    // In adjust mode each variant has its own setting; otherwise one matching mode serves them
    // all.
    int32_t d = adjust ? core::GetSettingInt(ctx, VariantSetting(feature->variant))
                       : core::GetSettingInt(ctx, sid::rdmColorMatchingMode);
    if (modelClass == kClassSingleA || modelClass == kClassSingleB) {
        // Without adjust mode an image variant with a mode other than 0 or 1 is treated as 2,
        // which is not vivid, so it gets the directory alone.
        if (!adjust && image && d != 0 && d != 1) d = 2;
        // Modes 0 and 131 write nothing.
        if (d == 0 || d == 131) return;
        if (!IsVivid(d)) {
            WritePathValue(ctx, feature, "", out);
            return;
        }
        WritePathValue(ctx, feature, modelClass == kClassSingleA ? "VXCR113.zcm" : "VXCR117.zcm", out);
        return;
    }
    if (d == 0 || d == 131) return;
    // On the other classes the image variant always takes the non-vivid file.
    if (image) d = 2;
    const bool glossy = core::GetSettingInt(ctx, sid::rdmMediaType) == 2;
    static const char* const kFiles[4] = {"VXCRPN.zcm", "VXCRPV.zcm", "VXCRGN.zcm", "VXCRGV.zcm"};
    // Index = 2 for glossy media plus 1 for vivid; a text variant on media type 2 with mode 130
    // gives 3, "VXCRGV.zcm".
    WritePathValue(ctx, feature, kFiles[(glossy ? 2 : 0) + (IsVivid(d) ? 1 : 0)], out);
}

void WriteColorDataFileValue(PrinterContext* ctx, const core::FeatureNode* feature, CommandText* out) {
    const int modelClass = int(core::DefaultNumber(ctx, core::kDefModelClass));
    const int variant = feature->variant;
    int32_t value;
    char letter;
    if (core::GetSettingInt(ctx, sid::rdmAdjustMode) == 1) {
        value = core::GetSettingInt(ctx, VariantSetting(variant));
        // In adjust mode the variant picks the letter: s, t or u; otherwise it is r.
        letter = variant == 0 ? 's' : variant == 1 ? 't' : 'u';
    } else {
        value = core::GetSettingInt(ctx, sid::rdmColorMatchingMode);
        letter = 'r';
        // Without adjust mode, 129 or variant 3 maps to 2; 128 and 130 map to 1 for variants 1 and
        // 2 and to 6 for variant 0; everything else in 128-131 maps to 0 and writes nothing.
        if (value >= 128 && value <= 131) {
            const bool pair = value == 128 || value == 130;
            if (variant == 3 || value == 129) value = 2;
            else if ((variant == 1 || variant == 2) && pair) value = 1;
            else if (variant == 0 && pair) value = 6;
            else value = 0;
        }
    }
    if (value == 0) return;
    // Values 200 to 215 name a profile: the letter is dispatched to the module, then the profile
    // control's setting text is written; without a control or its setting nothing is written.
    if (value >= 200 && value <= 215) {
        core::DispatchModuleAction(ctx, uint16_t(letter));
        const core::ControlDescriptor* control = core::GetCmmProfileControl(ctx);
        if (!control) return;
        const core::SettingDescriptor* d = core::FindSettingBySymbolId(ctx->settingTable, uint16_t(control->symbol));
        char text[261];
        if (d && SettingText(ctx, d, text, sizeof text)) WriteOutsideValue(feature, text, out);
        return;
    }
    char file[32];
    if (modelClass == kClassSingleA || modelClass == kClassSingleB) {
        const int32_t color = core::GetSettingInt(ctx, sid::rdmColor);
        // Class 113 in a colour setting other than 1 or 2 uses one fixed data file.
        if (modelClass == kClassSingleA && color != 1 && color != 2) {
            WritePathValue(ctx, feature, "VXCD113.dat", out);
            return;
        }
        const bool listed = value == 2 || value == 6 || value == 33 || value == 34 || value == 36 || value == 37;
        // Only the listed values keep their number: class 117 with value 33 gives
        // "VXCD117_33.zcm", value 5 gives "VXCD117_00.zcm".
        std::snprintf(file, sizeof file, "VXCD%d_%02d.zcm", modelClass, listed ? int(value) : 0);
    } else {
        // Other classes keep only 2 and 6, so value 33 gives "VXCD_00.zcm".
        std::snprintf(file, sizeof file, "VXCD_%02d.zcm", value == 2 || value == 6 ? int(value) : 0);
    }
    WritePathValue(ctx, feature, file, out);
}

// Kinds 101 and 102; false for any other kind.
bool WriteModelHookValue(PrinterContext* ctx, const core::FeatureNode* feature, uint64_t kind, CommandText* out) {
    if (kind != 101 && kind != 102) return false;
    // On a machine whose colour type is 0 both kinds count as handled yet write nothing.
    if (core::GetSettingInt(ctx, sid::rdmMachineTypeColor) == 0) return true;
    if (kind == 101) WriteColorRenderingFileValue(ctx, feature, out);
    else WriteColorDataFileValue(ctx, feature, out);
    return true;
}

// ---- chapters -----------------------------------------------------------------------------

void WriteChapterCommands(PrinterContext* ctx, const core::FeatureNode* feature, uint32_t value, CommandText* out) {
    // The on or off text is written first; the chapter lines follow only when the value is
    // nonzero.
    WriteValue(feature, BooleanText(feature, value), out);
    if (value == 0) return;
    const int count = core::GetSettingInt(ctx, sid::wdmChapterNum);
    const int trayMax = core::GetSettingInt(ctx, sid::wdmChapterTrayMax);
    // A count or tray maximum of zero or below leaves just the on or off text.
    if (count <= 0 || trayMax <= 0) return;
    constexpr int kMaxRecords = 1024;
    const core::ChapterRecord* records[kMaxRecords];
    int n = 0;
    // At most 1024 records are gathered, and gathering stops at the first record that cannot be
    // had, so the count may be smaller.
    while (n < count && n < kMaxRecords) {
        const core::ChapterRecord* r = core::GetChapterRecord(ctx, n);
        if (!r) break;
        records[n++] = r;
    }
    WriteChapterLines(ctx, records, n, trayMax, out);
}

// True when the kind is handled (written or deliberately left out).
bool WriteSpecialValue(PrinterContext* ctx, const core::FeatureNode* feature, const core::SettingDescriptor* d,
                       uint32_t value, CommandText* out) {
    // A kind that returns true skips the ordinary writers in WriteSettingCommand; a kind not
    // listed here and other than 101 or 102 returns false and falls through to them.
    switch (d->textUnitKind) {
    case 1: WriteDateAndTime(feature, out); return true;
    case 2: WriteLength(ctx, feature, value, false, out); return true;
    case 3: WriteNames(ctx, feature, out); return true;
    case 5: {
        char text[261];
        CopyAnsiField(core::GetDataIniPath(ctx), 260, text, sizeof text);
        WriteOutsideValue(feature, text, out);
        return true;
    }
    case 6: WriteLogFileName(ctx, feature, false, out); return true;
    case 7: WriteLogFileName(ctx, feature, true, out); return true;
    case 8: WriteStrippedText(ctx, feature, d, out); return true;
    case 9: {
        const int32_t dir = core::GetSettingInt(ctx, sid::rdmShiftDir);
        // Kind 9 is negated for shift directions 2 and 4, kind 10 below for 3 and 4; direction 4
        // negates both.
        WriteLength(ctx, feature, value, dir == 2 || dir == 4, out);
        return true;
    }
    case 10: {
        const int32_t dir = core::GetSettingInt(ctx, sid::rdmShiftDir);
        WriteLength(ctx, feature, value, dir == 3 || dir == 4, out);
        return true;
    }
    case 11: WriteChapterCommands(ctx, feature, value, out); return true;
    case 12: {
        char text[261];
        CopyAnsiField(core::GetDriverDirectory(ctx), 260, text, sizeof text);
        WriteOutsideValue(feature, text, out);
        return true;
    }
    case 13: WriteResourceTextValue(feature, value, out); return true;
    default: return WriteModelHookValue(ctx, feature, d->textUnitKind, out);
    }
}

// The feature of a command: same symbol, and same variant unless it is an
// Identity feature.
const core::FeatureNode* FindCommandFeature(PrinterContext* ctx, int16_t symbol, int16_t variant) {
    // The first feature in list order that matches is used; an Identity feature matches any
    // variant of its symbol.
    if (!ctx->modelImage) return nullptr;
    for (const core::FeatureNode* f = core::HeaderFeatureList(&ctx->modelImage->header); f; f = f->next)
        if (f->symbol == symbol && (f->variant == variant || (f->type & core::kTypeIdentity))) return f;
    return nullptr;
}

}  // namespace

// ---- device fonts and font substitution ---------------------------------------------------

void WriteDevFontIdCommand(PrinterContext* ctx, CommandText* out) {
    // The line is "@PJL SET DEVFONTID = " followed by quoted "id+name" pairs joined by "/", such
    // as "12+Name/34+Other".
    const int32_t count = core::GetSettingInt(ctx, sid::rdmDeviceFontNum);
    auto* fonts = static_cast<const core::FontListRecord*>(core::GetSettingBlock(ctx, sid::rdmDeviceFont));
    if (count <= 0 || !fonts) return;
    PutText(out, "@PJL SET DEVFONTID = ");
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
        // Only the low 16 bits of each id are used, and an id of 0xFFFF is left out.
        const uint16_t id = uint16_t(uint32_t(fonts[i].id) & 0xFFFF);
        if (id == 0xFFFF) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%s%u+", any ? "/" : "\"", unsigned(id));
        PutText(out, text);
        // The name is cut to 32 bytes and its control bytes and quotes become spaces.
        CopyAnsiField(fonts[i].name, core::kFontNameChars, text, 33);
        PutValueText(out, text);
        any = true;
    }
    PutText(out, "\" \r\n");
}

void WriteSubFontTableCommand(PrinterContext* ctx, CommandText* out) {
    // The line holds "face+device" pairs joined by "/" in quotes, such as "A+B/C+D"; nothing is
    // written without a count or a table.
    const int32_t count = core::GetSettingInt(ctx, sid::rdmFontTableNum);
    auto* pairs = static_cast<const core::FontSubstitutionRecord*>(core::GetSettingBlock(ctx, sid::rdmFontTable));
    if (count <= 0 || !pairs) return;
    PutText(out, "@PJL SET SUBFONTTABLE = \"");
    for (int32_t i = 0; i < count; ++i) {
        char text[40];
        if (i > 0) PutText(out, "/");
        // Each name is cut to 32 bytes before cleaning.
        CopyAnsiField(pairs[i].face, core::kFontNameChars, text, 33);
        PutValueText(out, text);
        PutText(out, "+");
        CopyAnsiField(pairs[i].device, core::kFontNameChars, text, 33);
        PutValueText(out, text);
    }
    PutText(out, "\" \r\n");
}

// ---- chapter lines ------------------------------------------------------------------------

namespace {

// The text of the tray's option of wdmChapterTray.
const char* ChapterTrayText(PrinterContext* ctx, int tray) {
    core::SettingDescriptor* d = nullptr;
    // A setting that cannot be found leaves d null, so a pick-one list then matches no option.
    core::GetSettingValue(ctx, sid::wdmChapterTray, &d);
    const core::FeatureNode* feature = core::FindFeature(sid::wdmChapterTray, ctx);
    if (!feature) return nullptr;
    const uint16_t shape = core::TypeShape(feature->type);
    if (shape == core::kTypePickOne) {
        for (auto* o = static_cast<const core::OptionEntry*>(feature->optionData); o; o = o->next)
            if (d && core::OptionToStoredValue(ctx, d, o->option) == uint32_t(tray)) return o->command;
        return nullptr;
    }
    // A Boolean feature takes the tray number as its on or off value.
    if (shape == core::kTypeBoolean) return BooleanText(feature, tray);
    return nullptr;
}

// The two numbers of a range text "a-b" ("a" alone is both).
void ParseRange(const WCHAR* range, long* first, long* second) {
    char text[20];
    // At most 16 characters are read; "3-7" gives 3 and 7, "5" gives 5 and 5, and text without
    // digits gives 0.
    CopyAnsiField(range, 16, text, sizeof text);
    *first = std::strtol(text, nullptr, 10);
    const char* dash = std::strchr(text, '-');
    *second = dash ? std::strtol(dash + 1, nullptr, 10) : *first;
}

}  // namespace

void WriteChapterLines(PrinterContext* ctx, const core::ChapterRecord* const* records, int count, int trayMax,
                       CommandText* out) {
    struct Tray {
        int tray;
        int print;
    };
    Tray trays[64];
    int trayCount = 0;
    // At most 64 trays, or fewer when the maximum is lower, are kept; trays past that limit are
    // not listed.
    const int limit = trayMax < 64 ? trayMax : 64;
    for (int n = 0; n < count; ++n) {
        const core::ChapterRecord* r = records[n];
        // Only kinds 0 and 3 name a tray; a later record of a known tray with a nonzero print
        // value replaces the earlier value.
        if (r->kind != 0 && r->kind != 3) continue;
        int k = 0;
        while (k < trayCount && trays[k].tray != r->tray) ++k;
        if (k < trayCount) {
            if (r->print != 0) trays[k].print = r->print;
        } else if (trayCount < limit) {
            trays[trayCount++] = {r->tray, r->print};
        }
    }
    const bool duplex = core::GetSettingInt(ctx, sid::rdmFuncSelectDuplex) != 0;
    char name[48], value[48];
    for (int i = 0; i < trayCount; ++i) {
        std::snprintf(name, sizeof name, "CHAPTERPRINTTRAY%d", i + 1);
        const char* text = ChapterTrayText(ctx, trays[i].tray);
        WritePjlSetLine(name, text ? text : "", out);
        std::snprintf(name, sizeof name, "CHAPTERPRINTDUPLEX%d", i + 1);
        // Duplex is ON only when the job is duplex and the tray's print value is 1.
        WritePjlSetLine(name, duplex && trays[i].print == 1 ? "ON" : "OFF", out);
    }
    // A page line points at the print tray line by its position in the tray list.
    auto trayLine = [&](int n, int tray) {
        int k = 0;
        while (k < trayCount && trays[k].tray != tray) ++k;
        std::snprintf(name, sizeof name, "CHAPTERPAGETRAY%d", n);
        std::snprintf(value, sizeof value, "CHAPTERPRINTTRAY%d", k + 1);
        WritePjlSetLine(name, value, out);
    };
    for (int i = 0; i < count; ++i) {
        const core::ChapterRecord* r = records[i];
        // Numbers follow the record's position, counting records of every kind. Example: a kind-0
        // record with print 1 on tray 2, a kind-1 record and a kind-3 record "3-5" on tray 2 give
        // CHAPTERPAGE1 = COPY, CHAPTERPAGE2 = BREAK, CHAPTERPAGESTART3 = 3 and CHAPTERPAGEEND3 =
        // 5, with both trays pointing at CHAPTERPRINTTRAY1.
        const int n = i + 1;
        if (r->kind == 3) {
            long first = 0, second = 0;
            ParseRange(r->range, &first, &second);
            std::snprintf(name, sizeof name, "CHAPTERPAGESTART%d", n);
            std::snprintf(value, sizeof value, "%ld", first);
            WritePjlSetLine(name, value, out);
            std::snprintf(name, sizeof name, "CHAPTERPAGEEND%d", n);
            std::snprintf(value, sizeof value, "%ld", second);
            WritePjlSetLine(name, value, out);
            trayLine(n, r->tray);
            continue;
        }
        std::snprintf(name, sizeof name, "CHAPTERPAGENUMBER%d", n);
        std::snprintf(value, sizeof value, "%d", int(r->page));
        WritePjlSetLine(name, value, out);
        std::snprintf(name, sizeof name, "CHAPTERPAGE%d", n);
        if (r->kind == 0) {
            // Print values 1 and 2 copy the page; any other value leaves it blank.
            WritePjlSetLine(name, r->print == 1 || r->print == 2 ? "COPY" : "BLANK", out);
            trayLine(n, r->tray);
        } else {
            // Kinds other than 0 and 3 get a page number and a break but no tray line.
            WritePjlSetLine(name, "BREAK", out);
        }
    }
}

// ---- the walk -----------------------------------------------------------------------------

int WriteSettingCommand(PrinterContext* ctx, const core::CommandNodeOption* node, CommandText* out) {
    core::SettingDescriptor* d = core::FindSettingBySymbolId(ctx->settingTable, uint16_t(node->symbol));
    const core::FeatureNode* feature = FindCommandFeature(ctx, node->symbol, node->variant);
    // A command whose setting or feature is missing returns -1, which ends the whole walk.
    if (!d || !feature) return -1;
    // The option as the feature lists it: a position the model lists for one
    // orientation only writes its command in the other one too.
    const uint32_t value = core::ReadListedOptionValue(ctx, d, feature);
    // A special kind that is handled writes nothing more; one not handled goes on to the ordinary
    // writers.
    if (d->textUnitKind != 0 && WriteSpecialValue(ctx, feature, d, value, out)) return 0;
    // Features with the unknown attribute write nothing and still succeed.
    if (feature->type & core::kTypeUnknownAttr) return 0;
    const uint16_t shape = core::TypeShape(feature->type);
    for (const ValueWriterRow* row = kValueWriters; row->writer; ++row) {
        if (row->type != shape) continue;
        const int result = row->writer(ctx, feature, d, value, out);
        if (result < 0) return result;
        break;
    }
    if (shape == core::kTypeFontTbl) {
        const core::OptionEntry* o = FindOption(feature, value);
        // A font table whose chosen option has a non-empty command is followed by the substitution
        // table line.
        if (o && o->command && o->command[0]) WriteSubFontTableCommand(ctx, out);
    }
    return 0;
}

int WriteCommandNodes(PrinterContext* ctx, const core::CommandNode* list, CommandText* out) {
    int result = 0;
    // Nodes are written in list order; the first negative result stops the list and is returned
    // unchanged.
    for (const core::CommandNode* node = list; node; node = node->next) {
        switch (node->kind) {
        case core::kNodeOptionCommand:
            result = WriteSettingCommand(ctx, reinterpret_cast<const core::CommandNodeOption*>(node), out);
            break;
        case core::kNodeCommandString: {
            auto* s = reinterpret_cast<const core::CommandNodeString*>(node);
            // A string node is written only when its number is above 1.
            if (s->text && s->numberOrLength > 1) PutText(out, s->text, std::strlen(s->text));
            result = 0;
            break;
        }
        case core::kNodeConditional:
            // A conditional node recurses into its block, so nested conditions nest the walk.
            result = WriteConditionalList(ctx, reinterpret_cast<const core::CommandNodeBlock*>(node)->block, out);
            break;
        case core::kNodeDeviceFont:
            WriteDevFontIdCommand(ctx, out);
            result = 0;
            break;
        default:
            result = -1;
            break;
        }
        if (result < 0) return result;
    }
    // An empty list returns 0.
    return result;
}

int WriteConditionalList(PrinterContext* ctx, const core::CommandBlock* block, CommandText* out) {
    // A missing block writes nothing and succeeds.
    if (!block) return 0;
    // Laid out, the block's first word is the address of its condition.
    const core::ConditionCell* condition;
    std::memcpy(&condition, block, sizeof condition);
    // A null condition counts as holding, so the then-list is written.
    const bool holds = !condition || core::EvaluateCondition(condition, ctx) != 0;
    return WriteCommandNodes(ctx, holds ? block->thenList : block->elseList, out);
}

int RunCommandList(PrinterContext* ctx, const core::CommandBlock* group, uint32_t size, char* buffer,
                   uint32_t* outLength) {
    CommandText out;
    // Without a buffer, or with size 0, the walk only measures the text's length.
    if (size != 0 && buffer) {
        out.buffer = buffer;
        out.size = size;
        // Cleared first, so a group that writes nothing leaves an empty string.
        buffer[0] = 0;
    }
    // No group (or no model behind the context): an empty text.
    int result = !group ? 0 : ctx ? WriteConditionalList(ctx, group, &out) : -1;
    // An overflow counts as failure even when every command succeeded.
    if (out.overflow) result = -1;
    // On failure the reported length is 0.
    if (outLength) *outLength = result < 0 ? 0 : out.position;
    if (result < 0) return result;
    // 1 when any text was written, 0 when none, negative on failure.
    return out.position > 0 ? 1 : 0;
}

namespace {

int RunGroup(PrinterContext* ctx, int slot, uint32_t size, char* buffer, uint32_t* outLength) {
    // No context or no model gives a null group, which RunCommandList treats as empty text with a
    // result of 0.
    const core::CommandBlock* group =
        ctx && ctx->modelImage ? static_cast<const core::CommandBlock*>(ctx->modelImage->header.slot[slot]) : nullptr;
    return RunCommandList(ctx, group, size, buffer, outLength);
}

}  // namespace

int BuildJobStartCommands(PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength) {
    // The three builders differ only in the header slot they read.
    return RunGroup(ctx, core::kSlotJobStart, size, buffer, outLength);
}
int BuildPageStartCommands(PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength) {
    return RunGroup(ctx, core::kSlotPageStart, size, buffer, outLength);
}
int BuildPageEndCommands(PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength) {
    return RunGroup(ctx, core::kSlotPageEnd, size, buffer, outLength);
}

}  // namespace corvel

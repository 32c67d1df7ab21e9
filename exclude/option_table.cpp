// The option-command interface's text handling: the growable text buffer, the
// "@PJL SET" line grammar, the tracked settings of a session, and the
// conversions between value texts and setting values.
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/model/image.h"
#include "common/model/lexer.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "exclude/option_commands.h"

namespace vimbar {

using namespace core::sid;

// ---- text buffer -----------------------------------------------------------------------------

namespace {
// Buffers grow in steps of this many bytes.
constexpr size_t kTextStep = 4096;
}

TextBuffer::~TextBuffer() { core::FreeMemory(data); }

// Once failed, the buffer refuses every later append, so a chain of appends can be checked once at
// the end through failed.
bool TextBuffer::Append(const char* text, size_t n) {
    if (failed) return false;
    // One byte past the text is always kept for a NUL, so data stays a C string. Example: an empty
    // buffer given 5000 bytes tries 4096, still short of 5001, then grows to 8192.
    if (length + n + 1 > capacity) {
        size_t grown = capacity;
        while (length + n + 1 > grown) {
            // Guards the sum against wrapping. Reaching the limit marks the buffer failed, just
            // like an allocation failure.
            if (grown > SIZE_MAX - kTextStep) {
                failed = true;
                return false;
            }
            grown += kTextStep;
        }
        char* bigger = static_cast<char*>(core::AllocZeroed(grown));
        if (!bigger) {
            failed = true;
            return false;
        }
        // The new block comes zeroed, so only the used bytes need copying.
        if (data) std::memcpy(bigger, data, length);
        core::FreeMemory(data);
        data = bigger;
        capacity = grown;
    }
    if (n) std::memcpy(data + length, text, n);
    data[length + n] = '\0';
    length += n;
    return true;
}

// A null text appends nothing but still makes sure data holds a NUL.
bool TextBuffer::Append(const char* text) { return Append(text, text ? std::strlen(text) : 0); }

bool TextBuffer::AppendByte(char c) {
    if (!Append(&c, 1)) return false;
    return true;
}

void TextBuffer::TakeBack(size_t toLength) {
    // Requests at or past the current length change nothing. The dropped bytes are zeroed so data
    // stays NUL-ended at the new length.
    if (!data || toLength >= length) return;
    std::memset(data + toLength, 0, length - toLength);
    length = toLength;
}

char* TextBuffer::Release() {
    // The caller takes ownership of the block. The buffer is left empty and can be reused, though
    // failed keeps its state.
    char* d = data;
    data = nullptr;
    capacity = length = 0;
    return d;
}

// ---- line grammar ----------------------------------------------------------------------------

namespace {

const char* SkipBlanks(const char* p) {
    while (core::IsBlankChar(*p)) ++p;
    return p;
}

// Copies up to the first NUL, blank, CR or LF; false when the token does not
// fit its buffer.
bool CopyToken(const char*& p, char* out) {
    // kTokenBytes counts the NUL, so a token may hold at most kTokenBytes-1 characters.
    int n = 0;
    // '=' does not end a token, so a name must be followed by a blank before the '='.
    while (*p && !core::IsBlankChar(*p) && *p != '\r' && *p != '\n') {
        if (n >= kTokenBytes - 1) return false;
        out[n++] = *p++;
    }
    out[n] = '\0';
    return true;
}

}  // namespace

// Returns 0 for null or blank-only text, and -1 for anything not of the form "@PJL SET name =
// value" ending in CRLF. Otherwise it returns the bytes used through the CRLF: "@PJL SET A = B
// \r\n" gives 17. name and value need kTokenBytes each.
int ParsePjlSetLine(const char* text, char* name, char* value) {
    if (!text) return 0;
    name[0] = value[0] = '\0';
    const char* p = SkipBlanks(text);
    if (*p == '\0') return 0;
    if (std::strncmp(p, "@PJL", 4) != 0) return -1;
    p = SkipBlanks(p + 4);
    if (std::strncmp(p, "SET", 3) != 0) return -1;
    p = SkipBlanks(p + 3);
    if (!CopyToken(p, name)) return -1;
    p = SkipBlanks(p);
    if (*p != '=') return -1;
    p = SkipBlanks(p + 1);
    if (!CopyToken(p, value)) return -1;
    p = SkipBlanks(p);
    // Only blanks may stand between the value and CRLF; a bare LF fails.
    if (p[0] != '\r' || p[1] != '\n') return -1;
    const ptrdiff_t used = p + 2 - text;
    return used > INT_MAX ? -1 : int(used);
}

bool FindLineValue(const char* block, const char* name, char* value) {
    // value is cleared first, so a miss leaves an empty string.
    value[0] = '\0';
    if (!block || !name) return false;
    char n[kTokenBytes], v[kTokenBytes];
    // Walks line by line until a line fails to parse or the text ends; the first line with the
    // name wins.
    for (const char* p = block;;) {
        const int used = ParsePjlSetLine(p, n, v);
        if (used <= 0) return false;
        if (std::strcmp(n, name) == 0) {
            std::memcpy(value, v, std::strlen(v) + 1);
            return true;
        }
        p += used;
    }
}

// Writes "@PJL SET name = value \r\n", and ParsePjlSetLine accepts the blank before the CRLF. The
// chain stops at the first failed append, so a failure can leave a partial line.
bool AppendPjlSetLine(TextBuffer& out, const char* name, const char* value) {
    return out.Append("@PJL SET ") && out.Append(name) && out.Append(" = ") && out.Append(value) &&
           out.Append(" \r\n");
}

// ---- tracked settings -----------------------------------------------------------------------

int MarkTrackedValue(ExcSession* s, uint16_t id, int32_t value) {
    // Ids start at 1 and index the session arrays at id-1; ids outside 1..count are refused with
    // -1.
    if (id < 1 || id > s->count) return -1;
    s->tracked[id - 1] = 1;
    s->values[id - 1] = value;
    return 0;
}

bool IsTracked(const ExcSession* s, uint16_t id) { return id >= 1 && id <= s->count && s->tracked[id - 1]; }

bool IsTrackedValueDifferent(const ExcSession* s, uint16_t id, int32_t value) {
    if (id < 1 || id > s->count) return false;
    // An untracked setting counts as different from any value.
    return !s->tracked[id - 1] || s->values[id - 1] != value;
}

void ApplySettingTransacts(PrinterContext* ctx, uint16_t id) {
    if (const core::FeatureNode* f = FindModelFeature(ctx, id, 0)) core::ApplyFeatureTransacts(f, ctx);
}

void SetTrackedValue(ExcSession* s, uint16_t id, int32_t value, bool tracking) {
    // Without tracking, the value is written as it is: no transacts run and the other tracked
    // values are not reread.
    if (!tracking) {
        MarkTrackedValue(s, id, value);
        if (id >= 1 && id <= kLastWrittenSetting) core::SetSettingValue(s->context, id, uint32_t(value));
        return;
    }
    // With tracking, an unchanged value costs nothing. A changed one runs the feature's transacts
    // and then rereads every tracked value, so the arrays follow whatever the transacts changed.
    if (!IsTrackedValueDifferent(s, id, value)) return;
    MarkTrackedValue(s, id, value);
    if (id >= 1 && id <= kLastWrittenSetting) {
        core::SetSettingValue(s->context, id, uint32_t(value));
        ApplySettingTransacts(s->context, id);
    }
    RefreshTrackedValues(s);
}

void RefreshTrackedValues(ExcSession* s) {
    // Only settings up to kLastWrittenSetting are reread; tracked ids above it keep the value last
    // marked.
    for (int id = 1; id <= s->count && id <= kLastWrittenSetting; ++id)
        if (s->tracked[id - 1]) s->values[id - 1] = int32_t(core::GetSettingValue(s->context, uint16_t(id)));
}

// ---- model-defined values ----------------------------------------------------------------------

const core::FeatureNode* FindModelFeature(PrinterContext* ctx, uint16_t settingId, uint32_t variant) {
    // Returns the first feature for the setting unless one has the requested variant. Among
    // variant matches the search stops at the first with a command pair; otherwise the last match
    // found is kept.
    if (!ctx || !ctx->modelImage || settingId == 0) return nullptr;
    const core::FeatureNode* found = nullptr;
    for (const core::FeatureNode* f = core::HeaderFeatureList(&ctx->modelImage->header); f; f = f->next) {
        if (f->settingId != settingId) continue;
        if (!found) found = f;
        if (uint32_t(int32_t(f->variant)) == variant) {
            found = f;
            if (f->commandPair) break;
        }
    }
    return found;
}

namespace {

const core::NumericValueBlock* NumericBlock(const core::FeatureNode* f) {
    // Only numeric-shaped features have a numeric block; all others give null.
    if (core::TypeShape(f->type) != core::kTypeNumeric) return nullptr;
    return static_cast<const core::NumericValueBlock*>(f->optionData);
}

// The conversion numbers of a NumericValue statement: b (the eighth number)
// and a (the ninth). They are optional: a statement that leaves either out
// (it reads as 0) converts 1:1.
struct Conversion {
    uint64_t a, b;
};
Conversion ConversionOf(const core::NumericValueBlock* block) {
    const uint32_t b = uint32_t(int32_t(block->seventh));
    const uint32_t a = uint32_t(int32_t(block->eighth));
    // If either number is 0, the conversion is 1:1.
    if (a == 0 || b == 0) return {1, 1};
    return {a, b};
}

// 1 when the feature's setting (found by its symbol number) is a length kept
// at device resolution.
bool IsDeviceLength(PrinterContext* ctx, const core::FeatureNode* f) {
    // The setting table is searched by symbol. A symbol of 0 never matches, and only text unit
    // kind 2 marks a device length.
    const core::SettingTable* t = ctx->settingTable;
    if (!t) return false;
    for (int i = 0; i < t->count; ++i)
        if (int64_t(t->items[i].symbol) == int64_t(f->symbol) && f->symbol != 0) return t->items[i].textUnitKind == 2;
    return false;
}

// atol: blanks, a sign and digits; false beyond the range of a 32-bit word.
bool ParseDecimal(const char* text, uint32_t* out) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Checked per digit so the 64-bit sum cannot overflow. Negatives go down to -2147483648
        // and are stored in two's complement.
        if (v > int64_t(UINT32_MAX)) return false;
    }
    if (negative) {
        if (v > int64_t(INT32_MAX) + 1) return false;
        v = -v;
    }
    *out = uint32_t(int64_t(v) & 0xFFFFFFFF);
    return true;
}

const char* OptionName(const core::FeatureNode* f, uint16_t option) {
    const core::OptionListItem* item = core::FindListItemById(int16_t(f->settingId), option);
    return item ? item->keyword : nullptr;
}

int CopyOutText(const char* text, size_t n, int space, char* buffer, bool quoted) {
    // The size counts the NUL, plus two quotes when quoted. The text is written only when buffer
    // has that much space, so space 0 with a null buffer just asks for the size.
    const size_t needed = n + 1 + (quoted ? 2 : 0);
    if (needed > size_t(INT_MAX)) return 0;
    if (buffer && space >= int(needed)) {
        char* p = buffer;
        if (quoted) *p++ = '"';
        std::memcpy(p, text, n);
        p += n;
        if (quoted) *p++ = '"';
        *p = '\0';
    }
    return int(needed);
}

}  // namespace

bool ParseModelValue(PrinterContext* ctx, const core::FeatureNode* f, uint64_t valueType, const char* text,
                     uint32_t* value) {
    *value = 0;
    // Missing inputs and unmatched list or boolean texts are not errors: the value stays 0 and
    // true is returned. False comes only from a number that does not parse or overflows, or from a
    // zero resolution.
    if (!ctx || !f || !text) return true;
    switch (valueType) {
    case core::kPjlTypeList:
        if (core::IsListType(f->type))
            for (auto* o = static_cast<const core::OptionEntry*>(f->optionData); o; o = o->next) {
                const char* n = OptionName(f, o->option);
                if (n && std::strcmp(n, text) == 0) {
                    *value = o->option;
                    break;
                }
            }
        return true;
    case core::kPjlTypeBoolean: {
        if (core::TypeShape(f->type) != core::kTypeBoolean || !f->optionData) return true;
        auto* b = static_cast<const core::BooleanValueBlock*>(f->optionData);
        *value = (b->onCommand && std::strcmp(b->onCommand, text) == 0) ? 1 : 0;
        return true;
    }
    case core::kPjlTypeNumber: {
        uint32_t v = 0;
        if (!ParseDecimal(text, &v)) return false;
        const core::NumericValueBlock* nb = NumericBlock(f);
        // Zero, and numbers for non-numeric features, pass through unconverted.
        if (!nb || v == 0) {
            *value = v;
            return true;
        }
        // Text becomes a stored value as v*a/b, and for a device length also *1200/resolution,
        // with a result of 0 raised to 1. Example: a=b=1 at resolution 600, text "25" gives
        // 25*1200/600 = 50.
        const auto [a, b] = ConversionOf(nb);
        uint64_t numerator = uint64_t(v) * a;
        if (numerator > UINT32_MAX) return false;
        uint64_t denominator = b;
        if (IsDeviceLength(ctx, f)) {
            const uint64_t resolution = uint32_t(core::GetSettingValue(ctx, rdmDstResolutionW));
            if (resolution == 0) return false;
            numerator *= 1200;
            if (numerator > UINT32_MAX) return false;
            denominator *= resolution;
        }
        const uint64_t r = numerator / denominator;
        *value = r == 0 ? 1 : uint32_t(r);
        return true;
    }
    default: return true;
    }
}

// Returns the bytes the text needs, NUL and quotes included, or 0 when there is no text. It writes
// only when space suffices, so callers may ask for the size first with space 0.
int FormatModelValue(PrinterContext* ctx, const core::FeatureNode* f, uint32_t value, uint64_t valueType, int space,
                     char* buffer) {
    if (!ctx || !f) return 0;
    switch (valueType) {
    case core::kPjlTypeList: {
        if (!core::IsListType(f->type)) return 0;
        for (auto* o = static_cast<const core::OptionEntry*>(f->optionData); o; o = o->next)
            if (o->option == uint16_t(value)) {
                const char* n = OptionName(f, o->option);
                return n ? CopyOutText(n, std::strlen(n), space, buffer, false) : 0;
            }
        return 0;
    }
    case core::kPjlTypeBoolean: {
        if (core::TypeShape(f->type) != core::kTypeBoolean || !f->optionData) return 0;
        auto* b = static_cast<const core::BooleanValueBlock*>(f->optionData);
        const char* t = value ? b->onCommand : b->offCommand;
        return t ? CopyOutText(t, std::strlen(t), space, buffer, false) : 0;
    }
    case core::kPjlTypeNumber: {
        const core::NumericValueBlock* nb = NumericBlock(f);
        // The stored value becomes text by the inverse of ParseModelValue: value*b/a, and for a
        // device length *resolution/1200. Example: 50 at resolution 600 gives 25.
        uint64_t r = value;
        if (nb && value != 0) {
            const auto [a, b] = ConversionOf(nb);
            uint64_t numerator = uint64_t(value) * b;  // below 2^64
            uint64_t denominator = a;
            if (IsDeviceLength(ctx, f)) {
                const uint64_t resolution = uint32_t(core::GetSettingValue(ctx, rdmDstResolutionW));
                if (resolution != 0 && numerator > UINT64_MAX / resolution) return 0;
                numerator *= resolution;
                denominator *= 1200;
            }
            r = numerator / denominator;
            // A non-zero stored value never shows as 0.
            if (r == 0) r = 1;
            if (r > UINT32_MAX) return 0;
        }
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%u", unsigned(r));
        return CopyOutText(text, size_t(n), space, buffer, false);
    }
    case core::kPjlTypeString: {
        core::SettingDescriptor* d = core::FindContextSetting(ctx, f->settingId);
        const BYTE* at = d ? core::GetContextSettingAddress(ctx, d) : nullptr;
        if (!at) return 0;
        // The low 16 bits of the type word give the setting's byte size. Codes 11 and 13 in bits
        // 24 to 29 are read as wide text and converted to the ANSI code page; other codes are
        // copied as bytes.
        const unsigned code = unsigned(d->typeWord >> 24) & 0x3F;
        const size_t size = size_t(d->typeWord & 0xFFFF);
        char text[1040] = {};
        if (code == 11 || code == 13) {
            WCHAR wide[520] = {};
            const size_t chars = size / sizeof(WCHAR) < 519 ? size / sizeof(WCHAR) : 519;
            std::memcpy(wide, at, chars * sizeof(WCHAR));
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, int(sizeof text) - 1, nullptr, nullptr);
        } else {
            const size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
            std::memcpy(text, at, n);
        }
        const size_t n = std::strlen(text);
        // An empty string counts as no value; a non-empty one goes out in double quotes.
        if (n == 0) return 0;
        return CopyOutText(text, n, space, buffer, true);
    }
    default: return 0;
    }
}

// ---- table values --------------------------------------------------------------------------

namespace {

// A pair agrees when its setting is not tracked or tracked with its value.
bool PairAgrees(const ExcSession* s, const core::PjlPair& p) {
    // Ids out of range count as untracked, so they agree as well.
    if (!s || !IsTracked(s, p.setting)) return true;
    return s->values[p.setting - 1] == p.value;
}

}  // namespace

int FindTableValueText(const ExcSession* s, const PjlVariable* v, int32_t value, int space, char* buffer) {
    if (!v || !v->values) return 0;
    // With a session, the variable's pairs must agree with the tracked values; without one, no
    // pair is checked.
    if (s)
        for (int i = 0; i < v->pairs.count; ++i)
            if (!PairAgrees(s, v->pairs.items[i])) return 0;
    for (int i = 0; i < v->values->count; ++i) {
        const PjlValueEntry& e = v->values->entries[i];
        // An Off entry matches any value, so its place in the table decides whether it shadows the
        // entries after it.
        if (e.value != value && !(e.flags & core::kPjlEntryOff)) continue;
        bool agree = true;
        for (int k = 0; k < e.pairs.count && agree; ++k) agree = PairAgrees(s, e.pairs.items[k]);
        if (!agree) continue;
        // The first matching entry whose pairs agree wins; the size returned includes the NUL.
        return CopyOutText(e.text, std::strlen(e.text), space, buffer, false);
    }
    return 0;
}

void WriteVariableLine(TextBuffer& out, ExcSession* s, const PjlVariable* v, int32_t value) {
    if (!v) return;
    char text[kTokenBytes];
    // Model-defined variables build their line from the feature's option-command texts placed
    // around the formatted value.
    if (v->flags & core::kPjlVarModelDefined) {
        const core::FeatureNode* f = FindModelFeature(s->context, v->settingId, v->variant);
        if (!f) return;
        const int n = FormatModelValue(s->context, f, uint32_t(value), v->valueType, int(sizeof text), text);
        if (n <= 0 || n > int(sizeof text)) return;
        const char* before = f->commandPair ? f->commandPair->first : nullptr;
        const char* after = f->commandPair ? f->commandPair->second : nullptr;
        // A feature without option-command texts: the variable's line in the
        // form the program writes it.
        if (!before || !after) {
            AppendPjlSetLine(out, v->name, text);
            return;
        }
        // The value sits between the feature's texts as they are; unlike the stamp lines, no
        // quotes are dropped.
        out.Append(before) && out.Append(text) && out.Append(after);
        return;
    }
    // mark lets a value with no table text remove the half-written line.
    const size_t mark = out.length;
    if (!out.Append("@PJL SET ") || !out.Append(v->name) || !out.Append(" = ")) return;
    const int n = FindTableValueText(s, v, value, int(sizeof text), text);
    if (n <= 0 || n > int(sizeof text)) {
        out.TakeBack(mark);
        return;
    }
    out.Append(text) && out.Append(" \r\n");
}

}  // namespace vimbar

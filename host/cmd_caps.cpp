// vdlx caps list PRINTER [NAME] [--json]: every capability query of the driver
// answered for a printer, in the shape of the device-capabilities answers
// (DC_BINS, DC_PAPERS, DC_PAPERSIZE, DC_ENUMRESOLUTIONS ...) and, under names
// of their own, the further answers the application interface gives (ranges,
// resolution codes, printable areas, fonts).
//
// A list is asked for as a caller of the device-capabilities entry asks: a
// count with no buffer, then the list into a buffer of exactly that many
// entries, on the same context.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/context/context.h"
#include "common/context/little_endian.h"
#include "common/rules/capability_queries.h"
#include "common/rules/font_queries.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "platform/win32.h"

namespace {

namespace sid = core::sid;
using core::PrinterContext;

// One field of an entry: a number or a text.
struct Field {
    // Key under which the field is shown, both as the label in text output and as the JSON member
    // name.
    std::string key;
    // Chooses which of number and value is shown: text fields print value in quotes, numeric
    // fields print number. The unused member stays at its default.
    bool text = false;
    long long number = 0;
    std::string value;
};
using Entry = std::vector<Field>;

// The text flag is false here, so FieldText and JsonAnswer print n, not the empty value.
Field Num(std::string key, long long n) { return Field{std::move(key), false, n, {}}; }
Field Text(std::string key, std::string s) { return Field{std::move(key), true, 0, std::move(s)}; }

// The answer of one query: its result and its entries.
struct Answer {
    // For lists this is the count from the first call; otherwise it is the query's own return
    // value. JSON always prints this number, even when resultText is set.
    long long result = 0;
    // When non-empty, PrintText shows this instead of result. It is used for the packed extents,
    // so 2970 << 16 | 2100 reads as 0x0B9A0834.
    std::string resultText;  // the result as shown, when not a plain number
    std::string unit;
    std::vector<Entry> entries;
    // When non-empty, the run exits with status 1. PrintText and JsonAnswer also report it under
    // "problem".
    std::string problem;  // the probe and the fill disagree
};

struct Query {
    const char* name;
    const char* what;
    // Takes the context opened by RunCaps and returns a complete Answer. RunSpoolerCaps builds
    // Query values with a null run and only passes them to the printers.
    std::function<Answer(PrinterContext*)> run;
};

std::string Hex32(unsigned long v) {
    char b[16];
    // Zero-padded to eight hex digits so both 16-bit halves of a packed value are visible; the
    // 16-byte buffer holds "0x" plus eight digits plus the terminator.
    std::snprintf(b, sizeof b, "0x%08lX", v);
    return b;
}

// A UTF-16 field of at most chars characters (terminated or not) as UTF-8.
std::string NarrowField(const WCHAR* s, int chars) {
    // Stops at the first NUL or after chars characters, whichever comes first. This lets
    // fixed-width name slots that fill every character be read without running into the next
    // entry.
    int n = 0;
    while (n < chars && s[n]) ++n;
    return host::Narrow(std::u16string_view(s, size_t(n)));
}

// A count-then-fill list: probe(null) is the count, fill(buffer) the list.
template <class T>
Answer List(int perEntry, const std::function<int(T*)>& call, const std::function<Entry(const T*)>& entry,
            std::string unit = {}) {
    // perEntry is the number of T elements in one entry, for example 2 int32_t for a resolution
    // pair or kBinNameChars WCHARs for a name. The buffer therefore holds count * perEntry
    // elements.
    Answer a;
    a.unit = std::move(unit);
    // The probe call passes no buffer and is taken as the entry count. A count of 0 or -1 ends the
    // answer with no entries.
    const int count = call(nullptr);
    a.result = count;
    if (count <= 0) return a;
    std::vector<T> buffer(size_t(count) * size_t(perEntry));
    // The second call uses the same context, as a caller of the device-capabilities entry would,
    // so a changed answer between the two calls shows up as a problem.
    const int filled = call(buffer.data());
    if (filled != count)
        a.problem = "the count was " + std::to_string(count) + ", the list " + std::to_string(filled);
    // Entries are built from all count slots even when filled differs. For example, with count 3
    // and filled 2, the third entry shows whatever the buffer's value-initialised slot still
    // holds.
    for (int i = 0; i < count; ++i) a.entries.push_back(entry(buffer.data() + size_t(i) * size_t(perEntry)));
    return a;
}

Answer Single(long long v, std::string unit = {}) {
    Answer a;
    a.result = v;
    a.unit = std::move(unit);
    return a;
}

Answer Extent(PrinterContext* ctx, int which) {
    uint16_t pair[2] = {};
    Answer a;
    // The packed return and the two halves written into pair are shown side by side. The caller
    // can then compare the packed value with pair[0] as width and pair[1] as length.
    const uint32_t packed = core::GetPaperExtent(ctx, pair, which);
    a.result = packed;
    a.resultText = Hex32(packed);
    a.unit = "0.1 mm";
    a.entries.push_back({Num("width", pair[0]), Num("length", pair[1])});
    return a;
}

// The four outputs of a two-setting range query.
Answer TwoRanges(int (*query)(PrinterContext*, int32_t*, int32_t*, int32_t*, int32_t*), PrinterContext* ctx,
                 const char* first, const char* second) {
    int32_t v[4] = {};
    Answer a;
    // The query's return decides whether any entries are shown. On a zero return the four outputs
    // are left out rather than printed as zeros.
    a.result = query(ctx, &v[0], &v[1], &v[2], &v[3]);
    if (a.result) {
        // The first two outputs are the first setting's minimum and maximum, and the last two
        // belong to the second setting, in the order the query fills them.
        a.entries.push_back({Text("setting", first), Num("minimum", v[0]), Num("maximum", v[1])});
        a.entries.push_back({Text("setting", second), Num("minimum", v[2]), Num("maximum", v[3])});
    }
    return a;
}

Answer PaperSizeAnswer(int (*query)(PrinterContext*, core::PaperSize*), PrinterContext* ctx) {
    core::PaperSize s{};
    Answer a;
    // Width and length are only shown when the query reports success; result carries its raw
    // return either way.
    a.result = query(ctx, &s);
    a.unit = "0.1 mm";
    if (a.result) a.entries.push_back({Num("width", s.width), Num("length", s.length)});
    return a;
}

// The printable area of every paper of DC_PAPERS at the current resolution
// and orientation (dots).
Answer PrintableAreas(PrinterContext* ctx) {
    Answer a;
    a.unit = "dots";
    // Uses the same count-then-fill pair as DC_PAPERS. A count of 0 or -1 becomes the result and
    // ends the answer.
    const int count = core::GetPaperNumbers(ctx, nullptr, sid::dmPaperSize);
    if (count <= 0) {
        a.result = count;
        return a;
    }
    std::vector<uint16_t> papers(static_cast<size_t>(count));
    core::GetPaperNumbers(ctx, papers.data(), sid::dmPaperSize);
    // The descriptor may be absent. In that case each stored paper number is passed to
    // GetPrintableArea unchanged instead of being converted to its option value.
    const core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::dmPaperSize);
    // From here on, result counts only the papers whose printable area was found, so it can be
    // smaller than the number of entries.
    a.result = 0;
    for (uint16_t paper : papers) {
        core::PaperRect r{};
        core::PaperSize s{};
        const uint32_t option = d ? core::StoredToOptionValue(ctx, d, paper) : paper;
        if (!core::GetPrintableArea(ctx, &r, &s, option)) {
            // A paper with no printable area still gets an entry holding just its number, so
            // entries line up one-to-one with DC_PAPERS.
            a.entries.push_back({Num("paper", paper)});
            continue;
        }
        ++a.result;
        a.entries.push_back({Num("paper", paper), Num("left", r.left), Num("top", r.top), Num("right", r.right),
                             Num("bottom", r.bottom), Num("width", s.width), Num("length", s.length)});
    }
    return a;
}

Answer FontList(core::FontListRecord* (*query)(PrinterContext*, uint32_t*), PrinterContext* ctx) {
    Answer a;
    uint32_t count = 0;
    // The query returns a list it allocates and writes the count through the pointer. The list is
    // released below with FreeMemory once the names have been copied out.
    core::FontListRecord* list = query(ctx, &count);
    a.result = count;
    // The loop checks list before each index, so a null list yields no entries whatever count
    // says.
    for (uint32_t i = 0; list && i < count; ++i)
        a.entries.push_back({Num("id", list[i].id), Text("name", NarrowField(list[i].name, core::kFontNameChars))});
    core::FreeMemory(list);
    return a;
}

Answer Substitutions(PrinterContext* ctx) {
    Answer a;
    uint32_t count = 0;
    core::FontSubstitutionRecord* list = core::GetFontSubstitutionList(ctx, &count);
    // Unlike FontList, the result is forced to 0 when no list comes back.
    a.result = list ? count : 0;
    for (uint32_t i = 0; list && i < count; ++i)
        a.entries.push_back({Text("face", NarrowField(list[i].face, core::kFontNameChars)),
                             Text("device", NarrowField(list[i].device, core::kFontNameChars))});
    core::FreeMemory(list);
    return a;
}

const std::vector<Query>& Queries() {
    // Built once on first use and never changed afterwards. RunCaps can therefore keep a pointer
    // to one element and compare addresses while walking the same vector; the order here is the
    // order of the output.
    static const std::vector<Query> queries = {
        {"DC_BINS", "bin numbers of the paper sources",
         [](PrinterContext* c) {
             // Each bin number is a single uint16_t, so perEntry is 1 and the buffer has exactly
             // count elements.
             return List<uint16_t>(
                 1, [c](uint16_t* b) { return core::GetBinNumbers(c, b, sid::dmDefaultSource); },
                 [](const uint16_t* v) { return Entry{Num("bin", *v)}; });
         }},
        {"DC_BINNAMES", "names of the paper sources (24 characters each)",
         [](PrinterContext* c) {
             // Names are fixed-width slots of kBinNameChars WCHARs each. NarrowField trims each
             // slot at its first NUL.
             return List<WCHAR>(
                 core::kBinNameChars,
                 [c](WCHAR* b) { return core::GetBinNames(c, b, core::kBinNameChars, sid::dmDefaultSource); },
                 [](const WCHAR* v) { return Entry{Text("name", NarrowField(v, core::kBinNameChars))}; });
         }},
        {"DC_PAPERS", "paper ids",
         [](PrinterContext* c) {
             return List<uint16_t>(
                 1, [c](uint16_t* b) { return core::GetPaperNumbers(c, b, sid::dmPaperSize); },
                 [](const uint16_t* v) { return Entry{Num("paper", *v)}; });
         }},
        {"DC_PAPERNAMES", "paper names (64 characters each)",
         [](PrinterContext* c) {
             return List<WCHAR>(
                 core::kPaperNameChars,
                 [c](WCHAR* b) { return core::GetPaperNames(c, b, core::kPaperNameChars, sid::dmPaperSize); },
                 [](const WCHAR* v) { return Entry{Text("name", NarrowField(v, core::kPaperNameChars))}; });
         }},
        {"DC_PAPERSIZE", "paper sizes",
         [](PrinterContext* c) {
             return List<core::PaperSize>(
                 1, [c](core::PaperSize* b) { return core::GetPaperSizes(c, b, sid::dmPaperSize); },
                 [](const core::PaperSize* v) { return Entry{Num("width", v->width), Num("length", v->length)}; },
                 "0.1 mm");
         }},
        {"DC_ENUMRESOLUTIONS", "resolutions",
         [](PrinterContext* c) {
             // Each resolution is an x,y pair of int32_t, so count pairs need 2 * count elements.
             return List<int32_t>(
                 2, [c](int32_t* b) { return core::GetResolutionList(c, b, core::kResolutionPairs); },
                 [](const int32_t* v) { return Entry{Num("x", v[0]), Num("y", v[1])}; }, "dpi");
         }},
        {"DC_MINEXTENT", "smallest custom paper (length << 16 | width)",
         [](PrinterContext* c) { return Extent(c, 4); }},
        {"DC_MAXEXTENT", "largest custom paper (length << 16 | width)",
         [](PrinterContext* c) { return Extent(c, 5); }},
        {"DC_ORIENTATION", "landscape rotation",
         [](PrinterContext* c) { return Single(core::GetLandscapeAngle(c), "degrees"); }},
        {"RESOLUTION_CODES", "resolution codes of the application interface",
         [](PrinterContext* c) {
             return List<int32_t>(
                 1, [c](int32_t* b) { return core::GetResolutionValues(c, b); },
                 [](const int32_t* v) { return Entry{Num("code", *v)}; });
         }},
        {"MAX_COPIES", "largest number of copies", [](PrinterContext* c) { return Single(core::GetMaxCopies(c)); }},
        {"COPIES_RANGE", "range of dmCopies",
         [](PrinterContext* c) {
             // Both bounds start at 0 and are only shown when GetNumericRange reports success.
             int32_t lo = 0, hi = 0;
             Answer a;
             a.result = core::GetNumericRange(c, sid::dmCopies, &lo, &hi);
             if (a.result) a.entries.push_back({Num("minimum", lo), Num("maximum", hi)});
             return a;
         }},
        {"DUPLEX_OPTION", "duplex unit installed", [](PrinterContext* c) { return Single(core::HasDuplexOption(c)); }},
        {"SCALE_RANGE", "ranges of rdmScaleH and rdmScaleV",
         [](PrinterContext* c) {
             // Index 0 holds the horizontal scale bounds and index 1 the vertical ones, matching
             // the two entries pushed below.
             int16_t lo[2] = {}, hi[2] = {};
             Answer a;
             a.result = core::GetScaleRange(c, lo, hi);
             a.unit = "%";
             if (a.result) {
                 a.entries.push_back({Text("setting", "rdmScaleH"), Num("minimum", lo[0]), Num("maximum", hi[0])});
                 a.entries.push_back({Text("setting", "rdmScaleV"), Num("minimum", lo[1]), Num("maximum", hi[1])});
             }
             return a;
         }},
        {"BINDING_MARGIN_RANGE", "ranges of rdmMarginOdd and rdmMarginEven",
         [](PrinterContext* c) { return TwoRanges(core::GetBindingMarginRange, c, "rdmMarginOdd", "rdmMarginEven"); }},
        {"SHIFT_MARGIN_RANGE", "ranges of rdmShiftMarginX and rdmShiftMarginY",
         [](PrinterContext* c) {
             return TwoRanges(core::GetShiftMarginRange, c, "rdmShiftMarginX", "rdmShiftMarginY");
         }},
        {"CREEP_MARGIN_RANGE", "ranges of rdmCreepMarginInside and rdmCreepMarginOutside",
         [](PrinterContext* c) {
             return TwoRanges(core::GetCreepMarginRange, c, "rdmCreepMarginInside", "rdmCreepMarginOutside");
         }},
        {"PRINTABLE_AREAS", "printable area of each paper at the current resolution and orientation",
         PrintableAreas},
        {"CURRENT_PAPER_SIZE", "size of the job's paper",
         [](PrinterContext* c) { return PaperSizeAnswer(core::GetCurrentPaperSize, c); }},
        {"OUT_PAPER_SIZE", "size of the output paper",
         [](PrinterContext* c) { return PaperSizeAnswer(core::GetOutPaperSize, c); }},
        {"DEVICE_FONTS", "device fonts", [](PrinterContext* c) { return FontList(core::GetDeviceFontList, c); }},
        {"FONT_CARTRIDGES", "font cartridges",
         [](PrinterContext* c) { return FontList(core::GetFontCartridgeList, c); }},
        {"FONT_SUBSTITUTIONS", "TrueType substitution table", Substitutions},
    };
    // Returned by reference so callers iterate and point into the single static table.
    return queries;
}

bool SameName(const std::string& a, const char* b) {
    // Compares the two names character by character without regard to case, so "dc_bins" matches
    // DC_BINS.
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    // Both strings must end together. "DC_BIN" against "DC_BINS" stops with b[i] == 'S' and fails,
    // so a prefix is never accepted.
    return i == a.size() && b[i] == 0;
}

std::string FieldText(const Field& f) { return f.text ? "\"" + f.value + "\"" : std::to_string(f.number); }

void PrintText(const Query& q, const Answer& a) {
    // The first column is padded to 22 characters so the results of all queries start in the same
    // column.
    std::string head = a.resultText.empty() ? std::to_string(a.result) : a.resultText;
    std::printf("%-22s %s", q.name, head.c_str());
    if (!a.unit.empty()) std::printf(" (%s)", a.unit.c_str());
    // Skipped for the spooler queries, whose what is an empty string. what must therefore never be
    // null.
    if (q.what[0]) std::printf("   %s", q.what);
    std::printf("\n");
    for (size_t i = 0; i < a.entries.size(); ++i) {
        std::string line;
        for (const Field& f : a.entries[i]) {
            if (!line.empty()) line += "  ";
            line += f.key + " " + FieldText(f);
        }
        // Each entry is printed on its own indented line, numbered from 0 and with fields
        // separated by two spaces, for example "  [1] x 600  y 600".
        std::printf("  [%zu] %s\n", i, line.c_str());
    }
    if (!a.problem.empty()) std::printf("  problem: %s\n", a.problem.c_str());
}

std::string JsonAnswer(const Query& q, const Answer& a) {
    // Only the numeric result is written here; resultText is never written to JSON.
    std::string o = "{\"name\":" + host::JsonString(q.name) + ",\"result\":" + std::to_string(a.result);
    if (!a.unit.empty()) o += ",\"unit\":" + host::JsonString(a.unit);
    o += ",\"entries\":[";
    for (size_t i = 0; i < a.entries.size(); ++i) {
        // The leading comma is written only from the second entry on, so the array stays valid
        // JSON.
        o += i ? ",{" : "{";
        for (size_t k = 0; k < a.entries[i].size(); ++k) {
            const Field& f = a.entries[i][k];
            if (k) o += ",";
            o += host::JsonString(f.key) + ":" + (f.text ? host::JsonString(f.value) : std::to_string(f.number));
        }
        o += "}";
    }
    o += "]";
    // The problem member appears only when the two calls disagreed, so a clean answer has just
    // name, result, unit and entries.
    if (!a.problem.empty()) o += ",\"problem\":" + host::JsonString(a.problem);
    return o + "}";
}

std::string QueryNames() {
    std::string s;
    // Produces a comma-separated list of all names for the error shown when NAME matches none.
    for (const Query& q : Queries()) s += (s.empty() ? "" : ", ") + std::string(q.name);
    return s;
}

// ---- the answers of DeviceCapabilitiesW --------------------------------------------

// One DC_ index: its name and, for a list, the bytes of one entry and how an
// entry is shown.
enum class EntryKind { None, Word, Dword, Point, Pair, Name };
// One row per DC_ index asked through the spooler. The kind decides both the byte size of an entry
// and how its bytes are turned into fields.
struct SpoolerQuery {
    WORD index;
    const char* name;
    EntryKind kind;
    // Used only for Name entries. For example 24 gives a 48-byte slot per bin name and 64 gives
    // 128 bytes.
    int chars;  // characters of a name entry
    const char* unit;
};

// The table order is the output order, and RunSpoolerCaps matches NAME against name and compares
// element addresses.
const SpoolerQuery kSpoolerQueries[] = {
    {DC_FIELDS, "DC_FIELDS", EntryKind::None, 0, ""},
    {DC_PAPERS, "DC_PAPERS", EntryKind::Word, 0, ""},
    {DC_PAPERSIZE, "DC_PAPERSIZE", EntryKind::Point, 0, "0.1 mm"},
    {DC_MINEXTENT, "DC_MINEXTENT", EntryKind::None, 0, "0.1 mm"},
    {DC_MAXEXTENT, "DC_MAXEXTENT", EntryKind::None, 0, "0.1 mm"},
    {DC_BINS, "DC_BINS", EntryKind::Word, 0, ""},
    {DC_DUPLEX, "DC_DUPLEX", EntryKind::None, 0, ""},
    {DC_SIZE, "DC_SIZE", EntryKind::None, 0, "bytes"},
    {DC_EXTRA, "DC_EXTRA", EntryKind::None, 0, "bytes"},
    {DC_VERSION, "DC_VERSION", EntryKind::None, 0, ""},
    {DC_DRIVER, "DC_DRIVER", EntryKind::None, 0, ""},
    {DC_BINNAMES, "DC_BINNAMES", EntryKind::Name, 24, ""},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", EntryKind::Pair, 0, "dpi"},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", EntryKind::Name, 64, ""},
    {DC_TRUETYPE, "DC_TRUETYPE", EntryKind::None, 0, ""},
    {DC_PAPERNAMES, "DC_PAPERNAMES", EntryKind::Name, 64, ""},
    {DC_ORIENTATION, "DC_ORIENTATION", EntryKind::None, 0, "degrees"},
    {DC_COPIES, "DC_COPIES", EntryKind::None, 0, ""},
    {DC_BINADJUST, "DC_BINADJUST", EntryKind::None, 0, ""},
    {DC_EMF_COMPLIANT, "DC_EMF_COMPLIANT", EntryKind::None, 0, ""},
    {DC_DATATYPE_PRODUCED, "DC_DATATYPE_PRODUCED", EntryKind::None, 0, ""},
    {DC_COLLATE, "DC_COLLATE", EntryKind::None, 0, ""},
    {DC_MANUFACTURER, "DC_MANUFACTURER", EntryKind::None, 0, ""},
    {DC_MODEL, "DC_MODEL", EntryKind::None, 0, ""},
    {DC_PERSONALITY, "DC_PERSONALITY", EntryKind::Name, 32, ""},
    {DC_PRINTRATE, "DC_PRINTRATE", EntryKind::None, 0, ""},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", EntryKind::None, 0, ""},
    {DC_PRINTERMEM, "DC_PRINTERMEM", EntryKind::None, 0, ""},
    {DC_MEDIAREADY, "DC_MEDIAREADY", EntryKind::Name, 64, ""},
    {DC_STAPLE, "DC_STAPLE", EntryKind::None, 0, ""},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", EntryKind::None, 0, ""},
    {DC_COLORDEVICE, "DC_COLORDEVICE", EntryKind::None, 0, ""},
    {DC_NUP, "DC_NUP", EntryKind::Dword, 0, ""},
};

size_t EntrySize(const SpoolerQuery& q) {
    switch (q.kind) {
    case EntryKind::Word: return 2;
    case EntryKind::Dword: return 4;
    case EntryKind::Point:
    case EntryKind::Pair: return 8;
    // A name slot takes chars UTF-16 units of sizeof(WCHAR) bytes each.
    case EntryKind::Name: return size_t(q.chars) * sizeof(WCHAR);
    // Zero marks a query with only a result and no list. AskSpooler returns after the count call
    // for these.
    default: return 0;
    }
}

Entry SpoolerEntry(const SpoolerQuery& q, const BYTE* p) {
    switch (q.kind) {
    // A 16-bit value at the entry's start is labelled "bin" for DC_BINS and "paper" for DC_PAPERS,
    // the only two Word queries.
    case EntryKind::Word: return {Num(q.index == DC_BINS ? "bin" : "paper", core::ReadLe16(p))};
    case EntryKind::Dword: return {Num("pages", core::ReadLeS32(p))};
    // Point and Pair share the same 8-byte layout of two signed 32-bit values at offsets 0 and 4
    // and differ only in their labels.
    case EntryKind::Point: return {Num("width", core::ReadLeS32(p)), Num("length", core::ReadLeS32(p + 4))};
    case EntryKind::Pair: return {Num("x", core::ReadLeS32(p)), Num("y", core::ReadLeS32(p + 4))};
    case EntryKind::Name: return {Text("name", NarrowField(reinterpret_cast<const WCHAR*>(p), q.chars))};
    default: return {};
    }
}

// The call an application makes: a count with no buffer, then the list into
// a buffer of that many entries (one more, unwritten, to catch an overrun).
Answer AskSpooler(const std::u16string& printer, const SpoolerQuery& q) {
    // The u16string's storage is reinterpreted as the WCHAR string DeviceCapabilitiesW takes. This
    // relies on WCHAR being a 16-bit unit.
    const auto* device = reinterpret_cast<const WCHAR*>(printer.c_str());
    Answer a;
    a.unit = q.unit;
    const int count = DeviceCapabilitiesW(device, TEXT("LPT1:"), q.index, nullptr, nullptr);
    a.result = count;
    // The extents come back packed in the result itself. For 0x0B9A0834, width is the low half
    // 0x0834 = 2100 and length the high half 0x0B9A = 2970; -1 shows no halves.
    if (q.index == DC_MINEXTENT || q.index == DC_MAXEXTENT) {
        a.resultText = Hex32(static_cast<unsigned long>(uint32_t(count)));
        if (count != -1)
            a.entries.push_back({Num("width", uint32_t(count) & 0xFFFF), Num("length", uint32_t(count) >> 16)});
    }
    const size_t entry = EntrySize(q);
    if (!entry || count <= 0) return a;
    // Every byte starts as 0xEE. For DC_BINS with count 3, the buffer is 2 * 4 = 8 bytes and only
    // bytes 6 and 7 lie past the three entries.
    std::vector<BYTE> buffer(entry * size_t(count + 1), 0xEE);
    const int filled = DeviceCapabilitiesW(device, TEXT("LPT1:"), q.index, reinterpret_cast<LPWSTR>(buffer.data()),
                                           nullptr);
    if (filled != count)
        a.problem = "the count was " + std::to_string(count) + ", the list " + std::to_string(filled);
    // Any byte past the last expected entry that no longer holds 0xEE means the fill wrote beyond
    // the count the probe gave. This replaces a count mismatch as the problem text.
    for (size_t i = entry * size_t(count); i < buffer.size(); ++i)
        if (buffer[i] != 0xEE) a.problem = "the list was written past its " + std::to_string(count) + " entries";
    // Entries are read from all count slots at entry-byte steps, whether or not the fill agreed.
    for (int i = 0; i < count; ++i) a.entries.push_back(SpoolerEntry(q, buffer.data() + size_t(i) * entry));
    return a;
}

std::string SpoolerQueryNames() {
    std::string s;
    for (const SpoolerQuery& q : kSpoolerQueries) s += (s.empty() ? "" : ", ") + std::string(q.name);
    return s;
}

int RunSpoolerCaps(const host::Args& args, const std::vector<std::string>& pos) {
    const SpoolerQuery* only = nullptr;
    // NAME is resolved before the printer is opened, so an unknown name fails without touching the
    // machine.
    if (pos.size() == 2) {
        for (const SpoolerQuery& q : kSpoolerQueries)
            if (SameName(pos[1], q.name)) only = &q;
        if (!only) return host::Fail("unknown query '" + pos[1] + "' (one of " + SpoolerQueryNames() + ")");
    }
    if (!host::UseMachine(args)) return 1;
    const std::u16string name = host::Widen(pos[0]);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    // The printer is opened only to confirm it exists and is closed at once; DeviceCapabilitiesW
    // is later given the name, not this handle.
    if (!OpenPrinterW(reinterpret_cast<LPWSTR>(const_cast<char16_t*>(name.c_str())), &printer, &defaults))
        return host::Fail(host::PrinterNotFound(pos[0]));
    ClosePrinter(printer);

    const bool json = args.Has("--json");
    bool agree = true;
    std::string out;
    // In JSON mode nothing is printed until every query has run; the whole object is written in
    // one printf at the end.
    if (json) out = "{\"printer\":" + host::JsonString(pos[0]) + ",\"queries\":[";
    else std::printf("printer                %s (through DeviceCapabilitiesW)\n", pos[0].c_str());
    bool first = true;
    for (const SpoolerQuery& q : kSpoolerQueries) {
        if (only && only != &q) continue;
        const Answer a = AskSpooler(name, q);
        // agree stays true only while no answer has a problem, and it sets the exit status.
        agree = agree && a.problem.empty();
        // An empty what and a null run are enough here, since PrintText and JsonAnswer only read
        // name and what.
        const Query shown{q.name, "", nullptr};
        if (json) out += (first ? "" : ",") + JsonAnswer(shown, a);
        else PrintText(shown, a);
        first = false;
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return agree ? 0 : 1;
}

int RunCaps(const host::Args& args) {
    // The first positional word must be the verb "list", followed by the printer and an optional
    // NAME.
    auto pos = args.Positional();
    if (pos.empty()) return host::FailUsage("caps");
    if (pos[0] != "list") return host::FailUsage("caps", pos[0]);
    pos.erase(pos.begin());
    // After the verb is removed, one or two words are allowed: the printer and at most one query
    // name.
    if (pos.empty() || pos.size() > 2) return host::FailUsage("caps", "list");
    // --spooler hands over before a driver context is opened, so that path asks through
    // DeviceCapabilitiesW alone.
    if (args.Has("--spooler")) return RunSpoolerCaps(args, pos);
    const Query* only = nullptr;
    if (pos.size() == 2) {
        for (const Query& q : Queries())
            if (SameName(pos[1], q.name)) only = &q;
        if (!only) return host::Fail("unknown query '" + pos[1] + "' (one of " + QueryNames() + ")");
    }
    if (!host::UseMachine(args)) return 1;
    host::PrinterContextHolder h;
    // The context is opened with the device-capabilities owner, so every query below is answered
    // for the same kind of caller the spooler entry serves.
    const std::string error = host::OpenPrinterContext(pos[0], 0, core::kOwnerDeviceCapabilities, h);
    if (!error.empty()) return host::Fail(error);

    const bool json = args.Has("--json");
    bool agree = true;
    std::string out;
    if (json) out = "{\"printer\":" + host::JsonString(pos[0]) + ",\"queries\":[";
    else std::printf("printer                %s\n", pos[0].c_str());
    bool first = true;
    for (const Query& q : Queries()) {
        if (only && only != &q) continue;
        // All queries share the one context held by h, which stays open until RunCaps returns.
        const Answer a = q.run(h.ctx);
        agree = agree && a.problem.empty();
        if (json) {
            out += (first ? "" : ",") + JsonAnswer(q, a);
        } else {
            PrintText(q, a);
        }
        first = false;
    }
    if (json) std::printf("%s]}\n", out.c_str());
    // Returns 1 when any list's two calls disagreed, even though every answer was printed.
    return agree ? 0 : 1;
}

}  // namespace

// Registers the command with its usage text and handler. The last argument pairs the verb "list"
// with the options it accepts.
VDLX_COMMAND("caps", "show every capability query's answer for a printer",
             "usage: vdlx caps list PRINTER [NAME] [--json] [--spooler]\n"
             "  Answers every capability query of the driver on a context of PRINTER,\n"
             "  or only query NAME: the device-capabilities answers DC_BINS, DC_BINNAMES,\n"
             "  DC_PAPERS, DC_PAPERNAMES, DC_PAPERSIZE, DC_ENUMRESOLUTIONS, DC_MINEXTENT,\n"
             "  DC_MAXEXTENT and DC_ORIENTATION, then RESOLUTION_CODES, MAX_COPIES,\n"
             "  COPIES_RANGE, DUPLEX_OPTION, the SCALE, BINDING_MARGIN, SHIFT_MARGIN and\n"
             "  CREEP_MARGIN ranges, PRINTABLE_AREAS, CURRENT_PAPER_SIZE, OUT_PAPER_SIZE,\n"
             "  DEVICE_FONTS, FONT_CARTRIDGES and FONT_SUBSTITUTIONS. Each line gives the\n"
             "  query's result (a count for lists, -1 when it fails) and its entries.\n"
             "  Lists are asked for twice, a count and then a buffer of that size; a\n"
             "  difference is reported as a problem (exit status 1).\n"
             "  --json: one object {printer, queries: [{name, result, unit, entries}]}.\n"
             "  --spooler: every DC_ index from DC_FIELDS (1) to DC_NUP (33) asked as an\n"
             "  application asks, through DeviceCapabilitiesW, which loads the printer's\n"
             "  configuration module; NAME is then one of those DC_ names.\n",
             RunCaps,
             {{"list", "--json --spooler"}});

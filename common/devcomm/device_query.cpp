/*
 * Queries a printer through the bidirectional library in the driver directory and copies what the
 * device reports into the context's settings: trays with their paper, media and flags, installed
 * options, memory, version texts and custom media. QueryDeviceConfigEx is the entry point. It
 * checks the port monitor and the driver's support key, confirms the device opens and is ready,
 * then runs RunDeviceQuery or a module's replacement. That query opens the device, checks its
 * model name against the driver's model lists and starts a query whose answers the Read functions
 * take through the two-call ReadAnswer. ReadDeviceConfig snapshots the devmode and puts it back
 * when a main read fails. Outcomes go to the printer data or the per-user bidi file, which
 * RefreshBidiState later consults.
 */
#include "common/devcomm/device_query.h"

#include <cstring>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/library_procs.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devcomm/bidi_files.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/private_fields.h"
#include "common/persist/admin_locks.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"

namespace core {

namespace {

constexpr DWORD kErrorStarted = 102;        // a start that answers 0 with this error has started
constexpr DWORD kErrorSizeDelivered = 5;    // a sub-data probe that still gave its size
// Room for StoreText's buffer: with limit at most 33 and one place kept for the terminator, a text
// setting gets at most 32 characters.
constexpr int kTextSettingChars = 33;

// The preferred order among several default-tray candidates (102 is listed twice).
constexpr uint32_t kPreferredTrays[] = {3,  4,  5,  6,  7,  8,  9,   11, 2,   1,  10,  12,
                                        51, 52, 53, 54, 60, 61, 101, 13, 70, 102, 103, 102};

// An answer of the library: a zero-filled buffer of at least the needed size.
struct Answer {
    // Zero-filled before the read, so bytes the library does not write read as 0.
    std::vector<BYTE> bytes;
    // The entry count the read answered, never below 0; Count32 bounds it by the buffer.
    int entries = 0;
    int result = 0;  // the read's own answer (-1 error)
    // 32-bit entry i; callers bound i by Count32.
    uint32_t At(size_t i) const {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + i * 4, 4);
        return v;
    }
    // 32-bit entries that both the count and the buffer hold.
    size_t Count32() const {
        // Example: entries 5 with a 12-byte buffer gives 3, entries 2 gives 2, and entries 0 gives
        // 0 even when the buffer holds words.
        const size_t held = bytes.size() / 4;
        return entries > 0 && size_t(entries) < held ? size_t(entries) : (entries > 0 ? held : 0);
    }
    bool Empty() const { return bytes.empty(); }
};

// The two-call read: the probe's needed size, then the read into a buffer of
// at least that size (and minimum). 0 when the answer cannot be taken (too
// large, no memory); an empty answer is a successful read with no bytes.
int ReadAnswer(const BidiInterface* bidi, HANDLE query, DWORD code, DWORD minimum, Answer* out) {
    // Cleared first so an early return leaves an empty answer, which callers read as telling
    // nothing.
    out->bytes.clear();
    out->entries = 0;
    if (!bidi->getData) return 0;
    DWORD needed = 0;
    // The probe passes no buffer; only needed is used and its return is ignored.
    bidi->getData(query, code, nullptr, 0, &needed);
    // Nothing to read is still success: callers see Empty() and keep their settings.
    if (needed == 0) return 1;
    if (needed > kBidiMaxAnswer) return 0;
    // The minimum gives room a later text copy expects; e.g. needed 10 with minimum 16 allocates
    // 16 bytes.
    const DWORD size = needed < minimum ? minimum : needed;
    try {
        // An allocation failure becomes 0 instead of an exception reaching the caller.
        out->bytes.assign(size, 0);
    } catch (...) {
        return 0;
    }
    DWORD again = 0;
    // The second call answers the entry count or a negative error; result keeps it so ReadMemory
    // can tell -1 apart.
    const int entries = bidi->getData(query, code, out->bytes.data(), size, &again);
    out->result = entries;
    out->entries = entries < 0 ? 0 : entries;
    return 1;
}

// Text of a sub-query or data answer into a text setting, cut to capacity.
void StoreText(PrinterContext* ctx, uint16_t id, const BYTE* bytes, size_t size, size_t capacity) {
    SettingDescriptor* d = FindContextSetting(ctx, id);
    if (!d) return;
    WCHAR text[kTextSettingChars + 1] = {};
    // Example: capacity 16 gives limit 16, so at most 15 characters plus the terminator; capacity
    // 40 is held to 33.
    const size_t limit = capacity < size_t(kTextSettingChars) ? capacity : size_t(kTextSettingChars);
    size_t n = 0;
    // Stops at the first zero byte, the answer's end or the limit; each byte widens to one WCHAR
    // without code-page conversion.
    while (n + 1 < limit && n < size && bytes[n]) {
        text[n] = WCHAR(bytes[n]);
        ++n;
    }
    text[n] = 0;
    SetSettingText(ctx, d, text);
}

void ClearText(PrinterContext* ctx, uint16_t id) {
    SettingDescriptor* d = FindContextSetting(ctx, id);
    // An empty text clears the setting; a setting the context lacks is left alone.
    static const WCHAR kEmpty[] = {0};
    if (d) SetSettingText(ctx, d, kEmpty);
}

// Lower is preferred; codes not listed rank 1000, behind every listed one, and 102 takes its first
// position, 21.
int PreferredIndex(uint32_t code) {
    for (size_t i = 0; i < sizeof kPreferredTrays / sizeof kPreferredTrays[0]; ++i)
        if (kPreferredTrays[i] == code) return int(i);
    return 1000;
}

// Only a data ini path beginning with a drive letter and colon is read, else the key counts as
// off. A missing key reads the default 1 and counts as on; only exactly 1 does.
bool KeyOn(PrinterContext* ctx, const WCHAR* key) {
    const WCHAR* path = GetDataIniPath(ctx);
    if (!path || !path[0] || path[1] != TEXT(':')) return false;
    return IniReadInt(GetLanguageSection(ctx), key, 1, path) == 1;
}

// A batch installation names its settings file in the data initialisation
// file; the job's default trays are then its business.
bool HasBatchInstallFile(PrinterContext* ctx) { return HasBatchInstRst(ctx) != 0; }

// ---- the reads ---------------------------------------------------------------------------

// The answer lists the trays the device has: a slot that a device tray code
// names and the answer does not report is no tray of the device (field and
// orientation 0). A slot no code can name is beyond what the answer tells and
// keeps what the installation or the administrator gave it. An empty answer
// tells nothing.
void ClearUnreportedTrays(PrinterContext* ctx, const Answer& trays) {
    if (trays.Empty()) return;
    // One bit per slot the answer names; BidiTraySlot keeps slots within 0..31. Example: codes for
    // slots 0 and 2 give 0b101, so map rows naming slot 1 are cleared.
    uint32_t reported = 0;
    for (size_t i = 0; i < trays.Count32(); ++i)
        if (const int slot = BidiTraySlot(trays.At(i)); slot >= 0) reported |= 1u << slot;
    const DeviceCodeMapRow* map = ChooseTrayMap(GetModelTrayFieldMap(), GetDefaultTrayFieldMap());
    // Every row of the tray map is checked, so a slot several codes name is cleared once per row,
    // with the same result.
    for (int row = 0, rows = CountDeviceCodeRows(map); row < rows; ++row) {
        const int slot = BidiTraySlot(map[row].code);
        if (slot < 0 || (reported & (1u << slot))) continue;
        SetSettingValue(ctx, uint16_t(sid::rdmTrayField0 + slot), 0);
        SetSettingValue(ctx, uint16_t(sid::rdmTrayOrient0 + slot), 0);
    }
}

int ReadTrays(const BidiInterface* bidi, HANDLE query, PrinterContext* ctx, BYTE* func) {
    // A module decides through this event whether the full tray detail (paper, media, flags) is
    // read; without it only presence is set.
    int64_t fullFlag = 0;
    DispatchModuleEvent(ctx, kEventBidiFullMode, &fullFlag);
    const bool full = fullFlag != 0;
    // With a batch installation file the module events and the default-tray choice are skipped;
    // paper, media and lock per tray are still set.
    const bool batch = HasBatchInstallFile(ctx);
    Answer trays, papers, media, flags;
    // A read that cannot be taken fails ReadTrays, so ReadDeviceConfig puts the devmode back.
    if (!ReadAnswer(bidi, query, kBidiTrays, 0, &trays)) return 0;
    if (full) {
        if (!ReadAnswer(bidi, query, kBidiTrayPaper, 0, &papers)) return 0;
        if (!ReadAnswer(bidi, query, kBidiTrayMedia, 0, &media)) return 0;
        if (!ReadAnswer(bidi, query, kBidiTrayFlags, 0, &flags)) return 0;
        // In full mode a missing detail answer ends the read before any tray is touched.
        if (papers.Empty() || media.Empty() || flags.Empty()) return 1;
    }
    // The module hears of the read before unreported trays are cleared.
    if (!batch) DispatchModuleEvent(ctx, kEventBidiTraysRead, nullptr);
    ClearUnreportedTrays(ctx, trays);
    uint32_t masks[3] = {};
    uint32_t cover = 0, mark = 0, reverse = 0;
    const size_t count = trays.Count32();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t code = trays.At(i);
        const int slot = BidiTraySlot(code);
        // A reported tray is marked present before its details are read.
        if (slot >= 0) SetSettingValue(ctx, uint16_t(sid::rdmTrayField0 + slot), 1);
        if (!full) continue;
        // Entries beyond what an answer holds are not read: that tray keeps its settings.
        if (i >= papers.Count32() || i >= media.Count32() || i >= flags.Count32()) continue;
        const uint32_t word = flags.At(i);
        if (slot >= 0) {
            const uint32_t paperCode = papers.At(i);
            int orient = 0;
            int32_t paper = LookupPaperCode(paperCode, &orient);
            // Paper 2048 or 2049 from the lookup is stored as 0, as is a value the tray's paper
            // setting does not map.
            if (paper == 2048 || paper == 2049) paper = 0;
            const uint16_t paperId = uint16_t(sid::rdmTray1Paper + slot);
            SettingDescriptor* pd = FindContextSetting(ctx, paperId);
            if (pd && !IsMappedStoredValue(ctx, pd, uint32_t(paper))) paper = 0;
            SetSettingValue(ctx, paperId, paper);
            SetSettingValue(ctx, uint16_t(sid::rdmTrayOrient0 + slot), orient);
            int32_t mediaValue = LookupDeviceCode(GetMediaCodeMap(), media.At(i));
            // Media 2048 or an unmapped value becomes 0 first; the switch check below then turns 0
            // into plain paper.
            if (mediaValue == 2048) mediaValue = 0;
            SettingDescriptor* md = FindContextSetting(ctx, sid::rdmMediaType);
            if (md && !IsMappedStoredValue(ctx, md, uint32_t(mediaValue))) mediaValue = 0;
            // kSwitchTrayWithoutMedia is off in this build: always plain paper.
            if (mediaValue == 0 && !IsFeatureEnabled(kSwitchTrayWithoutMedia)) mediaValue = 1;
            SetSettingValue(ctx, uint16_t(sid::rdmTray1Media + slot), mediaValue);
            // Bit 0 of the flag word is the tray's lock.
            SetSettingValue(ctx, uint16_t(sid::rdmTrayLock0 + slot), word & 1);
        }
        if (batch) continue;
        // Modes 1 to 3 ask the module whether the word puts the tray in each of the three
        // chapter-separator masks; only the answer's low 16 bits count.
        for (int mode = 1; mode <= 3; ++mode) {
            BidiTrayFlagEvent e{int64_t(word), mode, 0};
            DispatchModuleEvent(ctx, kEventBidiTrayFlags, &e);
            if (uint16_t(e.answer) && slot >= 0) masks[mode - 1] |= 1u << slot;
        }
        // Among trays whose word has the cover (0x4), mark (0x8) or reverse-cover (0x200) bit, the
        // best-ranked code wins: codes 2 and 3 both flagged give 3 (index 0 beats 8). Between two
        // unlisted codes the first seen stays, as 1000 is not below 1000.
        auto better = [&](uint32_t current) {
            return current == 0 || PreferredIndex(code) < PreferredIndex(current);
        };
        if ((word & 0x4) && better(cover)) cover = code;
        if ((word & 0x8) && better(mark)) mark = code;
        if ((word & 0x200) && better(reverse)) reverse = code;
        // Mode 0 asks whether the word carries a tray function; if so the module may set bits of
        // func for this tray's source.
        BidiTrayFlagEvent e{int64_t(word), 0, 0};
        DispatchModuleEvent(ctx, kEventBidiTrayFlags, &e);
        if (e.answer) {
            BidiTrayFuncEvent f{int64_t(word), BidiTraySource(code), func};
            DispatchModuleEvent(ctx, kEventBidiTrayFunc, &f);
        }
    }
    if (full && !batch) {
        // With no flagged tray each default falls back to the source of code 3.
        SetSettingValue(ctx, sid::rdmCoverDefTray, BidiTraySource(cover ? cover : 3));
        SetSettingValue(ctx, sid::rdmMPDefTray, BidiTraySource(mark ? mark : 3));
        SetSettingValue(ctx, sid::rdmReverseCoverDefTray, BidiTraySource(reverse ? reverse : 3));
        for (int k = 0; k < 3; ++k) SetSettingValue(ctx, uint16_t(sid::rdmTrayChapterSep1 + k), SettingWord(masks[k]));
        // func records what was found: 0x1 cover, 0x2 mark, 0x40 reverse cover, 0x4, 0x8 and 0x10
        // the three masks; bits the modules set stay.
        if (cover) *func |= 0x1;
        if (mark) *func |= 0x2;
        if (reverse) *func |= 0x40;
        if (masks[0]) *func |= 0x4;
        if (masks[1]) *func |= 0x8;
        if (masks[2]) *func |= 0x10;
    }
    // Only a full read stores func in the context; otherwise the context keeps its value.
    if (full) SetCtxBidiFunc(ctx, *func);
    return 1;
}

int ReadOptions(const BidiInterface* bidi, HANDLE query, PrinterContext* ctx) {
    Answer options;
    if (!ReadAnswer(bidi, query, kBidiOptions, 0, &options)) return 0;
    // An empty answer tells nothing: every option keeps its value.
    if (options.Empty()) return 1;
    // The answer lists the installed options the option table can name: each
    // of those is off unless listed. An option no code of the table names
    // (the duplex unit, for one) is beyond what the answer tells and keeps
    // the value the installation or the administrator gave it.
    const OptionCodeEntry* map = GetOptionCodeMap(0);
    for (const OptionCodeEntry* row = map; row && row->setting; ++row) SetSettingValue(ctx, uint16_t(row->setting), 0);
    // The last finisher code in the answer wins; 0 when none is listed.
    uint32_t finisher = 0;
    for (size_t i = 0; i < options.Count32(); ++i) {
        const uint32_t code = options.At(i);
        for (const OptionCodeEntry* row = map; row && row->setting; ++row) {
            // Only the first table row with the code is applied; the state OnInstalledOption fills
            // is not used here.
            if (row->code != code) continue;
            SetSettingValue(ctx, uint16_t(row->setting), 1);
            uint32_t state = 0;
            OnInstalledOption(uint16_t(row->setting), code, &state, ctx);
            break;
        }
        if (IsFinisherOptionCode(code)) finisher = code;
    }
    // Runs even with 0, when the answer listed no finisher.
    ApplyFinisherOptionCode(finisher, ctx);
    return 1;
}

int ReadMemory(const BidiInterface* bidi, HANDLE query, PrinterContext* ctx) {
    Answer memory;
    if (!ReadAnswer(bidi, query, kBidiMemory, 0, &memory)) return 0;
    // A reply shorter than one 32-bit word leaves the memory setting as it was.
    if (memory.bytes.size() < 4) return 1;
    // A read that answered -1 changes nothing; otherwise the value is divided by 1024, e.g. 262144
    // gives 256.
    if (memory.result != -1) SetSettingValue(ctx, sid::rdmPrinterMemory, memory.At(0) / 1024u);
    return 1;
}

int ReadSystemVersion(const BidiInterface* bidi, HANDLE query, PrinterContext* ctx) {
    Answer text;
    // Minimum 16 matches StoreText's capacity of 16, so up to 15 characters are stored.
    if (!ReadAnswer(bidi, query, kBidiSystemVersion, 16, &text)) return 0;
    if (!text.Empty()) StoreText(ctx, sid::rdmSystemVersion, text.bytes.data(), text.bytes.size(), 16);
    return 1;
}

int ReadTwoColour(const BidiInterface* bidi, HANDLE query, PrinterContext* ctx) {
    // Reads by its own two calls rather than ReadAnswer; since needed 0 has returned, the buffer
    // has at least one byte.
    if (!bidi->getData) return 0;
    DWORD needed = 0;
    bidi->getData(query, kBidiTwoColour, nullptr, 0, &needed);
    if (needed == 0) return 1;
    if (needed > kBidiMaxAnswer) return 0;
    std::vector<BYTE> bytes(needed, 0);
    const int r = bidi->getData(query, kBidiTwoColour, bytes.data(), needed, &needed);
    // A return of 255 leaves the setting; otherwise only a first byte of 1 turns it on.
    if (r != 255) SetSettingValue(ctx, sid::rdmBidiFuncDataTwoColorPrint, bytes[0] == 1 ? 1 : 0);
    return 1;
}

int ReadCustomMedia(const BidiInterface* bidi, HANDLE query, PrinterContext* ctx) {
    // The list is reset before any read, so a failed or empty answer also leaves it reset.
    ResetCustomMediaList(ctx);
    Answer countAnswer, codes, names, charsets;
    if (!ReadAnswer(bidi, query, kBidiCustomMediaCount, 0, &countAnswer)) return 0;
    // The count is the entry count the count query answered, not a value in its bytes.
    const int n = countAnswer.entries;
    if (n <= 0) return 1;
    // Bounds n so that n times the name size below stays within the largest answer and cannot
    // overflow.
    if (DWORD(n) > kBidiMaxAnswer / kBidiCustomMediaNameBytes) return 0;
    if (!ReadAnswer(bidi, query, kBidiCustomMediaCodes, 0, &codes)) return 0;
    // Names arrive as consecutive zero-terminated byte strings; the minimum reserves a full name
    // slot per entry.
    if (!ReadAnswer(bidi, query, kBidiCustomMediaNames, DWORD(n) * kBidiCustomMediaNameBytes, &names)) return 0;
    if (!ReadAnswer(bidi, query, kBidiCustomMediaCharsets, 0, &charsets)) return 0;
    if (codes.Empty() || names.Empty() || charsets.Empty()) return 1;
    SetSettingOptionValue(ctx, sid::wdmCustomMediaDataNum, n);
    // The walk stops at the first slot that any answer does not hold.
    size_t nameAt = 0;
    const size_t nameEnd = names.bytes.size();
    SettingDescriptor* mediaType = FindContextSetting(ctx, sid::rdmMediaType);
    int s = 0;
    // Walks the custom media table and the answers together: slot s takes code s, charset s and
    // the next name.
    for (const CustomMediaEntry* e = GetCustomMediaTable(); e && e->slot && e->stringId && s < n; ++e, ++s) {
        if (size_t(s) >= size_t(codes.bytes.size() / 4) || size_t(s) >= size_t(charsets.bytes.size() / 4)) break;
        if (nameAt >= nameEnd) break;
        int32_t value = LookupDeviceCode(GetMediaCodeMap(), codes.At(size_t(s)));
        // A code the media-type setting cannot hold becomes 1.
        if (mediaType && !IsMappedStoredValue(ctx, mediaType, uint32_t(value))) value = 1;
        if (e->quotaSetting) SetSettingValue(ctx, uint16_t(e->quotaSetting), value);
        // The name: up to 256 characters, ending at its zero or at the buffer's end.
        WCHAR name[kBidiCustomMediaNameBytes] = {};
        size_t k = 0;
        while (nameAt < nameEnd && names.bytes[nameAt] && k + 1 < kBidiCustomMediaNameBytes)
            name[k++] = WCHAR(names.bytes[nameAt++]);
        while (nameAt < nameEnd && names.bytes[nameAt]) ++nameAt;  // an over-long name is cut
        // Steps over the terminator so nameAt starts the next name.
        ++nameAt;
        if (e->nameSetting) {
            if (SettingDescriptor* nd = FindContextSetting(ctx, uint16_t(e->nameSetting))) SetSettingText(ctx, nd, name);
        }
        if (e->charsetSetting) SetSettingValue(ctx, uint16_t(e->charsetSetting), charsets.At(size_t(s)));
    }
    return 1;
}

// Sub-query 15: memory type, emulation version, other device text.
void ReadSubQueryTexts(const BidiInterface* bidi, HANDLE device, HANDLE query, PrinterContext* ctx) {
    if (!bidi->startSubQuery || !bidi->getSubData) return;
    HANDLE sub = query;
    // A start that answers 0 with error 102 counts as started; any other failure is recorded and
    // no text is read.
    if (!bidi->startSubQuery(device, &sub, kBidiSubQuery, 1) && GetLastError() != kErrorStarted) {
        RecordBidiError(ctx, bidi);
        return;
    }
    DWORD value = 0, needed = 0;
    if (bidi->getSubData(sub, kBidiSubQuery, kBidiSubMemoryType, &value, 4, &needed)) {
        // A successful memory-type read with no bytes sets type 1 and ends the function, skipping
        // both version texts.
        if (needed == 0) {
            SetSettingValue(ctx, sid::rdmMemoryType, 1);
            return;
        }
        // Value 2 maps to 0, anything else to 1; a failed read leaves the setting and the texts
        // are still read.
        SetSettingValue(ctx, sid::rdmMemoryType, value == 2 ? 0 : 1);
    }
    const struct {
        DWORD subCode;
        uint16_t id;
        DWORD capacity;
    } texts[] = {{kBidiSubEmulationVersion, sid::rdmEmulationVersion, 16}, {kBidiSubOther, sid::rdmOther, 33}};
    for (const auto& t : texts) {
        needed = 0;
        // The probe may fail with error 5 yet deliver its size; any other failure skips that text.
        if (!bidi->getSubData(sub, kBidiSubQuery, t.subCode, nullptr, 0, &needed) &&
            GetLastError() != kErrorSizeDelivered)
            continue;
        if (needed == 0 || needed > kBidiMaxAnswer) continue;
        // The buffer is at least the text's capacity; a failed read leaves the setting unchanged.
        const DWORD size = needed < t.capacity ? t.capacity : needed;
        std::vector<BYTE> bytes(size, 0);
        if (bidi->getSubData(sub, kBidiSubQuery, t.subCode, bytes.data(), size, &needed))
            StoreText(ctx, t.id, bytes.data(), bytes.size(), t.capacity);
    }
}

// A library bound for one operation: loaded, initialised into this call's own
// interface block, released when it goes out of scope.
struct BoundLibrary {
    HMODULE module = nullptr;
    BidiInterface bidi{};
    bool ok = false;
    // ok needs the export found, its answer non-zero and both open and close filled; every early
    // exit leaves it false.
    explicit BoundLibrary(PrinterContext* ctx) {
        const WCHAR* path = BuildDriverDirFilePath(ctx, kBidiLibrary);
        if (!path || !path[0]) return;
        module = LoadLibraryW(path);
        if (!module) return;
        auto init = core::LibraryProc<BidiInitializeProc>(module, kBidiInitializeExport);
        // The initialisation export answers non-zero when it filled the block.
        ok = init && init(&bidi) != 0 && bidi.open && bidi.close;
    }
    // The module is freed even when initialisation failed; callers close the device before this
    // runs.
    ~BoundLibrary() {
        if (module) FreeLibrary(module);
    }
    BoundLibrary(const BoundLibrary&) = delete;
    BoundLibrary& operator=(const BoundLibrary&) = delete;
};

bool ModelListed(PrinterContext* ctx, const WCHAR* device) {
    const WCHAR* ini = GetDriverIniPath(ctx);
    const WCHAR* section = GetDriverName(ctx);
    bool sawOne = false;
    // Models1, Models2, and so on in the driver's section are compared in turn until the first
    // empty key. Only when no model is listed must the device equal the models key. Example:
    // Models1 "A", Models2 "B", Models3 empty: "B" is listed, "C" is not.
    for (int n = 1; n < 10000; ++n) {
        WCHAR key[16];
        wsprintfW(key, TEXT("Models%d"), n);
        WCHAR value[kDeviceModelChars + 1] = {};
        IniReadString(section, key, TEXT(""), value, kDeviceModelChars + 1, ini);
        if (!value[0]) {
            if (sawOne) return false;
            const WCHAR* models = ReadModelsKey(ctx);
            return models && lstrcmpW(models, device) == 0;
        }
        sawOne = true;
        if (lstrcmpW(value, device) == 0) return true;
    }
    return false;
}

// The driver ini lists the models the driver serves ("Models1" present).
bool HasModelList(PrinterContext* ctx) {
    WCHAR value[kDeviceModelChars + 1] = {};
    IniReadString(GetDriverName(ctx), TEXT("Models1"), TEXT(""), value, kDeviceModelChars + 1, GetDriverIniPath(ctx));
    return value[0] != 0;
}

}  // namespace

// ---- tables ---------------------------------------------------------------------------------

int BidiTraySlot(uint32_t code) {
    // The slot is the mapped setting's offset from rdmTrayField0, 0..31; any other id, a code the
    // map lacks included, gives -1.
    const int16_t id = LookupDeviceCode(ChooseTrayMap(GetModelTrayFieldMap(), GetDefaultTrayFieldMap()), code);
    if (id < int16_t(sid::rdmTrayField0) || id >= int16_t(sid::rdmTrayField0 + 32)) return -1;
    return id - int16_t(sid::rdmTrayField0);
}

// The source value for the code in whichever map ChooseTrayMap picks.
int BidiTraySource(uint32_t code) {
    return LookupDeviceCode(ChooseTrayMap(GetModelTraySourceMap(), GetDefaultTraySourceMap()), code);
}

namespace {

struct BidiErrorRow {
    DWORD error;
    int status;
};
// The errors with a status other than kBidiStatusFailed.
constexpr BidiErrorRow kBidiErrorStatuses[] = {
    {ERROR_OUTOFMEMORY, kBidiStatusOutOfResources},
    {ERROR_TOO_MANY_CMDS, kBidiStatusOutOfResources},
    {ERROR_BAD_ENVIRONMENT, kBidiStatusBadEnvironment},
    {ERROR_SEM_IS_SET, kBidiStatusNone},
};

}  // namespace

// Any error not in the table, 0 included, is kBidiStatusFailed.
int BidiErrorStatus(DWORD error) {
    for (const BidiErrorRow& r : kBidiErrorStatuses)
        if (r.error == error) return r.status;
    return kBidiStatusFailed;
}

// The thread's last error; the interface argument plays no part.
DWORD GetBidiLastError(const BidiInterface*) { return GetLastError(); }

int RecordBidiError(PrinterContext* ctx, const BidiInterface* bidi) {
    // The status is stored only when the context has a work area, and returned either way.
    const int status = BidiErrorStatus(GetBidiLastError(bidi));
    if (ctx && ctx->workArea) ctx->workArea->bidiErrorStatus = uint32_t(status);
    return status;
}

// Both hooks do nothing; QueryDeviceConfigEx calls them as a pair around the query.
void* BeginDeviceQueryHook(PrinterContext*, void*) { return nullptr; }
void EndDeviceQueryHook(void*, void*) {}

// Keys in the data ini's language section; KeyOn says how a missing key counts.
int IsBidiSupportedByDriver(PrinterContext* ctx) { return KeyOn(ctx, TEXT("bIsBIDISupportForVDLX")) ? 1 : 0; }
int IsBidiSupportedByModel(PrinterContext* ctx) { return KeyOn(ctx, TEXT("bIsBIDISupportForVDLXModel")) ? 1 : 0; }

int UpdateBidiAvailability(PrinterContext* ctx) {
    // rdmBiDirect follows the driver's support key alone, without querying the device.
    SetSettingValue(ctx, sid::rdmBiDirect, IsBidiSupportedByDriver(ctx) ? 1 : 0);
    return 1;
}

int IsBidiDeviceReachable(PrinterContext* ctx, uint16_t) {
    // Loads the library, opens the printer by name and closes it at once; reachable means opened
    // and reported ready.
    BoundLibrary lib(ctx);
    if (!lib.ok) return 0;
    HANDLE device = nullptr;
    DWORD ready = 0;
    const BOOL opened = lib.bidi.open(GetPrinterName(ctx), &device, &ready);
    if (opened) lib.bidi.close(device);
    return opened && ready ? 1 : 0;
}

void ApplyBidiTrayDefaults(PrinterContext* ctx) {
    // Copies the default trays a query found into the input trays; the cover default feeds both
    // front and back covers. A batch installation keeps its own.
    if (HasBatchInstallFile(ctx)) return;
    const SettingWord cover = GetSettingValue(ctx, sid::rdmCoverDefTray);
    SetSettingValue(ctx, sid::rdmCoverInputTray, cover);
    SetSettingValue(ctx, sid::rdmBackCoverInputTray, cover);
    SetSettingValue(ctx, sid::rdmMPInputTray, GetSettingValue(ctx, sid::rdmMPDefTray));
    SetSettingValue(ctx, sid::rdmReverseCoverInputTray, GetSettingValue(ctx, sid::rdmReverseCoverDefTray));
    SetSettingValue(ctx, sid::wdmChapterTray, GetSettingValue(ctx, sid::rdmChapterDefTray1));
}

int ReadDeviceVersions(const BidiInterface* bidi, HANDLE device, HANDLE query, PrinterContext* ctx) {
    // Only a failing system-version read answers 0; a sub-query that cannot start or a missing
    // emulation version still answers 1.
    if (!ReadSystemVersion(bidi, query, ctx)) return 0;
    if (!bidi->startSubQuery || !bidi->getSubData) return 1;
    HANDLE sub = query;
    if (!bidi->startSubQuery(device, &sub, kBidiSubQuery, 1) && GetLastError() != kErrorStarted) return 1;
    DWORD needed = 0;
    if (!bidi->getSubData(sub, kBidiSubQuery, kBidiSubEmulationVersion, nullptr, 0, &needed) &&
        GetLastError() != kErrorSizeDelivered)
        return 1;
    if (needed == 0 || needed > kBidiMaxAnswer) return 1;
    std::vector<BYTE> bytes(needed < 16 ? 16 : needed, 0);
    if (bidi->getSubData(sub, kBidiSubQuery, kBidiSubEmulationVersion, bytes.data(), DWORD(bytes.size()), &needed))
        StoreText(ctx, sid::rdmEmulationVersion, bytes.data(), bytes.size(), 16);
    return 1;
}

int ReadDeviceConfig(const BidiInterface* bidi, HANDLE device, HANDLE query, PrinterContext* ctx) {
    // kDevmodeWorkSize bytes are copied before any read; an allocation failure ends the query
    // first.
    if (!ctx || !ctx->devmode) return 0;
    // Every setting as it was before the query, put back when a read fails.
    std::vector<BYTE> before;
    try {
        before.assign(ctx->devmode, ctx->devmode + kDevmodeWorkSize);
    } catch (...) {
        return 0;
    }
    // Each read changes only what its answer can tell (the trays and options
    // it reports and those its tables can name but it leaves out), so a
    // setting no answer names keeps its value.
    BYTE func = 0;
    // The reads run in this order and stop at the first that fails.
    bool ok = ReadTrays(bidi, query, ctx, &func) && ReadOptions(bidi, query, ctx) && ReadMemory(bidi, query, ctx) &&
              ReadSystemVersion(bidi, query, ctx);
    // Neither read runs in this build: kSwitchPrivateColor and kSwitchCustomMedia are off.
    if (ok && IsFeatureEnabled(kSwitchPrivateColor)) ok = ReadTwoColour(bidi, query, ctx) != 0;
    if (ok && IsCustomMediaInUse(ctx) && IsFeatureEnabled(kSwitchQueryCustomMedia))
        ok = ReadCustomMedia(bidi, query, ctx) != 0;
    // A failing read puts back the whole snapshot, so no mix of old and new values remains.
    if (!ok) {
        std::memcpy(ctx->devmode, before.data(), before.size());
        return 0;
    }
    // Only after success: the module is told, the sub-query texts are read (their failure does not
    // fail the query) and the printer-level settings are saved.
    DispatchModuleEvent(ctx, kEventBidiConfigRead, nullptr);
    ReadSubQueryTexts(bidi, device, query, ctx);
    SaveSettingsToStore(ctx->printer, ctx, kAreaPrinter, kSaveFilePrinterSettings);
    return 1;
}

int RunDeviceQuery(uint16_t flags, PrinterContext* ctx, bool listNeedsModelCheck) {
    const WCHAR* models = ReadModelsKey(ctx);
    // Without a models key no query is tried.
    if (!models || !models[0]) return 0;
    BoundLibrary lib(ctx);
    if (!lib.ok) return 0;
    const BidiInterface* bidi = &lib.bidi;
    HANDLE device = nullptr;
    DWORD ready = 0;
    // A failed open is recorded; there is nothing to close.
    if (!bidi->open(GetPrinterName(ctx), &device, &ready)) {
        RecordBidiError(ctx, bidi);
        return 0;
    }
    int result = 0;
    WCHAR model[kDeviceModelChars + 1] = {};
    HANDLE query = nullptr;
    void* reserved = nullptr;
    DWORD queryFlags = kBidiQueryVersions;
    if (!(flags & kQueryVersionsOnly)) {
        queryFlags = kBidiQueryFull;
        // Neither flag in this build: kSwitchPrivateColor and kSwitchCustomMedia are off.
        if (IsFeatureEnabled(kSwitchPrivateColor)) queryFlags |= 0x4000000;
        if (IsCustomMediaInUse(ctx) && IsFeatureEnabled(kSwitchQueryCustomMedia))
            queryFlags |= 0x2000000;
    }
    // The chain stops at the first step that fails: not ready, no model name, a model not served,
    // or a query that does not start. All of them but the model check record the library's error.
    if (!ready) {
        RecordBidiError(ctx, bidi);
    } else if (!bidi->modelName || !bidi->modelName(device, 0, model, kDeviceModelChars)) {
        RecordBidiError(ctx, bidi);
    } else if (model[kDeviceModelChars - 1] = 0, IsBidiSupportedByModel(ctx) ? !ModelListed(ctx, model)
                                                                              : listNeedsModelCheck && HasModelList(ctx)) {
        result = 0;
    } else if (!bidi->startQuery ||
               (!bidi->startQuery(device, &query, queryFlags, &reserved) && GetLastError() != kErrorStarted)) {
        RecordBidiError(ctx, bidi);
    } else {
        result = (flags & kQueryVersionsOnly) ? ReadDeviceVersions(bidi, device, query, ctx)
                                              : ReadDeviceConfig(bidi, device, query, ctx);
    }
    // Every path after a successful open closes the device before lib unloads the library.
    bidi->close(device);
    return result;
}

int QueryDeviceConfigEx(PrinterContext* ctx, void* state, uint16_t flags) {
    if (!ctx) return 0;
    const bool portMonitor = IsFeatureEnabled(kSwitchHalvoPortMonitor) || IsFeatureEnabled(kSwitchPendraPortMonitor);
    // State 1 (connected) means the port monitor handles the traffic: nothing is queried or
    // changed and 1 is answered.
    if (portMonitor && GetPortMonitorBidiState(ctx) == 1) return 1;
    // A driver without support answers 1 after turning bidirectional off, so this is no failure to
    // callers.
    if (!IsBidiSupportedByDriver(ctx)) {
        SetSettingValue(ctx, sid::rdmBiDirect, 0);
        return 1;
    }
    int result = 0;
    // The device is opened once here to check that it is ready, then again by the query.
    if (IsBidiEnabledPrinter(ctx) && IsBidiDeviceReachable(ctx, flags)) {
        void* token = (flags & kQueryWithHooks) ? BeginDeviceQueryHook(ctx, state) : nullptr;
        const auto moduleQuery = GetContextForms().runDeviceQuery;
        // A module may replace RunDeviceQuery; either gets the same flags.
        result = moduleQuery ? moduleQuery(flags, ctx) : RunDeviceQuery(flags, ctx);
        if (flags & kQueryWithHooks) EndDeviceQueryHook(state, token);
    }
    if (result) {
        // Success goes into the printer data. If that is writable the per-user file's section is
        // dropped; otherwise, outside client mode, the file takes the settings so RefreshBidiState
        // reads them there.
        WriteBidiFlag(ctx->printer, 1, ctx);
        WriteBidiFunc(ctx->printer, BYTE(GetCtxBidiFunc(ctx)), ctx);
        SetSettingValue(ctx, sid::rdmBiDirect, 1);
        if (IsPrinterDataWritable(ctx))
            ClearBidiSettingsFile(ctx);
        else if (GetSettingValue(ctx, sid::rdmServerClientMode) != 1)
            SaveBidiSettingsFile(ctx);
        return 1;
    }
    // Failure turns bidirectional off and empties both version texts; other settings keep what the
    // restore left.
    SetSettingValue(ctx, sid::rdmBiDirect, 0);
    ClearText(ctx, sid::rdmSystemVersion);
    ClearText(ctx, sid::rdmEmulationVersion);
    if (IsFeatureEnabled(kSwitchPrivateColor)) {  // off in this build: never runs
        SetSettingValue(ctx, sid::rdmBidiFuncDataTwoColorPrint, 0);
        WriteBidiFuncData(ctx, sid::rdmBidiFuncDataTwoColorPrint, 0);
    }
    return 0;
}

int QueryDeviceConfig(PrinterContext* ctx) { return QueryDeviceConfigEx(ctx, nullptr, kQueryBareLibraryName); }
int QueryDeviceConfigForState(PrinterContext* ctx, void* state) {
    return QueryDeviceConfigEx(ctx, state, kQueryWithHooks);
}

int RefreshBidiState(PrinterContext* ctx, int mayQuery) {
    if (!ctx) return 0;
    bool flag;
    // Outside client mode a BidiFlag in the per-user file speaks for the printer; otherwise the
    // printer data does.
    if (GetSettingValue(ctx, sid::rdmServerClientMode) != 1 && HasBidiFileFlag(ctx))
        flag = IsBidiFileFlagOn(ctx) != 0;
    else
        flag = IsBidiFlagOn(ctx->printer, ctx) != 0;
    // A flag that is on means an earlier query succeeded, so only availability is refreshed. With
    // it off a new query runs when mayQuery allows; otherwise bidirectional is turned off and 0 is
    // answered.
    if (flag) return UpdateBidiAvailability(ctx);
    if (mayQuery) return QueryDeviceConfig(ctx);
    SetSettingValue(ctx, sid::rdmBiDirect, 0);
    return 0;
}

}  // namespace core

// Status items for the job type with its identity and password fields (10),
// the user ID alone (26) and the five job-action switches (29-33); the record
// and setting text helpers and the writes that wait for an accepted set.
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "common/context/paths.h"
#include "common/context/registry.h"
#include "common/context/strings.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/setting_ini.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/include/vdlxapi.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

// ---- texts ----------------------------------------------------------------------------------

int ReadRecordText(const BYTE* record, size_t offset, size_t size, char* out) {
    // Clears the output first so every failing path leaves an empty string. out must hold at least
    // size bytes, because the copy is at most size - 1 characters plus the terminator.
    out[0] = 0;
    if (!record || size == 0) return 0;
    const BYTE* field = record + offset;
    // The field is read only when a zero byte lies within its size bytes; a field filled to its
    // end with text gives 0 and an empty out.
    const void* end = std::memchr(field, 0, size);
    if (!end) return 0;
    // Length up to the terminator; e.g. a 9-byte user ID field holding "AB12" and then a zero
    // gives n = 4.
    const size_t n = size_t(static_cast<const BYTE*>(end) - field);
    std::memcpy(out, field, n);
    out[n] = 0;
    return 1;
}

// Reads a text setting as ANSI into out of capacity bytes. out stays empty when the setting is
// unknown, too large for the wide buffer or unreadable. capacity must be at least 1.
void GetTextSettingA(PrinterContext* ctx, int16_t setting, char* out, size_t capacity) {
    out[0] = 0;
    core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    if (!d) return;
    WCHAR wide[1100] = {};
    // A setting whose reported size reaches the 1100-element buffer is refused before
    // GetSettingText writes into it.
    if (core::SettingSizeOf(d->typeWord) >= sizeof wide / sizeof wide[0]) return;
    if (!core::GetSettingText(ctx, d, wide)) return;
    core::WideToAnsi(out, wide, int(capacity));
    // Forces a terminator at the last byte in case the conversion used all capacity bytes.
    out[capacity - 1] = 0;
}

// Converts text into a 600-element wide buffer and stores it. Returns 1 on success and 0 for an
// unknown setting or a failed set.
int SetTextSettingA(PrinterContext* ctx, int16_t setting, const char* text) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    if (!d) return 0;
    WCHAR wide[600] = {};
    core::AnsiToWide(wide, text, int(sizeof wide / sizeof wide[0]));
    return core::SetSettingText(ctx, d, wide) ? 1 : 0;
}

// ---- deferred writes --------------------------------------------------------------------------

namespace {

// The eight job-action settings, whose store write goes through WriteActionSetting rather than the
// common store writer.
bool IsActionSetting(int16_t s) {
    return s == rdmActionMarge || s == rdmActionProof || s == rdmActionSecurity || s == rdmActionStored ||
           s == rdmActionOverlay || s == rdmActionPause || s == rdmActionSave || s == rdmActionPrintAndSave;
}

// Writes one setting's current value to its store at once, with the context's data ini path; an
// unknown setting is ignored.
void WriteStoreNow(PrinterContext* ctx, int16_t setting) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    if (!d) return;
    if (IsActionSetting(setting))
        WriteActionSetting(ctx->printer, ctx, d, core::GetDataIniPath(ctx));
    else
        core::WriteSettingToStore(ctx->printer, ctx, d, core::GetDataIniPath(ctx));
}

// The plug-in's items in the order they are passed on.
const uint32_t kJobControlOrder[] = {1, 2, 4, 8, 16, 128, 2048};

}  // namespace

// While a deferred set is open, job-control masks only accumulate by OR, so an item asked for
// twice is written once at the end. Otherwise, or for a context without state, the items go to the
// plug-in at once.
void DeferJobControlWrite(PrinterContext* ctx, uint32_t mask) {
    ApiHandleState* state = StateOfContext(ctx);
    if (state && state->deferring) {
        state->pendingJobControl |= mask;
        return;
    }
    WriteApiJobControlItems(ctx, mask);
}

void DeferStoreWrite(PrinterContext* ctx, int16_t setting) {
    ApiHandleState* state = StateOfContext(ctx);
    if (state && state->deferring) {
        // A setting that is already pending is not added again.
        for (int i = 0; i < state->pendingStoreCount; ++i)
            if (state->pendingStores[i] == setting) return;
        // When the pending list is full, the setting falls through and is written at once instead
        // of being dropped.
        if (state->pendingStoreCount < int(sizeof state->pendingStores / sizeof state->pendingStores[0])) {
            state->pendingStores[state->pendingStoreCount++] = setting;
            return;
        }
    }
    WriteStoreNow(ctx, setting);
}

// Opens a deferred set and discards anything pending from an earlier one. Without handle state
// nothing is deferred, and later writes go straight through.
void BeginDeferredWrites(PrinterContext* ctx) {
    ApiHandleState* state = StateOfContext(ctx);
    if (!state) return;
    state->deferring = 1;
    state->pendingJobControl = 0;
    state->pendingStoreCount = 0;
}

// Closes the set. When it is accepted, the pending store writes run first, in the order they were
// added, and then the job-control items. When it is not accepted, nothing pending reaches a store
// or the plug-in.
void EndDeferredWrites(PrinterContext* ctx, bool accepted) {
    ApiHandleState* state = StateOfContext(ctx);
    if (!state) return;
    state->deferring = 0;
    if (accepted) {
        for (int i = 0; i < state->pendingStoreCount; ++i) WriteStoreNow(ctx, state->pendingStores[i]);
        uint32_t rest = state->pendingJobControl;
        // Job-control bits are written one at a time in kJobControlOrder. E.g. pending 8 | 4 |
        // 0x200 writes 4, then 8, and leaves the unlisted 0x200 in rest.
        for (uint32_t bit : kJobControlOrder)
            if (rest & bit) {
                WriteApiJobControlItems(ctx, bit);
                rest &= ~bit;
            }
        // Any bits that are not in the order table go together in one final call.
        if (rest) WriteApiJobControlItems(ctx, rest);
    }
    // Pending state is cleared in both outcomes.
    state->pendingJobControl = 0;
    state->pendingStoreCount = 0;
}

// ---- job type -----------------------------------------------------------------------------------

namespace {

// Record offsets and sizes of the job-type record.
constexpr size_t kUserId = 12, kUserIdSize = 9;
// Each field is fixed-size and zero-terminated, and its size counts the terminator, so a 5-byte
// password field holds at most 4 characters.
constexpr size_t kPassword4 = 21, kStored4 = 26, kShortSize = 5;
constexpr size_t kOwner = 31, kDocument = 48, kNameSize = 17;
constexpr size_t kMerge = 65, kMergeSize = 65;
constexpr size_t kOverlay = 130, kOverlaySize = 260;
constexpr size_t kPassword8 = 390, kStored8 = 399, kLongSize = 9;
constexpr size_t kDocument8 = 408, kDocument9 = 425, kPassword9 = 442, kDocument10 = 451, kPassword10 = 468;
constexpr size_t kSharedData = 480;

// Field flags.
constexpr uint32_t kFlagUserId = 0x1, kFlagPassword4 = 0x2, kFlagStored4 = 0x4, kFlagOwner = 0x8,
                   kFlagDocument = 0x10, kFlagMerge = 0x20, kFlagOverlay = 0x40, kFlagPassword8 = 0x80,
                   kFlagStored8 = 0x100, kFlagDocument8 = 0x200, kFlagDocument9 = 0x400, kFlagPassword9 = 0x800,
                   kFlagDocument10 = 0x1000, kFlagPassword10 = 0x2000, kFlagShared = 0x4000;

// Masks of the job-control plug-in's items.
constexpr uint32_t kJcOwner = 2, kJcPassword = 4, kJcUserId = 8, kJcDocument = 16, kJcStored = 128;

// Record size per revision, indexed by the revision after it is clamped to 3. Index 0 is never
// used because revision 0 is refused.
constexpr size_t kJobTypeSizes[] = {0, 392, 408, 484};

// The public header's record has the same layout.
static_assert(sizeof(VdlxJobTypeRecord) == 484);
// Ties every offset constant to VdlxJobTypeRecord, so a change to either side stops the build.
static_assert(offsetof(VdlxJobTypeRecord, userId) == kUserId && offsetof(VdlxJobTypeRecord, password) == kPassword4 &&
              offsetof(VdlxJobTypeRecord, storedPassword) == kStored4 && offsetof(VdlxJobTypeRecord, owner) == kOwner &&
              offsetof(VdlxJobTypeRecord, document) == kDocument && offsetof(VdlxJobTypeRecord, mergeFile) == kMerge &&
              offsetof(VdlxJobTypeRecord, overlayPath) == kOverlay &&
              offsetof(VdlxJobTypeRecord, password8) == kPassword8 &&
              offsetof(VdlxJobTypeRecord, storedPassword8) == kStored8 &&
              offsetof(VdlxJobTypeRecord, document8) == kDocument8 &&
              offsetof(VdlxJobTypeRecord, document9) == kDocument9 &&
              offsetof(VdlxJobTypeRecord, password9) == kPassword9 &&
              offsetof(VdlxJobTypeRecord, document10) == kDocument10 &&
              offsetof(VdlxJobTypeRecord, password10) == kPassword10 &&
              offsetof(VdlxJobTypeRecord, sharedData) == kSharedData);

// Only ASCII digits and letters pass, and an empty string counts as alphanumeric.
bool IsAlphanumeric(const char* t) {
    for (; *t; ++t) {
        const char c = *t;
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}
bool FreeOfQuotes(const char* t) { return !HasByte(t, '"'); }

// Lowest level of a job-type record revision; the revision taken as at most 3.
int32_t JobTypeLevel(uint32_t revision) {
    // Revision 0, or any revision at or past the end of the item-10 table, gives level 0.
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(10, &count);
    if (!rows || revision == 0 || revision >= uint32_t(count)) return 0;
    return rows[revision].lowestLevel;
}

// A field's text; false when the field holds no terminator.
struct Text {
    // One byte larger than the biggest field, the 260-byte overlay path, so any field that Field
    // reads fits with its terminator.
    char s[kOverlaySize + 1];
};
bool Field(const BYTE* record, size_t offset, size_t size, Text* t) {
    return ReadRecordText(record, offset, size, t->s) != 0;
}

// Rules A, B and C on the user ID. kind 'A': types 0 and 3; 'B': types 1
// and 2; 'C': types 8 to 10.
int CheckUserIdRule(PrinterContext* ctx, char kind, const BYTE* record, uint32_t flags) {
    Text id{};
    // With the user ID flag set, the record's field is checked. Without it, kind A accepts, and
    // kinds B and C need a non-empty user ID already held in the settings.
    if (flags & kFlagUserId) {
        if (!Field(record, kUserId, kUserIdSize, &id)) return -1;
        // Kind A lets an empty ID through; B and C need one.
        if (kind == 'A') return IsAlphanumeric(id.s) ? 1 : -1;
        if (!id.s[0]) return -1;
        // Only kind C reports bad characters through Refuse; kind B just fails.
        if (!IsAlphanumeric(id.s)) return kind == 'C' ? Refuse(ctx, VDLX_ERR_CHARACTERS) : -1;
        return 1;
    }
    if (kind == 'A') return 1;
    // Refreshes the user ID from the job-control plug-in before the setting is read.
    ReadApiJobControlItems(ctx, kJcUserId);
    GetTextSettingA(ctx, rdmUserID, id.s, sizeof id.s);
    return id.s[0] ? 1 : -1;
}

// A stored-job password field of type 3: empty or digits of the allowed lengths.
bool StoredPasswordOk(const char* p, size_t longest) {
    const size_t n = std::strlen(p);
    // Accepts "" or 4 to longest digits. E.g. with longest 4, "12345" fails and "1234" passes.
    return n == 0 || (core::IsDigits(p) && n >= 4 && n <= longest);
}

// Types 9 and 10: the document name, the password and the shared-print-data
// value of their own flags. shared receives whether that value is taken.
int CheckStoredDocumentType(PrinterContext* ctx, const BYTE* record, uint32_t flags, uint32_t documentFlag,
                            uint32_t passwordFlag, bool* shared) {
    Text t{};
    if (flags & documentFlag) {
        // The document name is read at kDocument whatever the type, and only a double quote is
        // refused.
        if (!Field(record, kDocument, kNameSize, &t)) return -1;
        if (!FreeOfQuotes(t.s)) return Refuse(ctx, VDLX_ERR_CHARACTERS);
    }
    if (flags & passwordFlag) {
        if (!Field(record, kStored8, kLongSize, &t)) return -1;
        const size_t n = std::strlen(t.s);
        // A non-empty password must have 4 to 8 characters. A wrong length fails plainly, while
        // non-digits go through Refuse.
        if (n != 0 && (n < 4 || n > 8)) return -1;
        if (n != 0 && !core::IsDigits(t.s)) return Refuse(ctx, VDLX_ERR_CHARACTERS);
    }
    *shared = false;
    // Shared data is taken only when it is flagged and the option is usable as shown and enabled.
    // Its value must then be allowed, and shared tells the caller to store it.
    if ((flags & kFlagShared) && IsOptionUsable(ctx, rdmSharedPrnData, 0, kUsableShownEnabled)) {
        if (core::IsSettingValueAllowed(rdmSharedPrnData, int32_t(RecordWord(record, kSharedData)), ctx) != 1)
            return -1;
        *shared = true;
    }
    return 1;
}

// Writes a text field to a setting; passes it to the plug-in with jobControl (0: not).
void TakeText(PrinterContext* ctx, const BYTE* record, size_t offset, size_t size, int16_t setting,
              uint32_t jobControl) {
    Text t{};
    // A field with no terminator leaves both the setting and the plug-in untouched.
    if (!Field(record, offset, size, &t)) return;
    SetTextSettingA(ctx, setting, t.s);
    // The plug-in write goes through DeferJobControlWrite, so inside a deferred set it is sent
    // only once the set is accepted.
    if (jobControl) DeferJobControlWrite(ctx, jobControl);
}

// A text setting copied to a record field when it has 1 to size - 1 characters.
bool PutText(PrinterContext* ctx, int16_t setting, BYTE* record, size_t offset, size_t size) {
    char t[kOverlaySize + 1] = {};
    GetTextSettingA(ctx, setting, t, sizeof t);
    const size_t n = std::strlen(t);
    // Text of size characters or more would leave no room for a terminator, so it is skipped and
    // the field keeps what the caller cleared. E.g. a 9-byte user ID takes at most 8 characters.
    if (n == 0 || n >= size) return false;
    // Copies only the characters; the terminator comes from the caller having zeroed the field.
    std::memcpy(record + offset, t, n);
    return true;
}

}  // namespace

// Job types: the values of rdmPrnMethod an item-10 record may ask for (4 and
// 6 are not offered), each with the identity fields it takes.
constexpr uint32_t kJobPrint = 0;                  // user ID
constexpr uint32_t kJobHeldWithPassword = 1;       // user ID, JOB password
constexpr uint32_t kJobWithUserId = 2;             // user ID
constexpr uint32_t kJobStored = 3;                 // user ID, stored-job password, owner, document
constexpr uint32_t kJobMergeFile = 5;              // merge file on the device
constexpr uint32_t kJobOverlay = 7;                // form overlay file
constexpr uint32_t kJobNamedDocument = 8;          // user ID, document name
constexpr uint32_t kJobDocumentWithPassword = 9;   // user ID, document, password, shared data
constexpr uint32_t kJobSharedDocumentWithPassword = 10;  // as 9, with fields of its own

int JobPasswordLimit(PrinterContext* ctx) {
    const int32_t l = CapsProcOf(ctx, kCapsJobPasswordLimit, nullptr);
    // A caps answer of 0 or -1 counts as the 4-digit limit. Any other value is used as given, and
    // callers compare it with 4 and 8.
    return l == 0 || l == -1 ? 4 : l;
}

int SetJobTypeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    uint32_t revision = RecordWord(record, 0);
    // Any revision above 3 is handled with the revision-3 layout.
    if (revision > 3) revision = 3;
    // Refuses revision 0 and any revision whose lowest API level is above the current level.
    if (revision == 0 || GetApiLevel() < JobTypeLevel(revision)) return -1;
    const int limit = JobPasswordLimit(ctx);
    // A revision-1 record cannot set a job while 8-digit passwords are in force.
    if (revision == 1 && limit == 8) return -1;
    const uint32_t type = RecordWord(record, 4);
    if (core::IsSettingValueAllowed(rdmPrnMethod, int32_t(type), ctx) != 1) return -1;
    if (type == kJobStored) {
        uint32_t paper = uint32_t(core::GetSettingValue(ctx, rdmOutPaperSize));
        if (paper == core::kSameAsJobPaper) paper = uint32_t(core::GetSettingValue(ctx, dmPaperSize));
        // A stored job is refused when the output paper is a user paper and the given rdmPrnMethod
        // alert applies to the stored value. When the output paper follows the job, the job paper
        // is checked instead.
        if (core::IsUserPaperId(paper) && IsAlertForValue(ctx, rdmPrnMethod, 10075, kJobStored, 1)) return -1;
    }
    uint32_t flags = RecordWord(record, 8);
    // Revision 1 keeps flags 0x1 to 0x40, user ID through overlay. Revision 2 adds the 8-digit
    // password and stored-password bits, and revision 3 keeps every bit.
    if (revision == 1) flags &= 0x7F;
    else if (revision == 2) flags &= 0x1FF;

    Text t{};
    bool shared = false;
    char overlayPath[kOverlaySize] = {};
    // This switch only validates, so any failure returns -1 before a setting changes. The second
    // switch below applies the fields.
    switch (type) {
        case kJobPrint:
            if (CheckUserIdRule(ctx, 'A', record, flags) != 1) return -1;
            break;
        case kJobHeldWithPassword:
            if (CheckUserIdRule(ctx, 'B', record, flags) != 1) return -1;
            if (flags & kFlagPassword4) {
                // The 4-digit field is used when flagged and must be exactly four digits.
                if (!Field(record, kPassword4, kShortSize, &t) || std::strlen(t.s) != 4 || !core::IsDigits(t.s))
                    return -1;
            } else if (flags & kFlagPassword8) {
                if (!Field(record, kPassword8, kLongSize, &t)) return -1;
                const size_t n = std::strlen(t.s);
                // The 8-digit field needs 4 to 8 digits, and at most 4 while the limit is 4. E.g.
                // "123456" passes with limit 8 and fails with limit 4.
                if (n < 4 || n > 8 || !core::IsDigits(t.s) || (limit == 4 && n > 4)) return -1;
            } else {
                // With no password in the record, the password already held must have at least 4
                // characters.
                ReadApiJobControlItems(ctx, kJcPassword);
                GetTextSettingA(ctx, rdmJOBPassword, t.s, sizeof t.s);
                if (std::strlen(t.s) < 4) return -1;
            }
            break;
        case kJobWithUserId:
            if (CheckUserIdRule(ctx, 'B', record, flags) != 1) return -1;
            break;
        case kJobStored:
            if (CheckUserIdRule(ctx, 'A', record, flags) != 1) return -1;
            if (flags & kFlagStored4) {
                // Empty stored passwords are allowed. The 8-digit field's upper bound follows the
                // password limit.
                if (!Field(record, kStored4, kShortSize, &t) || !StoredPasswordOk(t.s, 4)) return -1;
            } else if (flags & kFlagStored8) {
                if (!Field(record, kStored8, kLongSize, &t) || !StoredPasswordOk(t.s, limit == 4 ? 4 : 8)) return -1;
            }
            // Owner and document names need only a terminator and no double quote.
            if ((flags & kFlagOwner) && (!Field(record, kOwner, kNameSize, &t) || !FreeOfQuotes(t.s))) return -1;
            if ((flags & kFlagDocument) && (!Field(record, kDocument, kNameSize, &t) || !FreeOfQuotes(t.s)))
                return -1;
            break;
        case kJobMergeFile:
            if ((flags & kFlagMerge) && (!Field(record, kMerge, kMergeSize, &t) || !IsValidFileName(t.s))) return -1;
            break;
        case kJobOverlay:
            // An overlay job is refused while the watermark function is selected.
            if (core::GetSettingValue(ctx, rdmFuncSelectWaterMark) != 0) return -1;
            if (flags & kFlagOverlay) {
                if (!Field(record, kOverlay, kOverlaySize, &t) || !t.s[0] || !IsValidRpoPath(t.s)) return -1;
                // CheckWritablePath fills overlayPath, and that result, not the raw field, is what
                // gets stored later.
                if (!CheckWritablePath(t.s, overlayPath)) return -1;
            } else {
                // Without a new path, the overlay setting must already hold one.
                GetTextSettingA(ctx, wdmOvlPath, t.s, sizeof t.s);
                if (!t.s[0]) return -1;
            }
            break;
        case kJobNamedDocument:
            if (CheckUserIdRule(ctx, 'C', record, flags) != 1) return -1;
            if (flags & kFlagDocument8) {
                // Type 8 reads its document name from kDocument, gated by the Document8 flag.
                if (!Field(record, kDocument, kNameSize, &t)) return -1;
                if (!FreeOfQuotes(t.s)) return Refuse(ctx, VDLX_ERR_CHARACTERS);
            }
            break;
        case kJobDocumentWithPassword:
            if (CheckUserIdRule(ctx, 'C', record, flags) != 1) return -1;
            if (CheckStoredDocumentType(ctx, record, flags, kFlagDocument9, kFlagPassword9, &shared) != 1) return -1;
            break;
        case kJobSharedDocumentWithPassword:
            if (CheckUserIdRule(ctx, 'C', record, flags) != 1) return -1;
            if (CheckStoredDocumentType(ctx, record, flags, kFlagDocument10, kFlagPassword10, &shared) != 1)
                return -1;
            break;
        // Any other type, including 4 and 6, is refused.
        default: return -1;
    }

    // The print method goes to its store once the set is accepted.
    core::SetSettingValue(ctx, rdmPrnMethod, type);
    DeferStoreWrite(ctx, rdmPrnMethod);
    const bool passUserId = flags & kFlagUserId;
    switch (type) {
        case kJobPrint:
        case kJobWithUserId:
            // From here each flagged field is copied into its setting, and the matching plug-in
            // item is deferred where one is given.
            if (passUserId) TakeText(ctx, record, kUserId, kUserIdSize, rdmUserID, kJcUserId);
            break;
        case kJobHeldWithPassword:
            if (passUserId) TakeText(ctx, record, kUserId, kUserIdSize, rdmUserID, kJcUserId);
            if (flags & kFlagPassword4) TakeText(ctx, record, kPassword4, kShortSize, rdmJOBPassword, kJcPassword);
            if (flags & kFlagPassword8) TakeText(ctx, record, kPassword8, kLongSize, rdmJOBPassword, kJcPassword);
            break;
        case kJobStored:
            if (passUserId) TakeText(ctx, record, kUserId, kUserIdSize, rdmUserID, kJcUserId);
            if (flags & kFlagStored4) TakeText(ctx, record, kStored4, kShortSize, rdmStoredPassword, kJcStored);
            if (flags & kFlagOwner) TakeText(ctx, record, kOwner, kNameSize, rdmOwnerName, kJcOwner);
            if (flags & kFlagDocument) TakeText(ctx, record, kDocument, kNameSize, rdmDocumentName, kJcDocument);
            // When both stored-password flags are set, the 8-digit field is written last and is
            // the value the setting keeps.
            if (flags & kFlagStored8) TakeText(ctx, record, kStored8, kLongSize, rdmStoredPassword, kJcStored);
            break;
        case kJobMergeFile:
            // The merge file name has no plug-in item.
            if (flags & kFlagMerge) TakeText(ctx, record, kMerge, kMergeSize, rdmMergeFileName, 0);
            break;
        case kJobOverlay:
            if (flags & kFlagOverlay) {
                // Stores the path that CheckWritablePath produced during validation.
                SetTextSettingA(ctx, wdmOvlPath, overlayPath);
                DeferStoreWrite(ctx, wdmOvlPath);
            }
            break;
        case kJobNamedDocument:
            if (passUserId) TakeText(ctx, record, kUserId, kUserIdSize, rdmUserID, kJcUserId);
            // For types 8 to 10 the document name and password are stored without a plug-in item.
            if (flags & kFlagDocument8) TakeText(ctx, record, kDocument, kNameSize, rdmDocumentName, 0);
            break;
        case kJobDocumentWithPassword:
        case kJobSharedDocumentWithPassword: {
            const bool nine = type == kJobDocumentWithPassword;
            if (passUserId) TakeText(ctx, record, kUserId, kUserIdSize, rdmUserID, kJcUserId);
            if (flags & (nine ? kFlagDocument9 : kFlagDocument10))
                TakeText(ctx, record, kDocument, kNameSize, rdmDocumentName, 0);
            if (flags & (nine ? kFlagPassword9 : kFlagPassword10))
                TakeText(ctx, record, kStored8, kLongSize, rdmStoredPassword, 0);
            // Set only when CheckStoredDocumentType took the shared value.
            if (shared) {
                core::SetSettingValue(ctx, rdmSharedPrnData, RecordWord(record, kSharedData));
                DeferStoreWrite(ctx, rdmSharedPrnData);
            }
            break;
        }
        default: break;
    }
    return 1;
}

int CheckJobTypeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // Compares only the job type word; identity fields are not checked.
    return core::GetSettingValue(ctx, rdmPrnMethod) == RecordWord(record, 4) ? 1 : -1;
}

int GetJobTypeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t revision) {
    if (revision > 3) revision = 3;
    if (revision == 0 || GetApiLevel() < JobTypeLevel(revision)) return Refuse(ctx, VDLX_ERR_REVISION);
    const int size = int(kJobTypeSizes[revision]);
    // A null record is a size query: it returns the revision's record size once the revision
    // checks pass.
    if (!record) return size;
    // Checked after the size query, so a revision-0 or revision-1 size is still answered while the
    // limit is 8.
    if (JobPasswordLimit(ctx) == 8 && revision <= 1) return Refuse(ctx, VDLX_ERR_REVISION);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    // Reloads the print method and shared data from the data ini before reporting. A missing
    // descriptor or ini path skips that setting.
    for (int16_t s : {rdmPrnMethod, rdmSharedPrnData})
        if (core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(s)); d && ini)
            core::ReadSettingFromIni(ctx, d, ini, nullptr, nullptr);
    PutRecordWord(record, 4, uint32_t(core::GetSettingValue(ctx, rdmPrnMethod)));
    // Revision 1 reports the low seven bits. Revisions 2 and 3 report 0x1F9, which drops the
    // 4-digit password bits so only the 8-digit fields are filled. Revision 3 also adds 0x200 to
    // 0x4000.
    uint32_t flags = revision <= 1 ? 0x7F : 0x1F9;
    if (revision == 3) flags |= 0x7E00;
    PutRecordWord(record, 8, flags);
    // Clears the text fields so that PutText's copies end in zero. Each further range is cleared
    // only for a revision whose record reaches it.
    std::memset(record + kUserId, 0, kPassword8 - kUserId);
    if (revision >= 2) std::memset(record + kPassword8, 0, kDocument8 - kPassword8);
    if (revision >= 3) std::memset(record + kDocument8, 0, 477 - kDocument8);

    ReadApiJobControlItems(ctx, kJcUserId);
    PutText(ctx, rdmUserID, record, kUserId, kUserIdSize);
    ReadApiJobControlItems(ctx, kJcPassword);
    // Tries the 4-digit field first. If that flag is off or the password does not fit, the 8-digit
    // field is filled when flagged. E.g. in revision 1 a 6-digit password leaves both fields
    // empty, because 0x80 is not set.
    if (!((flags & kFlagPassword4) && PutText(ctx, rdmJOBPassword, record, kPassword4, kShortSize)) &&
        (flags & kFlagPassword8))
        PutText(ctx, rdmJOBPassword, record, kPassword8, kLongSize);
    ReadApiJobControlItems(ctx, kJcStored);
    // Same choice for the stored password, between the 5-byte and 9-byte fields.
    if (!((flags & kFlagStored4) && PutText(ctx, rdmStoredPassword, record, kStored4, kShortSize)) &&
        (flags & kFlagStored8))
        PutText(ctx, rdmStoredPassword, record, kStored8, kLongSize);
    ReadApiJobControlItems(ctx, kJcOwner);
    PutText(ctx, rdmOwnerName, record, kOwner, kNameSize);
    ReadApiJobControlItems(ctx, kJcDocument);
    PutText(ctx, rdmDocumentName, record, kDocument, kNameSize);
    // The merge file and overlay path are always reported, with no plug-in read before them.
    PutText(ctx, rdmMergeFileName, record, kMerge, kMergeSize);
    PutText(ctx, wdmOvlPath, record, kOverlay, kOverlaySize);
    if (revision == 3) {
        // Revision 3 copies the same document name and stored password into each type's own slots.
        for (size_t at : {kDocument8, kDocument9, kDocument10}) PutText(ctx, rdmDocumentName, record, at, kNameSize);
        for (size_t at : {kPassword9, kPassword10}) PutText(ctx, rdmStoredPassword, record, at, kLongSize);
        PutRecordWord(record, kSharedData, uint32_t(core::GetSettingValue(ctx, rdmSharedPrnData)));
    }
    return size;
}

// ---- user ID ----------------------------------------------------------------------------------

int SetUserIdStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    Text id{};
    // An unterminated field fails. A non-empty ID must be alphanumeric, and an empty one is
    // refused while the print method is 1 or 2.
    if (!Field(record, kUserId, kUserIdSize, &id)) return -1;
    if (id.s[0] && !IsAlphanumeric(id.s)) return -1;
    const uint32_t method = uint32_t(core::GetSettingValue(ctx, rdmPrnMethod));
    if (!id.s[0] && (method == 1 || method == 2)) return -1;
    SetTextSettingA(ctx, rdmUserID, id.s);
    // The new ID reaches the plug-in through the deferred job-control write.
    DeferJobControlWrite(ctx, kJcUserId);
    return 1;
}

int GetUserIdStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record) {
        PutRecordWord(record, 8, 0);
        std::memset(record + kUserId, 0, kUserIdSize);
        ReadApiJobControlItems(ctx, kJcUserId);
        // The flags word stays 0 unless an ID of 1 to 8 characters was copied; then it carries
        // only the user ID flag. Every call answers 392, the revision-1 job-type size, with or
        // without a record.
        if (PutText(ctx, rdmUserID, record, kUserId, kUserIdSize)) PutRecordWord(record, 8, kFlagUserId);
    }
    return 392;
}

// ---- job actions ------------------------------------------------------------------------------

int SetActionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const StatusItemRow* row = StatusItemRowOf(item);
    if (!row || !row->mainSetting) return -1;
    // The merge action is refused unless IsCompanionAppInstalled answers for 2.
    if (item == kItemActionMerge && !core::IsCompanionAppInstalled(2, ctx)) return -1;
    const uint32_t value = RecordWord(record, 4);
    // The value must be allowed for the row's main setting before it is set and queued for its
    // store.
    if (core::IsSettingValueAllowed(uint16_t(row->mainSetting), int32_t(value), ctx) != 1) return -1;
    core::SetSettingValue(ctx, uint16_t(row->mainSetting), value);
    DeferStoreWrite(ctx, row->mainSetting);
    return 1;
}

int CheckActionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const StatusItemRow* row = StatusItemRowOf(item);
    if (!row || !row->mainSetting) return -1;
    // Compares the main setting with the record's value word.
    return core::GetSettingValue(ctx, uint16_t(row->mainSetting)) == RecordWord(record, 4) ? 1 : -1;
}

int GetActionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    const StatusItemRow* row = StatusItemRowOf(item);
    if (!row || !row->mainSetting) return -1;
    // Without a record, only the size of 32 is answered.
    if (record) PutRecordWord(record, 4, uint32_t(core::GetSettingValue(ctx, uint16_t(row->mainSetting))));
    return 32;
}

}  // namespace vimbar

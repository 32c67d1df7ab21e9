// Status items for resolution (34), colour planes (35), and the per-object
// adjust values: colour mode (39), brightness (40), contrast (41), saturation
// (42) and colour revision (46). Colour (5), emulation (25) and adjust mode (38) are
// one-value items (status_paper.cpp).
#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Only an answer of exactly 1 counts as allowed; any other answer from the query, including a
// failure code, refuses the value.
bool Allowed(PrinterContext* ctx, int16_t setting, int32_t value) {
    return core::IsSettingValueAllowed(uint16_t(setting), value, ctx) == 1;
}
// The setting value is reinterpreted as unsigned 32 bits, so it compares directly against record
// words; a stored -1 reads back as 0xFFFFFFFF.
uint32_t Get(PrinterContext* ctx, int16_t setting) { return uint32_t(core::GetSettingValue(ctx, uint16_t(setting))); }

// These are in record order: plane i is the word at offset 4 + 4*i, so cyan is at 4, magenta at 8,
// yellow at 12 and black at 16.
constexpr int16_t kPlanes[] = {rdmPlaneUseCMYKCyan, rdmPlaneUseCMYKMagenta, rdmPlaneUseCMYKYellow,
                               rdmPlaneUseCMYKBlack};

// This is a little-endian 16-bit read made signed, so the bytes FF FF read as -1, not 65535.
int16_t ReadShort(const BYTE* record, size_t offset) { return int16_t(core::ReadLe16(record + offset)); }
// Only the low 16 bits are written: a value of 0x12345 is stored as 0x2345.
void PutShort(BYTE* record, size_t offset, uint32_t value) { core::WriteLe16(record + offset, uint16_t(value)); }

// The common setting of an adjust-value item (39, 40, 41, 42, 46, 267, 269):
// its main setting.
int16_t AdjustSettingOf(uint32_t item) {
    const StatusItemRow* row = StatusItemRowOf(item);
    // An item with no row gives 0, which every adjust handler below treats as an unknown item and
    // refuses.
    return row ? row->mainSetting : 0;
}

// The colour mode is among those the capability lists (false also when the
// list cannot be had).
bool CapabilityHasColourMode(PrinterContext* ctx, int32_t mode) {
    // Any answer other than 1, including a failure to read the list, counts as not listed.
    return CapabilityListHas(ctx, CapsProcOf, 61, mode) == 1;
}

}  // namespace

// ---- 34 resolution ---------------------------------------------------------------------------

int SetResolutionStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const int mode = GetResolutionItemMode(ctx);
    // There are two record layouts, chosen by the item mode; any mode other than 0 or 1 ends in
    // the general error.
    if (mode == 1) {
        // In mode 1 the whole 32-bit word at offset 4 is the value of the combined resolution
        // setting, and the rules run before it is spread.
        const uint32_t value = RecordWord(record, 4);
        if (!Allowed(ctx, rdmDstResolutionBoth, int32_t(value))) return -1;
        core::SetSettingValue(ctx, rdmDstResolutionBoth, value);
        RunResolutionRules(ctx);
        core::SpreadResolution(ctx);
        return 1;
    }
    if (mode == 0) {
        // In mode 0, offset 4 holds a 16-bit table code. An unknown code is a general error, and
        // only the row's xDpi is checked and stored, in the width setting.
        const core::ResolutionEntry* row = core::FindResolution(int16_t(core::ReadLe16(record + 4)));
        if (!row) {
            SetApiError(ctx, VDLX_ERR_GENERAL);
            return -1;
        }
        if (!Allowed(ctx, rdmDstResolutionW, row->xDpi)) return -1;
        core::SetSettingValue(ctx, rdmDstResolutionW, row->xDpi);
        core::SpreadResolution(ctx);
        return 1;
    }
    SetApiError(ctx, VDLX_ERR_GENERAL);
    return -1;
}

int GetResolutionStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    // A null record only asks for the record size, 32.
    if (!record) return 32;
    const int mode = GetResolutionItemMode(ctx);
    if (mode == 1) {
        PutRecordWord(record, 4, Get(ctx, rdmDstResolutionBoth));
        return 32;
    }
    if (mode == 0) {
        const int32_t dpi = int32_t(Get(ctx, rdmDstResolutionW));
        // The width dpi is looked up for both axes. A result of 0 means no table code matches,
        // which falls through to the general error.
        const int16_t code = core::FindResolutionByDpi(dpi, dpi);
        if (code) {
            // Going through uint16_t stops sign extension: code -1 is written as 0x0000FFFF, which
            // matches what the 16-bit read in the check compares.
            PutRecordWord(record, 4, uint32_t(uint16_t(code)));
            return 32;
        }
    }
    SetApiError(ctx, VDLX_ERR_GENERAL);
    return -1;
}

// A resolution set stands, except under the administrator's resolution
// lock: there the rules put the locked resolution back, and a set that
// asked for another one is refused (error 7) rather than left to look
// accepted.
int CheckResolutionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    // The comparison applies only when the admin-lock function is available and the resolution is
    // locked; otherwise any set stands.
    if (!core::IsFunctionAvailable(ctx, core::kFunctionAdminLocks) || !core::IsResolutionLocked(ctx)) return 1;
    BYTE now[32] = {};
    // The current value is read into a zeroed scratch record with the caller's layout, so both
    // records can be compared field by field.
    if (GetResolutionStatus(ctx, item, now, 0) != 32) return -1;
    // A code is 16 bits wide (mode 0), a value of rdmDstResolutionBoth 32 (mode 1).
    const bool same = GetResolutionItemMode(ctx) == 1 ? RecordWord(record, 4) == RecordWord(now, 4)
                                                      : core::ReadLe16(record + 4) == core::ReadLe16(now + 4);
    return same ? 1 : -1;
}

// ---- 35 colour planes ------------------------------------------------------------------------

int SetColourPlanesStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    // The all-zero test comes only after all four values have passed the allowed check, and no
    // plane is written until both tests pass. A refusal therefore leaves all four planes as they
    // were.
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t v = RecordWord(record, 4 + 4 * i);
        any = any || v != 0;
        if (!Allowed(ctx, kPlanes[i], int32_t(v))) return -1;
    }
    if (!any) return -1;
    for (size_t i = 0; i < 4; ++i) core::SetSettingValue(ctx, uint16_t(kPlanes[i]), RecordWord(record, 4 + 4 * i));
    return 1;
}

int CheckColourPlanesStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    for (size_t i = 0; i < 4; ++i)
        if (Get(ctx, kPlanes[i]) != RecordWord(record, 4 + 4 * i)) return -1;
    return 1;
}

int GetColourPlanesStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (record)
        for (size_t i = 0; i < 4; ++i) PutRecordWord(record, 4 + 4 * i, Get(ctx, kPlanes[i]));
    return 32;
}

// ---- 39-42 and 46: the adjust values --------------------------------------------------------

int SetAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    const int16_t common = AdjustSettingOf(item);
    // The value is the signed 16-bit field at offset 8.
    const int32_t value = ReadShort(record, 8);
    if (!common || !Allowed(ctx, common, value)) return -1;
    // Colour mode 255 has two extra conditions. It must be in the capability list, and it is
    // refused while adjust mode is 1 with an adjust object other than 2.
    if (item == kItemColourMode && value == 255) {
        if (!CapabilityHasColourMode(ctx, value)) return -1;
        if (Get(ctx, rdmAdjustMode) == 1 && Get(ctx, rdmAdjustObject) != 2) return -1;
    }
    // The value is stored in the setting that ResolveAdjustSetting picks from the common setting
    // and the context, and the check reads that same setting.
    core::SetSettingValue(ctx, uint16_t(ResolveAdjustSetting(ctx, common)), uint32_t(value));
    return 1;
}

int CheckAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t*, int32_t) {
    if (!AdjustSettingOf(item)) return -1;
    const int16_t setting = ResolveAdjustSetting(ctx, AdjustSettingOf(item));
    // Only the low 16 bits of the setting are compared, as a signed value, so a stored 0xFFFF
    // matches a record value of -1.
    return ReadShort(record, 8) == int16_t(uint16_t(Get(ctx, setting))) ? 1 : -1;
}

int GetAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t) {
    // An unknown item is refused even when only the size is asked for (null record).
    if (!AdjustSettingOf(item)) return -1;
    if (record) {
        const int16_t common = AdjustSettingOf(item);
        // Offset 8 gets the common setting, and offsets 10, 12 and 14 get its per-object settings
        // for objects 0, 1 and 2.
        PutShort(record, 8, Get(ctx, common));
        for (int object = 0; object < 3; ++object)
            PutShort(record, 10 + 2 * size_t(object), Get(ctx, MapToObjectSetting(common, object)));
    }
    return 32;
}

}  // namespace vimbar

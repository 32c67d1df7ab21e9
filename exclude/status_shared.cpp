// Small services that the status-item procedures share: setting values,
// capability answers on the context's own handle, revision tables and
// copies of the settings buffer for trial writes.
#include <cstring>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/validation.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "platform/win32.h"

// The exported capability entry, called here without a buffer to get a bare answer.
extern "C" int32_t WINAPI VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer);

namespace vimbar {

bool StatusAllowed(PrinterContext* ctx, int16_t setting, uint32_t value) {
    // Setting 0 is never allowed, and only an answer of exactly 1 counts.
    return setting && core::IsSettingValueAllowed(uint16_t(setting), int32_t(value), ctx) == 1;
}

uint32_t StatusValue(PrinterContext* ctx, int16_t setting) {
    // Signed values come back reinterpreted: -1 reads as 0xFFFFFFFF.
    return uint32_t(core::GetSettingValue(ctx, uint16_t(setting)));
}

void PutStatusValue(PrinterContext* ctx, int16_t setting, uint32_t value) {
    core::SetSettingValue(ctx, uint16_t(setting), value);
}

int32_t AskCapability(PrinterContext* ctx, uint32_t id) {
    const int32_t handle = HandleOfContext(ctx);
    // No handle answers -1 without calling, which CapabilityAvailable treats as unavailable.
    if (!handle) return -1;
    // The capability call opens and closes the printer for itself: the
    // printer the caller has open stays the context's.
    HANDLE printer = ctx->printer, second = ctx->secondHandle;
    // Saved so a probe never replaces the error the caller will report.
    const int32_t error = GetApiErrorOf(ctx);
    const int32_t answer = VDLXDrvGetCaps(handle, int32_t(id), nullptr);
    ctx->printer = printer;
    ctx->secondHandle = second;
    SetApiError(ctx, error);
    return answer;
}

bool CapabilityAvailable(PrinterContext* ctx, uint32_t id) {
    const int32_t answer = AskCapability(ctx, id);
    return answer != -1 && answer != 0;
}

int CapabilityListHas(PrinterContext* ctx, int32_t (*proc)(PrinterContext*, uint32_t, void*), uint32_t id,
                      uint32_t value) {
    const int32_t count = proc(ctx, id, nullptr);
    // Zero or negative counts mean an empty list (0) and no allocation.
    if (count <= 0) return 0;
    uint32_t* values = static_cast<uint32_t*>(core::AllocZeroed(size_t(count) * sizeof(uint32_t)));
    if (!values) return -1;
    const int32_t n = proc(ctx, id, values);
    int found = 0;
    // Bounded by both answers, so a second count larger than the first cannot read past the
    // buffer.
    for (int32_t i = 0; i < n && i < count; ++i) found = found || values[i] == value;
    core::FreeMemory(values);
    return found;
}

bool RevisionAllowedAtLevel(uint32_t item, uint32_t revision) {
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(item, &count);
    // Items without a table and revisions past its end pass.
    return !rows || revision >= uint32_t(count) || GetApiLevel() >= rows[revision].lowestLevel;
}

uint32_t RevisionSize(uint32_t item, uint32_t revision) {
    int count = 0;
    const RevisionRow* rows = FindRevisionTable(item, &count);
    return rows && revision < uint32_t(count) ? rows[revision].size : 0;
}

int32_t AskedRevisionSize(PrinterContext* ctx, uint32_t item, uint32_t revision, uint32_t newest, uint32_t* asked) {
    *asked = revision > newest ? newest : revision;
    if (!RevisionAllowedAtLevel(item, *asked)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    return int32_t(RevisionSize(item, *asked));
}

void PutTextSettingField(PrinterContext* ctx, int16_t setting, BYTE* record, size_t offset, size_t size) {
    char text[1100];
    // At most 1099 characters fit the local buffer whatever the field size.
    GetTextSettingA(ctx, setting, text, size < sizeof text ? size : sizeof text);
    // The field is zeroed first and the text copied without its terminator, so a 40-byte field
    // keeps at least its last byte 0.
    std::memset(record + offset, 0, size);
    std::memcpy(record + offset, text, std::strlen(text));
}

BYTE* CopySettingsBuffer(PrinterContext* ctx) {
    BYTE* copy = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
    // Null when allocation fails; PutBackSettingsBuffer ignores a null copy.
    if (copy) std::memcpy(copy, ctx->devmode, core::kDevmodeWorkSize);
    return copy;
}

int Refuse(PrinterContext* ctx, int32_t code) {
    SetApiError(ctx, code);
    return -1;
}

void PutBackSettingsBuffer(PrinterContext* ctx, BYTE* copy) {
    if (!copy) return;
    // Restores the whole work area and frees the copy; the pointer must not be used afterwards.
    std::memcpy(ctx->devmode, copy, core::kDevmodeWorkSize);
    core::FreeMemory(copy);
}

}  // namespace vimbar

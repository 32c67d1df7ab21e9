// Direct accessors of private device-mode fields (see private_fields.h).
#include "common/devmode/private_fields.h"

#include <cstring>

namespace core {
namespace {

uint32_t Load32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Store32(BYTE* p, uint32_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

BYTE* ContextBuffer(const PrinterContext* ctx) { return ctx ? ctx->devmode : nullptr; }

void PutByte(BYTE* devmode, size_t pos, uint32_t value) {
    if (devmode) devmode[pos] = BYTE(value);
}
uint32_t GetByte(const BYTE* devmode, size_t pos) { return devmode ? devmode[pos] : 0u; }

// Counts the text at pos as the driver's scratch copy does: at most limit
// characters, stopping at the first zero byte, never past the device mode.
size_t CopiedTextLength(const BYTE* devmode, size_t pos, size_t limit) {
    size_t n = 0;
    while (n < limit && pos + n < pf::kDevmodeBytes && devmode[pos + n] != 0) ++n;
    return n;
}

int TextFits(const BYTE* devmode, size_t pos, size_t width) {
    if (!devmode) return 0;
    const size_t limit = width >= 32 ? 63 : 31;
    return CopiedTextLength(devmode, pos, limit) <= width ? 1 : 0;
}

}  // namespace

#define VDLX_ENV_SETCTX(Name, id) \
    void SetCtx##Name(PrinterContext* ctx, uint32_t value) { PutByte(ContextBuffer(ctx), EnvironmentBytePosition(id), value); }
#define VDLX_ENV_GETCTX(Name, id) \
    uint32_t GetCtx##Name(const PrinterContext* ctx) { return GetByte(ContextBuffer(ctx), EnvironmentBytePosition(id)); }
#define VDLX_ENV_DM(Name, id)                                                                                   \
    void SetDm##Name(BYTE* devmode, uint32_t value) { PutByte(devmode, EnvironmentBytePosition(id), value); } \
    uint32_t GetDm##Name(const BYTE* devmode) { return GetByte(devmode, EnvironmentBytePosition(id)); }

VDLX_ENV_SETCTX(KVInstalled, 726)
VDLX_ENV_SETCTX(CallSrc, 727)
VDLX_ENV_SETCTX(OSKind, 728)
VDLX_ENV_SETCTX(BatchInst, 729)
VDLX_ENV_SETCTX(PrintLog, 730)
VDLX_ENV_SETCTX(BiDirect, 731)
VDLX_ENV_SETCTX(NoPermission, 732)
VDLX_ENV_SETCTX(PresentUIMode, 733)
VDLX_ENV_SETCTX(BidiSupport, 734)
VDLX_ENV_SETCTX(ServerClientMode, 735)
VDLX_ENV_SETCTX(UserCodeFIX, 736)
VDLX_ENV_SETCTX(UserCodeGet, 737)
VDLX_ENV_SETCTX(BNInstalled, 738)
VDLX_ENV_SETCTX(PropertyType, 739)
VDLX_ENV_SETCTX(UserCodeDLL, 740)
VDLX_ENV_SETCTX(TSE, 741)
VDLX_ENV_SETCTX(Admin, 742)
VDLX_ENV_SETCTX(BidiFunc, 743)

VDLX_ENV_GETCTX(CallSrc, 727)
VDLX_ENV_GETCTX(OSKind, 728)
VDLX_ENV_GETCTX(ServerClientMode, 735)
VDLX_ENV_GETCTX(TSE, 741)
VDLX_ENV_GETCTX(Admin, 742)
VDLX_ENV_GETCTX(BidiFunc, 743)

VDLX_ENV_DM(CallSrc, 727)
VDLX_ENV_DM(OSKind, 728)
VDLX_ENV_DM(BatchInst, 729)
VDLX_ENV_DM(PrintLog, 730)
VDLX_ENV_DM(BiDirect, 731)
VDLX_ENV_DM(NoPermission, 732)
VDLX_ENV_DM(ServerClientMode, 735)
VDLX_ENV_DM(PropertyType, 739)
VDLX_ENV_DM(TSE, 741)
VDLX_ENV_DM(Admin, 742)
VDLX_ENV_DM(BidiFunc, 743)

#undef VDLX_ENV_SETCTX
#undef VDLX_ENV_GETCTX
#undef VDLX_ENV_DM

void SetDmLockPrnMethod(BYTE* devmode, uint32_t value) { PutByte(devmode, pf::kLockPrnMethod, value); }
uint32_t GetDmLockPrnMethod(const BYTE* devmode) { return GetByte(devmode, pf::kLockPrnMethod); }

void SetDmFrontFunc(BYTE* devmode, uint32_t value) {
    if (devmode) Store32(devmode + pf::kFrontFunc, value);
}
uint32_t GetDmFrontFunc(const BYTE* devmode) { return devmode ? Load32(devmode + pf::kFrontFunc) : 0u; }

void SetDmQualityFuncBits(BYTE* devmode, uint32_t value) {
    if (!devmode) return;
    devmode[pf::kQualityFunc] = BYTE(value);
    devmode[pf::kQualityFunc + 1] = BYTE(value >> 8);
}
uint32_t GetDmQualityFuncBits(const BYTE* devmode) {
    return devmode ? uint32_t(devmode[pf::kQualityFunc]) | uint32_t(devmode[pf::kQualityFunc + 1]) << 8 : 0u;
}

void SetDmHidden2FuncBits(BYTE* devmode, uint32_t value) {
    if (!devmode) return;
    // Only the low half is carried over; the settings of bits 16-31 stay.
    uint32_t word = Load32(devmode + pf::kHidden2Func);
    Store32(devmode + pf::kHidden2Func, (word & 0xFFFF0000u) | (value & 0xFFFFu));
}
uint32_t GetDmHidden2FuncBits(const BYTE* devmode) { return devmode ? Load32(devmode + pf::kHidden2Func) : 0u; }

void SetDmSupportJobComplete(BYTE* devmode, uint32_t value) {
    if (!devmode) return;
    uint32_t word = Load32(devmode + pf::kSupportFunc2);
    Store32(devmode + pf::kSupportFunc2, (word & ~1u) | (value & 1u));
}
void SetDmSupportJobErr(BYTE* devmode, uint32_t value) {
    if (!devmode) return;
    uint32_t word = Load32(devmode + pf::kSupportFunc2);
    Store32(devmode + pf::kSupportFunc2, (word & ~2u) | (value & 2u));
}
uint32_t GetDmSupportFunc2(const BYTE* devmode) { return devmode ? Load32(devmode + pf::kSupportFunc2) : 0u; }

uint32_t GetDmHeaderTag(const BYTE* devmode) { return devmode ? Load32(devmode + pf::kHeaderTag) : 0u; }
uint32_t GetDmPrivateSize(const BYTE* devmode) { return devmode ? Load32(devmode + pf::kPrivateSize) : 0u; }
uint32_t GetDmDevmodeVersion(const BYTE* devmode) { return devmode ? Load32(devmode + pf::kDevmodeVersion) : 0u; }
uint32_t GetDmMachineID(const BYTE* devmode) { return GetByte(devmode, pf::kMachineId); }
uint32_t GetDmDriverType(const BYTE* devmode) { return GetByte(devmode, pf::kDriverType); }

int IsIniFileNameFitting(const BYTE* devmode) { return TextFits(devmode, pf::kIniFileName, 16); }
int IsCdcVersionFitting(const BYTE* devmode) { return TextFits(devmode, pf::kCdcVersion, 16); }
int IsPjlVersionFitting(const BYTE* devmode) { return TextFits(devmode, pf::kPjlVersion, 16); }
int IsTrackIdFitting(const BYTE* devmode) { return TextFits(devmode, pf::kTrackId, 21); }
int IsCopyProtectFontFitting(const BYTE* devmode) { return TextFits(devmode, pf::kCopyProtectFontName, 32); }
int IsHFFontNameFitting(const BYTE* devmode) { return TextFits(devmode, pf::kHFFontName, 32); }
int IsHFStringFitting(const BYTE* devmode) { return TextFits(devmode, pf::kHFString, 33); }

int AreTextFieldsFitting(const BYTE* devmode) {
    return IsIniFileNameFitting(devmode) && IsCdcVersionFitting(devmode) && IsPjlVersionFitting(devmode) &&
           IsTrackIdFitting(devmode) && IsCopyProtectFontFitting(devmode) && IsHFFontNameFitting(devmode) &&
           IsHFStringFitting(devmode);
}

}  // namespace core

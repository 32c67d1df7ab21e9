// Direct accessors of private device-mode fields (see private_fields.h).
#include "common/devmode/private_fields.h"

namespace core {
namespace {

// A null context gives a null buffer, which is passed on to the accessors below.
BYTE* ContextBuffer(const PrinterContext* ctx) { return ctx ? ctx->devmode : nullptr; }

// A null device mode is skipped; only the low byte of value is stored.
void PutByte(BYTE* devmode, size_t pos, uint32_t value) {
    if (devmode) devmode[pos] = BYTE(value);
}
uint32_t GetByte(const BYTE* devmode, size_t pos) { return devmode ? devmode[pos] : 0u; }
// The value is narrowed to 8 bits before the environment byte is stored under setting id.
void PutEnvironment(BYTE* devmode, uint16_t id, uint32_t value) { SetEnvironmentByte(devmode, id, uint8_t(value)); }
uint32_t GetEnvironment(const BYTE* devmode, uint16_t id) { return GetEnvironmentByte(devmode, id); }
uint32_t Get32(const BYTE* devmode, size_t pos) { return devmode ? ReadLe32(devmode + pos) : 0u; }

}  // namespace

// Each macro expands into accessors named after the first argument, bound to the environment-byte
// setting id given as the second.
#define VDLX_ENV_SETCTX(Name, id) \
    void SetCtx##Name(PrinterContext* ctx, uint32_t value) { PutEnvironment(ContextBuffer(ctx), id, value); }
#define VDLX_ENV_GETCTX(Name, id) \
    uint32_t GetCtx##Name(const PrinterContext* ctx) { return GetEnvironment(ContextBuffer(ctx), id); }
#define VDLX_ENV_DM(Name, id)                                                                    \
    void SetDm##Name(BYTE* devmode, uint32_t value) { PutEnvironment(devmode, id, value); } \
    uint32_t GetDm##Name(const BYTE* devmode) { return GetEnvironment(devmode, id); }

// The three lists differ: all 18 ids 726-743 get a context setter, but only 6 get a context getter
// and 11 a device-mode pair.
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

void SetDmLockPrnMethod(BYTE* devmode, uint32_t value) { PutByte(devmode, pho::LockPrnMethod, value); }
uint32_t GetDmLockPrnMethod(const BYTE* devmode) { return GetByte(devmode, pho::LockPrnMethod); }

// The whole 32-bit word is replaced, little-endian, and a null device mode is ignored.
void SetDmFrontFunc(BYTE* devmode, uint32_t value) {
    if (devmode) WriteLe32(devmode + pho::FrontFunc, value);
}
uint32_t GetDmFrontFunc(const BYTE* devmode) { return Get32(devmode, pho::FrontFunc); }

// A read-modify-write that changes only bit 0 and keeps the other bits: a word of 0x6 with value 1
// becomes 0x7.
void SetDmSupportJobComplete(BYTE* devmode, uint32_t value) {
    if (!devmode) return;
    const uint32_t word = ReadLe32(devmode + pho::SupportFunc2);
    WriteLe32(devmode + pho::SupportFunc2, (word & ~kSupportJobCompleteBit) | (value & kSupportJobCompleteBit));
}
// The same for bit 1 alone: a word of 0x1 with value 2 becomes 0x3, and with value 1 it stays 0x1.
void SetDmSupportJobErr(BYTE* devmode, uint32_t value) {
    if (!devmode) return;
    const uint32_t word = ReadLe32(devmode + pho::SupportFunc2);
    WriteLe32(devmode + pho::SupportFunc2, (word & ~kSupportJobErrBit) | (value & kSupportJobErrBit));
}
uint32_t GetDmSupportFunc2(const BYTE* devmode) { return Get32(devmode, pho::SupportFunc2); }

// Reads a header word as 32-bit little-endian, or 0 for a null device mode.
uint32_t GetDmPrivateSize(const BYTE* devmode) { return Get32(devmode, pho::PrivateSize); }
uint32_t GetDmDevmodeVersion(const BYTE* devmode) { return Get32(devmode, pho::DevmodeVersion); }


}  // namespace core

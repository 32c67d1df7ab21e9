// Fields of the private device mode that are read and written by byte
// position instead of through the setting table: the 18 environment bytes
// at the end of the private part, a few function words that a merge carries
// over, the header fields that identify the driver and the fixed-width text
// fields whose length a merge checks. The positions, the little-endian access
// and the text-length rule are those of the device-mode layout
// (devmode_buffer.h); this file only names the accessors.
//
// The accessors do nothing but store or read: no validation, no change mark,
// no notification. SetCtx / GetCtx work on the context's current settings
// buffer; SetDm / GetDm on any device mode given by address, which must hold
// the 1236 bytes of this driver's layout (public part of 220 bytes). A null
// context, buffer or device mode is ignored (readers answer 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/devmode/devmode_buffer.h"

namespace core {

// ---- environment bytes and rdmLockPrnMethod --------------------------------------
void SetCtxKVInstalled(PrinterContext* ctx, uint32_t value);
void SetCtxCallSrc(PrinterContext* ctx, uint32_t value);
void SetCtxOSKind(PrinterContext* ctx, uint32_t value);
void SetCtxBatchInst(PrinterContext* ctx, uint32_t value);
void SetCtxPrintLog(PrinterContext* ctx, uint32_t value);
void SetCtxBiDirect(PrinterContext* ctx, uint32_t value);
void SetCtxNoPermission(PrinterContext* ctx, uint32_t value);
void SetCtxPresentUIMode(PrinterContext* ctx, uint32_t value);
void SetCtxBidiSupport(PrinterContext* ctx, uint32_t value);
void SetCtxServerClientMode(PrinterContext* ctx, uint32_t value);
void SetCtxUserCodeFIX(PrinterContext* ctx, uint32_t value);
void SetCtxUserCodeGet(PrinterContext* ctx, uint32_t value);
void SetCtxBNInstalled(PrinterContext* ctx, uint32_t value);
void SetCtxPropertyType(PrinterContext* ctx, uint32_t value);
void SetCtxUserCodeDLL(PrinterContext* ctx, uint32_t value);
void SetCtxTSE(PrinterContext* ctx, uint32_t value);
void SetCtxAdmin(PrinterContext* ctx, uint32_t value);
void SetCtxBidiFunc(PrinterContext* ctx, uint32_t value);

uint32_t GetCtxCallSrc(const PrinterContext* ctx);
uint32_t GetCtxOSKind(const PrinterContext* ctx);
uint32_t GetCtxServerClientMode(const PrinterContext* ctx);
uint32_t GetCtxTSE(const PrinterContext* ctx);
uint32_t GetCtxAdmin(const PrinterContext* ctx);
uint32_t GetCtxBidiFunc(const PrinterContext* ctx);

void SetDmCallSrc(BYTE* devmode, uint32_t value);
void SetDmOSKind(BYTE* devmode, uint32_t value);
void SetDmBatchInst(BYTE* devmode, uint32_t value);
void SetDmPrintLog(BYTE* devmode, uint32_t value);
void SetDmBiDirect(BYTE* devmode, uint32_t value);
void SetDmNoPermission(BYTE* devmode, uint32_t value);
void SetDmServerClientMode(BYTE* devmode, uint32_t value);
void SetDmPropertyType(BYTE* devmode, uint32_t value);
void SetDmTSE(BYTE* devmode, uint32_t value);
void SetDmAdmin(BYTE* devmode, uint32_t value);
void SetDmBidiFunc(BYTE* devmode, uint32_t value);
void SetDmLockPrnMethod(BYTE* devmode, uint32_t value);

uint32_t GetDmCallSrc(const BYTE* devmode);
uint32_t GetDmOSKind(const BYTE* devmode);
uint32_t GetDmBatchInst(const BYTE* devmode);
uint32_t GetDmPrintLog(const BYTE* devmode);
uint32_t GetDmBiDirect(const BYTE* devmode);
uint32_t GetDmNoPermission(const BYTE* devmode);
uint32_t GetDmServerClientMode(const BYTE* devmode);
uint32_t GetDmPropertyType(const BYTE* devmode);
uint32_t GetDmTSE(const BYTE* devmode);
uint32_t GetDmAdmin(const BYTE* devmode);
uint32_t GetDmBidiFunc(const BYTE* devmode);
uint32_t GetDmLockPrnMethod(const BYTE* devmode);

// ---- wider fields ------------------------------------------------------------------
void SetDmFrontFunc(BYTE* devmode, uint32_t value);
uint32_t GetDmFrontFunc(const BYTE* devmode);
// Bit 0 (bit 1) of the rdmSupportFunc2 word := bit 0 (bit 1) of value.
inline constexpr uint32_t kSupportJobCompleteBit = 0x1;  // rdmSupportFunc2SelectJobComplete
inline constexpr uint32_t kSupportJobErrBit = 0x2;       // rdmSupportFunc2SelectJobErr
void SetDmSupportJobComplete(BYTE* devmode, uint32_t value);
void SetDmSupportJobErr(BYTE* devmode, uint32_t value);
uint32_t GetDmSupportFunc2(const BYTE* devmode);
uint32_t GetDmPrivateSize(const BYTE* devmode);
uint32_t GetDmDevmodeVersion(const BYTE* devmode);

// ---- text-length checks -------------------------------------------------------------

}  // namespace core

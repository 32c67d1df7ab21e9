// References to memory blocks held by 32-bit settings.
//
// A few settings carry a block rather than a value: the font lists of
// rdmFontTable, rdmDeviceFont and rdmOptionFont (10005, 10007, 10009) and the
// block a user-interface edit keeps pending. Those settings are 32 bits wide
// in the settings buffer, and an address of this 64-bit module does not fit
// there. Such a setting therefore holds a reference: a nonzero 32-bit number
// that this table maps to the block. References are per process (each module
// of the core has its own table); a reference that is not in the table
// (0, a freed block, a buffer from elsewhere) resolves to null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace core {

// A new reference to block; 0 for a null block or when the table cannot grow.
// The block itself is not copied; its owner frees it through FreeSettingBlock.
uint32_t RegisterSettingBlock(void* block);
// The block of a reference, or null.
void* SettingBlockOf(uint32_t ref);
// Drops the reference and returns its block (null for an unknown reference);
// the caller owns the block from then on.
void* ForgetSettingBlock(uint32_t ref);
// Drops the reference and frees its block (FreeMemory); unknown references
// are ignored.
void FreeSettingBlock(uint32_t ref);
// Number of live references in this process (tests).
size_t SettingBlockCount();
// Frees the table of block references when the module detaches (the blocks
// themselves belong to their contexts, released before).
void FreeSettingBlockTable();

// The block referred to by a setting of the current settings or of the
// snapshot; null when the setting is unknown, holds 0 or an unknown reference.
void* GetSettingBlock(PrinterContext* ctx, uint16_t id);
void* GetSnapshotSettingBlock(PrinterContext* ctx, uint16_t id);
// Registers block and writes its reference into the setting (0 for a null
// block) through the ordinary setting writer. The block previously referred to
// is left alone: it belongs to the caller. Returns the reference (0 when
// block is null or it could not be registered; the setting is then 0).
uint32_t SetSettingBlock(PrinterContext* ctx, uint16_t id, void* block);

// The font lists of the current settings (rdmFontTable, rdmDeviceFont and
// rdmOptionFont): each list block the context refers to is freed, and the list
// and count settings become 0. Called when a context is destroyed, so no list
// outlives its context.
void FreeFontLists(PrinterContext* ctx);

}  // namespace core

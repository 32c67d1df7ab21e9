// The compiled model image: the compile state laid out as one block of
// offsets (the cache file's content), its sizing, and the checked relocation
// that turns the offsets into addresses.
//
// Layout. The 16,360-byte ModelImageHeader, then the rules area (condition
// cell arrays, the Item, Action, Transact, AlertAction and Alert chains, the
// Exclusive rows), the features area (each node's owned blocks, then the
// node) and the texts area (command texts, resource library names, command
// groups, font tables). References are 8 bytes: 0 is none, a plain reference
// is the target's offset, a tagged reference (rule records and every
// condition) is offset * 16 + 1.
//
// Alignment. Every record, text and array starts on a multiple of 8: texts
// are padded with zeros to 8 bytes, and so are condition cell arrays and the
// paper arrays of PickSlot options (which would otherwise leave the records
// behind them 4- or 2-aligned). The reserved word at offset 36 holds
// kImageFormatTag, so a block of any other layout is never taken.
//
// Relocation checks the whole block before it changes a byte (see
// RelocateModelImage); the same check runs for a fresh compile and for a
// block read from a cache file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/model/model_records.h"

namespace core {

struct ModelCompileState;

// The relocated image: a block that starts with the header.
struct ModelDescriptionImage {
    ModelImageHeader header;
};

inline constexpr std::uint32_t kImageHeaderSize = 16360;
// Format tag of this build's layout ("VDI" and layout version 1).
inline constexpr std::uint32_t kImageFormatTag = 0x01494456u;
// Tagged references keep offsets below 2^28; no image may be longer.
inline constexpr std::uint64_t kImageMaxLength = std::uint64_t(1) << 28;
// Zero bytes kept after every block, so a text scan that stops at the block
// end still finds a terminator.
inline constexpr std::size_t kImageGuardBytes = 16;

inline const ModelImageHeader* ImageHeader(const ModelDescriptionImage* image) {
    return image ? &image->header : nullptr;
}

// Bytes the areas need beyond the header (before serialising).
std::uint64_t SizeRuleSection(const ModelCompileState& state);
std::uint64_t SizeFeatureSection(const ModelCompileState& state);
std::uint64_t SizeTextSection(const ModelCompileState& state);
// 16,360 + the three sections; 0 when the image would exceed kImageMaxLength.
std::uint64_t ComputeImageSize(const ModelCompileState& state);

// Fills block (size bytes, zeroed) from the compile state and frees the
// state. Returns the final write position (<= size), or 0 when the block is
// too small for the state (nothing usable is left in the block then).
std::uint64_t SerializeModelImage(BYTE* block, std::uint64_t size, ModelCompileState* state);

// True when the unrelocated block of length bytes is a well-formed image of
// this layout: every reference in bounds and of the right kind, every record
// visited once (rule chains may share tails), chains finite, texts ended,
// counts within their arrays, conditions ended and within the evaluator's
// stack, direct slots on nodes of their setting. The block must be followed
// by kImageGuardBytes readable bytes. Never writes.
bool ValidateModelImage(const BYTE* block, std::uint64_t length);

// Validates the block and then turns each reference into an address, each
// exactly once. Null (block unchanged) when validation fails.
ModelDescriptionImage* RelocateModelImage(BYTE* block, std::uint64_t length);

// A new zeroed block of length + kImageGuardBytes bytes (FreeMemory), or null.
BYTE* AllocImageBlock(std::uint64_t length);
// The same block for a cache file read into it: only the guard bytes are
// cleared; the caller fills the length bytes before using them (a short read
// frees the block).
BYTE* AllocImageBlockToRead(std::uint64_t length);

}  // namespace core

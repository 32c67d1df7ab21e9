// Command groups and command strings of the model description: the blocks of
// commands that the job stream carries at the five triggers of a job, and the
// numbered command texts that those blocks refer to.
#pragma once

#include <cstdint>

#include "common/model/compile_state.h"

namespace core {

// Trigger words of a CommandGroup (a word in no row gives 0).
inline constexpr std::uint16_t kTriggerJobStart = 1;
inline constexpr std::uint16_t kTriggerJobEnd = 2;
inline constexpr std::uint16_t kTriggerPageStart = 3;
inline constexpr std::uint16_t kTriggerPageEnd = 4;
inline constexpr std::uint16_t kTriggerDocReset = 5;
extern const WordValue kCommandTriggerWords[];

// Element words inside a block (Command 1, Type 2; others 0).
inline constexpr std::uint16_t kElementCommand = 1;
inline constexpr std::uint16_t kElementType = 2;
extern const WordValue kCommandElementWords[];

// Type words of a Type element (GroupType 1, StringType 2, FontType 4; others 0).
inline constexpr std::uint16_t kTypeElementGroup = 1;
inline constexpr std::uint16_t kTypeElementString = 2;
inline constexpr std::uint16_t kTypeElementFont = 4;
extern const WordValue kCommandTypeWords[];

// Header slot of a trigger value, or -1 for 0 and unknown values.
int CommandTriggerSlot(std::uint16_t trigger);

// Conditional blocks (Command elements and each link of an ElseIf chain) may
// nest this deep inside a group; a deeper group is refused as a whole, so that
// a hostile file cannot exhaust the stack of the compiler or of the writers
// that walk the blocks later.
inline constexpr int kMaxCommandNesting = 127;

}  // namespace core

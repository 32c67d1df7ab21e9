// Whether a delivered preset file applies to this printer: its "disable"
// section may switch it off for the driver by name, its "condition" section
// holds groups of conditions over the model's options, and a file that turns
// the watermark on is refused while the tint-block function is in use.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// 1 when the "disable" key named by the driver name reads 0 or is missing.
int IsFileEnabledForDriver(const WCHAR* path, PrinterContext* ctx);
// 1 when every condition group of the file that has a line 0 holds (a group
// holds when one of its lines holds); also 1 when the model has no
// "ZKT_ConditionOption" feature. Lines are evaluated strictly from left to
// right with early ends; names are option-list keywords.
int CheckFileConditions(const WCHAR* path, PrinterContext* ctx);
// Whether one option name of a condition holds: 1 holds, 0 does not, -1 the
// name is unknown (never holds, even negated).
using ConditionNameTest = int (*)(const char* name, void* data);
// The groups of the file's "condition" section with names judged by test.
int EvaluateConditionSection(const WCHAR* path, ConditionNameTest test, void* data);
// One condition line; result carries in the value that the previous line or
// group left and carries out the line's value.
void EvaluateConditionLine(const char* line, ConditionNameTest test, void* data, int* result);
// One name of a condition line: leading blanks skipped, an optional "!"
// (negation), the name up to a blank, tab, "|", "&" or the end, then the
// operator after it ("&" sets *andOperator). Answers the characters used; 0
// when an argument is missing. A name longer than nameSize - 1 bytes is cut
// there (such a name matches no keyword).
int ParseConditionToken(const char* text, char* name, size_t nameSize, int* negation, int* andOperator);
// 1 while rdmFunc2SelectTintBlockUI is off; otherwise 1 only for an .rsr file
// (printer-name section) or .rsd file (language section) whose
// "rdmFuncSelectWaterMark" reads 0 or is missing.
int IsWatermarkOffInFile(const WCHAR* path, PrinterContext* ctx);

constexpr uint32_t kAddPresetTestApplicable = 0x40;
// Adds the file to the preset list (an empty name becomes "NoName"); with
// kAddPresetTestApplicable only when the three tests above pass. 1 when the
// file was skipped or added, 0 when the add failed. The initialisation file
// argument is not used.
int AddPresetIfApplicable(const WCHAR* iniFile, const WCHAR* path, const WCHAR* name, const WCHAR* comment,
                          uint32_t flags, PrinterContext* ctx);

}  // namespace core

// Vimbar's option-command interface, internal side: the session, the
// "@PJL SET" line grammar, the growable text buffer, the tracked settings of
// a session, the value texts of the variable table and the change lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/model/model_records.h"
#include "common/settings/pjl_table.h"

inline constexpr int32_t kExcTrackedSlots = 745;

// One session of an outside program (opaque to it: the public header
// declares the name only).
struct ExcSession {
    core::PrinterContext* context;
    HANDLE printer;
    int32_t count;
    uint8_t* tracked;
    int32_t* values;
    int32_t baseLength;  // with the NUL; 0 when there is none
    char* base;
    int32_t changeLength;
    char* changeList;
};

namespace vimbar {

using core::PjlValueEntry;
using core::PjlVariable;
using core::PrinterContext;
using ::ExcSession;

inline constexpr int32_t kTrackedSlots = kExcTrackedSlots;
inline constexpr uint16_t kLastWrittenSetting = 743;  // the private device-mode range
inline constexpr int kTokenBytes = 272;                // 271 characters and a NUL


// ---- text buffer ---------------------------------------------------------------------------
// Zero-filled, grows in 4,096-byte steps; the byte after the text is always
// a NUL. failed is set when memory ran out (the text is then incomplete).
struct TextBuffer {
    char* data = nullptr;
    size_t capacity = 0;
    size_t length = 0;
    bool failed = false;
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();
    // Appends the text (and its NUL; the length does not count it).
    bool Append(const char* text, size_t n);
    bool Append(const char* text);
    // Appends one byte; the length counts it.
    bool AppendByte(char c);
    // Back to a shorter length (the bytes after it become zero).
    void TakeBack(size_t toLength);
    const char* c_str() const { return data ? data : ""; }
    // Hands the block to the caller (null when empty).
    char* Release();
};

// ---- line grammar -----------------------------------------------------------------------------
// Parses one "@PJL SET NAME = VALUE" line ended by CR LF into the two token
// buffers (kTokenBytes each): the number of bytes consumed, 0 at the end of
// the text (only blanks left), -1 for a malformed line (also a token longer
// than 271 bytes).
int ParsePjlSetLine(const char* text, char* name, char* value);
// The value of the first line naming the variable, up to the first line that
// does not parse; false when none names it.
bool FindLineValue(const char* block, const char* name, char* value);
bool AppendPjlSetLine(TextBuffer& out, const char* name, const char* value);

// ---- tracked settings --------------------------------------------------------------------------
int MarkTrackedValue(ExcSession* s, uint16_t id, int32_t value);
bool IsTracked(const ExcSession* s, uint16_t id);
bool IsTrackedValueDifferent(const ExcSession* s, uint16_t id, int32_t value);
void SetTrackedValue(ExcSession* s, uint16_t id, int32_t value, bool tracking);
void RefreshTrackedValues(ExcSession* s);
// Runs the Transact list of the setting's model feature.
void ApplySettingTransacts(PrinterContext* ctx, uint16_t id);

// ---- variable values (value texts and command lines) ------------------------------------------
const core::FeatureNode* FindModelFeature(PrinterContext* ctx, uint16_t settingId, uint32_t variant);
// Parses a value text of a model-defined variable; false for a value that
// cannot be represented (a zero resolution, a product beyond 32 bits). A
// numeric block without its conversion numbers converts 1:1.
bool ParseModelValue(PrinterContext* ctx, const core::FeatureNode* feature, uint64_t valueType, const char* text,
                     uint32_t* value);
// Formats a value: the needed length with the NUL (0 when there is no text);
// the text is copied only when it fits.
int FormatModelValue(PrinterContext* ctx, const core::FeatureNode* feature, uint32_t value, uint64_t valueType,
                     int space, char* buffer);
// The text of a table value (with a session, checked against the tracked
// settings): needed length with the NUL, or 0.
int FindTableValueText(const ExcSession* s, const PjlVariable* variable, int32_t value, int space, char* buffer);
void WriteVariableLine(TextBuffer& out, ExcSession* s, const PjlVariable* variable, int32_t value);

// ---- applying and comparing -------------------------------------------------------------------------
// 0 applied (or nothing to apply), -1 a value text that cannot be represented.
int ApplyPjlVariable(ExcSession* s, const PjlVariable* variable, const char* name, const char* value,
                     bool tracking);
bool BuildCurrentCommandList(ExcSession* s, TextBuffer& out);
// The applied line is the pair name/value, or none (null name).
int AppendForceFeedLine(ExcSession* s, TextBuffer& list, const char* appliedName, const char* appliedValue,
                        bool final);
bool DiffCommandLists(const char* base, const char* current, const char* appliedName, const char* appliedValue,
                      TextBuffer& out);
int ComputeCommandChanges(ExcSession* s, const char* appliedName, const char* appliedValue);
bool HasRequiredBaseCommands(const ExcSession* s);
bool IsPjlVariableChangeable(const ExcSession* s, const PjlVariable* variable);
int ResetExcSession(ExcSession* s, bool reopen);
// The rules of the interface after a change: the administrator locks first
// (the lock step of the device-mode merge: a locked setting goes back to its
// locked value, as the job will carry it), then the rules of
// core::RevalidateSettings.
void RevalidateUnderLocks(PrinterContext* ctx);
int ReopenExcContext(ExcSession* s, int mode);

// 1 when the entry may be offered as a choice on the installed printer.
int IsPjlValueOffered(PrinterContext* ctx, const PjlValueEntry* entry);
// 1 when the model description offers the entry's value for the variable's
// setting (the off entry, and settings the model does not describe, always):
// a value the setting's feature refuses is no choice on this model.
int IsPjlValueInModel(PrinterContext* ctx, const PjlVariable* variable, const PjlValueEntry* entry);
// The setting values a number variable may take now: its feature's minimum
// and maximum as the rules leave them (what the changeable-only value query
// lists); false when the variable has no numeric feature or its numeric
// block's condition does not hold.
bool GetChangeableRange(ExcSession* s, const PjlVariable* variable, uint32_t* lo, uint32_t* hi);
// false when the session's value queries refuse the value text of an update:
// a list value none of whose entries with that text the installed printer
// allows, a value the model does not offer, or a number outside the
// changeable range.
bool IsUpdateValueAllowed(ExcSession* s, const PjlVariable* variable, const char* value);
// Applies a line of a base block (without tracking) when the value queries
// allow its value, else tracks the variable's settings with the values in
// force; 0, or -1 for a value text that cannot be represented.
int ApplyBaseLine(ExcSession* s, const PjlVariable* variable, const char* value);

}  // namespace vimbar

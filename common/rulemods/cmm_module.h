// The colour-matching rules: the action and event procedures of the
// quality-and-colour-matching row of the feature-module table and its judge
// hooks (the user-interface module shares the event procedure and the hooks).
// They keep the user list of colour-matching entries, named colour profiles
// that the user adds to the model's built-in modes, in the per-printer data
// file:
//   [<language code>]              "CmmCount" (default 0), "CmmDefault" (fixed
//                                  entries at the head, default 4), "CmmMax"
//                                  (capacity, default 16)
//   [ColorMatching<n><language>]   "rdmColorMatchingMode" (the name),
//                                  "wdmColorProfilePath"
// The three counts live in the language-code section of the data file (not a
// model section), and are read afresh on every use.
//
// A colour-matching setting value v >= 200 with v - 200 below "CmmCount"
// selects list entry v - 200; smaller values are the model's built-in modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace core {

struct ControlDescriptor;

// Pages and controls the list is edited through.
inline constexpr int16_t kPageCmmAddProfile = 4011;   // ZKT_IDD_CMMADDPROFILE
inline constexpr int16_t kPageUserIcmMode = 4010;     // ZKT_IDD_DIALOG_USER_ICMMODE
inline constexpr int16_t kControlCmmName = 2823;      // ZKT_IDC_CMM_EDIT_NAME
inline constexpr int16_t kControlCmmProfile = 2825;   // ZKT_IDC_CMM_EDIT_FILE
inline constexpr int16_t kControlCmmList = 2256;      // ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE2
// The settings the name and profile controls are bound to.
inline constexpr uint16_t kSettingCmmName = 1599;     // 8-bit text of 33 characters
inline constexpr uint16_t kSettingCmmProfile = 1600;  // 8-bit text of 521 characters
inline constexpr int kCmmEntryBase = 200;
// An entry is chosen by a one-byte setting value from kCmmEntryBase on, so the
// list never holds more than this; the counts of the file are held to it.
inline constexpr int kCmmListLimit = 256 - kCmmEntryBase;
// The colour-matching settings in the order of the remembered selections:
// rdmColorMatchingMode, wdmColorMatchingText, wdmColorMatchingLine,
// wdmColorMatchingImage.
extern const uint16_t kColorMatchingSettings[4];

// Module events this row answers.
inline constexpr uint32_t kEventDataIniCopied = 15;
inline constexpr uint32_t kEventColorMatchingChanged = 36;
inline constexpr uint32_t kEventPictureShade = 56;
inline constexpr uint32_t kEventScrollReversed = 58;
// Parameter of event 15: the data file is copied from source to destination;
// keepList nonzero keeps a "CmmCount" the destination already has.
struct DataIniCopyEvent {
    const WCHAR* source;
    const WCHAR* destination;
    uint32_t keepList;
};
static_assert(offsetof(DataIniCopyEvent, keepList) == 16);
// Parameter of event 56: the picture control asking for a shade.
struct PictureShadeEvent {
    ControlDescriptor* control;
    uint16_t picture;
    uint16_t unused[3];
    int32_t answer;
};
static_assert(offsetof(PictureShadeEvent, answer) == 16);
// Parameter of event 58.
struct ScrollReversedEvent {
    ControlDescriptor* control;
    int64_t answer;
};

int GetCmmCount(PrinterContext* ctx);
int GetCmmDefault(PrinterContext* ctx);
int GetCmmMax(PrinterContext* ctx);
int SetCmmCount(PrinterContext* ctx, int count);

ControlDescriptor* GetCmmModeControl(PrinterContext* ctx);
ControlDescriptor* GetCmmProfileControl(PrinterContext* ctx);
ControlDescriptor* GetCmmListControl(PrinterContext* ctx);

// Entry n (0 when n is not below "CmmCount"; the empty name and path when n
// is negative) into the settings bound to the name and profile controls
// (LoadCmmEntryToControls) or into the settings whose model symbol is the
// control's symbol (SelectCmmEntry). A missing control skips its half; a
// missing profile control ends the step.
void LoadCmmEntryToControls(PrinterContext* ctx, int n);
void SelectCmmEntry(PrinterContext* ctx, int n);
// The name and profile of the controls' settings as entry n; 1 when written,
// 0 for an n outside the list.
int SaveCmmEntry(PrinterContext* ctx, int n);
// Removes entry n, moving the later entries down (through the controls'
// settings); the former last entry's section stays in the file.
int DeleteCmmEntry(PrinterContext* ctx, int n);
// The list entry a setting's value selects, -1 for none.
int GetCmmEntryOfSetting(PrinterContext* ctx, uint16_t settingId);
// The entry the list control's setting selects; -1 without the control.
int GetSelectedCmmEntry(PrinterContext* ctx);
void RememberColorMatchingSelection(PrinterContext* ctx);
// While a user quality entry is in use, a colour-matching setting that names
// an entry beyond the list takes the value the quality entry gives it.
void RecheckMacroColorMatching(PrinterContext* ctx);

// Judge hooks 1335-1350: 1335 the selected entry is a fixed one or none is
// selected; 1336 the list is full; 1337 the profile path can be taken (the
// settings-rules and rendering modules take every path); others 0.
int JudgeCmmListHook(PrinterContext* ctx, uint16_t settingId);

// Actions 111-124 (add, delete, overwrite, select); 1 for those, else 0.
int CmmRulesAction(PrinterContext* ctx, uint16_t action, void* priv);
// Events 15, 16, 36, 56 and 58.
int CmmRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

}  // namespace core

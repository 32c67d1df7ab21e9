// Checks of setting values against the model description: whether a value is
// an option of the setting's feature (and whether the rules hide or disable
// it), within a Numeric feature's range, or 0/1 for a Boolean; the repair of
// refused values; the validators of the public device-mode fields with their
// fixed fallbacks for fields the model does not describe; paper-id
// predicates; and the follow-ups that re-run the model's Transact rules.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/model/model_records.h"
#include "common/settings/setting_table.h"

namespace core {

// The result of every check of this file.
enum ValueCheckResult : int {
    kValueRefused = 0,
    kValueAllowed = 1,     // or, for the repairing operations: kept or repaired
    kValueNotInModel = 2,  // no descriptor, or its symbol number is 0
    kValueNoFeature = 3,   // no feature, or the feature's type word has TypeUnknown
    kValueHidden = 4,
    kValueDisabled = 5,
};

// mergeFlags bits read by the repair.
inline constexpr uint32_t kMergeKeepHidden = 0x80000;
inline constexpr uint32_t kMergeClampScale = 0x40000000;

// ---- checks against a feature ---------------------------------------------------------
// 0, 1, 4 or 5 (see ValueCheckResult). An N-up kind the printer does not
// offer (IsNupKindOffered) is refused. The check of rdmNUPType may write
// rdmNUPPOSTKind and rdmNUPType (the N-up follow-up). The library accepts
// rdmUserPrintMacro 160 and rdmColorMode 255 whatever the checks find; a
// module's form (ContextForms::checkSettingValue) answers in its place.
int EvaluateSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                         const FeatureNode* feature);
// Every check of EvaluateSettingValue, with no value accepted beforehand.
int JudgeSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                      const FeatureNode* feature);
// EvaluateSettingValue with the setting's own feature.
int CheckSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx);
// 0 or 1, never writes: hidden options refused, disabled ones allowed.
int CheckSettingValueQuiet(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx);
// 1 when the feature is not Numeric or the value lies in its range.
int EvaluateSettingRange(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                         const FeatureNode* feature);

// The option of the setting's STORED value that FEATURE lists: the option
// the active block of the setting's value map gives, or, when the feature
// lists not that option but its pair of the other block (the same position
// drawn for the other orientation, PairedOptionValue), the pair. A model may
// list one picture of the pair only (the samples list the portrait staple and
// punch positions), which then stands for the position in either orientation
// wherever an option is looked up in the feature's list: the checks, the job
// commands. StoredToOptionValue for a feature that is not a list or lists
// neither.
uint32_t ListedOptionValue(PrinterContext* ctx, const SettingDescriptor* d, const FeatureNode* feature,
                           uint32_t stored);
// ListedOptionValue of the value the context holds for the setting; 0 when
// the setting has no storage in the context (as ReadSettingOptionValue).
uint32_t ReadListedOptionValue(PrinterContext* ctx, const SettingDescriptor* d, const FeatureNode* feature);

// ---- checks by id (2 or 3 before anything else, see ValueCheckResult) ----------------------
// The answer those checks give before looking at a value: 0 when the model
// describes the setting (it has a usable feature), else kValueNotInModel or
// kValueNoFeature. Evaluates no rule.
int SettingModelState(uint16_t id, PrinterContext* ctx);
int IsSettingValueAllowed(uint16_t id, int32_t value, PrinterContext* ctx);
int IsSettingValueInRange(uint16_t id, int32_t value, PrinterContext* ctx);
int CheckSettingAgainstModel(uint16_t id, int32_t value, PrinterContext* ctx);
// Repairs a refused value (preset rule for rdmPresetNo; hidden values kept
// with mergeFlags 0x80000; rdmScaleH/V clamped with 0x40000000; else the
// model default) and answers 1; 2 or 3 without touching the setting.
int ValidateSettingValue(uint16_t id, int32_t value, PrinterContext* ctx);
void ClampOrResetSetting(PrinterContext* ctx, SettingDescriptor* d, uint16_t id, int32_t value);
// WriteSettingOptionValue with the model default of the setting's feature.
void ResetToModelDefault(PrinterContext* ctx, SettingDescriptor* d);

// N-up kind of an rdmNUPType code (0 for an unknown code); out (optional)
// gets 2 for code 3, else 1.
int ClassifyNupType(uint32_t code, int* out);

// Whether the printer offers N-up kind KIND (an rdmNUPPOSTKind value) at all:
// the model lists the kind in the kind feature and, for a kind printed in a
// page order (1-4, 9-11; see FirstNupOrderOfKind in the source), at least one
// order of the kind in the page-order feature, drawn for either orientation.
// A kind without a listed order has no N-up command the job could print. The
// rules' hiding and disabling of the moment are not asked: they say what may
// be chosen now, this says what the printer can print. A model without one
// of the two features says nothing against the kind (true). Every road that
// lists, checks or repairs a kind asks this: the checks below (so `setting
// check`, the merges, `--set`, the application interface and the job), the
// sheet's layout box and DC_NUP.
bool IsNupKindOffered(PrinterContext* ctx, uint32_t kind);

// The N-up kind (rdmNUPPOSTKind) and its page order (rdmNUPType) brought
// into one kind (ClassifyNupType of the order), the one that leads keeping
// its value. Wherever a device mode is checked the order decides the kind
// (the follow-up of the check of rdmNUPType above), so a kind chosen on its
// own must take an order of its own, or the check gives the order's kind
// back.
// - kind leads: an order of another kind moves to one of this kind. Offered
//   orders are those the model lists, neither hidden nor disabled, in the
//   value map's block of the current orientation. The order at the same
//   place in the new kind (across or down, left to right or right to left;
//   kinds 1-4) when it is offered or the model offers no order of the kind;
//   else the first offered order of the kind; else the kind's first order
//   (for 2 in 1, booklet and two-sided kinds the one the follow-up writes
//   for the orientation). A kind without orders (0, 5-8, 16-20) leaves the
//   order alone.
// - order leads: the kind becomes the order's kind (an order of no kind
//   leaves it alone).
// Nothing moves while the administrator locks the N-up kind to one kind
// (rdmLock000InfoBitNupKind without rdmLock000InfoBitNupKindAll), whose kind
// and order are the locked pair. 1 when a setting was written, else 0.
enum class NupLead { kKind, kOrder };
int MatchNupKindAndOrder(PrinterContext* ctx, NupLead lead);

// ---- public device-mode fields: 1 accept, 0 reject ------------------------------------------
int IsValidDefaultSource(int32_t value, PrinterContext* ctx);
// A value the model refuses is repaired in the context (model default) and
// refused.
int IsValidOrientation(int32_t value, PrinterContext* ctx);
int IsPaperSizeAllowed(int32_t paperId, PrinterContext* ctx);
int IsValidPrintQuality(int32_t value, PrinterContext* ctx);
int IsValidDuplex(int32_t value, PrinterContext* ctx);
int IsValidColor(int32_t value, PrinterContext* ctx);
int IsValidTrueTypeOption(int32_t value, PrinterContext* ctx);
int IsValidIcmMethod(int32_t value, PrinterContext* ctx);
int IsValidIcmIntent(int32_t value, PrinterContext* ctx);
int IsValidMediaType(int32_t value, PrinterContext* ctx);
int IsValidDitherType(int32_t value, PrinterContext* ctx);
// 1-15, or listed for dmDefaultSource.
int IsValidSourceValue(int32_t value);

// ---- paper ids ------------------------------------------------------------------------------
// The paper id of a custom paper-size slot 0-11 (384-393, 256, 448); 0 otherwise.
uint32_t PaperIdOfCustomSizeSlot(int slot);
int IsCustomSizeSlotPaper(uint32_t paperId, PrinterContext* ctx);
int IsPaperIdInStaticRange(uint32_t paperId);
int IsUserPaperId(uint32_t paperId);
// Custom slot of dmPaperSize / rdmOutPaperSize when it is a user size 384-393, else -1.
int GetOriginalPaperSlot(PrinterContext* ctx);
int GetOutputPaperSlot(PrinterContext* ctx);

// ---- current selections -----------------------------------------------------------------------
int GetCurrentStampIndex(PrinterContext* ctx);
int GetUserMacroIndex(PrinterContext* ctx);

// ---- rule follow-ups --------------------------------------------------------------------------
// Runs the Transact rules of every setting's feature; the table count.
int ApplyAllSettingTransacts(PrinterContext* ctx);
// The Transact rules of one setting's feature; 0 when it has none.
int ApplySettingTransact(PrinterContext* ctx, uint16_t id);
int BroadcastRevalidateEvent(PrinterContext* ctx);
// Module event 13 (kEventSettingsFollowUp): the modules follow settings the
// public fields of a device mode changed.
int BroadcastPublicFieldsEvent(PrinterContext* ctx);
// Reads a settings file into the context (RestoreSettingsFile's contract).
using SettingsFileReader = int (*)(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx);
// Restores the user quality set the context's user macro names, with a
// module's choices: macro value 160 (entry 128) also names a stored set when
// acceptMacro160 is set, and the file is read by reader; with loadName the
// set's name follows while the merge flags carry 0x80000. An entry with an
// empty path restores nothing.
int RestoreUserQualityFile(PrinterContext* ctx, int acceptMacro160, SettingsFileReader reader, int loadName);

}  // namespace core

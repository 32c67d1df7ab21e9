// Setting values: reading and writing a setting of a context by id, as raw
// stored values or as model option values, in the current settings buffer, the
// snapshot and the printer defaults; and text settings.
//
// Values cross this interface as one 64-bit word: numbers as the 32-bit
// two's-complement value in the low half (signed types sign-extended to 32
// bits) with the upper half 0; bit settings as 0 or 1; text and block settings
// as the address of their bytes; 0 for an unknown setting.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace core {

using SettingWord = uint64_t;
struct TraySubstitute;  // common/context/hooks.h

// Where a setting lies in the context's current, snapshot and printer-default
// buffers (null when the buffer or the setting's storage is missing).
BYTE* GetContextSettingAddress(const PrinterContext* ctx, const SettingDescriptor* d);
BYTE* GetSnapshotSettingAddress(const PrinterContext* ctx, const SettingDescriptor* d);
BYTE* GetDefaultSettingAddress(const PrinterContext* ctx, const SettingDescriptor* d);
SettingDescriptor* FindContextSetting(const PrinterContext* ctx, uint16_t id);

// Readers by id; out (optional) receives the descriptor, null for an unknown id.
SettingWord GetSettingValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out = nullptr);
SettingWord GetSettingOptionValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out = nullptr);
SettingWord GetSnapshotSettingValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out = nullptr);
SettingWord GetDefaultSettingValue(PrinterContext* ctx, uint16_t id, SettingDescriptor** out = nullptr);
// The number a numeric setting holds (the low 32 bits of GetSettingValue or
// GetSettingOptionValue), signed or unsigned.
inline int32_t GetSettingInt(PrinterContext* ctx, uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx, id))); }
inline uint32_t GetSettingU32(PrinterContext* ctx, uint16_t id) { return uint32_t(GetSettingValue(ctx, id)); }
inline int32_t GetSettingOptionInt(PrinterContext* ctx, uint16_t id) {
    return int32_t(uint32_t(GetSettingOptionValue(ctx, id)));
}
inline uint32_t GetSettingOptionU32(PrinterContext* ctx, uint16_t id) {
    return uint32_t(GetSettingOptionValue(ctx, id));
}
// Descriptor-level readers.
SettingWord ReadSettingValue(PrinterContext* ctx, const SettingDescriptor* d);
SettingWord ReadSettingOptionValue(PrinterContext* ctx, const SettingDescriptor* d);
SettingWord ReadSnapshotSettingValue(PrinterContext* ctx, const SettingDescriptor* d);
SettingWord ReadDefaultSettingValue(PrinterContext* ctx, const SettingDescriptor* d);

// Writers: 1 when stored, 0 for an unknown setting or one without storage.
// A write stores by type, marks the setting changed, sets the dirty flag,
// links rdmScaleV to rdmScaleH while rdmScaleType is 1 and raises the
// setting's notify bits into the change word.
int SetSettingValue(PrinterContext* ctx, uint16_t id, SettingWord value);
int WriteSettingValue(PrinterContext* ctx, SettingDescriptor* d, SettingWord value);
int SetSettingOptionValue(PrinterContext* ctx, uint16_t id, SettingWord option);
// The option writers store the option's stored value; for a text setting
// they store nothing and answer 0 (an option number is no text).
int WriteSettingOptionValue(PrinterContext* ctx, SettingDescriptor* d, SettingWord option);
// Stores into the snapshot only, without any side effect.
int SetSnapshotSettingValue(PrinterContext* ctx, uint16_t id, SettingWord value);
int WriteSnapshotSettingValue(PrinterContext* ctx, const SettingDescriptor* d, SettingWord value);
// A value from the model description: text settings take the text of string
// id value from the resource library, the others an option value.
int SetSettingFromModel(PrinterContext* ctx, uint16_t id, SettingWord value);
int WriteSettingFromModel(PrinterContext* ctx, SettingDescriptor* d, SettingWord value);

// WriteSettingFromModel for a run of settings, one after another: what stays
// the same through the run is looked at once (the module's tray substitutes),
// and a text default that the one before it loaded is copied rather than
// loaded again while the resource library stays loaded.
class ModelDefaultWriter {
public:
    static constexpr int kTextChars = 1025;  // the work area's text scratch
    explicit ModelDefaultWriter(PrinterContext* ctx);
    int Write(SettingDescriptor* d, SettingWord value);

private:
    void LoadText(uint32_t id, WCHAR* scratch);
    PrinterContext* ctx_;
    const TraySubstitute* trays_ = nullptr;  // null when the module has none
    bool textKept_ = false;
    uint32_t textId_ = 0;
    int textLength_ = 0;
    WCHAR text_[kTextChars];
};

// Translations through the setting's value map (its second block for
// rdmNUPType/rdmDuplexType in landscape and for rdmPunchType/rdmStapleType
// when the printed paper is landscape). An option of the other block of those
// four settings stores the stored value it shares with its pair, so an option
// read in one orientation and written in the other never lands in the setting
// as a raw option number.
uint32_t StoredToOptionValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t stored);
uint32_t OptionToStoredValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t option);
int IsMappedStoredValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t stored);
// The pair of the option StoredToOptionValue answers: the option that the
// block of those four maps that is not active gives the stored value (the
// same position drawn for the other orientation). 0 for a map of one block
// and for a stored value that block has no option for.
uint32_t PairedOptionValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t stored);
// One medium under two names: the option-name tables give the glossy medium
// (802) the stored value of the coated one (13899) in every media-type
// setting, while the value maps translate that value to the coated medium
// only. For a model that lists the glossy medium for the setting and not the
// coated one, the glossy medium stores the coated medium's value
// (SecondNameStoredValue, with which OptionToStoredValue ends) and
// StoredToOptionValue translates that value to the glossy medium, so every
// reader of the setting (the checks, the rules, the job's commands, the
// dialog's list) sees the medium the model lists. A model that lists both
// names keeps the maps' answers, so neither turns into the other; no other
// option goes under a second name. SecondNameStoredValue answers the option
// itself where the rule does not hold.
uint32_t SecondNameStoredValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t option);

// Text of a text setting into buffer, which must hold the setting's size in
// wide characters (the setting's byte size for 8-bit text, half of it for wide
// text). A setting that is not text gives the text "wrong". Returns the
// setting's address, or null when an argument is null or it has no storage.
BYTE* GetSettingText(PrinterContext* ctx, const SettingDescriptor* d, WCHAR* buffer);
// Clears the setting through the writer, then stores the text cut to fit.
BYTE* SetSettingText(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* text);

// Tray settings subject to the tray-substitute map.
int IsTraySetting(uint16_t id);

}  // namespace core

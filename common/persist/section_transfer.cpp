// The settings-file section transfer.
#include "common/persist/section_transfer.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/printer_data_store.h"
#include "common/devmode/upgrade.h"
#include "common/persist/setting_ini.h"
#include "common/persist/setting_selection.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

using WString = std::basic_string<WCHAR>;

constexpr size_t kNameChars = 261;
constexpr uint32_t kAbsent = 0xFFFF;
constexpr int kWalkedSettings = 1292;  // ids 1-1292 unless the printer level is asked for

constexpr WCHAR kRsdSection[] = TEXT("VDLXRsdSection");
constexpr WCHAR kPrnSection[] = TEXT("VDLXPrnSection");
constexpr WCHAR kKeyVersion[] = TEXT("RstVersion");
constexpr WCHAR kKeyMachine[] = TEXT("RstMachine");
constexpr WCHAR kKeyLanguage[] = TEXT("RstLanguage");
constexpr WCHAR kKeyOSKind[] = TEXT("RstOSKind");

void CopyName(WCHAR* out, const WCHAR* in) {
    size_t n = 0;
    if (in)
        while (in[n] && n + 1 < kNameChars) {
            out[n] = in[n];
            ++n;
        }
    out[n] = 0;
}

bool IsRead(uint32_t flags) { return (flags & kSettingsRead) != 0; }
bool IsWrite(uint32_t flags) { return (flags & kSettingsWrite) != 0; }

bool InGroup(const SettingDescriptor* d, uint64_t group) { return (d->flags & group) != 0; }

// The section a transfer works on, sanitised.
void ChooseSection(PrinterContext* ctx, uint32_t flags, WCHAR* section) {
    const WCHAR* name;
    if ((flags & kSettingsCopy) && IsRead(flags)) name = GetLanguageSection(ctx);
    else if ((flags & kSettingsCopy) && IsWrite(flags)) name = GetPrinterName(ctx);
    else if ((flags & kSettingsLanguage) && IsRead(flags)) name = GetLanguageSection(ctx);
    else if (flags & kSettingsRsdSection) name = kRsdSection;
    else name = GetPrinterName(ctx);
    CopyName(section, name);
    SanitizeSectionName(section);
}

// Reads a header key from the section text, or from the file when the
// section was not found in it; kAbsent when missing.
uint32_t ReadHeaderKey(const WCHAR* path, const WCHAR* section, const char* sectionText, const WCHAR* key) {
    if (sectionText) {
        uint32_t position = 0;
        return uint32_t(ReadIniTextInt(key, int(kAbsent), sectionText, &position));
    }
    return IniReadInt(section, key, int(kAbsent), path);
}

// Points a descriptor's section and value name at the transfer's section and
// key for one setting, and puts them back afterwards.
class BorrowedNames {
public:
    BorrowedNames(SettingDescriptor* d, const WCHAR* section, const WCHAR* key)
        : d_(d), section_(d->section), key_(d->valueName) {
        d->section = section;
        d->valueName = key;
    }
    ~BorrowedNames() {
        d_->section = section_;
        d_->valueName = key_;
    }
    BorrowedNames(const BorrowedNames&) = delete;
    BorrowedNames& operator=(const BorrowedNames&) = delete;

private:
    SettingDescriptor* d_;
    const WCHAR* section_;
    const WCHAR* key_;
};

// The key of a setting: its name, or for ids 1-34 without one the decimal id.
bool KeyOf(PrinterContext* ctx, const SettingDescriptor* d, WCHAR* key) {
    const WCHAR* name = GetSettingKeyName(ctx->settingTable, uint16_t(d->id));
    if (name && name[0]) {
        CopyName(key, name);
        return true;
    }
    if (d->id >= 1 && d->id <= 34) {
        CopyName(key, DecimalText(d->id).c_str());
        return true;
    }
    return false;
}

// A module keeps a setting out of a transfer by answering 1.
bool ModuleKeepsOut(PrinterContext* ctx, SettingDescriptor* d) {
    SettingTransferEvent e{d, 0};
    DispatchModuleEvent(ctx, kEventSettingTransfer, &e);
    return e.answer == 1;
}

// Rules 1-5 of the selection: the groups and the header settings.
bool PassesGroupRules(SettingDescriptor* d, uint32_t flags) {
    const uint32_t id = uint32_t(d->id);
    if ((flags & kSettingsPreset) && (IsRead(flags) || (IsWrite(flags) && (flags & kSettingsDriverProbe))) &&
        !InGroup(d, kFlagPresetGroup))
        return false;
    if ((flags & kSettingsPreset) && (flags & kSettingsCopy) && !InGroup(d, kFlagPresetGroup)) return false;
    if ((flags & kSettingsQuality) && !InGroup(d, kFlagQualityGroup)) return false;
    const bool stampWord = id >= sid::wdmWmLinePitch && id <= sid::wdmWmSecretPattern;
    if (flags & kSettingsStamp) {
        if (!InGroup(d, kFlagStampGroup)) return false;
    } else if (IsWrite(flags) && stampWord) {
        return false;
    }
    if ((flags & kSettingsLanguage) && !IsNonHeaderSetting(id)) return false;
    return true;
}

// Rules 8-16: module veto, area, printer level, whole file, the id lists.
bool PassesListRules(PrinterContext* ctx, SettingDescriptor* d, uint32_t flags) {
    const uint32_t id = uint32_t(d->id);
    if (ModuleKeepsOut(ctx, d)) return false;
    if ((flags & kSettingsWorkBlock) && SettingAreaOf(d->typeWord) != kAreaWork) return false;
    if (flags & kSettingsPrinterLevel) {
        if (!IsFilePrinterSetting(id) && !IsCustomMediaSetting(ctx, id)) return false;
        // A user's file never lifts an administrator's lock.
        if (IsRead(flags) && IsAdminLockSetting(id)) return false;
    }
    // The user code and its copies never reach a file, and the user's
    // accounting code is never taken from one either: the last code stays the
    // user's own (a file in the shared data directory may be another user's).
    if (IsUserCodeSetting(id) || id == sid::rdmUserCode) return false;
    if (flags == kSettingsRead && !(IsWholeFileSetting(id) && IsNotJobNotifySupportSetting(id))) return false;
    if ((flags & kSettingsRsdSection) && !InGroup(d, kFlagPresetGroup)) return false;
    if (!IsNotAuthenticationSetting(id)) return false;
    if ((flags & kSettingsLanguage) && !IsNotJobNotifySetting(id)) return false;
    if (IsFunctionAvailable(ctx, kFunctionAdminLocks) && !IsNotLockInfoSetting(id)) return false;
    if (flags == kSettingsWrite && !IsNotJobSpecificSetting(id)) return false;
    // Passwords, keys and the user code stay out of every file, preset files
    // included.
    if (IsWrite(flags) && IsKeptOutOfSharedFiles(id)) return false;
    return true;
}

struct TextFile {
    char* text = nullptr;
    ~TextFile() {
        if (text) FreeTextFile(text);
    }
};

}  // namespace

int IsSameVersionFamily(uint32_t a, uint32_t b) { return (a % 65536) / 100 == (b % 65536) / 100 ? 1 : 0; }

int WriteRstHeader(const WCHAR* path, IniSectionBuffer* buffer, PrinterContext* ctx, const WCHAR* section,
                   int versionOnly) {
    if (!ctx) return 0;
    struct {
        const WCHAR* key;
        uint64_t value;
    } keys[4] = {
        {kKeyVersion, uint64_t(DefaultNumber(ctx, kDefSettingsFileVersion))},
        {kKeyMachine, uint64_t(DefaultNumber(ctx, kDefModelClass))},
        {kKeyLanguage, uint32_t(GetSettingValue(ctx, sid::rdmLanguageID))},
        {kKeyOSKind, uint32_t(GetSettingValue(ctx, sid::rdmOSKind))},
    };
    int result = 1;
    for (int i = 0; i < (versionOnly ? 1 : 4); ++i) {
        WString value = WidenBytes(std::to_string(keys[i].value));
        if (buffer) {
            if (!AppendIniLine(buffer, keys[i].key, value.c_str())) result = 0;
        } else if (!IniWriteString(section, keys[i].key, value.c_str(), path)) {
            result = 0;
        }
    }
    return result;
}

int CheckRstHeader(const WCHAR* path, const WCHAR* section, uint32_t flags, PrinterContext* ctx,
                   const char* sectionText, IniSectionBuffer* buffer, int familySwitch) {
    if (!ctx) return 0;
    uint32_t version = kAbsent;
    if (flags & (kSettingsStamp | kSettingsFreeSize | kSettingsSourceFreeSize | kSettingsLanguage)) {
        if (!(flags & (kSettingsStamp | kSettingsFreeSize))) return 1;
        if ((flags & kSettingsCopy) || !IsRead(flags)) {
            if (IsWrite(flags) && buffer) WriteRstHeader(path, buffer, ctx, section, 1);
            return 1;
        }
        version = ReadHeaderKey(path, section, sectionText, kKeyVersion);
        if (version == kAbsent) return 1;
    } else {
        if ((flags & kSettingsCopy) || !IsRead(flags)) {
            if (IsWrite(flags) && buffer) WriteRstHeader(path, buffer, ctx, section, 0);
            return 1;
        }
        version = ReadHeaderKey(path, section, sectionText, kKeyVersion);
        const uint32_t machine = ReadHeaderKey(path, section, sectionText, kKeyMachine);
        const uint32_t language = ReadHeaderKey(path, section, sectionText, kKeyLanguage);
        if (version == kAbsent || machine == kAbsent || language == kAbsent) return 0;
        if (machine != uint32_t(DefaultNumber(ctx, kDefModelClass))) return 0;
        if (language != (uint32_t(GetSettingValue(ctx, sid::rdmLanguageID)) & 0xFFFF)) return 0;
        const uint32_t fileVersion = uint32_t(DefaultNumber(ctx, kDefSettingsFileVersion));
        if (familySwitch ? !IsSameVersionFamily(version, fileVersion) : version != fileVersion) return 0;
    }
    const uint32_t devmodeVersion = uint32_t(DefaultNumber(ctx, kDefPrivateVersion));
    if (version >= 300 && devmodeVersion >= 300 && CompareVersionNumbers(version, devmodeVersion) == 1)
        RunConvertDevmodeSteps(version, devmodeVersion, ctx);
    return 1;
}

int HasRstVersion(const WCHAR* path, PrinterContext* ctx) {
    return IniReadInt(GetPrinterName(ctx), kKeyVersion, int(kAbsent), path) != kAbsent ? 1 : 0;
}

const uint16_t* LockableSettings(int* count) {
    static constexpr uint16_t kLockable[] = {13,  54,  56,  91,  209, 58,  15,  152, 38,   39,  67,  100,
                                             108, 109, 101, 111, 102, 112, 113, 114, 1009, 115, 116, 697};
    if (count) *count = int(sizeof kLockable / sizeof kLockable[0]);
    return kLockable;
}

int CompareLockedSettingWithFile(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const WCHAR* key,
                                 uint32_t id) {
    if (!ctx || !path || !section || !key) return 0;
    const int locked = IsSettingLocked(ctx, uint16_t(id));
    if (!locked) return 1;
    WCHAR text[260] = {};
    IniReadString(section, key, TEXT(""), text, 260, path);
    if (!text[0]) return 0;
    SettingDescriptor* d = FindContextSetting(ctx, uint16_t(id));
    if (!d) return 0;
    if (IsTextType(SettingTypeOf(d->typeWord))) {
        // A locked text (the header and footer texts) must be the same text.
        std::vector<WCHAR> current(size_t(SettingSizeOf(d->typeWord)) + 2, 0);
        if (!GetSettingText(ctx, d, current.data())) return 0;
        return WString(current.data()) == WString(text) ? 1 : 0;
    }
    const uint32_t value = uint32_t(int32_t(ParseIniNumber(text)));
    if (id == 91 && IsNupKindAllLocked(ctx)) return value >= 1 && value <= 4 ? 1 : 0;
    return value == uint32_t(ReadSettingValue(ctx, d)) ? 1 : 0;
}

int CheckLockedSettingsInFile(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, uint32_t) {
    if (!ctx || !ctx->settingTable) return 0;
    int count = 0;
    const uint16_t* ids = LockableSettings(&count);
    for (int i = 0; i < count; ++i) {
        const WCHAR* key = GetSettingKeyName(ctx->settingTable, ids[i]);
        if (!CompareLockedSettingWithFile(ctx, path, section, key, ids[i])) return 0;
    }
    return 1;
}

namespace {

// Administrator locks hold whatever reads a file: a whole settings file, a
// preset, a quality entry or a stamp, from the printing preferences, a
// settings file or the application interface. A setting of a locked group
// keeps the value the administrator locked (under the N-up lock for all kinds
// a file's own kind 1-4 is taken); a setting of an unlocked group whose file
// still carries a lock mark (key + "Lock": the file's own value, kept while a
// lock was written into the file) gets that value back, as lifting the lock
// does to the listed files. 1 when the setting was decided here (read or
// kept), 0 when the ordinary read goes on.
int ReadUnderLocks(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* section, const WCHAR* key,
                   const WCHAR* path, const char* sectionText) {
    const uint16_t id = uint16_t(d->id);
    if (!LockBitOfSetting(id) || !IsFunctionAvailable(ctx, kFunctionAdminLocks)) return 0;
    if (IsSettingLocked(ctx, id)) {
        // Only the N-up kind may take a file's value while locked (for all
        // kinds): read, and put back unless the value read may stand.
        if (id != sid::rdmNUPPOSTKind || !IsNupKindAllLocked(ctx)) return 1;
        const SettingWord kept = ReadSettingValue(ctx, d);
        uint32_t position = 0;
        if (ReadSettingFromIni(ctx, d, path, sectionText, &position, false) &&
            !MayReplaceLockedValue(ctx, id, ReadSettingValue(ctx, d)))
            WriteSettingValue(ctx, d, kept);
        return 1;
    }
    WCHAR mark[kNameChars] = {};
    const int n = lstrlenW(key);
    if (!IsLockMarkRestored(id) || n + 5 > int(kNameChars)) return 0;
    std::memcpy(mark, key, size_t(n) * sizeof(WCHAR));
    std::memcpy(mark + n, TEXT("Lock"), 5 * sizeof(WCHAR));
    BorrowedNames names(d, section, mark);
    uint32_t position = 0;
    if (!ReadSettingFromIni(ctx, d, path, sectionText, &position, false)) return 0;
    d->flags = (d->flags & ~kFlagChangeMark) | 1u;
    ctx->workArea->dirty = 1;
    return 1;
}

// The section transfer; a write hands the section's text to more (when given)
// before the text replaces the section in the file.
int TransferSection(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx, const SectionLines* more) {
    SetLoadStatus(ctx, kLoadStatusLoaded);
    if (!IsDrivePath(path) || !ctx || !ctx->workArea || !ctx->settingTable || !ctx->settingTable->items) return 0;
    WCHAR section[kNameChars] = {};
    WCHAR key[kNameChars] = {};
    ChooseSection(ctx, flags, section);

    const bool read = IsRead(flags);
    const bool write = !read && IsWrite(flags);
    TextFile file;
    const char* sectionText = nullptr;
    if (read) {
        file.text = LoadTextFile(path);
        if (!file.text) {
            SetLoadStatus(ctx, kLoadStatusNotLoaded);
            return 0;
        }
        sectionText = FindIniSection(section, file.text);
    }
    IniSectionBuffer buffer;
    struct BufferOwner {
        IniSectionBuffer* b;
        ~BufferOwner() { FreeIniSectionBuffer(b); }
    } owner{&buffer};
    if (write && (!InitIniSectionBuffer(&buffer) || !AppendIniSection(&buffer, section))) {
        if (buffer.refused) ctx->workArea->loadSystemError = ERROR_INVALID_DATA;
        return 0;
    }

    if (!CheckRstHeader(path, section, flags, ctx, sectionText, write ? &buffer : nullptr, 1)) {
        SetLoadStatus(ctx, kLoadStatusHeaderMismatch);
        return 1;
    }
    if (flags == kSettingsRead && IsFunctionAvailable(ctx, kFunctionAdminLocks) && IsAnyLockSet(ctx) &&
        !CheckLockedSettingsInFile(ctx, path, section, flags)) {
        SetLoadStatus(ctx, kLoadStatusLockedDifference);
        return 0;
    }

    if (flags & kSettingsStamp) {
        // The stamp's pattern values join the stamp group for the rest of the
        // context's life.
        for (uint16_t s = sid::wdmWmLinePitch; s <= sid::wdmWmSecretPattern; ++s)
            if (SettingDescriptor* w = FindContextSetting(ctx, s)) w->flags = (w->flags & ~kFlagStampGroup) | 0x40;
    }
    int result = 1;
    uint32_t position = 0;
    SettingTable* table = ctx->settingTable;
    int count = (flags & kSettingsPrinterLevel) ? table->count : (table->count < kWalkedSettings ? table->count : kWalkedSettings);
    const bool freeSizeWalk = (flags & (kSettingsSourceFreeSize | kSettingsFreeSize)) != 0;
    if (freeSizeWalk && count > 5) count = 5;
    for (int i = 0; i < count; ++i) {
        SettingDescriptor* d = &table->items[i];
        const uint32_t id = uint32_t(d->id);
        if (id >= 718 && id <= 935) continue;
        if (!PassesGroupRules(d, flags)) continue;
        // The free-size walk: positions 1-5 stand for the five free-size
        // settings, read under the keys of wdmFreeSizeName to wdmFreeSizeOrient.
        if (flags & kSettingsSourceFreeSize) d = FindContextSetting(ctx, uint16_t(941 + i));
        else if (flags & kSettingsFreeSize) d = FindContextSetting(ctx, uint16_t(936 + i));
        if (!d) continue;
        if (!PassesListRules(ctx, d, flags)) continue;
        SettingDescriptor* keyOwner = (flags & kSettingsSourceFreeSize) ? FindContextSetting(ctx, uint16_t(936 + i)) : d;
        if (!keyOwner || !KeyOf(ctx, keyOwner, key)) continue;

        BorrowedNames names(d, section, key);
        if (read && ReadUnderLocks(ctx, d, section, key, path, sectionText)) continue;
        if (read) {
            // A stamp's text may be empty: an empty value in the file is
            // read as such, and only a missing key leaves the setting unread.
            // A stamp's pattern values (wdmWmLinePitch to wdmWmSecretPattern)
            // are read when present: a stamp section holding the stamp keys
            // alone, as a driver ini delivers its stamps, is a whole stamp.
            const bool patternValue = (flags & kSettingsStamp) && id >= sid::wdmWmLinePitch && id <= sid::wdmWmSecretPattern;
            if (ReadSettingFromIni(ctx, d, path, sectionText, &position, (flags & kSettingsStamp) != 0)) {
                d->flags = (d->flags & ~kFlagChangeMark) | 1u;
                ctx->workArea->dirty = 1;
            } else if (!patternValue) {
                result = 0;
            }
            if (flags == kSettingsRead && d->id == sid::rdmPresetNo) WriteSettingValue(ctx, d, 255);
        } else if (write) {
            if (!WriteSettingToIni(printer, ctx, d, path, &buffer)) result = 0;
        }
    }

    if (flags == kSettingsWrite && !buffer.refused) WritePrinterSettingsText(path, kSettingsLanguage, ctx);
    if (!write) {
        SectionTransferredEvent done{int64_t(flags), path};
        DispatchModuleEvent(ctx, kEventSectionTransferred, &done);
        return result;
    }
    // Every line of the section, those of the modules and of more included,
    // goes into the file in one replacement: a crash leaves the old section
    // or the whole new one.
    int moreWritten = 1;
    if (!buffer.refused) {
        SectionTransferredEvent lines{int64_t(flags), path, &buffer};
        DispatchModuleEvent(ctx, kEventSectionTransferred, &lines);
        if (lines.failed) moreWritten = 0;
    }
    if (!buffer.refused && more && !(*more)(&buffer)) moreWritten = 0;
    if (buffer.refused) {
        // A text that would add lines to the file: nothing is written.
        ctx->workArea->loadSystemError = ERROR_INVALID_DATA;
        return 0;
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
    return ReplaceIniFileSection(ctx, path, section, buffer.data, buffer.length) && moreWritten;
}

}  // namespace

int TransferSettingsSection(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx) {
    return TransferSection(printer, path, flags, ctx, nullptr);
}

namespace {

// The transfer with section standing in the printer-name buffer for the call.
int TransferSectionAs(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx, const WCHAR* section,
                      const SectionLines* more) {
    if (!ctx || !ctx->workArea || !section) return 0;
    PrinterNameStandIn standIn(ctx, section);
    return TransferSection(printer, path, flags, ctx, more);
}

}  // namespace

PrinterNameStandIn::PrinterNameStandIn(PrinterContext* ctx, const WCHAR* name) {
    if (!ctx || !ctx->workArea || !name) return;
    work_ = ctx->workArea;
    GetPrinterName(ctx);  // the printer's own name is cached before it is set aside
    static_assert(sizeof name_ == sizeof work_->printerName && sizeof saved_ == sizeof work_->savedPrinterName);
    std::memcpy(name_, work_->printerName, sizeof name_);
    std::memcpy(saved_, work_->savedPrinterName, sizeof saved_);
    std::memcpy(work_->savedPrinterName, work_->printerName, sizeof work_->printerName);
    std::memset(work_->printerName, 0, sizeof work_->printerName);
    CopyName(work_->printerName, name);
}

PrinterNameStandIn::~PrinterNameStandIn() {
    if (!work_) return;
    std::memcpy(work_->printerName, name_, sizeof name_);
    std::memcpy(work_->savedPrinterName, saved_, sizeof saved_);
}

int SaveSettingsSectionWith(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx,
                            const WCHAR* section, const SectionLines& more) {
    return section ? TransferSectionAs(printer, path, flags | kSettingsWrite, ctx, section, &more)
                   : TransferSection(printer, path, flags | kSettingsWrite, ctx, &more);
}

int TransferSettingsSectionAs(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx,
                              const WCHAR* section) {
    return TransferSectionAs(printer, path, flags, ctx, section, nullptr);
}

int TransferPrinterLockSettings(const WCHAR* path, uint32_t flags, PrinterContext* ctx, uint32_t firstId,
                                uint32_t lastId, IniSectionBuffer* buffer) {
    if (!IsDrivePath(path) || !ctx || !ctx->workArea || !ctx->settingTable) return 0;
    WCHAR section[kNameChars] = {};
    WCHAR key[kNameChars] = {};
    ChooseSection(ctx, flags, section);
    if (flags != kSettingsRead && flags != kSettingsWrite) return 1;
    const bool writable = flags == kSettingsRead && IsPrinterDataWritable(ctx);
    int result = 1;
    for (uint32_t id = firstId; id <= lastId && id <= 0xFFFF; ++id) {
        const bool authentication = id == sid::rdmPrnFuncAuthenticationMode || id == 10355;
        bool taken;
        if (flags == kSettingsRead) taken = authentication && writable;  // lock settings never come from a file
        else taken = authentication || (IsFunctionAvailable(ctx, kFunctionAdminLocks) && IsLockInfoSettingId(id));
        if (!taken) continue;
        SettingDescriptor* d = FindContextSetting(ctx, uint16_t(id));
        if (!d || !KeyOf(ctx, d, key)) continue;
        BorrowedNames names(d, section, key);
        if (flags == kSettingsWrite) {
            BYTE* p = GetContextSettingAddress(ctx, d);
            const bool standIn = IsFunctionAvailable(ctx, kFunctionAdminLocks) && id == sid::rdmLockInfoLockInfo && p;
            BYTE saved[4] = {};
            const unsigned size = SettingSizeOf(d->typeWord) < 4 ? SettingSizeOf(d->typeWord) : 4;
            if (standIn) {
                std::memcpy(saved, p, size);
                const uint32_t any = IsAnyLockSet(ctx) ? 1 : 0;
                std::memcpy(p, &any, size);
            }
            if (!WriteSettingToIni(nullptr, ctx, d, path, buffer)) result = 0;
            if (standIn) std::memcpy(p, saved, size);
        } else {
            if (!ReadSettingFromIni(ctx, d, path, nullptr, nullptr)) result = 0;
            if (result) WriteSettingToPrinterData(ctx->printer, ctx, d);
        }
    }
    return result;
}

int TransferPrinterSettingsRange(const WCHAR* path, uint32_t flags, PrinterContext* ctx, const WCHAR* section,
                                 uint32_t firstId, uint32_t lastId, IniSectionBuffer* buffer) {
    if (!ctx || !ctx->workArea || !ctx->settingTable || !section) return 0;
    const bool write = (flags & kSettingsWrite) != 0;
    WCHAR key[kNameChars] = {};
    int result = 1;
    for (uint32_t id = firstId; id <= lastId && id <= 0xFFFF; ++id) {
        if ((flags & kSettingsLanguage) && id >= 10001 && id <= 10003) continue;
        if (IsUserCodeSetting(id)) continue;
        // The font-list settings hold references to the context's own lists:
        // a file never replaces them, and they are written as 0.
        const bool fontList = id >= sid::rdmFontTableNum && id <= sid::rdmFontTableNum + 5;
        if (fontList && !write) continue;
        SettingDescriptor* d = FindContextSetting(ctx, uint16_t(id));
        if (!d || uint32_t(d->id) != id || !KeyOf(ctx, d, key)) continue;
        BorrowedNames names(d, section, key);
        if (!write) {
            ReadSettingFromIni(ctx, d, path, nullptr, nullptr);
            continue;
        }
        BYTE* p = GetContextSettingAddress(ctx, d);
        const unsigned size = SettingSizeOf(d->typeWord) < 4 ? SettingSizeOf(d->typeWord) : 4;
        const bool standIn =
            p && (fontList || (IsFunctionAvailable(ctx, kFunctionAdminLocks) && id == sid::rdmLockInfoLockInfo));
        BYTE saved[4] = {};
        if (standIn) {
            std::memcpy(saved, p, size);
            const uint32_t v = fontList ? 0 : (IsAnyLockSet(ctx) ? 1 : 0);
            std::memcpy(p, &v, size);
        }
        if (!WriteSettingToIni(nullptr, ctx, d, path, buffer)) result = 0;
        if (standIn) std::memcpy(p, saved, size);
    }
    return result;
}

int TransferPrinterSettingsSection(const WCHAR* path, uint32_t flags, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR section[kNameChars] = {};
    if (IsRead(flags) && (flags & kSettingsLanguage)) CopyName(section, GetLanguageSection(ctx));
    else CopyName(section, kPrnSection);
    SanitizeSectionName(section);
    if (!(flags & kSettingsWrite)) {
        int result = TransferPrinterSettingsRange(path, flags, ctx, section, 10001, 10442);
        if (!TransferPrinterSettingsRange(path, flags, ctx, section, 1496, 1586)) result = 0;
        return result;
    }
    // Both ranges are written as one new section in one rewrite of the file.
    if (!IsDrivePath(path)) return 0;
    IniSectionBuffer buffer;
    struct BufferOwner {
        IniSectionBuffer* b;
        ~BufferOwner() { FreeIniSectionBuffer(b); }
    } owner{&buffer};
    if (!InitIniSectionBuffer(&buffer) || !AppendIniSection(&buffer, section)) return 0;
    int result = TransferPrinterSettingsRange(path, flags, ctx, section, 10001, 10442, &buffer);
    if (!TransferPrinterSettingsRange(path, flags, ctx, section, 1496, 1586, &buffer)) result = 0;
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
    if (!ReplaceIniFileSection(ctx, path, section, buffer.data, buffer.length)) result = 0;
    return result;
}

int WritePrinterSettingsText(const WCHAR* path, uint32_t flags, PrinterContext* ctx) {
    if (!ctx) return 0;
    WCHAR text[MAX_PATH + 1] = {};
    if (flags & kSettingsLanguage) {
        BuildDataDirPath(text, MAX_PATH, kPrinterSettingsTextFile, ctx);
        path = text;
    }
    if (!IsDrivePath(path)) return 0;
    return TransferPrinterSettingsSection(path, flags | kSettingsWrite, ctx);
}

}  // namespace core

// The capability items: the capability table, VDLXDrvGetCaps and the
// per-item call, the status-availability bitmap, and the list builders that
// many items share.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "common/context/build_switches.h"
#include "common/context/strings.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "exclude/caps.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

constexpr CapabilityItemRow Row(uint32_t id, CapsProc proc, CapsForm form, int16_t source = 0, int16_t guard = 0) {
    return CapabilityItemRow{id, 1, 1, guard, proc, source, form};
}
constexpr CapabilityItemRow Reserved(uint32_t id) { return CapabilityItemRow{id, 0, 1, 0, nullptr, 0, kFormNone}; }

// Ids 1-144: the row of id n is row n - 1.
constexpr CapabilityItemRow kFirstRows[] = {
    Row(1, CapsAlwaysOne, kFormValue),
    Row(2, CapsBinNumbers, kFormValueList, dmDefaultSource),
    Row(3, CapsItem, kFormNames24, dmDefaultSource),
    Row(4, CapsAllowedValues, kFormValueList, rdmMediaType),
    Row(5, CapsItem, kFormNames64, rdmMediaType),
    Row(6, CapsAllowedValues, kFormValueList, rdmOutputTrayID),
    Row(7, CapsItem, kFormNames64, rdmOutputTrayID),
    Row(8, CapsItem, kFormValue, 0, dmColor),
    Row(9, CapsItem, kFormValue),
    Row(10, CapsItem, kFormValueList, dmPaperSize),
    Row(11, CapsItem, kFormNames64, dmPaperSize),
    Row(12, CapsItem, kFormSizeList, dmPaperSize),
    Row(13, CapsMaxPaperExtent, kFormShortPair),
    Row(14, CapsMinPaperExtent, kFormShortPair),
    Row(15, CapsAllowedValues, kFormValueList, rdmOutPaperSize),
    Row(16, CapsItem, kFormNames64, rdmOutPaperSize),
    Row(17, CapsItem, kFormValue),
    Row(18, CapsItem, kFormValueList, rdmPrnMethod),
    Row(19, CapsItem, kFormValue, rdmScaleType),
    Row(20, CapsItem, kFormShortPair),
    Row(21, CapsItem, kFormShortPair),
    Row(22, CapsItem, kFormValue),
    Row(23, CapsItem, kFormValue),
    Row(24, CapsAlwaysOne, kFormValue),
    Row(25, CapsItem, kFormValue),
    Row(26, CapsItem, kFormValue),
    Row(27, CapsItem, kFormValue),
    Row(28, CapsItem, kFormValue),
    Row(29, CapsItem, kFormValue),
    Row(30, CapsItem, kFormValueList),
    Row(31, CapsOffered, kFormValue, rdmFuncSelectWaterMark),
    Row(32, CapsStampNumbers, kFormValueList),
    Row(33, CapsItem, kFormNames64),
    Row(34, CapsHasShiftMargin, kFormValue),
    Row(35, CapsItem, kFormValue),
    Row(36, CapsItem, kFormValue),
    Row(37, CapsItem, kFormValue),
    Row(38, CapsItem, kFormValue),
    Row(39, CapsAllowedValues, kFormValueList, rdmSortType),
    Row(40, CapsAllowedValues, kFormValueList, rdmStapleType),
    Row(41, CapsAllowedValues, kFormValueList, rdmPunchType),
    Row(42, CapsPresent, kFormValue, rdmExtOutputDirection),
    Row(43, CapsOffered, kFormValue, rdmExtOutputOrderly),
    Row(44, CapsPresent, kFormValue, rdmExtOutputWhitePaper),
    Row(45, CapsItem, kFormValueList, rdmEmulation),
    Row(46, CapsPresent, kFormValue, rdmUserID),
    Row(47, CapsShownList, kFormValueList, rdmExtPrintArea),
    Row(48, CapsPresent, kFormValue, rdmExtOutputPaperRotation),
    Row(49, CapsItem, kFormValue),
    Row(50, CapsItem, kFormValue),
    Row(51, CapsItem, kFormValue),
    Row(52, CapsUsable, kFormValue, rdmActionStored),
    Row(53, CapsOffered, kFormValue, rdmActionOverlay),
    Row(54, CapsItem, kFormValueList),
    Row(55, CapsPresent, kFormValue, rdmPlaneUseCMYKCyan, rdmPlaneUseCMYKCyan),
    Row(56, CapsItem, kFormValueList, rdmMarkPaperType),
    Row(57, CapsItem, kFormValue),
    Reserved(58),
    Reserved(59),
    Row(60, CapsPresent, kFormValue, rdmAdjustMode),
    Row(61, CapsColorModeValues, kFormValueList, rdmColorMode, rdmColorMode),
    Row(62, CapsPresent, kFormValue, rdmBrightness),
    Row(63, CapsPresent, kFormValue, rdmContrast),
    Row(64, CapsPresent, kFormValue, rdmSaturation, rdmSaturation),
    Row(65, CapsPresent, kFormValue, rdmColorBalanceR, rdmColorBalanceR),
    Row(66, CapsItem, kFormValueList, rdmStapleType),
    Row(67, CapsItem, kFormValueList, rdmPunchType),
    Reserved(68),
    Row(69, CapsPresent, kFormValue, rdmExtOutput2A4Fit),
    Row(70, CapsPresent, kFormValue, rdmQualityFuncColorRevision, rdmQualityFuncColorRevision),
    Row(71, CapsPresent, kFormValue, rdmHFFuncSelectDate),
    Row(72, CapsPresent, kFormValue, rdmExtOutputEMFSpool, rdmExtOutputEMFSpool),
    Row(73, CapsPresent, kFormValue, rdmImagePrint),
    Row(74, CapsItem, kFormValue),
    Row(75, CapsItem, kFormValueList, 0, rdmFuncSelectFold),
    Row(76, CapsItem, kFormValue),
    Row(77, CapsItem, kFormValueList),
    Row(78, CapsOffered, kFormValue, wdmWMFuncSelectOrder),
    Row(79, CapsOffered, kFormValue, rdmHFFuncSelectOrder),
    Row(80, CapsUsable, kFormValue, rdmFunc2SelectJobComplete),
    Row(81, CapsUsable, kFormValue, rdmFunc2SelectJobErr),
    Row(82, CapsItem, kFormValue),
    Row(83, CapsTextLimit, kFormValue, rdmJOBPassword),
    Row(84, CapsOffered, kFormValue, rdmFuncSelectCopyProtect),
    Row(85, CapsItem, kFormValueList),
    Row(86, CapsItem, kFormNames64),
    Row(87, CapsOffered, kFormValue, rdmPreviewPrint),
    Row(88, CapsOffered, kFormValue, rdmExtOutput2OrientationManualTray),
    Row(89, CapsItem, kFormValue),
    Row(90, CapsTextLimit, kFormValue, wdmAuthenticationUserName),
    Row(91, CapsTextLimit, kFormValue, wdmAuthenticationPassword),
    Row(92, CapsItem, kFormValueList),
    Row(93, CapsItem, kFormValueList),
    Row(94, CapsOffered, kFormValue, rdmExtOutputIndexRotation),
    Row(95, CapsItem, kFormValue),
    Row(96, CapsOffered, kFormValue, rdmFuncSelectBack),
    Row(97, CapsOffered, kFormValue, rdmFuncSelectReverseCover),
    Row(98, CapsItem, kFormValue),
    Row(99, CapsOffered, kFormValue, rdmFuncSelectChapter),
    Row(100, CapsItem, kFormValue),
    Row(101, CapsOffered, kFormValue, rdmNupLayout),
    Row(102, CapsOffered, kFormValue, rdmBookLayout),
    Row(103, CapsItem, kFormValueList),
    Row(104, CapsDuplexTypeValues, kFormValueList),
    Row(105, CapsItem, kFormValueList),
    Row(106, CapsItem, kFormValueList),
    Row(107, CapsItem, kFormValueList),
    Row(108, CapsOffered, kFormValue, rdmFunc2SelectEdgeCorner),
    Row(109, CapsItem, kFormValueList),
    Row(110, CapsItem, kFormValue),
    Row(111, CapsOffered, kFormValue, rdmFuncSelectCrops),
    Row(112, CapsOffered, kFormValue, rdmCreepMarginInside),
    Row(113, CapsItem, kFormValue),
    Row(114, CapsItem, kFormValue),
    Row(115, CapsItem, kFormValue),
    Row(116, CapsItem, kFormValue),
    Row(117, CapsOffered, kFormValue, rdmExtOutput2PaperFace),
    Row(118, CapsItem, kFormValue),
    Row(119, CapsOffered, kFormValue, rdmExtOutput2NearStandard),
    Row(120, CapsOffered, kFormValue, rdmPrnFuncReduceFont),
    Row(121, CapsUsable, kFormValue, rdmActionPause),
    Row(122, CapsUsable, kFormValue, rdmActionSave),
    Row(123, CapsUsable, kFormValue, rdmActionPrintAndSave),
    Row(124, CapsMaxPaperExtent32, kFormLongPair),
    Row(125, CapsMinPaperExtent32, kFormLongPair),
    Row(126, CapsLateItem, kFormValue, 0, rdmFunc2SelectFolding),
    Row(127, CapsLateItem, kFormNames260, rdmMediaType),
    Row(128, CapsLateItem, kFormValue, 0, rdmFunc2SelectPerfectBind),
    Row(129, CapsAllowedValues, kFormValueList, rdmBodyPrint),
    Row(130, CapsAllowedValues, kFormValueList, rdmPerfectBindTray),
    Row(131, CapsRangeLimit, kFormRange, rdmAjstPosVer),
    Row(132, CapsRangeLimit, kFormRange, rdmAjstPosVer),
    Row(133, CapsRangeLimit, kFormRange, rdmAjstPosHor),
    Row(134, CapsRangeLimit, kFormRange, rdmAjstPosHor),
    Row(135, CapsRangeLimit, kFormRange, rdmCutPosHead),
    Row(136, CapsRangeLimit, kFormRange, rdmCutPosHead),
    Row(137, CapsRangeLimit, kFormRange, rdmCutPosTail),
    Row(138, CapsRangeLimit, kFormRange, rdmCutPosTail),
    Row(139, CapsRangeLimit, kFormRange, rdmCutPosFore),
    Row(140, CapsRangeLimit, kFormRange, rdmCutPosFore),
    Row(141, CapsRangeLimit, kFormRange, rdmCutPosWidth),
    Row(142, CapsRangeLimit, kFormRange, rdmCutPosWidth),
    Row(143, CapsRangeLimit, kFormRange, rdmCutPosAdjst),
    Row(144, CapsRangeLimit, kFormRange, rdmCutPosAdjst),
};
static_assert(sizeof kFirstRows / sizeof kFirstRows[0] == 144);

// Ids 257-282: the row of id n is row n - 257.
constexpr CapabilityItemRow kSecondRows[] = {
    Row(257, CapsPresent, kFormValue, rdmAdjustObject),
    Row(258, CapsColourItem, kFormValue, rdmBrightness),
    Row(259, CapsColourItem, kFormValue, rdmBrightness),
    Row(260, CapsColourItem, kFormValue, rdmContrast),
    Row(261, CapsColourItem, kFormValue, rdmContrast),
    Row(262, CapsColourItem, kFormValue, rdmSaturation, rdmSaturation),
    Row(263, CapsColourItem, kFormValue, rdmSaturation, rdmSaturation),
    Row(264, CapsColourItem, kFormValue, rdmColorBalanceR, rdmColorBalanceR),
    Row(265, CapsColourItem, kFormValue, rdmColorBalanceR, rdmColorBalanceR),
    Row(266, CapsColourItem, kFormValueList, rdmPrintMacro, rdmPrintMacro),
    Row(267, CapsColourItem, kFormNames64, rdmPrintMacro, rdmPrintMacro),
    Row(268, CapsColourItem, kFormValueList, rdmBalanceMacro, rdmBalanceMacro),
    Row(269, CapsColourItem, kFormNames64, rdmBalanceMacro, rdmBalanceMacro),
    Row(270, CapsPresent, kFormValue, rdmUseUserMacro),
    Row(271, CapsColourItem, kFormValueList, rdmUserPrintMacro),
    Row(272, CapsColourItem, kFormNames64, rdmUserPrintMacro),
    Row(273, CapsPresent, kFormValue, rdmQualityFuncEcoColor),
    Row(274, CapsTonerSavePage, kFormValue),
    Row(275, CapsTonerSaveValues, kFormValueList, rdmTonerSave),
    Row(276, CapsColourItem, kFormValue, rdmColorMatching),
    Row(277, CapsColourItem, kFormValueList, rdmICMType),
    Row(278, CapsColourItem, kFormValueList, rdmICMIntent),
    Row(279, CapsColourItem, kFormNames64, rdmICMIntent),
    Row(280, CapsPresent, kFormValue, rdmExtOutputprinterSide),
    Row(281, CapsColourItem, kFormValueList, rdmColorMatchingMode),
    Row(282, CapsColourItem, kFormNames64, rdmColorMatchingMode),
};
static_assert(sizeof kSecondRows / sizeof kSecondRows[0] == 26);

constexpr CapabilityItemRow kSpecialRows[] = {
    Row(0x30000, CapsSpecialItem, kFormValue),
    Row(0x40000, CapsSpecialItem, kFormValue),
    Row(0x50000, CapsSpecialItem, kFormValue),
};

// Value-map string ids and the string ids their names are shown with.
constexpr CapsNameTranslationRow kNameTranslation[] = {
    {2284, 261},     {2285, 262},     {2286, 263},     {2431, 1012},    {2435, 1013},    {2436, 1014},
    {2447, 1018},    {2448, 1019},    {2747, 1130},    {2746, 1131},    {2745, 1132},    {2856, 1143},
    {2857, 1144},    {2122, 60401},   {2126, 60402},   {2127, 60403},   {2128, 60404},   {2481, 491},
    {2565, 60405},   {2883, 13014},   {2131, 60407},   {2132, 60405},   {2026, 13479},   {2027, 13480},
    {2701, 13463},   {2702, 13464},   {2514, 13467},   {2515, 13468},   {3087, 13469},   {3088, 13470},
    {2669, 92},      {2670, 13471},   {2671, 13472},   {2672, 92},      {2673, 13471},   {2674, 13473},
    {2184, 13474},   {2186, 13475},   {2185, 13476},   {2840, 13463},   {2841, 13464},   {3053, 13477},
    {3055, 13478},   {3197, 13537},   {3169, 13493},   {3170, 13494},   {3171, 13495},   {2001, 13376},
    {3217, 13644},   {3218, 13645},   {3219, 13646},   {3220, 13647},   {3221, 13648},   {3222, 13649},
    {3224, 13650},   {3226, 13651},   {3228, 13652},   {0, 0},
};
static_assert(sizeof kNameTranslation / sizeof kNameTranslation[0] == 58);

// Ids whose row's guard setting must be on a page.
bool IsGuardedId(uint32_t id) {
    switch (id) {
    case 8: case 55: case 61: case 64: case 65: case 70: case 72: case 75: case 126: case 128:
        return true;
    default:
        return id >= 262 && id <= 269;
    }
}
bool IsTerminalRefusedId(uint32_t id) { return (id >= 49 && id <= 53) || (id >= 121 && id <= 123); }

bool IsListForm(CapsForm form) { return CapsEntrySize(form) > 0; }

// The counts that the size calls (null buffer) of each handle reported, by
// id: a fill call of a list writes no more entries than its handle's size
// call said, since the caller's buffer carries no size of its own.
class SizeCallLedger {
public:
    void Remember(int32_t handle, uint32_t id, int32_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        Forget();
        counts_[Key(handle, id)] = count;
    }
    // The count of the last size call, or -1 when there was none.
    int32_t Reported(int32_t handle, uint32_t id) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = counts_.find(Key(handle, id));
        return it == counts_.end() ? -1 : it->second;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        counts_.clear();
    }

private:
    static uint64_t Key(int32_t handle, uint32_t id) { return (uint64_t(uint32_t(handle)) << 32) | id; }
    // Entries of handles that are no longer live.
    void Forget() {
        for (auto it = counts_.begin(); it != counts_.end();) {
            if (!ContextOfHandle(int32_t(it->first >> 32))) it = counts_.erase(it);
            else ++it;
        }
    }
    std::mutex mutex_;
    std::map<uint64_t, int32_t> counts_;
};
SizeCallLedger& Ledger() {
    static SizeCallLedger ledger;
    return ledger;
}

}  // namespace

int CapsEntrySize(CapsForm form) {
    switch (form) {
    case kFormValueList: return 4;
    case kFormNames24: return 24;
    case kFormNames64: return 64;
    case kFormNames260: return 260;
    case kFormSizeList: return 8;
    default: return 0;
    }
}

const CapabilityItemRow* CapabilityRowOf(uint32_t id) {
    if (id >= 1 && id <= 144) return &kFirstRows[id - 1];
    if (id >= 257 && id <= 282) return &kSecondRows[id - 257];
    for (const CapabilityItemRow& r : kSpecialRows)
        if (r.id == id) return &r;
    return nullptr;
}

const CapabilityItemRow* FindCapabilityRow(uint32_t id) {
    if (id >= 1 && id <= uint32_t(GetCapabilityLimit(0))) return CapabilityRowOf(id);
    if (id >= 257 && id <= uint32_t(GetCapabilityLimit(1))) return CapabilityRowOf(id);
    for (const CapabilityItemRow& r : kSpecialRows)
        if (r.id == id) return &r;
    return nullptr;
}

const CapsNameTranslationRow* GetCapsNameTranslation(int* count) {
    if (count) *count = int(sizeof kNameTranslation / sizeof kNameTranslation[0]) - 1;
    return kNameTranslation;
}

int32_t CapsProcOf(PrinterContext* ctx, uint32_t id, void* buffer) {
    const CapabilityItemRow* row = CapabilityRowOf(id);
    return row && row->proc ? row->proc(ctx, id, buffer) : -1;
}

int32_t GetStatusAvailabilityBitmap(uint8_t* buffer) {
    const int32_t size = GetApiLevel() >= 6 ? 64 : 32;
    if (!buffer) return size;
    std::memset(buffer, 0, size_t(size));
    for (uint32_t id = 1; id <= uint32_t(GetStatusItemLimit(0)); ++id)
        if (IsItemAvailable(1, id)) MaskSet(buffer, size, id);
    for (uint32_t id = 257; id <= uint32_t(GetStatusItemLimit(1)); ++id)
        if (IsItemAvailable(1, id)) MaskSet(buffer, size, id);
    return size;
}

int32_t CallCapabilityProc(int32_t handle, uint32_t id, void* buffer) {
    PrinterContext* ctx = ContextOfHandle(handle);
    if (!ctx) return -1;
    const CapabilityItemRow* row = FindCapabilityRow(id);
    if (!row || !row->supported || !row->proc) return 0;
    CallPrinter printer(ctx, 0);
    if (!printer.ok()) {
        SetApiError(ctx, 100);
        return -1;
    }
    if (IsGuardedId(id)) {
        const bool skip = id == 8 && core::IsFeatureEnabled(core::kSwitchPrivateColor);
        if (!skip && !IsFeatureOnPage(ctx, row->guard)) return 0;
    }
    if (IsTerminalRefusedId(id) && IsTerminalSession(ctx)) return 0;
    const int32_t remembered = GetApiErrorOf(ctx);
    SetApiError(ctx, 100);
    int32_t result;
    if (buffer && IsListForm(row->form)) {
        // The caller's buffer holds what the size call reported: a list that
        // has grown since (another process added a stamp or a preset) is
        // refused rather than written past the buffer's end.
        const int32_t reported = Ledger().Reported(handle, id);
        const int32_t now = row->proc(ctx, id, nullptr);
        if (reported < 0 || now > reported) result = -1;
        else result = row->proc(ctx, id, buffer);
        if (result > reported) result = -1;  // cannot happen once now <= reported; kept as the rule
    } else {
        result = row->proc(ctx, id, buffer);
        if (!buffer && IsListForm(row->form)) Ledger().Remember(handle, id, result);
    }
    if (result != -1) SetApiError(ctx, remembered);
    return result;
}

// ---- list builders ----------------------------------------------------------------

int PutAnsiSlot(char* slot, int width, const WCHAR* text) {
    if (!slot || width < 1) return 0;
    int length = 0;
    while (text && text[length]) ++length;
    if (length == 0) {
        slot[0] = 0;
        return 1;
    }
    std::vector<char> ansi(size_t(length) * 2 + 2, 0);
    const int n = WideCharToMultiByte(CP_ACP, 0, text, length, ansi.data(), int(ansi.size()), nullptr, nullptr);
    if (n <= 0 || n > width - 1) return 0;
    std::memcpy(slot, ansi.data(), size_t(n));
    slot[n] = 0;
    return 1;
}

int32_t OutputTrayList(const int32_t* values, int n, uint32_t* buffer) {
    int32_t count = 1;
    for (int i = 0; i < n; ++i) count += values[i] != 0 ? 1 : 0;
    if (count <= 2) count = 1;
    if (buffer) {
        buffer[0] = 0;
        int at = 1;
        for (int i = 0; i < n && count > 1; ++i)
            if (values[i] != 0) buffer[at++] = uint32_t(values[i]);
    }
    return count;
}

int32_t CapsValueList(PrinterContext* ctx, uint32_t, uint32_t* buffer, int16_t setting) {
    int n = 0;
    const int reply = core::GetPjlVariableValues(ctx, uint16_t(setting), 0, nullptr, &n);
    if (reply != 1 || n <= 0) return reply == -1 ? -1 : 0;
    // The scratch copy; without it the list cannot be had at all.
    auto* values = static_cast<int32_t*>(core::AllocZeroed(size_t(n) * sizeof(int32_t)));
    if (!values) return -1;
    int got = 0;
    int32_t count = -1;
    if (core::GetPjlVariableValues(ctx, uint16_t(setting), n, values, &got) == 0 && got == n) {
        if (setting != rdmOutputTrayID) {
            if (buffer) std::memcpy(buffer, values, size_t(n) * 4);
            count = n;
        } else {
            count = OutputTrayList(values, n, buffer);
        }
    }
    core::FreeMemory(values);
    return count;
}

int32_t CapsShownValues(PrinterContext* ctx, uint32_t, uint32_t* buffer, int16_t setting) {
    return core::GetShownOptionValues(ctx, reinterpret_cast<int32_t*>(buffer), uint16_t(setting));
}

namespace {

int OptionNumbers16(PrinterContext* ctx, uint16_t* buffer, int16_t setting, OptionSource source) {
    return source == kOptionsOfBins ? core::GetBinNumbers(ctx, buffer, uint16_t(setting))
                                    : core::GetPaperNumbers(ctx, buffer, uint16_t(setting));
}
int OptionNamesWide(PrinterContext* ctx, WCHAR* buffer, int chars, int16_t setting, OptionSource source) {
    return source == kOptionsOfBins ? core::GetBinNames(ctx, buffer, chars, uint16_t(setting))
                                    : core::GetPaperNames(ctx, buffer, chars, uint16_t(setting));
}

}  // namespace

int32_t WidenOptionValues(PrinterContext* ctx, uint32_t* buffer, int16_t setting, OptionSource source) {
    if (source == kOptionsOfList) return ListOptionValues(ctx, buffer, setting);
    const int n = OptionNumbers16(ctx, nullptr, setting, source);
    if (n <= 0 || !buffer) return n;
    std::vector<uint16_t> values(size_t(n), 0);
    if (OptionNumbers16(ctx, values.data(), setting, source) != n) return -1;
    for (int i = 0; i < n; ++i) buffer[i] = values[size_t(i)];
    return n;
}

int32_t ConvertOptionNames(PrinterContext* ctx, char* buffer, int width, int16_t setting, OptionSource source) {
    if (source == kOptionsOfList) return ListOptionNames(ctx, buffer, width, setting);
    const int n = OptionNamesWide(ctx, nullptr, width, setting, source);
    if (n <= 0 || !buffer) return n;
    std::vector<WCHAR> names(size_t(n) * size_t(width) + 1, 0);
    if (OptionNamesWide(ctx, names.data(), width, setting, source) != n) return -1;
    std::vector<WCHAR> one(size_t(width) + 1, 0);
    for (int i = 0; i < n; ++i) {
        std::memcpy(one.data(), names.data() + size_t(i) * size_t(width), size_t(width) * sizeof(WCHAR));
        one[size_t(width)] = 0;
        if (!PutAnsiSlot(buffer + size_t(i) * size_t(width), width, one.data())) return -1;
    }
    return n;
}

int32_t CapsNameList(PrinterContext* ctx, uint32_t id, char* buffer, int16_t setting, int width, OptionSource source) {
    const int32_t n = CapsValueList(ctx, id, nullptr, setting);
    if (n <= 0) return -1;
    if (!buffer) return n;
    std::vector<uint32_t> values(size_t(n), 0);
    if (CapsValueList(ctx, id, values.data(), setting) != n) return -1;
    // The option numbers and names must agree in number. A setting without
    // model options (both answer -1) names every value with the general text.
    int options = WidenOptionValues(ctx, nullptr, setting, source);
    if (ConvertOptionNames(ctx, nullptr, width, setting, source) != options) return -1;
    if (options < 0) options = 0;
    std::vector<uint32_t> numbers(size_t(options), 0);
    std::vector<char> names(size_t(options) * size_t(width), 0);
    if (options > 0 && (WidenOptionValues(ctx, numbers.data(), setting, source) != options ||
                        ConvertOptionNames(ctx, names.data(), width, setting, source) != options))
        return -1;
    int32_t result = n;
    for (int32_t i = 0; i < n; ++i) {
        char* slot = buffer + size_t(i) * size_t(width);
        int found = -1;
        for (int k = 0; k < options && found < 0; ++k)
            if (numbers[size_t(k)] == values[size_t(i)]) found = k;
        if (found >= 0) {
            const char* name = names.data() + size_t(found) * size_t(width);
            const size_t length = strnlen(name, size_t(width) - 1);
            std::memcpy(slot, name, length);
            slot[length] = 0;
            continue;
        }
        // A value without a model option gets the general "unknown" text.
        WCHAR text[kNameTextChars] = {};
        core::LoadResourceString(ctx, 204, text, kNameTextChars, 0);
        if (!PutAnsiSlot(slot, width, text)) result = -1;
    }
    return result;
}

int32_t CapsValueMapNames(PrinterContext* ctx, uint32_t id, char* buffer, int16_t setting, int width, int mode) {
    const int32_t n = CapsShownValues(ctx, id, nullptr, setting);
    if (n <= 0) return -1;
    if (!buffer) return n;
    if (mode != 0 && mode != 1) return -1;
    std::vector<uint32_t> values(size_t(n), 0);
    if (CapsShownValues(ctx, id, values.data(), setting) != n) return -1;
    const core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(setting));
    const core::ValueMapEntry* map = d && d->mapInfo ? d->mapInfo->valueMap : nullptr;
    int32_t result = n;
    for (int32_t i = 0; i < n && map; ++i) {
        char* slot = buffer + size_t(i) * size_t(width);
        for (const core::ValueMapEntry* e = map; e->option != 0; ++e) {
            if (e->stored != values[size_t(i)]) continue;
            uint16_t string = 0;
            if (mode == 1) {
                string = e->option;
            } else {
                for (const CapsNameTranslationRow* t = kNameTranslation; t->mapString; ++t)
                    if (t->mapString == e->option) {
                        string = t->nameString;
                        break;
                    }
                if (!string) continue;
            }
            WCHAR text[kNameTextChars] = {};
            core::LoadResourceString(ctx, string, text, kNameTextChars, 0);
            if (!PutAnsiSlot(slot, width, text)) result = -1;
            if (mode == 1) break;
        }
    }
    return result;
}

}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer) {
    if (handle == 0) return -1;
    const uint32_t item = uint32_t(id);
    // A record stays the caller's after its handle is closed: any nonzero
    // handle frees it.
    if (item == kCapsFreeAll) return FreeAllCapabilities(buffer);
    if (!ContextOfHandle(handle)) return -1;
    if (item == 0) return GetStatusAvailabilityBitmap(static_cast<uint8_t*>(buffer));
    if (item == kCapsGatherAll) return GatherAllCapabilities(handle);
    if (!IsItemAvailable(0, item)) return 0;
    return CallCapabilityProc(handle, item, buffer);
}

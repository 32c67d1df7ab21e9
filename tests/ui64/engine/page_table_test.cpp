// The module's page table against the ids the engine's code names, the kinds
// of the control-kind table, the symbol table, and the dialog templates of the
// compiled resource library (Dalvexus.dll): every row has its child in the
// page's template, and no child overlaps another or leaves the template.
#include "ui64/engine/page_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/context/hooks.h"
#include "common/settings/setting_table.h"
#include "tests/support/machine_fixture.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/messages.h"
#include "ui64/ui_context.h"

namespace {

namespace fs = std::filesystem;
using core::ControlDescriptor;
using core::PageDescriptor;
namespace pid = core::pid;
namespace cid = core::cid;

// The driver directory as the test machine names it; SetUp creates it through Host and copies the
// resource library into it before loading the library.
const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// Pages and controls the engine's page-specific code and the feature modules
// name by id ({page, control}; control 0: the page alone).
const std::vector<std::pair<int, int>> kNamedIds = {
    {1001, 2001}, {1001, 2002}, {1001, 2003}, {1001, 2007}, {1001, 2011}, {1001, 2017}, {1001, 2023},
    {1001, 2034}, {1001, 2408}, {1001, 3010}, {1001, 3240},
    {1002, 2007}, {1002, 2017}, {1002, 2036}, {1002, 2037}, {1002, 2038}, {1002, 2053}, {1002, 2066},
    {1002, 2039}, {1002, 2070}, {1002, 2388}, {1002, 3238},
    {1003, 2078}, {1003, 2079}, {1003, 2080}, {1003, 2085}, {1003, 2087}, {1003, 2088}, {1003, 2089},
    {1003, 2090}, {1003, 2091}, {1003, 2092}, {1003, 2093}, {1003, 2389}, {1003, 2406}, {1003, 2407},
    {1004, 2095}, {1004, 2096}, {1004, 2097}, {1004, 2100}, {1004, 2101}, {1004, 2102}, {1004, 2107},
    {1004, 2390}, {1003, 2039}, {1004, 2039},
    {1005, 2109}, {1005, 2114}, {1005, 2115}, {1005, 2391}, {1005, 3241}, {1005, 3242},
    {1006, 2122}, {1006, 2126}, {1006, 2127}, {1006, 2128}, {1006, 2133}, {1006, 2134}, {1006, 2136},
    {1007, 2139}, {1007, 2140}, {1007, 2141}, {1007, 2142}, {1007, 2143}, {1007, 2144}, {1007, 2145},
    {1007, 2146}, {1007, 2148}, {1007, 2705}, {1007, 8},
    {1009, 2380}, {1009, 2382}, {1009, 2384}, {1009, 2385},
    {1010, 2152}, {1010, 2410}, {1010, 2411}, {1010, 2412}, {1010, 2413}, {1010, 2112}, {1010, 2160},
    {1010, 2570}, {1010, 2241},
    {1011, 1}, {1011, 2164}, {1011, 2166}, {1011, 2168}, {1011, 2170}, {1011, 2173}, {1011, 2175}, {1011, 2176},
    {1011, 2551},
    {1013, 2182}, {1013, 2183},
    {1017, 1}, {1017, 2217}, {1017, 2220}, {1017, 2221}, {1017, 2224}, {1017, 2225}, {1017, 2227},
    {1017, 2364}, {1017, 2365}, {1017, 2679}, {1017, 2680},
    {1019, 1}, {1019, 2241}, {1019, 2243}, {1019, 2245}, {1019, 2423}, {1019, 2532}, {1019, 2533},
    {1019, 3235},
    {1021, 2256}, {1021, 2258}, {1021, 2260}, {1021, 2281}, {1021, 2574}, {1021, 2632}, {1021, 2820},
    {1022, 2310}, {1022, 2312}, {1022, 2314}, {1022, 2330},
    {1023, 1}, {1023, 2339}, {1023, 2341}, {1023, 2347},
    {1025, 2361}, {1025, 2815},
    {1032, 1}, {1032, 2452}, {1032, 2453},
    {1033, 2455}, {1033, 2457},
    {1037, 1}, {1037, 2581}, {1037, 2584}, {1037, 2586},
    {1038, 2249}, {1038, 2263}, {1038, 2264}, {1038, 2266}, {1038, 2267}, {1038, 2269}, {1038, 2270},
    {1038, 2272}, {1038, 2273}, {1038, 2274}, {1038, 2275}, {1038, 2276}, {1038, 2277},
    {1039, 2667},
    {1041, 1}, {1041, 2682}, {1041, 2685}, {1041, 2689}, {1041, 2692}, {1041, 2697}, {1041, 2701},
    {1041, 2702}, {1041, 2704},
    {1042, 2713}, {1042, 2714}, {1042, 2715}, {1042, 2726}, {1042, 2733},
    {1044, 2462}, {1044, 2463}, {1044, 2771}, {1044, 2772}, {1044, 2776}, {1044, 2782}, {1044, 2800},
    {4004, 2284}, {4004, 2285}, {4004, 2286}, {4004, 2287}, {4004, 2289}, {4004, 2290}, {4004, 2384}, {4004, 2385},
    {4016, 2921}, {4016, 2922}, {4016, 2923}, {4016, 2924},
    {4017, 2935}, {4017, 2941}, {4017, 2948}, {4017, 2973},
    {4019, 2985}, {4019, 2986}, {4019, 2988},
    {4024, 3029}, {4024, 3031}, {4024, 3032}, {4024, 3034}, {4024, 3035}, {4024, 3037}, {4024, 3038},
    {4027, 3086},
    {4030, 3112}, {4030, 3113}, {4030, 3114}, {4030, 3115},
    {4031, 1}, {4031, 3141}, {4031, 3142}, {4031, 3143}, {4031, 3144}, {4031, 3145}, {4031, 3146},
    {4031, 3147}, {4031, 3148}, {4031, 3149}, {4031, 3150}, {4031, 3151}, {4031, 3152}, {4031, 3153},
    {4031, 3154}, {4031, 3156}, {4031, 3157}, {4031, 3158}, {4031, 3233},
    {4032, 3164}, {1042, 2813}, {1044, 2792}, {1044, 2802}, {1044, 2803},
};

// The kinds of the control-kind table, less those no row of the static table
// may use (the label kinds 5, 6, 44-46, 64, 65, 83, 101, 102, the picture
// kind 3, the text button 24, the password edit 62, the trackbar 85 and the
// tab control 104), and the list view a feature module fills (106, no kind
// of the table).
const std::set<int> kUsableKinds = {1, 2, 4, 21, 22, 41, 42, 43, 47, 48, 49, 50, 61, 63, 23, 81, 82, 84, 105, 106};
// Kinds that show and change a setting: their symbol must lead to one.
const std::set<int> kValueKinds = {22, 41, 42, 43, 47, 48, 49, 50, 61, 63, 23, 81, 82, 84, 106};

// Value controls whose own symbol stands for no setting: the model fix-up
// gives them the symbol of another control (the preset name edits and boxes
// of the dialogs and master-printing tabs, the TrueType lists), or a feature
// module fills and reads them itself (the custom-size entries, the chapter
// list, the density page, the four settings summaries).
const std::set<std::pair<int, int>> kBoundElsewhere = {
    {1001, 2408}, {1032, 2453}, {4016, 2921}, {4016, 2924}, {4030, 3112}, {4030, 3113},
    {1009, 2384}, {1009, 2385}, {4004, 2384}, {4004, 2385}, {1017, 2364}, {1044, 2800},
    {4024, 3029}, {4024, 3031}, {4024, 3032}, {4024, 3034}, {4024, 3035}, {4024, 3037}, {4024, 3038},
    {4032, 3164}, {1042, 2813}, {1007, 2148}, {1020, 2248}, {4027, 3086},
};
// Pages of a feature the sample model lacks: their symbols stand for no
// setting of the core's table (the perfect-binding dialog).
const std::set<int> kPagesWithoutSettings = {4035};

// Every page id named in page_table.h with its page symbol.
const std::vector<std::pair<std::uint16_t, const char*>> kNamedPages = {
    {pid::kPreset, "ZKT_IDD_PRESET"},
    {pid::kBasic, "ZKT_IDD_BASIC"},
    {pid::kEdit, "ZKT_IDD_EDIT"},
    {pid::kFinish, "ZKT_IDD_FINISH"},
    {pid::kOthers, "ZKT_IDD_OTHERS"},
    {pid::kPrintQuality, "ZKT_IDD_PRINTQUALITY"},
    {pid::kMaintenance, "ZKT_IDD_MAINTENANCE"},
    {pid::kTtf, "ZKT_IDD_TTF"},
    {pid::kDialogInit, "ZKT_IDD_DIALOG_INIT"},
    {pid::kDialogOption, "ZKT_IDD_DIALOG_OPTION"},
    {pid::kDialogUnit, "ZKT_IDD_DIALOG_UNIT"},
    {pid::kDialogFreeSize, "ZKT_IDD_DIALOG_FREESIZE"},
    {pid::kDialogPrintType, "ZKT_IDD_DIALOG_PRINTTYPE"},
    {pid::kDialogStatus, "ZKT_IDD_DIALOG_STATUS"},
    {pid::kDialogUserPqc, "ZKT_IDD_DIALOG_USER_PQC"},
    {pid::kDialogStampChar, "ZKT_IDD_DIALOG_STAMP_CHAR"},
    {pid::kDialogStampImage, "ZKT_IDD_DIALOG_STAMP_IMAGE"},
    {pid::kDialogVersion, "ZKT_IDD_DIALOG_VERSION"},
    {pid::kDialogSavePreset, "ZKT_IDD_DIALOG_SAVE_PRESET"},
    {pid::kDialogSaveUser, "ZKT_IDD_DIALOG_SAVE_USER"},
    {pid::kDialogOverlay, "ZKT_IDD_DIALOG_OVERLAY"},
    {pid::kDialogUserBalance, "ZKT_IDD_DIALOG_USER_BALANCE"},
    {pid::kDialogInputHfString, "ZKT_IDD_DIALOG_INPUT_HFSTRING"},
    {pid::kDialogFreeSizeInput, "ZKT_IDD_DIALOG_FREESIZE_INPUT"},
    {pid::kCvrMark, "ZKT_IDD_CVRMARK"},
    {pid::kDialogChapter, "ZKT_IDD_DIALOG_CHAPTER"},
    {pid::kDialogUserTtf, "ZKT_IDD_DIALOG_USER_TTF"},
    {pid::kMasterPrint, "ZKT_IDD_MASTERPRINT"},
    {pid::kDialogIllegalCopyProtect, "ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT"},
    {pid::kAdvanced, "ZKT_IDD_ADVANCED"},
    {pid::kDialogDensity, "ZKT_IDD_DIALOG_DENSITY"},
    {pid::kDialogVersion2, "ZKT_IDD_DIALOG_VERSION2"},
    {pid::kMasterPrint2, "ZKT_IDD_MASTERPRINT2"},
    {pid::kDialogLimitation, "ZKT_IDD_DIALOG_LIMITATION"},
    {pid::kDialogLimitationStatus, "ZKT_IDD_DIALOG_LIMITATION_STATUS"},
    {pid::kDialogPrintPost, "ZKT_IDD_DIALOG_PRINTPOST"},
    {pid::kDialogMargin, "ZKT_IDD_DIALOG_MARGIN"},
    {pid::kDialogUserCodeInput, "ZKT_IDD_DIALOG_USERCODE_INPUT"},
    {pid::kDialogUserCodeConfirmation, "ZKT_IDD_DIALOG_USERCODE_CONFIRMATION"},
    {pid::kDialogHiddenFunc, "ZKT_IDD_DIALOG_HIDDEN_FUNC"},
    {pid::kDialogPasswordInput, "ZKT_IDD_DIALOG_PASSWORD_INPUT"},
    {pid::kDialogUserIcmMode, "ZKT_IDD_DIALOG_USER_ICMMODE"},
    {pid::kCmmAddProfile, "ZKT_IDD_CMMADDPROFILE"},
    {pid::kCmmModProfile, "ZKT_IDD_CMMMODPROFILE"},
    {pid::kDialogAtPasswordInput, "ZKT_IDD_DIALOG_ATPASSWORD_INPUT"},
    {pid::kDialogNetworkKeyInput, "ZKT_IDD_DIALOG_NETWORK_KEY_INPUT"},
    {pid::kDialogAuthentication, "ZKT_IDD_DIALOG_AUTHENTICATION"},
    {pid::kDialogDiskLimit, "ZKT_IDD_DIALOG_DISKLIMIT"},
    {pid::kDialogPerfectBind, "ZKT_IDD_DIALOG_PERFECTBIND"},
};
// Every control id named in page_table.h that is a row of the static table,
// with a page it is on and its symbol there.
const std::vector<std::tuple<std::uint16_t, std::uint16_t, const char*>> kNamedControls = {
    {pid::kPreset, cid::kPresetIconList, "ZKT_IDC_PRESET_ICONLIST"},
    {pid::kPreset, cid::kPresetButtonMaintenance, "ZKT_IDC_PRESET_BUTTON_MAINTENANCE"},
    {pid::kPreset, cid::kPresetButtonChange, "ZKT_IDC_PRESET_BUTTON_CHANGE"},
    {pid::kPreset, cid::kPresetChoiceSourceTray, "ZKT_IDC_PRESET_CHOICE_SOURCETRAY"},
    {pid::kPreset, cid::kPresetChoiceOutput, "ZKT_IDC_PRESET_CHOICE_OUTPUT"},
    {pid::kPreset, cid::kPresetChoicePaperSize, "ZKT_IDC_PRESET_CHOICE_PAPERSIZE"},
    {pid::kPreset, cid::kPresetChoicePrintSize, "ZKT_IDC_PRESET_CHOICE_PRINTSIZE"},
    {pid::kPreset, cid::kPresetChoicePrintType, "ZKT_IDC_PRESET_CHOICE_PRINTTYPE"},
    {pid::kPreset, cid::kPresetEditPresetName, "ZKT_IDC_PRESET_EDIT_PRESETNAME"},
    {pid::kPreset, cid::kPresetStatusBillingCode, "ZKT_IDC_PRESET_STATUS_BILLINGCODE"},
    {pid::kBasic, cid::kBasicChoicePresetName, "ZKT_IDC_BASIC_CHOICE_PRESETNAME"},
    {pid::kBasic, cid::kBasicButtonMaintenance, "ZKT_IDC_BASIC_BUTTON_MAINTENANCE"},
    {pid::kBasic, cid::kBasicButtonPresetSave, "ZKT_IDC_BASIC_BUTTON_PRESETSAVE"},
    {pid::kBasic, cid::kBasicChoicePrintType, "ZKT_IDC_PRESET_CHOICE_PRINTTYPE"},
    {pid::kBasic, cid::kBasicChoicePrintSize, "ZKT_IDC_PRESET_CHOICE_PRINTSIZE"},
    {pid::kBasic, cid::kBasicChoiceOutput, "ZKT_IDC_PRESET_CHOICE_OUTPUT"},
    {pid::kBasic, cid::kBasicEditName, "ZKT_IDC_BASIC_EDIT_NAME"},
    {pid::kBasic, cid::kBasicStatusBillingCode, "ZKT_IDC_BASIC_STATUS_BILLINGCODE"},
    {pid::kBasic, cid::kBasicPagePreview, "ZKT_IDC_BASIC_STATIC_PREVIEW"},
    {pid::kEdit, cid::kEditChoicePresetName, "ZKT_IDC_EDIT_CHOICE_PRESETNAME"},
    {pid::kEdit, cid::kEditButtonMaintenance, "ZKT_IDC_EDIT_BUTTON_MAINTENANCE"},
    {pid::kEdit, cid::kEditButtonPresetSave, "ZKT_IDC_EDIT_BUTTON_PRESETSAVE"},
    {pid::kEdit, cid::kEditChoiceDuplexType, "ZKT_IDC_EDIT_CHOICE_DUPLEX_TYPE"},
    {pid::kEdit, cid::kEditChoiceNupType, "ZKT_IDC_EDIT_CHOICE_NUP_TYPE"},
    {pid::kEdit, cid::kEditChoiceStamp, "ZKT_IDC_EDIT_CHOICE_STAMP"},
    {pid::kEdit, cid::kEditEditName, "ZKT_IDC_EDIT_EDIT_NAME"},
    {pid::kEdit, cid::kEditButtonStampDel, "ZKT_IDC_EDIT_BUTTON_STAMP_DEL"},
    {pid::kEdit, cid::kEditButtonOverlay, "ZKT_IDC_EDIT_BUTTON_OVERLAY"},
    {pid::kFinish, cid::kFinishChoicePresetName, "ZKT_IDC_FINISH_CHOICE_PRESETNAME"},
    {pid::kFinish, cid::kFinishButtonMaintenance, "ZKT_IDC_FINISH_BUTTON_MAINTENANCE"},
    {pid::kFinish, cid::kFinishButtonPresetSave, "ZKT_IDC_FINISH_BUTTON_PRESETSAVE"},
    {pid::kFinish, cid::kFinishChoiceStapleType, "ZKT_IDC_FINISH_CHOICE_STAPLE_TYPE"},
    {pid::kFinish, cid::kFinishChoiceStaple, "ZKT_IDC_FINISH_CHOICE_STAPLE"},
    {pid::kFinish, cid::kFinishChoicePunchType, "ZKT_IDC_FINISH_CHOICE_PUNCH_TYPE"},
    {pid::kFinish, cid::kFinishEditName, "ZKT_IDC_FINISH_EDIT_NAME"},
    {pid::kOthers, cid::kOthersChoicePresetName, "ZKT_IDC_OTHERS_CHOICE_PRESETNAME"},
    {pid::kOthers, cid::kOthersButtonMaintenance, "ZKT_IDC_OTHERS_BUTTON_MAINTENANCE"},
    {pid::kOthers, cid::kOthersButtonPresetSave, "ZKT_IDC_OTHERS_BUTTON_PRESETSAVE"},
    {pid::kOthers, cid::kOthersEditName, "ZKT_IDC_OTHERS_EDIT_NAME"},
    {pid::kPrintQuality, cid::kPrintQualityChoiceUserType, "ZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE"},
    {pid::kMaintenance, cid::kMaintenanceIconList, "ZKT_IDC_MAINTENANCE_ICONLIST"},
    {pid::kMaintenance, cid::kMaintenanceButtonPresetDelete, "ZKT_IDC_MAINTENANCE_BUTTON_PRESET_DELETE"},
    {pid::kMaintenance, cid::kMaintenanceButtonMoveBack, "ZKT_IDC_MAINTENANCE_BUTTON_MOVEBACK"},
    {pid::kMaintenance, cid::kMaintenanceButtonMoveNext, "ZKT_IDC_MAINTENANCE_BUTTON_MOVENEXT"},
    {pid::kMaintenance, cid::kMaintenanceEditPresetName, "ZKT_IDC_MAINTENANCE_EDIT_PRESETNAME"},
    {pid::kMaintenance, cid::kMaintenanceEditHelp, "ZKT_IDC_MAINTENANCE_EDIT_HELP"},
    {pid::kDialogOption, cid::kOptionChoiceOption, "ZKT_IDC_OPTION_CHOICE_OPTION"},
    {pid::kDialogOption, cid::kOptionChoiceSource, "ZKT_IDC_OPTION_CHOICE_SOURCE"},
    {pid::kDialogOption, cid::kOptionChoicePaperSize, "ZKT_IDC_OPTION_CHOICE_PAPERSIZE"},
    {pid::kDialogOption, cid::kOptionChoicePaperMedia, "ZKT_IDC_OPTION_CHOICE_PAPERMEDIA"},
    {pid::kDialogOption, cid::kOptionButtonDefault, "ZKT_IDC_OPTION_BUTTON_DEFAULT"},
    {pid::kDialogOption, cid::kOptionChoiceTrayLock, "ZKT_IDC_OPTION_CHOICE_TRAYLOCK"},
    {pid::kDialogOption, cid::kOptionRadioPortrait, "ZKT_RADIOLIST_5"},
    {pid::kDialogOption, cid::kOptionRadioLandscape, "ZKT_RADIOLIST_5"},
    {pid::kDialogFreeSize, cid::kFreeSizeEditLengthMm, "ZKT_IDC_FREESIZE_EDIT_LENGTH_MM"},
    {pid::kDialogFreeSize, cid::kFreeSizeChoiceEntry, "ZKT_IDC_FREESIZE_CHOICE_ENTRY"},
    {pid::kDialogFreeSize, cid::kFreeSizeEditName, "ZKT_IDC_FREESIZE_EDIT_NAME"},
    {pid::kDialogFreeSize, cid::kFreeSizeChoiceSourceTray, "ZKT_IDC_FREESIZE_CHOICE_SOURCETRAY"},
    {pid::kDialogFreeSize, cid::kFreeSizeButtonDefault, "ZKT_IDC_FREESIZE_BUTTON_DEFAULT"},
    {pid::kDialogFreeSizeInput, cid::kFreeChoiceSourceTray, "ZKT_IDC_FREE_CHOICE_SOURCETRAY"},
    {pid::kDialogFreeSizeInput, cid::kFreeRadioPortrait, "ZKT_RADIOLIST_19"},
    {pid::kDialogFreeSizeInput, cid::kFreeRadioLandscape, "ZKT_RADIOLIST_19"},
    {pid::kDialogFreeSizeInput, cid::kFreeButtonDefault, "ZKT_IDC_FREE_BUTTON_DEFAULT"},
    {pid::kDialogFreeSize, cid::kFreeSizeSpinLengthMm, "ZKT_IDC_FREESIZE_SPIN_LENGTH_MM"},
    {pid::kDialogFreeSize, cid::kFreeSizeEditWidthMm, "ZKT_IDC_FREESIZE_EDIT_WIDTH_MM"},
    {pid::kDialogFreeSize, cid::kFreeSizeSpinWidthMm, "ZKT_IDC_FREESIZE_SPIN_WIDTH_MM"},
    {pid::kDialogPrintType, cid::kPrintTypeEditName, "ZKT_IDC_PRINTTYPE_EDIT_NAME"},
    {pid::kDialogPrintType, cid::kPrintTypeEditOwner, "ZKT_IDC_PRINTTYPE_EDIT_OWNER"},
    {pid::kDialogPrintType, cid::kPrintTypeEditDocument, "ZKT_IDC_PRINTTYPE_EDIT_DOCUMENT"},
    {pid::kDialogPrintType, cid::kPrintTypeEditBillingCode, "ZKT_IDC_PRINTTYPE_EDIT_BILLINGCODE"},
    {pid::kDialogUserPqc, cid::kUserQualityEditName, "ZKT_IDC_USER_QUALITY_EDIT_NAME"},
    {pid::kDialogUserBalance, cid::kUserQualitySample, "ZKT_IDC_USER_QUALITY_SAMPLE"},
    {pid::kDialogUserBalance, cid::kUserQualityScrollBarBrightness, "ZKT_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS"},
    {pid::kDialogUserBalance, cid::kUserQualityScrollBarContrast, "ZKT_IDC_USER_QUALITY_SCROLLBAR_CONTRAST"},
    {pid::kDialogUserBalance, cid::kUserQualityScrollBarSaturation, "ZKT_IDC_USER_QUALITY_SCROLLBAR_SATURATION"},
    {pid::kDialogUserBalance, cid::kUserQualityScrollBarColorBalanceR, "ZKT_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER"},
    {pid::kDialogUserBalance, cid::kUserQualityScrollBarColorBalanceG, "ZKT_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG"},
    {pid::kDialogUserBalance, cid::kUserQualityScrollBarColorBalanceB, "ZKT_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB"},
    {pid::kTtf, cid::kTtfChoiceTtf, "ZKT_IDC_TTF_CHOICE_TTF"},
    {pid::kTtf, cid::kTtfChoiceDeviceFont, "ZKT_IDC_TTF_CHOICE_DEVICEFONT"},
    {pid::kTtf, cid::kTtfStaticDevice, "ZKT_IDC_TTF_STATIC_DEVICE"},
    {pid::kTtf, cid::kTtfSelectTtf, "ZKT_IDC_TTF_SELECT_TTF"},
    {pid::kDialogUserTtf, cid::kTtfChoiceTtf2, "ZKT_IDC_TTF_CHOICE_TTF2"},
    {pid::kDialogUserTtf, cid::kTtfChoiceDeviceFont2, "ZKT_IDC_TTF_CHOICE_DEVICEFONT2"},
    {pid::kDialogStampChar, cid::kStampCharEditName, "ZKT_IDC_STAMP_CHAR_EDIT_NAME"},
    {pid::kDialogStampImage, cid::kStampImageEditName, "ZKT_IDC_STAMP_IMAGE_EDIT_NAME"},
    {pid::kDialogStampImage, cid::kStampImageEditFile, "ZKT_IDC_STAMP_IMAGE_EDIT_FILE"},
    {pid::kDialogOverlay, cid::kOverlayEditName, "ZKT_IDC_OVERLAY_EDIT_NAME"},
    {pid::kDialogOverlay, cid::kOverlayEditFile, "ZKT_IDC_OVERLAY_EDIT_FILE"},
    {pid::kDialogVersion, cid::kVersionEditUserCode, "ZKT_IDC_VERSION_EDIT_USERCODE"},
    {pid::kDialogSavePreset, cid::kSavePresetEditPresetName, "ZKT_IDC_SAVE_PRESET_EDIT_PRESETNAME"},
    {pid::kDialogSavePreset, cid::kSavePresetEditHelp, "ZKT_IDC_SAVE_PRESET_EDIT_HELP"},
    {pid::kDialogSaveUser, cid::kSaveUserEditName, "ZKT_IDC_SAVE_USER_EDIT_NAME"},
    {pid::kDialogSaveUser, cid::kSaveUserChoiceUserType, "ZKT_IDC_SAVE_USER_CHOICE_USER_TYPE"},
    {pid::kDialogInputHfString, cid::kInputHfEditString, "ZKT_IDC_INPUT_HF_EDIT_STRING"},
    {pid::kCvrMark, cid::kCvrMarkChoicePresetName, "ZKT_IDC_CVRMARK_CHOICE_PRESETNAME"},
    {pid::kCvrMark, cid::kCvrMarkButtonMaintenance, "ZKT_IDC_CVRMARK_BUTTON_MAINTENANCE"},
    {pid::kCvrMark, cid::kCvrMarkButtonPresetSave, "ZKT_IDC_CVRMARK_BUTTON_PRESETSAVE"},
    {pid::kCvrMark, cid::kCvrMarkEditName, "ZKT_IDC_CVRMARK_EDIT_NAME"},
    {pid::kMasterPrint, cid::kMasterPrintChoicePresetName, "ZKT_IDC_MASTERPRINT_CHOICE_PRESETNAME"},
    {pid::kMasterPrint, cid::kMasterPrintButtonMaintenance, "ZKT_IDC_MASTERPRINT_BUTTON_MAINTENANCE"},
    {pid::kMasterPrint, cid::kMasterPrintButtonPresetSave, "ZKT_IDC_MASTERPRINT_BUTTON_PRESETSAVE"},
    {pid::kMasterPrint, cid::kMasterPrintEditName, "ZKT_IDC_MASTERPRINT_EDIT_NAME"},
    {pid::kMasterPrint2, cid::kMasterPrint2ChoicePresetName, "ZKT_IDC_MASTERPRINT2_CHOICE_PRESETNAME"},
    {pid::kMasterPrint2, cid::kMasterPrint2EditName, "ZKT_IDC_MASTERPRINT2_EDIT_NAME"},
    {pid::kMasterPrint2, cid::kMasterPrint2ButtonMaintenance, "ZKT_IDC_MASTERPRINT2_BUTTON_MAINTENANCE"},
    {pid::kMasterPrint2, cid::kMasterPrint2ButtonPresetSave, "ZKT_IDC_MASTERPRINT2_BUTTON_PRESETSAVE"},
    {pid::kDialogIllegalCopyProtect, cid::kIllegalCopyProtectEditDensity, "ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY"},
    {pid::kDialogIllegalCopyProtect, cid::kIllegalCopyProtectChoicePattern,
     "ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN"},
    {pid::kAdvanced, cid::kAdvancedEditNetworkKey, "ZKT_IDC_ADVANCED_EDIT_NETWORK_KEY"},
    {pid::kDialogDensity, cid::kDensityEditText, "ZKT_IDC_DENSITY_EDIT_TEXT"},
    {pid::kDialogDensity, cid::kDensityEditLine, "ZKT_IDC_DENSITY_EDIT_LINE"},
    {pid::kDialogDensity, cid::kDensityEditPhoto, "ZKT_IDC_DENSITY_EDIT_PHOTO"},
    {pid::kPreset, cid::kPresetButtonDefault, "ZKT_IDC_PRESET_BUTTON_DEFAULT"},
    {pid::kEdit, cid::kEditChoiceNupKind, "ZKT_IDC_EDIT_CHOICE_NUP_KIND"},
    {pid::kEdit, cid::kEditButtonStamp, "ZKT_IDC_EDIT_BUTTON_STAMP"},
    {pid::kEdit, cid::kEditButtonCharStamp, "ZKT_IDC_EDIT_BUTTON_CHARSTAMP"},
    {pid::kEdit, cid::kEditButtonImageStamp, "ZKT_IDC_EDIT_BUTTON_IMAGESTAMP"},
    {pid::kEdit, cid::kEditButtonDefault, "ZKT_IDC_EDIT_BUTTON_DEFAULT"},
    {pid::kFinish, cid::kFinishButtonFolding, "ZKT_IDC_FINISH_BUTTON_FOLDING"},
    {pid::kDialogInit, cid::kInitButtonOption, "ZKT_IDC_INIT_BUTTON_OPTION"},
    {pid::kPrintQuality, cid::kPrintQualityRadioDefault, "ZKT_RADIOLIST_3"},
    {pid::kPrintQuality, cid::kPrintQualityChoiceUser, "ZKT_IDC_PRINTQUALITY_CHOICE_USER"},
    {pid::kPrintQuality, cid::kPrintQualityButtonUser, "ZKT_IDC_PRINTQUALITY_BUTTON_USER"},
    {pid::kMaintenance, cid::kMaintenanceButtonRefresh, "ZKT_IDC_MAINTENANCE_BUTTON_REFRESH"},
    {pid::kMaintenance, cid::kMaintenanceButtonPresetLoad, "ZKT_IDC_MAINTENANCE_BUTTON_PRESET_LOAD"},
    {pid::kMaintenance, cid::kMaintenanceStatus, "ZKT_IDC_MAINTENANCE_STATUS"},
    {pid::kDialogInit, cid::kInitChoicePrintArea, "ZKT_IDC_INIT_CHOICE_PRINTAREA"},
    {pid::kDialogInit, cid::kInitButtonAction, "ZKT_IDC_INIT_BUTTON_ACTION"},
    {pid::kDialogPrintPost, cid::kPrintPostEditTrayName1, "ZKT_IDC_PRINTPOST_EDIT_TRAYNAME1"},
    {pid::kDialogInit, cid::kPrintTypeEditUserId, "ZKT_IDC_PRINTTYPE_EDIT_USERID"},
    {pid::kDialogPrintType, cid::kPrintTypeEditPassword, "ZKT_IDC_PRINTTYPE_EDIT_PASSWORD"},
    {pid::kDialogStatus, cid::kStatusList, "ZKT_IDC_STATUS_LIST"},
    {pid::kDialogUserPqc, cid::kUserQualityChoiceIcmMode, "ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE"},
    {pid::kDialogUserTtf, cid::kUserTtfStaticTtf, "ZKT_IDC_USER_TTF_STATIC_TTF"},
    {pid::kDialogStampChar, cid::kStampCharEditChar, "ZKT_IDC_STAMP_CHAR_EDIT_CHAR"},
    {pid::kDialogStampChar, cid::kStampCharChoiceFont, "ZKT_IDC_STAMP_CHAR_CHOICE_FONT"},
    {pid::kDialogStampChar, cid::kStampCharButtonDefault, "ZKT_IDC_STAMP_CHAR_BUTTON_DEFAULT"},
    {pid::kDialogStampImage, cid::kStampImageButtonDefault, "ZKT_IDC_STAMP_IMAGE_BUTTON_DEFAULT"},
    {pid::kDialogMargin, cid::kMarginButtonDefault, "ZKT_IDC_MARGIN_BUTTON_DEFAULT"},
    {pid::kTtf, cid::kTtfStaticTtf, "ZKT_IDC_TTF_STATIC_TTF"},
    {pid::kTtf, cid::kTtfButtonDefault, "ZKT_IDC_TTF_BUTTON_DEFAULT"},
    {pid::kDialogInit, cid::kInitStaticManualTray, "ZKT_IDC_INIT_STATIC_MANUALTRAY"},
    {pid::kDialogChapter, cid::kChapterStaticTray2Cover, "ZKT_IDC_CHAPTER_STATIC_TRAY2_COVER"},
    {pid::kDialogMargin, cid::kMarginButtonUnit, "ZKT_IDC_MARGIN_BUTTON_UNIT"},
    {pid::kDialogPasswordInput, cid::kPasswordInputEditPassword, "ZKT_IDC_PASSWORD_INPUT_EDIT_PASSWORD"},
    {pid::kDialogPrintType, cid::kPrintTypeEditPasswordStored, "ZKT_IDC_PRINTTYPE_EDIT_PASSWORD_STORED"},
    {pid::kDialogInit, cid::kInitStaticMultiTray, "ZKT_IDC_INIT_STATIC_MULTITRAY"},
    {pid::kDialogInit, cid::kInitButtonUserCode, "ZKT_IDC_INIT_BUTTON_USERCODE"},
    {pid::kDialogUserPqc, cid::kIcmChoiceIntent, "ZKT_IDC_ICM_CHOICE_INTENT"},
    {pid::kDialogOverlay, cid::kOverlayButtonDefault, "ZKT_IDC_OVERLAY_BUTTON_DEFAULT"},
    {pid::kDialogUserPqc, cid::kUserQualityChoiceMode, "ZKT_IDC_USER_QUALITY_CHOICE_MODE"},
    {pid::kDialogMargin, cid::kHfChoiceFont, "ZKT_IDC_HF_CHOICE_FONT"},
    {pid::kDialogMargin, cid::kMarginStaticMarginWidthRange, "ZKT_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE"},
    {pid::kMaintenance, cid::kMaintenanceButtonPresetSave, "ZKT_IDC_MAINTENANCE_BUTTON_PRESET_SAVE"},
    {pid::kCmmAddProfile, cid::kCmmEditFile, "ZKT_IDC_CMM_EDIT_FILE"},
    {pid::kCmmAddProfile, cid::kCmmButtonReference, "ZKT_IDC_CMM_BUTTON_REFERENCE"},
    {pid::kDialogInit, cid::kInitChoiceA4Fit, "ZKT_IDC_INIT_CHOICE_A4FIT"},
    {pid::kDialogIllegalCopyProtect, cid::kIllegalCopyProtectChoiceFont, "ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT"},
    {pid::kDialogIllegalCopyProtect, cid::kIllegalCopyProtectButtonDefault, "ZKT_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT"},
    {pid::kAdvanced, cid::kAdvancedChoiceAuthentication, "ZKT_IDC_ADVANCED_CHOICE_AUTHENTICATION"},
    {pid::kAdvanced, cid::kAdvancedChoiceNetwork, "ZKT_IDC_ADVANCED_CHOICE_NETWORK"},
    {pid::kDialogAtPasswordInput, cid::kAtPasswordInputEditPassword, "ZKT_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD"},
    {pid::kDialogNetworkKeyInput, cid::kNetworkKeyInputEditKey, "ZKT_IDC_NETWORK_KEY_INPUT_EDIT_KEY"},
    {pid::kDialogAuthentication, cid::kAuthenticationEditUser, "ZKT_IDC_AUTHENTICATION_EDIT_USER"},
    {pid::kDialogAuthentication, cid::kAuthenticationEditPassword, "ZKT_IDC_AUTHENTICATION_EDIT_PASSWORD"},
    {pid::kPreset, cid::kPresetButtonUtility, "ZKT_IDC_PRESET_BUTTON_UTILITY"},
    {pid::kDialogDensity, cid::kDensityChoiceTypeDensity, "ZKT_IDC_DENSITY_CHOICE_TYPE_DENSITY"},
    {pid::kDialogVersion2, cid::kVersion2StatusList, "ZKT_IDC_VERSION2_STATUS_LIST"},
    {pid::kDialogDiskLimit, cid::kDiskLimitEditDiskLimit, "ZKT_IDC_DISKLIMIT_EDIT_DISKLIMIT"},
    {pid::kDialogLimitation, cid::kLimitationEditSourceTray, "ZKT_IDC_LIMITATION_EDIT_SOURCETRAY"},
    {pid::kDialogLimitation, cid::kLimitationEditPrintType, "ZKT_IDC_LIMITATION_EDIT_PRINT_TYPE"},
    {pid::kDialogLimitation, cid::kLimitationEditMediaType, "ZKT_IDC_LIMITATION_EDIT_MEDIATYPE"},
    {pid::kDialogLimitation, cid::kLimitationChoiceResolution, "ZKT_IDC_LIMITATION_CHOICE_RESOLUTION"},
    {pid::kDialogLimitation, cid::kLimitationEditNup, "ZKT_IDC_LIMITATION_EDIT_NUP"},
    {pid::kDialogLimitation, cid::kLimitationChoiceNupAllEffectively, "ZKT_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY"},
    {pid::kDialogLimitation, cid::kLimitationEditColor, "ZKT_IDC_LIMITATION_EDIT_COLOR"},
    {pid::kDialogLimitation, cid::kLimitationButtonDefault, "ZKT_IDC_LIMITATION_BUTTON_DEFAULT"},
    {pid::kDialogLimitationStatus, cid::kLimitationStatusEditList, "ZKT_IDC_LIMITATION_STATUS_EDIT_LIST"},
    {pid::kDialogMargin, cid::kMarginStaticPoint, "ZKT_IDC_MARGIN_STATIC_POINT"},
    {pid::kOthers, cid::kOthersButtonSave, "ZKT_IDC_OTHERS_BUTTON_SAVE"},
    {pid::kOthers, cid::kOthersButtonRestore, "ZKT_IDC_OTHERS_BUTTON_RESTORE"},
    // The rule that always hides it names the EMF spooling box by this id.
    {pid::kOthers, ui::kAlwaysHiddenControl, "ZKT_IDC_OTHERS_CHOICE_EMFSPOOL"},
};

// Looks a page up in the module's static table by id, narrowing the id to the table's 16-bit form;
// gives null when no page has that id, which every caller turns into a failed assertion.
PageDescriptor* Page(int id) { return core::FindPage(&ui::kModulePageTable, std::int16_t(id)); }

// The names of page_table.h stand for the table's pages and rows: each page
// name is its page's id, each control name a row of its page with the
// symbol the name was made from.
TEST(PageTable, NamedIdsAreTheTablesPagesAndRows) {
    // Each page id named in page_table.h must find a page, and that page's name must be the symbol
    // string listed beside it.
    for (const auto& [id, symbol] : kNamedPages) {
        PageDescriptor* p = Page(id);
        ASSERT_NE(p, nullptr) << symbol;
        EXPECT_STREQ(p->name, symbol);
    }
    // For a control, the row is looked up on the listed page, and its symbol number is resolved
    // through the symbol table so the resolved name can be compared with the one listed.
    for (const auto& [page, control, symbol] : kNamedControls) {
        PageDescriptor* p = Page(page);
        ASSERT_NE(p, nullptr) << symbol;
        const ControlDescriptor* c = core::FindControl(&ui::kModulePageTable, p, std::int16_t(control));
        ASSERT_NE(c, nullptr) << symbol;
        // The row keeps its symbol as a number; FindSymbolById turns it back into the entry whose
        // name is checked.
        const core::SymbolEntry* s = core::FindSymbolById(std::uint16_t(c->symbol));
        ASSERT_NE(s, nullptr) << symbol;
        EXPECT_STREQ(s->name, symbol) << control;
    }
}

// A control id of 0 in kNamedIds asks only that the page exists; any other id must also be a row
// of that page.
TEST(PageTable, EveryIdTheEngineNamesIsInTheTable) {
    for (const auto& [page, control] : kNamedIds) {
        PageDescriptor* p = Page(page);
        ASSERT_NE(p, nullptr) << "page " << page;
        if (control) {
            EXPECT_NE(core::FindControl(&ui::kModulePageTable, p, std::int16_t(control)), nullptr)
                << "page " << page << " control " << control;
        }
    }
}

// Page ids must not repeat, each page's dialog template id equals its page id (the template tests
// load templates by page id for this reason), and each page's name matches its symbol's name.
TEST(PageTable, PagesAreUniqueAndNamedBySymbol) {
    std::set<int> ids;
    const core::PageTable& t = ui::kModulePageTable;
    for (int i = 0; i < t.count; ++i) {
        const PageDescriptor& p = t.items[i];
        // std::set::insert reports false in .second when the id is already present, so a repeated
        // page id fails here.
        EXPECT_TRUE(ids.insert(p.pageId).second) << p.pageId;
        EXPECT_EQ(p.dialogTemplateId, p.pageId);
        const core::SymbolEntry* s = core::FindSymbolById(p.symbol);
        ASSERT_NE(s, nullptr) << p.pageId;
        EXPECT_STREQ(s->name, p.name);
        // Pages with any file-dialog bit set take the file-dialog branch and skip the name and
        // sheet checks below.
        if (p.flags & core::kPageFileDialogs) {
            // A file dialog: exactly one kind, no rows and no sheet.
            const unsigned kind = p.flags & core::kPageFileDialogs;
            // Equal to the masked kind only when no bit outside the file-dialog mask is set.
            EXPECT_EQ(p.flags, kind) << p.pageId;
            // A value with exactly one bit set gives zero here: 0x200 & 0x1FF is 0, while 0x300 &
            // 0x2FF is 0x200, so two kinds on one page fail.
            EXPECT_EQ(kind & (kind - 1), 0u) << p.pageId;
            EXPECT_EQ(p.controlCount, 0) << p.pageId;
            continue;
        }
        // Compares only the first 8 characters, the length of the "ZKT_IDD_" prefix.
        EXPECT_EQ(std::strncmp(p.name, "ZKT_IDD_", 8), 0) << p.name;
        // The sheets a page is added to, and the preset sheet.
        EXPECT_EQ(p.flags & ~(0x3u | core::kPagePresetSheet), 0u) << p.pageId;
    }
}

// The file dialogs the rules open, one page per kind: restoring, saving and
// taking presets from settings files, the stamp image, the overlay files.
TEST(PageTable, TheFileDialogKindsHaveTheirPages) {
    // Each page id is paired with the single flag bit it must carry, and the page's flags must
    // equal that bit exactly.
    const std::pair<int, unsigned> kinds[] = {{4001, 0x100}, {4002, 0x200}, {4003, 0x400},
                                              {4007, 0x800}, {4008, 0x1000}, {4009, 0x2000}};
    for (const auto& [id, kind] : kinds) {
        const PageDescriptor* p = core::FindPage(&ui::kModulePageTable, std::int16_t(id));
        ASSERT_NE(p, nullptr) << id;
        EXPECT_EQ(p->flags, kind) << id;
    }
}

// The preset sheet that the Presets page's Change button opens holds the
// document tabs with a preset area.
TEST(PageTable, ThePresetSheetHoldsTheTabsWithAPresetArea) {
    // Collected in table order, so the comparison below checks order as well as membership.
    std::vector<int> presetSheet;
    const core::PageTable& t = ui::kModulePageTable;
    for (int i = 0; i < t.count; ++i)
        if (t.items[i].flags & core::kPagePresetSheet) {
            // A page cannot be on the preset sheet without also being on the document sheet.
            EXPECT_TRUE(t.items[i].flags & core::kPageDocumentSheet) << t.items[i].pageId;
            presetSheet.push_back(t.items[i].pageId);
        }
    // Page 1006, which the document sheet holds, is left out of the preset sheet.
    EXPECT_EQ(presetSheet, (std::vector<int>{1002, 1003, 1004, 1042, 1005}));
}

// Collects every page with the document-sheet bit in table order; the expected list fixes both the
// set of pages and their tab order.
TEST(PageTable, DocumentSheetHoldsThePagesAUserExpects) {
    std::vector<int> sheet;
    for (int i = 0; i < ui::kModulePageTable.count; ++i)
        if (ui::kModulePageTable.items[i].flags & core::kPageDocumentSheet)
            sheet.push_back(ui::kModulePageTable.items[i].pageId);
    EXPECT_EQ(sheet, (std::vector<int>{1001, 1002, 1003, 1004, 1042, 1006, 1005}));
}

// Checks every row of every page that has rows: ids unique per page, kinds from kUsableKinds,
// symbols known, and value kinds tied to a setting of the core's static table unless exempted.
TEST(PageTable, RowsHaveUniqueIdsUsableKindsAndKnownSymbols) {
    const core::PageTable& t = ui::kModulePageTable;
    for (int i = 0; i < t.count; ++i) {
        PageDescriptor& p = t.items[i];
        // File-dialog pages are checked in PagesAreUniqueAndNamedBySymbol to have a control count
        // of 0, so they are skipped here.
        if (p.flags & core::kPageFileDialogs) continue;  // the system's dialog: no rows
        // Any other page with no rows stops the test at once, since the loop below would check
        // nothing for it.
        ASSERT_GT(p.controlCount, 0) << p.pageId;
        std::set<int> ids;
        for (int n = 0; n < p.controlCount; ++n) {
            const ControlDescriptor& c = p.controls[n];
            // The trace names page and control so every failure below can be located.
            SCOPED_TRACE("page " + std::to_string(p.pageId) + " control " + std::to_string(c.controlId));
            // The id set is rebuilt for each page, so only repeats within one page fail; the same
            // control id on two pages is allowed.
            EXPECT_TRUE(ids.insert(c.controlId).second);
            // count gives 0 for a kind outside kUsableKinds, which makes the expectation fail.
            EXPECT_TRUE(kUsableKinds.count(c.kind));
            const core::SymbolEntry* s = core::FindSymbolById(std::uint16_t(c.symbol));
            ASSERT_NE(s, nullptr);
            // The setting check applies only to value kinds, and not to the pairs in
            // kBoundElsewhere or the pages in kPagesWithoutSettings, whose symbols lead to no
            // setting by design.
            if (kValueKinds.count(c.kind) && !kBoundElsewhere.count({p.pageId, c.controlId}) &&
                !kPagesWithoutSettings.count(p.pageId)) {
                // A setting id of 0 means the symbol stands for no setting.
                EXPECT_NE(s->settingId, 0) << s->name;
                // The id must also be a setting of the static setting table, not just a nonzero
                // number.
                EXPECT_NE(core::FindStaticSetting(std::uint16_t(s->settingId)), nullptr) << s->name;
            }
            // The static table must hold no bound setting and no window; both are expected to be
            // null in every row.
            EXPECT_EQ(c.setting, nullptr);
            EXPECT_EQ(c.window, nullptr);
        }
    }
}

// Radio buttons are their own value: each id is an option value of the
// setting its symbol stands for.
TEST(PageTable, RadioButtonIdsAreOptionValuesOfTheirSetting) {
    // Walks every row of every page, including file-dialog pages, whose control count of 0 makes
    // the inner loop empty.
    const core::PageTable& t = ui::kModulePageTable;
    for (int i = 0; i < t.count; ++i)
        for (int n = 0; n < t.items[i].controlCount; ++n) {
            const ControlDescriptor& c = t.items[i].controls[n];
            // Only radio rows are checked; every other kind is skipped.
            if (c.kind != ui::kKindRadio) continue;
            const core::SymbolEntry* s = core::FindSymbolById(std::uint16_t(c.symbol));
            // The radio's symbol must resolve to an entry before its setting id can be used.
            ASSERT_NE(s, nullptr);
            // The radio's control id is itself looked up as an option of that setting, so a radio
            // whose id is no option of the setting fails.
            EXPECT_NE(core::FindListItemById(s->settingId, c.controlId), nullptr)
                << "page " << t.items[i].pageId << " radio " << c.controlId;
        }
}

// Installing the UI forms must make the module's static table the context forms' page table, with
// sharedPageTable false.
TEST(PageTable, EveryContextOfTheModuleGetsTheTable) {
    ui::InstallUiForms();
    EXPECT_EQ(core::GetContextForms().pageTable, &ui::kModulePageTable);
    EXPECT_FALSE(core::GetContextForms().sharedPageTable);
    // Resets the context forms and module hooks to null after the checks, so tests that run later
    // in the same process do not start with this module's forms installed.
    core::SetContextForms(nullptr);
    core::SetModuleHooks(nullptr);
}

// ---- the dialog templates -------------------------------------------------------------

struct Item {
    // The child's control id as the template stores it, a signed 32-bit value, so -1 can show up.
    int id;
    // The window class, upper-cased, with the six predefined atoms turned into their names.
    std::u16string cls;
    // The child's window style word; the tests read BS_ and WS_ bits from it.
    std::uint32_t style;
    // Position and size in dialog units, read as signed 16-bit values.
    int x, y, w, h;
};
// The dialog's style, width and height, and its children in template order; the tests rely on that
// order for spinners and radio lists.
struct Template {
    // The dialog's style; the DS_CENTER bit is read from it.
    std::uint32_t style = 0;
    // Width and height in dialog units; the bounds test compares child rectangles against them.
    int w = 0, h = 0;
    std::vector<Item> items;
};

// Reads a little-endian 16-bit word byte by byte, so alignment does not matter: bytes 0x34 0x12
// give 0x1234.
std::uint16_t U16(const BYTE* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Two little-endian words, low word first, combined into 32 bits.
std::uint32_t U32(const BYTE* p) { return std::uint32_t(U16(p)) | (std::uint32_t(U16(p + 2)) << 16); }

// Reads a DLGTEMPLATEEX and its DLGITEMTEMPLATEEX records; false when the
// bytes end early.
bool ParseTemplate(const BYTE* p, std::size_t n, Template* out) {
    // Byte offset of the next field; every read is checked against n first.
    std::size_t at = 0;
    // True when k more bytes fit, from offset at, inside the n-byte resource.
    auto need = [&](std::size_t k) { return at + k <= n; };
    // Reads an sz_Or_Ord field: either 0xFFFF followed by an ordinal word, or a zero-terminated
    // UTF-16 string; it fills text when text is not null and returns false when the bytes end
    // inside the field.
    auto skipSz = [&](std::u16string* text) {  // sz_Or_Ord
        if (!need(2)) return false;
        // An ordinal is returned as "#" plus one character holding its value, so the class atom
        // 0x0080 comes back as "#" followed by char16_t 0x80.
        if (U16(p + at) == 0xFFFF) {
            if (!need(4)) return false;
            if (text) *text = std::u16string(u"#").append(1, char16_t(U16(p + at + 2)));
            at += 4;
            return true;
        }
        // Copies characters up to the zero terminator without going past the end of the data.
        while (need(2) && U16(p + at) != 0) {
            if (text) text->push_back(char16_t(U16(p + at)));
            at += 2;
        }
        // A string with no terminator before the data ends is rejected.
        if (!need(2)) return false;
        // Steps over the terminator.
        at += 2;
        return true;
    };
    // The fixed header is 26 bytes; dlgVer 1 and signature 0xFFFF mark the extended form, so a
    // resource in the plain DLGTEMPLATE form is rejected.
    if (!need(26) || U16(p) != 1 || U16(p + 2) != 0xFFFF) return false;
    // Style follows dlgVer, signature, helpID and exStyle, at offset 12.
    const std::uint32_t style = U32(p + 12);
    out->style = style;
    // cDlgItems at offset 16 gives the number of child records to read.
    const int count = U16(p + 16);
    // x and y at 18 and 20 are skipped; cx and cy at 22 and 24 are the dialog's width and height.
    out->w = std::int16_t(U16(p + 22));
    out->h = std::int16_t(U16(p + 24));
    // The variable-length part starts right after the 26-byte header.
    at = 26;
    // The menu, class and title fields are read only to move past them.
    if (!skipSz(nullptr) || !skipSz(nullptr) || !skipSz(nullptr)) return false;  // menu, class, title
    // The font block exists only with DS_SETFONT; without that bit the first child record follows
    // at once.
    if (style & 0x40) {  // DS_SETFONT: point size, weight, italic, charset, face
        if (!need(6)) return false;
        // Skips the 6 fixed font bytes: point size and weight (two bytes each), italic and charset
        // (one byte each).
        at += 6;
        // Then the face name, a zero-terminated string.
        if (!skipSz(nullptr)) return false;
    }
    // Reads as many children as the header declares; data that ends early fails the whole parse.
    for (int i = 0; i < count; ++i) {
        // Each child record starts on a 4-byte boundary: offset 27 rounds up to 28, and 28 stays
        // 28.
        at = (at + 3) & ~std::size_t(3);
        // The fixed part of a child record is 24 bytes: helpID, exStyle, style, x, y, cx, cy and a
        // 32-bit id.
        if (!need(24)) return false;
        Item item;
        // Style at +8, after helpID and exStyle.
        item.style = U32(p + at + 8);
        item.x = std::int16_t(U16(p + at + 12));
        item.y = std::int16_t(U16(p + at + 14));
        item.w = std::int16_t(U16(p + at + 16));
        item.h = std::int16_t(U16(p + at + 18));
        // The id is a full DWORD in the extended form; the cast makes 0xFFFFFFFF read as -1, which
        // the row test filters out.
        item.id = std::int32_t(U32(p + at + 20));
        at += 24;
        std::u16string cls;
        // The class is kept and the title skipped; the extra-count word must still fit after them.
        if (!skipSz(&cls) || !skipSz(nullptr) || !need(2)) return false;
        // predefined classes by atom: 0x80 button, 0x81 edit, 0x82 static, 0x83 list box,
        // 0x84 scroll bar, 0x85 combo box
        static const std::map<char16_t, std::u16string> kAtoms = {{0x80, u"BUTTON"},  {0x81, u"EDIT"},
                                                                  {0x82, u"STATIC"},  {0x83, u"LISTBOX"},
                                                                  {0x84, u"SCROLLBAR"}, {0x85, u"COMBOBOX"}};
        // Only the six listed atoms are named; any other ordinal keeps its "#" form and matches no
        // class the tests look for.
        if (cls.size() == 2 && cls[0] == u'#' && kAtoms.count(cls[1])) cls = kAtoms.at(cls[1]);
        // Upper-cases ASCII letters so a class written as "Edit" or "ComboBox" compares equal to
        // "EDIT" and "COMBOBOX".
        std::transform(cls.begin(), cls.end(), cls.begin(),
                       [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; });
        item.cls = cls;
        // The creation-data count gives the number of bytes following it, which are skipped
        // together with the count word.
        const std::uint16_t extra = U16(p + at);
        at += 2 + extra;
        // Skipping past the end of the data fails the parse instead of reading beyond it.
        if (at > n) return false;
        out->items.push_back(item);
    }
    return true;
}

// Places the resource library in the test machine's driver directory and loads it, so each test
// can read dialog templates and strings from it by id.
class PageTemplates : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The directory must exist before the library can be copied into it.
        fs::create_directories(Host(kDriverDir));
        // overwrite_existing lets the copy succeed when the file is already there.
        fs::copy_file(testsupport::BinDir() + "/Dalvexus.dll", Host(kDriverDir + u"\\Dalvexus.dll"),
                      fs::copy_options::overwrite_existing);
        // The library is loaded by its bare file name after the copy.
        lib_ = LoadLibraryW(u"Dalvexus.dll");
        // On failure the message carries the error code from GetLastError.
        ASSERT_NE(lib_, nullptr) << GetLastError();
    }
    void TearDown() override {
        // lib_ stays null when loading failed, so FreeLibrary is called only for a loaded library.
        if (lib_) FreeLibrary(lib_);
        MachineTest::TearDown();
    }
    // Finds the dialog resource with this integer id, locks it and parses it into t; returns false
    // when the resource is missing, cannot be locked, or does not parse.
    bool Load(int id, Template* t) {
        HRSRC r = FindResourceW(lib_, MAKEINTRESOURCEW(id), RT_DIALOG);
        if (!r) return false;
        const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(lib_, r)));
        // The parse is bounded by SizeofResource, so a truncated resource gives false instead of
        // reading past its end.
        return p && ParseTemplate(p, SizeofResource(lib_, r), t);
    }
    HMODULE lib_ = nullptr;
};

// The rectangle a child takes on the page: a combo box's template height
// includes its dropped list, which may reach past the page.
struct Box {
    // x1 and y1 lie one past the edge (x1 is x plus width), which lets two children that only
    // touch count as not overlapping.
    int x0, y0, x1, y1;
};
// For a combo box the height is capped at 14 units: a combo at y 100 with height 80 gives y1 114,
// not 180.
Box Bounds(const Item& i) {
    const int h = i.cls == u"COMBOBOX" ? std::min(i.h, 14) : i.h;
    return {i.x, i.y, i.x + i.w, i.y + h};
}
// BS_GROUPBOX is 7 in the low four bits of a button's style; group boxes are skipped by the
// overlap test because they enclose other children.
bool IsGroupBox(const Item& i) { return i.cls == u"BUTTON" && (i.style & 0xF) == 0x7; }

// Every row of a page must have exactly one child with its id in the page's template, and the
// template's size or closing button must suit whether the page sits on a sheet.
TEST_F(PageTemplates, EveryRowHasItsChildInThePageTemplate) {
    const core::PageTable& t = ui::kModulePageTable;
    for (int i = 0; i < t.count; ++i) {
        const PageDescriptor& p = t.items[i];
        // File-dialog pages have no template in the library, so Load would fail for them.
        if (p.flags & core::kPageFileDialogs) continue;  // no template of its own
        Template tpl;
        // The template is loaded by page id, which PagesAreUniqueAndNamedBySymbol shows equals the
        // template id.
        ASSERT_TRUE(Load(p.pageId, &tpl)) << "template " << p.pageId;
        std::map<int, int> children;
        for (const Item& item : tpl.items)
            if (item.id != -1 && item.id != 0xFFFF) ++children[item.id];
        // children[] inserts 0 for an id that is absent, so a row with no child fails with 0 and a
        // row with two children fails with 2.
        for (int n = 0; n < p.controlCount; ++n)
            EXPECT_EQ(children[p.controls[n].controlId], 1)
                << "page " << p.pageId << " control " << p.controls[n].controlId;
        // Pages 4016 and 4030 carry no sheet bits yet are checked like tabs.
        const bool modelTab = p.pageId == 4016 || p.pageId == 4030;  // tabs only some models add
        // With neither sheet bit, the page is a dialog and needs a child with id 1, 8 or 6 to
        // close it.
        if (!(p.flags & 0x3) && !modelTab) {  // a dialog closes with its OK, Close or Yes button
            EXPECT_TRUE(children.count(1) || children.count(8) || children.count(6)) << p.pageId;
        } else {
            // Sheet pages and the two model tabs must all be 252 by 218 dialog units.
            EXPECT_EQ(tpl.w, 252) << p.pageId;
            EXPECT_EQ(tpl.h, 218) << p.pageId;
        }
    }
}

// No child may leave its template, and no two children other than group boxes and zero-width
// children may share any area.
TEST_F(PageTemplates, ChildrenStayInsideAndDoNotOverlap) {
    const core::PageTable& t = ui::kModulePageTable;
    for (int i = 0; i < t.count; ++i) {
        const PageDescriptor& p = t.items[i];
        if (p.flags & core::kPageFileDialogs) continue;  // no template of its own
        Template tpl;
        ASSERT_TRUE(Load(p.pageId, &tpl)) << p.pageId;
        for (std::size_t a = 0; a < tpl.items.size(); ++a) {
            const Box ba = Bounds(tpl.items[a]);
            // Compares against the combo-capped rectangle from Bounds, so a combo's drop-down
            // height does not count.
            EXPECT_TRUE(ba.x0 >= 0 && ba.y0 >= 0 && ba.x1 <= tpl.w && ba.y1 <= tpl.h)
                << "page " << p.pageId << " child " << a << " (id " << tpl.items[a].id << ") leaves the template";
            // A child with zero width has no area to overlap, so it is skipped along with group
            // boxes.
            if (IsGroupBox(tpl.items[a]) || ba.x0 == ba.x1) continue;  // boxes enclose members; carriers have no area
            // Starting at a+1 checks each pair of children once.
            for (std::size_t b = a + 1; b < tpl.items.size(); ++b) {
                const Box bb = Bounds(tpl.items[b]);
                if (IsGroupBox(tpl.items[b]) || bb.x0 == bb.x1) continue;
                // Strict comparisons on half-open boxes: a spanning x 0 to 50 and b spanning 50 to
                // 80 fail 50 < 50, so touching edges are not an overlap.
                const bool overlap = ba.x0 < bb.x1 && bb.x0 < ba.x1 && ba.y0 < bb.y1 && bb.y0 < ba.y1;
                EXPECT_FALSE(overlap) << "page " << p.pageId << ": children " << tpl.items[a].id << " and "
                                      << tpl.items[b].id << " overlap";
            }
        }
    }
}

// A spinner steps what the edit it sits against shows: beside a length edit
// (whose value the edit shows in the display unit) it carries the length flag
// too, and beside any other edit it does not. The Perfect binding dialog's
// seven spinners are among them.
TEST(PageTable, ASpinnerHasTheLengthFlagOfItsEdit) {
    // A spinner row is compared with the row just before it in the static table; rows are walked
    // without loading templates.
    const core::PageTable& t = ui::kModulePageTable;
    // Counts of spinners beside length edits, beside plain edits, and length spinners on the
    // Perfect binding page.
    int lengthSpinners = 0, plainSpinners = 0, perfectBinding = 0;
    for (int i = 0; i < t.count; ++i) {
        const PageDescriptor& p = t.items[i];
        // Starts at 1 because each spinner is paired with the row before it; a spinner in the
        // first row would not be checked.
        for (int n = 1; n < p.controlCount; ++n) {
            const ControlDescriptor& spinner = p.controls[n];
            if (spinner.kind != ui::kKindSpinner && spinner.kind != ui::kKindScrollSpinner) continue;
            const ControlDescriptor& edit = p.controls[n - 1];
            SCOPED_TRACE("page " + std::to_string(p.pageId) + " spinner " + std::to_string(spinner.controlId));
            // The row before every spinner must be a number edit, otherwise the flag comparison
            // below has no meaning and the test stops.
            ASSERT_EQ(edit.kind, ui::kKindNumber);
            // A companion id of 0 is allowed; a nonzero one must name the edit just before.
            if (spinner.companionId != 0) {
                EXPECT_EQ(spinner.companionId, edit.controlId);
            }
            // Only the length bit is compared; the two rows' other flag bits may differ.
            EXPECT_EQ(spinner.flags & ui::kCtlFlagLength, edit.flags & ui::kCtlFlagLength);
            ((edit.flags & ui::kCtlFlagLength) ? lengthSpinners : plainSpinners) += 1;
            // Counts only the length spinners of the Perfect binding page, which must come to
            // exactly 7.
            if (p.pageId == pid::kDialogPerfectBind && (spinner.flags & ui::kCtlFlagLength)) ++perfectBinding;
        }
    }
    // Both counts must be nonzero, so both kinds of spinner are checked at least once.
    EXPECT_GT(lengthSpinners, 0);
    EXPECT_GT(plainSpinners, 0);  // the copies and the scale
    EXPECT_EQ(perfectBinding, 7);
}

// Where a user sees the controls: a dialog opens centred (DS_CENTER), not
// over the tab row of the sheet it comes from; a spinner sits against its
// edit, as its arrows, at the edit's height; a control that can carry a
// lock icon lines up with the column it is in (no room kept for an icon
// that is not drawn).
TEST_F(PageTemplates, DialogsAreCentredAndSpinnersSitAgainstTheirEdits) {
    // DS_CENTER, the dialog style bit that centres a dialog.
    constexpr std::uint32_t kDsCenter = 0x800;
    const core::PageTable& t = ui::kModulePageTable;
    int spinners = 0, lockable = 0;
    for (int i = 0; i < t.count; ++i) {
        const PageDescriptor& p = t.items[i];
        if (p.flags & core::kPageFileDialogs) continue;  // no template of its own
        Template tpl;
        ASSERT_TRUE(Load(p.pageId, &tpl)) << p.pageId;
        const bool modelTab = p.pageId == 4016 || p.pageId == 4030;  // tabs only some models add
        // The same test as in EveryRowHasItsChildInThePageTemplate picks out the dialogs; only
        // they must be centred.
        if (!(p.flags & 0x3) && !modelTab) {
            EXPECT_NE(tpl.style & kDsCenter, 0u) << "dialog " << p.pageId << " is not centred";
        }
        for (int n = 0; n < p.controlCount; ++n) {
            const core::ControlDescriptor& row = p.controls[n];
            // Finds the template child with the row's id; the row test has already shown it
            // appears exactly once.
            const auto at = std::find_if(tpl.items.begin(), tpl.items.end(),
                                         [&](const Item& item) { return item.id == row.controlId; });
            ASSERT_NE(at, tpl.items.end()) << p.pageId << "/" << row.controlId;
            // For a row of kind 23 or 81 whose child is not the template's first, the child just
            // before it in template order must be an edit it abuts.
            if ((row.kind == 23 || row.kind == 81) && at != tpl.items.begin()) {
                const Item& edit = *(at - 1);
                ++spinners;
                EXPECT_EQ(edit.cls, u"EDIT") << p.pageId << "/" << row.controlId;
                // The spinner must start where the edit ends: an edit at x 100, 40 wide, puts the
                // spinner at x 140.
                EXPECT_EQ(edit.x + edit.w, at->x) << p.pageId << "/" << row.controlId << " stands apart";
                EXPECT_EQ(edit.y, at->y) << p.pageId << "/" << row.controlId;
                EXPECT_EQ(edit.h, at->h) << p.pageId << "/" << row.controlId;
            }
            // A row with a lock item must share its x with some other child that is not a group
            // box; the child itself is excluded by comparing addresses.
            if (row.lockItem != 0) {
                ++lockable;
                const bool aligned = std::any_of(tpl.items.begin(), tpl.items.end(), [&](const Item& item) {
                    return &item != &*at && !IsGroupBox(item) && item.x == at->x;
                });
                EXPECT_TRUE(aligned) << p.pageId << "/" << row.controlId << " is indented";
            }
        }
    }
    // Both counters must be above zero, so neither check can pass by matching nothing.
    EXPECT_GT(spinners, 0);
    EXPECT_GT(lockable, 0);
    Template wait;
    // The wait dialog's template is looked up by its own constant rather than through a page, and
    // must be centred too.
    ASSERT_TRUE(Load(ui::kWaitDialogTemplate, &wait));
    EXPECT_NE(wait.style & kDsCenter, 0u);
}

// A radio list (the radios of one symbol that follow each other, however
// many rows they take) is one group of the dialog manager: Tab reaches it at
// its one tab stop, and the arrow keys walk its radios up to the next
// WS_GROUP, which the control after the list carries. The Quality page's
// four print modes in two rows are one list.
TEST_F(PageTemplates, ARadioListIsOneGroupOfTheDialogManager) {
    // WS_GROUP and WS_TABSTOP, the window style bits the dialog manager uses for groups and Tab
    // stops.
    constexpr std::uint32_t kGroup = 0x20000, kTabStop = 0x10000;
    const core::PageTable& t = ui::kModulePageTable;
    // Keyed by page id times 10000 plus the list's first radio id: page 1006 with first radio 2122
    // gives key 10062122.
    std::map<int, std::vector<int>> lists;  // first radio: the list's radios
    for (int i = 0; i < t.count; ++i) {
        const PageDescriptor& p = t.items[i];
        if (p.flags & core::kPageFileDialogs) continue;  // no template of its own
        Template tpl;
        ASSERT_TRUE(Load(p.pageId, &tpl)) << p.pageId;
        // Returns the row's symbol when the child is a radio row of this page, else 0; ids of 0 or
        // less (such as -1) are not looked up.
        auto radioSymbol = [&](const Item& item) -> int {
            const core::ControlDescriptor* row =
                item.id > 0 ? core::FindControl(&t, const_cast<PageDescriptor*>(&p), std::int16_t(item.id)) : nullptr;
            return row && row->kind == ui::kKindRadio ? row->symbol : 0;
        };
        // listSymbol is the symbol of the radio list in progress, 0 when the previous child was no
        // radio; first is that list's first radio id.
        int listSymbol = 0, first = 0;
        for (const Item& item : tpl.items) {
            const int symbol = radioSymbol(item);
            const std::string where = std::to_string(p.pageId) + "/" + std::to_string(item.id);
            // A radio with the same symbol as the one before it continues the list, and must carry
            // neither bit, since either would split the group or add a second tab stop.
            if (symbol && symbol == listSymbol) {
                EXPECT_EQ(item.style & (kGroup | kTabStop), 0u) << where << " splits its radio list";
                lists[p.pageId * 10000 + first].push_back(item.id);
                continue;
            }
            // A radio that starts a list, whether after a non-radio or after a radio of another
            // symbol, must carry both bits.
            if (symbol) {
                EXPECT_EQ(item.style & (kGroup | kTabStop), kGroup | kTabStop) << where << " starts no group";
                first = item.id;
                lists[p.pageId * 10000 + first].push_back(item.id);
            } else if (listSymbol) {
                EXPECT_NE(item.style & kGroup, 0u) << where << " after a radio list starts no group";
            }
            // Set for every child, so a non-radio child ends any list in progress.
            listSymbol = symbol;
        }
    }
    // Lists are recorded in template order, so this fixes both the radios and their order for the
    // Quality page's print modes.
    EXPECT_EQ(lists[pid::kPrintQuality * 10000 + cid::kPrintQualityRadioDefault],
              (std::vector<int>{2122, 2126, 2127, 2128}));
}

// Template 4006 must have exactly one child, a static with id 5005.
TEST_F(PageTemplates, PleaseWaitTemplateHasItsTextItem) {
    Template tpl;
    ASSERT_TRUE(Load(4006, &tpl));
    ASSERT_EQ(tpl.items.size(), 1u);
    EXPECT_EQ(tpl.items[0].id, 5005);
    EXPECT_EQ(tpl.items[0].cls, u"STATIC");
}

// LoadStringW returns the number of characters copied and 0 when the string is missing, so each
// listed id must exist in the library with some text.
TEST_F(PageTemplates, StringsTheButtonsAndMessagesLoad) {
    for (UINT id : {370u, 371u, 372u, 373u, 13187u, 13191u, 13775u, 10031u, 10043u}) {
        WCHAR text[64] = {};
        EXPECT_GT(LoadStringW(lib_, id, text, 64), 0) << id;
    }
}

}  // namespace

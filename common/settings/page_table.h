// The static page table: every property page and dialog of the printing
// preferences, with the controls the user-interface engine binds on each.
// The rows carry the model symbol of each control; a context binds the
// control's setting and rule node through that symbol when its user
// interface starts. The table lives in the core because the model compiler
// resolves the page and control names of the rules through it, and a
// compiled model (with its cache file) must come out the same whichever
// module compiles it. The table and the pages' dialog templates are written
// together by tools/pages/layout.py (docs/page-table.md).
#pragma once

#include <cstdint>

#include "common/settings/setting_table.h"

namespace core {

// Page flag bits (document sheet and device sheet: the sheets a page is
// added to; other pages are dialogs).
inline constexpr std::uint16_t kPageDocumentSheet = 0x1;
inline constexpr std::uint16_t kPageDeviceSheet = 0x2;
// A page of the preset sheet (its OK applies the sheet unless the preset
// user-interface mode is 1).
inline constexpr std::uint16_t kPagePresetSheet = 0x10;
// A page opened as a nested sheet of its own.
inline constexpr std::uint16_t kPageNestedSheet = 0x20;
// The bits that make a page a file dialog (one bit per kind of file dialog).
inline constexpr std::uint16_t kPageFileDialogs = 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x8000;

// The control kinds (numbers of the control-kind table, ui64/engine/
// kind_table.cpp). The static table's rows use the kinds listed in
// docs/page-table.md; the engine's code names the others.
inline constexpr std::uint16_t kKindLabel = 1;
inline constexpr std::uint16_t kKindPicture = 2;
inline constexpr std::uint16_t kKindPictureRefresh = 3;  // a picture whose refresh redraws it
inline constexpr std::uint16_t kKindValueLabel = 4;
inline constexpr std::uint16_t kKindButton = 21;  // with repeat steps in its extra data: a repeat button
inline constexpr std::uint16_t kKindCheck = 22;
inline constexpr std::uint16_t kKindSpinner = 23;  // the arrows beside a numeric edit
inline constexpr std::uint16_t kKindTextButton = 24;  // caption from its extra data
inline constexpr std::uint16_t kKindRadio = 41;
inline constexpr std::uint16_t kKindList = 42;
inline constexpr std::uint16_t kKindCombo = 43;
// A label kind that the hint popups treat as a combo box (its dropped list).
inline constexpr std::uint16_t kKindComboLabel = 45;
inline constexpr std::uint16_t kKindOwnerList = 47;
inline constexpr std::uint16_t kKindOwnerCombo = 48;
inline constexpr std::uint16_t kKindCheckList = 49;
inline constexpr std::uint16_t kKindPresetList = 50;
inline constexpr std::uint16_t kKindEdit = 61;
inline constexpr std::uint16_t kKindPassword = 62;
inline constexpr std::uint16_t kKindNumber = 63;
inline constexpr std::uint16_t kKindScrollSpinner = 81;
inline constexpr std::uint16_t kKindScroll = 82;
inline constexpr std::uint16_t kKindOwnerScroll = 84;
inline constexpr std::uint16_t kKindTrackbar = 85;
inline constexpr std::uint16_t kKindTab = 104;
inline constexpr std::uint16_t kKindTree = 105;
// A list view that a feature module fills, draws and reads itself (the tray
// list of the installable-options dialog). It is no kind of the control-kind
// table: the engine gives it no handlers and does not subclass it.
inline constexpr std::uint16_t kKindListView = 106;
// The list kinds, 42 to 49: list and combo boxes, plain and owner-drawn.
inline constexpr bool IsListKind(std::uint16_t kind) { return kind >= kKindList && kind <= kKindCheckList; }

// Control-row flag bits (ControlDescriptor::flags).
// Bits under kCtlFlagReinitMask are bits of the context's change word: a
// write that raises one of them makes the page refresh re-initialise (re-fill)
// the controls that carry it. The paper-group settings raise the first three,
// the page-layout settings kCtlFlagReinitOnLayout.
inline constexpr std::uint32_t kCtlFlagReinitOnPaper1 = 0x10000u;   // the staple list
inline constexpr std::uint32_t kCtlFlagReinitOnPaper2 = 0x20000u;   // the punch list
inline constexpr std::uint32_t kCtlFlagReinitOnLayout = 0x100000u;  // the print-type boxes
inline constexpr std::uint32_t kCtlFlagReinitOnPaper3 = 0x1000000u;
inline constexpr std::uint32_t kCtlFlagReinitMask = 0x11F0000u;
// A numeric edit that takes no arrow-key steps (the colour and density bars'
// edits).
inline constexpr std::uint32_t kCtlFlagNoArrowSteps = 0x200000u;
// A text edit limited to 260 characters (a file path).
inline constexpr std::uint32_t kCtlFlagTextLimit260 = 0x400000u;
// A text edit that keeps leading and trailing spaces.
inline constexpr std::uint32_t kCtlFlagKeepSpaces = 0x800000u;
// A button whose commands count as the preset registration command.
inline constexpr std::uint32_t kCtlFlagSendsRegister = 0x2000000u;
// A list that rule changes never re-fill.
inline constexpr std::uint32_t kCtlFlagNeverRefill = 0x4000000u;
// An owner-drawn list whose items are pictures.
inline constexpr std::uint32_t kCtlFlagPictureItems = 0x8000000u;
// A control without context help (its right double-click with Ctrl+Shift
// raises the debug event instead).
inline constexpr std::uint32_t kCtlFlagNoContextHelp = 0x20000000u;
// A length control: its bound setting is in 1200-dpi dots shown in the
// display unit; the page refresh refreshes it even while it is hidden.
inline constexpr std::uint32_t kCtlFlagLength = 0x80000000u;
// Bit of a control's second flag word: its lock icon shows the second lock
// message.
inline constexpr std::uint32_t kSecondFlagUseSecondLockMessage = 0x1u;

// Page ids (template id = page id), named after the pages' symbols.
namespace pid {
inline constexpr std::uint16_t kPreset = 1001;        // ZKT_IDD_PRESET, the Presets tab
inline constexpr std::uint16_t kBasic = 1002;         // ZKT_IDD_BASIC
inline constexpr std::uint16_t kEdit = 1003;          // ZKT_IDD_EDIT, the Layout tab
inline constexpr std::uint16_t kFinish = 1004;        // ZKT_IDD_FINISH
inline constexpr std::uint16_t kOthers = 1005;        // ZKT_IDD_OTHERS
inline constexpr std::uint16_t kPrintQuality = 1006;  // ZKT_IDD_PRINTQUALITY
inline constexpr std::uint16_t kMaintenance = 1007;   // ZKT_IDD_MAINTENANCE
inline constexpr std::uint16_t kTtf = 1009;           // ZKT_IDD_TTF
inline constexpr std::uint16_t kDialogInit = 1010;    // ZKT_IDD_DIALOG_INIT
inline constexpr std::uint16_t kDialogOption = 1011;  // ZKT_IDD_DIALOG_OPTION
inline constexpr std::uint16_t kDialogUnit = 1013;    // ZKT_IDD_DIALOG_UNIT
inline constexpr std::uint16_t kDialogFreeSize = 1017;
inline constexpr std::uint16_t kDialogPrintType = 1019;
inline constexpr std::uint16_t kDialogStatus = 1020;  // ZKT_IDD_DIALOG_STATUS, the quality status
inline constexpr std::uint16_t kDialogUserPqc = 1021;
inline constexpr std::uint16_t kDialogStampChar = 1022;
inline constexpr std::uint16_t kDialogStampImage = 1023;
inline constexpr std::uint16_t kDialogVersion = 1025;
inline constexpr std::uint16_t kDialogSavePreset = 1032;
inline constexpr std::uint16_t kDialogSaveUser = 1033;
inline constexpr std::uint16_t kDialogOverlay = 1037;
inline constexpr std::uint16_t kDialogUserBalance = 1038;
inline constexpr std::uint16_t kDialogInputHfString = 1039;
inline constexpr std::uint16_t kDialogFreeSizeInput = 1041;
inline constexpr std::uint16_t kCvrMark = 1042;  // ZKT_IDD_CVRMARK, the Covers tab
inline constexpr std::uint16_t kDialogChapter = 1044;
inline constexpr std::uint16_t kDialogUserTtf = 4004;
inline constexpr std::uint16_t kMasterPrint = 4016;
inline constexpr std::uint16_t kDialogIllegalCopyProtect = 4017;
inline constexpr std::uint16_t kAdvanced = 4019;  // ZKT_IDD_ADVANCED, on the device sheet
inline constexpr std::uint16_t kDialogDensity = 4024;
inline constexpr std::uint16_t kDialogVersion2 = 4027;
inline constexpr std::uint16_t kMasterPrint2 = 4030;
inline constexpr std::uint16_t kDialogLimitation = 4031;
inline constexpr std::uint16_t kDialogLimitationStatus = 4032;
inline constexpr std::uint16_t kDialogPrintPost = 1015;
inline constexpr std::uint16_t kDialogMargin = 1024;
inline constexpr std::uint16_t kDialogUserCodeInput = 1027;
inline constexpr std::uint16_t kDialogUserCodeConfirmation = 1028;
inline constexpr std::uint16_t kDialogHiddenFunc = 1065;
inline constexpr std::uint16_t kDialogPasswordInput = 4005;
inline constexpr std::uint16_t kDialogUserIcmMode = 4010;
inline constexpr std::uint16_t kCmmAddProfile = 4011;
inline constexpr std::uint16_t kCmmModProfile = 4012;
inline constexpr std::uint16_t kDialogAtPasswordInput = 4020;
inline constexpr std::uint16_t kDialogNetworkKeyInput = 4021;
inline constexpr std::uint16_t kDialogAuthentication = 4022;
inline constexpr std::uint16_t kDialogDiskLimit = 4029;
inline constexpr std::uint16_t kDialogPerfectBind = 4035;
}  // namespace pid

// Control ids the engine's code names, after their rows' symbols without the
// ZKT_IDC_ prefix; the page (pid) in the comment where the symbol alone does
// not say. tests/ui64/engine/page_table_test.cpp checks that each is a row of
// its page. Dialog buttons keep the standard ids (IDOK, IDCANCEL, ...).
namespace cid {
// Presets tab (pid::kPreset)
inline constexpr std::uint16_t kPresetIconList = 2001;
inline constexpr std::uint16_t kPresetButtonMaintenance = 2002;
inline constexpr std::uint16_t kPresetButtonChange = 2003;
inline constexpr std::uint16_t kPresetChoiceSourceTray = 2007;  // also on pid::kBasic
inline constexpr std::uint16_t kPresetChoiceOutput = 2011;
inline constexpr std::uint16_t kPresetChoicePaperSize = 2017;  // also on pid::kBasic
inline constexpr std::uint16_t kPresetChoicePrintSize = 2023;
inline constexpr std::uint16_t kPresetChoicePrintType = 2032;
inline constexpr std::uint16_t kPresetEditPresetName = 2408;
inline constexpr std::uint16_t kPresetStatusBillingCode = 3240;
inline constexpr std::uint16_t kPresetButtonDefault = 2034;
inline constexpr std::uint16_t kPresetButtonUtility = 3010;
// Basic tab (pid::kBasic); the print size, print type and output tray boxes
// carry the presets tab's symbols.
inline constexpr std::uint16_t kBasicChoicePresetName = 2036;
inline constexpr std::uint16_t kBasicButtonMaintenance = 2037;
inline constexpr std::uint16_t kBasicButtonPresetSave = 2038;
inline constexpr std::uint16_t kBasicChoicePrintType = 2041;
inline constexpr std::uint16_t kBasicChoicePrintSize = 2053;
inline constexpr std::uint16_t kBasicChoiceScaleType = 2070;
inline constexpr std::uint16_t kBasicChoiceOutput = 2066;
inline constexpr std::uint16_t kBasicEditName = 2388;
inline constexpr std::uint16_t kBasicStatusBillingCode = 3238;
// The page-preview picture (watermark preview) of the Basic tab: not a row
// of the static table, its extra data comes from a model's page table.
inline constexpr std::uint16_t kBasicPagePreview = 2039;
// The printer pictures whose trays a click selects: not rows of the static
// table. The second one's hot spots are measured from its right edge.
inline constexpr std::uint16_t kPrinterPicture = 2067;
inline constexpr std::uint16_t kPrinterPictureFromRight = 3203;
// Layout tab (pid::kEdit)
inline constexpr std::uint16_t kEditChoicePresetName = 2078;
inline constexpr std::uint16_t kEditButtonMaintenance = 2079;
inline constexpr std::uint16_t kEditButtonPresetSave = 2080;
inline constexpr std::uint16_t kEditChoiceDuplexType = 2085;
inline constexpr std::uint16_t kEditChoiceNupType = 2087;
inline constexpr std::uint16_t kEditChoiceStamp = 2088;
inline constexpr std::uint16_t kEditStampSelector = 2089;  // the stamp list, re-filled when a stamp is chosen
inline constexpr std::uint16_t kEditEditName = 2389;
inline constexpr std::uint16_t kEditButtonStampDel = 2406;
inline constexpr std::uint16_t kEditButtonOverlay = 2407;
// A caption the overlay feature retitles: not a row of the static table.
inline constexpr std::uint16_t kEditOverlayCaption = 2082;
inline constexpr std::uint16_t kEditChoiceNupKind = 2083;
inline constexpr std::uint16_t kEditButtonStamp = 2090;
inline constexpr std::uint16_t kEditButtonCharStamp = 2091;
inline constexpr std::uint16_t kEditButtonImageStamp = 2092;
inline constexpr std::uint16_t kEditButtonDefault = 2093;
// Finishing tab (pid::kFinish)
inline constexpr std::uint16_t kFinishChoicePresetName = 2095;
inline constexpr std::uint16_t kFinishButtonMaintenance = 2096;
inline constexpr std::uint16_t kFinishButtonPresetSave = 2097;
inline constexpr std::uint16_t kFinishChoiceStapleType = 2100;
inline constexpr std::uint16_t kFinishChoiceStaple = 2101;
inline constexpr std::uint16_t kFinishChoicePunchType = 2102;
inline constexpr std::uint16_t kFinishEditName = 2390;
inline constexpr std::uint16_t kFinishButtonFolding = 2107;
inline constexpr std::uint16_t kFinishChoiceSort = 3409;  // the Collate box
inline constexpr std::uint16_t kFinishChoicePunch = 3410;
// Others tab (pid::kOthers)
inline constexpr std::uint16_t kOthersChoicePresetName = 2109;
inline constexpr std::uint16_t kOthersButtonMaintenance = 2114;
inline constexpr std::uint16_t kOthersButtonPresetSave = 2115;
inline constexpr std::uint16_t kOthersEditName = 2391;
inline constexpr std::uint16_t kOthersButtonSave = 3241;
inline constexpr std::uint16_t kOthersButtonRestore = 3242;
inline constexpr std::uint16_t kOthersChoiceEmfSpool = 2478;
// Quality tab (pid::kPrintQuality)
inline constexpr std::uint16_t kPrintQualityChoiceUserType = 2134;
inline constexpr std::uint16_t kPrintQualityRadioDefault = 2122;
inline constexpr std::uint16_t kPrintQualityChoiceUser = 2133;
inline constexpr std::uint16_t kPrintQualityButtonUser = 2136;
// Preset maintenance (pid::kMaintenance)
inline constexpr std::uint16_t kMaintenanceIconList = 2139;
inline constexpr std::uint16_t kMaintenanceButtonPresetDelete = 2140;
inline constexpr std::uint16_t kMaintenanceButtonMoveBack = 2143;
inline constexpr std::uint16_t kMaintenanceButtonMoveNext = 2144;
inline constexpr std::uint16_t kMaintenanceEditPresetName = 2145;
inline constexpr std::uint16_t kMaintenanceEditHelp = 2146;
inline constexpr std::uint16_t kMaintenanceButtonRefresh = 2141;
inline constexpr std::uint16_t kMaintenanceButtonPresetLoad = 2142;
inline constexpr std::uint16_t kMaintenanceStatus = 2148;
inline constexpr std::uint16_t kMaintenanceButtonPresetSave = 2705;
// Installable options (pid::kDialogOption); the two radio buttons of
// ZKT_RADIOLIST_5 (their ids are their values)
inline constexpr std::uint16_t kOptionChoiceOption = 2164;
inline constexpr std::uint16_t kOptionChoiceSource = 2166;  // the tray list (a list view)
inline constexpr std::uint16_t kOptionChoicePaperSize = 2168;
inline constexpr std::uint16_t kOptionChoicePaperMedia = 2170;
inline constexpr std::uint16_t kOptionRadioPortrait = 2173;
inline constexpr std::uint16_t kOptionRadioLandscape = 2175;
inline constexpr std::uint16_t kOptionButtonDefault = 2176;
inline constexpr std::uint16_t kOptionChoiceTrayLock = 2551;
// Custom size (pid::kDialogFreeSize); the inch fields are not rows of the
// static table
inline constexpr std::uint16_t kFreeSizeEditLengthMm = 2220;
inline constexpr std::uint16_t kFreeSizeSpinLengthMm = 2221;
inline constexpr std::uint16_t kFreeSizeEditWidthMm = 2224;
inline constexpr std::uint16_t kFreeSizeSpinWidthMm = 2225;
inline constexpr std::uint16_t kFreeSizeEditLengthInch = 2392;
inline constexpr std::uint16_t kFreeSizeSpinLengthInch = 2393;
inline constexpr std::uint16_t kFreeSizeEditWidthInch = 2394;
inline constexpr std::uint16_t kFreeSizeSpinWidthInch = 2395;
inline constexpr std::uint16_t kFreeSizeEditWidthMisc = 2398;
inline constexpr std::uint16_t kFreeSizeSpinWidthMisc = 2399;
inline constexpr std::uint16_t kFreeSizeEditLengthMisc = 2400;
inline constexpr std::uint16_t kFreeSizeSpinLengthMisc = 2401;
inline constexpr std::uint16_t kFreeSizeChoiceEntry = 2364;
inline constexpr std::uint16_t kFreeSizeEditName = 2365;
inline constexpr std::uint16_t kFreeSizeChoiceSourceTray = 2217;
inline constexpr std::uint16_t kFreeSizeButtonDefault = 2227;
// Custom size input (pid::kDialogFreeSizeInput): three edit and spin pairs
// for each dimension, ids consecutive from the first.
inline constexpr std::uint16_t kFreeEditLength1 = 2682;
inline constexpr std::uint16_t kFreeSpinLength1 = 2685;
inline constexpr std::uint16_t kFreeEditWidth1 = 2689;
inline constexpr std::uint16_t kFreeSpinWidth1 = 2692;
inline constexpr std::uint16_t kFreeSizeInputPairs = 3;
inline constexpr std::uint16_t kFreeChoiceSourceTray = 2697;
inline constexpr std::uint16_t kFreeRadioPortrait = 2701;  // ZKT_RADIOLIST_19
inline constexpr std::uint16_t kFreeRadioLandscape = 2702;
inline constexpr std::uint16_t kFreeButtonDefault = 2704;
// Print type (pid::kDialogPrintType)
inline constexpr std::uint16_t kPrintTypeEditName = 2243;
inline constexpr std::uint16_t kPrintTypeEditOwner = 2423;
inline constexpr std::uint16_t kPrintTypeEditDocument = 2532;
inline constexpr std::uint16_t kPrintTypeEditBillingCode = 3235;
inline constexpr std::uint16_t kPrintTypeEditPassword = 2245;
inline constexpr std::uint16_t kPrintTypeEditPasswordStored = 2533;
inline constexpr std::uint16_t kPrintTypeButtonDefault = 3431;
// User quality (pid::kDialogUserPqc) and colour balance (pid::kDialogUserBalance)
inline constexpr std::uint16_t kUserQualityEditName = 2281;
inline constexpr std::uint16_t kUserQualitySample = 2249;
inline constexpr std::uint16_t kUserQualityScrollBarBrightness = 2263;
inline constexpr std::uint16_t kUserQualityScrollBarContrast = 2266;
inline constexpr std::uint16_t kUserQualityScrollBarSaturation = 2269;
inline constexpr std::uint16_t kUserQualityScrollBarColorBalanceR = 2272;
inline constexpr std::uint16_t kUserQualityScrollBarColorBalanceG = 2274;
inline constexpr std::uint16_t kUserQualityScrollBarColorBalanceB = 2276;
inline constexpr std::uint16_t kUserQualityChoiceMode = 2632;
// The colour-matching mode and intent boxes (also on pid::kDialogUserIcmMode,
// with its own symbols)
inline constexpr std::uint16_t kUserQualityChoiceIcmMode = 2256;
inline constexpr std::uint16_t kIcmChoiceIntent = 2574;
// TrueType fonts (pid::kTtf; the user dialog pid::kDialogUserTtf has the
// same list and box ids with its own symbols)
inline constexpr std::uint16_t kTtfChoiceTtf = 2380;
inline constexpr std::uint16_t kTtfChoiceDeviceFont = 2382;
inline constexpr std::uint16_t kTtfStaticDevice = 2384;
inline constexpr std::uint16_t kTtfSelectTtf = 2385;
inline constexpr std::uint16_t kTtfChoiceTtf2 = 2289;
inline constexpr std::uint16_t kTtfChoiceDeviceFont2 = 2290;
inline constexpr std::uint16_t kTtfStaticTtf = 2383;
inline constexpr std::uint16_t kTtfButtonDefault = 2386;
inline constexpr std::uint16_t kUserTtfStaticTtf = 2291;
// Stamps (pid::kDialogStampChar, pid::kDialogStampImage) and the overlay
// (pid::kDialogOverlay)
inline constexpr std::uint16_t kStampCharEditName = 2310;
inline constexpr std::uint16_t kStampCharEditChar = 2312;
inline constexpr std::uint16_t kStampCharChoiceFont = 2314;
inline constexpr std::uint16_t kStampCharButtonDefault = 2330;
inline constexpr std::uint16_t kStampImageEditName = 2339;
inline constexpr std::uint16_t kStampImageEditFile = 2341;
inline constexpr std::uint16_t kStampImageButtonDefault = 2347;
inline constexpr std::uint16_t kOverlayEditName = 2584;
inline constexpr std::uint16_t kOverlayEditFile = 2586;
inline constexpr std::uint16_t kOverlayButtonDefault = 2581;
// Version (pid::kDialogVersion)
inline constexpr std::uint16_t kVersionEditUserCode = 2361;
// Save dialogs (pid::kDialogSavePreset, pid::kDialogSaveUser)
inline constexpr std::uint16_t kSavePresetEditPresetName = 2452;
inline constexpr std::uint16_t kSavePresetEditHelp = 2453;
inline constexpr std::uint16_t kSaveUserEditName = 2455;
inline constexpr std::uint16_t kSaveUserChoiceUserType = 2457;
// Header and footer text (pid::kDialogInputHfString)
inline constexpr std::uint16_t kInputHfEditString = 2667;
// Covers tab (pid::kCvrMark)
inline constexpr std::uint16_t kCvrMarkChoicePresetName = 2713;
inline constexpr std::uint16_t kCvrMarkButtonMaintenance = 2714;
inline constexpr std::uint16_t kCvrMarkButtonPresetSave = 2715;
inline constexpr std::uint16_t kCvrMarkEditName = 2733;
inline constexpr std::uint16_t kCvrMarkChoiceChapter = 2726;  // chapters on or off
inline constexpr std::uint16_t kCvrMarkChapterList = 2813;    // the chapter list, shown greyed
// Chapters (pid::kDialogChapter)
inline constexpr std::uint16_t kChapterChoiceTray = 2771;
inline constexpr std::uint16_t kChapterEditPage = 2776;  // the page list typed by the user
inline constexpr std::uint16_t kChapterButtonAdd = 2792;
inline constexpr std::uint16_t kChapterList = 2800;
inline constexpr std::uint16_t kChapterButtonDelete = 2802;
inline constexpr std::uint16_t kChapterButtonDeleteAll = 2803;
inline constexpr std::uint16_t kChapterStaticTray2Cover = 2463;
// Master printing (pid::kMasterPrint, pid::kMasterPrint2)
inline constexpr std::uint16_t kMasterPrintChoicePresetName = 2921;
inline constexpr std::uint16_t kMasterPrintButtonMaintenance = 2922;
inline constexpr std::uint16_t kMasterPrintButtonPresetSave = 2923;
inline constexpr std::uint16_t kMasterPrintEditName = 2924;
inline constexpr std::uint16_t kMasterPrint2ChoicePresetName = 3112;
inline constexpr std::uint16_t kMasterPrint2EditName = 3113;
inline constexpr std::uint16_t kMasterPrint2ButtonMaintenance = 3114;
inline constexpr std::uint16_t kMasterPrint2ButtonPresetSave = 3115;
// Copy protection (pid::kDialogIllegalCopyProtect)
inline constexpr std::uint16_t kIllegalCopyProtectEditDensity = 2935;
inline constexpr std::uint16_t kIllegalCopyProtectChoicePattern = 2941;
inline constexpr std::uint16_t kIllegalCopyProtectChoiceFont = 2948;
inline constexpr std::uint16_t kIllegalCopyProtectButtonDefault = 2973;
// Advanced tab (pid::kAdvanced)
inline constexpr std::uint16_t kAdvancedEditNetworkKey = 2988;
inline constexpr std::uint16_t kAdvancedChoiceAuthentication = 2985;
inline constexpr std::uint16_t kAdvancedChoiceNetwork = 2986;
// Density (pid::kDialogDensity)
inline constexpr std::uint16_t kDensityEditText = 3031;
inline constexpr std::uint16_t kDensityEditLine = 3034;
inline constexpr std::uint16_t kDensityEditPhoto = 3037;
inline constexpr std::uint16_t kDensityChoiceTypeDensity = 3029;
// Printer set-up (pid::kDialogInit); the user id box is the print type
// dialog's symbol there too
inline constexpr std::uint16_t kInitButtonOption = 2112;
inline constexpr std::uint16_t kInitChoicePrintArea = 2152;
inline constexpr std::uint16_t kInitButtonAction = 2160;
inline constexpr std::uint16_t kPrintTypeEditUserId = 2241;
inline constexpr std::uint16_t kInitStaticManualTray = 2411;
inline constexpr std::uint16_t kInitStaticMultiTray = 2540;
inline constexpr std::uint16_t kInitButtonUserCode = 2570;
inline constexpr std::uint16_t kInitChoiceA4Fit = 2877;
// Post-print tray names (pid::kDialogPrintPost)
inline constexpr std::uint16_t kPrintPostEditTrayName1 = 2193;
// Quality status (pid::kDialogStatus)
inline constexpr std::uint16_t kStatusList = 2248;
// Margins and header and footer (pid::kDialogMargin)
inline constexpr std::uint16_t kMarginButtonDefault = 2357;
inline constexpr std::uint16_t kMarginButtonUnit = 2505;
inline constexpr std::uint16_t kHfChoiceFont = 2647;
inline constexpr std::uint16_t kMarginStaticMarginWidthRange = 2664;
inline constexpr std::uint16_t kMarginStaticPoint = 3199;
// Password confirmation (pid::kDialogPasswordInput)
inline constexpr std::uint16_t kPasswordInputEditPassword = 2527;
// Colour profile add and modify (pid::kCmmAddProfile; pid::kCmmModProfile has the
// same ids with its own symbols)
inline constexpr std::uint16_t kCmmEditFile = 2825;
inline constexpr std::uint16_t kCmmButtonReference = 2826;
// Authentication password confirmation (pid::kDialogAtPasswordInput)
inline constexpr std::uint16_t kAtPasswordInputEditPassword = 2996;
// Network key confirmation (pid::kDialogNetworkKeyInput)
inline constexpr std::uint16_t kNetworkKeyInputEditKey = 2999;
// Authentication (pid::kDialogAuthentication)
inline constexpr std::uint16_t kAuthenticationEditUser = 3003;
inline constexpr std::uint16_t kAuthenticationEditPassword = 3006;
// Version summary (pid::kDialogVersion2)
inline constexpr std::uint16_t kVersion2StatusList = 3086;
// Disk limit (pid::kDialogDiskLimit)
inline constexpr std::uint16_t kDiskLimitEditDiskLimit = 3110;
// Administrator limitations (pid::kDialogLimitation)
inline constexpr std::uint16_t kLimitationEditSourceTray = 3142;
inline constexpr std::uint16_t kLimitationEditPrintType = 3144;
inline constexpr std::uint16_t kLimitationEditMediaType = 3146;
inline constexpr std::uint16_t kLimitationChoiceResolution = 3147;
inline constexpr std::uint16_t kLimitationEditNup = 3150;
inline constexpr std::uint16_t kLimitationChoiceNupAllEffectively = 3151;
inline constexpr std::uint16_t kLimitationChoiceDuplex = 3152;
inline constexpr std::uint16_t kLimitationEditColor = 3154;
inline constexpr std::uint16_t kLimitationButtonDefault = 3158;
// Limitation status (pid::kDialogLimitationStatus)
inline constexpr std::uint16_t kLimitationStatusEditList = 3164;
}  // namespace cid

// The table itself; contexts of the user-interface module copy it
// (ContextForms::pageTable), the model compiler reads it, nothing writes it.
extern const PageTable kModulePageTable;

}  // namespace core

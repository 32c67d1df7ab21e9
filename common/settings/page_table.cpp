// The module's static page table: one row per page (template id = page id)
// and one row per control the engine binds, with the model symbol the
// control's setting and rule node are found by. Written by
// tools/pages/layout.py from tools/pages/pages.py together with the pages'
// dialog templates (fixtures/resources/core/pages.rc); edit the page list
// there and run the script again. docs/page-table.md says how it was laid out.
#include "common/settings/page_table.h"

#include <iterator>

#include "common/settings/picture_extras.h"
#include "common/settings/summary_lines.h"

namespace core {

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;

// symbol, control id, kind, help id, companion id, refresh kind, flags
constexpr ControlDescriptor Row(std::int16_t symbol, std::uint16_t id, std::uint16_t kind, std::uint16_t help,
                                std::uint16_t companion, std::int16_t refresh, std::uint32_t flags) {
    // Only symbol and id go in through the braces. Lockable and WithExtra fill lockItem,
    // lockBitItem and extraData afterwards, on the returned copy. Radio buttons of one group share
    // a symbol and differ in id, as 2026 and 2027 do on page 1002. Those ids are among the values
    // of the display remap table, so each button's text comes from its paired string id; for
    // example, 2122-2128 on page 1006 pair with 60401-60404.
    ControlDescriptor c{symbol, id};
    c.kind = kind;
    // The help argument is stored as stringId, and every row of this table passes 0 for it.
    c.stringId = help;
    // On page 1002, a spinner names the number field it steps on the same page: 3401 names 3400
    // and 3403 names 3402. These are the only rows with a companion. Every other spinner, such as
    // those on pages 1017, 1024 and 4035, passes 0.
    c.companionId = companion;
    // The refresh argument is stored as kindParameter, a signed 16-bit field. Values such as
    // 300-302 on the chapter buttons and 122/123 on the profile OK buttons therefore fit. Most
    // rows pass 0.
    c.kindParameter = refresh;
    // The flags are kept as an unsigned 32-bit mask. 0x80000000, used on number and spinner rows
    // such as the free-size lengths and margins, sets the top bit, which a signed 32-bit field
    // could not hold as a positive value.
    c.flags = flags;
    // The row is returned by value. Because all three helpers are constexpr, the row arrays can be
    // filled during constant initialization rather than by code run at startup.
    return c;
}

// A control an administrator can lock: its lock-bit setting is its lock item
// (the control may carry a lock icon) and its lock-bit item.
constexpr ControlDescriptor Lockable(ControlDescriptor c, std::int16_t lockBit) {
    // Both lock fields get the same setting id. In this table only page 1003's duplex check box
    // (3405) is lockable, with 10423.
    c.lockItem = lockBit;
    c.lockBitItem = lockBit;
    return c;
}

// A control with a typed extra record (a settings summary's line list, the
// page preview's watermark settings, a scroll bar's steps, the colour
// balance's bars).
constexpr ControlDescriptor WithExtra(ControlDescriptor c, const void* extra) {
    // extraData is an untyped pointer, so the row does not record the type of its record; the
    // reader must know that type from the control. The parameter arrives as const, and the cast
    // only fits it into the field. Rows may share one record: the three density scroll bars of
    // page 4024 all point at kScrollStepsPlain, and pages 1002, 1003 and 1004 share
    // kWatermarkPreviewSymbols. The six scroll bars of page 1038 take elements 0-5 of
    // kBalanceScrollSteps in row order.
    c.extraData = const_cast<void*>(extra);
    return c;
}

// 1001 ZKT_IDD_PRESET
ControlDescriptor kRows1001[] = {
    Row(577 /*ZKT_IDC_PRESET_ICONLIST*/, 2001, kKindPresetList, 0, 0, 0, 0x0),
    Row(615 /*ZKT_IDC_PRESET_EDIT_PRESETNAME*/, 2408, kKindEdit, 0, 0, 0, 0x0),
    Row(579 /*ZKT_IDC_PRESET_BUTTON_CHANGE*/, 2003, kKindButton, 0, 0, 0, 0x0),
    Row(616 /*ZKT_IDC_PRESET_BUTTON_MAINTENANCE*/, 2002, kKindButton, 0, 0, 0, 0x0),
    Row(587 /*ZKT_IDC_PRESET_BUTTON_UTILITY*/, 3010, kKindButton, 0, 0, 0, 0x0),
    Row(590 /*ZKT_IDC_PRESET_CHOICE_PAPERSIZE*/, 2017, kKindCombo, 0, 0, 0, 0x0),
    Row(594 /*ZKT_IDC_PRESET_CHOICE_PRINTSIZE*/, 2023, kKindCombo, 0, 0, 0, 0x0),
    Row(583 /*ZKT_IDC_PRESET_CHOICE_SOURCETRAY*/, 2007, kKindCombo, 0, 0, 0, 0x0),
    Row(581 /*ZKT_IDC_PRESET_CHOICE_MEDIATYPE*/, 2009, kKindCombo, 0, 0, 0, 0x0),
    Row(585 /*ZKT_IDC_PRESET_CHOICE_OUTPUT*/, 2011, kKindCombo, 0, 0, 0, 0x0),
    Row(608 /*ZKT_IDC_PRESET_CHOICE_COLOR*/, 2013, kKindCombo, 0, 0, 0, 0x0),
    Row(602 /*ZKT_IDC_PRESET_CHOICE_PRINTTYPE*/, 2032, kKindCombo, 0, 0, 0, 0x100000),
    Row(605 /*ZKT_IDC_PRESET_STATUS_BILLINGCODE*/, 3240, kKindLabel, 0, 0, 0, 0x0),
    Row(603 /*ZKT_IDC_PRESET_BUTTON_PRINTTYPE*/, 2033, kKindButton, 0, 0, 0, 0x0),
    Row(606 /*ZKT_IDC_PRESET_BUTTON_DEFAULT*/, 2034, kKindButton, 0, 0, 0, 0x0),
};

// 1002 ZKT_IDD_BASIC
ControlDescriptor kRows1002[] = {
    Row(621 /*ZKT_IDC_BASIC_CHOICE_PRESETNAME*/, 2036, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(675 /*ZKT_IDC_BASIC_EDIT_NAME*/, 2388, kKindEdit, 0, 0, 0, 0x0),
    Row(622 /*ZKT_IDC_BASIC_BUTTON_MAINTENANCE*/, 2037, kKindButton, 0, 0, 0, 0x0),
    Row(623 /*ZKT_IDC_BASIC_BUTTON_PRESETSAVE*/, 2038, kKindButton, 0, 0, 0, 0x0),
    Row(590 /*ZKT_IDC_PRESET_CHOICE_PAPERSIZE*/, 2017, kKindCombo, 0, 0, 1, 0x0),
    Row(845 /*ZKT_IDC_INIT_BUTTON_FREESIZE*/, 3600, kKindButton, 0, 0, 0, 0x0),
    Row(594 /*ZKT_IDC_PRESET_CHOICE_PRINTSIZE*/, 2053, kKindCombo, 0, 0, 1, 0x0),
    Row(645 /*ZKT_IDC_BASIC_CHOICE_SCALE_TYPE*/, 2070, kKindCombo, 0, 0, 4, 0x0),
    Row(639 /*ZKT_IDC_BASIC_EDIT_SCALE*/, 3400, kKindNumber, 0, 0, 0, 0x0),
    Row(640 /*ZKT_IDC_BASIC_SPIN_SCALE*/, 3401, kKindSpinner, 0, 3400, 0, 0x0),
    Row(659 /*ZKT_IDC_BASIC_EDIT_COPIES*/, 3402, kKindNumber, 0, 0, 0, 0x0),
    Row(660 /*ZKT_IDC_BASIC_SPIN_COPIES*/, 3403, kKindSpinner, 0, 3402, 0, 0x0),
    Row(655 /*ZKT_RADIOLIST_2*/, 2026, kKindRadio, 0, 0, 0, 0x0),
    Row(655 /*ZKT_RADIOLIST_2*/, 2027, kKindRadio, 0, 0, 0, 0x0),
    Row(583 /*ZKT_IDC_PRESET_CHOICE_SOURCETRAY*/, 2007, kKindCombo, 0, 0, 0, 0x0),
    Row(581 /*ZKT_IDC_PRESET_CHOICE_MEDIATYPE*/, 2064, kKindCombo, 0, 0, 0, 0x0),
    Row(585 /*ZKT_IDC_PRESET_CHOICE_OUTPUT*/, 2066, kKindCombo, 0, 0, 0, 0x0),
    Row(608 /*ZKT_IDC_PRESET_CHOICE_COLOR*/, 2044, kKindCombo, 0, 0, 0, 0x0),
    Row(602 /*ZKT_IDC_PRESET_CHOICE_PRINTTYPE*/, 2041, kKindCombo, 0, 0, 0, 0x100000),
    Row(629 /*ZKT_IDC_BASIC_STATUS_BILLINGCODE*/, 3238, kKindLabel, 0, 0, 0, 0x0),
    Row(627 /*ZKT_IDC_BASIC_BUTTON_PRINT_TYPE*/, 2042, kKindButton, 0, 0, 0, 0x0),
    Row(668 /*ZKT_IDC_BASIC_BUTTON_DEFAULT*/, 3404, kKindButton, 0, 0, 0, 0x0),
    WithExtra(Row(624 /*ZKT_IDC_BASIC_STATIC_PREVIEW*/, 2039, kKindPicture, 0, 0, 0, 0x0), &kWatermarkPreviewSymbols),
};

// 1003 ZKT_IDD_EDIT
ControlDescriptor kRows1003[] = {
    Row(677 /*ZKT_IDC_EDIT_CHOICE_PRESETNAME*/, 2078, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(720 /*ZKT_IDC_EDIT_EDIT_NAME*/, 2389, kKindEdit, 0, 0, 0, 0x0),
    Row(678 /*ZKT_IDC_EDIT_BUTTON_MAINTENANCE*/, 2079, kKindButton, 0, 0, 0, 0x0),
    Row(679 /*ZKT_IDC_EDIT_BUTTON_PRESETSAVE*/, 2080, kKindButton, 0, 0, 0, 0x0),
    Lockable(Row(706 /*ZKT_IDC_EDIT_CHOICE_DUPLEX*/, 3405, kKindCheck, 0, 0, 0, 0x0), 10423 /*rdmLock000InfoBitDuplex*/),
    Row(708 /*ZKT_IDC_EDIT_CHOICE_DUPLEX_TYPE*/, 2085, kKindOwnerList, 0, 0, 0, 0x8000000),
    Row(699 /*ZKT_IDC_EDIT_CHOICE_NUP*/, 3406, kKindCheck, 0, 0, 0, 0x0),
    Row(702 /*ZKT_IDC_EDIT_CHOICE_NUP_KIND*/, 2083, kKindCombo, 0, 0, 0, 0x0),
    Row(704 /*ZKT_IDC_EDIT_CHOICE_NUP_TYPE*/, 2087, kKindOwnerList, 0, 0, 0, 0x8000000),
    Row(683 /*ZKT_IDC_EDIT_EDIT_MARGIN*/, 3407, kKindNumber, 0, 0, 0, 0x80000000),
    Row(693 /*ZKT_IDC_FINISH_BUTTON_MARGIN*/, 3601, kKindButton, 0, 0, 0, 0x0),
    Row(710 /*ZKT_IDC_EDIT_CHOICE_STAMP*/, 2088, kKindCheck, 0, 0, 0, 0x0),
    Row(711 /*ZKT_IDC_EDIT_CHOICE_STAMP_TYPE*/, 2089, kKindCombo, 0, 0, 0, 0x0),
    Row(712 /*ZKT_IDC_EDIT_BUTTON_STAMP*/, 2090, kKindButton, 0, 0, 0, 0x0),
    Row(713 /*ZKT_IDC_EDIT_BUTTON_STAMP_DEL*/, 2406, kKindButton, 0, 0, 0, 0x0),
    Row(715 /*ZKT_IDC_EDIT_BUTTON_CHARSTAMP*/, 2091, kKindButton, 0, 0, 0, 0x0),
    Row(716 /*ZKT_IDC_EDIT_BUTTON_IMAGESTAMP*/, 2092, kKindButton, 0, 0, 0, 0x0),
    Row(714 /*ZKT_IDC_EDIT_BUTTON_OVERLAY*/, 2407, kKindButton, 0, 0, 0, 0x0),
    Row(681 /*ZKT_IDC_EDIT_BUTTON_DEFAULT*/, 2093, kKindButton, 0, 0, 0, 0x0),
    Row(718 /*ZKT_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT*/, 3408, kKindCheck, 0, 0, 0, 0x0),
    WithExtra(Row(624 /*ZKT_IDC_BASIC_STATIC_PREVIEW*/, 2039, kKindPicture, 0, 0, 0, 0x0), &kWatermarkPreviewSymbols),
};

// 1004 ZKT_IDD_FINISH
ControlDescriptor kRows1004[] = {
    Row(722 /*ZKT_IDC_FINISH_CHOICE_PRESETNAME*/, 2095, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(752 /*ZKT_IDC_FINISH_EDIT_NAME*/, 2390, kKindEdit, 0, 0, 0, 0x0),
    Row(723 /*ZKT_IDC_FINISH_BUTTON_MAINTENANCE*/, 2096, kKindButton, 0, 0, 0, 0x0),
    Row(724 /*ZKT_IDC_FINISH_BUTTON_PRESETSAVE*/, 2097, kKindButton, 0, 0, 0, 0x0),
    Row(730 /*ZKT_IDC_FINISH_CHOICE_SORT*/, 3409, kKindCheck, 0, 0, 0, 0x0),
    Row(735 /*ZKT_IDC_FINISH_CHOICE_STAPLE*/, 2101, kKindCheck, 0, 0, 0, 0x0),
    Row(737 /*ZKT_IDC_FINISH_CHOICE_STAPLE_TYPE*/, 2100, kKindOwnerList, 0, 0, 0, 0x8010000),
    WithExtra(Row(624 /*ZKT_IDC_BASIC_STATIC_PREVIEW*/, 2039, kKindPicture, 0, 0, 0, 0x0), &kWatermarkPreviewSymbols),
    Row(739 /*ZKT_IDC_FINISH_CHOICE_PUNCH*/, 3410, kKindCheck, 0, 0, 0, 0x0),
    Row(741 /*ZKT_IDC_FINISH_CHOICE_PUNCH_TYPE*/, 2102, kKindOwnerList, 0, 0, 0, 0x8020000),
    Row(743 /*ZKT_IDC_FINISH_CHOICE_Z_FOLD*/, 3411, kKindCheck, 0, 0, 0, 0x0),
    Row(751 /*ZKT_IDC_FINISH_BUTTON_PERFECTBIND*/, 3602, kKindButton, 0, 0, 0, 0x0),
    Row(749 /*ZKT_IDC_FINISH_BUTTON_FOLDING*/, 2107, kKindButton, 0, 0, 0, 0x0),
    Row(726 /*ZKT_IDC_FINISH_BUTTON_DEFAULT*/, 3412, kKindButton, 0, 0, 0, 0x0),
};

// 1042 ZKT_IDD_CVRMARK
ControlDescriptor kRows1042[] = {
    Row(755 /*ZKT_IDC_CVRMARK_CHOICE_PRESETNAME*/, 2713, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(756 /*ZKT_IDC_CVRMARK_EDIT_NAME*/, 2733, kKindEdit, 0, 0, 0, 0x0),
    Row(757 /*ZKT_IDC_CVRMARK_BUTTON_MAINTENANCE*/, 2714, kKindButton, 0, 0, 0, 0x0),
    Row(758 /*ZKT_IDC_CVRMARK_BUTTON_PRESETSAVE*/, 2715, kKindButton, 0, 0, 0, 0x0),
    Row(760 /*ZKT_IDC_BASIC_CHOICE_COVER2*/, 3413, kKindCheck, 0, 0, 0, 0x0),
    Row(761 /*ZKT_IDC_CVRMARK_BUTTON_COVER*/, 3414, kKindButton, 0, 0, 0, 0x0),
    Row(762 /*ZKT_IDC_CVRMARK_CHOICE_BACKCOVER*/, 3415, kKindCheck, 0, 0, 0, 0x0),
    Row(763 /*ZKT_IDC_CVRMARK_BUTTON_BACKCOVER*/, 3416, kKindButton, 0, 0, 0, 0x0),
    Row(766 /*ZKT_IDC_CVRMARK_CHOICE_CHAPTER*/, 2726, kKindCheck, 0, 0, 0, 0x0),
    Row(767 /*ZKT_IDC_CVRMARK_BUTTON_CHAPTER*/, 3417, kKindButton, 0, 0, 0, 0x0),
    Row(777 /*ZKT_IDC_CVRMARK_CHOICE_CHAPTERLIST*/, 2813, kKindOwnerList, 0, 0, 0, 0x0),
    Row(768 /*ZKT_IDC_BASIC_CHOICE_MARKPAPER2*/, 3418, kKindCheck, 0, 0, 0, 0x0),
    Row(769 /*ZKT_IDC_CVRMARK_BUTTON_MARKPAPER*/, 3419, kKindButton, 0, 0, 0, 0x0),
    Row(779 /*ZKT_IDC_CVRMARK_BUTTON_DEFAULT*/, 3420, kKindButton, 0, 0, 0, 0x0),
};

// 1006 ZKT_IDD_PRINTQUALITY
ControlDescriptor kRows1006[] = {
    Row(809 /*ZKT_RADIOLIST_3*/, 2122, kKindRadio, 0, 0, 0, 0x0),
    Row(809 /*ZKT_RADIOLIST_3*/, 2126, kKindRadio, 0, 0, 0, 0x0),
    Row(809 /*ZKT_RADIOLIST_3*/, 2127, kKindRadio, 0, 0, 0, 0x0),
    Row(809 /*ZKT_RADIOLIST_3*/, 2128, kKindRadio, 0, 0, 0, 0x0),
    Row(818 /*ZKT_RADIOLIST_4*/, 2131, kKindRadio, 0, 0, 0, 0x0),
    Row(818 /*ZKT_RADIOLIST_4*/, 2132, kKindRadio, 0, 0, 0, 0x0),
    Row(823 /*ZKT_IDC_PRINTQUALITY_CHOICE_USER*/, 2133, kKindCheck, 0, 0, 0, 0x0),
    Row(827 /*ZKT_IDC_PRINTQUALITY_CHOICE_USER_TYPE*/, 2134, kKindOwnerList, 0, 0, 0, 0x4000000),
    Row(1084 /*ZKT_IDC_USER_QUALITY_STATIC_ICMMODE*/, 3603, kKindButton, 0, 0, 0, 0x0),
    Row(824 /*ZKT_IDC_PRINTQUALITY_BUTTON_USER*/, 2136, kKindButton, 0, 0, 0, 0x0),
    Row(825 /*ZKT_IDC_PRINTQUALITY_BUTTON_DEFAULT*/, 3421, kKindButton, 0, 0, 0, 0x0),
};

// 1005 ZKT_IDD_OTHERS
ControlDescriptor kRows1005[] = {
    Row(780 /*ZKT_IDC_OTHERS_CHOICE_PRESETNAME*/, 2109, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(800 /*ZKT_IDC_OTHERS_EDIT_NAME*/, 2391, kKindEdit, 0, 0, 0, 0x0),
    Row(781 /*ZKT_IDC_OTHERS_BUTTON_MAINTENANCE*/, 2114, kKindButton, 0, 0, 0, 0x0),
    Row(782 /*ZKT_IDC_OTHERS_BUTTON_PRESETSAVE*/, 2115, kKindButton, 0, 0, 0, 0x0),
    Row(793 /*ZKT_IDC_OTHERS_CHOICE_REVERSAL*/, 3422, kKindCheck, 0, 0, 0, 0x0),
    Row(792 /*ZKT_IDC_OTHERS_CHOICE_EMFSPOOL*/, 2478, kKindCheck, 0, 0, 0, 0x0),
    Row(789 /*ZKT_IDC_OTHERS_CHOICE_APPLICATIONSORT*/, 3424, kKindCheck, 0, 0, 0, 0x0),
    Row(799 /*ZKT_IDC_OTHERS_CHOICE_EMULATION*/, 2117, kKindCombo, 0, 0, 0, 0x0),
    Row(796 /*ZKT_IDC_OTHERS_BUTTON_SAVE*/, 3241, kKindButton, 0, 0, 0, 0x0),
    Row(797 /*ZKT_IDC_OTHERS_BUTTON_RESTORE*/, 3242, kKindButton, 0, 0, 0, 0x0),
    Row(784 /*ZKT_IDC_OTHERS_BUTTON_DEFAULT*/, 3425, kKindButton, 0, 0, 0, 0x0),
};

// 4019 ZKT_IDD_ADVANCED
ControlDescriptor kRows4019[] = {
    Row(1738 /*ZKT_IDC_ADVANCED_CHOICE_AUTHENTICATION*/, 2985, kKindCheck, 0, 0, 0, 0x0),
    Row(1739 /*ZKT_IDC_ADVANCED_CHOICE_NETWORK*/, 2986, kKindCheck, 0, 0, 0, 0x0),
    Row(1741 /*ZKT_IDC_ADVANCED_EDIT_NETWORK_KEY*/, 2988, kKindEdit, 0, 0, 0, 0x800000),
    Row(835 /*ZKT_IDC_INIT_BUTTON_AUTHENTICATION*/, 3604, kKindButton, 0, 0, 0, 0x0),
    Row(834 /*ZKT_IDC_INIT_BUTTON_USERCODE*/, 3605, kKindButton, 0, 0, 0, 0x0),
    Row(1745 /*ZKT_IDC_ADVANCED_CHOICE_APPLICATION_STATUS_CHANGE*/, 3426, kKindCheck, 0, 0, 0, 0x0),
    Row(1746 /*ZKT_IDC_ADVANCED_CHOICE_REDUCE_FONT*/, 3427, kKindCheck, 0, 0, 0, 0x0),
    Row(586 /*ZKT_IDC_PRESET_BUTTON_INIT*/, 3606, kKindButton, 0, 0, 0, 0x0),
    Row(1744 /*ZKT_IDC_ADVANCED_BUTTON_PRINTPOST*/, 3607, kKindButton, 0, 0, 0, 0x0),
    Row(1743 /*ZKT_IDC_ADVANCED_BUTTON_TTFMOD*/, 3608, kKindButton, 0, 0, 0, 0x0),
    Row(850 /*ZKT_IDC_INIT_BUTTON_OPTION*/, 2112, kKindButton, 0, 0, 0, 0x0),
    Row(1748 /*ZKT_IDC_ADVANCED_BUTTON_DEFAULT*/, 3428, kKindButton, 0, 0, 0, 0x0),
};

// 1007 ZKT_IDD_MAINTENANCE
ControlDescriptor kRows1007[] = {
    Row(942 /*ZKT_IDC_MAINTENANCE_ICONLIST*/, 2139, kKindOwnerList, 0, 0, 0, 0x0),
    Row(948 /*ZKT_IDC_MAINTENANCE_EDIT_PRESETNAME*/, 2145, kKindEdit, 0, 0, 0, 0x0),
    Row(955 /*ZKT_IDC_MAINTENANCE_EDIT_HELP*/, 2146, kKindEdit, 0, 0, 0, 0x0),
    Row(949 /*ZKT_IDC_MAINTENANCE_BUTTON_PRESET_LOAD*/, 2142, kKindButton, 0, 0, 0, 0x0),
    Row(946 /*ZKT_IDC_MAINTENANCE_BUTTON_PRESET_SAVE*/, 2705, kKindButton, 0, 0, 0, 0x0),
    Row(945 /*ZKT_IDC_MAINTENANCE_BUTTON_PRESET_DELETE*/, 2140, kKindButton, 0, 0, 0, 0x0),
    Row(944 /*ZKT_IDC_MAINTENANCE_BUTTON_REFRESH*/, 2141, kKindButton, 0, 0, 0, 0x0),
    Row(952 /*ZKT_IDC_MAINTENANCE_BUTTON_MOVEBACK*/, 2143, kKindButton, 0, 0, 0, 0x0),
    Row(953 /*ZKT_IDC_MAINTENANCE_BUTTON_MOVENEXT*/, 2144, kKindButton, 0, 0, 0, 0x0),
    WithExtra(Row(954 /*ZKT_IDC_MAINTENANCE_STATUS*/, 2148, kKindEdit, 0, 0, 0, 0x0), &kPresetSummaryLines),
    Row(950 /*ZKT_IDD_MAINTENANCE_CLOSE*/, 8, kKindButton, 0, 0, 0, 0x0),
    Row(951 /*ZKT_IDD_MAINTENANCE_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1032 ZKT_IDD_DIALOG_SAVE_PRESET
ControlDescriptor kRows1032[] = {
    Row(1514 /*ZKT_IDC_SAVE_PRESET_EDIT_PRESETNAME*/, 2452, kKindEdit, 0, 0, 0, 0x0),
    Row(1516 /*ZKT_IDC_SAVE_PRESET_EDIT_HELP*/, 2453, kKindEdit, 0, 0, 0, 0x0),
    Row(1517 /*ZKT_IDD_DIALOG_SAVE_PRESET_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1518 /*ZKT_IDD_DIALOG_SAVE_PRESET_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1519 /*ZKT_IDD_DIALOG_SAVE_PRESET_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1009 ZKT_IDD_TTF
ControlDescriptor kRows1009[] = {
    Row(907 /*ZKT_IDC_TTF_CHOICE_TTF*/, 2380, kKindLabel, 0, 0, 0, 0x0),
    Row(909 /*ZKT_IDC_TTF_CHOICE_DEVICEFONT*/, 2382, kKindLabel, 0, 0, 0, 0x0),
    Row(906 /*ZKT_IDC_TTF_SELECT_TTF*/, 2385, kKindOwnerList, 0, 0, 0, 0x4000000),
    Row(908 /*ZKT_IDC_TTF_STATIC_TTF*/, 2383, kKindLabel, 0, 0, 0, 0x0),
    Row(905 /*ZKT_IDC_TTF_STATIC_DEVICE*/, 2384, kKindOwnerList, 0, 0, 0, 0x4000000),
    Row(910 /*ZKT_IDC_TTF_BUTTON_DEFAULT*/, 2386, kKindButton, 0, 0, 0, 0x0),
    Row(911 /*ZKT_IDD_TTF_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(912 /*ZKT_IDD_TTF_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(913 /*ZKT_IDD_TTF_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1010 ZKT_IDD_DIALOG_INIT
ControlDescriptor kRows1010[] = {
    Row(832 /*ZKT_IDC_INIT_CHOICE_PRINTAREA*/, 2152, kKindCombo, 0, 0, 0, 0x0),
    Row(868 /*ZKT_IDC_INIT_STATIC_TRAY1*/, 2410, kKindLabel, 0, 0, 0, 0x0),
    Row(872 /*ZKT_IDC_INIT_STATIC_TRAY2*/, 2412, kKindLabel, 0, 0, 0, 0x0),
    Row(873 /*ZKT_IDC_INIT_STATIC_TRAY3*/, 2413, kKindLabel, 0, 0, 0, 0x0),
    Row(860 /*ZKT_IDC_INIT_STATIC_TRAY4*/, 2538, kKindLabel, 0, 0, 0, 0x0),
    Row(870 /*ZKT_IDC_INIT_STATIC_TRAY5*/, 2566, kKindLabel, 0, 0, 0, 0x0),
    Row(861 /*ZKT_IDC_INIT_STATIC_LCTTRAY*/, 2539, kKindLabel, 0, 0, 0, 0x0),
    Row(862 /*ZKT_IDC_INIT_STATIC_MANUALTRAY*/, 2411, kKindLabel, 0, 0, 0, 0x0),
    Row(869 /*ZKT_IDC_INIT_STATIC_MULTITRAY*/, 2540, kKindLabel, 0, 0, 0, 0x0),
    Row(871 /*ZKT_IDC_INIT_STATIC_NTRAY5*/, 2770, kKindLabel, 0, 0, 0, 0x0),
    Row(865 /*ZKT_RADIOLIST_12*/, 2514, kKindRadio, 0, 0, 0, 0x0),
    Row(865 /*ZKT_RADIOLIST_12*/, 2515, kKindRadio, 0, 0, 0, 0x0),
    Row(875 /*ZKT_IDC_PRINTTYPE_EDIT_USERID*/, 2241, kKindEdit, 0, 0, 0, 0x0),
    Row(843 /*ZKT_IDC_INIT_CHOICE_A4FIT*/, 2877, kKindLabel, 0, 0, 0, 0x0),
    Row(850 /*ZKT_IDC_INIT_BUTTON_OPTION*/, 2112, kKindButton, 0, 0, 0, 0x0),
    Row(844 /*ZKT_IDC_INIT_BUTTON_ACTION*/, 2160, kKindButton, 0, 0, 0, 0x0),
    Row(834 /*ZKT_IDC_INIT_BUTTON_USERCODE*/, 2570, kKindButton, 0, 0, 0, 0x0),
    Row(851 /*ZKT_IDD_DIALOG_INIT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(853 /*ZKT_IDD_DIALOG_INIT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(866 /*ZKT_IDD_DIALOG_INIT_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1011 ZKT_IDD_DIALOG_OPTION
ControlDescriptor kRows1011[] = {
    Row(882 /*ZKT_IDC_OPTION_CHOICE_OPTION*/, 2164, kKindOwnerList, 0, 0, 0, 0x4000000),
    Row(889 /*ZKT_IDC_OPTION_CHOICE_SOURCE*/, 2166, kKindListView, 0, 0, 0, 0x0),
    Row(891 /*ZKT_IDC_OPTION_CHOICE_PAPERSIZE*/, 2168, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(893 /*ZKT_IDC_OPTION_CHOICE_PAPERMEDIA*/, 2170, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(896 /*ZKT_RADIOLIST_5*/, 2173, kKindRadio, 0, 0, 0, 0x0),
    Row(896 /*ZKT_RADIOLIST_5*/, 2175, kKindRadio, 0, 0, 0, 0x0),
    Row(903 /*ZKT_IDC_OPTION_CHOICE_TRAYLOCK*/, 2551, kKindCheck, 0, 0, 0, 0x0),
    Row(900 /*ZKT_IDC_OPTION_BUTTON_DEFAULT*/, 2176, kKindButton, 0, 0, 0, 0x0),
    Row(897 /*ZKT_IDD_DIALOG_OPTION_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(898 /*ZKT_IDD_DIALOG_OPTION_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(901 /*ZKT_IDD_DIALOG_OPTION_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1013 ZKT_IDD_DIALOG_UNIT
ControlDescriptor kRows1013[] = {
    Row(965 /*ZKT_RADIOLIST_6*/, 2182, kKindRadio, 0, 0, 0, 0x0),
    Row(965 /*ZKT_RADIOLIST_6*/, 2183, kKindRadio, 0, 0, 0, 0x0),
    Row(966 /*ZKT_IDD_DIALOG_UNIT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(967 /*ZKT_IDD_DIALOG_UNIT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(968 /*ZKT_IDD_DIALOG_UNIT_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1017 ZKT_IDD_DIALOG_FREESIZE
ControlDescriptor kRows1017[] = {
    Row(1012 /*ZKT_IDC_FREESIZE_CHOICE_ENTRY*/, 2364, kKindOwnerList, 0, 0, 0, 0x0),
    Row(1014 /*ZKT_IDC_FREESIZE_EDIT_NAME*/, 2365, kKindEdit, 0, 0, 0, 0x0),
    Row(1005 /*ZKT_IDC_FREESIZE_EDIT_LENGTH_MM*/, 2220, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1006 /*ZKT_IDC_FREESIZE_SPIN_LENGTH_MM*/, 2221, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1008 /*ZKT_IDC_FREESIZE_EDIT_WIDTH_MM*/, 2224, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1009 /*ZKT_IDC_FREESIZE_SPIN_WIDTH_MM*/, 2225, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(993 /*ZKT_IDC_FREESIZE_CHOICE_SOURCETRAY*/, 2217, kKindCombo, 0, 0, 0, 0x0),
    Row(1001 /*ZKT_RADIOLIST_18*/, 2679, kKindRadio, 0, 0, 0, 0x0),
    Row(1001 /*ZKT_RADIOLIST_18*/, 2680, kKindRadio, 0, 0, 0, 0x0),
    Row(1015 /*ZKT_IDC_FREESIZE_BUTTON_UNIT*/, 3429, kKindButton, 0, 0, 0, 0x0),
    Row(1010 /*ZKT_IDC_FREESIZE_BUTTON_DEFAULT*/, 2227, kKindButton, 0, 0, 0, 0x0),
    Row(1016 /*ZKT_IDD_DIALOG_FREESIZE_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1017 /*ZKT_IDD_DIALOG_FREESIZE_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1018 /*ZKT_IDD_DIALOG_FREESIZE_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1041 ZKT_IDD_DIALOG_FREESIZE_INPUT
ControlDescriptor kRows1041[] = {
    Row(1377 /*ZKT_IDC_FREE_EDIT_LENGTH1*/, 2682, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1378 /*ZKT_IDC_FREE_SPIN_LENGTH1*/, 2685, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1384 /*ZKT_IDC_FREE_EDIT_WIDTH1*/, 2689, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1385 /*ZKT_IDC_FREE_SPIN_WIDTH1*/, 2692, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1394 /*ZKT_IDC_FREE_CHOICE_SOURCETRAY*/, 2697, kKindCombo, 0, 0, 0, 0x0),
    Row(1402 /*ZKT_RADIOLIST_19*/, 2701, kKindRadio, 0, 0, 0, 0x0),
    Row(1402 /*ZKT_RADIOLIST_19*/, 2702, kKindRadio, 0, 0, 0, 0x0),
    Row(1405 /*ZKT_IDC_FREE_BUTTON_FREESIZE*/, 3609, kKindButton, 0, 0, 0, 0x0),
    Row(1392 /*ZKT_IDC_FREE_BUTTON_UNIT*/, 3430, kKindButton, 0, 0, 0, 0x0),
    Row(1406 /*ZKT_IDC_FREE_BUTTON_DEFAULT*/, 2704, kKindButton, 0, 0, 0, 0x0),
    Row(1407 /*ZKT_IDD_DIALOG_FREESIZE_INPUT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1408 /*ZKT_IDD_DIALOG_FREESIZE_INPUT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1409 /*ZKT_IDD_DIALOG_FREESIZE_INPUT_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1019 ZKT_IDD_DIALOG_PRINTTYPE
ControlDescriptor kRows1019[] = {
    Row(1044 /*ZKT_IDC_PRINTTYPE_EDIT_USERID2*/, 2241, kKindEdit, 0, 0, 0, 0x0),
    Row(1046 /*ZKT_IDC_PRINTTYPE_EDIT_NAME*/, 2243, kKindEdit, 0, 0, 0, 0x800000),
    Row(1048 /*ZKT_IDC_PRINTTYPE_EDIT_PASSWORD*/, 2245, kKindEdit, 0, 0, 0, 0x0),
    Row(1053 /*ZKT_IDC_PRINTTYPE_EDIT_PASSWORD_STORED*/, 2533, kKindEdit, 0, 0, 0, 0x0),
    Row(1071 /*ZKT_IDC_PRINTTYPE_EDIT_OWNER*/, 2423, kKindEdit, 0, 0, 0, 0x800000),
    Row(1066 /*ZKT_IDC_PRINTTYPE_EDIT_DOCUMENT*/, 2532, kKindEdit, 0, 0, 0, 0x800000),
    Row(1061 /*ZKT_IDC_PRINTTYPE_EDIT_BILLINGCODE*/, 3235, kKindEdit, 0, 0, 0, 0x800000),
    Row(1052 /*ZKT_IDC_PRINTTYPE_BUTTON_DEFAULT*/, 3431, kKindButton, 0, 0, 0, 0x0),
    Row(1049 /*ZKT_IDD_DIALOG_PRINTTYPE_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1050 /*ZKT_IDD_DIALOG_PRINTTYPE_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1051 /*ZKT_IDD_DIALOG_PRINTTYPE_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1021 ZKT_IDD_DIALOG_USER_PQC
ControlDescriptor kRows1021[] = {
    Row(1077 /*ZKT_IDC_USER_QUALITY_EDIT_NAME*/, 2281, kKindEdit, 0, 0, 0, 0x0),
    Row(1081 /*ZKT_IDC_USER_QUALITY_CHOICE_MODE*/, 2632, kKindCombo, 0, 0, 0, 0x0),
    Row(1105 /*ZKT_IDC_USER_QUALITY_CHOICE_DITHERING*/, 2258, kKindCombo, 0, 0, 0, 0x0),
    Row(1085 /*ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE*/, 2256, kKindCombo, 0, 0, 0, 0x0),
    Row(1087 /*ZKT_IDC_USER_QUALITY_CHOICE_GLAYMODE*/, 2260, kKindCombo, 0, 0, 0, 0x0),
    Row(1094 /*ZKT_IDC_ICM_CHOICE_INTENT*/, 2574, kKindCombo, 0, 0, 0, 0x0),
    Row(1089 /*ZKT_IDC_USER_OTHERS_CHOICE_COLORREVISION*/, 2820, kKindCheck, 0, 0, 0, 0x0),
    Row(1106 /*ZKT_IDC_USER_QUALITY_BUTTON_DEFAULT*/, 3432, kKindButton, 0, 0, 0, 0x0),
    Row(1 /*IDOKBUTTON*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(2 /*IDCANCELBUTTON*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(9 /*IDHELPBUTTON*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1022 ZKT_IDD_DIALOG_STAMP_CHAR
ControlDescriptor kRows1022[] = {
    Row(1195 /*ZKT_IDC_STAMP_CHAR_EDIT_NAME*/, 2310, kKindEdit, 0, 0, 0, 0x0),
    Row(1197 /*ZKT_IDC_STAMP_CHAR_EDIT_CHAR*/, 2312, kKindEdit, 0, 0, 0, 0x0),
    Row(1199 /*ZKT_IDC_STAMP_CHAR_CHOICE_FONT*/, 2314, kKindCombo, 0, 0, 0, 0x0),
    Row(1205 /*ZKT_IDC_STAMP_CHAR_CHOICE_COLOR*/, 3433, kKindCombo, 0, 0, 0, 0x0),
    Row(1188 /*ZKT_IDC_STAMP_CHAR_CHOICE_POSITION*/, 3434, kKindCombo, 0, 0, 0, 0x0),
    Row(1210 /*ZKT_IDC_STAMP_CHAR_EDIT_SIZE*/, 3435, kKindNumber, 0, 0, 0, 0x0),
    Row(1211 /*ZKT_IDC_STAMP_CHAR_SCROLLBAR_SIZE*/, 3436, kKindScroll, 0, 0, 0, 0x0),
    Row(1217 /*ZKT_IDC_STAMP_CHAR_BUTTON_DEFAULT*/, 2330, kKindButton, 0, 0, 0, 0x0),
    Row(1215 /*ZKT_IDD_DIALOG_STAMP_CHAR_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1216 /*ZKT_IDD_DIALOG_STAMP_CHAR_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1218 /*ZKT_IDD_DIALOG_STAMP_CHAR_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1023 ZKT_IDD_DIALOG_STAMP_IMAGE
ControlDescriptor kRows1023[] = {
    Row(1228 /*ZKT_IDC_STAMP_IMAGE_EDIT_NAME*/, 2339, kKindEdit, 0, 0, 0, 0x0),
    Row(1230 /*ZKT_IDC_STAMP_IMAGE_EDIT_FILE*/, 2341, kKindEdit, 0, 0, 0, 0x400000),
    Row(1238 /*ZKT_IDC_STAMP_IMAGE_BUTTON_REFERENCE*/, 3437, kKindButton, 0, 0, 0, 0x0),
    Row(1221 /*ZKT_IDC_STAMP_IMAGE_CHOICE_POSITION*/, 3438, kKindCombo, 0, 0, 0, 0x0),
    Row(1236 /*ZKT_IDC_STAMP_IMAGE_BUTTON_DEFAULT*/, 2347, kKindButton, 0, 0, 0, 0x0),
    Row(1234 /*ZKT_IDD_DIALOG_STAMP_IMAGE_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1235 /*ZKT_IDD_DIALOG_STAMP_IMAGE_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1237 /*ZKT_IDD_DIALOG_STAMP_IMAGE_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1025 ZKT_IDD_DIALOG_VERSION
ControlDescriptor kRows1025[] = {
    Row(1531 /*ZKT_IDC_VERSION_EDIT_DRIVER_VERSION*/, 2815, kKindEdit, 0, 0, 0, 0x0),
    Row(1536 /*ZKT_IDC_VERSION_EDIT_USERCODE*/, 2361, kKindEdit, 0, 0, 0, 0x0),
    Row(1529 /*ZKT_IDD_DIALOG_VERSION_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
};

// 1033 ZKT_IDD_DIALOG_SAVE_USER
ControlDescriptor kRows1033[] = {
    Row(1521 /*ZKT_IDC_SAVE_USER_EDIT_NAME*/, 2455, kKindEdit, 0, 0, 0, 0x0),
    Row(1523 /*ZKT_IDC_SAVE_USER_CHOICE_USER_TYPE*/, 2457, kKindOwnerList, 0, 0, 0, 0x8000000),
    Row(1525 /*ZKT_IDD_DIALOG_SAVE_USER_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1526 /*ZKT_IDD_DIALOG_SAVE_USER_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1527 /*ZKT_IDD_DIALOG_SAVE_USER_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1037 ZKT_IDD_DIALOG_OVERLAY
ControlDescriptor kRows1037[] = {
    Row(1358 /*ZKT_IDC_OVERLAY_EDIT_NAME*/, 2584, kKindEdit, 0, 0, 0, 0x0),
    Row(1360 /*ZKT_IDC_OVERLAY_EDIT_FILE*/, 2586, kKindEdit, 0, 0, 0, 0x400000),
    Row(1361 /*ZKT_IDC_OVERLAY_BUTTON_REFERENCE*/, 3439, kKindButton, 0, 0, 0, 0x0),
    Row(1355 /*ZKT_IDC_OVERLAY_CHOICE_FRONT*/, 3440, kKindCheck, 0, 0, 0, 0x0),
    Row(1364 /*ZKT_IDC_OVERLAY_BUTTON_DEFAULT*/, 2581, kKindButton, 0, 0, 0, 0x0),
    Row(1362 /*ZKT_IDD_DIALOG_OVERLAY_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1363 /*ZKT_IDD_DIALOG_OVERLAY_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1365 /*ZKT_IDD_DIALOG_OVERLAY_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1038 ZKT_IDD_DIALOG_USER_BALANCE
ControlDescriptor kRows1038[] = {
    WithExtra(Row(1110 /*ZKT_IDC_USER_QUALITY_SAMPLE*/, 2249, kKindPicture, 0, 0, 0, 0x0), &kColourBalanceControls),
    Row(1112 /*ZKT_IDC_USER_QUALITY_EDIT_BRIGHTNESS*/, 2264, kKindNumber, 0, 0, 0, 0x0),
    WithExtra(Row(1113 /*ZKT_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS*/, 2263, kKindOwnerScroll, 0, 0, 0, 0x200000), &kBalanceScrollSteps[0]),
    Row(1115 /*ZKT_IDC_USER_QUALITY_EDIT_CONTRAST*/, 2267, kKindNumber, 0, 0, 0, 0x0),
    WithExtra(Row(1116 /*ZKT_IDC_USER_QUALITY_SCROLLBAR_CONTRAST*/, 2266, kKindOwnerScroll, 0, 0, 0, 0x200000), &kBalanceScrollSteps[1]),
    Row(1118 /*ZKT_IDC_USER_QUALITY_EDIT_SATURATION*/, 2270, kKindNumber, 0, 0, 0, 0x0),
    WithExtra(Row(1119 /*ZKT_IDC_USER_QUALITY_SCROLLBAR_SATURATION*/, 2269, kKindOwnerScroll, 0, 0, 0, 0x200000), &kBalanceScrollSteps[2]),
    Row(1121 /*ZKT_IDC_USER_QUALITY_EDIT_COLORBALANCER*/, 2273, kKindNumber, 0, 0, 0, 0x0),
    WithExtra(Row(1122 /*ZKT_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER*/, 2272, kKindOwnerScroll, 0, 0, 0, 0x200000), &kBalanceScrollSteps[3]),
    Row(1123 /*ZKT_IDC_USER_QUALITY_EDIT_COLORBALANCEG*/, 2275, kKindNumber, 0, 0, 0, 0x0),
    WithExtra(Row(1124 /*ZKT_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG*/, 2274, kKindOwnerScroll, 0, 0, 0, 0x200000), &kBalanceScrollSteps[4]),
    Row(1125 /*ZKT_IDC_USER_QUALITY_EDIT_COLORBALANCEB*/, 2277, kKindNumber, 0, 0, 0, 0x0),
    WithExtra(Row(1126 /*ZKT_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB*/, 2276, kKindOwnerScroll, 0, 0, 0, 0x200000), &kBalanceScrollSteps[5]),
    Row(1 /*IDOKBUTTON*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(2 /*IDCANCELBUTTON*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(9 /*IDHELPBUTTON*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1039 ZKT_IDD_DIALOG_INPUT_HFSTRING
ControlDescriptor kRows1039[] = {
    Row(1367 /*ZKT_IDC_INPUT_HF_EDIT_STRING*/, 2667, kKindEdit, 0, 0, 0, 0x800000),
    Row(1369 /*ZKT_IDD_DIALOG_INPUT_HFSTRING_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1370 /*ZKT_IDD_DIALOG_INPUT_HFSTRING_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 1044 ZKT_IDD_DIALOG_CHAPTER
ControlDescriptor kRows1044[] = {
    Row(1475 /*ZKT_IDC_CHAPTER_PAGE*/, 2776, kKindEdit, 0, 0, 0, 0x0),
    Row(1478 /*ZKT_IDC_CHAPTER_CHOICE_KIND*/, 3441, kKindCombo, 0, 0, 0, 0x0),
    Row(1481 /*ZKT_IDC_CHAPTER_CHOICE_TRAY*/, 2771, kKindCombo, 0, 0, 0, 0x0),
    Row(1491 /*ZKT_IDC_CHAPTER_CHOICE_PRINT*/, 3442, kKindCombo, 0, 0, 0, 0x0),
    Row(1492 /*ZKT_IDC_CHAPTER_BUTTON_ADD*/, 2792, kKindButton, 0, 0, 300, 0x0),
    Row(1500 /*ZKT_IDC_CHAPTER_CHOICE_CHAPTER*/, 2800, kKindOwnerList, 0, 0, 0, 0x0),
    Row(1498 /*ZKT_IDC_CHAPTER_STATIC_TRAY*/, 2772, kKindLabel, 0, 0, 0, 0x0),
    Row(1499 /*ZKT_IDC_CHAPTER_STATIC_PRINT*/, 2782, kKindLabel, 0, 0, 0, 0x0),
    Row(1482 /*ZKT_IDC_CHAPTER_STATIC_TRAY1_COVER*/, 2462, kKindLabel, 0, 0, 0, 0x0),
    Row(1483 /*ZKT_IDC_CHAPTER_STATIC_TRAY2_COVER*/, 2463, kKindLabel, 0, 0, 0, 0x0),
    Row(1502 /*ZKT_IDC_CHAPTER_BUTTON_DELL*/, 2802, kKindButton, 0, 0, 301, 0x0),
    Row(1503 /*ZKT_IDC_CHAPTER_BUTTON_DELLALL*/, 2803, kKindButton, 0, 0, 302, 0x0),
    Row(1504 /*ZKT_IDD_DIALOG_CHAPTER_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1505 /*ZKT_IDD_DIALOG_CHAPTER_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1506 /*ZKT_IDD_DIALOG_CHAPTER_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4005 ZKT_IDD_DIALOG_PASSWORD_INPUT
ControlDescriptor kRows4005[] = {
    Row(1557 /*ZKT_IDC_PASSWORD_INPUT_EDIT_PASSWORD*/, 2527, kKindEdit, 0, 0, 0, 0x0),
    Row(1558 /*ZKT_IDD_DIALOG_PASSWORD_INPUT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1559 /*ZKT_IDD_DIALOG_PASSWORD_INPUT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 1065 ZKT_IDD_DIALOG_HIDDEN_FUNC
ControlDescriptor kRows1065[] = {
    Row(307 /*ZKT_HiddenFunc35*/, 3443, kKindCheck, 0, 0, 0, 0x0),
    Row(308 /*ZKT_HiddenFunc36*/, 3444, kKindCheck, 0, 0, 0, 0x0),
    Row(309 /*ZKT_HiddenFunc37*/, 3445, kKindCheck, 0, 0, 0, 0x0),
    Row(1510 /*ZKT_IDD_DIALOG_HIDDEN_FUNC_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1511 /*ZKT_IDD_DIALOG_HIDDEN_FUNC_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 4029 ZKT_IDD_DIALOG_DISKLIMIT
ControlDescriptor kRows4029[] = {
    Row(1850 /*ZKT_IDC_DISKLIMIT_EDIT_DISKLIMIT*/, 3110, kKindNumber, 0, 0, 0, 0x0),
    Row(1851 /*ZKT_IDD_DIALOG_DISKLIMIT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1852 /*ZKT_IDD_DIALOG_DISKLIMIT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 4004 ZKT_IDD_DIALOG_USER_TTF
ControlDescriptor kRows4004[] = {
    Row(1160 /*ZKT_RADIOLIST_8*/, 2284, kKindRadio, 0, 0, 0, 0x0),
    Row(1160 /*ZKT_RADIOLIST_8*/, 2285, kKindRadio, 0, 0, 0, 0x0),
    Row(1160 /*ZKT_RADIOLIST_8*/, 2286, kKindRadio, 0, 0, 0, 0x0),
    Row(1162 /*ZKT_IDC_TTF_CHOICE_TTF2*/, 2289, kKindLabel, 0, 0, 0, 0x0),
    Row(1166 /*ZKT_IDC_TTF_CHOICE_DEVICEFONT2*/, 2290, kKindLabel, 0, 0, 0, 0x0),
    Row(1164 /*ZKT_IDC_USER_TTF_SELECT_TTF*/, 2385, kKindOwnerList, 0, 0, 0, 0x4000000),
    Row(1165 /*ZKT_IDC_USER_TTF_STATIC_TTF*/, 2291, kKindLabel, 0, 0, 0, 0x0),
    Row(1161 /*ZKT_IDC_USER_TTF_STATIC_DEVICE*/, 2384, kKindOwnerList, 0, 0, 0, 0x4000000),
    Row(1167 /*ZKT_IDC_USER_TTF_BUTTON_DEFAULT*/, 2287, kKindButton, 0, 0, 0, 0x0),
    Row(1168 /*ZKT_IDD_DIALOG_USER_TTF_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1169 /*ZKT_IDD_DIALOG_USER_TTF_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1170 /*ZKT_IDD_DIALOG_USER_TTF_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4017 ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT
ControlDescriptor kRows4017[] = {
    Row(1700 /*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_COPY_GUARD*/, 3446, kKindCheck, 0, 0, 0, 0x0),
    Row(1696 /*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN*/, 2941, kKindOwnerList, 0, 0, 0, 0x8000000),
    Row(1692 /*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR*/, 3447, kKindCombo, 0, 0, 0, 0x0),
    Row(1694 /*ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY*/, 2935, kKindNumber, 0, 0, 0, 0x200000),
    WithExtra(Row(1695 /*ZKT_IDC_ILLEGALCOPY_PROTECT_SCROLLBAR_DENSITY*/, 3448, kKindOwnerScroll, 0, 0, 0, 0x0), &kScrollStepsCopyProtectDensity),
    Row(1703 /*ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_CHAR*/, 3449, kKindEdit, 0, 0, 0, 0x0),
    Row(1705 /*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT*/, 2948, kKindCombo, 0, 0, 0, 0x0),
    Row(1727 /*ZKT_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT*/, 2973, kKindButton, 0, 0, 0, 0x0),
    Row(1724 /*ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1725 /*ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1726 /*ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4024 ZKT_IDD_DIALOG_DENSITY
ControlDescriptor kRows4024[] = {
    Row(1784 /*ZKT_IDC_DENSITY_CHOICE_TYPE_DENSITY*/, 3029, kKindCombo, 0, 0, 0, 0x0),
    Row(1788 /*ZKT_IDC_DENSITY_EDIT_TEXT*/, 3031, kKindNumber, 0, 0, 0, 0x200000),
    WithExtra(Row(1789 /*ZKT_IDC_DENSITY_SCROLLBAR_TEXT*/, 3032, kKindOwnerScroll, 0, 0, 0, 0x0), &kScrollStepsPlain),
    Row(1791 /*ZKT_IDC_DENSITY_EDIT_LINE*/, 3034, kKindNumber, 0, 0, 0, 0x200000),
    WithExtra(Row(1792 /*ZKT_IDC_DENSITY_SCROLLBAR_LINE*/, 3035, kKindOwnerScroll, 0, 0, 0, 0x0), &kScrollStepsPlain),
    Row(1794 /*ZKT_IDC_DENSITY_EDIT_PHOTO*/, 3037, kKindNumber, 0, 0, 0, 0x200000),
    WithExtra(Row(1795 /*ZKT_IDC_DENSITY_SCROLLBAR_PHOTO*/, 3038, kKindOwnerScroll, 0, 0, 0, 0x0), &kScrollStepsPlain),
    Row(1796 /*ZKT_IDC_DENSITY_BUTTON_DEFAULT*/, 3450, kKindButton, 0, 0, 0, 0x0),
    Row(1797 /*ZKT_IDD_DIALOG_DENSITY_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1798 /*ZKT_IDD_DIALOG_DENSITY_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1799 /*ZKT_IDD_DIALOG_DENSITY_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4027 ZKT_IDD_DIALOG_VERSION2
ControlDescriptor kRows4027[] = {
    WithExtra(Row(1828 /*ZKT_IDC_VERSION2_STATUS_LIST*/, 3086, kKindEdit, 0, 0, 0, 0x0), &kVersionSummaryLines),
    Row(1829 /*ZKT_IDD_DIALOG_VERSION2_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
};

// 1020 ZKT_IDD_DIALOG_STATUS
ControlDescriptor kRows1020[] = {
    WithExtra(Row(1073 /*ZKT_IDC_STATUS_LIST*/, 2248, kKindEdit, 0, 0, 0, 0x0), &kStatusSummaryLines),
    Row(1074 /*ZKT_IDD_DIALOG_STATUS_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
};

// 4031 ZKT_IDD_DIALOG_LIMITATION
ControlDescriptor kRows4031[] = {
    Row(1888 /*ZKT_IDC_LIMITATION_CHOICE_SOURCETRAY*/, 3141, kKindCheck, 0, 0, 0, 0x0),
    Row(1889 /*ZKT_IDC_LIMITATION_EDIT_SOURCETRAY*/, 3142, kKindLabel, 0, 0, 0, 0x0),
    Row(1890 /*ZKT_IDC_LIMITATION_CHOICE_PRINT_TYPE*/, 3143, kKindCheck, 0, 0, 0, 0x0),
    Row(1891 /*ZKT_IDC_LIMITATION_EDIT_PRINT_TYPE*/, 3144, kKindLabel, 0, 0, 0, 0x0),
    Row(1892 /*ZKT_IDC_LIMITATION_CHOICE_MEDIATYPE*/, 3145, kKindCheck, 0, 0, 0, 0x0),
    Row(1893 /*ZKT_IDC_LIMITATION_EDIT_MEDIATYPE*/, 3146, kKindLabel, 0, 0, 0, 0x0),
    Row(1894 /*ZKT_IDC_LIMITATION_CHOICE_RESOLUTION*/, 3147, kKindCheck, 0, 0, 0, 0x0),
    Row(1895 /*ZKT_IDC_LIMITATION_CHOICE_COMBO_RESOLUTION*/, 3148, kKindCombo, 0, 0, 0, 0x0),
    Row(1896 /*ZKT_IDC_LIMITATION_CHOICE_NUP*/, 3149, kKindCheck, 0, 0, 0, 0x0),
    Row(1897 /*ZKT_IDC_LIMITATION_EDIT_NUP*/, 3150, kKindLabel, 0, 0, 0, 0x0),
    Row(1898 /*ZKT_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY*/, 3151, kKindCheck, 0, 0, 0, 0x0),
    Row(1899 /*ZKT_IDC_LIMITATION_CHOICE_DUPLEX*/, 3152, kKindCheck, 0, 0, 0, 0x0),
    Row(1900 /*ZKT_IDC_LIMITATION_CHOICE_MARGIN*/, 3233, kKindCheck, 0, 0, 0, 0x0),
    Row(1901 /*ZKT_IDC_LIMITATION_CHOICE_COLOR*/, 3153, kKindCheck, 0, 0, 0, 0x0),
    Row(1902 /*ZKT_IDC_LIMITATION_EDIT_COLOR*/, 3154, kKindLabel, 0, 0, 0, 0x0),
    Row(1904 /*ZKT_IDC_LIMITATION_CHOICE_DOCUMENT_DEFAULT*/, 3156, kKindCheck, 0, 0, 0, 0x0),
    Row(1905 /*ZKT_IDC_LIMITATION_BUTTON_STATUS*/, 3157, kKindButton, 0, 0, 0, 0x0),
    Row(1906 /*ZKT_IDC_LIMITATION_BUTTON_DEFAULT*/, 3158, kKindButton, 0, 0, 0, 0x0),
    Row(1907 /*ZKT_IDD_DIALOG_LIMITATION_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1908 /*ZKT_IDD_DIALOG_LIMITATION_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1909 /*ZKT_IDD_DIALOG_LIMITATION_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4032 ZKT_IDD_DIALOG_LIMITATION_STATUS
ControlDescriptor kRows4032[] = {
    WithExtra(Row(1911 /*ZKT_IDC_LIMITATION_STATUS_EDIT_LIST*/, 3164, kKindEdit, 0, 0, 0, 0x0), &kLimitationSummaryLines),
    Row(1912 /*ZKT_IDD_DIALOG_LIMITATION_STATUS_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
};

// 4016 ZKT_IDD_MASTERPRINT
ControlDescriptor kRows4016[] = {
    Row(1658 /*ZKT_IDC_MASTERPRINT_CHOICE_PRESETNAME*/, 2921, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(1659 /*ZKT_IDC_MASTERPRINT_EDIT_NAME*/, 2924, kKindEdit, 0, 0, 0, 0x0),
    Row(1660 /*ZKT_IDC_MASTERPRINT_BUTTON_MAINTENANCE*/, 2922, kKindButton, 0, 0, 0, 0x0),
    Row(1661 /*ZKT_IDC_MASTERPRINT_BUTTON_PRESETSAVE*/, 2923, kKindButton, 0, 0, 0, 0x0),
    Row(1677 /*ZKT_IDC_MASTERPRINT_BUTTON_DEFAULT*/, 3451, kKindButton, 0, 0, 0, 0x0),
};

// 4030 ZKT_IDD_MASTERPRINT2
ControlDescriptor kRows4030[] = {
    Row(1854 /*ZKT_IDC_MASTERPRINT2_CHOICE_PRESETNAME*/, 3112, kKindOwnerCombo, 0, 0, 0, 0x0),
    Row(1855 /*ZKT_IDC_MASTERPRINT2_EDIT_NAME*/, 3113, kKindEdit, 0, 0, 0, 0x0),
    Row(1856 /*ZKT_IDC_MASTERPRINT2_BUTTON_MAINTENANCE*/, 3114, kKindButton, 0, 0, 0, 0x0),
    Row(1857 /*ZKT_IDC_MASTERPRINT2_BUTTON_PRESETSAVE*/, 3115, kKindButton, 0, 0, 0, 0x0),
    Row(1882 /*ZKT_IDC_MASTERPRINT2_BUTTON_DEFAULT*/, 3452, kKindButton, 0, 0, 0, 0x0),
};

// 1015 ZKT_IDD_DIALOG_PRINTPOST
ControlDescriptor kRows1015[] = {
    Row(921 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME1*/, 2193, kKindEdit, 0, 0, 0, 0x0),
    Row(923 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME2*/, 2195, kKindEdit, 0, 0, 0, 0x0),
    Row(925 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME3*/, 2197, kKindEdit, 0, 0, 0, 0x0),
    Row(927 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME4*/, 2199, kKindEdit, 0, 0, 0, 0x0),
    Row(929 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME5*/, 2201, kKindEdit, 0, 0, 0, 0x0),
    Row(931 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME6*/, 2203, kKindEdit, 0, 0, 0, 0x0),
    Row(933 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME7*/, 2205, kKindEdit, 0, 0, 0, 0x0),
    Row(935 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME8*/, 2207, kKindEdit, 0, 0, 0, 0x0),
    Row(937 /*ZKT_IDC_PRINTPOST_EDIT_TRAYNAME9*/, 2209, kKindEdit, 0, 0, 0, 0x0),
    Row(941 /*ZKT_IDC_PRINTPOST_BUTTON_DEFAULT*/, 3453, kKindButton, 0, 0, 0, 0x0),
    Row(938 /*ZKT_IDD_DIALOG_PRINTPOST_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(939 /*ZKT_IDD_DIALOG_PRINTPOST_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(940 /*ZKT_IDD_DIALOG_PRINTPOST_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1024 ZKT_IDD_DIALOG_MARGIN
ControlDescriptor kRows1024[] = {
    Row(1243 /*ZKT_IDC_HF_CHOICE_FONT*/, 2647, kKindCombo, 0, 0, 0, 0x0),
    Row(1245 /*ZKT_IDC_HF_EDIT_SIZE*/, 3454, kKindNumber, 0, 0, 0, 0x0),
    Row(1246 /*ZKT_IDC_HF_SCROLLBAR_SIZE*/, 3455, kKindScroll, 0, 0, 0, 0x0),
    Row(1248 /*ZKT_IDC_HF_CHOICE_DATE*/, 3456, kKindCheck, 0, 0, 0, 0x0),
    Row(1253 /*ZKT_IDC_HF_CHOICE_PAGE*/, 3457, kKindCheck, 0, 0, 0, 0x0),
    Row(1274 /*ZKT_IDC_MARGIN_CHOICE_POSITION*/, 3458, kKindCombo, 0, 0, 0, 0x0),
    Row(1276 /*ZKT_IDC_MARGIN_EDIT_MARGIN*/, 2352, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1277 /*ZKT_IDC_MARGIN_SPIN_MARGIN*/, 3459, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1280 /*ZKT_IDC_MARGIN_EDIT_MARGIN_TB*/, 2355, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1281 /*ZKT_IDC_MARGIN_SPIN_MARGIN_TB*/, 3460, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1287 /*ZKT_IDC_MARGIN_EDIT_FACE_MM*/, 2396, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1288 /*ZKT_IDC_MARGIN_SPIN_FACE_MM*/, 3461, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1291 /*ZKT_IDC_MARGIN_EDIT_BACK_MM*/, 2605, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1292 /*ZKT_IDC_MARGIN_SPIN_BACK_MM*/, 3462, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1278 /*ZKT_IDC_MARGIN_STATIC_MARGIN_WIDTHRANGE*/, 2664, kKindLabel, 0, 0, 0, 0x0),
    Row(1285 /*ZKT_IDC_MARGIN_BUTTON_UNIT*/, 2505, kKindButton, 0, 0, 0, 0x0),
    Row(1305 /*ZKT_IDC_MARGIN_STATIC_POINT*/, 3199, kKindLabel, 0, 0, 0, 0x0),
    Row(1263 /*ZKT_IDC_MARGIN_GROUP_EDGECORNER*/, 3181, kKindLabel, 0, 0, 0, 0x0),
    Row(1264 /*ZKT_IDC_MARGIN_CHOICE_EDGE_CORNER*/, 3182, kKindLabel, 0, 0, 0, 0x0),
    Row(1265 /*ZKT_IDC_MARGIN_BMP_EDGECORNER*/, 3183, kKindLabel, 0, 0, 0, 0x0),
    Row(1266 /*ZKT_IDC_MARGIN_CHOICE_EDGECORNER*/, 3184, kKindLabel, 0, 0, 0, 0x0),
    Row(1267 /*ZKT_IDC_MARGIN_CHOICE_COMMBO_EDGECORNER*/, 3185, kKindLabel, 0, 0, 0, 0x0),
    Row(1268 /*ZKT_IDC_MARGIN_CHOICE_CROPS*/, 3186, kKindLabel, 0, 0, 0, 0x0),
    Row(1269 /*ZKT_IDC_MARGIN_CHOICE_CROPS_FIRST_PAGE*/, 3187, kKindLabel, 0, 0, 0, 0x0),
    Row(1294 /*ZKT_IDC_MARGIN_GROUP_CREEP*/, 3188, kKindLabel, 0, 0, 0, 0x0),
    Row(1295 /*ZKT_IDC_MARGIN_BMP_CREEP*/, 3189, kKindLabel, 0, 0, 0, 0x0),
    Row(1296 /*ZKT_IDC_MARGIN_STATIC_CREEP_INSIDE_PAGE*/, 3190, kKindLabel, 0, 0, 0, 0x0),
    Row(1297 /*ZKT_IDC_MARGIN_EDIT_CREEP_INSIDE_PAGE*/, 3191, kKindLabel, 0, 0, 0, 0x0),
    Row(1298 /*ZKT_IDC_MARGIN_SPIN_CREEP_INSIDE_PAGE*/, 3192, kKindLabel, 0, 0, 0, 0x0),
    Row(1299 /*ZKT_IDC_MARGIN_STATIC_RANGE_CREEP_INSIDE_PAGE*/, 3193, kKindLabel, 0, 0, 0, 0x0),
    Row(1300 /*ZKT_IDC_MARGIN_STATIC_CREEP_OUTSIDE_PAGE*/, 3194, kKindLabel, 0, 0, 0, 0x0),
    Row(1301 /*ZKT_IDC_MARGIN_EDIT_CREEP_OUTSIDE_PAGE*/, 3195, kKindLabel, 0, 0, 0, 0x0),
    Row(1302 /*ZKT_IDC_MARGIN_SPIN_CREEP_OUTSIDE_PAGE*/, 3198, kKindLabel, 0, 0, 0, 0x0),
    Row(1303 /*ZKT_IDC_MARGIN_STATIC_RANGE_CREEP_OUTSIDE_PAGE*/, 3209, kKindLabel, 0, 0, 0, 0x0),
    Row(1304 /*ZKT_IDC_MARGIN_BUTTON_DEFAULT*/, 2357, kKindButton, 0, 0, 0, 0x0),
    Row(1272 /*ZKT_IDD_DIALOG_MARGIN_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1273 /*ZKT_IDD_DIALOG_MARGIN_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1306 /*ZKT_IDD_DIALOG_MARGIN_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4010 ZKT_IDD_DIALOG_USER_ICMMODE
ControlDescriptor kRows4010[] = {
    Row(1133 /*ZKT_IDC_USER_QUALITY_CHOICE_ICMMODE2*/, 2256, kKindCombo, 0, 0, 0, 0x0),
    Row(1140 /*ZKT_IDC_ICM_CHOICE_TYPE2*/, 3463, kKindCombo, 0, 0, 0, 0x0),
    Row(1142 /*ZKT_IDC_ICM_CHOICE_INTENT2*/, 2574, kKindCombo, 0, 0, 0, 0x0),
    Row(1134 /*ZKT_IDC_EDIT_BUTTON_ICMMODE_ADD*/, 3464, kKindButton, 0, 0, 2, 0x0),
    Row(1136 /*ZKT_IDC_EDIT_BUTTON_ICMMODE_MOD*/, 3465, kKindButton, 0, 0, 0, 0x0),
    Row(1135 /*ZKT_IDC_EDIT_BUTTON_ICMMODE_DELL*/, 3466, kKindButton, 0, 0, 112, 0x0),
    Row(1143 /*ZKT_IDC_USER_QUALITY_ICMMODE_DEFAULT*/, 3467, kKindButton, 0, 0, 0, 0x0),
    Row(1 /*IDOKBUTTON*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(2 /*IDCANCELBUTTON*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(9 /*IDHELPBUTTON*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4011 ZKT_IDD_CMMADDPROFILE
ControlDescriptor kRows4011[] = {
    Row(1145 /*ZKT_IDC_CMM_EDIT_NAME*/, 2823, kKindEdit, 0, 0, 0, 0x0),
    Row(1147 /*ZKT_IDC_CMM_EDIT_FILE*/, 2825, kKindEdit, 0, 0, 0, 0x0),
    Row(1148 /*ZKT_IDC_CMM_BUTTON_REFERENCE*/, 2826, kKindButton, 0, 0, 0, 0x0),
    Row(1149 /*ZKT_IDD_CMMADDPROFILE_OK*/, 1, kKindButton, 0, 0, 123, 0x0),
    Row(1150 /*ZKT_IDD_CMMADDPROFILE_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1151 /*ZKT_IDD_CMMADDPROFILE_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4012 ZKT_IDD_CMMMODPROFILE
ControlDescriptor kRows4012[] = {
    Row(1153 /*ZKT_IDC_CMM_EDIT_NAME2*/, 2823, kKindEdit, 0, 0, 0, 0x0),
    Row(1155 /*ZKT_IDC_CMM_EDIT_FILE2*/, 2825, kKindEdit, 0, 0, 0, 0x0),
    Row(1156 /*ZKT_IDC_CMM_BUTTON_REFERENCE2*/, 2826, kKindButton, 0, 0, 0, 0x0),
    Row(1157 /*ZKT_IDD_CMMMODPROFILE_OK*/, 1, kKindButton, 0, 0, 122, 0x0),
    Row(1158 /*ZKT_IDD_CMMMODPROFILE_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1159 /*ZKT_IDD_CMMMODPROFILE_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1027 ZKT_IDD_DIALOG_USERCODE_INPUT
ControlDescriptor kRows1027[] = {
    Row(1546 /*ZKT_IDC_USERCODE_INPUT_EDIT_USERCODE*/, 3468, kKindEdit, 0, 0, 0, 0x0),
    Row(1548 /*ZKT_IDD_DIALOG_USERCODE_INPUT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1549 /*ZKT_IDD_DIALOG_USERCODE_INPUT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 1028 ZKT_IDD_DIALOG_USERCODE_CONFIRMATION
ControlDescriptor kRows1028[] = {
    Row(1553 /*ZKT_IDD_DIALOG_USERCODE_CONFIRMATION_YES*/, 6, kKindButton, 0, 0, 0, 0x0),
    Row(1554 /*ZKT_IDD_DIALOG_USERCODE_CONFIRMATION_NO*/, 7, kKindButton, 0, 0, 0, 0x0),
};

// 4022 ZKT_IDD_DIALOG_AUTHENTICATION
ControlDescriptor kRows4022[] = {
    Row(1759 /*ZKT_IDC_AUTHENTICATION_CHOICE_AUTHENTICATION*/, 3469, kKindCheck, 0, 0, 0, 0x0),
    Row(1762 /*ZKT_IDC_AUTHENTICATION_EDIT_USER*/, 3003, kKindEdit, 0, 0, 0, 0x0),
    Row(1765 /*ZKT_IDC_AUTHENTICATION_EDIT_PASSWORD*/, 3006, kKindEdit, 0, 0, 0, 0x0),
    Row(1767 /*ZKT_IDC_AUTHENTICATION_BUTTON_DEFAULT*/, 3470, kKindButton, 0, 0, 0, 0x0),
    Row(1768 /*ZKT_IDD_DIALOG_AUTHENTICATION_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1769 /*ZKT_IDD_DIALOG_AUTHENTICATION_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1770 /*ZKT_IDD_DIALOG_AUTHENTICATION_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 4020 ZKT_IDD_DIALOG_ATPASSWORD_INPUT
ControlDescriptor kRows4020[] = {
    Row(1750 /*ZKT_IDC_ATPASSWORD_INPUT_EDIT_PASSWORD*/, 2996, kKindEdit, 0, 0, 0, 0x0),
    Row(1752 /*ZKT_IDD_DIALOG_ATPASSWORD_INPUT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1753 /*ZKT_IDD_DIALOG_ATPASSWORD_INPUT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 4021 ZKT_IDD_DIALOG_NETWORK_KEY_INPUT
ControlDescriptor kRows4021[] = {
    Row(1755 /*ZKT_IDC_NETWORK_KEY_INPUT_EDIT_KEY*/, 2999, kKindEdit, 0, 0, 0, 0x0),
    Row(1757 /*ZKT_IDD_DIALOG_NETWORK_KEY_INPUT_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1758 /*ZKT_IDD_DIALOG_NETWORK_KEY_INPUT_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
};

// 4035 ZKT_IDD_DIALOG_PERFECTBIND
ControlDescriptor kRows4035[] = {
    Row(1931 /*ZKT_IDC_PERFECTBIND_EDIT_STATIC_PAPERSIZE*/, 3471, kKindLabel, 0, 0, 0, 0x0),
    Row(1933 /*ZKT_IDC_PERFECTBIND_CHOICE_PRINTSIZE*/, 3472, kKindCombo, 0, 0, 0, 0x0),
    Row(1937 /*ZKT_IDC_PERFECTBIND_CHOICE_BINDPOSITION*/, 3473, kKindCombo, 0, 0, 0, 0x0),
    Row(1945 /*ZKT_IDC_PERFECTBIND_EDIT_MARGIN_TB*/, 3273, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1946 /*ZKT_IDC_PERFECTBIND_SPIN_MARGIN_TB*/, 3474, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1948 /*ZKT_IDC_PERFECTBIND_EDIT_MARGIN_LR*/, 3275, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1949 /*ZKT_IDC_PERFECTBIND_SPIN_MARGIN_LR*/, 3475, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1953 /*ZKT_IDC_PERFECTBIND_EDIT_HEAD*/, 3278, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1954 /*ZKT_IDC_PERFECTBIND_SPIN_HEAD*/, 3476, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1957 /*ZKT_IDC_PERFECTBIND_EDIT_TAIL*/, 3280, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1958 /*ZKT_IDC_PERFECTBIND_SPIN_TAIL*/, 3477, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1961 /*ZKT_IDC_PERFECTBIND_EDIT_FORE*/, 3282, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1962 /*ZKT_IDC_PERFECTBIND_SPIN_FORE*/, 3478, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1965 /*ZKT_IDC_PERFECTBIND_EDIT_WIDTH*/, 3284, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1966 /*ZKT_IDC_PERFECTBIND_SPIN_WIDTH*/, 3479, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1970 /*ZKT_IDC_PERFECTBIND_EDIT_CUT_V*/, 3287, kKindNumber, 0, 0, 0, 0x80000000),
    Row(1971 /*ZKT_IDC_PERFECTBIND_SPIN_CUT_V*/, 3480, kKindSpinner, 0, 0, 0, 0x80000000),
    Row(1972 /*ZKT_IDC_PERFECTBIND_BUTTON_UNIT*/, 3481, kKindButton, 0, 0, 0, 0x0),
    Row(1976 /*ZKT_IDC_PERFECTBIND_BUTTON_DEFAULT*/, 3482, kKindButton, 0, 0, 0, 0x0),
    Row(1973 /*ZKT_IDD_DIALOG_PERFECTBIND_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1974 /*ZKT_IDD_DIALOG_PERFECTBIND_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1975 /*ZKT_IDD_DIALOG_PERFECTBIND_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1030 ZKT_IDD_DIALOG_COVER
ControlDescriptor kRows1030[] = {
    Row(1309 /*ZKT_IDC_COVER_CHOICE_TRAY*/, 2440, kKindCombo, 0, 0, 0, 0x0),
    Row(1327 /*ZKT_IDC_COVER_CHOICE_MEDIATYPE*/, 3483, kKindCombo, 0, 0, 0, 0x0),
    Row(1315 /*ZKT_RADIOLIST_9*/, 2431, kKindRadio, 0, 0, 0, 0x0),
    Row(1315 /*ZKT_RADIOLIST_9*/, 2435, kKindRadio, 0, 0, 0, 0x0),
    Row(1315 /*ZKT_RADIOLIST_9*/, 2436, kKindRadio, 0, 0, 0, 0x0),
    Row(1318 /*ZKT_IDC_COVER_BUTTON_DEFAULT*/, 3484, kKindButton, 0, 0, 0, 0x0),
    Row(1316 /*ZKT_IDD_DIALOG_COVER_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1317 /*ZKT_IDD_DIALOG_COVER_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1319 /*ZKT_IDD_DIALOG_COVER_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1043 ZKT_IDD_DIALOG_BACKCOVER
ControlDescriptor kRows1043[] = {
    Row(1413 /*ZKT_IDC_BACKCOVER_CHOICE_TRAY*/, 2752, kKindCombo, 0, 0, 0, 0x0),
    Row(1421 /*ZKT_IDC_BACKCOVER_CHOICE_MEDIATYPE*/, 3485, kKindCombo, 0, 0, 0, 0x0),
    Row(1426 /*ZKT_RADIOLIST_20*/, 2747, kKindRadio, 0, 0, 0, 0x0),
    Row(1426 /*ZKT_RADIOLIST_20*/, 2746, kKindRadio, 0, 0, 0, 0x0),
    Row(1426 /*ZKT_RADIOLIST_20*/, 2745, kKindRadio, 0, 0, 0, 0x0),
    Row(1428 /*ZKT_IDC_BACKCOVER_BUTTON_DEFAULT*/, 3486, kKindButton, 0, 0, 0, 0x0),
    Row(1429 /*ZKT_IDD_DIALOG_BACKCOVER_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1430 /*ZKT_IDD_DIALOG_BACKCOVER_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1431 /*ZKT_IDD_DIALOG_BACKCOVER_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// 1031 ZKT_IDD_DIALOG_MARK
ControlDescriptor kRows1031[] = {
    Row(1455 /*ZKT_IDC_MARK_CHOICE_TRAY*/, 2443, kKindCombo, 0, 0, 0, 0x0),
    Row(1472 /*ZKT_IDC_MARK_CHOICE_MEDIATYPE*/, 3487, kKindCombo, 0, 0, 0, 0x0),
    Row(1462 /*ZKT_RADIOLIST_10*/, 2447, kKindRadio, 0, 0, 0, 0x0),
    Row(1462 /*ZKT_RADIOLIST_10*/, 2448, kKindRadio, 0, 0, 0, 0x0),
    Row(1465 /*ZKT_IDC_MARK_BUTTON_DEFAULT*/, 3488, kKindButton, 0, 0, 0, 0x0),
    Row(1463 /*ZKT_IDD_DIALOG_MARK_OK*/, 1, kKindButton, 0, 0, 0, 0x0),
    Row(1464 /*ZKT_IDD_DIALOG_MARK_CANCEL*/, 2, kKindButton, 0, 0, 0, 0x0),
    Row(1466 /*ZKT_IDD_DIALOG_MARK_HELP*/, 9, kKindButton, 0, 0, 0, 0x0),
};

// Each entry repeats its page id as its fifth field and passes 0 as its seventh. Each row count is
// std::size of the same array, so adding or removing a row keeps the count right with no edit
// here. The order is not by id (1042 comes before 1006 and 1005), so a search must not treat it as
// sorted. kPageDocumentSheet marks the first seven entries, kPagePresetSheet marks only 1002,
// 1003, 1004, 1042 and 1005, and kPageDeviceSheet marks only 4019. The last six entries have a
// null row pointer, a count of 0, and distinct single-bit flags from 0x100 to 0x2000.
PageDescriptor kPages[] = {
    {1001, 497 /*ZKT_IDD_PRESET*/, kPageDocumentSheet, "ZKT_IDD_PRESET", 1001, kRows1001, 0, std::uint16_t(std::size(kRows1001))},
    {1002, 498 /*ZKT_IDD_BASIC*/, kPageDocumentSheet | kPagePresetSheet, "ZKT_IDD_BASIC", 1002, kRows1002, 0, std::uint16_t(std::size(kRows1002))},
    {1003, 499 /*ZKT_IDD_EDIT*/, kPageDocumentSheet | kPagePresetSheet, "ZKT_IDD_EDIT", 1003, kRows1003, 0, std::uint16_t(std::size(kRows1003))},
    {1004, 500 /*ZKT_IDD_FINISH*/, kPageDocumentSheet | kPagePresetSheet, "ZKT_IDD_FINISH", 1004, kRows1004, 0, std::uint16_t(std::size(kRows1004))},
    {1042, 501 /*ZKT_IDD_CVRMARK*/, kPageDocumentSheet | kPagePresetSheet, "ZKT_IDD_CVRMARK", 1042, kRows1042, 0, std::uint16_t(std::size(kRows1042))},
    {1006, 503 /*ZKT_IDD_PRINTQUALITY*/, kPageDocumentSheet, "ZKT_IDD_PRINTQUALITY", 1006, kRows1006, 0, std::uint16_t(std::size(kRows1006))},
    {1005, 502 /*ZKT_IDD_OTHERS*/, kPageDocumentSheet | kPagePresetSheet, "ZKT_IDD_OTHERS", 1005, kRows1005, 0, std::uint16_t(std::size(kRows1005))},
    {4019, 560 /*ZKT_IDD_ADVANCED*/, kPageDeviceSheet, "ZKT_IDD_ADVANCED", 4019, kRows4019, 0, std::uint16_t(std::size(kRows4019))},
    {1007, 509 /*ZKT_IDD_MAINTENANCE*/, 0, "ZKT_IDD_MAINTENANCE", 1007, kRows1007, 0, std::uint16_t(std::size(kRows1007))},
    {1032, 541 /*ZKT_IDD_DIALOG_SAVE_PRESET*/, 0, "ZKT_IDD_DIALOG_SAVE_PRESET", 1032, kRows1032, 0, std::uint16_t(std::size(kRows1032))},
    {1009, 506 /*ZKT_IDD_TTF*/, 0, "ZKT_IDD_TTF", 1009, kRows1009, 0, std::uint16_t(std::size(kRows1009))},
    {1010, 504 /*ZKT_IDD_DIALOG_INIT*/, 0, "ZKT_IDD_DIALOG_INIT", 1010, kRows1010, 0, std::uint16_t(std::size(kRows1010))},
    {1011, 505 /*ZKT_IDD_DIALOG_OPTION*/, 0, "ZKT_IDD_DIALOG_OPTION", 1011, kRows1011, 0, std::uint16_t(std::size(kRows1011))},
    {1013, 511 /*ZKT_IDD_DIALOG_UNIT*/, 0, "ZKT_IDD_DIALOG_UNIT", 1013, kRows1013, 0, std::uint16_t(std::size(kRows1013))},
    {1017, 514 /*ZKT_IDD_DIALOG_FREESIZE*/, 0, "ZKT_IDD_DIALOG_FREESIZE", 1017, kRows1017, 0, std::uint16_t(std::size(kRows1017))},
    {1041, 535 /*ZKT_IDD_DIALOG_FREESIZE_INPUT*/, 0, "ZKT_IDD_DIALOG_FREESIZE_INPUT", 1041, kRows1041, 0, std::uint16_t(std::size(kRows1041))},
    {1019, 516 /*ZKT_IDD_DIALOG_PRINTTYPE*/, 0, "ZKT_IDD_DIALOG_PRINTTYPE", 1019, kRows1019, 0, std::uint16_t(std::size(kRows1019))},
    {1021, 518 /*ZKT_IDD_DIALOG_USER_PQC*/, 0, "ZKT_IDD_DIALOG_USER_PQC", 1021, kRows1021, 0, std::uint16_t(std::size(kRows1021))},
    {1022, 525 /*ZKT_IDD_DIALOG_STAMP_CHAR*/, 0, "ZKT_IDD_DIALOG_STAMP_CHAR", 1022, kRows1022, 0, std::uint16_t(std::size(kRows1022))},
    {1023, 526 /*ZKT_IDD_DIALOG_STAMP_IMAGE*/, 0, "ZKT_IDD_DIALOG_STAMP_IMAGE", 1023, kRows1023, 0, std::uint16_t(std::size(kRows1023))},
    {1025, 543 /*ZKT_IDD_DIALOG_VERSION*/, 0, "ZKT_IDD_DIALOG_VERSION", 1025, kRows1025, 0, std::uint16_t(std::size(kRows1025))},
    {1033, 542 /*ZKT_IDD_DIALOG_SAVE_USER*/, 0, "ZKT_IDD_DIALOG_SAVE_USER", 1033, kRows1033, 0, std::uint16_t(std::size(kRows1033))},
    {1037, 532 /*ZKT_IDD_DIALOG_OVERLAY*/, 0, "ZKT_IDD_DIALOG_OVERLAY", 1037, kRows1037, 0, std::uint16_t(std::size(kRows1037))},
    {1038, 519 /*ZKT_IDD_DIALOG_USER_BALANCE*/, 0, "ZKT_IDD_DIALOG_USER_BALANCE", 1038, kRows1038, 0, std::uint16_t(std::size(kRows1038))},
    {1039, 533 /*ZKT_IDD_DIALOG_INPUT_HFSTRING*/, 0, "ZKT_IDD_DIALOG_INPUT_HFSTRING", 1039, kRows1039, 0, std::uint16_t(std::size(kRows1039))},
    {1044, 539 /*ZKT_IDD_DIALOG_CHAPTER*/, 0, "ZKT_IDD_DIALOG_CHAPTER", 1044, kRows1044, 0, std::uint16_t(std::size(kRows1044))},
    {4005, 547 /*ZKT_IDD_DIALOG_PASSWORD_INPUT*/, 0, "ZKT_IDD_DIALOG_PASSWORD_INPUT", 4005, kRows4005, 0, std::uint16_t(std::size(kRows4005))},
    {1065, 540 /*ZKT_IDD_DIALOG_HIDDEN_FUNC*/, 0, "ZKT_IDD_DIALOG_HIDDEN_FUNC", 1065, kRows1065, 0, std::uint16_t(std::size(kRows1065))},
    {4029, 570 /*ZKT_IDD_DIALOG_DISKLIMIT*/, 0, "ZKT_IDD_DIALOG_DISKLIMIT", 4029, kRows4029, 0, std::uint16_t(std::size(kRows4029))},
    {4004, 523 /*ZKT_IDD_DIALOG_USER_TTF*/, 0, "ZKT_IDD_DIALOG_USER_TTF", 4004, kRows4004, 0, std::uint16_t(std::size(kRows4004))},
    {4017, 558 /*ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT*/, 0, "ZKT_IDD_DIALOG_ILLEGALCOPY_PROTECT", 4017, kRows4017, 0, std::uint16_t(std::size(kRows4017))},
    {4024, 565 /*ZKT_IDD_DIALOG_DENSITY*/, 0, "ZKT_IDD_DIALOG_DENSITY", 4024, kRows4024, 0, std::uint16_t(std::size(kRows4024))},
    {4027, 568 /*ZKT_IDD_DIALOG_VERSION2*/, 0, "ZKT_IDD_DIALOG_VERSION2", 4027, kRows4027, 0, std::uint16_t(std::size(kRows4027))},
    {1020, 517 /*ZKT_IDD_DIALOG_STATUS*/, 0, "ZKT_IDD_DIALOG_STATUS", 1020, kRows1020, 0, std::uint16_t(std::size(kRows1020))},
    {4031, 572 /*ZKT_IDD_DIALOG_LIMITATION*/, 0, "ZKT_IDD_DIALOG_LIMITATION", 4031, kRows4031, 0, std::uint16_t(std::size(kRows4031))},
    {4032, 573 /*ZKT_IDD_DIALOG_LIMITATION_STATUS*/, 0, "ZKT_IDD_DIALOG_LIMITATION_STATUS", 4032, kRows4032, 0, std::uint16_t(std::size(kRows4032))},
    {4016, 557 /*ZKT_IDD_MASTERPRINT*/, 0, "ZKT_IDD_MASTERPRINT", 4016, kRows4016, 0, std::uint16_t(std::size(kRows4016))},
    {4030, 571 /*ZKT_IDD_MASTERPRINT2*/, 0, "ZKT_IDD_MASTERPRINT2", 4030, kRows4030, 0, std::uint16_t(std::size(kRows4030))},
    {1015, 508 /*ZKT_IDD_DIALOG_PRINTPOST*/, 0, "ZKT_IDD_DIALOG_PRINTPOST", 1015, kRows1015, 0, std::uint16_t(std::size(kRows1015))},
    {1024, 527 /*ZKT_IDD_DIALOG_MARGIN*/, 0, "ZKT_IDD_DIALOG_MARGIN", 1024, kRows1024, 0, std::uint16_t(std::size(kRows1024))},
    {4010, 520 /*ZKT_IDD_DIALOG_USER_ICMMODE*/, 0, "ZKT_IDD_DIALOG_USER_ICMMODE", 4010, kRows4010, 0, std::uint16_t(std::size(kRows4010))},
    {4011, 521 /*ZKT_IDD_CMMADDPROFILE*/, 0, "ZKT_IDD_CMMADDPROFILE", 4011, kRows4011, 0, std::uint16_t(std::size(kRows4011))},
    {4012, 522 /*ZKT_IDD_CMMMODPROFILE*/, 0, "ZKT_IDD_CMMMODPROFILE", 4012, kRows4012, 0, std::uint16_t(std::size(kRows4012))},
    {1027, 545 /*ZKT_IDD_DIALOG_USERCODE_INPUT*/, 0, "ZKT_IDD_DIALOG_USERCODE_INPUT", 1027, kRows1027, 0, std::uint16_t(std::size(kRows1027))},
    {1028, 546 /*ZKT_IDD_DIALOG_USERCODE_CONFIRMATION*/, 0, "ZKT_IDD_DIALOG_USERCODE_CONFIRMATION", 1028, kRows1028, 0, std::uint16_t(std::size(kRows1028))},
    {4022, 563 /*ZKT_IDD_DIALOG_AUTHENTICATION*/, 0, "ZKT_IDD_DIALOG_AUTHENTICATION", 4022, kRows4022, 0, std::uint16_t(std::size(kRows4022))},
    {4020, 561 /*ZKT_IDD_DIALOG_ATPASSWORD_INPUT*/, 0, "ZKT_IDD_DIALOG_ATPASSWORD_INPUT", 4020, kRows4020, 0, std::uint16_t(std::size(kRows4020))},
    {4021, 562 /*ZKT_IDD_DIALOG_NETWORK_KEY_INPUT*/, 0, "ZKT_IDD_DIALOG_NETWORK_KEY_INPUT", 4021, kRows4021, 0, std::uint16_t(std::size(kRows4021))},
    {4035, 576 /*ZKT_IDD_DIALOG_PERFECTBIND*/, 0, "ZKT_IDD_DIALOG_PERFECTBIND", 4035, kRows4035, 0, std::uint16_t(std::size(kRows4035))},
    {1030, 528 /*ZKT_IDD_DIALOG_COVER*/, 0, "ZKT_IDD_DIALOG_COVER", 1030, kRows1030, 0, std::uint16_t(std::size(kRows1030))},
    {1043, 536 /*ZKT_IDD_DIALOG_BACKCOVER*/, 0, "ZKT_IDD_DIALOG_BACKCOVER", 1043, kRows1043, 0, std::uint16_t(std::size(kRows1043))},
    {1031, 538 /*ZKT_IDD_DIALOG_MARK*/, 0, "ZKT_IDD_DIALOG_MARK", 1031, kRows1031, 0, std::uint16_t(std::size(kRows1031))},
    {4001, 549 /*ZKT_FILEOPEN*/, 0x100, "ZKT_FILEOPEN", 4001, nullptr, 0, 0},
    {4002, 550 /*ZKT_RSTOPENSAVE*/, 0x200, "ZKT_RSTOPENSAVE", 4002, nullptr, 0, 0},
    {4003, 551 /*ZKT_FILEREFER*/, 0x400, "ZKT_FILEREFER", 4003, nullptr, 0, 0},
    {4007, 552 /*ZKT_RPOSAVE*/, 0x800, "ZKT_RPOSAVE", 4007, nullptr, 0, 0},
    {4008, 553 /*ZKT_RPOREFER*/, 0x1000, "ZKT_RPOREFER", 4008, nullptr, 0, 0},
    {4009, 554 /*ZKT_FILESAVE*/, 0x2000, "ZKT_FILESAVE", 4009, nullptr, 0, 0},
};

}  // namespace

// This is the only object in the file outside the unnamed namespace, so other files reach kPages
// and the row arrays only through it. Its count is std::size(kPages) as a signed 16-bit value: 58
// entries, of which 52 have rows.
const core::PageTable kModulePageTable{std::int16_t(std::size(kPages)), kPages};

}  // namespace core

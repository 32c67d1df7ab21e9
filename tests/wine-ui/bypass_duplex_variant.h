// A variant of the sample model: a printer that cannot print both sides of
// paper fed from the bypass tray. While the bypass tray is the source, the
// Layout page's both-sides check box is disabled and locked (its rule row's
// third condition), and the page shows the lock icon beside it.
#pragma once

#include <string>

#include "tests/wine-ui/preferences_harness.h"

namespace wineui {

inline constexpr const WCHAR* kBypassDriver = TEXT("VDLX Office Printer (no duplex from the bypass tray)");
inline constexpr const WCHAR* kBypassPrinter = TEXT("P1 bypass");
inline constexpr const WCHAR* kBypassModel = TEXT("VDLXOF1B.VDL");

// The variant's model text in *MODEL; false (with the reason) when the sample
// model cannot be read or its duplex rule is no longer the one changed here.
inline ::testing::AssertionResult BypassDuplexModel(std::string* model) {
    constexpr const char* kDuplexRow =
        "  ZKT_IDC_EDIT_CHOICE_DUPLEX NoDuplexUnit DuplexBlocked NULL DuplexWarning DropDuplex LeaveBypass NULL\r\n";
    constexpr const char* kDuplexRowFromBypass =
        "  ZKT_IDC_EDIT_CHOICE_DUPLEX NoDuplexUnit NoDuplexHere NULL DuplexWarning DropDuplex LeaveBypass "
        "BypassTray\r\n";
    constexpr const char* kLastJudge =
        "*Judge 22=NoDuplexUnit: ((ZKT_OptSupportDuplex == 0) || (ZKT_OptionDuplex == 0))\r\n";
    constexpr const char* kBypassJudge = "*Judge 23=NoDuplexHere: (DuplexBlocked || BypassTray)\r\n";
    *model = SampleModelText();
    if (model->empty()) return ::testing::AssertionFailure() << "the sample model cannot be read";
    if (!ReplaceOnce(model, kDuplexRow, kDuplexRowFromBypass))
        return ::testing::AssertionFailure() << "the sample's duplex rule changed";
    if (!ReplaceOnce(model, kLastJudge, std::string(kLastJudge) + kBypassJudge))
        return ::testing::AssertionFailure() << "the sample's last judge changed";
    return ::testing::AssertionSuccess();
}

}  // namespace wineui

// The module's table of control kinds, in table order (constant data). A
// control row whose kind is not here has no handlers and is not subclassed.
//
// Each row names, in its comment, the handlers it holds: the choice and label
// kinds' (choice_kinds.h) and the text, number and scroll kinds'
// (text_kinds.h). An empty handler field is skipped by the dispatchers.
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/text_kinds.h"

namespace ui {

// Fields: kind, Activate, Init, Refresh, Command, Message, subclass procedure.
const ControlKind kControlKinds[kControlKindCount] = {
    // 1: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {kKindLabel, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 2: picture. Activate CtlPictureAdvance; Refresh CtlPictureInvalidate (choice_kinds.h)
    {kKindPicture, CtlPictureAdvance, nullptr, CtlPictureInvalidate, nullptr, nullptr, CtlWindowProc},
    // 3: picture. Activate CtlPictureAdvance; Refresh CtlPictureRefresh (choice_kinds.h)
    {kKindPictureRefresh, CtlPictureAdvance, nullptr, CtlPictureRefresh, nullptr, nullptr, CtlWindowProc},
    // 4: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {kKindValueLabel, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 5: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {5, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 6: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {6, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 21: button, caption from the caption table, repeat steps. Init CtlButtonInit; Refresh CtlDefaultRefresh; Command
    // CtlButtonCommand; Message CtlButtonDraw (choice_kinds.h); subclass CtlButtonWindowProc (choice_kinds.h)
    {kKindButton, nullptr, CtlButtonInit, CtlDefaultRefresh, CtlButtonCommand, CtlButtonDraw, CtlButtonWindowProc},
    // 24: button, caption from its extra data. Init CtlButtonInitText; Refresh CtlDefaultRefresh; Command
    // CtlButtonCommand; Message CtlButtonDraw (choice_kinds.h); subclass CtlButtonWindowProc (choice_kinds.h)
    {kKindTextButton, nullptr, CtlButtonInitText, CtlDefaultRefresh, CtlButtonCommand, CtlButtonDraw,
     CtlButtonWindowProc},
    // 22: check box. Activate CtlCheckClick; Refresh CtlCheckRefresh; Command CtlCheckCommand (choice_kinds.h)
    {kKindCheck, CtlCheckClick, nullptr, CtlCheckRefresh, CtlCheckCommand, nullptr, CtlWindowProc},
    // 41: radio button. Activate CtlRadioClick; Refresh CtlRadioRefresh; Command CtlRadioCommand (choice_kinds.h)
    {kKindRadio, CtlRadioClick, nullptr, CtlRadioRefresh, CtlRadioCommand, nullptr, CtlWindowProc},
    // 42: list box. Init CtlListInit; Refresh CtlListSelect; Command CtlListCommand (choice_kinds.h)
    {kKindList, nullptr, CtlListInit, CtlListSelect, CtlListCommand, nullptr, CtlWindowProc},
    // 43: combo box. Init CtlComboFill; Refresh ComboSelectHandler; Command CtlComboCommand (choice_kinds.h)
    {kKindCombo, nullptr, CtlComboFill, ComboSelectHandler, CtlComboCommand, nullptr, CtlWindowProc},
    // 44: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {44, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 45: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {kKindComboLabel, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 46: label. Refresh CtlDefaultRefresh (choice_kinds.h)
    {46, nullptr, nullptr, CtlDefaultRefresh, nullptr, nullptr, CtlWindowProc},
    // 47: owner-drawn list. Init CtlOwnerListInit; Refresh CtlOwnerListSelect; Command CtlListCommand; Message
    // CtlOwnerListDraw (choice_kinds.h)
    {kKindOwnerList, nullptr, CtlOwnerListInit, CtlOwnerListSelect, CtlListCommand, CtlOwnerListDraw, CtlWindowProc},
    // 48: owner-drawn combo box. Init CtlComboFill; Refresh CtlComboSelectOwner; Command CtlComboCommand; Message
    // CtlComboDrawItem (choice_kinds.h)
    {kKindOwnerCombo, nullptr, CtlComboFill, CtlComboSelectOwner, CtlComboCommand, CtlComboDrawItem, CtlWindowProc},
    // 49: owner-drawn check list. Init CtlOwnerListInit; Command CtlListCommand; Message CtlCheckListMessage
    // (choice_kinds.h)
    {kKindCheckList, nullptr, CtlOwnerListInit, nullptr, CtlListCommand, CtlCheckListMessage, CtlWindowProc},
    // 50: preset list. Init CtlPresetListInit; Command CtlPresetListCommand; Message CtlPresetListDraw
    // (choice_kinds.h)
    {kKindPresetList, nullptr, CtlPresetListInit, nullptr, CtlPresetListCommand, CtlPresetListDraw, CtlWindowProc},
    // 61: edit. Init CtlEditInit; Refresh CtlEditRefresh; Command CtlEditCommand (text_kinds.h)
    {kKindEdit, nullptr, CtlEditInit, CtlEditRefresh, CtlEditCommand, nullptr, CtlWindowProc},
    // 62: password edit. Init CtlEditInit; Refresh CtlEditRefresh; Command CtlEditCommand (text_kinds.h)
    {kKindPassword, nullptr, CtlEditInit, CtlEditRefresh, CtlEditCommand, nullptr, CtlWindowProc},
    // 63: numeric edit. Init CtlNumberInit; Refresh CtlNumberRefresh; Command CtlNumericCommand; Message
    // CtlNumberMessage (text_kinds.h)
    {kKindNumber, nullptr, CtlNumberInit, CtlNumberRefresh, CtlNumericCommand, CtlNumberMessage, CtlWindowProc},
    // 23: scroll-bar spinner. Init CtlSpinInit; Refresh CtlSpinRefresh; Message CtlSpinMessage (text_kinds.h)
    {kKindSpinner, nullptr, CtlSpinInit, CtlSpinRefresh, nullptr, CtlSpinMessage, CtlWindowProc},
    // 64: label, subclassed only: no handlers
    {64, nullptr, nullptr, nullptr, nullptr, nullptr, CtlWindowProc},
    // 65: label, subclassed only: no handlers
    {65, nullptr, nullptr, nullptr, nullptr, nullptr, CtlWindowProc},
    // 81: scroll-bar spinner. Init CtlSpinInit; Refresh CtlSpinRefresh; Message CtlSpinMessage (text_kinds.h)
    {kKindScrollSpinner, nullptr, CtlSpinInit, CtlSpinRefresh, nullptr, CtlSpinMessage, CtlWindowProc},
    // 82: scroll bar. Init CtlScrollInit; Refresh CtlScrollRefresh; Message CtlScrollMessage (text_kinds.h)
    {kKindScroll, nullptr, CtlScrollInit, CtlScrollRefresh, nullptr, CtlScrollMessage, CtlWindowProc},
    // 83: label, subclassed only: no handlers
    {83, nullptr, nullptr, nullptr, nullptr, nullptr, CtlWindowProc},
    // 84: owner-painted scroll bar, mirrorable. Init CtlScrollInit; Refresh CtlScrollRefreshReversible; Message
    // CtlScrollMessage (text_kinds.h)
    {kKindOwnerScroll, nullptr, CtlScrollInit, CtlScrollRefreshReversible, nullptr, CtlScrollMessage, CtlWindowProc},
    // 85: trackbar. Init CtlTrackbarInit; Refresh CtlTrackbarRefresh; Message CtlTrackbarMessage (text_kinds.h)
    {kKindTrackbar, nullptr, CtlTrackbarInit, CtlTrackbarRefresh, nullptr, CtlTrackbarMessage, CtlWindowProc},
    // 101: label, subclassed only: no handlers
    {101, nullptr, nullptr, nullptr, nullptr, nullptr, CtlWindowProc},
    // 102: label, subclassed only: no handlers
    {102, nullptr, nullptr, nullptr, nullptr, nullptr, CtlWindowProc},
    // 104: tab control. Init CtlTabInit; Message CtlTabMessage (choice_kinds.h)
    {kKindTab, nullptr, CtlTabInit, nullptr, nullptr, CtlTabMessage, CtlWindowProc},
    // 105: tree view. Init CtlTreeInit; Message CtlTreeMessage (choice_kinds.h)
    {kKindTree, nullptr, CtlTreeInit, nullptr, nullptr, CtlTreeMessage, CtlWindowProc},
};

}  // namespace ui

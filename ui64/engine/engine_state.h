// The user-interface engine's state of a context: what the dialogs, pages and
// controls of one context remember between messages, and the window-system
// objects the engine made for them.
//
// The state is the start of the module's block of the context (ModuleState,
// module_state.h, behind ContextWorkArea::moduleState): every context built
// while the module's forms are installed gets it zero-filled at creation, and
// the core frees it when the context is destroyed (never while it is parked
// in the cache), after the module's destroy step (ReleaseUiContextState in
// ui_start.h) has released the objects the state holds. Contexts of the
// rendering and settings-rules modules carry none.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "platform/win32.h"
#include "ui64/sheet_hosting.h"

namespace ui {

// Characters of the engine's text buffers (the block's scratch text):
// 1,024 and the terminator.
inline constexpr int kTextChars = 1025;

struct EngineState {
    uint32_t refreshRequest;      // the next page refresh treats every control as changed
    uint32_t refreshGuard;        // 1 while a page refresh runs
    uint32_t layoutPhase;         // 1 from a page's WM_INITDIALOG to its layout message
    uint16_t rootDialogId;        // first page or dialog initialised in this context
    uint32_t fileDialogOutcome;   // 5001 save, 5002 import, 5003 delete; 0 before a file dialog
    uint32_t applyInProgress;     // 1 while PSN_APPLY is handled
    uint32_t ruleDialogInProgress;
    const void* ruleDialogNode;   // the FeatureNode whose rule opened the dialog
    uint32_t lockDataPending;     // lock settings changed, not yet saved
    uint16_t lastCommand;         // last WM_COMMAND id that reached an engine dialog
    uint32_t lastCommandMapped;   // the same after the preset-registration mapping
    uint8_t hideOptionsCancel;    // 1: the Cancel button of the installable-options dialog is hidden
    int32_t freeSizeSlot;         // the slot (0-9) the custom-size list has selected
    // Shared cursors of the resource library (LoadCursorW): never destroyed.
    HCURSOR handCursor;           // cursor 8000
    HCURSOR pressedHandCursor;    // cursor 8001
    HCURSOR savedCursor;
    uint32_t buttonFaceColor;
    HBRUSH lockedBrush;           // button face: background of locked owner-drawn controls
    HBRUSH presetBrush;           // white: background of the preset list
    HDC paintDc;                  // where a control or item is composed while painted (borrowed)
    HWND hintWindow;              // the hint popup
    uint16_t hintControlId;
    int32_t hintKey;              // the combo item index or the pointer coordinate of the hint
    // The hint timer runs on the dialog window and goes with it.
    UINT_PTR hintTimer;
    UINT_PTR hintWatchTimer;      // runs while the popup shows: closes it once the pointer leaves
    HWND hintOwner;               // the control window the hint belongs to (borrowed)
    // Where the pointer was when a combo box's list closed: no hint is
    // prepared for a control until the pointer moves from there.
    POINT hintHoldPoint;
    uint8_t hintHeld;
    HMENU helpMenu;               // the context-help popup menu
    HWND helpMenuWindow;          // the control it was opened for (borrowed)
    // Set once the context's first start loaded the printer's module state
    // (LoadModulePrinterState); cleared when the context's state is released.
    uint8_t uiStarted;
    WCHAR scratchText[kTextChars];      // scratch text of the engine and the control handlers
    uint16_t signedLengthSetting; // the signed length setting whose numeric edit is handled
    uint32_t itemBackColor;       // background of the list item being drawn
    uint16_t buttonCaptionId;     // caption string of the button being initialised or drawn
    // The file dialogs: the name list of the last accepted dialog (the
    // presets module reads it) and the name field of the folder dialog
    // while its OK is handled.
    WCHAR chosenFiles[kTextChars];
    WCHAR folderName[kTextChars];
    // The entry typed into a confirmation dialog (a job password), kept from
    // that dialog's OK until the dialog that opened it compared it, then
    // wiped.
    WCHAR confirmEntry[193];
    // The real driver version while a version dialog shows the replacement
    // of the driver ini ("DummyVersion"); empty when nothing is kept.
    WCHAR keptDriverVersion[9];
    // The presets module: printer-level values saved by the maintenance
    // dialog's refresh, pairs {setting position, option value} ended by a
    // zero pair (owned; null when none).
    uint32_t* savedPrinterValues;
    // The picture composition: an off-screen buffer a picture area is built
    // in layer by layer (pictures.h), open from BeginPictureComposition to
    // EndPictureComposition.
    uint32_t compositionOpen;     // 1 while a composition is open
    uint32_t compositionStretched;  // 1 once a base picture fixed the composition's size
    HDC compositionDc;
    HGDIOBJ compositionSavedBitmap;  // what the composition DC held before its buffer
    HBITMAP handedBitmap;         // picture 0: a bitmap handed over for the next picture (owned until drawn)
    int32_t baseWidth;
    int32_t baseHeight;
    // Colour adjustment of the pictures as offsets from neutral (0 = the
    // neutral value 50): lightness, contrast, saturation, red, green and blue
    // balance.
    int32_t adjustDelta[6];
    uint32_t colourAdjustRequest;  // the next placed picture goes through DrawAdjustedPicture
    // The fix-up's translated copies of the extra data of the colour-balance
    // picture (9 words) and the watermark preview (15 words): the context's
    // own control rows point at them, so sheets of two contexts on two
    // threads never share one.
    uint16_t colorBalanceExtra[9];
    uint16_t watermarkPreviewExtra[15];
    uint8_t colorBalanceBuilt;
    uint8_t watermarkPreviewBuilt;
    // The sheet the context shows and its host.
    SheetHost sheetHost;
};

// The engine's block of a context; null without a context, a work area or a
// block (a context built without the module's forms).
inline EngineState* EngineStateOf(const core::PrinterContext* ctx) {
    return ctx && ctx->workArea ? static_cast<EngineState*>(ctx->workArea->moduleState) : nullptr;
}

}  // namespace ui

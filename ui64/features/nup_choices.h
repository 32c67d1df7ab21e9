// The Layout tab's N-up choices: the kind box (rdmNUPPOSTKind) and the
// page-order list (rdmNUPType, also wdmNUPType) choose one pair, which the
// limitation-locks row (9) keeps in line for the engine's value changes.
#pragma once

#include "ui64/engine/engine.h"

namespace ui {

// kMsgChoiceWritten for a control of the pair (phase: its wParam). Before
// the write the kind and the order are noted; after it the one the control
// writes leads and the other follows (core::MatchNupKindAndOrder), and an
// order that took the kind to another kind names the page's kind box as the
// control whose rules govern that kind (its items, its question), whichever
// control chose it; the kind box names itself, so that a kind it disables
// is refused however it was reached. 1 for a control of the pair, else 0.
int NupChoiceWritten(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM phase,
                     ChoiceWritten* written);

}  // namespace ui

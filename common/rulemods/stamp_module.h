// The stamp rules: the action procedure of the stamps-and-overlays row of the
// feature-module table. It keeps the stored stamp list in step with the
// current stamp settings when the rules ask for it. The user-interface module
// uses the same action procedure in its own table.
//
// Action 327 stores the current stamp (SaveStamp); it never loads one. Other
// descriptions of this row that speak of loading the stamp are superseded by
// this one.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

inline constexpr uint16_t kActionStoreCurrentStamp = 327;

// 1 for action 327 (whether or not anything was stored), 0 for every other
// code. The row takes part in no event (its event procedure is the empty one).
int StampRulesAction(PrinterContext* ctx, uint16_t action, void* priv);

}  // namespace core

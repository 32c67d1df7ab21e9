// Placeholders for statement handlers whose real definitions live in other
// files of this folder. They are weak: a file that defines the handler
// replaces the placeholder at link time. Until then the statement is dropped
// with a reason, so a model using it shows up in diagnostics.
#include "common/model/compile_state.h"

namespace core {

#define VDLX_PENDING_HANDLER(name)                                                   \
    __attribute__((weak)) int name(ModelCompileState& state, StatementTokens&) {      \
        DropReason(state, "statement not supported by this build");                  \
        return 0;                                                                    \
    }

VDLX_PENDING_HANDLER(HandleCommandGroup)
VDLX_PENDING_HANDLER(HandleCommandString)
VDLX_PENDING_HANDLER(HandleDeviceFonts)
VDLX_PENDING_HANDLER(HandleFontCartridge)
VDLX_PENDING_HANDLER(HandleTTFS)
VDLX_PENDING_HANDLER(HandleJudge)
VDLX_PENDING_HANDLER(HandleItem)
VDLX_PENDING_HANDLER(HandleAction)
VDLX_PENDING_HANDLER(HandleTransact)
VDLX_PENDING_HANDLER(HandleAlertAction)
VDLX_PENDING_HANDLER(HandleAlert)
VDLX_PENDING_HANDLER(HandleExclusive)

#undef VDLX_PENDING_HANDLER

}  // namespace core

// The user-interface module's block of a context (ContextWorkArea::
// moduleState): the engine's state, the installation values and the paths
// the module names from a context. The module's
// forms of the core ask for sizeof(ModuleState) bytes, so every context built
// while they are installed gets the block zero-filled at creation; it stays
// with the context while the context is parked in the cache and is freed when
// the context is destroyed. Contexts of the rendering and settings-rules
// modules carry none of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/context/context.h"
#include "platform/win32.h"
#include "ui64/engine/engine_state.h"
#include "ui64/install/first_use.h"

namespace ui {

// What the installation layer keeps of a context between its steps: the
// first-use values taken from the user-code ini or the user's locale
// (first_use.h), the path of the installation ini, and what the installation
// ini's user keys set (batch_install.h).
struct InstallationState {
    FirstUseValues firstUse;
    WCHAR installIniPath[261];
    int32_t installUserCodeFlag;  // 1 when "SetUserCode" set or cleared the user code
    BYTE installKeyFlags;         // the kKey* flags of the user keys that were set
};

// The paths the module names from a context (paths_language.h), each built
// into its buffer at every call: the installer initialisation file, the help
// file and the language-file variant.
struct NamedPaths {
    WCHAR installerIni[261];
    WCHAR helpFile[261];
    WCHAR languageFileVariant[261];
};

struct ModuleState {
    // First, so the block is also the engine's (EngineStateOf, engine_state.h).
    EngineState engine;
    InstallationState installation;
    NamedPaths paths;
};
static_assert(std::is_standard_layout_v<ModuleState>);
static_assert(offsetof(ModuleState, engine) == 0);

// The installation values of a context; null without a context, a work area
// or the module's block (a context built without the module's forms).
inline InstallationState* InstallationStateOf(const core::PrinterContext* ctx) {
    auto* block = ctx && ctx->workArea ? static_cast<ModuleState*>(ctx->workArea->moduleState) : nullptr;
    return block ? &block->installation : nullptr;
}

// The named paths of a context; null as InstallationStateOf is.
inline NamedPaths* NamedPathsOf(const core::PrinterContext* ctx) {
    auto* block = ctx && ctx->workArea ? static_cast<ModuleState*>(ctx->workArea->moduleState) : nullptr;
    return block ? &block->paths : nullptr;
}

}  // namespace ui

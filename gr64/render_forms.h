// The rendering module's forms of library setting handlers. Wherever the
// core would call the library operation, the module's core calls the form:
// InstallRenderingForms (render_context.cpp) gives them to the core as
// context forms and module hooks at process attach. Each behaves as the
// library operation except where its comment says otherwise.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/rules/paper_queries.h"

namespace core {
struct FeatureNode;
}  // namespace core

namespace corvel {

// ---- the feature-module table -----------------------------------------------------------
// The ten rows of the core's table (private sizes, action and event
// procedures) with RenderModuleMessage as every row's message procedure and
// the two event procedures below in rows 4 and 10.
const core::FeatureModuleEntry* RenderFeatureModuleTable(int32_t* count);
// The module has no controls: every message answers 0.
int RenderModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                        uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);
// Row 4 (custom paper size): the library's procedure, except that event 47
// (a change on the custom paper size page) is not handled: answers 0.
int RenderFreeSizeModuleEvent(core::PrinterContext* ctx, uint32_t event, void* param, void* priv);
// Row 10 (print type): the library's procedure, except that events 17 (the
// device configuration of a state) and 21 are not handled: answer 0.
int RenderPrintTypeModuleEvent(core::PrinterContext* ctx, uint32_t event, void* param, void* priv);

// ---- setting handlers --------------------------------------------------------------------
// The chapters' default trays stay as they are after the device's trays are
// read (the library sets rdmChapterDefTray1-3 to the default tray).
void RenderResetChapterDefTrays(core::PrinterContext* ctx);
// The working (wdmFreeSize*) or source (wdmSrcFreeSize*) custom size into
// free-size slot n; the name text, not the slot's resource label, goes into
// both label fields.
void RenderStoreFreeSizeSlot(core::PrinterContext* ctx, int slot);
void RenderStoreSrcFreeSizeSlot(core::PrinterContext* ctx, int slot);
// With rdmUseUserMacro 1 and rdmUserPrintMacro 32-39 or 160 (entry 128),
// restores the quality part of the file that "QualityList%d" of the
// printer's section of the data ini names, with RenderRestoreSettingsFile;
// the set's name is never loaded. 1 when an entry named a file.
int RenderApplyQualityListSettings(core::PrinterContext* ctx);
// Settings 40-45 and the public paper fields from a paper id. A custom size
// is taken in landscape (dmOrientation 2) with length and width exchanged
// whatever the kind, and the public dmPaperLength/dmPaperWidth receive the
// exchanged sides too.
void RenderApplyPaperSelection(uint32_t paperId, uint16_t settingId, core::PrinterContext* ctx, BYTE* devmode,
                               int kind);
// Settings 47-52 from the output paper id. For 1024 (the job's paper) they
// always take 40-45, and a custom job paper becomes the working custom size
// (wdmFreeSize*). A custom output size is exchanged when its own slot's
// orientation is 2.
void RenderApplyPaperSizeValues(uint32_t paperId, uint16_t settingId, core::PrinterContext* ctx, BYTE* devmode);
// The size (0.1 mm) of a custom paper: current 1 the job's paper, current 0
// the paper id's own stored size, exchanged when its orientation is 2. 1.
int RenderGetPaperMetricSize(core::PrinterContext* ctx, core::PaperSize* size, uint32_t paperId, int current);
// The stored size (0.1 mm) of a custom paper id, exchanged when
// wdmFreeSizeOrient is 2 after the load. 1, 0 without a context.
int RenderGetCustomPaperSize(core::PrinterContext* ctx, core::PaperSize* size, uint32_t paperId);

// ---- settings files ------------------------------------------------------------------------
// RestoreSettingsFile's contract (flags 0x8001 the whole file, 4, 16 quality,
// 32 stamp, 128/512 free sizes, 0x20000 version check; nonzero when read).
// The free-size slots are stored with the module's forms (installed), and
// the closing merge of a whole restore keeps rdmAdjustMode as the file left
// it.
int RenderRestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, core::PrinterContext* ctx);
// Restores the quality part of the settings file the key of the printer's
// section of the data ini names; the set's name (wdmUserSetName) is left as
// it is. The restore's answer, which callers do not need.
int RestorePrinterSettings(core::PrinterContext* ctx, const WCHAR* key);

// ---- text operations -----------------------------------------------------------------------
// The module's name of the core's own operation, which already behaves as
// this module needs: the decoration of a resource string with the sizes,
// units and names the string id calls for.
inline void FormatPaperSizeText(core::PrinterContext* ctx, uint32_t stringId, WCHAR* text, int limit) {
    core::DecorateResourceString(ctx, stringId, text, limit);
}

}  // namespace corvel

/*
 * Opens a printer by name and a core context on it, keeping both in a PrinterContextHolder whose
 * destructor releases the context before it closes the printer handle.
 */
#include "host/printer_context.h"

#include "host/text.h"

namespace host {

PrinterContextHolder::~PrinterContextHolder() {
    if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
    if (printer) ClosePrinter(printer);
}

std::string PrinterNotFound(const std::string& name) { return "printer '" + Shown(name) + "' not found"; }

std::string OpenPrinterContext(const std::string& name, uint16_t mode, uint32_t owner, PrinterContextHolder& h,
                               DWORD access) {
    std::u16string wname = Widen(name);
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    // The handle is reset on failure so the destructor never closes it, and every failure to open
    // is reported as not found.
    if (!OpenPrinterW(const_cast<LPWSTR>(wname.c_str()), &h.printer, &def) || !h.printer) {
        h.printer = nullptr;
        return PrinterNotFound(name);
    }
    h.ctx = core::BuildContext(h.printer, h.printer, nullptr, mode, owner, 0, nullptr);
    // Modes 4 and above need only a context; lower modes also need its device mode and setting
    // table. A partly built context stays in the holder for the destructor.
    if (mode >= 4) {
        if (!h.ctx) return "cannot open a context on printer '" + name + "'";
    } else if (!h.ctx || !h.ctx->devmode || !h.ctx->settingTable) {
        return "cannot open a context with the model description on printer '" + name + "'";
    }
    return std::string();
}

}  // namespace host

// A printer handle and a core context on it, as every caller of the driver
// core holds them: opened by name, released and closed on scope exit.
#pragma once

#include <cstdint>
#include <string>

#include "common/context/context.h"
#include "platform/win32.h"

namespace host {

struct PrinterContextHolder {
    HANDLE printer = nullptr;
    core::PrinterContext* ctx = nullptr;
    PrinterContextHolder() = default;
    PrinterContextHolder(const PrinterContextHolder&) = delete;
    PrinterContextHolder& operator=(const PrinterContextHolder&) = delete;
    ~PrinterContextHolder();
};

// The one message for a printer name that names no printer: "printer 'NAME'
// not found".
std::string PrinterNotFound(const std::string& name);

// Opens printer NAME with use rights and a context on it in open mode MODE
// for OWNER. Modes 0-3 need the model description and device mode. Returns
// "" when done, else a one-line error text.
// ACCESS is the access asked of the printer handle (use rights unless told).
std::string OpenPrinterContext(const std::string& name, uint16_t mode, uint32_t owner, PrinterContextHolder& h,
                               DWORD access = PRINTER_ACCESS_USE);

}  // namespace host

// The printer's data values, its help-file name, its stored device mode and
// the work folder named by a printer-data value. The registry is in registry.h.
#pragma once

#include "common/context/context.h"

namespace core {

int ReadPrinterDataValue(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name);

// The printer's data values (the key GetPrinterDataW reads) fetched with one
// EnumPrinterDataExW call, for a pass that reads many of them: a read answers
// as ReadPrinterDataValue would, as long as nothing writes the printer's data
// in between (the pass forgets the values after a step that may write, and
// fetches them again when it next reads). Value names compare without regard
// to case; values whose names are not plain ASCII are not fetched this way.
class PrinterDataValues {
public:
    PrinterDataValues() = default;
    ~PrinterDataValues() { Forget(); }
    PrinterDataValues(const PrinterDataValues&) = delete;
    PrinterDataValues& operator=(const PrinterDataValues&) = delete;

    // Fetches the values; false (nothing kept) when the call fails or a name
    // is not plain ASCII: the caller then reads the values one by one.
    bool Fetch(HANDLE printer);
    bool Fetched() const { return block_ != nullptr; }
    void Forget();
    // 1 when the value exists and fits size bytes (copied to the start of
    // buffer), else 0; -1 when the name cannot be answered from the fetched
    // values (not plain ASCII) and must be read from the printer.
    int Read(const WCHAR* name, BYTE* buffer, DWORD size) const;

private:
    BYTE* block_ = nullptr;
    const PRINTER_ENUM_VALUESW* values_ = nullptr;
    DWORD* order_ = nullptr;  // value indexes in the order of their folded names
    DWORD count_ = 0;
};
// A value that must be text (REG_SZ or REG_EXPAND_SZ): 0, with the buffer
// cleared, for a value of another type. The caller leaves room for a
// terminator, since a stored text may have none.
int ReadPrinterDataText(HANDLE printer, BYTE* buffer, DWORD size, const WCHAR* name);
int WritePrinterDataBinary(HANDLE printer, const BYTE* data, DWORD size, const WCHAR* name);
int WritePrinterDataTyped(HANDLE printer, const BYTE* data, DWORD size, DWORD type, const WCHAR* name);
// Removes a value of the printer's own data key ("PrinterDriverData"): the
// spooler's error (ERROR_FILE_NOT_FOUND for a missing value). The keyed call
// serves every spooler: some (Wine's) do not implement the unkeyed one.
DWORD DeletePrinterDataValue(HANDLE printer, const WCHAR* name);
// "HelpFileName" of the context's printer (text only); the buffer is cleared first.
int GetHelpFileName(BYTE* buffer, DWORD size, PrinterContext* ctx);

// The device mode of a PRINTER_INFO_2 block of blockBytes bytes: null when
// there is none, or its dmSize + dmDriverExtra bytes do not lie in the block.
const BYTE* StoredDevmodeOf(const BYTE* block, DWORD blockBytes);
// Copies the printer's stored device mode over the start of the context's
// settings buffer when its dmSpecVersion is recognised and it has
// this driver's public and private sizes; 1 when copied.
int CopyPrinterDevmode(PrinterContext* ctx);
// CopyPrinterDevmode, then 1 only when the copy has this module's layout.
int LoadDevmodeFromPrinter(PrinterContext* ctx);

// 1 found (copied into buffer), 0 not usable (also when it does not fit),
// -1 when the per-user directory cannot be found.
int GetWorkFolderPath(HANDLE printer, const WCHAR* valueName, WCHAR* buffer, DWORD size);

}  // namespace core

// Forms and jobs: EnumFormsW / GetFormW over the built-in forms of the print
// server, GetJobW over the jobs queued on a printer, and the documents a
// printer handle starts and ends (StartDocPrinterW, EndDocPrinter,
// AbortPrinter).
#include "spooler_internal.h"

using namespace vx;
using namespace vx::spool;

namespace {

// Sets the last error and returns FALSE, the failure value of the BOOL calls. StartDocPrinterW
// passes this on as a job id of 0.
BOOL Fail(DWORD err) {
    SetError(err);
    return FALSE;
}

// Letter's 215900 by 279400 is 215.9 mm by 279.4 mm.
struct Form {
    const char16_t* name;
    LONG cx, cy;  // thousandths of a millimetre
};

// The built-in forms in paper-size order: form n (1-based) is paper size n of
// the device mode, so a driver may index this list by dmPaperSize. Entries 48
// and 49 are the reserved paper sizes, kept so the numbering holds.
const Form kForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},
    {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
    {u"Reserved48", 1, 1},
    {u"Reserved49", 1, 1},
    {u"Letter Extra", 241300, 304800},
    {u"Legal Extra", 241300, 381000},
    {u"Tabloid Extra", 296926, 457200},
    {u"A4 Extra", 235458, 322326},
    {u"Letter Transverse", 210185, 279400},
    {u"A4 Transverse", 210000, 297000},
    {u"Letter Extra Transverse", 241300, 304800},
    {u"Super A", 227000, 356000},
    {u"Super B", 305000, 487000},
    {u"Letter Plus", 215900, 322326},
    {u"A4 Plus", 210000, 330000},
    {u"A5 Transverse", 148000, 210000},
    {u"B5 (JIS) Transverse", 182000, 257000},
    {u"A3 Extra", 322000, 445000},
    {u"A5 Extra", 174000, 235000},
    {u"B5 (ISO) Extra", 201000, 276000},
    {u"A2", 420000, 594000},
    {u"A3 Transverse", 297000, 420000},
    {u"A3 Extra Transverse", 322000, 445000},
    {u"Japanese Double Postcard", 200000, 148000},
    {u"A6", 105000, 148000},
    {u"Japanese Envelope Kaku #2", 240000, 332000},
    {u"Japanese Envelope Kaku #3", 216000, 277000},
    {u"Japanese Envelope Chou #3", 120000, 235000},
    {u"Japanese Envelope Chou #4", 90000, 205000},
    {u"Letter Rotated", 279400, 215900},
    {u"A3 Rotated", 420000, 297000},
    {u"A4 Rotated", 297000, 210000},
    {u"A5 Rotated", 210000, 148000},
    {u"B4 (JIS) Rotated", 364000, 257000},
    {u"B5 (JIS) Rotated", 257000, 182000},
    {u"Japanese Postcard Rotated", 148000, 100000},
    {u"Double Japan Postcard Rotated", 148000, 200000},
    {u"A6 Rotated", 148000, 105000},
    {u"Japan Envelope Kaku #2 Rotated", 332000, 240000},
    {u"Japan Envelope Kaku #3 Rotated", 277000, 216000},
    {u"Japan Envelope Chou #3 Rotated", 235000, 120000},
    {u"Japan Envelope Chou #4 Rotated", 205000, 90000},
    {u"B6 (JIS)", 128000, 182000},
    {u"B6 (JIS) Rotated", 182000, 128000},
    {u"12x11", 304800, 279400},
    {u"Japan Envelope You #4", 105000, 235000},
    {u"Japan Envelope You #4 Rotated", 235000, 105000},
    {u"PRC 16K", 146000, 215000},
    {u"PRC 32K", 97000, 151000},
    {u"PRC 32K(Big)", 97000, 151000},
    {u"PRC Envelope #1", 102000, 165000},
    {u"PRC Envelope #2", 102000, 176000},
    {u"PRC Envelope #3", 125000, 176000},
    {u"PRC Envelope #4", 110000, 208000},
    {u"PRC Envelope #5", 110000, 220000},
    {u"PRC Envelope #6", 120000, 230000},
    {u"PRC Envelope #7", 160000, 230000},
    {u"PRC Envelope #8", 120000, 309000},
    {u"PRC Envelope #9", 229000, 324000},
    {u"PRC Envelope #10", 324000, 458000},
    {u"PRC 16K Rotated", 215000, 146000},
    {u"PRC 32K Rotated", 151000, 97000},
    {u"PRC 32K(Big) Rotated", 151000, 97000},
    {u"PRC Envelope #1 Rotated", 165000, 102000},
    {u"PRC Envelope #2 Rotated", 176000, 102000},
    {u"PRC Envelope #3 Rotated", 176000, 125000},
    {u"PRC Envelope #4 Rotated", 208000, 110000},
    {u"PRC Envelope #5 Rotated", 220000, 110000},
    {u"PRC Envelope #6 Rotated", 230000, 120000},
    {u"PRC Envelope #7 Rotated", 230000, 160000},
    {u"PRC Envelope #8 Rotated", 309000, 120000},
    {u"PRC Envelope #9 Rotated", 324000, 229000},
    {u"PRC Envelope #10 Rotated", 458000, 324000},
};

// Every form filled here is marked FORM_BUILTIN, and its imageable area is the whole sheet, from
// (0, 0) to its full width and height.
void FillForm(Packer& k, FORM_INFO_1W* r, const Form& f) {
    r->Flags = FORM_BUILTIN;
    r->pName = k.Str(f.name);
    r->Size.cx = f.cx;
    r->Size.cy = f.cy;
    r->ImageableArea.left = 0;
    r->ImageableArea.top = 0;
    r->ImageableArea.right = f.cx;
    r->ImageableArea.bottom = f.cy;
}

// Forms belong to the print server: any live printer or server handle lists them.
DWORD CheckFormHandle(HANDLE h) {
    // A server handle passes at once. A printer handle also needs its printer to still exist, or
    // the answer is ERROR_INVALID_PRINTER_NAME.
    auto ph = LookupPrinterHandle(h);
    if (!ph) return ERROR_INVALID_HANDLE;
    if (!ph->server && !PrinterExists(ph->name)) return ERROR_INVALID_PRINTER_NAME;
    return ERROR_SUCCESS;
}

}  // namespace

WINBASEAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                                  LPDWORD pcReturned) {
    // The handle is checked before the level, and the level before the out-pointers; that order
    // decides which error wins when several are wrong.
    if (DWORD err = CheckFormHandle(hPrinter)) return Fail(err);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    const size_t n = sizeof kForms / sizeof kForms[0];
    // PackBlock is given the size of the record array, one FORM_INFO_1W per form. Record i is
    // filled from form i, so the output keeps the paper-size numbering.
    BOOL ok = PackBlock(n * sizeof(FORM_INFO_1W), pForm, cbBuf, pcbNeeded, [&](Packer& k) {
        for (size_t i = 0; i < n; ++i) FillForm(k, k.Record<FORM_INFO_1W>(i), kForms[i]);
    });
    // The returned count is set only when packing succeeded; otherwise it stays 0.
    if (ok) *pcReturned = static_cast<DWORD>(n);
    return ok;
}

WINBASEAPI BOOL WINAPI GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                                LPDWORD pcbNeeded) {
    if (DWORD err = CheckFormHandle(hPrinter)) return Fail(err);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    // A null name is reported as ERROR_INVALID_FORM_NAME, the same as an unknown name.
    if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
    // Linear search without regard to case; the first form whose name matches is packed as one
    // record.
    for (const Form& f : kForms) {
        if (EqualNoCase(f.name, pFormName))
            return PackBlock(sizeof(FORM_INFO_1W), pForm, cbBuf, pcbNeeded,
                             [&](Packer& k) { FillForm(k, k.Record<FORM_INFO_1W>(0), f); });
    }
    return Fail(ERROR_INVALID_FORM_NAME);
}

WINBASEAPI BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef printer;
    if (DWORD err = ResolvePrinter(hPrinter, h, printer)) return Fail(err);
    const Printer& p = *printer;
    if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    // Finds the job by id in queue order; pos also serves as its place in the queue.
    size_t pos = 0;
    while (pos < p.jobs.size() && p.jobs[pos].id != JobId) ++pos;
    // An id that is not in the queue answers ERROR_INVALID_PARAMETER.
    if (pos == p.jobs.size()) return Fail(ERROR_INVALID_PARAMETER);
    const Job& j = p.jobs[pos];
    // An empty status text is returned as a null pointer, not as an empty string.
    auto optional = [](Packer& k, const std::u16string& s) { return s.empty() ? nullptr : k.Str(s); };
    if (Level == 1) {
        return PackBlock(sizeof(JOB_INFO_1W), pJob, cbBuf, pcbNeeded, [&](Packer& k) {
            auto* r = k.Record<JOB_INFO_1W>(0);
            r->JobId = j.id;
            r->pPrinterName = k.Str(p.name);
            r->pMachineName = k.Str(j.machine);
            r->pUserName = k.Str(j.user);
            r->pDocument = k.Str(j.document);
            r->pDatatype = k.Str(j.datatype);
            r->pStatus = optional(k, j.statusText);
            r->Status = j.status;
            r->Priority = j.priority;
            // Position is 1-based: the job at the head of the queue, pos 0, reports 1.
            r->Position = static_cast<DWORD>(pos + 1);
            r->TotalPages = j.totalPages;
            r->PagesPrinted = j.pagesPrinted;
            r->Submitted = j.submitted;
        });
    }
    // Level 2 repeats the level-1 fields and adds the printer's print processor, parameters,
    // driver and device mode.
    return PackBlock(sizeof(JOB_INFO_2W), pJob, cbBuf, pcbNeeded, [&](Packer& k) {
        auto* r = k.Record<JOB_INFO_2W>(0);
        r->JobId = j.id;
        r->pPrinterName = k.Str(p.name);
        r->pMachineName = k.Str(j.machine);
        r->pUserName = k.Str(j.user);
        r->pDocument = k.Str(j.document);
        // The notify name is the job's user.
        r->pNotifyName = k.Str(j.user);
        r->pDatatype = k.Str(j.datatype);
        r->pPrintProcessor = k.Str(p.printProcessor);
        r->pParameters = k.Str(p.parameters);
        r->pDriverName = k.Str(p.driver);
        // The job was spooled with the printer's device mode.
        r->pDevMode = p.devmode ? static_cast<LPDEVMODEW>(k.Bytes(*p.devmode)) : nullptr;
        r->pStatus = optional(k, j.statusText);
        // No security descriptor is returned, and the start, until and elapsed times are all
        // reported as 0.
        r->pSecurityDescriptor = nullptr;
        r->Status = j.status;
        r->Priority = j.priority;
        r->Position = static_cast<DWORD>(pos + 1);
        r->StartTime = 0;
        r->UntilTime = 0;
        r->TotalPages = j.totalPages;
        r->Size = j.size;
        r->Submitted = j.submitted;
        r->Time = 0;
        r->PagesPrinted = j.pagesPrinted;
    });
}

// Returns the new job's id, or 0 through Fail. The handle keeps that id until EndDocPrinter or
// AbortPrinter.
WINBASEAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef printer;
    if (DWORD err = ResolvePrinter(hPrinter, h, printer)) return Fail(err);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    if (!pDocInfo) return Fail(ERROR_INVALID_PARAMETER);
    // Starting a document needs the use right or the administer right.
    if (!(h->granted & (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER))) return Fail(ERROR_ACCESS_DENIED);
    // A handle holds at most one open document; a second StartDocPrinterW before the end answers
    // ERROR_INVALID_PRINTER_STATE.
    if (h->job) return Fail(ERROR_INVALID_PRINTER_STATE);
    // Of DOC_INFO_1W only the document name and the datatype are read; a null document name
    // becomes an empty one.
    const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
    Job j;
    j.document = doc->pDocName ? doc->pDocName : u"";
    // A null or empty datatype falls back to the printer's own datatype.
    j.datatype = doc->pDatatype && *doc->pDatatype ? std::u16string(doc->pDatatype) : printer->datatype;
    j.user = ConfiguredUser();
    // The machine name is the computer name with two backslashes in front, as in a network path.
    j.machine = u"\\\\" + ComputerName();
    j.status = JOB_STATUS_SPOOLING;
    DWORD id = 0;
    // QueueJob hands back the id it assigned; a failure leaves the handle without a job.
    if (DWORD err = QueueJob(h->name, std::move(j), &id)) return Fail(err);
    h->job = id;
    // Success sets ERROR_SUCCESS explicitly, because the call returns a job id rather than a BOOL.
    SetError(ERROR_SUCCESS);
    return id;
}

namespace {

// Ends the handle's document: its job leaves the queue, printed or not.
BOOL EndDocument(HANDLE hPrinter) {
    std::shared_ptr<PrinterHandle> h = LookupPrinterHandle(hPrinter);
    // A server handle has no document to end.
    if (!h || h->server) return Fail(ERROR_INVALID_HANDLE);
    if (!h->job) return Fail(ERROR_SPL_NO_STARTDOC);
    const DWORD id = h->job;
    // The id is cleared before the removal, so the handle is free for a new document even when
    // RemoveJob fails.
    h->job = 0;
    // A job already taken off the queue (purged meanwhile) has ended all the same.
    DWORD err = RemoveJob(h->name, id);
    // Any other failure is reported, though the handle has already let go of the job.
    if (err && err != ERROR_INVALID_PARAMETER) return Fail(err);
    return TRUE;
}

}  // namespace

WINBASEAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter) { return EndDocument(hPrinter); }

// Aborting takes the same path as ending, so without an open document both answer
// ERROR_SPL_NO_STARTDOC.
WINBASEAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter) { return EndDocument(hPrinter); }

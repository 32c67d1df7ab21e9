// The device contexts of printers (see include/gdi32.h): what an application
// reaches through CreateDCW on a printer. The printer's configuration module
// hears each document event through its DrvDocumentEvent, as the graphics
// system's user-mode side tells it, and the rendering module is driven
// through the engine's print-job harness (engine/harness.h), so an escape
// sent to the DC reaches the rendering module's DrvEscape as from the
// engine. A DC of any other kind cannot be made here (drawing.cpp).
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../engine/harness.h"
#include "../include/driver_interface.h"
#include "platform/win32.h"

namespace {

using DocumentEventProc = INT(WINAPI*)(HANDLE printer, HDC dc, INT escape, ULONG inputSize, PVOID input,
                                       ULONG outputSize, PVOID output);

// The input of DOCUMENTEVENT_CREATEDCPRE (its output: a device-mode pointer
// the configuration module may set to a device mode of its own).
struct CreateDcPre {
    LPWSTR driver;
    LPWSTR device;
    DEVMODEW* devmode;
    BOOL informationOnly;  // CreateIC
};
// The input of DOCUMENTEVENT_ESCAPE.
struct EscapeEvent {
    int escape;
    int inputSize;
    LPCVOID input;
};

struct PrinterDc {
    HANDLE printer = nullptr;
    HMODULE config = nullptr;
    DocumentEventProc event = nullptr;
    std::unique_ptr<vx::engine::Session> session;
    bool inDocument = false;
    bool inPage = false;
};

std::mutex g_lock;
std::set<PrinterDc*> g_dcs;

PrinterDc* Find(HDC hdc) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_dcs.find(reinterpret_cast<PrinterDc*>(hdc));
    return it == g_dcs.end() ? nullptr : *it;
}

HDC HandleOf(PrinterDc* dc) { return reinterpret_cast<HDC>(dc); }

// The configuration module's answer to an event; DOCUMENTEVENT_UNSUPPORTED
// when it has no DrvDocumentEvent.
INT Event(PrinterDc* dc, HDC hdc, INT escape, ULONG inputSize, PVOID input, ULONG outputSize = 0,
          PVOID output = nullptr) {
    if (!dc->event) return DOCUMENTEVENT_UNSUPPORTED;
    return dc->event(dc->printer, hdc, escape, inputSize, input, outputSize, output);
}

// The printer's driver files: the rendering module and the configuration
// module (full Windows paths).
bool DriverFiles(HANDLE printer, std::u16string* rendering, std::u16string* config) {
    DWORD need = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
    if (need == 0) return false;
    std::vector<BYTE> block(need);
    if (!GetPrinterDriverW(printer, nullptr, 2, block.data(), need, &need)) return false;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(block.data());
    if (!info->pDriverPath || !info->pConfigFile) return false;
    *rendering = reinterpret_cast<const char16_t*>(info->pDriverPath);
    *config = reinterpret_cast<const char16_t*>(info->pConfigFile);
    return true;
}

// The printer's device mode as DocumentPropertiesW gives it; empty when the
// configuration module gives none.
std::vector<BYTE> PrinterDevmode(HANDLE printer, LPCWSTR name) {
    const LONG size = DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name), nullptr, nullptr, 0);
    if (size <= 0) return {};
    std::vector<BYTE> dm(size_t(size), 0);
    if (DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name), reinterpret_cast<DEVMODEW*>(dm.data()),
                            nullptr, DM_OUT_BUFFER) != IDOK)
        return {};
    return dm;
}

// Everything the DC holds, in the reverse order of its making.
void Release(PrinterDc* dc) {
    dc->session.reset();
    if (dc->config) FreeLibrary(dc->config);
    if (dc->printer) ClosePrinter(dc->printer);
    delete dc;
}

// The error of a failed call, kept across what the failure still runs.
DWORD ErrorOr(DWORD fallback) {
    const DWORD e = GetLastError();
    return e != ERROR_SUCCESS ? e : fallback;
}

// The DC of a document call when it is in the state the call needs
// (READY), after the configuration module heard EVENT; null with the last
// error set when the call fails there.
template <class Ready>
PrinterDc* DocumentCall(HDC hdc, Ready ready, INT event, ULONG inputSize = 0, PVOID input = nullptr) {
    PrinterDc* dc = Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!ready(*dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (Event(dc, hdc, event, inputSize, input) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    return dc;
}

// A document call the rendering module failed: SP_ERROR with its error.
int Failed() {
    SetLastError(ErrorOr(ERROR_INVALID_PARAMETER));
    return SP_ERROR;
}

}  // namespace

WINBASEAPI HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm) {
    (void)pszPort;  // the printer's own port is used, as for every printer DC
    if (pwszDriver && (lstrcmpiW(pwszDriver, TEXT("DISPLAY")) == 0 || (pwszDriver[0] == '\\' && pwszDriver[1] == '\\' &&
                                                                       pwszDriver[2] == '.'))) {
        SetLastError(ERROR_NOT_SUPPORTED);  // no display on this machine
        return nullptr;
    }
    if (!pwszDevice || !pwszDevice[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* dc = new PrinterDc;
    if (!OpenPrinterW(const_cast<LPWSTR>(pwszDevice), &dc->printer, nullptr)) {
        const DWORD e = ErrorOr(ERROR_INVALID_PRINTER_NAME);
        dc->printer = nullptr;
        Release(dc);
        SetLastError(e);
        return nullptr;
    }
    std::u16string rendering, config;
    if (!DriverFiles(dc->printer, &rendering, &config)) {
        const DWORD e = ErrorOr(ERROR_INVALID_PRINTER_NAME);
        Release(dc);
        SetLastError(e);
        return nullptr;
    }
    // The configuration module is optional for a DC: without it no event is told.
    dc->config = LoadLibraryW(reinterpret_cast<LPCWSTR>(config.c_str()));
    if (dc->config)
        dc->event = reinterpret_cast<DocumentEventProc>(
            reinterpret_cast<void*>(GetProcAddress(dc->config, "DrvDocumentEvent")));

    std::vector<BYTE> own;
    const DEVMODEW* devmode = pdm;
    if (!devmode) {
        own = PrinterDevmode(dc->printer, pwszDevice);
        if (!own.empty()) devmode = reinterpret_cast<const DEVMODEW*>(own.data());
    }
    CreateDcPre pre{const_cast<LPWSTR>(pwszDriver), const_cast<LPWSTR>(pwszDevice), const_cast<DEVMODEW*>(devmode),
                    FALSE};
    DEVMODEW* answered = nullptr;
    if (Event(dc, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof answered, &answered) ==
        DOCUMENTEVENT_FAILURE) {
        Release(dc);
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    if (answered) devmode = answered;

    vx::engine::JobOptions options;
    options.driverModule = rendering;
    options.deviceName = reinterpret_cast<const char16_t*>(pwszDevice);
    options.hPrinter = dc->printer;
    dc->session = std::make_unique<vx::engine::Session>(options);
    if (!dc->session->EnableDriver() || !dc->session->EnablePdev(devmode) || !dc->session->EnableSurface()) {
        const DWORD e = ErrorOr(ERROR_INVALID_PARAMETER);
        Release(dc);
        SetLastError(e);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_dcs.insert(dc);
    }
    const ULONG devmodeBytes = devmode ? ULONG(devmode->dmSize) + devmode->dmDriverExtra : 0;
    Event(dc, HandleOf(dc), DOCUMENTEVENT_CREATEDCPOST, devmodeBytes, const_cast<DEVMODEW*>(devmode));
    return HandleOf(dc);
}

WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc) {
    PrinterDc* dc = Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Event(dc, hdc, DOCUMENTEVENT_DELETEDC, 0, nullptr);
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_dcs.erase(dc);
    }
    // The session aborts a document still open and disables the device.
    Release(dc);
    return TRUE;
}

WINBASEAPI int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
    PrinterDc* dc = Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (cjInput < 0 || cjOutput < 0 || (cjInput > 0 && !lpInData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    EscapeEvent escape{iEscape, cjInput, lpInData};
    if (Event(dc, hdc, DOCUMENTEVENT_ESCAPE, sizeof escape, &escape, ULONG(cjOutput), lpOutData) ==
        DOCUMENTEVENT_FAILURE)
        return -1;
    // The rendering module's answer: 0xFFFFFFFF (an error) becomes -1.
    return int(dc->session->Escape(ULONG(iEscape), ULONG(cjInput), const_cast<LPSTR>(lpInData), ULONG(cjOutput),
                                   lpOutData));
}

WINBASEAPI int WINAPI StartDocW(HDC hdc, const DOCINFOW* lpdi) {
    PrinterDc* dc = DocumentCall(
        hdc, [lpdi](const PrinterDc& d) { return lpdi && !d.inDocument; }, DOCUMENTEVENT_STARTDOC, sizeof(DOCINFOW),
        const_cast<DOCINFOW*>(lpdi));
    if (!dc) return SP_ERROR;
    dc->session->SetDocName(lpdi->lpszDocName ? reinterpret_cast<const char16_t*>(lpdi->lpszDocName) : u"");
    if (!dc->session->StartDoc()) return Failed();
    dc->inDocument = true;
    LONG job = LONG(dc->session->SpoolerJob());
    Event(dc, hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof job, &job);
    return int(job);
}

WINBASEAPI int WINAPI StartPage(HDC hdc) {
    PrinterDc* dc =
        DocumentCall(hdc, [](const PrinterDc& d) { return d.inDocument && !d.inPage; }, DOCUMENTEVENT_STARTPAGE);
    if (!dc) return SP_ERROR;
    if (!dc->session->StartPage()) return Failed();
    dc->inPage = true;
    return 1;
}

WINBASEAPI int WINAPI EndPage(HDC hdc) {
    PrinterDc* dc = DocumentCall(hdc, [](const PrinterDc& d) { return d.inPage; }, DOCUMENTEVENT_ENDPAGE);
    if (!dc) return SP_ERROR;
    dc->inPage = false;
    // Nothing was drawn on the DC: a banding surface's page is its bands
    // with nothing in them.
    const bool sent = dc->session->Banding() ? dc->session->BandedPage(nullptr, false) : dc->session->SendPage();
    return sent ? 1 : Failed();
}

WINBASEAPI int WINAPI EndDoc(HDC hdc) {
    PrinterDc* dc = DocumentCall(hdc, [](const PrinterDc& d) { return d.inDocument; }, DOCUMENTEVENT_ENDDOC);
    if (!dc) return SP_ERROR;
    dc->inDocument = dc->inPage = false;
    const bool ended = dc->session->EndDoc(0);
    const DWORD error = GetLastError();
    Event(dc, hdc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr);
    SetLastError(error);
    return ended ? 1 : Failed();
}

WINBASEAPI int WINAPI AbortDoc(HDC hdc) {
    PrinterDc* dc = DocumentCall(hdc, [](const PrinterDc& d) { return d.inDocument; }, DOCUMENTEVENT_ABORTDOC);
    if (!dc) return SP_ERROR;
    dc->inDocument = dc->inPage = false;
    return dc->session->EndDoc(ED_ABORTDOC) ? 1 : Failed();
}

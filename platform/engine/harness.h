// The print-job harness: plays the graphics engine's side of a print job
// against a graphics driver in the documented order, for the tests and the
// host tool alike.
//
//   driver:   LoadLibraryW (DllMain attach), DrvQueryDriverInfo, DrvEnableDriver
//   device:   DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface, EngLockSurface
//   document: [DrvEscape ...], the spooler's job (StartDocPrinterW on the
//             printer handle), DrvStartDoc with its id
//   page:     DrvStartPage, drawing through the hooked entry points, DrvSendPage;
//             or, on a banding surface, [DrvStartPage], DrvStartBanding and
//             DrvNextBand until the origin is (-1, -1) (the driver sends the page)
//   reset:    DrvEnablePDEV, DrvCompletePDEV, DrvEnableSurface of the new device,
//             DrvResetPDEV (old, new), DrvDisableSurface and DrvDisablePDEV of the old
//   end:      DrvEndDoc, then EndDocPrinter; a job that failed, or a session
//             left with its document open, ends with DrvEndDoc(ED_ABORTDOC)
//             and AbortPrinter instead; then DrvDisableSurface,
//             DrvDisablePDEV, DrvDisableDriver, FreeLibrary
//
// Every call goes into the engine's call log. The records the driver fills in
// (GDIINFO, DEVINFO, escape output) are followed by guard bytes; a driver that
// writes past them, answers an unknown surface or never ends its bands is
// reported as a driver fault.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "control.h"

namespace vx::engine {

class VX_ENGINE_API Session;

struct JobOptions {
    std::u16string driverModule;            // loaded by name, as the engine loads it
    std::u16string deviceName = u"VDLX Printer";
    std::u16string logicalAddress;          // empty: NULL
    HANDLE hPrinter = nullptr;              // the spooler's handle the driver gets
    ULONG engineVersion = DDI_DRIVER_VERSION_NT5_01;
    ULONG gdiInfoSize = sizeof(GDIINFO);
    ULONG devInfoSize = sizeof(DEVINFO);
    std::u16string docName = u"Document";
    // The job id DrvStartDoc gets when there is no printer handle (a driver
    // played without a spooler); with one, the id of the spooler's job.
    DWORD jobId = 1;
    size_t maxBands = 100000;               // more DrvNextBand calls than this is a fault
    // What an application does between creating its device context and
    // starting the document (escapes, for one): RunJob calls it once the
    // surface is enabled; an answer of false stops the job as failed.
    std::function<bool(Session&)> beforeDocument;
    // What an application does between two pages (ResetDC: ResetPdev; its
    // AbortDoc: EndDoc(ED_ABORTDOC)): RunJob calls it ahead of each page with
    // the page's index, outside the page; false stops the job as failed.
    std::function<bool(Session&, size_t)> beforePage;
};

class VX_ENGINE_API Session {
public:
    explicit Session(JobOptions options);
    // Tears down what is still up, in the documented order.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool EnableDriver();
    // DrvEnablePDEV with DEVMODE (or NULL), then DrvCompletePDEV.
    bool EnablePdev(const DEVMODEW* devmode);
    // DrvEnableSurface, then the engine locks the surface it answered.
    bool EnableSurface();
    ULONG Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
    // StartDocPrinterW on the printer handle (when there is one), then
    // DrvStartDoc with the job's id; a refused DrvStartDoc aborts the job.
    bool StartDoc();
    // The name the next document's StartDoc gives (an application's StartDoc).
    void SetDocName(std::u16string name) { options_.docName = std::move(name); }
    bool StartPage();
    bool SendPage();
    // A banded page: DRAW is called once per band with the band's origin,
    // which BandOrigin() also gives while it draws (PlayDocument draws the
    // page's calls moved by it, onto the band).
    bool BandedPage(const std::function<bool(Session&, const POINTL&)>& draw, bool callStartPage = true);
    // DrvEndDoc, then the spooler's job ends: AbortPrinter with ED_ABORTDOC,
    // else EndDocPrinter. True when both succeeded.
    bool EndDoc(FLONG fl = 0);
    // ResetDC in the middle of a document.
    bool ResetPdev(const DEVMODEW* devmode);
    void DisableSurface();
    void DisablePdev();
    void DisableDriver();

    // One page of a device surface: DrvStartPage, DRAW, DrvSendPage.
    bool Page(const std::function<bool(Session&)>& draw);
    // A whole job: driver, device, surface, StartDoc, the pages (banded on a
    // banding surface, each page's drawing played once a band), EndDoc and
    // the teardown. Stops at the first failure: a started document is then
    // aborted (EndDoc(ED_ABORTDOC)), the teardown still runs, and the last
    // error is the failing call's again afterwards.
    bool RunJob(const DEVMODEW* devmode, const std::vector<std::function<bool(Session&)>>& pages);
    // The same, with the pages known only once the surface is: COUNT is asked
    // after DrvStartDoc (0 stops the job as failed, with its last error), then
    // PAGE draws page 0 .. count - 1.
    bool RunJob(const DEVMODEW* devmode, const std::function<size_t(Session&)>& count,
                const std::function<bool(Session&, size_t)>& page);

    // Drawing as the engine hands it out: to the driver's entry point when
    // the surface hooks the call, else to the engine's own.
    BOOL BitBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
    BOOL CopyBits(SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
    BOOL StretchBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                    POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
    BOOL StretchBltROP(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                       POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                       BRUSHOBJ* pbo, DWORD rop4);
    BOOL TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                 BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
    BOOL StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                    LINEATTRS* plineattrs, MIX mix);
    BOOL FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
    BOOL StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                           BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);

    const LoadedDriver* Driver() const { return driver_; }
    DHPDEV Pdev() const { return dhpdev_; }
    HDEV Device() const { return hdev_; }
    HSURF SurfaceHandle() const { return hsurf_; }
    SURFOBJ* Surface() const { return pso_; }
    const GDIINFO& GdiInfo() const { return gdiInfo_; }
    const DEVINFO& DevInfo() const { return devInfo_; }
    bool DocumentStarted() const { return docStarted_; }
    // True when the driver's surface is a banding surface (EngMarkBandingSurface).
    bool Banding() const;
    // The page the surface stands for: the surface's own size, or for a
    // banding surface the page of GDIINFO (ulHorzRes x ulVertRes).
    SIZEL PageSize() const;
    // The origin on the page of the band being drawn; (0, 0) outside bands.
    POINTL BandOrigin() const { return bandOrigin_; }
    // The spooler's job of the document in progress; 0 without one.
    DWORD SpoolerJob() const { return spoolJob_; }

private:
    struct Instance {
        HDEV hdev = nullptr;
        DHPDEV dhpdev = nullptr;
        HSURF hsurf = nullptr;
        SURFOBJ* pso = nullptr;
        GDIINFO gdi{};
        DEVINFO dev{};
    };
    bool NewInstance(const DEVMODEW* devmode, Instance& out);
    bool NewSurface(Instance& d);
    void DropSurface(Instance& d);
    void DropDevice(Instance& d);
    void Adopt(const Instance& d);
    bool Hooked(FLONG hook, ULONG index) const;
    bool RunJob(const DEVMODEW* devmode, const std::function<size_t(Session&)>& count,
                const std::function<bool(Session&, size_t)>& page, bool zeroPagesAllowed);
    // Ends the spooler's job of the document, if there is one: AbortPrinter
    // or EndDocPrinter. True when there was none or it ended.
    bool EndSpoolerJob(bool abort);

    JobOptions options_;
    LoadedDriver* driver_ = nullptr;
    HDEV hdev_ = nullptr;
    DHPDEV dhpdev_ = nullptr;
    HSURF hsurf_ = nullptr;
    SURFOBJ* pso_ = nullptr;
    GDIINFO gdiInfo_{};
    DEVINFO devInfo_{};
    bool docStarted_ = false;
    DWORD spoolJob_ = 0;
    POINTL bandOrigin_{0, 0};
};

}  // namespace vx::engine

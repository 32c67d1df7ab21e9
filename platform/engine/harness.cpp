// The print-job harness (see harness.h).
#include "harness.h"

#include <cstring>
#include <vector>

#include "engine_internal.h"

namespace vx::engine {
namespace {

// Bytes of kGuardByte appended after each buffer a driver writes into; a changed guard byte after
// the call shows the driver wrote past the size it was given.
constexpr size_t kGuard = 64;
constexpr BYTE kGuardByte = 0xA5;
constexpr ULONG kPatterns = 6;  // the standard hatch brushes the engine offers a driver

// True when every byte from FROM to the end still holds the guard value.
bool GuardIntact(const std::vector<BYTE>& buf, size_t from) {
    for (size_t i = from; i < buf.size(); ++i)
        if (buf[i] != kGuardByte) return false;
    return true;
}

// A copy whose data() is a writable buffer that can be handed to the driver, so the driver never
// writes into options_.
std::u16string Mutable(const std::u16string& s) { return s; }

}  // namespace

Session::Session(JobOptions options) : options_(std::move(options)) {}

// Tears down in the reverse order of setup: a started document is aborted first, then the spooler
// job, surface, device and driver. Each step returns at once when its part is absent, so this is
// safe after RunJob already tore down.
Session::~Session() {
    if (docStarted_) EndDoc(ED_ABORTDOC);
    EndSpoolerJob(true);
    DisableSurface();
    DisablePdev();
    DisableDriver();
}

bool Session::EnableDriver() {
    if (driver_) return true;
    driver_ = LoadDriver(options_.driverModule.c_str(), options_.engineVersion);
    return driver_ != nullptr;
}

// Both DrvEnablePDEV and DrvCompletePDEV are required before anything is built. The device mode
// copy is dmSize plus dmDriverExtra bytes rounded up to 8-byte words, for example 220 bytes to 28
// words. It lives only for this call.
bool Session::NewInstance(const DEVMODEW* devmode, Instance& d) {
    auto enable = driver_ ? driver_->Get<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV) : nullptr;
    auto complete = driver_ ? driver_->Get<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV) : nullptr;
    if (!enable || !complete) {
        ReportFault("DrvEnablePDEV", "the driver's table lacks DrvEnablePDEV or DrvCompletePDEV");
        return false;
    }
    // The driver gets its own copy of the device mode, as from the engine.
    std::vector<uint64_t> dmCopy;
    DEVMODEW* dm = nullptr;
    if (devmode) {
        size_t size = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
        dmCopy.assign((size + 7) / 8, 0);
        std::memcpy(dmCopy.data(), devmode, size);
        dm = reinterpret_cast<DEVMODEW*>(dmCopy.data());
    }
    // Each buffer is the size the options give the driver plus kGuard guard bytes. Only the
    // driver's part is zeroed.
    std::vector<BYTE> gdi(options_.gdiInfoSize + kGuard, kGuardByte), dev(options_.devInfoSize + kGuard, kGuardByte);
    std::memset(gdi.data(), 0, options_.gdiInfoSize);
    std::memset(dev.data(), 0, options_.devInfoSize);
    HSURF patterns[kPatterns] = {};
    std::u16string address = Mutable(options_.logicalAddress), device = Mutable(options_.deviceName);
    // The engine's device exists before DrvEnablePDEV so the driver receives its handle. It is
    // forgotten again if the driver refuses.
    d.hdev = vx::engine::NewDevice();
    LogCall("DrvEnablePDEV", Fmt("caps %u devinfo %u", options_.gdiInfoSize, options_.devInfoSize));
    d.dhpdev = enable(dm, address.empty() ? nullptr : address.data(), kPatterns, patterns, options_.gdiInfoSize,
                      reinterpret_cast<ULONG*>(gdi.data()), options_.devInfoSize,
                      reinterpret_cast<DEVINFO*>(dev.data()), d.hdev, device.data(), options_.hPrinter);
    if (!GuardIntact(gdi, options_.gdiInfoSize))
        ReportFault("DrvEnablePDEV", Fmt("wrote past the %u bytes of GDIINFO", options_.gdiInfoSize));
    if (!GuardIntact(dev, options_.devInfoSize))
        ReportFault("DrvEnablePDEV", Fmt("wrote past the %u bytes of DEVINFO", options_.devInfoSize));
    // Copies no more than the session's structures hold, so a larger size given to the driver is
    // cut here.
    std::memcpy(&d.gdi, gdi.data(), std::min<size_t>(options_.gdiInfoSize, sizeof d.gdi));
    std::memcpy(&d.dev, dev.data(), std::min<size_t>(options_.devInfoSize, sizeof d.dev));
    if (!d.dhpdev) {
        ForgetDevice(d.hdev);
        d.hdev = nullptr;
        return false;
    }
    LogCall("DrvCompletePDEV");
    // The device is bound to the driver's handle and default palette before DrvCompletePDEV, and
    // only for an instance the driver accepted.
    BindDevice(d.hdev, d.dhpdev, d.dev.hpalDefault);
    complete(d.dhpdev, d.hdev);
    return true;
}

// Callers reach this only with a loaded driver. The surface answered must be one the engine
// created and must be associated with this instance's device, not just any device.
bool Session::NewSurface(Instance& d) {
    auto enable = driver_->Get<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
    if (!enable) {
        ReportFault("DrvEnableSurface", "the driver's table lacks DrvEnableSurface");
        return false;
    }
    LogCall("DrvEnableSurface");
    HSURF hs = enable(d.dhpdev);
    if (!hs) return false;
    SurfaceInfo info = SurfaceState(hs);
    const char* wrong = !info.known ? "answered a surface the engine never made"
                        : (!info.associated || info.hdev != d.hdev) ? "the surface is not associated with the device"
                                                                     : nullptr;
    if (wrong) {
        // The surface is refused; the driver gets the chance to free it.
        ReportFault("DrvEnableSurface", wrong);
        if (auto disable = driver_->Get<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) {
            LogCall("DrvDisableSurface");
            disable(d.dhpdev);
        }
        return false;
    }
    d.hsurf = hs;
    // The surface stays locked while the session uses it; every drawing call targets this pso, and
    // DropSurface unlocks it.
    d.pso = EngLockSurface(hs);
    return d.pso != nullptr;
}

void Session::DropSurface(Instance& d) {
    if (!d.hsurf) return;
    // Unlocked before DrvDisableSurface, so the driver frees a surface the engine no longer holds.
    if (d.pso) EngUnlockSurface(d.pso);
    if (auto disable = driver_->Get<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) {
        LogCall("DrvDisableSurface");
        disable(d.dhpdev);
    }
    d.hsurf = nullptr;
    d.pso = nullptr;
}

void Session::DropDevice(Instance& d) {
    if (!d.dhpdev) return;
    if (auto disable = driver_->Get<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) {
        LogCall("DrvDisablePDEV");
        disable(d.dhpdev);
    }
    ForgetDevice(d.hdev);
    d.dhpdev = nullptr;
    d.hdev = nullptr;
}

// Only copies handles and capabilities; whatever the session held before is not dropped here.
void Session::Adopt(const Instance& d) {
    hdev_ = d.hdev;
    dhpdev_ = d.dhpdev;
    hsurf_ = d.hsurf;
    pso_ = d.pso;
    gdiInfo_ = d.gdi;
    devInfo_ = d.dev;
}

// Refused when no driver is loaded or a device already exists; a second device needs ResetPdev.
bool Session::EnablePdev(const DEVMODEW* devmode) {
    if (!driver_ || dhpdev_) return false;
    Instance d;
    if (!NewInstance(devmode, d)) return false;
    Adopt(d);
    return true;
}

bool Session::EnableSurface() {
    if (!dhpdev_ || hsurf_) return false;
    Instance d;
    d.hdev = hdev_;
    d.dhpdev = dhpdev_;
    d.gdi = gdiInfo_;
    d.dev = devInfo_;
    if (!NewSurface(d)) return false;
    Adopt(d);
    return true;
}

// Returns 0 without a DrvEscape entry or a surface. The guarded copy starts with the caller's
// bytes, so a driver reading its output buffer sees them. A null PVOUT is passed on as null.
ULONG Session::Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    auto escape = driver_ ? driver_->Get<PFN_DrvEscape>(INDEX_DrvEscape) : nullptr;
    if (!escape || !pso_) return 0;
    // Output lands in a guarded copy first, so a driver writing past cjOut is caught.
    std::vector<BYTE> out(static_cast<size_t>(cjOut) + kGuard, kGuardByte);
    if (pvOut && cjOut) std::memcpy(out.data(), pvOut, cjOut);
    LogCall("DrvEscape", Fmt("escape %u in %u out %u", iEsc, cjIn, cjOut));
    ULONG r = escape(pso_, iEsc, cjIn, pvIn, cjOut, pvOut ? out.data() : nullptr);
    if (!GuardIntact(out, cjOut)) ReportFault("DrvEscape", Fmt("wrote past the %u bytes of output", cjOut));
    if (pvOut && cjOut) std::memcpy(pvOut, out.data(), cjOut);
    return r;
}

bool Session::StartDoc() {
    auto start = driver_ ? driver_->Get<PFN_DrvStartDoc>(INDEX_DrvStartDoc) : nullptr;
    if (!start || !pso_ || docStarted_) return false;
    std::u16string name = options_.docName;
    DWORD job = options_.jobId;
    if (options_.hPrinter) {
        // The engine asks the spooler for the application's job first; the
        // driver gets its id and can read the job back (GetJobW).
        DOC_INFO_1W doc{name.data(), nullptr, nullptr};
        // A job id of 0 means the spooler refused, and the driver is then never called.
        job = StartDocPrinterW(options_.hPrinter, 1, reinterpret_cast<LPBYTE>(&doc));
        LogCall("StartDocPrinterW", Fmt("job %u", job));
        if (!job) return false;
        spoolJob_ = job;
    }
    LogCall("DrvStartDoc", Fmt("job %u", job));
    // AbortPrinter may change the last error, so the driver's error is saved and restored around
    // it.
    if (!start(pso_, name.data(), job)) {
        const DWORD error = GetLastError();
        EndSpoolerJob(true);
        SetLastError(error);
        return false;
    }
    docStarted_ = true;
    return true;
}

// The job id is cleared before the spooler call, so a second call does nothing; true when there is
// no job.
bool Session::EndSpoolerJob(bool abort) {
    if (!spoolJob_) return true;
    spoolJob_ = 0;
    LogCall(abort ? "AbortPrinter" : "EndDocPrinter");
    return (abort ? AbortPrinter(options_.hPrinter) : EndDocPrinter(options_.hPrinter)) != FALSE;
}

bool Session::StartPage() {
    auto start = driver_ ? driver_->Get<PFN_DrvStartPage>(INDEX_DrvStartPage) : nullptr;
    if (!start || !pso_) return false;
    LogCall("DrvStartPage");
    return start(pso_) != FALSE;
}

bool Session::SendPage() {
    auto send = driver_ ? driver_->Get<PFN_DrvSendPage>(INDEX_DrvSendPage) : nullptr;
    if (!send || !pso_) return false;
    LogCall("DrvSendPage");
    return send(pso_) != FALSE;
}

// A draw callback returning false leaves the page unsent.
bool Session::Page(const std::function<bool(Session&)>& draw) {
    if (!StartPage()) return false;
    if (draw && !draw(*this)) return false;
    return SendPage();
}

// DrvStartBanding sets the first band's origin, and each DrvNextBand sets the next; (-1,-1) ends
// the page. With maxBands 3, bands 0 to 2 are drawn and the fourth pass reports a fault instead.
bool Session::BandedPage(const std::function<bool(Session&, const POINTL&)>& draw, bool callStartPage) {
    auto start = driver_ ? driver_->Get<PFN_DrvStartBanding>(INDEX_DrvStartBanding) : nullptr;
    auto next = driver_ ? driver_->Get<PFN_DrvNextBand>(INDEX_DrvNextBand) : nullptr;
    if (!start || !next || !pso_) {
        ReportFault("DrvStartBanding", "banding without DrvStartBanding and DrvNextBand");
        return false;
    }
    if (callStartPage && !StartPage()) return false;
    POINTL origin{0, 0};
    LogCall("DrvStartBanding");
    if (!start(pso_, &origin)) return false;
    for (size_t bands = 0;; ++bands) {
        if (bands >= options_.maxBands) {
            ReportFault("DrvNextBand", Fmt("no end of the page after %zu bands", bands));
            return false;
        }
        // bandOrigin_ holds the band's origin only while DRAW runs. It is back to (0,0) before
        // DrvNextBand, even when drawing fails.
        bandOrigin_ = origin;
        const bool drawn = !draw || draw(*this, origin);
        bandOrigin_ = POINTL{0, 0};
        if (!drawn) return false;
        LogCall("DrvNextBand", Fmt("band at (%d,%d)", origin.x, origin.y));
        if (!next(pso_, &origin)) return false;
        if (origin.x == -1 && origin.y == -1) return true;
    }
}

bool Session::Banding() const { return hsurf_ && SurfaceState(hsurf_).banding; }

// A banding surface is one band, so the whole page's size comes from GDIINFO's resolution instead.
SIZEL Session::PageSize() const {
    if (!pso_) return SIZEL{0, 0};
    if (!Banding()) return pso_->sizlBitmap;
    return SIZEL{static_cast<LONG>(gdiInfo_.ulHorzRes), static_cast<LONG>(gdiInfo_.ulVertRes)};
}

bool Session::EndDoc(FLONG fl) {
    auto end = driver_ ? driver_->Get<PFN_DrvEndDoc>(INDEX_DrvEndDoc) : nullptr;
    if (!end || !pso_) {
        EndSpoolerJob(true);
        return false;
    }
    // Cleared before the driver is called, so a failed end is never aborted again by RunJob or the
    // destructor.
    docStarted_ = false;
    LogCall("DrvEndDoc", Fmt("flags 0x%x", fl));
    const bool ended = end(pso_, fl) != FALSE;
    const DWORD error = GetLastError();
    // A document the driver could not end is not a finished job either.
    const bool spooled = EndSpoolerJob((fl & ED_ABORTDOC) != 0 || !ended);
    if (!ended) SetLastError(error);
    return ended && spooled;
}

// The new device and surface are built before DrvResetPDEV so the driver can move state from the
// old one into them. On any refusal the new parts are dropped and the old ones stay current. On
// success the old surface goes first, then its device, and the new instance is adopted.
bool Session::ResetPdev(const DEVMODEW* devmode) {
    auto reset = driver_ ? driver_->Get<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV) : nullptr;
    if (!reset || !dhpdev_) return false;
    Instance old;
    old.hdev = hdev_;
    old.dhpdev = dhpdev_;
    old.hsurf = hsurf_;
    old.pso = pso_;
    Instance fresh;
    if (!NewInstance(devmode, fresh)) return false;
    if (!NewSurface(fresh)) {
        DropDevice(fresh);
        return false;
    }
    LogCall("DrvResetPDEV");
    BOOL ok = reset(old.dhpdev, fresh.dhpdev);
    if (!ok) {
        DropSurface(fresh);
        DropDevice(fresh);
        return false;
    }
    DropSurface(old);
    DropDevice(old);
    Adopt(fresh);
    return true;
}

void Session::DisableSurface() {
    if (!driver_ || !hsurf_) return;
    Instance d;
    d.dhpdev = dhpdev_;
    d.hsurf = hsurf_;
    d.pso = pso_;
    DropSurface(d);
    hsurf_ = nullptr;
    pso_ = nullptr;
}

void Session::DisablePdev() {
    if (!driver_ || !dhpdev_) return;
    Instance d;
    d.hdev = hdev_;
    d.dhpdev = dhpdev_;
    DropDevice(d);
    dhpdev_ = nullptr;
    hdev_ = nullptr;
}

void Session::DisableDriver() {
    if (!driver_) return;
    UnloadDriver(driver_);
    driver_ = nullptr;
}

// Every page in the list is run, a null entry being an empty page, and an empty list is an allowed
// job.
bool Session::RunJob(const DEVMODEW* devmode, const std::vector<std::function<bool(Session&)>>& pages) {
    return RunJob(
        devmode, [&pages](Session&) { return pages.size(); },
        [&pages](Session& s, size_t i) { return !pages[i] || pages[i](s); }, true);
}

// In this form a count of zero fails the job.
bool Session::RunJob(const DEVMODEW* devmode, const std::function<size_t(Session&)>& count,
                     const std::function<bool(Session&, size_t)>& page) {
    return RunJob(devmode, count, page, false);
}

// Setup stops at the first step refused, and beforeDocument may stop it before StartDoc. After any
// failure the job is torn down entirely, and the last error reported is the one from the failing
// step rather than the teardown's calls.
bool Session::RunJob(const DEVMODEW* devmode, const std::function<size_t(Session&)>& count,
                     const std::function<bool(Session&, size_t)>& page, bool zeroPagesAllowed) {
    bool ok = EnableDriver() && EnablePdev(devmode) && EnableSurface() &&
              (!options_.beforeDocument || options_.beforeDocument(*this)) && StartDoc();
    const size_t pages = ok ? count(*this) : 0;
    if (ok && pages == 0 && !zeroPagesAllowed) ok = false;
    for (size_t i = 0; ok && i < pages; ++i) {
        if (options_.beforePage && !options_.beforePage(*this, i)) {
            ok = false;
            break;
        }
        // Chosen per page. On a banding surface PAGE runs once for every band with the same index,
        // and the band's origin is not passed to it.
        if (Banding())
            ok = BandedPage([&](Session& s, const POINTL&) { return page(s, i); });
        else
            ok = Page([&](Session& s) { return page(s, i); });
    }
    if (ok) ok = EndDoc(0);
    // The error of the call that failed, kept across the teardown's calls.
    const DWORD error = GetLastError();
    // docStarted_ is already false after a failed EndDoc(0), so only failures before it abort the
    // document.
    if (!ok && docStarted_) EndDoc(ED_ABORTDOC);
    DisableSurface();
    DisablePdev();
    DisableDriver();
    if (!ok) SetLastError(error);
    return ok;
}

// The driver gets a call only when its surface set that hook flag and its table has the entry;
// otherwise the engine's own Eng function draws.
bool Session::Hooked(FLONG hook, ULONG index) const {
    return driver_ && hsurf_ && (SurfaceState(hsurf_).hooks & hook) && driver_->Has(index);
}

// Each drawing call below follows the same rule: the hooked driver function is logged and called,
// otherwise the matching Eng function draws on the session's surface pso_.
BOOL Session::BitBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                     POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
    if (Hooked(HOOK_BITBLT, INDEX_DrvBitBlt)) {
        LogCall("DrvBitBlt", Fmt("rop 0x%04x", rop4));
        return driver_->Get<PFN_DrvBitBlt>(INDEX_DrvBitBlt)(pso_, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc,
                                                             pptlMask, pbo, pptlBrush, rop4);
    }
    return EngBitBlt(pso_, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL Session::CopyBits(SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
    if (Hooked(HOOK_COPYBITS, INDEX_DrvCopyBits)) {
        LogCall("DrvCopyBits");
        return driver_->Get<PFN_DrvCopyBits>(INDEX_DrvCopyBits)(pso_, psoSrc, pco, pxlo, prclDest, pptlSrc);
    }
    return EngCopyBits(pso_, psoSrc, pco, pxlo, prclDest, pptlSrc);
}

BOOL Session::StretchBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                         POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
    if (Hooked(HOOK_STRETCHBLT, INDEX_DrvStretchBlt)) {
        LogCall("DrvStretchBlt", Fmt("mode %u", iMode));
        return driver_->Get<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt)(pso_, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg,
                                                                     prclDest, prclSrc, pptlMask, iMode);
    }
    return EngStretchBlt(pso_, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL Session::StretchBltROP(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                            POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                            BRUSHOBJ* pbo, DWORD rop4) {
    if (Hooked(HOOK_STRETCHBLTROP, INDEX_DrvStretchBltROP)) {
        LogCall("DrvStretchBltROP", Fmt("rop 0x%04x", rop4));
        return driver_->Get<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP)(
            pso_, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo, rop4);
    }
    return EngStretchBltROP(pso_, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo,
                            rop4);
}

BOOL Session::TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                      BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    if (Hooked(HOOK_TEXTOUT, INDEX_DrvTextOut)) {
        LogCall("DrvTextOut", Fmt("%u glyphs", pstro ? pstro->cGlyphs : 0u));
        return driver_->Get<PFN_DrvTextOut>(INDEX_DrvTextOut)(pso_, pstro, pfo, pco, prclExtra, prclOpaque, pboFore,
                                                               pboOpaque, pptlOrg, mix);
    }
    return EngTextOut(pso_, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL Session::StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                         LINEATTRS* plineattrs, MIX mix) {
    if (Hooked(HOOK_STROKEPATH, INDEX_DrvStrokePath)) {
        LogCall("DrvStrokePath");
        return driver_->Get<PFN_DrvStrokePath>(INDEX_DrvStrokePath)(pso_, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs,
                                                                     mix);
    }
    return EngStrokePath(pso_, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL Session::FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
    if (Hooked(HOOK_FILLPATH, INDEX_DrvFillPath)) {
        LogCall("DrvFillPath");
        return driver_->Get<PFN_DrvFillPath>(INDEX_DrvFillPath)(pso_, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
    }
    return EngFillPath(pso_, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL Session::StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    if (Hooked(HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath)) {
        LogCall("DrvStrokeAndFillPath");
        return driver_->Get<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath)(
            pso_, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
    }
    return EngStrokeAndFillPath(pso_, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions);
}

}  // namespace vx::engine

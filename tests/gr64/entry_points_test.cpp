// Corvel as the graphics engine meets it: the driver query, the enable call
// and its table, and the rule that every entry point refuses a device
// instance that is not a live one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

template <class F>
F Proc(FARPROC p) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

class CorvelEntry : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const std::string to = Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Corvel.dll");
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(testsupport::BinDir() + "/Corvel.dll", to, fs::copy_options::overwrite_existing);
        module_ = LoadLibraryW(u"Corvel.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
        query_ = Proc<PFN_DrvQueryDriverInfo>(GetProcAddress(module_, "DrvQueryDriverInfo"));
        enable_ = Proc<PFN_DrvEnableDriver>(GetProcAddress(module_, "DrvEnableDriver"));
        disable_ = Proc<PFN_DrvDisableDriver>(GetProcAddress(module_, "DrvDisableDriver"));
        ASSERT_TRUE(query_ && enable_ && disable_);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        MachineTest::TearDown();
    }
    // The table as the engine receives it, keyed by function index.
    PFN Entry(ULONG index) {
        // Each call enables the driver again at the NT5_01 engine version and scans the returned
        // table linearly for the row whose iFunc matches, so rows can be in any order; nullptr
        // means the enable call refused or no row carries that index.
        DRVENABLEDATA ded{};
        if (!enable_(DDI_DRIVER_VERSION_NT5_01, sizeof(ded), &ded)) return nullptr;
        for (ULONG i = 0; i < ded.c; ++i)
            if (ded.pdrvfn[i].iFunc == index) return ded.pdrvfn[i].pfn;
        return nullptr;
    }

    HMODULE module_ = nullptr;
    PFN_DrvQueryDriverInfo query_ = nullptr;
    PFN_DrvEnableDriver enable_ = nullptr;
    PFN_DrvDisableDriver disable_ = nullptr;
};

// One DrvEnableDriver call: the engine version and record size passed in, whether it must return
// TRUE, and the last error expected when it does not.
struct EnableCase {
    ULONG engineVersion;
    ULONG size;
    bool ok;
    DWORD error;
};

TEST_F(CorvelEntry, EnableDriverChecksTheEngineVersionAndTheRecordSize) {
    // A version of 0x2FFFF is refused whatever the size, 0x30000 with 15 bytes is refused as a bad
    // parameter, and any size of 16 or more is accepted. For example, 64 bytes are accepted, but
    // only the first 16 may be filled in.
    const EnableCase cases[] = {
        {0x2FFFF, 16, false, ERROR_BAD_DRIVER_LEVEL},
        {0x2FFFF, 15, false, ERROR_BAD_DRIVER_LEVEL},  // the version is looked at first
        {0x30000, 15, false, ERROR_INVALID_PARAMETER},
        {0x30000, 16, true, 0},
        {DDI_DRIVER_VERSION_NT5_01, 16, true, 0},
        {0x30000, 64, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "engine 0x" << c.engineVersion << std::dec << ", size " << c.size);
        // 64 bytes of 0xAB make any write past the 16-byte record, or into a refused record, show
        // up as a changed byte.
        unsigned char buf[64];
        std::memset(buf, 0xAB, sizeof(buf));
        auto* ded = reinterpret_cast<DRVENABLEDATA*>(buf);
        // Clearing the last error makes sure a failing case's error comes from this call and not
        // from an earlier one.
        SetLastError(0);
        EXPECT_EQ(enable_(c.engineVersion, c.size, ded), c.ok ? TRUE : FALSE);
        if (c.ok) {
            // The driver reports version 0x30101 and a 30-row table whatever engine version it was
            // enabled at.
            EXPECT_EQ(ded->iDriverVersion, 0x30101u);
            EXPECT_EQ(ded->c, 30u);
            EXPECT_NE(ded->pdrvfn, nullptr);
            EXPECT_EQ(buf[16], 0xAB) << "nothing written past the 16-byte record";
        } else {
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(buf[0], 0xAB) << "a refused record is left alone";
        }
    }
    disable_();  // does nothing, any number of times
    disable_();
}

TEST_F(CorvelEntry, TheTableHoldsTheDrawingEntryPointsInTheirOrder) {
    DRVENABLEDATA ded{};
    ASSERT_TRUE(enable_(0x30000, sizeof(ded), &ded));
    // Function indices in the order the driver lists them. There are 30 of them, which matches the
    // row count the enable test expects.
    const ULONG expected[] = {0, 2, 1, 7, 3, 4, 33, 32, 35, 34, 57, 58, 18, 20, 14,
                              15, 16, 12, 24, 37, 13, 19, 26, 28, 27, 64, 65, 69, 53, 23};
    ASSERT_EQ(ded.c, std::size(expected));
    std::vector<PFN> seen;
    for (ULONG i = 0; i < ded.c; ++i) {
        EXPECT_EQ(ded.pdrvfn[i].iFunc, expected[i]) << "row " << i + 1;
        EXPECT_NE(ded.pdrvfn[i].pfn, nullptr) << "row " << i + 1;
        // Each new pointer is compared with all earlier ones, so a function shared by two indices
        // is reported at the later row.
        for (PFN p : seen) EXPECT_NE(p, ded.pdrvfn[i].pfn) << "row " << i + 1 << " repeats an entry point";
        seen.push_back(ded.pdrvfn[i].pfn);
    }
}

// One DrvQueryDriverInfo call: the mode, whether a buffer is passed, the size claimed for it, the
// expected result and error, and the expected needed size.
struct QueryCase {
    DWORD mode;
    bool buffer;
    DWORD size;
    bool ok;
    DWORD error;
    DWORD needed;  // what the needed size holds afterwards (0xEEEEEEEE: untouched)
};

TEST_F(CorvelEntry, QueryDriverInfoAnswersUserModeOnly) {
    // In user mode, 4 or more bytes succeed and store 1. A 3-byte or missing buffer fails but
    // still reports 4 needed. Any other mode fails without touching the needed size.
    const QueryCase cases[] = {
        {DRVQUERY_USERMODE, true, 4, true, 0, 4},
        {DRVQUERY_USERMODE, true, 8, true, 0, 4},
        {DRVQUERY_USERMODE, true, 3, false, ERROR_INSUFFICIENT_BUFFER, 4},
        {DRVQUERY_USERMODE, false, 4, false, ERROR_INSUFFICIENT_BUFFER, 4},
        {2, true, 4, false, ERROR_INVALID_PARAMETER, 0xEEEEEEEE},
        {0, true, 4, false, ERROR_INVALID_PARAMETER, 0xEEEEEEEE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", size " << c.size << ", buffer " << c.buffer);
        // The second word stays 0xEEEEEEEE unless the driver writes beyond 4 bytes, even when the
        // size claimed is 8.
        DWORD value[2] = {0xEEEEEEEE, 0xEEEEEEEE};
        DWORD needed = 0xEEEEEEEE;
        SetLastError(0);
        EXPECT_EQ(query_(c.mode, c.buffer ? value : nullptr, c.size, &needed), c.ok ? TRUE : FALSE);
        EXPECT_EQ(needed, c.needed);
        if (c.ok) {
            EXPECT_EQ(value[0], 1u);
        } else {
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(value[0], 0xEEEEEEEEu);
        }
        EXPECT_EQ(value[1], 0xEEEEEEEEu);
    }
}

// One call of a table entry with the device instance it is handed, directly
// or as the device handle of a surface; true when the call answered failure.
struct EntryCall {
    ULONG index;
    const char* name;
    // Entries that return nothing always yield true, so for them only the last-error and no-write
    // checks carry meaning.
    std::function<bool(PFN, DHPDEV, SURFOBJ*)> call;
    // Only the DrvDisableSurface row sets this to false; the test then expects the last error to
    // keep the value it had before the call.
    bool setsError = true;
};

// Casts a table pointer through void* to the exact signature of the entry point it holds.
template <class F>
F As(PFN p) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

// There is one row per table entry except DrvEnablePDEV. Rows take the instance either directly
// (d) or through a surface whose dhpdev the caller sets to the same instance (s). Every other
// argument is null or zero, so a success answer would show the instance check was passed.
std::vector<EntryCall> PdevEntryCalls() {
    return {
        {INDEX_DrvCompletePDEV, "DrvCompletePDEV", [](PFN p, DHPDEV d, SURFOBJ*) { As<PFN_DrvCompletePDEV>(p)(d, nullptr); return true; }},
        {INDEX_DrvDisablePDEV, "DrvDisablePDEV", [](PFN p, DHPDEV d, SURFOBJ*) { As<PFN_DrvDisablePDEV>(p)(d); return true; }},
        {INDEX_DrvResetPDEV, "DrvResetPDEV", [](PFN p, DHPDEV d, SURFOBJ*) { return !As<PFN_DrvResetPDEV>(p)(d, d); }},
        {INDEX_DrvEnableSurface, "DrvEnableSurface", [](PFN p, DHPDEV d, SURFOBJ*) { return As<PFN_DrvEnableSurface>(p)(d) == nullptr; }},
        {INDEX_DrvDisableSurface, "DrvDisableSurface", [](PFN p, DHPDEV d, SURFOBJ*) { As<PFN_DrvDisableSurface>(p)(d); return true; }, false},
        {INDEX_DrvStartPage, "DrvStartPage", [](PFN p, DHPDEV, SURFOBJ* s) { return !As<PFN_DrvStartPage>(p)(s); }},
        {INDEX_DrvSendPage, "DrvSendPage", [](PFN p, DHPDEV, SURFOBJ* s) { return !As<PFN_DrvSendPage>(p)(s); }},
        {INDEX_DrvStartDoc, "DrvStartDoc", [](PFN p, DHPDEV, SURFOBJ* s) { return !As<PFN_DrvStartDoc>(p)(s, nullptr, 1); }},
        {INDEX_DrvEndDoc, "DrvEndDoc", [](PFN p, DHPDEV, SURFOBJ* s) { return !As<PFN_DrvEndDoc>(p)(s, 0); }},
        {INDEX_DrvStartBanding, "DrvStartBanding", [](PFN p, DHPDEV, SURFOBJ* s) { POINTL o{}; return !As<PFN_DrvStartBanding>(p)(s, &o); }},
        {INDEX_DrvNextBand, "DrvNextBand", [](PFN p, DHPDEV, SURFOBJ* s) { POINTL o{}; return !As<PFN_DrvNextBand>(p)(s, &o); }},
        {INDEX_DrvBitBlt, "DrvBitBlt", [](PFN p, DHPDEV, SURFOBJ* s) {
             return !As<PFN_DrvBitBlt>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0xCCCC); }},
        {INDEX_DrvStretchBlt, "DrvStretchBlt", [](PFN p, DHPDEV, SURFOBJ* s) {
             return !As<PFN_DrvStretchBlt>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvStrokePath, "DrvStrokePath", [](PFN p, DHPDEV, SURFOBJ* s) {
             // Path entry points answer DDI_ERROR for failure rather than FALSE, so that value is
             // compared.
             return As<PFN_DrvStrokePath>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0) == BOOL(DDI_ERROR); }},
        {INDEX_DrvFillPath, "DrvFillPath", [](PFN p, DHPDEV, SURFOBJ* s) {
             return As<PFN_DrvFillPath>(p)(s, nullptr, nullptr, nullptr, nullptr, 0, 0) == BOOL(DDI_ERROR); }},
        {INDEX_DrvStrokeAndFillPath, "DrvStrokeAndFillPath", [](PFN p, DHPDEV, SURFOBJ* s) {
             return As<PFN_DrvStrokeAndFillPath>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0) ==
                    BOOL(DDI_ERROR); }},
        {INDEX_DrvRealizeBrush, "DrvRealizeBrush", [](PFN p, DHPDEV, SURFOBJ* s) {
             // DrvRealizeBrush takes the target surface as its second argument, after the brush.
             return !As<PFN_DrvRealizeBrush>(p)(nullptr, s, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvEscape, "DrvEscape", [](PFN p, DHPDEV, SURFOBJ* s) {
             return As<PFN_DrvEscape>(p)(s, 0, 0, nullptr, 0, nullptr) == 0; }},
        {INDEX_DrvGetGlyphMode, "DrvGetGlyphMode", [](PFN p, DHPDEV d, SURFOBJ*) {
             // The signature is spelled out inline and called with no font object; an answer of 0
             // counts as refusal.
             return As<ULONG(APIENTRY*)(DHPDEV, FONTOBJ*)>(p)(d, nullptr) == 0; }},
        {INDEX_DrvDitherColor, "DrvDitherColor", [](PFN p, DHPDEV d, SURFOBJ*) {
             // No failure value exists: the refusal hands the colour to the engine's halftone.
             ULONG out[8] = {};
             return As<ULONG(APIENTRY*)(DHPDEV, ULONG, ULONG, ULONG*)>(p)(d, 0, 0, out) == DCR_HALFTONE; }},
        {INDEX_DrvCopyBits, "DrvCopyBits", [](PFN p, DHPDEV, SURFOBJ* s) {
             return !As<PFN_DrvCopyBits>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {INDEX_DrvQueryFont, "DrvQueryFont", [](PFN p, DHPDEV d, SURFOBJ*) {
             ULONG_PTR id = 0;
             // Face 1 with identifier 0; refusal is a null metrics pointer.
             return As<IFIMETRICS*(APIENTRY*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*)>(p)(d, 0, 1, &id) == nullptr; }},
        {INDEX_DrvQueryFontData, "DrvQueryFontData", [](PFN p, DHPDEV d, SURFOBJ*) {
             return As<LONG(APIENTRY*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG)>(p)(
                        d, nullptr, 1, 0, nullptr, nullptr, 0) == static_cast<LONG>(FD_ERROR); }},
        {INDEX_DrvQueryFontTree, "DrvQueryFontTree", [](PFN p, DHPDEV d, SURFOBJ*) {
             ULONG_PTR id = 0;
             return As<PVOID(APIENTRY*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*)>(p)(d, 0, 1, 1, &id) == nullptr; }},
        {INDEX_DrvIcmCreateColorTransform, "DrvIcmCreateColorTransform", [](PFN p, DHPDEV d, SURFOBJ*) {
             // Every profile and colour-space pointer is null with zero sizes; refusal is a null
             // transform handle.
             return As<HANDLE(APIENTRY*)(DHPDEV, PVOID, PVOID, ULONG, PVOID, ULONG, PVOID, ULONG, DWORD)>(p)(
                        d, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) == nullptr; }},
        {INDEX_DrvIcmDeleteColorTransform, "DrvIcmDeleteColorTransform", [](PFN p, DHPDEV d, SURFOBJ*) {
             return !As<BOOL(APIENTRY*)(DHPDEV, HANDLE)>(p)(d, nullptr); }},
        {INDEX_DrvStretchBltROP, "DrvStretchBltROP", [](PFN p, DHPDEV, SURFOBJ* s) {
             return !As<PFN_DrvStretchBltROP>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, 0, nullptr, 0xCCCC); }},
        {INDEX_DrvQueryAdvanceWidths, "DrvQueryAdvanceWidths", [](PFN p, DHPDEV d, SURFOBJ*) {
             HGLYPH g = 0;
             USHORT w = 0;
             // One glyph with a one-element width buffer; refusal is FALSE.
             return !As<BOOL(APIENTRY*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG)>(p)(d, nullptr, 1, &g, &w, 1); }},
        {INDEX_DrvTextOut, "DrvTextOut", [](PFN p, DHPDEV, SURFOBJ* s) {
             return !As<PFN_DrvTextOut>(p)(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
    };
}

TEST_F(CorvelEntry, EveryEntryPointRefusesAnInstanceThatIsNotLive) {
    // A record that opens with the magic word but whose closing word (wherever
    // the record ends, well inside this block) is not the magic.
    std::vector<unsigned char> damaged(1 << 20, 0);
    const uint32_t magic = 0x19651013;
    std::memcpy(damaged.data(), &magic, sizeof(magic));
    // This snapshot is compared after each row to prove that no refused call changed the block.
    const std::vector<unsigned char> before = damaged;

    const auto calls = PdevEntryCalls();
    // The table has 30 rows; this count confirms that only DrvEnablePDEV is left out of the list.
    ASSERT_EQ(calls.size(), 29u) << "every row but DrvEnablePDEV takes a device instance";
    for (const auto& c : calls) {
        // Fetched fresh per row through Entry, so each row also checks that its index is present
        // in the table.
        PFN p = Entry(c.index);
        ASSERT_NE(p, nullptr) << c.name;
        // Each entry is called twice: once with a null instance and once with the damaged block in
        // place of a live instance.
        for (DHPDEV pdev : {static_cast<DHPDEV>(nullptr), reinterpret_cast<DHPDEV>(damaged.data())}) {
            SCOPED_TRACE(testing::Message() << c.name << (pdev ? " with a damaged instance" : " with no instance"));
            // The surface carries the same instance, so surface-taking and instance-taking rows
            // see the same bad value.
            SURFOBJ surface{};
            surface.dhpdev = pdev;
            // 0xDEAD separates "set ERROR_INVALID_PARAMETER" from "left the last error alone",
            // which is what setsError false expects.
            SetLastError(0xDEAD);
            EXPECT_TRUE(c.call(p, pdev, &surface));
            EXPECT_EQ(GetLastError(), c.setsError ? static_cast<DWORD>(ERROR_INVALID_PARAMETER) : 0xDEADu);
            // A refusing call must not replace or clear the instance stored in the surface.
            EXPECT_EQ(surface.dhpdev, pdev);
        }
        EXPECT_TRUE(damaged == before) << c.name << " wrote into a record it refused";
    }
    // Surface entry points given no surface at all refuse it the same way.
    for (const auto& c : calls) {
        // Only DrvStartPage, DrvTextOut and DrvEscape are tried with a null surface; the other
        // rows are skipped here.
        if (c.index != INDEX_DrvStartPage && c.index != INDEX_DrvTextOut && c.index != INDEX_DrvEscape) continue;
        SetLastError(0);
        // Both the instance and the surface are null, so the entry cannot reach any instance at
        // all.
        EXPECT_TRUE(c.call(Entry(c.index), nullptr, nullptr)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
}

}  // namespace

// The tray labels of the printer-configuration dialog painted in real
// windows: labels subclassed with the engine's procedure on a page of the
// dialog's id, painted by the print-type module through the control-event
// chain, with the sample resource library's strings and tray pictures. The
// trays' paper and media lists sit on the options dialog's page of the same
// page table, as in the module's table. Each label is read back pixel by
// pixel: its own text, the tray's paper name, the orientation picture the
// tray's orientation and the machine's feed choose, "/" and the media name.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/context/modules.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/sample_library.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/pictures.h"
#include "ui64/features/print_type_module.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;
namespace sid = core::sid;

// The options dialog's paper and media lists: their settings have no value
// map of their own, so they show option values (string ids) as stored.
constexpr uint16_t kPaperListSetting = 1591;
constexpr uint16_t kMediaListSetting = 1592;
// Option values of the trays' paper and media: their string ids in the
// sample resource library.
constexpr uint32_t kA3 = 40, kA4 = 41, kPlainPaper = 10, kRecycledPaper = 11;
constexpr uint16_t kTurnedPicture = 6193, kUprightPicture = 6194;
constexpr int kLabelWidth = 320, kLabelHeight = 22;

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        return TRUE;
    }
    return FALSE;
}

// A label's client area read back: 32-bit pixels, top-down.
struct Capture {
    int w = 0, h = 0;
    std::vector<COLORREF> px;
    COLORREF At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

class SummaryLabelsUi : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = wineui::LoadSampleResourceLibrary();
        ASSERT_NE(library_, nullptr) << "the sample resource library is missing";
        pages_[0].pageId = core::pid::kDialogInit;
        pages_[0].controls = labels_;
        pages_[1].pageId = core::pid::kDialogOption;
        pages_[1].controls = lists_;
        pages_[1].controlCount = 2;
        table_.count = 2;
        table_.items = pages_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ctx_->resourceModule = library_;
        lists_[0].controlId = core::cid::kOptionChoicePaperSize;
        lists_[0].kind = core::kKindOwnerCombo;
        lists_[0].setting = core::FindSetting(ctx_->settingTable, kPaperListSetting);
        lists_[1].controlId = core::cid::kOptionChoicePaperMedia;
        lists_[1].kind = core::kKindOwnerCombo;
        lists_[1].setting = core::FindSetting(ctx_->settingTable, kMediaListSetting);
        ASSERT_NE(lists_[0].setting, nullptr);
        ASSERT_NE(lists_[1].setting, nullptr);
        // The print-type module paints the configuration dialog's labels.
        module_ = core::FeatureModuleEntry{0, nullptr, nullptr, ui::PrintTypeModuleMessage, nullptr};
        modules_ = core::FeatureModuleList{&module_, 1};
        ctx_->workArea->moduleList = &modules_;

        if (!dialog_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (run through CTest, or set DISPLAY to an X server such as Xvfb)";
        ASSERT_NE(dialog_, nullptr) << "the page's dialog could not be made";
        SetWindowLongPtrW(dialog_, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx_));
        font_ = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
        ASSERT_NE(font_, nullptr);
        pages_[0].window = dialog_;
        face_ = GetSysColor(COLOR_BTNFACE);
    }

    // One dialog for all tests: a top-level window takes the window system
    // a while to take down, the labels are the tests' own.
    static void SetUpTestSuite() {
        // The dialog's own font, as the pages' templates give it.
        struct alignas(4) {
            DLGTEMPLATE dialog;
            WORD menu, windowClass, title, points;
            WCHAR face[13];
        } t{};
        t.dialog.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        t.dialog.cx = 260;
        t.dialog.cy = 160;
        t.points = 8;
        lstrcpyW(t.face, L"MS Shell Dlg");
        dialog_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.dialog, nullptr, PageProc, 0);
        if (dialog_) SetWindowPos(dialog_, HWND_TOP, 30, 30, kLabelWidth + 40, 200, SWP_SHOWWINDOW);
    }
    static void TearDownTestSuite() {
        if (dialog_) DestroyWindow(dialog_);
        dialog_ = nullptr;
    }

    void TearDown() override {
        for (int i = 0; i < pages_[0].controlCount; ++i) DestroyWindow(static_cast<HWND>(labels_[i].window));
        if (dialog_) SetWindowLongPtrW(dialog_, DWLP_USER, 0);
        if (ctx_) {
            ctx_->workArea->moduleList = nullptr;
            ctx_->resourceModule = nullptr;
            enginetest::FreeEngineContext(ctx_);
        }
        if (library_) FreeLibrary(library_);
    }

    // A tray label of the dialog showing text, subclassed as the engine does.
    ControlDescriptor* AddLabel(uint16_t id, const wchar_t* text) {
        ControlDescriptor* label = &labels_[pages_[0].controlCount];
        *label = ControlDescriptor{};
        label->controlId = id;
        label->kind = core::kKindLabel;
        HWND window = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT, 10,
                                      10 + (kLabelHeight + 4) * pages_[0].controlCount, kLabelWidth, kLabelHeight,
                                      dialog_, reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr),
                                      nullptr);
        EXPECT_NE(window, nullptr);
        ++pages_[0].controlCount;
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        label->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(label));
        label->savedWindowProc = reinterpret_cast<void*>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ui::CtlWindowProc)));
        return label;
    }

    void SetTray(int tray, uint32_t paper, uint32_t media, uint32_t orient) {
        core::SetSettingOptionValue(ctx_, uint16_t(sid::rdmTray1Paper + tray), core::SettingWord(paper));
        core::SetSettingOptionValue(ctx_, uint16_t(sid::rdmTray1Media + tray), core::SettingWord(media));
        core::SetSettingValue(ctx_, uint16_t(sid::rdmTrayOrient0 + tray), core::SettingWord(orient));
        ASSERT_EQ(uint32_t(core::GetSettingOptionValue(ctx_, uint16_t(sid::rdmTray1Paper + tray))), paper);
        ASSERT_EQ(uint32_t(core::GetSettingOptionValue(ctx_, uint16_t(sid::rdmTray1Media + tray))), media);
    }

    // Paints the label as the window system does and reads its pixels.
    Capture Paint(const ControlDescriptor* label) {
        HWND window = static_cast<HWND>(label->window);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Capture c;
        RECT r{};
        GetClientRect(window, &r);
        c.w = r.right;
        c.h = r.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = c.w;
        info.bmiHeader.biHeight = -c.h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(window);
        HDC mem = CreateCompatibleDC(screen);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(mem, bitmap);
        BitBlt(mem, 0, 0, c.w, c.h, screen, 0, 0, SRCCOPY);
        GdiFlush();
        c.px.resize(size_t(c.w) * size_t(c.h));
        const auto* p = static_cast<const DWORD*>(bits);
        for (size_t i = 0; i < c.px.size(); ++i) c.px[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
        ReleaseDC(window, screen);
        return c;
    }

    SIZE Extent(const std::wstring& text) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font_);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        DeleteDC(dc);
        return size;
    }

    // Whether any pixel of the columns [from, to) differs from the face.
    bool InkIn(const Capture& c, int from, int to) const {
        for (int x = from < 0 ? 0 : from; x < to && x < c.w; ++x)
            for (int y = 0; y < c.h; ++y)
                if (c.At(x, y) != face_) return true;
        return false;
    }
    int LastInkColumn(const Capture& c) const {
        for (int x = c.w - 1; x >= 0; --x)
            for (int y = 0; y < c.h; ++y)
                if (c.At(x, y) != face_) return x;
        return -1;
    }

    // The picture's top-left side x side pixels as drawn over the face: its
    // key colour lets the face show through.
    std::vector<COLORREF> PicturePattern(uint16_t number, int side) {
        ui::PackedDib dib;
        std::vector<COLORREF> out;
        if (!ui::LoadPictureResource(ctx_, number, &dib)) return out;
        const int w = dib.header->biWidth, h = dib.header->biHeight;
        const size_t row = ((size_t(w) * size_t(dib.header->biBitCount) + 31) / 32) * 4;
        auto pixel = [&](int x, int y) {
            const BYTE* line = dib.bits + row * size_t(h - 1 - y);
            const int index = dib.header->biBitCount == 4 ? ((x & 1) ? (line[x / 2] & 0x0F) : (line[x / 2] >> 4))
                                                          : line[x];
            const RGBQUAD q = dib.colours[index];
            return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        };
        const COLORREF key = pixel(0, h - 1);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const COLORREF colour = pixel(x, y);
                out.push_back(colour == key ? face_ : colour);
            }
        return out;
    }
    // Where the pattern lies in the capture, or x = -1.
    static POINT Find(const Capture& c, const std::vector<COLORREF>& pattern, int side) {
        for (int oy = 0; oy + side <= c.h; ++oy)
            for (int ox = 0; ox + side <= c.w; ++ox) {
                bool same = true;
                for (int y = 0; y < side && same; ++y)
                    for (int x = 0; x < side && same; ++x) same = c.At(ox + x, oy + y) == pattern[size_t(y * side + x)];
                if (same) return POINT{ox, oy};
            }
        return POINT{-1, -1};
    }

    core::PrinterContext* ctx_ = nullptr;
    core::PageTable table_{};
    PageDescriptor pages_[2]{};
    ControlDescriptor labels_[8]{};
    ControlDescriptor lists_[2]{};
    core::FeatureModuleEntry module_{};
    core::FeatureModuleList modules_{};
    HMODULE library_ = nullptr;
    static inline HWND dialog_ = nullptr;
    HFONT font_ = nullptr;
    COLORREF face_ = 0;
};

// A tray label shows its text, the paper name at exactly its width, the
// orientation picture (6194 while the tray's orientation matches the feed
// direction of the machine, else 6193) and "/" with the media name.
TEST_F(SummaryLabelsUi, TrayLabelShowsPaperOrientationPictureAndMedia) {
    const std::wstring text = L"Tray 1:";
    ControlDescriptor* label = AddLabel(2410, text.c_str());  // tray index 0
    const SIZE textSize = Extent(text);
    // At most the part of the pictures inside the label's picture square.
    const int side = textSize.cy < 10 ? int(textSize.cy) : 10;
    ASSERT_GE(side, 8);
    const std::vector<COLORREF> turned = PicturePattern(kTurnedPicture, side);
    const std::vector<COLORREF> upright = PicturePattern(kUprightPicture, side);
    ASSERT_EQ(turned.size(), size_t(side * side));
    ASSERT_EQ(upright.size(), size_t(side * side));
    ASSERT_NE(turned, upright) << "the two orientation pictures must differ where they are drawn";

    struct Case {
        uint32_t paper, media;
        const wchar_t *paperName, *mediaName;
        uint32_t orient, feed;
        uint16_t picture;
    } const cases[] = {
        {kA4, kPlainPaper, L"A4", L"Plain Paper", 0, 0, kUprightPicture},
        {kA4, kPlainPaper, L"A4", L"Plain Paper", 1, 0, kTurnedPicture},
        {kA3, kRecycledPaper, L"A3", L"Recycled Paper", 1, 1, kUprightPicture},
        {kA3, kRecycledPaper, L"A3", L"Recycled Paper", 0, 1, kTurnedPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.paperName) + L" orient " + std::to_wstring(c.orient) + L" feed " +
                     std::to_wstring(c.feed));
        SetTray(0, c.paper, c.media, c.orient);
        core::SetSettingValue(ctx_, sid::rdmMachineTypeFeed, core::SettingWord(c.feed));
        const Capture shot = Paint(label);
        ASSERT_EQ(shot.w, kLabelWidth);
        const int paperLeft = int(textSize.cx);
        const int paperWidth = int(Extent(c.paperName).cx);
        EXPECT_TRUE(InkIn(shot, 0, paperLeft)) << "the label's own text";
        EXPECT_TRUE(InkIn(shot, paperLeft, paperLeft + paperWidth)) << "the paper name";
        const POINT at = Find(shot, c.picture == kTurnedPicture ? turned : upright, side);
        EXPECT_EQ(at.x, paperLeft + paperWidth) << "the picture right after the paper name";
        EXPECT_EQ(Find(shot, c.picture == kTurnedPicture ? upright : turned, side).x, -1) << "the other picture";
        // "/" and the media name after the picture square (one line high).
        const int mediaLeft = paperLeft + paperWidth + int(textSize.cy);
        const int mediaWidth = int(Extent(std::wstring(L"/") + c.mediaName).cx);
        EXPECT_TRUE(InkIn(shot, mediaLeft, mediaLeft + 3)) << "the slash";
        const int last = LastInkColumn(shot);
        EXPECT_GE(last, mediaLeft + mediaWidth - 4) << "the media name";
        EXPECT_LE(last, mediaLeft + mediaWidth) << "nothing after the media name";
    }
}

// Trays 29-31 show their paper only: no orientation picture, no media.
TEST_F(SummaryLabelsUi, PaperOnlyTrayShowsNeitherPictureNorMedia) {
    const std::wstring text = L"Tray 30:";
    ControlDescriptor* label = AddLabel(2809, text.c_str());  // tray index 29
    SetTray(29, kA4, kPlainPaper, 0);
    core::SetSettingValue(ctx_, sid::rdmMachineTypeFeed, core::SettingWord(0u));
    const Capture shot = Paint(label);
    const SIZE textSize = Extent(text);
    const int side = textSize.cy < 10 ? int(textSize.cy) : 10;
    const int paperLeft = int(textSize.cx);
    const int paperWidth = int(Extent(L"A4").cx);
    EXPECT_TRUE(InkIn(shot, paperLeft, paperLeft + paperWidth)) << "the paper name";
    EXPECT_LE(LastInkColumn(shot), paperLeft + paperWidth) << "something drawn after the paper name";
    EXPECT_EQ(Find(shot, PicturePattern(kTurnedPicture, side), side).x, -1);
    EXPECT_EQ(Find(shot, PicturePattern(kUprightPicture, side), side).x, -1);
}

// A hidden label is left to the window system: the static control paints
// its own text, without the tray's paper.
TEST_F(SummaryLabelsUi, HiddenLabelIsNotPaintedAsASummary) {
    const std::wstring text = L"Tray 1:";
    ControlDescriptor* label = AddLabel(2410, text.c_str());
    SetTray(0, kA4, kPlainPaper, 0);
    label->state = 1;  // hidden by the rules
    const Capture shot = Paint(label);
    EXPECT_LE(LastInkColumn(shot), int(Extent(text).cx)) << "the tray's paper was painted";
}

}  // namespace

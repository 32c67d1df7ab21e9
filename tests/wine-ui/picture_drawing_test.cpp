// The engine's drawing on a real GDI, checked on pixels: a page picture of
// the sample resource library drawn with its key colour transparent (over
// the destination, or over the item background), and the owner-drawn button
// face with its 3D border, caption and focus rectangle. Everything is drawn
// into a 32-bit device-independent bitmap and read back pixel by pixel.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/engine_context.h"
#include "tests/wine-ui/sample_library.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/pictures.h"

namespace {

// A w x h 32-bit top-down bitmap selected into a memory DC.
class PixelDc {
public:
    PixelDc(int w, int h) : w_(w), h_(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~PixelDc() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    PixelDc(const PixelDc&) = delete;
    PixelDc& operator=(const PixelDc&) = delete;
    bool ok() const { return dc_ && bitmap_ && old_; }
    HDC dc() const { return dc_; }
    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, w_, h_};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    int w_, h_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

class PictureDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = enginetest::MakeEngineContext(&pages_);
        // The sample driver's resource library, beside the test program.
        library_ = wineui::LoadSampleResourceLibrary();
        ASSERT_NE(library_, nullptr) << "the sample resource library is missing";
        ctx_->resourceModule = library_;
        state_ = ui::EngineStateOf(ctx_);
        ASSERT_NE(state_, nullptr);
    }
    void TearDown() override {
        if (ctx_) {
            ctx_->resourceModule = nullptr;
            enginetest::FreeEngineContext(ctx_);
        }
        if (library_) FreeLibrary(library_);
    }

    // The colour of a picture's pixel (x, y from the top-left) as its
    // resource's colour table gives it.
    static COLORREF DibPixel(const ui::PackedDib& dib, int x, int y) {
        const int bits = dib.header->biBitCount;
        const LONG height = dib.header->biHeight;
        const size_t row = ((size_t(dib.header->biWidth) * size_t(bits) + 31) / 32) * 4;
        const BYTE* line = dib.bits + row * size_t(height - 1 - y);  // bottom-up rows
        int index = 0;
        if (bits == 4) index = (x & 1) ? (line[x / 2] & 0x0F) : (line[x / 2] >> 4);
        else if (bits == 8) index = line[x];
        else if (bits == 1) index = (line[x / 8] >> (7 - (x & 7))) & 1;
        const RGBQUAD q = dib.colours[index];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }

    core::PageTable pages_{};
    core::PrinterContext* ctx_ = nullptr;
    ui::EngineState* state_ = nullptr;
    HMODULE library_ = nullptr;
};

// Every pixel of the key colour shows what lies under the picture, every
// other pixel the picture's own colour: over the destination with "no
// background", over the item background colour otherwise (no theme).
TEST_F(PictureDrawing, KeyColourPixelsAreTransparent) {
    constexpr uint16_t kPortraitPage = 6001;
    ui::PackedDib dib;
    ASSERT_TRUE(ui::LoadPictureResource(ctx_, kPortraitPage, &dib));
    const int w = dib.header->biWidth, h = dib.header->biHeight;
    const COLORREF key = DibPixel(dib, 0, h - 1);  // the bottom-left pixel
    ASSERT_EQ(key, ui::kPictureKeyColour);
    const COLORREF under = RGB(0, 200, 0);
    const COLORREF itemBack = RGB(10, 20, 200);
    state_->itemBackColor = itemBack;
    struct Case {
        uint32_t flags;
        COLORREF shows;  // where the picture is transparent
    } const cases[] = {{ui::kPictureNoBackground, under}, {0, itemBack}};
    for (const Case& c : cases) {
        PixelDc out(w + 20, h + 20);
        ASSERT_TRUE(out.ok());
        out.Fill(under);
        const RECT area{0, 0, w + 20, h + 20};
        ui::DrawPagePicture(ctx_, nullptr, nullptr, out.dc(), &area, 10, 10, ui::PictureByNumber(kPortraitPage),
                            c.flags, 1);
        int keyPixels = 0, wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const COLORREF own = DibPixel(dib, x, y);
                const COLORREF expected = own == key ? c.shows : own;
                keyPixels += own == key;
                if (out.At(10 + x, 10 + y) != expected && wrong++ < 5)
                    ADD_FAILURE() << "flags " << c.flags << ": pixel " << x << "," << y << " is " << std::hex
                                  << out.At(10 + x, 10 + y) << ", not " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "flags " << c.flags;
        EXPECT_GT(keyPixels, 0);
        EXPECT_LT(keyPixels, w * h) << "the picture is all key colour";
    }
}

// The owner-drawn face: style 2 draws two border lines on each side (light
// outside top-left, darkest outside bottom-right, face and shadow inside),
// the caption "..." for caption 0 and none for 0xFFFF, and the focus
// rectangle 4 pixels in whatever the caption.
class ButtonFace : public PictureDrawing {
protected:
    void SetUp() override {
        PictureDrawing::SetUp();
        if (HasFatalFailure()) return;
        window_ = CreateWindowExW(0, L"BUTTON", L"", WS_POPUP, 0, 0, kW, kH, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        PictureDrawing::TearDown();
    }
    // Pixels inside the face that are not the face colour, in rows top to
    // bottom - 1 and columns 5 to kW - 6.
    int Marks(const PixelDc& out, int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 5; x < kW - 5; ++x) n += out.At(x, y) != GetSysColor(COLOR_BTNFACE);
        return n;
    }
    static constexpr int kW = 60, kH = 24;
    HWND window_ = nullptr;
};

TEST_F(ButtonFace, TwoLineBorderAroundTheFace) {
    PixelDc out(kW, kH);
    ASSERT_TRUE(out.ok());
    out.Fill(RGB(1, 2, 3));
    state_->buttonCaptionId = 0xFFFF;
    const RECT r{0, 0, kW, kH};
    ui::DrawButtonFace(ctx_, nullptr, nullptr, window_, out.dc(), &r, 2, false, false);
    struct Pixel {
        int x, y;
        int colour;
    } const pixels[] = {
        {0, 10, COLOR_BTNHIGHLIGHT},   {20, 0, COLOR_BTNHIGHLIGHT},       // outer top-left
        {20, kH - 1, COLOR_3DDKSHADOW}, {kW - 1, 10, COLOR_3DDKSHADOW},    // outer bottom-right
        {1, 10, COLOR_BTNFACE},        {20, 1, COLOR_BTNFACE},            // inner top-left
        {20, kH - 2, COLOR_BTNSHADOW}, {kW - 2, 10, COLOR_BTNSHADOW},      // inner bottom-right
        {4, 4, COLOR_BTNFACE},         {kW / 2, kH / 2, COLOR_BTNFACE},   // the face, no caption
    };
    for (const Pixel& p : pixels) EXPECT_EQ(out.At(p.x, p.y), GetSysColor(p.colour)) << p.x << "," << p.y;
    // Pressed, the outer and inner colours swap over.
    ui::DrawButtonFace(ctx_, nullptr, nullptr, window_, out.dc(), &r, 2, true, false);
    EXPECT_EQ(out.At(0, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(out.At(20, kH - 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(out.At(1, 10), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(out.At(20, kH - 2), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(ButtonFace, CaptionAndFocusRectangle) {
    const RECT r{0, 0, kW, kH};
    struct Case {
        uint16_t captionId;
        bool focus;
        bool text;  // marks in the middle rows
    } const cases[] = {{0, false, true}, {0xFFFF, false, false}, {0, true, true}, {0xFFFF, true, false}};
    for (const Case& c : cases) {
        PixelDc out(kW, kH);
        ASSERT_TRUE(out.ok());
        state_->buttonCaptionId = c.captionId;
        const int width = ui::DrawButtonFace(ctx_, nullptr, nullptr, window_, out.dc(), &r, 2, false, c.focus);
        const std::string what = "caption " + std::to_string(c.captionId) + (c.focus ? " with focus" : "");
        // The caption's width is the result: "..." has one, no caption none.
        EXPECT_EQ(width > 0, c.text) << what;
        // "..." is drawn low in the middle rows, away from the focus line.
        EXPECT_EQ(Marks(out, 6, kH - 6) > 0, c.text) << what;
        // The focus rectangle's top line 4 pixels in (1 for the focus, 2 for
        // the border, then 2 more), dotted.
        const int focusLine = Marks(out, 4, 5);
        if (c.focus) {
            EXPECT_GT(focusLine, 0) << what;
            EXPECT_LT(focusLine, kW - 10) << what << ": the focus line is not dotted";
        } else {
            EXPECT_EQ(focusLine, 0) << what;
        }
    }
}

}  // namespace

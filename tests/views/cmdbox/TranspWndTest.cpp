// The drag overlay: a never-painted child of the main frame through which
// XOR lines land on the frame's surface.
#include "views/cmdbox/TranspWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gdi/PixelBuffer.h"
#include "platform/user/User32.h"

namespace {

void Pump() { Application->ProcessMessages(); }

// Every pixel of the frame's client area differs from its neighbours'.
COLORREF Pattern(int x, int y) {
  return RGB((x * 7 + y) & 0xFF, (y * 5 + 3 * x) & 0xFF, (x * y + 40) & 0xFF);
}

// A main frame painted with the pattern.
class TPatternFrame : public TForm {
 public:
  TPatternFrame() : TForm(nullptr) {
    BorderStyle = bsNone;
    SetBounds(0, 0, 200, 150);
    OnPaint = [this](TObject *) {
      for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) Canvas->Pixels[x][y] = static_cast<TColor>(Pattern(x, y));
    };
  }
};

COLORREF Pixel(const PixelBuffer &p, int x, int y) { return PixelToColor(ReadPixel(p, x, y)); }

// The first pixel where the capture differs from the pattern with the
// overlay's lines at x - 1, x and x + 1 (overlay coordinates, from top to
// bottom of the overlay) inverted; "" when none does.
std::string Mismatch(HWND frame, bool linesDrawn) {
  std::shared_ptr<PixelBuffer> shot = CaptureWindow(frame);
  if (!shot) return "no capture";
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool onLine = linesDrawn && x >= 20 + 59 && x <= 20 + 61 && y >= 10 && y < 10 + 120;
      const COLORREF want = onLine ? Pattern(x, y) ^ 0xFFFFFF : Pattern(x, y);
      if (Pixel(*shot, x, y) != want) return "at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

void DrawFeedback(TTranspWnd &overlay) {
  overlay.Canvas->Pen->Color = clWhite;
  overlay.Canvas->Pen->Mode = pmXor;
  for (int x = 59; x <= 61; ++x) {
    overlay.Canvas->MoveTo(x, 0);
    overlay.Canvas->LineTo(x, 120);
  }
  overlay.Canvas->FreeHandle();
}

class TranspWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new TPatternFrame;
    frame->Show();
    Pump();
  }
  void TearDown() override {
    delete frame;
    Pump();
  }
  TPatternFrame *frame = nullptr;
};

TEST_F(TranspWndTest, AHiddenChildOfTheMainFrameWithoutABackground) {
  auto *overlay = new TTranspWnd(frame);
  const HWND h = overlay->Handle;
  EXPECT_EQ(GetParent(h), frame->Handle());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), WS_CHILD);
  EXPECT_EQ(GetClassLongPtrA(h, GCLP_HBRBACKGROUND), 0u);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(overlay->Owner, frame);

  // Closing frees it.
  overlay->Close();
  Pump();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(TranspWndTest, XorLinesDrawnTwiceRestoreEveryPixel) {
  auto *overlay = new TTranspWnd(frame);
  ASSERT_EQ(Mismatch(frame->Handle, false), "");

  // Shown and asked to paint, it leaves the frame's pixels alone.
  overlay->ShowOver(20, 10, 150, 120);
  EXPECT_TRUE(IsWindowVisible(overlay->Handle));
  InvalidateRect(overlay->Handle, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Mismatch(frame->Handle, false), "");

  DrawFeedback(*overlay);
  EXPECT_EQ(Mismatch(frame->Handle, true), "");
  DrawFeedback(*overlay);
  EXPECT_EQ(Mismatch(frame->Handle, false), "");

  overlay->HideOver();
  Pump();
  EXPECT_FALSE(IsWindowVisible(overlay->Handle));
  EXPECT_EQ(Mismatch(frame->Handle, false), "");
}

}  // namespace

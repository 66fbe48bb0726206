/*
 * Tests TXPPushRadioButton, an owner-draw button expected to show the TXPButton faces: normal, hot
 * under the pointer, pressed while held or checked, and disabled. Face renders the expected face
 * into an 80 by 24 memory bitmap with PaintXPButtonFace, and Shown reads the window's pixels in
 * the same row-major order. ShowsFace then compares the two pixel by pixel and can skip the
 * caption rectangle inset by 4 pixels. The tests cover press and drag, checking within a group,
 * the OnDrawCaption handler, and clipping of the caption.
 */
#include "controls/XPPushRadioButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/ControlFrame.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

constexpr int W = 80, H = 24;

class XPPushRadioButtonTest : public ControlsTest {
 protected:
  TXPPushRadioButton *Make(int y, const char *caption = "") {
    auto *r = new TXPPushRadioButton(form);
    r->Parent = form;
    r->SetBounds(10, y, W, H);
    r->Caption = caption;
    Pump();
    return r;
  }
  // The button's face as TXPButton paints it, without a caption.
  static std::vector<COLORREF> Face(HWND h, XPButtonFace face) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen and not with the new memory DC, whose default
    // bitmap is monochrome.
    HBITMAP bm = CreateCompatibleBitmap(screen, W, H);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bm));
    PaintXPButtonFace(dc, h, W, H, face, clBtnFace, nullptr);
    std::vector<COLORREF> px;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) px.push_back(GetPixel(dc, x, y));
    // The old bitmap is selected back first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bm));
    DeleteDC(dc);
    return px;
  }
  static std::vector<COLORREF> Shown(HWND h) {
    std::vector<COLORREF> px;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) px.push_back(PixelAt(h, x, y));
    return px;
  }
  // Whether the window shows the face, ignoring the caption rectangle
  // (4, 4, W - 4, H - 4) when `skipCaption`.
  static bool ShowsFace(HWND h, XPButtonFace face, bool skipCaption = false) {
    std::vector<COLORREF> want = Face(h, face), got = Shown(h);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (skipCaption && x >= 4 && x < W - 4 && y >= 4 && y < H - 4) continue;
        // y * W + x matches the order in which both Face and Shown push their pixels.
        size_t i = static_cast<size_t>(y * W + x);
        if (want[i] != got[i]) return false;
      }
    return true;
  }
};

TEST_F(XPPushRadioButtonTest, PaintsTheButtonFaceOfItsState) {
  TXPPushRadioButton *r = Make(10);
  HWND h = r->Handle;
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_OWNERDRAW));
  EXPECT_TRUE(ShowsFace(h, XPButtonFace::Normal));
  MoveTo(h, 20, 10);
  EXPECT_TRUE(ShowsFace(h, XPButtonFace::Hot));
  Press(h, 20, 10);
  EXPECT_TRUE(ShowsFace(h, XPButtonFace::Pressed));
  MoveTo(h, 20, H);  // one pixel below: outside, raised and hot while the mouse is held
  EXPECT_FALSE(r->IsPressed());
  EXPECT_TRUE(ShowsFace(h, XPButtonFace::Hot));
  MoveTo(h, 20, 10);
  Release(h, 20, 10);
  // A release inside the button checks it, and a checked button keeps the pressed face after the
  // release.
  EXPECT_TRUE(r->Checked);
  EXPECT_TRUE(ShowsFace(h, XPButtonFace::Pressed));
  r->Enabled = false;
  Pump();
  EXPECT_TRUE(ShowsFace(h, XPButtonFace::Disabled));
}

TEST_F(XPPushRadioButtonTest, StaysPressedWhileCheckedAndRisesWhenASiblingIsChecked) {
  TXPPushRadioButton *a = Make(10, "A");
  TXPPushRadioButton *b = Make(50, "B");
  a->Checked = true;
  Pump();
  EXPECT_TRUE(ShowsFace(a->Handle, XPButtonFace::Pressed, true));
  MoveTo(a->Handle, 20, 10);
  EXPECT_TRUE(ShowsFace(a->Handle, XPButtonFace::Pressed, true));
  // With the pointer away, button a is no longer hot, yet it still shows the pressed face because
  // it is checked.
  MoveTo(form->Handle, 300, 250);
  EXPECT_FALSE(a->IsHot());
  EXPECT_TRUE(ShowsFace(a->Handle, XPButtonFace::Pressed, true));
  Press(b->Handle, 20, 10);
  Release(b->Handle, 20, 10);
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);
  // These buttons have captions and Face draws none, so the caption rectangle is skipped in each
  // comparison.
  EXPECT_TRUE(ShowsFace(a->Handle, XPButtonFace::Normal, true));
  EXPECT_TRUE(ShowsFace(b->Handle, XPButtonFace::Pressed, true));
}

TEST_F(XPPushRadioButtonTest, OnDrawCaptionReplacesTheCaption) {
  TXPPushRadioButton *r = Make(10, "Caption");
  int calls = 0;
  RECT got{};
  r->OnDrawCaption = [&](TObject *Sender, HDC, RECT *pRect) {
    EXPECT_EQ(Sender, r);
    got = *pRect;
    ++calls;
  };
  PaintNow(r->Handle);
  EXPECT_GE(calls, 1);
  // The rectangle passed is (4, 4, W - 4, H - 4), which is (4, 4, 76, 20) for this button.
  EXPECT_EQ(got.left, 4);
  EXPECT_EQ(got.top, 4);
  EXPECT_EQ(got.right, W - 4);
  EXPECT_EQ(got.bottom, H - 4);
  // Nothing else of the caption is drawn.
  EXPECT_TRUE(ShowsFace(r->Handle, XPButtonFace::Normal));
}

TEST_F(XPPushRadioButtonTest, CaptionIsDrawnInsideItsRectangleOnly) {
  TXPPushRadioButton *r = Make(10, "A caption far too long for this button");
  // The full comparison fails because text is drawn, but outside the caption rectangle the face
  // matches, so the long caption is clipped to that rectangle.
  EXPECT_FALSE(ShowsFace(r->Handle, XPButtonFace::Normal));
  EXPECT_TRUE(ShowsFace(r->Handle, XPButtonFace::Normal, true));
  r->SetFocus();
  Pump();
  // No focus rectangle either.
  EXPECT_TRUE(ShowsFace(r->Handle, XPButtonFace::Normal, true));
}

}  // namespace

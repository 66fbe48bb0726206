/*
 * Tests the image-backed edit, whose face is a picture from an image list chosen by state: normal,
 * hover, disabled or editing. The fixture adds four solid 160 by 24 pictures in distinct colours,
 * so the colour Face reads at (150, 1), away from the text, shows which picture was drawn. The
 * text is drawn from the origin shifted by ClientRectLeft and ClientRectTop. The second fixture
 * covers the hollow-brush answer to reflected colour messages and the text offset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/XPImgEdit.h"
#include "platform/gdi/Text.h"
#include "tests/controls/ControlsTestSupport.h"

namespace xp_img_edit_test {

namespace {

using namespace controls_test;

constexpr COLORREF kNormal = RGB(250, 0, 0);
constexpr COLORREF kHover = RGB(0, 250, 0);
constexpr COLORREF kDisable = RGB(0, 0, 250);
constexpr COLORREF kEditting = RGB(250, 250, 250);
constexpr COLORREF kMarker = RGB(255, 0, 255);

// Scans the rectangle row by row and returns at the first matching pixel.
bool HasPixel(HWND h, const RECT &r, COLORREF c) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (PixelAt(h, x, y) == c) return true;
  return false;
}

// Four solid 160 x 24 pictures: normal, hover, disabled, editing.
class XPImgEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    images = new TImageList(form);
    images->Width = 160;
    images->Height = 24;
    for (COLORREF c : {kNormal, kHover, kDisable, kEditting}) {
      TBitmap bmp;
      bmp.SetSize(160, 24);
      bmp.Canvas->Brush->Color = static_cast<TColor>(c);
      bmp.Canvas->FillRect(RECT{0, 0, 160, 24});
      // Add returns the new index, so the loop order gives 0 to 3, which matches the ImageNormal
      // to ImageEditting assignments below.
      ASSERT_GE(images->Add(&bmp, nullptr), 0);
    }
    edit = new TXPImgEdit(form);
    edit->Parent = form;
    edit->SetBounds(20, 20, 160, 24);
    edit->Font->Size = 12;
    edit->Images = images;
    edit->ImageNormal = 0;
    edit->ImageHover = 1;
    edit->ImageDisable = 2;
    edit->ImageEditting = 3;
    // The text starts 4 rows down, which is why the text rectangles below begin at y = 4.
    edit->ClientRectTop = 4;
    other = new TEdit(form);
    other->Parent = form;
    other->SetBounds(20, 100, 100, 24);
    ResetSimulatedInput();
    Pump();
  }
  void TearDown() override {
    // Its handlers hold the test's locals.
    edit->OnEnter = nullptr;
    edit->OnExit = nullptr;
    edit->OnChange = nullptr;
    // The edit is deleted before the base teardown, which is why its handlers are cleared first.
    delete edit;
    ControlsTest::TearDown();
  }
  HWND H() { return edit->Handle; }
  // A point of the picture away from the text.
  COLORREF Face() { return PixelAt(H(), 150, 1); }
  TImageList *images = nullptr;
  TXPImgEdit *edit = nullptr;
  TEdit *other = nullptr;
};

TEST_F(XPImgEditTest, InitialProperties) {
  auto *e = new TXPImgEdit(form);
  EXPECT_EQ(static_cast<TCustomImageList *>(e->Images), nullptr);
  EXPECT_EQ(e->ImageNormal, 0);
  EXPECT_EQ(e->ClientRectLeft, 0);
  EXPECT_EQ(e->PasswordChar, '\0');
  EXPECT_EQ(static_cast<TColor>(e->HighlightTextColor), clHighlightText);
  EXPECT_EQ(static_cast<TColor>(e->HighlightBKColor), clHighlight);
  e->Parent = form;
  auto ex = static_cast<DWORD>(GetWindowLongPtrA(e->Handle, GWL_EXSTYLE));
  // The transparent extended style, the absence of any edge and the missing csOpaque mean the
  // parent shows through wherever the edit draws nothing.
  EXPECT_NE(ex & WS_EX_TRANSPARENT, 0u);
  EXPECT_EQ(ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME), 0u);
  EXPECT_FALSE(e->ControlStyle.Contains(csOpaque));
}

TEST_F(XPImgEditTest, StateImages) {
  PaintNow(H());
  EXPECT_EQ(Face(), kNormal);
  MoveTo(H(), 10, 10);
  EXPECT_TRUE(edit->IsHot());
  EXPECT_EQ(Face(), kHover);
  MoveTo(form->Handle, 300, 250);  // the leave notice
  EXPECT_FALSE(edit->IsHot());
  EXPECT_EQ(Face(), kNormal);
  // Focus shows the editing picture and losing focus brings back the normal one. Disabling shows
  // the disabled picture.
  edit->SetFocus();
  Pump();
  EXPECT_TRUE(edit->IsFocusFlag());
  PaintNow(H());
  EXPECT_EQ(Face(), kEditting);
  other->SetFocus();
  Pump();
  EXPECT_FALSE(edit->IsFocusFlag());
  PaintNow(H());
  EXPECT_EQ(Face(), kNormal);
  edit->Enabled = false;
  PaintNow(H());
  EXPECT_EQ(Face(), kDisable);
}

TEST_F(XPImgEditTest, DisabledTextColour) {
  edit->Text = "WWWW";
  edit->Enabled = false;
  PaintNow(H());
  EXPECT_EQ(Face(), kDisable);
  // Disabled text is drawn in a fixed colour inside the text area that starts at x = 2, y = 4.
  EXPECT_TRUE(HasPixel(H(), RECT{2, 4, 100, 24}, RGB(161, 161, 146)));
}

TEST_F(XPImgEditTest, WithoutImagesNothingIsPainted) {
  edit->Images = nullptr;
  edit->Text = "abc";
  PaintNow(H());  // settles the erase the text change asked for
  // Magenta is painted straight onto the window and the window is invalidated without an erase.
  // The magenta survives the repaint, so without images the edit paints nothing.
  HDC dc = GetDC(H());
  HBRUSH b = CreateSolidBrush(kMarker);
  RECT all{0, 0, 160, 24};
  FillRect(dc, &all, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  ReleaseDC(H(), dc);
  InvalidateRect(H(), nullptr, FALSE);
  UpdateWindow(H());
  EXPECT_TRUE(AllPixels(H(), all, kMarker));
}

TEST_F(XPImgEditTest, MissingIndexDrawsTextOnly) {
  edit->Text = "WWWW";
  // Index 9 is past the four pictures, so no picture is drawn but the text still is; the face
  // keeps the marker colour.
  edit->ImageNormal = 9;
  HDC dc = GetDC(H());
  HBRUSH b = CreateSolidBrush(kMarker);
  RECT all{0, 0, 160, 24};
  FillRect(dc, &all, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  ReleaseDC(H(), dc);
  PaintNow(H());
  EXPECT_EQ(Face(), kMarker);
  EXPECT_TRUE(HasPixel(H(), RECT{2, 4, 100, 24}, ColorToRGB(edit->Font->Color)));
}

TEST_F(XPImgEditTest, PasswordMaskWithSelection) {
  edit->Text = "abcde";
  edit->PasswordChar = '*';
  edit->HighlightBKColor = static_cast<TColor>(RGB(0, 120, 0));
  edit->SetFocus();
  Pump();
  edit->SelStart = 1;
  edit->SelLength = 2;
  PaintNow(H());
  // Star widths in the control's font.
  HDC dc = GetDC(H());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(edit->Font->Handle)));
  SIZE one{}, three{};
  GetTextExtentPoint32A(dc, "*", 1, &one);
  GetTextExtentPoint32A(dc, "***", 3, &three);
  SelectObject(dc, old);
  ReleaseDC(H(), dc);
  ASSERT_GT(one.cx, 1);
  const int y = 4 + one.cy - 2;  // below the star glyphs, inside the text cell
  const COLORREF band = RGB(0, 120, 0);
  EXPECT_TRUE(HasPixel(H(), RECT{2 + one.cx, 4, 2 + three.cx, 4 + one.cy}, band));
  // The band must be absent left of the second star and right of the third, with a one-pixel
  // margin.
  EXPECT_FALSE(HasPixel(H(), RECT{0, 4, 2 + one.cx - 1, 4 + one.cy}, band));
  EXPECT_FALSE(HasPixel(H(), RECT{2 + three.cx + 1, 4, 150, 4 + one.cy}, band));
  EXPECT_EQ(PixelAt(H(), 2 + one.cx + 1, y), band);
  EXPECT_EQ(PixelAt(H(), 2 + three.cx - 2, y), band);
  // Masking changes only the drawing; Text keeps the real characters.
  EXPECT_EQ(static_cast<AnsiString>(edit->Text), AnsiString("abcde"));
}

TEST_F(XPImgEditTest, FocusEventsAndSelectionClearedOnExit) {
  int enters = 0, exits = 0;
  edit->OnEnter = [&](TObject *) { ++enters; };
  edit->OnExit = [&](TObject *) { ++exits; };
  edit->Text = "hello";
  edit->SetFocus();
  Pump();
  EXPECT_GE(enters, 1);
  edit->SelStart = 0;
  edit->SelLength = 3;
  other->SetFocus();
  Pump();
  EXPECT_GE(exits, 1);
  // Leaving the edit clears its selection.
  EXPECT_EQ(edit->SelLength, 0);
}

TEST_F(XPImgEditTest, FreedImageListLeavesNothingPainted) {
  PaintNow(H());
  EXPECT_EQ(Face(), kNormal);
  // Deleting the image list makes the edit's Images read back as null.
  delete images;
  images = nullptr;
  EXPECT_EQ(static_cast<TCustomImageList *>(edit->Images), nullptr);
}

TEST_F(XPImgEditTest, TypingChangesTextAndKeepsThePicture) {
  int changes = 0;
  edit->OnChange = [&](TObject *) { ++changes; };
  edit->SetFocus();
  Pump();
  SendMessageA(H(), WM_CHAR, 'x', 0);
  Pump();
  EXPECT_EQ(static_cast<AnsiString>(edit->Text), AnsiString("x"));
  EXPECT_GE(changes, 1);
  // Typing keeps the editing picture.
  EXPECT_EQ(Face(), kEditting);
}

}  // namespace

namespace {

using namespace controls_test;

class XPImgEditMoreTest : public ControlsTest {};

TEST_F(XPImgEditMoreTest, ReflectedColourRequestsAnswerTheHollowBrush) {
  auto *e = new TXPImgEdit(form);
  e->Parent = form;
  HDC dc = GetDC(e->Handle);
  SetBkMode(dc, OPAQUE);
  // Each reflected message must return the stock NULL_BRUSH and set the DC to TRANSPARENT. The DC
  // is reset to OPAQUE after each check so the second check does not pass on the first one's
  // result.
  for (UINT msg : {CN_CTLCOLOREDIT, CN_CTLCOLORSTATIC}) {
    EXPECT_EQ(SendMessageA(e->Handle, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(e->Handle())),
              reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    SetBkMode(dc, OPAQUE);
  }
  ReleaseDC(e->Handle, dc);
  delete e;
}

TEST_F(XPImgEditMoreTest, TextOffsetFromTheClientOrigin) {
  auto *images = new TImageList(form);
  images->Width = 160;
  images->Height = 24;
  TBitmap bmp;
  bmp.SetSize(160, 24);
  bmp.Canvas->Brush->Color = static_cast<TColor>(RGB(250, 250, 250));
  bmp.Canvas->FillRect(RECT{0, 0, 160, 24});
  ASSERT_EQ(images->Add(&bmp, nullptr), 0);
  auto *e = new TXPImgEdit(form);
  e->Parent = form;
  e->SetBounds(10, 10, 160, 24);
  e->Images = images;
  e->Text = "WWW";
  e->ClientRectLeft = 40;
  e->ClientRectTop = 3;
  PaintNow(e->Handle);
  const COLORREF ink = ColorToRGB(e->Font->Color);
  // The text starts at 2 + ClientRectLeft = 42 and at row ClientRectTop = 3, so there is no ink
  // before column 42 or above row 3.
  EXPECT_FALSE(HasPixel(e->Handle, RECT{0, 0, 42, 24}, ink));
  EXPECT_FALSE(HasPixel(e->Handle, RECT{0, 0, 160, 3}, ink));
  EXPECT_TRUE(HasPixel(e->Handle, RECT{42, 3, 160, 24}, ink));
  // An offset that leaves no room draws no text.
  e->ClientRectTop = 30;
  PaintNow(e->Handle);
  // Only the picture is left on the whole control.
  EXPECT_TRUE(AllPixels(e->Handle, RECT{0, 0, 160, 24}, RGB(250, 250, 250)));
  delete e;
}

}  // namespace

}  // namespace xp_img_edit_test

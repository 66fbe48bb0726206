/*
 * Tests the owner-drawn check box by reading its painted pixels back from the window and comparing
 * them with the exported shading and check-mark functions. The fixture focuses another button
 * before it makes the box, so each test starts with the box unfocused, unchecked and drawn in the
 * normal shade. ExpectBox compares every pixel of the 13 by 13 square with Rule, so a single stray
 * pixel fails the test and the failing column and row are named. The shared mouse and key helpers
 * drive hover, press, drag and release, and each test checks the state flags alongside the pixels.
 */
#include "controls/XPCheckBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PageControls.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

constexpr COLORREF P = RGB(200, 220, 240);  // the form's colour
constexpr COLORREF Ring = RGB(28, 81, 128);
constexpr COLORREF Mark = RGB(33, 161, 33);
// Disabled drawing expects this one colour for both the ring and the check mark.
constexpr COLORREF Grey = RGB(202, 200, 187);

class XPCheckBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The other button takes the focus first because a focused box draws in the hot shade, as
    // FocusedBoxStaysHotAfterThePointerLeaves shows, and that would break every Normal expectation
    // here.
    other = Add<TButton>(300, 250, 50, 20);
    other->SetFocus();
    box = Add<TXPCheckBox>(10, 10, 120, 17);
    // Forces a synchronous paint so that the first pixel reads see drawn content rather than an
    // empty window.
    PaintNow(box->Handle);
  }
  // The pixel at column c and row r of the box (x0 = 1, y0 = (H - 13) / 2).
  COLORREF Box(int c, int r) const {
    // The square is one pixel in from the left and centred vertically; at height 17, (17 - 13) / 2
    // = 2, so Box(0, 0) is client pixel (1, 2).
    return PixelAt(box->Handle, 1 + c, (box->Height - 13) / 2 + r);
  }
  // The colour a box pixel must have in a state: the ring, the check mark
  // when checked, else the state's shade of its diagonal.
  static COLORREF Rule(XPCheckBoxShade shade, bool checked, int c, int r) {
    // The outer row and column on each side are the ring, and the ring wins over both the mark and
    // the shade.
    if (r == 0 || c == 0 || r == 12 || c == 12) return Ring;
    // The mark is drawn over the shading only in the checked state.
    if (checked && XPCheckMarkAt(c, r)) return Mark;
    return XPCheckBoxShadeAt(shade, c, r);
  }
  void ExpectBox(XPCheckBoxShade shade, bool checked) {
    // ASSERT stops at the first wrong pixel instead of reporting up to 169 failures.
    for (int r = 0; r < 13; ++r)
      for (int c = 0; c < 13; ++c) ASSERT_EQ(Box(c, r), Rule(shade, checked, c, r)) << c << "," << r;
  }

  TButton *other = nullptr;
  TXPCheckBox *box = nullptr;
};

// Samples the shading function directly, without a window. The Hot entries at (3,3) and (9,9)
// share one colour, while the corners and edges differ.
TEST(XPCheckBoxShading, TableValuesByDiagonal) {
  struct Case {
    XPCheckBoxShade shade;
    int c, r;
    COLORREF want;
  };
  const Case cases[] = {
      {XPCheckBoxShade::Normal, 1, 1, RGB(220, 220, 215)},  {XPCheckBoxShade::Normal, 2, 3, RGB(222, 222, 217)},
      {XPCheckBoxShade::Normal, 5, 6, RGB(239, 239, 236)},  {XPCheckBoxShade::Normal, 9, 9, RGB(253, 253, 252)},
      {XPCheckBoxShade::Normal, 11, 11, RGB(255, 255, 255)}, {XPCheckBoxShade::Hot, 1, 1, RGB(255, 240, 207)},
      {XPCheckBoxShade::Hot, 1, 10, RGB(251, 204, 107)},    {XPCheckBoxShade::Hot, 11, 11, RGB(248, 179, 48)},
      {XPCheckBoxShade::Hot, 3, 3, RGB(231, 231, 227)},     {XPCheckBoxShade::Hot, 9, 9, RGB(231, 231, 227)},
      {XPCheckBoxShade::Hot, 2, 9, RGB(251, 204, 107)},     {XPCheckBoxShade::Hot, 10, 3, RGB(250, 197, 90)},
      {XPCheckBoxShade::Pressed, 1, 1, RGB(176, 176, 167)}, {XPCheckBoxShade::Pressed, 5, 5, RGB(205, 204, 192)},
      {XPCheckBoxShade::Pressed, 11, 10, RGB(241, 239, 223)},
  };
  for (const Case &k : cases) EXPECT_EQ(XPCheckBoxShadeAt(k.shade, k.c, k.r), k.want) << k.c << "," << k.r;
}

// The total count and the list together pin the mark exactly, because the list holds 21 distinct
// cells and the grid has 21 set cells.
TEST(XPCheckBoxShading, CheckMarkHasTwentyOnePixels) {
  const std::vector<std::pair<int, int>> mark = {
      {9, 3}, {8, 4}, {9, 4}, {3, 5}, {7, 5}, {8, 5}, {9, 5}, {3, 6}, {4, 6}, {6, 6}, {7, 6},
      {8, 6}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {4, 8}, {5, 8}, {6, 8}, {5, 9},
  };
  int n = 0;
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 13; ++c) n += XPCheckMarkAt(c, r);
  EXPECT_EQ(n, 21);
  for (auto [c, r] : mark) EXPECT_TRUE(XPCheckMarkAt(c, r)) << c << "," << r;
}

TEST_F(XPCheckBoxTest, NormalBoxUncheckedAndChecked) {
  // Masks the low bits of the style, which hold the button type, to show that the box paints
  // itself.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(box->Handle, GWL_STYLE)) & 0x1F, BS_OWNERDRAW);
  ExpectBox(XPCheckBoxShade::Normal, false);
  // Column 0, column 15 and row 0 stay the form colour. At height 17 the square covers only
  // columns 1 to 13 and rows 2 to 14.
  EXPECT_EQ(PixelAt(box->Handle, 0, 8), P);
  EXPECT_EQ(PixelAt(box->Handle, 15, 8), P);
  EXPECT_EQ(PixelAt(box->Handle, 1, 0), P);
  box->Checked = true;
  // Setting Checked asks for a repaint, and Pump lets that repaint run before the pixels are read.
  Pump();
  ExpectBox(XPCheckBoxShade::Normal, true);
  EXPECT_EQ(Box(9, 3), Mark);
  EXPECT_EQ(Box(5, 9), Mark);
}

TEST_F(XPCheckBoxTest, HotOnHoverAndNormalAfterLeaving) {
  box->Checked = true;
  // Column 50 is in the caption area, so hovering anywhere over the control counts, not only over
  // the square.
  MoveTo(box->Handle, 50, 8);
  EXPECT_TRUE(box->IsHot());
  ExpectBox(XPCheckBoxShade::Hot, true);
  // Moving onto the form delivers the leave notice, which clears the hot state and repaints the
  // box in the normal shade.
  MoveTo(form->Handle, 300, 200);
  EXPECT_FALSE(box->IsHot());
  ExpectBox(XPCheckBoxShade::Normal, true);
}

TEST_F(XPCheckBoxTest, PressedWhileHeldAndClickToggles) {
  HWND h = box->Handle;
  // The press comes without any earlier move, yet it still shows the pressed shade.
  Press(h, 5, 8);
  EXPECT_TRUE(box->IsPressed());
  ExpectBox(XPCheckBoxShade::Pressed, false);
  Release(h, 5, 8);
  EXPECT_FALSE(box->IsPressed());
  // A release inside the box toggles Checked from false to true.
  EXPECT_TRUE(box->Checked);
  // Focused now: hot, with the mark.
  ExpectBox(XPCheckBoxShade::Hot, true);
}

TEST_F(XPCheckBoxTest, PressDragOutAndBackInReleaseOutside) {
  HWND h = box->Handle;
  MoveTo(h, 5, 8);  // the pointer comes over the box first
  Press(h, 5, 8);
  MoveTo(h, 5, 17);  // y = height: outside; hot while the box holds the mouse
  EXPECT_FALSE(box->IsPressed());
  EXPECT_TRUE(box->IsHot());
  // Row 16 is the last row inside a box 17 high, so coming back in shows the box pressed again.
  MoveTo(h, 5, 16);
  EXPECT_TRUE(box->IsPressed());
  ExpectBox(XPCheckBoxShade::Pressed, false);
  MoveTo(h, 200, 200);
  // A release outside the box does not toggle it, so Checked stays false.
  Release(h, 200, 200);
  EXPECT_FALSE(box->IsPressed());
  EXPECT_FALSE(box->Checked);
}

TEST_F(XPCheckBoxTest, FocusedBoxStaysHotAfterThePointerLeaves) {
  // Focus alone, with no hover, gives the hot shade. PaintNow runs after Pump so that the pixels
  // reflect the new focus flag.
  box->SetFocus();
  Pump();
  PaintNow(box->Handle);
  EXPECT_TRUE(box->IsFocusFlag());
  ExpectBox(XPCheckBoxShade::Hot, false);
  other->SetFocus();
  Pump();
  PaintNow(box->Handle);
  EXPECT_FALSE(box->IsFocusFlag());
  ExpectBox(XPCheckBoxShade::Normal, false);
}

TEST_F(XPCheckBoxTest, DisabledShowsGreyOutlineAndGreyMark) {
  // When disabled, all 52 ring pixels turn Grey and the inside is not shaded: (9,3) and (5,5) show
  // the form colour.
  box->Enabled = false;
  Pump();
  PaintNow(box->Handle);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(Box(i, 0), Grey);
    EXPECT_EQ(Box(i, 12), Grey);
    EXPECT_EQ(Box(0, i), Grey);
    EXPECT_EQ(Box(12, i), Grey);
  }
  EXPECT_EQ(Box(9, 3), P);
  EXPECT_EQ(Box(5, 5), P);
  // When the box is checked while disabled, the mark cells turn Grey and the other inside cells,
  // such as (2,2), stay the form colour.
  box->Checked = true;
  Pump();
  PaintNow(box->Handle);
  EXPECT_EQ(Box(9, 3), Grey);
  EXPECT_EQ(Box(5, 9), Grey);
  EXPECT_EQ(Box(2, 2), P);
}

TEST_F(XPCheckBoxTest, BoxRowFollowsTheHeight) {
  // At height 13, (13 - 13) / 2 = 0, so the ring sits on row 0. Client pixel (2,1) is box cell
  // (1,1), which has the Normal colour that TableValuesByDiagonal lists for (1,1).
  box->Height = 13;
  PaintNow(box->Handle);
  EXPECT_EQ(PixelAt(box->Handle, 1, 0), Ring);
  EXPECT_EQ(PixelAt(box->Handle, 2, 1), RGB(220, 220, 215));
  // 12 high: the box starts at row -1, its top ring clipped.
  box->Height = 12;
  PaintNow(box->Handle);
  // At height 12, client row 0 is box row 1. Pixel (2,0) is cell (1,1), and pixel (5,0) is cell
  // (4,1), which lies on the same diagonal as the table's (2,3) and has the same colour. Client
  // row 11 is box row 12, the bottom ring.
  EXPECT_EQ(PixelAt(box->Handle, 2, 0), RGB(220, 220, 215));
  EXPECT_EQ(PixelAt(box->Handle, 5, 0), RGB(222, 222, 217));
  EXPECT_EQ(PixelAt(box->Handle, 5, 11), Ring);
}

TEST_F(XPCheckBoxTest, CaptionRightOfTheBoxAndNoneWhenNarrow) {
  HWND h = box->Handle;
  box->Caption = "WWWW";
  box->Font->Color = clRed;
  PaintNow(h);
  // Counts the pure-red pixels over the full height, between columns x0 and x1.
  auto red = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < box->Height; ++y)
      for (int x = x0; x < x1; ++x) n += PixelAt(h, x, y) == RGB(255, 0, 0);
    return n;
  };
  // The caption in the font colour appears only from column 19 on, never over the square's
  // columns.
  EXPECT_GT(red(19, 120), 0);
  EXPECT_EQ(red(0, 19), 0);
  // A disabled caption drops the font colour and is drawn in DisabledTextColor instead.
  box->Enabled = false;
  PaintNow(h);
  EXPECT_EQ(red(0, 120), 0);
  int grey = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 19; x < 120; ++x) grey += PixelAt(h, x, y) == DisabledTextColor;
  EXPECT_GT(grey, 0);
  box->Enabled = true;
  // At width 17 there is no room for a caption, so columns 14 to 16, right of the square, stay the
  // form colour.
  box->Width = 17;
  PaintNow(h);
  EXPECT_TRUE(AllPixels(h, RECT{14, 0, 17, 17}, P));
}

// Each image is a solid 16 by 16 fill, added in order, so index i shows colours[i]. Pixel (8,8),
// at the image centre, tells which state image was drawn.
TEST_F(XPCheckBoxTest, ImagesPerStateAndChecked) {
  const TColor colours[8] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, clMaroon, clNavy};
  auto list = std::make_unique<TImageList>(nullptr);
  list->Width = 16;
  list->Height = 16;
  for (TColor c : colours) {
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.Canvas->Brush->Color = c;
    bmp.Canvas->FillRect(RECT{0, 0, 16, 16});
    list->Add(&bmp, nullptr);
  }
  box->Images = list.get();
  box->ImageNormal = 0;
  box->ImageHover = 1;
  box->ImageDown = 2;
  box->ImageDisable = 3;
  box->ImageChecked = 4;
  box->ImageCheckedHover = 5;
  box->ImageCheckedDown = 6;
  box->ImageCheckedDisable = 7;
  HWND h = box->Handle;
  auto at = [&] { return PixelAt(h, 8, 8); };
  PaintNow(h);
  EXPECT_EQ(at(), ColorToRGB(clRed));
  // Column 17 is the form colour: with images set, the square is not drawn at all.
  EXPECT_EQ(PixelAt(h, 17, 8), P);  // the image only, no box
  MoveTo(h, 8, 8);
  EXPECT_EQ(at(), ColorToRGB(clLime));
  Press(h, 8, 8);
  EXPECT_EQ(at(), ColorToRGB(clBlue));
  Release(h, 8, 8);  // checks it
  EXPECT_TRUE(box->Checked);
  // After the release the box is checked and still under the pointer, so it shows
  // ImageCheckedHover.
  EXPECT_EQ(at(), ColorToRGB(clAqua));
  Press(h, 8, 8);
  EXPECT_EQ(at(), ColorToRGB(clMaroon));
  // This release toggles the box again, so Checked is set back to true in code.
  Release(h, 8, 8);
  box->Checked = true;
  MoveTo(form->Handle, 300, 200);
  other->SetFocus();
  Pump();
  PaintNow(h);
  // With the box checked, not hovered and not focused, it shows ImageChecked.
  EXPECT_EQ(at(), ColorToRGB(clFuchsia));
  box->Enabled = false;
  PaintNow(h);
  EXPECT_EQ(at(), ColorToRGB(clNavy));
  box->Checked = false;
  PaintNow(h);
  EXPECT_EQ(at(), ColorToRGB(clYellow));
  // Freeing the list: the built-in box again.
  box->Enabled = true;
  // Freeing the list clears the box's Images, and the box falls back to drawing the built-in
  // square.
  list.reset();
  Pump();
  EXPECT_EQ(box->Images(), nullptr);
  ExpectBox(XPCheckBoxShade::Normal, false);
}

}  // namespace

namespace {

// A box on a page of a tab control, as in the settings dialogs, with the
// tabs focused: the click takes the focus from the tabs, which repaint,
// and the press and the release come before that repaint (a real click).
// The box stays drawn, caption and all, in the state it ends in.
TEST_F(XPCheckBoxTest, ClickedOnAPageWhileItsTabsRepaintStaysDrawn) {
  auto *tabs = Add<TTabControl>(150, 20, 240, 200);
  tabs->Tabs->Add("one");
  auto *page = new TPanel(form);
  page->Parent = tabs;
  page->SetBounds(4, 30, 230, 160);
  page->BevelOuter = bvNone;
  page->Caption = "";
  auto *onPage = new TXPCheckBox(form);
  onPage->Parent = page;
  onPage->SetBounds(8, 20, 120, 17);
  onPage->Caption = "WWWW";
  onPage->Font->Color = clRed;
  Pump();
  HWND h = onPage->Handle;
  auto count = [&](COLORREF colour, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = x0; x < x1; ++x) n += PixelAt(h, x, y) == colour;
    return n;
  };
  for (bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    // Starting from the opposite value makes the click toggle the box to the value this pass
    // expects.
    onPage->Checked = !checked;
    // The tabs take the focus so that the click moves the focus away from them and makes them
    // repaint.
    tabs->SetFocus();
    Pump();
    MoveTo(h, 6, 8);
    // Both button messages go in before the Pump, so the press and the release come before the
    // tabs repaint.
    SimulateMouseButton(h, WM_LBUTTONDOWN, 6, 8);
    SimulateMouseButton(h, WM_LBUTTONUP, 6, 8);
    Pump();
    EXPECT_EQ(bool(onPage->Checked), checked);
    EXPECT_TRUE(onPage->IsHot());
    // The ring of a 13 by 13 square has 4 × 12 = 48 pixels.
    EXPECT_EQ(count(Ring, 0, 16), 4 * 12);
    // A single pixel in the colour of the Hot shade's (11,11) cell shows that the box was drawn
    // hot.
    EXPECT_EQ(count(XPCheckBoxShadeAt(XPCheckBoxShade::Hot, 11, 11), 0, 16), 1);
    EXPECT_EQ(count(Mark, 0, 16) > 0, checked);
    EXPECT_GT(count(RGB(255, 0, 0), 19, 120), 0);  // the caption
  }
}

}  // namespace

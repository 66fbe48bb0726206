/*
 * Checks that the status bar sits at the bottom of its form, and checks its panel layout and
 * painting, owner-drawn panels and the single simple panel. The fixture puts a bar with a red font
 * on a 400 x 300 form, so HasText can find painted text by looking for pure red pixels through a
 * window DC. Tests show the form and repaint before reading pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/Rects.h"
#include "platform/vcl/StatusBars.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class StatusBarsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    bar = new TStatusBar(form.get());
    bar->Parent = form.get();
    // Pure red text lets HasText tell text pixels apart from the bevels and the face.
    bar->Font->Color = clRed;
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // Whether a pixel of the text colour lies in the rectangle.
  bool HasText(const RECT &r) {
    // Reads straight from the window's DC and stops at the first red pixel.
    HDC dc = GetDC(bar->Handle);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
      for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == RGB(255, 0, 0);
    ReleaseDC(bar->Handle, dc);
    return found;
  }
  std::unique_ptr<TForm> form;
  TStatusBar *bar = nullptr;
};

TEST_F(StatusBarsTest, SitsAtTheBottomWithItsPanels) {
  auto *p0 = bar->Panels()->Add();
  p0->Width = 100;
  p0->Text = "Ready";
  auto *p1 = bar->Panels()->Add();
  p1->Width = 80;
  p1->Text = "12:00";
  p1->Alignment = taRightJustify;
  auto *p2 = bar->Panels()->Add();
  p2->Width = 20;
  p2->Text = "Last";
  form->Show();
  Pump();
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  EXPECT_EQ(bar->Panels()->Count(), 3);
  EXPECT_EQ(p1->Index(), 1);
  RECT r0 = bar->PanelRect(0), r1 = bar->PanelRect(1), r2 = bar->PanelRect(2);
  EXPECT_EQ(r0.left, 0);
  // Panels lie left to right at their widths: 0, 100, then 100 + 80.
  EXPECT_EQ(r1.left, 100);
  EXPECT_EQ(r2.left, 180);
  EXPECT_EQ(r2.right, 400 - 14);  // the last one reaches the size grip
  bar->Repaint();
  // Each text is painted in its own panel: the left half of the first, the
  // right half of the second.
  EXPECT_TRUE(HasText(RECT{r0.left, r0.top, r0.left + 50, r0.bottom}));
  EXPECT_FALSE(HasText(RECT{r0.left + 60, r0.top, r0.right, r0.bottom}));
  EXPECT_TRUE(HasText(RECT{r1.right - 40, r1.top, r1.right, r1.bottom}));
  EXPECT_FALSE(HasText(RECT{r1.left, r1.top, r1.left + 20, r1.bottom}));
  EXPECT_TRUE(HasText(r2));
  p2->Text = "";
  bar->Repaint();
  EXPECT_FALSE(HasText(r2));
  // The lowered bevel: the shadow along the top of a panel.
  EXPECT_EQ(PixelAt(bar->Handle, r0.left + 5, r0.top), GetSysColor(COLOR_BTNSHADOW));
  // Deleting renumbers the rest, so the old second panel comes first.
  bar->Panels()->Delete(0);
  EXPECT_EQ(bar->PanelRect(0).right, 78);
}

TEST_F(StatusBarsTest, SimplePanelAndOwnerDraw) {
  auto *p0 = bar->Panels()->Add();
  p0->Width = 120;
  p0->Style = psOwnerDraw;
  auto *p1 = bar->Panels()->Add();
  p1->Text = "text";
  RECT drawn{};
  TStatusPanel *drawnPanel = nullptr;
  // The handler gets the panel's inner rectangle, the same one PanelRect(0, true) gives, and fills
  // it blue.
  bar->OnDrawPanel = [&](TStatusBar *s, TStatusPanel *p, const RECT &r) {
    drawn = r;
    drawnPanel = p;
    s->Canvas->Brush->Color = clBlue;
    s->Canvas->FillRect(r);
  };
  form->Show();
  Pump();
  bar->Repaint();
  EXPECT_EQ(drawnPanel, p0);
  RECT inner = bar->PanelRect(0, true);
  EXPECT_TRUE(EqualRect(&drawn, &inner));
  // (60, 10) lies inside the owner-drawn first panel.
  EXPECT_EQ(PixelAt(bar->Handle, 60, 10), RGB(0, 0, 255));
  bar->SimpleText = "All of the bar";
  // In simple mode the bar shows only SimpleText, so OnDrawPanel is not called and the blue fill
  // is gone.
  bar->SimplePanel = true;
  drawnPanel = nullptr;
  bar->Repaint();
  EXPECT_EQ(drawnPanel, nullptr);
  EXPECT_TRUE(HasText(RECT{0, 0, 60, bar->Height}));
  EXPECT_NE(PixelAt(bar->Handle, 60, 10), RGB(0, 0, 255));
}

}  // namespace

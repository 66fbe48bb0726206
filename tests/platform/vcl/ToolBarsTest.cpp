/*
 * Tests toolbar layout, check and group buttons, and custom drawing through a fixture that puts a
 * flat, borderless, top-aligned bar of 28-by-22 buttons on a form. AddButton parents each new
 * button to the bar and logs its name on every OnClick, so tests compare that log with what they
 * did. Each test shows the form only after adding its buttons, then Pump runs the queued messages
 * before any layout or click is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ToolBars.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class ToolBarsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    bar = new TToolBar(form.get());
    bar->Parent = form.get();
    bar->Align = alTop;
    bar->Flat = true;
    bar->EdgeBorders = TEdgeBorders{};
    bar->ButtonWidth = 28;
    bar->ButtonHeight = 22;
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // The form owns the button while the bar is its parent. The lambda keeps name as a pointer, so
  // it must outlive the button, as the string literals passed here do.
  TToolButton *AddButton(const char *name, TToolButtonStyle style = tbsButton) {
    auto *b = new TToolButton(form.get());
    b->Name = name;
    b->Style = style;
    b->Parent = bar;
    b->OnClick = [this, name](TObject *) { clicks.push_back(name); };
    return b;
  }
  static POINT Middle(TToolButton *b) { return POINT{b->Left + b->Width / 2, b->Top + b->Height / 2}; }
  // Clicks the bar's window at the button's centre rather than the button's own window.
  void ClickOn(TToolButton *b) {
    POINT p = Middle(b);
    Click(bar->Handle, p.x, p.y);
  }
  std::unique_ptr<TForm> form;
  TToolBar *bar = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ToolBarsTest, ButtonsLineUpAndWrap) {
  auto *b1 = AddButton("b1");
  auto *sep = AddButton("sep", tbsSeparator);
  auto *b2 = AddButton("b2");
  auto *b3 = AddButton("b3");
  form->Show();
  Pump();
  EXPECT_EQ(bar->ButtonCount(), 4);
  EXPECT_EQ(bar->Buttons[2], b2);
  // Buttons line up from 0: b1 spans 0-28, the separator 8 pixels at 28-36, b2 36-64, and b3
  // starts at 64.
  EXPECT_EQ(b1->Left(), 0);
  EXPECT_EQ(b1->Width(), 28);
  EXPECT_EQ(sep->Left(), 28);
  EXPECT_EQ(sep->Width(), 8);
  EXPECT_EQ(b2->Left(), 36);
  EXPECT_EQ(b3->Left(), 64);
  EXPECT_EQ(bar->RowCount(), 1);
  // A hidden button leaves its room to the next one.
  b2->Visible = false;
  EXPECT_EQ(b3->Left(), 36);
  b2->Visible = true;
  // Each button on a row of its own, as a vertical bar.
  for (int i = 0; i < bar->ButtonCount; ++i) bar->Buttons[i]->Wrap = true;
  EXPECT_EQ(bar->RowCount(), 4);
  // With every button wrapping, rows are 22 high, so b3, the fourth button, has top 3*22 = 66.
  // Once b2 is deleted, b3 moves up to 2*22 = 44.
  EXPECT_EQ(b3->Top(), 66);
  EXPECT_EQ(b3->Left(), 0);
  delete b2;
  EXPECT_EQ(bar->ButtonCount(), 3);
  EXPECT_EQ(b3->Top(), 44);
}

TEST_F(ToolBarsTest, CheckButtonsAndGroups) {
  auto *plain = AddButton("plain");
  auto *check = AddButton("check", tbsCheck);
  auto *g1 = AddButton("g1", tbsCheck);
  auto *g2 = AddButton("g2", tbsCheck);
  auto *g3 = AddButton("g3", tbsCheck);
  // The three grouped check buttons act together: pressing one releases the others, and the down
  // one stays down unless AllowAllUp is set.
  for (TToolButton *g : {g1, g2, g3}) g->Grouped = true;
  form->Show();
  Pump();
  ClickOn(plain);
  EXPECT_FALSE(plain->Down());
  ClickOn(check);
  EXPECT_TRUE(check->Down());
  ClickOn(check);
  EXPECT_FALSE(check->Down());
  ClickOn(g1);
  ClickOn(g3);
  EXPECT_FALSE(g1->Down());
  EXPECT_TRUE(g3->Down());
  ClickOn(g3);  // a group keeps one down
  EXPECT_TRUE(g3->Down());
  g3->AllowAllUp = true;
  ClickOn(g3);
  EXPECT_FALSE(g3->Down());
  // Setting Down from code follows the same grouping but raises no OnClick, as the seven-entry log
  // below shows.
  g2->Down = true;  // from code too
  g1->Down = true;
  EXPECT_FALSE(g2->Down());
  // check is outside the group, so it keeps the up state its last click left.
  EXPECT_TRUE(check->Down() == false);
  EXPECT_EQ(clicks, (std::vector<std::string>{"plain", "check", "check", "g1", "g3", "g3", "g3"}));
  // A disabled button takes no click; a press dragged off does not click.
  plain->Enabled = false;
  ClickOn(plain);
  EXPECT_EQ(clicks.size(), 7u);
  plain->Enabled = true;
  POINT p = Middle(plain);
  // Press plain, then drag to (300,100) away from the buttons: the pressed state drops, and
  // releasing there adds no click.
  SimulateMouseButton(bar->Handle, WM_LBUTTONDOWN, p.x, p.y);
  Pump();
  EXPECT_TRUE(plain->Pressed());
  SimulateMouseMove(bar->Handle, 300, 100);
  Pump();
  EXPECT_FALSE(plain->Pressed());
  SimulateMouseButton(bar->Handle, WM_LBUTTONUP, 300, 100);
  Pump();
  EXPECT_EQ(clicks.size(), 7u);
}

TEST_F(ToolBarsTest, CustomDrawSeesStatesAndMayReplaceThePainting) {
  auto *b1 = AddButton("b1");
  auto *b2 = AddButton("b2", tbsCheck);
  b2->Down = true;
  struct Seen {
    std::string name;
    TCustomDrawState state;
  };
  std::vector<Seen> seen;
  int barPre = 0;
  // Paints the whole bar yellow before the buttons and sets def to false so the bar draws no
  // background of its own.
  bar->OnAdvancedCustomDraw = [&](TToolBar *s, const RECT &r, TCustomDrawStage stage, bool &def) {
    if (stage != cdPrePaint) return;
    ++barPre;
    s->Canvas->Brush->Color = clYellow;
    s->Canvas->FillRect(r);
    def = false;
  };
  bar->OnAdvancedCustomDrawButton = [&](TToolBar *s, TToolButton *b, TCustomDrawState st, TCustomDrawStage stage,
                                        TTBCustomDrawFlags &, bool &def) {
    if (stage != cdPrePaint) return;
    seen.push_back(Seen{b->Name.c_str(), st});
    // Only b1 is painted red by hand with default drawing turned off; b2 keeps def true, so the
    // bar still draws it.
    if (b == b1) {
      s->Canvas->Brush->Color = clRed;
      RECT r = b->BoundsRect();
      s->Canvas->FillRect(r);
      def = false;
    }
  };
  form->Show();
  Pump();
  POINT p = Middle(b1);
  SimulateMouseMove(bar->Handle, p.x, p.y);
  Pump();
  EXPECT_EQ(bar->HotButton(), b1);
  seen.clear();
  bar->Repaint();
  EXPECT_GE(barPre, 1);
  // One prepaint call per button in bar order: b1 hot under the pointer, then b2 checked.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].state.Contains(cdsHot));
  EXPECT_TRUE(seen[1].state.Contains(cdsChecked));
  EXPECT_EQ(PixelAt(bar->Handle, p.x, p.y), RGB(255, 0, 0));
  // The point (300, 10) lies past both buttons, so it shows the yellow bar fill.
  EXPECT_EQ(PixelAt(bar->Handle, 300, 10), RGB(255, 255, 0));
  // The bar's own drawing of the checked button: a sunken edge.
  EXPECT_EQ(PixelAt(bar->Handle, b2->Left, b2->Top), GetSysColor(COLOR_BTNSHADOW));
  // Moving over the form, outside the bar, clears the hot button.
  SimulateMouseMove(form->Handle, 200, 200);
  Pump();
  EXPECT_EQ(bar->HotButton(), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class SpeedButtonTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(300, 200));
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  TSpeedButton *Add(const char *name, int group, int x) {
    auto *b = new TSpeedButton(form.get());
    b->Name = name;
    b->SetBounds(x, 10, 24, 24);
    b->GroupIndex = group;
    b->Parent = form.get();
    b->OnClick = [this, name](TObject *) { clicks += name; };
    return b;
  }
  void ClickOn(TSpeedButton *b) { Click(form->Handle, b->Left + 12, b->Top + 12); }
  // The down buttons, by name.
  std::string DownOnes(const std::vector<TSpeedButton *> &all) const {
    std::string out;
    for (TSpeedButton *b : all)
      if (b->Down) out += b->Name;
    return out;
  }
  std::unique_ptr<TForm> form;
  std::string clicks;
};

// Group rules, driven by clicks: buttons a, b, c in group 1, d alone in
// group 2 (a toggle), p a push button (group 0).
TEST_F(SpeedButtonTest, ClicksFollowTheGroupRules) {
  struct Case {
    const char *name;
    bool allowAllUp;
    std::string clicks;    // the buttons clicked in order
    std::string down;      // the down buttons afterwards
  };
  const Case cases[] = {
      {"a push button never stays down", false, "p", ""},
      {"one of a group is down at a time", false, "ab", "b"},
      {"the group's down button stays down", false, "aa", "a"},
      {"with AllowAllUp it comes up", true, "aa", ""},
      {"another group is not touched", false, "adb", "bd"},
      {"a toggle of its own group", true, "dd", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    form.reset(MakeForm(300, 200));
    std::vector<TSpeedButton *> all{Add("a", 1, 0), Add("b", 1, 30), Add("c", 1, 60), Add("d", 2, 90),
                                    Add("p", 0, 120)};
    all[0]->AllowAllUp = c.allowAllUp;  // shared by the group
    all[3]->AllowAllUp = c.allowAllUp;
    EXPECT_EQ(all[2]->AllowAllUp, c.allowAllUp);
    form->Show();
    Pump();
    clicks.clear();
    for (char n : c.clicks) ClickOn(all[std::string("abcdp").find(n)]);
    EXPECT_EQ(clicks, c.clicks);  // every click reaches OnClick
    EXPECT_EQ(DownOnes(all), c.down);
  }
}

TEST_F(SpeedButtonTest, SettingDownFollowsTheGroupToo) {
  TSpeedButton *a = Add("a", 1, 0), *b = Add("b", 1, 30), *p = Add("p", 0, 60);
  a->Down = true;
  b->Down = true;
  EXPECT_FALSE(a->Down);
  EXPECT_TRUE(b->Down);
  b->Down = false;  // the only down one without AllowAllUp
  EXPECT_TRUE(b->Down);
  b->AllowAllUp = true;
  b->Down = false;
  EXPECT_FALSE(b->Down);
  p->Down = true;  // group 0 never stays down
  EXPECT_FALSE(p->Down);
  a->Down = true;
  a->GroupIndex = 0;  // leaving the groups raises it
  EXPECT_FALSE(a->Down);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(SpeedButtonTest, APressDraggedOffDoesNotClick) {
  TSpeedButton *a = Add("a", 1, 0);
  form->Show();
  Pump();
  SimulateMouseButton(form->Handle, WM_LBUTTONDOWN, 12, 22);
  Pump();
  EXPECT_TRUE(a->Pressed());
  SimulateMouseMove(form->Handle, 200, 150);
  Pump();
  EXPECT_FALSE(a->Pressed());
  SimulateMouseButton(form->Handle, WM_LBUTTONUP, 200, 150);
  Pump();
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(a->Down);
}

// The faces, as the tool bar draws its buttons: flat buttons show an edge
// only when down, held or under the mouse.
TEST_F(SpeedButtonTest, FacesFlatAndRaisedUpDownAndHot) {
  struct Case {
    const char *name;
    bool flat, down, hover;
    COLORREF topLeft, bottomRight;
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const Case cases[] = {
      {"flat, up", true, false, false, face, face},
      {"flat, under the mouse", true, false, true, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)},
      {"flat, down", true, true, false, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
      {"raised, up", false, false, false, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)},
      {"raised, down", false, true, false, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    form.reset(MakeForm(300, 200));
    TSpeedButton *a = Add("a", 1, 40);
    a->Flat = c.flat;
    a->AllowAllUp = true;
    a->Down = c.down;
    form->Show();
    Pump();
    if (c.hover) SimulateMouseMove(form->Handle, 52, 22);
    Pump();
    EXPECT_EQ(a->Hot(), c.hover);
    form->Repaint();
    EXPECT_EQ(PixelAt(form->Handle, 40, 10), c.topLeft);
    EXPECT_EQ(PixelAt(form->Handle, 63, 33), c.bottomRight);
    if (c.hover) {
      // Leaving the button ends the hot face.
      SimulateMouseMove(form->Handle, 200, 150);
      Pump();
      EXPECT_FALSE(a->Hot());
      form->Repaint();
      EXPECT_EQ(PixelAt(form->Handle, 40, 10), face);
    }
  }
}

TEST_F(SpeedButtonTest, TheGlyphIsCentredWithItsCornerColourTransparent) {
  TSpeedButton *a = Add("a", 0, 40);
  a->Flat = true;
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas->Brush->Color = clFuchsia;  // the bottom-left colour
  glyph.Canvas->FillRect(RECT{0, 0, 8, 8});
  glyph.Canvas->Brush->Color = clRed;
  glyph.Canvas->FillRect(RECT{2, 2, 6, 6});
  a->Glyph = &glyph;
  ASSERT_NE(a->Glyph(), nullptr);  // a copy
  EXPECT_NE(a->Glyph(), &glyph);
  form->Show();
  Pump();
  form->Repaint();
  // 24 x 24 button at (40, 10): the glyph at (48, 18).
  EXPECT_EQ(PixelAt(form->Handle, 48 + 3, 18 + 3), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(form->Handle, 48, 18), GetSysColor(COLOR_BTNFACE));
  a->Glyph = nullptr;
  form->Repaint();
  EXPECT_EQ(PixelAt(form->Handle, 48 + 3, 18 + 3), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

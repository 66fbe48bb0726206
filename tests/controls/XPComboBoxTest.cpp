/*
 * Tests the skinned combo box. The tests find the button with CB_GETCOMBOBOXINFO and check the
 * pixels of the frame, the field, the button face and the chevron. They follow the button state
 * through hover, press and the drop-down list. They also check that the box falls back to the
 * platform combo box when SystemVersion is below the threshold. SystemVersion is a static value
 * shared by all boxes; the old-system fixture overrides it and restores it in TearDown.
 */
#include "controls/XPComboBox.h"

#include <gtest/gtest.h>

#include "controls/ControlFrame.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

constexpr COLORREF kNormal = RGB(183, 207, 251);
constexpr COLORREF kPressed = RGB(138, 165, 244);
constexpr COLORREF kHot = RGB(221, 239, 253);
constexpr COLORREF kArrow = RGB(77, 97, 133);

class XPComboBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    box = Make();
  }
  TXPComboBox *Make() {
    auto *b = new TXPComboBox(form);
    b->Parent = form;
    b->SetBounds(20, 20, 120, 22);
    b->Items->Add("first");
    b->Items->Add("second");
    b->Items->Add("third");
    Pump();
    return b;
  }
  RECT Button() const {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // rcButton comes back in the combo box's client coordinates.
    SendMessageA(box->Handle, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.rcButton;
  }
  // A pixel of the button face clear of the arrow and of its left edge.
  COLORREF ButtonFace() const {
    RECT b = Button();
    // The offset (2, 1) from the button's corner avoids both the button's left edge line and the
    // arrow near the button's centre.
    return PixelAt(box->Handle, b.left + 2, b.top + 1);
  }
  TXPComboBox *box = nullptr;
};

TEST_F(XPComboBoxTest, RunsSkinnedOnThisSystem) {
  EXPECT_GE(TXPComboBox::SystemVersion(), 50001);
}

TEST_F(XPComboBoxTest, FlatFrameFieldEdgesButtonAndChevron) {
  HWND h = box->Handle;
  COLORREF field = ColorToRGB(box->Color);
  RECT b = Button();
  // The field's second row and column in the field colour, up to the button.
  EXPECT_EQ(PixelAt(h, 1, 1), field);
  EXPECT_EQ(PixelAt(h, 1, 20), field);
  EXPECT_EQ(PixelAt(h, b.left - 1, 1), field);
  // The button: its left edge in the frame colour from T - 2, the face normal.
  int t = b.top - 2;
  // Starting at row 1 or lower keeps row 0, the outer frame, out of the check.
  for (int y = std::max(t, 1); y < b.bottom; ++y) EXPECT_EQ(PixelAt(h, b.left, y), FlatFrameColor) << y;
  EXPECT_EQ(ButtonFace(), kNormal);
  // cx is the centre column, rounded down; a button from 100 to 117 gives 100 + (16 >> 1) = 108.
  // cy is the centre of rows t to bottom.
  int cx = b.left + ((b.right - b.left - 1) >> 1), cy = t + ((b.bottom - t) >> 1);
  // Set entries must be the arrow colour and the others the normal face, so the table pins both
  // the arrow pixels and the gaps beside them.
  const struct {
    int dx, dy;
    bool set;
  } chevron[] = {{-3, -2, true}, {3, -2, true},  {-4, -2, false}, {0, -2, false}, {-4, -1, true}, {4, -1, true},
                 {0, -1, false}, {0, 0, false},  {-1, 0, true},   {1, 0, true},   {0, 1, true},   {-2, 1, true},
                 {-3, 1, false}, {0, 2, true},   {-2, 2, false},  {0, 3, true},   {-1, 3, false}, {0, 4, false}};
  for (const auto &c : chevron)
    EXPECT_EQ(PixelAt(h, cx + c.dx, cy + c.dy), c.set ? kArrow : kNormal) << c.dx << "," << c.dy;
}

TEST_F(XPComboBoxTest, ButtonIsHotOverTheBoxAndPressedWithTheButtonHeldAnywhere) {
  HWND h = box->Handle;
  // Hovering over the field, not just over the button, makes the button hot.
  MoveTo(h, 10, 10);  // over the field, not the button
  EXPECT_TRUE(box->IsHot());
  EXPECT_EQ(box->ButtonState(), TXPComboBox::kHot);
  EXPECT_EQ(ButtonFace(), kHot);
  Press(h, 10, 10);
  EXPECT_EQ(box->ButtonState(), TXPComboBox::kPressed);
  MoveTo(h, 12, 10);
  EXPECT_EQ(ButtonFace(), kPressed);
  // The release leaves the pointer over the box, so the button goes back to hot, not normal.
  Release(h, 12, 10);
  EXPECT_EQ(box->ButtonState(), TXPComboBox::kHot);
  MoveTo(form->Handle, 350, 250);
  EXPECT_FALSE(box->IsHot());
  EXPECT_EQ(box->ButtonState(), TXPComboBox::kNormal);
  EXPECT_EQ(ButtonFace(), kNormal);
}

TEST_F(XPComboBoxTest, DropDownOpensOnTheButtonAndAChoiceIsTaken) {
  int dropped = 0, selected = 0;
  box->OnDropDown = [&](TObject *) { ++dropped; };
  box->OnSelect = [&](TObject *) { ++selected; };
  RECT b = Button();
  int bx = (b.left + b.right) / 2, by = (b.top + b.bottom) / 2;
  MoveTo(box->Handle, bx, by);
  Press(box->Handle, bx, by);
  Release(box->Handle, bx, by);
  EXPECT_TRUE(box->DroppedDown);
  EXPECT_EQ(dropped, 1);
  // Two Downs and an Enter end on index 1, "second", and close the list.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(box->DroppedDown);
  EXPECT_EQ(box->ItemIndex, 1);
  EXPECT_EQ(box->Text(), AnsiString("second"));
  // The test asks for at least one OnSelect rather than an exact count.
  EXPECT_GE(selected, 1);
  // The list had the mouse, so the box saw the press but not the release:
  // the button shows pressed until the pointer moves again.
  EXPECT_EQ(ButtonFace(), kPressed);
  MoveTo(box->Handle, bx, by + 1);
  EXPECT_EQ(box->ButtonState(), TXPComboBox::kHot);
  EXPECT_EQ(ButtonFace(), kHot);
  // The flat frame is still drawn after the list closes.
  EXPECT_EQ(PixelAt(box->Handle, 0, 0), FlatFrameColor);
}

class XPComboBoxOldSystemTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The version is read by the first box made; keep what was read.
    auto *first = new TXPComboBox(form);
    first->Parent = form;
    first->HandleNeeded();
    delete first;
    saved = TXPComboBox::SystemVersion();
    TXPComboBox::SetSystemVersion(40010);  // 4.10, older than 5.1
  }
  void TearDown() override {
    ControlsTest::TearDown();
    // The version is restored after the base teardown, so later tests see the real value.
    TXPComboBox::SetSystemVersion(saved);
  }
  int saved = 0;
};

// At the old version the box must match a plain TComboBox of the same size: the same style bits,
// no hot tracking and an identical client area, pixel for pixel.
TEST_F(XPComboBoxOldSystemTest, LooksAndBehavesLikeThePlatformComboBox) {
  auto *plain = new TComboBox(form);
  plain->Parent = form;
  plain->SetBounds(20, 60, 120, 22);
  auto *box = new TXPComboBox(form);
  box->Parent = form;
  box->SetBounds(20, 20, 120, 22);
  Pump();
  EXPECT_EQ(GetWindowLongPtrA(box->Handle, GWL_EXSTYLE), GetWindowLongPtrA(plain->Handle, GWL_EXSTYLE));
  EXPECT_EQ(GetWindowLongPtrA(box->Handle, GWL_STYLE), GetWindowLongPtrA(plain->Handle, GWL_STYLE));
  MoveTo(box->Handle, 10, 10);
  EXPECT_FALSE(box->IsHot());
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(PixelAt(box->Handle, x, y), PixelAt(plain->Handle, x, y)) << x << "," << y;
}

}  // namespace

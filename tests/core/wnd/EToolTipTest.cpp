/*
 * Tests the tooltip window against live Win32 windows. Each fixture builds a visible 400x300
 * parent with a child, other, covering its right half (x 200 to 400), and each test creates a
 * tooltip on that parent. Expected sizes come from Extent, which measures text in the tooltip's
 * own font, so the checks do not depend on fixed glyph sizes. The tests cover measurement,
 * placement, reparenting, painting, refusing focus, and hiding under the pointer. SetUp clears
 * simulated input and pumps messages before making windows; TearDown destroys the parent, and with
 * it its children, before clearing input again.
 */
#include "core/wnd/EToolTip.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "tests/core/wnd/MenuBarTestSupport.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

using namespace menubar_test;

// The extent of a text in the tooltip's font (12-pixel 宋体).
SIZE Extent(const std::string &text) {
  // The font is created and freed on every call. The old object is selected back before
  // DeleteObject so the font is no longer in the DC when it is deleted.
  HFONT font =
      CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(HGDI(font));
  return size;
}

SIZE WindowSize(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

class EToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    Pump();
    // Because other starts at x 200 in the parent, a point given relative to other lands 200
    // pixels further right. A later test expects x 10 to become 210.
    parent = MakeWindow(&tw, WS_VISIBLE, nullptr, RECT{0, 0, 400, 300});
    other = MakeWindow(&tw, WS_VISIBLE | WS_CHILD, parent, RECT{200, 0, 400, 300});
  }
  void TearDown() override {
    DestroyWindow(parent);
    Pump();
    ResetSimulatedInput();
  }
  TestWindow tw;
  HWND parent = nullptr;
  HWND other = nullptr;
};

TEST_F(EToolTipTest, StartsAsAHiddenZeroSizedChild) {
  EToolTip tip(parent);
  HWND h = tip.GetHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetParent(h), parent);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & static_cast<LONG>(WS_CHILD), 0);
  EXPECT_EQ(WindowSize(h).cx, 0);
  EXPECT_EQ(WindowSize(h).cy, 0);
}

// Each expected size is the sum of the line extents plus 5, and the widest line sets the width.
// For example, "line\r\na longer line" gives wide.cx + 5 by one.cy + wide.cy + 5.
TEST_F(EToolTipTest, MeasuresOneOrMoreLines) {
  EToolTip tip(parent);
  const SIZE one = Extent("line");
  const SIZE wide = Extent("a longer line");
  const SIZE blank = Extent(" ");
  struct Case {
    const char *name;
    std::string text;
    bool multiLine;
    int width;
    int height;
  } cases[] = {
      {"one line", "line", false, one.cx + 5, one.cy + 5},
      {"two lines", "line\r\na longer line", true, wide.cx + 5, one.cy + wide.cy + 5},
      {"wider first", "a longer line\r\nline", true, wide.cx + 5, one.cy + wide.cy + 5},
      {"ends with CR LF", "line\r\n", true, one.cx + 5, one.cy + 5},
      {"empty line between", "line\r\n\r\nline", true, one.cx + 5, 2 * one.cy + blank.cy + 5},
      {"a lone LF is one line", "line\nline", false, Extent("line\nline").cx + 5,
       Extent("line\nline").cy + 5},
  };
  // One tip is reused for every case, so each MeasureText call must replace the previous text and
  // multi-line flag.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SIZE s = tip.MeasureText(c.text.c_str());
    EXPECT_EQ(tip.IsMultiLine(), c.multiLine);
    EXPECT_EQ(s.cx, c.width);
    EXPECT_EQ(s.cy, c.height);
    EXPECT_EQ(tip.GetText(), c.text);
  }
  tip.MeasureText("line\r\na longer line");
  // After this two-line text, the line height equals the extent height of its second line.
  EXPECT_EQ(tip.GetLineHeight(), wide.cy);

  const std::string tooLong(2000, 'x');
  tip.MeasureText(tooLong.c_str());
  // Text is cut at 1023 characters, so a 2000-character input keeps only its first 1023.
  EXPECT_EQ(std::string(tip.GetText()), tooLong.substr(0, 1023));
}

TEST_F(EToolTipTest, ShowAtPlacesTheMeasuredWindowAndEmptyTextHides) {
  EToolTip tip(parent);
  HWND h = tip.GetHandle();
  EXPECT_TRUE(tip.ShowAt(POINT{30, 40}, "line\r\na longer line"));
  EXPECT_TRUE(IsWindowVisible(h));
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  const SIZE one = Extent("line");
  const SIZE wide = Extent("a longer line");
  EXPECT_EQ(r.right - r.left, wide.cx + 5);
  EXPECT_EQ(r.bottom - r.top, one.cy + wide.cy + 5);
  // On top of its siblings.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), h);

  // Empty or null text hides the window, yet ShowAt still reports success.
  EXPECT_TRUE(tip.ShowAt(POINT{0, 0}, ""));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(tip.ShowAt(POINT{5, 5}, "x"));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(tip.ShowAt(POINT{0, 0}, nullptr));
  EXPECT_FALSE(IsWindowVisible(h));
  tip.ShowAt(POINT{5, 5}, "x");
  tip.Hide();
  EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(EToolTipTest, ShowAtMovesUnderANewParent) {
  EToolTip tip(parent);
  EXPECT_TRUE(tip.ShowAt(POINT{10, 12}, "tip", other));
  HWND h = tip.GetHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetParent(h), other);
  EXPECT_TRUE(IsWindowVisible(h));
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 210);  // other's client coordinates
  EXPECT_EQ(r.top, 12);
  // The same parent again keeps the window.
  EXPECT_TRUE(tip.ShowAt(POINT{1, 2}, "tip", other));
  EXPECT_EQ(tip.GetHandle(), h);
}

TEST_F(EToolTipTest, ANewParentKeepsTheWindowAndItsPaint) {
  EToolTip tip(parent);
  HWND h = tip.GetHandle();
  ASSERT_TRUE(tip.ShowAt(POINT{10, 12}, "tip"));
  Pump();
  EXPECT_TRUE(tip.ShowAt(POINT{20, 30}, "WWWW", other));
  // The same window, moved under the other parent.
  EXPECT_EQ(tip.GetHandle(), h);
  EXPECT_EQ(GetParent(h), other);
  EXPECT_TRUE(IsChild(other, h));
  EXPECT_EQ(GetWindow(other, GW_CHILD), h);
  Pump();
  // It paints in its new place: light yellow inside the black frame.
  const SIZE s = WindowSize(h);
  ASSERT_GT(s.cx, 4);
  // The point (1, height - 2) is just inside the one-pixel frame at the bottom left, away from the
  // text.
  EXPECT_EQ(PixelAt(h, 1, s.cy - 2), RGB(255, 255, 231));
  EXPECT_EQ(PixelAt(h, 0, 0), RGB(0, 0, 0));
  // Back under the first parent.
  EXPECT_TRUE(tip.ShowAt(POINT{1, 2}, "tip", parent));
  EXPECT_EQ(tip.GetHandle(), h);
  EXPECT_EQ(GetParent(h), parent);
}

TEST_F(EToolTipTest, PaintsTextOnLightYellowInABlackFrame) {
  EToolTip tip(parent);
  tip.ShowAt(POINT{10, 10}, "WWWW\r\nWWWW");
  HWND h = tip.GetHandle();
  Repaint(h);
  const SIZE s = WindowSize(h);
  EXPECT_EQ(PixelAt(h, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(h, s.cx - 1, s.cy - 1), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(h, 1, 1), RGB(255, 255, 231));
  EXPECT_EQ(PixelAt(h, s.cx - 2, s.cy - 2), RGB(255, 255, 231));
  // Both lines are drawn: dark pixels in the upper and the lower half.
  const int line = tip.GetLineHeight();
  // Each band is one line height tall and starts 3 pixels in. CountNear with tolerance 100 counts
  // pixels near black inside it.
  EXPECT_GT(CountNear(h, RECT{3, 3, s.cx - 2, 3 + line}, RGB(0, 0, 0), 100), 0);
  EXPECT_GT(CountNear(h, RECT{3, 3 + line, s.cx - 2, 3 + 2 * line}, RGB(0, 0, 0), 100), 0);
}

TEST_F(EToolTipTest, NeverKeepsTheFocusAndHidesUnderThePointer) {
  EToolTip tip(parent);
  tip.ShowAt(POINT{10, 10}, "tip");
  HWND h = tip.GetHandle();
  SetFocus(other);
  // Trying to focus the tooltip must leave the focus on other.
  SetFocus(h);
  EXPECT_EQ(GetFocus(), other);

  // A mouse move over the tooltip hides it once the message is pumped.
  SimulateMouseMove(h, 2, 2);
  Pump();
  EXPECT_FALSE(IsWindowVisible(h));
}

}  // namespace

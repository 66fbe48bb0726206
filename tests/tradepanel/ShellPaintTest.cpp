// The shell's painting on headless surfaces: the floating panel's frames,
// title bar and title, the link banner and the collapse arrow.
#include "trading/panel/PanelShell/ShellPaint.h"

#include <gtest/gtest.h>

#include "tests/support/DibSurface.h"
#include "trading/panel/PanelShell/FloatingPanel.h"

namespace {

using namespace panel_shell;
using zktest::DibSurface;
using zktest::PixelSet;

constexpr COLORREF kPanel = RGB(236, 233, 216);
constexpr COLORREF kBack = RGB(10, 20, 30);

// The bounding box of a pixel set: left, top, right, bottom (inclusive).
RECT Box(const PixelSet &s) {
  RECT r{INT32_MAX, INT32_MAX, -1, -1};
  for (const auto &[x, y] : s) {
    r.left = std::min<LONG>(r.left, x);
    r.top = std::min<LONG>(r.top, y);
    r.right = std::max<LONG>(r.right, x);
    r.bottom = std::max<LONG>(r.bottom, y);
  }
  return r;
}

// Pixels whose red channel stands out: red text, antialiased or not.
PixelSet Reddish(const DibSurface &s) {
  PixelSet found;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const COLORREF c = s.At(x, y);
      if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) found.insert({x, y});
    }
  return found;
}

TEST(ShellPaint, DockedPanelIsThePanelColour) {
  DibSurface s(200, 100, kBack);
  PaintPanelBackground(s.Dc(), 200, 100, false, kPanel, -1, "青岚星图");
  EXPECT_EQ(s.Colours(), (std::map<COLORREF, int>{{kPanel, 200 * 100}}));
}

TEST(ShellPaint, FloatingFramesTitleBarAndBody) {
  const int w = 300, h = 120;
  DibSurface s(w, h, kBack);
  PaintPanelBackground(s.Dc(), w, h, true, kPanel, 0, "");
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  const Probe probes[] = {
      {0, 0, RGB(0, 19, 140)},     {w - 1, 60, RGB(0, 19, 140)}, {150, h - 1, RGB(0, 19, 140)},
      {1, 1, RGB(0, 30, 160)},     {1, 60, RGB(0, 30, 160)},     {w - 2, h - 2, RGB(0, 30, 160)},
      {2, 2, RGB(0, 72, 241)},     {2, 100, RGB(0, 72, 241)},    {w - 3, h - 3, RGB(0, 72, 241)},
      {3, 3, RGB(0, 72, 241)},     {150, 23, RGB(0, 72, 241)},   {w - 4, 10, RGB(0, 72, 241)},
      {3, 24, kPanel},             {150, 60, kPanel},            {w - 4, h - 4, kPanel},
  };
  for (const Probe &p : probes) EXPECT_EQ(s.At(p.x, p.y), p.colour) << p.x << "," << p.y;
  // An empty title draws nothing over the bar.
  EXPECT_EQ(s.Of(RGB(0, 72, 241)).size(),
            static_cast<size_t>((w - 6) * 21 + 2 * (w - 4) + 2 * (h - 6)));
}

TEST(ShellPaint, FloatingTitleWhiteOrTheBannerInRed) {
  const int w = 400, h = 100;
  DibSurface up(w, h, kBack);
  PaintPanelBackground(up.Dc(), w, h, true, kPanel, 0, "青岚星图");
  const PixelSet white = up.Of(RGB(255, 255, 255));
  ASSERT_FALSE(white.empty());
  const RECT box = Box(white);
  EXPECT_GE(box.left, 4);
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 23) << "the title stays in the title bar";
  EXPECT_TRUE(Reddish(up).empty());

  DibSurface down(w, h, kBack);
  PaintPanelBackground(down.Dc(), w, h, true, kPanel, -2, "青岚星图");
  const PixelSet red = Reddish(down);
  ASSERT_FALSE(red.empty());
  EXPECT_GE(Box(red).left, 4);
  EXPECT_LE(Box(red).bottom, 23);
  EXPECT_TRUE(down.Of(RGB(255, 255, 255)).empty()) << "the banner replaces the title";
}

TEST(ShellPaint, LinkBannerOnlyWhileTheLinkIsDown) {
  const int w = 500, h = 22;
  struct Case {
    int link;
    bool painted;
  };
  const Case cases[] = {{-1, true}, {-2, true}, {-3, true}, {0, false}, {3, false}};
  for (const Case &c : cases) {
    DibSurface s(w, h, kBack);
    PaintLinkBanner(s.Dc(), w, h, c.link);
    if (!c.painted) {
      EXPECT_TRUE(s.Painted().empty()) << c.link;
      continue;
    }
    EXPECT_EQ(s.Painted(), Reddish(s)) << "red text only, transparent: " << c.link;
    const RECT box = Box(s.Painted());
    EXPECT_GE(box.left, 2) << c.link;
    EXPECT_LT(box.right, w - 2) << c.link;
    // Vertically centred: the margins above and below differ by a few
    // pixels at most.
    EXPECT_LE(std::abs(static_cast<int>(box.top) - (h - 1 - static_cast<int>(box.bottom))), 4) << c.link;
  }
  // The longest text is wider than the shortest.
  DibSurface a(w, h, kBack), b(w, h, kBack);
  PaintLinkBanner(a.Dc(), w, h, -1);
  PaintLinkBanner(b.Dc(), w, h, -2);
  EXPECT_GT(Box(a.Painted()).right, Box(b.Painted()).right);
}

TEST(ShellPaint, CollapseArrowPointsLeftOpenRightCollapsed) {
  const COLORREF arrow = RGB(0, 0, 128);
  const RECT button{0, 0, 9, 41};  // left 2, top 16
  DibSurface open(9, 41, kBack), collapsed(9, 41, kBack);
  PaintCollapseArrow(open.Dc(), button, false, arrow);
  PaintCollapseArrow(collapsed.Dc(), button, true, arrow);
  // The tip (the middle row's black pixel) at the left while open, at the
  // right while collapsed; the black back edge on the other side.
  EXPECT_EQ(open.At(2, 20), RGB(0, 0, 0));
  EXPECT_EQ(open.At(6, 16), RGB(0, 0, 0));
  EXPECT_EQ(open.At(6, 24), RGB(0, 0, 0));
  EXPECT_EQ(collapsed.At(6, 20), RGB(0, 0, 0));
  EXPECT_EQ(collapsed.At(2, 16), RGB(0, 0, 0));
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(open.At(x, y), collapsed.At(8 - x, y)) << x << "," << y;
  const std::map<COLORREF, int> colours = open.Colours();
  EXPECT_EQ(colours.at(RGB(0, 0, 0)), 13);
  EXPECT_EQ(colours.at(RGB(192, 192, 192)), 3);
  EXPECT_EQ(colours.at(RGB(216, 216, 216)), 1);
  EXPECT_EQ(colours.at(arrow), 8);
  const RECT box = Box(open.Painted());
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.top, 16);
  EXPECT_EQ(box.bottom, 24);
}

}  // namespace

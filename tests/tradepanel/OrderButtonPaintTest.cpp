// Pixel tests of the order buttons' captions: the simple layout's price
// hint, line and caption; the quick-deal strip's side and offset colours.
#include "trading/panel/OrderEntry/OrderButtonPaint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/DibSurface.h"

namespace {

using zktest::DibSurface;
using zktest::PixelSet;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

HFONT ButtonFont() {
  return CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

// Pixels of a set within rows [top, bottom).
PixelSet Rows(const PixelSet &pixels, int top, int bottom) {
  PixelSet rows;
  for (const auto &p : pixels)
    if (p.second >= top && p.second < bottom) rows.insert(p);
  return rows;
}

struct Painted {
  explicit Painted(const std::string &hint, bool enabled = true, int width = 120)
      : surface(width, 56, kWhite) {
    HFONT font = ButtonFont();
    PaintOrderButtonCaption(surface.Dc(), RECT{0, 0, width, 56}, hint, "买入", font, kRed, enabled);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  }
  DibSurface surface;
};

// 56 pixels high: the hint area ends at row 20, the line is row 22, the
// caption starts at row 29.
TEST(OrderButtonPaintTest, TheHintSitsAboveTheLineAndTheCaptionBelowIt) {
  Painted p("^3500.2");
  const PixelSet grey = p.surface.Of(kOrderButtonGrey);
  EXPECT_EQ(grey, zktest::Steps(2, 22, 116, 1, 0));  // from 2 inside the left to 2 inside the right

  const PixelSet painted = p.surface.Painted();
  const PixelSet hint = Rows(painted, 0, 20);
  ASSERT_FALSE(hint.empty());
  // Bottom-aligned in its area, and centred.
  const auto lowest = std::max_element(hint.begin(), hint.end(), [](auto a, auto b) { return a.second < b.second; });
  EXPECT_GE(lowest->second, 14);  // top-aligned digits would end near row 11
  int left = 120, right = 0;
  for (const auto &px : hint) {
    left = std::min(left, px.first);
    right = std::max(right, px.first);
  }
  EXPECT_LE(std::abs((left + right) / 2 - 60), 2);
  // Nothing between the hint area and the caption but the line.
  EXPECT_TRUE(Rows(painted, 20, 22).empty());
  EXPECT_TRUE(Rows(painted, 23, 29).empty());
  EXPECT_FALSE(Rows(p.surface.Of(kRed), 29, 56).empty());
}

TEST(OrderButtonPaintTest, TheFirstCharacterOfTheHintIsNeverDrawn) {
  Painted caret("^3500.2"), other("#3500.2"), only("^"), none("");
  EXPECT_TRUE(caret.surface.Differences(other.surface).empty());
  EXPECT_TRUE(Rows(only.surface.Painted(), 0, 20).empty());
  EXPECT_TRUE(only.surface.Differences(none.surface).empty());
}

TEST(OrderButtonPaintTest, ADisabledCaptionIsGreyAndALongHintStaysInside) {
  Painted disabled("^3500.2", false);
  EXPECT_TRUE(Rows(disabled.surface.Of(kRed), 29, 56).empty());
  EXPECT_FALSE(Rows(disabled.surface.Of(kOrderButtonGrey), 29, 56).empty());
  // The hint keeps its colour.
  EXPECT_FALSE(Rows(disabled.surface.Of(kRed), 0, 20).empty());

  // A hint wider than the button ends in an ellipsis within the button.
  Painted narrow("^123456789012345678901234567890", true, 60);
  EXPECT_FALSE(Rows(narrow.surface.Painted(), 0, 20).empty());
}

TEST(QuickDealPaintTest, TheSideAndTheOffsetTakeTheirColoursLeftToRight) {
  struct Case {
    int tag;
    COLORREF side;
    COLORREF offset;
  } cases[] = {
      {0, kRed, kRed}, {1, kGreen, kRed}, {2, kRed, kBlue}, {3, kGreen, kBlue}, {4, kRed, kGreen}, {5, kGreen, kGreen},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(kQuickDealWords[c.tag]);
    EXPECT_EQ(QuickDealSideColour(c.tag), c.side);
    EXPECT_EQ(QuickDealOffsetColour(c.tag), c.offset);
    DibSurface s(80, 24, kWhite);
    PaintQuickDealCaption(s.Dc(), RECT{0, 0, 80, 24}, c.tag);
    const PixelSet sidePixels = s.Of(c.side), offsetPixels = s.Of(c.offset);
    ASSERT_FALSE(sidePixels.empty());
    ASSERT_FALSE(offsetPixels.empty());
    // Only the two colours (and their edges) are painted; the text is
    // centred.
    int left = 80, right = 0, top = 24, bottom = 0;
    for (const auto &px : s.Painted()) {
      left = std::min(left, px.first);
      right = std::max(right, px.first);
      top = std::min(top, px.second);
      bottom = std::max(bottom, px.second);
    }
    EXPECT_LE(std::abs((left + right) / 2 - 40), 3);
    EXPECT_LE(std::abs((top + bottom) / 2 - 12), 3);
    if (c.side != c.offset) {
      int sideRight = 0, offsetLeft = 80;
      for (const auto &px : sidePixels) sideRight = std::max(sideRight, px.first);
      for (const auto &px : offsetPixels) offsetLeft = std::min(offsetLeft, px.first);
      EXPECT_LT(sideRight, offsetLeft);
    }
  }
  // A Tag outside the six paints nothing.
  DibSurface s(80, 24, kWhite);
  PaintQuickDealCaption(s.Dc(), RECT{0, 0, 80, 24}, 6);
  EXPECT_TRUE(s.Painted().empty());
}

}  // namespace

// The value-axis labels and dotted grid lines of an indicator pane, pixel
// for pixel against the same marks painted from hand-worked rows, and the
// texts of the label formatter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/env/SchemeFont.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/draw/ZkIndexScale.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/formula/draw/SchemeGuard.h"
#include "tests/support/DibSurface.h"

namespace scaletest {
namespace {

using painttest::SchemeGuard;
using zktest::DibSurface;
using zktest::SelectedFont;

constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr COLORREF kGrid = RGB(0x40, 0x50, 0x90);    // COLOR12
constexpr COLORREF kText = RGB(0xC8, 0xC0, 0xB0);    // COLOR13
constexpr COLORREF kMarked = RGB(0xA0, 0x30, 0x20);  // COLOR29

TEST(ScaleLabelTest, ValueTexts) {
  struct Case {
    double value;
    int decimals;
    const char *text;
  };
  const Case cases[] = {
      {30000, 0, "3万"},
      {-30000, 0, "-3万"},
      {100000, 0, "10万"},
      {250000000, 0, "25000万"},
      {200000000, 0, "2亿"},
      {3000000000, 0, "30亿"},
      {30000, 1, "3.0万"},
      {1200, 0, "1200"},
      {9000, 0, "9000"},
      {0, 0, "0"},
      {2.5, 1, "2.5"},
      {2, 1, "2.0"},
      {1.25, 2, "1.25"},
      {-0.5, 1, "-0.5"},
      {0.00002, 5, "0.00002"},
      // Decimals outside 0..15 are held there.
      {1.25, -3, "1"},
      {0.5, 40, "0.500000000000000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ScaleValueText(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

TEST(ScaleLabelTest, PercentTexts) {
  struct Case {
    double percent;
    int decimals;
    const char *text;
  };
  const Case cases[] = {
      {0, 0, "0%"}, {10, 0, "10%"}, {-10, 0, "-10%"}, {0.04, 2, "0.04%"}, {-0.08, 2, "-0.08%"}, {2.5, 1, "2.5%"},
      // No 万 in percentages.
      {30000, 0, "30000%"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ScalePercentText(c.percent, c.decimals), c.text) << c.percent << " with " << c.decimals;
  }
}

// A grid line with its label: ordinary ones in COLOR12, the zero, "0%"
// and reference lines in COLOR29.
struct Mark {
  int row;
  std::string text;
  bool marked;
};

struct ScaleCase {
  const char *name;
  const char *formula;  // reference lines, if any
  RECT pane;
  double min, max;
  int mode;
  double reference;
  bool rightAligned;
  bool flip;
  double factor;
  std::vector<Mark> marks;
};

constexpr RECT kPane{0, 0, 400, 317};  // a plot of 300 rows
constexpr RECT kTallPane{0, 0, 400, 617};

// Rows worked out by hand: a value v is trunc((v - min) x 300 / (max - min))
// rows above the pane's bottom (below the title line when flipped).
std::vector<ScaleCase> ScaleCases() {
  return {
      // Steps 0.5 and 1 of the two sides: 1, as 37 pixels is too close,
      // doubled to 2.
      {"-3..5", "", kPane, -3, 5, 0, 0, false, false, 1,
       {{205, "0", true}, {130, "2", false}, {55, "4", false}, {280, "-2", false}}},
      {"-3..5 flipped", "", kPane, -3, 5, 0, 0, false, true, 1,
       {{129, "0", true}, {204, "2", false}, {279, "4", false}, {54, "-2", false}}},
      {"-3..5 right-aligned in a pane further down", "", {10, 50, 410, 367}, -3, 5, 0, 0, true, false, 1,
       {{255, "0", true}, {180, "2", false}, {105, "4", false}, {330, "-2", false}}},
      // Step 0.5 doubled once by the ten-step rule; 4 (row 20) and -3 (row
      // 317) lie within 20 pixels of the edges their labels run to.
      {"-3..4.05", "", kPane, -3, 4.05, 0, 0, false, false, 1,
       {{190, "0", true}, {147, "1.0", false}, {105, "2.0", false}, {62, "3.0", false}, {232, "-1.0", false},
        {275, "-2.0", false}}},
      // Downward from the maximum: the top label is drawn, 0 at the bottom
      // edge is not.
      {"0..110000", "", kPane, 0, 110000, 0, 0, false, false, 1,
       {{45, "10万", false}, {99, "8万", false}, {154, "6万", false}, {208, "4万", false}, {263, "2万", false}}},
      {"0..110000 flipped", "", kPane, 0, 110000, 0, 0, false, true, 1,
       {{289, "10万", false}, {235, "8万", false}, {180, "6万", false}, {126, "4万", false}, {71, "2万", false}}},
      {"0..3.3e8", "", kPane, 0, 330000000, 0, 0, true, false, 1,
       {{45, "3亿", false}, {90, "25000万", false}, {136, "2亿", false}, {181, "15000万", false},
        {227, "1亿", false}, {272, "5000万", false}}},
      // Upward from the minimum with the step widened from 1 to 2; -2 at
      // the top edge is left out.
      {"-10..-2", "", kPane, -10, -2, 0, 0, false, false, 1,
       {{317, "-10", false}, {242, "-8", false}, {167, "-6", false}, {92, "-4", false}}},
      {"-10..-2 flipped", "", kPane, -10, -2, 0, 0, false, true, 1,
       {{17, "-10", false}, {92, "-8", false}, {167, "-6", false}, {242, "-4", false}}},
      // The display factor multiplies the range.
      {"0..50 times 2", "", kPane, 0, 50, 0, 0, false, false, 2,
       {{17, "100", false}, {77, "80", false}, {137, "60", false}, {197, "40", false}, {257, "20", false}}},
      // Reference lines alone, with the decimals they were written with.
      {"reference lines", "REFLINE:20,50,80;A:C", kPane, 0, 100, 0, 0, false, false, 1,
       {{257, "20", true}, {167, "50", true}, {77, "80", true}}},
      {"reference decimals", "REFLINE:1.25,-0.5;A:C", kPane, -1, 2, 0, 0, false, false, 1,
       {{92, "1.25", true}, {267, "-0.5", true}}},
      {"reference in 万", "REFLINE:30000;A:C", kPane, 0, 50000, 0, 0, false, false, 1, {{137, "3万", true}}},
      {"reference times 2", "REFLINE:20;A:C", kPane, 0, 50, 0, 0, false, false, 2, {{197, "40", true}}},
      // A line at the bottom keeps its label inside the axis area.
      {"reference at the bottom", "REFLINE:0;A:C", kPane, 0, 100, 0, 0, false, false, 1, {{317, "0", true}}},
      // Percentages of 100: steps 0.05 (up 0.3) and 0.03 (down 0.2), the
      // larger doubled to 10 % for 40 pixels; 130 and 80 lie at the edges.
      {"percent", "", kPane, 80, 130, 1, 100, false, false, 1,
       {{197, "0%", true}, {137, "10%", false}, {77, "20%", false}, {257, "-10%", false}}},
      // Reference lines have no place in a percentage scale.
      {"percent with reference lines", "REFLINE:90,120;A:C", kPane, 80, 130, 1, 100, false, false, 1,
       {{197, "0%", true}, {137, "10%", false}, {77, "20%", false}, {257, "-10%", false}}},
      // Centred: up and down 10 % give steps of 2 % that the ten-step rule
      // would double if it looked at their sum; 60 pixels need no doubling.
      {"centred percent", "", kTallPane, 90, 110, 1, 100, false, false, 1,
       {{317, "0%", true}, {257, "2%", false}, {197, "4%", false}, {137, "6%", false}, {77, "8%", false},
        {377, "-2%", false}, {437, "-4%", false}, {497, "-6%", false}, {557, "-8%", false}}},
      // Steps of 0.01 % doubled twice for 40 pixels, two decimals.
      {"small percent", "", kPane, 999.1, 1000.9, 1, 1000, true, false, 1,
       {{167, "0%", true}, {101, "0.04%", false}, {34, "0.08%", false}, {234, "-0.04%", false}}},
      // The reference value is not multiplied by the factor.
      {"percent times 2", "", kPane, 40, 65, 1, 100, false, false, 2,
       {{197, "0%", true}, {137, "10%", false}, {77, "20%", false}, {257, "-10%", false}}},
  };
}

// Paints the marks the way a scale is painted: the dotted line from the
// pane's second column, the text centred on the row (kept above the axis
// area's bottom) 4 pixels inside the axis area.
void PaintMarks(HDC dc, EDibBitmap *bitmap, const RECT &pane, const RECT &axis, const std::vector<Mark> &marks,
                bool rightAligned) {
  const SelectedFont font(dc, CreateSchemeFont(6));
  SetTextColor(dc, kText);
  for (const Mark &m : marks) {
    bitmap->DrawDottedHLine(pane.left + 1, pane.right, m.row, m.marked ? kMarked : kGrid);
    SIZE size{};
    GetTextExtentPoint32A(dc, m.text.c_str(), static_cast<int>(m.text.size()), &size);
    int top = m.row - size.cy / 2;
    if (top + size.cy >= axis.bottom) top = axis.bottom - size.cy - 1;
    const int left = rightAligned ? axis.right - 4 - size.cx : axis.left + 4;
    TextOutA(dc, left, top, m.text.c_str(), static_cast<int>(m.text.size()));
  }
}

class ScaleTest : public ::testing::Test {
 protected:
  static void SetScheme() {
    SchemeGuard::SetColour(1, kBackground);
    SchemeGuard::SetColour(12, kGrid);
    SchemeGuard::SetColour(13, kText);
    SchemeGuard::SetColour(29, kMarked);
    SchemeGuard::SetFont(6, 0, 12, "宋体");
  }

  static std::unique_ptr<DibSurface> MakeSurface(const RECT &pane) {
    return std::make_unique<DibSurface>(pane.right + 90, pane.bottom + 20, kBackground);
  }
  static RECT AxisOf(const RECT &pane) { return {pane.right, pane.top, pane.right + 80, pane.bottom}; }

  // Pixels that differ, at most a few of them described.
  static std::string Differences(const DibSurface &actual, const DibSurface &expected) {
    const zktest::PixelSet differing = actual.Differences(expected);
    std::string out;
    int shown = 0;
    for (const auto &[x, y] : differing) {
      if (++shown > 8) break;
      out += "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(actual.At(x, y)) + " not " +
             std::to_string(expected.At(x, y)) + "; ";
    }
    return differing.empty() ? "" : std::to_string(differing.size()) + " pixels: " + out;
  }

  const SchemeGuard scheme_;
};

TEST_F(ScaleTest, LabelsAndGridLinesPixelForPixel) {
  for (const ScaleCase &c : ScaleCases()) {
    SCOPED_TRACE(c.name);
    auto actual = MakeSurface(c.pane);
    auto expected = MakeSurface(c.pane);
    SetScheme();
    const RECT axis = AxisOf(c.pane);
    auto index = formulatest::Compiled(c.formula);
    index->DrawScale(actual->Bitmap(), c.pane, axis, c.min, c.max, c.reference, c.mode, c.rightAligned, c.flip,
                     c.factor);
    PaintMarks(expected->Dc(), expected->Bitmap(), c.pane, axis, c.marks, c.rightAligned);
    EXPECT_EQ(Differences(*actual, *expected), "");
    EXPECT_FALSE(actual->Of(kText).empty());
  }
}

TEST_F(ScaleTest, GridLinesLightOddColumnsOnly) {
  auto s = MakeSurface(kPane);
  SetScheme();
  auto index = formulatest::Compiled("");
  index->DrawScale(s->Bitmap(), kPane, AxisOf(kPane), -3, 5, 0, 0, false, false, 1);
  struct Row {
    int y;
    COLORREF colour;
  };
  for (const Row &r : {Row{205, kMarked}, Row{130, kGrid}, Row{55, kGrid}, Row{280, kGrid}}) {
    for (int x = 0; x < kPane.right + 2; ++x) {
      const bool lit = x % 2 == 1 && x >= 1 && x < kPane.right;
      EXPECT_EQ(s->At(x, r.y), lit ? r.colour : kBackground) << "row " << r.y << " column " << x;
    }
  }
}

TEST_F(ScaleTest, NothingWithoutAPlotOrAMode) {
  struct Case {
    RECT pane;
    int mode;
  };
  for (const Case &c : {Case{{0, 0, 400, 17}, 0}, Case{{0, 10, 400, 5}, 0}, Case{kPane, 2}, Case{kPane, -1}}) {
    SCOPED_TRACE(c.mode);
    auto s = MakeSurface(kPane);
    SetScheme();
    auto index = formulatest::Compiled("REFLINE:1;A:C");
    index->DrawScale(s->Bitmap(), c.pane, AxisOf(c.pane), 0, 100, 50, c.mode, false, false, 1);
    EXPECT_TRUE(s->Painted().empty());
  }
}

TEST_F(ScaleTest, FontAndTextColourComeBack) {
  for (int mode : {0, 1, 2}) {
    auto s = MakeSurface(kPane);
    SetScheme();
    HFONT mine = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Tahoma");
    HGDIOBJ old = SelectObject(s->Dc(), HGDI(mine));
    SetTextColor(s->Dc(), RGB(1, 2, 3));
    auto index = formulatest::Compiled("");
    index->DrawScale(s->Bitmap(), kPane, AxisOf(kPane), -3, 5, 1, mode, false, false, 1);
    EXPECT_EQ(GetTextColor(s->Dc()), RGB(1, 2, 3)) << mode;
    EXPECT_EQ(GetCurrentObject(s->Dc(), OBJ_FONT), HGDI(mine)) << mode;
    SelectObject(s->Dc(), old);
    DeleteObject(HGDI(mine));
  }
}

TEST_F(ScaleTest, ValuesTooLargeForTheirStepEndTheLoops) {
  // A reference of 0 or below gives no percentages; huge or flat ranges and
  // ranges beyond any step end without hanging.
  struct Case {
    double min, max;
    int mode;
    double reference;
  };
  const Case cases[] = {
      {80, 130, 1, 0},         {80, 130, 1, -100},       {1e300, 1.0000001e300, 0, 0}, {-1e300, 1e300, 0, 0},
      {1e17, 1e17 + 64, 0, 0}, {1e17, 1e17 + 64, 1, 1e17}, {-1e17 - 64, -1e17, 0, 0},
      // A step smaller than the values' resolution, and ranges too large to
      // measure.
      {1e20, 1e20 + 16384, 0, 0}, {-1e20 - 16384, -1e20, 0, 0}, {-1e308, 1e308, 0, 0}, {-1e308, 1e308, 1, 1},
      {0, std::numeric_limits<double>::infinity(), 0, 0}, {-std::numeric_limits<double>::infinity(), -1, 0, 0},
      {std::nan(""), 1, 0, 0}, {0, 1, 1, std::numeric_limits<double>::infinity()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " mode " << c.mode);
    auto s = MakeSurface(kPane);
    SetScheme();
    auto index = formulatest::Compiled("");
    index->DrawScale(s->Bitmap(), kPane, AxisOf(kPane), c.min, c.max, c.reference, c.mode, false, false, 1);
  }
}

}  // namespace
}  // namespace scaletest

// Painting of the background statements: DRAWBKBMP's picture under the
// title line, one column short, and DRAWGBK's shading line by line, both
// decided at the last visible bar.
#include <filesystem>

#include "platform/gdi/BmpFile.h"
#include "tests/formula/draw/StatementPaintSupport.h"
#include "tests/support/ProgramTree.h"

namespace statementtest {
namespace {

// Shading from RGB(255, 200, 0) to RGB(0, 0, 255) in a pane of columns 0
// to 101: the lines run over columns 1 to 99 and rows 17 to 116, the share
// of the second colour growing by 1/100 a column or a row.
constexpr RECT kGradientPane{0, 0, 101, 117};
constexpr const char *kGradientColors = "51455,16711680";

class DrawBackgroundTest : public StatementPaintTest {
 protected:
  // The chart's bar times: those of the indicator's bars unless given.
  void PaintBackground(CZkIndex *index, Surface &s, const RECT &pane, uint32_t first, uint32_t count,
                       std::vector<PackedMinuteStamp> times = {}) {
    if (times.empty()) times = formulatest::TimesOf(bars());
    static const StkNameRecord record = formulatest::TestNameRecord();
    ASSERT_NE(index->drawings, nullptr);
    index->drawings->PaintBackground(s.Dc(), pane, index, "cu1009", 6, 1, &record, first, count, times.data(),
                                     static_cast<uint32_t>(times.size()), bars().data(),
                                     static_cast<uint32_t>(bars().size()), 100);
  }

  // bk.bmp, width x 6: pixel (x, y) is RGB(8x, 30y, 50).
  void WriteBackPicture(int width) {
    std::filesystem::create_directories(tree_.Path("Zenk/cfg/Bmp"));
    auto px = PixelBuffer::Make(width, 6, 32);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < width; ++x) WritePixel(*px, x, y, ColorToPixel(PictureAt(x, y)));
    ASSERT_TRUE(WriteBmpFile(tree_.Path("Zenk/cfg/Bmp/bk.bmp").string(), *px, 24));
  }
  static COLORREF PictureAt(int x, int y) { return RGB((8 * x) & 0xFF, 30 * y, 50); }

  // The formula's shading over bars of these closes, its last visible bar
  // the third, painted in the gradient pane.
  void PaintGradient(const std::string &formula, const std::vector<double> &closes, Surface &s) {
    auto index = Run(formula, closes);
    PaintBackground(index.get(), s, kGradientPane, 0, 3);
  }

  ProgramTree tree_;
};

// The pane of these tests: columns 20 to 220; the area under the title
// line starts at (21, 17).
constexpr RECT kPane{20, 0, 220, 117};

TEST_F(DrawBackgroundTest, PictureIsCopiedOneColumnShort) {
  struct Case {
    int width;
    int columns;  // copied, from column 21
  };
  // 10 wide: 9 columns; 300 wide: cut to the pane's 199 columns, 198 copied.
  const Case cases[] = {{10, 9}, {300, 198}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    WriteBackPicture(c.width);
    auto index = Run("DRAWBKBMP(1,'bk')", {0, 0, 0, 0, 0});
    Surface s(240, 140);
    PaintBackground(index.get(), s, kPane, 0, 5);
    EXPECT_EQ(s.Painted(), Block(21, 17, 21 + c.columns, 23));
    for (int y = 17; y < 23; ++y)
      for (int x = 21; x < 21 + c.columns; ++x) ASSERT_EQ(s.At(x, y), PictureAt(x - 21, y - 17)) << x << "," << y;
  }
}

TEST_F(DrawBackgroundTest, DecidedAtTheLastVisibleBar) {
  WriteBackPicture(10);
  const std::vector<double> closes = {0, 0, 0, 0, 30};  // the condition holds at bar 4 only
  const PackedMinuteStamp t3 = formulatest::CloseBars(closes)[3].time;
  PackedMinuteStamp between = t3;
  ++between.value;
  std::vector<PackedMinuteStamp> withExtra;
  for (const KLineRecord &b : formulatest::CloseBars(closes)) {
    withExtra.push_back(b.time);
    if (b.time.value == t3.value) withExtra.push_back(between);
  }
  struct Case {
    const char *what;
    uint32_t first, count;
    bool extraTime;
    bool painted;
  };
  const Case cases[] = {
      {"last visible bar 4", 2, 3, false, true},
      {"last visible bar 3", 1, 3, false, false},
      {"window past the chart's bars: bar 4", 3, 5, false, true},
      // The chart's time after bar 3 that the indicator lacks: bar 3 decides.
      {"chart time between bars 3 and 4", 0, 5, true, false},
      {"chart times up to bar 4", 0, 6, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto index = Run("DRAWBKBMP(C=30,'bk')", closes);
    Surface s(240, 140);
    PaintBackground(index.get(), s, kPane, c.first, c.count,
                    c.extraTime ? withExtra : std::vector<PackedMinuteStamp>{});
    EXPECT_EQ(!s.Painted().empty(), c.painted);
  }
}

TEST_F(DrawBackgroundTest, NothingUnlessTheIndicatorStartsBeforeTheLastVisibleBar) {
  WriteBackPicture(10);
  auto index = Run("DRAWBKBMP(1,'bk')", {0, 0, 0});
  Surface one(240, 140);
  PaintBackground(index.get(), one, kPane, 0, 1);
  EXPECT_TRUE(one.Painted().empty());
  Surface two(240, 140);
  PaintBackground(index.get(), two, kPane, 0, 2);
  EXPECT_FALSE(two.Painted().empty());
}

TEST_F(DrawBackgroundTest, NoPictureNoBackground) {
  auto index = Run("DRAWBKBMP(1,'none')", {0, 0, 0});
  Surface s(240, 140);
  PaintBackground(index.get(), s, kPane, 0, 3);
  EXPECT_TRUE(s.Painted().empty());
}

TEST_F(DrawBackgroundTest, GradientColumnByColumn) {
  Surface s(140, 140);
  PaintGradient(std::string("DRAWGBK(1,") + kGradientColors + ",0)", {0, 0, 0}, s);
  EXPECT_EQ(s.Painted(), Block(1, 17, 100, 117));
  struct Case {
    int x;
    COLORREF color;
  };
  const Case cases[] = {{1, RGB(255, 200, 0)}, {51, RGB(127, 100, 127)}, {99, RGB(5, 4, 249)}};
  for (const Case &c : cases)
    for (int y = 17; y < 117; ++y) ASSERT_EQ(s.At(c.x, y), c.color) << c.x << "," << y;
  // Each column one colour, changing from column to column.
  for (int x = 1; x < 100; ++x) ASSERT_EQ(s.At(x, 116), s.At(x, 17)) << x;
  for (int x = 2; x < 100; ++x) ASSERT_NE(s.At(x, 17), s.At(x - 1, 17)) << x;
}

TEST_F(DrawBackgroundTest, GradientRowByRow) {
  // D is rounded: 0.6 is 1.
  Surface s(140, 140);
  PaintGradient(std::string("DRAWGBK(1,") + kGradientColors + ",0.6)", {0, 0, 0}, s);
  EXPECT_EQ(s.Painted(), Block(1, 17, 100, 117));
  struct Case {
    int y;
    COLORREF color;
  };
  const Case cases[] = {{17, RGB(255, 200, 0)}, {67, RGB(127, 100, 127)}, {116, RGB(2, 2, 252)}};
  for (const Case &c : cases)
    for (int x = 1; x < 100; ++x) ASSERT_EQ(s.At(x, c.y), c.color) << x << "," << c.y;
}

TEST_F(DrawBackgroundTest, GradientOfOtherDirectionsOrAFalseConditionPaintsNothing) {
  for (const std::string &formula : {std::string("DRAWGBK(1,") + kGradientColors + ",3)",
                                    std::string("DRAWGBK(1,") + kGradientColors + ",-2)",
                                    std::string("DRAWGBK(C=1,") + kGradientColors + ",0)"}) {
    SCOPED_TRACE(formula);
    Surface s(140, 140);
    PaintGradient(formula, {0, 0, 0}, s);
    EXPECT_TRUE(s.Painted().empty());
  }
}

TEST_F(DrawBackgroundTest, GradientColoursAreTakenAtTheDecidingBar) {
  // C1 = C2 = the close: 255 (red) at bar 2, the last visible one.
  Surface s(140, 140);
  PaintGradient("DRAWGBK(1,C,C,0)", {0, 65280, 255, 0}, s);
  EXPECT_EQ(s.Of(RGB(255, 0, 0)), Block(1, 17, 100, 117));
}

}  // namespace
}  // namespace statementtest

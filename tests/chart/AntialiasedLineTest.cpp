// The antialiased one-pixel line, pixel for pixel, on a 24-bit bitmap and
// through a device context: end pixels in full colour, the weights of the
// pixel pairs along the line, and which of a pair leans to the line colour
// by the luminance of the line against each pixel.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "chart/routines/ChartRoutines.h"
#include "tests/support/DibSurface.h"

namespace {

constexpr int kSize = 12;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

using Pixels = std::map<std::pair<int, int>, COLORREF>;

// Row y's colour of the given ones, the last one repeated down.
COLORREF RowColour(const std::vector<COLORREF> &rows, int y) {
  return rows[static_cast<size_t>(y) < rows.size() ? y : rows.size() - 1];
}

// A 12 x 12 bitmap selected into a memory context.
class Surface : public zktest::DibSurface {
 public:
  Surface() : DibSurface(kSize, kSize, kBlack) {}

  // Rows 0.. of the given colours.
  void FillRows(const std::vector<COLORREF> &rows) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) Set(x, y, RowColour(rows, y));
  }
  // Every pixel: those listed as given, the rest their row's fill colour.
  void Expect(const Pixels &changed, const std::vector<COLORREF> &rows) const {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const auto it = changed.find({x, y});
        const COLORREF want = it != changed.end() ? it->second : RowColour(rows, y);
        EXPECT_EQ(At(x, y), want) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
};

COLORREF Grey(int v) { return RGB(v, v, v); }

struct LineCase {
  const char *name;
  int x0, y0, x1, y1;
  COLORREF colour;
  std::vector<COLORREF> rows;  // background, by row
  Pixels pixels;               // every pixel the line changes
};

// Worked out by hand from the blending rule: the weight w is the high byte
// of the 16-bit error; of a pixel pair the main pixel takes t = w ^ 255 and
// the neighbour t = w when the line is at least as light as the pixel, the
// other way round when it is darker; a channel moves from the darker of
// line and pixel toward the lighter by t / 255 of the difference.
std::vector<LineCase> LineCases() {
  return {
      // x-major, a = 16384: weights 64, 128, 192 on rows 0 and 1.
      {"white on black, x-major", 0, 0, 4, 1, kWhite, {kBlack},
       {{{0, 0}, kWhite}, {{1, 0}, Grey(191)}, {{2, 0}, Grey(127)}, {{3, 0}, Grey(63)},
        {{1, 1}, Grey(64)}, {{2, 1}, Grey(128)}, {{3, 1}, Grey(192)}, {{4, 1}, kWhite}}},
      // The darker line: the pair's roles swap.
      {"black on white, x-major", 0, 0, 4, 1, kBlack, {kWhite},
       {{{0, 0}, kBlack}, {{1, 0}, Grey(64)}, {{2, 0}, Grey(128)}, {{3, 0}, Grey(192)},
        {{1, 1}, Grey(191)}, {{2, 1}, Grey(127)}, {{3, 1}, Grey(63)}, {{4, 1}, kBlack}}},
      // A grey line lighter than row 0 and darker than row 1: both pixels of
      // each pair take w ^ 255.
      {"grey between black and white rows", 0, 0, 4, 1, Grey(128), {kBlack, kWhite},
       {{{0, 0}, Grey(128)}, {{1, 0}, Grey(95)}, {{2, 0}, Grey(63)}, {{3, 0}, Grey(31)},
        {{1, 1}, Grey(223)}, {{2, 1}, Grey(191)}, {{3, 1}, Grey(159)}, {{4, 1}, Grey(128)}}},
      // y-major, the neighbour to the right.
      {"white on black, y-major", 0, 0, 1, 4, kWhite, {kBlack},
       {{{0, 0}, kWhite}, {{0, 1}, Grey(191)}, {{1, 1}, Grey(64)}, {{0, 2}, Grey(127)}, {{1, 2}, Grey(128)},
        {{0, 3}, Grey(63)}, {{1, 3}, Grey(192)}, {{1, 4}, kWhite}}},
      // Drawn from the upper end, stepping left: a = 39321, weights 153, 51,
      // 204, 102; the neighbour to the left; each channel by itself.
      {"coloured, stepping left", 3, 0, 0, 5, RGB(200, 100, 50), {kBlack},
       {{{3, 0}, RGB(200, 100, 50)}, {{3, 1}, RGB(80, 40, 20)}, {{2, 1}, RGB(120, 60, 30)},
        {{2, 2}, RGB(160, 80, 40)}, {{1, 2}, RGB(40, 20, 10)}, {{2, 3}, RGB(40, 20, 10)},
        {{1, 3}, RGB(160, 80, 40)}, {{1, 4}, RGB(120, 60, 30)}, {{0, 4}, RGB(80, 40, 20)},
        {{0, 5}, RGB(200, 100, 50)}}},
      // Given from the lower end: drawn from (5, 0) down; a = 32768, the
      // weight 0 at every wrap puts the full colour on the main pixel and
      // leaves its neighbour.
      {"(0, 10)-(5, 0)", 0, 10, 5, 0, kWhite, {kBlack},
       {{{5, 0}, kWhite}, {{5, 1}, Grey(127)}, {{4, 1}, Grey(128)}, {{4, 2}, kWhite},
        {{4, 3}, Grey(127)}, {{3, 3}, Grey(128)}, {{3, 4}, kWhite}, {{3, 5}, Grey(127)},
        {{2, 5}, Grey(128)}, {{2, 6}, kWhite}, {{2, 7}, Grey(127)}, {{1, 7}, Grey(128)},
        {{1, 8}, kWhite}, {{1, 9}, Grey(127)}, {{0, 9}, Grey(128)}, {{0, 10}, kWhite}}},
      // Horizontal, vertical and diagonal lines in full colour only.
      {"horizontal", 6, 1, 1, 1, RGB(1, 2, 3), {kBlack},
       {{{1, 1}, RGB(1, 2, 3)}, {{2, 1}, RGB(1, 2, 3)}, {{3, 1}, RGB(1, 2, 3)}, {{4, 1}, RGB(1, 2, 3)},
        {{5, 1}, RGB(1, 2, 3)}, {{6, 1}, RGB(1, 2, 3)}}},
      {"vertical", 1, 4, 1, 1, RGB(1, 2, 3), {kWhite},
       {{{1, 1}, RGB(1, 2, 3)}, {{1, 2}, RGB(1, 2, 3)}, {{1, 3}, RGB(1, 2, 3)}, {{1, 4}, RGB(1, 2, 3)}}},
      {"diagonal", 1, 4, 4, 1, RGB(1, 2, 3), {kBlack},
       {{{4, 1}, RGB(1, 2, 3)}, {{3, 2}, RGB(1, 2, 3)}, {{2, 3}, RGB(1, 2, 3)}, {{1, 4}, RGB(1, 2, 3)}}},
      {"one point", 2, 2, 2, 2, RGB(1, 2, 3), {kBlack}, {{{2, 2}, RGB(1, 2, 3)}}},
  };
}

// Each case's line drawn by `draw` over the case's rows: every pixel as
// worked out.
template <class Draw>
void ExpectLineCases(Draw draw) {
  for (const LineCase &c : LineCases()) {
    SCOPED_TRACE(c.name);
    Surface s;
    s.FillRows(c.rows);
    draw(s, c);
    s.Expect(c.pixels, c.rows);
  }
}

TEST(AntialiasedLineTest, DibPixels) {
  ExpectLineCases([](Surface &s, const LineCase &c) {
    DrawAntialiasedLineDib(s.Bitmap(), c.x0, c.y0, c.x1, c.y1, c.colour);
  });
}

TEST(AntialiasedLineTest, ContextPixelsAreTheSame) {
  ExpectLineCases([](Surface &s, const LineCase &c) { DrawAntialiasedLine(s.Dc(), c.x0, c.y0, c.x1, c.y1, c.colour); });
}

TEST(AntialiasedLineTest, EitherEndFirstGivesTheSameLine) {
  struct Ends {
    int x0, y0, x1, y1;
  };
  for (const Ends &e : {Ends{0, 10, 5, 0}, Ends{0, 0, 11, 3}, Ends{9, 2, 1, 11}, Ends{11, 11, 0, 7}}) {
    Surface forward, backward;
    DrawAntialiasedLineDib(forward.Bitmap(), e.x0, e.y0, e.x1, e.y1, RGB(250, 120, 30));
    DrawAntialiasedLineDib(backward.Bitmap(), e.x1, e.y1, e.x0, e.y0, RGB(250, 120, 30));
    EXPECT_EQ(forward.Differences(backward), zktest::PixelSet{}) << e.x0 << "," << e.y0;
  }
}

TEST(AntialiasedLineTest, PixelsOutsideTheBitmapAreLeftOut) {
  Surface s;
  DrawAntialiasedLineDib(s.Bitmap(), -30, -7, 40, 20, kWhite);
  DrawAntialiasedLineDib(s.Bitmap(), 5, -1000, 6, 1000, kWhite);
  DrawAntialiasedLineDib(nullptr, 0, 0, 5, 5, kWhite);
  EXPECT_NE(s.At(6, 5), kBlack);
}

}  // namespace

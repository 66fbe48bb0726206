// The time-cycle table: the shifted dates against the calendar, the
// two-digit leap years, dates that cannot be formatted, the base position
// on the time axis, and the table drawn on a surface.
#include "chart/Techfm/CycleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formula/draw/SchemeGuard.h"
#include "tests/support/DibSurface.h"

namespace cycletable_test {

std::string Format(int64_t date, int32_t carry) {
  char text[32];
  FormatCycleDate(text, sizeof text, date, carry);
  return text;
}

std::string Cell(int64_t base, int row, int column) {
  const CycleDateValue v = CycleDate(base, row, column);
  return Format(v.date, v.carry);
}

TEST(CycleTable, EveryCellOfOneBaseDateAgainstTheCalendar) {
  // Base date + trunc(day + offset) - day calendar days, worked out with a
  // calendar library.
  const char *const expected[kCycleRows][kCycleColumns] = {
      {"15-06-06", "15-06-10", "15-08-07", "15-07-09"}, {"15-06-16", "15-06-22", "15-09-13", "15-08-02"},
      {"15-06-24", "15-07-02", "15-10-11", "15-08-21"}, {"15-07-07", "15-07-17", "15-11-24", "15-09-20"},
      {"15-07-22", "15-08-03", "16-01-15", "15-10-24"}, {"15-08-10", "15-08-26", "16-03-24", "15-12-09"},
      {"15-09-04", "15-09-24", "16-06-18", "16-02-04"}, {"15-10-05", "15-10-31", "16-10-05", "16-04-17"},
      {"15-11-14", "15-12-17", "17-02-22", "16-07-19"},
  };
  const int64_t base = CycleBaseDate(PackedMinuteStamp::Make(2015, 5, 12, 10, 30));
  ASSERT_EQ(base, 20150512);
  for (int i = 0; i < kCycleRows; ++i) {
    for (int j = 0; j < kCycleColumns; ++j) {
      SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
      EXPECT_EQ(Cell(base, i, j), expected[i][j]);
    }
  }
  // The worked example: 12 + 25.2 days is day 37 of May, no carry.
  const CycleDateValue example = CycleDate(base, 0, 0);
  EXPECT_EQ(example.date, 20150537);
  EXPECT_EQ(example.carry, 0);
  // 55 x 87.97: hundreds of days travel in the carry.
  const CycleDateValue far = CycleDate(base, 8, 2);
  EXPECT_EQ(far.carry, 6);
  EXPECT_EQ(far.date, 20150564);
}

TEST(CycleTable, FebruaryByTheTwoDigitYear) {
  struct Case {
    int64_t base;
    int row, column;
    const char *text;
  };
  const Case cases[] = {
      {20160220, 0, 0, "16-03-16"},  // leap year: February has 29 days
      {20150220, 0, 0, "15-03-17"},
      {20000220, 0, 0, "00-03-16"},  // 00 is a leap year
      {21000220, 0, 0, "00-03-16"},  // judged on the two digits, so 2100 is one too
      {20191220, 8, 2, "21-10-02"},  // across a year end and a leap February
      {20151231, 0, 1, "16-01-29"},
      {19991220, 0, 0, "00-01-14"},  // the year after 99 is 00
      {20150512, -1, 0, "15-06-06"},  // rows and columns out of range count as 0
      {20150512, 9, 7, "15-06-06"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(Cell(c.base, c.row, c.column), c.text);
  }
}

TEST(CycleTable, DatesThatCannotBeFormattedShowDashes) {
  struct Case {
    int64_t date;
    int32_t carry;
    const char *text;
  };
  const Case cases[] = {
      {20151312, 0, "--"},   // month 13
      {20150012, 0, "--"},   // month 0: a zero or corrupt stamp
      {20150500, 0, "--"},   // day 0
      {0, 0, "--"},
      {-20150512, 0, "--"},
      {20150500, 1, "15-08-08"},  // day 0 with a carry of 100 days
      {20150512, -1, "--"},
      {20150512, 2000000, "--"},  // no cycle of the table carries that far
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(Format(c.date, c.carry), c.text);
  }
  char small[4];
  FormatCycleDate(small, sizeof small, 20150512, 0);
  EXPECT_STREQ(small, "15-");
  FormatCycleDate(nullptr, 10, 20150512, 0);
}

TEST(CycleTable, TheBasePositionCountsOnTheTimeAxis) {
  struct Case {
    const char *what;
    int32_t cursor;
    uint32_t bars, axis;
    bool found;
    uint32_t position;
  };
  const Case cases[] = {
      {"no cursor bar: the newest position", -1, 5, 5, true, 4},
      {"with overlays the axis is longer than the bars", -1, 5, 8, true, 7},
      {"the cursor bar", 3, 5, 8, true, 3},
      {"a cursor past the axis is kept on it", 20, 5, 8, true, 7},
      {"no bars", -1, 0, 8, false, 0},
      {"no axis", 2, 5, 0, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t position = 0;
    EXPECT_EQ(CycleTableBasePosition(c.cursor, c.bars, c.axis, position), c.found);
    if (c.found) {
      EXPECT_EQ(position, c.position);
    }
  }
}

TEST(CycleTable, GeometryFollowsTheFontHeight) {
  struct Case {
    int h;
    CycleTableGeometry g;
  };
  const Case cases[] = {{12, {53, 13, 210, 143}}, {16, {69, 17, 274, 187}}, {9, {41, 10, 162, 110}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.h);
    const CycleTableGeometry g = CycleTableGeometryFor(c.h);
    EXPECT_EQ(g.columnWidth, c.g.columnWidth);
    EXPECT_EQ(g.rowHeight, c.g.rowHeight);
    EXPECT_EQ(g.width, c.g.width);
    EXPECT_EQ(g.height, c.g.height);
  }
}

// Text pixels: the green of COLOR30 dominates (the text may be smoothed
// into the fill).
bool IsTextPixel(COLORREF c) { return GetGValue(c) > 100 && GetRValue(c) < 100 && GetBValue(c) < 120; }

class CycleTablePaint : public ::testing::Test {
 protected:
  static constexpr COLORREF kOutside = RGB(90, 90, 90);
  static constexpr COLORREF kFill = RGB(10, 20, 30);
  static constexpr COLORREF kFrame = RGB(200, 0, 0);
  static constexpr COLORREF kText = RGB(0, 255, 0);

  void SetUp() override {
    painttest::SchemeGuard::SetColour(1, kFill);
    painttest::SchemeGuard::SetColour(13, kFrame);
    painttest::SchemeGuard::SetColour(30, kText);
    painttest::SchemeGuard::SetFont(10, 0, 12, "宋体");
  }

  // Whether any text pixel lies in [x0, x1) x [y0, y1).
  bool TextIn(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (IsTextPixel(surface.At(x, y))) return true;
    return false;
  }

  painttest::SchemeGuard scheme;
  zktest::DibSurface surface{260, 180, kOutside};
};

TEST_F(CycleTablePaint, TwelvePixelFontGivesATable210By143) {
  const int left = 5, top = 7;
  const RECT r = DrawTimeCycleTable(surface.Dc(), left, top, 20150512);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, left + 210);
  EXPECT_EQ(r.bottom, top + 143);
  // The outline on all four sides, nothing outside it.
  for (auto [x, y] : {std::pair{5, 7}, {214, 7}, {5, 149}, {214, 149}, {100, 7}, {100, 149}, {5, 80}, {214, 80}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(surface.At(x, y), kFrame);
  }
  for (auto [x, y] : {std::pair{4, 7}, {215, 7}, {5, 6}, {5, 150}, {215, 150}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(surface.At(x, y), kOutside);
  }
  // The fill where no text goes: left of the base date and in the margins.
  EXPECT_EQ(surface.At(6, 8), kFill);
  EXPECT_EQ(surface.At(213, 148), kFill);
  // Every row holds text: the base date from 1.5 columns in, the captions
  // and the nine rows of dates from each column's left.
  const int w = 53, rh = 13;
  EXPECT_TRUE(TextIn(left + 79, top + 1, left + 79 + 2 * w, top + rh));
  EXPECT_FALSE(TextIn(left + 1, top + 1, left + 79, top + rh));
  for (int row = 1; row < kCycleTableRows; ++row) {
    for (int j = 0; j < kCycleColumns; ++j) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(j));
      EXPECT_TRUE(TextIn(left + 2 + j * w, top + row * rh, left + (j + 1) * w, top + (row + 1) * rh));
    }
  }
}

TEST_F(CycleTablePaint, AZeroBaseDateDrawsDashes) {
  DrawTimeCycleTable(surface.Dc(), 0, 0, 0);
  // "--" is narrow: only the start of each date cell holds text.
  EXPECT_TRUE(TextIn(2, 2 * 13, 2 + 20, 3 * 13));
  EXPECT_FALSE(TextIn(2 + 25, 2 * 13, 53, 11 * 13));
}

}  // namespace cycletable_test

// The profit arithmetic of position rows (one formula for every writer of a
// row), the row texts and the order-origin values.
#include "trading/positions/PositionFigures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The memset zeroes every field the helper does not set, so averages, dates and flags start at 0.
InvestorPosition_Lite Held(char side, int volume, int frozen, double open, double hold) {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  std::strcpy(p.InstrumentID, "cu2701");
  p.Direction = side;
  p.Volume = volume;
  p.FrozenVolume = frozen;
  p.OpenAvgPrice = open;
  p.HoldAvgPrice = hold;
  return p;
}

TEST(PositionFiguresTest, FloatingProfitIsTaxedAlikeOnBothSidesAndHoldingProfitNever) {
  struct Case {
    char side;
    int volume, multiple;
    double open, hold, price, tax;
    double floating, holding;
  };
  // In row 1, floating is (86500 - 86000) * 2 * 5 = 5000 and holding is (86500 - 86100) * 10 =
  // 4000. Tax 10 turns 5000 into 4500 and, for the short, 4000 into 3600. Holding is untouched
  // either way. With a holding average of 0, holding is 5990 * 3 * 10.
  const Case cases[] = {
      {'2', 2, 5, 86000, 86100, 86500, 0, 5000, 4000},
      {'3', 2, 5, 86000, 86100, 86500, 0, -5000, -4000},
      {'2', 2, 5, 86000, 86100, 86500, 10, 4500, 4000},
      {'3', 4, 10, 6000, 6000, 5900, 10, 3600, 4000},
      {'3', 1, 300, 4000.2, 4000, 4000.2, 5, 0, -60},
      {'2', 3, 10, 6000, 0, 5990, 0, -300, 5990 * 30.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.side << " tax " << c.tax << " price " << c.price);
    const PositionProfit p = ComputePositionProfit(c.side, c.volume, c.multiple, c.open, c.hold, c.price, c.tax);
    EXPECT_NEAR(p.floating, c.floating, 1e-6);
    EXPECT_NEAR(p.holding, c.holding, 1e-6);
  }
}

TEST(PositionFiguresTest, RowTexts) {
  struct Case {
    const char *name;
    InvestorPosition_Lite p;
    int multiple;
    bool hasPrice;
    double price;
    double tax;
    PositionRowTexts expect;
  };
  // Closable is volume less frozen, e.g. 3 - 1 = 2. The long's floating is (86250 - 86000) * 15 =
  // 3750. With tax, the short's floating is (6000.25 - 5990) * 20 = 205, less 10% = 184.5. A
  // multiple of 0 or a volume of 0 blanks the price texts.
  const Case cases[] = {
      {"long with a price", Held('2', 3, 1, 86000, 86100.5), 5, true, 86250, 0,
       {"3", "2", "86000", "86100.5", "3750", "2242.5"}},
      {"short with tax", Held('3', 2, 0, 6000.25, 6000), 10, true, 5990, 10, {"2", "2", "6000.25", "6000", "184.5", "200"}},
      {"no price: no profits", Held('2', 1, 0, 4000, 4000), 300, false, 0, 0, {"1", "1", "4000", "4000", "", ""}},
      {"no holding average", Held('2', 1, 0, 4000, 0), 300, true, 4001, 0, {"1", "1", "4000", "", "300", ""}},
      {"not tradable", Held('2', 1, 0, 4000, 4000), 0, true, 4001, 0, {"1", "1", "", "", "", ""}},
      {"nothing held", Held('2', 0, 0, 4000, 4000), 300, true, 4001, 0, {"0", "0", "", "", "", ""}},
      {"over-frozen shows below 0", Held('3', 1, 2, 4000, 4000), 300, true, 4000, 0, {"1", "-1", "4000", "4000", "0", "0"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const PositionRowTexts row = FormatPositionRow(c.p, c.multiple, c.hasPrice, c.price, c.tax);
    EXPECT_EQ(row.volume, c.expect.volume);
    EXPECT_EQ(row.closable, c.expect.closable);
    EXPECT_EQ(row.openAvg, c.expect.openAvg);
    EXPECT_EQ(row.holdAvg, c.expect.holdAvg);
    EXPECT_EQ(row.floating, c.expect.floating);
    EXPECT_EQ(row.holding, c.expect.holding);
  }
}

TEST(PositionFiguresTest, OrderOriginValues) {
  struct Case {
    const char *text;
    bool ok;
    double stop, trail, target;
  };
  // The text must hold exactly three numbers (stop, trail, target), with spaces allowed around
  // them. It fails on too few, too many, non-numeric, empty or all-zero values.
  const Case cases[] = {
      {"3000,0,3100", true, 3000, 0, 3100},
      {"3000, 2.5 ,0", true, 3000, 2.5, 0},
      {"0,5,3100", true, 0, 0, 3100},     // a trail without a stop does not count
      {"0.00001,0,0", false, 0, 0, 0},    // below the set threshold
      {"0,0,0", false, 0, 0, 0},
      {"3000,0", false, 0, 0, 0},
      {"3000,0,3100,1", false, 0, 0, 0},
      {"abc,1,2", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    OrderOriginStops s;
    EXPECT_EQ(ParseOrderOrigin(c.text, &s), c.ok);
    // The stop values are only defined on a successful parse.
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(s.stop, c.stop);
    EXPECT_DOUBLE_EQ(s.trail, c.trail);
    EXPECT_DOUBLE_EQ(s.target, c.target);
  }
}

}  // namespace

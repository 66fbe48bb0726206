// Frozen volumes over a table of working and ended orders against positions
// split into today's and earlier parts.
#include "trading/positions/FrozenVolumes.h"

#include <gtest/gtest.h>

#include "tests/trading/returns/BookTestSupport.h"

namespace {

using booktest::Order;
using booktest::Position;

// Each case below starts from a fresh book with three positions of one code and one order for 3
// units. The positions hold 2 units (long earlier, date 1 on cu2701 and date 0 on sr705), 4 (long
// today, date 2) and 5 (short).
class FrozenVolumesTest : public booktest::BookTest {};

TEST_F(FrozenVolumesTest, WholeRecomputeByOffsetExchangeAndPart) {
  struct Case {
    const char *name;
    const char *code;
    char direction;
    char offset;
    char status;
    // The order's working volume is the ordered 3 less this, e.g. 3 - 2 = 1 in the partly traded
    // case.
    int traded;  // of 3 ordered
    int expect[3];  // frozen of: long earlier (date 1 or 0), long today (date 2), short
  };
  // In "older holdings first" the close of 3 fills the earlier part's 2 and runs 1 into today's
  // part, giving {2, 1, 0}.
  const Case cases[] = {
      {"close today on a separate exchange: today's part", "cu2701", '1', '3', '3', 0, {0, 3, 0}},
      {"close on a separate exchange: earlier part", "cu2701", '1', '1', '3', 0, {3, 0, 0}},
      {"close yesterday counts as close", "cu2701", '1', '4', '3', 0, {3, 0, 0}},
      {"close today first: every part", "cu2701", '1', '6', '3', 0, {3, 3, 0}},
      {"partly traded and queueing: the rest", "cu2701", '1', '1', '1', 2, {1, 0, 0}},
      {"all traded: nothing", "cu2701", '1', '1', '0', 3, {0, 0, 0}},
      {"cancelled: nothing", "cu2701", '1', '1', '5', 1, {0, 0, 0}},
      {"not queueing: nothing", "cu2701", '1', '1', '2', 1, {0, 0, 0}},
      {"a buy closes the short", "cu2701", '0', '1', '3', 0, {0, 0, 3}},
      {"an open freezes nothing", "cu2701", '1', '0', '3', 0, {0, 0, 0}},
      {"close today on a plain exchange: earlier part", "sr705", '1', '3', '3', 0, {3, 0, 0}},
      {"older holdings first: earlier part, then today's", "cu2701", '1', '5', '3', 0, {2, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    positions.Clear();
    orders.Clear();
    // Only cu2701 is split into date-1 and date-2 parts. The sr705 earlier position takes date 0,
    // so a close today there falls on the earlier part.
    const bool split = std::strcmp(c.code, "cu2701") == 0;
    positions.Add(Position(c.code, '2', split ? 1 : 0, 2, 100));
    positions.Add(Position(c.code, '2', 2, 4, 100));
    positions.Add(Position(c.code, '3', split ? 1 : 0, 5, 100));
    // The stale 9 would survive any case expecting a 0 short unless each position's frozen volume
    // is reset before orders are summed.
    positions.GetData()[2].FrozenVolume = 9;  // stale: cleared first
    // The arguments are id, code, direction, offset, price, volume, traded and status. Only
    // statuses '1' and '3' freeze anything in these cases.
    orders.Add(Order("1", c.code, c.direction, c.offset, 100, 3, c.traded, c.status));
    RecomputeFrozenVolumes(orders, positions);
    EXPECT_EQ(P(0).FrozenVolume, c.expect[0]);
    EXPECT_EQ(P(1).FrozenVolume, c.expect[1]);
    EXPECT_EQ(P(2).FrozenVolume, c.expect[2]);
  }
}

TEST_F(FrozenVolumesTest, OtherHedgeFlagsAndInstrumentsAreNotFrozen) {
  positions.Add(Position("sr705", '2', 0, 5, 100));
  CZenkOrderField hedge = Order("1", "sr705", '1', '1', 100, 2, 0, '3');
  hedge.HedgeFlag = '3';
  orders.Add(hedge);
  orders.Add(Order("2", "sr706", '1', '1', 100, 2, 0, '3'));
  // Expected 1 is this order alone. The hedge-flag order and sr706 add nothing, while SR705
  // matches sr705 despite the case.
  orders.Add(Order("3", "SR705", '1', '1', 100, 1, 0, '3'));  // same code, other case
  RecomputeFrozenVolumes(orders, positions);
  EXPECT_EQ(P(0).FrozenVolume, 1);
}

// Whole sum: order 1 freezes 2 and order 3 freezes 1 of the earlier part (3). Order 2 freezes 2 -
// 1 = 1 of today's part. Order 4 is fully traded.
TEST_F(FrozenVolumesTest, OneOrdersRecomputeAgreesWithTheWholeOne) {
  positions.Add(Position("cu2701", '2', 1, 4, 100));
  positions.Add(Position("cu2701", '2', 2, 3, 100));
  orders.Add(Order("1", "cu2701", '1', '1', 100, 2, 0, '3'));
  orders.Add(Order("2", "cu2701", '1', '3', 100, 2, 1, '1'));
  orders.Add(Order("3", "cu2701", '1', '4', 100, 1, 0, '3'));
  orders.Add(Order("4", "cu2701", '1', '1', 100, 5, 5, '0'));
  RecomputeFrozenVolumes(orders, positions);
  const int earlier = P(0).FrozenVolume;
  const int today = P(1).FrozenVolume;
  EXPECT_EQ(earlier, 3);
  EXPECT_EQ(today, 1);
  // Restoring both 3 and 1 from order 1 alone shows the per-order recompute sums every order of
  // the positions it touches, not just its own volume.
  positions.GetData()[0].FrozenVolume = positions.GetData()[1].FrozenVolume = 0;
  EXPECT_TRUE(RecomputeOrderFrozenVolumes(orders.GetData()[0], orders, positions));
  EXPECT_EQ(P(0).FrozenVolume, earlier);
  EXPECT_EQ(P(1).FrozenVolume, today);
  // An opening order closes nothing and changes nothing.
  EXPECT_FALSE(RecomputeOrderFrozenVolumes(Order("5", "cu2701", '1', '0', 100, 1, 0, '3'), orders, positions));
}

// zz001 is not in the contract table, so the close-today offset '3' freezes the date-0 position as
// an ordinary close would.
TEST_F(FrozenVolumesTest, ACloseTodayOrderOfAContractNotInTheTableCountsAsClose) {
  positions.Add(Position("zz001", '2', 0, 4, 100));
  orders.Add(Order("1", "zz001", '1', '3', 100, 2, 0, '3'));
  EXPECT_TRUE(RecomputeOrderFrozenVolumes(orders.GetData()[0], orders, positions));
  EXPECT_EQ(P(0).FrozenVolume, 2);
}

}  // namespace

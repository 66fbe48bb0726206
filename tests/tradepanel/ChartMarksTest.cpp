// The chart marks of the user's positions and working orders: their byte
// layout, the capacity, the instrument test, the link-port peer before the
// trade login, and the price a chart click writes.
#include "trading/panel/OrderEntry/ChartMarks.h"

#include <gtest/gtest.h>

#include "tests/tradepanel/OrderEntrySupport.h"

namespace {

using ordertest::ContractScope;
using ordertest::Fill;
using ordertest::Handle;
using ordertest::Order;
using ordertest::Position;

template <typename T>
int32_t IntAt(const T &record, size_t offset) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

template <typename T>
bool ZeroAt(const T &record, size_t offset, size_t size) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
  for (size_t i = 0; i < size; ++i)
    if (bytes[offset + i] != 0) return false;
  return true;
}

TEST(ChartMarksTest, TheMarksAreLittleEndianRecordsAtFixedOffsets) {
  InvestorPosition_Lite p = Position("cu2701", '3', 2, 7);
  p.OpenAvgPrice = 3512.4;
  const PositionMarkRecord pm = MakePositionMark(p, 5);
  const auto *pb = reinterpret_cast<const char *>(&pm);
  EXPECT_TRUE(ZeroAt(pm, 0, 16));
  EXPECT_STREQ(pb + 16, "cu2701");
  EXPECT_EQ(pb[48], '1');  // short
  EXPECT_EQ(pb[49], 2);
  EXPECT_TRUE(ZeroAt(pm, 50, 2));
  EXPECT_EQ(IntAt(pm, 52), 7);
  EXPECT_EQ(IntAt(pm, 56), 3512400);
  EXPECT_EQ(IntAt(pm, 60), 5);
  EXPECT_EQ(MakePositionMark(Position("cu2701", '2', 0, 1), 5).Direction, '0');

  CZenkOrderField o = Order("cu2701", "000123", '1', '3', 9, 4, 3499.8);
  o.OffsetFlag = '3';
  const OrderMarkRecord om = MakeOrderMark(o);
  const auto *ob = reinterpret_cast<const char *>(&om);
  EXPECT_TRUE(ZeroAt(om, 0, 4));
  EXPECT_EQ(std::string(ob + 4, 4), "SHFE");
  EXPECT_TRUE(ZeroAt(om, 12, 4));
  EXPECT_STREQ(ob + 16, "cu2701");
  EXPECT_EQ(IntAt(om, 48), 123);
  EXPECT_EQ(ob[52], '1');
  EXPECT_EQ(ob[53], '3');
  EXPECT_EQ(IntAt(om, 56), 9);
  EXPECT_EQ(IntAt(om, 60), 4);
  EXPECT_EQ(IntAt(om, 64), 3499800);
}

TEST(ChartMarksTest, ACodeThatFillsItsWholeFieldStaysTerminatedInTheMark) {
  InvestorPosition_Lite p = Position("", '2', 0, 1);
  std::memset(p.InstrumentID, 'A', sizeof p.InstrumentID);  // no NUL
  const PositionMarkRecord pm = MakePositionMark(p, 1);
  EXPECT_EQ(strnlen(pm.Code, sizeof pm.Code), 31u);
  EXPECT_EQ(pm.Direction, '0');
}

class CollectMarksTest : public ::testing::Test {
 protected:
  CollectMarksTest() : scope_({{"cu2701", "SHFE", 1, 1, 0, 0, 1, 7, 5}, {"al2701", "SHFE", 1, 1, 0, 0, 1, 8, 5}}) {
    std::memset(positionSlots, 0x5A, sizeof positionSlots);
    std::memset(orderSlots, 0x5A, sizeof orderSlots);
    slots = MarkSlots{positionSlots, 4, orderSlots, 4};
    lists.loggedIn = true;
    lists.positions = &positions;
    lists.orders = &orders;
  }
  bool Untouched(const PositionMarkRecord &m) { return IntAt(m, 52) == 0x5A5A5A5A; }
  bool Untouched(const OrderMarkRecord &m) { return IntAt(m, 56) == 0x5A5A5A5A; }

  ContractScope scope_;
  EArray<InvestorPosition_Lite> positions{8};
  EArray<CZenkOrderField> orders{8};
  PositionMarkRecord positionSlots[4];
  OrderMarkRecord orderSlots[4];
  MarkSlots slots;
  MarkLists lists;
};

TEST_F(CollectMarksTest, SixPositionsGiveTheFirstFourOfTheInstrumentInListOrder) {
  const STKPTR cu = Handle(1, 7), al = Handle(1, 8);
  Fill(positions, {Position("cu2701", '2', 1, 1, 0, '1', cu), Position("al2701", '2', 1, 50, 0, '1', al),
                   Position("cu2701", '3', 2, 2, 0, '1', cu), Position("cu2701", '2', 2, 3, 0, '1', cu),
                   Position("cu2701", '3', 1, 4, 0, '1', cu), Position("cu2701", '2', 0, 5, 0, '1', cu),
                   Position("cu2701", '3', 0, 6, 0, '1', cu)});
  CollectChartTradeMarks("cu2701", "", cu, lists, slots);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(positionSlots[i].Volume, i + 1);
    EXPECT_EQ(positionSlots[i].VolumeMultiple, 5);
  }
  EXPECT_TRUE(Untouched(orderSlots[0]));  // no orders
}

TEST_F(CollectMarksTest, WorkingOrdersOfEitherCodeAreMarked) {
  const STKPTR cu = Handle(1, 7);
  Fill(orders, {Order("cu2701", "1", '0', '3', 2, 0), Order("cu2701", "2", '0', '0', 2, 2),  // all traded
                Order("CU2701", "3", '1', '1', 4, 1), Order("cu2701", "4", '0', '5', 2, 0),  // cancelled
                Order("cu701", "5", '0', 'p', 1, 0),  // kept, under the short code
                Order("al2701", "6", '0', '3', 1, 0)});
  CollectChartTradeMarks("cu2701", "cu701", cu, lists, slots);
  EXPECT_EQ(orderSlots[0].OrderNumber, 1);
  EXPECT_EQ(orderSlots[1].OrderNumber, 3);
  EXPECT_EQ(orderSlots[2].OrderNumber, 5);
  EXPECT_TRUE(Untouched(orderSlots[3]));
}

TEST_F(CollectMarksTest, AnotherInstrumentOrAnUnknownContractFillsNothing) {
  const STKPTR cu = Handle(1, 7);
  Fill(positions, {Position("cu2701", '2', 1, 1, 0, '1', cu)});
  Fill(orders, {Order("cu2701", "1", '0', '3', 2, 0)});
  CollectChartTradeMarks("cu2701", "", Handle(1, 8), lists, slots);  // the contract is not of this instrument
  CollectChartTradeMarks("zz2701", "", cu, lists, slots);
  EXPECT_TRUE(Untouched(positionSlots[0]));
  EXPECT_TRUE(Untouched(orderSlots[0]));
  // The second code finds the contract when the first does not.
  CollectChartTradeMarks("zz2701", "cu2701", cu, lists, slots);
  EXPECT_EQ(positionSlots[0].Volume, 1);
  EXPECT_EQ(orderSlots[0].OrderNumber, 1);
}

TEST_F(CollectMarksTest, BeforeTheTradeLoginTheMarksAreThePeersOnly) {
  const STKPTR cu = Handle(1, 7);
  Fill(positions, {Position("cu2701", '2', 1, 1, 0, '1', cu)});
  std::string asked;
  lists.loggedIn = false;
  lists.peer = [&](const char *code, const char *other, const MarkSlots &to) {
    asked = std::string(code) + "|" + other + "|" + std::to_string(to.positionRoom) + "|" +
            std::to_string(to.orderRoom);
    to.positions[0] = MakePositionMark(Position("cu2701", '3', 2, 42), 5);
  };
  CollectChartTradeMarks("cu2701", "cu701", cu, lists, slots);
  EXPECT_EQ(asked, "cu2701|cu701|4|4");
  EXPECT_EQ(positionSlots[0].Volume, 42);
  EXPECT_TRUE(Untouched(positionSlots[1]));
}

TEST(ChartClickTest, ThePriceGrabModeDecidesTheResetAndThePriceKeepsTheDecimals) {
  struct Case {
    int mode;
    bool simple;
    int offset;
    bool both;
    bool reset;
  } cases[] = {
      {0, true, 2, false, true},  {0, false, 0, true, false}, {1, true, 2, true, true},  {1, true, 3, true, false},
      {1, true, 0, false, false}, {1, true, -1, false, true}, {2, true, -1, true, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChartClickResets(c.mode, c.simple, c.offset, c.both), c.reset) << c.mode << c.offset << c.both;
  EXPECT_EQ(ChartPriceText(3512.4, 1), "3512.4");
  EXPECT_EQ(ChartPriceText(3512.4, 0), "3512");
  EXPECT_EQ(ChartPriceText(0.125, 3), "0.125");
}

}  // namespace

// The trading records: their byte layouts are checked at compile time in
// the header; here the conversions, the order merge rule, the lists and the
// trading-account block.
#include "trading/records/TradeRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Returns a T with every byte zero, so each char array starts as an empty string and each number
// as zero; the tests then set only the fields they check, and any field a conversion forgets shows
// up as a zero or an empty text.
template <typename T>
T Zeroed() {
  T value;
  std::memset(static_cast<void *>(&value), 0, sizeof value);
  return value;
}

// Each text and number set on the compact order is checked again after ConvertCompactOrder, so a
// field that is dropped, swapped with a neighbour or cut short fails exactly one expectation
// below.
TEST(TradeRecordsTest, CompactOrderBecomesAFullOrder) {
  auto c = Zeroed<CZenkCompactOrderField>();
  std::strcpy(c.ExchangeID, "SHFE");
  std::strcpy(c.InstrumentID, "cu2701");
  std::strcpy(c.CarriedA, "A1");
  std::strcpy(c.CarriedB, "B12");
  std::strcpy(c.StatusMsg, "全部成交");
  std::strcpy(c.OrderNo, "123456789012");  // 12 characters, the field's most
  c.Direction = '1';
  c.OffsetFlag = '3';
  c.HedgeFlag = '1';
  std::strcpy(c.SecondRef, "20");
  c.SubmitStatus = '3';
  c.OrderStatus = '0';
  c.PriceKind = '2';
  c.LimitPrice = 86010.0;
  c.VolumeOrdered = 5;
  c.VolumeTraded = 5;
  c.VolumeOpen = 0;
  c.TickStamp = 77;
  c.CarriedValue = -3;
  std::strcpy(c.InsertTime, "21:05:01");
  std::strcpy(c.SecondTime, "21:05:02");
  std::strcpy(c.TradeNo, "T9");
  std::strcpy(c.CarriedC, "C");

  const CZenkOrderField o = ConvertCompactOrder(c);
  EXPECT_STREQ(o.ExchangeID, "SHFE");
  EXPECT_STREQ(o.InstrumentID, "cu2701");
  EXPECT_STREQ(o.CarriedA, "A1");
  EXPECT_STREQ(o.CarriedB, "B12");
  EXPECT_STREQ(o.StatusMsg, "全部成交");
  EXPECT_STREQ(o.OrderNo, "123456789012");
  EXPECT_EQ(o.Direction, '1');
  EXPECT_EQ(o.OffsetFlag, '3');
  EXPECT_EQ(o.HedgeFlag, '1');
  EXPECT_STREQ(o.SecondRef, "20");
  EXPECT_EQ(o.SubmitStatus, '3');
  EXPECT_EQ(o.OrderStatus, '0');
  EXPECT_EQ(o.PriceKind, '2');
  EXPECT_EQ(o.LimitPrice, 86010.0);
  EXPECT_EQ(o.VolumeOrdered, 5);
  EXPECT_EQ(o.VolumeTraded, 5);
  EXPECT_EQ(o.TickStamp, 77u);
  EXPECT_EQ(o.CarriedValue, -3);
  EXPECT_STREQ(o.InsertTime, "21:05:01");
  EXPECT_STREQ(o.SecondTime, "21:05:02");
  EXPECT_STREQ(o.TradeNo, "T9");
  EXPECT_STREQ(o.CarriedC, "C");
}

// Fields filled to their last byte with no NUL must still come out as NUL-terminated texts in the
// full order.
TEST(TradeRecordsTest, TextsWithoutTheirNulAreCutToTheTarget) {
  auto c = Zeroed<CZenkCompactOrderField>();
  std::memset(c.OrderNo, '7', sizeof c.OrderNo);  // no NUL inside the field
  std::memset(c.SecondRef, 'r', sizeof c.SecondRef);
  const CZenkOrderField o = ConvertCompactOrder(c);
  // The expected lengths, 13 and 21 characters, are what the conversion leaves of the filled
  // fields, each followed by the target's NUL.
  EXPECT_EQ(std::string(o.OrderNo), std::string(13, '7'));
  EXPECT_EQ(std::string(o.SecondRef), std::string(21, 'r'));

  char small[4];
  // A target of 4 bytes and a source of 6 characters: 3 characters fit beside the terminating NUL,
  // so "abcdef" becomes "abc".
  CopyTextField(small, sizeof small, "abcdef", 6);
  EXPECT_STREQ(small, "abc");
}

// MakeTradeLite copies the shared fields either way, and its second argument decides whether
// Extra1 and Extra2 come across; ConvertCompactTrade is spot-checked on one text and one number.
TEST(TradeRecordsTest, CompactTradeBecomesAListTrade) {
  auto c = Zeroed<CZenkCompactTradeField>();
  std::strcpy(c.InstrumentID, "m2705");
  std::strcpy(c.OrderNo, "101");
  std::strcpy(c.TradeNo, "555");
  c.Direction = '0';
  std::strcpy(c.SecondRef, "7");
  c.OffsetFlag = '0';
  c.HedgeFlag = '1';
  c.Price = 2950;
  c.Volume = 3;
  std::strcpy(c.TradeTime, "09:30:00");
  c.Extra1 = 1.5;
  c.Extra2 = 2.5;

  const Trade_Lite plain = MakeTradeLite(c, false);
  EXPECT_STREQ(plain.InstrumentID, "m2705");
  EXPECT_STREQ(plain.OrderNo, "101");
  EXPECT_STREQ(plain.TradeNo, "555");
  EXPECT_STREQ(plain.SecondRef, "7");
  EXPECT_EQ(plain.Direction, '0');
  EXPECT_EQ(plain.OffsetFlag, '0');
  EXPECT_EQ(plain.HedgeFlag, '1');
  EXPECT_EQ(plain.Price, 2950);
  EXPECT_EQ(plain.Volume, 3);
  EXPECT_STREQ(plain.TradeTime, "09:30:00");
  // With false the extras stay zero although the source carries 1.5 and 2.5.
  EXPECT_EQ(plain.Extra1, 0);
  EXPECT_EQ(plain.Extra2, 0);
  // The two extra values only from a "TSYS2" system.
  const Trade_Lite tsys2 = MakeTradeLite(c, true);
  EXPECT_EQ(tsys2.Extra1, 1.5);
  EXPECT_EQ(tsys2.Extra2, 2.5);

  const CZenkTradeField full = ConvertCompactTrade(c);
  EXPECT_STREQ(full.TradeNo, "555");
  EXPECT_EQ(full.Volume, 3);
}

// A zeroed full order with only the number, the price and the price kind set, so every other text
// is empty and every other number zero when it is used as a merge source.
CZenkOrderField Order(const char *number, double price, char kind) {
  auto o = Zeroed<CZenkOrderField>();
  std::strcpy(o.OrderNo, number);
  o.LimitPrice = price;
  o.PriceKind = kind;
  return o;
}

// In MergeOrder(target, source) an empty text in the source leaves the target's text in place,
// while volumes, statuses and CarriedValue are copied even when they are zero. A zero price with
// kind '2' keeps the old price and kind; a zero price with kind '1', or a positive price, replaces
// both.
TEST(TradeRecordsTest, MergeKeepsWhatTheSourceDoesNotCarry) {
  CZenkOrderField target = Order("5", 3100, '2');
  std::strcpy(target.InsertTime, "10:00:00");
  std::strcpy(target.ExchangeID, "SHFE");
  std::strcpy(target.StatusMsg, "已报");
  std::strcpy(target.CarriedC, "keep");
  target.VolumeOpen = 4;

  // Price 0 with a limit kind: the existing price and kind stay.
  CZenkOrderField source = Order("5", 0, '2');
  source.VolumeTraded = 2;
  source.OrderStatus = '1';
  source.CarriedValue = 9;
  std::strcpy(source.CarriedA, "");
  MergeOrder(target, source);
  EXPECT_EQ(target.LimitPrice, 3100);
  EXPECT_EQ(target.PriceKind, '2');
  EXPECT_STREQ(target.InsertTime, "10:00:00");  // empty in the source
  EXPECT_STREQ(target.ExchangeID, "SHFE");
  EXPECT_STREQ(target.StatusMsg, "已报");
  EXPECT_STREQ(target.CarriedC, "keep");
  EXPECT_EQ(target.VolumeTraded, 2);
  EXPECT_EQ(target.OrderStatus, '1');
  EXPECT_EQ(target.CarriedValue, 9);  // always copied
  // The source's zero overwrites the target's 4: volumes are copied even when zero, unlike texts.
  EXPECT_EQ(target.VolumeOpen, 0);

  // Price 0 as a market order is a price.
  MergeOrder(target, Order("5", 0, '1'));
  EXPECT_EQ(target.LimitPrice, 0);
  EXPECT_EQ(target.PriceKind, '1');
  // A positive price always is.
  CZenkOrderField priced = Order("5", 3120, '2');
  std::strcpy(priced.InsertTime, "10:01:00");
  MergeOrder(target, priced);
  EXPECT_EQ(target.LimitPrice, 3120);
  EXPECT_STREQ(target.InsertTime, "10:01:00");
}

// AddConverted returns the index of the element it added, so the indexes must run 0 to 299 in
// order while the list grows.
TEST(TradeRecordsTest, TheOrderListGrowsByDoubling) {
  EArray<CZenkOrderField> orders(kOrderListCapacity);
  // 300 orders take two growth steps past the first 128 (128, 256, 512).
  for (int i = 0; i < 300; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", i);
    // ASSERT stops the loop at the first wrong index, so a broken growth step fails once instead
    // of in every later pass.
    ASSERT_EQ(AddConverted(orders, Order(number, 1, '2')), i);
  }
  EXPECT_EQ(orders.GetCount(), 300);
  EXPECT_STREQ(orders.GetData()[299].OrderNo, "299");
  // The element starts cleared: nothing of an earlier use shows through.
  EXPECT_EQ(orders.GetData()[0].VolumeOpen, 0);
}

// MakePositionLite copies the position, writes each of the open and hold prices into both its
// current and its "Earlier" field, and starts with no frozen volume and no Stops.
TEST(TradeRecordsTest, PositionsFromTheAdapter) {
  auto f = Zeroed<CZenkInvestorPositionField>();
  std::memset(f.InstrumentID, 'x', sizeof f.InstrumentID);  // 32 characters, no NUL
  f.Direction = '3';
  f.HedgeFlag = '1';
  f.Volume = 7;
  f.OpenPrice = 100;
  f.HoldPrice = 101;
  std::strcpy(f.Text1, "20261211");
  std::strcpy(f.Text2, "42");
  f.Extra = 3;
  const InvestorPosition_Lite p = MakePositionLite(f);
  // A 32-character source without NUL gives 31 characters, which leaves room in the lite field for
  // its NUL.
  EXPECT_EQ(std::string(p.InstrumentID), std::string(31, 'x'));
  EXPECT_EQ(p.Direction, '3');
  EXPECT_EQ(p.Volume, 7);
  EXPECT_EQ(p.FrozenVolume, 0);
  EXPECT_EQ(p.OpenAvgPrice, 100);
  EXPECT_EQ(p.OpenAvgPriceEarlier, 100);
  EXPECT_EQ(p.HoldAvgPrice, 101);
  EXPECT_EQ(p.HoldAvgPriceEarlier, 101);
  EXPECT_EQ(p.Stops, nullptr);
  EXPECT_EQ(p.Extra, 3);  // the position's margin, from every trade system
  EXPECT_STREQ(p.Text1, "20261211");
  EXPECT_STREQ(p.Text2, "42");
  // No market is loaded: the invalid handle.
  EXPECT_EQ(p.Instrument.market, 255);
  EXPECT_EQ(p.Instrument.kind, 255);
  EXPECT_EQ(p.Instrument.index, 0xFFFF);
}

// The block holds a NUL-terminated path, two raw 8-byte doubles (available, then withdrawable) and
// a NUL-terminated rate text. ParseTradingAccountBlock must read all four, and it must refuse
// every shorter prefix of the same bytes, including the empty one.
TEST(TradeRecordsTest, TradingAccountBlock) {
  std::string block = "\\tmp\\funds.txt";
  block.push_back('\0');
  const double available = 1234.5, withdrawable = 99.25;
  // The doubles are appended as raw bytes in the machine's own layout, which is the layout the
  // parser reads them in.
  block.append(reinterpret_cast<const char *>(&available), 8);
  block.append(reinterpret_cast<const char *>(&withdrawable), 8);
  block += "88.5%";
  block.push_back('\0');
  TradingAccountBlock out;
  ASSERT_TRUE(ParseTradingAccountBlock(block.data(), block.size(), &out));
  EXPECT_EQ(out.path, "\\tmp\\funds.txt");
  EXPECT_EQ(out.available, 1234.5);
  EXPECT_EQ(out.withdrawable, 99.25);
  EXPECT_EQ(out.safetyRate, "88.5%");
  // Cut anywhere before the rate's NUL: refused.
  for (size_t n = 0; n < block.size(); ++n) {
    EXPECT_FALSE(ParseTradingAccountBlock(block.data(), n, &out)) << n;
  }
  // A null block is refused even when its size is given as nonzero.
  EXPECT_FALSE(ParseTradingAccountBlock(nullptr, 10, &out));
}

}  // namespace

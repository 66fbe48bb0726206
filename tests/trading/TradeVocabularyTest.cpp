#include "trading/records/TradeVocabulary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/env/UtilData.h"

namespace {

// The wording switches are process-wide and only ever switched on; each test
// sets them as it needs and puts them back.
class SwitchGuard {
 public:
  SwitchGuard(bool wording, bool yesterday) : wording_(OffsetWordingSwitch), yesterday_(CloseYesterdaySwitch) {
    OffsetWordingSwitch = wording;
    CloseYesterdaySwitch = yesterday;
  }
  ~SwitchGuard() {
    OffsetWordingSwitch = wording_;
    CloseYesterdaySwitch = yesterday_;
  }

 private:
  bool wording_;
  bool yesterday_;
};

TEST(TradeVocabularyTest, OffsetFlagNamesUnderBothSwitches) {
  struct Case {
    char flag;
    const char *plain;            // both switches off
    const char *yesterday;        // close-yesterday switch on
    const char *wordingYesterday; // both on
  };
  const Case cases[] = {
      {'0', "订立", "订立", "开仓"},         {'1', "转让", "转昨", "平昨"},
      {'3', "转今", "转今", "平今"},         {'4', "转昨", "转昨", "平昨"},
      {'6', "转今优先", "转今优先", "转今优先"}, {'2', "订立", "订立", "开仓"},
      {'7', "订立", "订立", "开仓"},         {'x', "订立", "订立", "开仓"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flag);
    {
      SwitchGuard g(false, false);
      EXPECT_STREQ(OffsetFlagName(c.flag), c.plain);
    }
    {
      SwitchGuard g(false, true);
      EXPECT_STREQ(OffsetFlagName(c.flag), c.yesterday);
    }
    {
      SwitchGuard g(true, true);
      EXPECT_STREQ(OffsetFlagName(c.flag), c.wordingYesterday);
    }
  }
  // Wording on, close-yesterday off: the plain close stays 转让.
  SwitchGuard g(true, false);
  EXPECT_STREQ(OffsetFlagName('1'), "转让");
}

TEST(TradeVocabularyTest, OffsetFlagTextAndIndex) {
  {
    SwitchGuard g(false, false);
    EXPECT_EQ(MapOffsetFlagText("订立"), "订立");
    EXPECT_EQ(OffsetFlagIndex("订立"), 0);
    EXPECT_EQ(OffsetFlagIndex("转今"), 1);
    EXPECT_EQ(OffsetFlagIndex("转让"), 2);
    EXPECT_EQ(OffsetFlagIndex("转今优先"), 3);
    EXPECT_EQ(OffsetFlagIndex("转昨"), 4);
    EXPECT_EQ(OffsetFlagIndex("开仓"), -1);
    EXPECT_EQ(OffsetFlagIndex(""), -1);
  }
  SwitchGuard g(true, false);
  EXPECT_EQ(MapOffsetFlagText("订立"), "开仓");
  EXPECT_EQ(MapOffsetFlagText("转今"), "平今");
  EXPECT_EQ(MapOffsetFlagText("转昨"), "平昨");
  EXPECT_EQ(MapOffsetFlagText("转让"), "转让");
  EXPECT_EQ(OffsetFlagIndex("开仓"), 0);
  EXPECT_EQ(OffsetFlagIndex("平今"), 1);
  EXPECT_EQ(OffsetFlagIndex("平昨"), 4);
  EXPECT_EQ(OffsetFlagIndex("订立"), -1);
}

TEST(TradeVocabularyTest, HedgeFlagNames) {
  EXPECT_STREQ(HedgeFlagName('1'), "投机");
  EXPECT_STREQ(HedgeFlagName('2'), "套利");
  EXPECT_STREQ(HedgeFlagName('3'), "保值");
  EXPECT_STREQ(HedgeFlagName('\0'), "投机");
  EXPECT_STREQ(HedgeFlagShortName('1'), "投");
  EXPECT_STREQ(HedgeFlagShortName('2'), "  套");
  EXPECT_STREQ(HedgeFlagShortName('3'), "  保");
}

TEST(TradeVocabularyTest, OrderStatusTextsAndCancellation) {
  struct Case {
    char status;
    char submit;
    int traded;
    const char *text;
    bool cancellable;
  };
  const Case cases[] = {
      {'1', '1', 1, "部分成交，申请撤单", true}, {'1', '2', 1, "部分成交，申请修改", true},
      {'1', '5', 1, "部分成交，拒绝撤单", true}, {'1', '6', 1, "部分成交，拒绝修改", true},
      {'1', '3', 1, "部分成交", true},           {'2', '3', 1, "部分成交 (NQ)", true},
      {'3', '0', 0, "正在申报", true},           {'3', '1', 0, "未成交，申请撤单", true},
      {'3', '2', 0, "未成交，申请修改", true},   {'3', '3', 0, "已申报，未成交", true},
      {'3', '5', 0, "未成交，拒绝撤单", true},   {'3', '6', 0, "未成交，拒绝修改", true},
      {'3', '4', 0, "未成交 (Q)", true},         {'4', '4', 0, "拒绝申报", false},
      {'4', '3', 0, "未成交 (NQ)", true},        {'0', '3', 2, "已成交", false},
      {'5', '3', 3, "部分成交，已撤单", false},  {'5', '3', 0, "未成交，已撤单", false},
      {'a', '0', 0, "正在申报", true},           {'p', '0', 0, "等待申报", true},
      {'z', '0', 0, "未知", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, c.status) + c.submit);
    CZenkOrderField order{};
    order.OrderStatus = c.status;
    order.SubmitStatus = c.submit;
    order.VolumeTraded = c.traded;
    char text[64];
    std::memset(text, 'x', sizeof text);
    GetOrderStatusText(order, text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(IsOrderCancellable(order), c.cancellable);
  }
}

TEST(TradeVocabularyTest, TrimPriceText) {
  const std::pair<const char *, const char *> cases[] = {
      {"12.000", "12"}, {"12.500", "12.5"}, {"0.50", "0.5"},  {"-0.00", "0"},   {"7", "7"},
      {"-0.000", "0"},  {"1.00", "1"},      {".00", "."},   {"3.1400", "3.14"}, {"5.0", "5."},
      {".00", "."},   {"10.20", "10.2"},  {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    char text[32];
    std::strcpy(text, c.first);
    TrimPriceText(text);
    EXPECT_STREQ(text, c.second);
  }
}

TEST(TradeVocabularyTest, RemoveBlanksUsesOneBuffer) {
  const char *first = RemoveBlanks(" a b  c ");
  EXPECT_STREQ(first, "abc");
  const char *second = RemoveBlanks("d e");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "de");
}

Trade_Lite Trade(const char *time, const char *number) {
  Trade_Lite t{};
  std::strcpy(t.TradeTime, time);
  std::strcpy(t.TradeNo, number);
  return t;
}

TEST(TradeVocabularyTest, ATradeTimeOfHoursPastTheIntegerRangeSortsAsANightTime) {
  const uint8_t resort = ResortTrade;
  const int32_t begin = BeginMinute;
  ResortTrade = 1;
  BeginMinute = 1200;
  // Hours far past the night start, as "25:00:00" would be: before a
  // morning time.
  EXPECT_LT(CompareTradesByTime(Trade("51112222", "1"), Trade("3:00:00", "2")), 0);
  EXPECT_LT(CompareTradesByTime(Trade("25:00:00", "1"), Trade("3:00:00", "2")), 0);
  ResortTrade = resort;
  BeginMinute = begin;
}

TEST(TradeVocabularyTest, TradesSortNightSessionFirst) {
  const uint8_t resort = ResortTrade;
  const int32_t begin = BeginMinute;
  ResortTrade = 1;
  BeginMinute = 1200;
  EXPECT_LT(CompareTradesByTime(Trade("21:30:00", "1"), Trade("09:01:00", "2")), 0);
  EXPECT_GT(CompareTradesByTime(Trade("09:01:00", "1"), Trade("23:59:59", "2")), 0);
  EXPECT_LT(CompareTradesByTime(Trade("09:01:00", "1"), Trade("14:59:00", "2")), 0);
  // 19:59 is before the night start: an ordinary time.
  EXPECT_GT(CompareTradesByTime(Trade("19:59:00", "1"), Trade("09:01:00", "2")), 0);
  // Equal times: by the number of the trade number.
  EXPECT_LT(CompareTradesByTime(Trade("10:00:00", "9"), Trade("10:00:00", "10")), 0);
  EXPECT_EQ(CompareTradesByTime(Trade("10:00:00", "10"), Trade("10:00:00", "10")), 0);
  ResortTrade = 0;
  EXPECT_GT(CompareTradesByTime(Trade("21:30:00", "1"), Trade("09:01:00", "2")), 0);
  ResortTrade = resort;
  BeginMinute = begin;
}

TEST(TradeVocabularyTest, OrdersPositionsTransfersAndContractsCompare) {
  CZenkOrderField a{}, b{};
  std::strcpy(a.OrderNo, "9");
  std::strcpy(b.OrderNo, "10");
  EXPECT_LT(CompareOrdersByNumber(a, b), 0);
  EXPECT_GT(CompareOrdersByNumber(b, a), 0);

  InvestorPosition_Lite p{}, q{};
  std::strcpy(p.InstrumentID, "CU2701");
  std::strcpy(q.InstrumentID, "cu2701");
  p.Direction = q.Direction = '2';
  EXPECT_EQ(ComparePositions(p, q), 0);
  q.PositionDate = 2;
  EXPECT_LT(ComparePositions(p, q), 0);
  q.Direction = '3';
  q.PositionDate = 0;
  EXPECT_LT(ComparePositions(p, q), 0);
  std::strcpy(q.InstrumentID, "al2701");
  EXPECT_GT(ComparePositions(p, q), 0);

  CZenkTransferDetailField x{}, y{};
  std::strcpy(x.Text112, "ABC");
  std::strcpy(y.Text112, "abd");
  EXPECT_LT(CompareTransferDetails(x, y), 0);
  std::strcpy(y.Text112, "abc");
  EXPECT_EQ(CompareTransferDetails(x, y), 0);

  CContractInfo c{}, d{};
  c.Instrument.market = 1;
  c.Instrument.kind = 5;
  c.Instrument.index = 9;
  d.Instrument = c.Instrument;
  EXPECT_EQ(CompareContracts(c, d), 0);
  d.Instrument.index = 10;
  EXPECT_LT(CompareContracts(c, d), 0);
  d.Instrument.kind = 4;
  EXPECT_GT(CompareContracts(c, d), 0);
  d.Instrument.market = 2;
  EXPECT_LT(CompareContracts(c, d), 0);
}

}  // namespace

// The trading road end to end against the simulated broker: orders placed
// through the order submission, the broker's pushes handled by the trade
// session's dispatcher one message at a time, and the orders, trades and
// positions lists compared with what the broker holds.
#include <algorithm>
#include <cmath>

#include "tests/trading/EndToEndHarness.h"
#include "trading/positions/PositionFigures.h"

namespace {

// Monday 14 December 2026, inside the morning session of every exchange.
using tradingtest::kMorning;

class EndToEndTest : public e2e::EndToEndHarness {
 protected:
  // After every message: no position shows more closable than the broker
  // holds for it.
  void WatchClosable(const char *code) {
    afterMessage = [this, code] {
      for (char side : {'2', '3'}) {
        const Held h = Terminal(code, side);
        if (h.parts == 0) continue;
        const int held = BrokerHeld(code, side);
        EXPECT_LE(h.volume - h.frozen, held) << code << " " << side;
        ++checks;
      }
    };
  }

  // The order's statuses in the list after each of its returns, repeats
  // dropped.
  std::string StatusesOf(const std::string &number) {
    std::string s;
    for (const auto &[no, status] : host->statuses) {
      if (no == number && (s.empty() || s.back() != status)) s += status;
    }
    return s;
  }

  double LastPrice(const std::string &code) {
    const std::string quote = Control("price", code);
    const size_t at = quote.find("last=");
    return at == std::string::npos ? 0 : std::atof(quote.c_str() + at + 5);
  }

  double Funds(const std::string &name) {
    const std::string text = Control("funds");
    const size_t at = text.find(name + "=");
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + name.size() + 1);
  }

  int checks = 0;
};

TEST_F(EndToEndTest, ALimitBuyRestsAndFillsInTwoParts) {
  Configure("8401", {"Balance=1000000", "Position1=m2705,DCE,2,1,2,2900"});
  ASSERT_EQ(Control("set-price", "m2705 3000 2999 3001 3200 2800"), "");
  ASSERT_EQ(Control("clock", kMorning), "");
  Login("8401");
  ASSERT_EQ(Terminal("m2705", '2').volume, 2);
  WatchClosable("m2705");

  // Below the ask: it rests.
  ASSERT_EQ(Submit("m2705", true, '0', "2990", 3), 1) << boxes.back();
  const std::string number = submitter_->LastOrderNo();
  ASSERT_FALSE(number.empty());
  ASSERT_NE(FindOrder(number), nullptr);
  EXPECT_EQ(FindOrder(number)->OrderStatus, '3');
  EXPECT_EQ(TradesOf(number), 0);

  // The book crosses it: 2 of 3 at its limit, then the rest.
  ASSERT_EQ(Control("partial", "2"), "");
  ASSERT_EQ(Control("set-price", "m2705 2985 2984 2985 3200 2800"), "");
  Settle();
  EXPECT_EQ(FindOrder(number)->OrderStatus, '1');
  EXPECT_EQ(FindOrder(number)->VolumeTraded, 2);
  EXPECT_EQ(TradesOf(number), 1);
  EXPECT_EQ(Terminal("m2705", '2').volume, 4);
  ASSERT_EQ(Control("match"), "");
  Settle();
  EXPECT_EQ(FindOrder(number)->OrderStatus, '0');
  EXPECT_EQ(FindOrder(number)->VolumeTraded, 3);
  EXPECT_EQ(TradesOf(number), 2);
  EXPECT_EQ(StatusesOf(number), "310");

  // One position, its average weighted by volume, as much as the broker holds.
  ASSERT_EQ(Terminal("m2705", '2').parts, 1);
  const InvestorPosition_Lite *p = Part("m2705", '2', 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Volume, 5);
  EXPECT_DOUBLE_EQ(p->OpenAvgPrice, (2 * 2900 + 3 * 2990) / 5.0);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 5);

  // A close of 4 resting, then filling in two parts: between any two
  // messages the closable volume stays within what is held.
  const std::string close = Insert("m2705", 3050, 4, '1', '1');
  ASSERT_FALSE(close.empty());
  EXPECT_EQ(Part("m2705", '2', 0)->FrozenVolume, 4);
  ASSERT_EQ(Control("partial", "3"), "");
  ASSERT_EQ(Control("set-price", "m2705 3060 3060 3061 3200 2800"), "");
  Settle();
  ASSERT_EQ(Control("match"), "");
  Settle();
  EXPECT_EQ(FindOrder(close)->OrderStatus, '0');
  ASSERT_NE(Part("m2705", '2', 0), nullptr);
  EXPECT_EQ(Part("m2705", '2', 0)->Volume, 1);
  EXPECT_EQ(Part("m2705", '2', 0)->FrozenVolume, 0);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 1);
  EXPECT_GT(checks, 8);

  // What is left is the newest open (the broker closes the oldest lots): the
  // terminal's average and profit agree with the broker's.
  EXPECT_DOUBLE_EQ(Part("m2705", '2', 0)->OpenAvgPrice, 2990);
  const CContractInfo *contract = FindContractInfo("m2705");
  ASSERT_NE(contract, nullptr);
  const double last = LastPrice("m2705");
  ASSERT_GT(last, 0);
  const PositionProfit profit =
      ComputePositionProfit('2', 1, contract->VolumeMultiple, Part("m2705", '2', 0)->OpenAvgPrice, 2990, last, 0);
  EXPECT_NEAR(profit.floating, Funds("positionprofit"), 0.01);

  // A refresh of the positions brings the same.
  ASSERT_EQ(TraderDllApi.QueryInvestorPosition(1), 0);
  Settle();
  ASSERT_EQ(Terminal("m2705", '2').parts, 1);
  EXPECT_EQ(Part("m2705", '2', 0)->Volume, 1);
  EXPECT_DOUBLE_EQ(Part("m2705", '2', 0)->OpenAvgPrice, 2990);
  ExpectEveryRecordHandedBack();
}

TEST_F(EndToEndTest, CloseTodayOnASeparateExchangeAndOnAPlainOne) {
  Configure("8402", {"Balance=1000000", "Position1=cu2701,SHFE,2,1,2,85000", "Position2=m2705,DCE,2,1,2,2900"});
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  ASSERT_EQ(Control("set-price", "m2705 3000 2999 3001 3200 2800"), "");
  ASSERT_EQ(Control("clock", kMorning), "");
  Login("8402");
  WatchClosable("cu2701");
  // Held from earlier days: the separate exchange's part is the earlier one.
  ASSERT_NE(Part("cu2701", '2', 1), nullptr);
  EXPECT_EQ(Terminal("cu2701", '2').parts, 1);
  ASSERT_NE(Part("m2705", '2', 0), nullptr);

  // One of today on each.
  ASSERT_EQ(Submit("cu2701", true, '0', "86010", 1), 1);
  ASSERT_EQ(Submit("m2705", true, '0', "3001", 1), 1);
  ASSERT_NE(Part("cu2701", '2', 2), nullptr);
  EXPECT_EQ(Part("cu2701", '2', 1)->Volume, 2);
  EXPECT_EQ(Part("cu2701", '2', 2)->Volume, 1);
  EXPECT_DOUBLE_EQ(Part("cu2701", '2', 2)->OpenAvgPrice, 86010);
  EXPECT_EQ(Terminal("m2705", '2').parts, 1);
  EXPECT_EQ(Part("m2705", '2', 0)->Volume, 3);

  // A resting close-today freezes only today's part on the separate
  // exchange, and the whole position on the plain one.
  const std::string cuClose = Insert("cu2701", 86500, 1, '1', '3');
  ASSERT_FALSE(cuClose.empty());
  EXPECT_EQ(Part("cu2701", '2', 2)->FrozenVolume, 1);
  EXPECT_EQ(Part("cu2701", '2', 1)->FrozenVolume, 0);
  const std::string mClose = Insert("m2705", 3050, 1, '1', '3');
  ASSERT_FALSE(mClose.empty());
  EXPECT_EQ(Part("m2705", '2', 0)->FrozenVolume, 1);
  for (const std::string &number : {cuClose, mClose}) {
    CZenkOrderField order = *FindOrder(number);
    ASSERT_EQ(TraderDllApi.OrderAction(&order, "手工撤单"), 0);
    Settle();
    EXPECT_EQ(FindOrder(number)->OrderStatus, '5');
  }
  EXPECT_EQ(Part("cu2701", '2', 2)->FrozenVolume, 0);
  EXPECT_EQ(Part("m2705", '2', 0)->FrozenVolume, 0);

  // Close today on the separate exchange takes today's part only.
  ASSERT_EQ(Submit("cu2701", false, '3', "85990", 1), 1);
  EXPECT_EQ(Part("cu2701", '2', 2), nullptr);
  ASSERT_NE(Part("cu2701", '2', 1), nullptr);
  EXPECT_EQ(Part("cu2701", '2', 1)->Volume, 2);
  EXPECT_DOUBLE_EQ(Part("cu2701", '2', 1)->OpenAvgPrice, 85000);
  EXPECT_EQ(Control("lots", "cu2701"), "21 E 2@85000/85000 #Y1;");
  // Nothing of today is left to close today: the broker refuses.
  std::string refusal;
  EXPECT_TRUE(Insert("cu2701", 85990, 1, '1', '3', &refusal).empty());
  EXPECT_EQ(refusal, "超过可转今数量");
  EXPECT_EQ(Terminal("cu2701", '2').volume, 2);

  // On the plain exchange close today is sent as a close; the broker takes
  // the oldest lot, and the terminal keeps the same average.
  ASSERT_EQ(Submit("m2705", false, '3', "2999", 1), 1);
  EXPECT_EQ(FindOrder(submitter_->LastOrderNo())->OffsetFlag, '1');
  ASSERT_EQ(Terminal("m2705", '2').parts, 1);
  EXPECT_EQ(Part("m2705", '2', 0)->Volume, 2);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 2);
  EXPECT_DOUBLE_EQ(Part("m2705", '2', 0)->OpenAvgPrice, (2900 + 3001) / 2.0);
  // A close today sent straight to the broker closes there too.
  ASSERT_FALSE(Insert("m2705", 2999, 1, '1', '3').empty());
  EXPECT_EQ(Part("m2705", '2', 0)->Volume, 1);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 1);
  EXPECT_DOUBLE_EQ(Part("m2705", '2', 0)->OpenAvgPrice, 3001);
  ExpectEveryRecordHandedBack();
}

TEST_F(EndToEndTest, AnOrderRefusedOutsideTradingTimeIsKeptAndSentOnceAtTheOpening) {
  Configure("8403", {"Balance=1000000"});
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  ASSERT_EQ(Control("clock", "20261214 085000"), "");
  Login("8403");

  // Refused; the user keeps it for the opening.
  boxes.clear();
  ASSERT_EQ(Submit("cu2701", true, '0', "85900", 1), 1);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().find("不是交易时间"), std::string::npos) << boxes.back();
  const auto keptOrders = [this] {
    int n = 0;
    for (int i = 0; i < session_->Orders().GetCount(); ++i) n += session_->Orders().GetData()[i].OrderStatus == 'p';
    return n;
  };
  const auto brokerOrders = [this] {
    int n = 0;
    for (int i = 0; i < session_->Orders().GetCount(); ++i) {
      const CZenkOrderField &o = session_->Orders().GetData()[i];
      n += o.OrderStatus != 'p' && std::strcmp(o.InstrumentID, "cu2701") == 0;
    }
    return n;
  };
  EXPECT_EQ(keptOrders(), 1);
  EXPECT_EQ(brokerOrders(), 0);
  EXPECT_TRUE(tree_.Exists("ZenkUser/8403/Pending.dat"));

  // The program starts again before the opening: the order is read back
  // and still waits.
  session_->Logout();
  Settle();
  NewSession();
  ASSERT_EQ(Control("clock", "20261214 085500"), "");
  Login("8403");
  EXPECT_EQ(keptOrders(), 1);
  EXPECT_EQ(brokerOrders(), 0);

  // The exchange opens: sent once.
  ASSERT_EQ(Control("clock", "20261214 090000"), "");
  Settle();
  EXPECT_EQ(keptOrders(), 0);
  EXPECT_EQ(brokerOrders(), 1);
  // Later openings send nothing more.
  ASSERT_EQ(Control("clock", "20261214 101500"), "");
  Settle();
  ASSERT_EQ(Control("clock", "20261214 103000"), "");
  Settle();
  EXPECT_EQ(brokerOrders(), 1);

  // And another start of the program finds nothing kept and one order.
  session_->Logout();
  Settle();
  NewSession();
  Login("8403");
  EXPECT_EQ(keptOrders(), 0);
  EXPECT_EQ(brokerOrders(), 1);
  ExpectEveryRecordHandedBack();
}

TEST_F(EndToEndTest, DuplicateAndReorderedPushesLeaveTheListsRight) {
  Configure("8404", {"Balance=1000000", "Position1=m2705,DCE,2,1,2,2900"});
  ASSERT_EQ(Control("set-price", "m2705 3000 2999 3001 3200 2800"), "");
  ASSERT_EQ(Control("clock", kMorning), "");
  Login("8404");

  struct Step {
    const char *hook;
    const char *kind;
    bool buy;
    int volume;
    int expectHeld;
  };
  const Step steps[] = {
      {"duplicate-next", "22", true, 1, 3},  {"duplicate-next", "21", true, 1, 4},
      {"reorder-next", "22", true, 2, 6},    {"reorder-next", "21", true, 1, 7},
      {"reorder-next", "22", false, 2, 5},   {"duplicate-next", "22", false, 1, 4},
      {"duplicate-next", "", false, 1, 3},
  };
  std::vector<std::string> numbers;
  for (const Step &s : steps) {
    SCOPED_TRACE(std::string(s.hook) + " " + s.kind + (s.buy ? " buy" : " sell"));
    ASSERT_EQ(Control(s.hook, s.kind), "");
    const std::string number = Insert("m2705", s.buy ? 3001 : 2999, s.volume, s.buy ? '0' : '1', s.buy ? '0' : '1');
    ASSERT_FALSE(number.empty());
    numbers.push_back(number);
    const CZenkOrderField *o = FindOrder(number);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->OrderStatus, '0');
    EXPECT_EQ(o->VolumeTraded, s.volume);
    EXPECT_EQ(TradesOf(number), 1);
    EXPECT_EQ(Terminal("m2705", '2').volume, s.expectHeld);
    EXPECT_EQ(Terminal("m2705", '2').frozen, 0);
    EXPECT_EQ(BrokerHeld("m2705", '2'), s.expectHeld);
  }
  // The order's final return ahead of its trade: for one message the
  // closable volume is above what the broker holds, and an order that
  // tries to close it is refused by the broker.
  int attempts = 0;
  afterMessage = [&] {
    const Held h = Terminal("m2705", '2');
    if (h.volume - h.frozen <= BrokerHeld("m2705", '2')) return;
    char no[1024] = {};
    char text[1024] = {};
    EXPECT_NE(TraderDllApi.OrderInsert("m2705", "", 2999, h.volume - h.frozen, '1', '1', '1', '2', no, text), 0);
    EXPECT_STREQ(text, "超过可平数量");
    ++attempts;
  };
  ASSERT_EQ(Control("reorder-next", "22"), "");
  const std::string reordered = Insert("m2705", 2999, 1, '1', '1');
  ASSERT_FALSE(reordered.empty());
  afterMessage = nullptr;
  EXPECT_EQ(attempts, 1);
  numbers.push_back(reordered);
  EXPECT_EQ(Terminal("m2705", '2').volume, 2);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 2);

  // One list entry per order, one per trade.
  int listed = 0;
  for (int i = 0; i < session_->Orders().GetCount(); ++i) {
    listed += std::find(numbers.begin(), numbers.end(), session_->Orders().GetData()[i].OrderNo) != numbers.end();
  }
  EXPECT_EQ(listed, static_cast<int>(numbers.size()));
  EXPECT_EQ(session_->Trades().GetCount(), static_cast<int>(numbers.size()));

  // A fill pushed just before a refresh of trades and positions: the
  // streams bring it again, and it is still counted once.
  ASSERT_FALSE(Insert("m2705", 3001, 1, '0', '0').empty());
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 1), 0);
  ASSERT_EQ(TraderDllApi.QueryInvestorPosition(1), 0);
  Settle();
  EXPECT_EQ(session_->Trades().GetCount(), static_cast<int>(numbers.size()) + 1);
  EXPECT_EQ(Terminal("m2705", '2').volume, 3);
  // A fill pushed while the refresh is on its way comes after the streams.
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 1), 0);
  ASSERT_EQ(TraderDllApi.QueryInvestorPosition(1), 0);
  char number[1024] = {};
  char text[1024] = {};
  ASSERT_EQ(TraderDllApi.OrderInsert("m2705", "", 3001, 2, '0', '0', '1', '2', number, text), 0) << text;
  Settle();
  EXPECT_EQ(session_->Trades().GetCount(), static_cast<int>(numbers.size()) + 2);
  EXPECT_EQ(Terminal("m2705", '2').volume, 5);
  EXPECT_EQ(BrokerHeld("m2705", '2'), 5);
  ExpectEveryRecordHandedBack();
}

}  // namespace

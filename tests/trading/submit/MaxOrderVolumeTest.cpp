// The max-order-volume query: which layouts and states ask, the per-contract
// throttle on the tick count (across its wrap), the price it sends and what
// it shows.
#include "trading/submit/MaxOrderVolume.h"

#include <gtest/gtest.h>

#include "tests/trading/submit/SubmitTestSupport.h"
#include "trading/dispatch/TradePanelView.h"

namespace {

// One record per call of FakeQuery, holding its arguments as passed, so a test can check the
// exchange, price and the three flag characters that the query sent.
struct QueryCall {
  std::string code, exchange;
  double price;
  char direction, offset, hedge;
};
// These are shared by every test in the file. SetUp clears the calls and sets the result back to
// 0, so each test starts with no recorded calls and a succeeding adapter.
std::vector<QueryCall> queries;
int queryResult = 0;

// Stands in for the adapter's QueryMaxOrderVolume once SetUp installs it. It records the call and
// returns queryResult: 0 counts as sent, and 3 turns into kFailed with the code shown in the text.
int FakeQuery(const char *code, const char *exchange, double price, char direction, char offset, char hedge) {
  queries.push_back({code, exchange, price, direction, offset, hedge});
  return queryResult;
}

// Keeps only the last information line and its colour, and counts the focus and activation calls.
// The third argument of ShowVolumeLine is ignored.
class RecordingHost : public MaxVolumeHost {
 public:
  void ShowVolumeLine(const std::string &text, uint32_t color, bool) override {
    line = text;
    lineColor = color;
  }
  void FocusAfterIntervalBox() override { ++intervalFocus; }
  void FocusPriceEdit() override { ++priceFocus; }
  void ActivateTradePanel() override { ++activations; }
  std::string line;
  uint32_t lineColor = 0;
  int intervalFocus = 0, priceFocus = 0, activations = 0;
};

class MaxOrderVolumeTest : public submittest::MarketTest {
 protected:
  // The contracts and the quote must be in place before a query, because the price words read the
  // sc2701 book. Binding the clock to now lets a test move time just by changing that field.
  void SetUp() override {
    MarketTest::SetUp();
    SetContracts({submittest::Instrument("sc2701", "SHFE", 0.2), submittest::Instrument("m2705", "DCE", 1)});
    SetQuote("sc2701", 460.0, 460.4, 460.2, 455.0, 500.0, 410.0);
    queries.clear();
    queryResult = 0;
    TraderDllApi.QueryMaxOrderVolume = FakeQuery;
    query.SetClock([this] { return now; });
  }
  OrderEntryForm Form(int layout, const char *contract, const char *price) {
    OrderEntryForm form;
    form.layout = layout;
    form.contract = contract;
    form.price = price;
    return form;
  }

  // The clock starts at a nonzero tick, so the first query's tick is stored exactly as given.
  uint32_t now = 50000;
  RecordingHost host;
  submittest::BoxRecorder boxes;
  // Members are built in the order they are declared, so host exists before the query takes its
  // address.
  MaxVolumeQuery query{nullptr, &host};
};

TEST_F(MaxOrderVolumeTest, TheUsersQueriesOfOneContractAreThrottled) {
  const OrderEntryForm form = Form(panellayout::kNormal, "sc2701", "对手价");
  EXPECT_EQ(query.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kSent);
  // A query that goes out records both its tick and its code, and the throttle reads them on the
  // next call.
  EXPECT_EQ(query.LastVolumeQueryTick, 50000u);
  EXPECT_STREQ(query.LastVolumeQueryCode, "sc2701");
  // The dispatcher's sell-side query follows at once and is never held.
  EXPECT_EQ(query.RequestMaxOrderVolume(form, false, '1'), MaxVolumeOutcome::kSent);

  // This is 9,999 ms after the first query, one short of the 10-second interval. The code is
  // written in upper case, and it is still held as the same contract.
  now += 9999;
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kNormal, "SC2701", "对手价"), true, '0'),
            MaxVolumeOutcome::kThrottled);
  // The normal layout answers a throttle with a box and moves the focus to the interval box.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "为减轻对交易服务器的压力，两次查询之间应间隔 10 秒。  ");
  EXPECT_EQ(boxes.boxes[0].title, "提示");
  EXPECT_EQ(host.intervalFocus, 1);
  // Another contract goes out.
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kNormal, "m2705", "2950"), true, '0'),
            MaxVolumeOutcome::kSent);
  // The interval counts from the last query of any contract.
  now += 10000;
  // The m2705 query was at 59,999 and now is 69,999, so a full 10,000 ms has passed and the query
  // goes out. The four calls are: sc2701 buy, its sell side, m2705, and this one.
  EXPECT_EQ(query.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kSent);
  EXPECT_EQ(queries.size(), 4u);

  // The simple layout says it on its information line.
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kSimple, "sc2701", "对手价"), true, '0'),
            MaxVolumeOutcome::kThrottled);
  // The simple layout shows no box; it writes the shorter text in red on its line instead.
  EXPECT_EQ(host.line, "两次查询之间应间隔 10 秒。");
  EXPECT_EQ(host.lineColor, kTextRed);
}

TEST_F(MaxOrderVolumeTest, TheThrottleHoldsAcrossTheTickWrapAndNeverStoresZero) {
  now = 0xFFFFF000u;
  const OrderEntryForm form = Form(panellayout::kNormal, "sc2701", "460.2");
  EXPECT_EQ(query.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kSent);
  now = 0x00000100u;  // 4,352 ms later
  EXPECT_EQ(query.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kThrottled);
  // With unsigned wrap, 0x2000 − 0xFFFFF000 is 0x3000, which is 12,288 ms. Adding 10,000 gives
  // 22,288 ms since the stored tick, so the query goes out.
  now = 0x00002000u + 10000u;
  EXPECT_EQ(query.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kSent);

  // A query at tick 0 is stored as 1, so that it still counts.
  MaxVolumeQuery other(nullptr, &host);
  // The lambda captures tick by reference, so each change to it is the next clock reading.
  uint32_t tick = 0;
  other.SetClock([&tick] { return tick; });
  EXPECT_EQ(other.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kSent);
  // A stored 0 means no query has been made, as the untouched 0 in LayoutsStatesAndFailures shows.
  // The tick is therefore stored as 1, and at tick 5 only 4 ms have passed, so the next query is
  // throttled.
  EXPECT_EQ(other.LastVolumeQueryTick, 1u);
  tick = 5;
  EXPECT_EQ(other.RequestMaxOrderVolume(form, true, '0'), MaxVolumeOutcome::kThrottled);
}

TEST_F(MaxOrderVolumeTest, ThePriceAsATable) {
  struct Case {
    const char *name;
    const char *price;
    bool market;
    char direction;
    bool useLastClose;
    bool emptyAsk;
    double sent;  // -1: refused for want of a price
  };
  // The book is bid 460.0, ask 460.4, last 460.2 and previous close 455.0. In the fallback row
  // only the ask is empty and the previous close is taken. OrderSubmitTest, by contrast, takes it
  // only when both sides are empty.
  const std::vector<Case> cases = {
      {"typed", "460.2", false, '0', false, false, 460.2},
      {"counterparty buy", "对手价", false, '0', false, false, 460.4},
      {"counterparty sell", "对手价", false, '1', false, false, 460.0},
      {"queue buy", "挂单价", false, '0', false, false, 460.0},
      {"last", "最新价", false, '0', false, false, 460.2},
      {"limit up", "涨停价", false, '1', false, false, 500.0},
      {"limit down", "跌停价", false, '0', false, false, 410.0},
      {"a word is matched on its first six bytes", "对手价xyz", false, '0', false, false, 460.4},
      {"market order", "对手价", true, '0', false, false, 0},
      {"empty ask side", "对手价", false, '0', false, true, -1},
      {"empty ask side, previous close", "对手价", false, '0', true, true, 455.0},
      {"no price at all", "abc", false, '0', false, false, -1},
  };
  // Every case resets the quote and moves the clock 20,000 ms. The throttle then never holds a
  // case, and the simple layout reports refusals on its line rather than in a box.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetQuote("sc2701", 460.0, c.emptyAsk ? 0 : 460.4, 460.2, 455.0, 500.0, 410.0);
    query.SetUseLastClose(c.useLastClose);
    queries.clear();
    host.line.clear();
    OrderEntryForm form = Form(panellayout::kSimple, "sc2701", c.price);
    form.marketOrder = c.market;
    now += 20000;
    const MaxVolumeOutcome outcome = query.RequestMaxOrderVolume(form, true, c.direction);
    // A refusal for want of a price reaches no adapter call and only writes the information line.
    if (c.sent < 0) {
      EXPECT_EQ(outcome, MaxVolumeOutcome::kNoPrice);
      EXPECT_TRUE(queries.empty());
      EXPECT_EQ(host.line, "请填入正确的价格。");
      continue;
    }
    EXPECT_EQ(outcome, MaxVolumeOutcome::kSent);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_NEAR(queries[0].price, c.sent, 1e-6);
    // In these rows the offset is always '0' and the hedge '1', whatever price word is used.
    EXPECT_EQ(queries[0].direction, c.direction);
    EXPECT_EQ(queries[0].offset, '0');
    EXPECT_EQ(queries[0].hedge, '1');
    EXPECT_EQ(queries[0].exchange, "SHFE");
    // The querying text shows only for direction '0'. For '1' the line stays as it was cleared
    // before the call.
    EXPECT_EQ(host.line, c.direction == '0' ? "正在查询可开数量..." : "");
  }
}

TEST_F(MaxOrderVolumeTest, LayoutsStatesAndFailures) {
  // The simple layout asks only on the open word; the keyboard page never;
  // nothing while the simple layout's button is disabled or without a text.
  OrderEntryForm closing = Form(panellayout::kSimple, "sc2701", "对手价");
  // With the offset off the open word, the simple layout does not ask.
  closing.offsetOnOpenWord = false;
  EXPECT_EQ(query.RequestMaxOrderVolume(closing, true, '0'), MaxVolumeOutcome::kNotRun);
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kKeyboard, "sc2701", "对手价"), true, '0'),
            MaxVolumeOutcome::kNotRun);
  OrderEntryForm disabled = Form(panellayout::kNormal, "sc2701", "对手价");
  disabled.queryButtonEnabled = false;
  EXPECT_EQ(query.RequestMaxOrderVolume(disabled, true, '0'), MaxVolumeOutcome::kNotRun);
  // An empty contract code asks nothing either.
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kNormal, "", "对手价"), true, '0'), MaxVolumeOutcome::kNotRun);
  EXPECT_TRUE(queries.empty());
  // None of the calls above stored a tick, so none of them can throttle a later query.
  EXPECT_EQ(query.LastVolumeQueryTick, 0u);

  // A code that is no contract still counts as a query.
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kNormal, "xx1", "对手价"), true, '0'),
            MaxVolumeOutcome::kNoContract);
  // An unknown code is still stored as the last query code, even though nothing is sent.
  EXPECT_STREQ(query.LastVolumeQueryCode, "xx1");

  // The normal layout's price box.
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kNormal, "sc2701", "abc"), true, '0'),
            MaxVolumeOutcome::kNoPrice);
  // A bad price in the normal layout gives a box and puts the focus back on the price edit.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "请填入正确的价格。  ");
  EXPECT_EQ(host.priceFocus, 1);

  // The adapter refuses: the code in the text.
  queryResult = 3;
  // The clock moves past the interval so that the adapter's refusal, not the throttle, decides the
  // outcome.
  now += 20000;
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kSimple, "sc2701", "对手价"), true, '0'),
            MaxVolumeOutcome::kFailed);
  // In the simple layout the adapter's return code appears in the line text.
  EXPECT_EQ(host.line, "查询可开数量失败 (3) ");
  now += 20000;
  EXPECT_EQ(query.RequestMaxOrderVolume(Form(panellayout::kNormal, "sc2701", "对手价"), true, '0'),
            MaxVolumeOutcome::kFailed);
  // The normal layout puts the code in a box and activates the trade panel once.
  EXPECT_EQ(boxes.boxes.back().text, "查询可开数量失败(3)。  ");
  EXPECT_EQ(host.activations, 1);
}

}  // namespace

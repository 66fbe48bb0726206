// Order submission: the price checks (tick, price words, previous-close
// fallback, offsets), the close-today substitution, the confirmation, the
// adapter's refusals with keeping for the opening, the buffers handed to
// OrderInsert, and the automatic open/close.
#include "trading/submit/OrderSubmit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "tests/trading/submit/SubmitTestSupport.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderInsertCall.h"

namespace order_submit_test {

namespace {

using submittest::Script;

// Logs each entry as its code, a space and its text. Two-value logs are joined with spaces. The
// remaining calls are only counted, and the last volume handed to the up-down is kept.
class RecordingHost : public OrderEntryHost {
 public:
  void TradeLog(int code, const std::string &text) override { logs.push_back(std::to_string(code) + " " + text); }
  void TradeLogValues(int code, const std::string &a, const std::string &b) override {
    logs.push_back(std::to_string(code) + " " + a + " " + b);
  }
  void FocusPriceEdit(int) override { ++priceFocus; }
  void ClickButtonPanel(int) override { ++clicks; }
  void ActivateTradePanel() override { ++activations; }
  void ShowDirectOrderWarning() override { ++warnings; }
  void SetVolumePosition(int, int volume) override { volumePosition = volume; }

  std::vector<std::string> logs;
  int priceFocus = 0, clicks = 0, activations = 0, warnings = 0, volumePosition = 0;
};

// Keeps what it is given; answers as told.
class FakeKept : public KeptOrderLink {
 public:
  // Joins the arguments with "|" and runs the three flag characters together. std::to_string gives
  // six decimals, so 460.2 becomes 460.200000. The return value is answer, so a test can make the
  // keeping fail.
  bool KeepRefusedOrder(const char *exchange, const char *code, char direction, char offset, char hedge,
                        double price, int volume, const char *origin) override {
    kept.push_back(std::string(exchange) + "|" + code + "|" + direction + offset + hedge + "|" +
                   std::to_string(price) + "|" + std::to_string(volume) + "|" + origin);
    return answer;
  }
  // Loading and sending are no-ops; HasPendingOrders only reports whether anything was kept.
  void LoadPendingOrders() override {}
  bool HasPendingOrders() const override { return !kept.empty(); }
  void SendPendingOrders(const char *) override {}
  std::vector<std::string> kept;
  bool answer = true;
};

class OrderSubmitTest : public submittest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    // sc2701: SHFE (close today apart), tick 0.2, one decimal (divisor 10);
    // m2705: DCE, tick 1, no decimals.
    SetContracts({submittest::Instrument("sc2701", "SHFE", 0.2), submittest::Instrument("m2705", "DCE", 1)});
    SetQuote("sc2701", 460.0, 460.4, 460.2, 455.0, 500.0, 410.0);
    SetQuote("m2705", 2950, 2952, 2951, 2940, 3150, 2750);
    // Refused orders go to FakeKept, so keeping is checked through its strings alone.
    submitter.SetKeptOrders(&kept);
  }

  // Volume defaults to "2", which the kept-order strings and the confirmation texts expect.
  OrderEntryForm Form(const char *contract, const char *price, const char *volume = "2") {
    OrderEntryForm form;
    form.layout = panellayout::kNormal;
    form.contract = contract;
    form.price = price;
    form.volume = volume;
    return form;
  }

  RecordingHost host;
  FakeKept kept;
  submittest::BoxRecorder boxes;
  OrderSubmitter submitter{nullptr, &host};
};

TEST_F(OrderSubmitTest, PriceChecksAsATable) {
  struct Case {
    const char *name;
    const char *contract;
    const char *price;
    bool buy;
    int useLastClose, manualOffset, autoAdjust;
    // When book is set, it replaces the sc2701 quote for that case alone; the limits stay 500 and
    // 410.
    std::optional<std::array<double, 4>> book;  // bid, ask, last, previous close
    double sent;                                // -1: refused
    const char *refusal;                        // box text when refused
  };
  // The offsets are counted in ticks. For m2705 (tick 1), a buy at the ask 2952 + 2 + 1 gives
  // 2955, and a sell at the bid 2950 − 2 − 1 gives 2947. For sc2701, one tick on the last price
  // 460.2 gives 460.4. A sell moved 2,950 ticks below 2950 lands on 0 and is refused like a typed
  // 0.
  const std::vector<Case> cases = {
      {"typed on the tick", "sc2701", "460.2", true, 0, 0, 0, {}, 460.2, nullptr},
      {"typed off the tick", "sc2701", "460.1", true, 0, 0, 0, {}, -1, "下单价格应为 0.2 的倍数。  "},
      {"typed off a whole tick", "m2705", "2950.5", false, 0, 0, 0, {}, -1, "下单价格应为 1 的倍数。  "},
      {"counterparty buy", "sc2701", "对手价", true, 0, 0, 0, {}, 460.4, nullptr},
      {"counterparty sell", "sc2701", "对手价", false, 0, 0, 0, {}, 460.0, nullptr},
      {"queue buy", "sc2701", "挂单价", true, 0, 0, 0, {}, 460.0, nullptr},
      {"queue sell", "sc2701", "挂单价", false, 0, 0, 0, {}, 460.4, nullptr},
      {"last", "sc2701", "最新价", false, 0, 0, 0, {}, 460.2, nullptr},
      {"limit up", "sc2701", "涨停价", true, 0, 0, 0, {}, 500.0, nullptr},
      {"limit down", "sc2701", "跌停价", false, 0, 0, 0, {}, 410.0, nullptr},
      {"offsets on a book word, buy", "m2705", "对手价", true, 0, 2, 1, {}, 2955, nullptr},
      {"offsets on a book word, sell", "m2705", "对手价", false, 0, 2, 1, {}, 2947, nullptr},
      {"offsets on the last price", "sc2701", "最新价", true, 0, 1, 0, {}, 460.4, nullptr},
      {"no offsets on a typed price", "m2705", "2950", true, 0, 2, 1, {}, 2950, nullptr},
      {"no offsets on a limit price", "sc2701", "涨停价", true, 0, 2, 1, {}, 500.0, nullptr},
      {"empty ask side", "sc2701", "对手价", true, 0, 0, 0, std::array<double, 4>{460.0, 0, 460.2, 455.0}, -1,
       "卖一价为 0 ，请手工设定下单价格。"},
      {"empty bid side", "sc2701", "挂单价", true, 0, 0, 0, std::array<double, 4>{0, 460.4, 460.2, 455.0}, -1,
       "买一价为 0 ，请手工设定下单价格。"},
      {"one side empty keeps its 0 with the fallback", "sc2701", "对手价", true, 1, 0, 0,
       std::array<double, 4>{460.0, 0, 460.2, 455.0}, -1, "卖一价为 0 ，请手工设定下单价格。"},
      {"both sides empty take the previous close", "sc2701", "对手价", true, 1, 0, 0,
       std::array<double, 4>{0, 0, 460.2, 455.0}, 455.0, nullptr},
      {"no last price", "sc2701", "最新价", true, 0, 0, 0, std::array<double, 4>{460.0, 460.4, 0, 455.0}, -1,
       "最新价为 0 ，请手工设定下单价格。"},
      {"no last price, fallback", "sc2701", "最新价", true, 1, 0, 0, std::array<double, 4>{460.0, 460.4, 0, 455.0},
       455.0, nullptr},
      {"not a price", "sc2701", "abc", true, 0, 0, 0, {}, -1, "请填入正确的下单价格。  "},
      {"a word with more after it", "sc2701", "对手价1", true, 0, 0, 0, {}, -1, "请填入正确的下单价格。  "},
      {"infinity is no number", "sc2701", "inf", true, 0, 0, 0, {}, -1, "请填入正确的下单价格。  "},
      {"zero", "sc2701", "0", true, 0, 0, 0, {}, -1, "请填入正确的下单价格。  "},
      {"offsets taking a sell below 0", "m2705", "对手价", false, 0, 2950, 0, {}, -1, "请填入正确的下单价格。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Book cases overwrite the quote, so it is set back before every case.
    SetQuote("sc2701", 460.0, 460.4, 460.2, 455.0, 500.0, 410.0);
    if (c.book) SetQuote("sc2701", (*c.book)[0], (*c.book)[1], (*c.book)[2], (*c.book)[3], 500.0, 410.0);
    InvestorTradeSettings settings;
    settings.useLastClose = c.useLastClose;
    settings.manualOffset = c.manualOffset;
    settings.autoAdjustPrice = c.autoAdjust;
    // Each case gets fresh settings, so an offset or fallback from one row never carries into the
    // next.
    submitter.SetSettings(settings);
    Script().calls.clear();
    boxes.boxes.clear();
    host.priceFocus = 0;

    const int result = submitter.SubmitOrder(Form(c.contract, c.price), c.buy, '0', 0);
    // A refused price sends nothing and shows exactly one box titled 下单出错. It also returns the
    // focus to the price edit once.
    if (c.sent < 0) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(Script().calls.empty());
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].title, "下单出错");
      EXPECT_EQ(boxes.boxes[0].text, c.refusal);
      EXPECT_EQ(host.priceFocus, 1);
    } else {
      // An accepted price goes out as price type '2', with direction '0' for a buy and '1' for a
      // sell.
      EXPECT_EQ(result, 1);
      ASSERT_EQ(Script().calls.size(), 1u);
      EXPECT_NEAR(Script().calls[0].price, c.sent, 1e-6);
      EXPECT_EQ(Script().calls[0].priceType, '2');
      EXPECT_EQ(Script().calls[0].direction, c.buy ? '0' : '1');
      ASSERT_EQ(boxes.boxes.size(), 1u);  // the confirmation
      EXPECT_EQ(boxes.boxes[0].title, "确认");
    }
  }
}

TEST_F(OrderSubmitTest, CloseTodayIsAPlainCloseWhereTheExchangeDoesNotTellThemApart) {
  struct Case {
    const char *contract;
    char sent;
    const char *word;
  };
  // Close-today ('3') is asked for both contracts. DCE gets a plain close ('1'), while SHFE keeps
  // '3', as the fixture notes for sc2701.
  for (const Case &c : {Case{"m2705", '1', OffsetFlagName('1')}, Case{"sc2701", '3', OffsetFlagName('3')}}) {
    SCOPED_TRACE(c.contract);
    Script().calls.clear();
    host.logs.clear();
    boxes.boxes.clear();
    ASSERT_EQ(submitter.SubmitOrder(Form(c.contract, "对手价"), false, '3', 0), 1);
    ASSERT_EQ(Script().calls.size(), 1u);
    EXPECT_EQ(Script().calls[0].offset, c.sent);
    EXPECT_EQ(Script().calls[0].exchange, c.contract[0] == 'm' ? "DCE" : "SHFE");
    // The order is logged as requested; the substitution is logged apart.
    ASSERT_GE(host.logs.size(), 2u);
    // The 3011 log entry still carries the requested '3' (after sell '1', before hedge '1'). A
    // second entry, for DCE alone, records the substitution.
    EXPECT_EQ(host.logs[0].substr(0, 4), "3011");
    EXPECT_NE(host.logs[0].find("|1|3|1|"), std::string::npos);
    const bool substituted = c.sent == '1';
    EXPECT_EQ(host.logs[1] == "0 0|市场DCE无需使用转今，以转让代替", substituted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The confirmation box names the offset that is actually sent, not the one requested.
    EXPECT_NE(boxes.boxes[0].text.find(std::string("卖出 ") + c.word + " 2手"), std::string::npos);
  }
}

TEST_F(OrderSubmitTest, ConfirmationMarketOrdersAndDirectOrdering) {
  // A market order: price 0, type '1'; the box says so.
  OrderEntryForm form = Form("sc2701", "对手价", "3");
  form.marketOrder = true;
  // The global hedge flag goes into the call, as the hedge check below shows.
  CurrentHedgeFlag = '3';
  ASSERT_EQ(submitter.SubmitOrder(form, true, '0', 0), 1);
  ASSERT_EQ(Script().calls.size(), 1u);
  EXPECT_EQ(Script().calls[0].price, 0);
  EXPECT_EQ(Script().calls[0].priceType, '1');
  EXPECT_EQ(Script().calls[0].hedge, '3');
  EXPECT_EQ(Script().calls[0].volume, 3);
  EXPECT_EQ(boxes.boxes.back().text, std::string("sc2701 买入 ") + OffsetFlagName('0') + " 3手 价格: 市价（任意价），确认吗？  ");
  // The order number from the adapter is kept, and it is logged under 3012.
  EXPECT_EQ(submitter.LastOrderNo(), "501");
  EXPECT_EQ(host.logs.back(), "3012 0| 501");

  // A limit price with the instrument's decimals.
  ASSERT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2", "1"), false, '0', 0), 1);
  EXPECT_EQ(boxes.boxes.back().text, std::string("sc2701 卖出 ") + OffsetFlagName('0') + " 1手 价格: 460.2，确认吗？  ");

  // Declined: nothing goes out.
  boxes.answers.push_back(IDNO);
  Script().calls.clear();
  EXPECT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2"), true, '0', 0), 0);
  EXPECT_TRUE(Script().calls.empty());
  EXPECT_EQ(host.logs.back(), "0 0|用户放弃下单");

  // Direct ordering: no box, the red warning.
  InvestorTradeSettings settings;
  // With direct ordering there is no confirmation box; the host's warning is counted instead.
  settings.expressOrder = 1;
  submitter.SetSettings(settings);
  boxes.boxes.clear();
  ASSERT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2"), true, '0', 0), 1);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(host.warnings, 1);
}

TEST_F(OrderSubmitTest, VolumeComesFromTheEditRaisedToItsMinimum) {
  struct Case {
    const char *edit;
    int argument;
    int sent;
    int position;  // what the up-down takes; 0: left alone
  };
  // An empty or negative edit is raised to 1, and the up-down takes that value. 40,000 is sent as
  // it is, but the up-down is left alone. A nonzero argument (3) is what gets sent, while the
  // up-down still takes the edit's 7.
  for (const Case &c : {Case{"7", 0, 7, 7}, Case{"", 0, 1, 1}, Case{"-4", 0, 1, 1}, Case{"40000", 0, 40000, 0},
                        Case{"7", 3, 3, 7}}) {
    SCOPED_TRACE(c.edit);
    Script().calls.clear();
    host.volumePosition = 0;
    ASSERT_EQ(submitter.SubmitOrder(Form("m2705", "2950", c.edit), true, '0', c.argument), 1);
    ASSERT_EQ(Script().calls.size(), 1u);
    EXPECT_EQ(Script().calls[0].volume, c.sent);
    EXPECT_EQ(host.volumePosition, c.position);
  }
}

TEST_F(OrderSubmitTest, NothingHappensWithoutATradableContractOrAnAdapter) {
  // An empty or unknown code returns 0 without any box.
  EXPECT_EQ(submitter.SubmitOrder(Form("", "2950"), true, '0', 0), 0);
  EXPECT_EQ(submitter.SubmitOrder(Form("xx9999", "2950"), true, '0', 0), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  // Codes are found without regard to case.
  EXPECT_EQ(submitter.SubmitOrder(Form("M2705", "2950"), true, '0', 0), 1);
  // A code typed in another case is sent with the contract table's spelling.
  EXPECT_EQ(Script().calls.back().code, "m2705");
  // With no OrderInsert in the adapter table, nothing is submitted.
  TraderDllApi.OrderInsert = nullptr;
  EXPECT_EQ(submitter.SubmitOrder(Form("m2705", "2950"), true, '0', 0), 0);
}

TEST_F(OrderSubmitTest, TheMessageBufferCarriesTheSelectedPositionRow) {
  OrderEntryForm form = Form("m2705", "2950");
  ASSERT_EQ(submitter.SubmitOrder(form, false, '1', 0), 1);
  // Without single positions, the buffer holds the plain text, padded to the full insert-buffer
  // size.
  EXPECT_STREQ(Script().calls[0].message.data(), "手工下单");
  EXPECT_EQ(Script().calls[0].message.size(), kOrderInsertBufferSize);

  form.singlePositions = true;
  form.openDate = "20261211";
  form.openTradeNo = "T0042";
  ASSERT_EQ(submitter.SubmitOrder(form, false, '1', 0), 1);
  // With single positions, the buffer holds four zero bytes, then the open date at byte 4 and the
  // trade number at byte 36. Every byte from 68 on is NUL.
  const std::vector<char> &m = Script().calls[1].message;
  EXPECT_EQ(std::memcmp(m.data(), "\0\0\0\0", 4), 0);
  EXPECT_STREQ(m.data() + 4, "20261211");
  EXPECT_STREQ(m.data() + 36, "T0042");
  EXPECT_EQ(std::count(m.begin() + 68, m.end(), '\0'), 1024 - 68);

  // The simple layout's automatic box on the open word sends the plain text.
  form.layout = panellayout::kSimple;
  // In the simple layout, the automatic box on the open word uses the plain text even though
  // single positions are set.
  form.autoOpenClose = true;
  form.offsetOnOpenWord = true;
  ASSERT_EQ(submitter.SubmitOrder(form, false, '1', 0), 1);
  EXPECT_STREQ(Script().calls[2].message.data(), "手工下单");
}

TEST_F(OrderSubmitTest, RefusalsAndKeepingForTheOpening) {
  struct Case {
    const char *name;
    int autopending;
    char offset;
    std::string refusal;
    std::deque<int> answers;
    int result;
    bool kept;
    std::vector<std::string> boxTitles;
    std::string lastBox;  // text of the last box ("" none)
  };
  // The adapter's text carries a server-message tail. The boxes show it without the tail, and the
  // log shows it through CutServerMessage.
  const std::string closed = "模拟柜台:不是交易时间Server message: 4001";
  // autopending 0 asks in a second 下单出错 box: the first IDYES confirms the order and the second
  // answer decides the keeping. 1 keeps without asking, and 2 shows the refusal in an 错误 box. Only
  // a close ('1') over the closable volume gets kCloseVolumeHelp appended.
  const std::vector<Case> cases = {
      {"closed, asked, yes", 0, '0', closed, {IDYES, IDYES}, 1, true, {"确认", "下单出错"},
       "模拟柜台:不是交易时间\r\n\r\n是否将该委托保存，待开盘后自动发出？"},
      {"closed, asked, no", 0, '0', closed, {IDYES, IDNO}, 0, false, {"确认", "下单出错"},
       "模拟柜台:不是交易时间\r\n\r\n是否将该委托保存，待开盘后自动发出？"},
      {"closed, kept without asking", 1, '0', closed, {}, 1, true, {"确认"}, ""},
      {"closed, never offered", 2, '0', closed, {}, 0, false, {"确认", "错误"}, "模拟柜台:不是交易时间"},
      {"over the closable volume", 0, '1', "超过可平数量", {}, 0, false, {"确认", "错误"},
       std::string("超过可平数量") + kCloseVolumeHelp},
      {"an open order gets no help text", 0, '0', "超过可平数量", {}, 0, false, {"确认", "错误"}, "超过可平数量"},
      {"nothing written", 0, '0', "", {}, 0, false, {"确认"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    InvestorTradeSettings settings;
    settings.autopending1 = c.autopending;
    submitter.SetSettings(settings);
    boxes.boxes.clear();
    boxes.answers = c.answers;
    kept.kept.clear();
    host.logs.clear();
    // "nothing written" leaves the text the terminal put in.
    Script().answers.push_back({7, c.refusal.empty() ? "手工下单" : c.refusal});
    EXPECT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2", "2"), true, c.offset, 0), c.result);
    std::vector<std::string> titles;
    for (const auto &b : boxes.boxes) titles.push_back(b.title);
    EXPECT_EQ(titles, c.boxTitles);
    if (!c.lastBox.empty()) {
      EXPECT_EQ(boxes.boxes.back().text, c.lastBox);
    }
    EXPECT_EQ(kept.kept.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      // A kept order records the exchange, code, direction '0', the offset, hedge '1', price,
      // volume and origin.
      EXPECT_EQ(kept.kept[0], "SHFE|sc2701|0" + std::string(1, c.offset) + "1|460.200000|2|手动");
    }
    ASSERT_FALSE(host.logs.empty());
    // Each refusal is logged last under 3012 with an empty order number.
    EXPECT_EQ(host.logs.back(), "3012 1|| " + (c.refusal.empty() ? std::string("手工下单") : CutServerMessage(c.refusal)));
  }
  // A keeping that fails leaves the result 0.
  InvestorTradeSettings settings;
  settings.autopending1 = 1;
  submitter.SetSettings(settings);
  // The refusal is kept without asking, but KeepRefusedOrder fails, so the result stays 0.
  kept.answer = false;
  Script().answers.push_back({7, "不是交易时间"});
  EXPECT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2"), true, '0', 0), 0);
}

TEST_F(OrderSubmitTest, WhatTheAdapterWritesIsReadWithinTheBuffers) {
  // An adapter that fills both 1,024-byte buffers without a terminating NUL.
  Script().answers.push_back({0, "", true});
  ASSERT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2"), true, '0', 0), 1);
  // The order number is read as 31 characters, and the refusal text as 1,023 of the 1,024 bytes.
  EXPECT_EQ(submitter.LastOrderNo(), std::string(31, '7'));
  Script().answers.push_back({9, "", true});
  boxes.boxes.clear();
  ASSERT_EQ(submitter.SubmitOrder(Form("sc2701", "460.2"), true, '0', 0), 0);
  EXPECT_EQ(boxes.boxes.back().text, std::string(1023, 'x'));
}

TEST_F(OrderSubmitTest, AutomaticOpenCloseClosesTodayThenEarlierThenOpens) {
  EArray<InvestorPosition_Lite> positions(16);
  // Each call appends a position row with the given direction, hedge, date code, volume and frozen
  // volume.
  auto add = [&positions](const char *code, char direction, char hedge, uint8_t date, int volume, int frozen) {
    InvestorPosition_Lite p{};
    std::strcpy(p.InstrumentID, code);
    p.Direction = direction;
    p.HedgeFlag = hedge;
    p.PositionDate = date;
    p.Volume = volume;
    p.FrozenVolume = frozen;
    positions.Add(p);
  };
  // Short sc2701: today 3 (1 frozen), earlier 1; codes in another case; a
  // hedge position and a long one that do not count.
  add("SC2701", '3', '1', 2, 3, 1);
  add("SC2701", '3', '1', 1, 1, 0);
  add("sc2701", '3', '3', 2, 10, 0);
  add("sc2701", '2', '1', 2, 10, 0);
  submitter.SetPositions(&positions);
  InvestorTradeSettings settings;
  settings.expressOrder = 1;
  submitter.SetSettings(settings);

  OrderEntryForm form = Form("sc2701", "460.2", "5");
  form.layout = panellayout::kSimple;
  form.autoOpenClose = true;
  EXPECT_EQ(submitter.SubmitAutoOpenClose(form, true), 1);
  ASSERT_EQ(Script().calls.size(), 3u);
  // Wanting 5: two are closed today ('3'), one earlier ('1') and the remaining two opened ('0').
  // The upper-case rows count; the hedge and long rows do not.
  EXPECT_EQ(std::string() + Script().calls[0].offset + Script().calls[1].offset + Script().calls[2].offset, "310");
  EXPECT_EQ(Script().calls[0].volume, 2);
  EXPECT_EQ(Script().calls[1].volume, 1);
  EXPECT_EQ(Script().calls[2].volume, 2);

  // Fewer wanted than today's holding: one close-today order.
  Script().calls.clear();
  // One is no more than today's closable 2, so a single close-today order covers it.
  form.volume = "1";
  EXPECT_EQ(submitter.SubmitAutoOpenClose(form, true), 1);
  ASSERT_EQ(Script().calls.size(), 1u);
  EXPECT_EQ(Script().calls[0].offset, '3');

  // A refused first part stops the rest.
  Script().calls.clear();
  form.volume = "5";
  Script().answers.push_back({3, "资金不足"});
  // The refused first part makes the result 0, and no further part is sent.
  EXPECT_EQ(submitter.SubmitAutoOpenClose(form, true), 0);
  EXPECT_EQ(Script().calls.size(), 1u);

  // With the hedge flag of the hedge position only that one counts.
  Script().calls.clear();
  // With hedge flag '3', only the hedge row (10 today) counts. Four fit within it, so a single
  // close-today order goes out with hedge '3'.
  CurrentHedgeFlag = '3';
  form.volume = "4";
  EXPECT_EQ(submitter.SubmitAutoOpenClose(form, true), 1);
  ASSERT_EQ(Script().calls.size(), 1u);
  EXPECT_EQ(Script().calls[0].offset, '3');
  EXPECT_EQ(Script().calls[0].hedge, '3');
}

}  // namespace

}  // namespace order_submit_test

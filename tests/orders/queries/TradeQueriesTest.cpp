// The user's refreshes and the queries page: the shared interval (a second
// refresh within it queries nothing; the pending message while a chain
// runs), the lists and stop lists cleared before a refresh, the failure
// texts by panel state, each query item with its arguments and texts, the
// market-hours refusals, the order of the dates, history trades clamped to
// the trading day, position details that replace the list instead of adding
// to it, the reset at a reconnection and the tab set-up.
#include "orders/queries/TradeQueries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/stops/StopOrderBook.h"
#include "platform/user/MessageBox.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/NullTradePanel.h"
#include "trading/dispatch/TradeSession.h"

namespace {

using tradingtest::Fake;

// --- Recording entry points --------------------------------------------------------

struct Call {
  // One recorded adapter call: entry point name, up to two string arguments and the int flag. The
  // defaulted == lets whole call lists be compared.
  std::string name;
  std::string a, b;
  int flag;
  bool operator==(const Call &) const = default;
};
// The recorders are plain functions stored in TraderDllApi and cannot capture, so they share state
// through these globals. SetUp clears both.
std::vector<Call> calls;
// Every recorder returns this. A nonzero value makes the code under test see that query fail with
// this code.
int result = 0;  // of every recorded query

int RecOrder(int flag) {
  calls.push_back({"QueryOrder", "", "", flag});
  return result;
}
// Null dates are recorded as "(null)" so no std::string is built from nullptr. The refreshes are
// expected to pass "" for both.
int RecTrade(const char *from, const char *to, int flag) {
  calls.push_back({"QueryTrade", from != nullptr ? from : "(null)", to != nullptr ? to : "(null)", flag});
  return result;
}
int RecPosition(int flag) {
  calls.push_back({"QueryInvestorPosition", "", "", flag});
  return result;
}
int RecDetail() {
  calls.push_back({"QueryInvestorPositionDetail", "", "", 0});
  return result;
}
int RecAccount(const char *date, int flag) {
  calls.push_back({"QueryTradingAccount", date, "", flag});
  return result;
}
// The statement kind is kept as text in b and the confirm value in flag. The cases expect kind "1"
// for a daily statement and "2" for a monthly one.
int RecSettlement(const char *date, int kind, int confirm) {
  calls.push_back({"QuerySettlementInfo", date, std::to_string(kind), confirm});
  return result;
}
int RecStatistics(const char *from, const char *to) {
  calls.push_back({"QueryTradeStatistics", from, to, 0});
  return result;
}
int RecMoney(const char *from, const char *to) {
  calls.push_back({"QueryMoneyHistory", from, to, 0});
  return result;
}

// --- The panel and the page ---------------------------------------------------------

struct Status {
  // One status line: its text and colour, compared against kTextRed or kTextBlue.
  std::string text;
  uint32_t color;
  bool operator==(const Status &) const = default;
};

// Records the status lines; shows nothing else.
class RecordingPanel : public NullTradePanel {
 public:
  // The third argument of the login status is ignored.
  void ShowLoginStatus(const std::string &text, uint32_t color, int) override { login.push_back({text, color}); }
  void ShowQueryStatus(const std::string &text, uint32_t color) override { query.push_back({text, color}); }

  std::vector<Status> login, query;
};

// Stands in for the page host. Its queries are answered from marketOpen and byProduct, each action
// is appended to events as a text that Saw can look for, and trade status lines and tab setups are
// kept for inspection.
class RecordingPage : public QueryPageHost {
 public:
  bool IsAnyTradeMarketOpen() override { return marketOpen; }
  void CloseStopOrderDialog() override { events.push_back("close stop dialog"); }
  void ActivateOrderPanel() override { events.push_back("activate order panel"); }
  void OrdersViewCleared() override { events.push_back("orders view cleared"); }
  void TradesViewCleared() override { events.push_back("trades view cleared"); }
  void PositionsViewCleared() override { events.push_back("positions view cleared"); }
  void ShowTradeStatus(const std::string &text, uint32_t color) override { trade.push_back({text, color}); }
  bool PositionsByProduct() override { return byProduct; }
  void PositionsShownByOpenTrade() override { events.push_back("by open trade"); }
  void ClearQueryMemo() override { events.push_back("memo cleared"); }
  void SetQueryDates(const std::string &start, const std::string &end) override {
    events.push_back("dates " + start + " " + end);
  }
  void ApplyQueryTab(const QueryTabSetup &setup) override { tabs.push_back(setup); }
  void ApplyStatementKind(const StatementKindSetup &setup) override { events.push_back("end label " + setup.endLabel); }

  // Exact match over every event so far, in any order.
  bool Saw(const std::string &event) const {
    for (const std::string &e : events) {
      if (e == event) return true;
    }
    return false;
  }

  bool marketOpen = false;
  bool byProduct = true;
  std::vector<std::string> events;
  std::vector<Status> trade;
  std::vector<QueryTabSetup> tabs;
};

// In this order, FindQueryItem gives funds 1, statement 2, position details 3, history trades 4,
// statistics 5, money history 6 and the other page 7.
const std::vector<std::string> kCaptions = {"资金", "结算单", "持仓明细", "历史成交", "交易统计", "出入金", "银期"};

// A zero-filled order with the given number and a fixed instrument. The number is copied with
// strcpy, so it must fit OrderNo.
CZenkOrderField AnOrder(const char *number) {
  CZenkOrderField o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  std::strcpy(o.OrderNo, number);
  std::strcpy(o.InstrumentID, "cu1509");
  o.OrderStatus = '3';
  return o;
}

// A zero-filled position record with direction, volume, hedge flag '1' and both prices at 3500, as
// an answer to a position query.
CZenkInvestorPositionField APositionRecord(const char *code, char direction, int volume) {
  CZenkInvestorPositionField f;
  std::memset(static_cast<void *>(&f), 0, sizeof f);
  std::strcpy(f.InstrumentID, code);
  f.Direction = direction;
  f.HedgeFlag = '1';
  f.Volume = volume;
  f.OpenPrice = 3500;
  f.HoldPrice = 3500;
  return f;
}

// Builds the WPARAM of a trade return with the code in the high 16 bits and the kind in the low
// 16. Kind(k) therefore carries code 0.
WPARAM Kind(int kind, int code = 0) { return static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | kind); }

// Expected message-box records are title, "/", then text, matching how the sink below records each
// box, trailing spaces included.
const std::string kIntervalBox =
    "提示/为减轻对交易服务器的压力，两次查询之间应间隔 10 秒。\r\n\r\n"
    "刷新当日委托、当日成交和持仓，查询资金、结算单、持仓明细、历史成交、交易统计和出入金等均受此时间间隔限制。\r\n"
    "当日委托、当日成交和持仓均为自动刷新，通常您无需手工刷新，更不必频繁刷新。  ";
const std::string kPendingBox =
    "提示/前次查询尚未完成，请稍后重试。\r\n\r\n"
    "建议：当日委托、当日成交和持仓均为自动刷新，通常您无需手工刷新，更不必频繁刷新。  ";

class TradeQueriesTest : public ::testing::Test {
 protected:
  // The order matters. The user folder goes to a temp folder, the adapter entry points become the
  // recorders, and boxes are captured before the session starts. The session exists before the
  // stop book and queries that take it.
  void SetUp() override {
    savedUserFolder_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    TraderDllTable &t = TraderDllApi;
    t.QueryOrder = RecOrder;
    t.QueryTrade = RecTrade;
    t.QueryInvestorPosition = RecPosition;
    t.QueryInvestorPositionDetail = RecDetail;
    t.QueryTradingAccount = RecAccount;
    t.QuerySettlementInfo = RecSettlement;
    t.QueryTradeStatistics = RecStatistics;
    t.QueryMoneyHistory = RecMoney;
    calls.clear();
    result = 0;
    // Every box is recorded as "title/text" with its type and answered with IDOK, so no dialog
    // waits for the user.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT type) {
      boxes.push_back(std::string(title) + "/" + text);
      boxTypes.push_back(type);
      return IDOK;
    });
    session = std::make_unique<TradeSession>(nullptr, &panel);
    // A zeroed record the size of CZenkInvestorInfoField, with first byte '1', is fed to the
    // session as kind 9 before StartTrading. The first test then asserts the session is in
    // kTrading.
    std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
    record[0] = '1';
    session->OnTradeReturn(9, reinterpret_cast<LPARAM>(record.data()));
    session->StartTrading();
    stops = std::make_unique<StopOrderBook>(session->Positions(), nullptr);
    stops->SetInvestor("inv1");
    queries = std::make_unique<TradeQueries>(nullptr, session.get(), &panel, stops.get(), &page);
    // The throttle reads the fixture's now, so tests move time by adding milliseconds to it.
    queries->Throttle().SetClock([this] { return now; });
    queries->SetQueryItems(kCaptions);
    // Drops whatever set-up recorded, so each test sees only its own calls and login lines.
    calls.clear();
    panel.login.clear();
  }
  // Reverse order of creation. queries holds pointers to the session, stops, panel and page, and
  // stops takes the session's positions, so both go before the session. The message-box sink and
  // user folder are restored last.
  void TearDown() override {
    queries.reset();
    stops.reset();
    session.reset();
    SetMessageBoxSink(previousSink_);
    SetUserFolder(savedUserFolder_.c_str());
  }

  // A position of cu1509 with one stop item, and an order and a trade listed.
  void FillLists() {
    // Zero-filled so every field not set here is 0. ASSERT failures in this void helper return
    // only from the helper.
    InvestorPosition_Lite p;
    std::memset(static_cast<void *>(&p), 0, sizeof p);
    std::strcpy(p.InstrumentID, "cu1509");
    p.Direction = '2';
    p.HedgeFlag = '1';
    p.Volume = 2;
    ASSERT_GE(session->Positions().Add(p), 0);
    // Attaches one stop item to the first position, so tests can check that a refresh or position
    // details release the stop lists.
    ASSERT_TRUE(stops->AddStopOrder(session->Positions().GetData()[0], 2, 3400, 0, 0, 3500, 0));
    ASSERT_GE(session->Orders().Add(AnOrder("11")), 0);
    Trade_Lite trade;
    std::memset(static_cast<void *>(&trade), 0, sizeof trade);
    ASSERT_GE(session->Trades().Add(trade), 0);
  }

  // The form is kept in the fixture because Query may rewrite it. The clamping test reads the
  // changed dates back from form.
  QueryOutcome Ask(const std::string &caption, const std::string &start, const std::string &end, bool daily = true) {
    form = QueryForm{caption, start, end, daily};
    return queries->Query(form);
  }

  tradingtest::FakeAdapter adapter_;
  TempFolder tmp_{"zkqueries"};
  std::string savedUserFolder_;
  MessageBoxSink previousSink_;
  RecordingPanel panel;
  RecordingPage page;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<StopOrderBook> stops;
  std::unique_ptr<TradeQueries> queries;
  std::vector<std::string> boxes;
  std::vector<UINT> boxTypes;
  // Starts at a nonzero tick, so the first stored tick is the real time and not the 1 that
  // replaces 0.
  uint32_t now = 100000;
  QueryForm form;
};

// --- Refreshes -------------------------------------------------------------------------

TEST_F(TradeQueriesTest, UserRefreshClearsListsAndStopListsThenQueriesOrders) {
  // A user refresh empties orders, trades and positions, clears each view and closes the stop
  // dialog. It then sends only the orders query and marks the chain as pending.
  FillLists();
  ASSERT_EQ(session->LoginState(), loginstate::kTrading);
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
  EXPECT_TRUE(session->ChainedRefresh());
  EXPECT_EQ(session->Orders().GetCount(), 0);
  EXPECT_EQ(session->Trades().GetCount(), 0);
  EXPECT_EQ(session->Positions().GetCount(), 0);
  // After the login sequence the state flag is 0.
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryOrder", "", "", 0}}));
  EXPECT_TRUE(page.Saw("close stop dialog"));
  EXPECT_TRUE(page.Saw("trades view cleared"));
  EXPECT_TRUE(page.Saw("positions view cleared"));
  EXPECT_TRUE(page.Saw("orders view cleared"));
  EXPECT_TRUE(boxes.empty());
}

// 9999 ms after the first refresh is one short of the interval. The refusal sends nothing, shows a
// warning box and brings the order panel forward, and it does not restart the interval. After one
// more ms the elapsed time since the first refresh is 10000 and the refresh goes out.
TEST_F(TradeQueriesTest, SecondRefreshWithinTheIntervalQueriesNothing) {
  ASSERT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
  session->SetChainedRefresh(false);  // the chain completed
  calls.clear();
  now += 9999;
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kThrottled);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], kIntervalBox);
  EXPECT_EQ(boxTypes[0] & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_TRUE(page.Saw("activate order panel"));
  // The trades and positions refreshes share the interval.
  EXPECT_EQ(queries->RefreshTrades(true), QueryOutcome::kThrottled);
  EXPECT_EQ(queries->RefreshPositions(true), QueryOutcome::kThrottled);
  EXPECT_TRUE(calls.empty());
  // And so does the query button.
  EXPECT_EQ(Ask("资金", "20261214", ""), QueryOutcome::kThrottled);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(panel.query.back(), (Status{"为减轻对服务器的压力，两次查询之间应间隔 10 秒。", kTextRed}));
  now += 1;
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
}

// The interval has passed, but ChainedRefresh is still set from the first refresh, so the click is
// refused as pending with its own box. The flag is left set.
TEST_F(TradeQueriesTest, RefreshAfterTheIntervalWhileTheChainIsPendingShowsThePendingMessage) {
  ASSERT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
  ASSERT_TRUE(session->ChainedRefresh());
  calls.clear();
  now += 10000;
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kPending);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], kPendingBox);
  EXPECT_TRUE(page.Saw("activate order panel"));
  EXPECT_TRUE(session->ChainedRefresh());
  // The refused click's time stays stored.
  now += 5000;
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kThrottled);
}

// Only 1000 ms after a sent refresh, yet LinkReconnected forgets the last tick and the refresh
// goes out.
TEST_F(TradeQueriesTest, ReconnectionForgetsTheLastQuery) {
  ASSERT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
  session->SetChainedRefresh(false);
  now += 1000;
  queries->LinkReconnected();
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
}

// The failure of each refresh outside the login: text, box and pending flag.
struct RefreshFailure {
  // One refresh's failure outside the login: its box, icon and optional trade status.
  const char *name;
  int which;  // 0 orders, 1 trades, 2 positions
  const char *box;
  UINT icon;
  const char *tradeStatus;  // empty: none
};

class RefreshFailures : public TradeQueriesTest, public ::testing::WithParamInterface<RefreshFailure> {};

// For orders, the user refresh's own query fails. For trades or positions, an orders refresh
// succeeds first, then the step runs as a chain step (false) with the flag set and fails with code
// 7. Each failure clears the pending flag and shows one box with the code in parentheses.
TEST_P(RefreshFailures, ShowTheTextAndClearThePendingFlag) {
  const RefreshFailure &c = GetParam();
  // Orders succeed; the refresh's own query fails.
  if (c.which == 0) result = 7;
  QueryOutcome outcome;
  if (c.which == 0) {
    outcome = queries->RefreshOrders(true);
  } else {
    ASSERT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
    session->SetChainedRefresh(true);
    result = 7;
    outcome = c.which == 1 ? queries->RefreshTrades(false) : queries->RefreshPositions(false);
  }
  EXPECT_EQ(outcome, QueryOutcome::kFailed);
  EXPECT_FALSE(session->ChainedRefresh());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], c.box);
  EXPECT_EQ(boxTypes[0] & MB_ICONMASK, c.icon);
  if (*c.tradeStatus != '\0') {
    ASSERT_FALSE(page.trade.empty());
    EXPECT_EQ(page.trade.back(), (Status{c.tradeStatus, kTextRed}));
  } else {
    EXPECT_TRUE(page.trade.empty());
  }
}

// All three show an error icon. Only the trades failure uses a different box title and also writes
// a red line to the trade status.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefreshFailures,
    ::testing::Values(RefreshFailure{"Orders", 0, "提示/查询当日委托失败 (7) ", MB_ICONERROR, ""},
                      RefreshFailure{"Trades", 1, "错误/查询当日成交失败 (7) ", MB_ICONERROR, "查询当日成交失败 (7) "},
                      RefreshFailure{"Positions", 2, "提示/查询持仓失败 (7) ", MB_ICONERROR, ""}),
    [](const ::testing::TestParamInfo<RefreshFailure> &param) { return std::string(param.param.name); });

// A user trades refresh first sends the orders query with flag 0, then the trades query, and shows
// a blue progress line.
TEST_F(TradeQueriesTest, UserTradesRefreshStartsWithTheOrdersRefresh) {
  EXPECT_EQ(queries->RefreshTrades(true), QueryOutcome::kSent);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryOrder", "", "", 0}, {"QueryTrade", "", "", 0}}));
  EXPECT_EQ(page.trade.back(), (Status{"正在查询当日成交...", kTextBlue}));
  EXPECT_TRUE(session->ChainedRefresh());
}

// When the orders query fails with 3, the trades query is never sent.
TEST_F(TradeQueriesTest, FailedOrdersRefreshStopsTheTradesRefresh) {
  result = 3;
  EXPECT_EQ(queries->RefreshTrades(true), QueryOutcome::kFailed);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryOrder", "", "", 0}}));
}

// By product, the refresh sends the positions query and opens the position stream. Otherwise it
// sends the position detail query. The flag is cleared and 10000 ms added so the second refresh is
// neither pending nor throttled.
TEST_F(TradeQueriesTest, PositionsRefreshFollowsTheMode) {
  FillLists();
  EXPECT_EQ(queries->RefreshPositions(true), QueryOutcome::kSent);
  EXPECT_EQ(calls.back(), (Call{"QueryInvestorPosition", "", "", 0}));
  EXPECT_TRUE(session->Book().Positions().InStream());
  session->SetChainedRefresh(false);
  now += 10000;
  page.byProduct = false;
  EXPECT_EQ(queries->RefreshPositions(true), QueryOutcome::kSent);
  EXPECT_EQ(calls.back(), (Call{"QueryInvestorPositionDetail", "", "", 0}));
}

// After Logout the state is at most 10. Non-user refreshes there are login steps: each sends with
// flag 1, back-to-back calls are not throttled, no tick is stored and the chain flag stays off.
TEST_F(TradeQueriesTest, LoginStepsUseFlagOneAndNoThrottle) {
  // Logged out (state 0): a step of the login sequence.
  session->Logout();
  ASSERT_LE(session->LoginState(), 10);
  EXPECT_EQ(queries->RefreshOrders(false), QueryOutcome::kSent);
  EXPECT_EQ(queries->RefreshOrders(false), QueryOutcome::kSent);
  EXPECT_EQ(queries->RefreshTrades(false), QueryOutcome::kSent);
  EXPECT_EQ(queries->RefreshPositions(false), QueryOutcome::kSent);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryOrder", "", "", 1},
                                      {"QueryOrder", "", "", 1},
                                      {"QueryTrade", "", "", 1},
                                      {"QueryInvestorPosition", "", "", 1}}));
  EXPECT_FALSE(session->ChainedRefresh());
  EXPECT_EQ(queries->Throttle().LastTick(), 0u);
}

// The refreshes by panel state: the login steps (3, 4, 5) show progress in
// the login label and end the login on a failure; the list pages (13, 14,
// 15) show no box for their own refresh's failure.
struct StateCase {
  const char *name;
  int state;
  int which;  // 0 orders, 1 trades, 2 positions
  int result;
  const char *loginText;  // empty: the login label untouched
  bool loggedOut;
  const char *box;        // empty: none
  const char *tradeText;  // empty: none
};

class RefreshByState : public TradeQueriesTest, public ::testing::WithParamInterface<StateCase> {};

// The state is set directly and the chain flag raised, as if the refresh were a chain step. The
// flag sent is 1 for states up to 10 and 0 above. A login line is blue when sent and red when
// failed.
TEST_P(RefreshByState, TextsAndBoxes) {
  const StateCase &c = GetParam();
  session->SetLoginState(c.state);
  session->SetChainedRefresh(true);
  result = c.result;
  const QueryOutcome outcome = c.which == 0   ? queries->RefreshOrders(false)
                               : c.which == 1 ? queries->RefreshTrades(false)
                                              : queries->RefreshPositions(false);
  EXPECT_EQ(outcome, c.result == 0 ? QueryOutcome::kSent : QueryOutcome::kFailed);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].flag, c.state <= 10 ? 1 : 0);
  if (*c.loginText != '\0') {
    ASSERT_FALSE(panel.login.empty());
    EXPECT_EQ(panel.login.back(), (Status{c.loginText, c.result == 0 ? kTextBlue : kTextRed}));
  } else {
    EXPECT_TRUE(panel.login.empty());
  }
  EXPECT_EQ(session->LoginState() == loginstate::kLoggedOut, c.loggedOut);
  EXPECT_EQ(boxes, *c.box != '\0' ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  if (*c.tradeText != '\0') {
    ASSERT_FALSE(page.trade.empty());
    EXPECT_EQ(page.trade.back().text, c.tradeText);
  } else {
    EXPECT_TRUE(page.trade.empty());
  }
  // A failure always ends the pending chain.
  if (c.result != 0) {
    EXPECT_FALSE(session->ChainedRefresh());
  }
}

// The login steps 3, 4 and 5 write the login label and log out on failure. The list pages 13 to 15
// show no box, and only the trades page writes a trade text. State 16 shows the orders box on
// failure.
INSTANTIATE_TEST_SUITE_P(
    States, RefreshByState,
    ::testing::Values(
        StateCase{"LoginOrdersSent", 3, 0, 0, "正在查询当日委托...", false, "", ""},
        StateCase{"LoginOrdersFailed", 3, 0, 6, "查询当日委托失败 (6) ", true, "", ""},
        StateCase{"LoginTradesSent", 4, 1, 0, "正在查询当日成交...", false, "", ""},
        StateCase{"LoginTradesFailed", 4, 1, 6, "查询当日成交失败 (6) ", true, "", ""},
        StateCase{"LoginPositionsSent", 5, 2, 0, "正在查询持仓...", false, "", ""},
        StateCase{"LoginPositionsFailed", 5, 2, 6, "查询持仓失败 (6) ", true, "", ""},
        StateCase{"OrdersPageNoBox", 13, 0, 6, "", false, "", ""},
        StateCase{"TradesPageNoBox", 14, 1, 6, "", false, "", "查询当日成交失败 (6) "},
        StateCase{"PositionsPageNoBox", 15, 2, 6, "", false, "", ""},
        StateCase{"QueriesPageOrdersBox", 16, 0, 6, "", false, "提示/查询当日委托失败 (6) ", ""},
        StateCase{"QueriesPageTradesSent", 16, 1, 0, "", false, "", "正在查询当日成交..."}),
    [](const ::testing::TestParamInfo<StateCase> &param) { return std::string(param.param.name); });

// With the entry point unbound, nothing is called and the failure is reported as code -1 in the
// usual box.
TEST_F(TradeQueriesTest, UnboundEntryPointFailsWithoutCrash) {
  TraderDllApi.QueryOrder = nullptr;
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kFailed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "提示/查询当日委托失败 (-1) ");
}

// --- Query button ------------------------------------------------------------------------

struct QueryCase {
  // One click of the query button: caption, dates, daily or monthly, market state, adapter result,
  // expected outcome, the single expected call and the single expected status line.
  const char *name;
  const char *caption;
  const char *start;
  const char *end;
  bool daily;
  bool marketOpen;
  int result;
  QueryOutcome outcome;
  Call call;  // empty name: nothing asked
  Status status;
};

class QueryCases : public TradeQueriesTest, public ::testing::WithParamInterface<QueryCase> {};

// Whatever the outcome, the memo is cleared. An empty expected call or status means none may be
// recorded.
TEST_P(QueryCases, AskTheAdapterAndTellTheUser) {
  const QueryCase &c = GetParam();
  page.marketOpen = c.marketOpen;
  result = c.result;
  EXPECT_EQ(Ask(c.caption, c.start, c.end, c.daily), c.outcome);
  if (c.call.name.empty()) {
    EXPECT_TRUE(calls.empty());
  } else {
    EXPECT_EQ(calls, std::vector<Call>{c.call});
  }
  if (c.status.text.empty()) {
    EXPECT_TRUE(panel.query.empty());
  } else {
    ASSERT_EQ(panel.query.size(), 1u);
    EXPECT_EQ(panel.query[0], c.status);
  }
  EXPECT_TRUE(page.Saw("memo cleared"));
}

constexpr uint32_t R = kTextRed;
constexpr uint32_t B = kTextBlue;

// Funds pass the start date, and a statement passes the end field with kind 1 (daily) or 2
// (monthly, YYYYMM). History trades and statistics are refused while a market is open, but money
// history is not. A start after the end is refused before any call. The other page and an unknown
// caption give kNoItem with no call and no status.
INSTANTIATE_TEST_SUITE_P(
    Items, QueryCases,
    ::testing::Values(
        QueryCase{"Funds", "资金", "20261214", "", true, true, 0, QueryOutcome::kSent,
                  {"QueryTradingAccount", "20261214", "", 0}, {"正在查询资金状况...", B}},
        QueryCase{"FundsFailed", "资金", "20261214", "", true, false, 5, QueryOutcome::kFailed,
                  {"QueryTradingAccount", "20261214", "", 0}, {"查询资金状况失败 (5) ", R}},
        QueryCase{"DailyStatement", "结算单", "", "20261211", true, false, 0, QueryOutcome::kSent,
                  {"QuerySettlementInfo", "20261211", "1", 0}, {"正在查询结算单...", B}},
        QueryCase{"MonthlyStatement", "结算单", "", "202611", false, false, 4, QueryOutcome::kFailed,
                  {"QuerySettlementInfo", "202611", "2", 0}, {"查询结算单失败 (4) ", R}},
        QueryCase{"PositionDetails", "持仓明细", "", "", true, true, 0, QueryOutcome::kSent,
                  {"QueryInvestorPositionDetail", "", "", 0}, {"正在查询持仓明细...", B}},
        QueryCase{"PositionDetailsFailed", "持仓明细", "", "", true, false, 9, QueryOutcome::kFailed,
                  {"QueryInvestorPositionDetail", "", "", 0}, {"查询持仓明细失败 (9) ", R}},
        QueryCase{"HistoryTrades", "历史成交", "20261201", "20261210", true, false, 0, QueryOutcome::kSent,
                  {"QueryTrade", "20261201", "20261210", 0}, {"正在查询历史成交...", B}},
        QueryCase{"HistoryTradesFailed", "历史成交", "20261201", "20261210", true, false, 2, QueryOutcome::kFailed,
                  {"QueryTrade", "20261201", "20261210", 0}, {"查询历史成交失败 (2) ", R}},
        QueryCase{"HistoryTradesInSession", "历史成交", "20261201", "20261210", true, true, 0, QueryOutcome::kRefused,
                  {}, {"交易时段内不允许查询历史成交。", R}},
        QueryCase{"HistoryTradesStartAfterEnd", "历史成交", "20261211", "20261210", true, false, 0,
                  QueryOutcome::kRefused, {}, {"查询失败，起始日期应小于等于结束日期。", R}},
        QueryCase{"Statistics", "交易统计", "20261101", "20261210", true, false, 0, QueryOutcome::kSent,
                  {"QueryTradeStatistics", "20261101", "20261210", 0}, {"正在查询交易统计...", B}},
        QueryCase{"StatisticsFailed", "交易统计", "20261101", "20261210", true, false, 2, QueryOutcome::kFailed,
                  {"QueryTradeStatistics", "20261101", "20261210", 0}, {"查询交易统计失败 (2) ", R}},
        QueryCase{"StatisticsInSession", "交易统计", "20261101", "20261210", true, true, 0, QueryOutcome::kRefused,
                  {}, {"交易时段内不允许查询交易统计。", R}},
        QueryCase{"StatisticsStartAfterEnd", "交易统计", "20261211", "20261210", true, false, 0,
                  QueryOutcome::kRefused, {}, {"查询失败，起始日期应小于等于结束日期。", R}},
        QueryCase{"MoneyInSession", "出入金", "20261101", "20261214", true, true, 0, QueryOutcome::kSent,
                  {"QueryMoneyHistory", "20261101", "20261214", 0}, {"正在查询出入金...", B}},
        QueryCase{"MoneyFailed", "出入金", "20261101", "20261214", true, false, 3, QueryOutcome::kFailed,
                  {"QueryMoneyHistory", "20261101", "20261214", 0}, {"查询出入金失败 (3) ", R}},
        QueryCase{"MoneyStartAfterEnd", "出入金", "20261215", "20261214", true, true, 0, QueryOutcome::kRefused, {},
                  {"查询失败，起始日期应小于等于结束日期。", R}},
        QueryCase{"OtherPageAsksNothing", "银期", "", "", true, false, 0, QueryOutcome::kNoItem, {}, {}},
        QueryCase{"UnknownCaption", "其它", "", "", true, false, 0, QueryOutcome::kNoItem, {}, {}}),
    [](const ::testing::TestParamInfo<QueryCase> &param) { return std::string(param.param.name); });

// With the trading day 20261214, the end date 20261220 is cut to 20261214. The change is written
// back into the form and shown on the page before the query is sent.
TEST_F(TradeQueriesTest, HistoryTradesEndAfterTheTradingDayIsClampedToIt) {
  Fake().tradeDate = "20261214";
  EXPECT_EQ(Ask("历史成交", "20261208", "20261220"), QueryOutcome::kSent);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryTrade", "20261208", "20261214", 0}}));
  EXPECT_EQ(form.endDate, "20261214");
  EXPECT_EQ(form.startDate, "20261208");
  EXPECT_TRUE(page.Saw("dates 20261208 20261214"));
}

// Both dates lie after the trading day, so both become 20261214. The start still stays no later
// than the end.
TEST_F(TradeQueriesTest, HistoryTradesBothDatesAfterTheTradingDayAreClamped) {
  Fake().tradeDate = "20261214";
  EXPECT_EQ(Ask("历史成交", "20261216", "20261220"), QueryOutcome::kSent);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryTrade", "20261214", "20261214", 0}}));
  EXPECT_TRUE(page.Saw("dates 20261214 20261214"));
}

// Without GetTradeDate there is no trading day to clamp to, so the dates go out as typed.
TEST_F(TradeQueriesTest, HistoryTradesWithoutATradingDayAreNotClamped) {
  TraderDllApi.GetTradeDate = nullptr;
  EXPECT_EQ(Ask("历史成交", "20261208", "20261220"), QueryOutcome::kSent);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryTrade", "20261208", "20261220", 0}}));
}

// A sent query button starts the shared interval: 3000 ms later both a refresh and another query
// are throttled.
TEST_F(TradeQueriesTest, QueryButtonTakesTheSharedInterval) {
  EXPECT_EQ(Ask("资金", "20261214", ""), QueryOutcome::kSent);
  calls.clear();
  now += 3000;
  EXPECT_EQ(queries->RefreshOrders(true), QueryOutcome::kThrottled);
  EXPECT_EQ(Ask("出入金", "20261101", "20261214"), QueryOutcome::kThrottled);
  EXPECT_TRUE(calls.empty());
}

// Position details replace the position list by its stream (they never add
// to the positions held) and release the stop lists first.
TEST_F(TradeQueriesTest, PositionDetailsReplaceTheListInsteadOfAddingToIt) {
  // Before the query the first position has a stop list, which the details query must release.
  FillLists();
  ASSERT_NE(session->Positions().GetData()[0].Stops, nullptr);
  EXPECT_EQ(Ask("持仓明细", "", ""), QueryOutcome::kSent);
  // The list is emptied as soon as the query is sent, before any answer arrives.
  EXPECT_EQ(session->Positions().GetCount(), 0);
  EXPECT_TRUE(page.Saw("by open trade"));
  EXPECT_TRUE(page.Saw("positions view cleared"));
  // The answer: two lots of the same position, then the end.
  CZenkInvestorPositionField lot1 = APositionRecord("cu1509", '2', 1);
  CZenkInvestorPositionField lot2 = APositionRecord("cu1509", '2', 1);
  std::strcpy(lot2.Text2, "T2");
  session->OnTradeReturn(Kind(tradekind::kPosition), reinterpret_cast<LPARAM>(&lot1));
  session->OnTradeReturn(Kind(tradekind::kPosition), reinterpret_cast<LPARAM>(&lot2));
  session->OnTradeReturn(Kind(tradekind::kPosition), 0);
  int held = 0;
  // Adds up the volume over every row. It must equal the lots received (2), not the old position
  // plus them, and each lot stays its own row.
  for (int i = 0; i < session->Positions().GetCount(); ++i) held += session->Positions().GetData()[i].Volume;
  EXPECT_EQ(held, 2);
  EXPECT_EQ(session->Positions().GetCount(), 2);
}

// A dated answer that comes back as trade records never joins today's
// trades; today's refresh afterwards lists its trades again.
TEST_F(TradeQueriesTest, HistoryTradesNeverEnterTodaysTradeList) {
  // The answer is a zeroed 512-byte record starting with the instrument code, and LPARAM 0 ends
  // the stream.
  ASSERT_EQ(Ask("历史成交", "20261201", "20261210"), QueryOutcome::kSent);
  std::vector<char> record(512, '\0');
  std::strcpy(record.data(), "cu1509");
  session->OnTradeReturn(Kind(tradekind::kTrade), reinterpret_cast<LPARAM>(record.data()));
  session->OnTradeReturn(Kind(tradekind::kTrade), 0);
  EXPECT_EQ(session->Trades().GetCount(), 0);
  // A trades refresh of the user: its stream is today's.
  now += 10000;
  ASSERT_EQ(queries->RefreshTrades(true), QueryOutcome::kSent);
  session->OnTradeReturn(Kind(tradekind::kTrade), reinterpret_cast<LPARAM>(record.data()));
  EXPECT_EQ(session->Trades().GetCount(), 1);
}

// The user's refresh chain ends with the positions in the page's mode.
TEST_F(TradeQueriesTest, ChainEndsWithPositionsByOpenTradeInThatMode) {
  // Not by product. The end of the orders stream (LPARAM 0) sends the trades query, and the end of
  // the trades stream sends the position detail query. That gives three calls in all.
  page.byProduct = false;
  ASSERT_EQ(queries->RefreshOrders(true), QueryOutcome::kSent);
  session->OnTradeReturn(Kind(tradekind::kOrder), 0);
  session->OnTradeReturn(Kind(tradekind::kTrade), 0);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], (Call{"QueryTrade", "", "", 0}));
  EXPECT_EQ(calls[2], (Call{"QueryInvestorPositionDetail", "", "", 0}));
}

// --- Tabs ------------------------------------------------------------------------------------

TEST_F(TradeQueriesTest, TabSetUpPerItem) {
  // Every TabChanged returns a setup, passes it to the page and clears the memo. Seven tabs give 7
  // setups and 7 memo clears.
  Fake().tradeDate = "20261214";
  QueryTabSetup s = queries->TabChanged("资金");
  EXPECT_EQ(s.item, queryitem::kFunds);
  EXPECT_TRUE(s.start.visible);
  EXPECT_EQ(s.start.label, "查询日期:");
  // Funds put the trading day in an editable start field and the YYYYMMDD hint in blue on the
  // query status.
  EXPECT_EQ(s.start.text.value_or("-"), "20261214");
  EXPECT_FALSE(s.start.readOnly);
  EXPECT_FALSE(s.end.visible);
  EXPECT_FALSE(s.radiosVisible);
  EXPECT_FALSE(s.marginCenterVisible);
  EXPECT_EQ(panel.query.back(), (Status{"日期格式为YYYYMMDD，如20070801。", kTextBlue}));

  s = queries->TabChanged("结算单");
  EXPECT_FALSE(s.start.visible);
  EXPECT_TRUE(s.end.visible);
  EXPECT_EQ(s.end.label, "查询日期:");
  EXPECT_EQ(s.end.text.value_or("-"), "");
  EXPECT_TRUE(s.radiosVisible);
  EXPECT_FALSE(s.marginCenterVisible);  // the fake adapter has no QueryCFMMC

  // Position details show no fields and no hint, so the query status count stays where it was.
  const size_t hints = panel.query.size();
  s = queries->TabChanged("持仓明细");
  EXPECT_FALSE(s.start.visible);
  EXPECT_FALSE(s.end.visible);
  EXPECT_FALSE(s.radiosVisible);
  EXPECT_FALSE(s.hint.has_value());
  EXPECT_EQ(panel.query.size(), hints);

  // History trades start 6 calendar days before the trading day, at 20261208, and end on it.
  s = queries->TabChanged("历史成交");
  EXPECT_EQ(s.start.label, "起始日期:");
  EXPECT_EQ(s.end.label, "结束日期:");
  EXPECT_EQ(s.start.text.value_or("-"), "20261208");
  EXPECT_EQ(s.end.text.value_or("-"), "20261214");
  EXPECT_TRUE(s.start.visible && s.end.visible);
  EXPECT_FALSE(s.radiosVisible);

  // Statistics and money history start 30 calendar days back, at 20261114.
  s = queries->TabChanged("交易统计");
  EXPECT_EQ(s.start.text.value_or("-"), "20261114");
  EXPECT_EQ(s.end.text.value_or("-"), "20261214");
  s = queries->TabChanged("出入金");
  EXPECT_EQ(s.start.text.value_or("-"), "20261114");

  s = queries->TabChanged("银期");
  EXPECT_TRUE(s.showOtherPage);
  EXPECT_EQ(page.tabs.size(), 7u);
  EXPECT_EQ(std::count(page.events.begin(), page.events.end(), "memo cleared"), 7);
}

TEST_F(TradeQueriesTest, CaptionsComeFromTheChaxunSection) {
  // Captions come from the [chaxun] section: ItemN names item N, so Item1 is funds, Item4 history
  // trades and Item7 the other page. The old captions are replaced, so "资金" is no longer found.
  WriteHostFile(tmp_.Host("usersetting.ini"), "[chaxun]\r\nItem1=资金查询\r\nItem4=历史\r\nItem7=银期转账\r\n");
  queries->LoadQueryItems();
  EXPECT_EQ(queries->FindItem("资金查询"), queryitem::kFunds);
  EXPECT_EQ(queries->FindItem("历史"), queryitem::kHistoryTrades);
  EXPECT_EQ(queries->FindItem("银期转账"), queryitem::kOtherPage);
  EXPECT_EQ(queries->FindItem("资金"), queryitem::kNone);
  EXPECT_EQ(Ask("历史", "20261201", "20261205"), QueryOutcome::kSent);
  EXPECT_EQ(calls, (std::vector<Call>{{"QueryTrade", "20261201", "20261205", 0}}));
}

TEST_F(TradeQueriesTest, StatementKindButtons) {
  // Monthly (true) switches the end label and hint to months, and daily switches them back. The
  // page receives each setup through ApplyStatementKind.
  StatementKindSetup s = queries->StatementKindChanged(true);
  EXPECT_EQ(s.endLabel, "查询月份:");
  EXPECT_EQ(panel.query.back(), (Status{"月份格式为YYYYMM，如200708。", kTextBlue}));
  s = queries->StatementKindChanged(false);
  EXPECT_EQ(s.endLabel, "查询日期:");
  EXPECT_EQ(panel.query.back(), (Status{"日期格式为YYYYMMDD，如20070801。", kTextBlue}));
  EXPECT_TRUE(page.Saw("end label 查询月份:"));
}

}  // namespace

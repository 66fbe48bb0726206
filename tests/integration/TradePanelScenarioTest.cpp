// The trading panel for real, through the harness: the terminal against the
// quote-server simulator on the virtual screen, logged in through its login
// panel, and the simulated broker laid into the run tree as the run command
// lays it, its prices on the simulator's anchor.
//
// One run trades as a user does: the panel on its login page (F12 when it
// is hidden); the demo account and its password typed with the picture
// code, which reaches the statement of the previous trading day; 确认, which
// shows the order page and the lists; a copper contract typed into the
// contract combo, whose buy and sell buttons then show the ask and the bid
// the simulator quotes and whose information line shows the broker's
// openable volume; a limit buy just above the ask, which shows in the orders list
// (买 in red), fills and makes a position row with its floating profit
// coloured by its sign; a buy far below the market, which stays working
// until 撤单 cancels it; and 快捷转让, which closes the position.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (tp-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/CopperContract.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/TradePanelDump.h"
#include "tests/integration/harness/TradePanelScenario.h"
#include "tests/support/MissingPeer.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"
#include "trading/panel/TradeLists/TradeListRows.h"

namespace tradepanel_scenario {

using harness::ColoursIn;
using harness::CountColour;
using harness::DumpCheck;
using harness::HintPrice;
using harness::kDemoAccount;
using harness::kTradeStatementShown;
using harness::ReadTrade;
using harness::ReadTradeControl;
using harness::ShowsControl;
using harness::StateDump;
using harness::TradeCell;
using harness::TradeIs;
using harness::TradeRecord;
using harness::TradeRowsOf;

// The run command's market time.
constexpr char kMarketTime[] = "100000";
constexpr uint32_t kMarketStart = 100000;
// The broker's figures for copper: its configuration's margin rate and
// opening fee a lot, and the demo market's unit (tonnes a lot).
constexpr double kCopperMargin = 0.1;
constexpr double kCopperOpenFee = 3;
constexpr double kCopperUnit = 5;
constexpr long kCopperTick = 10;
// How far above the ask the scenario's buy is priced, so that it still
// meets the ask when it reaches the broker.
constexpr long kMarketableTicks = 20;
// List text colours (the program's colour values).
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x007F00;

// ------------------------------------------------------------ the dump

using Control = harness::TradeControl;

// The index of the positions row of `code` (the account also holds the
// positions its seeded week kept), or -1.
int PositionRowOf(const StateDump &dump, const std::string &code) {
  const auto held = TradeRowsOf(dump, "positions");
  for (size_t i = 0; i < held.size(); ++i)
    if (TradeCell(held[i], 0) == code) return static_cast<int>(i);
  return -1;
}

// A box that reports a refusal or a failure stops the wait at once.
DumpCheck Unboxed(const DumpCheck &check) {
  return harness::UnboxedBy({"提示", "下单出错", "错误", "失败"}, check);
}

// The number after `label` in a text; -1 without it.
long NumberAfter(const std::string &text, const std::string &label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  const char *digits = text.c_str() + at + label.size();
  while (*digits == ' ') ++digits;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return -1;
  return std::atol(digits);
}

// The amount after `label` and blanks; -1 without the label.
double AmountAfter(const std::string &text, const std::string &label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + label.size());
}

// ------------------------------------------------------------ the market

// The simulator's copper contract as it moves from the anchor: the quote of
// the step the wall clock is at.
class CopperQuotes {
 public:
  std::string Build(const std::string &day, long long wallStart) {
    wallStart_ = wallStart;
    std::string error;
    if (!harness::BuildDemoMarket(day, kMarketStart, &market_, &error)) return error;
    code_ = harness::FirstCopperContract(market_, &error);
    if (code_.empty()) return error;
    const demomarket::MarketPlan *shfe = market_.FindMarket(harness::kDemoShfeMarket);
    index_ = market_.FindInstrument(*shfe, code_);
    return index_ >= 0 ? std::string() : "the copper contract has no index";
  }
  const std::string &Code() const { return code_; }

  struct Quote {
    double bid = 0, ask = 0, last = 0;
    long long step = 0;
  };
  // The quotes of the steps from `steps` before the wall clock's to `steps`
  // after it.
  std::vector<Quote> Around(int steps) {
    const long long now = static_cast<long long>(std::time(nullptr)) - wallStart_;
    std::vector<Quote> quotes;
    for (long long step = std::max(0LL, now - steps); step <= now + steps; ++step) quotes.push_back(At(step));
    return quotes;
  }

 private:
  Quote At(long long step) {
    quotesim::RtProcessOptions options;
    options.startTime = kMarketStart;
    quotesim::RealtimeProcess process(market_, options);
    process.Advance(static_cast<uint64_t>(step));
    const quotesim::RtInstrument *cu = process.Instrument(harness::kDemoShfeMarket, index_);
    Quote q;
    q.step = step;
    if (cu == nullptr) return q;
    const double divisor = static_cast<double>(cu->divisor);
    q.bid = cu->quote.bid[0].price / divisor;
    q.ask = cu->quote.ask[0].price / divisor;
    q.last = cu->quote.last / divisor;
    return q;
  }

  quotesim::SimMarket market_;
  std::string code_;
  int index_ = -1;
  long long wallStart_ = 0;
};

// ------------------------------------------------------------ the screen

// The band of a list's column over its rows (below the header), from the
// list's own column widths.
constexpr LONG kRowHeight = 18;
RECT ColumnBand(const Control &list, TradeListKind kind, int column) {
  int count = 0;
  const TradeListColumn *columns = TradeListColumns(kind, &count);
  LONG left = list.screen.left + 2;
  for (int i = 0; i < column && i < count; ++i) left += columns[i].width;
  const LONG right = left + (column < count ? columns[column].width : 0);
  constexpr LONG kHeader = 20;
  return RECT{left + 1, list.screen.top + kHeader, right - 1, list.screen.bottom - 2};
}

// ------------------------------------------------------------ the scenario

class TradePanelScenarioTest : public harness::TradePanelScenario {
 protected:
  // The session with the simulator on the run command's anchor; false
  // when a part is missing (the test skips then). It expects the account
  // as the run command lays it (the previous day's statement still to
  // confirm): a tree of its own, whatever the scenarios before it did with
  // the shared broker.
  bool Open() { return OpenSession(kMarketTime, /*ownTree=*/true); }
};

TEST_F(TradePanelScenarioTest, LoginStatementOrderFillCancelAndClose) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const std::string day = harness::LatestWorkday();
  ASSERT_EQ(LayBrokerOn(day), "");
  CopperQuotes copper;
  ASSERT_EQ(copper.Build(day, wallStart_), "");

  terminal_ = session_->StartTerminal("tradepanel");
  ASSERT_TRUE(terminal_->Started());

  // (1) The panel on its login page; F12 shows it when it is hidden.
  StateDump dump;
  TradeRecord trade;
  ASSERT_NO_FATAL_FAILURE(ShowLoginPage(&dump, &trade));
  EXPECT_EQ(trade.loginState, 0);
  const Control loginButton = ControlNamed(dump, "XPButton5");
  ASSERT_EQ(Screen().AwaitScreen("tp-login", 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   return ColoursIn(shot, loginButton.screen) >= 3 ? std::string()
                                                                                   : "the login button is not drawn";
                                 }),
            "");

  // (2) Account, password and the picture code typed, 登录: the statement
  // of the previous trading day (after the broker's note, when it has one).
  ASSERT_NO_FATAL_FAILURE(TypeLogin(dump));
  // The investor's page, then the broker's note when it has one: 确认 on
  // each until the statement shows.
  ASSERT_NO_FATAL_FAILURE(PassLoginPages(&dump, &trade, /*tradingEnds=*/false));
  ASSERT_EQ(trade.loginState, kTradeStatementShown);
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   Control text;
                                   if (!ReadTradeControl(d, "XPRichEdit1", &text) || !text.showing)
                                     return "the statement does not show";
                                   if (text.text.find(kDemoAccount) == std::string::npos)
                                     return "the statement does not name the account";
                                   return AmountAfter(text.text, "可用资金") > 0 ? std::string()
                                                                               : "the statement shows no funds";
                                 },
                                 &dump),
            "");
  // The broker's available funds, as its statement gives them.
  const double funds = AmountAfter(ControlNamed(dump, "XPRichEdit1").text, "可用资金");
  const Control statement = ControlNamed(dump, "XPRichEdit1");
  EXPECT_EQ(Screen().AwaitScreen("tp-statement", 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   return CountColour(shot, statement.screen, RGB(0, 0, 0)) > 200
                                              ? std::string()
                                              : "the statement shows no text";
                                 }),
            "");

  // (3) 确认: the order page and the three lists.
  ASSERT_NO_FATAL_FAILURE(EnterTrading(trade, {"ComboBox1001", "XPListView1", "XPListView3"}, &dump));
  const Control orders = ControlNamed(dump, "XPListView1");
  const Control positions = ControlNamed(dump, "XPListView3");
  EXPECT_EQ(Screen().AwaitScreen("tp-trading", 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   return ColoursIn(shot, orders.screen) >= 2 ? std::string()
                                                                              : "the orders list is not drawn";
                                 }),
            "");

  // (4) The copper contract typed: the buttons show the ask and the bid of
  // the simulator's quote, and the information line the openable volume
  // the broker answers for the available funds at that price.
  ASSERT_EQ(Fill("ComboBox1001", copper.Code()), "");
  ASSERT_EQ(Screen().Keys({"Tab"}), "");
  double ask = 0, bid = 0;
  ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([&](const TradeRecord &t) -> std::string {
                                   ask = HintPrice(t.buyHint);
                                   bid = HintPrice(t.sellHint);
                                   if (ask <= 0 || bid <= 0) return "the buttons show no prices";
                                   for (const CopperQuotes::Quote &q : copper.Around(3))
                                     if (q.ask == ask && q.bid == bid) return {};
                                   return "the buttons show " + std::to_string(ask) + " and " + std::to_string(bid) +
                                          ", not a quote of the simulator near now";
                                 }),
                                 &dump),
            "");
  ASSERT_GT(ask, bid);
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 TradeIs([&](const TradeRecord &t) -> std::string {
                                   const long n = NumberAfter(t.information, "可买开:");
                                   if (n < 0) return "no openable volume: " + GbkToUtf8(t.information);
                                   // The query's price is the ask of a step near the query's.
                                   for (const CopperQuotes::Quote &q : copper.Around(30)) {
                                     const double perLot = q.ask * kCopperUnit * kCopperMargin + kCopperOpenFee;
                                     if (static_cast<long>(std::floor(funds / perLot + 1e-9)) == n) return {};
                                   }
                                   return "可买开:" + std::to_string(n) + " is not the broker's figure for " +
                                          std::to_string(funds);
                                 }),
                                 &dump),
            "");
  EXPECT_EQ(Screen().AwaitScreen("tp-contract", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (5) A limit buy a few ticks above the ask, price and volume typed (the
  // price walks on while the order is typed; the broker fills it at the ask
  // it meets): the orders list shows it with 买 in red; it fills, and the
  // position row shows the volume and a floating profit coloured by its
  // sign. All orders in the list, not only the cancellable ones.
  ASSERT_EQ(Press("XPPushRadioButton4"), "");
  const std::string askText = std::to_string(std::lround(ask) + kMarketableTicks * kCopperTick);
  ASSERT_EQ(Fill("XPEdit1002", askText), "");
  ASSERT_EQ(Fill("XPEdit1001", "1"), "");
  ASSERT_EQ(Press("XPButton1032"), "");
  AnswerBoxIfShown("确认", 3000);
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   const auto rows = TradeRowsOf(d, "orders");
                                   if (rows.empty()) return "no order row";
                                   if (TradeCell(rows[0], 1) != copper.Code()) return "the top order is " + TradeCell(rows[0], 1);
                                   if (TradeCell(rows[0], 2).rfind("买", 0) != 0) return "the order is no buy";
                                   const int at = PositionRowOf(d, copper.Code());
                                   if (at < 0) return "no position row";
                                   const auto row = TradeRowsOf(d, "positions")[at];
                                   if (TradeCell(row, 3) != "1") return "the position holds " + TradeCell(row, 3);
                                   if (TradeCell(row, 7).empty()) return "no floating profit";
                                   return {};
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  ASSERT_TRUE(ReadTrade(dump, &trade));
  EXPECT_EQ(trade.trades, 1);
  // The floating profit follows the price: (last − opening price) × unit
  // of a quote near each snapshot, two different figures as the price
  // moves.
  const int heldAt = PositionRowOf(dump, copper.Code());
  ASSERT_GE(heldAt, 0);
  const double opened = std::atof(TradeCell(TradeRowsOf(dump, "positions")[heldAt], 5).c_str());
  ASSERT_GT(opened, 0);
  std::vector<double> followed;
  EXPECT_EQ(terminal_->AwaitDump(20000,
                                 [&](const StateDump &d) -> std::string {
                                   const int at = PositionRowOf(d, copper.Code());
                                   if (at < 0) return "no position row";
                                   const auto held = TradeRowsOf(d, "positions");
                                   const double shown = std::atof(TradeCell(held[at], 7).c_str());
                                   bool now = false;
                                   for (const CopperQuotes::Quote &q : copper.Around(3))
                                     now = now || std::fabs(shown - (q.last - opened) * kCopperUnit) < 0.001;
                                   if (!now) return "the floating profit " + TradeCell(held[at], 7) + " is not that of the price now";
                                   if (std::find(followed.begin(), followed.end(), shown) == followed.end())
                                     followed.push_back(shown);
                                   return followed.size() >= 2 ? std::string() : "the floating profit has not moved";
                                 },
                                 &dump),
            "");
  const int copperRow = PositionRowOf(dump, copper.Code());
  ASSERT_GE(copperRow, 0);
  // The profit moves with the price: each look at the screen reads the
  // figure it should show from a fresh dump, so that a change of sign
  // between the two is not taken for a wrong colour.
  const auto currentProfit = [&]() {
    StateDump fresh;
    if (terminal_->AwaitDump(2000, [](const StateDump &) { return std::string(); }, &fresh).empty()) {
      const std::vector<std::vector<std::string>> rows = TradeRowsOf(fresh, "positions");
      if (copperRow < static_cast<int>(rows.size())) return TradeCell(rows[copperRow], 7);
    }
    return TradeCell(TradeRowsOf(dump, "positions")[copperRow], 7);
  };
  const RECT sideBand = ColumnBand(orders, TradeListKind::kOrders, 2);
  const RECT profitColumn = ColumnBand(positions, TradeListKind::kPositions, 7);
  // The copper row's profit cell.
  const RECT profitBand{profitColumn.left, profitColumn.top + kRowHeight * copperRow, profitColumn.right,
                        profitColumn.top + kRowHeight * (copperRow + 1)};
  EXPECT_EQ(Screen().AwaitScreen("tp-filled", 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   if (CountColour(shot, sideBand, kRed) == 0) return "no red 买 in the orders list";
                                   const std::string profit = currentProfit();
                                   const COLORREF profitColour = profit.rfind('-', 0) == 0 ? kGreen : kRed;
                                   if (CountColour(shot, profitBand, profitColour) == 0)
                                     return "the floating profit " + profit + " is not drawn in its colour";
                                   return {};
                                 }),
            "");

  // (6) A buy far below the market stays working; 撤单 cancels it.
  const long low = std::lround(bid * 0.95 / kCopperTick) * kCopperTick;
  ASSERT_EQ(Fill("XPEdit1002", std::to_string(low)), "");
  ASSERT_EQ(Press("XPButton1032"), "");
  AnswerBoxIfShown("确认", 3000);
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   const auto rows = TradeRowsOf(d, "orders");
                                   if (rows.size() != 2) return std::to_string(rows.size()) + " order rows";
                                   if (TradeCell(rows[0], 6) != "0") return "the low buy traded";
                                   return {};
                                 }),
                                 &dump),
            "");
  const std::string working = TradeCell(TradeRowsOf(dump, "orders")[0], 8);
  // Two buys in the orders list: 买 in red on both rows.
  EXPECT_EQ(Screen().AwaitScreen("tp-working", 5000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   const LONG middle = sideBand.top + kRowHeight;
                                   const RECT upper{sideBand.left, sideBand.top, sideBand.right, middle};
                                   const RECT lower{sideBand.left, middle, sideBand.right, sideBand.bottom};
                                   if (CountColour(shot, upper, kRed) == 0 || CountColour(shot, lower, kRed) == 0)
                                     return "not two red 买 rows";
                                   return {};
                                 }),
            "");
  // The top row selected, then 撤单.
  ASSERT_EQ(Screen().Click(static_cast<int>(orders.screen.left + 40), static_cast<int>(orders.screen.top + 28)), "");
  ASSERT_EQ(Press("XPButtonOrderCancel"), "");
  AnswerBoxIfShown("确认", 3000);
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   const auto rows = TradeRowsOf(d, "orders");
                                   if (rows.size() != 2) return std::to_string(rows.size()) + " order rows";
                                   const std::string status = TradeCell(rows[0], 8);
                                   return status != working && status.find("撤") != std::string::npos
                                              ? std::string()
                                              : "the low buy is " + GbkToUtf8(status);
                                 }),
                                 &dump),
            "");
  EXPECT_EQ(Screen().AwaitScreen("tp-cancelled", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (7) 快捷转让 on the selected copper position: it closes; the positions
  // the seeded week kept stay.
  const size_t heldBefore = TradeRowsOf(dump, "positions").size();
  ASSERT_EQ(Screen().Click(static_cast<int>(positions.screen.left + 30),
                           static_cast<int>(positions.screen.top + 28 + kRowHeight * copperRow)),
            "");
  ASSERT_EQ(Press("XPButton40"), "");
  AnswerBoxIfShown("确认", 3000);
  ASSERT_EQ(terminal_->AwaitDump(30000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   const int at = PositionRowOf(d, copper.Code());
                                   if (at >= 0 && TradeCell(TradeRowsOf(d, "positions")[at], 3) != "0")
                                     return "the position still holds";
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t) || t.trades < 2) return "no closing trade";
                                   return {};
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  // The copper row gone: nothing in the profit column's colours below the
  // rows left.
  const size_t heldAfter = TradeRowsOf(dump, "positions").size();
  EXPECT_EQ(heldAfter + 1, heldBefore);
  const RECT belowRows{profitColumn.left, profitColumn.top + kRowHeight * static_cast<LONG>(heldAfter),
                       profitColumn.right, profitColumn.bottom};
  EXPECT_EQ(Screen().AwaitScreen("tp-closed", 5000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   if (CountColour(shot, belowRows, kRed) + CountColour(shot, belowRows, kGreen) > 0)
                                     return "the positions list still shows the closed position's profit";
                                   return {};
                                 }),
            "");
}

}  // namespace tradepanel_scenario

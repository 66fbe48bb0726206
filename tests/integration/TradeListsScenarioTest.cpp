// The trading lists and the figures a user reads, for real: the terminal
// against the quote-server simulator and the simulated broker on the
// virtual screen, logged in through its login panel.
//
// The first page after the login shows the statement of the day before
// (not an empty page); the positions list's 占用保证金 adds up to the
// margin that statement charges; the buy and sell buttons show their price
// line whole inside them and the command strip the investor's name inside
// it; a click on a position row of another contract than the one typed
// puts that contract and its prices on the buttons, and a double-click on
// it prepares its close.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (tl-*.png).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/TradePanelDump.h"
#include "tests/integration/harness/TradePanelScenario.h"
#include "tests/support/MissingPeer.h"

namespace tradelists_scenario {

using harness::ColourAt;
using harness::HintPrice;
using harness::kDemoAccount;
using harness::kTradeInvestorKnown;
using harness::kTradeStatementShown;
using harness::kTradeTrading;
using harness::ReadTrade;
using harness::ReadTradeControl;
using harness::ShowsControl;
using harness::StateDump;
using harness::TradeCell;
using harness::TradeIs;
using harness::TradeRecord;
using harness::TradeRowsOf;

using Control = harness::TradeControl;

// The run command's market time.
constexpr char kMarketTime[] = "100000";
// The positions list's columns.
constexpr size_t kCodeColumn = 0;
constexpr size_t kClosableColumn = 4;
constexpr size_t kMarginColumn = 12;
constexpr long kRowHeight = 18;
constexpr long kListHeader = 20;

// ------------------------------------------------------------ the dump

// The amount after `label` and blanks; -1 without the label.
double AmountAfter(const std::string &text, const std::string &label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  const char *p = text.c_str() + at + label.size();
  while (*p == ' ' || *p == ':' || *p == '\t') ++p;
  return std::atof(p);
}

// ------------------------------------------------------------ the screen

bool Dark(COLORREF c) { return GetRValue(c) <= 0x60 && GetGValue(c) <= 0x60 && GetBValue(c) <= 0x60; }

long DarkInRow(const PixelBuffer &shot, const RECT &r, long y) {
  long n = 0;
  for (long x = r.left + 4; x < r.right - 4; ++x) n += Dark(ColourAt(shot, x, y));
  return n;
}

// The price line of a button whole inside it: its first row of dark ink
// in the upper part of the face has a row without dark ink above it, inside
// the button.
std::string PriceLineInside(const PixelBuffer &shot, const RECT &button) {
  const long upper = button.top + (button.bottom - button.top) * 5 / 14 + 2;
  for (long y = button.top; y < upper; ++y) {
    const long n = DarkInRow(shot, button, y);
    if (n == 0 || n > (button.right - button.left) * 6 / 10) continue;  // nothing, or the frame
    if (y - 1 <= button.top + 1 || DarkInRow(shot, button, y - 1) > 0)
      return "the price line is cut at the button's top (row " + std::to_string(y - button.top) + ")";
    return {};
  }
  return "the button shows no price line";
}

// The investor name's ink in the strip below its four buttons: upright
// characters, a character's width, between the strip's edges.
std::string NameInsideStrip(const PixelBuffer &shot, const RECT &strip) {
  const long top = strip.top + 4 * 23 + 4;
  long left = strip.right, right = strip.left - 1, n = 0;
  for (long y = top; y < strip.bottom; ++y)
    for (long x = strip.left; x < strip.right; ++x) {
      const COLORREF c = ColourAt(shot, x, y);
      if (c == RGB(255, 255, 255)) continue;
      ++n;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  if (n < 20) return "the strip shows no investor name";
  if (right - left + 1 < 8) return "the name's ink is " + std::to_string(right - left + 1) + " px wide";
  return {};
}

// ------------------------------------------------------------ the scenario

class TradeListsScenarioTest : public harness::TradePanelScenario {
 protected:
  // Its login confirms the statement and it trades: a tree of its own
  // keeps that from the scenarios that expect the account as laid.
  bool Open() { return OpenSession(kMarketTime, /*ownTree=*/true); }
};

TEST_F(TradeListsScenarioTest, StatementMarginButtonsAndAPositionRowIntoThePanel) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  std::string copper;
  ASSERT_NO_FATAL_FAILURE(StartWithBroker("tradelists", &copper));
  StateDump dump;
  ASSERT_NO_FATAL_FAILURE(ShowLoginPage(&dump));

  // (1) The login; the investor's page shows the statement of the day
  // before, then the statement page; the margin it charges.
  ASSERT_NO_FATAL_FAILURE(TypeLogin(dump));
  bool investorPageSeen = false;
  const auto investorPage = [&](const StateDump &d, const TradeRecord &t) {
    if (t.loginState != kTradeInvestorKnown) return;
    investorPageSeen = true;
    const Control page1 = ControlNamed(d, "XPRichEdit1");
    EXPECT_NE(page1.text.find(kDemoAccount), std::string::npos) << "the first page names no account";
    EXPECT_NE(page1.text.find("结算单"), std::string::npos) << "the first page shows no statement";
    EXPECT_EQ(Screen().AwaitScreen("tl-investor", 10000,
                                   [&](const PixelBuffer &shot) -> std::string {
                                     long ink = 0;
                                     for (long y = page1.screen.top; y < page1.screen.bottom; ++y)
                                       for (long x = page1.screen.left; x < page1.screen.right; ++x)
                                         ink += ColourAt(shot, x, y) == RGB(0, 0, 0);
                                     return ink > 200 ? std::string() : "the first page is empty";
                                   }),
              "");
  };
  TradeRecord trade;
  ASSERT_NO_FATAL_FAILURE(PassLoginPages(&dump, &trade, /*tradingEnds=*/false, investorPage));
  EXPECT_TRUE(investorPageSeen) << "the login passed the investor's page by";
  ASSERT_EQ(trade.loginState, kTradeStatementShown);
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   Control text;
                                   if (!ReadTradeControl(d, "XPRichEdit1", &text) || !text.showing)
                                     return "the statement does not show";
                                   return AmountAfter(text.text, "保证金占用") >= 0 ? std::string()
                                                                                  : "the statement shows no margin";
                                 },
                                 &dump),
            "");
  const double charged = AmountAfter(ControlNamed(dump, "XPRichEdit1").text, "保证金占用");

  // (2) 确认: the lists; the positions' 占用保证金 add up to the margin the
  // statement charges (the broker's funds query reports the same before
  // any trade of the day).
  ASSERT_EQ(Press("XPButton19"), "");
  ASSERT_EQ(terminal_->AwaitDump(30000,
                                 [](const StateDump &d) -> std::string {
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t) || t.loginState < kTradeTrading) return "not trading yet";
                                   if (TradeRowsOf(d, "positions").empty()) return "no position rows";
                                   return ShowsControl("ComboBox1001")(d);
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  const std::vector<std::vector<std::string>> held = TradeRowsOf(dump, "positions");
  double listed = 0;
  for (const std::vector<std::string> &row : held) listed += std::atof(TradeCell(row, kMarginColumn).c_str());
  EXPECT_GT(listed, 0);
  EXPECT_NEAR(listed, charged, 0.01);

  // The empty contract box asks for a contract in grey.
  const Control contractBox = ControlNamed(dump, "ComboBox1001");
  if (contractBox.text.empty()) {
    EXPECT_EQ(Screen().AwaitScreen("tl-hint", 10000,
                                   [&](const PixelBuffer &shot) -> std::string {
                                     long grey = 0;
                                     for (long y = contractBox.screen.top; y < contractBox.screen.bottom; ++y)
                                       for (long x = contractBox.screen.left; x < contractBox.screen.right; ++x)
                                         grey += ColourAt(shot, x, y) == RGB(128, 128, 128);
                                     return grey > 5 ? std::string() : "the empty contract box shows no hint";
                                   }),
              "");
  }

  // (3) The copper contract typed: its prices on the buttons, the price
  // line whole inside them; the investor's name inside the strip.
  ASSERT_EQ(Fill("ComboBox1001", copper), "");
  ASSERT_EQ(Screen().Keys({"Tab"}), "");
  double copperAsk = 0;
  ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([&](const TradeRecord &t) -> std::string {
                                   copperAsk = HintPrice(t.buyHint);
                                   return copperAsk > 0 && HintPrice(t.sellHint) > 0 ? std::string()
                                                                                     : "the buttons show no prices";
                                 }),
                                 &dump),
            "");
  const Control buy = ControlNamed(dump, "XPButton1032");
  const Control sell = ControlNamed(dump, "XPButton1033");
  const Control strip = ControlNamed(dump, "PanelCmdBtn");
  EXPECT_EQ(Screen().AwaitScreen("tl-buttons", 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   if (std::string s = PriceLineInside(shot, buy.screen); !s.empty()) return "买入: " + s;
                                   if (std::string s = PriceLineInside(shot, sell.screen); !s.empty())
                                     return "卖出: " + s;
                                   return NameInsideStrip(shot, strip.screen);
                                 }),
            "");

  // (4) A click on a position row of another contract: that contract and
  // its prices on the buttons.
  const Control positions = ControlNamed(dump, "XPListView3");
  int other = -1;
  for (size_t i = 0; i < held.size() && other < 0; ++i) {
    if (TradeCell(held[i], kCodeColumn) != copper && std::atoi(TradeCell(held[i], kClosableColumn).c_str()) > 0) {
      other = static_cast<int>(i);
    }
  }
  ASSERT_GE(other, 0) << "no closable position of another contract than " << copper;
  const std::string otherCode = TradeCell(held[static_cast<size_t>(other)], kCodeColumn);
  const std::string closable = TradeCell(held[static_cast<size_t>(other)], kClosableColumn);
  const int rowX = static_cast<int>(positions.screen.left + 30);
  const int rowY = static_cast<int>(positions.screen.top + kListHeader + kRowHeight * other + kRowHeight / 2);
  ASSERT_EQ(Screen().Click(rowX, rowY), "");
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 [&](const StateDump &d) -> std::string {
                                   Control box;
                                   if (!ReadTradeControl(d, "ComboBox1001", &box)) return "no contract box";
                                   if (box.text != otherCode) return "the contract box shows " + box.text;
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t)) return "no trade record";
                                   const double ask = HintPrice(t.buyHint);
                                   if (ask <= 0 || HintPrice(t.sellHint) <= 0) return "the buttons show no prices";
                                   if (ask == copperAsk) return "the buttons keep the copper contract's prices";
                                   return {};
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("tl-row", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (5) The double-click on the row prepares its close: a closing offset
  // and the closable volume.
  ASSERT_EQ(Screen().XDoTool({"mousemove", "--sync", std::to_string(rowX), std::to_string(rowY)}), "");
  ASSERT_EQ(Screen().XDoTool({"click", "--repeat", "2", "--delay", "80", "1"}), "");
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 [&](const StateDump &d) -> std::string {
                                   Control offset, volume, box;
                                   if (!ReadTradeControl(d, "ComboBox1002", &offset)) return "no offset box";
                                   if (offset.text.find("转") == std::string::npos)
                                     return "the offset is " + GbkToUtf8(offset.text);
                                   if (!ReadTradeControl(d, "XPEdit1001", &volume) || volume.text != closable)
                                     return "the volume is " + volume.text + ", not " + closable;
                                   if (!ReadTradeControl(d, "ComboBox1001", &box) || box.text != otherCode)
                                     return "the contract box shows " + box.text;
                                   return {};
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("tl-close", 5000, [](const PixelBuffer &) { return std::string(); }), "");
}

}  // namespace tradelists_scenario

/*
 * Drives the trading panel as a user does. Snapshots from Terminal::AwaitDump tell where the
 * controls are, and XDisplay clicks and keys act on them. OpenSession must come first, because it
 * fixes marketTime_ and wallStart_, which the broker steps reuse. StartWithBroker sets terminal_,
 * which every later step needs. The login runs ShowLoginPage, TypeLogin, PassLoginPages and
 * EnterTrading in that order, as LogInToTrading chains them, and each step waits for the login
 * state that the next one expects.
 */
#include "tests/integration/harness/TradePanelScenario.h"

#include <ctime>
#include <filesystem>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/CopperContract.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/RunTree.h"

namespace harness {

namespace {

// The order layout's background, which the pointer crosses before a click.
constexpr char kOrderLayout[] = "Panel1012";
// Backspaces enough for the longest text of a field.
constexpr int kEraseKeys = 24;

}  // namespace

bool TradePanelScenario::OpenSession(const std::string &marketTime, bool ownTree) {
  // Without the simulated broker the scenario is skipped rather than failed: skipWhy_ says why,
  // and false comes back before any session starts.
  if (!std::filesystem::exists(SimBrokerProgram())) {
    skipWhy_ = SimBrokerProgram().string() + " is not built";
    return false;
  }
  marketTime_ = marketTime;
  // The wall clock is read once, so the session and the broker laid later by LayBrokerOn share one
  // anchor.
  wallStart_ = static_cast<long long>(std::time(nullptr));
  SessionOptions options;
  options.marketTime = marketTime;
  options.secondsPerStep = "1";
  options.wallStart = std::to_string(wallStart_);
  options.ownTree = ownTree;
  session_ = Session::ForScenario(&skipWhy_, options);
  return session_ != nullptr;
}

std::string TradePanelScenario::LayBrokerOn(const std::string &day) {
  std::string error;
  return LayBroker(session_->Tree(), day, marketTime_, std::to_string(wallStart_), &error) ? std::string() : error;
}

void TradePanelScenario::StartWithBroker(const std::string &name, std::string *copper) {
  const std::string day = LatestWorkday();
  ASSERT_EQ(LayBrokerOn(day), "");
  std::string error;
  *copper = FirstCopperContract(day, static_cast<uint32_t>(std::stoul(marketTime_)), &error);
  ASSERT_FALSE(copper->empty()) << error;
  terminal_ = session_->StartTerminal(name);
  ASSERT_TRUE(terminal_->Started());
}

TradeControl TradePanelScenario::ControlNamed(const StateDump &dump, const std::string &name) {
  TradeControl c;
  EXPECT_TRUE(ReadTradeControl(dump, name, &c)) << name;
  return c;
}

std::string TradePanelScenario::ClickAt(const StateDump &dump, const TradeControl &c, long dx) {
  TradeControl layout;
  // The pointer first moves to 6 pixels inside the order layout's top-right corner, but only when
  // the layout is in the snapshot and showing. A failed move stops the click.
  if (ReadTradeControl(dump, kOrderLayout, &layout) && layout.showing) {
    const std::string moved = Screen().XDoTool(
        {"mousemove", "--sync", std::to_string(layout.screen.right - 6), std::to_string(layout.screen.top + 6)});
    if (!moved.empty()) return moved;
  }
  // With the dx of 8 that Fill passes, a field whose left edge is at 100 is clicked at x 108. The
  // height is always the middle.
  const long x = dx >= 0 ? c.screen.left + dx : c.CentreX();
  return Screen().Click(static_cast<int>(x), static_cast<int>(c.CentreY()));
}

std::string TradePanelScenario::Retype(const std::string &text) {
  std::vector<std::string> erase{"End"};
  // End puts the caret after the text, and kEraseKeys backspaces then remove up to that many
  // characters before it.
  erase.insert(erase.end(), kEraseKeys, "BackSpace");
  const std::string failed = Screen().Keys(erase);
  return failed.empty() ? Screen().Type(text) : failed;
}

std::string TradePanelScenario::Fill(const std::string &name, const std::string &text) {
  StateDump dump;
  if (std::string s = terminal_->AwaitDump(10000, ShowsControl(name), &dump); !s.empty()) return s;
  // The click uses the rectangle from the snapshot that showed the control.
  const std::string failed = ClickAt(dump, ControlNamed(dump, name), 8);
  return failed.empty() ? Retype(text) : failed;
}

std::string TradePanelScenario::Press(const std::string &name) {
  StateDump dump;
  if (std::string s = terminal_->AwaitDump(10000, ShowsControl(name), &dump); !s.empty()) return s;
  return ClickAt(dump, ControlNamed(dump, name));
}

void TradePanelScenario::AnswerBoxIfShown(const char *caption, int timeoutMs) {
  // When the box does not show within timeoutMs, nothing is pressed and the test goes on without a
  // failure.
  if (terminal_->AwaitDump(timeoutMs, ShowsWindow(caption)).empty()) {
    EXPECT_EQ(Screen().Keys({"Return"}), "");
    EXPECT_EQ(terminal_->AwaitDump(10000, HidesWindow(caption)), "");
  }
}

void TradePanelScenario::ShowLoginPage(StateDump *dump, TradeRecord *atLogIn) {
  ASSERT_EQ(LogIn(Screen(), *terminal_, dump), "");
  TradeRecord trade;
  ASSERT_TRUE(ReadTrade(*dump, &trade)) << "no trade record in the snapshot";
  if (atLogIn != nullptr) *atLogIn = trade;
  // F12 is pressed only when the login's snapshot found the panel hidden.
  if (!trade.shown) {
    ASSERT_EQ(Screen().Keys({"F12"}), "");
  }
  ASSERT_EQ(terminal_->AwaitDump(15000,
                                 [](const StateDump &d) -> std::string {
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t)) return "no trade record";
                                   if (!t.shown) return "the trading panel is hidden";
                                   // The panel counts as on its login page once the password field
                                   // XPEdit5, which TypeLogin fills, shows.
                                   return ShowsControl("XPEdit5")(d);
                                 },
                                 dump),
            "");
}

void TradePanelScenario::TypeLogin(const StateDump &dump) {
  const TradeControl code = ControlNamed(dump, "PanelVerify");
  // The picture code is the PanelVerify control's text. It must be four characters before it is
  // typed into XPEditSK1.
  ASSERT_EQ(code.text.size(), 4u) << code.text;
  ASSERT_EQ(Fill("XPComboBox1", kDemoAccount), "");
  ASSERT_EQ(Fill("XPEdit5", kDemoPassword), "");
  ASSERT_EQ(Fill("XPEditSK1", code.text), "");
  ASSERT_EQ(Press("XPButton5"), "");
}

void TradePanelScenario::PassLoginPages(StateDump *dump, TradeRecord *trade, bool tradingEnds, const PageSeen &seen) {
  const auto ends = [tradingEnds](int state) {
    // The statement always ends the pages; a state of trading or later ends them only when
    // tradingEnds.
    return state == kTradeStatementShown || (tradingEnds && state >= kTradeTrading);
  };
  // At most three passes are made. For example, the investor page (2) is confirmed, then the
  // broker note (7) is confirmed, and the statement (1) ends the loop on the third pass.
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(terminal_->AwaitDump(30000, TradeIs([&](const TradeRecord &t) -> std::string {
                                     if (ends(t.loginState) || t.loginState == kTradeInvestorKnown ||
                                         t.loginState == kTradeBrokerNoteShown)
                                       return {};
                                     return "login state " + std::to_string(t.loginState) + ": " +
                                            GbkToUtf8(t.status);
                                   }),
                                   dump),
              "")
        << terminal_->Log();
    ASSERT_TRUE(ReadTrade(*dump, trade));
    if (ends(trade->loginState)) break;
    // seen is called only for pages about to be confirmed, not for the ending state.
    if (seen) seen(*dump, *trade);
    const int before = trade->loginState;
    ASSERT_EQ(Press("XPButton19"), "");
    // Waiting for the state to change keeps the next pass from reading the page it has just
    // confirmed again.
    ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([before](const TradeRecord &t) {
                                     return t.loginState != before ? std::string() : "still on the same page";
                                   })),
              "");
  }
}

void TradePanelScenario::EnterTrading(const TradeRecord &trade, const std::vector<const char *> &entry,
                                      StateDump *dump) {
  // A panel already trading needs no confirm; otherwise it must be on the statement page.
  if (trade.loginState < kTradeTrading) {
    ASSERT_EQ(trade.loginState, kTradeStatementShown);
    ASSERT_EQ(Press("XPButton19"), "");
  }
  ASSERT_EQ(terminal_->AwaitDump(30000,
                                 [&](const StateDump &d) -> std::string {
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t)) return "no trade record";
                                   if (t.loginState < kTradeTrading)
                                     return "login state " + std::to_string(t.loginState);
                                   // The first entry control that is not showing gives the failure
                                   // text, so the wait lasts until all of them show.
                                   for (const char *name : entry)
                                     if (std::string s = ShowsControl(name)(d); !s.empty()) return s;
                                   return {};
                                 },
                                 dump),
            "")
      << terminal_->Log();
}

void TradePanelScenario::LogInToTrading() {
  StateDump dump;
  // ASSERT_NO_FATAL_FAILURE is needed because a failing ASSERT inside a helper only returns from
  // that helper. Without it, the next step would still run.
  ASSERT_NO_FATAL_FAILURE(ShowLoginPage(&dump));
  ASSERT_NO_FATAL_FAILURE(TypeLogin(dump));
  TradeRecord trade;
  ASSERT_NO_FATAL_FAILURE(PassLoginPages(&dump, &trade, true));
  ASSERT_NO_FATAL_FAILURE(EnterTrading(trade, {"ComboBox1001", "XPListView1", "XPListView3"}));
}

}  // namespace harness

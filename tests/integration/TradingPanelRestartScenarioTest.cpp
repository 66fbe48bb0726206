// The trading panel across restarts, for real: the terminal on the virtual
// screen with the simulated broker laid into its own run tree, so that the
// trading adapter is bound. The tree starts with the panel hidden; shown
// with F12 before the quit, it is shown at the next start; hidden with F12
// before the quit, it stays hidden at the next start. Each start is checked in the state dump and on the screen
// (trp-*.png); each quit goes through Alt+F4 and its question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/TradePanelDump.h"
#include "tests/integration/harness/TradePanelScenario.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"

namespace tradingpanel_restart_scenario {

using harness::ColoursIn;
using harness::StateDump;

constexpr char kMarketTime[] = "100000";

// The trading panel shows in the snapshot's trade record.
bool PanelShown(const StateDump &dump, bool *shown) {
  harness::TradeRecord trade;
  if (!harness::ReadTrade(dump, &trade)) return false;
  *shown = trade.shown;
  return true;
}

// The screen rectangle of a trading control that shows; false otherwise.
bool ShownControl(const StateDump &dump, const std::string &name, RECT *out) {
  for (const std::vector<std::string> &f : dump.Records("tradectl"))
    if (f.size() == 5 && f[1] == name && f[2] == "1") return harness::ParseDumpRect(f[3], out);
  return false;
}

class TradingPanelRestartScenarioTest : public harness::TradePanelScenario {
 protected:
  // The quits write the panel's state into the tree's settings: a tree of
  // its own keeps them from the other scenarios. The broker laid into it
  // binds the trading adapter.
  bool Open() {
    if (!OpenSession(kMarketTime, /*ownTree=*/true)) return false;
    const std::string laid = LayBrokerOn(harness::LatestWorkday());
    EXPECT_EQ(laid, "");
    return laid.empty();
  }

  // Starts the terminal, logs in to the quote servers and checks that the
  // trading panel shows as expected, in the dump and on the screen.
  void StartAndExpect(const std::string &name, bool shown) {
    terminal_ = session_->StartTerminal(name);
    ASSERT_TRUE(terminal_->Started());
    StateDump dump;
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "") << terminal_->Log();
    bool now = !shown;
    ASSERT_TRUE(PanelShown(dump, &now)) << "no trade record in the snapshot";
    EXPECT_EQ(now, shown) << name;
    RECT login{};
    EXPECT_EQ(ShownControl(dump, "XPButton5", &login), shown) << "the panel's login button";
    EXPECT_EQ(Screen().AwaitScreen(name, 10000,
                                   [&](const PixelBuffer &shot) -> std::string {
                                     if (!shown) return {};
                                     return ColoursIn(shot, login) >= 3 ? std::string()
                                                                        : "the login button is not drawn";
                                   }),
              "");
  }

  // Alt+F4, Yes to the question; the program ends.
  void Quit() {
    ASSERT_EQ(harness::Quit(Screen(), *terminal_), "");
    terminal_.reset();
  }

  // Parameter/Directbysell as the program reads it: the user's value over
  // the shared one.
  std::string Directbysell() const {
    for (const std::filesystem::path &file :
         {harness::FindTreeFile(session_->Tree(), "Setting.ini"), session_->Tree().Cfg() / "Setting.ini"}) {
      const std::string text = ReadHostFile(file);
      const size_t at = text.find("Directbysell=");
      if (at != std::string::npos) return text.substr(at + 13, 1);
    }
    return {};
  }

};

TEST_F(TradingPanelRestartScenarioTest, ShownOrHiddenAsLeftAtTheQuit) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  // (1) The tree as the scenarios lay it: the panel hidden; F12 shows it
  // before the quit.
  StartAndExpect("trp-first", false);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Screen().Keys({"F12"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   bool shown = false;
                                   if (!PanelShown(d, &shown)) return "no trade record";
                                   return shown ? std::string() : "the trading panel stays hidden";
                                 }),
            "");
  Quit();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Directbysell(), "1");

  // (2) Shown at the quit: shown again; F12 hides it before the next quit.
  StartAndExpect("trp-shown-again", true);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Screen().Keys({"F12"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   bool shown = true;
                                   if (!PanelShown(d, &shown)) return "no trade record";
                                   return shown ? "the trading panel still shows" : std::string();
                                 }),
            "");
  EXPECT_EQ(Screen().AwaitScreen("trp-hidden-by-f12", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  Quit();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Directbysell(), "0");

  // (3) Hidden at the quit: hidden at the start.
  StartAndExpect("trp-hidden-again", false);
  if (HasFatalFailure()) return;
  Quit();
}

}  // namespace tradingpanel_restart_scenario

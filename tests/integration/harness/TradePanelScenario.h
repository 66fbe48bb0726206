// The fixture of the scenarios that drive the trading panel: the session
// with the simulator on a market time and the simulated broker laid with
// the same anchor, the terminal on it, and the panel's fields filled and
// its buttons pressed as a user does, down to the login to the demo
// account. Each scenario keeps its own tree, market time and steps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/TradePanelDump.h"

namespace harness {

// The demo account of the simulated broker (README.md).
constexpr char kDemoAccount[] = "8001";
constexpr char kDemoPassword[] = "qlsim8001";

class TradePanelScenario : public ::testing::Test {
 protected:
  // The session with the simulator's prices moving a step a second from
  // now, its quote day cut at `marketTime` (HHMMSS), on a run tree of the
  // scenario's own when `ownTree`; false when the broker or another part
  // is missing (skipWhy_ says which: the test skips then) or the session
  // could not start.
  bool OpenSession(const std::string &marketTime, bool ownTree);

  const XDisplay &Screen() const { return session_->Display(); }

  // The broker laid into the tree for the day, its prices on the
  // simulator's anchor; "" or what failed.
  std::string LayBrokerOn(const std::string &day);
  // The broker laid for the latest workday, the copper contract it trades
  // in *copper, and the terminal started under the name.
  void StartWithBroker(const std::string &name, std::string *copper);

  // A snapshot's control; the test fails when it is not there.
  TradeControl ControlNamed(const StateDump &dump, const std::string &name);
  // Clicks the control (`dx` from its left edge, else its middle); the
  // pointer first crosses the order layout's background, as a hand on the
  // mouse does, which puts away the price words and the volume picker
  // that a click on their edits showed.
  std::string ClickAt(const StateDump &dump, const TradeControl &c, long dx = -1);
  // Erases what the focused field holds and types the text.
  std::string Retype(const std::string &text);
  // Clicks a field of the panel once it shows, erases what it holds and
  // types the text.
  std::string Fill(const std::string &name, const std::string &text);
  // Clicks a control of the panel once it shows.
  std::string Press(const std::string &name);
  // A message box with the caption (the confirmation of an order or a
  // cancel, when the settings ask for one), answered with Enter as a user
  // does, when it shows within the time.
  void AnswerBoxIfShown(const char *caption, int timeoutMs);

  // The login to the quote servers, then the panel on its login page (F12
  // when it is hidden); the last snapshot in *dump, the trade record of the
  // login's in *atLogIn when given.
  void ShowLoginPage(StateDump *dump, TradeRecord *atLogIn = nullptr);
  // The demo account, its password and the picture code the snapshot
  // shows typed; 登录.
  void TypeLogin(const StateDump &dump);
  // 确认 on the investor's page and the broker's note until the statement
  // shows, or trading when `tradingEnds` (a later login of the same day
  // goes on to trading at once); the last snapshot and its trade record in
  // *dump and *trade. `seen` looks at each page before its 确认.
  using PageSeen = std::function<void(const StateDump &, const TradeRecord &)>;
  void PassLoginPages(StateDump *dump, TradeRecord *trade, bool tradingEnds, const PageSeen &seen = {});
  // 确认 on the statement when it shows; waits until the panel trades with
  // the `entry` controls shown (the last snapshot in *dump when given).
  void EnterTrading(const TradeRecord &trade, const std::vector<const char *> &entry, StateDump *dump = nullptr);
  // The whole login to trading on the order page: the order layout's
  // contract box and the orders and positions lists shown.
  void LogInToTrading();

  Session *session_ = nullptr;
  std::string skipWhy_;
  std::string marketTime_;
  long long wallStart_ = 0;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace harness

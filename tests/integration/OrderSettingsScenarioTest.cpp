// The investor's order settings for real, through the harness: the terminal
// against the quote-server simulator on the virtual screen, the simulated
// broker laid into a run tree of the scenario's own, logged in to the demo
// account as a user does.
//
// One run: 参数设置 turns 一键下单 on and 确定; a buy from the order layout
// goes out at once, with no confirmation box, and the broker's journal
// records it. 参数设置 turns 一键下单 off again, in the same run: the next
// buy asks "确认" with the contract, the direction and the volume; answered
// Yes, the broker records it too.
// Another run logs in with "鹰速单": the keyboard page's strip shows; with
// its own 一键下单 switched off the direction and offset combos show 买入 and
// 订立, and 下单 sends an order the broker records as a buy to open of the
// page's volume at the ask the page shows.
//
// Each step waits on the state dump, the screen or the broker's journal;
// the pictures are kept as artifacts (os-*.png).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/XPCheckBox.h"
#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/support/MissingPeer.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"

namespace ordersettings_scenario {

using harness::ColourAt;
using harness::DumpCheck;
using harness::StateDump;

// The run command's market time and the demo account of README.md.
constexpr char kMarketTime[] = "100000";
constexpr uint32_t kMarketStart = 100000;
constexpr char kAccount[] = "8001";
constexpr char kPassword[] = "qlsim8001";
// The exchange of the copper contracts, its market in the demo market and
// the copper price tick.
constexpr int32_t kShfeMarket = 2000;
constexpr char kCopper[] = "cu";
constexpr long kTick = 10;
// How far above the ask the scenario's buys are priced, so that they still
// meet the ask when they reach the broker.
constexpr long kMarketableTicks = 20;
// How far the keyboard page's price, which follows the ask, may move
// between the snapshot that shows it and 下单.
constexpr long kDriftTicks = 20;
// The login states of the panel.
constexpr int kStatementShown = 1;
constexpr int kInvestorKnown = 2;
constexpr int kBrokerNoteShown = 7;
constexpr int kTrading = 12;
// The captions of the parameters dialog, its warning and the confirmation.
constexpr char kOptionsDialog[] = "交易参数设置";
constexpr char kWarning[] = "警告";
constexpr char kConfirmation[] = "确认";
// The keyboard page's direction and offset items as the page shows them
// with the keys' default letters.
constexpr char kBuyItem[] = "1.买入";
constexpr char kOpenItem[] = "1.订立";

// ------------------------------------------------------------ the dump

struct TradeRecord {
  int loginState = -1;
  int orders = 0, trades = 0;
  std::string status, buyHint, information;
  bool shown = false;
};

bool ReadTrade(const StateDump &dump, TradeRecord *out) {
  const std::vector<std::vector<std::string>> records = dump.Records("trade");
  if (records.size() != 1 || records[0].size() != 14) return false;
  const std::vector<std::string> &f = records[0];
  out->loginState = std::atoi(f[1].c_str());
  out->orders = std::atoi(f[2].c_str());
  out->trades = std::atoi(f[3].c_str());
  out->status = f[5];
  out->buyHint = f[7];
  out->information = f[10];
  out->shown = f[13] == "1";
  return true;
}

struct Control {
  bool showing = false;
  RECT screen{};
  std::string text;
  long CentreX() const { return (screen.left + screen.right) / 2; }
  long CentreY() const { return (screen.top + screen.bottom) / 2; }
};

bool ParseRect(const std::string &text, RECT *out) {
  int r[4] = {};
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return false;
  *out = RECT{r[0], r[1], r[2], r[3]};
  return true;
}

bool ReadControl(const StateDump &dump, const std::string &name, Control *out) {
  for (const std::vector<std::string> &f : dump.Records("tradectl")) {
    if (f.size() != 5 || f[1] != name) continue;
    out->showing = f[2] == "1";
    out->text = f[4];
    return ParseRect(f[3], &out->screen);
  }
  return false;
}

// The first shown control of a dialog whose text holds `text` (tabs left
// out).
bool DialogControlWithText(const StateDump &dump, const std::string &dialog, const std::string &text, Control *out) {
  for (const std::vector<std::string> &f : dump.Records("tradedlg")) {
    if (f.size() != 6 || f[1] != dialog || f[5] != "1" || f[2].rfind("tab:", 0) == 0) continue;
    if (f[3].find(text) == std::string::npos || !ParseRect(f[4], &out->screen)) continue;
    out->showing = true;
    out->text = f[3];
    return true;
  }
  return false;
}

DumpCheck TradeIs(const std::function<std::string(const TradeRecord &)> &check) {
  return [check](const StateDump &dump) -> std::string {
    TradeRecord trade;
    if (!ReadTrade(dump, &trade)) return "no trade record in the snapshot";
    return check(trade);
  };
}

DumpCheck Shows(const std::string &name) {
  return [name](const StateDump &dump) -> std::string {
    Control c;
    if (!ReadControl(dump, name, &c)) return "no control " + name + " in the snapshot";
    return c.showing ? std::string() : name + " does not show";
  };
}

DumpCheck Hides(const std::string &name) {
  return [name](const StateDump &dump) -> std::string {
    Control c;
    return ReadControl(dump, name, &c) && c.showing ? name + " still shows" : std::string();
  };
}

// A box that reports a refusal or a failure, or asks, stops the check.
DumpCheck Unboxed(const DumpCheck &check) {
  return [check](const StateDump &dump) -> std::string {
    for (const char *caption : {"提示", "下单出错", "错误", "失败", "警告", "确认"})
      if (harness::ShowsWindow(caption)(dump).empty()) return std::string("a box \"") + GbkToUtf8(caption) + "\" shows";
    return check(dump);
  };
}

double HintPrice(const std::string &hint) {
  const size_t caret = hint.find('^');
  return caret == std::string::npos ? 0 : std::atof(hint.c_str() + caret + 1);
}

// A price on the copper tick below (or at) `price`.
long TickFloor(double price) { return static_cast<long>(std::floor(price / kTick)) * kTick; }

long CountColour(const PixelBuffer &shot, const RECT &r, COLORREF colour) {
  long n = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

// Whether a check box of a dialog is drawn checked ("" when it is drawn
// as `checked`, else what it shows): its box's ring in its left columns,
// and the check mark in it or not.
std::string CheckBoxShows(const PixelBuffer &shot, const Control &box, bool checked) {
  const RECT area{box.screen.left, box.screen.top, box.screen.left + kXPCheckBoxSize + 3, box.screen.bottom};
  if (CountColour(shot, area, kXPCheckBoxRing) < 2 * kXPCheckBoxSize) return "the check box is not drawn";
  if ((CountColour(shot, area, kXPCheckMarkColor) > 0) == checked) return {};
  return checked ? "the check box shows no mark" : "the check box shows its mark";
}

// Whether the program's log (UTF-8) holds a box with the caption whose text
// holds the parts (code page 936) in their order.
bool BoxLogged(const std::string &log, const char *caption, const std::vector<std::string> &parts) {
  const std::string head = GbkToUtf8(caption) + ": ";
  for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
    if (at != 0 && log[at - 1] != '\n') continue;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    size_t from = head.size();
    bool whole = true;
    for (const std::string &part : parts) {
      from = line.find(GbkToUtf8(part), from);
      if (from == std::string::npos) {
        whole = false;
        break;
      }
    }
    if (whole) return true;
  }
  return false;
}

// ------------------------------------------------------------ the market

// The simulator's first copper futures contract.
std::string CopperCode(const std::string &day, std::string *error) {
  quotesim::SimMarket market;
  quotesim::SimContentOptions content;
  content.date = {std::atoi(day.substr(0, 4).c_str()), std::atoi(day.substr(4, 2).c_str()),
                  std::atoi(day.substr(6, 2).c_str())};
  content.cutTime = kMarketStart;
  if (!market.Build(content, error)) return {};
  const demomarket::MarketPlan *shfe = market.FindMarket(kShfeMarket);
  if (shfe == nullptr) {
    *error = "no SHFE market in the demo market";
    return {};
  }
  for (const demomarket::InstrumentPlan &plan : shfe->instruments) {
    const std::string code(plan.name.code, strnlen(plan.name.code, sizeof plan.name.code));
    if (code.size() == 6 && code.compare(0, 2, kCopper) == 0 && std::isdigit(static_cast<unsigned char>(code[2])))
      return code;
  }
  *error = "no copper contract in the demo market";
  return {};
}

// ------------------------------------------------------------ the broker

// An order the broker accepted, as its journal records it.
struct BrokerOrder {
  std::string code;
  char direction = 0;
  char offset = 0;
  double price = 0;
  int volume = 0;
};

// The orders of the demo account in the broker's journal of the day, in
// the order they came.
std::vector<BrokerOrder> BrokerOrders(const harness::RunTree &tree) {
  const std::string journal =
      ReadHostFile(tree.Bin() / "ZavaVudozu.state" / kAccount / "journal");
  std::vector<BrokerOrder> out;
  size_t at = 0;
  while (at < journal.size()) {
    size_t end = journal.find('\n', at);
    if (end == std::string::npos) break;  // a line still being written
    const std::string line = journal.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    // N orderNo code direction offset hedge priceKind price volume ...
    if (fields.size() < 9 || fields[0] != "N" || fields[3].size() != 1 || fields[4].size() != 1) continue;
    out.push_back({fields[2], fields[3][0], fields[4][0], std::atof(fields[7].c_str()), std::atoi(fields[8].c_str())});
  }
  return out;
}

// ------------------------------------------------------------ the scenario

class OrderSettingsScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    if (!std::filesystem::exists(harness::SimBrokerProgram())) {
      skipWhy_ = harness::SimBrokerProgram().string() + " is not built";
      return false;
    }
    wallStart_ = static_cast<long long>(std::time(nullptr));
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    options.secondsPerStep = "1";
    options.wallStart = std::to_string(wallStart_);
    // The investor's settings and the login mode stay in the tree this
    // scenario logs into: a tree of its own keeps them from the others.
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  Control ControlNamed(const StateDump &dump, const std::string &name) {
    Control c;
    EXPECT_TRUE(ReadControl(dump, name, &c)) << name;
    return c;
  }

  // Clicks the control, the pointer first crossing the order layout's
  // background (which puts away the price words and the volume picker).
  std::string ClickAt(const StateDump &dump, const Control &c, long dx = -1) {
    Control layout;
    if (ReadControl(dump, "Panel1012", &layout) && layout.showing) {
      const std::string moved = Screen().XDoTool({"mousemove", "--sync", std::to_string(layout.screen.right - 6),
                                                  std::to_string(layout.screen.top + 6)});
      if (!moved.empty()) return moved;
    }
    const long x = dx >= 0 ? c.screen.left + dx : c.CentreX();
    return Screen().Click(static_cast<int>(x), static_cast<int>(c.CentreY()));
  }

  // Erases what the focused field holds and types the text.
  std::string Retype(const std::string &text) {
    std::vector<std::string> erase{"End"};
    erase.insert(erase.end(), 24, "BackSpace");
    const std::string failed = Screen().Keys(erase);
    return failed.empty() ? Screen().Type(text) : failed;
  }

  std::string Fill(const std::string &name, const std::string &text) {
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(10000, Shows(name), &dump); !s.empty()) return s;
    const std::string failed = ClickAt(dump, ControlNamed(dump, name), 8);
    return failed.empty() ? Retype(text) : failed;
  }

  std::string Press(const std::string &name) {
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(10000, Shows(name), &dump); !s.empty()) return s;
    return ClickAt(dump, ControlNamed(dump, name));
  }

  // Waits until the field shows the text.
  std::string AwaitText(const std::string &name, const std::string &text) {
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      Control c;
      if (!ReadControl(d, name, &c)) return "no control " + name;
      return c.text == text ? std::string() : name + " shows " + GbkToUtf8(c.text);
    });
  }

  // The broker laid for the workday, the copper contract it trades, the
  // terminal started under the name and logged in to trading, with the
  // keyboard page ("鹰速单") when `quickOrderPage`.
  void StartLoggedIn(const char *name, bool quickOrderPage, std::string *copper) {
    const std::string day = harness::LatestWorkday();
    std::string error;
    ASSERT_TRUE(harness::LayBroker(session_->Tree(), day, kMarketTime, std::to_string(wallStart_), &error)) << error;
    *copper = CopperCode(day, &error);
    ASSERT_FALSE(copper->empty()) << error;
    terminal_ = session_->StartTerminal(name);
    ASSERT_TRUE(terminal_->Started());
    LogInToTrading(quickOrderPage);
  }

  void LogInToTrading(bool quickOrderPage) {
    StateDump dump;
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "");
    TradeRecord trade;
    ASSERT_TRUE(ReadTrade(dump, &trade)) << "no trade record in the snapshot";
    if (!trade.shown) {
      ASSERT_EQ(Screen().Keys({"F12"}), "");
    }
    ASSERT_EQ(terminal_->AwaitDump(15000,
                                   [](const StateDump &d) -> std::string {
                                     TradeRecord t;
                                     if (!ReadTrade(d, &t)) return "no trade record";
                                     if (!t.shown) return "the trading panel is hidden";
                                     return Shows("XPEdit5")(d);
                                   },
                                   &dump),
              "");
    if (quickOrderPage) {
      // The mode's button shows the sites' hint in the status line.
      ASSERT_EQ(Press("XPRadioButtonUI3"), "");
      ASSERT_EQ(terminal_->AwaitDump(10000, TradeIs([](const TradeRecord &t) -> std::string {
                                       return t.status.find("站点") != std::string::npos
                                                  ? std::string()
                                                  : "the status shows " + GbkToUtf8(t.status);
                                     })),
                "");
      EXPECT_EQ(Screen().AwaitScreen("os-quick-login", 5000, [](const PixelBuffer &) { return std::string(); }), "");
    }
    const Control code = ControlNamed(dump, "PanelVerify");
    ASSERT_EQ(code.text.size(), 4u) << code.text;
    ASSERT_EQ(Fill("XPComboBox1", kAccount), "");
    ASSERT_EQ(Fill("XPEdit5", kPassword), "");
    ASSERT_EQ(Fill("XPEditSK1", code.text), "");
    ASSERT_EQ(Press("XPButton5"), "");
    for (int page = 0; page < 3; ++page) {
      ASSERT_EQ(terminal_->AwaitDump(30000, TradeIs([](const TradeRecord &t) -> std::string {
                                       if (t.loginState == kStatementShown || t.loginState == kInvestorKnown ||
                                           t.loginState == kBrokerNoteShown || t.loginState >= kTrading)
                                         return {};
                                       return "login state " + std::to_string(t.loginState) + ": " +
                                              GbkToUtf8(t.status);
                                     }),
                                     &dump),
                "")
          << terminal_->Log();
      ASSERT_TRUE(ReadTrade(dump, &trade));
      if (trade.loginState == kStatementShown || trade.loginState >= kTrading) break;
      const int before = trade.loginState;
      ASSERT_EQ(Press("XPButton19"), "");
      ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([before](const TradeRecord &t) {
                                       return t.loginState != before ? std::string() : "still on the same page";
                                     })),
                "");
    }
    if (trade.loginState < kTrading) {
      ASSERT_EQ(trade.loginState, kStatementShown);
      ASSERT_EQ(Press("XPButton19"), "");
    }
    const std::vector<const char *> entry =
        quickOrderPage ? std::vector<const char *>{"XPComboBoxF1", "XPListView1", "XPListView3"}
                       : std::vector<const char *>{"ComboBox1001", "XPListView1", "XPListView3"};
    ASSERT_EQ(terminal_->AwaitDump(30000, [&](const StateDump &d) -> std::string {
                TradeRecord t;
                if (!ReadTrade(d, &t)) return "no trade record";
                if (t.loginState < kTrading) return "login state " + std::to_string(t.loginState);
                for (const char *name : entry)
                  if (std::string s = Shows(name)(d); !s.empty()) return s;
                return {};
              }),
              "")
        << terminal_->Log();
  }

  // The contract typed into the order layout; its ask once the buy button
  // shows it.
  void ChooseContract(const std::string &code, double *ask) {
    ASSERT_EQ(Fill("ComboBox1001", code), "");
    ASSERT_EQ(Screen().Keys({"Tab"}), "");
    ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([&](const TradeRecord &t) -> std::string {
                                     *ask = HintPrice(t.buyHint);
                                     return *ask > 0 ? std::string() : "the buy button shows no price";
                                   })),
              "");
  }

  // 参数设置: 一键下单 found as it stands (`on` is what it is turned to, so it
  // shows the other way), clicked, the warning that turning it on brings
  // answered, and 确定.
  void SetExpressOrder(bool on, const std::string &shot) {
    ASSERT_EQ(Press("node:参数设置"), "") << terminal_->Log();
    StateDump dump;
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kOptionsDialog), &dump), "") << terminal_->Log();
    Control box, ok;
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [&](const StateDump &d) -> std::string {
                                     return DialogControlWithText(d, kOptionsDialog, "一键下单", &box) &&
                                                    DialogControlWithText(d, kOptionsDialog, "确定", &ok)
                                                ? std::string()
                                                : "no 一键下单 in the dialog";
                                   }),
              "");
    ASSERT_EQ(Screen().AwaitScreen(shot + "-before", 5000,
                                   [&](const PixelBuffer &s) { return CheckBoxShows(s, box, !on); }),
              "");
    ASSERT_EQ(Screen().Click(static_cast<int>(box.screen.left + 6), static_cast<int>(box.CentreY())), "");
    if (on) {
      // Turned on, the dialog warns that orders go without a confirmation
      // (the program's log keeps each box's text).
      ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kWarning)), "") << terminal_->Log();
      ASSERT_EQ(harness::PollUntil(10000,
                                   [&]() -> std::string {
                                     return BoxLogged(terminal_->Log(), kWarning, {"启用“一键下单”后", "不再需要确认"})
                                                ? std::string()
                                                : "the log holds no such warning";
                                   }),
                "");
      EXPECT_EQ(Screen().AwaitScreen(shot + "-warning", 5000, [](const PixelBuffer &) { return std::string(); }), "");
      ASSERT_EQ(Screen().Keys({"Return"}), "");
      ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kWarning)), "");
    }
    // The pointer goes on to 确定, off the box: a box unchecked under the
    // pointer is not drawn until the pointer leaves it.
    ASSERT_EQ(Screen().XDoTool({"mousemove", "--sync", std::to_string(ok.CentreX()), std::to_string(ok.CentreY())}),
              "");
    ASSERT_EQ(Screen().AwaitScreen(shot, 5000,
                                   [&](const PixelBuffer &s) { return CheckBoxShows(s, box, on); }),
              "");
    ASSERT_EQ(Screen().Click(static_cast<int>(ok.CentreX()), static_cast<int>(ok.CentreY())), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, Unboxed(harness::HidesWindow(kOptionsDialog))), "") << terminal_->Log();
  }

  // The price and volume typed into the order layout, 买入 pressed. The
  // function tree took the mouse when its 参数设置 node was clicked and keeps
  // it after the dialog's modal run: a click on its 交易 node (the page
  // shown) gives it back before the fields are clicked.
  void TypeBuy(long price) {
    ASSERT_EQ(Press("node:交易"), "");
    ASSERT_EQ(Fill("XPEdit1002", std::to_string(price)), "");
    ASSERT_EQ(AwaitText("XPEdit1002", std::to_string(price)), "");
    ASSERT_EQ(Fill("XPEdit1001", "1"), "");
    ASSERT_EQ(AwaitText("XPEdit1001", "1"), "");
    ASSERT_EQ(Press("XPButton1032"), "");
  }

  // Waits until the broker's journal holds `count` orders; the newest in
  // *newest.
  std::string AwaitBrokerOrders(size_t count, const DumpCheck &meanwhile, BrokerOrder *newest) {
    return terminal_->AwaitDump(20000, [&](const StateDump &d) -> std::string {
      if (std::string s = meanwhile(d); !s.empty()) return s;
      const std::vector<BrokerOrder> orders = BrokerOrders(session_->Tree());
      if (orders.size() < count) return "the broker holds " + std::to_string(orders.size()) + " orders";
      *newest = orders.back();
      return orders.size() == count ? std::string() : "the broker holds " + std::to_string(orders.size()) + " orders";
    });
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  long long wallStart_ = 0;
  std::unique_ptr<harness::Terminal> terminal_;
};

// 一键下单 on: a buy goes out with no box; off again in the same run: the
// next buy asks first.
TEST_F(OrderSettingsScenarioTest, ExpressOrderFollowsTheParametersDialog) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  std::string copper;
  StartLoggedIn("ordersettings-express", false, &copper);
  if (HasFatalFailure()) return;
  double ask = 0;
  ChooseContract(copper, &ask);
  if (HasFatalFailure()) return;
  const size_t before = BrokerOrders(session_->Tree()).size();

  // (1) 一键下单 on; a buy well above the ask goes to the broker at once:
  // no confirmation shows while it goes, and the order line warns that the
  // buttons order directly.
  SetExpressOrder(true, "os-express-on");
  if (HasFatalFailure()) return;
  const long price = TickFloor(ask) + kMarketableTicks * kTick;
  TypeBuy(price);
  if (HasFatalFailure()) return;
  BrokerOrder sent;
  ASSERT_EQ(AwaitBrokerOrders(before + 1, Unboxed([](const StateDump &) { return std::string(); }), &sent), "")
      << terminal_->Log();
  EXPECT_EQ(sent.code, copper);
  EXPECT_EQ(sent.direction, '0');
  EXPECT_EQ(sent.offset, '0');
  EXPECT_EQ(sent.volume, 1);
  EXPECT_NEAR(sent.price, static_cast<double>(price), 0.001);
  EXPECT_FALSE(BoxLogged(terminal_->Log(), kConfirmation, {copper})) << "a confirmation was asked";
  StateDump dump;
  ASSERT_EQ(terminal_->AwaitDump(10000, TradeIs([](const TradeRecord &t) -> std::string {
                                   return t.information.find("直接下单") != std::string::npos
                                              ? std::string()
                                              : "the order line shows " + GbkToUtf8(t.information);
                                 }),
                                 &dump),
            "");
  EXPECT_EQ(Screen().AwaitScreen("os-express-sent", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (2) 一键下单 off again, no restart: the next buy asks with the
  // contract, 买入 and the volume; Yes sends it.
  SetExpressOrder(false, "os-express-off");
  if (HasFatalFailure()) return;
  TypeBuy(price);
  if (HasFatalFailure()) return;
  // The box's text, as the program's log keeps it: the contract, the
  // direction, the volume and the price.
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kConfirmation)), "") << terminal_->Log();
  ASSERT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 return BoxLogged(terminal_->Log(), kConfirmation,
                                                  {copper + " 买入 ", " 1手 价格: " + std::to_string(price), "确认吗"})
                                            ? std::string()
                                            : "the log holds no such confirmation";
                               }),
            "")
      << terminal_->Log();
  // Nothing goes while the box asks.
  EXPECT_EQ(BrokerOrders(session_->Tree()).size(), before + 1);
  EXPECT_EQ(Screen().AwaitScreen("os-express-asks", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Screen().Keys({"Return"}), "");
  ASSERT_EQ(AwaitBrokerOrders(before + 2, harness::HidesWindow(kConfirmation), &sent), "") << terminal_->Log();
  EXPECT_EQ(sent.code, copper);
  EXPECT_EQ(sent.direction, '0');
  EXPECT_EQ(sent.volume, 1);
  EXPECT_EQ(Screen().AwaitScreen("os-express-confirmed", 5000, [](const PixelBuffer &) { return std::string(); }),
            "");
}

// A 鹰速单 login: the keyboard page's direction and offset show 买入 and
// 订立, and 下单 sends a buy to open.
TEST_F(OrderSettingsScenarioTest, QuickOrderPageOrdersWithItsDirectionAndOffset) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  std::string copper;
  StartLoggedIn("ordersettings-quick", true, &copper);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Screen().AwaitScreen("os-quick-page", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (1) The page's own 一键下单 switched off: the direction and offset
  // combos and 下单 show, with 买入 and 订立 chosen.
  StateDump dump;
  ASSERT_EQ(terminal_->AwaitDump(10000, Shows("XPCheckBoxF5"), &dump), "");
  if (!Shows("XPButtonF53")(dump).empty()) {
    ASSERT_EQ(Press("XPCheckBoxF5"), "");
  }
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   for (const char *name : {"XPComboBoxF9", "XPComboBoxF10", "XPButtonF53"})
                                     if (std::string s = Shows(name)(d); !s.empty()) return s;
                                   return {};
                                 },
                                 &dump),
            "");
  Control direction = ControlNamed(dump, "XPComboBoxF9");
  Control offset = ControlNamed(dump, "XPComboBoxF10");
  EXPECT_EQ(direction.text, kBuyItem) << GbkToUtf8(direction.text);
  EXPECT_EQ(offset.text, kOpenItem) << GbkToUtf8(offset.text);
  // The buy in red on the direction combo's face.
  EXPECT_EQ(Screen().AwaitScreen("os-quick-entry", 5000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   return CountColour(shot, direction.screen, RGB(255, 0, 0)) > 0
                                              ? std::string()
                                              : "the direction combo shows no 买入";
                                 }),
            "");

  // (2) The contract and one lot; the page's price follows the contract's
  // ask, which the simulator moves. 下单: the broker records a buy to open
  // of one lot at a price on the copper tick near the one shown.
  const size_t before = BrokerOrders(session_->Tree()).size();
  ASSERT_EQ(Fill("XPComboBoxF1", copper), "");
  ASSERT_EQ(Screen().Keys({"Tab"}), "");
  double shown = 0;
  ASSERT_EQ(Fill("XPEditF19", "1"), "");
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 [&](const StateDump &d) -> std::string {
                                   Control price, volume;
                                   if (!ReadControl(d, "XPPriceEditF7", &price)) return "no price field";
                                   if (!ReadControl(d, "XPEditF19", &volume) || volume.text != "1")
                                     return "the volume field shows " + volume.text;
                                   shown = std::atof(price.text.c_str());
                                   return shown > 0 ? std::string() : "the price field shows no price";
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  direction = ControlNamed(dump, "XPComboBoxF9");
  offset = ControlNamed(dump, "XPComboBoxF10");
  EXPECT_EQ(direction.text, kBuyItem) << GbkToUtf8(direction.text);
  EXPECT_EQ(offset.text, kOpenItem) << GbkToUtf8(offset.text);
  EXPECT_EQ(Screen().AwaitScreen("os-quick-typed", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Press("XPButtonF53"), "");
  BrokerOrder sent;
  ASSERT_EQ(AwaitBrokerOrders(before + 1, Unboxed([](const StateDump &) { return std::string(); }), &sent), "")
      << terminal_->Log();
  EXPECT_EQ(sent.code, copper);
  EXPECT_EQ(sent.direction, '0');
  EXPECT_EQ(sent.offset, '0');
  EXPECT_EQ(sent.volume, 1);
  EXPECT_EQ(std::fmod(sent.price, static_cast<double>(kTick)), 0) << sent.price;
  EXPECT_NEAR(sent.price, shown, kDriftTicks * kTick) << "shown " << shown;
  ASSERT_EQ(terminal_->AwaitDump(10000, TradeIs([](const TradeRecord &t) {
                                   return t.orders > 0 || t.trades > 0 ? std::string() : "no order or trade is listed";
                                 })),
            "");
  EXPECT_EQ(Screen().AwaitScreen("os-quick-sent", 5000, [](const PixelBuffer &) { return std::string(); }), "");
}

}  // namespace ordersettings_scenario

// The order dialogs for real, through the harness: the terminal against the
// quote-server simulator on the virtual screen, the simulated broker laid
// into the run tree as the run command lays it, logged in to the demo
// account as a user does.
//
// One run: a buy fills; 止损止盈 on its position opens the stop dialog with
// one row for the holding; a stop typed a few ticks under the market and
// saved shows in the position's 止损/数量 cell; the simulator's price moved
// under the stop fires it: the close fills, the row goes and the trade log
// holds the firing's quote snapshot and the stop channel's records. Then a
// condition order "最新价 >= P" from 条件单 in the advanced mode is listed
// 正常 on the condition page; the price moved above P fires it: it moves to
// the fired tab with its time and its order shows in the orders list.
// Another run: 入金 from the signed bank with both passwords typed ends in
// the result notice and a higher sum at the next 查询; 交易统计 over the
// last week writes the report page with its sections and the balance
// curve's picture; before it, 参数设置 with 挂单价 as the default price and
// the shortcut t1 for the copper contract: the order layout then shows
// 挂单价 and t1 expands to the contract.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (od-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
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

namespace orderdialogs_scenario {

using harness::ColourAt;
using harness::CountColour;
using harness::DumpCheck;
using harness::HintPrice;
using harness::kDemoPassword;
using harness::ParseDumpRect;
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
// The copper price tick.
constexpr long kTick = 10;
// Columns of the positions list: code, holding, 止损/数量.
constexpr size_t kPositionCode = 0;
constexpr size_t kPositionHeld = 3;
constexpr size_t kPositionStop = 9;
// The price column of the trades list.
constexpr size_t kTradePrice = 4;
// The stop dialog's layout: its list inside the client area, the list's
// header and rows, its columns' widths and the 保存 button.
constexpr LONG kStopListLeft = 12, kStopListTop = 48;
constexpr LONG kStopHeader = 20, kStopRow = 20;
constexpr LONG kStopColumnWidths[] = {108, 50, 60, 60, 60, 60};
constexpr LONG kStopSaveLeft = 266, kStopSaveTop = 338, kButtonWidth = 75, kButtonHeight = 25;
// The dialog's columns: set time, volume, stop.
constexpr size_t kStopDialogVolume = 1;
constexpr size_t kStopDialogStop = 2;

// ------------------------------------------------------------ the dump

// A control of a dialog, by its name, shown.
bool ReadDialogControl(const StateDump &dump, const std::string &dialog, const std::string &name, Control *out) {
  for (const std::vector<std::string> &f : dump.Records("tradedlg")) {
    if (f.size() != 6 || f[1] != dialog || f[2] != name || f[5] != "1") continue;
    out->showing = true;
    out->text = f[3];
    return ParseDumpRect(f[4], &out->screen);
  }
  return false;
}

int PositionRowOf(const StateDump &dump, const std::string &code) {
  const auto held = TradeRowsOf(dump, "positions");
  for (size_t i = 0; i < held.size(); ++i)
    if (TradeCell(held[i], kPositionCode) == code) return static_cast<int>(i);
  return -1;
}

// The stop dialog's rows (cells) and its list's rectangle.
struct StopDialogRows {
  RECT list{};
  std::vector<std::vector<std::string>> rows;
};
StopDialogRows ReadStopDialog(const StateDump &dump) {
  StopDialogRows out;
  for (const std::vector<std::string> &f : dump.Records("tradestopdlg")) {
    if (f.size() < 3 || !ParseDumpRect(f[1], &out.list)) continue;
    out.rows.emplace_back(f.begin() + 3, f.end());
  }
  return out;
}

struct StopLine {
  std::string code;
  double stop = 0, takeProfit = 0;
  int volume = 0;
};
std::vector<StopLine> StopsOf(const StateDump &dump, const std::string &code) {
  std::vector<StopLine> out;
  for (const std::vector<std::string> &f : dump.Records("tradestop")) {
    if (f.size() != 7 || f[1] != code) continue;
    out.push_back({f[1], std::atof(f[4].c_str()), std::atof(f[5].c_str()), std::atoi(f[6].c_str())});
  }
  return out;
}

struct ConditionLine {
  std::string tab, code, state, time;
};
std::vector<ConditionLine> ConditionsOf(const StateDump &dump, const std::string &tab) {
  std::vector<ConditionLine> out;
  for (const std::vector<std::string> &f : dump.Records("tradecond"))
    if (f.size() == 5 && f[1] == tab) out.push_back({f[1], f[2], f[3], f[4]});
  return out;
}

// A box that reports a refusal or a failure stops the wait at once.
DumpCheck Unboxed(const DumpCheck &check) {
  return harness::UnboxedBy({"提示", "下单出错", "错误", "失败", "警告"}, check);
}

// A price on the copper tick below (or at) `price`.
long TickFloor(double price) { return static_cast<long>(std::floor(price / kTick)) * kTick; }

// ------------------------------------------------------------ the market

// The trade log lines of the investor's logs under the user folder.
std::vector<std::string> TradeLogLines(const std::filesystem::path &user) {
  std::vector<std::string> lines;
  std::error_code failed;
  for (auto it = std::filesystem::recursive_directory_iterator(user, failed);
       !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed)) {
    if (it->path().extension() != ".phl") continue;
    std::FILE *file = std::fopen(it->path().c_str(), "rb");
    if (file == nullptr) continue;
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr) lines.emplace_back(line);
    std::fclose(file);
  }
  return lines;
}

bool LogHolds(const std::vector<std::string> &lines, int code) {
  const std::string field = "\t" + std::to_string(code) + "\t";
  return std::any_of(lines.begin(), lines.end(),
                     [&field](const std::string &line) { return line.find(field) != std::string::npos; });
}

// ------------------------------------------------------------ the screen

// The shown controls of a dialog, as the dump lists them.
std::vector<std::pair<std::string, Control>> DialogControls(const StateDump &dump, const std::string &dialog) {
  std::vector<std::pair<std::string, Control>> out;
  for (const std::vector<std::string> &f : dump.Records("tradedlg")) {
    Control c;
    if (f.size() != 6 || f[1] != dialog || f[5] != "1" || !ParseDumpRect(f[4], &c.screen)) continue;
    c.showing = true;
    c.text = f[3];
    out.emplace_back(f[2], c);
  }
  return out;
}

// The first shown control of a dialog with the text.
bool DialogControlWithText(const StateDump &dump, const std::string &dialog, const std::string &text, Control *out) {
  for (const auto &[name, c] : DialogControls(dump, dialog)) {
    if (c.text != text || name.rfind("tab:", 0) == 0) continue;
    *out = c;
    return true;
  }
  return false;
}

// ------------------------------------------------------------ the scenario

class OrderDialogsScenarioTest : public harness::TradePanelScenario {
 protected:
  // The account's trades, stops, condition orders, transfers and trading
  // settings stay in the tree this scenario logs into: a tree of its own
  // keeps them from the other scenarios, which expect the account as the
  // run command lays it.
  bool Open() { return OpenSession(kMarketTime, /*ownTree=*/true); }

  // A dialog's control, waited for while the dialog shows.
  std::string AwaitDialogControl(const std::string &dialog, const std::string &name, Control *out) {
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      return ReadDialogControl(d, dialog, name, out) ? std::string()
                                                      : "no " + name + " in \"" + GbkToUtf8(dialog) + "\"";
    });
  }

  std::string FillDialog(const std::string &dialog, const std::string &name, const std::string &text) {
    Control c;
    if (std::string s = AwaitDialogControl(dialog, name, &c); !s.empty()) return s;
    const std::string failed = Screen().Click(static_cast<int>(c.screen.left + 8), static_cast<int>(c.CentreY()));
    return failed.empty() ? Retype(text) : failed;
  }

  std::string PressDialog(const std::string &dialog, const std::string &name) {
    Control c;
    if (std::string s = AwaitDialogControl(dialog, name, &c); !s.empty()) return s;
    return Screen().Click(static_cast<int>(c.CentreX()), static_cast<int>(c.CentreY()));
  }

  // Moves the simulator's copper price; "" when it moved.
  std::string MovePrice(const std::string &code, long price) {
    const std::string reply = session_->Simulator().Control("price " + code + " " + std::to_string(price));
    return reply == "ok" ? std::string() : reply;
  }

  // The broker laid for the workday, the copper contract it trades, the
  // terminal started under the name and logged in to trading (the
  // statement is confirmed once a trading day: a later login of the same
  // day goes on to trading at once).
  void StartLoggedIn(const char *name, std::string *copper) {
    ASSERT_NO_FATAL_FAILURE(StartWithBroker(name, copper));
    ASSERT_NO_FATAL_FAILURE(LogInToTrading());
  }

  // The contract typed into the order layout; its ask and bid once the
  // buttons show them.
  void ChooseContract(const std::string &code, double *ask, double *bid) {
    ASSERT_EQ(Fill("ComboBox1001", code), "");
    ASSERT_EQ(Screen().Keys({"Tab"}), "");
    ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([&](const TradeRecord &t) -> std::string {
                                     *ask = HintPrice(t.buyHint);
                                     *bid = HintPrice(t.sellHint);
                                     return *ask > 0 && *bid > 0 ? std::string() : "the buttons show no prices";
                                   })),
              "");
  }

  // 参数设置: 挂单价 as the default price and the shortcut t1 for the
  // contract; the order layout then shows 挂单价 and t1 expands.
  void SetDefaultPriceAndShortcut(const std::string &copper) {
    // (a) 参数设置: the dialog on its first page; 默认下单价格 set to 挂单价.
    ASSERT_EQ(Press("node:参数设置"), "") << terminal_->Log();
    const std::string options = "交易参数设置";
    StateDump dump;
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(options.c_str()), &dump), "") << terminal_->Log();
    Control combo;
    ASSERT_TRUE(DialogControlWithText(dump, options, "对手价", &combo)) << "no default price combo";
    // The combo's list drops below it (a window of its own); Down takes it
    // to 挂单价, its second item, and Return chooses it.
    harness::DumpWindow list;
    ASSERT_EQ(Screen().Click(static_cast<int>(combo.CentreX()), static_cast<int>(combo.CentreY())), "");
    const std::string dropped = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      for (const harness::DumpWindow &w : d.windows) {
        if (!w.visible || std::labs(w.left - combo.screen.left) > 4 || std::labs(w.top - combo.screen.bottom) > 4)
          continue;
        list = w;
        return {};
      }
      return "the combo's list does not drop";
    });
    ASSERT_EQ(dropped, "") << terminal_->Log();
    ASSERT_EQ(Screen().Keys({"Down", "Return"}), "");
    // Return may reach the dialog's default button as well (the dialog then
    // stores the choice and closes): opened again, it shows the stored 挂单价.
    bool closed = false;
    ASSERT_EQ(terminal_->AwaitDump(20000,
                                   [&](const StateDump &d) -> std::string {
                                     Control now;
                                     closed = !harness::ShowsWindow(options.c_str())(d).empty();
                                     return closed || DialogControlWithText(d, options, "挂单价", &now)
                                                ? std::string()
                                                : "the combo does not show 挂单价";
                                   }),
              "");
    if (closed) {
      ASSERT_EQ(Press("node:参数设置"), "");
      ASSERT_EQ(terminal_->AwaitDump(10000,
                                     [&](const StateDump &d) -> std::string {
                                       Control now;
                                       return DialogControlWithText(d, options, "挂单价", &now)
                                                  ? std::string()
                                                  : "the dialog does not show 挂单价";
                                     }),
                "");
    }
    EXPECT_EQ(Screen().AwaitScreen("od-options-price", 5000, [](const PixelBuffer &) { return std::string(); }), "");

    // (b) The shortcut page: t1 for the copper contract, 添加.
    Control tab;
    ASSERT_EQ(AwaitDialogControl(options, "tab:快捷键", &tab), "");
    ASSERT_EQ(Screen().Click(static_cast<int>(tab.CentreX()), static_cast<int>(tab.CentreY())), "");
    Control add;
    ASSERT_EQ(terminal_->AwaitDump(5000,
                                   [&](const StateDump &d) -> std::string {
                                     dump = d;
                                     return DialogControlWithText(d, options, "添加", &add) ? std::string()
                                                                                            : "no 添加 button";
                                   }),
              "");
    // The key and target edits: the row's small controls left of the button.
    std::vector<Control> edits;
    for (const auto &[name, c] : DialogControls(dump, options)) {
      if (std::labs(c.screen.top - add.screen.top) <= 3 && c.screen.right <= add.screen.left &&
          c.screen.bottom - c.screen.top <= 24 && name.rfind("tab:", 0) != 0)
        edits.push_back(c);
    }
    std::sort(edits.begin(), edits.end(), [](const Control &a, const Control &b) { return a.screen.left < b.screen.left; });
    ASSERT_GE(edits.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_EQ(Screen().Click(static_cast<int>(edits[i].screen.left + 8), static_cast<int>(edits[i].CentreY())), "");
      ASSERT_EQ(Retype(i == 0 ? "t1" : copper), "");
    }
    ASSERT_EQ(Screen().Click(static_cast<int>(add.CentreX()), static_cast<int>(add.CentreY())), "");
    ASSERT_EQ(terminal_->AwaitDump(5000,
                                   Unboxed([&](const StateDump &d) -> std::string {
                                     Control empty;
                                     return !DialogControlWithText(d, options, "t1", &empty) ? std::string()
                                                                                             : "the key stays typed";
                                   })),
              "");
    EXPECT_EQ(Screen().AwaitScreen("od-options-shortcut", 5000, [](const PixelBuffer &) { return std::string(); }), "");

    // (c) 确定: the order layout's price shows 挂单价; t1 typed into the
    // contract field expands to the contract.
    Control ok;
    ASSERT_TRUE(DialogControlWithText(dump, options, "确定", &ok));
    ASSERT_EQ(Screen().Click(static_cast<int>(ok.CentreX()), static_cast<int>(ok.CentreY())), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, Unboxed(harness::HidesWindow(options.c_str()))), "") << terminal_->Log();
    // The dialog closed, the next click goes to the contract field.
    ASSERT_EQ(terminal_->AwaitDump(10000, ShowsControl("ComboBox1001"), &dump), "");
    ASSERT_EQ(ClickAt(dump, ControlNamed(dump, "ComboBox1001"), 8), "");
    ASSERT_EQ(Screen().Type("t1"), "");
    ASSERT_EQ(Screen().Keys({"Tab"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [&](const StateDump &d) -> std::string {
                                     Control contract, price;
                                     if (!ReadTradeControl(d, "ComboBox1001", &contract) || contract.text != copper)
                                       return "the contract field shows " + contract.text;
                                     if (!ReadTradeControl(d, "XPEdit1002", &price) || price.text != "挂单价")
                                       return "the price field shows " + GbkToUtf8(price.text);
                                     return {};
                                   }),
              "")
        << terminal_->Log();
    EXPECT_EQ(Screen().AwaitScreen("od-options-applied", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  }

};

TEST_F(OrderDialogsScenarioTest, StopFiresAndConditionOrderFires) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  std::string copper;
  StartLoggedIn("orderdialogs", &copper);
  if (HasFatalFailure()) return;

  // (1) A limit buy well above the ask fills: the copper position row.
  double ask = 0, bid = 0;
  ChooseContract(copper, &ask, &bid);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Press("XPPushRadioButton4"), "");
  ASSERT_EQ(Fill("XPEdit1002", std::to_string(TickFloor(ask) + 10 * kTick)), "");
  ASSERT_EQ(Fill("XPEdit1001", "1"), "");
  ASSERT_EQ(Press("XPButton1032"), "");
  AnswerBoxIfShown("确认", 3000);
  StateDump dump;
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   const int at = PositionRowOf(d, copper);
                                   if (at < 0) return "no position row";
                                   return std::atoi(TradeCell(TradeRowsOf(d, "positions")[at], kPositionHeld).c_str()) > 0
                                              ? std::string()
                                              : "the position holds nothing";
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  int row = PositionRowOf(dump, copper);
  const std::string held = TradeCell(TradeRowsOf(dump, "positions")[row], kPositionHeld);
  const Control positions = ControlNamed(dump, "XPListView3");

  // (2) The position row selected, 止损止盈: the dialog with one row for the
  // whole holding.
  constexpr long kListRow = 18;
  ASSERT_EQ(Screen().Click(static_cast<int>(positions.screen.left + 30),
                           static_cast<int>(positions.screen.top + 28 + kListRow * row)),
            "");
  ASSERT_EQ(Press("XPButton31"), "");
  StopDialogRows stopDialog;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   if (std::string s = harness::ShowsWindow("止损止盈设置")(d); !s.empty()) return s;
                                   stopDialog = ReadStopDialog(d);
                                   if (stopDialog.rows.size() != 1)
                                     return std::to_string(stopDialog.rows.size()) + " rows in the stop dialog";
                                   return {};
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(TradeCell(stopDialog.rows[0], kStopDialogVolume), held);
  EXPECT_EQ(TradeCell(stopDialog.rows[0], kStopDialogStop), "");
  const RECT list = stopDialog.list;
  EXPECT_EQ(Screen().AwaitScreen("od-stop-dialog", 5000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   // The row's volume drawn in black on the list.
                                   const RECT volume{list.left + kStopColumnWidths[0] + 2, list.top + kStopHeader,
                                                     list.left + kStopColumnWidths[0] + kStopColumnWidths[1],
                                                     list.top + kStopHeader + kStopRow};
                                   return CountColour(shot, volume, RGB(0, 0, 0)) > 0 ? std::string()
                                                                                      : "the row shows no volume";
                                 }),
            "");

  // (3) The price put on the fill's, a stop twenty ticks under it typed
  // into the row's 止损价 cell and saved: the dialog closes, the
  // position's 止损/数量 cell shows it.
  const long filled = TickFloor(std::atof(TradeCell(TradeRowsOf(dump, "trades")[0], kTradePrice).c_str()));
  ASSERT_GT(filled, 0);
  ASSERT_EQ(MovePrice(copper, filled), "");
  const long stop = filled - 20 * kTick;
  const long stopX = list.left + 2 + kStopColumnWidths[0] + kStopColumnWidths[1] + kStopColumnWidths[2] / 2;
  const long rowY = list.top + kStopHeader + kStopRow / 2;
  ASSERT_EQ(Screen().Click(static_cast<int>(stopX), static_cast<int>(rowY)), "");
  ASSERT_EQ(Retype(std::to_string(stop)), "");
  // A click on the list below the row applies the editor.
  ASSERT_EQ(Screen().Click(static_cast<int>(stopX), static_cast<int>(list.bottom - 10)), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const StopDialogRows now = ReadStopDialog(d);
                                   if (now.rows.empty()) return "no row in the stop dialog";
                                   const std::string shown = TradeCell(now.rows[0], kStopDialogStop);
                                   return std::atol(shown.c_str()) == stop ? std::string()
                                                                           : "the stop cell shows " + shown;
                                 }),
            "");
  EXPECT_EQ(Screen().AwaitScreen("od-stop-typed", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  const long clientLeft = list.left - kStopListLeft, clientTop = list.top - kStopListTop;
  ASSERT_EQ(Screen().Click(static_cast<int>(clientLeft + kStopSaveLeft + kButtonWidth / 2),
                           static_cast<int>(clientTop + kStopSaveTop + kButtonHeight / 2)),
            "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   if (harness::ShowsWindow("止损止盈设置")(d).empty()) return "the dialog still shows";
                                   const int at = PositionRowOf(d, copper);
                                   if (at < 0) return "no position row";
                                   const std::string cell = TradeCell(TradeRowsOf(d, "positions")[at], kPositionStop);
                                   if (std::atol(cell.c_str()) != stop) return "the stop cell shows " + cell;
                                   const std::vector<StopLine> stops = StopsOf(d, copper);
                                   if (stops.size() != 1) return std::to_string(stops.size()) + " stop items";
                                   if (std::lround(stops[0].stop) != stop) return "the stop item is not the one typed";
                                   return {};
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  row = PositionRowOf(dump, copper);
  const std::string stopCell = TradeCell(TradeRowsOf(dump, "positions")[row], kPositionStop);
  EXPECT_NE(stopCell.find('/'), std::string::npos) << stopCell;
  EXPECT_EQ(stopCell.substr(stopCell.find('/') + 1), held);
  EXPECT_EQ(Screen().AwaitScreen("od-stop-set", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (4) The price moved under the stop: it fires, the close fills, the row
  // and the stop item go; the trade log holds the firing's snapshot and
  // the stop channel's records.
  ASSERT_EQ(MovePrice(copper, stop - 10 * kTick), "");
  ASSERT_EQ(terminal_->AwaitDump(30000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   const int at = PositionRowOf(d, copper);
                                   if (at >= 0 && TradeCell(TradeRowsOf(d, "positions")[at], kPositionHeld) != "0")
                                     return "the position still holds";
                                   if (!StopsOf(d, copper).empty()) return "the stop item is still there";
                                   return {};
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("od-stop-fired", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  const std::vector<std::string> log = TradeLogLines(session_->Tree().User());
  EXPECT_TRUE(LogHolds(log, 3003)) << "no quote snapshot in the trade log";
  EXPECT_TRUE(LogHolds(log, 3009)) << "no stop channel record in the trade log";

  // (5) A condition order "最新价 >= P" from 条件单 in the advanced mode,
  // P twenty ticks above the price; the order's price well above P.
  const long base = stop - 10 * kTick;
  const long trigger = base + 20 * kTick;
  TradeRecord trade;
  ASSERT_TRUE(ReadTrade(dump, &trade));
  const int ordersBefore = trade.orders;
  ASSERT_EQ(Fill("XPEdit1002", std::to_string(trigger + 20 * kTick)), "");
  ASSERT_EQ(Fill("XPEdit1001", "1"), "");
  ASSERT_EQ(Press("XPButton128"), "");
  const std::string conditionDialog = "条件单设置";
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(conditionDialog.c_str())), "") << terminal_->Log();
  Control mode;
  ASSERT_EQ(AwaitDialogControl(conditionDialog, "XPButton3", &mode), "");
  if (mode.text == "高级") {
    ASSERT_EQ(PressDialog(conditionDialog, "XPButton3"), "");
    ASSERT_EQ(AwaitDialogControl(conditionDialog, "XPComboBox4", &mode), "");
  }
  ASSERT_EQ(FillDialog(conditionDialog, "XPPriceEdit2", std::to_string(trigger)), "");
  EXPECT_EQ(Screen().AwaitScreen("od-condition-dialog", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(PressDialog(conditionDialog, "XPButton1"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   if (harness::ShowsWindow(conditionDialog.c_str())(d).empty())
                                     return "the dialog still shows";
                                   const std::vector<ConditionLine> active = ConditionsOf(d, "active");
                                   if (active.size() != 1) return std::to_string(active.size()) + " active orders";
                                   if (active[0].code != copper) return "the order is for " + active[0].code;
                                   return active[0].state == "正常" ? std::string() : "the order is not 正常";
                                 })),
            "")
      << terminal_->Log();

  // (6) F5: the condition page lists it.
  ASSERT_EQ(Screen().Keys({"F5"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ShowsControl("XPListViewConditionOrder"), &dump), "");
  EXPECT_EQ(Screen().AwaitScreen("od-condition-listed", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (7) The price moved above P: the order fires, goes to the fired tab
  // with its time, and its order shows in the orders list.
  ASSERT_EQ(MovePrice(copper, trigger + 20 * kTick), "");
  ASSERT_EQ(terminal_->AwaitDump(30000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   if (!ConditionsOf(d, "active").empty()) return "the order is still active";
                                   const std::vector<ConditionLine> fired = ConditionsOf(d, "fired");
                                   if (fired.empty() || fired.back().code != copper) return "no fired order";
                                   if (fired.back().time.size() != 19) return "no firing time";
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t) || t.orders <= ordersBefore) return "no new order";
                                   const auto rows = TradeRowsOf(d, "orders");
                                   return !rows.empty() && TradeCell(rows[0], 1) == copper ? std::string()
                                                                                      : "the top order is not copper";
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("od-condition-fired", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  // The fired tab of the condition page lists it.
  ASSERT_EQ(Screen().Keys({"F5"}), "");
  ASSERT_EQ(Press("XPTabControl4/tab:已触发的条件单"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ShowsControl("XPListViewConditionOrder"), &dump), "");
  const Control page = ControlNamed(dump, "XPListViewConditionOrder");
  EXPECT_EQ(Screen().AwaitScreen("od-condition-fired-tab", 5000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   // The first row's text below the header.
                                   const RECT first{page.screen.left + 2, page.screen.top + 20, page.screen.right - 2,
                                                    page.screen.top + 38};
                                   return CountColour(shot, first, RGB(0, 0, 0)) > 0 ? std::string()
                                                                                  : "the fired list shows no row";
                                 }),
            "");
}

// The time of day `ahead` seconds from now in the exchanges' zone (the
// terminal's TZ, UTC+8) as the six digits the time field takes.
std::string ExchangeClockDigits(int ahead) {
  const unsigned t = static_cast<unsigned>((static_cast<long long>(std::time(nullptr)) + 8 * 3600 + ahead) % 86400);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02u%02u%02u", t / 3600, t / 60 % 60, t % 60);
  return digits;
}

// A condition order triggered by a time of day: set from 条件单 for half a
// minute ahead, listed 正常 until then; at that time the terminal's second
// tick fires it against the broker: it moves to the fired tab and its
// order shows in the orders list.
TEST_F(OrderDialogsScenarioTest, ConditionOrderFiresAtItsTime) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  std::string copper;
  StartLoggedIn("orderdialogs-time", &copper);
  if (HasFatalFailure()) return;
  double ask = 0, bid = 0;
  ChooseContract(copper, &ask, &bid);
  if (HasFatalFailure()) return;
  // The orders list shows every order (全部), filled ones too.
  ASSERT_EQ(Press("XPPushRadioButton4"), "");
  StateDump dump;
  ASSERT_EQ(terminal_->AwaitDump(5000, TradeIs([](const TradeRecord &) { return std::string(); }), &dump), "");
  TradeRecord trade;
  ASSERT_TRUE(ReadTrade(dump, &trade));
  const int ordersBefore = trade.orders;

  // (1) A buy well above the ask, 条件单: the time condition half a minute
  // ahead typed into its field (hours, minutes, seconds), 确定.
  ASSERT_EQ(Fill("XPEdit1002", std::to_string(TickFloor(ask) + 20 * kTick)), "");
  ASSERT_EQ(Fill("XPEdit1001", "1"), "");
  ASSERT_EQ(Press("XPButton128"), "");
  const std::string conditionDialog = "条件单设置";
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(conditionDialog.c_str())), "") << terminal_->Log();
  ASSERT_EQ(PressDialog(conditionDialog, "XPRadioButton8"), "");
  Control field;
  ASSERT_EQ(terminal_->AwaitDump(5000,
                                 [&](const StateDump &d) -> std::string {
                                   return ReadDialogControl(d, conditionDialog, "DateTimePicker1", &field)
                                              ? std::string()
                                              : "no time field";
                                 }),
            "");
  const std::string at = ExchangeClockDigits(30);
  ASSERT_EQ(Screen().Click(static_cast<int>(field.screen.left + 6), static_cast<int>(field.CentreY())), "");
  ASSERT_EQ(Screen().Keys({"Home"}), "");
  ASSERT_EQ(Screen().Type(at), "");
  const std::string shown = at.substr(0, 2) + ":" + at.substr(2, 2) + ":" + at.substr(4, 2);
  EXPECT_EQ(Screen().AwaitScreen("od-time-dialog", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(PressDialog(conditionDialog, "XPButton1"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   if (harness::ShowsWindow(conditionDialog.c_str())(d).empty())
                                     return "the dialog still shows";
                                   const std::vector<ConditionLine> active = ConditionsOf(d, "active");
                                   if (active.size() != 1) return std::to_string(active.size()) + " active orders";
                                   if (active[0].code != copper) return "the order is for " + active[0].code;
                                   return active[0].state == "正常" ? std::string() : "the order is not 正常";
                                 })),
            "")
      << terminal_->Log();
  ASSERT_EQ(Screen().Keys({"F5"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ShowsControl("XPListViewConditionOrder")), "");
  EXPECT_EQ(Screen().AwaitScreen("od-time-listed", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (2) The time comes: the order fires with no price move, goes to the
  // fired tab with its time, and its order shows in the orders list.
  ASSERT_EQ(terminal_->AwaitDump(90000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   if (!ConditionsOf(d, "active").empty()) return "the order is still active";
                                   const std::vector<ConditionLine> fired = ConditionsOf(d, "fired");
                                   if (fired.empty() || fired.back().code != copper) return "no fired order";
                                   if (fired.back().time.size() != 19) return "no firing time";
                                   TradeRecord t;
                                   if (!ReadTrade(d, &t) || t.orders <= ordersBefore) return "no new order";
                                   const auto rows = TradeRowsOf(d, "orders");
                                   return !rows.empty() && TradeCell(rows[0], 1) == copper ? std::string()
                                                                                      : "the top order is not copper";
                                 }),
                                 &dump),
            "")
      << terminal_->Log();
  const std::vector<ConditionLine> fired = ConditionsOf(dump, "fired");
  // Fired at the time set, not before it (the seconds of the firing time).
  EXPECT_GE(fired.back().time.substr(11, 8), shown) << fired.back().time;
  EXPECT_EQ(Screen().AwaitScreen("od-time-fired", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Screen().Keys({"F5"}), "");
  ASSERT_EQ(Press("XPTabControl4/tab:已触发的条件单"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, ShowsControl("XPListViewConditionOrder")), "");
  EXPECT_EQ(Screen().AwaitScreen("od-time-fired-tab", 5000, [](const PixelBuffer &) { return std::string(); }), "");
}

// A file's bytes; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path &path) {
  std::string bytes;
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char block[65536];
  for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  std::fclose(file);
  return bytes;
}

// The pixels of a 24- or 32-bit bitmap file in the colour; -1 when the file
// is no such bitmap.
long BitmapPixels(const std::string &bmp, COLORREF colour) {
  if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0) return -1;
  auto number = [&bmp](size_t at, size_t size) {
    long v = 0;
    for (size_t i = 0; i < size; ++i) v |= static_cast<long>(static_cast<unsigned char>(bmp[at + i])) << (8 * i);
    return v;
  };
  const long offset = number(10, 4), width = number(18, 4), bits = number(28, 2);
  long height = number(22, 4);
  if (height > 0x7fffffffL) height = 0x100000000L - height;
  if (bits != 24 && bits != 32) return -1;
  const long bytesPerPixel = bits / 8;
  const long stride = (width * bytesPerPixel + 3) / 4 * 4;
  if (offset + stride * height > static_cast<long>(bmp.size())) return -1;
  long n = 0;
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(offset + y * stride + x * bytesPerPixel);
      const COLORREF c = RGB(static_cast<unsigned char>(bmp[at + 2]), static_cast<unsigned char>(bmp[at + 1]),
                             static_cast<unsigned char>(bmp[at]));
      n += c == colour;
    }
  return n;
}

// The figure a funds field shows; -1 when it shows none.
double FundsOf(const std::string &text) {
  const char *digits = text.c_str();
  while (*digits != '\0' && !std::isdigit(static_cast<unsigned char>(*digits))) ++digits;
  if (*digits == '\0') return -1;
  std::string plain;
  for (const char *c = digits; *c != '\0'; ++c)
    if (*c != ',') plain += *c;
  return std::atof(plain.c_str());
}

TEST_F(OrderDialogsScenarioTest, TransferParametersAndStatisticsReport) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  std::string copper;
  StartLoggedIn("orderdialogs-bank", &copper);
  if (HasFatalFailure()) return;

  // (1) 银期转帐 of the function tree: the transfer page of the signed bank.
  ASSERT_EQ(Press("node:银期转帐"), "") << terminal_->Log();
  StateDump dump;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   return ShowsControl("XPButtonBank1")(d).empty() || ShowsControl("XPButton56")(d).empty()
                                              ? std::string()
                                              : "no 入金 button shows";
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  // The transfer page, or the money page of the other platform.
  const bool transferPage = ShowsControl("XPButtonBank1")(dump).empty();
  const std::string bankCombo = transferPage ? "XPComboBoxBank" : "XPComboBoxInOutBank";
  const std::string amountEdit = transferPage ? "XPPriceEditBank2" : "XPEdit7";
  const std::string fundEdit = transferPage ? "XPEditBank1" : "XPEditInOutFund";
  const std::string bankEdit = transferPage ? "XPEditBank2" : "XPEditInOutBank";
  const std::string fundsField = transferPage ? "PanelBank2" : "Panel20";
  const std::string fundsQuery = transferPage ? "XPButtonBank4" : "XPButton55";
  const std::string depositButton = transferPage ? "XPButtonBank1" : "XPButton56";
  const std::string notice = transferPage ? "LabelBankNotice" : "Label30";
  EXPECT_EQ(Screen().AwaitScreen("od-bank-page", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (2) The account's funds as the query answers them.
  ASSERT_EQ(Press(fundsQuery), "");
  double before = -1;
  ASSERT_EQ(terminal_->AwaitDump(15000,
                                 [&](const StateDump &d) -> std::string {
                                   Control c;
                                   if (!ReadTradeControl(d, fundsField, &c)) return "no funds field";
                                   before = FundsOf(c.text);
                                   return before > 0 ? std::string() : "the funds field shows " + GbkToUtf8(c.text);
                                 }),
            "")
      << terminal_->Log();

  // (3) The bank chosen, amount and both passwords typed, 入金: the result
  // in the notice; 查询 then shows the higher sum.
  ASSERT_EQ(Press(bankCombo), "");
  ASSERT_EQ(Screen().Keys({"Down", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(5000,
                                 [&](const StateDump &d) -> std::string {
                                   Control c;
                                   return ReadTradeControl(d, bankCombo, &c) && !c.text.empty() ? std::string()
                                                                                           : "no bank chosen";
                                 }),
            "");
  constexpr double kDeposit = 1000;
  ASSERT_EQ(Fill(amountEdit, "1000"), "");
  ASSERT_EQ(Fill(fundEdit, kDemoPassword), "");
  ASSERT_EQ(Fill(bankEdit, "qlbank8001"), "");
  EXPECT_EQ(Screen().AwaitScreen("od-bank-typed", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Press(depositButton), "");
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 Unboxed([&](const StateDump &d) -> std::string {
                                   Control c;
                                   if (!ReadTradeControl(d, notice, &c)) return "no notice";
                                   return c.text.find("成功") != std::string::npos
                                              ? std::string()
                                              : "the notice says " + GbkToUtf8(c.text);
                                 })),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("od-bank-done", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Press(fundsQuery), "");
  ASSERT_EQ(terminal_->AwaitDump(15000,
                                 [&](const StateDump &d) -> std::string {
                                   Control c;
                                   if (!ReadTradeControl(d, fundsField, &c)) return "no funds field";
                                   const double after = FundsOf(c.text);
                                   return after >= before + kDeposit - 0.005 ? std::string()
                                                                             : "the funds field shows " + GbkToUtf8(c.text);
                                 }),
            "")
      << terminal_->Log();

  // (4) The trading parameters.
  SetDefaultPriceAndShortcut(copper);
  if (HasFatalFailure()) return;

  // (5) 交易统计 over the last week: the report page with its sections and
  // the balance curve's picture.
  const std::filesystem::path page = session_->Tree().Bin() / "toji.html";
  const std::filesystem::path curve = session_->Tree().Bin() / "images" / "Report_05.bmp";
  std::filesystem::remove(page);
  ASSERT_EQ(Press("node:交易统计"), "");
  const std::string statistics = "交易及账户报告";
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(statistics.c_str()), &dump), "") << terminal_->Log();
  std::string generate;
  for (const std::vector<std::string> &f : dump.Records("tradedlg"))
    if (f.size() == 6 && f[1] == statistics && f[3] == "生成报告") generate = f[4];
  RECT button{};
  ASSERT_TRUE(ParseDumpRect(generate, &button)) << "no 生成报告 button";
  ASSERT_EQ(Screen().Click(static_cast<int>((button.left + button.right) / 2),
                           static_cast<int>((button.top + button.bottom) / 2)),
            "");
  ASSERT_EQ(harness::PollUntil(60000,
                               [&]() -> std::string {
                                 const std::string html = FileBytes(page);
                                 return html.find("</html>") != std::string::npos ? std::string()
                                                                                   : "no whole report page yet";
                               }),
            "")
      << terminal_->Log();
  const std::string html = FileBytes(page);
  for (const char *section : {"账户概要", "交易统计", "期末持仓", "转让记录", "报告说明"})
    EXPECT_NE(html.find(section), std::string::npos) << GbkToUtf8(section);
  EXPECT_NE(html.find(std::string("账号: ") + harness::kDemoAccount), std::string::npos);
  EXPECT_NE(html.find("姓名: 演示账户"), std::string::npos);
  EXPECT_GT(BitmapPixels(FileBytes(curve), RGB(255, 127, 40)), 0) << "no curve in " << curve;
  EXPECT_EQ(Screen().AwaitScreen("od-statistics", 10000, [](const PixelBuffer &) { return std::string(); }), "");
}



}  // namespace orderdialogs_scenario

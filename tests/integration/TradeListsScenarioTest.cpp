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
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimMarket.h"

namespace tradelists_scenario {

using harness::ColourAt;
using harness::DumpCheck;
using harness::StateDump;

// The run command's market time and the demo account of README.md.
constexpr char kMarketTime[] = "100000";
constexpr uint32_t kMarketStart = 100000;
constexpr char kAccount[] = "8001";
constexpr char kPassword[] = "qlsim8001";
constexpr int32_t kShfeMarket = 2000;
// The login states of the panel.
constexpr int kStatementShown = 1;
constexpr int kInvestorKnown = 2;
constexpr int kBrokerNoteShown = 7;
constexpr int kTrading = 12;
// The positions list's columns.
constexpr size_t kCodeColumn = 0;
constexpr size_t kClosableColumn = 4;
constexpr size_t kMarginColumn = 12;
constexpr long kRowHeight = 18;
constexpr long kListHeader = 20;

// ------------------------------------------------------------ the dump

struct TradeRecord {
  int loginState = -1;
  std::string buyHint, sellHint;
  bool shown = false;
};

bool ReadTrade(const StateDump &dump, TradeRecord *out) {
  const std::vector<std::vector<std::string>> records = dump.Records("trade");
  if (records.size() != 1 || records[0].size() != 14) return false;
  const std::vector<std::string> &f = records[0];
  out->loginState = std::atoi(f[1].c_str());
  out->buyHint = f[7];
  out->sellHint = f[9];
  out->shown = f[13] == "1";
  return true;
}

struct Control {
  bool showing = false;
  RECT screen{};
  std::string text;
};

bool ReadControl(const StateDump &dump, const std::string &name, Control *out) {
  for (const std::vector<std::string> &f : dump.Records("tradectl")) {
    if (f.size() != 5 || f[1] != name) continue;
    out->showing = f[2] == "1";
    int r[4] = {};
    if (std::sscanf(f[3].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return false;
    out->screen = RECT{r[0], r[1], r[2], r[3]};
    out->text = f[4];
    return true;
  }
  return false;
}

std::vector<std::vector<std::string>> RowsOf(const StateDump &dump, const std::string &list) {
  std::vector<std::vector<std::string>> rows;
  for (const std::vector<std::string> &f : dump.Records("traderow"))
    if (f.size() >= 3 && f[1] == list) rows.emplace_back(f.begin() + 3, f.end());
  return rows;
}

std::string Cell(const std::vector<std::string> &row, size_t column) {
  return column < row.size() ? row[column] : std::string();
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

double HintPrice(const std::string &hint) {
  const size_t caret = hint.find('^');
  return caret == std::string::npos ? 0 : std::atof(hint.c_str() + caret + 1);
}

// The amount after `label` and blanks; -1 without the label.
double AmountAfter(const std::string &text, const std::string &label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  const char *p = text.c_str() + at + label.size();
  while (*p == ' ' || *p == ':' || *p == '\t') ++p;
  return std::atof(p);
}

// The first copper futures contract of the demo market on the day.
std::string CopperCode(const std::string &day, std::string *error) {
  quotesim::SimContentOptions content;
  content.date = {std::atoi(day.substr(0, 4).c_str()), std::atoi(day.substr(4, 2).c_str()),
                  std::atoi(day.substr(6, 2).c_str())};
  content.cutTime = kMarketStart;
  quotesim::SimMarket market;
  if (!market.Build(content, error)) return {};
  const demomarket::MarketPlan *shfe = market.FindMarket(kShfeMarket);
  if (shfe == nullptr) return {};
  for (const demomarket::InstrumentPlan &plan : shfe->instruments) {
    const std::string code(plan.name.code, strnlen(plan.name.code, sizeof plan.name.code));
    if (code.size() == 6 && code.compare(0, 2, "cu") == 0 && std::isdigit(static_cast<unsigned char>(code[2])))
      return code;
  }
  return {};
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

class TradeListsScenarioTest : public ::testing::Test {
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
    // A tree of its own: the broker keeps the day's statement confirmed in
    // its tree, and other scenarios of the shared tree log in to see it.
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

  // Clicks a control; the pointer crosses the order layout's background
  // first, as a hand on the mouse does.
  std::string ClickAt(const StateDump &dump, const Control &c, long dx = -1) {
    Control layout;
    if (ReadControl(dump, "Panel1012", &layout) && layout.showing) {
      const std::string moved = Screen().XDoTool({"mousemove", "--sync", std::to_string(layout.screen.right - 6),
                                                  std::to_string(layout.screen.top + 6)});
      if (!moved.empty()) return moved;
    }
    const long x = dx >= 0 ? c.screen.left + dx : (c.screen.left + c.screen.right) / 2;
    return Screen().Click(static_cast<int>(x), static_cast<int>((c.screen.top + c.screen.bottom) / 2));
  }

  std::string Fill(const std::string &name, const std::string &text) {
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(10000, Shows(name), &dump); !s.empty()) return s;
    std::string failed = ClickAt(dump, ControlNamed(dump, name), 8);
    if (failed.empty()) {
      std::vector<std::string> erase{"End"};
      erase.insert(erase.end(), 24, "BackSpace");
      failed = Screen().Keys(erase);
    }
    return failed.empty() ? Screen().Type(text) : failed;
  }

  std::string Press(const std::string &name) {
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(10000, Shows(name), &dump); !s.empty()) return s;
    return ClickAt(dump, ControlNamed(dump, name));
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  long long wallStart_ = 0;
  std::unique_ptr<harness::Terminal> terminal_;
};

TEST_F(TradeListsScenarioTest, StatementMarginButtonsAndAPositionRowIntoThePanel) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  const std::string day = harness::LatestWorkday();
  std::string error;
  ASSERT_TRUE(harness::LayBroker(tree, day, kMarketTime, std::to_string(wallStart_), &error)) << error;
  const std::string copper = CopperCode(day, &error);
  ASSERT_FALSE(copper.empty()) << error;

  terminal_ = session_->StartTerminal("tradelists");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "");
  TradeRecord trade;
  ASSERT_TRUE(ReadTrade(dump, &trade));
  if (!trade.shown) {
    ASSERT_EQ(Screen().Keys({"F12"}), "");
  }
  ASSERT_EQ(terminal_->AwaitDump(15000, Shows("XPEdit5"), &dump), "");

  // (1) The login; the investor's page shows the statement of the day
  // before, then the statement page; the margin it charges.
  const Control code = ControlNamed(dump, "PanelVerify");
  ASSERT_EQ(code.text.size(), 4u) << code.text;
  ASSERT_EQ(Fill("XPComboBox1", kAccount), "");
  ASSERT_EQ(Fill("XPEdit5", kPassword), "");
  ASSERT_EQ(Fill("XPEditSK1", code.text), "");
  ASSERT_EQ(Press("XPButton5"), "");
  bool investorPageSeen = false;
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(terminal_->AwaitDump(30000, TradeIs([](const TradeRecord &t) -> std::string {
                                     if (t.loginState == kStatementShown || t.loginState == kInvestorKnown ||
                                         t.loginState == kBrokerNoteShown)
                                       return {};
                                     return "login state " + std::to_string(t.loginState);
                                   }),
                                   &dump),
              "")
        << terminal_->Log();
    ASSERT_TRUE(ReadTrade(dump, &trade));
    if (trade.loginState == kStatementShown) break;
    if (trade.loginState == kInvestorKnown) {
      investorPageSeen = true;
      const Control page1 = ControlNamed(dump, "XPRichEdit1");
      EXPECT_NE(page1.text.find(kAccount), std::string::npos) << "the first page names no account";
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
    }
    const int before = trade.loginState;
    ASSERT_EQ(Press("XPButton19"), "");
    ASSERT_EQ(terminal_->AwaitDump(20000, TradeIs([before](const TradeRecord &t) {
                                     return t.loginState != before ? std::string() : "still on the same page";
                                   })),
              "");
  }
  EXPECT_TRUE(investorPageSeen) << "the login passed the investor's page by";
  ASSERT_EQ(trade.loginState, kStatementShown);
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   Control text;
                                   if (!ReadControl(d, "XPRichEdit1", &text) || !text.showing)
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
                                   if (!ReadTrade(d, &t) || t.loginState < kTrading) return "not trading yet";
                                   if (RowsOf(d, "positions").empty()) return "no position rows";
                                   return Shows("ComboBox1001")(d);
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  const std::vector<std::vector<std::string>> held = RowsOf(dump, "positions");
  double listed = 0;
  for (const std::vector<std::string> &row : held) listed += std::atof(Cell(row, kMarginColumn).c_str());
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
    if (Cell(held[i], kCodeColumn) != copper && std::atoi(Cell(held[i], kClosableColumn).c_str()) > 0) {
      other = static_cast<int>(i);
    }
  }
  ASSERT_GE(other, 0) << "no closable position of another contract than " << copper;
  const std::string otherCode = Cell(held[static_cast<size_t>(other)], kCodeColumn);
  const std::string closable = Cell(held[static_cast<size_t>(other)], kClosableColumn);
  const int rowX = static_cast<int>(positions.screen.left + 30);
  const int rowY = static_cast<int>(positions.screen.top + kListHeader + kRowHeight * other + kRowHeight / 2);
  ASSERT_EQ(Screen().Click(rowX, rowY), "");
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 [&](const StateDump &d) -> std::string {
                                   Control box;
                                   if (!ReadControl(d, "ComboBox1001", &box)) return "no contract box";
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
                                   if (!ReadControl(d, "ComboBox1002", &offset)) return "no offset box";
                                   if (offset.text.find("转") == std::string::npos)
                                     return "the offset is " + GbkToUtf8(offset.text);
                                   if (!ReadControl(d, "XPEdit1001", &volume) || volume.text != closable)
                                     return "the volume is " + volume.text + ", not " + closable;
                                   if (!ReadControl(d, "ComboBox1001", &box) || box.text != otherCode)
                                     return "the contract box shows " + box.text;
                                   return {};
                                 },
                                 &dump),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("tl-close", 5000, [](const PixelBuffer &) { return std::string(); }), "");
}

}  // namespace tradelists_scenario

// The start page remembers its quote table across a quit, for real: the
// terminal against the quote-server simulator on the virtual screen,
// logged in through its login panel.
//
// One run: the table starts on the shipped page's tab; Ctrl+M adds the
// user block 我的板块 as a tab through the block chooser; the tab cursor
// (Left, Return) brings back 商品期货, and Down moves the selection to row
// 30, which scrolls the table so that the row is its lowest whole row (the
// table takes a remembered top row only when the selected row shows and is
// not in the top third, so the row a fresh table would centre on differs).
// Alt+F4 and Yes write the start page. The second start on the same run
// tree shows 商品期货 with the same tabs, row 30 selected and the same
// first row: in the state dump, by the selected band's place on the screen
// and by the tab bar, which looks as it did before the quit.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (pm-*.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"

namespace pagememory_scenario {

using harness::ColourAt;
using harness::DumpCheck;
using harness::Hex;
using harness::StateDump;

constexpr char kFutures[] = "商品期货";
constexpr char kUserBlock[] = "我的板块";
constexpr char kChooseDialog[] = "选择板块";
// The row the selection is moved to; the futures block has many more.
constexpr long kSelectedRow = 30;
// The scheme colour of the selected row's background.
constexpr int kSelectedColour = 64;
// The table's tab bar: the bottom band of its view.
constexpr long kTabBarHeight = 20;

// ------------------------------------------------------------ the dump

// The quote table of a snapshot: its table, grid and tab lines.
struct Table {
  std::string blockName;
  long rows = 0;
  long selectedRow = 0;
  long left = 0;
  long firstRowTop = 0;
  long rowHeight = 0;
  long topRow = 0;
  int shownTab = -1;
  std::vector<std::string> tabs;

  // The screen row through the middle of a data row (from 1).
  long MiddleOf(long row) const { return firstRowTop + (row - topRow) * rowHeight + rowHeight / 2; }
  int TabOf(const std::string &caption) const {
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i] == caption) return static_cast<int>(i);
    return -1;
  }
};

bool ReadTable(const StateDump &dump, Table *out) {
  const std::vector<std::vector<std::string>> tables = dump.Records("table");
  const std::vector<std::vector<std::string>> grids = dump.Records("tablegrid");
  const std::vector<std::vector<std::string>> tabs = dump.Records("tabletabs");
  if (tables.size() != 1 || grids.size() != 1 || tabs.size() != 1) return false;
  if (tables[0].size() != 8 || grids[0].size() != 6 || tabs[0].size() < 2) return false;
  *out = Table{};
  out->blockName = tables[0][2];
  out->rows = std::atol(tables[0][3].c_str());
  out->selectedRow = std::atol(tables[0][4].c_str());
  out->left = std::atol(grids[0][1].c_str());
  out->firstRowTop = std::atol(grids[0][3].c_str());
  out->rowHeight = std::atol(grids[0][4].c_str());
  out->topRow = std::atol(grids[0][5].c_str());
  out->shownTab = std::atoi(tabs[0][1].c_str());
  out->tabs.assign(tabs[0].begin() + 2, tabs[0].end());
  return true;
}

// A snapshot whose table passes `check`; the table goes to *out.
DumpCheck TableIs(const std::function<std::string(const Table &)> &check, Table *out = nullptr) {
  return [check, out](const StateDump &dump) -> std::string {
    Table table;
    if (!ReadTable(dump, &table)) return "no quote table with its grid and tabs in the snapshot";
    if (std::string failed = check(table); !failed.empty()) return failed;
    if (out != nullptr) *out = table;
    return {};
  };
}

std::string Joined(const std::vector<std::string> &tabs) {
  std::string out;
  for (const std::string &tab : tabs) out += (out.empty() ? "" : ",") + GbkToUtf8(tab);
  return out;
}

// ------------------------------------------------------------ the screen

// The selected band lies on the row: the row's middle in the selected
// colour at the grid's left, the row above it not.
std::string SelectedBandOn(const PixelBuffer &shot, const Table &t, COLORREF selected) {
  const long x = t.left + 1;
  const COLORREF on = ColourAt(shot, x, t.MiddleOf(t.selectedRow));
  if (on != selected)
    return "row " + std::to_string(t.selectedRow) + " shows " + Hex(on) + ", not the selected " + Hex(selected);
  if (t.selectedRow > t.topRow && ColourAt(shot, x, t.MiddleOf(t.selectedRow - 1)) == selected)
    return "the row above the selected one is lit too";
  return {};
}

std::vector<uint32_t> TabBar(const PixelBuffer &shot, const RECT &view) {
  std::vector<uint32_t> out;
  for (long y = view.bottom - kTabBarHeight; y < view.bottom; ++y)
    for (long x = view.left; x < view.right; ++x) out.push_back(ColourAt(shot, x, y));
  return out;
}

// ------------------------------------------------------------ the test

class PageMemoryScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  // Starts the terminal and logs in; the start page shows.
  void Start(const std::string &name) {
    terminal_ = session_->StartTerminal(name);
    ASSERT_TRUE(terminal_->Started());
    StateDump dump;
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "");
  }

  // Left or Right until the tab cursor is on the tab, then Return shows
  // it; "" once the table shows it.
  std::string ShowTab(const Table &now, int tab) {
    const int step = tab - now.shownTab;
    if (step == 0) return {};
    std::vector<std::string> keys(static_cast<size_t>(std::abs(step)), step < 0 ? "Left" : "Right");
    keys.push_back("Return");
    if (std::string failed = Screen().Keys(keys); !failed.empty()) return failed;
    return terminal_->AwaitDump(10000, TableIs([&](const Table &t) -> std::string {
                                  if (t.shownTab != tab) return "the table shows tab " + std::to_string(t.shownTab);
                                  return t.blockName == now.tabs[static_cast<size_t>(tab)]
                                             ? std::string()
                                             : "the table shows the block " + GbkToUtf8(t.blockName);
                                }));
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  std::unique_ptr<harness::Terminal> terminal_;
};

TEST_F(PageMemoryScenarioTest, TabTopRowAndAddedTabComeBackAfterAQuit) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  harness::SchemeColours scheme;
  ASSERT_EQ(scheme.Read(tree), "");
  harness::StartPageScreen start;
  ASSERT_EQ(start.ReadSkin(tree), "");

  // (1) The shipped start page: its table shows another tab than 商品期货,
  // and no tab of 我的板块 yet.
  Start("pagememory");
  if (HasFatalFailure()) return;
  ASSERT_EQ(Screen().AwaitScreen("pm-start", 20000, [&](const PixelBuffer &shot) { return start.FindPage(shot); }),
            "");
  ASSERT_EQ(start.LayOut(tree), "");
  const RECT view = start.ViewOnScreen(0);
  Table table;
  ASSERT_EQ(terminal_->AwaitDump(10000, TableIs([](const Table &t) -> std::string {
                                   return t.shownTab >= 0 && t.rows > 0 ? std::string() : "the table shows no rows yet";
                                 }, &table)),
            "");
  ASSERT_NE(table.blockName, kFutures) << "the start page was not as shipped";
  ASSERT_GE(table.TabOf(kFutures), 0) << "tabs: " << Joined(table.tabs);
  ASSERT_LT(table.TabOf(kUserBlock), 0) << "tabs: " << Joined(table.tabs);

  // (2) Ctrl+M, the user block (the last listed): a tab of its own, shown.
  const std::vector<std::string> shippedTabs = table.tabs;
  ASSERT_EQ(Screen().Keys({"ctrl+m"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kChooseDialog)), "") << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("pm-choose", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(Screen().Keys({"End", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, TableIs([&](const Table &t) -> std::string {
                                   if (t.tabs.size() != shippedTabs.size() + 1)
                                     return "tabs: " + Joined(t.tabs);
                                   if (t.blockName != kUserBlock) return "the table shows " + GbkToUtf8(t.blockName);
                                   return t.shownTab == t.TabOf(kUserBlock) ? std::string()
                                                                            : "the user block's tab is not shown";
                                 }, &table)),
            "");
  EXPECT_EQ(Screen().AwaitScreen("pm-user-block", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (3) The tab cursor back to 商品期货, then Down to row 30: the table
  // scrolls, the row is its lowest, further down than a fresh table would
  // place it.
  ASSERT_EQ(ShowTab(table, table.TabOf(kFutures)), "") << terminal_->Log();
  ASSERT_EQ(terminal_->AwaitDump(10000, TableIs([](const Table &t) -> std::string {
                                   return t.rows > kSelectedRow && t.selectedRow >= 1 ? std::string()
                                                                                      : "too few rows";
                                 }, &table)),
            "");
  ASSERT_LT(table.selectedRow, kSelectedRow);
  ASSERT_EQ(Screen().Keys(std::vector<std::string>(static_cast<size_t>(kSelectedRow - table.selectedRow), "Down")), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, TableIs([](const Table &t) -> std::string {
                                   return t.selectedRow == kSelectedRow
                                              ? std::string()
                                              : "the selected row is " + std::to_string(t.selectedRow);
                                 }, &table)),
            "");
  ASSERT_GT(table.topRow, 1) << "the table did not scroll";
  const Table before = table;
  std::vector<uint32_t> tabBarBefore;
  ASSERT_EQ(Screen().AwaitScreen("pm-before-quit", 10000,
                                 [&](const PixelBuffer &shot) {
                                   tabBarBefore = TabBar(shot, view);
                                   return SelectedBandOn(shot, before, scheme[kSelectedColour]);
                                 }),
            "");

  // (4) Alt+F4, Yes: the program ends and writes the start page.
  ASSERT_EQ(harness::Quit(Screen(), *terminal_), "");
  terminal_.reset();

  // (5) The second start on the same tree: the same tab shown, the same
  // tabs, row 30 selected with the same first row, on the screen too.
  Start("pagememory-again");
  if (HasFatalFailure()) return;
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs([&](const Table &t) -> std::string {
                                   if (t.tabs != before.tabs) return "tabs: " + Joined(t.tabs);
                                   if (t.shownTab != before.shownTab || t.blockName != kFutures)
                                     return "the table shows " + GbkToUtf8(t.blockName);
                                   if (t.selectedRow != kSelectedRow)
                                     return "the selected row is " + std::to_string(t.selectedRow);
                                   if (t.topRow != before.topRow)
                                     return "the first row is " + std::to_string(t.topRow) + ", was " +
                                            std::to_string(before.topRow);
                                   return {};
                                 }, &table)),
            "")
      << terminal_->Log();
  EXPECT_EQ(Screen().AwaitScreen("pm-again",
                                 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   if (std::string s = SelectedBandOn(shot, before, scheme[kSelectedColour]);
                                       !s.empty())
                                     return s;
                                   return TabBar(shot, view) == tabBarBefore ? std::string()
                                                                             : "the tab bar differs from before the quit";
                                 }),
            "");
}

}  // namespace pagememory_scenario

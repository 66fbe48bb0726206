// The quote table's editors for real, through the harness: the terminal
// against the quote-server simulator on the virtual screen, logged in
// through its login panel.
//
// One run: 板块设置 fills the user block 我的板块 (the user's block file
// starts with it, empty) with the copper contracts through the block dialog
// and the block-member editor (the name typed as Unicode text, the
// exchange chosen in the tree by keyboard, the members filtered by code),
// and the user block file holds them; Ctrl+M shows that block as the
// table's selected tab with a row per member; 隐藏 takes a row of the
// commodity futures tab out of sight and into HideCode.ini, 取消隐藏 brings
// it back; 变更商品 in the chart pane picks an aluminium contract through
// the picker's keyboard wizard; 编辑栏目 removes 成交金额, which stays
// removed after a quit and a restart.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (qe-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "quotetable/ColumnSets.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace quoteeditors_scenario {

namespace fs = std::filesystem;

using harness::DumpCheck;
using harness::DumpWindow;
using harness::StateDump;

constexpr char kMenuClass[] = "#32768";
constexpr char kBlockDialog[] = "编辑板块";
constexpr char kChooseDialog[] = "选择板块";
constexpr char kMemberEditor[] = "编辑板块股";
constexpr char kFutures[] = "商品期货";
constexpr char kBlockName[] = "我的板块";
constexpr char kFilter[] = "cu";
constexpr char kPicker[] = "选择商品";
constexpr char kWizard[] = "智能键盘";
constexpr char kPicked[] = "al";

// The client sizes of the two dialogs and where their controls lie in them.
struct DialogPoint {
  int x = 0;
  int y = 0;
};
constexpr int kBlockDialogWidth = 485;
constexpr int kBlockDialogHeight = 323;
constexpr DialogPoint kBlockDialogFirst{8 + 40, 8 + 7};
constexpr DialogPoint kBlockDialogModify{91 + 37, 290 + 12};
constexpr DialogPoint kBlockDialogOk{402 + 37, 290 + 12};
constexpr int kMemberEditorWidth = 661;
constexpr int kMemberEditorHeight = 315;
constexpr DialogPoint kMemberEditorName{72 + 80, 8 + 10};
constexpr DialogPoint kMemberEditorTree{329 + 75, 53 + 240};  // below the tree's rows
constexpr DialogPoint kMemberEditorCode{393 + 45, 8 + 10};
constexpr DialogPoint kMemberEditorSelectAll{246 + 37, 53 + 12};
constexpr DialogPoint kMemberEditorOk{246 + 37, 253 + 12};

// The column editor: its client size, the first item of its list of shown
// columns, its 删除 -> and 确定 buttons.
constexpr char kColumnEditor[] = "编辑栏目";
constexpr int kColumnEditorWidth = 676;
constexpr int kColumnEditorHeight = 480;
constexpr DialogPoint kColumnEditorFirstShown{24 + 60, 90 + 5};
constexpr DialogPoint kColumnEditorRemove{238 + 42, 164 + 12};
constexpr DialogPoint kColumnEditorOk{480 + 40, 430 + 12};
// The column id of 成交金额.
constexpr int kAmountColumn = 8;

// The first tab of the table's tab bar: its middle this far in from the
// view's left and up from its bottom.
constexpr int kFirstTabX = 40;
constexpr int kTabBarMiddle = 10;

// A data row of the table: this far below the view's top (under the header
// band).
constexpr int kRowOffset = 50;

// ------------------------------------------------------------ the dump

// The quote table's record of a snapshot.
struct TableRecord {
  int blockId = -1;
  std::string blockName;
  long rows = 0;
  int columns = 0;
};

bool ReadTableRecord(const StateDump &dump, TableRecord *out) {
  const std::vector<std::vector<std::string>> records = dump.Records("table");
  if (records.size() != 1 || records[0].size() != 8) return false;
  const std::vector<std::string> &f = records[0];
  out->blockId = std::atoi(f[1].c_str());
  out->blockName = f[2];
  out->rows = std::atol(f[3].c_str());
  out->columns = std::atoi(f[7].c_str());
  return true;
}

// A snapshot whose table record passes `check`; the record in *last.
DumpCheck TableIs(const std::function<std::string(const TableRecord &)> &check, TableRecord *last = nullptr) {
  return [check, last](const StateDump &dump) -> std::string {
    TableRecord table;
    if (!ReadTableRecord(dump, &table)) return "no quote table in the snapshot";
    if (last != nullptr) *last = table;
    return check(table);
  };
}

DumpCheck MenuShown() {
  return [](const StateDump &d) -> std::string {
    const DumpWindow *menu = d.FindWindow(kMenuClass);
    return menu != nullptr && menu->visible ? std::string() : "no menu shown";
  };
}

// The code part of a pane's instrument text ("<market folder> <code>").
std::string CodeOf(const std::string &instrument) {
  const size_t space = instrument.find(' ');
  return space == std::string::npos ? std::string() : instrument.substr(space + 1);
}

// The pixels of a rectangle of the screen, row by row.
std::vector<uint32_t> Patch(const PixelBuffer &shot, const RECT &r) {
  std::vector<uint32_t> out;
  for (long y = std::max<long>(0, r.top); y < std::min<long>(shot.height, r.bottom); ++y)
    for (long x = std::max<long>(0, r.left); x < std::min<long>(shot.width, r.right); ++x)
      out.push_back(ReadPixel(shot, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF);
  return out;
}

// ------------------------------------------------------------ the column sets

// The place of a column id in one set of the loaded column sets; -1 when
// the set lacks it.
int PlaceInSet(int set, int id) {
  const int32_t *first = ReportColumnSets->ids[set];
  const int32_t *end = first + std::clamp<int32_t>(ReportColumnSets->count[set], 0, kMaxSetColumns);
  const int32_t *at = std::find(first, end, id);
  return at == end ? -1 : static_cast<int>(at - first);
}

// The place of the column id in each column set of the run tree, read by
// the program's own loader from the program folder with the tree's user
// folder.
std::vector<int> PlacesInSets(const harness::RunTree &tree, int id) {
  CurrentFolder bin(tree.Bin());
  char userFolder[kUserFolderSize];
  std::memcpy(userFolder, UserFolder, sizeof userFolder);
  SetUserFolder(kDefaultUserFolder);
  FreeColumnSets();
  LoadColumnSets(ColumnSetFallback{});
  std::vector<int> places;
  for (int set = 0; set < kColumnSetCount; ++set) places.push_back(PlaceInSet(set, id));
  FreeColumnSets();
  std::memcpy(UserFolder, userFolder, sizeof userFolder);
  return places;
}

// ------------------------------------------------------------ the files

std::string ReadText(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The codes of a block of the user block file, in order (members I1, I2 …,
// each "<market folder> <code>").
std::vector<std::string> BlockCodes(const fs::path &file, const std::string &block) {
  const std::string text = ReadText(file);
  std::vector<std::string> codes;
  for (int n = 1;; ++n) {
    const std::string value = harness::IniValue(text, block, "I" + std::to_string(n));
    if (value.empty()) break;
    const size_t blank = value.find_first_of(" \t");
    codes.push_back(blank == std::string::npos ? std::string() : value.substr(blank + 1));
  }
  return codes;
}

// ------------------------------------------------------------ the scenario

class QuoteEditorsScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // A click at a point of a dialog's client area; the client area lies
  // centred at the bottom of the window's frame.
  std::string ClickIn(const DumpWindow &dialog, int clientWidth, int clientHeight, DialogPoint at, int button = 1) {
    const long border = (dialog.Width() - clientWidth) / 2;
    const long left = dialog.left + border;
    const long top = dialog.bottom - border - clientHeight;
    return session_->Display().Click(static_cast<int>(left + at.x), static_cast<int>(top + at.y), button);
  }

  // Right click on a data row of the table, then the item's letter.
  std::string TableMenu(const std::string &letter) {
    const harness::XDisplay &screen = session_->Display();
    std::string failed =
        screen.Click(static_cast<int>(view_.left + 40), static_cast<int>(view_.top + kRowOffset), 3);
    if (failed.empty()) failed = terminal_->AwaitDump(10000, MenuShown());
    if (failed.empty()) failed = screen.Keys({letter});
    return failed;
  }

  // The first tab clicked: the commodity futures markets, the exchange's
  // contracts first. "" with the table's record once it shows them.
  // A click soon after the login may only activate the pane: up to three.
  std::string ShowFuturesTab(TableRecord *table) {
    std::string failed;
    for (int attempt = 0; attempt < 3; ++attempt) {
      failed = session_->Display().Click(static_cast<int>(view_.left + kFirstTabX),
                                         static_cast<int>(view_.bottom - kTabBarMiddle));
      if (!failed.empty()) return failed;
      failed = terminal_->AwaitDump(5000, TableIs([](const TableRecord &t) -> std::string {
                                      return t.blockName == kFutures ? std::string() : "the table shows " + t.blockName;
                                    }, table));
      if (failed.empty()) return {};
    }
    return failed;
  }

  // Types UTF-8 text one character a run of xdotool: characters outside
  // the keyboard map are typed through a key remapped for each, which a
  // quick run loses.
  std::string TypeEach(const std::string &utf8) {
    for (size_t at = 0; at < utf8.size();) {
      size_t end = at + 1;
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
      if (std::string failed = session_->Display().XDoTool({"type", "--delay", "100", utf8.substr(at, end - at)});
          !failed.empty())
        return failed;
      at = end;
    }
    return {};
  }

  std::string Shot(const std::string &name) {
    return session_->Display().AwaitScreen(name, 5000, [](const PixelBuffer &) { return std::string(); });
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  RECT view_{};
};

TEST_F(QuoteEditorsScenarioTest, BlockEditorHiddenRowsPickerAndColumns) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(start_.ReadSkin(tree), "");
  terminal_ = session_->StartTerminal("quoteeditors");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("qe-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");
  view_ = start_.ViewOnScreen(0);
  TableRecord table;
  ASSERT_EQ(terminal_->AwaitDump(10000, TableIs([](const TableRecord &t) {
                                   return t.rows > 3 ? std::string() : "the table has too few rows";
                                 }, &table)),
            "");

  // (1) 板块设置: the user's block file starts with an empty 我的板块 (the
  // first listed), which a new block of that name would clash with; 修改
  // opens the member editor on it. The name typed again (it keeps its own
  // name), the exchange chosen in the tree by keyboard (the first market
  // under the first branch), the copper contracts filtered and all taken;
  // 确定 twice. The user block file holds the block with those contracts.
  ASSERT_EQ(TableMenu("b"), "");
  DumpWindow blocks;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kBlockDialog, &blocks)), "") << terminal_->Log();
  EXPECT_EQ(Shot("qe-blocks"), "");
  ASSERT_EQ(ClickIn(blocks, kBlockDialogWidth, kBlockDialogHeight, kBlockDialogFirst), "");
  ASSERT_EQ(ClickIn(blocks, kBlockDialogWidth, kBlockDialogHeight, kBlockDialogModify), "");
  DumpWindow editor;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kMemberEditor, &editor)), "") << terminal_->Log();
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorName), "");
  ASSERT_EQ(screen.Keys({"ctrl+a"}), "");
  ASSERT_EQ(TypeEach(U8(u8"我的板块")), "");
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorTree), "");
  ASSERT_EQ(screen.Keys({"Home", "Right", "Right"}), "");
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorCode), "");
  ASSERT_EQ(screen.Type(kFilter), "");
  EXPECT_EQ(Shot("qe-members-filtered"), "");
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorSelectAll), "");
  EXPECT_EQ(Shot("qe-members"), "");
  ASSERT_EQ(ClickIn(editor, kMemberEditorWidth, kMemberEditorHeight, kMemberEditorOk), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kMemberEditor)), "") << terminal_->Log();
  EXPECT_EQ(Shot("qe-blocks-new"), "");
  ASSERT_EQ(ClickIn(blocks, kBlockDialogWidth, kBlockDialogHeight, kBlockDialogOk), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kBlockDialog)), "") << terminal_->Log();
  const fs::path blockFile = tree.User() / "blocks.ini";
  std::vector<std::string> members;
  ASSERT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 members = BlockCodes(blockFile, kBlockName);
                                 if (members.empty()) return "the user block file lacks the block's members";
                                 for (const std::string &code : members)
                                   if (code.rfind(kFilter, 0) != 0) return "the block holds " + code;
                                 return {};
                               }),
            "");

  // (2) Ctrl+M, the new block (the last listed): the table's selected tab,
  // a row per member.
  ASSERT_EQ(screen.Keys({"ctrl+m"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kChooseDialog)), "") << terminal_->Log();
  EXPECT_EQ(Shot("qe-choose"), "");
  ASSERT_EQ(screen.Keys({"End", "Return"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs([&](const TableRecord &t) -> std::string {
                                   if (t.blockName != kBlockName) return "the table shows " + t.blockName;
                                   if (t.rows != static_cast<long>(members.size()))
                                     return "the table has " + std::to_string(t.rows) + " rows for " +
                                            std::to_string(members.size()) + " members";
                                   return {};
                                 })),
            "");
  EXPECT_EQ(Shot("qe-myblock"), "");

  // (5) On the commodity futures tab (the exchange's contracts first), 隐藏
  // on a row: one row fewer, and the code listed under the tab's name in
  // HideCode.ini; 取消隐藏 brings the row back.
  ASSERT_EQ(ShowFuturesTab(&table), "");
  const long shownRows = table.rows;
  const fs::path hideFile = tree.User() / "HideCode.ini";
  ASSERT_EQ(TableMenu("h"), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs([&](const TableRecord &t) -> std::string {
                                   if (t.rows == shownRows - 1) return {};
                                   return "the table has " + std::to_string(t.rows) + " rows";
                                 })),
            "");
  EXPECT_EQ(harness::PollUntil(5000,
                               [&]() -> std::string {
                                 const std::string codes = harness::IniValue(ReadText(hideFile), "Hide", kFutures);
                                 return codes.empty() ? "HideCode.ini lists no code for the exchange" : std::string();
                               }),
            "");
  EXPECT_EQ(Shot("qe-hidden"), "");
  ASSERT_EQ(TableMenu("w"), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs([&](const TableRecord &t) -> std::string {
                                   if (t.rows == shownRows) return {};
                                   return "the table has " + std::to_string(t.rows) + " rows";
                                 })),
            "");
  EXPECT_EQ(harness::IniValue(ReadText(hideFile), "Hide", kFutures), "");
  EXPECT_EQ(Shot("qe-unhidden"), "");

  // (7) In the chart pane, 变更商品: the picker; "al", Enter: the picker
  // closes and the chart shows an aluminium contract; its board changes.
  const RECT chart = start_.ViewOnScreen(1);
  const int chartX = static_cast<int>((chart.left + chart.right) / 2);
  const int chartY = static_cast<int>((chart.top + chart.bottom) / 2);
  ASSERT_EQ(screen.Click(chartX, chartY), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
              return harness::ActiveKind(d) == kViewTrend ? std::string() : "the trend chart is not active";
            }),
            "");
  std::vector<uint32_t> boardBefore;
  ASSERT_EQ(screen.AwaitScreen("qe-chart-before", 5000,
                               [&](const PixelBuffer &shot) {
                                 boardBefore = Patch(shot, chart);
                                 return std::string();
                               }),
            "");
  ASSERT_EQ(screen.Click(chartX, chartY, 3), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, MenuShown()), "");
  ASSERT_EQ(screen.Keys({"t"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kPicker)), "") << terminal_->Log();
  EXPECT_EQ(Shot("qe-picker"), "");
  ASSERT_EQ(screen.Type(kPicked), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kWizard)), "") << terminal_->Log();
  ASSERT_EQ(screen.Keys({"Return"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
              if (!harness::HidesWindow(kPicker)(d).empty()) return "the picker is still shown";
              if (!d.active || d.active->kind != kViewTrend) return "the trend chart is not active";
              if (CodeOf(d.active->instrument).rfind(kPicked, 0) == 0) return {};
              return "the chart shows " + d.active->instrument;
            }),
            "");
  EXPECT_EQ(screen.AwaitScreen("qe-chart-after", 10000,
                               [&](const PixelBuffer &shot) {
                                 return Patch(shot, chart) != boardBefore ? std::string()
                                                                          : "the chart's board is as before";
                               }),
            "");

  // (4) 编辑栏目, 成交金额 removed, 确定: one column fewer; still so after a
  // quit and a restart, and the stored set lacks the column.
  const std::vector<int> placesBefore = PlacesInSets(tree, kAmountColumn);
  const int amountPlace = placesBefore[0];
  ASSERT_GE(amountPlace, 0) << "the first column set lacks 成交金额";
  ASSERT_EQ(std::count(placesBefore.begin(), placesBefore.end(), amountPlace),
            static_cast<long>(placesBefore.size()))
      << "成交金额 is not at the same place in every column set";
  ASSERT_EQ(terminal_->AwaitDump(5000, TableIs([](const TableRecord &) { return std::string(); }, &table)), "");
  const int columnsBefore = table.columns;
  ASSERT_EQ(TableMenu("e"), "");
  DumpWindow columnEditor;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kColumnEditor, &columnEditor)), "") << terminal_->Log();
  ASSERT_EQ(ClickIn(columnEditor, kColumnEditorWidth, kColumnEditorHeight, kColumnEditorFirstShown), "");
  std::vector<std::string> keys = {"Home"};
  keys.insert(keys.end(), static_cast<size_t>(amountPlace), "Down");
  ASSERT_EQ(screen.Keys(keys), "");
  EXPECT_EQ(Shot("qe-columns-chosen"), "");
  ASSERT_EQ(ClickIn(columnEditor, kColumnEditorWidth, kColumnEditorHeight, kColumnEditorRemove), "");
  EXPECT_EQ(Shot("qe-columns-removed"), "");
  ASSERT_EQ(ClickIn(columnEditor, kColumnEditorWidth, kColumnEditorHeight, kColumnEditorOk), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kColumnEditor)), "") << terminal_->Log();
  const auto oneColumnFewer = [&](const TableRecord &t) -> std::string {
    if (t.blockName != kFutures) return "the table shows " + t.blockName;
    if (t.columns == columnsBefore - 1) return {};
    return "the table has " + std::to_string(t.columns) + " columns, " + std::to_string(columnsBefore) + " before";
  };
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs(oneColumnFewer)), "");
  EXPECT_EQ(Shot("qe-columns"), "");

  ASSERT_EQ(screen.Keys({"alt+F4"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow("确认")), "") << terminal_->Log();
  ASSERT_EQ(screen.Keys({"y"}), "");
  int status = -1;
  ASSERT_EQ(terminal_->AwaitExit(30000, &status), "") << terminal_->Log();
  const std::vector<int> placesAfter = PlacesInSets(tree, kAmountColumn);
  EXPECT_EQ(std::count(placesAfter.begin(), placesAfter.end(), -1), 1) << "sets without 成交金额";
  terminal_ = session_->StartTerminal("quoteeditors-again");
  ASSERT_TRUE(terminal_->Started());
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  table = TableRecord{};
  ASSERT_EQ(screen.AwaitScreen("qe-restarted", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
            "");
  // The trade panel now takes the bottom of the page, the tab bar lies
  // higher: Left and Enter on the table reach the futures tab.
  ASSERT_EQ(session_->Display().Click(static_cast<int>(view_.left + 40), static_cast<int>(view_.top + kRowOffset)), "");
  for (int i = 0; i < 4 && table.blockName != kFutures; ++i) {
    ASSERT_EQ(screen.Keys({"Left", "Return"}), "");
    ASSERT_EQ(terminal_->AwaitDump(5000, TableIs([](const TableRecord &) { return std::string(); }, &table)), "");
  }
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs(oneColumnFewer)), "");
  EXPECT_EQ(Shot("qe-columns-restarted"), "");
}

}  // namespace quoteeditors_scenario

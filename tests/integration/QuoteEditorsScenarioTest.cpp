// The quote table's editors for real, through the harness: the terminal
// against the quote-server simulator on the virtual screen, logged in
// through its login panel, on a start page with two quote tables side by
// side over the trend and the K-line chart (laid into the run tree for
// this run).
//
// One run: 板块设置 fills the user block 我的板块 (the user's block file
// starts with it, empty) with the copper contracts through the block dialog
// and the block-member editor (the name typed as Unicode text, the
// exchange chosen in the tree by keyboard, the members filtered by code),
// and the user block file holds them; Ctrl+M shows that block as the
// table's selected tab with a row per member; an aluminium contract dragged
// out of the second table onto the block's third row joins the block
// there, and dragged on onto the trend chart shows there; 隐藏 takes a row
// of the commodity futures tab out of sight and into HideCode.ini, 取消隐藏
// brings it back; "81" opens the ranking view of the Shanghai shares, its
// nine lists filled from the simulator's ranking replies, and Enter on a
// list's row shows that share in the trend chart; 变更商品 in the chart pane
// picks an aluminium contract through the picker's keyboard wizard;
// 编辑栏目 removes 成交金额, which stays removed after a quit and a
// restart.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (qe-*.png).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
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
#include "tests/integration/harness/ChildProcess.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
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
// The contract dragged between the panes, and the block's row it is
// dropped on (from 1).
constexpr char kDragged[] = "al";
constexpr long kDropRow = 3;
// The ranking view's lists and the scheme colours it paints them in: the
// background, the cursor frame.
constexpr int kRankingLists = 9;
constexpr int kRankingBack = 17;
constexpr int kRankingCursor = 26;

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

// A quote table's records of a snapshot: its table and grid lines and the
// instrument of its pane (its selected row's).
struct TableRecord {
  int blockId = -1;
  std::string blockName;
  long rows = 0;
  long selectedRow = 0;
  int columns = 0;
  std::string instrument;
  long left = 0;
  long right = 0;
  long firstRowTop = 0;
  long rowHeight = 0;
  long topRow = 0;

  // The middle of a data row (from 1) on the screen, 40 in from the left.
  POINT RowPoint(long row) const {
    const long y = firstRowTop + (row - topRow) * rowHeight + rowHeight / 2;
    return POINT{static_cast<LONG>(left + 40), static_cast<LONG>(y)};
  }
};

// The quote table whose grid lies in the view rectangle.
bool ReadTableRecord(const StateDump &dump, const RECT &view, TableRecord *out) {
  const std::vector<std::vector<std::string>> tables = dump.Records("table");
  const std::vector<std::vector<std::string>> grids = dump.Records("tablegrid");
  std::vector<const harness::DumpPane *> panes;
  for (const harness::DumpPane &pane : dump.panes)
    if (pane.kind == kViewQuoteTable) panes.push_back(&pane);
  if (tables.size() != grids.size() || tables.size() != panes.size()) return false;
  for (size_t i = 0; i < tables.size(); ++i) {
    const std::vector<std::string> &f = tables[i];
    const std::vector<std::string> &g = grids[i];
    if (f.size() != 8 || g.size() != 6) return false;
    const long left = std::atol(g[1].c_str());
    if (left < view.left || left >= view.right) continue;
    out->blockId = std::atoi(f[1].c_str());
    out->blockName = f[2];
    out->rows = std::atol(f[3].c_str());
    out->selectedRow = std::atol(f[4].c_str());
    out->columns = std::atoi(f[7].c_str());
    out->instrument = panes[i]->instrument;
    out->left = left;
    out->right = std::atol(g[2].c_str());
    out->firstRowTop = std::atol(g[3].c_str());
    out->rowHeight = std::atol(g[4].c_str());
    out->topRow = std::atol(g[5].c_str());
    return true;
  }
  return false;
}

// A snapshot whose record of the table in the view passes `check`; the
// record in *last.
DumpCheck TableIn(const RECT &view, const std::function<std::string(const TableRecord &)> &check,
                  TableRecord *last = nullptr) {
  return [view, check, last](const StateDump &dump) -> std::string {
    TableRecord table;
    if (!ReadTableRecord(dump, view, &table)) return "no quote table in the view";
    if (last != nullptr) *last = table;
    return check(table);
  };
}

// The trend chart's pane record: the page's only one.
std::string TrendChart(const StateDump &dump, harness::DumpPane *out) {
  int found = 0;
  for (const harness::DumpPane &pane : dump.panes)
    if (pane.kind == kViewTrend) *out = pane, ++found;
  return found == 1 ? std::string() : std::to_string(found) + " trend charts on the page";
}

// A ranking view's list records: its window on the screen, rows, cursor.
struct RankingList {
  RECT screen{};
  long rows = 0;
  long cursor = -1;
  bool current = false;
};

std::vector<RankingList> RankingLists(const StateDump &dump) {
  std::vector<RankingList> lists;
  for (const std::vector<std::string> &f : dump.Records("rankpane")) {
    if (f.size() != 9) continue;
    RankingList list;
    list.screen = RECT{std::atoi(f[2].c_str()), std::atoi(f[3].c_str()), std::atoi(f[4].c_str()),
                       std::atoi(f[5].c_str())};
    list.rows = std::atol(f[6].c_str());
    list.cursor = std::atol(f[7].c_str());
    list.current = f[8] == "1";
    lists.push_back(list);
  }
  return lists;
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

// A contract code of the product: the product's letters, then digits.
bool IsContractOf(const std::string &code, const std::string &product) {
  return code.size() > product.size() && code.rfind(product, 0) == 0 &&
         std::isdigit(static_cast<unsigned char>(code[product.size()])) != 0;
}

// The pixels of a rectangle of the screen, row by row.
std::vector<uint32_t> Patch(const PixelBuffer &shot, const RECT &r) {
  std::vector<uint32_t> out;
  for (long y = std::max<long>(0, r.top); y < std::min<long>(shot.height, r.bottom); ++y)
    for (long x = std::max<long>(0, r.left); x < std::min<long>(shot.width, r.right); ++x)
      out.push_back(ReadPixel(shot, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF);
  return out;
}

// ------------------------------------------------------------ the ranking lists

long CountColour(const PixelBuffer &shot, const RECT &r, COLORREF colour) {
  long n = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) n += harness::ColourAt(shot, x, y) == colour;
  return n;
}

// A list as painted: filled with the background, framed in its inverse
// with its title line, text in its rows, and the cursor frame only when
// `cursor`. "" or what is wrong.
std::string RankingListPainted(const PixelBuffer &shot, const RECT &r, const harness::SchemeColours &scheme,
                               bool cursor) {
  const COLORREF back = scheme[kRankingBack];
  const COLORREF frame = back ^ 0xFFFFFF;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  if (width < 20 || height < 40) return "the list is too small";
  const long area = static_cast<long>(width) * height;
  if (CountColour(shot, r, back) * 2 < area) return "less than half the list is COLOR17 " + harness::Hex(back);
  const LONG middleY = (r.top + r.bottom) / 2, middleX = (r.left + r.right) / 2;
  for (const POINT edge : {POINT{r.left, middleY}, POINT{r.right - 1, middleY}, POINT{middleX, r.top},
                           POINT{middleX, r.bottom - 1}})
    if (harness::ColourAt(shot, edge.x, edge.y) != frame) return "the list's edge is not in the inverse colour";
  const RECT rows{r.left + 2, r.top + height / 8, r.right - 2, r.bottom - 2};
  long ink = 0;
  for (long y = rows.top; y < rows.bottom; ++y)
    for (long x = rows.left; x < rows.right; ++x) {
      const COLORREF c = harness::ColourAt(shot, x, y);
      ink += c != back && c != frame && c != scheme[kRankingCursor];
    }
  if (ink < 100) return "the list's rows hold " + std::to_string(ink) + " text pixels";
  const long cursorPixels = CountColour(shot, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                                        scheme[kRankingCursor]);
  if (cursor && cursorPixels < width) return "no cursor frame in the list";
  if (!cursor && cursorPixels >= width) return "a cursor frame in a list without the cursor";
  return {};
}

// The nine lists of a snapshot's ranking view as painted on a shot, the
// cursor in list `current`.
std::string RankingPainted(const PixelBuffer &shot, const std::vector<RankingList> &lists,
                           const harness::SchemeColours &scheme, size_t current) {
  if (lists.size() != kRankingLists) return std::to_string(lists.size()) + " ranking lists";
  for (size_t i = 0; i < lists.size(); ++i)
    if (std::string wrong = RankingListPainted(shot, lists[i].screen, scheme, i == current); !wrong.empty())
      return "list " + std::to_string(i + 1) + ": " + wrong;
  return {};
}

// ------------------------------------------------------------ the start page

// A start page with a second quote table beside the first and the trend
// and the K-line chart under them; UTF-8, as the run tree's own
// description.
constexpr size_t kTwoTablePageLeaves = 4;
std::string TwoTablePage() {
  return U8(u8"page ..\\cfg\\derare0.diz 综合行情\n"
            u8"split down 0.5\n"
            u8"  split across 0.5\n"
            u8"    pane quotes\n"
            u8"    pane quotes\n"
            u8"  split across 0.5\n"
            u8"    pane trend instrument=SHFE:cu\n"
            u8"    pane kline instrument=SHFE:cu\n");
}

// The run tree's start page replaced by the page above, written by the
// tree's page maker; the original put back when this goes.
class StartPagePatch {
 public:
  std::string Apply(const harness::RunTree &tree) {
    path_ = tree.Cfg() / "derare0.diz";
    original_ = ReadHostFile(path_);
    if (original_.empty()) return "the run tree has no start page";
    const fs::path description = tree.root / "qe-pages.txt";
    WriteHostFile(description, TwoTablePage());
    std::error_code failed;
    fs::remove(path_, failed);
    applied_ = true;
    const fs::path maker = harness::BuildFolder() / "tools" / "pagemaker" / "zk_pagemaker";
    harness::ChildProcess run(maker.string(), {description.string(), tree.Zenk().string()}, "", {},
                              (tree.root / "qe-pages.log").string());
    int status = -1;
    const std::string waited = harness::PollUntil(
        30000, [&] { return run.Ended(&status) ? std::string() : std::string("the page maker runs"); });
    if (!waited.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(path_))
      return "the page maker did not write the start page: " + run.Log();
    return {};
  }
  ~StartPagePatch() {
    if (applied_) WriteHostFile(path_, original_);
  }

 private:
  fs::path path_;
  std::string original_;
  bool applied_ = false;
};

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

  // A click at a point of the screen. The pointer first leaves the point:
  // xdotool's wait for the pointer to arrive only ends on a move, so it
  // lasts its whole time when the pointer stands there already.
  std::string ClickAt(long x, long y, int button = 1) {
    const harness::XDisplay &screen = session_->Display();
    if (std::string failed = screen.XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)});
        !failed.empty())
      return failed;
    return screen.Click(static_cast<int>(x), static_cast<int>(y), button);
  }

  // A click at a point of a dialog's client area; the client area lies
  // centred at the bottom of the window's frame.
  std::string ClickIn(const DumpWindow &dialog, int clientWidth, int clientHeight, DialogPoint at, int button = 1) {
    const long border = (dialog.Width() - clientWidth) / 2;
    const long left = dialog.left + border;
    const long top = dialog.bottom - border - clientHeight;
    return ClickAt(static_cast<int>(left + at.x), static_cast<int>(top + at.y), button);
  }

  // Right click on a data row of the table, then the item's letter.
  std::string TableMenu(const std::string &letter) {
    const harness::XDisplay &screen = session_->Display();
    std::string failed =
        ClickAt(static_cast<int>(view_.left + 40), static_cast<int>(view_.top + kRowOffset), 3);
    if (failed.empty()) failed = terminal_->AwaitDump(10000, MenuShown());
    if (failed.empty()) failed = screen.Keys({letter});
    return failed;
  }

  // The first table's record passing `check`.
  DumpCheck TableIs(const std::function<std::string(const TableRecord &)> &check, TableRecord *last = nullptr) const {
    return TableIn(view_, check, last);
  }

  // The first tab of the table in the view clicked: the commodity futures
  // markets, the exchange's contracts first. "" with the table's record
  // once it shows them. A click soon after the login may only activate the
  // pane: up to three.
  std::string ShowFuturesTab(const RECT &view, TableRecord *table) {
    std::string failed;
    for (int attempt = 0; attempt < 3; ++attempt) {
      failed = ClickAt(static_cast<int>(view.left + kFirstTabX),
                                         static_cast<int>(view.bottom - kTabBarMiddle));
      if (!failed.empty()) return failed;
      failed = terminal_->AwaitDump(5000, TableIn(view, [](const TableRecord &t) -> std::string {
                                      return t.blockName == kFutures ? std::string() : "the table shows " + t.blockName;
                                    }, table));
      if (failed.empty()) return {};
    }
    return failed;
  }
  std::string ShowFuturesTab(TableRecord *table) { return ShowFuturesTab(view_, table); }

  // The first row of the table in the view clicked, then Down until the
  // selected row holds a contract of the product; "" with the table's
  // record then.
  std::string SelectProductRow(const RECT &view, const std::string &product, TableRecord *table) {
    const POINT first = table->RowPoint(table->topRow);
    if (std::string failed = ClickAt(static_cast<int>(first.x), static_cast<int>(first.y));
        !failed.empty())
      return failed;
    const auto holdsProduct = [&](const TableRecord &t) -> std::string {
      return IsContractOf(CodeOf(t.instrument), product) ? std::string() : "the selected row holds " + t.instrument;
    };
    const long clicked = table->topRow;
    std::string failed = terminal_->AwaitDump(3000, TableIn(view, [&](const TableRecord &t) -> std::string {
                                                return t.selectedRow == clicked ? std::string() : "the row is not selected";
                                              }, table));
    for (long step = 0; failed.empty() && step < table->rows && !holdsProduct(*table).empty(); ++step) {
      const long before = table->selectedRow;
      if (std::string pressed = session_->Display().Keys({"Down"}); !pressed.empty()) return pressed;
      failed = terminal_->AwaitDump(3000, TableIn(view, [&](const TableRecord &t) -> std::string {
                                      return t.selectedRow != before ? std::string() : "the selection stays";
                                    }, table));
    }
    return failed.empty() ? holdsProduct(*table) : failed;
  }

  // A drag with the left button from one point to another: pressed, moved
  // a few pixels, moved across in steps, released.
  std::string Drag(POINT from, POINT to) {
    std::vector<std::string> args = {"mousemove", std::to_string(from.x + 1), std::to_string(from.y + 1),
                                      "mousemove", "--sync", std::to_string(from.x), std::to_string(from.y),
                                      "sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
    constexpr int kSteps = 6;
    for (int step = 0; step <= kSteps; ++step) {
      const long x = from.x + (to.x - from.x) * step / kSteps + (step == 0 ? 4 : 0);
      const long y = from.y + (to.y - from.y) * step / kSteps + (step == 0 ? 4 : 0);
      args.insert(args.end(), {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1"});
    }
    args.insert(args.end(), {"sleep", "0.2", "mouseup", "1"});
    return session_->Display().XDoTool(args);
  }

  std::string Shot(const std::string &name) {
    return session_->Display().AwaitScreen(name, 5000, [](const PixelBuffer &) { return std::string(); });
  }

  harness::Session *session_ = nullptr;
  // Put back after the terminal has gone.
  StartPagePatch page_;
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
  harness::SchemeColours scheme;
  ASSERT_EQ(scheme.Read(tree), "");
  ASSERT_EQ(page_.Apply(tree), "");
  terminal_ = session_->StartTerminal("quoteeditors");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump, kTwoTablePageLeaves), "");
  ASSERT_EQ(screen.AwaitScreen("qe-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree, kTwoTablePageLeaves), "");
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
  ASSERT_EQ(session_->Display().Type(U8(u8"我的板块")), "");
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

  // (3) The second quote table on the commodity futures tab, an aluminium
  // contract selected in it and dragged onto the third row of 我的板块: the
  // block holds it there, in the table (the row, clicked, is that
  // contract) and in the user block file. Then that row dragged onto the
  // trend chart: the chart shows the contract, its board changes.
  const RECT second = start_.ViewOnScreen(1);
  const RECT chart = start_.ViewOnScreen(2);
  TableRecord other;
  ASSERT_EQ(ShowFuturesTab(second, &other), "");
  ASSERT_EQ(SelectProductRow(second, kDragged, &other), "");
  const std::string dragged = CodeOf(other.instrument);
  TableRecord mine;
  ASSERT_EQ(terminal_->AwaitDump(5000, TableIs([](const TableRecord &) { return std::string(); }, &mine)), "");
  ASSERT_GE(mine.rows, kDropRow) << "the block has too few rows to drop on";
  EXPECT_EQ(Shot("qe-drag-before"), "");
  ASSERT_EQ(Drag(other.RowPoint(other.selectedRow), mine.RowPoint(kDropRow)), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs([&](const TableRecord &t) -> std::string {
                                   if (t.blockName != kBlockName) return "the table shows " + t.blockName;
                                   if (t.rows == static_cast<long>(members.size()) + 1) return {};
                                   return "the table has " + std::to_string(t.rows) + " rows";
                                 })),
            "")
      << terminal_->Log();
  EXPECT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 const std::vector<std::string> now = BlockCodes(blockFile, kBlockName);
                                 if (now.size() != members.size() + 1)
                                   return "the block file holds " + std::to_string(now.size()) + " members";
                                 return now[kDropRow - 1] == dragged ? std::string()
                                                                     : "member 3 is " + now[kDropRow - 1];
                               }),
            "");
  const POINT dropped = mine.RowPoint(kDropRow);
  ASSERT_EQ(ClickAt(static_cast<int>(dropped.x), static_cast<int>(dropped.y)), "");
  EXPECT_EQ(terminal_->AwaitDump(5000, TableIs([&](const TableRecord &t) -> std::string {
                                   return CodeOf(t.instrument) == dragged ? std::string()
                                                                          : "row 3 holds " + t.instrument;
                                 })),
            "");
  EXPECT_EQ(Shot("qe-dropped"), "");
  std::vector<uint32_t> boardBefore;
  ASSERT_EQ(screen.AwaitScreen("qe-chart-before-drop", 5000,
                               [&](const PixelBuffer &shot) {
                                 boardBefore = Patch(shot, chart);
                                 return std::string();
                               }),
            "");
  ASSERT_EQ(Drag(dropped, POINT{(chart.left + chart.right) / 2, (chart.top + chart.bottom) / 2}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
              harness::DumpPane trend;
              if (std::string wrong = TrendChart(d, &trend); !wrong.empty()) return wrong;
              return CodeOf(trend.instrument) == dragged ? std::string() : "the chart shows " + trend.instrument;
            }),
            "");
  EXPECT_EQ(screen.AwaitScreen("qe-chart-dropped", 10000,
                               [&](const PixelBuffer &shot) {
                                 return Patch(shot, chart) != boardBefore ? std::string()
                                                                          : "the chart's board is as before";
                               }),
            "");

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

  // (6) The trend chart linked (联动 in its pop-up menu), so that it takes
  // the instruments views open; "81", Enter in the table: the ranking view
  // of the Shanghai shares in its pane, nine lists filled from the
  // simulator's ranking replies, the cursor in the first; Right moves it to
  // the second; Enter shows that list's share in the trend chart. Escape in
  // the view brings the table back.
  const POINT chartMiddle{(chart.left + chart.right) / 2, (chart.top + chart.bottom) / 2};
  ASSERT_EQ(ClickAt(static_cast<int>(chartMiddle.x), static_cast<int>(chartMiddle.y), 3), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, MenuShown()), "");
  ASSERT_EQ(screen.Keys({"s"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
              const DumpWindow *menu = d.FindWindow(kMenuClass);
              return menu == nullptr || !menu->visible ? std::string() : "the menu is still shown";
            }),
            "");
  ASSERT_EQ(ClickAt(static_cast<int>(view_.left + 40), static_cast<int>(view_.top + kRowOffset)), "");
  ASSERT_EQ(screen.Type("81"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kWizard)), "") << terminal_->Log();
  ASSERT_EQ(screen.Keys({"Return"}), "");
  std::vector<RankingList> lists;
  const auto listsFilled = [&](size_t current) {
    return [&lists, current](const StateDump &d) -> std::string {
      lists = RankingLists(d);
      if (lists.size() != kRankingLists) return std::to_string(lists.size()) + " ranking lists";
      for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].rows <= 0) return "list " + std::to_string(i + 1) + " is empty";
        if (lists[i].current != (i == current)) return "the current list is not list " + std::to_string(current + 1);
      }
      return {};
    };
  };
  ASSERT_EQ(terminal_->AwaitDump(20000, listsFilled(0)), "") << terminal_->Log();
  EXPECT_EQ(screen.AwaitScreen("qe-ranking", 10000,
                               [&](const PixelBuffer &shot) { return RankingPainted(shot, lists, scheme, 0); }),
            "");
  ASSERT_EQ(screen.Keys({"Right"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, listsFilled(1)), "");
  EXPECT_EQ(screen.AwaitScreen("qe-ranking-right", 10000,
                               [&](const PixelBuffer &shot) { return RankingPainted(shot, lists, scheme, 1); }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
              harness::DumpPane trend;
              if (std::string wrong = TrendChart(d, &trend); !wrong.empty()) return wrong;
              return trend.instrument.rfind("SHSE ", 0) == 0 ? std::string() : "the chart shows " + trend.instrument;
            }),
            "");
  EXPECT_EQ(Shot("qe-ranking-chart"), "");
  const RECT &firstList = lists.front().screen;
  ASSERT_EQ(ClickAt(static_cast<int>(firstList.left + 10), static_cast<int>(firstList.top + 5)), "");
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, TableIs([](const TableRecord &) { return std::string(); })), "");

  // (7) In the chart pane, 变更商品: the picker; "al", Enter: the picker
  // closes and the chart shows an aluminium contract; its board changes.
  const int chartX = static_cast<int>((chart.left + chart.right) / 2);
  const int chartY = static_cast<int>((chart.top + chart.bottom) / 2);
  ASSERT_EQ(ClickAt(chartX, chartY), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
              return harness::ActiveKind(d) == kViewTrend ? std::string() : "the trend chart is not active";
            }),
            "");
  ASSERT_EQ(screen.AwaitScreen("qe-chart-before", 5000,
                               [&](const PixelBuffer &shot) {
                                 boardBefore = Patch(shot, chart);
                                 return std::string();
                               }),
            "");
  ASSERT_EQ(ClickAt(chartX, chartY, 3), "");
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
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump, kTwoTablePageLeaves), "");
  table = TableRecord{};
  ASSERT_EQ(screen.AwaitScreen("qe-restarted", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
            "");
  // The trade panel now takes the bottom of the page, the tab bar lies
  // higher: Left and Enter on the table reach the futures tab.
  ASSERT_EQ(ClickAt(static_cast<int>(view_.left + 40), static_cast<int>(view_.top + kRowOffset)), "");
  for (int i = 0; i < 4 && table.blockName != kFutures; ++i) {
    ASSERT_EQ(screen.Keys({"Left", "Return"}), "");
    ASSERT_EQ(terminal_->AwaitDump(5000, TableIs([](const TableRecord &) { return std::string(); }, &table)), "");
  }
  EXPECT_EQ(terminal_->AwaitDump(10000, TableIs(oneColumnFewer)), "");
  EXPECT_EQ(Shot("qe-columns-restarted"), "");
}

}  // namespace quoteeditors_scenario

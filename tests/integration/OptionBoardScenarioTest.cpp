// The option board for real, through the harness: the terminal against the
// quote-server simulator (quotes moving from 10:00 market time) on the
// virtual screen, logged in through its login panel.
//
// Each run: the index 000300 chosen in the start page's trend pane and
// 期权报价(&O) of the pane's menu show its option board.
//
// The first run: the header band in COLOR68, the strike column in COLOR34,
// the calls in the money (COLOR65) above those out of the money (COLOR67)
// and the puts the other way round; pushed quotes reach the board, change
// its 最新 cells and (when one is caught on a shot) flash inverse in
// COLOR25; two double clicks on the put side's 最新 title sort by the
// simulator's ranking replies, highest put prices first; Down twice moves
// the selected row two rows lower.
//
// The second run: 期权筛选 keeps the options next to the money in a new
// user block, which the quote table then shows; the board's 打印 writes a
// black-and-white page.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (ob-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/PngFile.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace optionboard_scenario {

namespace fs = std::filesystem;

using harness::ColourAt;
using harness::DumpWindow;
using harness::Hex;
using harness::StateDump;

constexpr char kMarketTime[] = "100000";
constexpr char kIndexCode[] = "000300";
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kMenuClass[] = "#32768";
// The column id of 最新 and the sides of the board.
constexpr long kLastColumn = 6;
// Scheme colours: the header band, the strike column, the moneyness
// backgrounds, the selected row, the inverse flash.
constexpr int kBandColour = 68;
constexpr int kStrikeColour = 34;
constexpr int kInTheMoney = 65;
constexpr int kOutOfTheMoney = 67;
constexpr int kSelectedColour = 64;
constexpr int kFlashColour = 25;
constexpr int kSortedTitleColour = 23;
// The sides of the board's sort.
constexpr long kPutSide = 1;
// Screening: its window, the progress form, the box at its end, the block.
constexpr char kScreeningCaption[] = "期权筛选";
constexpr char kProgressCaption[] = "当前进度";
constexpr char kNoticeCaption[] = "提示";
constexpr char kBlockName[] = "平值期权";
constexpr char kChooseDialog[] = "选择板块";
constexpr char kPrintCaption[] = "打印";
// The printed header line starts this many dots above the picture.
constexpr long kPrintHeaderAbove = 56;

// ------------------------------------------------------------ the dump

struct BoardColumn {
  long id = 0;
  long left = 0;
  long right = 0;
};

// The board's line of a snapshot.
struct BoardRecord {
  std::string underlying;
  std::string month;
  long rows = 0;
  long selected = 0;
  uint64_t notices = 0;
  long sortSide = 0;
  long sortColumn = 0;
  long descending = 0;
  long topRow = 0;
  // The sort a ranking reply (or a local sort) last applied.
  long savedSide = 0;
  long savedColumn = 0;
  long savedDescending = 0;
  RECT call{}, strike{}, put{};
  long titleTop = 0, titleHeight = 0;
  long selectedTop = 0, selectedHeight = 0;
  std::vector<BoardColumn> putColumns;
  // The data rows in sight on the screen, top and bottom.
  std::vector<std::pair<long, long>> rowsInSight;

  const BoardColumn *PutColumn(long id) const {
    for (const BoardColumn &c : putColumns)
      if (c.id == id) return &c;
    return nullptr;
  }
};

std::vector<long> Numbers(const std::string &text, char separator) {
  std::vector<long> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, separator)) out.push_back(std::atol(item.c_str()));
  return out;
}

bool ReadRect(const std::string &text, RECT *r) {
  const std::vector<long> n = Numbers(text, ',');
  if (n.size() != 4) return false;
  *r = RECT{static_cast<LONG>(n[0]), static_cast<LONG>(n[1]), static_cast<LONG>(n[2]), static_cast<LONG>(n[3])};
  return true;
}

bool ReadBoard(const StateDump &dump, BoardRecord *out) {
  const auto records = dump.Records("optionboard");
  if (records.empty() || records[0].size() != 20) return false;
  const std::vector<std::string> &f = records[0];
  BoardRecord b;
  b.underlying = f[1];
  b.month = f[2];
  b.rows = std::atol(f[3].c_str());
  b.selected = std::atol(f[4].c_str());
  b.notices = std::strtoull(f[5].c_str(), nullptr, 10);
  b.sortSide = std::atol(f[6].c_str());
  b.sortColumn = std::atol(f[7].c_str());
  b.descending = std::atol(f[8].c_str());
  b.topRow = std::atol(f[9].c_str());
  if (!ReadRect(f[10], &b.call) || !ReadRect(f[11], &b.strike) || !ReadRect(f[12], &b.put)) return false;
  const std::vector<long> title = Numbers(f[13], ',');
  const std::vector<long> selected = Numbers(f[14], ',');
  if (title.size() != 2 || selected.size() != 2) return false;
  b.titleTop = title[0];
  b.titleHeight = title[1];
  b.selectedTop = selected[0];
  b.selectedHeight = selected[1];
  std::stringstream columns(f[15]);
  for (std::string item; std::getline(columns, item, ';');) {
    const size_t colon = item.find(':');
    const size_t dash = item.find('-', colon);
    if (colon == std::string::npos || dash == std::string::npos) return false;
    b.putColumns.push_back(BoardColumn{std::atol(item.substr(0, colon).c_str()),
                                       std::atol(item.substr(colon + 1, dash - colon - 1).c_str()),
                                       std::atol(item.substr(dash + 1).c_str())});
  }
  std::stringstream rows(f[16]);
  for (std::string item; std::getline(rows, item, ';');) {
    const size_t dash = item.find('-');
    if (dash == std::string::npos) return false;
    b.rowsInSight.emplace_back(std::atol(item.substr(0, dash).c_str()), std::atol(item.substr(dash + 1).c_str()));
  }
  b.savedSide = std::atol(f[17].c_str());
  b.savedColumn = std::atol(f[18].c_str());
  b.savedDescending = std::atol(f[19].c_str());
  *out = b;
  return true;
}

harness::DumpCheck BoardIs(const std::function<std::string(const BoardRecord &)> &check) {
  return [check](const StateDump &d) -> std::string {
    BoardRecord b;
    if (!ReadBoard(d, &b)) return "no option board in the snapshot";
    return check(b);
  };
}

// ------------------------------------------------------------ the screen

// The data rows in sight, as the snapshot places them.
struct RowBand {
  long top = 0;
  long bottom = 0;
};

std::vector<RowBand> RowBands(const BoardRecord &b) {
  std::vector<RowBand> rows;
  for (const auto &[top, bottom] : b.rowsInSight)
    if (bottom <= b.call.bottom) rows.push_back({top, bottom});
  return rows;
}

// The background of a side cell three pixels in from the grid's left edge
// at the middle of a row band.
COLORREF SideBackground(const PixelBuffer &shot, const RECT &grid, const RowBand &row) {
  return ColourAt(shot, grid.left + 3, (row.top + row.bottom) / 2);
}

// Calls in the money above those out of the money, puts the other way
// round, outside the selected row.
std::string MoneynessOrder(const PixelBuffer &shot, const BoardRecord &b, const harness::SchemeColours &scheme) {
  const std::vector<RowBand> rows = RowBands(b);
  if (rows.size() < 3) return "fewer than three rows in sight";
  long lastCallIn = -1, firstCallOut = -1, lastPutOut = -1, firstPutIn = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const long r = static_cast<long>(i);
    const COLORREF call = SideBackground(shot, b.call, rows[i]);
    const COLORREF put = SideBackground(shot, b.put, rows[i]);
    if (call == scheme[kSelectedColour]) continue;
    if (call == scheme[kInTheMoney]) lastCallIn = r;
    if (call == scheme[kOutOfTheMoney] && firstCallOut < 0) firstCallOut = r;
    if (put == scheme[kOutOfTheMoney]) lastPutOut = r;
    if (put == scheme[kInTheMoney] && firstPutIn < 0) firstPutIn = r;
  }
  if (lastCallIn < 0 || firstCallOut < 0) return "no call in and out of the money";
  if (lastCallIn > firstCallOut) return "a call in the money below one out of the money";
  if (lastPutOut < 0 || firstPutIn < 0) return "no put in and out of the money";
  if (lastPutOut > firstPutIn) return "a put out of the money below one in the money";
  return {};
}

long CountColour(const PixelBuffer &shot, const RECT &area, COLORREF colour) {
  long n = 0;
  for (long y = area.top; y < area.bottom; ++y)
    for (long x = area.left; x < area.right; ++x) n += ColourAt(shot, x, y) == colour ? 1 : 0;
  return n;
}

// The 最新 cells of both side grids in sight, as pixels.
std::vector<COLORREF> LastCells(const PixelBuffer &shot, const BoardRecord &b) {
  std::vector<COLORREF> out;
  const BoardColumn *put = b.PutColumn(kLastColumn);
  if (put == nullptr) return out;
  const long width = put->right - put->left;
  const long callLeft = b.call.left + (put->left - b.put.left);
  for (long y = b.titleTop + b.titleHeight; y < b.put.bottom; y += 2) {
    for (long x = 0; x < width; x += 2) {
      out.push_back(ColourAt(shot, put->left + x, y));
      out.push_back(ColourAt(shot, callLeft + x, y));
    }
  }
  return out;
}

// The title cell of a put column, as the snapshot places it.
RECT PutTitle(const BoardRecord &b, const BoardColumn &column) {
  return RECT{static_cast<LONG>(column.left), static_cast<LONG>(b.titleTop), static_cast<LONG>(column.right),
              static_cast<LONG>(b.titleTop + b.titleHeight)};
}

// The row band in sight whose top the selected row's has.
long SelectedBand(const BoardRecord &b) {
  const std::vector<RowBand> rows = RowBands(b);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].top == b.selectedTop) return static_cast<long>(i);
  return -1;
}

// Whether a call row's background is `colour`, read three pixels in from
// the left of its 涨跌 and 成交量 cells: the 最新 cell is drawn inverse on
// the selected row, and a changed cell flashes for a moment, so one of the
// two is enough.
bool CallRowIs(const PixelBuffer &shot, const BoardRecord &b, const RowBand &row, COLORREF colour) {
  for (const long id : {10L, 7L}) {
    const BoardColumn *put = b.PutColumn(id);
    if (put == nullptr) continue;
    const long x = b.call.left + (put->left - b.put.left) + 3;
    if (ColourAt(shot, x, (row.top + row.bottom) / 2) == colour) return true;
  }
  return false;
}

// ------------------------------------------------------------ dialogs and files

// An item of the main window's menu bar.
std::optional<RECT> MenuBarItem(const StateDump &d, const std::string &caption) {
  for (const auto &f : d.Records("menubar")) {
    RECT r;
    if (f.size() == 4 && f[2] == caption && ReadRect(f[3], &r)) return r;
  }
  return std::nullopt;
}

// A shown control of a shown dialog: where it is and its text.
struct Control {
  RECT screen{};
  std::string text;
};

std::optional<Control> DialogControl(const StateDump &d, const std::string &dialog, const std::string &name) {
  for (const auto &f : d.Records("tradedlg")) {
    Control c;
    if (f.size() == 6 && f[1] == dialog && f[2] == name && f[5] == "1" && ReadRect(f[4], &c.screen)) {
      c.text = f[3];
      return c;
    }
  }
  return std::nullopt;
}

// The codes of a block of the user block file, in order (members I1, I2 …,
// each "<market folder> <code>").
std::vector<std::string> BlockCodes(const fs::path &file, const std::string &block) {
  const std::string text = ReadHostFile(file);
  std::vector<std::string> codes;
  for (int n = 1;; ++n) {
    const std::string value = harness::IniValue(text, block, "I" + std::to_string(n));
    if (value.empty()) break;
    const size_t blank = value.find_first_of(" \t");
    codes.push_back(blank == std::string::npos ? std::string() : value.substr(blank + 1));
  }
  return codes;
}

// The PNG files in the folder.
std::set<fs::path> PngsIn(const fs::path &folder) {
  std::set<fs::path> pngs;
  std::error_code failed;
  for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
    if (it->path().extension() == ".png" && it->is_regular_file()) pngs.insert(it->path());
  return pngs;
}

// A printed page: black and white only; a frame one pixel outside the
// picture, which lies a twentieth of the page in from each edge; white
// around the frame but for the header line above it.
std::string PrintedPage(const PixelBuffer &page) {
  const long w = page.width, h = page.height, mx = w / 20, my = h / 20;
  long black = 0;
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      const COLORREF p = ColourAt(page, x, y);
      if (p != 0 && p != 0xFFFFFF) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(p);
      black += p == 0;
      const bool margin = x < mx - 1 || x > w - mx || y > h - my || y < my - kPrintHeaderAbove;
      if (margin && p != 0xFFFFFF)
        return "the margin is black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  if (ColourAt(page, mx - 1, my) != 0 || ColourAt(page, mx, my - 1) != 0)
    return "no frame at (" + std::to_string(mx - 1) + ", " + std::to_string(my - 1) + ")";
  if (black < 1000) return "the page is almost white";
  return {};
}

// ------------------------------------------------------------ the scenario

class OptionBoardScenarioTest : public ::testing::Test {
 protected:
  // On the shared run tree, or on one of its own for a scenario that
  // leaves things in the user folder (a block) that others would meet.
  bool Open(bool ownTree = false) {
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    options.ownTree = ownTree;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  void TearDown() override {
    // A pop-up menu left open by a failed step is closed before the
    // terminal ends.
    if (session_ != nullptr && terminal_ != nullptr) session_->Display().Keys({"Escape", "Escape"});
  }

  std::string AwaitBoard(int timeoutMs, const std::function<std::string(const BoardRecord &)> &check,
                         BoardRecord *out = nullptr) {
    StateDump dump;
    if (std::string s = terminal_->AwaitDump(timeoutMs, BoardIs(check), &dump); !s.empty()) return s;
    if (out != nullptr) ReadBoard(dump, out);
    return {};
  }

  std::string AwaitMenu() {
    return terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
      const DumpWindow *menu = d.FindWindow(kMenuClass);
      return menu != nullptr && menu->visible ? std::string() : "no menu shown";
    });
  }

  // Puts the pointer over the status bar, off the board.
  std::string PointerAway() { return session_->Display().XDoTool({"mousemove", "640", "795"}); }

  // A double click at a point, the pointer moved there first.
  std::string DoubleClick(long x, long y) {
    return session_->Display().XDoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
                                        "--repeat", "2", "--delay", "80", "1"});
  }

  // A click at a point; the pointer first leaves it, as xdotool's wait for
  // the pointer ends only on a move.
  std::string ClickAt(long x, long y, int button = 1) {
    const harness::XDisplay &screen = session_->Display();
    if (std::string failed = screen.XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)});
        !failed.empty())
      return failed;
    return screen.Click(static_cast<int>(x), static_cast<int>(y), button);
  }

  // A click on the menu bar's item, then the keys in its pop-up menu.
  std::string MenuKeys(const char *menu, const std::vector<std::string> &keys) {
    std::optional<RECT> item;
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &dump) -> std::string {
      item = MenuBarItem(dump, menu);
      return item ? std::string() : std::string("no menu bar item");
    });
    if (s.empty()) s = ClickAt((item->left + item->right) / 2, (item->top + item->bottom) / 2);
    if (s.empty()) s = AwaitMenu();
    return s.empty() ? session_->Display().Keys(keys) : s;
  }

  // A control of a shown dialog, waited for in the snapshot until `check`
  // passes with it.
  std::string AwaitControl(
      const std::string &dialog, const std::string &name, Control *out,
      const std::function<std::string(const Control &)> &check = [](const Control &) { return std::string(); },
      int timeoutMs = 20000) {
    return terminal_->AwaitDump(timeoutMs, [&](const StateDump &d) -> std::string {
      const std::optional<Control> c = DialogControl(d, dialog, name);
      if (!c) return "no control " + name;
      if (std::string s = check(*c); !s.empty()) return s;
      *out = *c;
      return {};
    });
  }

  // A click into a field of a dialog, its text replaced by typing; typed
  // again when a character went missing on the way (xdotool drops one now
  // and then). `expected` is the text as the snapshot gives it.
  std::string TypeInto(const std::string &dialog, const std::string &name, const std::string &utf8,
                       const std::string &expected) {
    std::string last;
    for (int attempt = 0; attempt < 3; ++attempt) {
      Control field;
      if (std::string s = AwaitControl(dialog, name, &field); !s.empty()) return s;
      if (std::string s = ClickAt(field.screen.left + 20, (field.screen.top + field.screen.bottom) / 2); !s.empty())
        return s;
      if (std::string s = session_->Display().Keys({"ctrl+a"}); !s.empty()) return s;
      if (std::string s = session_->Display().Type(utf8); !s.empty()) return s;
      last = AwaitControl(
          dialog, name, &field,
          [&](const Control &c) { return c.text == expected ? std::string() : "the field holds " + c.text; }, 20000);
      if (last.empty()) return {};
    }
    return last;
  }

  // Starts the terminal, logs in, and opens the option board of 000300
  // from the start page's trend pane (its menu's 变换画面(&G), then
  // 期权报价(&O)); the board's record in *board.
  void OpenBoard(BoardRecord *board) {
    const harness::XDisplay &screen = session_->Display();
    const harness::RunTree &tree = session_->Tree();
    ASSERT_EQ(scheme_.Read(tree), "");
    ASSERT_EQ(start_.ReadSkin(tree), "");
    terminal_ = session_->StartTerminal("optionboard");
    ASSERT_TRUE(terminal_->Started());
    StateDump dump;
    ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
    ASSERT_EQ(screen.AwaitScreen("ob-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
              "");
    ASSERT_EQ(start_.LayOut(tree), "");
    const RECT trend = start_.ViewOnScreen(1);
    const int trendX = static_cast<int>((trend.left + trend.right) / 2);
    const int trendY = static_cast<int>((trend.top + trend.bottom) / 2);
    ASSERT_EQ(screen.Click(trendX, trendY), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
                return harness::ActiveKind(d) == kViewTrend ? std::string() : "the trend chart is not active";
              }),
              "");
    ASSERT_EQ(screen.Type(kIndexCode), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption)), "");
    ASSERT_EQ(screen.Keys({"Return"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
                if (!d.active) return "no active pane";
                return d.active->instrument.find(kIndexCode) != std::string::npos
                           ? std::string()
                           : "the pane shows " + d.active->instrument;
              }),
              "");
    ASSERT_EQ(screen.Click(trendX, trendY, 3), "");
    ASSERT_EQ(AwaitMenu(), "");
    ASSERT_EQ(screen.Keys({"g"}), "");
    ASSERT_EQ(screen.Keys({"o"}), "");
    ASSERT_EQ(AwaitBoard(20000,
                         [](const BoardRecord &b) -> std::string {
                           if (b.rows < 3) return "the board has " + std::to_string(b.rows) + " rows";
                           return b.month.empty() ? "no month chosen" : std::string();
                         },
                         board),
              "")
        << terminal_->Log();
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  harness::SchemeColours scheme_;
};

TEST_F(OptionBoardScenarioTest, IndexBoardColoursQuotesSortingAndKeys) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();

  // (1) The index option board in the trend pane.
  BoardRecord board;
  ASSERT_NO_FATAL_FAILURE(OpenBoard(&board));
  ASSERT_EQ(PointerAway(), "");
  EXPECT_EQ(screen.AwaitScreen("ob-board", 20000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 // The band: above the grids, 40 high.
                                 const RECT band{board.call.left, board.call.top - 38, board.put.right,
                                                 board.call.top - 2};
                                 const long area = (band.right - band.left) * (band.bottom - band.top);
                                 if (CountColour(shot, band, scheme_[kBandColour]) * 2 < area)
                                   return "the band is not COLOR68";
                                 // The strike cells of the rows but the selected one.
                                 for (const RowBand &row : RowBands(board)) {
                                   const COLORREF c = ColourAt(shot, board.strike.left + 3, (row.top + row.bottom) / 2);
                                   if (c != scheme_[kStrikeColour] && c != scheme_[kSelectedColour])
                                     return "a strike cell is " + Hex(c);
                                 }
                                 return MoneynessOrder(shot, board, scheme_);
                               }),
            "");

  // (2) Quotes reach the board: more notices, changed 最新 cells, and with
  // luck an inverse flash on a shot.
  std::shared_ptr<PixelBuffer> before = ReadPng((harness::ArtifactFolder() / "ob-board.png").string());
  ASSERT_TRUE(before);
  const std::vector<COLORREF> lastBefore = LastCells(*before, board);
  ASSERT_FALSE(lastBefore.empty()) << "no 最新 column on the put side";
  EXPECT_EQ(AwaitBoard(20000, [&](const BoardRecord &b) -> std::string {
              return b.notices >= board.notices + 5 ? std::string() : "too few notices yet";
            }),
            "");
  EXPECT_EQ(screen.AwaitScreen("ob-quotes", 20000,
                               [&](const PixelBuffer &shot) {
                                 return LastCells(shot, board) != lastBefore ? std::string()
                                                                              : "the 最新 cells are as before";
                               }),
            "");
  const std::string flash = screen.AwaitScreen("ob-flash", 10000, [&](const PixelBuffer &shot) {
    return CountColour(shot, board.put, scheme_[kFlashColour]) + CountColour(shot, board.call, scheme_[kFlashColour]) > 0
               ? std::string()
               : "no inverse flash";
  });
  if (!flash.empty()) std::printf("[ note ] %s within the deadline\n", flash.c_str());

  // (3) Two double clicks on the put side's 最新 title: the first sorts by
  // the put prices as they come back from the simulator's ranking reply
  // (the direction kept), the second, once that reply is in, turns the
  // direction: the highest put prices first, so the calls below the
  // selected first row are out of the money; the title in COLOR23.
  const BoardColumn *putLast = board.PutColumn(kLastColumn);
  ASSERT_NE(putLast, nullptr);
  const long titleX = (putLast->left + putLast->right) / 2;
  const long titleY = board.titleTop + board.titleHeight / 2;
  ASSERT_EQ(DoubleClick(titleX, titleY), "");
  ASSERT_EQ(AwaitBoard(20000,
                       [](const BoardRecord &b) -> std::string {
                         return b.savedSide == kPutSide && b.savedColumn == kLastColumn
                                    ? std::string()
                                    : "the sort applied is column " + std::to_string(b.savedColumn) + " of side " +
                                          std::to_string(b.savedSide);
                       },
                       &board),
            "")
      << terminal_->Log();
  const long firstDirection = board.savedDescending;
  ASSERT_EQ(DoubleClick(titleX, titleY), "");
  ASSERT_EQ(AwaitBoard(20000,
                       [&](const BoardRecord &b) -> std::string {
                         if (b.savedSide != kPutSide || b.savedColumn != kLastColumn) return "another sort applied";
                         return b.savedDescending != firstDirection ? std::string() : "the direction is as before";
                       },
                       &board),
            "")
      << terminal_->Log();
  ASSERT_EQ(board.savedDescending, 1) << "the second sort is not the descending one";
  ASSERT_EQ(board.selected, 1);
  ASSERT_EQ(PointerAway(), "");
  const BoardRecord sorted = board;
  EXPECT_EQ(screen.AwaitScreen("ob-sorted", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const std::vector<RowBand> rows = RowBands(sorted);
                                 if (rows.size() < 3) return "fewer than three rows in sight";
                                 if (!CallRowIs(shot, sorted, rows[0], scheme_[kSelectedColour]))
                                   return "the first row is not the selected one";
                                 if (!CallRowIs(shot, sorted, rows[1], scheme_[kOutOfTheMoney]))
                                   return "the second row's call is not out of the money";
                                 const BoardColumn *title = sorted.PutColumn(kLastColumn);
                                 if (title == nullptr) return "no 最新 column on the put side";
                                 return CountColour(shot, PutTitle(sorted, *title), scheme_[kSortedTitleColour]) > 0
                                            ? std::string()
                                            : "the 最新 title is not in COLOR23";
                               }),
            "");

  // (4) Down twice: the selected row's band two rows lower.
  ASSERT_EQ(screen.Keys({"Down", "Down"}), "");
  BoardRecord moved;
  ASSERT_EQ(AwaitBoard(10000,
                       [&](const BoardRecord &b) -> std::string {
                         return b.selected == sorted.selected + 2 ? std::string()
                                                                 : "the selected row is " + std::to_string(b.selected);
                       },
                       &moved),
            "");
  const long band = SelectedBand(moved);
  ASSERT_EQ(band, 2) << "the selected row is not the third in sight";
  EXPECT_EQ(screen.AwaitScreen("ob-down", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const std::vector<RowBand> rows = RowBands(moved);
                                 if (rows.size() < 3) return "fewer than three rows in sight";
                                 for (size_t i = 0; i < 3; ++i) {
                                   const bool selected = i == 2;
                                   if (CallRowIs(shot, moved, rows[i], scheme_[kSelectedColour]) != selected)
                                     return "row " + std::to_string(i + 1) + (selected ? " is not" : " is") +
                                            " the selected one";
                                 }
                                 return {};
                               }),
            "");
}

TEST_F(OptionBoardScenarioTest, ScreeningIntoABlockAndPrinting) {
  if (!Open(/*ownTree=*/true)) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  BoardRecord board;
  ASSERT_NO_FATAL_FAILURE(OpenBoard(&board));

  // (5) 工具 > 期权筛选(&O) (the menu's last item): only the options one
  // strike level either side of the money, into the new block 平值期权;
  // 执行筛选 shows the progress form, then the box telling the result.
  ASSERT_EQ(MenuKeys("工具", {"Up", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kScreeningCaption)), "") << terminal_->Log();
  Control levels, run;
  ASSERT_EQ(AwaitControl(kScreeningCaption, "XPCheckBox7", &levels), "");
  ASSERT_EQ(ClickAt(levels.screen.left + 7, (levels.screen.top + levels.screen.bottom) / 2), "");
  ASSERT_EQ(TypeInto(kScreeningCaption, "XPEdit3", "1", "1"), "");
  ASSERT_EQ(TypeInto(kScreeningCaption, "XPComboBox1", U8(u8"平值期权"), kBlockName), "");
  EXPECT_EQ(screen.AwaitScreen("ob-screening", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(AwaitControl(kScreeningCaption, "XPButton1", &run), "");
  ASSERT_EQ(ClickAt((run.screen.left + run.screen.right) / 2, (run.screen.top + run.screen.bottom) / 2), "");
  bool progressSeen = false;
  ASSERT_EQ(terminal_->AwaitDump(30000,
                                 [&](const StateDump &d) -> std::string {
                                   if (harness::ShowsWindow(kProgressCaption)(d).empty()) progressSeen = true;
                                   return harness::ShowsWindow(kNoticeCaption)(d);
                                 }),
            "")
      << terminal_->Log();
  if (!progressSeen) std::printf("[ note ] the progress form closed between two snapshots\n");
  EXPECT_EQ(screen.AwaitScreen("ob-screened", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  // The block file lists the options found.
  const fs::path blockFile = tree.User() / "blocks.ini";
  std::vector<std::string> members;
  EXPECT_EQ(harness::PollUntil(10000,
                               [&]() -> std::string {
                                 members = BlockCodes(blockFile, kBlockName);
                                 return members.empty() ? "the user block file lacks the block's members"
                                                        : std::string();
                               }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) -> std::string {
                                   if (std::string s = harness::HidesWindow(kNoticeCaption)(d); !s.empty()) return s;
                                   return harness::HidesWindow(kScreeningCaption)(d);
                                 }),
            "");
  // The quote table takes the block as its tab: its menu's 添加板块 (the
  // second item), then the last block of 选择板块; a row per member.
  std::vector<long> grid;
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const auto grids = d.Records("tablegrid");
                                   if (grids.empty() || grids[0].size() != 6) return "no quote table grid";
                                   grid.clear();
                                   for (size_t i = 1; i < 6; ++i) grid.push_back(std::atol(grids[0][i].c_str()));
                                   return {};
                                 }),
            "");
  ASSERT_EQ(ClickAt(grid[0] + 40, grid[2] + grid[3] / 2, 3), "");
  ASSERT_EQ(AwaitMenu(), "");
  ASSERT_EQ(screen.Keys({"Down", "Down", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kChooseDialog)), "") << terminal_->Log();
  EXPECT_EQ(screen.AwaitScreen("ob-choose", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(screen.Keys({"End", "Return"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   for (const auto &f : d.Records("table"))
                                     if (f.size() == 8 && f[2] == kBlockName &&
                                         std::atol(f[3].c_str()) == static_cast<long>(members.size()))
                                       return {};
                                   return "no quote table shows the block with a row per member";
                                 }),
            "");
  EXPECT_EQ(screen.AwaitScreen("ob-block", 5000, [](const PixelBuffer &) { return std::string(); }), "");

  // (6) A right click on the board's call side, 打印(&P) (two items share
  // P), Enter in the print dialog: a black-and-white page in the user
  // folder's print folder.
  const fs::path prints = tree.User() / "print";
  const std::set<fs::path> printedBefore = PngsIn(prints);
  const std::vector<RowBand> rows = RowBands(board);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(ClickAt(board.call.left + 20, (rows[0].top + rows[0].bottom) / 2, 3), "");
  ASSERT_EQ(AwaitMenu(), "");
  ASSERT_EQ(screen.Keys({"p", "p"}), "");
  EXPECT_EQ(screen.AwaitScreen("ob-menu", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kPrintCaption)), "") << terminal_->Log();
  ASSERT_EQ(screen.Keys({"Return"}), "");
  fs::path printed;
  ASSERT_EQ(harness::PollUntil(20000,
                               [&] {
                                 for (const fs::path &png : PngsIn(prints))
                                   if (printedBefore.count(png) == 0) printed = png;
                                 return printed.empty() ? "no new PNG in " + prints.string() : std::string();
                               }),
            "");
  std::shared_ptr<PixelBuffer> page;
  ASSERT_EQ(harness::PollUntil(10000,
                               [&] {
                                 page = ReadPng(printed.string());
                                 return page ? std::string() : "the PNG does not read";
                               }),
            "");
  std::error_code ignored;
  fs::copy_file(printed, harness::ArtifactFolder() / "ob-printed.png", fs::copy_options::overwrite_existing, ignored);
  EXPECT_EQ(PrintedPage(*page), "");
}

}  // namespace optionboard_scenario

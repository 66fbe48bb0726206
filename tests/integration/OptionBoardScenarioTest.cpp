// The option board for real, through the harness: the terminal against the
// quote-server simulator (quotes moving from 10:00 market time) on the
// virtual screen, logged in through its login panel.
//
// One run: the index 000300 chosen in the start page's trend pane and
// 期权报价(&O) of the pane's menu show its option board: the header band in
// COLOR68, the strike column in COLOR34, the calls in the money (COLOR65)
// above those out of the money (COLOR67) and the puts the other way round;
// pushed quotes reach the board, change its 最新 cells and (when one is
// caught on a shot) flash inverse in COLOR25.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (ob-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
  if (records.empty() || records[0].size() != 17) return false;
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

// ------------------------------------------------------------ the scenario

class OptionBoardScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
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

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  harness::SchemeColours scheme_;
};

TEST_F(OptionBoardScenarioTest, IndexBoardColoursAndQuotes) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  terminal_ = session_->StartTerminal("optionboard");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("ob-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");

  // (1) 000300 in the trend pane, then 期权报价(&O) of its menu (变换画面(&G)):
  // the index option board in the pane.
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
              return d.active->instrument.find(kIndexCode) != std::string::npos ? std::string()
                                                                                 : "the pane shows " + d.active->instrument;
            }),
            "");
  ASSERT_EQ(screen.Click(trendX, trendY, 3), "");
  ASSERT_EQ(AwaitMenu(), "");
  ASSERT_EQ(screen.Keys({"g"}), "");
  ASSERT_EQ(screen.Keys({"o"}), "");
  BoardRecord board;
  ASSERT_EQ(AwaitBoard(20000,
                       [](const BoardRecord &b) -> std::string {
                         if (b.rows < 3) return "the board has " + std::to_string(b.rows) + " rows";
                         return b.month.empty() ? "no month chosen" : std::string();
                       },
                       &board),
            "")
      << terminal_->Log();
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
}

}  // namespace optionboard_scenario

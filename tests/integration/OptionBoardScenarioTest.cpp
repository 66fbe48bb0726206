// The option board for real, through the harness: the terminal against the
// quote-server simulator (quotes moving from 10:00 market time) on the
// virtual screen, logged in through its login panel.
//
// One run: the index 000300 chosen in the start page's trend pane and
// 期权报价(&O) of the pane's menu show its option board: the header band in
// COLOR68, the strike column in COLOR34, the calls in the money (COLOR65)
// above those out of the money (COLOR67) and the puts the other way round;
// pushed quotes reach the board and change its 最新 cells; two double
// clicks on the put grid's 最新 title sort the rows by the put's last price
// from the top (the simulator's ranking reply), so that the second row's
// call is out of the money and the title shows COLOR23; Down twice moves
// the COLOR64 band two rows lower; 打印(&P) of the board's menu with the
// print dialog's own file writes a black-and-white page with its frame.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (ob-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
constexpr char kPrintCaption[] = "打印";
constexpr char kMenuClass[] = "#32768";
// The column id of 最新 and the sides of the board.
constexpr long kLastColumn = 6;
constexpr long kPutSide = 1;
// Scheme colours: the header band, the strike column, the moneyness
// backgrounds, the selected row, the sorted title, the inverse flash.
constexpr int kBandColour = 68;
constexpr int kStrikeColour = 34;
constexpr int kInTheMoney = 65;
constexpr int kOutOfTheMoney = 67;
constexpr int kSelectedColour = 64;
constexpr int kSortedTitle = 23;
constexpr int kFlashColour = 25;
// The header line lies this far above the printed picture.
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

uint32_t Pixel(const PixelBuffer &shot, long x, long y) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 0xFFFFFFFF;
  return ReadPixel(shot, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
}

std::set<fs::path> PngsIn(const fs::path &folder) {
  std::set<fs::path> pngs;
  std::error_code failed;
  for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
    if (it->path().extension() == ".png" && it->is_regular_file()) pngs.insert(it->path());
  return pngs;
}

// A printed page: black and white only, white margins but for the header
// line, the frame one pixel outside the picture a twentieth in.
std::string PrintedPage(const PixelBuffer &page) {
  const long w = page.width, h = page.height, mx = w / 20, my = h / 20;
  long black = 0;
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      const uint32_t p = Pixel(page, x, y);
      if (p != 0 && p != 0xFFFFFF) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(p);
      black += p == 0;
      const bool margin = x < mx - 1 || x > w - mx || y > h - my || y < my - kPrintHeaderAbove;
      if (margin && p != 0xFFFFFF)
        return "the margin is black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  if (Pixel(page, mx - 1, my - 1) != 0 || Pixel(page, mx - 1, my + 10) != 0 || Pixel(page, mx + 10, my - 1) != 0)
    return "no frame at (" + std::to_string(mx - 1) + ", " + std::to_string(my - 1) + ")";
  if (black < 1000) return "the page is almost white";
  return {};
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

  // The board's current record.
  BoardRecord Board() {
    BoardRecord b;
    AwaitBoard(5000, [](const BoardRecord &) { return std::string(); }, &b);
    return b;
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

TEST_F(OptionBoardScenarioTest, IndexBoardColoursQuotesSortingKeysAndPrint) {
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

  // (3) Two double clicks on the put grid's 最新 title: sorted by the put's
  // last price from the top, once the simulator's ranking reply is in.
  const BoardColumn *last = board.PutColumn(kLastColumn);
  ASSERT_NE(last, nullptr);
  const long titleX = (last->left + last->right) / 2;
  const long titleY = board.titleTop + board.titleHeight / 2;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(screen.XDoTool({"mousemove", "--sync", std::to_string(titleX), std::to_string(titleY), "click",
                              "--repeat", "2", "--delay", "80", "1"}),
              "");
    ASSERT_EQ(AwaitBoard(10000, [&](const BoardRecord &b) -> std::string {
                if (b.sortSide == kPutSide && b.sortColumn == kLastColumn && b.descending == i) return {};
                return "sorted on side " + std::to_string(b.sortSide) + " by " + std::to_string(b.sortColumn) +
                       (b.descending != 0 ? " descending" : " ascending");
              }),
              "");
  }
  ASSERT_EQ(PointerAway(), "");
  board = Board();
  EXPECT_EQ(screen.AwaitScreen("ob-sorted", 20000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const std::vector<RowBand> rows = RowBands(board);
                                 if (rows.size() < 2) return "fewer than two rows in sight";
                                 if (SideBackground(shot, board.call, rows[1]) != scheme_[kOutOfTheMoney])
                                   return "the second row's call is " + Hex(SideBackground(shot, board.call, rows[1]));
                                 const RECT title{static_cast<LONG>(last->left), static_cast<LONG>(board.titleTop),
                                                  static_cast<LONG>(last->right),
                                                  static_cast<LONG>(board.titleTop + board.titleHeight)};
                                 if (CountColour(shot, title, scheme_[kSortedTitle]) == 0)
                                   return "the 最新 title is not in COLOR23";
                                 return {};
                               }),
            "");

  // (4) Down twice: the selected band two rows lower.
  board = Board();
  ASSERT_LE(board.selected + 2, board.rows);
  ASSERT_EQ(screen.Keys({"Down", "Down"}), "");
  BoardRecord moved;
  EXPECT_EQ(AwaitBoard(10000,
                       [&](const BoardRecord &b) -> std::string {
                         if (b.selected == board.selected + 2) return {};
                         return "the selected row is " + std::to_string(b.selected);
                       },
                       &moved),
            "");
  EXPECT_EQ(screen.AwaitScreen("ob-down", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const long y = moved.selectedTop + moved.selectedHeight / 2;
                                 if (ColourAt(shot, moved.call.left + 3, y) != scheme_[kSelectedColour])
                                   return "no COLOR64 band at " + std::to_string(y);
                                 if (moved.selectedTop <= board.selectedTop) return "the band did not move down";
                                 return {};
                               }),
            "");

  // (5) 打印(&P) of the board's menu with the dialog's own file: a
  // black-and-white page in the user folder's print folder.
  const fs::path prints = tree.User() / "print";
  const std::set<fs::path> printedBefore = PngsIn(prints);
  ASSERT_EQ(screen.Click(static_cast<int>(moved.call.left + 20), static_cast<int>(moved.selectedTop + 3), 3), "");
  ASSERT_EQ(AwaitMenu(), "");
  // Two items share P: the second press reaches 打印(&P).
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
  EXPECT_EQ(PrintedPage(*page), "");
  std::error_code ignored;
  fs::copy_file(printed, harness::ArtifactFolder() / "ob-printed.png", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace optionboard_scenario

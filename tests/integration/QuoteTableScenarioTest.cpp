// The quote table of the start page for real, through the harness: the
// terminal against the quote-server simulator (which pushes quotes) on the
// virtual screen, logged in through its login panel.
//
// One run walks the table: its colours after the login (header, the two
// row backgrounds, rising and falling texts); live quotes changing the
// price columns and lighting a changed cell; Down twice moving the selected
// band; a double click on the 幅度% header ranking the rows by the
// simulator's reply; Left and Enter showing the tab to the left; the
// keyboard wizard opened by typing and its first contract sent to the chart
// pane; and the print command writing a black-and-white page.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (qt-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "platform/gdi/PngFile.h"
#include "quotetable/ColumnSets.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace quotetable_scenario {

namespace fs = std::filesystem;

using harness::DumpCheck;
using harness::DumpPane;
using harness::DumpWindow;
using harness::StateDump;

// Scheme colours of the table.
constexpr int kHeaderColour = 34;
constexpr int kOddRowColour = 17;
constexpr int kEvenRowColour = 63;
constexpr int kSelectedColour = 64;
constexpr int kRisingColour = 21;
constexpr int kFallingColour = 19;
constexpr int kHighlightColour = 25;
constexpr int kGridLineColour = 26;

// Column ids: the prices the quotes change, and 幅度%.
constexpr int kLastColumn = 6;
constexpr int kChangeColumn = 10;
constexpr int kChangePercentColumn = 11;

// The table's own parts around its grid: the tab bar below, the vertical
// scroll bar at the right.
constexpr long kTabBarHeight = 20;
constexpr long kScrollBarWidth = 16;
// Titles of neighbouring header cells lie at least this far apart; the
// characters of one title closer.
constexpr long kTitleGap = 6;
// Text is drawn 3 pixels in from a cell's right edge.
constexpr long kTextInset = 3;

// The keyboard wizard's list: the selected row's background and text, an
// instrument's name (0x00RRGGBB of the screen).
constexpr uint32_t kWizardSelectedBack = 0x808080;
constexpr uint32_t kWizardSelectedText = 0xFFFF00;
constexpr uint32_t kWizardInstrument = 0x0000FF;
constexpr long kWizardRowMin = 6;

// The printed header line starts this many dots above the picture.
constexpr long kPrintHeaderAbove = 56;

constexpr char kWizardCaption[] = "智能键盘";
constexpr char kPrintCaption[] = "打印";
constexpr char kMenuClass[] = "#32768";

uint32_t Pixel(const PixelBuffer &shot, long x, long y) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return 0xFFFFFFFF;
  return ReadPixel(shot, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
}

using harness::ColourAt;
using harness::Hex;

// ------------------------------------------------------------ the run tree

using Scheme = harness::SchemeColours;

// The place of a column id in one set of the loaded column sets; -1 when
// the set lacks it.
int PlaceInSet(int set, int id) {
  const int32_t *first = ReportColumnSets->ids[set];
  const int32_t *end = first + std::clamp<int32_t>(ReportColumnSets->count[set], 0, kMaxSetColumns);
  const int32_t *at = std::find(first, end, id);
  return at == end ? -1 : static_cast<int>(at - first);
}

// The place of each column id in the run tree's column sets, read by the
// program's own loader from the program folder with the tree's user
// folder. "" when every set holds the ids at the same places (so the set
// of the block does not matter), else which id differs.
std::string ColumnPlaces(const harness::RunTree &tree, const std::vector<int> &ids, std::vector<int> *places) {
  CurrentFolder bin(tree.Bin());
  char userFolder[kUserFolderSize];
  std::memcpy(userFolder, UserFolder, sizeof userFolder);
  SetUserFolder(kDefaultUserFolder);
  FreeColumnSets();
  LoadColumnSets(ColumnSetFallback{});
  std::string failed;
  places->clear();
  for (int id : ids) {
    places->push_back(PlaceInSet(0, id));
    for (int set = 0; set < kColumnSetCount && failed.empty(); ++set)
      if (places->back() < 0 || PlaceInSet(set, id) != places->back())
        failed = "column " + std::to_string(id) + " is not at the same place in every column set";
  }
  FreeColumnSets();
  std::memcpy(UserFolder, userFolder, sizeof userFolder);
  return failed;
}

// ------------------------------------------------------------ the dump

// The quote table's record of a snapshot.
struct TableRecord {
  int blockId = -1;
  std::string blockName;
  long rows = 0;
  long selectedRow = 0;
  int sortColumn = 0;
  uint64_t notices = 0;
};

bool ReadTableRecord(const StateDump &dump, TableRecord *out) {
  const std::vector<std::vector<std::string>> records = dump.Records("table");
  if (records.size() != 1 || records[0].size() != 8) return false;
  const std::vector<std::string> &f = records[0];
  out->blockId = std::atoi(f[1].c_str());
  out->blockName = f[2];
  out->rows = std::atol(f[3].c_str());
  out->selectedRow = std::atol(f[4].c_str());
  out->sortColumn = std::atoi(f[5].c_str());
  out->notices = std::strtoull(f[6].c_str(), nullptr, 10);
  return true;
}

// A snapshot whose table record passes `check`.
DumpCheck TableIs(const std::function<std::string(const TableRecord &)> &check) {
  return [check](const StateDump &dump) -> std::string {
    TableRecord table;
    if (!ReadTableRecord(dump, &table)) return "no quote table in the snapshot";
    return check(table);
  };
}

// The code part of a pane's instrument text ("<market folder> <code>").
std::string CodeOf(const std::string &instrument) {
  const size_t space = instrument.find(' ');
  return space == std::string::npos ? std::string() : instrument.substr(space + 1);
}

bool IsChart(const DumpPane &pane) { return pane.kind == kViewTrend || pane.kind == kViewKLine; }

bool StartsWithNoCase(const std::string &text, const std::string &head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(head[i])))
      return false;
  return true;
}

// ------------------------------------------------------------ the screen

// A run of one colour down a pixel column: [top, bottom).
struct Run {
  long top = 0;
  long bottom = 0;
  COLORREF colour = 0;
  long Height() const { return bottom - top; }
};

std::vector<Run> RunsDown(const PixelBuffer &shot, long x, long top, long bottom) {
  std::vector<Run> runs;
  for (long y = top; y < bottom; ++y) {
    const COLORREF c = ColourAt(shot, x, y);
    if (runs.empty() || runs.back().colour != c) runs.push_back(Run{y, y, c});
    runs.back().bottom = y + 1;
  }
  return runs;
}

// What a screenshot shows of the table: its header band, its whole data
// rows with their backgrounds, and its columns as far as their titles
// show.
struct TableShot {
  long left = 0;
  long right = 0;  // the grid's right end, less the scroll bar
  Run header;
  std::vector<Run> rows;
  std::vector<long> columnRights;

  // The columns' pixel range [from, to), without the pixels next to the
  // left neighbour's text.
  long ColumnLeft(int column) const { return column == 0 ? left : columnRights[static_cast<size_t>(column) - 1] + 1; }
  long ColumnRight(int column) const { return columnRights[static_cast<size_t>(column)]; }
  int SelectedRow(const Scheme &scheme) const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].colour == scheme[kSelectedColour]) return static_cast<int>(i);
    return -1;
  }
};

// The right edges of the header cells, found on the header band (grid
// lines are off): each title is drawn a few pixels in from its cell's right
// edge, and titles lie apart. The band ends with the last column; its top
// line holds no text.
std::vector<long> HeaderCellRights(const PixelBuffer &shot, const TableShot &t, const Scheme &scheme) {
  long end = t.left;
  for (long x = t.left; x < t.right; ++x)
    if (ColourAt(shot, x, t.header.top) == scheme[kHeaderColour]) end = x + 1;
  std::vector<long> rights;
  long lastInk = -1;
  for (long x = t.left; x < end; ++x) {
    bool ink = false;
    for (long y = t.header.top; y < t.header.bottom && !ink; ++y) {
      const COLORREF c = ColourAt(shot, x, y);
      ink = c != scheme[kHeaderColour] && c != scheme[kGridLineColour];
    }
    if (!ink) continue;
    if (lastInk >= 0 && x - lastInk > kTitleGap) rights.push_back(lastInk + 1 + kTextInset);
    lastInk = x;
  }
  if (lastInk >= 0) rights.push_back(lastInk + 1 + kTextInset);
  return rights;
}

// "" with the table's parts in *t, else what is missing. The view is the
// quote table's place on the screen.
std::string ReadTable(const PixelBuffer &shot, const RECT &view, const Scheme &scheme, TableShot *t) {
  *t = TableShot{};
  t->left = view.left;
  t->right = view.right - kScrollBarWidth;
  const long gridBottom = view.bottom - kTabBarHeight;
  const std::vector<Run> runs = RunsDown(shot, view.left + 1, view.top, gridBottom);
  if (runs.empty() || runs[0].colour != scheme[kHeaderColour] || runs[0].Height() < 8)
    return "the table's top-left corner is " + Hex(runs.empty() ? CLR_INVALID : runs[0].colour) +
           ", no header band in colour " + Hex(scheme[kHeaderColour]);
  t->header = runs[0];
  // Whole rows only: the last run reaches the tab bar.
  for (size_t i = 1; i + 1 < runs.size(); ++i) {
    if (runs[i].colour == scheme[kGridLineColour] && runs[i].Height() <= 1) continue;
    t->rows.push_back(runs[i]);
  }
  if (t->rows.size() < 4) return "fewer than four whole rows under the header";
  t->columnRights = HeaderCellRights(shot, *t, scheme);
  return {};
}

// The row backgrounds: 17 and 63 in turn, 64 for the selected row (the
// rows on both sides of it are two apart and alike).
std::string RowBackgrounds(const TableShot &t, const Scheme &scheme) {
  const COLORREF odd = scheme[kOddRowColour], even = scheme[kEvenRowColour], selected = scheme[kSelectedColour];
  bool seenOdd = false, seenEven = false;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    const COLORREF c = t.rows[i].colour;
    if (c != odd && c != even && c != selected)
      return "row " + std::to_string(i) + " of the screen has the background " + Hex(c);
    seenOdd = seenOdd || c == odd;
    seenEven = seenEven || c == even;
    if (i == 0 || c == selected || t.rows[i - 1].colour == selected) continue;
    if (c == t.rows[i - 1].colour) return "rows " + std::to_string(i - 1) + " and " + std::to_string(i) + " look alike";
  }
  for (size_t i = 1; i + 1 < t.rows.size(); ++i)
    if (t.rows[i].colour == selected && t.rows[i - 1].colour != t.rows[i + 1].colour)
      return "the rows around the selected one do not keep their turn";
  if (!seenOdd || !seenEven) return "the rows do not take both backgrounds";
  return {};
}

// Pixels of the colour in a rectangle of the screen.
long CountColour(const PixelBuffer &shot, long left, long top, long right, long bottom, COLORREF colour) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

long CountInRows(const PixelBuffer &shot, const TableShot &t, COLORREF colour) {
  return CountColour(shot, t.left, t.rows.front().top, t.right, t.rows.back().bottom, colour);
}

// What the columns show over the data rows, row by row.
std::vector<uint32_t> ColumnsPatch(const PixelBuffer &shot, const TableShot &t, const std::vector<int> &columns) {
  std::vector<uint32_t> out;
  for (long y = t.rows.front().top; y < t.rows.back().bottom; ++y)
    for (int c : columns)
      for (long x = t.ColumnLeft(c); x < t.ColumnRight(c); ++x) out.push_back(Pixel(shot, x, y));
  return out;
}

// The sign each whole row shows in a column by its text colour: +1 rising,
// -1 falling, 0 neither.
std::vector<int> ColumnSigns(const PixelBuffer &shot, const TableShot &t, int column, const Scheme &scheme) {
  std::vector<int> signs;
  for (const Run &row : t.rows) {
    const long rising = CountColour(shot, t.ColumnLeft(column), row.top, t.ColumnRight(column), row.bottom,
                                    scheme[kRisingColour]);
    const long falling = CountColour(shot, t.ColumnLeft(column), row.top, t.ColumnRight(column), row.bottom,
                                     scheme[kFallingColour]);
    signs.push_back(rising > 0 && falling == 0 ? 1 : falling > 0 && rising == 0 ? -1 : 0);
  }
  return signs;
}

// Ranked high to low: no rising cell below a falling one.
std::string RankedDown(const std::vector<int> &signs) {
  long rising = 0, falling = 0;
  for (size_t i = 0; i < signs.size(); ++i) {
    rising += signs[i] > 0;
    falling += signs[i] < 0;
    if (signs[i] > 0 && falling > 0) return "row " + std::to_string(i) + " rises below a falling row";
  }
  if (rising + falling < 2) return "the column shows fewer than two rising or falling rows";
  return {};
}

// A line of the window that is mostly the selected row's grey.
bool GreyLine(const PixelBuffer &shot, const DumpWindow &w, long y) {
  long grey = 0;
  for (long x = w.left; x < w.right; ++x) grey += Pixel(shot, x, y) == kWizardSelectedBack;
  return grey >= w.Width() / 3;
}

// The keyboard wizard's list: a grey selected row with light text on top,
// instrument names in blue below it.
std::string WizardListShown(const PixelBuffer &shot, const DumpWindow &w) {
  // The first grey band a row high (the edit's frame is a grey line).
  long greyTop = -1, greyBottom = -1;
  for (long y = w.top; y < w.bottom && greyTop < 0; ++y) {
    long end = y;
    while (end < w.bottom && GreyLine(shot, w, end)) ++end;
    if (end - y >= kWizardRowMin) greyTop = y, greyBottom = end;
    y = end;
  }
  if (greyTop < 0) return "the wizard shows no grey selected row";
  long light = 0, blue = 0;
  for (long y = greyTop; y < greyBottom; ++y)
    for (long x = w.left; x < w.right; ++x) light += Pixel(shot, x, y) == kWizardSelectedText;
  for (long y = greyBottom; y < w.bottom; ++y)
    for (long x = w.left; x < w.right; ++x) blue += Pixel(shot, x, y) == kWizardInstrument;
  if (light == 0) return "the grey row has no text in the selected colour";
  if (blue == 0) return "no blue instrument row below the selected one";
  return {};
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
      const uint32_t p = Pixel(page, x, y);
      if (p != 0 && p != 0xFFFFFF) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(p);
      black += p == 0;
      const bool margin = x < mx - 1 || x > w - mx || y > h - my || y < my - kPrintHeaderAbove;
      if (margin && p != 0xFFFFFF)
        return "the margin is black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  if (Pixel(page, mx - 1, my) != 0 || Pixel(page, mx, my - 1) != 0)
    return "no frame at (" + std::to_string(mx - 1) + ", " + std::to_string(my - 1) + ")";
  if (black < 1000) return "the page is almost white";
  return {};
}

// ------------------------------------------------------------ the scenario

class QuoteTableScenarioTest : public ::testing::Test {
 protected:
  // The session; false when a part is missing (the test skips then).
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // Screenshots into <artifacts>/<name>.png until the table can be read
  // and `check` passes with it; the table of that shot in *out.
  std::string AwaitTable(const std::string &name, int timeoutMs,
                         const std::function<std::string(const PixelBuffer &, const TableShot &)> &check,
                         TableShot *out = nullptr) {
    return session_->Display().AwaitScreen(name, timeoutMs, [&](const PixelBuffer &shot) -> std::string {
      TableShot t;
      if (std::string s = ReadTable(shot, view_, scheme_, &t); !s.empty()) return s;
      if (std::string s = check(shot, t); !s.empty()) return s;
      if (out != nullptr) *out = t;
      return {};
    });
  }

  // Types the text, which opens the keyboard wizard with a grey selected
  // first row and blue instrument rows; Enter chooses the first row, which
  // the active chart then shows: a contract whose code begins with the
  // text. "" or what failed.
  std::string ChooseInWizard(harness::Terminal &terminal, const std::string &text, const std::string &shot) {
    const harness::XDisplay &screen = session_->Display();
    DumpWindow wizard;
    std::string failed = screen.Type(text);
    if (failed.empty()) failed = terminal.AwaitDump(10000, harness::ShowsWindow(kWizardCaption, &wizard));
    if (failed.empty())
      failed = screen.AwaitScreen(shot, 10000, [&](const PixelBuffer &s) { return WizardListShown(s, wizard); });
    if (failed.empty()) failed = screen.Keys({"Return"});
    if (!failed.empty()) return failed;
    return terminal.AwaitDump(10000, [&](const StateDump &d) -> std::string {
      if (!harness::HidesWindow(kWizardCaption)(d).empty()) return "the wizard is still shown";
      if (!d.active || !IsChart(*d.active)) return "no chart is active";
      if (StartsWithNoCase(CodeOf(d.active->instrument), text)) return {};
      return "the active chart shows " + d.active->instrument;
    });
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  Scheme scheme_;
  RECT view_{};
};

TEST_F(QuoteTableScenarioTest, ColoursQuotesKeysRankingWizardAndPrint) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  std::vector<int> places;
  ASSERT_EQ(ColumnPlaces(tree, {kLastColumn, kChangeColumn, kChangePercentColumn}, &places), "");
  const std::vector<int> priceColumns = places;
  const int percentColumn = places[2];
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("quotetable");
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");
  TableRecord table;
  ASSERT_TRUE(ReadTableRecord(dump, &table)) << "no quote table in the snapshot";

  // (1) The table where the layout puts it: the header band, the row
  // backgrounds in turn, texts rising and falling.
  ASSERT_EQ(screen.AwaitScreen("qt-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");
  view_ = start_.ViewOnScreen(0);
  TableShot shown;
  ASSERT_EQ(AwaitTable("qt-colours", 20000,
                       [&](const PixelBuffer &shot, const TableShot &t) -> std::string {
                         if (std::string s = RowBackgrounds(t, scheme_); !s.empty()) return s;
                         if (CountInRows(shot, t, scheme_[kRisingColour]) == 0) return "no text in the rising colour";
                         if (CountInRows(shot, t, scheme_[kFallingColour]) == 0) return "no text in the falling colour";
                         if (t.columnRights.size() <= static_cast<size_t>(percentColumn)) return "too few titles";
                         return {};
                       },
                       &shown),
            "");
  const std::shared_ptr<PixelBuffer> first = ReadPng((harness::ArtifactFolder() / "qt-colours.png").string());
  ASSERT_TRUE(first);

  // (2) More quotes for the table: the price columns change, and a changed
  // last price is lit.
  const std::vector<uint32_t> pricesBefore = ColumnsPatch(*first, shown, priceColumns);
  ASSERT_EQ(terminal->AwaitDump(20000, TableIs([&](const TableRecord &now) -> std::string {
                                  return now.notices >= table.notices + 5 ? std::string() : "too few notices yet";
                                }),
                                &dump),
            "");
  EXPECT_EQ(AwaitTable("qt-quotes", 10000,
                       [&](const PixelBuffer &shot, const TableShot &) {
                         return ColumnsPatch(shot, shown, priceColumns) != pricesBefore
                                    ? std::string()
                                    : "the price columns are as before";
                       }),
            "");
  EXPECT_EQ(AwaitTable("qt-highlight", 20000,
                       [&](const PixelBuffer &shot, const TableShot &t) {
                         return CountInRows(shot, t, scheme_[kHighlightColour]) > 0 ? std::string()
                                                                                     : "no lit cell";
                       }),
            "");

  // (3) Down twice: the selected band two rows lower.
  ASSERT_EQ(terminal->AwaitDump(5000, [](const StateDump &) { return std::string(); }, &dump), "");
  ASSERT_TRUE(ReadTableRecord(dump, &table));
  ASSERT_LE(table.selectedRow + 2, table.rows);
  TableShot before;
  ASSERT_EQ(AwaitTable("qt-down-before", 10000,
                       [&](const PixelBuffer &, const TableShot &t) {
                         const int s = t.SelectedRow(scheme_);
                         return s >= 0 && static_cast<size_t>(s) + 2 < t.rows.size() ? std::string()
                                                                                      : "the selected row is not in sight";
                       },
                       &before),
            "");
  const int selectedBefore = before.SelectedRow(scheme_);
  ASSERT_EQ(screen.Keys({"Down", "Down"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000, TableIs([&](const TableRecord &now) -> std::string {
                                  if (now.selectedRow == table.selectedRow + 2) return {};
                                  return "the selected row is " + std::to_string(now.selectedRow);
                                })),
            "");
  EXPECT_EQ(AwaitTable("qt-down", 10000,
                       [&](const PixelBuffer &, const TableShot &t) -> std::string {
                         const int s = t.SelectedRow(scheme_);
                         if (s < 0) return "no selected band";
                         const long expected = before.rows[static_cast<size_t>(selectedBefore) + 2].top;
                         if (t.rows[static_cast<size_t>(s)].top == expected) return {};
                         return "the selected band starts at " + std::to_string(t.rows[static_cast<size_t>(s)].top) +
                                ", not " + std::to_string(expected);
                       }),
            "");

  // (4) A double click on the 幅度% header: once the ranking is in, no
  // rising cell of the column lies below a falling one.
  const long percentX = (shown.ColumnLeft(percentColumn) + shown.ColumnRight(percentColumn)) / 2;
  const long headerY = (shown.header.top + shown.header.bottom) / 2;
  ASSERT_EQ(screen.XDoTool({"mousemove", "--sync", std::to_string(percentX), std::to_string(headerY), "click",
                            "--repeat", "2", "--delay", "80", "1"}),
            "");
  EXPECT_EQ(terminal->AwaitDump(10000, TableIs([](const TableRecord &now) -> std::string {
                                  if (now.sortColumn == kChangePercentColumn) return {};
                                  return "the sort column is " + std::to_string(now.sortColumn);
                                })),
            "");
  EXPECT_EQ(AwaitTable("qt-ranked", 15000,
                       [&](const PixelBuffer &shot, const TableShot &) {
                         return RankedDown(ColumnSigns(shot, shown, percentColumn, scheme_));
                       }),
            "");

  // (5) Left, Enter: the tab to the left.
  ASSERT_EQ(terminal->AwaitDump(5000, [](const StateDump &) { return std::string(); }, &dump), "");
  ASSERT_TRUE(ReadTableRecord(dump, &table));
  ASSERT_EQ(screen.Keys({"Left", "Return"}), "");
  EXPECT_EQ(terminal->AwaitDump(10000, TableIs([&](const TableRecord &now) -> std::string {
                                  if (now.blockId != table.blockId) return {};
                                  return "the table still shows block " + std::to_string(now.blockId);
                                })),
            "");
  EXPECT_EQ(AwaitTable("qt-left-tab", 10000, [](const PixelBuffer &, const TableShot &) { return std::string(); }), "");

  // (6) With the trend chart active (the start page's charts follow no
  // other pane, so a choice made over the table would open a chart in the
  // table's place), typing opens the keyboard wizard and Enter sends its
  // first contract to the chart. An aluminium contract first, so that the
  // copper one is seen to arrive.
  const RECT trend = start_.ViewOnScreen(1);
  ASSERT_EQ(screen.Click(static_cast<int>((trend.left + trend.right) / 2), static_cast<int>((trend.top + trend.bottom) / 2)),
            "");
  ASSERT_EQ(terminal->AwaitDump(10000, [](const StateDump &d) -> std::string {
              return harness::ActiveKind(d) == kViewTrend ? std::string() : "the trend chart is not active";
            }),
            "");
  EXPECT_EQ(ChooseInWizard(*terminal, "al", "qt-wizard-al"), "");
  EXPECT_EQ(ChooseInWizard(*terminal, "cu", "qt-wizard"), "");

  // (7) The print command of the table's menu with the dialog's own file: a
  // black-and-white page in the user folder's print folder.
  const fs::path prints = tree.User() / "print";
  const std::set<fs::path> printedBefore = PngsIn(prints);
  const long rowY = (shown.rows[1].top + shown.rows[1].bottom) / 2;
  ASSERT_EQ(screen.Click(static_cast<int>(shown.left + 40), static_cast<int>(rowY), 3), "");
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [](const StateDump &d) -> std::string {
                                  const DumpWindow *menu = d.FindWindow(kMenuClass);
                                  return menu != nullptr && menu->visible ? std::string() : "no menu shown";
                                }),
            "");
  EXPECT_EQ(screen.AwaitScreen("qt-menu", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  // Two items share P: the second press reaches 打印(&P).
  ASSERT_EQ(screen.Keys({"p", "p"}), "");
  EXPECT_EQ(screen.AwaitScreen("qt-menu-pp", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow(kPrintCaption)), "") << terminal->Log();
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
  fs::copy_file(printed, harness::ArtifactFolder() / "qt-printed.png", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace quotetable_scenario

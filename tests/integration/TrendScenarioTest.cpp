// The intraday chart for real, through the harness: the terminal against the
// quote-server simulator, whose quote day is cut at 10:00 and whose market
// clock moves six seconds a step from there, on the virtual screen, logged
// in through its login panel.
//
// One run opens a gold contract's chart from the start page's quote table
// (its row, Enter, and F5 when a K-line chart came), zooms the pane to the
// page and walks it: the price line from the plot's left edge to the last
// minute's place among the day's 555 trading minutes, with the average,
// volume bars and open interest; the line's end moving right with the
// market clock; the last three days from the pop-up menu, the older two on
// their own background between the day borders, filled once their history
// came; the tick chart ending at 90 % of the plot over its two-pixel
// reference line; and the index 000300 with its unweighted average and its
// lead bars from the reference line.
//
// Each step waits on the state dump, and each picture is taken between two
// snapshots that agree on the chart's geometry; the pictures are kept as
// artifacts (tr-*.png).
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/PngFile.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/QuoteDayCaches.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace trend_scenario {

using harness::ColourAt;
using harness::DumpWindow;
using harness::Hex;
using harness::StateDump;

// Scheme colours of the chart.
constexpr int kBackgroundColour = 1;
constexpr int kScaleColour = 12;
constexpr int kFallingColour = 19;
constexpr int kRisingColour = 21;
constexpr int kFrameColour = 14;
constexpr int kVolumeColour = 33;
constexpr int kPriceColour = 44;
constexpr int kAverageColour = 45;
constexpr int kOpenInterestColour = 51;
constexpr int kHistoryColour = 61;

// The simulator: its quote day cut at 10:00, its clock six seconds a step
// at its default two steps a second.
constexpr char kMarketTime[] = "100000";
constexpr char kSecondsPerStep[] = "6";
constexpr double kMarketSecondsPerSecond = 6 * 2;
// Gold trades 21:00-02:30, 09:00-10:15, 10:30-11:30 and 13:30-15:00: 555
// minutes, 10:00 the 390th after 21:00.
constexpr int kGoldMinutes = 555;
constexpr int kMinuteAtTen = 390;
// The tick chart's trades fill this share of its plot.
constexpr double kTickShare = 0.9;

constexpr char kGold[] = "au";
// A trade above the gold contracts' reference (the demo market's previous
// settlement, 950.00), within their price limits.
constexpr char kGoldAboveReference[] = "960.00";
constexpr char kIndexCode[] = "000300";
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kMenuClass[] = "#32768";
// The pane strip's zoom button, from the view's top right corner.
constexpr long kZoomButtonInset = 8;

// ------------------------------------------------------------ the dump

struct Area {
  long left = 0, top = 0, right = 0, bottom = 0;
  long Width() const { return right - left; }
  bool Empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Area &, const Area &) = default;
};

// The trend record of a snapshot (frame/StateDump.h).
struct TrendState {
  std::string instrument;
  bool tickMode = false;
  int days = 0;
  int lastMinute = -1;
  unsigned long pictures = 0;
  std::vector<Area> priceAreas;
  std::vector<Area> volumeBands;
  long lineEndX = -1;
  long referenceY = -1;
  long leadBaseY = -1;

  const Area &Newest() const { return priceAreas.back(); }
  const Area &NewestVolume() const { return volumeBands.back(); }
  // What a picture of the chart shows: the same in two snapshots, and a
  // picture taken between them shows it.
  bool SameGeometry(const TrendState &o) const {
    return instrument == o.instrument && tickMode == o.tickMode && days == o.days && lastMinute == o.lastMinute &&
           priceAreas == o.priceAreas && volumeBands == o.volumeBands && lineEndX == o.lineEndX &&
           referenceY == o.referenceY && leadBaseY == o.leadBaseY;
  }
};

using harness::Split;

bool ReadAreas(const std::string &text, std::vector<Area> *areas) {
  for (const std::string &one : Split(text, ';')) {
    const std::vector<std::string> n = Split(one, ',');
    if (n.size() != 4) return false;
    areas->push_back(Area{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()),
                          std::atol(n[3].c_str())});
  }
  return true;
}

bool ReadTrend(const std::vector<std::string> &f, TrendState *t) {
  if (f.size() < 13) return false;
  *t = TrendState{};
  t->instrument = f[1];
  t->tickMode = f[2] == "tick";
  t->days = std::atoi(f[3].c_str());
  t->lastMinute = std::atoi(f[4].c_str());
  t->pictures = std::strtoul(f[7].c_str(), nullptr, 10);
  if (!ReadAreas(f[8], &t->priceAreas) || !ReadAreas(f[9], &t->volumeBands)) return false;
  if (t->priceAreas.size() != t->volumeBands.size()) return false;
  t->lineEndX = std::atol(f[10].c_str());
  t->referenceY = std::atol(f[11].c_str());
  t->leadBaseY = std::atol(f[12].c_str());
  return true;
}

std::string CodeOf(const std::string &instrument) {
  const size_t space = instrument.find(' ');
  return space == std::string::npos ? std::string() : instrument.substr(space + 1);
}

bool StartsWithNoCase(const std::string &text, const std::string &head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(head[i])))
      return false;
  return true;
}

// The active pane's trend record: the active pane is an intraday chart of
// an instrument whose code starts with `code`, laid out, and only one chart
// shows it.
std::string ActiveTrend(const StateDump &dump, const std::string &code, TrendState *out) {
  if (!dump.active || dump.active->kind != kViewTrend) return "no intraday chart is active";
  if (!StartsWithNoCase(CodeOf(dump.active->instrument), code))
    return "the active chart shows " + dump.active->instrument;
  int found = 0;
  for (const std::vector<std::string> &f : dump.Records("trend")) {
    TrendState t;
    if (ReadTrend(f, &t) && t.instrument == dump.active->instrument) *out = t, ++found;
  }
  if (found == 0) return "no trend record of the active pane";
  if (found > 1) return "several intraday charts show " + dump.active->instrument;
  return out->priceAreas.empty() || out->Newest().Empty() ? "the chart is not laid out" : "";
}

// The quote table's selected row: the table pane's instrument.
std::string TableInstrument(const StateDump &dump) {
  for (const harness::DumpPane &p : dump.panes)
    if (p.kind == kViewQuoteTable) return p.instrument;
  return {};
}

bool MenuShown(const StateDump &dump) {
  const DumpWindow *menu = dump.FindWindow(kMenuClass);
  return menu != nullptr && menu->visible;
}

// Seconds of the monotonic clock.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ------------------------------------------------------------ the screen

using Scheme = harness::SchemeColours;

long CountColour(const PixelBuffer &shot, long left, long top, long right, long bottom, COLORREF colour) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

bool ColumnHolds(const PixelBuffer &shot, long x, long top, long bottom, COLORREF colour) {
  for (long y = top; y < bottom; ++y)
    if (ColourAt(shot, x, y) == colour) return true;
  return false;
}

// The first and last column of the area that hold the colour; false when
// none does.
bool ColourSpan(const PixelBuffer &shot, const Area &a, COLORREF colour, long *first, long *last) {
  *first = -1;
  *last = -1;
  for (long x = a.left; x < a.right; ++x) {
    if (!ColumnHolds(shot, x, a.top, a.bottom + 1, colour)) continue;
    if (*first < 0) *first = x;
    *last = x;
  }
  return *first >= 0;
}

// Columns of the area that hold the colour.
long ColumnsWith(const PixelBuffer &shot, const Area &a, COLORREF colour) {
  long n = 0;
  for (long x = a.left; x < a.right; ++x) n += ColumnHolds(shot, x, a.top, a.bottom, colour);
  return n;
}

// The price line from the plot's left edge to the dump's end column (the
// last segment may run one pixel further).
std::string PriceLineSpan(const PixelBuffer &shot, const TrendState &t, COLORREF colour) {
  long first = 0, last = 0;
  if (!ColourSpan(shot, t.Newest(), colour, &first, &last)) return "no price line in " + Hex(colour);
  if (first > t.Newest().left + 2)
    return "the price line starts at x " + std::to_string(first) + ", the plot at " + std::to_string(t.Newest().left);
  if (last < t.lineEndX - 1 || last > t.lineEndX + 2)
    return "the price line ends at x " + std::to_string(last) + ", its last point is at " + std::to_string(t.lineEndX);
  return {};
}

// Columns of the area where at least half the rows take the colour.
std::vector<long> FilledColumns(const PixelBuffer &shot, const Area &a, COLORREF colour) {
  std::vector<long> columns;
  for (long x = a.left - 3; x < a.right + 3; ++x)
    if (2 * CountColour(shot, x, a.top + 1, x + 1, a.bottom, colour) >= a.bottom - a.top - 1) columns.push_back(x);
  return columns;
}

// Rows near y on which nearly every column of the area takes the colour.
std::vector<long> RowsAcross(const PixelBuffer &shot, const Area &a, long y, COLORREF colour) {
  std::vector<long> rows;
  for (long row = y - 3; row <= y + 3; ++row)
    if (10 * CountColour(shot, a.left, row, a.right, row + 1, colour) >= 9 * a.Width()) rows.push_back(row);
  return rows;
}

// The x of minute k among the day's keys: the first key on the plot's left
// edge, the last on its right.
long MinuteX(const Area &a, int k, int minutes) {
  return a.left + static_cast<long>(static_cast<long long>(k) * a.Width() / minutes);
}

// ------------------------------------------------------------ the scenario

class TrendScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    options.secondsPerStep = kSecondsPerStep;
    // The simulator starts here (another scenario's ran at another pace):
    // its clock can have moved no further than from now on.
    clockStart_ = Now();
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  void TearDown() override {
    // A pop-up menu left open by a failed step is closed before the
    // terminal ends.
    if (!terminal_ || !session_) return;
    StateDump dump;
    if (terminal_->AwaitDump(2000, [](const StateDump &d) { return MenuShown(d) ? "" : "no menu"; }, &dump).empty())
      static_cast<void>(session_->Display().Keys({"Escape", "Escape"}));
  }

  // The latest minute the simulator's clock can have reached: 10:00 and a
  // step for each half second since it started, and one for the rounding.
  int LatestMinute() const {
    const double seconds = Now() - clockStart_;
    return kMinuteAtTen + static_cast<int>((seconds + 1) * kMarketSecondsPerSecond / 60) + 1;
  }

  // Waits until the active pane is an intraday chart of `code` that passes
  // `check`; its record in *out.
  std::string AwaitTrend(const std::string &code, int timeoutMs,
                         const std::function<std::string(const TrendState &)> &check, TrendState *out = nullptr) {
    return terminal_->AwaitDump(timeoutMs, [&](const StateDump &d) -> std::string {
      TrendState t;
      if (std::string s = ActiveTrend(d, code, &t); !s.empty()) return s;
      if (std::string s = check(t); !s.empty()) return s;
      if (out != nullptr) *out = t;
      return {};
    });
  }

  // Pictures into <artifacts>/<name>.png, each between two snapshots of a
  // chart of `code` that passes `ready` and whose geometry stayed, until
  // `check` passes with the picture and that chart's record.
  std::string AwaitPicture(const std::string &name, const std::string &code, int timeoutMs,
                           const std::function<std::string(const TrendState &)> &ready,
                           const std::function<std::string(const PixelBuffer &, const TrendState &)> &check,
                           TrendState *out = nullptr) {
    const double until = Now() + timeoutMs / 1000.0;
    const std::filesystem::path png = harness::ArtifactFolder() / (name + ".png");
    std::string failed = "no picture taken";
    while (Now() < until) {
      TrendState before, after;
      // What `ready` waits for (the next minute) may take the whole time.
      const int left = std::max(5000, static_cast<int>((until - Now()) * 1000));
      if (std::string s = AwaitTrend(code, left, ready, &before); !s.empty()) return s;
      const std::shared_ptr<PixelBuffer> shot = session_->Display().Shot(png);
      if (!shot) return "no screenshot";
      if (std::string s = AwaitTrend(code, 5000, ready, &after); !s.empty()) return s;
      if (!before.SameGeometry(after)) {
        failed = "the chart moved while the picture was taken";
        continue;
      }
      failed = check(*shot, after);
      if (failed.empty()) {
        if (out != nullptr) *out = after;
        return {};
      }
      usleep(200000);
    }
    return failed;
  }

  // The chart's pop-up menu by a right click into the plot; then `keys`,
  // and the menu gone.
  std::string ThroughMenu(const TrendState &t, const std::vector<std::string> &keys) {
    const harness::XDisplay &screen = session_->Display();
    const Area &a = t.Newest();
    if (std::string s = screen.Click(static_cast<int>((a.left + a.right) / 2), static_cast<int>((a.top + a.bottom) / 2), 3);
        !s.empty())
      return s;
    if (std::string s = terminal_->AwaitDump(10000, [](const StateDump &d) { return MenuShown(d) ? "" : "no menu shown"; });
        !s.empty())
      return s;
    if (std::string s = screen.Keys(keys); !s.empty()) return s;
    if (std::string s = PointerAway(); !s.empty()) return s;
    return terminal_->AwaitDump(10000, [](const StateDump &d) { return MenuShown(d) ? "the menu is still shown" : ""; });
  }

  // Types the text, which opens the keyboard wizard, and takes its first row
  // with Enter.
  std::string TypeIntoWizard(const std::string &text) {
    const harness::XDisplay &screen = session_->Display();
    std::string failed = screen.Type(text);
    if (failed.empty()) failed = terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption));
    if (failed.empty()) failed = screen.Keys({"Return"});
    if (failed.empty()) failed = terminal_->AwaitDump(10000, harness::HidesWindow(kWizardCaption));
    return failed;
  }

  // Puts the pointer over the status bar, off the chart (without --sync,
  // which waits for a move that does not come when the pointer is there).
  std::string PointerAway() { return session_->Display().XDoTool({"mousemove", "640", "795"}); }

  harness::Session *session_ = nullptr;
  double clockStart_ = 0;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  Scheme scheme_;
};

TEST_F(TrendScenarioTest, GoldDayLineMovesRecallsDaysTickChartAndIndexLeads) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  // The frame lines (the tick chart's reference line among them) are found
  // by the scheme's own frame colour.
  ASSERT_EQ(scheme_.Apart(kFrameColour, {kBackgroundColour, kScaleColour, kFallingColour, kRisingColour,
                                         kVolumeColour, kPriceColour, kAverageColour, kOpenInterestColour,
                                         kHistoryColour}),
            "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  ASSERT_EQ(harness::ForgetQuoteDayCaches(tree), "");
  terminal_ = session_->StartTerminal("trend");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("tr-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");
  const RECT view = start_.ViewOnScreen(0);

  // (1) The commodity tab of the quote table (left of the shown tab), Down
  // to a gold row, Enter (and F5 when that made a K-line chart): its
  // intraday chart in the table's place, zoomed to the page.
  const std::string firstRow = TableInstrument(dump);
  ASSERT_EQ(screen.Keys({"Left", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) {
                                   return TableInstrument(d) != firstRow ? std::string() : "the tab has not changed";
                                 },
                                 &dump),
            "");
  for (int row = 0; row < 120; ++row) {
    const std::string shown = TableInstrument(dump);
    if (StartsWithNoCase(CodeOf(shown), kGold)) break;
    ASSERT_EQ(screen.Keys({"Down"}), "");
    ASSERT_EQ(terminal_->AwaitDump(5000,
                                   [&](const StateDump &d) {
                                     return TableInstrument(d) != shown ? std::string() : "the row has not moved";
                                   },
                                   &dump),
              "")
        << "row " << row << " shows " << shown;
  }
  const std::string gold = CodeOf(TableInstrument(dump));
  ASSERT_TRUE(StartsWithNoCase(gold, kGold)) << "no gold row in the table";
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(20000,
                                 [&](const StateDump &d) -> std::string {
                                   if (!d.active || CodeOf(d.active->instrument) != gold) return "no chart of " + gold;
                                   if (d.active->kind == kViewTrend || d.active->kind == kViewKLine) return {};
                                   return "the active pane is of kind " + std::to_string(d.active->kind);
                                 },
                                 &dump),
            "");
  if (dump.active->kind == kViewKLine) {
    ASSERT_EQ(screen.Keys({"F5"}), "");
  }
  // The chart comes as the tick chart when the program prefers it: 变换画面
  // 分时图 makes it the minute chart.
  TrendState opened;
  ASSERT_EQ(AwaitTrend(gold, 20000, [](const TrendState &) { return std::string(); }, &opened), "");
  if (opened.tickMode) {
    ASSERT_EQ(ThroughMenu(opened, {"g", "m"}), "");
  }
  ASSERT_EQ(AwaitTrend(gold, 20000,
                       [](const TrendState &t) { return !t.tickMode && t.lastMinute >= 0 ? "" : "no minute points yet"; },
                       &opened),
            "");
  ASSERT_EQ(screen.Click(static_cast<int>(view.right - kZoomButtonInset), static_cast<int>(view.top + kZoomButtonInset)),
            "");
  ASSERT_EQ(PointerAway(), "");
  const auto zoomed = [&](const TrendState &t) -> std::string {
    if (t.tickMode || t.days != 1) return "not today's minute chart alone";
    const long height = t.NewestVolume().bottom - t.Newest().top;
    return height > opened.NewestVolume().bottom - opened.Newest().top + 100 ? "" : "the pane is not zoomed";
  };
  // The price line's end where the last minute stands among 555, that
  // minute between 10:00 and where the simulator's clock can be.
  const auto lineAtLastMinute = [&](const TrendState &t) -> std::string {
    if (t.lastMinute < kMinuteAtTen || t.lastMinute > LatestMinute())
      return "the last minute is " + std::to_string(t.lastMinute) + ", the clock allows " +
             std::to_string(kMinuteAtTen) + " to " + std::to_string(LatestMinute());
    const long x = MinuteX(t.Newest(), t.lastMinute, kGoldMinutes);
    if (std::labs(t.lineEndX - x) > 1)
      return "the line ends at x " + std::to_string(t.lineEndX) + ", minute " + std::to_string(t.lastMinute) +
             " is at " + std::to_string(x);
    return {};
  };
  const auto dayReady = [&](const TrendState &t) -> std::string {
    if (std::string s = zoomed(t); !s.empty()) return s;
    return lineAtLastMinute(t);
  };
  // The average, volume bars and open interest of the day.
  const auto dayLines = [&](const PixelBuffer &shot, const TrendState &t) -> std::string {
    if (std::string s = PriceLineSpan(shot, t, scheme_[kPriceColour]); !s.empty()) return s;
    if (CountColour(shot, t.Newest().left, t.Newest().top, t.Newest().right, t.Newest().bottom,
                    scheme_[kAverageColour]) < 20)
      return "no average line";
    const Area &volume = t.NewestVolume();
    if (volume.Empty()) return "no volume pane";
    long bars = 0;
    for (const int c : {kVolumeColour, kRisingColour, kFallingColour}) bars += ColumnsWith(shot, volume, scheme_[c]);
    if (bars < 20) return "volume bars in " + std::to_string(bars) + " columns";
    if (CountColour(shot, volume.left, volume.top, volume.right, volume.bottom, scheme_[kOpenInterestColour]) < 20)
      return "no open-interest line";
    return {};
  };
  TrendState day;
  ASSERT_EQ(AwaitPicture("tr-1-gold", gold, 20000, dayReady, dayLines, &day), "");

  // (2) Once the last minute has moved on, the line's end has moved right
  // by those minutes.
  TrendState later;
  ASSERT_EQ(AwaitPicture(
                "tr-2-moved", gold, 40000,
                [&](const TrendState &t) -> std::string {
                  if (std::string s = dayReady(t); !s.empty()) return s;
                  return t.lastMinute > day.lastMinute ? "" : "the last minute is still " + std::to_string(t.lastMinute);
                },
                dayLines, &later),
            "");
  EXPECT_EQ(later.Newest(), day.Newest());
  const long moved = MinuteX(later.Newest(), later.lastMinute, kGoldMinutes) -
                     MinuteX(day.Newest(), day.lastMinute, kGoldMinutes);
  EXPECT_NEAR(later.lineEndX - day.lineEndX, moved, 1) << day.lastMinute << " -> " << later.lastMinute;
  EXPECT_GT(later.lineEndX, day.lineEndX);

  // (3) 历史回忆 最近3日: three days side by side, the older two on their
  // own background between the day borders, each with its price line once
  // its history came.
  ASSERT_EQ(ThroughMenu(later, {"h", "3"}), "");
  const auto threeDays = [](const TrendState &t) -> std::string {
    if (t.tickMode || t.days != 3 || t.priceAreas.size() != 3) return "not three days";
    return {};
  };
  TrendState recalled;
  EXPECT_EQ(AwaitPicture(
                "tr-3-three-days", gold, 30000, threeDays,
                [&](const PixelBuffer &shot, const TrendState &t) -> std::string {
                  // The days share the plot in thirds, from its left edge
                  // (left of the first day's margin) to the last day's right.
                  const long origin = t.priceAreas[0].left - 1;
                  const long width = t.priceAreas[2].right - origin;
                  long border[4];
                  for (int i = 0; i <= 3; ++i) border[i] = origin + width * i / 3;
                  for (int i = 0; i < 3; ++i) {
                    const Area &a = t.priceAreas[static_cast<size_t>(i)];
                    const std::vector<long> filled = FilledColumns(shot, a, scheme_[kHistoryColour]);
                    if (i == 2) {
                      // Past the border: the day before ends left of it.
                      if (std::any_of(filled.begin(), filled.end(), [&](long x) { return x > a.left; }))
                        return "today's area is on the history background";
                      break;
                    }
                    const long left = i == 0 ? a.left : border[i] + 1;
                    const long right = border[i + 1] - 1;
                    if (filled.empty()) return "day " + std::to_string(i) + " has no history background";
                    if (std::labs(filled.front() - left) > 3 || std::labs(filled.back() - right) > 3)
                      return "day " + std::to_string(i) + "'s background spans " + std::to_string(filled.front()) +
                             "-" + std::to_string(filled.back()) + ", its borders " + std::to_string(left) + "-" +
                             std::to_string(right);
                    if (ColumnsWith(shot, a, scheme_[kPriceColour]) < a.Width() / 2)
                      return "day " + std::to_string(i) + " has no price line yet";
                  }
                  return PriceLineSpan(shot, t, scheme_[kPriceColour]);
                },
                &recalled),
            "");

  // (4) 变换画面 闪电图: the tick chart, its line ending at 90 % of the plot
  // over the two-pixel reference line. The quote day has moved away from
  // the reference: a trade above it brings the reference inside the shown
  // trades' range, clear of the plot's top border.
  ASSERT_EQ(session_->Simulator().Control("price " + gold + " " + kGoldAboveReference), "ok");
  ASSERT_EQ(ThroughMenu(later, {"g", "Down", "Down", "Return"}), "");
  EXPECT_EQ(AwaitPicture(
                "tr-4-ticks", gold, 20000,
                [](const TrendState &t) -> std::string {
                  if (!t.tickMode) return "not the tick chart";
                  if (t.lineEndX < 0 || t.referenceY < 0) return "no trades or no reference line";
                  const double at = t.Newest().left + kTickShare * static_cast<double>(t.Newest().Width());
                  if (std::fabs(static_cast<double>(t.lineEndX) - at) > 6)
                    return "the tick line ends at x " + std::to_string(t.lineEndX) + ", 90 % is at " +
                           std::to_string(at);
                  return {};
                },
                [&](const PixelBuffer &shot, const TrendState &t) -> std::string {
                  if (std::string s = PriceLineSpan(shot, t, scheme_[kPriceColour]); !s.empty()) return s;
                  const std::vector<long> rows = RowsAcross(shot, t.Newest(), t.referenceY, scheme_[kFrameColour]);
                  if (rows.size() != 2 || rows[1] != rows[0] + 1)
                    return "the reference line at y " + std::to_string(t.referenceY) + " is " +
                           std::to_string(rows.size()) + " rows thick";
                  return {};
                }),
            "");

  // (5) Back to the minute chart, today alone, and the index 000300 typed:
  // its unweighted average and the lead bars rising and falling from the
  // reference line.
  ASSERT_EQ(ThroughMenu(later, {"g", "m"}), "");
  TrendState minute;
  ASSERT_EQ(AwaitTrend(gold, 10000, [](const TrendState &t) { return t.tickMode ? "still the tick chart" : ""; },
                       &minute),
            "");
  ASSERT_EQ(ThroughMenu(minute, {"h", "1"}), "");
  ASSERT_EQ(AwaitTrend(gold, 10000, [](const TrendState &t) { return t.days == 1 ? "" : "not today alone"; }), "");
  ASSERT_EQ(TypeIntoWizard(kIndexCode), "");
  ASSERT_EQ(PointerAway(), "");
  EXPECT_EQ(AwaitPicture(
                "tr-5-index", kIndexCode, 20000,
                [](const TrendState &t) -> std::string {
                  if (t.tickMode || t.lastMinute < 0) return "no minute line";
                  if (t.leadBaseY < 0 || t.referenceY < 0) return "no lead bars or no reference line";
                  if (std::labs(t.leadBaseY - t.referenceY) > 1)
                    return "the lead bars start at y " + std::to_string(t.leadBaseY) + ", the reference line is at " +
                           std::to_string(t.referenceY);
                  return {};
                },
                [&](const PixelBuffer &shot, const TrendState &t) -> std::string {
                  const Area &a = t.Newest();
                  if (std::string s = PriceLineSpan(shot, t, scheme_[kPriceColour]); !s.empty()) return s;
                  if (CountColour(shot, a.left, a.top, a.right, a.bottom, scheme_[kAverageColour]) < 20)
                    return "no unweighted average line";
                  // Lead bars touch the reference line in their columns, up
                  // to the last minute's and no further.
                  long touching = 0;
                  for (long x = a.left; x < a.right; ++x) {
                    const bool lead = ColumnHolds(shot, x, t.leadBaseY - 1, t.leadBaseY + 2, scheme_[kRisingColour]) ||
                                      ColumnHolds(shot, x, t.leadBaseY - 1, t.leadBaseY + 2, scheme_[kFallingColour]);
                    if (lead && x > t.lineEndX + 1) return "a lead bar at x " + std::to_string(x) + ", past the line";
                    touching += lead;
                  }
                  if (touching < 20) return "lead bars from the reference line in " + std::to_string(touching) + " columns";
                  return {};
                }),
            "");
}

}  // namespace trend_scenario

// The K-line chart for real, through the harness: the terminal against the
// quote-server simulator, whose quote day is cut at 10:00 so that every
// market trades and prices move on from there, on the virtual screen,
// logged in through its login panel.
//
// One run opens a copper contract's day chart from the start page's quote
// table (6, Enter) and walks it: the pane separators on the 60/16/24 rows
// and the newest bar's candle at about 93 % of the plot; live quotes
// changing the side panel while the older bars stay; F8 to the week bars,
// which leave the right half of the main plot empty and whose newest bar
// follows the quotes; KDJ typed into the selected sub pane; a double click
// maximising the volume pane, another on the main pane showing the info
// panel with the bar's values; and a share with ex-rights records, whose
// event bars carry arrowheads on the main pane's bottom edge.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (kl-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/Techfm/TechfmGeometry.h"
#include "platform/gdi/PngFile.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/QuoteDayCaches.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace kline_scenario {

using harness::ColourAt;
using harness::DumpCheck;
using harness::Hex;
using harness::StateDump;

// Scheme colours of the chart.
constexpr int kBackgroundColour = 1;
constexpr int kFallingBodyColour = 2;
constexpr int kRisingBodyColour = 3;
constexpr int kSeparatorColour = 14;
constexpr int kExRightsColour = 20;
constexpr int kTitleColour = 30;

// Periods.
constexpr int kDayPeriod = 8;
constexpr int kWeekPeriod = 9;
// Default pane shares of three panes; the maximised sub pane's share.
constexpr double kThreePaneShares[] = {0.6, 0.16, 0.24};
constexpr double kMaximisedShare = 0.4;
// The newest bar stands at this fraction of the plot's width.
constexpr double kNewestBarAt = 0.93;
// The info panel: a band of text is at least this many lines high, a row
// of dashes (no value) less; captions and values of the cursor bar make at
// least this many bands.
constexpr long kTextRowMin = 5;
constexpr long kInfoRowsWithValues = 14;
// A share of the demo market with ex-rights records.
constexpr char kShareCode[] = "609001";

constexpr char kWizardCaption[] = "智能键盘";
constexpr char kCopper[] = "cu";

// ------------------------------------------------------------ the dump

// The kline record of a snapshot (frame/StateDump.h).
struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
  long Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct KLineState {
  std::string instrument;
  int period = 0;
  uint32_t bars = 0;
  std::string newestTime;
  std::string newestClose;
  std::vector<std::vector<std::string>> indicators;
  int selectedPane = 0;
  std::vector<Rect> panes;
  long plotLeft = 0;
  long plotRight = 0;
  int zoomLevel = 0;
  long newestX = -1;
  Rect infoPanel;
  std::vector<long> exRightsX;

  double Pitch() const { return BarPitchAt(zoomLevel); }
  long PlotWidth() const { return plotRight - plotLeft; }
  std::string Newest() const { return newestTime + " " + newestClose; }
  std::string PaneNames() const {
    std::string text;
    for (const std::vector<std::string> &pane : indicators) {
      if (!text.empty()) text += ";";
      for (size_t i = 0; i < pane.size(); ++i) text += (i == 0 ? "" : ",") + pane[i];
    }
    return text;
  }
};

using harness::Split;

bool ReadRect(const std::string &text, Rect *r) {
  const std::vector<std::string> n = Split(text, ',');
  if (n.size() != 4) return false;
  *r = Rect{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
  return true;
}

bool ReadKLine(const std::vector<std::string> &f, KLineState *k) {
  if (f.size() != 14) return false;
  *k = KLineState{};
  k->instrument = f[1];
  k->period = std::atoi(f[2].c_str());
  k->bars = static_cast<uint32_t>(std::strtoul(f[3].c_str(), nullptr, 10));
  k->newestTime = f[4];
  k->newestClose = f[5];
  for (const std::string &pane : Split(f[6], ';')) k->indicators.push_back(Split(pane, ','));
  k->selectedPane = std::atoi(f[7].c_str());
  for (const std::string &pane : Split(f[8], ';')) {
    k->panes.emplace_back();
    if (!ReadRect(pane, &k->panes.back())) return false;
  }
  const std::vector<std::string> plot = Split(f[9], ',');
  if (plot.size() != 2 || k->panes.empty()) return false;
  k->plotLeft = std::atol(plot[0].c_str());
  k->plotRight = std::atol(plot[1].c_str());
  k->zoomLevel = std::atoi(f[10].c_str());
  k->newestX = std::atol(f[11].c_str());
  if (!f[12].empty() && !ReadRect(f[12], &k->infoPanel)) return false;
  for (const std::string &x : Split(f[13], ',')) k->exRightsX.push_back(std::atol(x.c_str()));
  return true;
}

std::vector<KLineState> KLinesOf(const StateDump &dump) {
  std::vector<KLineState> charts;
  for (const std::vector<std::string> &f : dump.Records("kline")) {
    KLineState k;
    if (ReadKLine(f, &k)) charts.push_back(k);
  }
  return charts;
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

// The active pane's K-line record: the active pane is a K-line chart of an
// instrument whose code starts with `code`, and only one chart shows it.
std::string ActiveKLine(const StateDump &dump, const std::string &code, KLineState *out) {
  if (!dump.active || dump.active->kind != kViewKLine) return "no K-line chart is active";
  if (!StartsWithNoCase(CodeOf(dump.active->instrument), code))
    return "the active chart shows " + dump.active->instrument;
  int found = 0;
  for (const KLineState &k : KLinesOf(dump))
    if (k.instrument == dump.active->instrument) *out = k, ++found;
  if (found == 0) return "no K-line record of the active pane";
  return found == 1 ? std::string() : "several K-line charts show " + dump.active->instrument;
}

// The quote table's selected row: the table pane's instrument.
std::string TableInstrument(const StateDump &dump) {
  for (const harness::DumpPane &p : dump.panes)
    if (p.kind == kViewQuoteTable) return p.instrument;
  return {};
}

// ------------------------------------------------------------ the screen

using Scheme = harness::SchemeColours;

long CountColour(const PixelBuffer &shot, long left, long top, long right, long bottom, COLORREF colour) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

// The colours a candle's body takes: rising, falling, and flat (the
// background's opposite).
bool BodyColour(const Scheme &scheme, COLORREF c) {
  return c == scheme[kRisingBodyColour] || c == scheme[kFallingBodyColour] ||
         c == (~scheme[kBackgroundColour] & 0xFFFFFFu);
}

long CountBodies(const PixelBuffer &shot, const Scheme &scheme, long left, long top, long right, long bottom) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += BodyColour(scheme, ColourAt(shot, x, y));
  return n;
}

// A candle's body across the column x: a row where x and its neighbours
// on both sides take the same body colour, two on each side for the flat
// colour (which the first moving average's line takes too; a line
// crossing the column does not run that far in one row).
bool BodyAt(const PixelBuffer &shot, const Scheme &scheme, long x, long top, long bottom) {
  const COLORREF flat = ~scheme[kBackgroundColour] & 0xFFFFFFu;
  for (long y = top; y < bottom; ++y) {
    const COLORREF c = ColourAt(shot, x, y);
    if (!BodyColour(scheme, c)) continue;
    const long reach = c == flat ? 2 : 1;
    bool across = true;
    for (long d = 1; d <= reach && across; ++d) across = ColourAt(shot, x - d, y) == c && ColourAt(shot, x + d, y) == c;
    if (across) return true;
  }
  return false;
}

// The main pane's value rows: under its title line, above its bottom edge.
long ValueTop(const Rect &pane) { return pane.top + kPaneTitleHeight; }
long ValueBottom(const Rect &pane) { return pane.bottom - kPaneBottomMargin; }

// A line of the plot that is the colour from the plot's left to its right.
std::string LineAcross(const PixelBuffer &shot, const KLineState &k, long y, COLORREF colour) {
  const long n = CountColour(shot, k.plotLeft + 1, y, k.plotRight - 1, y + 1, colour);
  if (n == k.PlotWidth() - 2) return {};
  return "line " + std::to_string(y) + " holds " + std::to_string(n) + " of " + std::to_string(k.PlotWidth() - 2) +
         " pixels in " + Hex(colour);
}

std::vector<COLORREF> Patch(const PixelBuffer &shot, long left, long top, long right, long bottom) {
  std::vector<COLORREF> out;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) out.push_back(ColourAt(shot, x, y));
  return out;
}

// Pixels of a rectangle that differ from its commonest colour.
long InkPixels(const PixelBuffer &shot, const Rect &r) {
  std::map<COLORREF, long> counts;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) ++counts[ColourAt(shot, x, y)];
  long total = 0, most = 0;
  for (const auto &[c, n] : counts) total += n, most = std::max(most, n);
  return total - most;
}

// The heights of the bands of lines that hold ink in the rectangle (pixels
// other than its commonest colour), top to bottom.
std::vector<long> TextRows(const PixelBuffer &shot, const Rect &r) {
  std::map<COLORREF, long> counts;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) ++counts[ColourAt(shot, x, y)];
  COLORREF back = 0;
  long most = -1;
  for (const auto &[c, n] : counts)
    if (n > most) most = n, back = c;
  std::vector<long> rows;
  bool inRow = false;
  for (long y = r.top; y < r.bottom; ++y) {
    const bool ink = CountColour(shot, r.left, y, r.right, y + 1, back) != r.right - r.left;
    if (ink && !inRow) rows.push_back(0);
    if (ink) ++rows.back();
    inRow = ink;
  }
  return rows;
}

// The pane's title line: the indicator names and values above its plot.
Rect TitleLine(const KLineState &k, size_t pane) {
  const Rect &p = k.panes[pane];
  return Rect{k.plotLeft + 2, p.top + 3, k.plotRight - 1, p.top + kPaneTitleHeight};
}

// The first indicator's name and parameters on the title line: from its
// first ink to the first gap of four empty columns (the values follow five
// columns further on).
std::vector<COLORREF> TitleName(const PixelBuffer &shot, const Scheme &scheme, const Rect &line) {
  const COLORREF back = scheme[kBackgroundColour];
  long first = -1, gap = 0, end = line.right;
  for (long x = line.left; x < line.right; ++x) {
    const bool ink = CountColour(shot, x, line.top, x + 1, line.bottom, back) != line.Height();
    if (ink && first < 0) first = x;
    gap = ink ? 0 : gap + 1;
    if (first >= 0 && gap == 4) {
      end = x;
      break;
    }
  }
  if (first < 0) return {};
  return Patch(shot, line.left, line.top, end, line.bottom);
}

// The upward arrowhead on the main pane's bottom edge b at x: its middle
// column from b - 3 up to b - 8, the next ones to b - 7, b - 5 and b - 3.
std::string ArrowheadAt(const PixelBuffer &shot, long x, long b, COLORREF colour) {
  static constexpr long kTop[4] = {8, 7, 5, 3};  // by distance from x
  for (long d = 0; d < 4; ++d)
    for (const long column : {x - d, x + d})
      for (long y = b - kTop[d]; y <= b - 3; ++y)
        if (ColourAt(shot, column, y) != colour)
          return "no arrowhead at x " + std::to_string(x) + ": (" + std::to_string(column) + ", " +
                 std::to_string(y) + ") is " + Hex(ColourAt(shot, column, y));
  return {};
}

// Columns of the line b - 3 above the main pane's bottom edge b that hold
// the colour further than three columns from every arrowhead's middle.
std::vector<long> StrayMarkColumns(const PixelBuffer &shot, const KLineState &k, long b, COLORREF colour,
                                   const std::vector<long> &middles) {
  std::vector<long> stray;
  for (long x = k.plotLeft; x < k.plotRight; ++x) {
    if (ColourAt(shot, x, b - 3) != colour) continue;
    if (std::none_of(middles.begin(), middles.end(), [x](long m) { return std::labs(x - m) <= 3; }))
      stray.push_back(x);
  }
  return stray;
}

// ------------------------------------------------------------ the scenario

class KLineScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = "100000";
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  // Waits until the active pane is a K-line chart of `code` that passes
  // `check`; its record in *out.
  std::string AwaitKLine(const std::string &code, int timeoutMs,
                         const std::function<std::string(const KLineState &)> &check, KLineState *out = nullptr) {
    return terminal_->AwaitDump(timeoutMs, [&](const StateDump &d) -> std::string {
      KLineState k;
      if (std::string s = ActiveKLine(d, code, &k); !s.empty()) return s;
      if (std::string s = check(k); !s.empty()) return s;
      if (out != nullptr) *out = k;
      return {};
    });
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

  // The screenshot of an earlier step.
  static std::shared_ptr<PixelBuffer> Picture(const std::string &name) {
    return ReadPng((harness::ArtifactFolder() / (name + ".png")).string());
  }

  // Puts the pointer over the status bar, off the chart (without --sync,
  // which waits for a move that does not come when the pointer is there).
  std::string PointerAway() { return session_->Display().XDoTool({"mousemove", "640", "795"}); }

  std::string DoubleClick(long x, long y) {
    return session_->Display().XDoTool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
                                        "--repeat", "2", "--delay", "80", "1"});
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  Scheme scheme_;
};

TEST_F(KLineScenarioTest, DayBarsLiveQuotesWeeksIndicatorPanesAndExRights) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  // The separators are found by the scheme's own line colour.
  ASSERT_EQ(scheme_.Apart(kSeparatorColour,
                          {kBackgroundColour, kFallingBodyColour, kRisingBodyColour, kExRightsColour, kTitleColour}),
            "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  ASSERT_EQ(harness::ForgetQuoteDayCaches(tree), "");
  terminal_ = session_->StartTerminal("kline");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("kl-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");
  const RECT view = start_.ViewOnScreen(0);
  // The start page's K-line chart shows a copper contract: another one keeps
  // the records apart.
  const std::vector<KLineState> startCharts = KLinesOf(dump);
  ASSERT_FALSE(startCharts.empty()) << "no K-line chart on the start page";
  const std::string startCopper = startCharts[0].instrument;

  // (A) The commodity tab of the quote table (the one left of the shown
  // tab), Down to a copper row, 6 and Enter: its day chart in the table's
  // place with K and MA, VOL and MACD.
  const std::string firstRow = TableInstrument(dump);
  ASSERT_EQ(screen.Keys({"Left", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) {
                                   return TableInstrument(d) != firstRow ? std::string() : "the tab has not changed";
                                 },
                                 &dump),
            "");
  for (int row = 0; row < 80; ++row) {
    const std::string shown = TableInstrument(dump);
    if (StartsWithNoCase(CodeOf(shown), kCopper) && shown != startCopper) break;
    ASSERT_EQ(screen.Keys({"Down"}), "");
    ASSERT_EQ(terminal_->AwaitDump(5000,
                                   [&](const StateDump &d) {
                                     return TableInstrument(d) != shown ? std::string() : "the row has not moved";
                                   },
                                   &dump),
              "")
        << "row " << row << " shows " << shown;
  }
  const std::string copper = CodeOf(TableInstrument(dump));
  ASSERT_TRUE(StartsWithNoCase(copper, kCopper)) << "no copper row in the table";
  ASSERT_EQ(screen.Type("6"), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(PointerAway(), "");
  KLineState day;
  ASSERT_EQ(AwaitKLine(copper, 20000,
                       [](const KLineState &k) -> std::string {
                         if (k.period != kDayPeriod) return "the period is " + std::to_string(k.period);
                         if (k.PaneNames() != "K,MA;VOL;MACD") return "the panes show " + k.PaneNames();
                         // More bars than the plot holds: the newest at about 93 % of it.
                         const double at = kNewestBarAt * static_cast<double>(k.PlotWidth());
                         const double off = std::fabs(static_cast<double>(k.newestX - k.plotLeft) - at);
                         if (k.newestX < 0 || off > k.Pitch() + 1)
                           return std::to_string(k.bars) + " bars, the newest at x " + std::to_string(k.newestX);
                         return {};
                       },
                       &day),
            "");
  ASSERT_EQ(day.panes.size(), 3u);
  // Each pane but the last is cut to whole rows; the last takes the rest.
  long total = 0;
  for (const Rect &p : day.panes) total += p.Height();
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(day.panes[i].Height(), kThreePaneShares[i] * static_cast<double>(total), 2.0) << "pane " << i;
  const Rect &main = day.panes[0];
  ASSERT_EQ(screen.AwaitScreen("kl-a-day", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const COLORREF line = scheme_[kSeparatorColour];
                                 // Under the title row, between the panes, over the time-axis row.
                                 std::vector<long> rows = {main.top};
                                 for (const Rect &p : day.panes) rows.push_back(p.bottom);
                                 for (const long y : rows)
                                   if (std::string s = LineAcross(shot, day, y, line); !s.empty()) return s;
                                 // Beside the price scale.
                                 const long beside = CountColour(shot, day.plotLeft, main.top, day.plotLeft + 1,
                                                                 day.panes.back().bottom, line);
                                 if (beside != day.panes.back().bottom - main.top)
                                   return "the scale's edge holds " + std::to_string(beside) + " pixels in " +
                                          Hex(line);
                                 if (!BodyAt(shot, scheme_, day.newestX, ValueTop(main), ValueBottom(main)))
                                   return "no candle in the newest bar's column " + std::to_string(day.newestX);
                                 const long past = day.newestX + static_cast<long>(day.Pitch()) + 1;
                                 if (CountBodies(shot, scheme_, past, ValueTop(main), day.plotRight,
                                                 ValueBottom(main)) != 0)
                                   return "candle colours right of the newest bar";
                                 return {};
                               }),
            "");
  std::shared_ptr<PixelBuffer> before = Picture("kl-a-day");
  ASSERT_TRUE(before);

  // (B) Live quotes: once the day chart's newest bar (today's, made from
  // the quote) has moved, the screen differs in its column or on the side
  // panel's board, and the plot left of the newest three bars stays as it
  // was in every pane whose scale stayed.
  KLineState moved;
  ASSERT_EQ(AwaitKLine(copper, 30000,
                       [&](const KLineState &k) -> std::string {
                         if (k.period != kDayPeriod) return "the period is " + std::to_string(k.period);
                         return k.Newest() != day.Newest() ? std::string() : "the newest bar is still " + k.Newest();
                       },
                       &moved),
            "");
  // Today's bar is the newest once, in the same place, and moves within it.
  EXPECT_EQ(moved.newestTime, day.newestTime);
  EXPECT_EQ(moved.bars, day.bars);
  EXPECT_EQ(moved.newestX, day.newestX);
  const long newestLeft = day.newestX - static_cast<long>(day.Pitch());
  const long newestRight = day.newestX + static_cast<long>(day.Pitch()) + 1;
  const long olderRight = day.newestX - static_cast<long>(std::ceil(2.5 * day.Pitch()));
  const Rect board{day.plotRight + 2, view.top, view.right, view.bottom};
  const long scaleLeft = day.panes[0].left, scaleRight = day.plotLeft;
  EXPECT_EQ(screen.AwaitScreen(
                "kl-b-live", 20000,
                [&](const PixelBuffer &shot) -> std::string {
                  const bool newest = Patch(shot, newestLeft, main.top, newestRight, day.panes.back().bottom) !=
                                      Patch(*before, newestLeft, main.top, newestRight, day.panes.back().bottom);
                  const bool boardChanged = Patch(shot, board.left, board.top, board.right, board.bottom) !=
                                            Patch(*before, board.left, board.top, board.right, board.bottom);
                  if (!newest && !boardChanged) return "neither the newest bar nor the board has changed";
                  int compared = 0;
                  for (size_t i = 0; i < day.panes.size(); ++i) {
                    const Rect &p = day.panes[i];
                    const long top = p.top + kPaneTitleHeight, bottom = p.bottom;
                    if (Patch(shot, scaleLeft, top, scaleRight, bottom) !=
                        Patch(*before, scaleLeft, top, scaleRight, bottom))
                      continue;
                    ++compared;
                    if (Patch(shot, day.plotLeft + 1, top, olderRight, bottom) !=
                        Patch(*before, day.plotLeft + 1, top, olderRight, bottom))
                      return "pane " + std::to_string(i) + " has changed left of the newest three bars";
                  }
                  // Every scale moved: the next picture is compared with this one.
                  if (compared == 0) {
                    *before = shot;
                    return "every pane's scale has changed";
                  }
                  return {};
                }),
            "");

  // (C) F8: the week bars, a fifth of the day bars or a few more (weeks
  // with holidays), which fill less than the left half of the main plot.
  ASSERT_EQ(screen.Keys({"F8"}), "");
  KLineState week;
  ASSERT_EQ(AwaitKLine(copper, 10000,
                       [&](const KLineState &k) -> std::string {
                         if (k.period != kWeekPeriod) return "the period is " + std::to_string(k.period);
                         if (k.bars >= day.bars / 5 && k.bars <= day.bars / 4) return {};
                         return std::to_string(k.bars) + " bars for " + std::to_string(day.bars) + " days";
                       },
                       &week),
            "");
  ASSERT_LT(static_cast<double>(week.bars) * week.Pitch(), static_cast<double>(week.PlotWidth()) / 2);
  const long middle = (week.plotLeft + week.plotRight) / 2;
  EXPECT_EQ(screen.AwaitScreen("kl-c-week", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const Rect &p = week.panes[0];
                                 if (CountBodies(shot, scheme_, week.plotLeft + 1, ValueTop(p), middle,
                                                 ValueBottom(p)) == 0)
                                   return "no candles in the left half";
                                 const long right = CountBodies(shot, scheme_, middle, ValueTop(p), week.plotRight,
                                                                ValueBottom(p));
                                 return right == 0 ? std::string()
                                                   : std::to_string(right) + " candle pixels in the right half";
                               }),
            "");

  // Live quotes reach the week's bar: the newest bar changes.
  EXPECT_EQ(AwaitKLine(copper, 30000,
                       [&](const KLineState &k) {
                         return k.Newest() != week.Newest() ? std::string() : "the newest bar is " + k.Newest();
                       }),
            "");

  // (D) KDJ typed: the selected sub pane (the last) shows it; on the screen
  // its title line names another indicator, the volume pane's the same.
  const std::shared_ptr<PixelBuffer> weekShot = Picture("kl-c-week");
  ASSERT_TRUE(weekShot);
  ASSERT_EQ(week.selectedPane, 2);
  ASSERT_EQ(TypeIntoWizard("KDJ"), "");
  KLineState kdj;
  ASSERT_EQ(AwaitKLine(copper, 10000,
                       [](const KLineState &k) {
                         return k.PaneNames() == "K,MA;VOL;KDJ" ? std::string() : "the panes show " + k.PaneNames();
                       },
                       &kdj),
            "");
  ASSERT_EQ(PointerAway(), "");
  const std::vector<COLORREF> volumeName = TitleName(*weekShot, scheme_, TitleLine(week, 1));
  const std::vector<COLORREF> macdName = TitleName(*weekShot, scheme_, TitleLine(week, 2));
  ASSERT_FALSE(volumeName.empty());
  ASSERT_FALSE(macdName.empty());
  EXPECT_EQ(screen.AwaitScreen("kl-d-kdj", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 if (TitleName(shot, scheme_, TitleLine(kdj, 2)) == macdName)
                                   return "pane 2's title line still names MACD";
                                 if (TitleName(shot, scheme_, TitleLine(kdj, 1)) != volumeName)
                                   return "pane 1's title line names another indicator";
                                 return {};
                               }),
            "");

  // (E) A double click on the volume pane: it takes the 40 % the sub panes
  // had. Another on the main pane: the info panel with the cursor
  // bar's values.
  const Rect &volume = kdj.panes[1];
  ASSERT_EQ(DoubleClick((kdj.plotLeft + kdj.plotRight) / 2, (volume.top + volume.bottom) / 2), "");
  KLineState maximised;
  ASSERT_EQ(AwaitKLine(copper, 10000,
                       [&](const KLineState &k) -> std::string {
                         long sum = 0;
                         for (const Rect &p : k.panes) sum += p.Height();
                         if (k.panes.size() != 3 || sum == 0) return "no panes";
                         const double share = static_cast<double>(k.panes[1].Height()) / static_cast<double>(sum);
                         if (std::fabs(share - kMaximisedShare) > 1.0 / static_cast<double>(sum))
                           return "the volume pane takes " + std::to_string(share);
                         // The last pane takes what the others leave: at most a row.
                         return k.panes[2].Height() <= 1 ? std::string() : "the last pane is still shown";
                       },
                       &maximised),
            "");
  EXPECT_EQ(screen.AwaitScreen("kl-e-volume", 10000,
                               [&](const PixelBuffer &shot) {
                                 return LineAcross(shot, maximised, maximised.panes[0].bottom,
                                                   scheme_[kSeparatorColour]);
                               }),
            "");
  const Rect &mainNow = maximised.panes[0];
  ASSERT_GE(maximised.newestX, 0);
  ASSERT_EQ(DoubleClick(maximised.newestX, (mainNow.top + mainNow.bottom) / 2), "");
  KLineState cursor;
  ASSERT_EQ(AwaitKLine(copper, 10000,
                       [](const KLineState &k) { return k.infoPanel.Empty() ? "the info panel is hidden" : ""; },
                       &cursor),
            "");
  EXPECT_EQ(screen.AwaitScreen("kl-e-info", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const std::vector<long> rows = TextRows(shot, cursor.infoPanel);
                                 const long tall = std::count_if(rows.begin(), rows.end(),
                                                                 [](long h) { return h >= kTextRowMin; });
                                 const long flat = static_cast<long>(rows.size()) - tall;
                                 if (tall >= kInfoRowsWithValues && flat == 0) return {};
                                 return "the info panel shows " + std::to_string(tall) + " rows of text and " +
                                        std::to_string(flat) + " of dashes";
                               }),
            "");

  // (F) A share with ex-rights records typed into the wizard: arrowheads on
  // the main pane's bottom edge at the bars of its events, and nowhere else.
  ASSERT_EQ(TypeIntoWizard(kShareCode), "");
  ASSERT_EQ(PointerAway(), "");
  KLineState share;
  ASSERT_EQ(AwaitKLine(kShareCode, 20000,
                       [](const KLineState &k) {
                         return k.bars != 0 && !k.exRightsX.empty() ? std::string() : "no ex-rights bars in sight";
                       },
                       &share),
            "");
  const COLORREF mark = scheme_[kExRightsColour];
  const long edge = share.panes[0].bottom;
  EXPECT_EQ(screen.AwaitScreen("kl-f-exrights", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 for (const long x : share.exRightsX)
                                   if (std::string s = ArrowheadAt(shot, x, edge, mark); !s.empty()) return s;
                                 const std::vector<long> stray =
                                     StrayMarkColumns(shot, share, edge, mark, share.exRightsX);
                                 if (stray.empty()) return {};
                                 return "a mark at x " + std::to_string(stray.front()) + ", by no event bar";
                               }),
            "");
}

}  // namespace kline_scenario

// The intraday chart's interaction for real, through the harness: the
// terminal against the quote-server simulator, whose quote day is cut at
// 10:00 and whose market clock and prices stand still (no steps, no pushes),
// so that two pictures of the same state are alike to the pixel; on the
// virtual screen, logged in through its login panel.
//
// One run opens an index-futures contract's intraday chart through the
// keyboard wizard, zooms the pane to the page and hides the side panel
// (信息窗口), so that the title strip carries the quote line. Then, as a
// user would: the pointer's value and time labels; the cross-hair by a
// double click, stepped by the arrow keys and dropped by Esc; the 商品叠加
// button's 沪深300 with its line, legend and basis bars; the tick-detail
// page (F1) paged and back; the price-volume page (F2); the tick chart
// zoomed to its top; and the pane split dragged in the minute chart.
//
// Each step waits on the state dump, and each picture is taken between two
// snapshots that agree on what it shows; the pictures are kept as artifacts
// (ti-*.png).
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

namespace trend_interaction_scenario {

using harness::ColourAt;
using harness::DumpWindow;
using harness::Hex;
using harness::StateDump;

// Scheme colours of the chart.
constexpr int kBackgroundColour = 1;
constexpr int kFirstOverlayColour = 6;
constexpr int kScaleColour = 12;
constexpr int kFrameColour = 14;
constexpr int kFallingColour = 19;
constexpr int kFlatColour = 20;
constexpr int kRisingColour = 21;
constexpr int kTitleColour = 30;
constexpr int kVolumeColour = 33;
constexpr int kCaptionFillColour = 34;
constexpr int kLargestColour = 38;
constexpr int kPriceColour = 44;
constexpr int kAverageColour = 45;
constexpr int kFigureColour = 48;
constexpr int kOpenInterestColour = 51;
// The read-out labels' fill on a dark background.
constexpr COLORREF kLabelFill = RGB(0, 97, 255);

// The simulator: its quote day cut at 10:00, its clock and prices frozen.
constexpr char kMarketTime[] = "100000";
constexpr char kSecondsPerStep[] = "0";
constexpr char kPushRate[] = "0";
// Index futures trade 09:30-11:30 and 13:00-15:00: 240 minutes.
constexpr int kIndexFuturesMinutes = 240;

constexpr char kIndexFutures[] = "IF";
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kMenuClass[] = "#32768";
constexpr int kTickZoomTop = 5;
// The pane strip's zoom button, from the view's top right corner.
constexpr long kZoomButtonInset = 8;
// The title strip's height, and the tick-detail page's title strip.
constexpr long kTitleHeight = 18;
constexpr long kPageTitleHeight = 18;
// The price-volume page's kind table at its bottom.
constexpr long kKindTableHeight = 127;
// The price table's first column, and the pages of it looked through for
// the largest bucket.
constexpr long kPriceColumnWidth = 80;
constexpr int kMostPricePages = 12;

// ------------------------------------------------------------ the dump

struct Area {
  long left = 0, top = 0, right = 0, bottom = 0;
  long Width() const { return right - left; }
  long Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Holds(long x, long y) const { return left <= x && x < right && top <= y && y < bottom; }
  friend bool operator==(const Area &, const Area &) = default;
};

std::string AreaText(const Area &a) {
  return std::to_string(a.left) + "," + std::to_string(a.top) + "," + std::to_string(a.right) + "," +
         std::to_string(a.bottom);
}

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
  bool crossHair = false;
  long crossX = -1, crossY = -1;
  std::string page;
  long tickPageStart = -1;
  int overlays = 0;
  double zoom = 0;
  long splitY = -1;
  Area chart, plot, overlayButton;
  long legendX = -1;
  Area infoWindow;

  const Area &Newest() const { return priceAreas.back(); }
  // What a picture of the chart shows: the same in two snapshots, and a
  // picture taken between them shows it.
  bool SameView(const TrendState &o) const {
    return instrument == o.instrument && tickMode == o.tickMode && days == o.days && lastMinute == o.lastMinute &&
           pictures == o.pictures && priceAreas == o.priceAreas && volumeBands == o.volumeBands &&
           lineEndX == o.lineEndX && crossHair == o.crossHair && crossX == o.crossX && crossY == o.crossY &&
           page == o.page && tickPageStart == o.tickPageStart && overlays == o.overlays && zoom == o.zoom &&
           splitY == o.splitY && chart == o.chart && plot == o.plot && infoWindow == o.infoWindow;
  }
};

using harness::Split;

bool ReadArea(const std::string &text, Area *a) {
  const std::vector<std::string> n = Split(text, ',');
  if (n.size() != 4) return false;
  *a = Area{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
  return true;
}

bool ReadAreas(const std::string &text, std::vector<Area> *areas) {
  for (const std::string &one : Split(text, ';')) {
    areas->emplace_back();
    if (!ReadArea(one, &areas->back())) return false;
  }
  return true;
}

bool ReadTrend(const std::vector<std::string> &f, TrendState *t) {
  if (f.size() != 25) return false;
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
  t->crossHair = f[13] == "1";
  const std::vector<std::string> cross = Split(f[14], ',');
  if (cross.size() != 2) return false;
  t->crossX = std::atol(cross[0].c_str());
  t->crossY = std::atol(cross[1].c_str());
  t->page = f[15];
  t->tickPageStart = std::atol(f[16].c_str());
  t->overlays = std::atoi(f[17].c_str());
  t->zoom = std::atof(f[18].c_str());
  t->splitY = std::atol(f[19].c_str());
  t->legendX = std::atol(f[23].c_str());
  return ReadArea(f[20], &t->chart) && ReadArea(f[21], &t->plot) && ReadArea(f[22], &t->overlayButton) &&
         ReadArea(f[24], &t->infoWindow);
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
    if (!ReadTrend(f, &t)) return "a trend record of " + std::to_string(f.size()) + " fields";
    if (t.instrument == dump.active->instrument) *out = t, ++found;
  }
  if (found == 0) return "no trend record of the active pane";
  if (found > 1) return "several intraday charts show " + dump.active->instrument;
  return out->priceAreas.empty() || out->Newest().Empty() ? "the chart is not laid out" : "";
}

// "" when the intraday chart of the instrument hides its side panel (the
// "chart" record: kind, instrument, panel shown, ...).
std::string PanelHidden(const StateDump &dump, const std::string &instrument) {
  for (const std::vector<std::string> &f : dump.Records("chart"))
    if (f.size() >= 4 && f[1] == std::to_string(kViewTrend) && f[2] == instrument)
      return f[3] == "0" ? "" : "the side panel is still shown";
  return "no chart record of " + instrument;
}

bool MenuShown(const StateDump &dump) {
  const DumpWindow *menu = dump.FindWindow(kMenuClass);
  return menu != nullptr && menu->visible;
}

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// ------------------------------------------------------------ the screen

using Scheme = harness::SchemeColours;

long CountColour(const PixelBuffer &shot, const Area &a, COLORREF colour) {
  long n = 0;
  for (long y = a.top; y < a.bottom; ++y)
    for (long x = a.left; x < a.right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

// The smallest area holding every pixel of the colour in `a`; empty when
// there is none.
Area ColourBox(const PixelBuffer &shot, const Area &a, COLORREF colour) {
  Area box{a.right, a.bottom, a.left, a.top};
  for (long y = a.top; y < a.bottom; ++y)
    for (long x = a.left; x < a.right; ++x)
      if (ColourAt(shot, x, y) == colour) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.Empty() ? Area{} : box;
}

// Columns of `a` (widened by three either side) that take the colour on at
// least 80 % of its rows.
std::vector<long> LineColumns(const PixelBuffer &shot, const Area &a, COLORREF colour) {
  std::vector<long> columns;
  for (long x = a.left - 3; x < a.right + 3; ++x)
    if (10 * CountColour(shot, Area{x, a.top, x + 1, a.bottom}, colour) >= 8 * a.Height()) columns.push_back(x);
  return columns;
}

// Rows of `a` (widened by three above and below) that take the colour on at
// least 80 % of its columns.
std::vector<long> LineRows(const PixelBuffer &shot, const Area &a, COLORREF colour) {
  std::vector<long> rows;
  for (long y = a.top - 3; y < a.bottom + 3; ++y)
    if (10 * CountColour(shot, Area{a.left, y, a.right, y + 1}, colour) >= 8 * a.Width()) rows.push_back(y);
  return rows;
}

// The pixels of `a` (outside `skip`) that differ between two pictures.
struct Difference {
  std::vector<long> columns;  // columns where at least 90 % of the rows differ
  std::vector<long> rows;     // rows where at least 90 % of the columns differ
  long pixels = 0;
  long strays = 0;  // differing pixels on none of those rows and columns
};

Difference Compare(const PixelBuffer &a, const PixelBuffer &b, const Area &area, const Area &skip) {
  Difference d;
  const auto differs = [&](long x, long y) { return !skip.Holds(x, y) && ColourAt(a, x, y) != ColourAt(b, x, y); };
  for (long x = area.left; x < area.right; ++x) {
    long n = 0;
    for (long y = area.top; y < area.bottom; ++y) n += differs(x, y);
    if (10 * n >= 9 * area.Height()) d.columns.push_back(x);
  }
  for (long y = area.top; y < area.bottom; ++y) {
    long n = 0;
    for (long x = area.left; x < area.right; ++x) n += differs(x, y);
    if (10 * n >= 9 * area.Width()) d.rows.push_back(y);
  }
  for (long y = area.top; y < area.bottom; ++y)
    for (long x = area.left; x < area.right; ++x) {
      if (!differs(x, y)) continue;
      ++d.pixels;
      const bool onLine = std::find(d.columns.begin(), d.columns.end(), x) != d.columns.end() ||
                          std::find(d.rows.begin(), d.rows.end(), y) != d.rows.end();
      d.strays += !onLine;
    }
  return d;
}

std::string Numbers(const std::vector<long> &values) {
  std::string text;
  for (const long v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
  return "[" + text + "]";
}

// Whether two pictures agree on every pixel of `a`.
bool SameArea(const PixelBuffer &a, const PixelBuffer &b, const Area &area) {
  for (long y = area.top; y < area.bottom; ++y)
    for (long x = area.left; x < area.right; ++x)
      if (ColourAt(a, x, y) != ColourAt(b, x, y)) return false;
  return true;
}

// ------------------------------------------------------------ the scenario

class TrendInteractionScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = kMarketTime;
    options.secondsPerStep = kSecondsPerStep;
    options.pushRate = kPushRate;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  void TearDown() override {
    // A pop-up menu left open by a failed step is closed before the
    // terminal ends; a failed run shows the end of the terminal's log.
    if (!terminal_ || !session_) return;
    if (HasFailure()) {
      const std::string log = terminal_->Log();
      std::cerr << "terminal log (end):\n" << log.substr(log.size() > 4000 ? log.size() - 4000 : 0) << "\n";
    }
    StateDump dump;
    if (terminal_->AwaitDump(2000, [](const StateDump &d) { return MenuShown(d) ? "" : "no menu"; }, &dump).empty())
      static_cast<void>(session_->Display().Keys({"Escape", "Escape"}));
  }

  // Waits until the active pane is the intraday chart of the contract that
  // passes `check`; its record in *out.
  std::string AwaitTrend(int timeoutMs, const std::function<std::string(const TrendState &)> &check,
                         TrendState *out = nullptr) {
    return terminal_->AwaitDump(timeoutMs, [&](const StateDump &d) -> std::string {
      TrendState t;
      if (std::string s = ActiveTrend(d, contract_, &t); !s.empty()) return s;
      if (std::string s = check(t); !s.empty()) return s;
      if (out != nullptr) *out = t;
      return {};
    });
  }

  // Pictures into <artifacts>/<name>.png, each between two snapshots of the
  // chart that pass `ready` and agree on what it shows, until `check`
  // passes with the picture and that chart's record. The picture that
  // passed in *shot.
  std::string AwaitPicture(const std::string &name, int timeoutMs,
                           const std::function<std::string(const TrendState &)> &ready,
                           const std::function<std::string(const PixelBuffer &, const TrendState &)> &check,
                           TrendState *out = nullptr, std::shared_ptr<PixelBuffer> *shot = nullptr) {
    const double until = Now() + timeoutMs / 1000.0;
    const std::filesystem::path png = harness::ArtifactFolder() / (name + ".png");
    std::string failed = "no picture taken";
    while (Now() < until) {
      TrendState before, after;
      // What `ready` waits for may take the whole time.
      const int left = std::max(5000, static_cast<int>((until - Now()) * 1000));
      if (std::string s = AwaitTrend(left, ready, &before); !s.empty()) return s;
      const std::shared_ptr<PixelBuffer> taken = session_->Display().Shot(png);
      if (!taken) return "no screenshot";
      if (std::string s = AwaitTrend(5000, ready, &after); !s.empty()) return s;
      if (!before.SameView(after)) {
        failed = "the chart changed while the picture was taken";
        continue;
      }
      failed = check(*taken, after);
      if (failed.empty()) {
        if (out != nullptr) *out = after;
        if (shot != nullptr) *shot = taken;
        return {};
      }
      usleep(200000);
    }
    return name + ": " + failed;
  }

  // The price-volume page: bars of both sides, the kind table at the
  // bottom, and where a figure of the largest buckets' colour shows (ties
  // share it), it stands on the rows whose bars reach furthest, below the
  // caption row (whose 最活跃 has the same colour), and every such row has
  // one. *largest: whether such a figure shows on this page.
  std::string CheckPricePage(const PixelBuffer &shot, const TrendState &s, bool *largest) const {
    const Area page{s.chart.left, s.chart.top + kPageTitleHeight, s.chart.right, s.chart.bottom};
    for (const int c : {kFallingColour, kRisingColour})
      if (CountColour(shot, page, scheme_[c]) < 20) return "no bars in COLOR" + std::to_string(c);
    const Area kinds{page.left, page.bottom - kKindTableHeight, page.right, page.bottom};
    if (CountColour(shot, kinds, scheme_[kFigureColour]) < 50) return "no kind table at the bottom";
    const Area table{page.left, page.top, page.right, page.bottom - kKindTableHeight};
    std::vector<long> barEnds, figureRows;
    long longest = 0;
    for (long y = table.top; y < table.bottom; ++y) {
      const Area row{table.left, y, table.right, y + 1};
      long end = 0;
      for (const int c : {kFallingColour, kRisingColour}) end = std::max(end, ColourBox(shot, row, scheme_[c]).right);
      barEnds.push_back(end);
      longest = std::max(longest, end);
      if (CountColour(shot, row, scheme_[kCaptionFillColour]) == 0 && CountColour(shot, row, scheme_[kLargestColour]) > 0)
        figureRows.push_back(y);
    }
    *largest = !figureRows.empty();
    if (figureRows.empty()) return {};
    for (const long y : figureRows) {
      bool longestNear = false;
      for (long k = std::max(table.top, y - 4); k <= std::min(table.bottom - 1, y + 4); ++k)
        longestNear = longestNear || barEnds[static_cast<size_t>(k - table.top)] == longest;
      if (!longestNear) return "a figure of the largest colour at y " + std::to_string(y) + " beside a shorter bar";
    }
    for (long y = table.top; y < table.bottom; ++y) {
      if (barEnds[static_cast<size_t>(y - table.top)] != longest) continue;
      if (std::none_of(figureRows.begin(), figureRows.end(), [&](long f) { return std::labs(f - y) <= 8; }))
        return "the longest bar at y " + std::to_string(y) + " has no figure of the largest colour";
    }
    return {};
  }

  // The chart's pop-up menu by a right click into the margin left of the
  // plot (where the pointer shows no read-out); then `keys`, and the menu
  // gone.
  std::string ThroughMenu(const TrendState &t, const std::vector<std::string> &keys) {
    const harness::XDisplay &screen = session_->Display();
    const int x = static_cast<int>((t.chart.left + t.plot.left) / 2);
    if (std::string s = screen.Click(x, static_cast<int>((t.plot.top + t.plot.bottom) / 2), 3); !s.empty()) return s;
    if (std::string s = terminal_->AwaitDump(10000, [](const StateDump &d) { return MenuShown(d) ? "" : "no menu shown"; });
        !s.empty())
      return s;
    if (std::string s = screen.Keys(keys); !s.empty()) return s;
    if (std::string s = PointerAway(); !s.empty()) return s;
    return terminal_->AwaitDump(10000, [](const StateDump &d) { return MenuShown(d) ? "the menu is still shown" : ""; });
  }

  // Types the text, which opens the keyboard wizard, and takes its first row
  // with Enter: a chart of a contract whose code starts with the text.
  std::string ChooseInWizard(const std::string &text, StateDump *dump) {
    const harness::XDisplay &screen = session_->Display();
    std::string failed = screen.Type(text);
    if (failed.empty()) failed = terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption));
    if (failed.empty()) failed = screen.Keys({"Return"});
    if (!failed.empty()) return failed;
    return terminal_->AwaitDump(
        20000,
        [&](const StateDump &d) -> std::string {
          if (!harness::HidesWindow(kWizardCaption)(d).empty()) return "the wizard is still shown";
          if (!d.active || !StartsWithNoCase(CodeOf(d.active->instrument), text)) return "no chart of " + text;
          if (d.active->kind == kViewTrend || d.active->kind == kViewKLine) return {};
          return "the active pane is of kind " + std::to_string(d.active->kind);
        },
        dump);
  }

  // Puts the pointer over the status bar, off the chart (without --sync,
  // which waits for a move that does not come when the pointer is there).
  std::string PointerAway() { return session_->Display().XDoTool({"mousemove", "640", "795"}); }

  // Puts the pointer at (x, y) and waits until the chart's read-out stands
  // there.
  std::string PointerTo(long x, long y) {
    if (std::string s = session_->Display().XDoTool({"mousemove", std::to_string(x), std::to_string(y)}); !s.empty())
      return s;
    return AwaitTrend(10000, [&](const TrendState &t) -> std::string {
      if (t.crossX == x && t.crossY == y) return {};
      return "the read-out stands at " + std::to_string(t.crossX) + "," + std::to_string(t.crossY);
    });
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  Scheme scheme_;
  std::string contract_ = kIndexFutures;
};

// ------------------------------------------------------------ the checks

// The title strip right of the title: the quote line's words in the title
// colour and its prices in price colours.
std::string QuoteLine(const PixelBuffer &shot, const TrendState &t, const Scheme &scheme) {
  const long right = t.overlayButton.Empty() ? t.chart.right : t.overlayButton.left;
  const Area strip{t.legendX, t.chart.top, right, t.chart.top + kTitleHeight};
  if (strip.Empty()) return "no room for the quote line: " + AreaText(strip);
  const long words = CountColour(shot, strip, scheme[kTitleColour]);
  long prices = 0;
  for (const int c : {kFallingColour, kFlatColour, kRisingColour}) prices += CountColour(shot, strip, scheme[c]);
  if (words < 20 || prices < 20)
    return "the quote line shows " + std::to_string(words) + " pixels of words and " + std::to_string(prices) +
           " of prices";
  return {};
}

// The two labels of the read-out at (x, y): the value label in the right
// margin with its lower edge at y, the time label under the plot at x; no
// other label pixel in the margin or under the plot.
std::string ReadOutLabels(const PixelBuffer &shot, const TrendState &t, long x, long y) {
  const Area margin{t.plot.right, t.chart.top + kTitleHeight, t.chart.right, t.plot.bottom};
  const Area value = ColourBox(shot, margin, kLabelFill);
  if (value.Empty()) return "no value label in the right margin " + AreaText(margin);
  // The fill ends inside the label's one-pixel frame, whose last row is
  // the one above the pointer.
  if (value.bottom < y - 2 || value.bottom > y)
    return "the value label's fill is " + AreaText(value) + ", the pointer at y " + std::to_string(y);
  if (value.Height() > 30 || value.Width() > 80) return "more than one value label: " + AreaText(value);
  const Area axis{t.chart.left, t.plot.bottom, t.chart.right, t.chart.bottom};
  const Area time = ColourBox(shot, axis, kLabelFill);
  if (time.Empty()) return "no time label under the plot";
  if (time.left < x || time.left > x + 2)
    return "the time label's fill is " + AreaText(time) + ", the pointer at x " + std::to_string(x);
  if (time.Height() > 30 || time.Width() > 80) return "more than one time label: " + AreaText(time);
  return {};
}

// Beside the plot nothing but the two labels (with their one-pixel frames)
// differs from the picture without a read-out: no earlier label is left.
std::string NoOtherLabels(const PixelBuffer &shot, const PixelBuffer &plain, const TrendState &t) {
  const Area margin{t.plot.right, t.chart.top + kTitleHeight, t.chart.right, t.plot.bottom};
  const Area axis{t.chart.left, t.plot.bottom, t.chart.right, t.chart.bottom};
  for (const Area &band : {margin, axis}) {
    const Area fill = ColourBox(shot, band, kLabelFill);
    const Area label{fill.left - 1, fill.top - 1, fill.right + 1, fill.bottom + 1};
    for (long y = band.top; y < band.bottom; ++y)
      for (long x = band.left; x < band.right; ++x)
        if (!label.Holds(x, y) && ColourAt(shot, x, y) != ColourAt(plain, x, y))
          return "the pixel at " + std::to_string(x) + "," + std::to_string(y) + " differs beside the label " +
                 AreaText(label);
  }
  return {};
}

// Inside the plot (but the info window) exactly the cross-hair's row and
// column differ from the picture without it.
std::string CrossHairOnly(const PixelBuffer &shot, const PixelBuffer &plain, const TrendState &t, long x, long y) {
  const Difference d = Compare(shot, plain, t.plot, t.infoWindow);
  if (d.columns != std::vector<long>{x} || d.rows != std::vector<long>{y} || d.strays != 0)
    return "columns " + Numbers(d.columns) + " and rows " + Numbers(d.rows) + " differ (" + std::to_string(d.strays) +
           " other pixels), the cross-hair at " + std::to_string(x) + "," + std::to_string(y);
  return {};
}

// The frame lines left and right of the price area: W, the plot's width
// the minutes share.
std::string FrameWidth(const PixelBuffer &shot, const TrendState &t, COLORREF frame, long *left, long *width) {
  const Area &a = t.Newest();
  const std::vector<long> lefts = LineColumns(shot, Area{a.left, a.top, a.left + 1, a.bottom}, frame);
  const std::vector<long> rights = LineColumns(shot, Area{a.right - 1, a.top, a.right, a.bottom}, frame);
  if (lefts.empty() || rights.empty())
    return "frame lines at " + Numbers(lefts) + " and " + Numbers(rights) + " near " + AreaText(a);
  *left = lefts.back();
  *width = rights.front() - lefts.back();
  return {};
}

TEST_F(TrendInteractionScenarioTest, ReadOutCrossHairOverlayPagesZoomAndSplit) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  // The frame lines and the first overlay's line and legend are found by the
  // scheme's own colours.
  ASSERT_EQ(scheme_.Apart(kFrameColour, {kBackgroundColour, kScaleColour, kFallingColour, kFlatColour, kRisingColour,
                                         kTitleColour, kCaptionFillColour, kLargestColour, kFigureColour,
                                         kPriceColour, kAverageColour}),
            "");
  ASSERT_EQ(scheme_.Apart(kFirstOverlayColour, {kBackgroundColour, kScaleColour, kFrameColour, kFallingColour,
                                                kFlatColour, kRisingColour, kTitleColour, kVolumeColour,
                                                kPriceColour, kAverageColour, kOpenInterestColour}),
            "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  ASSERT_EQ(harness::ForgetQuoteDayCaches(tree), "");
  terminal_ = session_->StartTerminal("trendinteraction");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("ti-0-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");
  const RECT view = start_.ViewOnScreen(0);
  const COLORREF frame = scheme_[kFrameColour];

  // The index-futures contract from the keyboard wizard in the quote
  // table's place (F5 when a K-line chart came, 变换画面 分时图 when the tick
  // chart came), zoomed to the page, its side panel hidden by 信息窗口.
  ASSERT_EQ(ChooseInWizard(kIndexFutures, &dump), "");
  contract_ = CodeOf(dump.active->instrument);
  if (dump.active->kind == kViewKLine) {
    ASSERT_EQ(screen.Keys({"F5"}), "");
  }
  TrendState t;
  ASSERT_EQ(AwaitTrend(20000, [](const TrendState &) { return std::string(); }, &t), "");
  if (t.tickMode) {
    ASSERT_EQ(ThroughMenu(t, {"g", "m"}), "");
  }
  ASSERT_EQ(AwaitTrend(20000, [](const TrendState &s) { return !s.tickMode && s.lastMinute >= 0 ? "" : "no minute points"; },
                       &t),
            "");
  const long openedHeight = t.plot.Height();
  ASSERT_EQ(screen.Click(static_cast<int>(view.right - kZoomButtonInset), static_cast<int>(view.top + kZoomButtonInset)),
            "");
  ASSERT_EQ(AwaitTrend(10000, [&](const TrendState &s) { return s.plot.Height() > openedHeight + 100 ? "" : "not zoomed"; },
                       &t),
            "");
  const std::string instrument = dump.active->instrument;
  ASSERT_EQ(ThroughMenu(t, {"Up", "Up", "Up", "Up", "Up", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [&](const StateDump &d) { return PanelHidden(d, instrument); }), "");

  // (1) Today's minute chart alone, the quote line on the title strip.
  const auto plainChart = [](const TrendState &s) -> std::string {
    if (s.tickMode || s.days != 1 || s.page != "chart") return "not today's minute chart";
    if (s.crossHair || s.overlays != 0) return "a cross-hair or an overlay";
    if (s.lastMinute < 0 || s.lineEndX < 0) return "no minute points";
    return {};
  };
  TrendState plain;
  std::shared_ptr<PixelBuffer> plainShot;
  ASSERT_EQ(AwaitPicture(
                "ti-1-chart", 20000,
                plainChart,
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  if (!ColourBox(shot, s.chart, kLabelFill).Empty()) return "a read-out label is shown";
                  return QuoteLine(shot, s, scheme_);
                },
                &plain,
                &plainShot),
            "");
  long frameLeft = 0, width = 0;
  ASSERT_EQ(FrameWidth(*plainShot, plain, frame, &frameLeft, &width), "");
  const double minuteWidth = static_cast<double>(width) / kIndexFuturesMinutes;

  // (2) The pointer in the price pane over the tenth minute: its value and
  // time labels; moved on, the old ones are gone.
  const Area &price = plain.Newest();
  const long x1 = frameLeft + std::lround(10 * minuteWidth);
  const long y1 = price.top + price.Height() / 3;
  ASSERT_EQ(PointerTo(x1, y1), "");
  EXPECT_EQ(AwaitPicture(
                "ti-2-labels", 10000, [](const TrendState &) { return std::string(); },
                [&](const PixelBuffer &shot, const TrendState &s) {
                  if (std::string why = ReadOutLabels(shot, s, x1, y1); !why.empty()) return why;
                  return NoOtherLabels(shot, *plainShot, s);
                }),
            "");
  const long x2 = x1 + 60, y2 = y1 + 50;
  ASSERT_EQ(PointerTo(x2, y2), "");
  EXPECT_EQ(AwaitPicture(
                "ti-2-moved", 10000, [](const TrendState &) { return std::string(); },
                [&](const PixelBuffer &shot, const TrendState &s) {
                  if (std::string why = ReadOutLabels(shot, s, x2, y2); !why.empty()) return why;
                  return NoOtherLabels(shot, *plainShot, s);
                }),
            "");

  // (3) A double click and a one-pixel move: the cross-hair at the pointer,
  // the info window at the chart's left; five steps right move it by five
  // minutes; Esc leaves the chart as it was.
  ASSERT_EQ(screen.XDoTool({"click", "--repeat", "2", "--delay", "80", "1"}), "");
  ASSERT_EQ(AwaitTrend(10000, [](const TrendState &s) { return s.crossHair ? "" : "no cross-hair"; }), "");
  ASSERT_EQ(PointerTo(x2 + 1, y2), "");
  TrendState crossed;
  EXPECT_EQ(AwaitPicture(
                "ti-3-cross", 10000, [](const TrendState &s) { return s.crossHair ? "" : "no cross-hair"; },
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  if (s.infoWindow.Empty()) return "no info window";
                  if (std::labs(s.infoWindow.left - s.chart.left) > 2)
                    return "the info window stands at " + AreaText(s.infoWindow) + ", the chart at " + AreaText(s.chart);
                  if (std::string why = CrossHairOnly(shot, *plainShot, s, x2 + 1, y2); !why.empty()) return why;
                  if (std::string why = ReadOutLabels(shot, s, x2 + 1, y2); !why.empty()) return why;
                  return NoOtherLabels(shot, *plainShot, s);
                },
                &crossed),
            "");
  ASSERT_EQ(screen.Keys({"Right", "Right", "Right", "Right", "Right"}), "");
  const long stepped = x2 + 1 + std::lround(5 * minuteWidth);
  EXPECT_EQ(AwaitPicture(
                "ti-3-right", 10000,
                [&](const TrendState &s) -> std::string {
                  if (!s.crossHair) return "no cross-hair";
                  return std::fabs(static_cast<double>(s.crossX - stepped)) <= minuteWidth + 1
                             ? ""
                             : "the cross-hair stands at x " + std::to_string(s.crossX) + ", five minutes on is " +
                                   std::to_string(stepped);
                },
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  const Difference d = Compare(shot, *plainShot, s.plot, s.infoWindow);
                  if (d.columns.size() != 1) return "columns " + Numbers(d.columns) + " differ";
                  if (std::fabs(static_cast<double>(d.columns[0] - (x2 + 1)) - 5 * minuteWidth) > minuteWidth)
                    return "the cross-hair moved from " + std::to_string(x2 + 1) + " to " +
                           std::to_string(d.columns[0]) + ", five minutes are " + std::to_string(5 * minuteWidth);
                  return {};
                }),
            "");
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  EXPECT_EQ(AwaitPicture(
                "ti-3-dropped", 10000,
                [](const TrendState &s) -> std::string {
                  if (s.crossHair || !s.infoWindow.Empty()) return "the cross-hair or the info window is still there";
                  return {};
                },
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  return SameArea(shot, *plainShot, s.chart) ? "" : "the chart differs from the first picture";
                }),
            "");

  // (4) The 商品叠加 button's first item, 沪深300: its line, the legend
  // after the quote line, the basis bars from the reference line.
  ASSERT_EQ(AwaitTrend(10000, [](const TrendState &s) { return s.overlayButton.Empty() ? "no 商品叠加 button" : ""; }, &t),
            "");
  ASSERT_EQ(screen.Click(static_cast<int>((t.overlayButton.left + t.overlayButton.right) / 2),
                         static_cast<int>((t.overlayButton.top + t.overlayButton.bottom) / 2)),
            "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) { return MenuShown(d) ? "" : "no menu shown"; }), "");
  ASSERT_EQ(screen.Keys({"Down", "Return"}), "");
  ASSERT_EQ(PointerAway(), "");
  EXPECT_EQ(AwaitPicture(
                "ti-4-overlay", 20000,
                [](const TrendState &s) -> std::string {
                  if (s.overlays != 1) return std::to_string(s.overlays) + " overlays";
                  if (s.leadBaseY < 0 || s.referenceY < 0) return "no basis bars or no reference line";
                  if (std::labs(s.leadBaseY - s.referenceY) > 1)
                    return "the basis bars start at y " + std::to_string(s.leadBaseY) + ", the reference line is at " +
                           std::to_string(s.referenceY);
                  return {};
                },
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  const COLORREF overlay = scheme_[kFirstOverlayColour];
                  if (CountColour(shot, s.Newest(), overlay) < 20) return "no overlay line";
                  const Area strip{s.legendX, s.chart.top, s.chart.right, s.chart.top + kTitleHeight};
                  const Area legend = ColourBox(shot, strip, overlay);
                  // "[沪深300 价差:" and "]" around the spread: wider than the
                  // six characters of the name.
                  if (legend.Width() < 60) return "the overlay's legend is " + AreaText(legend);
                  if (CountColour(shot, Area{legend.left - 30, strip.top, legend.left, strip.bottom},
                                  scheme_[kTitleColour]) < 10)
                    return "no 叠加 before the legend at x " + std::to_string(legend.left);
                  long bars = 0;
                  for (long x = s.plot.left; x < s.plot.right; ++x)
                    for (const int c : {kRisingColour, kFallingColour})
                      if (CountColour(shot, Area{x, s.leadBaseY - 1, x + 1, s.leadBaseY + 2}, scheme_[c]) > 0) {
                        ++bars;
                        break;
                      }
                  return bars >= 10 ? "" : "basis bars from the reference line in " + std::to_string(bars) + " columns";
                }),
            "");

  // (5) F1, the tick-detail page: its group lines over the body; PageUp
  // shows earlier trades, End the last page again.
  ASSERT_EQ(screen.Keys({"F1"}), "");
  const auto tickPage = [](long start) {
    return [start](const TrendState &s) -> std::string {
      if (s.page != "ticks") return "the page is " + s.page;
      if ((start < 0) != (s.tickPageStart < 0)) return "the page starts at trade " + std::to_string(s.tickPageStart);
      return {};
    };
  };
  const auto groupLines = [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
    const Area body{s.chart.left, s.chart.top + kPageTitleHeight + 4, s.chart.right, s.chart.bottom - 4};
    const std::vector<long> columns = LineColumns(shot, body, frame);
    if (columns.size() < 2) return "the body's group lines are at " + Numbers(columns);
    return {};
  };
  TrendState zoomedPage;
  std::shared_ptr<PixelBuffer> zoomedShot;
  EXPECT_EQ(AwaitPicture("ti-5-ticks", 10000, tickPage(-1), groupLines, &zoomedPage, &zoomedShot), "");
  // The zoomed page holds every trade of the half hour: F7 gives the pane
  // its place on the page back, where they take more than a page.
  ASSERT_EQ(screen.Keys({"F7"}), "");
  std::shared_ptr<PixelBuffer> lastPage;
  EXPECT_EQ(AwaitPicture(
                "ti-5-ticks-in-place", 10000,
                [&](const TrendState &s) -> std::string {
                  if (std::string why = tickPage(-1)(s); !why.empty()) return why;
                  return s.chart.Height() < zoomedPage.chart.Height() ? "" : "the pane is still zoomed";
                },
                // The dump can tell the pane's new place before the screen
                // shows it: the zoomed page's rows must be gone.
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  if (zoomedShot && SameArea(shot, *zoomedShot, s.chart)) return "the screen still shows the zoomed page";
                  return groupLines(shot, s);
                },
                nullptr, &lastPage),
            "");
  ASSERT_EQ(screen.Keys({"Prior"}), "");
  EXPECT_EQ(AwaitPicture("ti-5-earlier", 10000, tickPage(0),
                         [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                           if (std::string why = groupLines(shot, s); !why.empty()) return why;
                           return lastPage && SameArea(shot, *lastPage, s.chart) ? "the rows have not changed" : "";
                         }),
            "");
  ASSERT_EQ(screen.Keys({"End"}), "");
  EXPECT_EQ(AwaitPicture("ti-5-last", 10000, tickPage(-1),
                         [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                           return lastPage && SameArea(shot, *lastPage, s.chart) ? "" : "not the last page's rows";
                         }),
            "");
  ASSERT_EQ(screen.Keys({"F7"}), "");
  ASSERT_EQ(AwaitTrend(10000,
                       [&](const TrendState &s) {
                         return s.chart == zoomedPage.chart ? "" : "the pane is not zoomed again: " + AreaText(s.chart);
                       }),
            "");

  // (6) Esc, F2: the price-volume page with bars of both sides, the figure
  // of the largest bucket (of each, when several tie) in its own colour, the
  // kind table at the bottom. The table opens on its last row; the largest
  // bucket may lie pages above it, as many as the day's trades make, so
  // Page Up until its figure shows.
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  ASSERT_EQ(AwaitTrend(10000, [](const TrendState &s) { return s.page == "chart" ? "" : "the page is " + s.page; }), "");
  ASSERT_EQ(screen.Keys({"F2"}), "");
  const auto pricePage = [](const TrendState &s) { return s.page == "prices" ? "" : "the page is " + s.page; };
  std::shared_ptr<PixelBuffer> pricesShot;
  bool largestShown = false;
  for (int pageUp = 0; pageUp < kMostPricePages && !largestShown; ++pageUp) {
    if (pageUp > 0) {
      ASSERT_EQ(screen.Keys({"Prior"}), "");
    }
    const std::shared_ptr<PixelBuffer> previous = pricesShot;
    ASSERT_EQ(AwaitPicture(
                  "ti-6-prices", 10000, pricePage,
                  [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                    // The price column tells a page from the one before.
                    const Area prices{s.chart.left, s.chart.top + kPageTitleHeight, s.chart.left + kPriceColumnWidth,
                                      s.chart.bottom - kKindTableHeight};
                    if (previous && SameArea(shot, *previous, prices)) return "the rows have not changed";
                    return CheckPricePage(shot, s, &largestShown);
                  },
                  nullptr, &pricesShot),
              "");
  }
  EXPECT_TRUE(largestShown) << "no figure of the largest bucket in " << kMostPricePages << " pages";

  // (7) Esc, 变换画面 闪电图: Up zooms the tick chart to its top; another
  // Up changes nothing (Down then comes one below the top).
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  ASSERT_EQ(AwaitTrend(10000, [](const TrendState &s) { return s.page == "chart" ? "" : "the page is " + s.page; }, &t),
            "");
  ASSERT_EQ(ThroughMenu(t, {"g", "Down", "Down", "Return"}), "");
  ASSERT_EQ(AwaitTrend(10000, [](const TrendState &s) { return s.tickMode ? "" : "not the tick chart"; }, &t), "");
  ASSERT_EQ(screen.Keys({"Up"}), "");
  const auto zoomed = [](double zoom) {
    return [zoom](const TrendState &s) -> std::string {
      if (!s.tickMode) return "not the tick chart";
      return s.zoom == zoom ? "" : "the zoom is " + std::to_string(s.zoom);
    };
  };
  std::shared_ptr<PixelBuffer> top;
  EXPECT_EQ(AwaitPicture("ti-7-top", 10000, zoomed(kTickZoomTop),
                         [](const PixelBuffer &, const TrendState &) { return std::string(); }, nullptr, &top),
            "");
  ASSERT_EQ(screen.Keys({"Up", "Down"}), "");
  EXPECT_EQ(AwaitTrend(10000, zoomed(kTickZoomTop - 1)), "");
  ASSERT_EQ(screen.Keys({"Up"}), "");
  EXPECT_EQ(AwaitPicture("ti-7-top-again", 10000, zoomed(kTickZoomTop),
                         [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                           return top && SameArea(shot, *top, s.chart) ? "" : "the chart differs from the first top";
                         }),
            "");

  // (8) Back in 分时图, the split's two-pixel border dragged to a third of
  // the plot's height.
  ASSERT_EQ(ThroughMenu(t, {"g", "m"}), "");
  TrendState minute;
  std::shared_ptr<PixelBuffer> before;
  ASSERT_EQ(AwaitPicture(
                "ti-8-before", 10000,
                [](const TrendState &s) -> std::string {
                  if (s.tickMode) return "still the tick chart";
                  return s.splitY >= 0 ? "" : "no split";
                },
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  const std::vector<long> rows =
                      LineRows(shot, Area{s.plot.left, s.splitY, s.plot.right, s.splitY + 1}, frame);
                  if (rows.size() < 2)
                    return "the split's border at y " + std::to_string(s.splitY) + " is on rows " + Numbers(rows);
                  return {};
                },
                &minute, &before),
            "");
  const std::vector<long> border =
      LineRows(*before, Area{minute.plot.left, minute.splitY, minute.plot.right, minute.splitY + 1}, frame);
  const long dragX = (minute.plot.left + minute.plot.right) / 2;
  const long target = minute.plot.top + minute.plot.Height() / 3;
  ASSERT_EQ(screen.XDoTool({"mousemove", std::to_string(dragX), std::to_string(border.front()), "sleep", "0.2",
                            "mousedown", "1", "sleep", "0.2", "mousemove", std::to_string(dragX),
                            std::to_string((border.front() + target) / 2), "sleep", "0.2", "mousemove",
                            std::to_string(dragX), std::to_string(target), "sleep", "0.2", "mouseup", "1"}),
            "");
  ASSERT_EQ(PointerAway(), "");
  EXPECT_EQ(AwaitPicture(
                "ti-8-split", 10000,
                [&](const TrendState &s) -> std::string {
                  if (s.tickMode) return "the tick chart";
                  return std::labs(s.splitY - target) <= 2
                             ? ""
                             : "the split is at y " + std::to_string(s.splitY) + ", dragged to " + std::to_string(target);
                },
                [&](const PixelBuffer &shot, const TrendState &s) -> std::string {
                  const std::vector<long> rows = LineRows(shot, Area{s.plot.left, target, s.plot.right, target + 1}, frame);
                  if (rows.empty() || std::labs(rows.front() - target) > 2)
                    return "the border near y " + std::to_string(target) + " is on rows " + Numbers(rows);
                  return {};
                }),
            "");
}

}  // namespace trend_interaction_scenario

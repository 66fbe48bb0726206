// Drawing on the K-line chart and working it with the mouse and keys, for
// real: the terminal against the quote-server simulator (its quote day cut
// at 10:00, no quotes pushed, so that the picture stands still between two
// shots), on the virtual screen, on a run tree of its own (the drawings go
// to the user folder's linerec.dat).
//
// One run opens a copper contract's day chart and walks it:
//   A. Alt+F12 shows the drawing palette; 两点线段 and presses on two bars
//      put a segment between their columns, in the colour the figure shows
//      over the background, and linerec.dat holds it under the chart's key.
//   B. After a restart and a new login the same chart shows the segment
//      between the same columns.
//   C. The delete tool on the segment takes it away, and its key leaves
//      the file.
//   D. A drag of the time axis to the right fills the plot's empty right
//      part with candles; Up four times shows fewer, wider candles.
//   E. A dragged zone and 区间放大 spread its bars over the plot; another
//      zone and 区间统计 shade the zone while the dialog shows (each pixel
//      of the shaded rectangle blended at alpha 85 over the one before),
//      and closing the dialog brings the pixels back.
//   F. Ctrl+O, the instrument picker and an instrument typed into its
//      keyboard wizard overlay that instrument's candles in COLOR05 on the
//      main pane; Esc removes them.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (kd-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/Techfm/TechfmGeometry.h"
#include "platform/gdi/PngFile.h"
#include "tests/integration/harness/DumpText.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/QuoteDayCaches.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace kline_drawing_scenario {

using harness::ColourAt;
using harness::Hex;
using harness::StateDump;

// Scheme colours of the chart.
constexpr int kBackgroundColour = 1;
constexpr int kFallingBodyColour = 2;
constexpr int kRisingBodyColour = 3;
constexpr int kOverlayColour = 5;

constexpr int kDayPeriod = 8;
// The newest bar stands at this fraction of the plot's width.
constexpr double kNewestBarAt = 0.93;
// Drawing types and palette commands.
constexpr int kSegmentTool = 2;
constexpr int kDeleteTool = 18;
// The zone shading's constant alpha.
constexpr int kZoneAlpha = 85;

constexpr char kWizardCaption[] = "智能键盘";
constexpr char kPickerCaption[] = "选择商品";
constexpr char kZoneDialogCaption[] = "区间统计";
constexpr char kMenuClass[] = "#32768";
constexpr char kCopper[] = "cu";

// ------------------------------------------------------------ the dump

struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(long x, long y) const { return x >= left && x < right && y >= top && y < bottom; }
};

using harness::Split;

bool ReadRect(const std::string &text, Rect *r) {
  const std::vector<std::string> n = Split(text, ',');
  if (n.size() != 4) return false;
  *r = Rect{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
  return true;
}

struct Drawing {
  int type = 0;
  POINT first{0, 0}, second{0, 0};
  COLORREF colour = 0;
};

// The kline and klinemarks records of one chart (frame/StateDump.h).
struct Chart {
  std::string instrument;
  int period = 0;
  std::vector<Rect> panes;
  long plotLeft = 0, plotRight = 0;
  int zoomLevel = 0;
  long newestX = -1;
  long firstBar = 0;
  long axisLength = 0;
  std::optional<Rect> zone;
  int overlays = 0;
  std::vector<Drawing> drawings;

  double Pitch() const { return BarPitchAt(zoomLevel); }
  long PlotWidth() const { return plotRight - plotLeft; }
  const Rect &Main() const { return panes.front(); }
  long ValueTop() const { return Main().top + kPaneTitleHeight; }
  long ValueBottom() const { return Main().bottom - kPaneBottomMargin; }
  // The time-axis row under the last pane.
  long AxisRowY() const { return panes.back().bottom + kTimeAxisRowHeight / 2; }
  // The centre column of a time-axis position's bar, as the chart places it.
  long BarX(long position) const {
    const double width = BarWidthAt(zoomLevel), gap = BarGapAt(zoomLevel);
    return static_cast<long>(static_cast<double>(plotLeft) + (width + gap) * static_cast<double>(position - firstBar) +
                             width * 0.5 + gap);
  }
  // The time-axis position under a column.
  long PositionAt(long x) const {
    return firstBar + static_cast<long>(static_cast<double>(x - plotLeft) / Pitch());
  }
  // The first position the chart shows when it follows the newest bar.
  long AutomaticFirst() const {
    const auto n = static_cast<long>(static_cast<double>(PlotWidth()) * kNewestBarAt / Pitch());
    return std::max(axisLength - n, 0L);
  }
};

bool ReadKLine(const std::vector<std::string> &f, Chart *c) {
  if (f.size() != 14) return false;
  c->instrument = f[1];
  c->period = std::atoi(f[2].c_str());
  c->panes.clear();
  for (const std::string &pane : Split(f[8], ';')) {
    c->panes.emplace_back();
    if (!ReadRect(pane, &c->panes.back())) return false;
  }
  const std::vector<std::string> plot = Split(f[9], ',');
  if (plot.size() != 2 || c->panes.empty()) return false;
  c->plotLeft = std::atol(plot[0].c_str());
  c->plotRight = std::atol(plot[1].c_str());
  c->zoomLevel = std::atoi(f[10].c_str());
  c->newestX = std::atol(f[11].c_str());
  return true;
}

bool ReadMarks(const std::vector<std::string> &f, Chart *c) {
  if (f.size() != 7) return false;
  c->firstBar = std::atol(f[2].c_str());
  c->axisLength = std::atol(f[3].c_str());
  c->zone.reset();
  if (!f[4].empty()) {
    Rect r;
    if (!ReadRect(f[4], &r)) return false;
    c->zone = r;
  }
  c->overlays = std::atoi(f[5].c_str());
  c->drawings.clear();
  for (const std::string &item : Split(f[6], ';')) {
    const std::vector<std::string> n = Split(item, ',');
    if (n.size() != 6) return false;
    Drawing d;
    d.type = std::atoi(n[0].c_str());
    d.first = POINT{std::atoi(n[1].c_str()), std::atoi(n[2].c_str())};
    d.second = POINT{std::atoi(n[3].c_str()), std::atoi(n[4].c_str())};
    d.colour = static_cast<COLORREF>(std::strtoul(n[5].c_str(), nullptr, 10));
    c->drawings.push_back(d);
  }
  return true;
}

std::string CodeOf(const std::string &instrument) {
  const size_t space = instrument.find(' ');
  return space == std::string::npos ? std::string() : instrument.substr(space + 1);
}

bool SameNoCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithNoCase(const std::string &text, const std::string &head) {
  return text.size() >= head.size() && SameNoCase(text.substr(0, head.size()), head);
}

// The active pane's chart: a K-line chart whose code starts with `code`,
// with both its records.
std::string ActiveChart(const StateDump &dump, const std::string &code, Chart *out) {
  if (!dump.active || dump.active->kind != kViewKLine) return "no K-line chart is active";
  if (!StartsWithNoCase(CodeOf(dump.active->instrument), code))
    return "the active chart shows " + dump.active->instrument;
  const auto lines = dump.Records("kline");
  const auto marks = dump.Records("klinemarks");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() < 2 || lines[i][1] != dump.active->instrument) continue;
    Chart c;
    if (!ReadKLine(lines[i], &c)) return "a kline record is malformed";
    for (const auto &m : marks)
      if (m.size() > 1 && m[1] == c.instrument && ReadMarks(m, &c)) {
        *out = c;
        return {};
      }
    return "no klinemarks record of " + c.instrument;
  }
  return "no K-line record of the active pane";
}

std::string TableInstrument(const StateDump &dump) {
  for (const harness::DumpPane &p : dump.panes)
    if (p.kind == kViewQuoteTable) return p.instrument;
  return {};
}

// A control of the main window's snapshot lines (framectl) by name.
std::optional<Rect> ControlRect(const StateDump &dump, const std::string &name) {
  for (const auto &f : dump.Records("framectl")) {
    Rect r;
    if (f.size() == 5 && f[1] == name && f[2] == "1" && ReadRect(f[3], &r)) return r;
  }
  return std::nullopt;
}

// The visible top-level window whose caption ends with `tail`.
const harness::DumpWindow *WindowEndingWith(const StateDump &dump, const std::string &tail) {
  for (const harness::DumpWindow &w : dump.windows)
    if (w.visible && w.caption.size() >= tail.size() &&
        w.caption.compare(w.caption.size() - tail.size(), tail.size(), tail) == 0)
      return &w;
  return nullptr;
}

// Rectangles of the visible top-level windows other than the main window:
// dialogs, menus and tips over the chart.
std::vector<Rect> WindowsOver(const StateDump &dump) {
  const harness::DumpWindow *main = harness::MainWindowOf(dump);
  std::vector<Rect> over;
  for (const harness::DumpWindow &w : dump.windows)
    if (w.visible && &w != main) over.push_back(Rect{w.left, w.top, w.right, w.bottom});
  return over;
}

// ------------------------------------------------------------ linerec.dat

struct LineRecord {
  std::string marketFolder;
  std::string code;
  int period = 0;
  int type = 0;
};

constexpr size_t kLineRecordSize = 368;

// The drawings file of the run tree's user folder: its tag and records.
std::string ReadLineFile(const harness::RunTree &tree, std::string *tag, std::vector<LineRecord> *records) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path;
  for (fs::recursive_directory_iterator it(tree.User(), error), end; !error && it != end; it.increment(error))
    if (SameNoCase(it->path().filename().string(), "linerec.dat")) path = it->path();
  if (path.empty()) return "no linerec.dat under " + tree.User().string();
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 8) return path.string() + " holds " + std::to_string(bytes.size()) + " bytes";
  tag->assign(bytes.begin(), bytes.begin() + 4);
  const uint32_t count = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                         static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
  if (bytes.size() != 8 + count * kLineRecordSize)
    return path.string() + " counts " + std::to_string(count) + " records in " + std::to_string(bytes.size()) +
           " bytes";
  records->clear();
  const auto text = [](const unsigned char *at, size_t size) {
    return std::string(reinterpret_cast<const char *>(at), strnlen(reinterpret_cast<const char *>(at), size));
  };
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char *r = bytes.data() + 8 + i * kLineRecordSize;
    LineRecord record;
    record.period = static_cast<int>(static_cast<uint32_t>(r[16]) | static_cast<uint32_t>(r[17]) << 8 |
                                     static_cast<uint32_t>(r[18]) << 16 | static_cast<uint32_t>(r[19]) << 24);
    record.marketFolder = text(r + 20, 9);
    record.code = text(r + 29, 21);
    record.type = r[50] | r[51] << 8;
    records->push_back(record);
  }
  return {};
}

// The records of the chart's key (its code and period; the folder is
// reported).
std::vector<LineRecord> RecordsOf(const std::vector<LineRecord> &records, const Chart &chart) {
  std::vector<LineRecord> own;
  for (const LineRecord &r : records)
    if (SameNoCase(r.code, CodeOf(chart.instrument)) && r.period == chart.period) own.push_back(r);
  return own;
}

// ------------------------------------------------------------ the screen

using Scheme = harness::SchemeColours;

bool Candle(const Scheme &scheme, COLORREF c) {
  return c == scheme[kRisingBodyColour] || c == scheme[kFallingBodyColour];
}

long CountColour(const PixelBuffer &shot, long left, long top, long right, long bottom,
                 const std::function<bool(COLORREF)> &is) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += is(ColourAt(shot, x, y)) ? 1 : 0;
  return n;
}

// A column holds a candle's body: a row where the column and both
// neighbours take the same rising or falling colour.
bool BodyColumn(const PixelBuffer &shot, const Scheme &scheme, long x, long top, long bottom) {
  for (long y = top; y < bottom; ++y) {
    const COLORREF c = ColourAt(shot, x, y);
    if (Candle(scheme, c) && ColourAt(shot, x - 1, y) == c && ColourAt(shot, x + 1, y) == c) return true;
  }
  return false;
}

// The middle row of the candle in the column of the main pane (its body
// and wicks); the pane's middle when the column holds none.
long CandleMiddle(const PixelBuffer &shot, const Scheme &scheme, const Chart &c, long x) {
  long top = -1, bottom = -1;
  for (long y = c.ValueTop(); y < c.ValueBottom(); ++y)
    if (Candle(scheme, ColourAt(shot, x, y))) {
      if (top < 0) top = y;
      bottom = y;
    }
  return top < 0 ? (c.ValueTop() + c.ValueBottom()) / 2 : (top + bottom) / 2;
}

// Runs of body columns across the main pane: their number and their mean
// width.
struct BodyRuns {
  long count = 0;
  double meanWidth = 0;
};

BodyRuns CountBodyRuns(const PixelBuffer &shot, const Scheme &scheme, const Chart &c) {
  BodyRuns runs;
  long columns = 0;
  bool inRun = false;
  for (long x = c.plotLeft + 1; x < c.plotRight - 1; ++x) {
    const bool body = BodyColumn(shot, scheme, x, c.ValueTop(), c.ValueBottom());
    if (body && !inRun) ++runs.count;
    columns += body ? 1 : 0;
    inRun = body;
  }
  if (runs.count > 0) runs.meanWidth = static_cast<double>(columns) / static_cast<double>(runs.count);
  return runs;
}

// The segment's path: the row of the line joining its anchors at column x
// (extended beyond them), and how many rows on either side a column of it
// may cover.
struct SegmentPath {
  POINT a{0, 0}, b{0, 0};
  explicit SegmentPath(const Drawing &d)
      : a(d.first.x <= d.second.x ? d.first : d.second), b(d.first.x <= d.second.x ? d.second : d.first) {}
  long Left() const { return a.x; }
  long Right() const { return b.x; }
  long RowAt(long x) const {
    return std::lround(static_cast<double>(a.y) + static_cast<double>(b.y - a.y) * static_cast<double>(x - a.x) /
                                                      static_cast<double>(std::max(1L, static_cast<long>(b.x - a.x))));
  }
  long Reach() const { return 2 + std::labs(b.y - a.y) / std::max(1L, static_cast<long>(b.x - a.x)); }
};

// Columns strictly between the segment's ends (four pixels in from each)
// that show its colour on the path; *spanned their number.
long ColumnsInColour(const PixelBuffer &shot, const Drawing &d, long *spanned) {
  const SegmentPath path(d);
  long shown = 0;
  *spanned = 0;
  for (long x = path.Left() + 4; x <= path.Right() - 4; ++x, ++*spanned) {
    bool found = false;
    for (long dy = -path.Reach(); dy <= path.Reach() && !found; ++dy)
      found = ColourAt(shot, x, path.RowAt(x) + dy) == d.colour;
    shown += found ? 1 : 0;
  }
  return shown;
}

// Most columns of the path show the segment's colour (those over candles
// and lines show it mixed with them).
std::string SegmentMostlyInColour(const PixelBuffer &shot, const Drawing &d) {
  long spanned = 0;
  const long shown = ColumnsInColour(shot, d, &spanned);
  if (spanned < 20) return "the segment spans only " + std::to_string(spanned) + " columns";
  if (shown * 2 >= spanned) return {};
  return "the segment's colour " + Hex(d.colour) + " shows in " + std::to_string(shown) + " of " +
         std::to_string(spanned) + " columns";
}

std::string SegmentGone(const PixelBuffer &shot, const Drawing &d) {
  long spanned = 0;
  const long shown = ColumnsInColour(shot, d, &spanned);
  if (shown * 10 > spanned * 3)
    return "the segment's colour still shows in " + std::to_string(shown) + " of " + std::to_string(spanned) +
           " columns";
  return {};
}

// The segment drawn over the picture without it: every column between its
// ends (four pixels in) has, on the path, a pixel turned into the segment's
// colour by the exclusive-or over the background (a background pixel into
// the colour itself), and beyond its ends (8 to 40 pixels out, on the line's
// extension, inside the plot) the picture is as it was.
std::string SegmentBetweenColumns(const PixelBuffer &with, const PixelBuffer &without, const Drawing &d,
                                  COLORREF background, long plotLeft, long plotRight) {
  const SegmentPath path(d);
  const COLORREF mask = (d.colour ^ background) & 0xFFFFFFu;
  long spanned = 0, drawn = 0;
  for (long x = path.Left() + 4; x <= path.Right() - 4; ++x, ++spanned) {
    bool found = false;
    for (long dy = -path.Reach(); dy <= path.Reach() && !found; ++dy) {
      const long y = path.RowAt(x) + dy;
      found = ColourAt(with, x, y) == ((ColourAt(without, x, y) ^ mask) & 0xFFFFFFu);
    }
    drawn += found ? 1 : 0;
  }
  if (spanned < 20) return "the segment spans only " + std::to_string(spanned) + " columns";
  if (drawn * 10 < spanned * 9)
    return "the segment shows in " + std::to_string(drawn) + " of " + std::to_string(spanned) + " columns";
  long outside = 0, changed = 0;
  for (long x = path.Left() - 40; x <= path.Right() + 40; ++x) {
    if ((x > path.Left() - 8 && x < path.Right() + 8) || x <= plotLeft || x >= plotRight - 1) continue;
    ++outside;
    bool differs = false;
    for (long dy = -path.Reach(); dy <= path.Reach() && !differs; ++dy) {
      const long y = path.RowAt(x) + dy;
      differs = ColourAt(with, x, y) != ColourAt(without, x, y);
    }
    changed += differs ? 1 : 0;
  }
  if (changed * 10 > outside)
    return "the line goes on beyond its ends in " + std::to_string(changed) + " of " + std::to_string(outside) +
           " columns";
  return {};
}

// One channel of the constant-alpha blend of `over` on `under`.
int BlendChannel(int under, int over) { return (over * kZoneAlpha + under * (255 - kZoneAlpha) + 127) / 255; }

bool Blended(COLORREF before, COLORREF after, COLORREF shade) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int want = BlendChannel(static_cast<int>(before >> shift & 0xFF), static_cast<int>(shade >> shift & 0xFF));
    if (std::abs(static_cast<int>(after >> shift & 0xFF) - want) > 1) return false;
  }
  return true;
}

bool Covered(const std::vector<Rect> &windows, long x, long y) {
  return std::any_of(windows.begin(), windows.end(), [x, y](const Rect &r) { return r.Contains(x, y); });
}

// ------------------------------------------------------------ the scenario

class KLineDrawingScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = "100000";
    options.pushRate = "0";
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  // Waits until the active pane is a K-line chart of `code` that passes
  // `check`; its records in *out.
  std::string AwaitChart(const std::string &code, int timeoutMs, const std::function<std::string(const Chart &)> &check,
                         Chart *out = nullptr, StateDump *dump = nullptr) {
    return terminal_->AwaitDump(
        timeoutMs,
        [&](const StateDump &d) -> std::string {
          Chart c;
          if (std::string s = ActiveChart(d, code, &c); !s.empty()) return s;
          if (std::string s = check(c); !s.empty()) return s;
          if (out != nullptr) *out = c;
          return {};
        },
        dump);
  }

  // Starts the terminal and logs in; *dump the first snapshot of the page.
  void StartAndLogIn(const std::string &name, StateDump *dump) {
    terminal_ = session_->StartTerminal(name);
    ASSERT_TRUE(terminal_->Started());
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, dump,
                             [](const StateDump &d) -> std::string {
                               if (harness::MainWindowOf(d) == nullptr) return "no main window";
                               if (d.panes.empty() || !d.active) return "no panes yet";
                               const int kind = d.active->kind;
                               return kind == kViewQuoteTable || kind == kViewKLine ? std::string()
                                                                                    : "the active pane is neither "
                                                                                      "the table nor a K-line chart";
                             }),
              "");
  }

  // Quits through the confirmation and waits for the program's end.
  void Quit() {
    ASSERT_EQ(Screen().Keys({"alt+F4"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow("确认")), "") << terminal_->Log();
    ASSERT_EQ(Screen().Keys({"y"}), "");
    int status = -1;
    ASSERT_EQ(terminal_->AwaitExit(30000, &status), "") << terminal_->Log();
  }

  // From the start page's quote table: the commodity tab, Down to the first
  // copper row that is not `avoid` (or to `code` when given), 6 and Enter:
  // that contract's day chart in the table's place. Its records in *chart.
  void OpenCopperDayChart(StateDump dump, const std::string &avoid, const std::string &code, Chart *chart) {
    const std::string firstRow = TableInstrument(dump);
    ASSERT_EQ(Screen().Keys({"Left", "Return"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [&](const StateDump &d) {
                                     return TableInstrument(d) != firstRow ? std::string() : "the tab has not changed";
                                   },
                                   &dump),
              "");
    const auto wanted = [&](const std::string &shown) {
      if (!code.empty()) return SameNoCase(CodeOf(shown), code);
      return StartsWithNoCase(CodeOf(shown), kCopper) && shown != avoid;
    };
    for (int row = 0; row < 80 && !wanted(TableInstrument(dump)); ++row) {
      const std::string shown = TableInstrument(dump);
      ASSERT_EQ(Screen().Keys({"Down"}), "");
      ASSERT_EQ(terminal_->AwaitDump(5000,
                                     [&](const StateDump &d) {
                                       return TableInstrument(d) != shown ? std::string() : "the row has not moved";
                                     },
                                     &dump),
                "")
          << "row " << row << " shows " << shown;
    }
    const std::string copper = CodeOf(TableInstrument(dump));
    ASSERT_TRUE(wanted(TableInstrument(dump))) << "no copper row in the table";
    ASSERT_EQ(Screen().Type("6"), "");
    ASSERT_EQ(Screen().Keys({"Return"}), "");
    ASSERT_EQ(PointerAway(), "");
    ASSERT_EQ(AwaitDayChart(copper, chart), "");
  }

  // The day chart of `code` laid out with the newest bar at about 93 % of
  // the plot (more bars than the plot holds).
  std::string AwaitDayChart(const std::string &code, Chart *chart) {
    return AwaitChart(
        code, 20000,
        [](const Chart &c) -> std::string {
          if (c.period != kDayPeriod) return "the period is " + std::to_string(c.period);
          const double at = kNewestBarAt * static_cast<double>(c.PlotWidth());
          if (c.newestX < 0 || std::fabs(static_cast<double>(c.newestX - c.plotLeft) - at) > c.Pitch() + 1)
            return "the newest bar is at x " + std::to_string(c.newestX);
          return {};
        },
        chart);
  }

  // The screenshot of an earlier step.
  static std::shared_ptr<PixelBuffer> Picture(const std::string &name) {
    return ReadPng((harness::ArtifactFolder() / (name + ".png")).string());
  }

  // Puts the pointer over the status bar, off the chart.
  std::string PointerAway() const { return Screen().XDoTool({"mousemove", "640", "795"}); }

  // Moves the pointer onto (x, y), from a pixel beside it so that the
  // synchronous move always has a move to wait for.
  std::string MoveTo(long x, long y) const {
    return Screen().XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1), "mousemove", "--sync",
                             std::to_string(x), std::to_string(y)});
  }

  std::string ClickAt(long x, long y) const {
    std::string failed = MoveTo(x, y);
    return failed.empty() ? Screen().XDoTool({"sleep", "0.1", "click", "1"}) : failed;
  }

  std::string ClickControl(const StateDump &dump, const std::string &name) const {
    const std::optional<Rect> r = ControlRect(dump, name);
    if (!r) return "no control " + name + " is shown";
    return ClickAt((r->left + r->right) / 2, (r->top + r->bottom) / 2);
  }

  // A drag with the left button: pressed, moved across in steps, released.
  std::string Drag(long fromX, long fromY, long toX, long toY) const {
    if (std::string failed = MoveTo(fromX, fromY); !failed.empty()) return failed;
    std::vector<std::string> args = {"sleep", "0.2", "mousedown", "1", "sleep", "0.2"};
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps; ++step) {
      const long x = fromX + (toX - fromX) * step / kSteps;
      const long y = fromY + (toY - fromY) * step / kSteps;
      args.insert(args.end(), {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.15"});
    }
    args.insert(args.end(), {"sleep", "0.2", "mouseup", "1"});
    return Screen().XDoTool(args);
  }

  // A zone dragged over the main pane from one column to another (and from
  // a third of its height to two thirds: a rectangle, which offers the
  // menu), then the zone menu's item by its mnemonic.
  std::string DragZone(const Chart &c, long fromX, long toX, const char *mnemonic) {
    const long height = c.ValueBottom() - c.ValueTop();
    std::string failed = Drag(fromX, c.ValueTop() + height / 3, toX, c.ValueTop() + height * 2 / 3);
    if (failed.empty()) failed = terminal_->AwaitDump(10000, [](const StateDump &d) {
      const harness::DumpWindow *menu = d.FindWindow(kMenuClass);
      return menu != nullptr && menu->visible ? std::string() : "no zone menu";
    });
    if (failed.empty()) failed = Screen().Keys({mnemonic});
    return failed;
  }

  // The segment tool pressed on the candles of two bars of the chart (as
  // the picture shows them): the drawn segment.
  void DrawSegment(const StateDump &dump, const PixelBuffer &shot, const Chart &c, long from, long to,
                   Drawing *out) {
    ASSERT_EQ(ClickControl(dump, "B" + std::to_string(kSegmentTool)), "");
    const long y0 = CandleMiddle(shot, scheme_, c, c.BarX(from));
    const long y1 = CandleMiddle(shot, scheme_, c, c.BarX(to));
    ASSERT_EQ(ClickAt(c.BarX(from), y0), "");
    ASSERT_EQ(Screen().XDoTool({"mousemove", std::to_string((c.BarX(from) + c.BarX(to)) / 2),
                                std::to_string((y0 + y1) / 2), "sleep", "0.15"}),
              "");
    ASSERT_EQ(ClickAt(c.BarX(to), y1), "");
    ASSERT_EQ(PointerAway(), "");
    Chart drawn;
    ASSERT_EQ(AwaitChart(code_, 10000,
                         [](const Chart &k) -> std::string {
                           if (k.drawings.size() != 1) return std::to_string(k.drawings.size()) + " drawings";
                           return k.drawings[0].type == kSegmentTool ? std::string() : "the drawing is no segment";
                         },
                         &drawn),
              "");
    *out = drawn.drawings[0];
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  std::string code_;
  Scheme scheme_;
};

TEST_F(KLineDrawingScenarioTest, SegmentKeptAcrossRestartDeletedThenAxisZoneAndOverlay) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = Screen();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  ASSERT_EQ(harness::ForgetQuoteDayCaches(tree), "");
  StateDump dump;
  StartAndLogIn("kdraw", &dump);
  ASSERT_FALSE(HasFatalFailure());
  const auto startCharts = dump.Records("kline");
  ASSERT_FALSE(startCharts.empty()) << "no K-line chart on the start page";
  const std::string startCopper = startCharts[0][1];
  Chart day;
  OpenCopperDayChart(dump, startCopper, "", &day);
  ASSERT_FALSE(HasFatalFailure());
  code_ = CodeOf(day.instrument);
  ASSERT_TRUE(day.drawings.empty()) << "the fresh tree's chart holds drawings";

  // (A) Alt+F12 shows the palette; 两点线段 and the candles of two bars a
  // third and two thirds into the plot.
  ASSERT_EQ(screen.AwaitScreen("kd-a-day", 10000, [](const PixelBuffer &) { return std::string(); }), "");
  const std::shared_ptr<PixelBuffer> dayShot = Picture("kd-a-day");
  ASSERT_TRUE(dayShot);
  ASSERT_EQ(screen.Keys({"alt+F12"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) {
                                   return ControlRect(d, "B2") ? std::string() : "the palette is not shown";
                                 },
                                 &dump),
            "");
  const long from = day.firstBar + (day.newestX - day.plotLeft) / static_cast<long>(day.Pitch()) / 3;
  const long to = day.firstBar + (day.newestX - day.plotLeft) / static_cast<long>(day.Pitch()) * 2 / 3;
  Drawing segment;
  DrawSegment(dump, *dayShot, day, from, to, &segment);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(segment.first.x, day.BarX(from));
  EXPECT_EQ(segment.second.x, day.BarX(to));
  const COLORREF background = scheme_[kBackgroundColour];
  EXPECT_EQ(screen.AwaitScreen("kd-a-segment", 10000,
                               [&](const PixelBuffer &shot) {
                                 return SegmentBetweenColumns(shot, *dayShot, segment, background, day.plotLeft,
                                                              day.plotRight);
                               }),
            "");
  std::string tag;
  std::vector<LineRecord> records;
  ASSERT_EQ(ReadLineFile(tree, &tag, &records), "");
  EXPECT_EQ(tag, "PSL6");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(SameNoCase(records[0].code, code_)) << records[0].code;
  EXPECT_EQ(records[0].period, kDayPeriod);
  EXPECT_EQ(records[0].type, kSegmentTool);
  EXPECT_FALSE(records[0].marketFolder.empty());

  // (B) Quit, start again, log in, the same chart: the segment is back
  // between the same columns.
  Quit();
  ASSERT_FALSE(HasFatalFailure());
  StartAndLogIn("kdraw-again", &dump);
  ASSERT_FALSE(HasFatalFailure());
  Chart again;
  if (ActiveChart(dump, code_, &again).empty()) {
    ASSERT_EQ(AwaitDayChart(code_, &again), "");
  } else {
    OpenCopperDayChart(dump, startCopper, code_, &again);
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_EQ(again.instrument, day.instrument);
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [](const Chart &k) {
                         return k.drawings.size() == 1 ? std::string() : std::to_string(k.drawings.size()) + " drawings";
                       },
                       &again, &dump),
            "");
  const Drawing restored = again.drawings[0];
  EXPECT_EQ(restored.first.x, segment.first.x);
  EXPECT_EQ(restored.second.x, segment.second.x);
  ASSERT_EQ(screen.AwaitScreen("kd-b-restored", 10000,
                               [&](const PixelBuffer &shot) { return SegmentMostlyInColour(shot, restored); }),
            "");
  const std::shared_ptr<PixelBuffer> restoredShot = Picture("kd-b-restored");
  ASSERT_TRUE(restoredShot);

  // (C) The delete tool pressed on the segment's middle.
  if (!ControlRect(dump, "B18")) {
    ASSERT_EQ(screen.Keys({"alt+F12"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [](const StateDump &d) {
                                     return ControlRect(d, "B18") ? std::string() : "the palette is not shown";
                                   },
                                   &dump),
              "");
  }
  ASSERT_EQ(ClickControl(dump, "B" + std::to_string(kDeleteTool)), "");
  ASSERT_EQ(ClickAt((restored.first.x + restored.second.x) / 2, (restored.first.y + restored.second.y) / 2), "");
  ASSERT_EQ(PointerAway(), "");
  Chart cleared;
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [](const Chart &k) {
                         return k.drawings.empty() ? std::string() : std::to_string(k.drawings.size()) + " drawings";
                       },
                       &cleared),
            "");
  ASSERT_EQ(screen.AwaitScreen("kd-c-deleted", 10000,
                               [&](const PixelBuffer &shot) { return SegmentGone(shot, restored); }),
            "");
  // The restored picture is this one with the segment between the same
  // columns.
  const std::shared_ptr<PixelBuffer> deletedShot = Picture("kd-c-deleted");
  ASSERT_TRUE(deletedShot);
  EXPECT_EQ(SegmentBetweenColumns(*restoredShot, *deletedShot, restored, background, cleared.plotLeft,
                                  cleared.plotRight),
            "");
  ASSERT_EQ(ReadLineFile(tree, &tag, &records), "");
  EXPECT_EQ(tag, "PSL6");
  EXPECT_TRUE(RecordsOf(records, cleared).empty()) << "the chart's key is still in the file";

  // Alt+F12 again puts the palette away (it stands over the chart's right
  // part).
  ASSERT_EQ(screen.Keys({"alt+F12"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &d) {
    return ControlRect(d, "B2") ? std::string("the palette is still shown") : std::string();
  }),
            "");

  // (D) The plot's right 7 % is empty; a drag of the time-axis row to the
  // right brings older bars in and fills it.
  const long emptyLeft = cleared.newestX + static_cast<long>(cleared.Pitch()) + 2;
  const auto rightPartBodies = [&](const PixelBuffer &shot) {
    return CountColour(shot, emptyLeft, cleared.ValueTop(), cleared.plotRight - 1, cleared.ValueBottom(),
                       [&](COLORREF c) { return Candle(scheme_, c); });
  };
  ASSERT_EQ(screen.AwaitScreen("kd-d-before", 10000,
                               [&](const PixelBuffer &shot) {
                                 const long n = rightPartBodies(shot);
                                 return n == 0 ? std::string() : std::to_string(n) + " candle pixels right of the newest bar";
                               }),
            "");
  const long dragFrom = cleared.plotLeft + cleared.PlotWidth() / 4;
  const long dragBy = static_cast<long>(30 * cleared.Pitch());
  ASSERT_EQ(Drag(dragFrom, cleared.AxisRowY(), dragFrom + dragBy, cleared.AxisRowY()), "");
  ASSERT_EQ(PointerAway(), "");
  Chart scrolled;
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [&](const Chart &k) -> std::string {
                         if (k.firstBar + 10 <= cleared.AutomaticFirst()) return {};
                         return "the first bar is " + std::to_string(k.firstBar) + ", automatic " +
                                std::to_string(cleared.AutomaticFirst());
                       },
                       &scrolled),
            "");
  EXPECT_EQ(screen.AwaitScreen("kd-d-scrolled", 10000,
                               [&](const PixelBuffer &shot) {
                                 // Every bar's column in the right part holds its candle.
                                 long missing = 0, columns = 0;
                                 for (long p = scrolled.PositionAt(emptyLeft) + 1;
                                      scrolled.BarX(p) < scrolled.plotRight - 2; ++p, ++columns)
                                   missing += BodyColumn(shot, scheme_, scrolled.BarX(p), scrolled.ValueTop(),
                                                         scrolled.ValueBottom())
                                                  ? 0
                                                  : 1;
                                 if (rightPartBodies(shot) == 0) return std::string("the right part stays empty");
                                 return missing * 4 <= columns ? std::string()
                                                               : std::to_string(missing) + " of " +
                                                                     std::to_string(columns) + " bars show no candle";
                               }),
            "");
  const std::shared_ptr<PixelBuffer> scrolledShot = Picture("kd-d-scrolled");
  ASSERT_TRUE(scrolledShot);
  const BodyRuns narrow = CountBodyRuns(*scrolledShot, scheme_, scrolled);
  ASSERT_GT(narrow.count, 20);
  ASSERT_EQ(screen.Keys({"Up", "Up", "Up", "Up"}), "");
  Chart zoomed;
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [&](const Chart &k) {
                         return k.zoomLevel == scrolled.zoomLevel + 4
                                    ? std::string()
                                    : "the zoom level is " + std::to_string(k.zoomLevel);
                       },
                       &zoomed),
            "");
  EXPECT_EQ(screen.AwaitScreen("kd-d-zoomed", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const BodyRuns wide = CountBodyRuns(shot, scheme_, zoomed);
                                 if (wide.count < narrow.count && wide.meanWidth > narrow.meanWidth + 1) return {};
                                 return std::to_string(wide.count) + " candles " + std::to_string(wide.meanWidth) +
                                        " wide, before " + std::to_string(narrow.count) + " " +
                                        std::to_string(narrow.meanWidth) + " wide";
                               }),
            "");

  // (E) A zone of a bar per 18 pixels of the plot, from a fifth into it,
  // then 区间放大: the level whose pitch fits the zone's bars into the plot
  // (one of about 18 pixels), the zone's first bar at the left edge, its
  // last one in the plot's right quarter.
  const long zoneFrom = zoomed.plotLeft + zoomed.PlotWidth() / 5;
  const long zoneBars = zoomed.PlotWidth() / 18;
  const long zoneTo = zoneFrom + static_cast<long>(static_cast<double>(zoneBars) * zoomed.Pitch());
  const long zoneFirst = zoomed.PositionAt(zoneFrom);
  const double wantedPitch = static_cast<double>(zoomed.PlotWidth()) * zoomed.Pitch() /
                             static_cast<double>(zoneTo - zoneFrom);
  int level = kZoomLevels - 1;
  while (level > 0 && BarPitchAt(level) > wantedPitch) --level;
  ASSERT_EQ(DragZone(zoomed, zoneFrom, zoneTo, "z"), "");
  ASSERT_EQ(PointerAway(), "");
  Chart spread;
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [&](const Chart &k) -> std::string {
                         if (k.zoomLevel != level)
                           return "the zoom level is " + std::to_string(k.zoomLevel) + ", not " +
                                  std::to_string(level);
                         return k.firstBar == zoneFirst ? std::string()
                                                        : "the first bar is " + std::to_string(k.firstBar) +
                                                              ", the zone's " + std::to_string(zoneFirst);
                       },
                       &spread, &dump),
            "");
  const harness::DumpWindow *menu = dump.FindWindow(kMenuClass);
  EXPECT_TRUE(menu == nullptr || !menu->visible) << "the zone menu stays";
  const long zoneLast = zoneFirst + zoneBars - 1;
  EXPECT_GE(spread.BarX(zoneLast), spread.plotLeft + spread.PlotWidth() * 3 / 4);
  EXPECT_LT(spread.BarX(zoneLast), spread.plotRight);
  EXPECT_EQ(screen.AwaitScreen("kd-e-zoomed-zone", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 for (const long p : {zoneFirst, zoneLast})
                                   if (!BodyColumn(shot, scheme_, spread.BarX(p), spread.ValueTop(),
                                                   spread.ValueBottom()))
                                     return "no candle at the zone's bar " + std::to_string(p);
                                 return {};
                               }),
            "");

  // Another zone of six bars near the plot's left edge, left of the screen
  // centre (the dialog is centred), then 区间统计.
  const long statFrom = spread.plotLeft + static_cast<long>(spread.Pitch()) / 2 + 4;
  const long statTo = statFrom + static_cast<long>(6.5 * spread.Pitch());
  ASSERT_LT(statTo, 640 - 154) << "the zone would lie under the dialog";
  ASSERT_EQ(screen.AwaitScreen("kd-e-before-stat", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  const std::shared_ptr<PixelBuffer> beforeStat = Picture("kd-e-before-stat");
  ASSERT_TRUE(beforeStat);
  ASSERT_EQ(DragZone(spread, statFrom, statTo, "s"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) {
                                   return WindowEndingWith(d, kZoneDialogCaption) != nullptr
                                              ? std::string()
                                              : "no zone statistics dialog";
                                 }),
            "");
  ASSERT_EQ(PointerAway(), "");
  Chart shaded;
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [](const Chart &k) { return k.zone ? std::string() : "no zone is shaded"; }, &shaded, &dump),
            "");
  const Rect zone = *shaded.zone;
  EXPECT_GE(zone.right - zone.left, static_cast<long>(5 * spread.Pitch()));
  const std::vector<Rect> over = WindowsOver(dump);
  const bool dark = 299 * (background & 0xFF) + 587 * (background >> 8 & 0xFF) + 114 * (background >> 16 & 0xFF) < 127001;
  const COLORREF shade = dark ? 0xFF0000u : 0x00FFFFu;  // blue or yellow as COLORREF
  EXPECT_EQ(screen.AwaitScreen("kd-e-stat", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 long blended = 0;
                                 for (long y = zone.top; y < zone.bottom; ++y)
                                   for (long x = zone.left; x < zone.right; ++x) {
                                     if (Covered(over, x, y)) continue;
                                     const COLORREF was = ColourAt(*beforeStat, x, y), now = ColourAt(shot, x, y);
                                     // Candles, grid and (smoothed) lines are painted over the shading.
                                     if (was != background) continue;
                                     if (!Blended(was, now, shade))
                                       return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                              Hex(now) + ", was " + Hex(was);
                                     ++blended;
                                   }
                                 return blended * 4 > (zone.right - zone.left) * (zone.bottom - zone.top)
                                            ? std::string()
                                            : "only " + std::to_string(blended) + " pixels blended";
                               }),
            "");
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) {
                                   return WindowEndingWith(d, kZoneDialogCaption) == nullptr
                                              ? std::string()
                                              : "the zone statistics dialog stays";
                                 }),
            "");
  ASSERT_EQ(AwaitChart(code_, 10000, [](const Chart &k) { return k.zone ? "the zone stays shaded" : ""; }), "");
  EXPECT_EQ(screen.AwaitScreen("kd-e-closed", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 for (long y = zone.top; y < zone.bottom; ++y)
                                   for (long x = zone.left; x < zone.right; ++x)
                                     if (ColourAt(shot, x, y) != ColourAt(*beforeStat, x, y))
                                       return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                              Hex(ColourAt(shot, x, y)) + ", was " +
                                              Hex(ColourAt(*beforeStat, x, y));
                                 return {};
                               }),
            "");

  // (F) Ctrl+O, and the start page's copper contract typed into the
  // picker's wizard: its candles in COLOR05 over the main pane; Esc takes
  // them away.
  const COLORREF overlayColour = scheme_[kOverlayColour];
  const auto overlayPixels = [&](const PixelBuffer &shot) {
    return CountColour(shot, spread.plotLeft + 1, spread.ValueTop(), spread.plotRight - 1, spread.ValueBottom(),
                       [&](COLORREF c) { return c == overlayColour; });
  };
  const std::shared_ptr<PixelBuffer> plain = Picture("kd-e-closed");
  ASSERT_TRUE(plain);
  const long plainOverlay = overlayPixels(*plain);
  ASSERT_EQ(screen.Keys({"ctrl+o"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kPickerCaption)), "") << terminal_->Log();
  ASSERT_EQ(screen.Type(CodeOf(startCopper)), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption)), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [](const StateDump &d) {
                                   std::string s = harness::HidesWindow(kWizardCaption)(d);
                                   return s.empty() ? harness::HidesWindow(kPickerCaption)(d) : s;
                                 }),
            "");
  ASSERT_EQ(PointerAway(), "");
  ASSERT_EQ(AwaitChart(code_, 15000,
                       [](const Chart &k) {
                         return k.overlays == 1 ? std::string() : std::to_string(k.overlays) + " overlays";
                       }),
            "");
  EXPECT_EQ(screen.AwaitScreen("kd-f-overlay", 10000,
                               [&](const PixelBuffer &shot) {
                                 const long n = overlayPixels(shot);
                                 return n > plainOverlay + 200 ? std::string()
                                                               : std::to_string(n) + " pixels in COLOR05, " +
                                                                     std::to_string(plainOverlay) + " before";
                               }),
            "");
  ASSERT_EQ(screen.Keys({"Escape"}), "");
  ASSERT_EQ(AwaitChart(code_, 10000,
                       [](const Chart &k) {
                         return k.overlays == 0 ? std::string() : std::to_string(k.overlays) + " overlays";
                       }),
            "");
  EXPECT_EQ(screen.AwaitScreen("kd-f-removed", 10000,
                               [&](const PixelBuffer &shot) {
                                 const long n = overlayPixels(shot);
                                 return n <= plainOverlay ? std::string()
                                                          : std::to_string(n) + " pixels in COLOR05, " +
                                                                std::to_string(plainOverlay) + " before";
                               }),
            "");
}

}  // namespace kline_drawing_scenario

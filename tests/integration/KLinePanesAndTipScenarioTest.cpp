// Drawings on the K-line chart's panes and the tooltip of a drawing, for
// real: the terminal against the quote-server simulator (its quote day cut
// at 10:00, no quotes pushed, so that the picture stands still between two
// shots), on the virtual screen, on a run tree of its own (the drawings go
// to the user folder's linerec.dat).
//
// One run opens a copper contract's day chart in the quote table's place
// (one that no chart of the start page shows):
//   A. 视图组合 → 二图组合 and → 六图组合, each pictured without drawings;
//      then 两点线段 of the drawing palette puts a segment on pane 3 and one
//      on pane 5 (counted from 0).
//   B. 视图组合 → 二图组合: both drawings go, from the chart and from the
//      drawings file, and the chart looks as it did with two panes before.
//   C. 视图组合 → 六图组合: panes 2-5 show their default indicators and no
//      drawing; the chart looks as it did with six panes before.
//   D. A segment on the main pane; the pointer resting on its middle shows
//      the tooltip with the tool's name, "（点击右键修改属性）" and the
//      value there.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (kp-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/QuoteDayCaches.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace kline_panes_scenario {

using harness::ColourAt;
using harness::StateDump;

constexpr int kDayPeriod = 8;
constexpr int kSegmentTool = 2;
constexpr char kMenuClass[] = "#32768";
constexpr char kCopper[] = "cu";
// The pane indicators a chart of six panes takes anew, pane 2 on.
const char *const kNewPaneIndicators[] = {"MACD", "AMOUNT", "RSI", "DMA"};

// ------------------------------------------------------------ the dump

struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(long x, long y) const { return x >= left && x < right && y >= top && y < bottom; }
};

std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

bool ReadRect(const std::string &text, Rect *r) {
  const std::vector<std::string> n = Split(text, ',');
  if (n.size() != 4) return false;
  *r = Rect{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
  return true;
}

struct Drawing {
  int type = 0;
  long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  COLORREF colour = 0;
};

// The kline and klinemarks records of one chart (frame/StateDump.h).
struct Chart {
  std::string instrument;
  int period = 0;
  std::vector<std::string> indicators;  // each pane's first indicator
  std::vector<Rect> panes;
  long plotLeft = 0, plotRight = 0;
  long newestX = -1;
  std::vector<Drawing> drawings;

  // The pane whose rows hold y, -1 none.
  int PaneAt(long y) const {
    for (size_t p = 0; p < panes.size(); ++p)
      if (y >= panes[p].top && y < panes[p].bottom) return static_cast<int>(p);
    return -1;
  }
};

bool ReadKLine(const std::vector<std::string> &f, Chart *c) {
  if (f.size() != 14) return false;
  c->instrument = f[1];
  c->period = std::atoi(f[2].c_str());
  c->indicators.clear();
  for (const std::string &pane : Split(f[6], ';')) c->indicators.push_back(Split(pane, ',').empty() ? "" : Split(pane, ',')[0]);
  c->panes.clear();
  for (const std::string &pane : Split(f[8], ';')) {
    c->panes.emplace_back();
    if (!ReadRect(pane, &c->panes.back())) return false;
  }
  const std::vector<std::string> plot = Split(f[9], ',');
  if (plot.size() != 2 || c->panes.empty()) return false;
  c->plotLeft = std::atol(plot[0].c_str());
  c->plotRight = std::atol(plot[1].c_str());
  c->newestX = std::atol(f[11].c_str());
  return true;
}

bool ReadMarks(const std::vector<std::string> &f, Chart *c) {
  if (f.size() != 7) return false;
  c->drawings.clear();
  for (const std::string &item : Split(f[6], ';')) {
    const std::vector<std::string> n = Split(item, ',');
    if (n.size() != 6) return false;
    Drawing d;
    d.type = std::atoi(n[0].c_str());
    d.x0 = std::atol(n[1].c_str());
    d.y0 = std::atol(n[2].c_str());
    d.x1 = std::atol(n[3].c_str());
    d.y1 = std::atol(n[4].c_str());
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

// The active pane's K-line chart of `code`, with both its records.
std::string ActiveChart(const StateDump &dump, const std::string &code, Chart *out) {
  if (!dump.active || dump.active->kind != kViewKLine) return "no K-line chart is active";
  if (!SameNoCase(CodeOf(dump.active->instrument), code)) return "the active chart shows " + dump.active->instrument;
  for (const auto &line : dump.Records("kline")) {
    if (line.size() < 2 || line[1] != dump.active->instrument) continue;
    Chart c;
    if (!ReadKLine(line, &c)) return "a kline record is malformed";
    for (const auto &m : dump.Records("klinemarks"))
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

std::optional<Rect> ControlRect(const StateDump &dump, const std::string &name) {
  for (const auto &f : dump.Records("framectl")) {
    Rect r;
    if (f.size() == 5 && f[1] == name && f[2] == "1" && ReadRect(f[3], &r)) return r;
  }
  return std::nullopt;
}

// The records of linerec.dat in the run tree's user folder for a code.
std::string CountLineRecords(const harness::RunTree &tree, const std::string &code, size_t *count) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path;
  for (fs::recursive_directory_iterator it(tree.User(), error), end; !error && it != end; it.increment(error))
    if (SameNoCase(it->path().filename().string(), "linerec.dat")) path = it->path();
  *count = 0;
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr size_t kRecord = 368;
  if (bytes.size() < 8 || (bytes.size() - 8) % kRecord != 0) return path.string() + " is damaged";
  for (size_t at = 8; at + kRecord <= bytes.size(); at += kRecord) {
    const char *text = reinterpret_cast<const char *>(bytes.data() + at + 29);
    if (SameNoCase(std::string(text, strnlen(text, 21)), code)) ++*count;
  }
  return {};
}

// ------------------------------------------------------------ the screen

// Columns of the segment's path (four pixels in from each end) where the
// picture differs from the one without it within two rows: the segment,
// drawn with the exclusive-or, changes every pixel it covers.
std::string SegmentDrawn(const PixelBuffer &with, const PixelBuffer &without, const Drawing &d) {
  const bool forward = d.x0 <= d.x1;
  const long ax = forward ? d.x0 : d.x1, ay = forward ? d.y0 : d.y1;
  const long bx = forward ? d.x1 : d.x0, by = forward ? d.y1 : d.y0;
  long spanned = 0, drawn = 0;
  for (long x = ax + 4; x <= bx - 4; ++x, ++spanned) {
    const long row = ay + (by - ay) * (x - ax) / std::max(1L, bx - ax);
    bool found = false;
    for (long dy = -2; dy <= 2 && !found; ++dy) found = ColourAt(with, x, row + dy) != ColourAt(without, x, row + dy);
    drawn += found ? 1 : 0;
  }
  if (spanned < 10) return "the segment spans only " + std::to_string(spanned) + " columns";
  return drawn * 10 >= spanned * 9 ? std::string()
                                   : "the segment shows in " + std::to_string(drawn) + " of " +
                                         std::to_string(spanned) + " columns";
}

// The chart's plot columns, from its first pane's top to the time-axis
// row's foot, as in the reference picture (the quotes stand still).
std::string SameChart(const PixelBuffer &shot, const PixelBuffer &reference, const Chart &c) {
  long differing = 0, firstX = 0, firstY = 0;
  const long bottom = c.panes.back().bottom + kTimeAxisRowHeight;
  for (long y = c.panes.front().top; y < bottom; ++y)
    for (long x = c.plotLeft + 1; x < c.plotRight - 1; ++x)
      if (ColourAt(shot, x, y) != ColourAt(reference, x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (differing == 0) return {};
  return std::to_string(differing) + " pixels differ from the chart without drawings, the first at " +
         std::to_string(firstX) + "," + std::to_string(firstY);
}

// ------------------------------------------------------------ the scenario

class KLinePanesAndTipScenarioTest : public ::testing::Test {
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

  std::string AwaitChart(int timeoutMs, const std::function<std::string(const Chart &)> &check,
                         Chart *out = nullptr, StateDump *dump = nullptr) {
    return terminal_->AwaitDump(
        timeoutMs,
        [&](const StateDump &d) -> std::string {
          Chart c;
          if (std::string s = ActiveChart(d, code_, &c); !s.empty()) return s;
          if (std::string s = check(c); !s.empty()) return s;
          if (out != nullptr) *out = c;
          return {};
        },
        dump);
  }

  void StartAndLogIn(StateDump *dump) {
    terminal_ = session_->StartTerminal("kpanes");
    ASSERT_TRUE(terminal_->Started());
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, dump,
                             [](const StateDump &d) -> std::string {
                               if (harness::MainWindowOf(d) == nullptr) return "no main window";
                               if (d.panes.empty() || !d.active) return "no panes yet";
                               return d.active->kind == kViewQuoteTable ? std::string()
                                                                        : "the active pane is not the table";
                             }),
              "");
  }

  // From the start page's quote table: the commodity tab, Down to the
  // first copper row, 6 and Enter: its day chart in the table's place.
  // The row is one that no chart of the start page shows already.
  void OpenCopperDayChart(StateDump dump, Chart *chart) {
    std::vector<std::string> charted;
    for (const auto &f : dump.Records("kline"))
      if (f.size() > 1) charted.push_back(f[1]);
    const auto wanted = [&](const std::string &instrument) {
      return CodeOf(instrument).rfind(kCopper, 0) == 0 &&
             std::find(charted.begin(), charted.end(), instrument) == charted.end();
    };
    const std::string firstRow = TableInstrument(dump);
    ASSERT_EQ(Screen().Keys({"Left", "Return"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [&](const StateDump &d) {
                                     return TableInstrument(d) != firstRow ? std::string() : "the tab has not changed";
                                   },
                                   &dump),
              "");
    for (int row = 0; row < 80 && !wanted(TableInstrument(dump)); ++row) {
      const std::string shown = TableInstrument(dump);
      ASSERT_EQ(Screen().Keys({"Down"}), "");
      ASSERT_EQ(terminal_->AwaitDump(5000,
                                     [&](const StateDump &d) {
                                       return TableInstrument(d) != shown ? std::string() : "the row has not moved";
                                     },
                                     &dump),
                "");
    }
    ASSERT_TRUE(wanted(TableInstrument(dump))) << "no other copper row in the table";
    code_ = CodeOf(TableInstrument(dump));
    ASSERT_EQ(Screen().Type("6"), "");
    ASSERT_EQ(Screen().Keys({"Return"}), "");
    ASSERT_EQ(PointerAway(), "");
    ASSERT_EQ(AwaitChart(20000,
                         [](const Chart &c) -> std::string {
                           if (c.period != kDayPeriod) return "the period is " + std::to_string(c.period);
                           return c.newestX > c.plotLeft ? std::string() : "the newest bar is not in sight";
                         },
                         chart),
              "");
  }

  std::string PointerAway() const { return Screen().XDoTool({"mousemove", "640", "795"}); }

  static std::shared_ptr<PixelBuffer> Picture(const std::string &name) {
    return ReadPng((harness::ArtifactFolder() / (name + ".png")).string());
  }

  std::string MoveTo(long x, long y) const {
    return Screen().XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1), "mousemove", "--sync",
                             std::to_string(x), std::to_string(y)});
  }

  std::string ClickAt(long x, long y) const {
    std::string failed = MoveTo(x, y);
    return failed.empty() ? Screen().XDoTool({"sleep", "0.1", "click", "1"}) : failed;
  }

  // 视图组合 of the chart's pop-up menu (a right click on the main pane's
  // title line, where no drawing lies), then the item of the pane count.
  void SetPaneCount(const Chart &c, int count, Chart *after) {
    const long x = (c.plotLeft + c.plotRight) / 2;
    ASSERT_EQ(MoveTo(x, c.panes[0].top + 8), "");
    ASSERT_EQ(Screen().XDoTool({"sleep", "0.1", "click", "3"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [](const StateDump &d) {
                                     const harness::DumpWindow *menu = d.FindWindow(kMenuClass);
                                     return menu != nullptr && menu->visible ? std::string() : "no menu shown";
                                   }),
              "");
    ASSERT_EQ(Screen().Keys({"n", std::to_string(count)}), "");
    ASSERT_EQ(PointerAway(), "");
    ASSERT_EQ(AwaitChart(10000,
                         [count](const Chart &k) {
                           return static_cast<int>(k.panes.size()) == count
                                      ? std::string()
                                      : std::to_string(k.panes.size()) + " panes";
                         },
                         after),
              "");
  }

  // The palette's segment tool pressed at two columns on the middle row of
  // a pane's value area: the new drawing.
  void DrawSegment(const Chart &c, int pane, Drawing *out) {
    StateDump dump;
    ASSERT_EQ(terminal_->AwaitDump(10000, [](const StateDump &) { return std::string(); }, &dump), "");
    if (!ControlRect(dump, "B2")) {
      ASSERT_EQ(Screen().Keys({"alt+F12"}), "");
      ASSERT_EQ(terminal_->AwaitDump(10000,
                                     [](const StateDump &d) {
                                       return ControlRect(d, "B2") ? std::string() : "the palette is not shown";
                                     },
                                     &dump),
                "");
    }
    const std::optional<Rect> button = ControlRect(dump, "B" + std::to_string(kSegmentTool));
    ASSERT_TRUE(button);
    ASSERT_EQ(ClickAt((button->left + button->right) / 2, (button->top + button->bottom) / 2), "");
    const Rect &p = c.panes[static_cast<size_t>(pane)];
    const long y = (p.top + kPaneTitleHeight + p.bottom - kPaneBottomMargin) / 2;
    const long span = c.newestX - c.plotLeft;
    const long from = c.plotLeft + span / 4, to = c.plotLeft + span / 2;
    const size_t before = c.drawings.size();
    ASSERT_EQ(ClickAt(from, y), "");
    ASSERT_EQ(Screen().XDoTool({"mousemove", std::to_string((from + to) / 2), std::to_string(y), "sleep", "0.15"}),
              "");
    ASSERT_EQ(ClickAt(to, y), "");
    ASSERT_EQ(PointerAway(), "");
    Chart drawn;
    ASSERT_EQ(AwaitChart(10000,
                         [before](const Chart &k) {
                           return k.drawings.size() == before + 1 ? std::string()
                                                                  : std::to_string(k.drawings.size()) + " drawings";
                         },
                         &drawn),
              "");
    *out = drawn.drawings.back();
    EXPECT_EQ(out->type, kSegmentTool);
    EXPECT_EQ(drawn.PaneAt(out->y0), pane);
  }

  // The palette put away again (it stands over the chart's right part).
  void HidePalette() {
    ASSERT_EQ(Screen().Keys({"alt+F12"}), "");
    ASSERT_EQ(terminal_->AwaitDump(10000,
                                   [](const StateDump &d) {
                                     return ControlRect(d, "B2") ? std::string("the palette is still shown")
                                                                 : std::string();
                                   }),
              "");
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  std::string code_;
};

TEST_F(KLinePanesAndTipScenarioTest, FewerPanesDropTheirDrawingsAndADrawingShowsItsTip) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = Screen();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(harness::ForgetQuoteDayCaches(tree), "");
  StateDump dump;
  StartAndLogIn(&dump);
  ASSERT_FALSE(HasFatalFailure());
  Chart day;
  OpenCopperDayChart(dump, &day);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(day.drawings.empty()) << "the fresh tree's chart holds drawings";

  // (A) Two panes and six, each pictured without drawings; then a segment
  // on pane 3 and one on pane 5 of the six.
  Chart two;
  SetPaneCount(day, 2, &two);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(screen.AwaitScreen("kp-a-two-bare", 10000, [](const PixelBuffer &) { return std::string(); }), "");
  Chart six;
  SetPaneCount(two, 6, &six);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(screen.AwaitScreen("kp-a-six-bare", 10000, [](const PixelBuffer &) { return std::string(); }), "");
  const std::shared_ptr<PixelBuffer> twoBare = Picture("kp-a-two-bare");
  const std::shared_ptr<PixelBuffer> sixBare = Picture("kp-a-six-bare");
  ASSERT_TRUE(twoBare && sixBare);
  Drawing onThree, onFive;
  DrawSegment(six, 3, &onThree);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(AwaitChart(10000, [](const Chart &) { return std::string(); }, &six), "");
  DrawSegment(six, 5, &onFive);
  ASSERT_FALSE(HasFatalFailure());
  HidePalette();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(screen.AwaitScreen("kp-a-drawn", 10000,
                               [&](const PixelBuffer &shot) {
                                 if (std::string s = SegmentDrawn(shot, *sixBare, onThree); !s.empty())
                                   return "pane 3: " + s;
                                 if (std::string s = SegmentDrawn(shot, *sixBare, onFive); !s.empty())
                                   return "pane 5: " + s;
                                 return std::string();
                               }),
            "");
  size_t records = 0;
  ASSERT_EQ(CountLineRecords(tree, code_, &records), "");
  EXPECT_EQ(records, 2u);

  // (B) Two panes: both drawings go, from the chart and the file, and the
  // chart looks as it did with two panes before any drawing.
  ASSERT_EQ(AwaitChart(10000, [](const Chart &) { return std::string(); }, &six), "");
  SetPaneCount(six, 2, &two);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(two.drawings.empty()) << two.drawings.size() << " drawings left, the first at y "
                                    << (two.drawings.empty() ? 0 : two.drawings[0].y0);
  ASSERT_EQ(CountLineRecords(tree, code_, &records), "");
  EXPECT_EQ(records, 0u);
  EXPECT_EQ(screen.AwaitScreen("kp-b-two-panes", 10000,
                               [&](const PixelBuffer &shot) { return SameChart(shot, *twoBare, two); }),
            "");

  // (C) Six panes again: the default indicators, no drawing on them, the
  // picture of the six panes before any drawing.
  Chart again;
  SetPaneCount(two, 6, &again);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(again.indicators.size(), 6u);
  for (size_t p = 2; p < 6; ++p) EXPECT_EQ(again.indicators[p], kNewPaneIndicators[p - 2]) << p;
  EXPECT_TRUE(again.drawings.empty()) << again.drawings.size() << " drawings on the new panes";
  EXPECT_EQ(screen.AwaitScreen("kp-c-six-again", 10000,
                               [&](const PixelBuffer &shot) { return SameChart(shot, *sixBare, again); }),
            "");

  // (D) A segment on the main pane; the pointer rests on its middle: the
  // drawing's tooltip.
  Drawing onMain;
  DrawSegment(again, 0, &onMain);
  ASSERT_FALSE(HasFatalFailure());
  HidePalette();
  ASSERT_FALSE(HasFatalFailure());
  const long midX = (onMain.x0 + onMain.x1) / 2;
  const long midY = onMain.y0 + (onMain.y1 - onMain.y0) * (midX - onMain.x0) / std::max(1L, onMain.x1 - onMain.x0);
  ASSERT_EQ(MoveTo(midX, midY), "");
  Rect tip;
  const std::string head = "两点线段（点击右键修改属性）\r\n";
  ASSERT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   for (const std::vector<std::string> &f : d.Records("apphint")) {
                                     if (f.size() != 4) continue;
                                     if (f[2] != "1") return "the tooltip is hidden";
                                     if (f[1].rfind(head, 0) != 0) return "the tooltip shows another text";
                                     const std::string value = f[1].substr(head.size());
                                     if (value.empty() || value.find_first_not_of("0123456789.-") != std::string::npos)
                                       return "the tooltip's value is " + value;
                                     return ReadRect(f[3], &tip) ? std::string() : "bad place of the tooltip";
                                   }
                                   return "no tooltip";
                                 }),
            "")
      << terminal_->Log();
  EXPECT_GT(tip.top, midY) << "the tooltip stands under the pointer";
  EXPECT_EQ(screen.AwaitScreen("kp-d-tooltip", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 // The box holds its text: several colours.
                                 std::vector<COLORREF> seen;
                                 for (long y = tip.top + 1; y < tip.bottom - 1; ++y)
                                   for (long x = tip.left + 1; x < tip.right - 1; ++x) {
                                     const COLORREF c = ColourAt(shot, x, y);
                                     if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
                                   }
                                 return seen.size() >= 2 ? "" : "the tooltip's box is plain";
                               }),
            "");
  ASSERT_EQ(PointerAway(), "");
}

}  // namespace kline_panes_scenario

// The chart pane with its side panel for real, through the harness: the
// terminal against the quote-server simulator (which pushes quotes) on the
// virtual screen, logged in through its login panel.
//
// One run opens a copper contract with options over the start page's quote
// table and looks at its side panel, zoomed: the board's separators and
// price colours and the rows under it; the option tab and the option list
// sorted by price; the kind switched through the pop-up menu and back; the
// trend chart's price-volume page with and without its comparison; the
// panel hidden and shown through the pop-up menu. Then a foreign-futures
// contract: its live ticks changing the panel, and its unit row switching
// the unit. Then a treasury-futures contract and a bond on the information
// page, and the pane printed to a file typed into the print dialog.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (cp-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/gdi/PngFile.h"
#include "platform/gdi/Rects.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/page/PaneLayout.h"
#include "views/records/ViewKinds.h"

namespace chartpane_scenario {

using harness::DumpCheck;
using harness::DumpWindow;
using harness::StateDump;

// Scheme colours of the side panel.
constexpr int kBackgroundColour = 1;
constexpr int kSeparatorColour = 14;
constexpr int kFallingColour = 19;
constexpr int kFlatColour = 20;
constexpr int kRisingColour = 21;
constexpr int kHeaderColour = 22;
constexpr int kSortedHeaderColour = 23;

// The board's separators run across the panel, at least this wide.
constexpr long kSeparatorMin = 120;
// The tab strip at the panel's foot; the first tab lies against the
// panel's left edge.
constexpr long kTabStripHeight = 16;
constexpr long kTabStart = 0;
// A tab is 6 pixels a caption byte and 24 more wide.
constexpr long kTabBytePixels = 6;
constexpr long kTabPadding = 24;
// Header titles lie at least this far apart.
constexpr long kTitleGap = 6;

// The zoom button lies this far in from the view's top-right corner.
constexpr long kZoomButtonInset = 8;

// The price-volume page: its header line lies 18 below its top; the
// comparison check box's outline.
constexpr long kPageHeaderLine = 18;
constexpr long kCheckBoxLeft = 15;
constexpr long kCheckBoxTop = 3;
constexpr long kCheckBoxRight = 27;
constexpr long kCheckBoxBottom = 15;
constexpr int kLabelColour = 31;
constexpr int kTotalColour = 33;
// A printed page's notice starts this many dots above the picture.
constexpr long kPrintNoticeAbove = 56;

constexpr char kWizardCaption[] = "智能键盘";
constexpr char kPrintCaption[] = "打印";
constexpr char kMenuClass[] = "#32768";
constexpr char kOptionTab[] = "权";
constexpr char kPriceTab[] = "价";
constexpr char kTicksTab[] = "笔";
constexpr char kInfoTab[] = "资";
// A treasury bond deliverable into the treasury-futures contracts, and the
// rows of its conversion factors.
constexpr char kBondCode[] = "019741";
constexpr long kConversionRows = 4;
constexpr int kCheckMarkColour = 24;

using harness::ColourAt;
using harness::Hex;

using Scheme = harness::SchemeColours;

// ------------------------------------------------------------ the dump

struct ChartRecord {
  int kind = 0;
  std::string instrument;
  bool panelShown = false;
  std::vector<std::string> tabs;
  std::string selectedTab;
  long long tickRecords = 0;

  bool HasTab(const std::string &tab) const { return std::find(tabs.begin(), tabs.end(), tab) != tabs.end(); }
  int TabIndex(const std::string &tab) const {
    const auto at = std::find(tabs.begin(), tabs.end(), tab);
    return at == tabs.end() ? -1 : static_cast<int>(at - tabs.begin());
  }
};

std::vector<std::string> SplitTabs(const std::string &text) {
  std::vector<std::string> tabs;
  size_t at = 0;
  while (!text.empty() && at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    tabs.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return tabs;
}

std::vector<ChartRecord> ChartsOf(const StateDump &dump) {
  std::vector<ChartRecord> charts;
  for (const std::vector<std::string> &f : dump.Records("chart")) {
    if (f.size() != 7) continue;
    charts.push_back(ChartRecord{std::atoi(f[1].c_str()), f[2], f[3] == "1", SplitTabs(f[4]), f[5],
                                 std::atoll(f[6].c_str())});
  }
  return charts;
}

// The code part of an instrument text ("<market folder> <code>").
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

// The contract a month after `code` (<letters><YYMM>); "" for another form.
std::string NextMonth(const std::string &code) {
  size_t letters = 0;
  while (letters < code.size() && std::isalpha(static_cast<unsigned char>(code[letters]))) ++letters;
  if (letters == 0 || code.size() != letters + 4) return {};
  const int yymm = std::atoi(code.c_str() + letters);
  const int yy = yymm / 100, mm = yymm % 100;
  const int next = (mm == 12 ? (yy + 1) % 100 : yy) * 100 + (mm == 12 ? 1 : mm + 1);
  const std::string digits = std::to_string(next);
  return code.substr(0, letters) + std::string(4 - std::min<size_t>(4, digits.size()), '0') + digits;
}

// The active pane's chart record: the active pane is a chart showing a
// contract whose code starts with `code`.
std::string ActiveChart(const StateDump &dump, const std::string &code, ChartRecord *out) {
  if (!dump.active || !IsChartKind(static_cast<uint16_t>(dump.active->kind))) return "no chart is active";
  if (!StartsWithNoCase(CodeOf(dump.active->instrument), code))
    return "the active chart shows " + dump.active->instrument;
  int found = 0;
  for (const ChartRecord &c : ChartsOf(dump))
    if (c.kind == dump.active->kind && c.instrument == dump.active->instrument) *out = c, ++found;
  if (found == 0) return "no chart record of the active pane";
  return found == 1 ? std::string() : "several charts show " + dump.active->instrument;
}

// ------------------------------------------------------------ the screen

// What a screenshot shows of the side panel: its columns, the board's
// separators, and the panel's foot.
struct PanelShot {
  long left = 0;
  long right = 0;
  std::vector<long> separators;  // top to bottom
  long bottom = 0;               // the view's bottom, where the tab strip ends

  long BoardBottom() const { return separators.back() + 1; }
  long TabsTop() const { return bottom - kTabStripHeight; }
};

// The runs of the colour on a line of [left, right), each as its start and
// end.
std::vector<std::pair<long, long>> Runs(const PixelBuffer &shot, long y, long left, long right, COLORREF colour) {
  std::vector<std::pair<long, long>> runs;
  long start = -1;
  for (long x = left; x <= right; ++x) {
    const bool in = x < right && ColourAt(shot, x, y) == colour;
    if (in && start < 0) start = x;
    if (!in && start >= 0) runs.emplace_back(start, x), start = -1;
  }
  return runs;
}

// The longest run of the colour on a line of [left, right): its start and
// end in *from, *to.
long LongestRun(const PixelBuffer &shot, long y, long left, long right, COLORREF colour, long *from, long *to) {
  long best = 0;
  for (const auto &[start, end] : Runs(shot, y, left, right, colour))
    if (end - start > best) best = end - start, *from = start, *to = end;
  return best;
}

// The panel inside the view: the lines crossed by a run of the separator
// colour, all with the same ends. The chart's own frame lines, of the same
// colour, run across the chart, wider than half the view; the panel is
// narrower. "" with *p, else what is missing.
std::string ReadPanel(const PixelBuffer &shot, const RECT &view, const Scheme &scheme, PanelShot *p) {
  *p = PanelShot{};
  p->bottom = view.bottom;
  const long widest = (view.right - view.left) / 2;
  std::map<std::pair<long, long>, std::vector<long>> byEnds;
  for (long y = view.top; y < view.bottom; ++y) {
    for (const auto &[from, to] : Runs(shot, y, view.left, view.right, scheme[kSeparatorColour]))
      if (to - from >= kSeparatorMin && to - from <= widest) byEnds[{from, to}].push_back(y);
  }
  size_t most = 0;
  for (const auto &[ends, ys] : byEnds)
    if (ys.size() > most) most = ys.size(), p->left = ends.first, p->right = ends.second, p->separators = ys;
  if (most < 2) return "no board with two separators in colour " + Hex(scheme[kSeparatorColour]);
  return {};
}

long CountColour(const PixelBuffer &shot, long left, long top, long right, long bottom, COLORREF colour) {
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) n += ColourAt(shot, x, y) == colour;
  return n;
}

// Pixels of a rectangle that differ from its commonest colour.
long InkPixels(const PixelBuffer &shot, long left, long top, long right, long bottom) {
  std::map<COLORREF, long> counts;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) ++counts[ColourAt(shot, x, y)];
  long total = 0, most = 0;
  for (const auto &[c, n] : counts) total += n, most = std::max(most, n);
  return total - most;
}

std::vector<COLORREF> Patch(const PixelBuffer &shot, long left, long top, long right, long bottom) {
  std::vector<COLORREF> out;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) out.push_back(ColourAt(shot, x, y));
  return out;
}

// The board's price rectangles lie between its separators: some text
// rising, some falling, some flat.
std::string BoardPrices(const PixelBuffer &shot, const PanelShot &p, const Scheme &scheme) {
  const long top = p.separators.front(), bottom = p.separators.back();
  for (const int colour : {kRisingColour, kFallingColour, kFlatColour})
    if (CountColour(shot, p.left, top, p.right, bottom, scheme[colour]) == 0)
      return "no board text in COLOR" + std::to_string(colour);
  return {};
}

// The list under the board holds text.
std::string ListText(const PixelBuffer &shot, const PanelShot &p) {
  if (p.TabsTop() - p.BoardBottom() < 40) return "no room under the board";
  const long ink = InkPixels(shot, p.left, p.BoardBottom() + 1, p.right, p.TabsTop());
  return ink >= 200 ? std::string() : "the rows under the board hold " + std::to_string(ink) + " text pixels";
}

// The middle of tab `index` on the screen, all captions `bytes` long.
std::pair<int, int> TabPoint(const PanelShot &p, int index, long bytes) {
  const long width = kTabBytePixels * bytes + kTabPadding;
  return {static_cast<int>(p.left + kTabStart + width * index + width / 2), static_cast<int>(p.bottom - kTabStripHeight / 2)};
}

// The x spans of the header titles on the lines [top, bottom): ink of
// either header colour, titles apart by more than kTitleGap.
std::vector<std::pair<long, long>> TitleSpans(const PixelBuffer &shot, const PanelShot &p, long top, long bottom,
                                              const Scheme &scheme) {
  std::vector<std::pair<long, long>> spans;
  for (long x = p.left; x < p.right; ++x) {
    bool ink = false;
    for (long y = top; y < bottom && !ink; ++y) {
      const COLORREF c = ColourAt(shot, x, y);
      ink = c == scheme[kHeaderColour] || c == scheme[kSortedHeaderColour];
    }
    if (!ink) continue;
    if (spans.empty() || x - spans.back().second > kTitleGap)
      spans.emplace_back(x, x + 1);
    else
      spans.back().second = x + 1;
  }
  return spans;
}

// The option list's header band under the board: the lines that hold
// header ink, from the board down.
std::string OptionHeader(const PixelBuffer &shot, const PanelShot &p, const Scheme &scheme, long *top, long *bottom) {
  *top = -1;
  for (long y = p.BoardBottom(); y < p.BoardBottom() + 40 && y < p.TabsTop(); ++y) {
    const bool ink = CountColour(shot, p.left, y, p.right, y + 1, scheme[kHeaderColour]) +
                         CountColour(shot, p.left, y, p.right, y + 1, scheme[kSortedHeaderColour]) >
                     0;
    if (ink && *top < 0) *top = y;
    if (ink) *bottom = y + 1;
    if (!ink && *top >= 0) break;
  }
  if (*top < 0) return "no header text under the board";
  return {};
}

// Prices are right-aligned in their column: in rows ascending by price a
// row's text starts no further right than the row above it (no fewer
// digits), and the last row's text starts left of the first row's. The
// column lies between the name title and the end of the price title.
std::string RowsAscending(const PixelBuffer &shot, const PanelShot &p, long from, long to, long top,
                          const Scheme &scheme) {
  auto isPrice = [&](COLORREF c) {
    return c == scheme[kRisingColour] || c == scheme[kFallingColour] || c == scheme[kFlatColour];
  };
  std::vector<long> starts;
  bool inRow = false;
  for (long y = top; y < p.TabsTop(); ++y) {
    long left = -1;
    for (long x = from; x < to && left < 0; ++x)
      if (isPrice(ColourAt(shot, x, y))) left = x;
    if (left >= 0 && !inRow) starts.push_back(left);
    if (left >= 0 && inRow) starts.back() = std::min(starts.back(), left);
    inRow = left >= 0;
  }
  if (starts.size() < 3) return "fewer than three option rows show a price";
  for (size_t i = 1; i < starts.size(); ++i)
    if (starts[i] > starts[i - 1]) return "row " + std::to_string(i) + " has fewer digits than the row above it";
  return starts.back() < starts.front() ? std::string() : "the prices all have as many digits";
}

// The unit row lies between the board's last two separators; the middle x
// of its check mark in *x.
std::string CheckMarkX(const PixelBuffer &shot, const PanelShot &p, const Scheme &scheme, long *x) {
  const size_t n = p.separators.size();
  long sum = 0, count = 0;
  for (long y = p.separators[n - 2] + 1; y < p.separators[n - 1]; ++y)
    for (long px = p.left; px < p.right; ++px)
      if (ColourAt(shot, px, y) == scheme[kCheckMarkColour]) sum += px, ++count;
  if (count == 0) return "no check mark in the unit row";
  *x = sum / count;
  return {};
}

// ------------------------------------------------------------ the 价 page

// Where the price-volume page lies on a screenshot: its header line (18
// below its top) and the line under the distribution, both across the
// page, and the page's columns.
struct PricePage {
  long left = 0;
  long right = 0;
  long headerLine = 0;
  long foot = 0;

  long Top() const { return headerLine - kPageHeaderLine; }
  long Centre() const { return left + (right - left) / 2; }
};

// The page over the panel's columns: its header line, the first line of
// the frame colour across the panel from the top of the view down, and the
// next such line under the distribution. With the trend chart's price pane
// over its whole height, that line falls just below the page, where the
// tab strip's top line is.
std::string ReadPricePage(const PixelBuffer &shot, const PanelShot &p, long viewTop, const Scheme &scheme,
                          PricePage *page) {
  *page = PricePage{};
  for (long y = viewTop + kPageHeaderLine; y < p.TabsTop(); ++y) {
    long from = 0, to = 0;
    if (LongestRun(shot, y, p.left - 2, p.right + 2, scheme[kSeparatorColour], &from, &to) < p.right - p.left - 2)
      continue;
    if (page->headerLine != 0) {
      page->foot = y;
      break;
    }
    page->left = from, page->right = to, page->headerLine = y;
    // The chart's own frame line on the same row may run on into the
    // page's: the page's left edge lies the check box's inset left of the
    // box's outline.
    const long boxRow = page->Top() + (kCheckBoxTop + kCheckBoxBottom) / 2;
    for (long x = p.left - 2; x < p.left + 2 * kCheckBoxLeft; ++x) {
      if (ColourAt(shot, x, boxRow) != scheme[kLabelColour]) continue;
      page->left = x - kCheckBoxLeft;
      break;
    }
  }
  if (page->headerLine == 0) return "no price-volume page";
  if (page->foot == 0) page->foot = p.TabsTop();
  if (page->foot - page->headerLine < 100)
    return "the distribution is only " + std::to_string(page->foot - page->headerLine) + " lines high";
  return {};
}

// The comparison check box's tick: ink of the label colour inside the box.
bool CompareTicked(const PixelBuffer &shot, const PricePage &page, const Scheme &scheme) {
  return CountColour(shot, page.left + kCheckBoxLeft + 1, page.Top() + kCheckBoxTop + 1, page.left + kCheckBoxRight - 1,
                     page.Top() + kCheckBoxBottom - 1, scheme[kLabelColour]) > 0;
}

// The distribution between the two frame lines. Compared: rising bars end
// at the centre line, falling ones start right of it, no total bars.
// Otherwise: total bars from the page's left edge, no side bars and no
// centre line.
std::string Distribution(const PixelBuffer &shot, const PricePage &page, const Scheme &scheme, bool compared) {
  const long top = page.headerLine + 1, bottom = page.foot - 1, centre = page.Centre();
  auto count = [&](int colour, long from, long to) {
    return CountColour(shot, from, top, to, bottom, scheme[colour]);
  };
  const long risingLeft = count(kRisingColour, page.left, centre), risingRight = count(kRisingColour, centre, page.right);
  const long fallingLeft = count(kFallingColour, page.left, centre + 1),
             fallingRight = count(kFallingColour, centre + 1, page.right);
  const long total = count(kTotalColour, page.left, page.right);
  const long centreLine = count(kSeparatorColour, centre, centre + 1);
  if (compared) {
    if (risingLeft == 0 || fallingRight == 0) return "no rising bars left or no falling bars right of the centre";
    if (risingRight != 0 || fallingLeft != 0) return "side bars cross the centre";
    if (total != 0) return "total bars in the comparison";
    return centreLine == bottom - top ? std::string() : "no centre line";
  }
  if (risingLeft + risingRight + fallingLeft + fallingRight != 0) return "side bars without the comparison";
  if (total == 0) return "no total bars";
  for (long y = top; y < bottom; ++y)
    if (CountColour(shot, page.left, y, page.right, y + 1, scheme[kTotalColour]) != 0 &&
        ColourAt(shot, page.left, y) != scheme[kTotalColour])
      return "a total bar at line " + std::to_string(y) + " does not start at the page's edge";
  return centreLine == 0 ? std::string() : "a centre line without the comparison";
}

// ------------------------------------------------------------ the 资 page

// The rows of the information page under the board: bands of lines with
// label ink in the label column.
long InfoRows(const PixelBuffer &shot, const PanelShot &p, const Scheme &scheme) {
  const long from = p.left + 3, to = p.left + (p.right - p.left) / 2 - 3;
  long rows = 0;
  bool inRow = false;
  for (long y = p.BoardBottom() + 1; y < p.TabsTop(); ++y) {
    const bool ink = CountColour(shot, from, y, to, y + 1, scheme[kLabelColour]) > 0;
    rows += ink && !inRow;
    inRow = ink;
  }
  return rows;
}

// The treasury-futures contracts the run tree's Setting.ini names; the
// first one given.
std::string FirstTreasuryContract(const harness::RunTree &tree) {
  const std::string ini = ReadHostFile(tree.Cfg() / "Setting.ini");
  for (const char *key : {"TF03", "TF06", "TF09", "TF12"})
    if (std::string code = harness::IniValue(ini, "Flexibility", key); !code.empty()) return code;
  return {};
}

// ------------------------------------------------------------ the printed page

bool Black(const PixelBuffer &page, long x, long y) { return ColourAt(page, x, y) == 0; }

// A printed page: black and white only; the picture's frame a closed
// rectangle whose corner lies at (mx - 1, my - 1), mx and my a twentieth of
// the page, one pixel outside the picture; white around the frame but for
// the notice above it. The frame's size in *width, *height.
std::string PrintedPage(const PixelBuffer &page, long *width, long *height) {
  const long w = page.width, h = page.height, mx = w / 20, my = h / 20;
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x)
      if (const COLORREF c = ColourAt(page, x, y); c != 0 && c != 0xFFFFFF)
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(c);
  const long left = mx - 1, top = my - 1;
  if (!Black(page, left, top)) return "no frame corner at (" + std::to_string(left) + ", " + std::to_string(top) + ")";
  long right = left, bottom = top;
  while (right + 1 < w && Black(page, right + 1, top)) ++right;
  while (bottom + 1 < h && Black(page, left, bottom + 1)) ++bottom;
  for (long x = left; x <= right; ++x)
    if (!Black(page, x, bottom)) return "the frame's foot is open at x " + std::to_string(x);
  for (long y = top; y <= bottom; ++y)
    if (!Black(page, right, y)) return "the frame's right side is open at y " + std::to_string(y);
  long inside = 0;
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      const bool framed = x >= left && x <= right && y >= top && y <= bottom;
      const bool notice = y >= my - kPrintNoticeAbove && y < top;
      if (framed) inside += Black(page, x, y);
      if (!framed && !notice && Black(page, x, y))
        return "the margin is black at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  if (inside < 2 * (right - left + bottom - top) + 1000) return "the picture is almost white";
  *width = right - left + 1;
  *height = bottom - top + 1;
  return {};
}

// ------------------------------------------------------------ the scenario

class ChartPaneScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // Screenshots into <artifacts>/<name>.png until the panel can be read in
  // the view and `check` passes with it; the panel of that shot in *out.
  std::string AwaitPanel(const std::string &name, int timeoutMs,
                         const std::function<std::string(const PixelBuffer &, const PanelShot &)> &check,
                         PanelShot *out = nullptr) {
    return session_->Display().AwaitScreen(name, timeoutMs, [&](const PixelBuffer &shot) -> std::string {
      PanelShot p;
      if (std::string s = ReadPanel(shot, view_, scheme_, &p); !s.empty()) return s;
      if (std::string s = check(shot, p); !s.empty()) return s;
      if (out != nullptr) *out = p;
      return {};
    });
  }

  // Types the text, which opens the keyboard wizard, and chooses its first
  // row with Enter: the active pane then is a chart of a contract whose
  // code starts with the text. "" with its record, or what failed.
  std::string ChooseInWizard(const std::string &text, ChartRecord *chart) {
    const harness::XDisplay &screen = session_->Display();
    std::string failed = screen.Type(text);
    if (failed.empty()) failed = terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption));
    if (failed.empty()) failed = screen.Keys({"Return"});
    if (!failed.empty()) return failed;
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      if (!harness::HidesWindow(kWizardCaption)(d).empty()) return "the wizard is still shown";
      return ActiveChart(d, text, chart);
    });
  }

  // The chart's pop-up menu opened by a right click in the chart area.
  std::string OpenMenu() {
    const int x = static_cast<int>(view_.left + 60), y = static_cast<int>((view_.top + view_.bottom) / 2);
    if (std::string s = session_->Display().Click(x, y, 3); !s.empty()) return s;
    return terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
      const DumpWindow *menu = d.FindWindow(kMenuClass);
      return menu != nullptr && menu->visible ? std::string() : "no menu shown";
    });
  }

  // A click on the tab with the caption, waited for in the dump; all the
  // panel's captions are one character.
  std::string SelectTab(const PanelShot &p, const std::string &code, const char *caption) {
    ChartRecord c;
    if (std::string s = AwaitChart(code, [](const ChartRecord &) { return std::string(); }, &c); !s.empty()) return s;
    const int index = c.TabIndex(caption);
    if (index < 0) return std::string("no tab ") + caption;
    const auto [x, y] = TabPoint(p, index, static_cast<long>(std::strlen(caption)));
    if (std::string s = session_->Display().Click(x, y); !s.empty()) return s;
    return AwaitChart(code, [&](const ChartRecord &now) {
      return now.selectedTab == caption ? std::string() : "the selected tab is " + now.selectedTab;
    });
  }

  // Waits until the active chart passes `check`; its record in *chart.
  std::string AwaitChart(const std::string &code, const std::function<std::string(const ChartRecord &)> &check,
                         ChartRecord *chart = nullptr) {
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      ChartRecord c;
      if (std::string s = ActiveChart(d, code, &c); !s.empty()) return s;
      if (std::string s = check(c); !s.empty()) return s;
      if (chart != nullptr) *chart = c;
      return {};
    });
  }

  harness::Session *session_ = nullptr;
  TempFolder printFolder_{"cpprint"};
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  Scheme scheme_;
  RECT view_{};
};

TEST_F(ChartPaneScenarioTest, BoardTicksOptionsKindsPanelAndUnits) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  ASSERT_EQ(scheme_.Read(tree), "");
  // The board's separators are found by the scheme's own line colour.
  ASSERT_EQ(scheme_.Apart(kSeparatorColour, {kBackgroundColour, kFallingColour, kFlatColour, kRisingColour,
                                             kHeaderColour, kSortedHeaderColour, kCheckMarkColour, kLabelColour,
                                             kTotalColour}),
            "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  terminal_ = session_->StartTerminal("chartpane");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("cp-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");
  view_ = start_.ViewOnScreen(0);

  // (1) Over the quote table, a copper contract chosen in the keyboard
  // wizard opens its chart in the table's place: the panel shown with the
  // option tab; on the screen the board's separators, its rising, falling
  // and flat prices, and text in the rows under it.
  // The start page's charts show the first copper contract: the next one
  // (which has options too) keeps the chosen pane's records apart.
  const std::vector<ChartRecord> startCharts = ChartsOf(dump);
  ASSERT_FALSE(startCharts.empty());
  const std::string copper = NextMonth(CodeOf(startCharts[0].instrument));
  ASSERT_TRUE(StartsWithNoCase(copper, "cu")) << startCharts[0].instrument;
  ChartRecord chart;
  ASSERT_EQ(ChooseInWizard(copper, &chart), "");
  EXPECT_TRUE(chart.panelShown);
  EXPECT_TRUE(chart.HasTab(kOptionTab)) << "tabs: " << chart.tabs.size();
  // The pane zoomed by its strip's first button, so that rows show under
  // the board.
  ASSERT_EQ(screen.Click(static_cast<int>(view_.right - kZoomButtonInset), static_cast<int>(view_.top + kZoomButtonInset)),
            "");
  view_ = panes::ZoomedViewRect(start_.Client());
  OffsetRect(&view_, start_.Origin().x, start_.Origin().y);
  PanelShot panel;
  ASSERT_EQ(AwaitPanel("cp-opened", 20000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         if (std::string s = BoardPrices(shot, p, scheme_); !s.empty()) return s;
                         return ListText(shot, p);
                       },
                       &panel),
            "");
  const std::shared_ptr<PixelBuffer> opened = ReadPng((harness::ArtifactFolder() / "cp-opened.png").string());
  ASSERT_TRUE(opened);

  // (3) The option tab, then a double click on the list's 价格 title: the
  // title in the sorted colour, the name title no longer.
  const int optionTab = chart.TabIndex(kOptionTab);
  const auto [tabX, tabY] = TabPoint(panel, optionTab, static_cast<long>(std::string(kOptionTab).size()));
  ASSERT_EQ(screen.Click(tabX, tabY), "");
  EXPECT_EQ(AwaitChart(copper, [](const ChartRecord &c) {
              return c.selectedTab == kOptionTab ? std::string() : "the selected tab is " + c.selectedTab;
            }),
            "");
  long headerTop = 0, headerBottom = 0;
  std::vector<std::pair<long, long>> titles;
  ASSERT_EQ(AwaitPanel("cp-options", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         if (std::string s = OptionHeader(shot, p, scheme_, &headerTop, &headerBottom); !s.empty())
                           return s;
                         titles = TitleSpans(shot, p, headerTop, headerBottom, scheme_);
                         if (titles.size() != 4) return "the header shows " + std::to_string(titles.size()) + " titles";
                         return ListText(shot, p);
                       }),
            "");
  const int priceX = static_cast<int>((titles[1].first + titles[1].second) / 2);
  const int headerY = static_cast<int>((headerTop + headerBottom) / 2);
  ASSERT_EQ(screen.XDoTool({"mousemove", "--sync", std::to_string(priceX), std::to_string(headerY), "click",
                            "--repeat", "2", "--delay", "80", "1"}),
            "");
  EXPECT_EQ(AwaitPanel("cp-options-by-price", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         const COLORREF sorted = scheme_[kSortedHeaderColour];
                         if (CountColour(shot, titles[1].first, headerTop, titles[1].second + 20, headerBottom, sorted) == 0)
                           return "the price title is not in the sorted colour";
                         if (CountColour(shot, p.left, headerTop, titles[0].second, headerBottom, sorted) != 0)
                           return "the name title is still in the sorted colour";
                         return RowsAscending(shot, p, titles[0].second + kTitleGap, titles[1].second + kTitleGap,
                                              headerBottom, scheme_);
                       }),
            "");

  // (4) The pop-up menu's 变换画面: K线图 (the fourth item of the submenu
  // while the trend chart hides its own 分时图 item) makes the pane a K-line
  // chart without the 价 tab, 分时图(&M) a trend chart with it again.
  ASSERT_EQ(OpenMenu(), "");
  ASSERT_EQ(screen.Keys({"g", "Down", "Down", "Down", "Return"}), "");
  EXPECT_EQ(AwaitChart(copper,
                       [](const ChartRecord &c) -> std::string {
                         if (c.kind != kViewKLine) return "the kind is " + std::to_string(c.kind);
                         if (c.HasTab(kPriceTab)) return "the K-line chart offers the price-volume tab";
                         return c.HasTab(kOptionTab) ? std::string() : "no option tab";
                       }),
            "");
  EXPECT_EQ(AwaitPanel("cp-kline", 10000, [](const PixelBuffer &, const PanelShot &) { return std::string(); }), "");
  ASSERT_EQ(OpenMenu(), "");
  ASSERT_EQ(screen.Keys({"g", "m"}), "");
  EXPECT_EQ(AwaitChart(copper,
                       [](const ChartRecord &c) -> std::string {
                         if (c.kind != kViewTrend) return "the kind is " + std::to_string(c.kind);
                         return c.HasTab(kPriceTab) && c.HasTab(kOptionTab) ? std::string() : "tabs missing";
                       }),
            "");

  // The 价 tab of the trend chart: the price-volume page over the panel,
  // its bars compared (rising left, falling right of the centre) as a new
  // view starts; a click on the 对比模式 check box shows the total bars,
  // another the comparison again.
  ASSERT_EQ(AwaitPanel("cp-trend", 10000, [](const PixelBuffer &, const PanelShot &) { return std::string(); }, &panel),
            "");
  ASSERT_EQ(SelectTab(panel, copper, kPriceTab), "");
  const std::pair<const char *, bool> pageShots[] = {
      {"cp-price-volume", true}, {"cp-price-volume-total", false}, {"cp-price-volume-again", true}};
  PricePage page;
  for (size_t i = 0; i < std::size(pageShots); ++i) {
    const auto [name, compared] = pageShots[i];
    if (i > 0) {
      ASSERT_EQ(screen.Click(static_cast<int>(page.left + (kCheckBoxLeft + kCheckBoxRight) / 2),
                             static_cast<int>(page.Top() + (kCheckBoxTop + kCheckBoxBottom) / 2)),
                "");
    }
    ASSERT_EQ(screen.AwaitScreen(name, 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   if (std::string s = ReadPricePage(shot, panel, view_.top, scheme_, &page); !s.empty())
                                     return s;
                                   if (CompareTicked(shot, page, scheme_) != compared)
                                     return compared ? "the check box is not ticked" : "the check box is still ticked";
                                   return Distribution(shot, page, scheme_, compared);
                                 }),
              "")
        << name;
  }
  ASSERT_EQ(SelectTab(panel, copper, kTicksTab), "");

  // (5) The pop-up menu's 信息窗口 hides the panel; again, it is back. From
  // the menu's end it is five up: 属性, 打印, 联动, 大单提取, 信息窗口.
  for (const bool shown : {false, true}) {
    ASSERT_EQ(OpenMenu(), "");
    ASSERT_EQ(screen.Keys({"Up", "Up", "Up", "Up", "Up", "Return"}), "");
    EXPECT_EQ(AwaitChart(copper,
                         [&](const ChartRecord &c) {
                           return c.panelShown == shown ? std::string() : "the panel is not as expected yet";
                         }),
              "")
        << (shown ? "shown again" : "hidden");
    const std::string name = shown ? "cp-panel-back" : "cp-panel-hidden";
    EXPECT_EQ(screen.AwaitScreen(name, 10000,
                                 [&](const PixelBuffer &shot) -> std::string {
                                   PanelShot p;
                                   const bool board = ReadPanel(shot, view_, scheme_, &p).empty();
                                   if (board == shown) return {};
                                   return shown ? "no board on the screen" : "the board is still on the screen";
                                 }),
              "");
  }

  // (6) A foreign-futures contract: the board ends with the unit row, whose
  // check mark stands before the unit in use; a click on the row moves it
  // to the other unit.
  ChartRecord gold;
  ASSERT_EQ(ChooseInWizard("GC", &gold), "");
  EXPECT_EQ(gold.instrument.rfind("COMEX ", 0), 0u) << gold.instrument;

  // (2) Live trades of the foreign market (the copper market is closed at
  // the simulator's hour): once the pane's tick series holds more records,
  // the board or the rows under it change.
  PanelShot goldPanel;
  ASSERT_EQ(AwaitPanel("cp-ticks-before", 10000, [&](const PixelBuffer &shot, const PanelShot &p) { return ListText(shot, p); },
                       &goldPanel),
            "");
  const std::shared_ptr<PixelBuffer> goldShot = ReadPng((harness::ArtifactFolder() / "cp-ticks-before.png").string());
  ASSERT_TRUE(goldShot);
  const std::vector<COLORREF> goldBefore =
      Patch(*goldShot, goldPanel.left, goldPanel.separators.front(), goldPanel.right, goldPanel.TabsTop());
  ChartRecord goldNow;
  ASSERT_EQ(AwaitChart("GC", [](const ChartRecord &) { return std::string(); }, &goldNow), "");
  EXPECT_EQ(AwaitChart("GC",
                       [&](const ChartRecord &c) {
                         return c.tickRecords > goldNow.tickRecords ? std::string() : "no more tick records yet";
                       }),
            "");
  EXPECT_EQ(AwaitPanel("cp-ticks", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &) {
                         return Patch(shot, goldPanel.left, goldPanel.separators.front(), goldPanel.right,
                                      goldPanel.TabsTop()) != goldBefore
                                    ? std::string()
                                    : "the panel is as before";
                       }),
            "");

  // The unit row.
  long markBefore = 0;
  ASSERT_EQ(AwaitPanel("cp-unit-row", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         if (p.separators.size() < 3) return "too few separators for a unit row";
                         return CheckMarkX(shot, p, scheme_, &markBefore);
                       },
                       &goldPanel),
            "");
  const size_t rows = goldPanel.separators.size();
  const int unitY = static_cast<int>((goldPanel.separators[rows - 2] + goldPanel.separators[rows - 1]) / 2);
  ASSERT_EQ(screen.Click(static_cast<int>((goldPanel.left + goldPanel.right) / 2), unitY), "");
  EXPECT_EQ(AwaitPanel("cp-unit-switched", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         long mark = 0;
                         if (std::string s = CheckMarkX(shot, p, scheme_, &mark); !s.empty()) return s;
                         return mark != markBefore ? std::string() : "the check mark has not moved";
                       }),
            "");

  // (6b) A treasury-futures contract and a bond, both with the 资 tab: its
  // rows under the board, for the bond four more (the conversion factors
  // into the treasury-futures contracts).
  const std::string treasury = FirstTreasuryContract(tree);
  ASSERT_FALSE(treasury.empty()) << "Setting.ini names no treasury-futures contract";
  ChartRecord futures;
  ASSERT_EQ(ChooseInWizard(treasury, &futures), "");
  EXPECT_TRUE(futures.HasTab(kInfoTab)) << futures.instrument;
  PanelShot infoPanel;
  ASSERT_EQ(AwaitPanel("cp-treasury", 10000, [](const PixelBuffer &, const PanelShot &) { return std::string(); },
                       &infoPanel),
            "");
  ASSERT_EQ(SelectTab(infoPanel, treasury, kInfoTab), "");
  long futuresRows = 0;
  EXPECT_EQ(AwaitPanel("cp-treasury-info", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         futuresRows = InfoRows(shot, p, scheme_);
                         return futuresRows >= 10 ? std::string()
                                                  : "the page shows " + std::to_string(futuresRows) + " rows";
                       }),
            "");
  ChartRecord bond;
  ASSERT_EQ(ChooseInWizard(kBondCode, &bond), "");
  EXPECT_EQ(AwaitChart(kBondCode,
                       [](const ChartRecord &c) {
                         return c.selectedTab == kInfoTab ? std::string() : "the selected tab is " + c.selectedTab;
                       }),
            "");
  long bondRows = 0;
  EXPECT_EQ(AwaitPanel("cp-bond-info", 10000,
                       [&](const PixelBuffer &shot, const PanelShot &p) -> std::string {
                         bondRows = InfoRows(shot, p, scheme_);
                         return bondRows == futuresRows + kConversionRows
                                    ? std::string()
                                    : "the page shows " + std::to_string(bondRows) + " rows";
                       }),
            "")
      << "the treasury-futures contract shows " << futuresRows;

  // (7) The pop-up menu's 打印 (two up from its end, after 属性), a file
  // typed into the print dialog: a black-and-white page there,
  // the picture's frame at the margins, turned a quarter (a wide view on an
  // upright page).
  const std::filesystem::path printed = printFolder_.Host("cp-printed.png");
  ASSERT_EQ(OpenMenu(), "");
  ASSERT_EQ(screen.Keys({"Up", "Up", "Return"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kPrintCaption)), "");
  ASSERT_EQ(screen.Keys({"ctrl+a"}), "");
  ASSERT_EQ(screen.Type(printFolder_.Win("cp-printed.png")), "");
  EXPECT_EQ(screen.AwaitScreen("cp-print-dialog", 5000, [](const PixelBuffer &) { return std::string(); }), "");
  // The keys went to the dialog's file field, not to the keyboard wizard.
  ASSERT_EQ(terminal_->AwaitDump(5000,
                                 [](const StateDump &d) -> std::string {
                                   if (std::string s = harness::ShowsWindow(kPrintCaption)(d); !s.empty()) return s;
                                   return harness::HidesWindow(kWizardCaption)(d);
                                 }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  std::shared_ptr<PixelBuffer> sheet;
  ASSERT_EQ(harness::PollUntil(20000,
                               [&] {
                                 sheet = HostExists(printed) ? ReadPng(printed.string()) : nullptr;
                                 return sheet ? std::string() : "no readable page at " + printed.string();
                               }),
            "");
  std::error_code ignored;
  std::filesystem::copy_file(printed, harness::ArtifactFolder() / "cp-printed.png",
                             std::filesystem::copy_options::overwrite_existing, ignored);
  long frameWidth = 0, frameHeight = 0;
  ASSERT_EQ(PrintedPage(*sheet, &frameWidth, &frameHeight), "");
  // The frame lies one pixel outside the picture at the top and the left,
  // two at the right and the foot.
  const double pictureRatio = static_cast<double>(frameWidth - 3) / static_cast<double>(frameHeight - 3);
  const double viewRatio = static_cast<double>(view_.bottom - view_.top) / static_cast<double>(view_.right - view_.left);
  EXPECT_NEAR(pictureRatio, viewRatio, 0.02 * viewRatio);
}

}  // namespace chartpane_scenario

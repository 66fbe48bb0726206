// The formula editor for real, through the harness: the terminal against the
// quote-server simulator (quote day cut at 10:00), on the virtual screen,
// logged in through its login panel, on a run tree of its own since the run
// writes the formula store.
//
// One run opens a copper contract's day chart from the start page's quote
// table (6, Enter), then Ctrl+F (指标管理) and 新建: the editor takes the
// name MYMA, the parameter N 1 100 5 and the formula
// "MYMA:MA(CLOSE,N),COLORFF00FF;"; 测试(&T) passes, 确定 closes the editor
// and 确定 the manager. MYMA typed into the keyboard wizard on the chart
// puts it into the selected sub pane (the third pane), which shows magenta
// pixels. After a quit and a restart the start page shows the same chart
// in the table's place, with the indicator.
//
// Each step waits on the state dump or the screen; the pictures are kept as
// artifacts (fe-*.png).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "platform/kernel/Gbk.h"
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

namespace formula_editor_scenario {

using harness::CodeOf;
using harness::Split;
using harness::StartsWithNoCase;

using harness::ColourAt;
using harness::DumpWindow;
using harness::StateDump;

constexpr int kDayPeriod = 8;
constexpr char kCopper[] = "cu";
constexpr unsigned long kLeastDayBars = 50;

constexpr char kManager[] = "指标管理";
constexpr char kEditor[] = "指标编辑器";
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kConfirm[] = "确认";
constexpr char kPassed[] = "测试通过。";

constexpr char kName[] = "MYMA";
constexpr char kFormula[] = "MYMA:MA(CLOSE,N),COLORFF00FF;";
// The formula's colour FF00FF (blue, green, red) on the screen.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The selected sub pane of a new chart, which the wizard's indicator takes.
constexpr size_t kSubPane = 2;
// A drawn line of a few hundred bars leaves at least this many pixels.
constexpr long kLeastLinePixels = 60;

// The parameter grid: the row-number column and a name column, rows of 18
// with their one-pixel lines below the heading row.
constexpr long kNumberColumn = 35;
constexpr long kNameColumn = 48;
constexpr long kRowPitch = 19;

// ------------------------------------------------------------ the dump

struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
};

bool ReadRect(const std::string &text, Rect *r) {
  const std::vector<std::string> n = Split(text, ',');
  if (n.size() != 4) return false;
  *r = Rect{std::atol(n[0].c_str()), std::atol(n[1].c_str()), std::atol(n[2].c_str()), std::atol(n[3].c_str())};
  return true;
}

// What the scenario needs of a kline record (frame/StateDump.h).
struct KLine {
  std::string instrument;
  int period = 0;
  unsigned long bars = 0;
  std::vector<std::string> paneNames;  // each pane's indicators, comma-separated
  std::vector<Rect> panes;
  long plotLeft = 0, plotRight = 0;
};

std::optional<KLine> ReadKLine(const std::vector<std::string> &f) {
  if (f.size() != 14) return std::nullopt;
  KLine k;
  k.instrument = f[1];
  k.period = std::atoi(f[2].c_str());
  k.bars = std::strtoul(f[3].c_str(), nullptr, 10);
  k.paneNames = Split(f[6], ';');
  for (const std::string &pane : Split(f[8], ';')) {
    k.panes.emplace_back();
    if (!ReadRect(pane, &k.panes.back())) return std::nullopt;
  }
  const std::vector<std::string> plot = Split(f[9], ',');
  if (plot.size() != 2) return std::nullopt;
  k.plotLeft = std::atol(plot[0].c_str());
  k.plotRight = std::atol(plot[1].c_str());
  return k;
}

std::string ActiveKLine(const StateDump &dump, const std::string &code, KLine *out) {
  if (!dump.active || dump.active->kind != kViewKLine) return "no K-line chart is active";
  if (!StartsWithNoCase(CodeOf(dump.active->instrument), code))
    return "the active chart shows " + dump.active->instrument;
  for (const std::vector<std::string> &f : dump.Records("kline")) {
    const std::optional<KLine> k = ReadKLine(f);
    if (k && k->instrument == dump.active->instrument) {
      *out = *k;
      return {};
    }
  }
  return "no K-line record of the active pane";
}

std::string TableInstrument(const StateDump &dump) {
  for (const harness::DumpPane &p : dump.panes)
    if (p.kind == kViewQuoteTable) return p.instrument;
  return {};
}

// A control of a shown dialog ("tradedlg" records): name, text, place.
struct Control {
  std::string name;
  std::string text;
  Rect screen;
  int CentreX() const { return static_cast<int>((screen.left + screen.right) / 2); }
  int CentreY() const { return static_cast<int>((screen.top + screen.bottom) / 2); }
};

std::optional<Control> FindControl(const StateDump &dump, const char *dialog,
                                   const std::function<bool(const Control &)> &match) {
  for (const std::vector<std::string> &f : dump.Records("tradedlg")) {
    Control c;
    if (f.size() != 6 || f[1] != dialog || f[5] != "1" || !ReadRect(f[4], &c.screen)) continue;
    c.name = f[2];
    c.text = f[3];
    if (match(c)) return c;
  }
  return std::nullopt;
}

// Pixels of a colour in a rectangle.
long CountColour(const PixelBuffer &shot, const Rect &r, COLORREF colour) {
  long n = 0;
  for (long y = r.top; y < r.bottom; ++y)
    for (long x = r.left; x < r.right; ++x) n += ColourAt(shot, x, y) == colour ? 1 : 0;
  return n;
}

// ------------------------------------------------------------ the scenario

class FormulaEditorScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = "100000";
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }

  void TearDown() override {
    if (session_ != nullptr && terminal_ != nullptr) session_->Display().Keys({"Escape", "Escape"});
  }

  const harness::XDisplay &Screen() const { return session_->Display(); }

  std::string Shot(const std::string &name) {
    return Screen().AwaitScreen(name, 5000, [](const PixelBuffer &) { return std::string(); });
  }

  // Starts the terminal and logs in until a snapshot passes `shown` (the
  // start page as laid, when none is given).
  std::string StartAndLogIn(const std::string &name, StateDump *dump, const harness::DumpCheck &shown = {}) {
    terminal_ = session_->StartTerminal(name);
    if (!terminal_->Started()) return "the terminal did not start";
    const std::string s =
        shown ? harness::LogIn(Screen(), *terminal_, dump, shown) : harness::LogIn(Screen(), *terminal_, dump);
    if (!s.empty()) return s;
    return Screen().AwaitScreen(name + "-page", 20000,
                                [&](const PixelBuffer &shot) { return start_.FindPage(shot); });
  }

  std::string AwaitKLine(const std::string &code, int timeoutMs, const std::function<std::string(const KLine &)> &check,
                         KLine *out = nullptr) {
    return terminal_->AwaitDump(timeoutMs, [&](const StateDump &d) -> std::string {
      KLine k;
      if (std::string s = ActiveKLine(d, code, &k); !s.empty()) return s;
      if (std::string s = check(k); !s.empty()) return s;
      if (out != nullptr) *out = k;
      return {};
    });
  }

  // A click at a point; the pointer first leaves the point, since xdotool's
  // wait for it to arrive only ends on a move.
  std::string ClickAt(long x, long y) {
    if (std::string failed = Screen().XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)});
        !failed.empty())
      return failed;
    return Screen().Click(static_cast<int>(x), static_cast<int>(y));
  }

  std::string PointerAway() { return Screen().XDoTool({"mousemove", "640", "795"}); }

  std::string AwaitControl(const char *dialog, const std::function<bool(const Control &)> &match,
                           const std::string &what, Control *out) {
    return terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      const std::optional<Control> c = FindControl(d, dialog, match);
      if (!c) return "no " + what + " in " + GbkToUtf8(dialog);
      *out = *c;
      return {};
    });
  }

  std::string ClickNamed(const char *dialog, const std::string &name) {
    Control c;
    std::string s = AwaitControl(dialog, [&](const Control &k) { return k.name == name; }, name, &c);
    return s.empty() ? ClickAt(c.CentreX(), c.CentreY()) : s;
  }

  // Types ASCII into a control of the dialog until the dump shows the text
  // (xdotool may drop keys under load): the control emptied first.
  std::string TypeInto(const char *dialog, const std::string &name, const std::string &text) {
    std::string s;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (s = ClickNamed(dialog, name); !s.empty()) return s;
      if (s = Screen().Keys({"ctrl+a", "Delete"}); !s.empty()) return s;
      if (s = Screen().Type(text); !s.empty()) return s;
      Control c;
      s = terminal_->AwaitDump(5000, [&](const StateDump &d) -> std::string {
        const std::optional<Control> k = FindControl(d, dialog, [&](const Control &x) { return x.name == name; });
        if (!k) return "no " + name;
        return k->text == text ? std::string() : name + " holds " + k->text;
      });
      if (s.empty()) return s;
    }
    return s;
  }

  // The quote table's commodity tab, Down to a copper row other than the
  // start page chart's (one chart per instrument, for the dump), 6 and
  // Enter: its day chart.
  std::string OpenCopperDayChart(StateDump dump, KLine *day) {
    std::string startCopper;
    for (const std::vector<std::string> &f : dump.Records("kline"))
      if (const std::optional<KLine> k = ReadKLine(f)) startCopper = k->instrument;
    const std::string firstRow = TableInstrument(dump);
    if (std::string s = Screen().Keys({"Left", "Return"}); !s.empty()) return s;
    std::string s = terminal_->AwaitDump(
        10000, [&](const StateDump &d) { return TableInstrument(d) != firstRow ? "" : "the tab has not changed"; },
        &dump);
    for (int row = 0; s.empty() && row < 80; ++row) {
      const std::string shown = TableInstrument(dump);
      if (StartsWithNoCase(CodeOf(shown), kCopper) && shown != startCopper) break;
      if (s = Screen().Keys({"Down"}); !s.empty()) return s;
      s = terminal_->AwaitDump(
          5000, [&](const StateDump &d) { return TableInstrument(d) != shown ? "" : "the row has not moved"; }, &dump);
    }
    if (!s.empty()) return s;
    const std::string copper = CodeOf(TableInstrument(dump));
    if (!StartsWithNoCase(copper, kCopper)) return "no copper row in the table";
    if (s = Screen().Type("6"); !s.empty()) return s;
    if (s = Screen().Keys({"Return"}); !s.empty()) return s;
    if (s = PointerAway(); !s.empty()) return s;
    return AwaitKLine(
        copper, 20000,
        [](const KLine &k) -> std::string {
          if (k.period != kDayPeriod) return "the period is " + std::to_string(k.period);
          return k.bars >= kLeastDayBars ? "" : std::to_string(k.bars) + " bars";
        },
        day);
  }

  // MYMA typed into the keyboard wizard and taken with Enter: the selected
  // sub pane shows it.
  std::string ChooseIndicator(const std::string &code, KLine *chart) {
    std::string s = Screen().Type(kName);
    if (s.empty()) s = terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption));
    if (s.empty()) s = Screen().Keys({"Return"});
    if (s.empty()) s = terminal_->AwaitDump(10000, harness::HidesWindow(kWizardCaption));
    if (s.empty()) s = PointerAway();
    if (!s.empty()) return s;
    return AwaitKLine(code, 10000, [](const KLine &k) { return ShowsIndicator(k); }, chart);
  }

  static std::string ShowsIndicator(const KLine &k) {
    if (k.paneNames.size() <= kSubPane || k.panes.size() <= kSubPane) return "the chart has no third pane";
    return k.paneNames[kSubPane] == kName ? std::string() : "the third pane shows " + k.paneNames[kSubPane];
  }

  // Magenta pixels in the sub pane's plot.
  std::string AwaitMagenta(const std::string &name, const KLine &chart) {
    const Rect pane = chart.panes[kSubPane];
    const Rect plot{chart.plotLeft, pane.top, chart.plotRight, pane.bottom};
    return Screen().AwaitScreen(name, 10000, [&](const PixelBuffer &shot) -> std::string {
      const long n = CountColour(shot, plot, kMagenta);
      return n >= kLeastLinePixels ? std::string() : std::to_string(n) + " magenta pixels in the sub pane";
    });
  }

  harness::Session *session_ = nullptr;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
};

TEST_F(FormulaEditorScenarioTest, NewIndicatorFromTheManagerDrawsAndStays) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  ASSERT_EQ(start_.ReadSkin(session_->Tree()), "");
  ASSERT_EQ(harness::ForgetQuoteDayCaches(session_->Tree()), "");
  StateDump dump;
  ASSERT_EQ(StartAndLogIn("fe-a", &dump), "");

  // (A) A copper day chart.
  KLine day;
  ASSERT_EQ(OpenCopperDayChart(dump, &day), "") << terminal_->Log();
  const std::string copper = CodeOf(day.instrument);
  EXPECT_EQ(Shot("fe-a-chart"), "");

  // (B) Ctrl+F: 指标管理; 新建: the editor.
  ASSERT_EQ(Screen().Keys({"ctrl+f"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kManager)), "") << terminal_->Log();
  EXPECT_EQ(Shot("fe-b-manager"), "");
  Control newButton;
  ASSERT_EQ(AwaitControl(kManager, [](const Control &c) { return c.text == "新建"; }, "新建", &newButton), "");
  ASSERT_EQ(ClickAt(newButton.CentreX(), newButton.CentreY()), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kEditor)), "") << terminal_->Log();

  // (C) The name, the parameter row N 1 100 5 and the formula.
  ASSERT_EQ(TypeInto(kEditor, "Edit1", kName), "");
  Control grid;
  ASSERT_EQ(AwaitControl(kEditor, [](const Control &c) { return c.name == "StringGrid1"; }, "StringGrid1", &grid),
            "");
  const long border = 2;
  ASSERT_EQ(ClickAt(grid.screen.left + border + kNumberColumn + 1 + kNameColumn / 2,
                    grid.screen.top + border + kRowPitch + kRowPitch / 2),
            "");
  ASSERT_EQ(Screen().Type("N"), "");
  for (const char *cell : {"1", "100", "5"}) {
    ASSERT_EQ(Screen().Keys({"Tab"}), "");
    ASSERT_EQ(Screen().Type(cell), "");
  }
  ASSERT_EQ(TypeInto(kEditor, "RichEdit1", kFormula), "");
  EXPECT_EQ(Shot("fe-c-editor"), "");

  // (D) 测试(&T): the parameters read and the formula compiled.
  ASSERT_EQ(ClickNamed(kEditor, "Button3"), "");
  std::string status;
  EXPECT_EQ(terminal_->AwaitDump(10000,
                                 [&](const StateDump &d) -> std::string {
                                   const std::optional<Control> c = FindControl(
                                       d, kEditor, [](const Control &k) { return k.name == "StaticText1"; });
                                   status = c ? c->text : std::string();
                                   return status == kPassed ? std::string() : "the status line says " + status;
                                 }),
            "")
      << status;
  EXPECT_EQ(Shot("fe-d-tested"), "");

  // (E) 确定 in the editor, then 确定 in the manager.
  ASSERT_EQ(ClickNamed(kEditor, "Button1"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kEditor)), "") << terminal_->Log();
  EXPECT_EQ(Shot("fe-e-listed"), "");
  ASSERT_EQ(ClickNamed(kManager, "Button8"), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kManager)), "") << terminal_->Log();

  // (F) MYMA in the keyboard wizard: magenta in the sub pane.
  KLine chart;
  ASSERT_EQ(ChooseIndicator(copper, &chart), "") << terminal_->Log();
  EXPECT_EQ(AwaitMagenta("fe-f-drawn", chart), "");

  // (G) Quit, start, log in: the start page kept the chart it showed at
  // the quit, the same copper day chart, and MYMA is still there.
  ASSERT_EQ(Screen().Keys({"alt+F4"}), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kConfirm)), "") << terminal_->Log();
  ASSERT_EQ(Screen().Keys({"y"}), "");
  int exitStatus = -1;
  ASSERT_EQ(terminal_->AwaitExit(30000, &exitStatus), "") << terminal_->Log();
  const size_t panes = dump.panes.size();
  ASSERT_EQ(StartAndLogIn("fe-g", &dump,
                          [&](const StateDump &d) -> std::string {
                            KLine k;
                            if (d.panes.size() != panes) return std::to_string(d.panes.size()) + " panes";
                            return ActiveKLine(d, copper, &k);
                          }),
            "")
      << terminal_->Log();
  ASSERT_EQ(AwaitKLine(
                copper, 20000,
                [](const KLine &k) -> std::string {
                  if (k.period != kDayPeriod) return "the period is " + std::to_string(k.period);
                  return k.bars >= kLeastDayBars ? "" : std::to_string(k.bars) + " bars";
                },
                &day),
            "")
      << terminal_->Log();
  ASSERT_EQ(CodeOf(day.instrument), copper);
  if (!ShowsIndicator(day).empty()) {
    ASSERT_EQ(ChooseIndicator(copper, &day), "") << terminal_->Log();
  }
  EXPECT_EQ(AwaitMagenta("fe-g-again", day), "");
}

}  // namespace formula_editor_scenario

// The hot keys for real, through the harness: the terminal against the
// quote-server simulator (quote day cut at 10:00), on the virtual screen,
// logged in through its login panel.
//
// One run opens a copper contract's day chart from the start page's quote
// table (6, Enter), then 工具 > 热键定义(&H): the row 周线 is typed over
// with CTRL+W and 确定 closes the dialog, HotKey.ini holding the new key.
// Ctrl+W on the chart then shows the week bars, which leave the right half
// of the main plot without candle bodies. 帮助 > 快捷键(&K) shows the help
// window of the default keys, and the same command closes it.
//
// The run's HotKey.ini is put back when it ends, so that the scenarios
// sharing the tree keep the default keys. Each step waits on the state dump
// or the screen; the pictures are kept as artifacts (hk-*.png).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/Techfm/TechfmGeometry.h"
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
#include "tests/support/TempFolder.h"
#include "views/records/ViewKinds.h"

namespace hotkey_scenario {

using harness::CodeOf;
using harness::Split;
using harness::StartsWithNoCase;

namespace fs = std::filesystem;
using harness::ColourAt;
using harness::DumpWindow;
using harness::StateDump;

// Scheme colours of the chart.
constexpr int kBackgroundColour = 1;
constexpr int kFallingBodyColour = 2;
constexpr int kRisingBodyColour = 3;
constexpr int kDayPeriod = 8;
constexpr int kWeekPeriod = 9;
constexpr char kCopper[] = "cu";
// The day chart has loaded its history: the week bars are a fifth of it.
constexpr unsigned long kLeastDayBars = 50;

// The assignment dialog: its client area, the cell of the row 周线 in the
// key column (grid at 14, 36 inside its one-pixel frame; rows of 18 with
// their lines, the name column 100 wide with its line) and 确定.
constexpr char kDialogCaption[] = "设置快捷键";
constexpr int kDialogWidth = 466;
constexpr int kDialogHeight = 422;
constexpr int kWeekRow = 11;
constexpr long kWeekCellX = 14 + 1 + 100 + 1 + 60;
constexpr long kWeekCellY = 36 + 1 + kWeekRow * 19 + 9;
constexpr long kOkX = kDialogWidth - 168 + 37;
constexpr long kOkY = kDialogHeight - 32 + 12;
constexpr char kHelpCaption[] = "快捷键说明";

// ------------------------------------------------------------ the dump

struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
};

// What the step needs of the kline record of a snapshot
// (frame/StateDump.h): instrument, period, bars, the main pane, the plot.
struct KLine {
  std::string instrument;
  int period = 0;
  unsigned long bars = 0;
  Rect main;
  long plotLeft = 0, plotRight = 0;
  int zoomLevel = 0;
};

std::optional<KLine> ReadKLine(const std::vector<std::string> &f) {
  if (f.size() != 14) return std::nullopt;
  KLine k;
  k.instrument = f[1];
  k.period = std::atoi(f[2].c_str());
  k.bars = std::strtoul(f[3].c_str(), nullptr, 10);
  const std::vector<std::string> rects = Split(f[8], ';');
  const std::vector<std::string> first = rects.empty() ? std::vector<std::string>() : Split(rects[0], ',');
  const std::vector<std::string> plot = Split(f[9], ',');
  if (first.size() != 4 || plot.size() != 2) return std::nullopt;
  k.main = Rect{std::atol(first[0].c_str()), std::atol(first[1].c_str()), std::atol(first[2].c_str()),
                std::atol(first[3].c_str())};
  k.plotLeft = std::atol(plot[0].c_str());
  k.plotRight = std::atol(plot[1].c_str());
  k.zoomLevel = std::atoi(f[10].c_str());
  return k;
}

// The active pane's K-line record when it shows an instrument whose code
// starts with `code`.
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

// The value of a key of an INI text's section; nullopt when absent.
std::optional<std::string> IniValue(const std::string &text, const std::string &section, const std::string &key) {
  bool inside = false;
  for (std::string line : Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inside = StartsWithNoCase(line, "[" + section + "]");
      continue;
    }
    if (inside && StartsWithNoCase(line, key + "=")) return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

// ------------------------------------------------------------ the screen

using Scheme = harness::SchemeColours;

// Pixels of candle bodies (rising, falling, flat) in a rectangle.
long CountBodies(const PixelBuffer &shot, const Scheme &scheme, long left, long top, long right, long bottom) {
  const COLORREF flat = ~scheme[kBackgroundColour] & 0xFFFFFFu;
  long n = 0;
  for (long y = top; y < bottom; ++y)
    for (long x = left; x < right; ++x) {
      const COLORREF c = ColourAt(shot, x, y);
      n += c == scheme[kRisingBodyColour] || c == scheme[kFallingBodyColour] || c == flat;
    }
  return n;
}

// Colours in a window's rectangle: a drawn dialog holds several.
size_t ColoursIn(const PixelBuffer &shot, const DumpWindow &w) {
  std::map<COLORREF, long> seen;
  for (long y = w.top; y < w.bottom; ++y)
    for (long x = w.left; x < w.right; ++x) ++seen[ColourAt(shot, x, y)];
  return seen.size();
}

// ------------------------------------------------------------ the scenario

// Puts the user's HotKey.ini back as it was (or removes it) at the end.
class HotKeyFileGuard {
 public:
  void Keep(const fs::path &file) {
    file_ = file;
    existed_ = fs::exists(file);
    if (existed_) text_ = ReadHostFile(file);
  }
  ~HotKeyFileGuard() {
    if (file_.empty()) return;
    std::error_code ignored;
    if (existed_) WriteHostFile(file_, text_);
    else fs::remove(file_, ignored);
  }

 private:
  fs::path file_;
  bool existed_ = false;
  std::string text_;
};

class HotkeyScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = "100000";
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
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

  // A click on the menu bar's item, then the keys in its pop-up menu.
  std::string MenuKeys(const char *menu, const std::vector<std::string> &keys) {
    RECT item{};
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &dump) -> std::string {
      for (const std::vector<std::string> &f : dump.Records("menubar")) {
        const std::vector<std::string> n = f.size() == 4 ? Split(f[3], ',') : std::vector<std::string>();
        if (f.size() != 4 || f[2] != menu || n.size() != 4) continue;
        item = RECT{std::atoi(n[0].c_str()), std::atoi(n[1].c_str()), std::atoi(n[2].c_str()),
                    std::atoi(n[3].c_str())};
        return {};
      }
      return std::string("no menu bar item ") + GbkToUtf8(menu);
    });
    if (!s.empty()) return s;
    const harness::XDisplay &screen = session_->Display();
    if (s = ClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2); !s.empty()) return s;
    s = terminal_->AwaitDump(10000, [](const StateDump &dump) -> std::string {
      for (const DumpWindow &w : dump.windows)
        if (w.className == "#32768" && w.visible) return {};
      return "no pop-up menu";
    });
    return s.empty() ? screen.Keys(keys) : s;
  }

  // A click at a point of the screen; the pointer first leaves the point,
  // since xdotool's wait for it to arrive only ends on a move.
  std::string ClickAt(long x, long y) {
    const harness::XDisplay &screen = session_->Display();
    if (std::string failed = screen.XDoTool({"mousemove", std::to_string(x + 1), std::to_string(y + 1)});
        !failed.empty())
      return failed;
    return screen.Click(static_cast<int>(x), static_cast<int>(y));
  }

  // A click at a point of a dialog's client area, which lies centred at the
  // bottom of the window's frame.
  std::string ClickIn(const DumpWindow &dialog, long x, long y) {
    const long border = (dialog.Width() - kDialogWidth) / 2;
    return ClickAt(dialog.left + border + x, dialog.bottom - border - kDialogHeight + y);
  }

  std::string PointerAway() { return session_->Display().XDoTool({"mousemove", "640", "795"}); }

  // The quote table's commodity tab, Down to a copper row other than the
  // start page chart's, 6 and Enter: its day chart.
  std::string OpenCopperDayChart(StateDump dump, KLine *day) {
    const harness::XDisplay &screen = session_->Display();
    std::string startCopper;
    for (const std::vector<std::string> &f : dump.Records("kline"))
      if (const std::optional<KLine> k = ReadKLine(f)) startCopper = k->instrument;
    const std::string firstRow = TableInstrument(dump);
    if (std::string s = screen.Keys({"Left", "Return"}); !s.empty()) return s;
    std::string s = terminal_->AwaitDump(
        10000, [&](const StateDump &d) { return TableInstrument(d) != firstRow ? "" : "the tab has not changed"; },
        &dump);
    for (int row = 0; s.empty() && row < 80; ++row) {
      const std::string shown = TableInstrument(dump);
      if (StartsWithNoCase(CodeOf(shown), kCopper) && shown != startCopper) break;
      if (s = screen.Keys({"Down"}); !s.empty()) return s;
      s = terminal_->AwaitDump(
          5000, [&](const StateDump &d) { return TableInstrument(d) != shown ? "" : "the row has not moved"; }, &dump);
    }
    if (!s.empty()) return s;
    const std::string copper = CodeOf(TableInstrument(dump));
    if (!StartsWithNoCase(copper, kCopper)) return "no copper row in the table";
    if (s = screen.Type("6"); !s.empty()) return s;
    if (s = screen.Keys({"Return"}); !s.empty()) return s;
    if (s = PointerAway(); !s.empty()) return s;
    return AwaitKLine(
        copper, 20000,
        [](const KLine &k) -> std::string {
          if (k.period != kDayPeriod) return "the period is " + std::to_string(k.period);
          return k.bars >= kLeastDayBars ? "" : std::to_string(k.bars) + " bars";
        },
        day);
  }

  harness::Session *session_ = nullptr;
  // Before the terminal: put back once the terminal has ended.
  HotKeyFileGuard hotKeys_;
  std::unique_ptr<harness::Terminal> terminal_;
  std::string skipWhy_;
  harness::StartPageScreen start_;
  Scheme scheme_;
};

TEST_F(HotkeyScenarioTest, WeekKeyAssignedInTheDialogSwitchesTheChart) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  const harness::RunTree &tree = session_->Tree();
  const fs::path hotKeyFile = tree.User() / "HotKey.ini";
  hotKeys_.Keep(hotKeyFile);
  ASSERT_EQ(scheme_.Read(tree), "");
  ASSERT_EQ(start_.ReadSkin(tree), "");
  ASSERT_EQ(harness::ForgetQuoteDayCaches(tree), "");
  terminal_ = session_->StartTerminal("hotkey");
  ASSERT_TRUE(terminal_->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal_, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("hk-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");

  // (A) A copper day chart.
  KLine day;
  ASSERT_EQ(OpenCopperDayChart(dump, &day), "") << terminal_->Log();
  const std::string copper = CodeOf(day.instrument);

  // (B) 工具 > 热键定义(&H): the dialog; the row 周线 typed over with CTRL+W.
  ASSERT_EQ(MenuKeys("工具", {"h"}), "");
  DumpWindow dialog;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kDialogCaption, &dialog)), "") << terminal_->Log();
  ASSERT_EQ(ClickIn(dialog, kWeekCellX, kWeekCellY), "");
  ASSERT_EQ(screen.Keys({"End"}), "");
  ASSERT_EQ(screen.Keys(std::vector<std::string>(12, "BackSpace")), "");
  ASSERT_EQ(screen.Type("CTRL+W"), "");
  EXPECT_EQ(screen.AwaitScreen("hk-b-dialog", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const size_t n = ColoursIn(shot, dialog);
                                 return n >= 4 ? "" : "the dialog shows " + std::to_string(n) + " colours";
                               }),
            "");

  // (C) 确定: the dialog goes, HotKey.ini holds the key.
  ASSERT_EQ(ClickIn(dialog, kOkX, kOkY), "");
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kDialogCaption)), "") << terminal_->Log();
  const std::optional<std::string> stored = IniValue(ReadHostFile(hotKeyFile), "HotKey", "h11");
  ASSERT_TRUE(stored.has_value()) << "HotKey.ini has no h11";
  EXPECT_EQ(*stored, "CTRL+W");

  // (D) Ctrl+W on the chart: the week bars, a fifth of the day bars or a
  // few more, which leave the right half of the main plot without bodies.
  ASSERT_EQ(PointerAway(), "");
  ASSERT_EQ(screen.Keys({"ctrl+w"}), "");
  KLine week;
  std::string why;
  ASSERT_EQ(AwaitKLine(copper, 30000,
                       [&](const KLine &k) -> std::string {
                         if (k.period != kWeekPeriod) return why = "the period is " + std::to_string(k.period);
                         if (k.bars >= day.bars / 5 && k.bars <= day.bars / 4) return {};
                         return why = std::to_string(k.bars) + " bars for " + std::to_string(day.bars) + " days";
                       },
                       &week),
            "")
      << why;
  ASSERT_LT(static_cast<double>(week.bars) * BarPitchAt(week.zoomLevel),
            static_cast<double>(week.plotRight - week.plotLeft) / 2);
  const long middle = (week.plotLeft + week.plotRight) / 2;
  const long top = week.main.top + kPaneTitleHeight;
  const long bottom = week.main.bottom - kPaneBottomMargin;
  EXPECT_EQ(screen.AwaitScreen("hk-d-week", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 if (CountBodies(shot, scheme_, week.plotLeft + 1, top, middle, bottom) == 0)
                                   return "no candles in the left half";
                                 const long right = CountBodies(shot, scheme_, middle, top, week.plotRight, bottom);
                                 return right == 0 ? std::string()
                                                   : std::to_string(right) + " candle pixels in the right half";
                               }),
            "");

  // (E) 帮助 > 快捷键(&K): the help window of the default keys; the same
  // command closes it.
  ASSERT_EQ(MenuKeys("帮助", {"k"}), "");
  DumpWindow help;
  ASSERT_EQ(terminal_->AwaitDump(10000, harness::ShowsWindow(kHelpCaption, &help)), "") << terminal_->Log();
  EXPECT_EQ(screen.AwaitScreen("hk-e-help", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const size_t n = ColoursIn(shot, help);
                                 return n >= 4 ? "" : "the help window shows " + std::to_string(n) + " colours";
                               }),
            "");
  ASSERT_EQ(MenuKeys("帮助", {"k"}), "");
  EXPECT_EQ(terminal_->AwaitDump(10000, harness::HidesWindow(kHelpCaption)), "");
}

}  // namespace hotkey_scenario

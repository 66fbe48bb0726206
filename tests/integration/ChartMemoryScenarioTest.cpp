// A K-line chart arranged by the user comes back after a quit, for real:
// the terminal against the quote-server simulator on the virtual screen, in
// a run tree of its own (the quit writes the page). The start page is saved
// as a user page (页面 → 另存页面); then the page's K-line chart gets an
// overlaid instrument (Ctrl+O and the picker), new MACD parameters (MACD's
// title clicked, 指标参数 from its menu) and its side panel hidden
// (Ctrl+L); Alt+F4 and Yes end the program, which saves the page on the
// way out. At the next start the same page shows the chart with the same
// overlay, the same parameters and the side panel hidden: in the state
// dump and on the screen (cm-*.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace chartmemory_scenario {

using harness::ColourAt;
using harness::DumpWindow;
using harness::StateDump;

constexpr char kPageDialog[] = "页面管理";
constexpr char kPickerCaption[] = "选择商品";
constexpr char kWizardCaption[] = "智能键盘";
constexpr char kParamsCaption[] = "MACD 指标参数";
constexpr char kUserPage[] = "chartmem";
// The overlaid instrument's candles take COLOR05.
constexpr int kOverlayColour = 5;
// Pixels of that colour the main pane shows at least with the overlay.
constexpr long kOverlayPixelsMin = 50;
// What the overlay picker's wizard is given: a gold contract.
constexpr char kOverlayCode[] = "au";
// The page manager's name field: (66, 10), 233 x 21, of its 307 x 225
// client area.
constexpr long kPageClientWidth = 307;
constexpr long kPageClientHeight = 225;
constexpr long kNameFieldLeft = 66;
constexpr long kNameFieldTop = 10;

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

// The one K-line chart of the page: its instrument, panes, overlays,
// parameters and side panel, from its chart, kline and klineparams
// records.
struct KLine {
  std::string instrument;
  std::string indicators;           // pane by pane joined by ';'
  std::vector<RECT> panes;          // on the screen
  long plotLeft = 0;
  std::vector<std::string> overlays;
  std::vector<std::string> params;  // each pane's values joined by ','
  bool panelShown = true;
};

bool ParseRect(const std::string &text, RECT *r) {
  LONG v[4];
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]) != 4) return false;
  *r = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

std::string ReadKLine(const StateDump &d, KLine *k) {
  const auto klines = d.Records("kline");
  const auto params = d.Records("klineparams");
  if (klines.size() != 1 || params.size() != 1) return "not one K-line chart on the page";
  const std::vector<std::string> &f = klines[0];
  if (f.size() != 14 || params[0].size() != 4) return "a K-line record of another form";
  *k = KLine{};
  k->instrument = f[1];
  k->indicators = f[6];
  for (const std::string &pane : Split(f[8], ';')) {
    k->panes.emplace_back();
    if (!ParseRect(pane, &k->panes.back())) return "a pane rectangle of another form";
  }
  k->plotLeft = std::atol(Split(f[9], ',').empty() ? "0" : Split(f[9], ',')[0].c_str());
  k->overlays = Split(params[0][2], ',');
  k->params = Split(params[0][3], ';');
  for (const std::vector<std::string> &c : d.Records("chart"))
    if (c.size() >= 4 && c[1] == std::to_string(kViewKLine) && c[2] == k->instrument) k->panelShown = c[3] == "1";
  return {};
}

std::string PageOf(const StateDump &d) {
  const auto records = d.Records("page");
  return records.empty() || records[0].size() < 2 ? std::string() : records[0][1];
}

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ChartMemoryScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    harness::SessionOptions options;
    options.marketTime = "100000";
    // The quit writes the page and the parameters: a tree of its own keeps
    // them from the other scenarios.
    options.ownTree = true;
    session_ = harness::Session::ForScenario(&skipWhy_, options);
    return session_ != nullptr;
  }
  const harness::XDisplay &Screen() const { return session_->Display(); }

  void Start(const std::string &name) {
    terminal_ = session_->StartTerminal(name);
    ASSERT_TRUE(terminal_->Started());
    StateDump dump;
    ASSERT_EQ(harness::LogIn(Screen(), *terminal_, &dump), "") << terminal_->Log();
  }

  // Waits until the page's K-line chart is laid out and passes `check`.
  std::string AwaitKLine(int timeoutMs, const std::function<std::string(const KLine &)> &check, KLine *out,
                         StateDump *dump = nullptr) {
    return terminal_->AwaitDump(
        timeoutMs,
        [&](const StateDump &d) -> std::string {
          KLine k;
          if (std::string s = ReadKLine(d, &k); !s.empty()) return s;
          if (k.panes.size() < 3 || k.panes[2].bottom <= k.panes[2].top) return "the chart is not laid out";
          if (std::string s = check(k); !s.empty()) return s;
          *out = k;
          return {};
        },
        dump);
  }

  // Clicks a menu bar item and presses the keys in its pop-up menu.
  std::string MenuKeys(const char *menu, const std::vector<std::string> &keys) {
    RECT item{};
    std::string s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
      for (const std::vector<std::string> &f : d.Records("menubar"))
        if (f.size() == 4 && f[2] == menu && ParseRect(f[3], &item)) return {};
      return "no menu bar item " + GbkToUtf8(menu);
    });
    if (s.empty()) s = Screen().Click(static_cast<int>((item.left + item.right) / 2), static_cast<int>((item.top + item.bottom) / 2));
    if (s.empty()) s = terminal_->AwaitDump(10000, PopupShown);
    return s.empty() ? Screen().Keys(keys) : s;
  }

  static std::string PopupShown(const StateDump &d) {
    for (const DumpWindow &w : d.windows)
      if (w.className == "#32768" && w.visible) return {};
    return "no pop-up menu";
  }

  // 另存页面 under kUserPage; the page's path afterwards.
  std::string SaveAsUserPage(std::string *path) {
    std::string s = MenuKeys("页面", {"e"});
    DumpWindow dialog;
    if (s.empty()) s = terminal_->AwaitDump(10000, harness::ShowsWindow(kPageDialog, &dialog));
    if (!s.empty()) return s;
    const long border = (dialog.Width() - kPageClientWidth) / 2;
    const long left = dialog.left + border, top = dialog.bottom - border - kPageClientHeight;
    s = Screen().Click(static_cast<int>(left + kNameFieldLeft + 100), static_cast<int>(top + kNameFieldTop + 10));
    if (s.empty()) s = Screen().Type(kUserPage);
    if (s.empty()) s = Screen().Keys({"Return"});
    if (s.empty())
      s = terminal_->AwaitDump(10000, [&](const StateDump &d) -> std::string {
        if (std::string h = harness::HidesWindow(kPageDialog)(d); !h.empty()) return h;
        *path = PageOf(d);
        return Contains(*path, "zkpage") ? std::string() : "the page is " + *path;
      });
    return s;
  }

  // MACD selected by a click on its title, then 指标参数 from the
  // indicator's menu: SHORT and LONG typed anew, 确定.
  std::string TypeMacdParams(const KLine &k, const std::string &shortValue, const std::string &longValue) {
    const int x = static_cast<int>(k.plotLeft + 14), y = static_cast<int>(k.panes[2].top + 9);
    std::string s = Screen().Click(x, y);
    if (s.empty()) s = Screen().Click(x, y, 3);
    if (s.empty()) s = terminal_->AwaitDump(10000, PopupShown);
    if (s.empty()) s = Screen().Keys({"p"});
    if (s.empty())
      s = terminal_->AwaitDump(10000, [](const StateDump &d) -> std::string {
        for (const DumpWindow &w : d.windows)
          if (w.visible && w.caption.rfind(kParamsCaption, 0) == 0) return {};
        return "no parameter dialog of MACD";
      });
    const std::vector<std::string> clear = {"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"};
    if (s.empty()) s = Screen().Keys(clear);
    if (s.empty()) s = Screen().Type(shortValue);
    if (s.empty()) s = Screen().Keys({"Tab"});
    if (s.empty()) s = Screen().Keys(clear);
    if (s.empty()) s = Screen().Type(longValue);
    if (s.empty()) s = Screen().Keys({"Return"});
    return s;
  }

  // Ctrl+O, the code typed into the picker's wizard, Enter.
  std::string Overlay(const std::string &code) {
    std::string s = Screen().Keys({"ctrl+o"});
    if (s.empty()) s = terminal_->AwaitDump(10000, harness::ShowsWindow(kPickerCaption));
    if (s.empty()) s = Screen().Type(code);
    if (s.empty()) s = terminal_->AwaitDump(10000, harness::ShowsWindow(kWizardCaption));
    if (s.empty()) s = Screen().Keys({"Return"});
    if (s.empty())
      s = terminal_->AwaitDump(10000, [](const StateDump &d) {
        std::string h = harness::HidesWindow(kWizardCaption)(d);
        return h.empty() ? harness::HidesWindow(kPickerCaption)(d) : h;
      });
    return s;
  }

  // The side panel hidden: the chart's panes reach the main window's right
  // edge, where the panel would stand; the overlay's candles show in the
  // main pane.
  std::string ArrangedOnScreen(const PixelBuffer &shot, const KLine &k, long mainRight) const {
    if (k.panes.empty()) return "no pane of the chart";
    const RECT &main = k.panes[0];
    if (main.right < mainRight - 20)
      return "the chart's main pane ends at x " + std::to_string(main.right) + ", beside a side panel";
    const COLORREF overlay = scheme_[kOverlayColour];
    long n = 0;
    for (long y = main.top; y < main.bottom; ++y)
      for (long x = k.plotLeft; x < main.right; ++x) n += ColourAt(shot, x, y) == overlay ? 1 : 0;
    return n >= kOverlayPixelsMin ? std::string() : std::to_string(n) + " pixels of the overlay's colour";
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  std::unique_ptr<harness::Terminal> terminal_;
  harness::SchemeColours scheme_;
};

TEST_F(ChartMemoryScenarioTest, TheOverlayParametersAndHiddenSidePanelComeBackAfterTheQuit) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  ASSERT_EQ(scheme_.Read(session_->Tree()), "");
  // (1) The start page with its K-line chart: K and MA, VOL, MACD, the side
  // panel shown; saved as a user page.
  Start("cm-first");
  if (HasFatalFailure()) return;
  KLine chart;
  StateDump dump;
  ASSERT_EQ(AwaitKLine(20000,
                       [](const KLine &k) -> std::string {
                         if (k.indicators != "K,MA;VOL;MACD") return "the panes show " + k.indicators;
                         return k.panelShown ? std::string() : "the side panel is hidden";
                       },
                       &chart, &dump),
            "");
  const DumpWindow *main = harness::MainWindowOf(dump);
  ASSERT_NE(main, nullptr);
  const long mainRight = main->right;
  std::string userPage;
  ASSERT_EQ(SaveAsUserPage(&userPage), "") << terminal_->Log();
  ASSERT_EQ(chart.params.size(), 3u);
  const std::string macdBefore = chart.params[2];
  ASSERT_EQ(Split(macdBefore, ',').size(), 3u) << "MACD's parameters: " << macdBefore;
  const std::string macdAfter = "8,20," + Split(macdBefore, ',')[2];

  // (2) New MACD parameters, an overlaid gold contract, the side panel
  // hidden.
  ASSERT_EQ(TypeMacdParams(chart, "8", "20"), "") << terminal_->Log();
  ASSERT_EQ(AwaitKLine(10000,
                       [&](const KLine &k) {
                         return k.params.size() == 3 && k.params[2] == macdAfter ? std::string()
                                                                                  : "MACD's parameters are " +
                                                                                        (k.params.size() == 3 ? k.params[2] : std::string("?"));
                       },
                       &chart),
            "") << terminal_->Log();
  ASSERT_EQ(Overlay(kOverlayCode), "") << terminal_->Log();
  ASSERT_EQ(AwaitKLine(15000,
                       [](const KLine &k) {
                         return k.overlays.size() == 1 ? std::string()
                                                       : std::to_string(k.overlays.size()) + " overlays";
                       },
                       &chart),
            "");
  const std::vector<std::string> overlays = chart.overlays;
  EXPECT_TRUE(Contains(overlays[0], " au")) << overlays[0];
  ASSERT_EQ(Screen().Keys({"ctrl+l"}), "");
  ASSERT_EQ(AwaitKLine(10000, [](const KLine &k) { return k.panelShown ? "the side panel shows" : ""; }, &chart), "");
  EXPECT_EQ(Screen().AwaitScreen("cm-arranged", 10000,
                                 [&](const PixelBuffer &shot) { return ArrangedOnScreen(shot, chart, mainRight); }),
            "");
  const std::string instrument = chart.instrument;

  // (3) Alt+F4 and Yes: the page is saved on the way out.
  ASSERT_EQ(harness::Quit(Screen(), *terminal_), "");
  terminal_.reset();

  // (4) The next start: the same page, the chart with its overlay, its
  // parameters and the side panel hidden.
  Start("cm-again");
  if (HasFatalFailure()) return;
  KLine again;
  ASSERT_EQ(AwaitKLine(20000,
                       [&](const KLine &k) -> std::string {
                         if (k.instrument != instrument) return "the chart shows " + k.instrument;
                         if (k.indicators != "K,MA;VOL;MACD") return "the panes show " + k.indicators;
                         if (k.overlays != overlays) return std::to_string(k.overlays.size()) + " overlays";
                         if (k.params.size() != 3 || k.params[2] != macdAfter) return "MACD's parameters differ";
                         return k.panelShown ? "the side panel shows" : "";
                       },
                       &again, &dump),
            "") << terminal_->Log();
  EXPECT_EQ(PageOf(dump), userPage);
  EXPECT_EQ(Screen().AwaitScreen("cm-again", 10000,
                                 [&](const PixelBuffer &shot) { return ArrangedOnScreen(shot, again, mainRight); }),
            "");
  ASSERT_EQ(harness::Quit(Screen(), *terminal_), "");
  terminal_.reset();
}

}  // namespace chartmemory_scenario

// The terminal for real, through the harness, from the login to the main
// window and out again. xdotool logs in through the login panel; the main
// window then covers the virtual screen with its skinned menu bar, tool bar
// and status bar and the start page (a quote table on top, a trend and a
// K-line chart below, each a chart pane with its side panel; both charts
// count live quotes for the state dump, the trend chart its refreshes
// besides).
//
// One run walks the start page, the hot keys, the simulator's commands and
// the close: the skin's colours and the pane borders where the layout puts
// them; live quotes on the charts; F5, F10, F7 twice and Ctrl+F4 on the
// active pane; a dropped link that logs in again by itself; a kick-out box;
// Alt+F4 with its question, and what the close leaves on disk. A second run
// takes the server's restart order: after OK the program starts itself
// again and shows the login panel.
//
// Each step waits on the state dump, the screen or a log; the pictures are
// kept as artifacts (main-*.png).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ui/ClientRight.h"
#include "platform/gdi/PngFile.h"
#include "platform/user/SysColors.h"
#include "tests/integration/StartPageModel.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/TempFolder.h"
#include "views/page/PaneBorders.h"
#include "views/records/ViewKinds.h"

namespace mainwindow_scenario {

namespace fs = std::filesystem;

using harness::ActiveKind;
using harness::DumpCheck;
using harness::DumpPane;
using harness::DumpWindow;
using harness::HidesWindow;
using harness::MainWindowOf;
using harness::NoticesOf;
using harness::ShowsWindow;
using harness::StateDump;

constexpr long kScreenWidth = 1280;
constexpr long kScreenHeight = 800;

COLORREF ScreenColour(const PixelBuffer &shot, long x, long y) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return CLR_INVALID;
  return startpage::ColorAt(shot, static_cast<int>(x), static_cast<int>(y));
}

// "" when the pixel has the colour, else what is there.
std::string ExpectColour(const PixelBuffer &shot, const std::string &what, long x, long y, COLORREF colour) {
  const COLORREF seen = ScreenColour(shot, x, y);
  if (seen == colour) return {};
  char text[200];
  snprintf(text, sizeof text, "%s at (%ld, %ld): colour %06lX, not %06lX", what.c_str(), x, y,
           static_cast<unsigned long>(seen), static_cast<unsigned long>(colour));
  return text;
}

std::string SayMisses(const char *what, long misses) {
  return misses == 0 ? std::string() : std::string(what) + ": " + std::to_string(misses) + " pixels differ";
}

// Both charts have had at least `more` notices since `before`.
DumpCheck ChartsGrew(const StateDump &before, uint64_t more) {
  const uint64_t trend = NoticesOf(before, kViewTrend), kline = NoticesOf(before, kViewKLine);
  return [=](const StateDump &d) -> std::string {
    if (NoticesOf(d, kViewTrend) >= trend + more && NoticesOf(d, kViewKLine) >= kline + more) return {};
    return "the charts' notices stand at " + std::to_string(NoticesOf(d, kViewTrend)) + " and " +
           std::to_string(NoticesOf(d, kViewKLine));
  };
}

// The active pane is an intraday chart with a trend record, a minute chart.
// Fields of the state dump's trend record (frame/StateDump.h).
constexpr size_t kTrendFields = 25;

DumpCheck ActiveTrendInMinutes() {
  return [](const StateDump &d) -> std::string {
    if (!d.active) return "no active pane";
    for (const std::vector<std::string> &r : d.Records("trend"))
      if (r.size() == kTrendFields && r[1] == d.active->instrument) return r[2] == "minute" ? std::string() : "a " + r[2] + " chart";
    return "no trend record of " + d.active->instrument;
  };
}

// The trend record of the first intraday chart.
struct TrendRecord {
  std::string instrument;
  std::string mode;
  long days = 0;
  long lastMinute = -1;
  uint64_t notices = 0;
  uint64_t tickReloads = 0;
  uint64_t pictures = 0;
};

std::string ReadTrend(const StateDump &d, TrendRecord *trend) {
  const std::vector<std::vector<std::string>> records = d.Records("trend");
  if (records.empty()) return "no trend record";
  const std::vector<std::string> &r = records.front();
  if (r.size() != kTrendFields) return "a trend record of " + std::to_string(r.size()) + " fields";
  try {
    trend->instrument = r[1];
    trend->mode = r[2];
    trend->days = std::stol(r[3]);
    trend->lastMinute = std::stol(r[4]);
    trend->notices = std::stoull(r[5]);
    trend->tickReloads = std::stoull(r[6]);
    trend->pictures = std::stoull(r[7]);
  } catch (const std::exception &) {
    return "a trend record with a field that is no number";
  }
  return {};
}

// The intraday chart of the same instrument and mode has had at least
// `more` notices and pictures since `before`, its last point not gone back.
DumpCheck TrendRefreshed(const TrendRecord &before, uint64_t more) {
  return [=](const StateDump &d) -> std::string {
    TrendRecord now;
    if (std::string s = ReadTrend(d, &now); !s.empty()) return s;
    if (now.instrument != before.instrument || now.mode != before.mode) return "another trend chart: " + now.instrument;
    if (now.lastMinute < before.lastMinute) return "the last minute went back to " + std::to_string(now.lastMinute);
    if (now.notices < before.notices + more || now.pictures < before.pictures + more)
      return "the trend chart's notices and pictures stand at " + std::to_string(now.notices) + " and " +
             std::to_string(now.pictures);
    return {};
  };
}

DumpCheck ActiveIs(int kind) {
  return [kind](const StateDump &d) -> std::string {
    if (ActiveKind(d) == kind) return {};
    return "the active pane is of kind " + std::to_string(ActiveKind(d)) + ", not " + std::to_string(kind);
  };
}

// The pane of the active pane's kind and instrument has had at least
// `notices` quotes.
DumpCheck ActivePaneCounts(uint64_t notices) {
  return [notices](const StateDump &d) -> std::string {
    if (!d.active) return "no active pane";
    for (const DumpPane &p : d.panes)
      if (p.kind == d.active->kind && p.instrument == d.active->instrument && p.notices >= notices) return {};
    return "the active pane has fewer than " + std::to_string(notices) + " notices";
  };
}

COLORREF BitmapColour(const PixelBuffer &bitmap, int x, int y) { return startpage::ColorAt(bitmap, x, y); }

// The menu bar's row: the left end as lefttop.bmp up to where the items
// start, and a column far right of the items in the left end's last column.
std::string MenuBarInSkin(const PixelBuffer &shot, const harness::ShownSkin &skin) {
  const PixelBuffer &left = *skin.leftTop;
  for (int y = 0; y < left.height; ++y) {
    for (int x = 0; x < skin.menuBarMargin; ++x)
      if (std::string s = ExpectColour(shot, "the menu bar's left end", x, y, BitmapColour(left, x, y)); !s.empty())
        return s;
    const COLORREF shade = BitmapColour(left, left.width - 1, y);
    if (std::string s = ExpectColour(shot, "the menu bar's middle", 800, y, shade); !s.empty()) return s;
  }
  return {};
}

// The status bar's row: the first and the last two columns as the skin's
// end bitmaps.
std::string StatusBarInSkin(const PixelBuffer &shot, const harness::ShownSkin &skin) {
  const long top = kScreenHeight - skin.statusBarHeight;
  const PixelBuffer &left = *skin.leftBottom;
  const PixelBuffer &right = *skin.rightBottom;
  // The clock's text stands at the right end (x 1 of its 36-pixel panel,
  // and as wide as the panel), so there only the bar's first and last rows
  // show the skin for sure.
  const int rows = std::min({skin.statusBarHeight, left.height, right.height});
  for (int y = 0; y < rows; ++y) {
    const bool edgeRow = y == 0 || y == rows - 1;
    for (int x = 0; x < 2; ++x) {
      std::string s = ExpectColour(shot, "the status bar's left end", x, top + y, BitmapColour(left, x, y));
      if (s.empty() && edgeRow)
        s = ExpectColour(shot, "the status bar's right end", kScreenWidth - 1 - x, top + y,
                         BitmapColour(right, right.width - 1 - x, y));
      if (!s.empty()) return s;
    }
  }
  return {};
}

// A rectangle of the screen, row by row (for comparing what two places or
// two moments show).
std::vector<uint32_t> Patch(const PixelBuffer &shot, POINT at, int width, int height) {
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(ReadPixel(shot, at.x + x, at.y + y) & 0xFFFFFF);
  return out;
}

size_t Occurrences(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The first file under `root` whose name is `name` (any case).
// A terminal the terminal started itself (the restart): found by the state
// dump its environment names, snapshots asked for with SIGUSR1, and ended
// by SIGTERM (SIGKILL after 5 s) when the scenario is done with it.
class RestartedTerminal {
 public:
  RestartedTerminal(std::string dumpPath, pid_t previous) : dumpPath_(std::move(dumpPath)), previous_(previous) {}
  ~RestartedTerminal() { Stop(); }
  RestartedTerminal(const RestartedTerminal &) = delete;
  RestartedTerminal &operator=(const RestartedTerminal &) = delete;

  pid_t Pid() const { return pid_; }

  // Waits until a process other than the previous one has the dump in its
  // environment.
  std::string AwaitStart(int timeoutMs) {
    return harness::PollUntil(timeoutMs, [&] {
      pid_ = FindByDump();
      return pid_ > 0 ? std::string() : std::string("no new process with the state dump");
    });
  }

  // Snapshots of the new process until `check` passes.
  std::string AwaitDump(int timeoutMs, const DumpCheck &check) {
    uint64_t asked = 0;
    return harness::PollUntil(timeoutMs, [&]() -> std::string {
      if (kill(pid_, 0) != 0) return "the new process has ended";
      if (!CatchesDumpSignal()) return "the new process does not take dump requests yet";
      StateDump dump;
      std::string error;
      if (ParseStateDump(ReadHostFile(dumpPath_), &dump, &error) && dump.processId == pid_ && dump.serial > asked) {
        asked = dump.serial;
        if (std::string s = check(dump); s.empty()) return s;
      }
      kill(pid_, SIGUSR1);
      return "no fitting snapshot of the new process yet";
    }, 100);
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!harness::PollUntil(5000, [&] { return kill(pid_, 0) != 0 ? std::string() : std::string("runs"); }).empty())
      kill(pid_, SIGKILL);
    pid_ = -1;
  }

 private:
  pid_t FindByDump() const {
    const std::string wanted = "ZK_STATE_DUMP=" + dumpPath_;
    std::error_code failed;
    for (fs::directory_iterator it("/proc", failed), end; !failed && it != end; it.increment(failed)) {
      const pid_t pid = static_cast<pid_t>(std::atol(it->path().filename().c_str()));
      if (pid <= 0 || pid == previous_) continue;
      const std::string environ = ReadHostFile(it->path() / "environ");
      for (size_t at = 0; at < environ.size(); at = environ.find('\0', at) + 1) {
        if (environ.compare(at, wanted.size() + 1, wanted + '\0') == 0) return pid;
        if (environ.find('\0', at) == std::string::npos) break;
      }
    }
    return -1;
  }

  bool CatchesDumpSignal() const {
    const std::string status = ReadHostFile("/proc/" + std::to_string(pid_) + "/status");
    const size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    const unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    return (mask >> (SIGUSR1 - 1) & 1) != 0;
  }

  std::string dumpPath_;
  pid_t previous_;
  pid_t pid_ = -1;
};

class MainWindowScenarioTest : public ::testing::Test {
 protected:
  // The session with its simulator's control port; false when a part is
  // missing (the test skips then).
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // The start page's pane borders as the layout puts them: the active
  // quote table in the active colour, the charts in the other one.
  std::string BordersAsLaidOut(const PixelBuffer &shot) const {
    const PaneBorderColors &c = start_.Skin().borders;
    const startpage::LaidOutPage &page = start_.Page();
    const POINT origin = start_.Origin();
    const RECT quotes = page.leaves[0]->FrameRect();
    std::string s = SayMisses("the quote table's border", startpage::RingMisses(shot, origin, quotes, 0, c.ActiveSubWndBorder) +
                                                              startpage::RingMisses(shot, origin, quotes, 1, c.ActiveSubWndBorder));
    if (s.empty())
      s = SayMisses("the trend chart's border",
                    startpage::RingMisses(shot, origin, page.leaves[1]->FrameRect(), 0, c.SubWndBorder));
    if (s.empty())
      s = SayMisses("the K-line chart's border",
                    startpage::RingMisses(shot, origin, page.leaves[2]->FrameRect(), 0, c.SubWndBorder));
    return s;
  }

  // The top-left of a leaf's view on the screen, where its title is.
  POINT ViewCorner(int leaf) const {
    const RECT view = start_.ViewOnScreen(leaf);
    return POINT{view.left, view.top};
  }
  // The top left of the quote board's values and rows in a chart pane's
  // side panel (on the right, under the panel's title).
  POINT BoardCorner(int leaf) const {
    const RECT view = start_.ViewOnScreen(leaf);
    return POINT{view.right - kBoardInset, view.top + kBoardTop};
  }
  static constexpr LONG kBoardInset = 180;
  static constexpr LONG kBoardTop = 20;
  static constexpr int kBoardWidth = 170, kBoardHeight = 300;

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  harness::StartPageScreen start_;
};

TEST_F(MainWindowScenarioTest, StartPageHotKeysLinkAndClose) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  ASSERT_EQ(start_.ReadSkin(session_->Tree()), "");
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("main");
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");

  // The simulator saw the build's version at the login.
  EXPECT_EQ(harness::PollUntil(10000, [&] {
              return session_->Simulator().Log().find("client version 20060001") != std::string::npos
                         ? std::string()
                         : std::string("the simulator's log lacks the client version 20060001");
            }),
            "")
      << session_->Simulator().Log();

  // (1) The main window covers the screen; the bars carry the skin's
  // colours; the page's borders lie where the layout puts them.
  const DumpWindow *main = MainWindowOf(dump);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ((std::vector<long>{main->left, main->top, main->right, main->bottom}),
            (std::vector<long>{0, 0, kScreenWidth, kScreenHeight}));
  EXPECT_EQ(screen.AwaitScreen("main-menubar", 20000,
                               [&](const PixelBuffer &shot) { return MenuBarInSkin(shot, start_.Skin()); }),
            "");
  EXPECT_EQ(screen.AwaitScreen("main-statusbar", 20000,
                               [&](const PixelBuffer &shot) { return StatusBarInSkin(shot, start_.Skin()); }),
            "");
  ASSERT_EQ(screen.AwaitScreen("main-start", 20000,
                               [&](const PixelBuffer &shot) { return start_.FindPage(shot); }),
            "");
  const std::shared_ptr<PixelBuffer> start = ReadPng((harness::ArtifactFolder() / "main-start.png").string());
  ASSERT_TRUE(start);
  ASSERT_EQ(start_.LayOut(session_->Tree()), "");
  EXPECT_EQ(BordersAsLaidOut(*start), "");

  // (2) More notices for the charts: the trend chart, a minute chart of
  // one day, counts them and refreshes its picture; its side panel's board
  // shows something else.
  TrendRecord trendBefore;
  ASSERT_EQ(ReadTrend(dump, &trendBefore), "");
  EXPECT_EQ(trendBefore.mode, "minute");
  EXPECT_EQ(trendBefore.days, 1);
  const std::vector<uint32_t> boardBefore = Patch(*start, BoardCorner(1), kBoardWidth, kBoardHeight);
  ASSERT_EQ(terminal->AwaitDump(20000, ChartsGrew(dump, 3), &dump), "");
  EXPECT_EQ(terminal->AwaitDump(10000, TrendRefreshed(trendBefore, 3)), "");
  EXPECT_EQ(screen.AwaitScreen("main-quotes", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 if (Patch(shot, BoardCorner(1), kBoardWidth, kBoardHeight) == boardBefore)
                                   return "the trend chart's board is as before";
                                 return {};
                               }),
            "");

  // (3) F5: the quote table becomes a trend chart of its instrument, a
  // minute chart; the top pane's corner no longer shows the table.
  constexpr int kCornerWidth = 200, kCornerHeight = 90;
  constexpr int kTitleWidth = 60, kTitleHeight = 24;
  const std::vector<uint32_t> tableCorner = Patch(*start, ViewCorner(0), kCornerWidth, kCornerHeight);
  ASSERT_EQ(screen.Keys({"F5"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, ActiveIs(kViewTrend), &dump), "");
  // The new chart counts the quotes of its instrument as the old table did.
  EXPECT_EQ(terminal->AwaitDump(15000, ActivePaneCounts(3)), "");
  EXPECT_EQ(terminal->AwaitDump(10000, ActiveTrendInMinutes()), "");
  std::vector<uint32_t> chartCorner;
  EXPECT_EQ(screen.AwaitScreen("main-f5", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 chartCorner = Patch(shot, ViewCorner(0), kCornerWidth, kCornerHeight);
                                 return chartCorner != tableCorner ? std::string()
                                                                   : "the top pane still shows the quote table";
                               }),
            "");
  // F10: the background data, in the chart's place.
  ASSERT_EQ(screen.Keys({"F10"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, ActiveIs(kViewF10), &dump), "");
  EXPECT_EQ(screen.AwaitScreen("main-f10", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 return Patch(shot, ViewCorner(0), kCornerWidth, kCornerHeight) != chartCorner
                                            ? std::string()
                                            : "the top pane still shows the trend chart";
                               }),
            "");
  // F7 zooms the active pane over the whole page, F7 puts it back.
  ASSERT_EQ(screen.Keys({"F7"}), "");
  EXPECT_EQ(screen.AwaitScreen("main-f7-zoomed", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 const COLORREF active = start_.Skin().borders.ActiveSubWndBorder;
                                 return SayMisses("the zoomed page's border",
                                                  startpage::RingMisses(shot, start_.Origin(), start_.Client(), 0, active) +
                                                      startpage::RingMisses(shot, start_.Origin(), start_.Client(), 1, active));
                               }),
            "");
  ASSERT_EQ(screen.Keys({"F7"}), "");
  EXPECT_EQ(screen.AwaitScreen("main-f7-restored", 10000,
                               [&](const PixelBuffer &shot) { return BordersAsLaidOut(shot); }),
            "");
  // Ctrl+F4 closes it.
  const size_t panesBefore = dump.panes.size();
  ASSERT_EQ(screen.Keys({"ctrl+F4"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  for (const DumpPane &p : d.panes)
                                    if (p.kind == kViewF10) return "the F10 pane is still there";
                                  return d.panes.size() < panesBefore ? std::string() : "no pane fewer";
                                },
                                &dump),
            "");
  EXPECT_EQ(screen.AwaitScreen("main-closed", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 return Patch(shot, ViewCorner(0), kTitleWidth, kTitleHeight) !=
                                                Patch(*start, ViewCorner(0), kTitleWidth, kTitleHeight)
                                            ? std::string()
                                            : "the top pane still shows a title";
                               }),
            "");

  // (4) The link dropped by the server: the program logs in again by
  // itself and the charts count quotes again.
  ASSERT_EQ(terminal->AwaitDump(5000, [](const StateDump &) { return std::string(); }, &dump), "");
  const size_t loginsBefore = Occurrences(session_->Simulator().Log(), "client version 20060001");
  ASSERT_EQ(session_->Simulator().Control("drop"), "ok");
  EXPECT_EQ(harness::PollUntil(10000, [&] {
              return Occurrences(session_->Simulator().Log(), "client version 20060001") > loginsBefore
                         ? std::string()
                         : std::string("no new login at the simulator");
            }),
            "")
      << session_->Simulator().Log();
  EXPECT_EQ(terminal->AwaitDump(10000, ChartsGrew(dump, 2), &dump), "") << terminal->Log();

  // (5) Kicked out with a text: a box says it.
  ASSERT_EQ(session_->Simulator().Control(U8(u8"kick 测试")), "ok");
  DumpWindow box;
  ASSERT_EQ(terminal->AwaitDump(10000, ShowsWindow("提示", &box)), "") << terminal->Log();
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"提示: 测试")), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("main-kicked", 10000,
                               [&](const PixelBuffer &shot) {
                                 return ExpectColour(shot, "the box's face", box.left + 4, box.bottom - 4,
                                                     GetSysColor(COLOR_BTNFACE));
                               }),
            "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, HidesWindow("提示")), "");

  // (7) Alt+F4 asks; Yes ends the program, which leaves the page it showed
  // and its window's place behind.
  ASSERT_EQ(screen.Keys({"alt+F4"}), "");
  DumpWindow question;
  ASSERT_EQ(terminal->AwaitDump(10000, ShowsWindow("确认", &question)), "") << terminal->Log();
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"确认: 退出金融投资分析系统？")), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("main-question", 10000,
                               [&](const PixelBuffer &shot) {
                                 return ExpectColour(shot, "the question's face", question.left + 4,
                                                     question.bottom - 4, GetSysColor(COLOR_BTNFACE));
                               }),
            "");
  ASSERT_EQ(screen.Keys({"y"}), "");
  int status = -1;
  ASSERT_EQ(terminal->AwaitExit(30000, &status), "") << terminal->Log();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << terminal->Log();
  const fs::path lp3 = harness::FindTreeFile(session_->Tree(), "LP3.DAT");
  ASSERT_FALSE(lp3.empty()) << "no LP3.DAT in the run tree";
  EXPECT_EQ(std::string(ReadHostFile(lp3).c_str()), harness::kStartPageFile);
  const fs::path setting = harness::FindTreeFile(session_->Tree(), "Setting.ini");
  ASSERT_FALSE(setting.empty()) << "no Setting.ini in the run tree";
  EXPECT_NE(ReadHostFile(setting).find("WndPos="), std::string::npos) << ReadHostFile(setting);
}

TEST_F(MainWindowScenarioTest, RestartOrderStartsTheProgramAgain) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::XDisplay &screen = session_->Display();
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("restart");
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");
  const pid_t first = static_cast<pid_t>(dump.processId);

  // (6) The server orders a restart: a box says so; after OK the program
  // ends and a new one shows the login panel.
  ASSERT_EQ(session_->Simulator().Control("restart"), "ok");
  DumpWindow box;
  ASSERT_EQ(terminal->AwaitDump(10000, ShowsWindow("提示", &box)), "") << terminal->Log();
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"提示: 因系统重要数据升级，客户端必须立刻重启")), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("main-restart-order", 10000,
                               [&](const PixelBuffer &shot) {
                                 return ExpectColour(shot, "the screen's centre", kScreenWidth / 2, kScreenHeight / 2,
                                                     GetSysColor(COLOR_BTNFACE));
                               }),
            "");
  // OK clicked (the box's one button, centred 27 pixels above its bottom):
  // a key this soon after the main window first showed is sometimes lost.
  ASSERT_EQ(screen.Click(static_cast<int>(box.left + box.Width() / 2), static_cast<int>(box.bottom - 27)), "");
  int status = -1;
  ASSERT_EQ(terminal->AwaitExit(30000, &status), "") << terminal->Log();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << terminal->Log();

  RestartedTerminal again(terminal->DumpPath(), first);
  ASSERT_EQ(again.AwaitStart(10000), "") << terminal->Log();
  DumpWindow panel;
  ASSERT_EQ(again.AwaitDump(60000, ShowsWindow("连接至服务器", &panel)), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("main-restarted", 20000,
                               [&](const PixelBuffer &shot) {
                                 return ExpectColour(shot, "the login panel's left frame", panel.left,
                                                     panel.top + panel.Height() / 2, kClientRightFrameColor);
                               }),
            "");
  again.Stop();
}

}  // namespace mainwindow_scenario

// The page viewer driven for real under Xvfb at 1280 x 800: the start page
// of a program tree (written by the page maker's code) shown by
// zk_pageview; xdotool drags the splitter between the top and the bottom
// half, right-clicks the trend pane and cuts it vertically through the pane
// menu by its accelerator keys (D, then V), then clicks the new pane's zoom
// button. zk_xshot takes the screen after each step; the pictures are kept
// as artifacts ($ZK_ARTIFACT_DIR/pageview-*.png, or <build>/artifacts/).
// Checked on the screen: the border rings in the skin's colours at the
// rectangles the layout computes before and after the drag (at its clamped
// position), the new blank pane's hint frame, and one pane over the whole
// page after the zoom. Every wait is on the screen, with a deadline.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "core/env/UtilData.h"
#include "core/wnd/MenuBarSkin.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/PngFile.h"
#include "tests/market/store/StoreTree.h"
#include "tests/platform/display/XvfbRun.h"
#include "tests/support/ProgramTree.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/pagemaker/PageDescription.h"
#include "tools/pagemaker/PageFiles.h"
#include "tools/skinmaker/SkinWriter.h"
#include "tests/integration/StartPageModel.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneHost.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"
#include "views/page/SkinBorderColors.h"
#include "views/page/SplitterDrag.h"
#include "views/pagefile/PageFileStore.h"
#include "TestPaths.h"

namespace page_view_scenario_test {

namespace {

namespace fs = std::filesystem;

using startpage::ColorAt;
using startpage::LaidOutPage;
using startpage::RingMisses;

// Milliseconds of the monotonic clock.
long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

fs::path SelfFolder() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? fs::path(std::string(self, static_cast<size_t>(n))).parent_path() : fs::path();
}

// The programs: given by the build, else beside the tests' folder.
fs::path PageViewProgram() {
#ifdef ZK_PAGEVIEW
  return fs::path(ZK_PAGEVIEW);
#else
  return SelfFolder().parent_path() / "tools" / "pageview" / "zk_pageview";
#endif
}
fs::path XShotProgram() {
#ifdef ZK_XSHOT
  return fs::path(ZK_XSHOT);
#else
  return SelfFolder().parent_path() / "tools" / "xshot" / "zk_xshot";
#endif
}

fs::path ArtifactDir() {
  if (const char *dir = std::getenv("ZK_ARTIFACT_DIR"); dir != nullptr && *dir != '\0') return fs::path(dir);
  return SelfFolder().parent_path() / "artifacts";
}

// Runs a program to its end; its exit status, or -1.
int Run(const std::vector<std::string> &args) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int XDoTool(const std::vector<std::string> &args) {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all);
}

// The page viewer, started in the current folder (the tree's bin) with its
// standard output on a pipe; stopped at the end.
class PageViewer {
 public:
  explicit PageViewer(const std::string &page) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      // SDL and the display libraries keep allocations for the process's
      // life; what the page draws is leak-checked by the headless tests.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const std::string program = PageViewProgram().string();
      execl(program.c_str(), program.c_str(), page.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~PageViewer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) close(out_);
  }
  PageViewer(const PageViewer &) = delete;
  PageViewer &operator=(const PageViewer &) = delete;

  // The first line the viewer prints, within the deadline; empty when none.
  std::string ReadLine(long long deadlineMs) {
    std::string line;
    const long long end = NowMs() + deadlineMs;
    while (NowMs() < end) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// Pixels of the hint frame's top-left corner (10, 10 in the view: the text
// at 15, 15 framed 5 pixels around) that are not of the colour.
long HintCornerMisses(const PixelBuffer &shot, POINT origin, RECT view, COLORREF colour) {
  long misses = 0;
  for (int i = 0; i < 30; ++i) misses += ColorAt(shot, origin.x + view.left + 10 + i, origin.y + view.top + 10) != colour;
  for (int i = 0; i < 12; ++i) misses += ColorAt(shot, origin.x + view.left + 10, origin.y + view.top + 10 + i) != colour;
  return misses;
}

long CountColour(const PixelBuffer &shot, POINT origin, int width, int height, COLORREF colour) {
  long n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += ColorAt(shot, origin.x + x, origin.y + y) == colour;
  return n;
}

// Takes the screen until check passes or the deadline ends; the last shot
// is kept as the step's artifact. The message of the last check that
// failed, empty when one passed.
std::string AwaitScreen(const fs::path &artifact, const std::function<std::string(const PixelBuffer &)> &check) {
  const long long end = NowMs() + 20000;
  std::string failure = "no screenshot taken";
  do {
    if (Run({XShotProgram().string(), artifact.string()}) == 0) {
      if (std::shared_ptr<PixelBuffer> shot = ReadPng(artifact.string())) {
        failure = check(*shot);
        if (failure.empty()) return {};
      }
    }
    usleep(100 * 1000);
  } while (NowMs() < end);
  return failure;
}

std::string Say(const char *what, long misses) {
  return misses == 0 ? std::string() : std::string(what) + ": " + std::to_string(misses) + " pixels differ";
}

class PageViewScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketLoadHooks() = MarketLoadHooks{};
    SetUserFolder("..\\..\\ZenkUser\\");
    tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    std::vector<skinmaker::SkinRecipe> skins;
    const std::string tools = std::string(ZK_TEST_DATA) + "/../../tools";
    ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(tools + "/skinmaker/skins.txt"), &skins, &error))
        << error;
    for (const skinmaker::SkinRecipe &s : skins)
      ASSERT_TRUE(skinmaker::WriteSkin(s, tree_.Path("Zenk/bin"), false, nullptr, &error)) << error;
    std::vector<pagemaker::PageRecipe> pages;
    ASSERT_TRUE(pagemaker::ParseDescription(ReadHostFile(tools + "/runtree/pages.txt"), &pages, &error))
        << error;
    TDataIO markets;
    ASSERT_TRUE(markets.Succeeded());
    pagemaker::WriteCounts counts;
    ASSERT_TRUE(pagemaker::WriteMissingPages(pages, &counts, &error)) << error;
    PageFileContents start;
    ASSERT_EQ(LoadPageFileImage("..\\cfg\\derare0.diz", &start), PageLoadResult::kLoaded);
    page_.root.First = page_.Build(start.image, 0, &page_.root);
    ASSERT_EQ(page_.leaves.size(), 3u);
    LoadUserSettings();
    // The skin as this tree selects it, whatever an earlier test of the
    // program left selected.
    ReadSkinSelection();
    colors_ = ReadSkinBorderColors();
    ASSERT_NE(colors_.ActiveSubWndBorder, colors_.SubWndBorder);
  }
  void TearDown() override { ClearMarketTables(); }

  ProgramTree tree_;
  LaidOutPage page_;
  PaneBorderColors colors_;
};

TEST_F(PageViewScenarioTest, DragSplitAndZoomTheStartPageUnderXvfb) {
  if (std::getenv("ZK_UNDER_XVFB") == nullptr) {
    if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed (scripts/deps.sh installs it)";
    if (!OnPath("xdotool")) ZK_SKIP_MISSING() << "xdotool is not installed (scripts/deps.sh installs it)";
    for (const fs::path &p : {PageViewProgram(), XShotProgram()})
      if (!fs::exists(p)) ZK_SKIP_MISSING() << p << " is not built";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(RunUnderXvfb({self, "--gtest_also_run_disabled_tests", "--gtest_filter=PageViewScenarioTest.*"}, {{"ZK_UNDER_XVFB", "1"}},
                           "1280x800x24"),
              0)
        << "the scenario failed under Xvfb (its output is above)";
    return;
  }
  const fs::path dir = ArtifactDir();
  fs::create_directories(dir);

  PageViewer viewer("..\\cfg\\derare0.diz");
  std::istringstream where(viewer.ReadLine(60000));
  std::string word;
  POINT origin{};
  int width = 0, height = 0;
  ASSERT_TRUE(where >> word >> origin.x >> origin.y >> width >> height) << "the viewer said where its page is";
  ASSERT_EQ(word, "page");
  page_.Layout(width, height);
  PaneNode *quotes = page_.leaves[0];
  PaneNode *trend = page_.leaves[1];
  PaneNode *kline = page_.leaves[2];

  // The start page: the quote table active, the charts inactive.
  auto bordersAsLaidOut = [&](const PixelBuffer &shot) {
    std::string s = Say("active quote table", RingMisses(shot, origin, quotes->FrameRect(), 0, colors_.ActiveSubWndBorder) +
                                                   RingMisses(shot, origin, quotes->FrameRect(), 1, colors_.ActiveSubWndBorder));
    if (s.empty()) s = Say("trend chart", RingMisses(shot, origin, trend->FrameRect(), 0, colors_.SubWndBorder));
    if (s.empty()) s = Say("K-line chart", RingMisses(shot, origin, kline->FrameRect(), 0, colors_.SubWndBorder));
    return s;
  };
  EXPECT_EQ(AwaitScreen(dir / "pageview-start.png", bordersAsLaidOut), "");

  // The splitter between the halves dragged to near the page's bottom: the
  // layout stops it where the bottom panes keep their minimum height.
  int edge = 0;
  int32_t grab = 0;
  PaneNode *dragged = nullptr;
  for (int y = quotes->FrameRect().bottom - 3; dragged == nullptr && y <= quotes->FrameRect().bottom + 3; ++y) {
    grab = panes::PackMousePos(width / 4, y);
    dragged = panes::BeginSplitterDrag(&page_.root, grab, false, &edge, nullptr);
  }
  ASSERT_NE(dragged, nullptr) << "no edge between the halves";
  const int targetY = height - 5;
  // The model takes the same ten steps as the pointer below: each step
  // rounds the two parts' shares, so the place the drag stops depends on
  // the steps, not only on where it ends.
  const auto stepY = [&](int step) { return panes::PackedY(grab) + (targetY - panes::PackedY(grab)) * step / 10; };
  int32_t last = grab;
  for (int step = 1; step <= 10; ++step)
    panes::DragSplitter(dragged, edge, panes::PackMousePos(width / 4, stepY(step)), last, false, page_.host, nullptr);
  page_.Layout(width, height);
  ASSERT_LT(quotes->FrameRect().bottom, targetY) << "the drag is held by the minimum";
  const auto at = [&](int x, int y) { return std::vector<std::string>{std::to_string(origin.x + x), std::to_string(origin.y + y)}; };
  auto move = [&](int x, int y) {
    std::vector<std::string> args = {"mousemove"};
    for (const std::string &a : at(x, y)) args.push_back(a);
    return XDoTool(args);
  };
  ASSERT_EQ(move(panes::PackedX(grab), panes::PackedY(grab)), 0);
  ASSERT_EQ(XDoTool({"mousedown", "1"}), 0);
  for (int step = 1; step <= 10; ++step) ASSERT_EQ(move(width / 4, stepY(step)), 0);
  ASSERT_EQ(XDoTool({"mouseup", "1"}), 0);
  EXPECT_EQ(AwaitScreen(dir / "pageview-dragged.png", bordersAsLaidOut), "");

  // The trend pane cut vertically through its menu: 切分窗口 (D), 竖切 (V).
  const RECT trendView = panes::ViewRectInPane(*trend);
  ASSERT_EQ(move((trendView.left + trendView.right) / 2, (trendView.top + trendView.bottom) / 2), 0);
  ASSERT_EQ(XDoTool({"click", "3"}), 0);
  ASSERT_EQ(XDoTool({"key", "--delay", "200", "d", "v"}), 0);
  PaneNode *blank = page_.CutVertically(trend);
  const RECT blankView = panes::ViewRectInPane(*blank);
  const COLORREF hintInk = ~static_cast<COLORREF>(ColorTable[0]) & 0xFFFFFF;
  EXPECT_EQ(AwaitScreen(dir / "pageview-split.png",
                        [&](const PixelBuffer &shot) {
                          std::string s = Say("hint frame", HintCornerMisses(shot, origin, blankView, hintInk));
                          const RECT frame = blank->FrameRect();
                          if (s.empty() && RingMisses(shot, origin, frame, 0, colors_.ActiveSubWndBorder) != 0)
                            s = Say("new pane's border", RingMisses(shot, origin, frame, 0, colors_.SubWndBorder));
                          return s;
                        }),
            "");

  // The new pane's zoom button (the strip's one button at the view's top
  // right): the pane over the whole page, the page framed in the active
  // colour, no other pane's border left.
  ASSERT_EQ(move(blankView.right - 17 + 8, blankView.top + 1 + 7), 0);
  ASSERT_EQ(XDoTool({"click", "1"}), 0);
  const RECT client{0, 0, width, height};
  const RECT zoomedView = panes::ZoomedViewRect(client);
  EXPECT_EQ(AwaitScreen(dir / "pageview-zoomed.png",
                        [&](const PixelBuffer &shot) {
                          std::string s = Say("zoomed page", RingMisses(shot, origin, client, 0, colors_.ActiveSubWndBorder) +
                                                                 RingMisses(shot, origin, client, 1, colors_.ActiveSubWndBorder));
                          if (s.empty()) s = Say("hint frame", HintCornerMisses(shot, origin, zoomedView, hintInk));
                          if (s.empty())
                            s = Say("other panes' borders", CountColour(shot, origin, width, height, colors_.SubWndBorder));
                          return s;
                        }),
            "");
}

}  // namespace

}  // namespace page_view_scenario_test

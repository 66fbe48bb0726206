// The main window's view commands in the real program: "-" asks for the
// quote cycling's interval, F11 starts the outside trading program of
// Trading.ini, and Ctrl+Z on the start page's K-line chart puts the chart's
// instrument into the user block chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/SysColors.h"
#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/ScreenColours.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StartPageScreen.h"
#include "tests/integration/harness/TreeFiles.h"
#include "tests/support/MissingPeer.h"
#include "views/records/ViewKinds.h"

namespace viewcommands_scenario {

namespace fs = std::filesystem;

using harness::SetIni;
using harness::StateDump;
using harness::TreeFilesKept;

// What the run sets up (code page 936 where the program reads it).
constexpr char kUserBlock[] = "自选测试";
constexpr char kUserMember[] = "SHSE 000001";
constexpr char kCyclingCaption[] = "循环报价时间设定";
constexpr char kChooserCaption[] = "加入自选板块";
constexpr char kOutsideMark[] = "outside.ran";
// The start page's K-line chart.
constexpr int kKLineLeaf = 2;

// "" when the pixel has the colour, else what is there.
std::string ExpectColour(const PixelBuffer &shot, const std::string &what, long x, long y, COLORREF colour) {
  const COLORREF seen = harness::ColourAt(shot, x, y);
  if (seen == colour) return {};
  char text[200];
  snprintf(text, sizeof text, "%s at (%ld, %ld): colour %06lX, not %06lX", what.c_str(), x, y,
           static_cast<unsigned long>(seen), static_cast<unsigned long>(colour));
  return text;
}

class ViewCommandsScenarioTest : public ::testing::Test {
 protected:
  bool Open() {
    session_ = harness::Session::ForScenario(&skipWhy_);
    return session_ != nullptr;
  }

  // A user block of one instrument; the outside trading programs 0 and 1 of
  // Trading.ini are a script of the program folder that leaves a mark.
  void Prepare() {
    const harness::RunTree &tree = session_->Tree();
    const fs::path blocks = tree.User() / "blocks.ini";
    SetIni(blocks, "FileInfo", "Version", "1");
    SetIni(blocks, kUserBlock, "I1", kUserMember);
    const fs::path trading = tree.Cfg() / "Trading.ini";
    for (const char *n : {"0", "1"}) {
      SetIni(trading, "CONSIGN", std::string("Exe") + n, "outside.exe");
      SetIni(trading, "CONSIGN", std::string("Name") + n, "outside");
    }
    const fs::path script = tree.Bin() / "outside";
    WriteHostFile(script, std::string("#!/bin/sh\necho ran > \"$(dirname \"$0\")/") + kOutsideMark + "\"\n");
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
  }

  static std::string CodeOf(const std::string &instrument) {
    const size_t space = instrument.find(' ');
    return space == std::string::npos ? instrument : instrument.substr(space + 1);
  }

  harness::Session *session_ = nullptr;
  std::string skipWhy_;
  harness::StartPageScreen start_;
};

TEST_F(ViewCommandsScenarioTest, QuoteCyclingOutsideTradingAndAddToUserBlock) {
  if (!Open()) {
    if (!skipWhy_.empty()) ZK_SKIP_MISSING() << skipWhy_;
    return;
  }
  const harness::RunTree &tree = session_->Tree();
  const harness::XDisplay &screen = session_->Display();
  TreeFilesKept kept({tree.Cfg(), tree.User(), tree.Bin()});
  Prepare();
  ASSERT_EQ(start_.ReadSkin(tree), "");
  std::unique_ptr<harness::Terminal> terminal = session_->StartTerminal("viewcommands");
  ASSERT_TRUE(terminal->Started());
  StateDump dump;
  ASSERT_EQ(harness::LogIn(screen, *terminal, &dump), "");
  ASSERT_EQ(screen.AwaitScreen("vc-page", 20000, [&](const PixelBuffer &shot) { return start_.FindPage(shot); }), "");
  ASSERT_EQ(start_.LayOut(tree), "");

  // The K-line chart of the start page becomes the active pane.
  const RECT kline = start_.ViewOnScreen(kKLineLeaf);
  ASSERT_EQ(screen.Click(static_cast<int>((kline.left + kline.right) / 2), static_cast<int>((kline.top + kline.bottom) / 2)),
            "");
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [](const StateDump &d) -> std::string {
                                  return harness::ActiveKind(d) == kViewKLine ? std::string()
                                                                              : "the K-line chart is not active";
                                },
                                &dump),
            "");
  const std::string instrument = dump.active->instrument;

  // (1) "-": 循环报价 asks for its interval; Escape leaves it.
  ASSERT_EQ(screen.Keys({"minus"}), "");
  harness::DumpWindow question;
  ASSERT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow(kCyclingCaption, &question)), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("vc-cycling-question", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 return ExpectColour(shot, "the question's face", question.left + 4,
                                                              question.bottom - 4, GetSysColor(COLOR_BTNFACE));
                               }),
            "");
  // 停止循环 ends the question with the cycling off.
  std::vector<std::string> stop;
  ASSERT_EQ(terminal->AwaitDump(10000,
                                [&](const StateDump &d) -> std::string {
                                  for (const std::vector<std::string> &f : d.Records("tradedlg"))
                                    if (f.size() >= 5 && f[1] == kCyclingCaption && f[2] == "Button2") stop = f;
                                  return stop.empty() ? "no 停止循环 button" : std::string();
                                }),
            "");
  long left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(stop[4].c_str(), "%ld,%ld,%ld,%ld", &left, &top, &right, &bottom), 4) << stop[4];
  ASSERT_EQ(screen.Click(static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2)), "");
  ASSERT_EQ(terminal->AwaitDump(10000, harness::HidesWindow(kCyclingCaption)), "");

  // (2) F11: the outside trading program of the list runs.
  const fs::path mark = tree.Bin() / kOutsideMark;
  ASSERT_FALSE(fs::exists(mark));
  ASSERT_EQ(screen.Keys({"F11"}), "");
  EXPECT_EQ(harness::PollUntil(10000,
                               [&] { return fs::exists(mark) ? std::string() : std::string("no mark of the program"); }),
            "")
      << terminal->Log();

  // (3) Ctrl+Z on the K-line chart: the chooser of user blocks; Return takes
  // the block, which now holds the chart's instrument.
  ASSERT_EQ(screen.Keys({"ctrl+z"}), "");
  harness::DumpWindow chooser;
  ASSERT_EQ(terminal->AwaitDump(10000, harness::ShowsWindow(kChooserCaption, &chooser)), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("vc-add-to-block", 10000,
                               [&](const PixelBuffer &shot) -> std::string {
                                 return ExpectColour(shot, "the chooser's face", chooser.left + 4,
                                                              chooser.bottom - 4, GetSysColor(COLOR_BTNFACE));
                               }),
            "");
  // The block made for the run is the last user block of the list.
  ASSERT_EQ(screen.Keys({"End"}), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");
  ASSERT_EQ(terminal->AwaitDump(10000, harness::HidesWindow(kChooserCaption)), "");
  const fs::path blocks = tree.User() / "blocks.ini";
  const std::string code = CodeOf(instrument);
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(harness::PollUntil(10000,
                               [&] {
                                 const std::string text = ReadHostFile(blocks);
                                 const std::string member = harness::IniValue(text, kUserBlock, "I2");
                                 return CodeOf(member) == code ? std::string()
                                                               : "the block's second member is " + member;
                               }),
            "")
      << ReadHostFile(blocks);

}

}  // namespace viewcommands_scenario

// The terminal for real, through the harness: started from a run tree on a
// virtual screen, it shows the login panel; xdotool types a name and a
// password into it and presses Enter; the program logs in to the quote-server
// simulator (information and real-time server), says in a box what it
// loaded, and ends after OK. Each step waits on the state dump or the
// screen; the pictures are kept as artifacts (login-*.png).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "net/ui/ClientRight.h"
#include "platform/user/SysColors.h"
#include "tests/integration/harness/Session.h"
#include "tests/support/MissingPeer.h"

namespace {

using harness::DumpWindow;
using harness::StateDump;

COLORREF ScreenColour(const PixelBuffer &shot, long x, long y) {
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return CLR_INVALID;
  const uint32_t p = ReadPixel(shot, static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// "" when the pixel has the colour, else what is there.
std::string Expect(const PixelBuffer &shot, const char *what, long x, long y, COLORREF colour) {
  const COLORREF seen = ScreenColour(shot, x, y);
  if (seen == colour) return {};
  char text[160];
  snprintf(text, sizeof text, "%s at (%ld, %ld): colour %06lX, not %06lX", what, x, y,
           static_cast<unsigned long>(seen), static_cast<unsigned long>(colour));
  return text;
}

// The visible window with the caption, from a snapshot.
std::function<std::string(const StateDump &)> Shows(const char *caption, DumpWindow *found) {
  return [caption, found](const StateDump &dump) -> std::string {
    for (const DumpWindow &w : dump.windows) {
      if (w.caption == caption && w.visible) {
        *found = w;
        return {};
      }
    }
    return "no visible window of that caption";
  };
}

TEST(LoginScenarioTest, LogsInThroughThePanelAndSaysWhatItLoaded) {
  std::string why;
  bool missing = false;
  harness::SessionOptions options;
  options.simulatorControl = false;  // no commands to the simulator here
  harness::Session *session = harness::Session::Get(options, &why, &missing);
  if (missing) ZK_SKIP_MISSING() << why;
  ASSERT_NE(session, nullptr) << why;
  const harness::XDisplay &screen = session->Display();
  std::unique_ptr<harness::Terminal> terminal = session->StartTerminal("login");
  ASSERT_TRUE(terminal->Started());

  // The login panel, centred, framed in its colour.
  DumpWindow panel;
  ASSERT_EQ(terminal->AwaitDump(60000, Shows("连接至服务器", &panel)), "") << terminal->Log();
  EXPECT_EQ(std::make_pair(panel.Width(), panel.Height()),
            std::make_pair(long{kClientRightWidth}, long{kClientRightHeight}));
  EXPECT_EQ(screen.AwaitScreen("login-panel", 20000,
                               [&](const PixelBuffer &shot) {
                                 std::string s = Expect(shot, "the panel's left frame", panel.left,
                                                        panel.top + panel.Height() / 2, kClientRightFrameColor);
                                 if (s.empty())
                                   s = Expect(shot, "the panel's bottom frame", panel.left + panel.Width() / 2,
                                              panel.bottom - 1, kClientRightFrameColor);
                                 return s;
                               }),
            "");

  // Name and password typed into the panel's fields; Enter logs in.
  const long fieldX = panel.left + 216 + 56 + 40;
  ASSERT_EQ(screen.Click(static_cast<int>(fieldX), static_cast<int>(panel.top + 44 + 11)), "");
  ASSERT_EQ(screen.Type("tester"), "");
  ASSERT_EQ(screen.Click(static_cast<int>(fieldX), static_cast<int>(panel.top + 76 + 11)), "");
  ASSERT_EQ(screen.Type("secret12"), "");
  ASSERT_EQ(screen.Keys({"Return"}), "");

  // Logged in to both servers: the box says what was loaded.
  DumpWindow box;
  ASSERT_EQ(terminal->AwaitDump(60000, Shows("提示", &box)), "") << terminal->Log();
  EXPECT_EQ(box.className, "#32770");
  EXPECT_EQ(terminal->AwaitLog(5000, U8(u8"提示: 已登录行情服务器，市场 ")), "") << terminal->Log();
  EXPECT_EQ(screen.AwaitScreen("login-loaded", 20000,
                               [&](const PixelBuffer &shot) {
                                 return Expect(shot, "the box's face", box.left + 4, box.bottom - 4,
                                               GetSysColor(COLOR_BTNFACE));
                               }),
            "");
  EXPECT_EQ(terminal->AwaitDump(5000,
                                [](const StateDump &d) {
                                  return !d.windows.empty() && d.windows.front().caption == "提示"
                                             ? std::string()
                                             : std::string("the box is not the topmost window");
                                }),
            "");

  // OK ends the program.
  ASSERT_EQ(screen.Keys({"Return"}), "");
  int status = -1;
  ASSERT_EQ(terminal->AwaitExit(30000, &status), "") << terminal->Log();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << terminal->Log();
}

}  // namespace

// The developer test menu from the start-up on: shown by the setting alone,
// the option commands beside it in every case; no futures market open
// without markets; and the fatal-error item, in a child process that has
// the program's crash handler, leaving a crash report.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/CrashHandler.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/support/TempFolder.h"

extern char **environ;

namespace testmenustarttest {
namespace {

using mainformtest::MainformTest;

// Set in the child the crash test starts: the dump folder.
constexpr char kChildDumpVariable[] = "ZK_TEST_MENU_DUMP";

class TestMenuStart : public MainformTest {};

TEST_F(TestMenuStart, TestToolsShownBySettingAlone) {
  struct Case {
    const char *setting;
    bool shown;
  };
  const Case cases[] = {
      {"", false}, {"[Debug]\r\nEnableTestTools=0\r\n", false}, {"[Debug]\r\nEnableTestTools=1\r\n", true},
      {"[Debug]\r\nEnableTestTools=2\r\n", true}, {"[Debug]\r\nEnableTestTools=-1\r\n", true},
  };
  for (const Case &c : cases) {
    tree.Write("Zenk/cfg/Setting.ini", c.setting);
    MakeFrame(1);
    frame->FormCreate(frame.get());
    EXPECT_EQ(frame->TestTool->Visible, c.shown) << c.setting;
    EXPECT_EQ(frame->TestTool->Parent, frame->MenuItem143);
    // The option commands do not depend on it.
    EXPECT_TRUE(frame->OptionFilt->Visible) << c.setting;
    EXPECT_TRUE(frame->T5->Visible) << c.setting;
    EXPECT_TRUE(frame->T5->Enabled) << c.setting;
    frame.reset();
  }
}

TEST_F(TestMenuStart, NoTradeMarketOpenWithoutMarkets) {
  MakeFrame(1);
  EXPECT_EQ(frame->IsAnyTradeMarketOpen(), 0);
  EXPECT_EQ(frame->IsMarketInSession(2200), 0);
}

// Runs this test program again, unsharded, with only `test` and the dump
// folder set; the sanitizers leave the fatal signals to the program's
// handler. The child's wait status.
int RunChild(const std::string &test, const std::string &dumpFolder) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {program, "--gtest_filter=" + test};
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0",
      std::string(kChildDumpVariable) + "=" + dumpFolder};
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The parent's shard would leave the one test out.
    const bool replaced = entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind(kChildDumpVariable, 0) == 0 ||
                          entry.rfind("GTEST_", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// 产生致命错误 ends the process by an access fault at address 0 that the
// crash handler reports in the dump folder.
TEST_F(TestMenuStart, FatalErrorLeavesACrashReport) {
  if (const char *dumpFolder = std::getenv(kChildDumpVariable)) {
    // The child: the window, the program's crash handler, the item.
    MakeFrame(1);
    CrashReportSetup setup;
    setup.dumpFolder = dumpFolder;
    setup.exeName = "zenk";
    setup.viewer = "/bin/true";
    ASSERT_TRUE(InstallCrashHandler(setup));
    ASSERT_TRUE(frame->E1->OnClick);
    frame->E1->OnClick(frame->E1);
    ADD_FAILURE() << "the item returned";
    return;
  }
  TempFolder folder("zk_testmenu_crash");
  const std::filesystem::path dump = folder.Host("dump");
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  const int status = RunChild(std::string(info->test_suite_name()) + "." + info->name(), dump.string());
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::vector<std::filesystem::path> reports;
  for (const auto &entry : std::filesystem::directory_iterator(dump))
    if (entry.path().extension() == ".dmp") reports.push_back(entry.path());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].filename().string().rfind("zenk_", 0), 0u) << reports[0];
  const std::string text = ReadHostFile(reports[0]);
  EXPECT_NE(text.find("signal: 11\naddress: 0x0\n"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
}

}  // namespace
}  // namespace testmenustarttest

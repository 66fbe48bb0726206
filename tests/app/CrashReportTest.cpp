/*
 * Runs a helper program that installs the crash handler and then faults in one of three ways. It
 * checks the child's wait status, the single report file the child leaves, that report's contents
 * and the viewer the child starts. It also checks the local-time stamp used in report names, and
 * that a setup too long for the buffers or with an empty program name is refused. The fault test
 * needs the two helper executables in the test binary's folder. It also needs RunCrashFixture to
 * switch off the sanitizer's own fatal-signal handling, so the handler under test receives the
 * signal.
 */
#include "app/startup/CrashHandler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// The test's own environment, copied into the child's so every entry except ASAN_OPTIONS passes
// through unchanged.
extern char **environ;

// zk_crash_fixture installs the handler with a dump folder and a viewer
// given on its command line, holds a password in memory and faults;
// zk_viewer_stub writes how it was started into "<report>.seen".
namespace {

// Resolved through /proc/self/exe, so it gives the folder of the running test binary, where both
// helper programs are looked for.
std::filesystem::path FixtureFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs the fixture and gives its wait status. The sanitizers leave the
// fatal signals to the program's own handler.
int RunCrashFixture(const std::string &dumpFolder, const std::string &how) {
  const std::string program = (FixtureFolder() / "zk_crash_fixture").string();
  const std::string viewer = (FixtureFolder() / "zk_viewer_stub").string();
  std::vector<std::string> args = {program, dumpFolder, viewer, how};
  // argv holds pointers into the strings of args, so args must stay alive until the spawn is done;
  // the trailing nullptr ends the list as posix_spawn requires.
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // This ASAN_OPTIONS entry comes first, and the loop below drops any inherited one, so the child
  // sees only this value; leak detection is also off for the child.
  std::vector<std::string> env = {
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0"};
  for (char **e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
  std::vector<char *> envp;
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // A spawn failure returns -1 instead of a wait status.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  // Blocks until the child ends; the raw status goes back for the WIF macros to read.
  waitpid(pid, &status, 0);
  return status;
}

// Polls for a file until a deadline.
bool WaitForFile(const std::filesystem::path &path) {
  // 1000 tries 10 ms apart allow about ten seconds; a file that exists but is still empty keeps
  // the loop going.
  for (int i = 0; i < 1000; ++i) {
    if (HostExists(path) && !ReadHostFile(path).empty()) return true;
    usleep(10 * 1000);
  }
  return false;
}

TEST(CrashReportTest, FaultLeavesAReportStartsTheViewerAndEndsBySignal) {
  struct Case {
    const char *how;
    int signal;
  };
  // Each fault mode is paired with the signal the child must be killed by, rather than exiting
  // normally.
  const Case cases[] = {{"segv", SIGSEGV}, {"abort", SIGABRT}, {"fpe", SIGFPE}};
  for (const Case &c : cases) {
    // A fresh folder per case, so each case finds exactly one report.
    TempFolder dir("zk_crash");
    const std::filesystem::path dump = dir.Host("dump");
    const int status = RunCrashFixture(dump.string(), c.how);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.how << " status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal) << c.how;
    EXPECT_FALSE(WCOREDUMP(status)) << c.how;

    std::vector<std::filesystem::path> reports;
    for (const auto &entry : std::filesystem::directory_iterator(dump))
      if (entry.path().extension() == ".dmp") reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u) << c.how;
    const std::filesystem::path report = reports[0];
    // The name is a fixed prefix, the fourteen-digit stamp that FormatCrashStamp builds, and .dmp.
    EXPECT_TRUE(std::regex_match(report.filename().string(), std::regex("zenkn_[0-9]{14}\\.dmp"))) << report;
    struct stat st;
    ASSERT_EQ(stat(report.c_str(), &st), 0);
    // Only the owner may read or write the report.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string text = ReadHostFile(report);
    EXPECT_NE(text.find("signal: " + std::to_string(c.signal) + "\n"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("address: 0x"), std::string::npos);
    // A backtrace with frames of the program, then the module list.
    const size_t trace = text.find("backtrace:\n");
    const size_t modules = text.find("modules:\n");
    ASSERT_NE(trace, std::string::npos);
    ASSERT_NE(modules, std::string::npos);
    // The slice between the two headings is the backtrace and must name the fixture; the fixture
    // must also be listed after the modules heading.
    EXPECT_NE(text.substr(trace, modules - trace).find("zk_crash_fixture"), std::string::npos);
    EXPECT_NE(text.find("zk_crash_fixture", modules), std::string::npos);
    // The fixture holds this password in memory, and the report must not contain it.
    EXPECT_EQ(text.find("SecretSecret"), std::string::npos) << c.how;

    // The viewer got the report's path.
    const std::filesystem::path seen = report.string() + ".seen";
    ASSERT_TRUE(WaitForFile(seen)) << c.how;
    // The stub records each argument it got on its own line: the option, then the report path.
    EXPECT_EQ(ReadHostFile(seen), "--crash-report\n" + report.string() + "\n");
  }
}

TEST(CrashReportTest, StampsAreLocalTimeDigits) {
  struct Case {
    time_t utc;
    long offset;
    const char *stamp;
  };
  // Each row gives UTC seconds, the offset east of UTC in seconds, and the stamp of utc plus
  // offset as year, month, day, hour, minute and second. For example, zero seconds with an offset
  // of 28800 gives hour 08 of the first epoch day.
  const Case cases[] = {
      {0, 0, "19700101000000"},
      {0, 8 * 3600, "19700101080000"},
      {1709225999, 8 * 3600, "20240301005959"},   // 2024-02-29 16:59:59 UTC
      {1709164800, -5 * 3600, "20240228190000"},  // 2024-02-29 00:00 UTC
      {4102444799, 0, "20991231235959"},
      {951782400, 0, "20000229000000"},
  };
  for (const Case &c : cases) {
    // Fourteen digits plus the terminator.
    char out[15];
    FormatCrashStamp(c.utc, c.offset, out);
    EXPECT_STREQ(out, c.stamp) << c.utc << " " << c.offset;
  }
}

TEST(CrashReportTest, SetupBeyondTheBuffersIsRefused) {
  CrashReportSetup setup;
  // 5000 characters exceed the handler's buffers; the second setup shows that an empty program
  // name is refused as well.
  setup.dumpFolder = std::string(5000, 'd');
  setup.exeName = "zenkn";
  EXPECT_FALSE(InstallCrashHandler(setup));
  setup.dumpFolder = "/tmp/dump";
  setup.exeName = "";
  EXPECT_FALSE(InstallCrashHandler(setup));
}

}  // namespace

#include "platform/kernel/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/ThreadApi.h"
#include "tests/support/TempFolder.h"

// zk_args_fixture lies in the folder of the test program: it writes the
// arguments it got into the file named by its first argument and ends with
// the code given as its second.
namespace {

std::string ProcessWinForm(std::string host) {
  for (char &c : host)
    if (c == '/') c = '\\';
  return host;
}

std::filesystem::path TestProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Waits for the started program and gives its exit code.
DWORD Finish(PROCESS_INFORMATION &info) {
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = STILL_ACTIVE;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  CloseHandle(info.hProcess);
  return code;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(ProcessTest, ArgumentVectorArrivesAsGiven) {
  TempFolder dir("zk_process");
  const std::string out = dir.Host("args.txt").string();
  // Blanks, quotes and shell characters stay inside their arguments.
  const std::vector<std::string> argv = {"me", out, "7", "two words", "a\"b", "$(touch x); ls |", ""};
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessArgv("zk_args_fixture.exe", argv, &info));
  EXPECT_NE(info.dwProcessId, 0u);
  EXPECT_EQ(Finish(info), 7u);
  EXPECT_EQ(Lines(ReadHostFile(out)), argv);
  EXPECT_FALSE(HostExists(dir.Host("x")));
}

// A secret handed over on standard input reaches the program once and shows
// nowhere in its arguments; without input nothing is read but end of file.
TEST(ProcessTest, InputArrivesOnStandardInput) {
  struct Case {
    const char *name;
    std::string input;
  };
  const Case cases[] = {
      {"password", "s3cret\n"},
      {"empty", ""},
      {"larger than one write", std::string(20000, 'x') + "\n"},
  };
  for (const Case &c : cases) {
    TempFolder dir("zk_process");
    const std::string out = dir.Host("input.txt").string();
    setenv("ZK_INPUT_FIXTURE_OUT", out.c_str(), 1);
    const std::vector<std::string> argv = {"me", "-P-", "-H12-Uacc 1"};
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessArgvWithInput("zk_input_fixture.exe", argv, c.input, &info)) << c.name;
    EXPECT_EQ(Finish(info), 0u) << c.name;
    unsetenv("ZK_INPUT_FIXTURE_OUT");
    EXPECT_EQ(ReadHostFile(out), "me\n-P-\n-H12-Uacc 1\n--\n" + c.input) << c.name;
  }
}

TEST(ProcessTest, InputStartFailsForAMissingProgram) {
  PROCESS_INFORMATION info{};
  SetLastError(0);
  EXPECT_FALSE(CreateProcessArgvWithInput("zk_no_such_program.exe", {"x"}, "secret", &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(info.hProcess, nullptr);
}

TEST(ProcessTest, CommandLineIsSplitWithoutAShell) {
  TempFolder dir("zk_process");
  const std::string out = dir.Host("args.txt").string();
  std::string line = ".\\zk_args_fixture.exe " + out + " 3 \"two words\" a\\\"b ;echo";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(".\\zk_args_fixture.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &info));
  EXPECT_EQ(Finish(info), 3u);
  const std::vector<std::string> expected = {".\\zk_args_fixture.exe", out, "3", "two words", "a\"b", ";echo"};
  EXPECT_EQ(Lines(ReadHostFile(out)), expected);
}

TEST(ProcessTest, NamesResolveInTheProgramFolderOnly) {
  const std::string fixture = (TestProgramFolder() / "zk_args_fixture").string();
  struct Case {
    std::string name;
    bool found;
  };
  const Case cases[] = {
      {"zk_args_fixture.exe", true},
      {"ZK_ARGS_FIXTURE.EXE", true},  // any case, as the file functions match names
      {".\\zk_args_fixture.exe", true},
      {ProcessWinForm(fixture), true},
      {ProcessWinForm(fixture) + ".exe", true},
      {"true", false},  // on the search path, not in the program folder
      {"sh.exe", false},
      {"..\\tests\\zk_args_fixture.exe", false},  // out of the folder and back
      {"", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ResolveProgramFile(c.name.c_str()) == fixture, c.found) << c.name;
    if (!c.found) {
      EXPECT_EQ(ResolveProgramFile(c.name.c_str()), "") << c.name;
    }
  }
  EXPECT_EQ(ResolveProgramFile(nullptr), "");
}

TEST(ProcessTest, OnlyRegularExecutableFilesStart) {
  TempFolder dir("zk_process");
  std::filesystem::create_directory(dir.Host("folder"));
  WriteHostFile(dir.Host("plain"), "#!/bin/sh\nexit 0\n");
  chmod(dir.Host("plain").c_str(), 0644);
  struct Case {
    std::string path;
    DWORD error;
  };
  const Case cases[] = {{dir.Win("folder"), ERROR_ACCESS_DENIED},
                        {dir.Win("plain"), ERROR_ACCESS_DENIED},
                        {dir.Win("missing.exe"), ERROR_FILE_NOT_FOUND},
                        {"\\dev\\null", ERROR_ACCESS_DENIED}};
  for (const Case &c : cases) {
    PROCESS_INFORMATION info{};
    SetLastError(0);
    EXPECT_FALSE(CreateProcessArgv(c.path.c_str(), {c.path}, &info)) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    EXPECT_EQ(info.hProcess, nullptr) << c.path;
  }
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ProcessTest, ExitCodeIsStillActiveUntilTheEnd) {
  TempFolder dir("zk_process");
  PROCESS_INFORMATION info{};
  // Without its two arguments the fixture ends with 99.
  ASSERT_TRUE(CreateProcessArgv("zk_args_fixture", {}, &info));
  EXPECT_EQ(Finish(info), 99u);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));  // closed
}

}  // namespace

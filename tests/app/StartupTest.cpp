/*
 * Runs TStartup::WinMain against a RecordingHost that logs every system request as a string, then
 * compares the whole call list with the expected sequence. The fixture creates bin, cfg and user
 * folders, points the user folder at user, and makes bin the current folder for each run. The
 * cases cover the normal order and the crash handler enabled by the setting file. They also cover
 * a read-only program folder, each fatal step, hand-over to filecopy after an update, low disk
 * space, restart after the message loop and the icon file.
 */
#include "app/startup/Startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "tests/support/TempFolder.h"

// WinMain over a program tree in a temporary folder (bin\ with cfg\ beside
// it), with a host that records what the start-up asks of the system.
namespace {

// Each argument gets a leading space, so a call reads as the path followed by its arguments.
std::string Joined(const std::vector<std::string> &argv) {
  std::string s;
  for (const std::string &a : argv) s += " " + a;
  return s;
}

void MakeFilecopy(const std::filesystem::path &bin, mode_t mode) {
  WriteHostFile(bin / "filecopy", "#!/bin/sh\n");
  // The mode is set by chmod after the write, so it is exact whatever the umask is.
  chmod((bin / "filecopy").c_str(), mode);
}

class RecordingForms : public AppForms {
 public:
  // The forms write into the host's call list, so their steps appear in order among the host's.
  RecordingForms(std::vector<std::string> *calls, bool restart) : calls_(calls), restart_(restart) {}
  void Create() override { calls_->push_back("Forms.Create"); }
  void Run() override { calls_->push_back("Forms.Run"); }
  bool RestartRequested() const override { return restart_; }

 private:
  std::vector<std::string> *calls_;
  bool restart_;
};

class RecordingHost : public StartupHost {
 public:
  std::vector<std::string> calls;
  std::string exePath;
  bool sockets = true;
  bool version = true;
  bool programStarts = true;
  bool restart = false;
  uint64_t freeBytes = uint64_t{1} << 40;

  bool InstallCrashHandler() override {
    calls.push_back("InstallCrashHandler");
    return true;
  }
  DWORD ModuleFileName(char *buffer, DWORD size) override {
    calls.push_back("ModuleFileName");
    // Zero means failure, both for an empty path and for one that would not fit with its
    // terminator; the path case of FatalStepsEndTheStartUp relies on the empty path.
    if (exePath.empty() || exePath.size() >= size) return 0;
    exePath.copy(buffer, exePath.size());
    buffer[exePath.size()] = '\0';
    return static_cast<DWORD>(exePath.size());
  }
  void ShowBox(const char *text, const char *caption, UINT) override {
    calls.push_back(std::string("ShowBox ") + caption + " " + text);
  }
  bool StartProgram(const std::string &path, const std::vector<std::string> &argv) override {
    calls.push_back("StartProgram " + path + Joined(argv));
    return programStarts;
  }
  bool StartSockets() override {
    calls.push_back("StartSockets");
    return sockets;
  }
  bool FreeBytes(const char *folder, uint64_t *bytes) override {
    // Always succeeds and reports the configured byte count, so each test sets the free space
    // through freeBytes.
    calls.push_back(std::string("FreeBytes ") + folder);
    *bytes = freeBytes;
    return true;
  }
  CTime64 Today() override {
    calls.push_back("Today");
    // A fixed day keeps the run independent of the clock.
    return CTime64(2015, 5, 2);
  }
  bool ReadOwnVersion() override {
    calls.push_back("ReadOwnVersion");
    return version;
  }
  void InitializeOle() override { calls.push_back("InitializeOle"); }
  void CreateDragSource() override { calls.push_back("CreateDragSource"); }
  void ReleaseDragSource() override { calls.push_back("ReleaseDragSource"); }
  void UninitializeOle() override { calls.push_back("UninitializeOle"); }
  void InitializeApplication(const std::string &title, const char *iconFile) override {
    // The recorded call shows only whether an icon file was given, not its path.
    calls.push_back("InitializeApplication " + title + (iconFile != nullptr ? " icon" : ""));
  }
  void InstallSkinMenuHook() override { calls.push_back("InstallSkinMenuHook"); }
  std::unique_ptr<AppForms> CreateForms() override {
    calls.push_back("CreateForms");
    // The restart flag is copied when the forms are created, so it must be set before Run.
    return std::make_unique<RecordingForms>(&calls, restart);
  }
};

// bin\ (the program folder, the current folder during the run), cfg\ and
// the user folder user\.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeHostDir(dir_.Host("bin"));
    MakeHostDir(dir_.Host("cfg"));
    MakeHostDir(dir_.Host("user"));
    savedUser_ = UserFolder;
    // The user folder is given in Windows form with a trailing backslash; TearDown restores the
    // saved one.
    SetUserFolder((dir_.Win("user") + "\\").c_str());
    host_.exePath = Bin("zenk");
  }
  void TearDown() override {
    // Undoes the read-only mode that the read-only folder test sets.
    chmod(dir_.Host("bin").c_str(), 0755);
    SetUserFolder(savedUser_.c_str());
  }

  // Paths are built in Windows form, as the start-up passes them to the host.
  std::string Bin(const std::string &name = "") const { return name.empty() ? dir_.Win("bin") : dir_.Win("bin\\" + name); }

  std::vector<std::string> Run() {
    // bin is the current folder only for the length of the run.
    CurrentFolder here(dir_.Host("bin"));  // as the start-up before WinMain leaves it
    TStartup startup(host_);
    // Every path these tests take must return 0 from WinMain, the fatal ones included.
    EXPECT_EQ(startup.WinMain(), 0);
    return host_.calls;
  }

  std::set<std::string> BinEntries() const {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir_.Host("bin"))) names.insert(e.path().filename());
    return names;
  }

  // The calls of a whole run, from the version on.
  std::vector<std::string> RunTail() const {
    // The steps after the free-space checks and the day: the version, OLE and drag source, the
    // application and forms, the loop, then the drag source and OLE released in the opposite
    // order.
    return {"ReadOwnVersion",      "InitializeOle", "CreateDragSource", "InitializeApplication 青岚星图",
            "InstallSkinMenuHook", "CreateForms",   "Forms.Create",     "Forms.Run",
            "ReleaseDragSource",   "UninitializeOle"};
  }

  std::vector<std::string> WholeRun() const {
    // The steps before the tail: the path, the sockets, free space of bin and then of the user
    // folder, then the day.
    std::vector<std::string> calls = {"ModuleFileName", "StartSockets", "FreeBytes " + Bin(),
                                      "FreeBytes " + dir_.Win("user") + "\\", "Today"};
    for (const std::string &c : RunTail()) calls.push_back(c);
    return calls;
  }

  TempFolder dir_{"zk_startup"};
  RecordingHost host_;
  std::string savedUser_;
};

TEST_F(StartupTest, StepsRunInOrder) {
  EXPECT_EQ(Run(), WholeRun());
  // The write probe must not be left behind in bin.
  EXPECT_FALSE(HostExists(dir_.Host("bin/___wt___.dat")));
}

TEST_F(StartupTest, CrashHandlerOnlyWithSaveCrashDump) {
  // With SaveCrashDump=1 under [Debug], installing the crash handler comes before every other
  // step.
  WriteHostFile(dir_.Host("cfg/Setting.ini"), "[Debug]\r\nSaveCrashDump=1\r\n");
  std::vector<std::string> expected = {"InstallCrashHandler"};
  for (const std::string &c : WholeRun()) expected.push_back(c);
  EXPECT_EQ(Run(), expected);
}

TEST_F(StartupTest, ReadOnlyFolderStopsWithTheSevenLines) {
  chmod(dir_.Host("bin").c_str(), 0555);
  // The superuser may write anyway: a folder in the probe's place fails the
  // test as a read-only folder does.
  if (geteuid() == 0) MakeHostDir(dir_.Host("bin/___wt___.dat"));
  // The folder's entries are compared after the run, so the failed probe must leave nothing
  // behind.
  const std::set<std::string> before = BinEntries();
  const std::vector<std::string> calls = Run();
  // Only the path lookup and the error box happen; the start-up stops before the sockets.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "ModuleFileName");
  EXPECT_EQ(calls[1], std::string("ShowBox 错误 ") + kNotWritableText);
  const std::string text = kNotWritableText;
  std::vector<std::string> lines;
  // Splits at each newline; text after the last newline would be dropped, so the final character
  // is checked separately below.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  const std::vector<std::string> expected = {"由于以下原因，无法正常运行:", "", "    * 您没有写入安装目录的权限。", "",
                                             "解决问题的方法:", "",
                                             "    * 重新安装，并将安装路径设置为“C:\\”、“D:\\”等根目录。"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(BinEntries(), before);
}

TEST_F(StartupTest, FatalStepsEndTheStartUp) {
  struct Case {
    const char *what;
    void (*arrange)(RecordingHost &);
    const char *text;
    const char *lastCall;
  };
  // Each row breaks one host step and names the call that must come right before the error box.
  const Case cases[] = {
      {"path", [](RecordingHost &h) { h.exePath.clear(); }, kPathTooDeepText, "ModuleFileName"},
      {"sockets", [](RecordingHost &h) { h.sockets = false; }, kNetworkFailedText, "StartSockets"},
      {"version", [](RecordingHost &h) { h.version = false; }, kNoVersionText, "ReadOwnVersion"},
  };
  for (const Case &c : cases) {
    // A fresh host per case, since the previous one still holds its calls and flags.
    host_ = RecordingHost{};
    host_.exePath = Bin("zenk");
    c.arrange(host_);
    const std::vector<std::string> calls = Run();
    ASSERT_GE(calls.size(), 2u) << c.what;
    EXPECT_EQ(calls[calls.size() - 2], c.lastCall) << c.what;
    EXPECT_EQ(calls.back(), std::string("ShowBox 错误 ") + c.text) << c.what;
  }
}

TEST_F(StartupTest, HandOverOnlyToATrustedFilecopy) {
  struct Case {
    const char *what;
    const char *result;
    void (*make)(const std::filesystem::path &bin);
    bool handedOver;
  };
  const Case cases[] = {
      {"trusted", "1", [](const std::filesystem::path &b) { MakeFilecopy(b, 0755); }, true},
      {"no update", "0", [](const std::filesystem::path &b) { MakeFilecopy(b, 0755); }, false},
      {"missing", "1", [](const std::filesystem::path &) {}, false},
      {"group-writable", "1", [](const std::filesystem::path &b) { MakeFilecopy(b, 0775); }, false},
      {"world-writable", "1", [](const std::filesystem::path &b) { MakeFilecopy(b, 0757); }, false},
      {"not executable", "1", [](const std::filesystem::path &b) { MakeFilecopy(b, 0644); }, false},
      {"folder", "1", [](const std::filesystem::path &b) { MakeHostDir(b / "filecopy"); }, false},
      {"link", "1",
       [](const std::filesystem::path &b) {
         MakeFilecopy(b, 0755);
         std::filesystem::rename(b / "filecopy", b / "real");
         std::filesystem::create_symlink(b / "real", b / "filecopy");
       },
       false},
  };
  for (const Case &c : cases) {
    TempFolder tree("zk_handover");
    MakeHostDir(tree.Host("bin"));
    MakeHostDir(tree.Host("bin/update"));
    WriteHostFile(tree.Host("bin/update/update.ini"), std::string("[Update]\r\nResult=") + c.result + "\r\n");
    c.make(tree.Host("bin"));
    host_ = RecordingHost{};
    host_.exePath = tree.Win("bin\\zenk");
    const std::vector<std::string> calls = Run();
    // filecopy gets its own path as the first argument, then -start: followed by the program's
    // name.
    const std::string handOver =
        "StartProgram " + tree.Win("bin\\filecopy") + " " + tree.Win("bin\\filecopy") + " -start:zenk";
    if (c.handedOver) {
      EXPECT_EQ(calls, (std::vector<std::string>{"ModuleFileName", handOver})) << c.what;
    } else {
      ASSERT_GE(calls.size(), 2u) << c.what;
      EXPECT_EQ(calls[1], "StartSockets") << c.what;
    }
  }
  // A hand-over that does not start: the start-up goes on.
  TempFolder tree("zk_handover");
  MakeHostDir(tree.Host("bin"));
  MakeHostDir(tree.Host("bin/update"));
  WriteHostFile(tree.Host("bin/update/update.ini"), "[Update]\r\nResult=1\r\n");
  MakeFilecopy(tree.Host("bin"), 0755);
  host_ = RecordingHost{};
  host_.exePath = tree.Win("bin\\zenk");
  // StartProgram fails, so the start-up continues and the sockets come third, right after the
  // attempted hand-over.
  host_.programStarts = false;
  const std::vector<std::string> calls = Run();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2], "StartSockets");
}

TEST_F(StartupTest, LowSpaceWarnsForBothFoldersAndGoesOn) {
  // One byte under the limit and exactly at the limit: only the first warns, once for each folder,
  // and the run continues in both cases.
  for (const uint64_t bytes : {kLowSpaceBytes - 1, kLowSpaceBytes}) {
    host_ = RecordingHost{};
    host_.exePath = Bin("zenk");
    host_.freeBytes = bytes;
    std::vector<std::string> expected = {"ModuleFileName", "StartSockets", "FreeBytes " + Bin()};
    // The warning text is the folder path followed by kLowSpaceText.
    if (bytes < kLowSpaceBytes) expected.push_back("ShowBox 警告 " + Bin() + kLowSpaceText);
    const std::string user = dir_.Win("user") + "\\";
    expected.push_back("FreeBytes " + user);
    if (bytes < kLowSpaceBytes) expected.push_back("ShowBox 警告 " + user + kLowSpaceText);
    expected.push_back("Today");
    for (const std::string &c : RunTail()) expected.push_back(c);
    EXPECT_EQ(Run(), expected) << bytes;
  }
}

TEST_F(StartupTest, RestartAfterTheLoopByTheFullPath) {
  host_.restart = true;
  std::vector<std::string> expected = WholeRun();
  // When the forms request a restart, the program is started again after the loop by its full
  // path, with that path as its only argument.
  expected.push_back("StartProgram " + Bin("zenk") + " " + Bin("zenk"));
  EXPECT_EQ(Run(), expected);
}

TEST_F(StartupTest, IconWhenTheFileIsThere) {
  // The icon is passed only when zenkico.ico exists in bin.
  WriteHostFile(dir_.Host("bin/zenkico.ico"), "icon");
  const std::vector<std::string> calls = Run();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "InitializeApplication 青岚星图 icon"), calls.end());
}

}  // namespace

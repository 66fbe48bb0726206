// The process start-up (WinMain): the checks before any window exists, the
// hand-over to a pending update, the forms that live for the whole run, the
// message loop and the restart after it. Each step is a function of its own;
// what a step does outside the program's own files goes through
// StartupHost, which tests replace to record the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/AppForms.h"
#include "core/time/CTime64.h"
#include "platform/kernel/WinTypes.h"

// Fatal texts of the start-up.
extern const char *const kPathTooDeepText;
extern const char *const kNotWritableText;
extern const char *const kNetworkFailedText;
extern const char *const kNoVersionText;
extern const char *const kLowSpaceText;
// Below this many free bytes a folder gets the warning.
constexpr uint64_t kLowSpaceBytes = 52428800;

class StartupHost {
 public:
  virtual ~StartupHost() = default;
  virtual bool InstallCrashHandler() = 0;
  virtual DWORD ModuleFileName(char *buffer, DWORD size) = 0;
  virtual void ShowBox(const char *text, const char *caption, UINT type) = 0;
  // Starts a program by its Windows-form path with these arguments.
  virtual bool StartProgram(const std::string &path, const std::vector<std::string> &argv) = 0;
  virtual bool StartSockets() = 0;
  virtual bool FreeBytes(const char *folder, uint64_t *bytes) = 0;
  virtual CTime64 Today() = 0;
  virtual bool ReadOwnVersion() = 0;
  // OLE and the quote tables' drag source.
  virtual void InitializeOle() = 0;
  virtual void CreateDragSource() = 0;
  virtual void ReleaseDragSource() = 0;
  virtual void UninitializeOle() = 0;
  // The application object, its title and its icon file (when present).
  virtual void InitializeApplication(const std::string &title, const char *iconFile) = 0;
  virtual void InstallSkinMenuHook() = 0;
  virtual std::unique_ptr<AppForms> CreateForms() = 0;
};

class TStartup {
 public:
  explicit TStartup(StartupHost &host) : host_(host) {}

  // The whole start-up and run; returns 0 on every path.
  int WinMain();

  // The steps, in order; a false result ends the start-up.
  void InstallCrashFilter();
  bool EnterProgramFolder();
  bool TestWritable();
  bool HandOverToUpdate();  // true: handed over, the process ends
  bool StartWinSock();
  void WarnLowDiskSpace();
  void CleanLogs();
  bool ReadVersion();
  void CreateForms();
  void RunMessageLoop();
  void AfterLoop();
  void RestartIfRequested();

 private:
  void Fatal(const char *text);
  void WarnIfLow(const std::string &folder);
  static bool SaveCrashDump();

  StartupHost &host_;
  std::string exePath_;
  std::string programFolder_;
  std::unique_ptr<AppForms> forms_;
};

// The start-up's host in the running program: the display (the SDL
// presenter, when one can be opened), message boxes as windows, and the
// platform's calls behind each step.
#pragma once

#include <memory>

#include "app/startup/Startup.h"

class SdlPresenter;

class SystemStartupHost : public StartupHost {
 public:
  // Opens the display; without one the run goes on headless.
  SystemStartupHost();
  ~SystemStartupHost() override;

  bool InstallCrashHandler() override;
  DWORD ModuleFileName(char *buffer, DWORD size) override;
  void ShowBox(const char *text, const char *caption, UINT type) override;
  bool StartProgram(const std::string &path, const std::vector<std::string> &argv) override;
  bool StartSockets() override;
  bool FreeBytes(const char *folder, uint64_t *bytes) override;
  CTime64 Today() override;
  bool ReadOwnVersion() override;
  // Drag and drop stays inside the process: there is no OLE to start or end.
  void InitializeOle() override {}
  void UninitializeOle() override {}
  // The one drag source of the quote tables, from start-up to the end of
  // the message loop.
  void CreateDragSource() override;
  void ReleaseDragSource() override;
  void InitializeApplication(const std::string &title, const char *iconFile) override;
  void InstallSkinMenuHook() override;
  std::unique_ptr<AppForms> CreateForms() override;

 private:
  std::unique_ptr<SdlPresenter> presenter_;
};

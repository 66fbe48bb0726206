/*
 * Implements the start-up host over the platform. The constructor tries to open the SDL presenter
 * and, only when it opens, registers it and installs the state dump and the windowed message
 * boxes; the destructor undoes these in reverse order under the same test. A null presenter_ marks
 * a run without a display: InitializeApplication and InstallSkinMenuHook then skip the socket
 * window and the skin hook, and CreateForms passes that state to CreateMainForms. The other
 * methods forward to the platform calls.
 */
#include "app/startup/SystemHost.h"

#include <cstdio>

#include "app/startup/CrashHandler.h"
#include "app/startup/OwnVersion.h"
#include "controls/MessageBoxButtons.h"
#include "controls/SkinMenu.h"
#include "frame/StateDump.h"
#include "net/transport/ESock.h"
#include "platform/display/SdlPresenter.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/TimeApi.h"
#include "platform/net/WinSock.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageBoxWindow.h"
#include "platform/vcl/Forms.h"
#include "quotetable/DragDrop/DragDrop.h"

SystemStartupHost::SystemStartupHost() : presenter_(std::make_unique<SdlPresenter>()) {
  std::string error;
  if (!presenter_->Open(&error)) {
    fprintf(stderr, "%s%s\n", GbkToUtf8("没有可用的显示，只载入本地数据: ").c_str(), error.c_str());
    // Resetting leaves presenter_ null, which the destructor and later steps read as headless;
    // none of the installs below happen.
    presenter_.reset();
    return;
  }
  SetPresenter(presenter_.get());
  // For the tests that drive the program: SIGUSR1 asks for a snapshot into
  // the file ZK_STATE_DUMP names (nothing without it).
  InstallStateDump();
  // Message boxes are windows of the program, with the control set's buttons.
  InstallMessageBoxWindows();
  InstallXPMessageBoxButtons();
}

SystemStartupHost::~SystemStartupHost() {
  if (presenter_ == nullptr) return;
  UninstallXPMessageBoxButtons();
  UninstallMessageBoxWindows();
  UninstallStateDump();
  // Cleared last, since the hooks undone above went in after it.
  SetPresenter(nullptr);
}

bool SystemStartupHost::InstallCrashHandler() { return ::InstallCrashHandler(DefaultCrashReportSetup()); }

DWORD SystemStartupHost::ModuleFileName(char *buffer, DWORD size) { return GetModuleFileNameA(nullptr, buffer, size); }

void SystemStartupHost::ShowBox(const char *text, const char *caption, UINT type) {
  MessageBoxA(nullptr, text, caption, type);
}

bool SystemStartupHost::StartProgram(const std::string &path, const std::vector<std::string> &argv) {
  PROCESS_INFORMATION info{};
  if (!CreateProcessArgv(path.c_str(), argv, &info)) return false;
  // The started process is not waited for, so true only means it was created.
  CloseHandle(info.hProcess);
  return true;
}

bool SystemStartupHost::StartSockets() {
  WSADATA wsa;
  // Asks for Winsock 2.2; WSAStartup returns 0 on success.
  return WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
}

bool SystemStartupHost::FreeBytes(const char *folder, uint64_t *bytes) {
  ULARGE_INTEGER available{};
  // Takes the bytes free to the calling user, which can be fewer than the disk's total; on failure
  // *bytes keeps its old value.
  if (!GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr)) return false;
  *bytes = available.QuadPart;
  return true;
}

CTime64 SystemStartupHost::Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Only the date is kept; the time of day is dropped.
  return CTime64(static_cast<short>(now.wYear), static_cast<uint8_t>(now.wMonth), static_cast<uint8_t>(now.wDay));
}

bool SystemStartupHost::ReadOwnVersion() { return ::ReadOwnVersion(); }

void SystemStartupHost::InitializeApplication(const std::string &title, const char *iconFile) {
  Application->Initialize();
  Application->Title = title;
  if (iconFile != nullptr) Application->Icon->LoadFromFile(iconFile);
  // Socket notices reach the GUI thread through the socket window.
  if (presenter_ != nullptr) CreateSocketWindow();
}

void SystemStartupHost::InstallSkinMenuHook() {
  // Popup menus take the skin's look; the hook goes in before any window.
  if (presenter_ != nullptr) ::InstallSkinMenuHook();
}

std::unique_ptr<AppForms> SystemStartupHost::CreateForms() { return CreateMainForms(presenter_ != nullptr); }

void SystemStartupHost::CreateDragSource() { CreateReportDropSource(); }

void SystemStartupHost::ReleaseDragSource() { ReleaseReportDropSource(); }

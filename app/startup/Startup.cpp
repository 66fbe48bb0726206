#include "app/startup/Startup.h"

#include <exception>

#include "app/startup/HandOver.h"
#include "app/startup/LogCleanup.h"
#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Module.h"
#include "platform/user/MessageBox.h"

const char *const kPathTooDeepText = "安装路径太深，无法正常运行。  ";
const char *const kNotWritableText =
    "由于以下原因，无法正常运行:\n"
    "\n"
    "    * 您没有写入安装目录的权限。\n"
    "\n"
    "解决问题的方法:\n"
    "\n"
    "    * 重新安装，并将安装路径设置为“C:\\”、“D:\\”等根目录。\n";
const char *const kNetworkFailedText = "网络初始化失败，无法运行。  ";
const char *const kNoVersionText = "文件版本信息获取失败，无法运行 ";
const char *const kLowSpaceText = "盘剩余空间小于50M，可能无法正常运行。  ";

namespace zk_startup {

constexpr uint8_t kSettingKind = 4;      // Setting.ini
constexpr uint8_t kUserSettingKind = 7;  // usersetting.ini
constexpr DWORD kModulePathSize = 1024;
constexpr const char *kWriteProbe = ".\\___wt___.dat";
constexpr const char *kIconFile = ".\\zenkico.ico";
constexpr DWORD kFileFlagSequentialScan = 0x08000000;

// Index of the last backslash of a Windows-form path (a trail byte 0x5C of a
// double-byte character does not count); npos when there is none.
size_t LastBackslash(const std::string &path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\') {
      last = i;
    }
  }
  return last;
}

}  // namespace zk_startup

bool TStartup::SaveCrashDump() {
  return ConfigureMgr::Instance()->GetInt(zk_startup::kSettingKind, "Debug", "SaveCrashDump", 0) != 0;
}

void TStartup::Fatal(const char *text) { host_.ShowBox(text, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST); }

// 1. The crash report, only when asked for.
void TStartup::InstallCrashFilter() {
  if (SaveCrashDump()) host_.InstallCrashHandler();
}

// 2-3. The executable's path; its folder becomes the current folder.
bool TStartup::EnterProgramFolder() {
  char path[zk_startup::kModulePathSize] = {};
  const DWORD n = host_.ModuleFileName(path, sizeof path);
  if (n == 0 || n >= sizeof path) {
    Fatal(kPathTooDeepText);
    return false;
  }
  exePath_.assign(path, n);
  const size_t cut = zk_startup::LastBackslash(exePath_);
  if (cut != std::string::npos) {
    programFolder_ = exePath_.substr(0, cut == 0 ? 1 : cut);
    SetCurrentDirectoryA(programFolder_.c_str());
  }
  return true;
}

// 4. The program folder must be writable.
bool TStartup::TestWritable() {
  HANDLE probe = CreateFileA(zk_startup::kWriteProbe, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             zk_startup::kFileFlagSequentialScan, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    Fatal(kNotWritableText);
    return false;
  }
  CloseHandle(probe);
  DeleteFileA(zk_startup::kWriteProbe);
  return true;
}

// 5. A pending update: filecopy takes over when it may be started.
bool TStartup::HandOverToUpdate() {
  HandOver handOver;
  if (programFolder_.empty() || !FindHandOver(exePath_, programFolder_, &handOver)) return false;
  return host_.StartProgram(handOver.program, handOver.argv);
}

// 6.
bool TStartup::StartWinSock() {
  if (host_.StartSockets()) return true;
  Fatal(kNetworkFailedText);
  return false;
}

void TStartup::WarnIfLow(const std::string &folder) {
  uint64_t bytes = 0;
  if (!host_.FreeBytes(folder.c_str(), &bytes) || bytes >= kLowSpaceBytes) return;
  // The folder stands where a drive letter would.
  const std::string text = folder + kLowSpaceText;
  host_.ShowBox(text.c_str(), "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

// 7. The program folder first, then the user folder.
void TStartup::WarnLowDiskSpace() {
  WarnIfLow(programFolder_.empty() ? std::string(".") : programFolder_);
  WarnIfLow(UserFolder);
}

// 8.
void TStartup::CleanLogs() { CleanOldLogs(host_.Today()); }

// 9.
bool TStartup::ReadVersion() {
  if (host_.ReadOwnVersion()) return true;
  Fatal(kNoVersionText);
  return false;
}

// 12-16. An exception here is shown and the start-up goes on with the forms
// made so far.
void TStartup::CreateForms() {
  try {
    const std::string title =
        ConfigureMgr::Instance()->GetString(zk_startup::kUserSettingKind, "AppTitle", "Title", "青岚星图");
    host_.InitializeApplication(title, GetFileAttributesA(zk_startup::kIconFile) != INVALID_FILE_ATTRIBUTES
                                           ? zk_startup::kIconFile
                                           : nullptr);
    host_.InstallSkinMenuHook();
    forms_ = host_.CreateForms();
    if (forms_ != nullptr) forms_->Create();
  } catch (const std::exception &e) {
    host_.ShowBox(e.what(), "错误", MB_OK | MB_ICONERROR);
  }
}

// 17. With the crash report on, an exception leaving the loop ends the
// process through the crash handler; otherwise it is shown.
void TStartup::RunMessageLoop() {
  if (forms_ == nullptr) return;
  if (SaveCrashDump()) {
    forms_->Run();
    return;
  }
  try {
    forms_->Run();
  } catch (const std::exception &e) {
    host_.ShowBox(e.what(), "错误", MB_OK | MB_ICONERROR);
  }
}

// 18.
void TStartup::AfterLoop() {
  host_.ReleaseDragSource();
  host_.UninitializeOle();
}

// 19. A fresh process of the same program, without arguments.
void TStartup::RestartIfRequested() {
  if (forms_ != nullptr && forms_->RestartRequested()) host_.StartProgram(exePath_, {exePath_});
}

int TStartup::WinMain() {
  InstallCrashFilter();
  if (!EnterProgramFolder() || !TestWritable()) return 0;
  if (HandOverToUpdate()) return 0;
  if (!StartWinSock()) return 0;
  WarnLowDiskSpace();
  CleanLogs();
  if (!ReadVersion()) return 0;
  host_.InitializeOle();
  host_.CreateDragSource();
  CreateForms();
  RunMessageLoop();
  AfterLoop();
  RestartIfRequested();
  forms_.reset();
  return 0;
}

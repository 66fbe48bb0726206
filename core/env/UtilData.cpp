#include "core/env/UtilData.h"

#include <string>

#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/base/SafeFiles.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/CycleOrder.h"
#include "core/env/HotKey.h"
#include "core/env/LastPageField.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Profile.h"
#include "platform/net/WinSock.h"
#include "platform/user/MessageBox.h"

int32_t ThemeIndex = 0;
int32_t MaxDataRecords = 15000;
int32_t OnlineSrvMode = 3;
int32_t GrapPriceMode = 0;
uint8_t ResortTrade = 1;
int32_t BeginMinute = 1200;

namespace {

constexpr uint8_t kSettingKind = 4;      // Setting.ini
constexpr uint8_t kUserSettingKind = 7;  // usersetting.ini

constexpr const char *kUserPathRead = "..\\CFG\\UserPath.INI";
constexpr const char *kUserPathWrite = "..\\cfg\\UserPath.ini";
constexpr const char *kDefaultPage = "..\\cfg\\derare0.diz";
constexpr size_t kProgramPathSize = 1024;

// The seed of the user's block file: one empty user group.
constexpr char kBlocksSeed[] = "[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n";
static_assert(sizeof kBlocksSeed - 1 == 37);

bool g_programFolderEntered = false;
void *g_scratch = nullptr;
size_t g_scratchCapacity = 0;

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }

// Positions of the path separators of a GBK text (trail bytes skipped).
template <typename F>
void ForEachSeparator(const std::string &text, F f) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsLeadByte(text[i]) && i + 1 < text.size()) {
      ++i;
    } else if (text[i] == '\\' || text[i] == '/') {
      f(i);
    }
  }
}

void StoreUserFolder() {
  CreateDirectoryPath(UserFolder);
  WritePrivateProfileStringA("Path", "UserPath", UserFolder, kUserPathWrite);
}

// The replacement of a folder that cannot be written: the folder of the same
// last name two levels above the program folder.
std::string FallbackUserFolder(const std::string &value) {
  // Drop the trailing separators, then take the name after the last one.
  size_t end = value.size();
  for (;;) {
    size_t last = std::string::npos;
    ForEachSeparator(value.substr(0, end), [&](size_t i) { last = i; });
    if (last == std::string::npos || last + 1 != end) break;
    end = last;
  }
  size_t last = std::string::npos;
  ForEachSeparator(value.substr(0, end), [&](size_t i) { last = i; });
  if (last == std::string::npos) return "..\\..\\";
  return "..\\..\\" + value.substr(last + 1, end - last - 1) + "\\";
}

bool ProbeWritable(const char *folder) {
  const std::string probe = std::string(folder) + "___wt___.dat";
  HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileA(probe.c_str());
  return true;
}

void SeedBlocksFile() {
  const std::string path = std::string(UserFolder) + "blocks.ini";
  if (Exists(path)) return;
  int32_t f = FileOpen(path.c_str(), "wb", 0);
  if (f == -1) return;
  FileWrite(f, kBlocksSeed, 1, sizeof kBlocksSeed - 1);
  FileTruncate(f, sizeof kBlocksSeed - 1);
  FileClose(f);
}

void ReadServiceSwitches() {
  OnlineSrvMode = ConfigureMgr::Instance()->GetInt(kUserSettingKind, "Parameter", "OnlineSrvMode", 3);
  GrapPriceMode = static_cast<int32_t>(GetPrivateProfileIntA(
      "Option", "GrapPriceMode", 0, ConfigureMgr::GetDefaultsReadPath(8).c_str()));
  ResortTrade = GetPrivateProfileIntA("Option", "ResortTrade", 1, "..\\cfg\\NightTrade.ini") != 0 ? 1 : 0;
  BeginMinute = static_cast<int32_t>(GetPrivateProfileIntA("Option", "BeginMinute", 1200, "..\\cfg\\NightTrade.ini"));
}

size_t ScratchSizeFor(int32_t records) { return (records > 0 ? static_cast<size_t>(records) : 0) * 48 + 100; }

}  // namespace

UtilDataHooks &GetUtilDataHooks() {
  static UtilDataHooks hooks;
  return hooks;
}

bool EnterProgramFolder() {
  auto source = GetUtilDataHooks().programPath ? GetUtilDataHooks().programPath : GetModuleFileNameA;
  char path[kProgramPathSize + 1];
  const DWORD n = source(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return false;  // none, or cut
  path[n] = '\0';
  size_t cut = std::string::npos;
  ForEachSeparator(std::string(path, n), [&](size_t i) {
    if (path[i] == '\\') cut = i;
  });
  if (cut == std::string::npos) return false;
  path[cut == 0 ? 1 : cut] = '\0';  // the root keeps its backslash
  return SetCurrentDirectoryA(path) != FALSE;
}

bool IsProgramFolderEntered() { return g_programFolderEntered; }

void ResolveUserFolder() {
  char value[260] = {};
  GetPrivateProfileStringA("Path", "UserPath", "", value, sizeof value, kUserPathRead);
  if (value[0] == '\0') {
    SetUserFolder(kDefaultUserFolder);
    StoreUserFolder();
    return;
  }
  SetUserFolder(value);
  CreateDirectoryPath(UserFolder);
  if (ProbeWritable(UserFolder)) return;
  SetUserFolder(FallbackUserFolder(value).c_str());
  StoreUserFolder();
}

void LoadMaxDataRecords() {
  MaxDataRecords = ConfigureMgr::Instance()->GetInt(kSettingKind, "Parameter", "MaxDataRecords", 15000);
}

void LoadUserSettings() {
  ThemeIndex = ConfigureMgr::Instance()->GetInt(kSettingKind, "Parameter", "LastTheme", 0);
  LoadMaxDataRecords();
  LoadColorScheme(ThemeIndex);
  LoadFontScheme(ThemeIndex);
  LoadCycleOrder();
  LoadHotKeys();
}

void CheckLastPageFile() {
  const std::string page = ReadLastPageField("已改用起始页面");
  if (!page.empty() && Exists(page)) return;
  WriteLastPageField(kDefaultPage);
  if (!Exists(kDefaultPage)) {
    MessageBoxA(nullptr, "文件 Derare0.diz 不存在，页面无法正常显示。  ", "错误", MB_ICONERROR | MB_TOPMOST);
  }
}

void *GetKLineScratchBuffer(size_t *capacity) {
  const size_t needed = ScratchSizeFor(MaxDataRecords);
  if (g_scratch == nullptr || needed > g_scratchCapacity) {
    if (void *p = MemAlloc(needed)) {
      MemFree(g_scratch);
      g_scratch = p;
      g_scratchCapacity = needed;
    }
  }
  if (capacity != nullptr) *capacity = g_scratch != nullptr ? g_scratchCapacity : 0;
  return g_scratch;
}

void FreeKLineScratchBuffer() {
  MemFree(g_scratch);
  g_scratch = nullptr;
  g_scratchCapacity = 0;
}

TUtilData::TUtilData() {
  const UtilDataHooks &hooks = GetUtilDataHooks();
  g_programFolderEntered = EnterProgramFolder();

  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);

  if (hooks.clockCheckThread != nullptr) {
    DWORD id = 0;
    if (HANDLE h = CreateThread(nullptr, 0, hooks.clockCheckThread, nullptr, 0, &id)) CloseHandle(h);
  }

  ResolveUserFolder();

  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  cfg.CreateDirectories();
  cfg.SyncFiles();

  SeedBlocksFile();
  CheckLastPageFile();

  if (hooks.resetCurrentStamp != nullptr) hooks.resetCurrentStamp();
  LoadUserSettings();
  if (hooks.loadHolidayTables != nullptr) hooks.loadHolidayTables();
  ReadServiceSwitches();
}

TUtilData::~TUtilData() { FreeKLineScratchBuffer(); }

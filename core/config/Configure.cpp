#include "core/config/Configure.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/base/DamagedFiles.h"
#include "core/base/Directory.h"
#include "core/base/SafeFiles.h"
#include "core/base/SplitString.h"
#include "core/config/SettingsText.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr uint8_t kLastKind = 10;

const char *FileNameOf(uint8_t kind) {
  switch (kind) {
    case 0:
    case 4:
      return "Setting.ini";
    case 1:
    case 2:
    case 5:
      return "clrfont.ini";
    case 3:
    case 6:
      return "defui.ini";
    case 7:
      return "usersetting.ini";
    case 8:
      return "Trading.ini";
    case 9:
      return "F10Info.ini";
    case 10:
      return "TraderSeat.ini";
    default:
      return "";
  }
}

bool FileExists(const std::string &path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A key counts as present when a read of at most 19 characters yields one;
// a key with an empty value is absent.
bool KeyPresent(const char *section, const char *key, const std::string &path) {
  char buffer[20];
  return GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path.c_str()) > 0;
}

int32_t ProfileInt(const char *section, const char *key, int32_t def, const std::string &path) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, def, path.c_str()));
}

// Reads a NUL-separated name list, growing the buffer while it may be cut.
void ReadNameList(const char *section, const std::string &path, std::vector<std::string> &out) {
  out.clear();
  std::vector<char> buffer(1024);
  DWORD n;
  for (;;) {
    auto size = static_cast<DWORD>(buffer.size());
    n = section ? GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, path.c_str())
                : GetPrivateProfileSectionNamesA(buffer.data(), size, path.c_str());
    if (n != size - 2) break;
    buffer.resize(buffer.size() + 1024);
  }
  for (DWORD i = 0; i < n;) {
    size_t len = strnlen(buffer.data() + i, n - i);
    if (len == 0) break;
    out.emplace_back(buffer.data() + i, len);
    i += static_cast<DWORD>(len) + 1;
  }
}

// What SyncFiles found of each kind's defaults file in ..\cfg\ this run.
// Read from any thread.
enum class DefaultsState : uint8_t { kWhole, kDamagedReadBackup, kDamaged };

std::array<std::atomic<DefaultsState>, kLastKind + 1> &DefaultsStates() {
  static std::array<std::atomic<DefaultsState>, kLastKind + 1> states{};
  return states;
}

// Larger than any settings file; a bigger one is not read.
constexpr size_t kMaxSettingsFile = 64u << 20;

enum class FileState { kMissing, kWhole, kDamaged };

// True when the profile reader finds at least one section in the file.
bool HoldsSection(const std::string &path) {
  char names[64];
  return GetPrivateProfileSectionNamesA(names, sizeof names, path.c_str()) > 0;
}

// Reads a settings file whole and judges it on its own: damaged when it
// cannot be read, holds no section (an empty file) or holds bytes no INI
// text holds (random bytes).
FileState ReadSettingsFile(const std::string &path, std::vector<uint8_t> &bytes) {
  switch (ReadFileWhole(path.c_str(), kMaxSettingsFile, &bytes)) {
    case WholeFileRead::kUnopenable:
      return FileExists(path) ? FileState::kDamaged : FileState::kMissing;
    case WholeFileRead::kFailed:
      return FileState::kDamaged;
    case WholeFileRead::kRead:
      break;
  }
  return HoldsOnlyTextBytes(bytes) && HoldsSection(path) ? FileState::kWhole : FileState::kDamaged;
}

// Reads the backup; a damaged one is set aside (the program keeps it) and
// counts as missing, so the defaults are copied anew and no user key is
// judged by it. True when a whole backup is in bytes.
bool ReadUsableBackup(const std::string &backup, std::vector<uint8_t> &bytes) {
  switch (ReadSettingsFile(backup, bytes)) {
    case FileState::kWhole:
      return true;
    case FileState::kDamaged:
      SetDamagedFileAside(backup.c_str(), "备份按共享的设置重写");
      break;
    case FileState::kMissing:
      break;
  }
  bytes.clear();
  return false;
}

}  // namespace

ConfigureMgr *ConfigureMgr::Instance() {
  static ConfigureMgr *instance = new ConfigureMgr();
  return instance;
}

bool ConfigureMgr::CreateDirectories() {
  CreateDirectoryPath("..\\cfg");
  CreateDirectoryPath("..\\cfg\\backup");
  CreateDirectoryPath(UserFolder);
  return true;
}

std::string ConfigureMgr::GetFileName(uint8_t kind) { return FileNameOf(kind); }

std::string ConfigureMgr::GetDefaultPath(uint8_t kind) {
  return kind > kLastKind ? std::string() : std::string("..\\cfg\\") + FileNameOf(kind);
}

std::string ConfigureMgr::GetBackupPath(uint8_t kind) {
  return kind > kLastKind ? std::string() : std::string("..\\cfg\\backup\\") + FileNameOf(kind);
}

std::string ConfigureMgr::GetUserPath(uint8_t kind) {
  return kind > kLastKind ? std::string() : std::string(UserFolder) + FileNameOf(kind);
}

void ConfigureMgr::SyncFiles() {
  for (uint8_t kind = 0;; ++kind) {
    const std::string defaults = GetDefaultPath(kind);
    if (defaults.empty()) break;
    SyncFile(kind);
  }
}

std::string ConfigureMgr::GetDefaultsReadPath(uint8_t kind) {
  const bool backup = kind <= kLastKind && DefaultsStates()[kind] == DefaultsState::kDamagedReadBackup;
  return backup ? GetBackupPath(kind) : GetDefaultPath(kind);
}

bool ConfigureMgr::DefaultsDamaged(uint8_t kind) {
  return kind <= kLastKind && DefaultsStates()[kind] != DefaultsState::kWhole;
}

void ConfigureMgr::SyncFile(uint8_t kind) {
  const std::string defaults = GetDefaultPath(kind);
  const std::string backup = GetBackupPath(kind);
  std::vector<uint8_t> defaultBytes, backupBytes;
  const bool haveBackup = ReadUsableBackup(backup, backupBytes);
  const FileState state = ReadSettingsFile(defaults, defaultBytes);
  const bool damaged =
      state == FileState::kDamaged ||
      (state == FileState::kWhole && haveBackup && IsCutShortOf(defaultBytes, backupBytes));
  DefaultsStates()[kind] = !damaged    ? DefaultsState::kWhole
                           : haveBackup ? DefaultsState::kDamagedReadBackup
                                        : DefaultsState::kDamaged;
  if (damaged) {
    // Neither the backup nor the user's overrides are judged by a file that
    // did not read whole: both stay as they are until the file is mended.
    NoteDamagedFile(defaults.c_str(),
                    haveBackup ? "改用备份的设置" : "其中读不出的设置改用程序的默认值");
    return;
  }
  if (state == FileState::kMissing) return;
  if (!haveBackup || DropChangedOverrides(defaults, backup, GetUserPath(kind)))
    WriteFileReplacing(backup.c_str(), defaultBytes.data(), defaultBytes.size());
}

bool ConfigureMgr::DropChangedOverrides(const std::string &defaults, const std::string &backup,
                                        const std::string &user) {
  bool changed = false;
  std::vector<std::string> sections, keys;
  GetSectionNames(defaults, sections);
  for (const std::string &section : sections) {
    GetKeyNames(defaults, section.c_str(), keys);
    for (const std::string &key : keys) {
      const char *s = section.c_str(), *k = key.c_str();
      std::string defaultValue = ReadProfileString(s, k, "", defaults);
      std::string backupValue = ReadProfileString(s, k, "", backup);
      if (defaultValue != backupValue) {
        DeleteKey(s, k, user);
        changed = true;
      } else if (defaultValue == ReadProfileString(s, k, "", user)) {
        DeleteKey(s, k, user);
      }
    }
  }
  return changed;
}

int32_t ConfigureMgr::GetInt(uint8_t kind, const char *section, const char *key, int32_t def,
                             bool defaultsOnly) {
  if (kind > kLastKind) return def;
  if (!defaultsOnly) {
    const std::string user = GetUserPath(kind);
    if (KeyPresent(section, key, user)) return ProfileInt(section, key, def, user);
  }
  return ProfileInt(section, key, def, GetDefaultsReadPath(kind));
}

std::string ConfigureMgr::GetString(uint8_t kind, const char *section, const char *key,
                                    const char *def, bool defaultsOnly) {
  if (kind > kLastKind) return def ? def : "";
  if (!defaultsOnly) {
    const std::string user = GetUserPath(kind);
    if (KeyPresent(section, key, user)) return ReadProfileString(section, key, def, user);
  }
  return ReadProfileString(section, key, def, GetDefaultsReadPath(kind));
}

void ConfigureMgr::SetInt(uint8_t kind, const char *section, const char *key, int32_t value) {
  if (kind > kLastKind) return;
  const std::string defaults = GetDefaultsReadPath(kind);
  const std::string user = GetUserPath(kind);
  if (KeyPresent(section, key, defaults) && ProfileInt(section, key, 0, defaults) == value) {
    DeleteKey(section, key, user);
    return;
  }
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  WritePrivateProfileStringA(section, key, text, user.c_str());
}

void ConfigureMgr::SetString(uint8_t kind, const char *section, const char *key,
                             const char *value) {
  if (kind > kLastKind) return;
  const std::string user = GetUserPath(kind);
  const char *v = value ? value : "";
  if (ReadProfileString(section, key, "", GetDefaultsReadPath(kind)) != v) {
    WritePrivateProfileStringA(section, key, v, user.c_str());
  } else {
    DeleteKey(section, key, user);
  }
}

std::string ConfigureMgr::GetCachedString(uint8_t kind, const char *section, const char *key,
                                          const char *def) {
  std::string cacheKey = MakeCacheKey(kind, section, key);
  auto it = stringCache_.find(cacheKey);
  if (it == stringCache_.end())
    it = stringCache_.emplace(std::move(cacheKey), GetString(kind, section, key, def)).first;
  return it->second;
}

bool ConfigureMgr::IsInIntList(uint8_t kind, const char *section, const char *key,
                               const char *def, int32_t value, const char *separators) {
  std::string cacheKey = MakeCacheKey(kind, section, key);
  auto it = intListCache_.find(cacheKey);
  if (it == intListCache_.end())
    it = intListCache_
             .emplace(std::move(cacheKey), GetIntList(kind, section, key, def, separators))
             .first;
  for (int32_t v : it->second)
    if (v == value) return true;
  return false;
}

std::vector<std::string> ConfigureMgr::GetStringList(uint8_t kind, const char *section,
                                                     const char *key, const char *def,
                                                     const char *separators, bool defaultsOnly) {
  std::vector<std::string> items;
  std::string value = GetString(kind, section, key, def, defaultsOnly);
  SplitString(value.c_str(), separators, items);
  return items;
}

std::vector<int32_t> ConfigureMgr::GetIntList(uint8_t kind, const char *section, const char *key,
                                              const char *def, const char *separators,
                                              bool defaultsOnly) {
  std::vector<int32_t> numbers;
  for (const std::string &item : GetStringList(kind, section, key, def, separators, defaultsOnly))
    numbers.push_back(static_cast<int32_t>(atol(item.c_str())));
  return numbers;
}

std::vector<std::string> ConfigureMgr::GetSectionKeys(uint8_t kind, const char *section,
                                                      const char *defaultList,
                                                      bool defaultsOnly) {
  std::set<std::string> names;
  std::vector<std::string> keys;
  if (!defaultsOnly) {
    GetKeyNames(GetUserPath(kind), section, keys);
    names.insert(keys.begin(), keys.end());
  }
  GetKeyNames(GetDefaultsReadPath(kind), section, keys);
  names.insert(keys.begin(), keys.end());
  if (names.empty()) {
    std::vector<std::string> items;
    SplitString(defaultList ? defaultList : "", ",", items);
    return items;
  }
  return {names.begin(), names.end()};
}

std::string ConfigureMgr::ReadProfileString(const char *section, const char *key, const char *def,
                                            const std::string &path) {
  std::vector<char> buffer(1024);
  for (;;) {
    auto size = static_cast<DWORD>(buffer.size());
    DWORD n = GetPrivateProfileStringA(section, key, def ? def : "", buffer.data(), size,
                                       path.c_str());
    if (n != size - 1) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

void ConfigureMgr::DeleteKey(const char *section, const char *key, const std::string &path) {
  // Deleting from a file that does not exist must not create it.
  if (!FileExists(path)) return;
  WritePrivateProfileStringA(section, key, nullptr, path.c_str());
}

void ConfigureMgr::GetSectionNames(const std::string &path, std::vector<std::string> &out) {
  ReadNameList(nullptr, path, out);
}

void ConfigureMgr::GetKeyNames(const std::string &path, const char *section,
                               std::vector<std::string> &out) {
  // A null section would list the section names instead of the keys.
  if (section == nullptr) {
    out.clear();
    return;
  }
  ReadNameList(section, path, out);
}

std::string ConfigureMgr::MakeCacheKey(uint8_t kind, const char *section, const char *key) {
  std::string cacheKey = GetDefaultPath(kind);
  cacheKey += '\\';
  cacheKey += section ? section : "";
  cacheKey += '\\';
  cacheKey += key ? key : "";
  return cacheKey;
}

void ConfigureMgr::CopyToBuffer(char *buffer, int size, const std::string &text) {
  if (buffer == nullptr || size < 1) return;
  auto room = static_cast<size_t>(size - 1);
  size_t n = text.size() < room ? text.size() : room;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

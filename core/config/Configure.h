// The configuration store: typed reads and writes of the program's INI
// settings by file kind, section, key and default.
//
// Each logical file lives in up to three places: the defaults in ..\cfg\,
// a copy of those defaults as they were at the last start in ..\cfg\backup\,
// and the user's differences in the user folder. Reads prefer the user's
// value, writes store only what differs from the defaults, and SyncFiles
// drops every user override of a default that changed since the last start.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ConfigureMgr {
 public:
  // The process-wide store, created on the first call and never destroyed.
  static ConfigureMgr *Instance();

  // Creates ..\cfg, ..\cfg\backup and the user folder.
  bool CreateDirectories();
  // Reconciles the three places of every file kind; run once at start-up.
  // A defaults file that does not read back whole (unreadable, empty, bytes
  // no INI text holds, or its backup cut short) is left alone: the user is
  // told, no user key is dropped, the backup is not replaced, and the rest
  // of the run reads the defaults from the backup.
  void SyncFiles();

  // File name and the paths of its three places; empty for kinds above 10.
  static std::string GetFileName(uint8_t kind);
  static std::string GetDefaultPath(uint8_t kind);
  static std::string GetBackupPath(uint8_t kind);
  static std::string GetUserPath(uint8_t kind);
  // Where the defaults of a kind are read from: the defaults path, or the
  // backup path when SyncFiles found the defaults file damaged.
  static std::string GetDefaultsReadPath(uint8_t kind);
  // True when this run found the kind's defaults file damaged (its backup
  // is read instead where there is one). Such a file is not written to: a
  // write could make it look whole at the next start.
  static bool DefaultsDamaged(uint8_t kind);

  int32_t GetInt(uint8_t kind, const char *section, const char *key, int32_t def,
                 bool defaultsOnly = false);
  std::string GetString(uint8_t kind, const char *section, const char *key, const char *def,
                        bool defaultsOnly = false);
  void SetInt(uint8_t kind, const char *section, const char *key, int32_t value);
  void SetString(uint8_t kind, const char *section, const char *key, const char *value);

  // Read once per cache key for the rest of the run.
  std::string GetCachedString(uint8_t kind, const char *section, const char *key, const char *def);
  bool IsInIntList(uint8_t kind, const char *section, const char *key, const char *def,
                   int32_t value, const char *separators);

  std::vector<std::string> GetStringList(uint8_t kind, const char *section, const char *key,
                                         const char *def, const char *separators,
                                         bool defaultsOnly = false);
  std::vector<int32_t> GetIntList(uint8_t kind, const char *section, const char *key,
                                  const char *def, const char *separators,
                                  bool defaultsOnly = false);
  // Key names of a section from the user and defaults files, sorted and
  // merged; the default list (split at commas) when neither has any.
  std::vector<std::string> GetSectionKeys(uint8_t kind, const char *section,
                                          const char *defaultList, bool defaultsOnly = false);

  // Whole value of a key in one file, however long.
  static std::string ReadProfileString(const char *section, const char *key, const char *def,
                                       const std::string &path);
  static void DeleteKey(const char *section, const char *key, const std::string &path);
  static void GetSectionNames(const std::string &path, std::vector<std::string> &out);
  static void GetKeyNames(const std::string &path, const char *section,
                          std::vector<std::string> &out);

  static std::string MakeCacheKey(uint8_t kind, const char *section, const char *key);
  // Copies at most size - 1 bytes and a NUL; size must be at least 1.
  static void CopyToBuffer(char *buffer, int size, const std::string &text);

 private:
  ConfigureMgr() = default;

  static void SyncFile(uint8_t kind);
  // Drops the user's overrides of defaults that changed since the backup, and
  // those equal to the defaults; true when a default changed.
  static bool DropChangedOverrides(const std::string &defaults, const std::string &backup,
                                   const std::string &user);

  std::map<std::string, std::string> stringCache_;
  std::map<std::string, std::vector<int32_t>> intListCache_;
};

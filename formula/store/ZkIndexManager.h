// The formula store: the one process-wide collection of indicator formulas,
// in named groups, loaded from the system and the user formula files and
// saved on a thread of its own after each change.
//
// Files (paths in Windows form, relative to the program folder): the system
// file "..\cfg\ZkIndexS.dat" (one name for reading and writing) holds the
// indicators with the system flag, the user file "<user folder>zkindexu.dat"
// the others; both are enciphered containers (DesEnc.h) of the layout in
// ZkIndexManagerFormat.h, deciphered and enciphered in memory. A save
// replaces a file whole (temporary file and rename), so an interrupted save
// leaves the previous file readable.
//
// An existing file that cannot be read completely is renamed aside (".bak")
// and the user told once; the next save then writes a new file and never
// overwrites the unread one. When the system file cannot be read at all,
// neither file is read nor written.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "formula/store/ZkIndexGroup.h"
#include "platform/kernel/SyncApi.h"
#include "platform/kernel/WinTypes.h"

class CDesEnc;
class CZkIndex;

// Results of a save of one file or of both.
inline constexpr int kZkSaveOk = 0;
inline constexpr int kZkSaveOpenFailed = 1;   // enciphering failed (or no store key)
inline constexpr int kZkSaveWriteFailed = 2;  // the file could not be written or replaced

// What loading found of one file; a save writes the file unless it is
// kStoreFileKept.
enum class StoreFileState {
  kNotLoaded,  // no load has run: saves write the file
  kMissing,    // did not exist
  kLoaded,     // read completely
  kSetAside,   // existed but could not be read completely: renamed to backupPath
  kKept,       // existed and was not read (or could not be set aside): never overwritten
};

class CZkIndexManager {
 public:
  // No groups; initialises the lock; seeds the C library's pseudo-random
  // generator once per process.
  CZkIndexManager();
  // Waits for a running save, then Clear and the lock.
  ~CZkIndexManager();
  CZkIndexManager(const CZkIndexManager &) = delete;
  CZkIndexManager &operator=(const CZkIndexManager &) = delete;

  // Runs Load (start-up).
  bool Initialize();
  // Loads the system file, then the user file, adding to the store. False
  // when the system file is unreadable, the user file is missing or
  // unreadable; message boxes as the store's rules give (GUI thread).
  // Without the store key setting both files are kept, unread and never
  // written, and a message says the key is not set.
  bool Load();
  // Writes both files, the system file first; no message boxes. The result
  // is also kept for LastSaveResult.
  bool Save();
  // Writes one file: the groups with only the system (or only the user)
  // indicators. kZkSave... result.
  int SaveFile(bool systemIndexes);
  // Starts (or, while a save runs, queues) a background save under the
  // store's lock. Saves run one after another; true when a save is started
  // or queued.
  bool SaveAsync();
  // Waits until no save runs or is queued (called before exit).
  void WaitForSave();

  void Clear();
  void AddGroup(CZkIndexGroup *group);
  CZkIndexGroup *FindGroup(const char *name) const;
  CZkIndex *FindIndex(const char *name) const;
  // 1 and a compiled copy in destination, or 0 with the error "指标未定义".
  int CopyIndex(const char *name, CZkIndex *destination) const;
  CZkIndex *GetIndexAt(int n) const;

  // The store's lock (recursive, per thread).
  void Lock() { EnterCriticalSection(&lock); }
  void Unlock() { LeaveCriticalSection(&lock); }

  // Where the files are; an empty user path means "zkindexu.dat" in the
  // user folder, resolved when used.
  void SetFilePaths(const char *systemFile, const char *userFile);
  std::string SystemFilePath() const;
  std::string UserFilePath() const;
  StoreFileState SystemFileState() const { return systemState_; }
  StoreFileState UserFileState() const { return userState_; }
  // The name an unreadable file was renamed to (empty when none).
  const std::string &SystemBackupPath() const { return systemBackup_; }
  const std::string &UserBackupPath() const { return userBackup_; }

  // The save thread hands each result of a background save to this hook;
  // the main window posts it to the GUI thread there. Without a hook the
  // result waits for TakeSaveResult.
  using SaveResultHook = std::function<void(int result)>;
  void SetSaveResultHook(SaveResultHook hook);
  // The result of the last background save not yet taken (-1 when none);
  // taking it clears it. GUI thread.
  int TakeSaveResult();
  int LastSaveResult() const { return lastSaveResult_.load(); }
  // Shows the message of a failed save (nothing for kZkSaveOk). GUI thread.
  static void ShowSaveResult(HWND owner, int result);

  CZkIndexGroup *groups = nullptr;  // owned
  CRITICAL_SECTION lock;

 private:
  struct LoadOutcome;
  static DWORD SaveThread(LPVOID self);
  void RunSaves();
  LoadOutcome LoadFile(const std::string &path, bool system, const CDesEnc &cipher);
  std::string SetAside(const std::string &path);

  std::string systemPath_;
  std::string userPath_;
  StoreFileState systemState_ = StoreFileState::kNotLoaded;
  StoreFileState userState_ = StoreFileState::kNotLoaded;
  std::string systemBackup_;
  std::string userBackup_;

  CRITICAL_SECTION saveState_;  // guards the fields below
  HANDLE saveThread_ = nullptr;
  bool saveRunning_ = false;
  bool saveAgain_ = false;
  SaveResultHook saveHook_;
  std::atomic<int> lastSaveResult_{kZkSaveOk};
  std::atomic<int> pendingResult_{-1};
};

// The process-wide store, built on first use.
CZkIndexManager &GetZkIndexManager();

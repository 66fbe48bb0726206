/*
 * Holds the formula store: a linked list of owned groups, each owning a linked list of compiled
 * indicators. Load reads the enciphered system file first, then merges the user file into groups
 * by name; a file that cannot be read whole is renamed aside or marked as kept, and Save never
 * writes over a kept file. Save splits indicators by their kIndexSystem flag between the two
 * files. SaveAsync runs Save on one worker thread under the store lock, folding requests that
 * arrive mid-save into one more pass, and reports each result through a hook or a pending value
 * that TakeSaveResult collects.
 */
#include "formula/store/ZkIndexManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/DesEnc.h"
#include "formula/store/FormulaKeys.h"
#include "formula/store/ZkIndexManagerFormat.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/MessageBox.h"

namespace {

// A relative Windows path, so it resolves against the process's current directory.
constexpr const char *kSystemFile = "..\\cfg\\ZkIndexS.dat";
constexpr const char *kUserFileName = "zkindexu.dat";
// Larger files are not formula stores (a store of thousands of indicators
// is a few MiB).
constexpr DWORD kMaxStoreFile = 256u * 1024 * 1024;

// A directory also counts, since any attributes at all mean it exists.
bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads a whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const std::string &path, std::vector<uint8_t> *out) {
  return ReadFileWhole(path.c_str(), kMaxStoreFile, out) == WholeFileRead::kRead;
}

// The writes go through a volatile pointer so that zeroing deciphered bytes is not optimised away.
void Wipe(std::vector<uint8_t> &bytes) {
  volatile uint8_t *p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
  bytes.clear();
}

// A new indicator from a record as read: texts and parameters, the formula
// compiled. Null when it does not compile.
CZkIndex *IndexFromRecord(const StoredIndexRecord &record) {
  // Parameters are taken up to the smaller of paramCount and kStoredMaxParams. A record whose
  // formula fails to compile yields null, and the caller counts it as not compiled.
  auto *index = new CZkIndex;
  std::memcpy(index->name, record.name, sizeof index->name);
  std::memcpy(index->password, record.password, sizeof index->password);
  std::memcpy(index->description, record.description, sizeof index->description);
  for (uint32_t i = 0; i < record.paramCount && i < kStoredMaxParams; ++i) {
    CZkIndexParam param;
    std::memcpy(&param, &record.params[i], sizeof param);
    index->AddParam(param);  // a refused parameter is dropped
  }
  if (!index->Compile(record.formula.c_str(), true)) {
    delete index;
    return nullptr;
  }
  index->SetUsageText(record.usage.c_str());
  index->flags = record.flags;
  return index;
}

}  // namespace

// Parameters are copied as raw bytes in both directions (IndexFromRecord and SaveFile), which is
// only valid while the two layouts have the same size.
static_assert(sizeof(StoredParamRecord) == sizeof(CZkIndexParam));

struct CZkIndexManager::LoadOutcome {
  enum Kind { kOk, kMissing, kUnreadable, kBadHeader, kDamaged } kind = kOk;
  int notCompiled = 0;
};

// lock guards the groups for Lock and Unlock; saveState_ guards the save thread's handle, its
// flags and the hook. rand is seeded only once, by the first manager constructed.
CZkIndexManager::CZkIndexManager() {
  InitializeCriticalSection(&lock);
  InitializeCriticalSection(&saveState_);
  static bool seeded = false;
  if (!seeded) {
    seeded = true;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
  }
}

// Any save thread is collected first, so that it cannot run Save over groups that Clear has
// deleted.
CZkIndexManager::~CZkIndexManager() {
  WaitForSave();
  Clear();
  DeleteCriticalSection(&saveState_);
  DeleteCriticalSection(&lock);
}

bool CZkIndexManager::Initialize() { return Load(); }

// A null path becomes empty, which selects the default path again.
void CZkIndexManager::SetFilePaths(const char *systemFile, const char *userFile) {
  systemPath_ = systemFile != nullptr ? systemFile : "";
  userPath_ = userFile != nullptr ? userFile : "";
}

std::string CZkIndexManager::SystemFilePath() const { return systemPath_.empty() ? kSystemFile : systemPath_; }

std::string CZkIndexManager::UserFilePath() const {
  return userPath_.empty() ? std::string(UserFolder) + kUserFileName : userPath_;
}

// Tries path.bak, then path.bak2 up to path.bak9, taking the first name that does not exist; with
// .bak and .bak2 present, the file becomes .bak3. If all nine exist, .bak is replaced. Returns
// empty when no move succeeded.
std::string CZkIndexManager::SetAside(const std::string &path) {
  for (int n = 1; n <= 9; ++n) {
    std::string to = path + ".bak";
    if (n > 1) to += std::to_string(n);
    if (!FileExists(to) && MoveFileExA(path.c_str(), to.c_str(), 0)) return to;
  }
  const std::string to = path + ".bak";
  return MoveFileExA(path.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? to : std::string();
}

// A failed read or decipher is kUnreadable, and a bad magic or version is kBadHeader. The system
// file always makes new groups, while the user file joins an existing group of the same name. A
// damaged file still adds every record read before the bad one.
CZkIndexManager::LoadOutcome CZkIndexManager::LoadFile(const std::string &path, bool system, const CDesEnc &cipher) {
  LoadOutcome outcome;
  if (!FileExists(path)) {
    outcome.kind = LoadOutcome::kMissing;
    return outcome;
  }
  std::vector<uint8_t> container;
  std::vector<uint8_t> plain;
  if (!ReadWholeFile(path, &container) || !cipher.DecryptBuffer(container.data(), container.size(), &plain)) {
    outcome.kind = LoadOutcome::kUnreadable;
    return outcome;
  }
  StoredFile file = ParseStoreImage(plain.data(), plain.size());
  // The deciphered image holds lock texts, so it is zeroed as soon as it has been parsed.
  Wipe(plain);
  if (file.status == StoredFileStatus::kBadHeader || file.status == StoredFileStatus::kBadVersion) {
    outcome.kind = LoadOutcome::kBadHeader;
    return outcome;
  }
  for (const StoredGroupRecord &record : file.groups) {
    CZkIndexGroup *group = system ? nullptr : FindGroup(record.name);
    const bool fresh = group == nullptr;
    if (fresh) {
      group = new CZkIndexGroup;
      group->SetName(record.name);
    }
    for (const StoredIndexRecord &indexRecord : record.indexes) {
      CZkIndex *index = IndexFromRecord(indexRecord);
      if (index == nullptr) {
        ++outcome.notCompiled;
      } else {
        group->AddIndex(index);
      }
    }
    // A new group is appended even when none of its indicators compiled.
    if (fresh) AddGroup(group);
  }
  if (file.status == StoredFileStatus::kDamaged) outcome.kind = LoadOutcome::kDamaged;
  return outcome;
}

// The system file decides everything: if it is missing, unreadable or of a bad header, neither
// file will be saved and false is returned. A damaged system file is set aside. For the user file,
// a missing one returns false but is still saved later. An unreadable one, or one with a bad
// header, is set aside and returns false. A damaged one is set aside but returns true.
bool CZkIndexManager::Load() {
  systemBackup_.clear();
  userBackup_.clear();
  const std::string systemPath = SystemFilePath();
  const std::string key = FormulaStoreKey();
  const CDesEnc cipher(key.c_str());
  if (!cipher.HasKey()) {
    // Without a usable key no file can be read, and a file that cannot be
    // read must not be taken for a damaged one: both files stay as they
    // are, and the user learns why the formulas are missing.
    systemState_ = StoreFileState::kKept;
    userState_ = StoreFileState::kKept;
    MessageBoxA(nullptr, "公式文件的密钥未设置，指标公式将不能读写。", "提示", MB_ICONWARNING | MB_TOPMOST);
    return false;
  }
  const LoadOutcome system = LoadFile(systemPath, true, cipher);
  if (system.kind == LoadOutcome::kMissing || system.kind == LoadOutcome::kUnreadable ||
      system.kind == LoadOutcome::kBadHeader) {
    // Nothing is read and nothing will be written over either file.
    systemState_ = StoreFileState::kKept;
    userState_ = StoreFileState::kKept;
    MessageBoxA(nullptr,
                system.kind == LoadOutcome::kBadHeader ? "系统指标配置文件出错，请重新安装本软件。  "
                                                       : "读取系统指标配置文件时出现错误，请重新安装本软件。  ",
                "错误", MB_ICONERROR | MB_TOPMOST);
    return false;
  }
  std::string notice;
  // If the rename fails the state becomes kKept, so Save never overwrites the file. Once renamed
  // it is kSetAside, and the next Save writes a fresh file at the original path. The messages of
  // both files are collected into one notice.
  auto setAside = [&](const std::string &path, StoreFileState &state, std::string &backup, const char *what) {
    backup = SetAside(path);
    char text[1024];
    if (backup.empty()) {
      state = StoreFileState::kKept;
      std::snprintf(text, sizeof text, "%s无法完整读取，该文件不会被改写：%s  \r\n", what, path.c_str());
    } else {
      state = StoreFileState::kSetAside;
      std::snprintf(text, sizeof text, "%s无法完整读取，原文件已改名保留为 %s  \r\n", what, backup.c_str());
    }
    notice += text;
  };
  if (system.kind == LoadOutcome::kDamaged) {
    setAside(systemPath, systemState_, systemBackup_, "系统指标配置文件");
  } else {
    systemState_ = StoreFileState::kLoaded;
  }

  const std::string userPath = UserFilePath();
  const LoadOutcome user = LoadFile(userPath, false, cipher);
  bool result = true;
  switch (user.kind) {
    case LoadOutcome::kMissing:
      userState_ = StoreFileState::kMissing;
      result = false;
      break;
    case LoadOutcome::kUnreadable:
    case LoadOutcome::kBadHeader:
      setAside(userPath, userState_, userBackup_, "自定义指标配置文件");
      result = false;
      break;
    case LoadOutcome::kDamaged:
      setAside(userPath, userState_, userBackup_, "自定义指标配置文件");
      break;
    case LoadOutcome::kOk:
      userState_ = StoreFileState::kLoaded;
      break;
  }
  if (!notice.empty()) MessageBoxA(nullptr, notice.c_str(), "警告", MB_ICONWARNING | MB_TOPMOST);
  // The notice about uncompiled indicators appears only when both loads succeeded.
  if (result && system.notCompiled + user.notCompiled > 0) {
    MessageBoxA(nullptr, "部分技术分析指标未能导入，这些指标可能是由较新版本的软件所生成。  ", "提示",
                MB_ICONWARNING | MB_TOPMOST);
  }
  return result;
}

// Every group gets a record in both files, even one with no matching indicators, so each file
// keeps the full set of group names. paramCount is capped at kStoredMaxParams, but the whole
// parameter array is copied. Returns kZkSaveOpenFailed without a key or when enciphering fails,
// and kZkSaveWriteFailed when the write fails.
int CZkIndexManager::SaveFile(bool systemIndexes) {
  const std::string key = FormulaStoreKey();
  const CDesEnc cipher(key.c_str());
  if (!cipher.HasKey()) return kZkSaveOpenFailed;  // nothing is written without a key
  std::vector<StoredGroupRecord> records;
  for (const CZkIndexGroup *group = groups; group != nullptr; group = group->next) {
    StoredGroupRecord &record = records.emplace_back();
    std::memcpy(record.name, group->name, sizeof record.name);
    for (const CZkIndex *index = group->indexes; index != nullptr; index = index->next) {
      if (((index->flags & kIndexSystem) != 0) != systemIndexes) continue;
      StoredIndexRecord &r = record.indexes.emplace_back();
      std::memcpy(r.name, index->name, sizeof r.name);
      std::memcpy(r.password, index->password, sizeof r.password);
      std::memcpy(r.description, index->description, sizeof r.description);
      r.paramCount = index->paramCount < kStoredMaxParams ? index->paramCount : kStoredMaxParams;
      std::memcpy(r.params, index->params, sizeof r.params);
      r.formula = index->FormulaText();
      r.usage = index->usage != nullptr ? index->usage : "";
      r.flags = index->flags;
    }
  }
  std::vector<uint8_t> plain = BuildStoreImage(records);
  records.clear();
  std::vector<uint8_t> container;
  const bool enciphered = cipher.EncryptBuffer(plain.data(), plain.size(), &container);
  Wipe(plain);
  if (!enciphered) return kZkSaveOpenFailed;
  const std::string path = systemIndexes ? SystemFilePath() : UserFilePath();
  return WriteFileReplacing(path.c_str(), container.data(), container.size()) ? kZkSaveOk : kZkSaveWriteFailed;
}

// The user file is written only after the system file succeeds. With both files kept, nothing is
// written and the result is kZkSaveOk. RunSaves reads the result from lastSaveResult_.
bool CZkIndexManager::Save() {
  int result = kZkSaveOk;
  if (systemState_ != StoreFileState::kKept) result = SaveFile(true);
  if (result == kZkSaveOk && userState_ != StoreFileState::kKept) result = SaveFile(false);
  lastSaveResult_ = result;
  return result == kZkSaveOk;
}

// Only the two failure codes show a box; any other value shows nothing.
void CZkIndexManager::ShowSaveResult(HWND owner, int result) {
  if (result == kZkSaveOpenFailed) {
    MessageBoxA(owner, "保存指标时出现错误：打开文件失败。  ", "错误", MB_ICONERROR | MB_TOPMOST);
  } else if (result == kZkSaveWriteFailed) {
    MessageBoxA(owner, "保存指标时出现错误：无法写入文件。  ", "错误", MB_ICONERROR | MB_TOPMOST);
  }
}

void CZkIndexManager::SetSaveResultHook(SaveResultHook hook) {
  EnterCriticalSection(&saveState_);
  saveHook_ = std::move(hook);
  LeaveCriticalSection(&saveState_);
}

// -1 means that no result has arrived since the last take.
int CZkIndexManager::TakeSaveResult() { return pendingResult_.exchange(-1); }

DWORD CZkIndexManager::SaveThread(LPVOID self) {
  static_cast<CZkIndexManager *>(self)->RunSaves();
  return 0;
}

// Each pass holds the store lock only for Save. The hook is copied under saveState_ and called
// outside both locks. saveRunning_ is cleared in the same critical section that checks saveAgain_,
// so a SaveAsync either sets saveAgain_ before this check or sees that nothing is running.
void CZkIndexManager::RunSaves() {
  for (;;) {
    Lock();
    Save();
    Unlock();
    const int result = lastSaveResult_.load();
    EnterCriticalSection(&saveState_);
    SaveResultHook hook = saveHook_;
    LeaveCriticalSection(&saveState_);
    if (hook) {
      hook(result);
    } else {
      // A failure stays visible until taken, even after a later success.
      int pending = pendingResult_.load();
      // A pending value above kZkSaveOk is kept when this result is kZkSaveOk; any other pending
      // value, -1 included, is replaced by the result. On a failed exchange, pending is reloaded
      // and the test runs again against whatever TakeSaveResult stored meanwhile.
      while ((pending <= kZkSaveOk || result != kZkSaveOk) && !pendingResult_.compare_exchange_weak(pending, result)) {
      }
    }
    EnterCriticalSection(&saveState_);
    if (saveAgain_) {
      saveAgain_ = false;
      LeaveCriticalSection(&saveState_);
      continue;
    }
    saveRunning_ = false;
    LeaveCriticalSection(&saveState_);
    return;
  }
}

// There are three cases. If a save is running, it is asked for one more pass. A thread that has
// finished its loop is collected, and a new thread is started. Returns false only when the thread
// cannot be created.
bool CZkIndexManager::SaveAsync() {
  EnterCriticalSection(&saveState_);
  if (saveRunning_) {
    saveAgain_ = true;  // the running thread saves once more
    LeaveCriticalSection(&saveState_);
    return true;
  }
  // Once saveRunning_ is false, the thread's only remaining work is returning, so this wait is
  // short.
  if (saveThread_ != nullptr) {  // finished its loop: collect it
    WaitForSingleObject(saveThread_, INFINITE);
    CloseHandle(saveThread_);
    saveThread_ = nullptr;
  }
  saveRunning_ = true;
  DWORD id = 0;
  saveThread_ = CreateThread(nullptr, 0, SaveThread, this, 0, &id);
  // Clearing the flag lets a later call try again.
  if (saveThread_ == nullptr) saveRunning_ = false;
  const bool started = saveThread_ != nullptr;
  LeaveCriticalSection(&saveState_);
  return started;
}

// The handle is taken under saveState_ and waited on outside it, because the thread needs
// saveState_ to finish. The loop catches a thread that a SaveAsync started during the wait.
void CZkIndexManager::WaitForSave() {
  for (;;) {
    EnterCriticalSection(&saveState_);
    HANDLE thread = saveThread_;
    saveThread_ = nullptr;
    LeaveCriticalSection(&saveState_);
    if (thread == nullptr) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

// Deleting the head frees every group and indicator through the group destructor.
void CZkIndexManager::Clear() {
  delete groups;
  groups = nullptr;
}

// Appends at the end and takes ownership; a null group is ignored.
void CZkIndexManager::AddGroup(CZkIndexGroup *group) {
  if (group == nullptr) return;
  CZkIndexGroup **link = &groups;
  while (*link != nullptr) link = &(*link)->next;
  *link = group;
}

// Compares the name field up to its 32 bytes and returns the first match in list order.
CZkIndexGroup *CZkIndexManager::FindGroup(const char *name) const {
  if (name == nullptr) return nullptr;
  for (CZkIndexGroup *g = groups; g != nullptr; g = g->next) {
    if (GbkEqualNoCase(std::string_view(g->name, strnlen(g->name, sizeof g->name)), name)) return g;
  }
  return nullptr;
}

// The first match in store order wins, so a later indicator with the same name is never found.
CZkIndex *CZkIndexManager::FindIndex(const char *name) const {
  if (name == nullptr) return nullptr;
  for (CZkIndexGroup *g = groups; g != nullptr; g = g->next) {
    for (CZkIndex *i = g->indexes; i != nullptr; i = i->next) {
      if (GbkEqualNoCase(std::string_view(i->name, strnlen(i->name, sizeof i->name)), name)) return i;
    }
  }
  return nullptr;
}

// Returns 0 and sets an error on the destination when the name is not found, and 1 after
// assigning.
int CZkIndexManager::CopyIndex(const char *name, CZkIndex *destination) const {
  if (destination == nullptr) return 0;
  const CZkIndex *found = FindIndex(name);
  if (found == nullptr) {
    destination->SetError("指标未定义", 0, 0);
    return 0;
  }
  destination->AssignAndCompile(*found);
  return 1;
}

// Counts across groups by their count fields: with counts 3 and 5, n = 4 skips the first group (n
// becomes 1) and returns the second indicator of the second group. A list shorter than its count
// yields null.
CZkIndex *CZkIndexManager::GetIndexAt(int n) const {
  if (n < 0) return nullptr;
  for (CZkIndexGroup *g = groups; g != nullptr; g = g->next) {
    if (n >= g->count) {
      n -= g->count;
      continue;
    }
    CZkIndex *i = g->indexes;
    while (i != nullptr && n-- > 0) i = i->next;
    return i;
  }
  return nullptr;
}

// Built on first call; at exit its destructor waits for any running save.
CZkIndexManager &GetZkIndexManager() {
  static CZkIndexManager manager;
  return manager;
}

#include "core/base/DamagedFiles.h"

#include <mutex>

#include "platform/kernel/FileApi.h"

namespace {

std::mutex &NoticeLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string> &Notices() {
  static std::vector<std::string> notices;
  return notices;
}

// One notice per file and wording: a file found damaged again before the
// user saw the first notice is not told twice.
void Keep(std::string notice) {
  std::lock_guard<std::mutex> hold(NoticeLock());
  for (const std::string &n : Notices())
    if (n == notice) return;
  Notices().push_back(std::move(notice));
}

}  // namespace

bool SetDamagedFileAside(const char *path, const char *usedInstead) {
  const std::string aside = std::string(path) + ".bad";
  const bool moved = MoveFileExA(path, aside.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  std::string notice = std::string("文件 ") + path + " 已损坏";
  if (moved) notice += "，已另存为 " + aside;
  notice += std::string("，") + usedInstead + "。";
  Keep(std::move(notice));
  return moved;
}

void NoteDamagedFile(const char *path, const char *usedInstead) {
  Keep(std::string("文件 ") + path + " 已损坏，" + usedInstead + "。");
}

std::vector<std::string> TakeDamagedFileNotices() {
  std::lock_guard<std::mutex> hold(NoticeLock());
  std::vector<std::string> taken;
  taken.swap(Notices());
  return taken;
}

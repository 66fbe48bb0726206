/*
 * Reads the news server host and poll time from the defaults profile and downloads the server's
 * index into a temporary file with a unique name. A worker thread repeats that download on a
 * timer. Each result path (empty on failure) is queued under mutex_, and notify is called after
 * it. The GUI side drains the queue with Take and hands each path to TakeFetchedNewsIndex, which
 * merges the file and deletes it.
 */
#include "info/NewsFeed.h"

#include <atomic>
#include <cstdio>

#include "core/config/Configure.h"
#include "net/http/HttpGet.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/ThreadApi.h"

namespace {

constexpr uint8_t kSettingKind = 4;  // ..\cfg\Setting.ini
constexpr const char *kIndexPath = "news/index.ntl";

// Atomic, so concurrent fetches on different threads never draw the same number.
std::atomic<unsigned> FetchCounter{0};

// A name of the news folder no other fetch of this process uses.
std::string TemporaryName() {
  char name[80];
  std::snprintf(name, sizeof name, "%s\\feed%08lx_%u.tmp", kNewsFolder,
                static_cast<unsigned long>(GetCurrentThreadId()), FetchCounter.fetch_add(1));
  return name;
}

}  // namespace

std::string NewsServerHost() {
  char host[256];
  GetPrivateProfileStringA("News", "URL", "", host, sizeof host,
                           ConfigureMgr::GetDefaultsReadPath(kSettingKind).c_str());
  return host;
}

int NewsPollSeconds() {
  const int seconds = static_cast<int>(GetPrivateProfileIntA(
      "News", "PollTime", 60, ConfigureMgr::GetDefaultsReadPath(kSettingKind).c_str()));
  return seconds > 0 ? seconds : 0;
}

std::string FetchNewsIndex(const std::string &host, int timeoutMs) {
  if (host.empty()) return {};
  CreateDirectoryA(kNewsFolder, nullptr);
  const std::string path = TemporaryName();
  // Only a result of 1 counts as success; on any other result the path is deleted whether or not
  // anything was written.
  if (HttpGetFile(host.c_str(), kIndexPath, path.c_str(), timeoutMs, 0, kNewsIndexBodyLimit) != 1) {
    DeleteFileA(path.c_str());
    return {};
  }
  return path;
}

std::vector<NewsIndexEntry> TakeFetchedNewsIndex(TNewsIndex &index, const std::string &path) {
  std::vector<NewsIndexEntry> announced = index.MergeFeedFile(path.c_str());
  DeleteFileA(path.c_str());
  // The completing flag is cleared even when the merge added nothing.
  index.SetCompleting(false);
  return announced;
}

void NewsFeedPoller::Start(int intervalMs, std::function<void()> notify, Fetch fetch) {
  // Stopping first keeps thread_ from being assigned while joinable, which would terminate the
  // process, and lets notify_ and fetch_ be replaced while no thread reads them.
  Stop();
  notify_ = std::move(notify);
  fetch_ = fetch ? std::move(fetch) : Fetch([] { return FetchNewsIndex(NewsServerHost(), 3000); });
  stopping_ = false;
  thread_ = std::thread([this, intervalMs] { Run(intervalMs); });
}

void NewsFeedPoller::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so Run, which tests it inside wait_for with the mutex held, cannot miss
    // the notify.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // Drained only after the join, so no further outcome can arrive; empty outcomes are failed
  // fetches with no file.
  for (const std::string &path : Take()) {
    if (!path.empty()) DeleteFileA(path.c_str());
  }
}

std::vector<std::string> NewsFeedPoller::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> taken;
  taken.swap(outcomes_);
  return taken;
}

void NewsFeedPoller::Run(int intervalMs) {
  for (;;) {
    // Runs without the mutex, so Take can drain earlier outcomes during a slow download.
    std::string path = fetch_();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      outcomes_.push_back(std::move(path));
    }
    // Called with the mutex released, so notify may call Take without deadlocking on the
    // non-recursive mutex.
    if (notify_) notify_();
    std::unique_lock<std::mutex> lock(mutex_);
    if (intervalMs <= 0) return;
    // A stop requested during the fetch is already visible here, so the predicate returns at once
    // instead of waiting out the interval.
    if (wake_.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return stopping_; })) return;
  }
}

// The news feed's two halves: fetching the news server's index
// (news/index.ntl, the news.ntl layout) into a temporary file of the news
// folder, which a worker thread does, and merging that file into the news
// index, which the GUI thread does with the file the worker handed over.
// The server is the host of Setting.ini [News] URL; [News] PollTime gives
// the seconds between fetches (default 60, 0: no polling).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "info/NewsIndex.h"

// The host of [News] URL; empty when none is recorded.
std::string NewsServerHost();
// [News] PollTime in seconds: 60 when absent, 0 when polling is off
// (negative values read as 0).
int NewsPollSeconds();

// Fetches news/index.ntl from host into a new temporary file of the news
// folder; its path, or empty when nothing was stored (no temporary file is
// left then).
std::string FetchNewsIndex(const std::string &host, int timeoutMs);

// Merges a fetched file into index and deletes the file; clears the
// index's completing flag. The entries to announce (at most 20, oldest
// first).
std::vector<NewsIndexEntry> TakeFetchedNewsIndex(TNewsIndex &index, const std::string &path);

// The worker of the feed: fetches at once and then every interval until
// stopped, keeps each outcome (the fetched file's path, or empty when the
// fetch failed) and calls notify after each, on its own thread (the main
// window posts itself a message there). The GUI thread takes the outcomes
// and hands each to TakeFetchedNewsIndex.
class NewsFeedPoller {
 public:
  using Fetch = std::function<std::string()>;

  NewsFeedPoller() = default;
  ~NewsFeedPoller() { Stop(); }
  NewsFeedPoller(const NewsFeedPoller &) = delete;
  NewsFeedPoller &operator=(const NewsFeedPoller &) = delete;

  // Starts the worker (a running one is stopped first). intervalMs 0: one
  // fetch only. fetch defaults to FetchNewsIndex of NewsServerHost() with a
  // 3000 ms time-out.
  void Start(int intervalMs, std::function<void()> notify, Fetch fetch = {});
  // Ends the worker, waiting for a fetch under way; files fetched and not
  // taken are deleted.
  void Stop();
  // The outcomes since the last call, oldest first.
  std::vector<std::string> Take();

 private:
  void Run(int intervalMs);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::string> outcomes_;
  std::function<void()> notify_;
  Fetch fetch_;
};

// The news feed's two halves: fetching the news server's index
// (news/index.ntl, the news.ntl layout) into a temporary file of the news
// folder, which a worker thread does, and merging that file into the news
// index, which the GUI thread does with the file the worker handed over.
// The server is the host of Setting.ini [News] URL; [News] PollTime gives
// the seconds between fetches (default 60, 0: no polling).
#pragma once

#include <string>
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

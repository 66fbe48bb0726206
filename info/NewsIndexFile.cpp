// The file side of the news index, apart so that the index and its readers
// build without the platform's files.
#include <string>

#include "info/InfoFiles.h"
#include "info/NewsIndex.h"
#include "platform/kernel/FileApi.h"

bool TNewsIndex::Save(const char *path) {
  if (dirty_ == 0 || entries_.empty()) return false;
  if (path == nullptr) {
    CreateDirectoryA(kNewsFolder, nullptr);
    path = kNewsIndexFile;
  }
  const size_t n = entries_.size() < kNewsFileEntries ? entries_.size() : kNewsFileEntries;
  const std::string image = EncodeNewsEntries(entries_.data() + (entries_.size() - n), n);
  if (!ReplaceFileAtomically(path, image.data(), image.size())) return false;
  dirty_ = 0;
  return true;
}

bool TNewsIndex::Load(const char *path) {
  std::string bytes;
  // A longer file than the layout allows is read for its newest entries: up
  // to a bound that no index written here reaches.
  if (!ReadWholeFile(path != nullptr ? path : kNewsIndexFile, kNewsFileMaxBytes * 4, &bytes)) return false;
  std::vector<NewsIndexEntry> entries;
  if (!ReadNewsEntries(bytes, kNewsFileEntries, &entries)) return false;
  entries_ = std::move(entries);
  dirty_ = 0;
  return true;
}

std::vector<NewsIndexEntry> TNewsIndex::MergeFeedFile(const char *path) {
  std::string bytes;
  if (!ReadWholeFile(path, kNewsFileMaxBytes, &bytes)) return {};
  return MergeFeed(bytes);
}

TNewsIndex &TheNewsIndex() {
  static TNewsIndex *index = new TNewsIndex;
  return *index;
}

// The news index files and the feed: arbitrary bytes read as a news.ntl
// file and merged as a fetched index into an index that holds entries.
//
// Besides memory errors the target checks: the entries read and the index
// after the merge are valid, NUL-terminated and in strictly ascending id
// order; the index keeps at most its bound; the announced entries are the
// newest that joined; what is read encodes back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "info/NewsIndex.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckEntries(const NewsIndexEntry *entries, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Check(IsValidNewsEntry(entries[i]));
    Check(strnlen(entries[i].title, sizeof entries[i].title) < sizeof entries[i].title);
    if (i > 0) Check(entries[i].id > entries[i - 1].id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);

  std::vector<NewsIndexEntry> read;
  if (ReadNewsEntries(bytes, kNewsFileEntries, &read)) {
    Check(read.size() <= kNewsFileEntries);
    CheckEntries(read.data(), read.size());
    std::vector<NewsIndexEntry> again;
    Check(ReadNewsEntries(EncodeNewsEntries(read.data(), read.size()), kNewsFileEntries, &again));
    Check(again.size() == read.size());
    for (size_t i = 0; i < read.size(); ++i) Check(std::memcmp(&again[i], &read[i], sizeof read[i]) == 0);
  }

  TNewsIndex index;
  for (uint32_t id = 100; id < 103; ++id) {
    NewsIndexEntry e{};
    e.typeMark = 2;
    e.time = 101;
    e.id = id;
    Check(index.Append(e));
  }
  const int before = index.Count();
  const std::vector<NewsIndexEntry> announced = index.MergeFeed(bytes);
  CheckEntries(index.Entries(), static_cast<size_t>(index.Count()));
  Check(static_cast<size_t>(index.Count()) <= kNewsIndexKeep);
  Check(announced.size() <= kNewsAnnounced);
  Check(announced.empty() == (index.Count() == before));
  if (!announced.empty()) {
    Check(index.Dirty());
    CheckEntries(announced.data(), announced.size());
    Check(announced.back().id == index.Entries()[index.Count() - 1].id);
  }
  return 0;
}

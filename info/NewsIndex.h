// The news index: the list of news entries (type, time, id, title) behind
// the local news list, in ascending id order (arrival order, newest last),
// its file ..\data\info\news.ntl ("zkni01" and the newest 5000 entries of
// 92 bytes) and the merge of an index fetched from the news server (the
// same layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One entry, the same in memory and in the files (little-endian).
struct NewsIndexEntry {
  // Bit 0: marked; bits 1-31: the information type, 1 to 128.
  uint32_t typeMark;
  // Bits 0-19: the date, month and day as the last four decimal digits;
  // bits 20-31: the time of day as the decimal number hhmm.
  uint32_t time;
  uint32_t id;
  char title[80];  // NUL-terminated

  uint32_t Type() const { return typeMark >> 1; }
  bool Marked() const { return (typeMark & 1) != 0; }
  int Month() const { return static_cast<int>((time & 0xFFFFF) % 10000 / 100); }
  int Day() const { return static_cast<int>((time & 0xFFFFF) % 100); }
  int Hour() const { return static_cast<int>((time >> 20) / 100); }
  int Minute() const { return static_cast<int>((time >> 20) % 100); }
};
static_assert(sizeof(NewsIndexEntry) == 92);
static_assert(offsetof(NewsIndexEntry, typeMark) == 0);
static_assert(offsetof(NewsIndexEntry, time) == 4);
static_assert(offsetof(NewsIndexEntry, id) == 8);
static_assert(offsetof(NewsIndexEntry, title) == 12);

constexpr char kNewsIndexMagic[6] = {'z', 'k', 'n', 'i', '0', '1'};
constexpr size_t kNewsIndexHeader = sizeof kNewsIndexMagic;
constexpr size_t kNewsIndexEntrySize = sizeof(NewsIndexEntry);
// Entries news.ntl holds (the newest), and so the largest file: 460,006 bytes.
constexpr size_t kNewsFileEntries = 5000;
constexpr size_t kNewsFileMaxBytes = kNewsIndexHeader + kNewsFileEntries * kNewsIndexEntrySize;
// Entries the index keeps after a merge (the newest).
constexpr size_t kNewsIndexKeep = 20000;
// New entries a merge announces (the newest of them).
constexpr size_t kNewsAnnounced = 20;

// True when the entry may join the index: type 1 to 128, a valid month and
// day (29 February allowed), a valid hhmm. The title is not looked at.
bool IsValidNewsEntry(const NewsIndexEntry &entry);

// The entries of a file in the news.ntl layout: false when the magic is
// wrong or the bytes are fewer than it. Every entry is decoded with its
// title's last byte forced to NUL; invalid entries are left out, and so is
// an entry whose id is not above the one before it. A trailing part shorter
// than an entry is ignored. At most maxEntries are decoded: the last ones.
bool ReadNewsEntries(std::string_view bytes, size_t maxEntries, std::vector<NewsIndexEntry> *out);

// The file image of entries: the magic, then each entry's 92 bytes.
std::string EncodeNewsEntries(const NewsIndexEntry *entries, size_t count);

class TNewsIndex {
 public:
  // An index is saved by its owner (the main window at exit), never by its
  // destruction.
  TNewsIndex() = default;
  TNewsIndex(const TNewsIndex &) = delete;
  TNewsIndex &operator=(const TNewsIndex &) = delete;

  // Writes the newest 5000 entries to path (news.ntl when null) when the
  // index is dirty and not empty: a new file beside it, flushed and renamed
  // over it. False, with dirty kept, when anything fails; false when clean
  // or empty.
  bool Save(const char *path = nullptr);
  // Reads path (news.ntl when null) in place of the entries: the newest 5000
  // valid entries of a file with the right magic. False, with the index
  // unchanged, when the file cannot be read or is no index. Clears dirty.
  bool Load(const char *path = nullptr);

  // The newest entry of type (0: any) whose title equals title without
  // regard to ASCII case; false when none.
  bool FindNews(uint32_t type, std::string_view title, NewsIndexEntry *out) const;
  // Copies up to max newest entries of type (0: any) into out, oldest of
  // them first; returns how many.
  int GetLatest(uint32_t type, NewsIndexEntry *out, int max) const;

  // Merges a fetched index (the news.ntl layout): its valid entries with ids
  // above the newest held join in id order, duplicates once; the index keeps
  // its newest 20,000. Sets dirty when entries joined; returns the newest 20
  // of them (oldest first) to announce. Bytes that are no index add nothing.
  std::vector<NewsIndexEntry> MergeFeed(std::string_view bytes);
  // MergeFeed with a fetched file; a file that cannot be read or is larger
  // than news.ntl can be (460,006 bytes) adds nothing.
  std::vector<NewsIndexEntry> MergeFeedFile(const char *path);

  // Appends an entry when it is valid and its id is above the newest held;
  // sets dirty. The feed's and the tests' way in.
  bool Append(const NewsIndexEntry &entry);

  int Count() const { return static_cast<int>(entries_.size()); }
  const NewsIndexEntry *Entries() const { return entries_.data(); }
  bool Dirty() const { return dirty_ != 0; }
  bool Completing() const { return completing_ != 0; }
  void SetCompleting(bool on) { completing_ = on ? 1 : 0; }

 private:
  void KeepNewest(size_t keep);

  uint8_t dirty_ = 0;
  uint8_t completing_ = 0;
  std::vector<NewsIndexEntry> entries_;
};

// ..\data\info and ..\data\info\news.ntl.
constexpr const char *kNewsFolder = "..\\data\\info";
constexpr const char *kNewsIndexFile = "..\\data\\info\\news.ntl";

// The process-wide index, created empty on first use and never destroyed:
// the main window saves it when the program ends.
TNewsIndex &TheNewsIndex();

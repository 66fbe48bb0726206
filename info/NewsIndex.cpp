/*
 * Decodes, validates, encodes and merges news entries in the little-endian news.ntl layout: a
 * six-byte magic followed by fixed 92-byte records. TNewsIndex keeps entries_ in strictly
 * ascending id order. Append and MergeFeed only add ids above the current newest, and both set
 * dirty_. KeepNewest trims from the front, and the readers scan from the back to reach the newest
 * first.
 */
#include "info/NewsIndex.h"

#include <algorithm>
#include <cstring>

namespace {

// Assembles the bytes explicitly, so the value is little-endian whatever the host byte order.
uint32_t ReadLe32(const char *p) {
  const auto *b = reinterpret_cast<const unsigned char *>(p);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void WriteLe32(std::string &out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// p must point at a full 92-byte record; forcing the title's last byte to NUL bounds a title that
// arrives without a terminator.
NewsIndexEntry DecodeEntry(const char *p) {
  NewsIndexEntry entry;
  entry.typeMark = ReadLe32(p);
  entry.time = ReadLe32(p + 4);
  entry.id = ReadLe32(p + 8);
  std::memcpy(entry.title, p + 12, sizeof entry.title);
  entry.title[sizeof entry.title - 1] = '\0';
  return entry;
}

// February gets 29 days because entries carry no year; month must already be 1 to 12, which the
// month tests before the call ensure through short-circuit evaluation.
int DaysInMonth(int month) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1];
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char *title, std::string_view text) {
  // strnlen caps the length at 80 for a title lacking a NUL.
  const size_t n = strnlen(title, sizeof NewsIndexEntry::title);
  if (n != text.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    if (LowerAscii(title[i]) != LowerAscii(text[i])) return false;
  }
  return true;
}

bool Matches(const NewsIndexEntry &entry, uint32_t type) { return type == 0 || entry.Type() == type; }

}  // namespace

// Example: time (1430 << 20) | 1225 gives month 12, day 25, 14:30 and passes; hhmm 2360 fails on
// Minute and 2400 on the upper bound; typeMark 0 or 1 has type 0 and fails.
bool IsValidNewsEntry(const NewsIndexEntry &entry) {
  const uint32_t type = entry.Type();
  const int month = entry.Month();
  const int day = entry.Day();
  return type >= 1 && type <= 128 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month) &&
         (entry.time >> 20) < 2400 && entry.Minute() < 60;
}

bool ReadNewsEntries(std::string_view bytes, size_t maxEntries, std::vector<NewsIndexEntry> *out) {
  out->clear();
  if (bytes.size() < kNewsIndexHeader || std::memcmp(bytes.data(), kNewsIndexMagic, kNewsIndexHeader) != 0) {
    return false;
  }
  // Integer division drops a trailing partial record; with 7000 records and maxEntries 5000,
  // decoding starts at record 2000.
  const size_t total = (bytes.size() - kNewsIndexHeader) / kNewsIndexEntrySize;
  const size_t first = total > maxEntries ? total - maxEntries : 0;
  out->reserve(total - first);
  for (size_t i = first; i < total; ++i) {
    const NewsIndexEntry entry = DecodeEntry(bytes.data() + kNewsIndexHeader + i * kNewsIndexEntrySize);
    if (!IsValidNewsEntry(entry)) continue;
    // Compares with the last kept entry, not the last decoded one, so ids 5, 9, 7, 10 keep 5, 9,
    // 10.
    if (!out->empty() && entry.id <= out->back().id) continue;
    out->push_back(entry);
  }
  return true;
}

std::string EncodeNewsEntries(const NewsIndexEntry *entries, size_t count) {
  std::string out(kNewsIndexMagic, kNewsIndexHeader);
  out.reserve(kNewsIndexHeader + count * kNewsIndexEntrySize);
  for (size_t i = 0; i < count; ++i) {
    WriteLe32(out, entries[i].typeMark);
    WriteLe32(out, entries[i].time);
    WriteLe32(out, entries[i].id);
    // The whole 80-byte title is written, bytes after its NUL included, so each record stays 92
    // bytes.
    out.append(entries[i].title, sizeof entries[i].title);
  }
  return out;
}

bool TNewsIndex::FindNews(uint32_t type, std::string_view title, NewsIndexEntry *out) const {
  // Scanning from the back returns the newest match, since entries_ ascend by id.
  for (size_t i = entries_.size(); i-- > 0;) {
    if (Matches(entries_[i], type) && EqualNoCase(entries_[i].title, title)) {
      *out = entries_[i];
      return true;
    }
  }
  return false;
}

int TNewsIndex::GetLatest(uint32_t type, NewsIndexEntry *out, int max) const {
  // Walk back to the oldest of the max newest matching entries, then copy
  // forward from there.
  size_t i = entries_.size();
  int left = max;
  // Example: with max 3, type 5 and entry types 5, 1, 5, 5, 5, the walk stops at index 2 and the
  // last three are copied; a max of 0 or less copies nothing, and out must hold max entries.
  while (i > 0 && left > 0) {
    if (Matches(entries_[i - 1], type)) --left;
    --i;
  }
  int copied = 0;
  for (; i < entries_.size() && copied < max; ++i) {
    if (Matches(entries_[i], type)) out[copied++] = entries_[i];
  }
  return copied;
}

bool TNewsIndex::Append(const NewsIndexEntry &entry) {
  if (!IsValidNewsEntry(entry) || (!entries_.empty() && entry.id <= entries_.back().id)) return false;
  entries_.push_back(entry);
  // The stored title is thus always terminated within its 80 bytes.
  entries_.back().title[sizeof entry.title - 1] = '\0';
  dirty_ = 1;
  return true;
}

void TNewsIndex::KeepNewest(size_t keep) {
  // Erases the oldest entries from the front; a keep of 0 would empty the index.
  if (entries_.size() > keep) entries_.erase(entries_.begin(), entries_.end() - static_cast<ptrdiff_t>(keep));
}

std::vector<NewsIndexEntry> TNewsIndex::MergeFeed(std::string_view bytes) {
  std::vector<NewsIndexEntry> fetched;
  if (bytes.size() < kNewsIndexHeader ||
      std::memcmp(bytes.data(), kNewsIndexMagic, kNewsIndexHeader) != 0) {
    return {};
  }
  // Every entry of the feed, in whatever order it came: the reader's own
  // order check would drop those after a step back.
  const size_t total = (bytes.size() - kNewsIndexHeader) / kNewsIndexEntrySize;
  // Captured before the loop, so the threshold is the newest id held before the merge and is not
  // raised by the feed itself; an empty index accepts every valid id, 0 included.
  const uint32_t newest = entries_.empty() ? 0 : entries_.back().id;
  for (size_t i = 0; i < total; ++i) {
    const NewsIndexEntry entry = DecodeEntry(bytes.data() + kNewsIndexHeader + i * kNewsIndexEntrySize);
    if (IsValidNewsEntry(entry) && (entries_.empty() || entry.id > newest)) fetched.push_back(entry);
  }
  // The stable sort followed by unique keeps the first occurrence of each id in feed order: feed
  // ids 12, 10, 12 become 10, 12, keeping the first 12's title.
  std::stable_sort(fetched.begin(), fetched.end(),
                   [](const NewsIndexEntry &a, const NewsIndexEntry &b) { return a.id < b.id; });
  fetched.erase(std::unique(fetched.begin(), fetched.end(),
                            [](const NewsIndexEntry &a, const NewsIndexEntry &b) { return a.id == b.id; }),
                fetched.end());
  if (fetched.empty()) return {};
  entries_.insert(entries_.end(), fetched.begin(), fetched.end());
  // Trimming runs after the insert, so the oldest held entries are dropped first.
  KeepNewest(kNewsIndexKeep);
  dirty_ = 1;
  // Of 25 new entries, the last 20 are announced, still in ascending id order.
  if (fetched.size() > kNewsAnnounced) fetched.erase(fetched.begin(), fetched.end() - kNewsAnnounced);
  return fetched;
}

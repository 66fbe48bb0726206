/*
 * Keeps the pages in a fixed array of kMaxPages entries. count_ marks the live prefix, and every
 * operation keeps entries [0, count_) packed and in order. ThePageTable hands out one
 * function-static instance.
 */
#include "views/pageindex/PageTable.h"

#include <cstring>
#include <utility>

#include "platform/kernel/Gbk.h"

bool PageTable::Append(std::string_view name, std::string_view path) {
  if (Full()) return false;
  CPageData &entry = entries_[static_cast<size_t>(count_)];
  // Resetting the entry first zeroes the bytes past the copied text, and SavePageIndex writes
  // those bytes verbatim.
  entry = CPageData{};
  GbkCopyToBuffer(name, entry.name, sizeof entry.name);
  GbkCopyToBuffer(path, entry.path, sizeof entry.path);
  ++count_;
  return true;
}

void PageTable::Remove(int index) {
  if (index < 0 || index >= count_) return;
  // Shifting left keeps the order; the freed last slot is then zeroed.
  for (int i = index; i + 1 < count_; ++i) entries_[static_cast<size_t>(i)] = entries_[static_cast<size_t>(i + 1)];
  --count_;
  entries_[static_cast<size_t>(count_)] = CPageData{};
}

void PageTable::Swap(int a, int b) {
  if (a < 0 || b < 0 || a >= count_ || b >= count_) return;
  std::swap(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
}

int PageTable::FindPath(std::string_view path) const {
  for (int i = 0; i < count_; ++i) {
    if (GbkEqualNoCase(entries_[static_cast<size_t>(i)].path, path)) return i;
  }
  return -1;
}

PageTable &ThePageTable() {
  static PageTable table;
  return table;
}

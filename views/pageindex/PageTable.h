// The page table: the pages of the page menu and the page bar, in menu
// order, at most 128 entries, each the page's name and its file's path.
#pragma once

#include <array>
#include <string_view>

#include "views/pagefile/PagePaths.h"

struct CPageData {
  char name[64];   // the name in the page file's header, NUL-terminated
  char path[260];  // the page file's path as the index writes it
};
static_assert(sizeof(CPageData) == 324);

class PageTable {
 public:
  int Count() const { return count_; }
  bool Full() const { return count_ >= kMaxPages; }
  const CPageData &operator[](int index) const { return entries_[static_cast<size_t>(index)]; }

  void Clear() { count_ = 0; }
  // Appends {name, path}, each cut to its field; false when the table is full.
  bool Append(std::string_view name, std::string_view path);
  // Removes the entry; the later entries move up.
  void Remove(int index);
  // Swaps two entries.
  void Swap(int a, int b);
  // The first entry whose path equals path without regard to case; -1 none.
  int FindPath(std::string_view path) const;

 private:
  std::array<CPageData, kMaxPages> entries_{};
  int count_ = 0;
};

// The table of the process, kept for the whole run.
PageTable &ThePageTable();

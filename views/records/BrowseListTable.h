// The process-wide table of browse lists (BrowseList.h). GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "views/records/BrowseList.h"

// The process-wide table of browse lists. Handle 0 names no list; a handle
// is never given out again while its list lives, and a handle whose list
// was freed is refused.
class BrowseListTable {
 public:
  static BrowseListTable &Instance();

  // A new list with reference count 0; its handle.
  uint32_t Create(std::vector<STKPTR> items);
  // The list of a handle; null for 0 or a freed list. Valid until the
  // holder releases it.
  BrowseList *Find(uint32_t handle) const;
  // One more holder; false (nothing changed) for a handle without a list.
  bool Take(uint32_t handle);
  // One holder less; the list is freed when the count drops below 1. False
  // for a handle without a list.
  bool Release(uint32_t handle);
  // Lists alive now.
  size_t LiveCount() const { return lists_.size(); }

 private:
  BrowseListTable() = default;
  std::map<uint32_t, std::unique_ptr<BrowseList>> lists_;
  uint32_t lastHandle_ = 0;
};

/*
 * Maps handles to owned browse lists through a single function-static table. Create picks the next
 * unused nonzero handle with a count of 0; Take raises the count, and Release lowers it and erases
 * the list once it falls below 1.
 */
#include "views/records/BrowseListTable.h"

BrowseListTable &BrowseListTable::Instance() {
  static BrowseListTable table;
  return table;
}

uint32_t BrowseListTable::Create(std::vector<STKPTR> items) {
  do {
    ++lastHandle_;
  } while (lastHandle_ == 0 || lists_.count(lastHandle_) != 0);
  lists_.emplace(lastHandle_, std::make_unique<BrowseList>(std::move(items)));
  return lastHandle_;
}

BrowseList *BrowseListTable::Find(uint32_t handle) const {
  const auto it = lists_.find(handle);
  return it != lists_.end() ? it->second.get() : nullptr;
}

bool BrowseListTable::Take(uint32_t handle) {
  BrowseList *list = Find(handle);
  if (list == nullptr) return false;
  ++list->refCount_;
  return true;
}

bool BrowseListTable::Release(uint32_t handle) {
  BrowseList *list = Find(handle);
  if (list == nullptr) return false;
  // A list that was never taken goes from 0 to -1 here and is freed.
  if (--list->refCount_ < 1) lists_.erase(handle);
  return true;
}

// A list of instruments handed with a position to a newly opened chart or
// F10 view (the rows of a quote table, the quote strip or an option board),
// so that the view can step through them. Lists live in one process-wide
// table and are addressed by a 32-bit handle, which fits the 4-byte slot of
// VIEW_ATTR_15. Each holder counts once; the holder whose release brings the
// count below 1 frees the list. GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "market/store/STKPTR.h"

class BrowseList {
 public:
  explicit BrowseList(std::vector<STKPTR> items) : items_(std::move(items)) {}

  const std::vector<STKPTR> &Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t RefCount() const { return refCount_; }

 private:
  friend class BrowseListTable;
  std::vector<STKPTR> items_;
  int32_t refCount_ = 0;
};

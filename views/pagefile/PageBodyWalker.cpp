/*
 * Walk clears the results and visits from offset 0. Visit copies a record and checks its geometry,
 * then claims the record plus its pane bytes for a view, or claims the record alone and recurses
 * into both children. Claim keeps every byte range read so far, so overlap is rejected wherever it
 * appears. A node's index is taken before its children are visited, giving pre-order; nodes_ may
 * reallocate during recursion, so the node is updated by index.
 */
#include "views/pagefile/PageBodyWalker.h"

#include <iterator>
#include <cmath>
#include <cstring>

#include "views/pagefile/PageFileFormat.h"

PageBodyWalker::PageBodyWalker(const uint8_t *body, size_t length, size_t paneSize)
    : body_(body), length_(length), paneSize_(paneSize) {}

bool PageBodyWalker::Walk() {
  nodes_.clear();
  paneOffsets_.clear();
  spans_.clear();
  return Visit(0, 0) == 0;
}

int PageBodyWalker::Visit(size_t offset, int depth) {
  // length_ - offset is computed only after offset <= length_ holds, so the subtraction cannot
  // wrap.
  if (depth >= kMaxPageDepth || offset > length_ || length_ - offset < kPageNodeSize) return -1;
  PageNodeRecord record;
  std::memcpy(&record, body_ + offset, sizeof record);
  PageImageNode node;
  if (!TakeGeometry(record, &node)) return -1;
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  if (record.HasView != 0) {
    if (!Claim(offset, kPageNodeSize + paneSize_)) return -1;
    // Pane numbers follow visiting order, so panes are numbered in pre-order too.
    nodes_[static_cast<size_t>(index)].pane = static_cast<int>(paneOffsets_.size());
    paneOffsets_.push_back(offset + kPageNodeSize);
    return index;
  }
  if (!Claim(offset, kPageNodeSize)) return -1;
  int first = -1;
  int second = -1;
  if (!VisitChild(record.First, offset, depth, &first) || !VisitChild(record.Second, offset, depth, &second)) {
    return -1;
  }
  nodes_[static_cast<size_t>(index)].first = first;
  nodes_[static_cast<size_t>(index)].second = second;
  return index;
}

bool PageBodyWalker::VisitChild(int32_t stored, size_t parentOffset, int depth, int *index) {
  if (stored == 0) return true;
  // A child must start at or after the end of its parent's 20-byte record. With the parent at 0, a
  // stored 1 to 19 fails here; Claim rejects any other overlap.
  if (stored < 0 || static_cast<size_t>(stored) < parentOffset + kPageNodeSize) return false;
  *index = Visit(static_cast<size_t>(stored), depth + 1);
  return *index >= 0;
}

// Sides 1 to 4 carry a ratio, which must be a share; any other side leaves
// both zero for the layout to fill.
bool PageBodyWalker::TakeGeometry(const PageNodeRecord &record, PageImageNode *node) const {
  if (record.Side < 1 || record.Side > 4) return true;
  // NaN fails isfinite, so it cannot slip past the range comparisons.
  if (!std::isfinite(record.Ratio) || record.Ratio < 0.0f || record.Ratio > 1.0f) return false;
  node->side = record.Side;
  node->ratio = record.Ratio;
  return true;
}

bool PageBodyWalker::Claim(size_t offset, size_t length) {
  if (offset > length_ || length_ - offset < length) return false;
  const size_t end = offset + length;
  // lower_bound gives the first span starting at or after offset; it must start at or after end,
  // and the span before it must end at or before offset. For example, with [0,20) claimed,
  // Claim(10, 20) fails because the previous span ends at 20 > 10.
  auto next = spans_.lower_bound(offset);
  if (next != spans_.end() && next->first < end) return false;
  if (next != spans_.begin() && std::prev(next)->second > offset) return false;
  spans_.emplace_hint(next, offset, end);
  return true;
}

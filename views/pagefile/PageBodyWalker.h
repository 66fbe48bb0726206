// The node records of a page file's body, walked depth-first from the top
// node at offset 0. Every record and every view's pane records must lie
// inside the body, a child's record must lie behind its parent's, no two
// records may overlap (so no record is reached twice and the walk cannot
// loop), ratios must be shares, and the tree may be at most kMaxPageDepth
// levels deep: the writer never makes anything else, so anything else is a
// damaged file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "views/pagefile/PageFileFormat.h"
#include "views/pagefile/PageImage.h"

class PageBodyWalker {
 public:
  // paneSize: the size of one view's pane records in the file's version.
  PageBodyWalker(const uint8_t *body, size_t length, size_t paneSize);

  // False when the body is damaged.
  bool Walk();

  // After a successful walk: the nodes in pre-order (the top node first),
  // each view's `pane` numbering PaneOffsets().
  const std::vector<PageImageNode> &Nodes() const { return nodes_; }
  // The body offset of each view's pane records.
  const std::vector<size_t> &PaneOffsets() const { return paneOffsets_; }

 private:
  // The index of the node whose record lies at offset; -1 when damaged.
  int Visit(size_t offset, int depth);
  // The child at a stored offset (0: none, *index stays -1); false when
  // damaged.
  bool VisitChild(int32_t stored, size_t parentOffset, int depth, int *index);
  bool TakeGeometry(const PageNodeRecord &record, PageImageNode *node) const;
  // Records [offset, offset + length) as read; false when it leaves the
  // body or overlaps a record read before.
  bool Claim(size_t offset, size_t length);

  const uint8_t *body_;
  size_t length_;
  size_t paneSize_;
  std::vector<PageImageNode> nodes_;
  std::vector<size_t> paneOffsets_;
  std::map<size_t, size_t> spans_;  // start to end of every record read
};

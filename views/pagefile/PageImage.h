// A page as plain data: the tree of split nodes with each leaf's stored
// records, between the page file's bytes and the page's views. The reader
// makes one from the bytes (PageImageReader.h), the page makes one from its
// panes, and the writer turns one into bytes (PageImageWriter.h).
#pragma once

#include <cstdint>
#include <vector>

#include "views/records/MvcData16.h"
#include "views/records/ViewAttrFileVersion15.h"

// A view's records as a version-16 page file stores them.
struct PaneRecords {
  VIEW_ATTR_FILE_VERSION_15 attr;
  MVCDATA_16 data{ZeroedRecord{}};
};

struct PageImageNode {
  int32_t side = 0;  // 1 left, 2 right, 3 top, 4 bottom part of its parent; 0 none
  float ratio = 0;   // share of the parent's width or height
  int first = -1;    // index of the first child in PageImage::nodes, -1 none
  int second = -1;
  int pane = -1;     // index of the view's records in PageImage::panes, -1 no view
};

// nodes[0] is the page's top node; no nodes: an empty page. A node with a
// view has no children.
struct PageImage {
  std::vector<PageImageNode> nodes;
  std::vector<PaneRecords> panes;
};

// More levels than any screen splits into at the smallest pane sizes; a
// deeper tree is damaged.
inline constexpr int kMaxPageDepth = 128;

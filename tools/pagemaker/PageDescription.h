// The page description: the pages that zk_pagemaker writes into a run tree,
// each a tree of split nodes whose leaves name a view kind and the few
// attributes the pane differs in from that kind's defaults. The line format
// is documented at the top of tools/runtree/pages.txt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagemaker {

// One node of a described page, in pre-order: a split is followed by its
// first part's subtree, then its second part's.
struct NodeRecipe {
  bool split = false;
  int line = 0;  // of the description, for messages
  // A split: its first part lies left (true) or on top (false) and takes
  // ratio of the width or height; the second part takes the rest.
  bool across = true;
  float ratio = 0.5f;
  // A pane.
  uint16_t kind = 0;
  std::string folder;  // market folder of the instrument, empty: the defaults'
  std::string code;    // code or product of the instrument, empty: the market's first
  int period = 0;      // K-line period 1-14, 0: the defaults'
};

struct PageRecipe {
  int line = 0;
  std::string path;  // as the program names it, e.g. ..\cfg\derare0.diz
  std::string name;  // code page 936
  std::vector<NodeRecipe> nodes;
};

// The view kind of a pane keyword (quotes, trend, kline, ranking, news,
// f10, options), 0 for any other word.
uint16_t KindOfKeyword(std::string_view word);

// Parses a whole description (UTF-8); false with a message naming the line
// on the first error.
bool ParseDescription(std::string_view text, std::vector<PageRecipe> *pages, std::string *error);

}  // namespace pagemaker

// Printed lines of the query page: their advance, the page breaks and the
// cut of a line taller than a page.
#include "trading/panel/PanelTree/PrintPages.h"

#include <gtest/gtest.h>

#include <vector>

namespace printpages {
namespace {

TEST(PrintPagesTest, LinesAdvanceBreakAndCut) {
  // Page 1240 x 1000: printable width 1040, lines end at 800.
  struct Case {
    const char *name;
    std::vector<LineSize> lines;
    std::vector<PlacedLine> placed;
  };
  const Case cases[] = {
      {"one short line", {{100, 20}}, {{0, 200, 224}}},
      {"a wide line takes two text lines", {{1040, 20}, {10, 20}}, {{0, 200, 244}, {0, 244, 268}}},
      {"advance truncated", {{0, 15}, {0, 15}}, {{0, 200, 218}, {0, 218, 236}}},
      {"break before a line that does not fit",
       {{0, 260}, {0, 260}},
       {{0, 200, 512}, {1, 200, 512}}},
      {"two that just fit", {{0, 250}, {0, 250}}, {{0, 200, 500}, {0, 500, 800}}},
      {"exactly at the end fits", {{0, 500}}, {{0, 200, 800}}},
      {"taller than a page is cut, the next line on a new page",
       {{0, 10}, {0, 1000}, {0, 10}},
       {{0, 200, 212}, {1, 200, 800}, {2, 200, 212}}},
      {"empty line", {{0, 0}}, {{0, 200, 200}}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PlaceLines(c.lines, 1240, 1000), c.placed) << c.name;
  }
}

TEST(PrintPagesTest, PageTooSmallPlacesNothing) {
  EXPECT_TRUE(PlaceLines({{10, 10}}, 400, 1000).empty());
  EXPECT_TRUE(PlaceLines({{10, 10}}, 1240, 400).empty());
}

}  // namespace
}  // namespace printpages

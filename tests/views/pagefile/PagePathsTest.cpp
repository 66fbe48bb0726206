// Which paths are page files the program handles, and which of them it may
// write, rename or delete.
#include <gtest/gtest.h>

#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/PagePaths.h"

namespace {

using pagefixture::PageTreeTest;

class PagePathsTest : public PageTreeTest {};

TEST_F(PagePathsTest, ClassifiesThePagePaths) {
  struct Case {
    const char *path;
    PagePathKind kind;
  };
  // Folder and file names match in any letter case. The number must be plain decimal from 0 to 63
  // with no leading zero, so zkpage07, zkpage64, zkpage1a and zkpage-1 are outside. A detour such
  // as ..\cfg\..\cfg, another folder, a tail after .ppg or the empty string is outside too.
  const Case cases[] = {
      {"..\\cfg\\derare0.diz", PagePathKind::kStart},
      {"..\\CFG\\Derare0.DIZ", PagePathKind::kStart},
      {"..\\CFG\\Default.ppg", PagePathKind::kDefault},
      {"..\\Cfg\\default.ppg", PagePathKind::kDefault},
      {"..\\cfg\\zkpage0.ppg", PagePathKind::kSystem},
      {"..\\cfg\\zkpage63.ppg", PagePathKind::kSystem},
      {"..\\CFG\\ZKPAGE12.PPG", PagePathKind::kSystem},
      {"..\\..\\ZenkUser\\zkpage0.ppg", PagePathKind::kUser},
      {"..\\..\\zenkuser\\zkpage63.ppg", PagePathKind::kUser},
      {"..\\cfg\\zkpage64.ppg", PagePathKind::kOutside},
      {"..\\cfg\\zkpage07.ppg", PagePathKind::kOutside},
      {"..\\cfg\\zkpage.ppg", PagePathKind::kOutside},
      {"..\\cfg\\zkpage1a.ppg", PagePathKind::kOutside},
      {"..\\cfg\\zkpage-1.ppg", PagePathKind::kOutside},
      {"..\\..\\ZenkUser\\zkpage64.ppg", PagePathKind::kOutside},
      {"..\\..\\ZenkUser\\zkpage3.ppg.bad", PagePathKind::kOutside},
      {"..\\..\\ZenkUser\\Server.ini", PagePathKind::kOutside},
      {"..\\..\\Other\\zkpage3.ppg", PagePathKind::kOutside},
      {"..\\cfg\\..\\cfg\\zkpage3.ppg", PagePathKind::kOutside},
      {"..\\cfg\\Setting.ini", PagePathKind::kOutside},
      {"\\etc\\passwd", PagePathKind::kOutside},
      {"Default", PagePathKind::kOutside},
      {"", PagePathKind::kOutside},
  };
  // Streaming the path into the failure message names the failing case, which the loop alone would
  // not show.
  for (const Case &c : cases) EXPECT_EQ(ClassifyPagePath(c.path), c.kind) << c.path;
}

TEST_F(PagePathsTest, SystemAndShippedPages) {
  // Default.ppg is shipped but not a system page, derare0.diz is both, and a user page is neither.
  // The builders write the number in plain decimal, as 7 and 12 show.
  EXPECT_TRUE(IsSystemPagePath("..\\cfg\\derare0.diz"));
  EXPECT_TRUE(IsSystemPagePath("..\\cfg\\zkpage5.ppg"));
  EXPECT_FALSE(IsSystemPagePath("..\\CFG\\Default.ppg"));
  EXPECT_FALSE(IsSystemPagePath("..\\..\\ZenkUser\\zkpage5.ppg"));
  EXPECT_TRUE(IsShippedPagePath("..\\CFG\\Default.ppg"));
  EXPECT_TRUE(IsShippedPagePath("..\\cfg\\derare0.diz"));
  EXPECT_FALSE(IsShippedPagePath("..\\..\\ZenkUser\\zkpage5.ppg"));
  EXPECT_EQ(SystemPagePath(7), "..\\cfg\\zkpage7.ppg");
  EXPECT_EQ(UserPagePath(12), "..\\..\\ZenkUser\\zkpage12.ppg");
}

}  // namespace

// Saving a page as a new page: the file, the table, the index and the
// last-page file, and the limits.
#include <gtest/gtest.h>

#include <string>

#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/LastPageFile.h"
#include "views/pageindex/PageIndex.h"
#include "views/pageindex/PageSaveAs.h"

namespace {

using namespace pagefixture;

// Checks SavePageAs. It takes the smallest free user page number and writes the file with the
// given name. It then appends an entry to the table, rewrites the index and records the new page
// in the last-page file. The second test shows that at the 64-file limit none of these change and
// only the limit box appears.
class PageSaveAsTest : public PageTreeTest {
 protected:
  PageTable table;
};

TEST_F(PageSaveAsTest, TheNewPageTakesTheSmallestFreeNumberAndIsListed) {
  PutPage(CfgFile("zkpage0.ppg"), "系统");
  PutPage(UserFile("zkpage0.ppg"), "甲");
  PutPage(UserFile("zkpage2.ppg"), "丙");
  LoadPageIndex(table);
  NewPage saved;
  ASSERT_TRUE(SavePageAs("乙", TwoPanes(), nullptr, &saved, table));
  EXPECT_EQ(saved.path, UserPath("zkpage1.ppg"));
  EXPECT_EQ(tree.Read(UserFile("zkpage1.ppg")), AsString(EncodePageFile(TwoPanes(), "乙")));
  // Loading gives three entries (the system page and two user pages), so the new page is appended
  // at position 3 and the count becomes 4.
  EXPECT_EQ(saved.position, 3);
  EXPECT_EQ(table.Count(), 4);
  EXPECT_STREQ(table[3].name, "乙");
  EXPECT_EQ(ReadLastPage(), UserPath("zkpage1.ppg"));
  // The index lists the new page where the table has it.
  PageTable again;
  LoadPageIndex(again);
  EXPECT_EQ(again.FindPath(UserPath("zkpage1.ppg")), 3);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PageSaveAsTest, NothingChangesAtTheLimits) {
  for (int n = 0; n < 64; ++n) PutPage(UserFile("zkpage" + std::to_string(n) + ".ppg"), "p");
  LoadPageIndex(table);
  // The last-page file gets a known 260-byte content, so any write by the failed save would show
  // as a difference.
  tree.Write(UserFile("LP3.DAT"), std::string(260, '\0'));
  const std::string index = tree.Read(UserFile("zkpage.idx"));
  NewPage saved;
  EXPECT_FALSE(SavePageAs("新", OnePane(), nullptr, &saved, table));
  EXPECT_EQ(table.Count(), 64);
  EXPECT_EQ(tree.Read(UserFile("zkpage.idx")), index);
  EXPECT_EQ(tree.Read(UserFile("LP3.DAT")), std::string(260, '\0'));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "页面文件的数目已经达到上限，无法创建新页面。  ");
}

}  // namespace

// Page files read from disk: a sound page loads; a damaged user page is set
// aside as ".bad"; a page of an unknown version, a damaged shipped page and
// any other file are left as they are.
#include <gtest/gtest.h>

#include <string>

#include "core/base/DamagedFiles.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/PageFileStore.h"

namespace {

using namespace pagefixture;

class PageFileStoreTest : public PageTreeTest {};

// PutPage writes a sound page named "mine" that holds one view of kind 4098. zkpage5.ppg is never
// written, so loading it reports kMissing rather than kDamaged.
TEST_F(PageFileStoreTest, ASoundPageLoads) {
  PutPage(UserFile("zkpage4.ppg"), "mine", 4098);
  PageFileContents contents;
  ASSERT_EQ(LoadPageFileImage(UserPath("zkpage4.ppg").c_str(), &contents), PageLoadResult::kLoaded);
  EXPECT_STREQ(contents.name, "mine");
  ASSERT_EQ(contents.image.panes.size(), 1u);
  EXPECT_EQ(contents.image.panes[0].attr.Attr.Kind, 4098);
  EXPECT_EQ(LoadPageFileImage(UserPath("zkpage5.ppg").c_str(), &contents), PageLoadResult::kMissing);
}

TEST_F(PageFileStoreTest, WhatHappensToAFileThatCannotBeRead) {
  // The header's length is three more than the body, so this file is refused as damaged. The same
  // body under the tag zkpage17 is a version past 16, so it reads as an unknown version rather
  // than as damaged.
  const Bytes damaged = File("zkpage16", SideBySideBody(StoredPane(16), StoredPane(16)).Get(), 3);
  const Bytes newer = File("zkpage17", SideBySideBody(StoredPane(16), StoredPane(16)).Get());
  struct Case {
    const char *what;
    std::string host;  // relative to the tree's root
    std::string path;  // as the program names it
    Bytes bytes;
    PageLoadResult result;
    bool setAside;
  };
  // Only the damaged zkpageN files in the user folder are moved aside. The unknown version, the
  // pages under the cfg folder (one of them named through ..\CFG\) and notes.ppg all stay
  // untouched. Twelve bytes are shorter than a header.
  const Case cases[] = {
      {"damaged user page", UserFile("zkpage3.ppg"), UserPath("zkpage3.ppg"), damaged, PageLoadResult::kDamaged,
       true},
      {"user page of a newer version", UserFile("zkpage6.ppg"), UserPath("zkpage6.ppg"), newer,
       PageLoadResult::kUnknownVersion, false},
      {"damaged system page", CfgFile("zkpage3.ppg"), CfgPath("zkpage3.ppg"), damaged, PageLoadResult::kDamaged,
       false},
      {"damaged start page", CfgFile("derare0.diz"), CfgPath("derare0.diz"), damaged, PageLoadResult::kDamaged,
       false},
      {"damaged default page", CfgFile("Default.ppg"), "..\\CFG\\Default.ppg", damaged, PageLoadResult::kDamaged,
       false},
      {"damaged file elsewhere", UserFile("notes.ppg"), UserPath("notes.ppg"), damaged, PageLoadResult::kDamaged,
       false},
      {"a few bytes", UserFile("zkpage8.ppg"), UserPath("zkpage8.ppg"), Bytes(12, 1), PageLoadResult::kDamaged,
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.host, c.bytes);
    PageFileContents contents;
    EXPECT_EQ(LoadPageFileImage(c.path.c_str(), &contents), c.result);
    // Setting a file aside moves it: the old name is gone, and .bad holds exactly the bytes that
    // were read.
    if (c.setAside) {
      EXPECT_FALSE(tree.Exists(c.host));
      EXPECT_EQ(tree.Read(c.host + ".bad"), AsString(c.bytes));
    } else {
      EXPECT_EQ(tree.Read(c.host), AsString(c.bytes));
      EXPECT_FALSE(tree.Exists(c.host + ".bad"));
    }
  }
}

// The check stops after the header, so the name is filled in but no panes are. A header-only
// zkpage16 file still counts as damaged, and it is set aside with one notice that names the
// program's path.
TEST_F(PageFileStoreTest, TheCheckReadsTheNameAndSetsDamagedUserPagesAsideToo) {
  PutPage(UserFile("zkpage1.ppg"), "one");
  PageFileContents contents;
  ASSERT_EQ(CheckPageFileOnDisk(UserPath("zkpage1.ppg").c_str(), &contents), PageLoadResult::kLoaded);
  EXPECT_STREQ(contents.name, "one");
  EXPECT_TRUE(contents.image.panes.empty());
  Put(UserFile("zkpage2.ppg"), File("zkpage16", {}));
  EXPECT_EQ(CheckPageFileOnDisk(UserPath("zkpage2.ppg").c_str(), &contents), PageLoadResult::kDamaged);
  EXPECT_TRUE(tree.Exists(UserFile("zkpage2.ppg.bad")));
  EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), UserPath("zkpage2.ppg")));
}

// Ninety bytes of 'n' carry no valid tag, so the file is damaged. Moving it overwrites the earlier
// five-byte .bad.
TEST_F(PageFileStoreTest, ASetAsideFileReplacesAnOlderOne) {
  Put(UserFile("zkpage3.ppg.bad"), Bytes(5, 'o'));
  Put(UserFile("zkpage3.ppg"), Bytes(90, 'n'));
  PageFileContents contents;
  EXPECT_EQ(LoadPageFileImage(UserPath("zkpage3.ppg").c_str(), &contents), PageLoadResult::kDamaged);
  EXPECT_EQ(tree.Read(UserFile("zkpage3.ppg.bad")), std::string(90, 'n'));
}

}  // namespace

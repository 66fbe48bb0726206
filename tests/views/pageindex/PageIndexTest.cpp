// The page table from the index and the numbered page files, and the index
// written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pageindex/PageIndex.h"

namespace {

using namespace pagefixture;

// Checks LoadPageIndex, which builds a PageTable from zkpage.idx and the page files on disk, and
// SavePageIndex, which writes the table back. IndexBytes builds the expected index: a 4-byte
// format number in host byte order, then one 260-byte field per path, holding the path followed by
// zero bytes. Each test lays pages with the fixture, loads them into the shared table, and
// compares names, paths and the index bytes left on disk. A load that rewrites the index therefore
// shows up as a byte difference.
std::string IndexBytes(const std::vector<std::string> &paths, int32_t format = 1) {
  std::string bytes(reinterpret_cast<const char *>(&format), 4);
  for (const std::string &path : paths) {
    std::string field(260, '\0');
    field.replace(0, path.size(), path);
    bytes += field;
  }
  return bytes;
}

class PageIndexTest : public PageTreeTest {
 protected:
  // Names and paths are copied out in table order so that whole lists can be compared in one
  // check.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i) names.emplace_back(table[i].name);
    return names;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < table.Count(); ++i) paths.emplace_back(table[i].path);
    return paths;
  }
  void PutIndex(const std::vector<std::string> &paths, int32_t format = 1) {
    tree.Write(UserFile("zkpage.idx"), IndexBytes(paths, format));
  }
  std::string Index() const { return tree.Read(UserFile("zkpage.idx")); }

  PageTable table;
};

TEST_F(PageIndexTest, AMissingIndexGivesTheStartPageTheSystemPagesThenTheUserPages) {
  PutPage(CfgFile("zkpage2.ppg"), "系统二");
  PutPage(UserFile("zkpage0.ppg"), "我的");
  PutPage(CfgFile("derare0.diz"), "起始");
  PutPage(CfgFile("zkpage0.ppg"), "系统零");
  Put(CfgFile("zkpage1.ppg"), File("zkpage16", {}));  // damaged: left out, left alone
  // Without an index, entries come in this order: the start page, then system pages by number,
  // then user pages, whatever order the files were laid in. The damaged system page zkpage1.ppg is
  // skipped but kept under its own name. The index is then written from the result.
  LoadPageIndex(table);
  EXPECT_EQ(Names(), (std::vector<std::string>{"起始", "系统零", "系统二", "我的"}));
  const std::vector<std::string> paths = {"..\\cfg\\derare0.diz", "..\\cfg\\zkpage0.ppg", "..\\cfg\\zkpage2.ppg",
                                          "..\\..\\ZenkUser\\zkpage0.ppg"};
  EXPECT_EQ(Paths(), paths);
  EXPECT_EQ(Index(), IndexBytes(paths));
  EXPECT_TRUE(tree.Exists(CfgFile("zkpage1.ppg")));
}

TEST_F(PageIndexTest, TheIndexKeepsItsOrderAndAPathListedTwiceGivesTwoEntries) {
  PutPage(CfgFile("zkpage0.ppg"), "系统");
  PutPage(UserFile("zkpage5.ppg"), "五");
  PutPage(UserFile("zkpage1.ppg"), "一");
  const std::vector<std::string> listed = {UserPath("zkpage5.ppg"), CfgPath("zkpage0.ppg"), UserPath("zkpage5.ppg")};
  PutIndex(listed);
  LoadPageIndex(table);
  // Entries follow the index order, the repeated path included, and the unlisted user page comes
  // after them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"五", "系统", "五", "一"}));
  // The user page the index lacked was added, and the index written.
  EXPECT_EQ(Index(), IndexBytes({UserPath("zkpage5.ppg"), CfgPath("zkpage0.ppg"), UserPath("zkpage5.ppg"),
                                 UserPath("zkpage1.ppg")}));
}

TEST_F(PageIndexTest, AnIndexThatListsEverythingIsNotRewritten) {
  PutPage(UserFile("zkpage1.ppg"), "一");
  tree.Write(UserFile("zkpage.idx"), IndexBytes({UserPath("zkpage1.ppg")}) + "xx");  // a torn tail is ignored
  LoadPageIndex(table);
  EXPECT_EQ(Names(), std::vector<std::string>{"一"});
  // Every page on disk was already listed, so the file stays byte for byte, tail included.
  EXPECT_EQ(Index(), IndexBytes({UserPath("zkpage1.ppg")}) + "xx");
}

TEST_F(PageIndexTest, ListedPathsThatAreNoSoundPageAreLeftOut) {
  PutPage(UserFile("zkpage1.ppg"), "一");
  tree.Write("Zenk/cfg/Setting.ini", "[x]\r\n");
  Put(UserFile("zkpage2.ppg"), File("zkpage16", SideBySideBody(StoredPane(16), StoredPane(16)).Get(), 1));
  Put(UserFile("zkpage3.ppg"), File("zkpage20", SideBySideBody(StoredPane(16), StoredPane(16)).Get()));
  PutPage(UserFile("other.ppg"), "other");
  // Listed here are a settings file, a page outside the numbered names, two pages built with File
  // under different headers, a missing file and an empty field. All of them are dropped, and only
  // zkpage1.ppg yields an entry.
  PutIndex({"..\\cfg\\Setting.ini", UserPath("other.ppg"), UserPath("zkpage2.ppg"), UserPath("zkpage3.ppg"),
            UserPath("zkpage7.ppg"), "", UserPath("zkpage1.ppg")});
  LoadPageIndex(table);
  EXPECT_EQ(Names(), std::vector<std::string>{"一"});
  // The damaged user page is set aside; the newer one and every other file stay.
  EXPECT_TRUE(tree.Exists(UserFile("zkpage2.ppg.bad")));
  EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), UserPath("zkpage2.ppg")));
  EXPECT_TRUE(tree.Exists(UserFile("zkpage3.ppg")));
  EXPECT_TRUE(tree.Exists("Zenk/cfg/Setting.ini"));
  EXPECT_TRUE(tree.Exists(UserFile("other.ppg")));
}

TEST_F(PageIndexTest, AnIndexOfAnotherFormatIsIgnored) {
  PutPage(UserFile("zkpage4.ppg"), "四");
  PutPage(UserFile("zkpage1.ppg"), "一");
  // A format of 2 makes the whole index ignored. The table then comes from the files alone, in
  // number order, and the index is rewritten in format 1.
  PutIndex({UserPath("zkpage4.ppg")}, 2);
  LoadPageIndex(table);
  EXPECT_EQ(Names(), (std::vector<std::string>{"一", "四"}));
  EXPECT_EQ(Index(), IndexBytes({UserPath("zkpage1.ppg"), UserPath("zkpage4.ppg")}));
}

TEST_F(PageIndexTest, TheTableStopsAt128Entries) {
  PutPage(UserFile("zkpage0.ppg"), "u");
  // 130 copies of one system path fill the table to its 128-entry limit. The user page that would
  // be appended after them finds no room, so FindPath returns -1.
  std::vector<std::string> listed(130, CfgPath("zkpage0.ppg"));
  PutPage(CfgFile("zkpage0.ppg"), "s");
  PutIndex(listed);
  LoadPageIndex(table);
  EXPECT_EQ(table.Count(), 128);
  EXPECT_EQ(table.FindPath(UserPath("zkpage0.ppg")), -1);
}

TEST_F(PageIndexTest, SavingWritesTheFormatAndOnePathFieldPerEntry) {
  table.Append("a", CfgPath("zkpage0.ppg"));
  table.Append("b", UserPath("zkpage3.ppg"));
  ASSERT_TRUE(SavePageIndex(table));
  EXPECT_EQ(Index(), IndexBytes({CfgPath("zkpage0.ppg"), UserPath("zkpage3.ppg")}));
  table.Clear();
  ASSERT_TRUE(SavePageIndex(table));
  // An empty table is still written, as the format number alone.
  EXPECT_EQ(Index(), IndexBytes({}));
}

}  // namespace

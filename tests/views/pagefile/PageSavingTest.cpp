// Saving pages: what each save mode means for a page's name, saving in
// place (keeping the name in the file, never writing a shipped page), and
// the number save as takes.
#include <gtest/gtest.h>

#include <string>

#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/PageImageReader.h"
#include "views/pagefile/PageSaving.h"

namespace {

using namespace pagefixture;

// Checks how a page is saved. ChoosePageSave maps a save mode and the page's current path to an
// action. SavePageInPlace rewrites an existing page file, TakeNewPageNumber picks a number for
// save as, and WriteNewPageFile writes a fresh file carrying a name. The in-place tests first lay
// a named page with PutPage, then compare the written bytes with EncodePageFile of the new image
// and the old name, so the name read from the file must survive the rewrite. The fixture records
// message boxes, which lets the limit test count them.
class PageSavingTest : public PageTreeTest {};

TEST_F(PageSavingTest, WhatEachModeDoes) {
  struct Case {
    int mode;
    const char *name;
    PageSaveAction action;
  };
  const std::string user = UserPath("zkpage2.ppg");
  // In every case here, mode 1 gives save as. Modes 0 and 2 save in place only a user page or the
  // start page, in any letter case. With no path, mode 0 falls back to save as while mode 2 does
  // nothing. Default, Default.ppg, a system page and a non-page file give nothing. Mode 7 acts
  // like mode 0 on a user page.
  const Case cases[] = {
      {0, user.c_str(), PageSaveAction::kInPlace},
      {2, user.c_str(), PageSaveAction::kInPlace},
      {1, user.c_str(), PageSaveAction::kSaveAs},
      {0, "", PageSaveAction::kSaveAs},
      {1, "", PageSaveAction::kSaveAs},
      {2, "", PageSaveAction::kNothing},
      {0, "Default", PageSaveAction::kNothing},
      {2, "Default", PageSaveAction::kNothing},
      {1, "Default", PageSaveAction::kSaveAs},
      {0, "..\\Cfg\\Default.ppg", PageSaveAction::kNothing},
      {0, "..\\cfg\\zkpage1.ppg", PageSaveAction::kNothing},
      {2, "..\\cfg\\derare0.diz", PageSaveAction::kInPlace},
      {0, "..\\CFG\\Derare0.DIZ", PageSaveAction::kInPlace},
      {1, "..\\cfg\\derare0.diz", PageSaveAction::kSaveAs},
      {0, "..\\cfg\\Setting.ini", PageSaveAction::kNothing},
      {7, user.c_str(), PageSaveAction::kInPlace},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ChoosePageSave(c.mode, c.name), c.action) << c.mode << " " << c.name;
  }
}

TEST_F(PageSavingTest, SavingInPlaceKeepsTheNameInTheFile) {
  PutPage(UserFile("zkpage2.ppg"), "我的页面");
  ASSERT_TRUE(SavePageInPlace(UserPath("zkpage2.ppg"), TwoPanes()));
  const std::string bytes = tree.Read(UserFile("zkpage2.ppg"));
  EXPECT_EQ(AsString(EncodePageFile(TwoPanes(), "我的页面")), bytes);
  // The old, longer tail is gone: the file is exactly the new page.
  PutPage(UserFile("zkpage2.ppg"), "我的页面");
  ASSERT_TRUE(SavePageInPlace(UserPath("zkpage2.ppg"), PageImage{}));
  EXPECT_EQ(tree.Read(UserFile("zkpage2.ppg")).size(), 96u);
}

TEST_F(PageSavingTest, SavingInPlaceWithoutAFileCreatesItWithoutAName) {
  ASSERT_TRUE(SavePageInPlace(UserPath("zkpage9.ppg"), OnePane()));
  // With no file to read a name from, the page is written with an empty name rather than refused.
  EXPECT_EQ(tree.Read(UserFile("zkpage9.ppg")), AsString(EncodePageFile(OnePane(), "")));
}

TEST_F(PageSavingTest, ShippedPagesAndOtherFilesAreNeverWritten) {
  const std::string old = AsString(EncodePageFile(OnePane(), "old"));
  struct Case {
    std::string host;  // "": no file to look at
    std::string path;
  };
  const Case cases[] = {
      {CfgFile("Default.ppg"), "..\\CFG\\Default.ppg"},
      {CfgFile("Default.ppg"), "..\\Cfg\\default.ppg"},
      {CfgFile("zkpage1.ppg"), CfgPath("zkpage1.ppg")},
      {UserFile("notes.txt"), UserPath("notes.txt")},
      {"", "Default"},
  };
  for (const Case &c : cases) {
    // Each host file gets the same old bytes before the attempt, so comparing afterwards shows
    // that the refusal wrote nothing. An empty host marks a path with no file behind it.
    if (!c.host.empty()) tree.Write(c.host, old);
    EXPECT_FALSE(SavePageInPlace(c.path, TwoPanes())) << c.path;
    if (!c.host.empty()) {
      EXPECT_EQ(tree.Read(c.host), old) << c.path;
    }
  }
  // A relative write of Default would land in Zenk/bin, the folder that ..\cfg resolves from in
  // this tree. Its absence shows nothing was created there.
  EXPECT_FALSE(tree.Exists("Zenk/bin/Default"));
}

// The start page keeps what was arranged on it: saved in place, with the
// name it came with.
TEST_F(PageSavingTest, TheStartPageIsSavedInPlaceKeepingItsName) {
  PutPage(CfgFile("derare0.diz"), "综合行情");
  ASSERT_TRUE(SavePageInPlace("..\\cfg\\derare0.diz", TwoPanes()));
  EXPECT_EQ(tree.Read(CfgFile("derare0.diz")), AsString(EncodePageFile(TwoPanes(), "综合行情")));
}

TEST_F(PageSavingTest, SaveAsTakesTheSmallestFreeNumber) {
  for (int n : {0, 1, 3}) PutPage(UserFile("zkpage" + std::to_string(n) + ".ppg"), "p");
  // Numbers 0, 1 and 3 are taken, so 2 is the smallest free one. Once 2 is laid as well, 0 to 3
  // are all taken and the next call gives 4.
  EXPECT_EQ(TakeNewPageNumber(3, nullptr), 2);
  PutPage(UserFile("zkpage2.ppg"), "p");
  EXPECT_EQ(TakeNewPageNumber(4, nullptr), 4);
  // Finding a free number must not show any message box.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PageSavingTest, TheLimitMessageComesWith64UserFilesOrAFullTable) {
  // A first argument of 128 is refused with no user files at all. Later, 64 user files (0 to 63)
  // are refused even with a small first argument. Each refusal adds one box, so two are expected.
  EXPECT_EQ(TakeNewPageNumber(128, nullptr), -1);
  for (int n = 0; n < 64; ++n) PutPage(UserFile("zkpage" + std::to_string(n) + ".ppg"), "p");
  EXPECT_EQ(TakeNewPageNumber(5, nullptr), -1);
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto &box : boxes) {
    EXPECT_EQ(box.text, "页面文件的数目已经达到上限，无法创建新页面。  ");
    EXPECT_EQ(box.caption, "提示");
    EXPECT_EQ(box.type, MB_TOPMOST | MB_ICONERROR);
  }
}

TEST_F(PageSavingTest, ANewPageFileCarriesItsName) {
  ASSERT_TRUE(WriteNewPageFile(UserPath("zkpage0.ppg"), "新页面", TwoPanes()));
  EXPECT_EQ(tree.Read(UserFile("zkpage0.ppg")), AsString(EncodePageFile(TwoPanes(), "新页面")));
}

}  // namespace

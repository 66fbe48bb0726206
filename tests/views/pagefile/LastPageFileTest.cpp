// The last-page file: what a read gives for each content, and what a write
// leaves.
#include <gtest/gtest.h>

#include <string>

#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/LastPageFile.h"

namespace {

using pagefixture::PageTreeTest;

std::string Field(const std::string &text) {
  std::string field(260, '\0');
  field.replace(0, text.size(), text);
  return field;
}

class LastPageFileTest : public PageTreeTest {};

TEST_F(LastPageFileTest, ReadsOnlyTheDefaultPageOrAPageFile) {
  struct Case {
    const char *what;
    std::string content;  // "<none>": no file
    std::string page;
  };
  const Case cases[] = {
      {"no file", "<none>", ""},
      {"100 bytes", std::string("..\\cfg\\derare0.diz") + std::string(82, '\0'), ""},
      {"259 bytes", Field("..\\cfg\\derare0.diz").substr(0, 259), ""},
      {"empty field", Field(""), ""},
      {"default page", Field("Default"), "Default"},
      {"start page", Field("..\\cfg\\derare0.diz"), "..\\cfg\\derare0.diz"},
      {"system page", Field("..\\cfg\\zkpage2.ppg"), "..\\cfg\\zkpage2.ppg"},
      {"default page file", Field("..\\CFG\\Default.ppg"), "..\\CFG\\Default.ppg"},
      {"user page", Field("..\\..\\ZenkUser\\zkpage9.ppg"), "..\\..\\ZenkUser\\zkpage9.ppg"},
      {"longer file", Field("..\\cfg\\zkpage2.ppg") + "tail", "..\\cfg\\zkpage2.ppg"},
      {"another file", Field("..\\cfg\\Setting.ini"), ""},
      {"a file elsewhere", Field("\\etc\\passwd"), ""},
      {"no terminator", std::string(260, 'a'), ""},
  };
  for (const Case &c : cases) {
    std::filesystem::remove(tree.Path("ZenkUser/LP3.DAT"));
    if (c.content != "<none>") tree.Write("ZenkUser/LP3.DAT", c.content);
    EXPECT_EQ(ReadLastPage(), c.page) << c.what;
  }
}

TEST_F(LastPageFileTest, WritesOneZeroPaddedField) {
  ASSERT_TRUE(WriteLastPage("..\\..\\ZenkUser\\zkpage3.ppg"));
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), Field("..\\..\\ZenkUser\\zkpage3.ppg"));
  EXPECT_EQ(ReadLastPage(), "..\\..\\ZenkUser\\zkpage3.ppg");
  // A longer file is replaced whole.
  tree.Write("ZenkUser/LP3.DAT", std::string(600, 'x'));
  ASSERT_TRUE(WriteLastPage("Default"));
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), Field("Default"));
}

TEST_F(LastPageFileTest, ALongNameIsCutTo259BytesAndANul) {
  const std::string name = std::string(258, 'p') + "页";
  ASSERT_TRUE(WriteLastPage(name));
  EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT"), Field(std::string(258, 'p')));
}

}  // namespace

// The last-page file: what a read gives for each content, and what a write
// leaves.
#include <gtest/gtest.h>

#include <string>

#include "core/base/DamagedFiles.h"
#include "tests/support/DamagedFileCases.h"
#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pagefile/LastPageFile.h"

namespace {

using pagefixture::PageTreeTest;

std::string Field(const std::string &text) {
  std::string field(260, '\0');
  field.replace(0, text.size(), text);
  return field;
}

class LastPageFileTest : public PageTreeTest {
 protected:
  void SetUp() override {
    PageTreeTest::SetUp();
    TakeDamagedFileNotices();  // none of an earlier test's counts here
  }
};

TEST_F(LastPageFileTest, ReadsOnlyTheDefaultPageOrAPageFile) {
  struct Case {
    const char *what;
    std::string content;  // "<none>": no file
    std::string page;
    bool damaged;  // set aside as LP3.DAT.bad with a notice
  };
  const Case cases[] = {
      {"no file", "<none>", "", false},
      {"100 bytes", std::string("..\\cfg\\derare0.diz") + std::string(82, '\0'), "", true},
      {"259 bytes", Field("..\\cfg\\derare0.diz").substr(0, 259), "", true},
      {"empty field", Field(""), "", false},
      {"default page", Field("Default"), "Default", false},
      {"start page", Field("..\\cfg\\derare0.diz"), "..\\cfg\\derare0.diz", false},
      {"system page", Field("..\\cfg\\zkpage2.ppg"), "..\\cfg\\zkpage2.ppg", false},
      {"default page file", Field("..\\CFG\\Default.ppg"), "..\\CFG\\Default.ppg", false},
      {"user page", Field("..\\..\\ZenkUser\\zkpage9.ppg"), "..\\..\\ZenkUser\\zkpage9.ppg", false},
      {"longer file", Field("..\\cfg\\zkpage2.ppg") + "tail", "..\\cfg\\zkpage2.ppg", false},
      {"another file", Field("..\\cfg\\Setting.ini"), "", false},
      {"a file elsewhere", Field("\\etc\\passwd"), "", false},
      {"no terminator", std::string(260, 'a'), "", true},
      {"bytes after the terminator", Field("Default").replace(100, 1, "x"), "", true},
      {"a control byte in the name", Field("..\\cfg\\zk\npage2.ppg"), "", true},
  };
  for (const Case &c : cases) {
    std::filesystem::remove(tree.Path("ZenkUser/LP3.DAT"));
    std::filesystem::remove(tree.Path("ZenkUser/LP3.DAT.bad"));
    if (c.content != "<none>") tree.Write("ZenkUser/LP3.DAT", c.content);
    EXPECT_EQ(ReadLastPage(), c.page) << c.what;
    const std::vector<std::string> notices = TakeDamagedFileNotices();
    EXPECT_EQ(notices.size(), c.damaged ? 1u : 0u) << c.what << ": " << (notices.empty() ? "" : notices[0]);
    EXPECT_EQ(tree.Exists("ZenkUser/LP3.DAT.bad"), c.damaged) << c.what;
  }
}

// A damaged LP3.DAT (cut to half, random bytes, empty) reads as no page: it
// is kept as LP3.DAT.bad with one notice, and nothing is written in its
// place until a page is opened.
TEST_F(LastPageFileTest, ADamagedFileIsSetAsideOnce) {
  const std::string good = Field("..\\..\\ZenkUser\\zkpage9.ppg");
  for (const zktest::Damage damage : zktest::kEveryDamage) {
    SCOPED_TRACE(zktest::DamageName(damage));
    const std::string damaged = zktest::Damaged(good, damage);
    std::filesystem::remove(tree.Path("ZenkUser/LP3.DAT.bad"));
    tree.Write("ZenkUser/LP3.DAT", damaged);
    EXPECT_EQ(ReadLastPage(), "");
    const std::vector<std::string> notices = TakeDamagedFileNotices();
    EXPECT_TRUE(zktest::OneNoticeOf(notices, "..\\..\\ZenkUser\\LP3.DAT"));
    if (!notices.empty()) {
      EXPECT_NE(notices[0].find("已改用默认页面"), std::string::npos) << notices[0];
    }
    EXPECT_EQ(tree.Read("ZenkUser/LP3.DAT.bad"), damaged);
    EXPECT_FALSE(tree.Exists("ZenkUser/LP3.DAT"));
    // Read again: no file, no second notice.
    EXPECT_EQ(ReadLastPage(), "");
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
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

// The news types: the CSV fields of a branch, branches and types read from
// values, the filter words in NEWSTYPE.INI, the list of selected types and
// the moves of the type chooser.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "info/NewsTypes.h"
#include "info/SelNewsTypes.h"
#include "tests/support/ProgramTree.h"

namespace {

// Values of a table keyed "SECTION/KEY", cut as the file reader cuts.
NewsTypeValues Table(std::map<std::string, std::string> values) {
  // Returns a callable with the NewsTypeValues shape; the map is moved into the lambda, so the
  // table lives as long as the callable, and each lookup joins section and key as "SECTION/KEY".
  return [values = std::move(values)](const char *section, const char *key, size_t maxChars) {
    const auto found = values.find(std::string(section) + "/" + key);
    // A key not in the table reads as an empty string, which the readers under test treat as a
    // missing value.
    if (found == values.end()) return std::string();
    // Cutting to maxChars lets the cases check the limit the reader asks for; a 20-character value
    // asked for with maxChars 11 gives back its first 11 characters.
    return found->second.substr(0, maxChars);
  };
}

// Walks the fixed keyword slots in order and stops at the first one that begins with NUL, so any
// slot after an empty one is never reported.
std::vector<std::string> Keywords(const NewsBranch &branch) {
  std::vector<std::string> out;
  for (const auto &k : branch.keywords) {
    if (k[0] == '\0') break;
    out.emplace_back(k);
  }
  return out;
}

TEST(NewsTypesTest, NextCsvField) {
  // The consumed count takes in the comma that ends a field: "abc,def" stores "abc" and consumes
  // 4, while "abc" with no comma consumes 3. With size 5 the field keeps 4 bytes plus the NUL, yet
  // all 12 letters and the comma count as consumed, 13. With size 4 the two-byte pairs keep only
  // the first pair, because a second pair would leave no room for the NUL. Size 1 leaves room for
  // the NUL alone.
  const struct {
    const char *text;
    size_t size;
    const char *field;
    size_t consumed;
  } cases[] = {
      {"abc,def", 16, "abc", 4},
      {"abc", 16, "abc", 3},
      {",x", 16, "", 1},
      {"", 16, "", 0},
      {"abcdefghijkl,x", 5, "abcd", 13},  // cut, but the whole field consumed
      {"\xD6\xD0\xCE\xC4,x", 4, "\xD6\xD0", 5},  // never half a character
      {"a", 1, "", 1},
  };
  for (const auto &c : cases) {
    char dest[32];
    // Filling the buffer with 'z' first makes STREQ fail unless NextCsvField writes its own
    // terminator, even for an empty field.
    std::memset(dest, 'z', sizeof dest);
    EXPECT_EQ(NextCsvField(dest, c.size, c.text), c.consumed) << c.text;
    EXPECT_STREQ(dest, c.field) << c.text;
  }
}

TEST(NewsTypesTest, Branches) {
  std::string seventeen = "T";
  // The title is followed by 17 keywords, k1 to k17, one more than the slots hold.
  for (int i = 1; i <= 17; ++i) seventeen += ",k" + std::to_string(i);
  // A title is stored with one space on each side, so "Metals" becomes " Metals ", and a title of
  // ten characters keeps nine. ok is true only when at least one keyword follows the title, but
  // the title is stored either way, and an empty title leaves just the two spaces.
  const struct {
    const char *name;
    std::string value;
    bool ok;
    const char *title;
    std::vector<std::string> keywords;
  } cases[] = {
      {"title and keywords", "Metals,copper,zinc", true, " Metals ", {"copper", "zinc"}},
      {"ten-character title keeps nine", "ABCDEFGHIJ,k", true, " ABCDEFGHI ", {"k"}},
      {"an empty field ends the keywords", "T,k1,,k2", true, " T ", {"k1"}},
      {"keyword cut to 15", "T,1234567890123456789", true, " T ", {"123456789012345"}},
      {"at most 16 keywords", seventeen, true, " T ", {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9",
                                                        "k10", "k11", "k12", "k13", "k14", "k15", "k16"}},
      {"a trailing comma", "T,k1,", true, " T ", {"k1"}},
      {"title only", "T", false, " T ", {}},
      {"title and an empty field", "T,", false, " T ", {}},
      {"empty title", ",k1", false, "  ", {}},
      {"missing", "", false, "  ", {}},
  };
  for (const auto &c : cases) {
    NewsBranch branch;
    // The 'z' fill makes each case prove that the title and the first keyword slot are terminated
    // even when the read fails.
    std::memset(&branch, 'z', sizeof branch);
    // Type 3 with branch index 0 reads the key ID3_BRANCH1, the only key in the table, so the
    // index counts from 0 while the key counts from 1.
    EXPECT_EQ(ReadNewsBranch(&branch, 3, 0, Table({{"NEWSTYPE/ID3_BRANCH1", c.value}})), c.ok) << c.name;
    EXPECT_STREQ(branch.title, c.title) << c.name;
    EXPECT_EQ(Keywords(branch), c.keywords) << c.name;
  }
}

TEST(NewsTypesTest, Types) {
  // ID1 has four branch values, of which the third has no keyword; ID2 has BRANCH2 but no BRANCH1;
  // ID3's name is a run of two-byte pairs; ID4 has no value at all.
  const auto values = Table({{"NEWSTYPE/ID1", "Futures news"},
                             {"NEWSTYPE/ID1_BRANCH1", "Metal,copper"},
                             {"NEWSTYPE/ID1_BRANCH2", "Farm,soy,corn"},
                             {"NEWSTYPE/ID1_BRANCH3", "Broken"},
                             {"NEWSTYPE/ID1_BRANCH4", "After,x"},
                             {"NEWSTYPE/ID2", "NoBranch"},
                             {"NEWSTYPE/ID2_BRANCH2", "Second,only"},
                             {"NEWSTYPE/ID3", "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4"}});
  cls_msg_search record;
  ASSERT_TRUE(ReadNewsType(&record, 1, values));
  EXPECT_EQ(record.id, 1);
  // The name keeps 11 characters, so "Futures news" loses its last letter.
  EXPECT_STREQ(record.name, "Futures new");  // 11 characters
  EXPECT_STREQ(record.branches[0].title, " Metal ");
  EXPECT_EQ(Keywords(record.branches[1]), (std::vector<std::string>{"soy", "corn"}));
  // The first branch without a keyword clears its slot and ends the list, so BRANCH4 is never
  // stored although its value is well formed.
  EXPECT_STREQ(record.branches[2].title, "") << "the list ends at the first branch without keywords";
  EXPECT_EQ(Keywords(record.branches[2]), std::vector<std::string>{});

  ASSERT_TRUE(ReadNewsType(&record, 2, values));
  // Branches are read from BRANCH1 upward, so a type whose BRANCH1 is missing has an empty list
  // even with BRANCH2 present.
  EXPECT_STREQ(record.branches[0].title, "") << "branch 1 missing: no branches";
  ASSERT_TRUE(ReadNewsType(&record, 3, values));
  // The name is 12 bytes of two-byte pairs; with room for 11, the sixth pair would be split, so
  // only five pairs, 10 bytes, remain.
  EXPECT_EQ(std::strlen(record.name), 10u) << "cut before the character that would not fit";
  // A type whose ID key has no value reads as false.
  EXPECT_FALSE(ReadNewsType(&record, 4, values));

  // Sixteen branches fill every slot.
  std::map<std::string, std::string> many = {{"NEWSTYPE/ID5", "Many"}};
  // Twenty branch keys are offered, but slot 15 holds BRANCH16 and the rest have no slot.
  for (int b = 1; b <= 20; ++b) many["NEWSTYPE/ID5_BRANCH" + std::to_string(b)] = "B" + std::to_string(b) + ",k";
  ASSERT_TRUE(ReadNewsType(&record, 5, Table(many)));
  EXPECT_STREQ(record.branches[15].title, " B16 ");
}

// The text is four comma-separated signed 32-bit words; bit k of word w selects type 32*w + k + 1.
// Hence -2147483648, bit 31, gives type 32 in word 0 and type 128 in word 3, and "3,1,0,0" gives
// types 1, 2 and 33. In "5,x,1,1" the 5 sets bits 0 and 2, types 1 and 3, while the ones after x
// are ignored.
TEST(NewsTypesTest, FilterWords) {
  const struct {
    const char *text;
    std::vector<int> selected;
  } cases[] = {
      {"1,0,0,0", {1}},
      {"-2147483648,0,0,0", {32}},
      {"0,0,0,-2147483648", {128}},
      {"3,1,0,0", {1, 2, 33}},
      {"0,0,0,0", {}},
      {"", {}},
      {"5,x,1,1", {1, 3}},  // a broken number and those after it read as 0
  };
  for (const auto &c : cases) {
    const NewsTypeFilter filter = ParseNewsTypeFilter(c.text);
    std::vector<int> selected;
    // Probing 0 and 129 as well shows that no number outside 1 to 128 is ever selected.
    for (int n = 0; n <= 129; ++n) {
      if (filter.Selected(n)) selected.push_back(n);
    }
    EXPECT_EQ(selected, c.selected) << c.text;
  }
}

class NewsTypesFileTest : public ::testing::Test {
 protected:
  // Gives the program folder the code reads and writes, with files read back and written by path.
  ProgramTree tree_;
};

TEST_F(NewsTypesFileTest, FilterRoundTripAndSelectedList) {
  NewsTypeFilter filter;
  filter.Select(32, true);
  filter.Select(128, true);
  filter.Select(2, true);
  ASSERT_TRUE(WriteNewsTypeFilter(filter));
  // Types 2 and 32 set bits 1 and 31 of word 0, 2 - 2147483648 = -2147483646 as a signed word, and
  // type 128 sets bit 31 of word 3.
  EXPECT_NE(tree_.Read("Zenk/cfg/NEWSTYPE.INI").find("Filter=-2147483646,0,0,-2147483648"), std::string::npos);
  // Names are appended for the three selected types and for type 5, which is named but not
  // selected and so must stay out of the list.
  tree_.Write("Zenk/cfg/NEWSTYPE.INI", tree_.Read("Zenk/cfg/NEWSTYPE.INI") +
                                           "ID2=Two\nID2_BRANCH1=B,k\nID32=ThirtyTwo\nID128=Last\nID5=NotSelected\n");
  // SelectedNewsTypes reflects the file only after LoadSelectedNewsTypes has read it; here it
  // holds ids 2, 32 and 128 with their names and branches.
  LoadSelectedNewsTypes();
  const std::vector<cls_msg_search> &list = SelectedNewsTypes();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, 2);
  EXPECT_STREQ(list[0].branches[0].title, " B ");
  EXPECT_EQ(list[1].id, 32);
  EXPECT_EQ(list[2].id, 128);
  EXPECT_STREQ(list[2].name, "Last");

  // A missing file selects nothing.
  std::filesystem::remove(tree_.Path("Zenk/cfg/NEWSTYPE.INI"));
  LoadSelectedNewsTypes();
  EXPECT_TRUE(SelectedNewsTypes().empty());
  // With the file gone the filter reads as all zero.
  EXPECT_EQ(ReadNewsTypeFilter().words[0], 0u);
}

std::vector<int> IdsOf(const std::vector<NewsTypeChoice::Item> &items) {
  std::vector<int> ids;
  for (const auto &item : items) ids.push_back(item.id);
  return ids;
}

TEST(NewsTypeChoiceTest, ListsAndMoves) {
  NewsTypeChoice choice;
  // Filter 6 sets bits 1 and 2, types 2 and 3. Type 3 is named in both OEMNEWS and NEWSTYPE, and
  // type 7 only in OEMNEWS.
  choice.Load(Table({{"NEWSTYPE/Filter", "6,0,0,0"},  // types 2 and 3
                     {"OEMNEWS/ID3", "Oem three"},
                     {"OEMNEWS/ID7", "Oem seven"},
                     {"NEWSTYPE/ID1", "One"},
                     {"NEWSTYPE/ID2", "Two"},
                     {"NEWSTYPE/ID3", "Three"}}));
  // OEM names come first in each list, so the selected list is the OEM type 3, then types 2 and 3
  // from NEWSTYPE; the available list is OEM type 7, then type 1.
  EXPECT_EQ(IdsOf(choice.Selected()), (std::vector<int>{3, 2, 3}));  // OEM first; 3 named twice
  EXPECT_EQ(IdsOf(choice.Available()), (std::vector<int>{7, 1}));
  EXPECT_EQ(choice.Selected()[0].name, "Oem three");
  EXPECT_FALSE(choice.Changed());

  choice.SetSelectedCurrent(1);
  // Removing item 1 appends type 2 to the available list and moves the selected current item back
  // to the one before it, index 0.
  choice.Remove();  // Two goes to the end of the available list
  EXPECT_EQ(IdsOf(choice.Selected()), (std::vector<int>{3, 3}));
  EXPECT_EQ(IdsOf(choice.Available()), (std::vector<int>{7, 1, 2}));
  EXPECT_EQ(choice.SelectedCurrent(), 0);
  EXPECT_TRUE(choice.Changed());

  choice.SetAvailableCurrent(2);
  // Adding available item 2 appends type 2 to the selected list and moves the available current
  // item back to index 1.
  choice.Add();
  EXPECT_EQ(IdsOf(choice.Selected()), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(choice.AvailableCurrent(), 1);
  const NewsTypeFilter filter = choice.Filter();
  // Selected ids 3, 3 and 2 set bits 2 and 1; the repeated 3 sets the same bit again, giving 6.
  EXPECT_EQ(filter.words[0], 6u);

  // Moving from an empty list does nothing.
  NewsTypeChoice empty;
  // An empty table gives empty lists, so Add and Remove below have no current item to move.
  empty.Load(Table({}));
  empty.Add();
  empty.Remove();
  EXPECT_FALSE(empty.Changed());
  EXPECT_TRUE(empty.Selected().empty());
}

}  // namespace

namespace {

std::vector<std::string> ItemsOf(TXPListBox *list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->Items->Count; ++i) items.push_back(list->Items->Strings[i]);
  return items;
}

TEST(SelNewsTypesTest, FormListsAndMoves) {
  // Filter 2 sets bit 1, type 2, so "Two" is selected and the OEM type 9 leads the available list
  // ahead of the unselected named types 1 and 3.
  TSelNewsTypes dlg(nullptr, Table({{"NEWSTYPE/Filter", "2,0,0,0"},
                                    {"NEWSTYPE/ID1", "One"},
                                    {"NEWSTYPE/ID2", "Two"},
                                    {"NEWSTYPE/ID3", "Three"},
                                    {"OEMNEWS/ID9", "Oem"}}));
  EXPECT_EQ(std::string(dlg.Caption), "选择新闻类型");
  EXPECT_EQ(std::string(dlg.Label1->Caption), "已选择的类型:");
  EXPECT_EQ(std::string(dlg.Label2->Caption), "可供选择的类型:");
  EXPECT_EQ(std::string(dlg.Button1->Caption), "添加 <-");
  EXPECT_EQ(std::string(dlg.Button2->Caption), "删除 ->");
  // Button3 closes the dialog with mrOk and is the default button; Button4 closes with mrCancel.
  EXPECT_EQ(dlg.Button3->ModalResult, mrOk);
  EXPECT_TRUE(dlg.Button3->Default);
  EXPECT_EQ(dlg.Button4->ModalResult, mrCancel);
  EXPECT_EQ(ItemsOf(dlg.ListBox1), (std::vector<std::string>{"Two"}));
  EXPECT_EQ(ItemsOf(dlg.ListBox2), (std::vector<std::string>{"Oem", "One", "Three"}));
  // Each list starts with its first item current.
  EXPECT_EQ(dlg.ListBox1->ItemIndex, 0);
  EXPECT_EQ(dlg.ListBox2->ItemIndex, 0);
  EXPECT_FALSE(dlg.Changed());

  // The third available item over, by double click; the source's current
  // item becomes the one before it.
  dlg.ListBox2->ItemIndex = 2;
  // A double click on the available list moves its current item, "Three", to the end of the
  // selected list, and the source's current item becomes the one before it, index 1.
  dlg.ListBox2DblClick(nullptr);
  EXPECT_EQ(ItemsOf(dlg.ListBox1), (std::vector<std::string>{"Two", "Three"}));
  EXPECT_EQ(ItemsOf(dlg.ListBox2), (std::vector<std::string>{"Oem", "One"}));
  EXPECT_EQ(dlg.ListBox2->ItemIndex, 1);
  EXPECT_TRUE(dlg.Changed());
  // SelectedIds follows the order of the selected list, not the order of the ids.
  EXPECT_EQ(dlg.SelectedIds(), (std::vector<uint8_t>{2, 3}));

  // The first selected item back with the button.
  dlg.ListBox1->ItemIndex = 0;
  // Button2 moves the selected current item, "Two", back to the end of the available list.
  dlg.Button2->Click();
  EXPECT_EQ(ItemsOf(dlg.ListBox1), (std::vector<std::string>{"Three"}));
  EXPECT_EQ(ItemsOf(dlg.ListBox2), (std::vector<std::string>{"Oem", "One", "Two"}));
  EXPECT_EQ(dlg.SelectedIds(), (std::vector<uint8_t>{3}));
  // Only type 3 is left, bit 2, so the first filter word is 4.
  EXPECT_EQ(dlg.Choice().Filter().words[0], 4u);

  // Emptied lists: the moves do nothing.
  dlg.Button2->Click();
  // The first click took "Three" out; this one finds the selected list empty and changes nothing,
  // so all four names stay available.
  dlg.Button2->Click();
  EXPECT_TRUE(ItemsOf(dlg.ListBox1).empty());
  EXPECT_EQ(ItemsOf(dlg.ListBox2).size(), 4u);
}

}  // namespace

// The page manager headless: its form, management mode (refusals, deleting
// on Yes, moving entries) and save mode (the name checks).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/views/pagefile/PageTreeTest.h"
#include "views/pageindex/Pagemanager.h"

namespace {

using namespace pagefixture;

// Drives TPageMngr without showing it, over a five-entry table: the start page, a system page, two
// user pages whose files exist, and Default.ppg. Each test opens the dialog on the shared table,
// picks a mode, and sets the list selection or the edit text. It then clicks buttons directly and
// checks the recorded boxes, the table, the list items and the dialog's Changed, ModalResult and
// Result fields. Boxes are answered with IDYES unless a test sets answer, and the dialog is freed
// before the base fixture restores the user folder.
class PagemanagerTest : public PageTreeTest {
 protected:
  void SetUp() override {
    PageTreeTest::SetUp();
    answer = IDYES;
    PutPage(UserFile("zkpage0.ppg"), "甲");
    PutPage(UserFile("zkpage1.ppg"), "乙");
    table.Append("起始", CfgPath("derare0.diz"));
    table.Append("系统", CfgPath("zkpage0.ppg"));
    table.Append("甲", UserPath("zkpage0.ppg"));
    table.Append("乙", UserPath("zkpage1.ppg"));
    table.Append("默认", "..\\CFG\\Default.ppg");
  }
  void TearDown() override {
    dlg.reset();
    PageTreeTest::TearDown();
  }
  TPageMngr &Open() {
    // Each call builds a new dialog and drops any earlier one, so every case in a loop starts from
    // a fresh form.
    dlg = std::make_unique<TPageMngr>(nullptr, table);
    return *dlg;
  }
  TPageMngr &Manage(const std::string &current = "") {
    Open().PrepareManagementMode(current);
    return *dlg;
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < dlg->ListBox1->Items->Count; ++i) items.push_back(dlg->ListBox1->Items->Strings[i]);
    return items;
  }
  std::vector<std::string> TableNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.Count(); ++i) names.emplace_back(table[i].name);
    return names;
  }
  void Select(int index) { dlg->ListBox1->ItemIndex = index; }

  PageTable table;
  std::unique_ptr<TPageMngr> dlg;
};

TEST_F(PagemanagerTest, TheFormAsItIsBuilt) {
  TPageMngr &d = Open();
  EXPECT_EQ(std::string(d.Caption), "页面管理");
  EXPECT_EQ(d.ClientWidth, 307);
  EXPECT_EQ(d.ClientHeight, 225);
  EXPECT_EQ(d.Edit1->MaxLength, 10);
  EXPECT_EQ(d.Button1->Left, 166);
  EXPECT_EQ(std::string(d.Button1->Caption), "确定");
  EXPECT_EQ(d.Button1->ModalResult, mrOk);
  EXPECT_EQ(std::string(d.Button2->Caption), "取消");
  EXPECT_EQ(d.Button2->ModalResult, mrCancel);
  // Before a mode is chosen, the list already mirrors the table names, and nothing is marked
  // changed.
  EXPECT_EQ(Items(), TableNames());
  EXPECT_FALSE(d.Changed);
  EXPECT_STREQ(d.Result.name, "");
  EXPECT_STREQ(d.CurrentPath, "");
}

TEST_F(PagemanagerTest, ManagementMode) {
  TPageMngr &d = Manage(UserPath("zkpage1.ppg"));
  // Management mode moves the first button from 166 to 144 and turns it into a delete button that
  // leaves the dialog open (mrNone). It also makes the second button the default close button,
  // disables the edit field and shows the up button.
  EXPECT_EQ(d.Button1->Left, 144);
  EXPECT_EQ(std::string(d.Button1->Caption), "删除");
  EXPECT_EQ(d.Button1->ModalResult, mrNone);
  EXPECT_FALSE(d.Button1->Default);
  EXPECT_EQ(std::string(d.Button2->Caption), "关闭");
  EXPECT_TRUE(d.Button2->Default);
  EXPECT_FALSE(d.Edit1->Enabled);
  EXPECT_TRUE(d.XPButton1->Visible);
  EXPECT_STREQ(d.CurrentPath, UserPath("zkpage1.ppg").c_str());
}

TEST_F(PagemanagerTest, SystemPagesAndTheCurrentPageAreNotDeleted) {
  struct Case {
    int index;
    const char *text;
  };
  const Case cases[] = {
      {0, "不允许删除系统页面。  "},
      {1, "不允许删除系统页面。  "},
      {4, "不允许删除系统页面。  "},
      {3, "您不能删除当前正在使用的页面。  "},
  };
  // The current path differs in letter case from the table entry, yet entry 3 is still refused as
  // current, so the comparison ignores case. Entries 0, 1 and 4 are refused as system pages,
  // Default.ppg included.
  TPageMngr &d = Manage("..\\..\\ZENKUSER\\zkpage1.ppg");
  for (const Case &c : cases) {
    boxes.clear();
    Select(c.index);
    d.Button1->Click();
    ASSERT_EQ(boxes.size(), 1u) << c.index;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_ICONINFORMATION);
  }
  // None of the four refusals changes the table, the list or Changed, and none closes the dialog.
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(Items(), TableNames());
  EXPECT_FALSE(d.Changed);
  EXPECT_EQ(d.ModalResult, mrNone);
}

TEST_F(PagemanagerTest, AUserPageIsDeletedWithItsFileOnYes) {
  TPageMngr &d = Manage(UserPath("zkpage1.ppg"));
  // The first click is answered No: the confirm box shows, but the entry and its file stay. The
  // second click, answered Yes, removes both, and the dialog stays open.
  answer = IDNO;
  Select(2);
  d.Button1->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "确定删除页面 甲 吗？  ");
  EXPECT_EQ(boxes[0].caption, "确认");
  EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_ICONQUESTION | MB_YESNO);
  EXPECT_EQ(table.Count(), 5);
  EXPECT_TRUE(tree.Exists(UserFile("zkpage0.ppg")));
  EXPECT_FALSE(d.Changed);

  answer = IDYES;
  d.Button1->Click();
  EXPECT_EQ(TableNames(), (std::vector<std::string>{"起始", "系统", "乙", "默认"}));
  EXPECT_EQ(Items(), TableNames());
  EXPECT_FALSE(tree.Exists(UserFile("zkpage0.ppg")));
  EXPECT_TRUE(d.Changed);
  EXPECT_EQ(d.ModalResult, mrNone);
}

TEST_F(PagemanagerTest, DeletingWithoutASelectionDoesNothing) {
  TPageMngr &d = Manage();
  // With no selection, a delete click shows no box and removes nothing.
  Select(-1);
  d.Button1->Click();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(table.Count(), 5);
}

TEST_F(PagemanagerTest, MovingEntries) {
  struct Case {
    const char *what;
    int selected;
    bool up;
    std::vector<std::string> names;
    int selectedAfter;
    bool changed;
  };
  const std::vector<std::string> start = {"起始", "系统", "甲", "乙", "默认"};
  const Case cases[] = {
      {"up at the top", 0, true, start, 0, false},
      {"down at the bottom", 4, false, start, 4, false},
      {"nothing selected, up", -1, true, start, -1, false},
      {"nothing selected, down", -1, false, start, -1, false},
      {"up", 3, true, {"起始", "系统", "乙", "甲", "默认"}, 2, true},
      {"down", 0, false, {"系统", "起始", "甲", "乙", "默认"}, 1, true},
  };
  // Each case starts from a fresh five-entry table and a new dialog, so no case sees another's
  // move. Moving up at the top, down at the bottom or with nothing selected changes nothing. A
  // real move swaps the entry with its neighbour and the selection follows it: up from 3 leaves
  // the selection at 2.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PageTable fresh;
    for (int i = 0; i < 5; ++i) fresh.Append(start[static_cast<size_t>(i)], "p" + std::to_string(i));
    table = fresh;
    TPageMngr &d = Manage();
    Select(c.selected);
    (c.up ? d.XPButton1 : d.XPButton2)->Click();
    EXPECT_EQ(TableNames(), c.names);
    EXPECT_EQ(Items(), c.names);
    EXPECT_EQ(d.ListBox1->ItemIndex, c.selectedAfter);
    EXPECT_EQ(d.Changed, c.changed);
  }
}

TEST_F(PagemanagerTest, SaveModeRefusesAnEmptyOrATakenName) {
  TPageMngr &d = Open();
  d.PrepareSaveMode();
  EXPECT_FALSE(d.XPButton1->Visible);
  EXPECT_FALSE(d.XPButton2->Visible);
  struct Case {
    const char *name;
    const char *text;  // nullptr: accepted
    const char *caption;
    UINT icon;
  };
  // An empty name and a name already in the table are refused with boxes, and ModalResult stays
  // mrNone. A name with a trailing space differs from the existing entry and is accepted, which
  // sets mrOk and Result.name.
  const Case cases[] = {
      {"", "请指定页面文件的名称。  ", "未命名", MB_ICONWARNING},
      {"乙", "同名页面已存在，请使用其它名称。  ", "提示", MB_ICONINFORMATION},
      {"起始 ", nullptr, nullptr, 0},  // names compare exactly
      {"丙", nullptr, nullptr, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    // ModalResult is reset each round, because an accepted name sets mrOk and that would hide a
    // later refusal.
    d.ModalResult = mrNone;
    d.Edit1->Text = c.name;
    d.Button1->Click();
    if (c.text == nullptr) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(d.ModalResult, mrOk);
      EXPECT_STREQ(d.Result.name, c.name);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].type, MB_TOPMOST | c.icon);
      EXPECT_EQ(d.ModalResult, mrNone);
    }
  }
  // Save mode only fills in the name: the path stays empty and the table keeps its five entries.
  EXPECT_STREQ(d.Result.path, "");
  EXPECT_EQ(table.Count(), 5);
}

TEST_F(PagemanagerTest, ClickingAnEntryPutsItsNameInTheField) {
  TPageMngr &d = Open();
  Select(3);
  // The click handler is called directly and copies the selected entry's name into the edit field.
  d.ListBox1Click(d.ListBox1);
  EXPECT_EQ(std::string(d.Edit1->Text), "乙");
}

TEST_F(PagemanagerTest, SaveModeEndsTheModalLoopOnlyWithAFreeName) {
  TPageMngr &d = Open();
  d.PrepareSaveMode();
  dialogtest::LaterActions later(WM_USER + 77);
  // Two actions are posted to the dialog's window, and its modal loop runs them. The first tries a
  // taken name, is refused, and the loop goes on. The second gives a free name, which ends
  // ShowModal with mrOk. The single recorded box shows that only the first was refused.
  later.Post(d.Handle, [&] {
    d.Edit1->Text = "甲";
    d.Button1->Click();
  });
  later.Post(d.Handle, [&] {
    d.Edit1->Text = "新";
    d.Button1->Click();
  });
  EXPECT_EQ(d.ShowModal(), mrOk);
  EXPECT_STREQ(d.Result.name, "新");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "同名页面已存在，请使用其它名称。  ");
}

}  // namespace

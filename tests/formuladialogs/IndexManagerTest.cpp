// The indicator manager over a real formula store in a program tree of its
// own: the lists, new indicators and where they go, the questions before a
// change, the 2125 notices only when a change matters to charts, deletions,
// groups (其它 made when needed and kept when deleted with indicators), the
// background save, and export and import through the file dialogs.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/dialogs/Indexmanager/Indexmanager.h"
#include "formula/dialogs/ModalDialogFlag.h"
#include "formula/store/IndexExport.h"
#include "formula/store/IndexExportFormat.h"
#include "tests/formuladialogs/FormulaDialogSupport.h"

namespace formuladialogs {
namespace {

using storetest::MakeGroup;

// The names of a group's indicators in list order.
std::vector<std::string> Names(const CZkIndexGroup *group) {
  // Walks the group's singly linked indicator list through next; a null group yields an empty
  // vector rather than a crash, so a missing group compares unequal to any expected list of names.
  std::vector<std::string> out;
  for (const CZkIndex *i = group != nullptr ? group->indexes : nullptr; i != nullptr; i = i->next) out.push_back(i->name);
  return out;
}

std::vector<std::string> GroupNames(const CZkIndexManager &store) {
  std::vector<std::string> out;
  // Groups come out in the store's own link order, so the tests can check where a group was
  // appended, e.g. a newly made 其它 at the end.
  for (const CZkIndexGroup *g = store.groups; g != nullptr; g = g->next) out.push_back(g->name);
  return out;
}

// The texts of the tree: "group" for a top node, "  child" for its children.
std::vector<std::string> TreeTexts(TTreeView *tree) {
  // Only level 0 gets no indent; any deeper node gets two spaces. NodeWithText therefore matches
  // the bare text, without this indent.
  std::vector<std::string> out;
  for (TTreeNode *n = tree->Items->GetFirstNode(); n != nullptr; n = n->GetNext())
    out.push_back((n->Level == 0 ? "" : "  ") + Str(n->Text));
  return out;
}

std::vector<std::string> ListTexts(TListBox *list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->Items->Count; ++i) out.push_back(Str(list->Items->Strings[i]));
  return out;
}

TTreeNode *NodeWithText(TTreeView *tree, const std::string &text) {
  // GetNext walks the tree depth first, so the first node in display order with exactly this text
  // wins; null when none matches.
  for (TTreeNode *n = tree->Items->GetFirstNode(); n != nullptr; n = n->GetNext())
    if (Str(n->Text) == text) return n;
  return nullptr;
}

// Each item is selected or deselected by the text before its first space, so "OBV OBV说明" matches
// "OBV". An item text without a space is compared whole, because substr with npos takes all of it.
void SelectInList(TListBox *list, const std::vector<std::string> &names) {
  for (int i = 0; i < list->Items->Count; ++i) {
    const std::string text = Str(list->Items->Strings[i]);
    const std::string name = text.substr(0, text.find(' '));
    const bool wanted = std::find(names.begin(), names.end(), name) != names.end();
    list->Selected[i] = wanted;
    // ItemIndex ends on the last wanted item in list order, and stays where it was if nothing
    // matched.
    if (wanted) list->ItemIndex = i;
  }
}

class IndexManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three groups with eight indicators make eleven tree nodes: system ones in 趋势, one system and
    // one user indicator in 成交量, and in 自编 a plain user indicator and two protected ones that
    // share the lock text "Secret".
    CZkIndexGroup *trend = MakeGroup("趋势");
    trend->AddIndex(MakeIndicator("K", "K1:C;", kIndexSystem | 2, {}));
    trend->AddIndex(MakeIndicator("MA", "M1:MA(C,N);", kIndexSystem | 1, {{"N", 1, 100, 5}}));
    trend->AddIndex(MakeIndicator("JZBD", "J:C;", kIndexSystem, {}));
    store.AddGroup(trend);
    CZkIndexGroup *volume = MakeGroup("成交量");
    volume->AddIndex(MakeIndicator("VOL", "V:VOL;", kIndexSystem, {}));
    volume->AddIndex(MakeIndicator("OBV", "O:SUM(V,N);", 0, {{"N", 1, 50, 10}}));
    store.AddGroup(volume);
    CZkIndexGroup *own = MakeGroup("自编");
    own->AddIndex(MakeIndicator("MYA", "A:C*N;", 0, {{"N", 1, 100, 2}}));
    own->AddIndex(MakeIndicator("锁一", "X:C+N;", kIndexProtected, {{"N", 1, 9, 1}}, "Secret"));
    own->AddIndex(MakeIndicator("锁二", "Y:C-N;", kIndexProtected, {{"N", 1, 9, 1}}, "Secret"));
    store.AddGroup(own);

    // The hooks route the dialog's outward calls to the fixture. The editor hook records its owner
    // and the loaded indicator's name, empty for a new one, and answers false while editor is
    // unset. The right and notice-window hooks return the fixture's fields.
    IndexManagerHooks &hooks = GetIndexManagerHooks();
    hooks.editIndex = [this](TComponent *owner, const CZkIndex *loaded, CZkIndex &edited) {
      editorOwners.push_back(owner);
      editorLoaded.push_back(loaded != nullptr ? loaded->name : "");
      if (!editor) return false;
      return editor(edited);
    };
    hooks.hasIndexRight = [this] { return right; };
    hooks.notifyWindow = [this] { return notices.Handle(); };
    // As the callers do: the store's lock for the dialogs' whole life, so
    // that a background save waits for it.
    store.Lock();
    // Marks the lock as held so ReleaseStore unlocks exactly once, whether a test calls it or
    // TearDown does.
    locked_ = true;
  }
  void TearDown() override {
    // The dialog goes first while the store is still locked. The hooks are reset before the
    // unlock. The unlock must precede WaitForSave, because the background save waits for this
    // lock.
    dialog.reset();
    Application->ProcessMessages();
    later.Stop();
    GetIndexManagerHooks() = IndexManagerHooks{};
    ReleaseStore();
    store.WaitForSave();
  }
  void ReleaseStore() {
    // Idempotent: a second call does nothing, so a test that already released the store does not
    // unlock it twice in TearDown.
    if (locked_) store.Unlock();
    locked_ = false;
  }

  TIndexManagerDlg *Open() {
    // The new dialog is made before the old one is released by the assignment, so loops that
    // reopen the dialog always get a fresh one over the same store.
    dialog = std::make_unique<TIndexManagerDlg>(nullptr, store);
    return dialog.get();
  }
  // A new indicator as the editor gives it.
  static std::function<bool(CZkIndex &)> Gives(const char *name, uint32_t flags, const char *password = "") {
    // Captures the two pointers, so the strings behind name and password must outlive the editor
    // call. The new indicator has no parameters and the formula "Z:C;"; Assign copies it into the
    // edited one, and the temporary is freed.
    return [=](CZkIndex &edited) {
      std::unique_ptr<CZkIndex> made(MakeIndicator(name, "Z:C;", flags, {}, password));
      edited.Assign(*made);
      return true;
    };
  }
  void SelectTab(int tab) {
    // Setting TabIndex is followed by an explicit call to the change handler, which the tests rely
    // on to switch which list is visible.
    dialog->TabControl1->TabIndex = tab;
    dialog->TabControl1Change(nullptr);
  }
  // Runs the action on the input box the manager shows next.
  void AnswerInput(std::function<void(TInputTextDlg *)> action) {
    // The action runs from the input box's modal loop through the posted kRunAction message.
    // Actions posted in a row answer the successive boxes the manager shows. A failed ASSERT only
    // leaves the lambda.
    later.Post(nullptr, [this, action] {
      TInputTextDlg *input = ShownInput(dialog.get());
      ASSERT_NE(input, nullptr);
      action(input);
    });
  }
  static void Type(TInputTextDlg *input, const char *text, bool ok = true) {
    input->Edit1->Text = text;
    // Setting ModalResult ends the input box's modal loop, so control returns to the manager's
    // handler.
    input->ModalResult = ok ? mrOk : mrCancel;
  }

  // The tree is declared before the store, so the program tree and its Setting.ini exist when the
  // store is built and remain until after it is destroyed.
  FormulaTree tree;
  CZkIndexManager store;
  std::unique_ptr<TIndexManagerDlg> dialog;
  // Unset means the editor hook reports a closed editor.
  std::function<bool(CZkIndex &)> editor;
  std::vector<TComponent *> editorOwners;
  std::vector<std::string> editorLoaded;
  // What the hasIndexRight hook answers; cases set it before opening the dialog.
  bool right = false;
  bool locked_ = false;
  // These replace the notice target, the message box sink and the file chooser for the fixture's
  // whole life; each restores the previous sink on destruction.
  NoticeWindow notices;
  ScriptedBoxes boxes;
  ScriptedChooser chooser;
  dialogtest::LaterActions later{kRunAction};
};

// ------------------------------------------------------------------ the lists

TEST_F(IndexManagerTest, TheTreeAndListsShowTheStoreWithNameAndDescription) {
  TIndexManagerDlg *d = Open();
  EXPECT_EQ(Str(d->Caption), "指标管理");
  // A fixed client width of 407 pins the form's layout.
  EXPECT_EQ(d->ClientWidth(), 407);
  EXPECT_EQ(Str(d->N1->Caption), "分组管理(&G)");
  EXPECT_EQ(Str(d->O1->Caption), "导出(&O)");
  EXPECT_EQ(TreeTexts(d->TreeView1),
            (std::vector<std::string>{"趋势", "  K K说明", "  MA MA说明", "  JZBD JZBD说明", "成交量", "  VOL VOL说明",
                                      "  OBV OBV说明", "自编", "  MYA MYA说明", "  锁一 锁一说明", "  锁二 锁二说明"}));
  // ListBox1 lists all eight indicators, while ListBox2 lists only the four that are not system
  // ones.
  EXPECT_EQ(d->ListBox1->Items->Count, 8);
  EXPECT_EQ(ListTexts(d->ListBox2), (std::vector<std::string>{"MYA MYA说明", "OBV OBV说明", "锁二 锁二说明",
                                                              "锁一 锁一说明"}));  // sorted, user's only
  EXPECT_EQ(d->ListBox1->ItemIndex, 0);
  EXPECT_TRUE(d->TreeView1->Visible());
  EXPECT_FALSE(d->ListBox1->Visible());
  EXPECT_FALSE(d->FModified);

  // The memo follows the current indicator: none for a group node.
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "MA MA说明");
  EXPECT_EQ(Str(d->Memo1->Text), "MA的用法");
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "趋势");
  EXPECT_EQ(Str(d->Memo1->Text), "");
  SelectTab(2);
  EXPECT_TRUE(d->ListBox2->Visible());
  EXPECT_FALSE(d->TreeView1->Visible());
  EXPECT_EQ(d->CurrentIndex(), nullptr);  // the item index alone is no choice
  // The list's click handler is called by hand after selecting, because only a selected item
  // counts as a choice.
  SelectInList(d->ListBox2, {"OBV"});
  d->ListBox2Click(nullptr);
  EXPECT_EQ(Str(d->Memo1->Text), "OBV的用法");
}

// ------------------------------------------------------------------ new indicators

TEST_F(IndexManagerTest, ANewIndicatorGoesToTheChosenGroupOrToOther) {
  struct Case {
    const char *what;
    int tab;
    const char *node;  // tree node selected first, "" none
    bool admin;
    const char *group;
  };
  // The new indicator lands in the selected group, in the selected indicator's group, or in 其它
  // when there is no node or the tab is not the tree. 其它 is used for the administrator on tab 自编
  // as well.
  const Case cases[] = {
      {"no node", 0, "", false, "其它"},
      {"group node", 0, "成交量", false, "成交量"},
      {"indicator node: its group", 0, "  MA MA说明", false, "趋势"},
      {"tab 全部", 1, "成交量", false, "其它"},
      {"tab 自编, administrator", 2, "", true, "其它"},
  };
  // All cases share one store, so 其它 made by the first case must be reused later; the count after
  // the loop checks that only one exists.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tree.SetIndexAdmin(c.admin);
    TIndexManagerDlg *d = Open();
    if (c.node[0] != '\0') {
      // Table entries written with the tree's two-space indent are stripped, because NodeWithText
      // compares the node text without it.
      const std::string text = c.node[0] == ' ' ? std::string(c.node + 2) : std::string(c.node);
      d->TreeView1->Selected = NodeWithText(d->TreeView1, text);
    }
    SelectTab(c.tab);
    // The case's position makes a unique name per case, from NEW0 up to NEW4.
    const std::string name = std::string("NEW") + std::to_string(&c - cases);
    // The editor asks for a protected indicator with a lock text; the administrator's result must
    // come out system and unprotected regardless.
    editor = Gives(name.c_str(), kIndexProtected, "pw");
    d->Button3Click(nullptr);
    ASSERT_EQ(editorLoaded.back(), "");  // a new one: nothing loaded
    EXPECT_EQ(editorOwners.back(), d);
    CZkIndex *made = store.FindIndex(name.c_str());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Names(store.FindGroup(c.group)).back(), name);
    EXPECT_EQ(GroupNames(store).back(), "其它");  // made at the end when first needed
    // The administrator's new indicators are system ones, never protected.
    EXPECT_EQ((made->flags & kIndexSystem) != 0, c.admin);
    EXPECT_EQ((made->flags & kIndexProtected) != 0, !c.admin);
    TTreeNode *node = NodeWithText(d->TreeView1, name);  // the name alone until the next fill
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Str(node->Parent->Text), c.group);
    EXPECT_GE(d->ListBox1->Items->IndexOf(name.c_str()), 0);
    // ListBox2 holds the user's indicators only, so the administrator's new system indicator is
    // absent from it.
    EXPECT_EQ(d->ListBox2->Items->IndexOf(name.c_str()) >= 0, !c.admin);
    EXPECT_TRUE(d->FModified);
    // Adding an indicator posts no notice to charts.
    EXPECT_TRUE(notices.Take().empty());
  }
  const std::vector<std::string> groups = GroupNames(store);
  EXPECT_EQ(std::count(groups.begin(), groups.end(), "其它"), 1);
}

TEST_F(IndexManagerTest, AnEditorClosedWithoutOkAddsNothing) {
  TIndexManagerDlg *d = Open();
  editor = [](CZkIndex &) { return false; };
  d->Button3Click(nullptr);
  // No OK from the editor means no 其它 group is created and nothing is marked modified.
  EXPECT_EQ(store.FindGroup("其它"), nullptr);
  EXPECT_FALSE(d->FModified);
}

// ------------------------------------------------------------------ changes

TEST_F(IndexManagerTest, RefusedChangesOpenNoEditor) {
  struct Case {
    const char *what;
    const char *name;
    bool right;
    std::vector<int> answers;
    std::vector<std::string> boxes;
    bool edited;
  };
  // K is refused outright, and JZBD needs the right. With the right, or for MA, the
  // system-indicator question comes first, and only Yes opens the editor. A user indicator such as
  // OBV opens the editor with no box at all.
  const std::vector<Case> cases = {
      {"K", "K", false, {}, {"指标 K 不可修改。  "}, false},
      {"JZBD without the right", "JZBD", false, {}, {"您没有使用此指标的权限。  "}, false},
      {"JZBD with it: the system question, No", "JZBD", true, {IDNO},
       {"确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  "}, false},
      {"system indicator, Yes", "MA", false, {IDYES},
       {"确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  "}, true},
      {"user indicator: no question", "OBV", false, {}, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    right = c.right;
    TIndexManagerDlg *d = Open();
    // The first node is selected as a fallback; the loop then selects the indicator node whose
    // Data is the stored indicator of this case.
    d->TreeView1->Selected = d->TreeView1->Items->GetFirstNode();
    for (TTreeNode *n = d->TreeView1->Items->GetFirstNode(); n != nullptr; n = n->GetNext())
      if (n->Level == 1 && static_cast<CZkIndex *>(n->Data) == store.FindIndex(c.name)) d->TreeView1->Selected = n;
    // The recorders are reset for each case, so boxes and editor calls are counted per case only.
    boxes.boxes.clear();
    boxes.answers.assign(c.answers.begin(), c.answers.end());
    editorLoaded.clear();
    editor = [](CZkIndex &) { return true; };
    d->Button4Click(nullptr);
    EXPECT_EQ(boxes.Texts(), c.boxes);
    EXPECT_EQ(editorLoaded.size(), c.edited ? 1u : 0u);
    if (c.edited) {
      EXPECT_EQ(editorLoaded[0], c.name);
    }
    // The editor always returns true here, so the dialog is modified exactly when the editor
    // opened.
    EXPECT_EQ(d->FModified, c.edited);
  }
}

TEST_F(IndexManagerTest, AProtectedIndicatorIsAskedForUntilItsLockTextMatches) {
  TIndexManagerDlg *d = Open();
  SelectTab(2);
  SelectInList(d->ListBox2, {"锁一"});
  editor = [](CZkIndex &) { return true; };
  std::string prompt;
  char passwordChar = 0;
  // The first answer is wrong, so the manager must ask again. The second differs from "Secret"
  // only in case and is accepted.
  AnswerInput([&](TInputTextDlg *input) {
    prompt = Str(input->Caption) + "|" + Str(input->Label1->Caption);
    passwordChar = input->Edit1->PasswordChar;
    Type(input, "wrong");
  });
  AnswerInput([](TInputTextDlg *input) { Type(input, "SECRET"); });  // without regard to case
  d->Button4Click(nullptr);
  EXPECT_EQ(prompt, "输入密码|请输入指标公式的密码:");
  EXPECT_EQ(passwordChar, '*');
  EXPECT_EQ(editorLoaded, (std::vector<std::string>{"锁一"}));
  // After the prompt the entry field is emptied, so a typed lock text is not left for the next
  // prompt.
  EXPECT_EQ(Str(d->InputDialog()->Edit1->Text), "");  // the typed text does not stay

  // Cancel stops before the editor.
  later.Clear();
  // The prompt is cancelled, so the editor is not opened: its load count stays at one.
  AnswerInput([](TInputTextDlg *input) { Type(input, "Secret", false); });
  d->Button4Click(nullptr);
  EXPECT_EQ(editorLoaded.size(), 1u);
}

TEST_F(IndexManagerTest, OnlyChangesThatMatterToChartsPostANotice) {
  struct Case {
    const char *what;
    std::function<void(CZkIndex &)> change;
    bool notice;
  };
  // Description, usage and a formula differing only in case post no notice. Parameter defaults or
  // count, the formula, the kind and the relative flag each post one.
  const std::vector<Case> cases = {
      {"description and usage", [](CZkIndex &e) { std::strcpy(e.description, "新说明"); e.SetUsageText("新用法"); },
       false},
      {"formula text in other case", [](CZkIndex &e) { e.SetFormulaText("m1:ma(c,n);"); }, false},
      {"a parameter's default", [](CZkIndex &e) { e.params[0].defaultValue = 7; }, true},
      {"a second parameter", [](CZkIndex &e) { e.paramCount = 2; }, true},
      {"the formula", [](CZkIndex &e) { e.SetFormulaText("M1:MA(C,N)*2;"); }, true},
      {"the kind", [](CZkIndex &e) { e.flags = (e.flags & ~kIndexKindMask) | 0; }, true},
      {"an overlay's relative flag", [](CZkIndex &e) { e.flags |= kIndexRelative; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TIndexManagerDlg *d = Open();
    // The pointer and its successor are kept to prove the edit is written into the same node
    // without relinking it.
    CZkIndex *stored = store.FindIndex("MA");
    CZkIndex *after = stored->next;
    d->TreeView1->Selected = NodeWithText(d->TreeView1, "MA MA说明");
    boxes.answers = {IDYES};  // the system question
    editor = [&](CZkIndex &edited) {
      c.change(edited);
      return true;
    };
    d->Button4Click(nullptr);
    EXPECT_TRUE(d->FModified);
    EXPECT_EQ(store.FindIndex("MA"), stored);  // changed in place, at its place
    EXPECT_EQ(stored->next, after);
    EXPECT_EQ(Str(d->TreeView1->Selected()->Text), "MA MA说明");  // old texts until the next fill
    // Take dispatches queued messages while flagged as pumping, so a notice arriving there counts
    // as posted, not sent.
    const std::vector<NoticeWindow::Notice> got = notices.Take();
    ASSERT_EQ(got.size(), c.notice ? 1u : 0u);
    if (c.notice) {
      EXPECT_EQ(got[0].name, "MA");
      EXPECT_FALSE(got[0].sent);  // posted
    }
    // Put the store's MA back for the next case.
    std::unique_ptr<CZkIndex> fresh(MakeIndicator("MA", "M1:MA(C,N);", kIndexSystem | 1, {{"N", 1, 100, 5}}));
    // Assign restores MA in place, so the next case starts from the same indicator at the same
    // address.
    stored->Assign(*fresh);
  }
}

// ------------------------------------------------------------------ deletions

TEST_F(IndexManagerTest, DeletingListItemsSkipsVolOnceAndSendsANoticeForEachOther) {
  TIndexManagerDlg *d = Open();
  SelectTab(1);
  // Two of the four selected indicators cannot be deleted. One confirmation covers all four, and
  // each refused one gets its own box, once.
  SelectInList(d->ListBox1, {"VOL", "OBV", "MYA", "K"});
  boxes.answers = {IDYES};
  d->Button5Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"确实要删除选中的指标吗？  ", "指标 K 不可删除。  ",
                                                      "指标 VOL 不可删除。  "}));
  const std::vector<NoticeWindow::Notice> got = notices.Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "MYA");
  // MYA's notice was sent, so it was handled before the indicator was freed; OBV's is only checked
  // by name.
  EXPECT_TRUE(got[0].sent);  // handled before the indicator went
  EXPECT_EQ(got[1].name, "OBV");
  EXPECT_EQ(store.FindIndex("OBV"), nullptr);
  EXPECT_EQ(Names(store.FindGroup("成交量")), (std::vector<std::string>{"VOL"}));
  EXPECT_EQ(store.FindGroup("成交量")->count, 1);
  EXPECT_EQ(store.FindGroup("自编")->count, 2);
  // Both lists and the group counts drop by the two deleted indicators: ListBox1 from 8 to 6,
  // ListBox2 from 4 to 2.
  EXPECT_EQ(d->ListBox1->Items->Count, 6);
  EXPECT_EQ(d->ListBox2->Items->Count, 2);
  EXPECT_EQ(NodeWithText(d->TreeView1, "OBV OBV说明"), nullptr);
  EXPECT_TRUE(d->FModified);
}

TEST_F(IndexManagerTest, DeletingFromTheTreeAsksByNameAndNothingChosenIsTold) {
  TIndexManagerDlg *d = Open();
  // Neither no selection nor a group node counts as a chosen indicator; both get the same box.
  d->Button5Click(nullptr);
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "自编");
  d->Button5Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请先选中要删除的指标。  ", "请先选中要删除的指标。  "}));
  boxes.boxes.clear();
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "MYA MYA说明");
  // No keeps the indicator. Yes then deletes it, clears the tree selection and lowers the group
  // count from 3 to 2.
  boxes.answers = {IDNO};
  d->Button5Click(nullptr);
  EXPECT_NE(store.FindIndex("MYA"), nullptr);
  boxes.answers = {IDYES};
  d->Button5Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"确实要删除指标 MYA 吗？  ", "确实要删除指标 MYA 吗？  "}));
  EXPECT_EQ(store.FindIndex("MYA"), nullptr);
  EXPECT_EQ(d->TreeView1->Selected(), nullptr);
  EXPECT_EQ(Names(store.FindGroup("自编")), (std::vector<std::string>{"锁一", "锁二"}));
  EXPECT_EQ(store.FindGroup("自编")->count, 2);
}

// ------------------------------------------------------------------ groups

TEST_F(IndexManagerTest, DeletingAGroupMovesItsIndicatorsInOrderToTheEndOfOther) {
  for (bool otherExists : {false, true}) {
    SCOPED_TRACE(otherExists);
    // Each round starts from a cleared store holding 自编, optionally a 其它 with OLD, and then 末组.
    store.Clear();
    CZkIndexGroup *own = MakeGroup("自编");
    own->AddIndex(MakeIndicator("MYA", "A:C;", 0, {}));
    own->AddIndex(MakeIndicator("MYB", "B:C;", 0, {}));
    store.AddGroup(own);
    if (otherExists) {
      CZkIndexGroup *other = MakeGroup("其它");
      other->AddIndex(MakeIndicator("OLD", "O:C;", 0, {}));
      store.AddGroup(other);
    }
    store.AddGroup(MakeGroup("末组"));
    TIndexManagerDlg *d = Open();
    // An indicator node stands for its group, so D1Click deletes 自编 itself.
    d->TreeView1->Selected = NodeWithText(d->TreeView1, "MYB MYB说明");  // stands for its group
    boxes.boxes.clear();
    boxes.answers = {IDYES};
    d->D1Click(nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "确定要删除指标组“自编”吗？\r\n\r\n删除后，其中的指标将被移至“其它”组中。");
    const std::vector<std::string> moved =
        otherExists ? std::vector<std::string>{"OLD", "MYA", "MYB"} : std::vector<std::string>{"MYA", "MYB"};
    EXPECT_EQ(Names(store.FindGroup("其它")), moved);
    EXPECT_EQ(store.FindGroup("其它")->count, static_cast<int>(moved.size()));
    EXPECT_EQ(GroupNames(store), otherExists ? (std::vector<std::string>{"其它", "末组"})
                                             : (std::vector<std::string>{"末组", "其它"}));
    EXPECT_EQ(NodeWithText(d->TreeView1, "自编"), nullptr);
    EXPECT_EQ(NodeWithText(d->TreeView1, "MYB MYB说明"), nullptr);
    TTreeNode *node = NodeWithText(d->TreeView1, "MYB");  // the name alone
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Str(node->Parent->Text), "其它");
    // The lists still hold the moved indicators with their descriptions, while the tree's new
    // nodes show the name alone.
    EXPECT_GE(d->ListBox1->Items->IndexOf("MYB MYB说明"), 0);  // the lists keep them
    EXPECT_TRUE(d->FModified);
    // The dialog is destroyed before the next round clears the store it shows.
    dialog.reset();
  }
}

TEST_F(IndexManagerTest, OtherIsKeptUnlessAdministratorAndThenItsIndicatorsGoToANewOther) {
  CZkIndexGroup *other = MakeGroup("其它");
  other->AddIndex(MakeIndicator("OLD", "O:C;", 0, {}));
  other->AddIndex(MakeIndicator("OLD2", "O:C;", 0, {}));
  // Appended after SetUp's three groups, the order is 趋势, 成交量, 自编, 其它, 末组.
  store.AddGroup(other);
  store.AddGroup(MakeGroup("末组"));
  TIndexManagerDlg *d = Open();
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "其它");
  d->D1Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"分组“其它”不可删除。  "}));
  EXPECT_EQ(boxes.boxes[0].caption, "错误");

  // Administrator rights are read from Setting.ini at the click, so the same dialog now may delete
  // 其它.
  tree.SetIndexAdmin(true);
  boxes.answers = {IDYES};
  d->D1Click(nullptr);
  // The indicators of the deleted 其它 go to a new 其它 made at the end, in their old order.
  EXPECT_EQ(GroupNames(store), (std::vector<std::string>{"趋势", "成交量", "自编", "末组", "其它"}));
  EXPECT_EQ(Names(store.FindGroup("其它")), (std::vector<std::string>{"OLD", "OLD2"}));
  EXPECT_EQ(store.FindGroup("其它")->count, 2);
  TTreeNode *last = d->TreeView1->Items->GetFirstNode();
  while (last->getNextSibling() != nullptr) last = last->getNextSibling();
  EXPECT_EQ(Str(last->Text), "其它");
  EXPECT_EQ(last->Count, 2);
  // 5 groups plus the 8 indicators of SetUp and OLD and OLD2 give 15 nodes.
  EXPECT_EQ(d->TreeView1->Items->Count, 15);  // 5 groups, 10 indicators
}

TEST_F(IndexManagerTest, ANewGroupNeedsAFreeNameAndMayBeEmpty) {
  TIndexManagerDlg *d = Open();
  SelectTab(1);
  std::string asked;
  AnswerInput([&](TInputTextDlg *input) {
    asked = Str(input->Caption) + "|" + Str(input->Label1->Caption);
    // A taken name gets a box and the prompt again, with the rejected text left in the entry
    // field.
    Type(input, "成交量");
  });
  AnswerInput([](TInputTextDlg *input) {
    EXPECT_EQ(Str(input->Edit1->Text), "成交量");  // as the user left it
    Type(input, "我的");
  });
  d->C1Click(nullptr);
  // Making a group switches to the tree tab and selects the new group there.
  EXPECT_EQ(d->TabControl1->TabIndex(), 0);
  EXPECT_EQ(asked, "新建指标分组|请输入指标分组名称:");
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"同名的指标分组已经存在。  "}));
  EXPECT_EQ(GroupNames(store).back(), "我的");
  EXPECT_EQ(Str(d->TreeView1->Selected()->Text), "我的");

  later.Clear();
  // An empty name is accepted and makes a group named "".
  AnswerInput([](TInputTextDlg *input) { Type(input, ""); });
  d->C1Click(nullptr);
  EXPECT_EQ(GroupNames(store).back(), "");
  later.Clear();
  AnswerInput([](TInputTextDlg *input) { Type(input, "取消的", false); });
  d->C1Click(nullptr);
  // Cancel adds nothing: the three groups of SetUp, 我的 and "" make five.
  EXPECT_EQ(GroupNames(store).size(), 5u);
}

// The manager's input boxes are dialogs over it: the nested-dialog flag is
// up while they show, and afterwards it is what the manager's caller left
// (up while the manager is open), not cleared.
TEST_F(IndexManagerTest, InputBoxesRaiseTheNestedFlagAndLeaveTheCallersOne) {
  TIndexManagerDlg *d = Open();
  struct Case {
    const char *what;
    std::function<void()> ask;
  } cases[] = {
      {"new group", [d] { d->C1Click(nullptr); }},
      {"lock text",
       [&, d] {
         SelectTab(2);
         SelectInList(d->ListBox2, {"锁一"});
         d->Button4Click(nullptr);
       }},
  };
  editor = [](CZkIndex &) { return false; };
  for (const Case &c : cases) {
    // Both values of the caller's flag are tried, so the test proves it is restored, not just
    // cleared or set.
    for (uint8_t outer : {uint8_t{1}, uint8_t{0}}) {
      SCOPED_TRACE(testing::Message() << c.what << ", caller's flag " << int{outer});
      uint8_t inside = 0;
      later.Clear();
      AnswerInput([&inside](TInputTextDlg *input) {
        inside = ModalDialogFlag;
        // Each box is cancelled, so the lock-text case never reaches the editor.
        Type(input, "", false);
      });
      ModalDialogFlag = outer;
      c.ask();
      EXPECT_EQ(inside, 1);
      EXPECT_EQ(ModalDialogFlag, outer);
    }
  }
  // The global flag is reset so it does not carry into other tests.
  ModalDialogFlag = 0;
}

// ------------------------------------------------------------------ saving

TEST_F(IndexManagerTest, ChangesStayAndAreSavedEvenWhenTheDialogIsCancelled) {
  // A first save must succeed; the reload below then shows whether the dialog's later change
  // reached the disk.
  ASSERT_TRUE(store.Save());
  {
    TIndexManagerDlg *d = Open();
    editor = Gives("NEWONE", 0);
    d->Button3Click(nullptr);
    d->Button9->Click();  // 取消
    dialog.reset();
  }
  // The lock is released first, because the background save waits for it; only then is the save
  // awaited and the file reloaded into a second store.
  ReleaseStore();
  store.WaitForSave();
  CZkIndexManager again;
  again.Load();
  ASSERT_NE(again.FindIndex("NEWONE"), nullptr);
  EXPECT_NE(again.FindGroup("其它"), nullptr);
}

// ------------------------------------------------------------------ export and import

TEST_F(IndexManagerTest, AnExportWithProtectedIndicatorsWarnsOnceAndAsksForTheLockTextOnce) {
  TIndexManagerDlg *d = Open();
  const std::string file = tree.dir.File("out.zio");
  // The 自编 group holds both protected indicators, so the export warns first.
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "自编");

  boxes.answers = {IDNO};  // the warning answered No: nothing more
  d->O1Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"加密指标的密码将随文件一同导出。是否继续？  "}));
  EXPECT_TRUE(chooser.requests.empty());

  boxes.boxes.clear();
  boxes.answers = {IDYES};
  // The chooser returns "out" without an extension; the export adds ".zio", which is why the file
  // read later is out.zio.
  chooser.paths = {tree.dir.File("out")};  // ".zio" is added
  std::vector<std::string> asked;
  // The lock text is asked only once, with the box checked to use it for every protected
  // indicator, even though two are exported.
  AnswerInput([&](TInputTextDlg *input) {
    asked.push_back(Str(input->Label1->Caption) + "|" + Str(input->CheckBox1->Caption));
    EXPECT_TRUE(input->CheckBox1->Checked());
    Type(input, "secret");
  });
  d->O1Click(nullptr);
  ASSERT_EQ(chooser.requests.size(), 1u);
  EXPECT_TRUE(chooser.requests[0].save);
  EXPECT_EQ(Str(chooser.requests[0].title), "指标导出");
  ASSERT_EQ(chooser.requests[0].filters.size(), 1u);
  EXPECT_EQ(Str(chooser.requests[0].filters[0].first), "指标导出文件(*.zio)");
  EXPECT_EQ(asked, (std::vector<std::string>{"请输入指标 锁一 的密码:|所有加密指标均使用此密码"}));
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"加密指标的密码将随文件一同导出。是否继续？  ", "共导出 3 个指标。  "}));

  // The file holds the three with their lock texts.
  const std::vector<uint8_t> plain = storetest::Decipher(storetest::ReadBytes(file), storetest::kExportKey);
  const StoredFile stored = ParseExportImage(plain.data(), plain.size());
  ASSERT_EQ(stored.groups.size(), 1u);
  ASSERT_EQ(stored.groups[0].indexes.size(), 3u);
  // The file keeps the stored lock text "Secret", not the typed "secret"; index 1 is 锁一, second in
  // the group's order.
  EXPECT_STREQ(stored.groups[0].indexes[1].password, "Secret");

  // Again onto the same file: asked whether to overwrite; No shows the
  // dialog again, where Cancel ends it.
  boxes.boxes.clear();
  d->TreeView1->Selected = NodeWithText(d->TreeView1, "成交量");
  // The existing file draws the overwrite question, answered No. The chooser then opens again, and
  // its empty answer cancels it.
  chooser.paths = {file, ""};
  boxes.answers = {IDNO};
  d->O1Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"文件 " + file + " 已存在，覆盖吗？  "}));
  // One request from the previous export plus two here make three.
  EXPECT_EQ(chooser.requests.size(), 3u);
}

TEST_F(IndexManagerTest, ExportNeedsAChoiceAndImportRefillsTheLists) {
  TIndexManagerDlg *d = Open();
  // With no tree node selected, the message asks for a group or indicator. On tab 1 with every
  // item deselected, it asks only for an indicator.
  d->O1Click(nullptr);
  SelectTab(1);
  for (int i = 0; i < d->ListBox1->Items->Count; ++i) d->ListBox1->Selected[i] = false;
  d->O1Click(nullptr);
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{"请先选中要导出的分组或指标。  ", "请先选中要导出的指标。  "}));

  // Two unprotected indicators of two groups: no warning.
  boxes.boxes.clear();
  // Neither of these two indicators is protected, so only the count box appears.
  SelectInList(d->ListBox1, {"OBV", "MA"});
  const std::string file = tree.dir.File("two.zio");
  chooser.paths = {file};
  d->O1Click(nullptr);
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"共导出 2 个指标。  "}));

  // Into a store without them: the groups come back, the lists show them.
  CZkIndexManager other;
  // The importing store holds only 空. The imported groups are appended after it in the file's
  // order, and ListBox1 is refilled with the two indicators.
  other.AddGroup(MakeGroup("空"));
  dialog = std::make_unique<TIndexManagerDlg>(nullptr, other);
  d = dialog.get();
  chooser.paths = {file};
  d->I1Click(nullptr);
  EXPECT_EQ(Str(chooser.requests.back().title), "指标导入");
  EXPECT_FALSE(chooser.requests.back().save);
  EXPECT_EQ(GroupNames(other), (std::vector<std::string>{"空", "趋势", "成交量"}));
  EXPECT_EQ(ListTexts(d->ListBox1), (std::vector<std::string>{"MA MA说明", "OBV OBV说明"}));
  EXPECT_TRUE(d->FModified);
  d->FModified = false;  // nothing of this store is saved
  dialog.reset();
}

}  // namespace
}  // namespace formuladialogs

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TreeViews.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class TreeViewsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(300, 300));
    tree = new TTreeView(form.get());
    tree->Parent = form.get();
    tree->SetBounds(10, 10, 200, 200);
    // A 
    //   A1
    //   A2
    //     A2x
    // B
    //   B1
    // C
    a = tree->Items()->AddObject(nullptr, "A", &dataA);
    a1 = tree->Items()->AddChild(a, "A1");
    a2 = tree->Items()->AddChild(a, "A2");
    a2x = tree->Items()->AddChild(a2, "A2x");
    b = tree->Items()->Add(a, "B");
    b1 = tree->Items()->AddChildObject(b, "B1", &dataB1);
    c = tree->Items()->Add(nullptr, "C");
    tree->OnChange = [this](TObject *, TTreeNode *n) { changes.push_back(n ? std::string(n->Text().c_str()) : "-"); };
    tree->OnChanging = [this](TObject *, TTreeNode *, bool &allow) { allow = !refuse; };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // The client point in the middle of a node's label.
  POINT LabelOf(TTreeNode *n) {
    RECT r = n->DisplayRect(true);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  int dataA = 1, dataB1 = 2;
  std::unique_ptr<TForm> form;
  TTreeView *tree = nullptr;
  TTreeNode *a, *a1, *a2, *a2x, *b, *b1, *c;
  std::vector<std::string> changes;
  bool refuse = false;
};

TEST_F(TreeViewsTest, NodesKeepTheirPlacesAndData) {
  EXPECT_EQ(tree->Items()->Count(), 7);
  const char *order[] = {"A", "A1", "A2", "A2x", "B", "B1", "C"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tree->Items()->Item[i]->Text(), order[i]) << i;
  EXPECT_EQ(a->Data, &dataA);
  EXPECT_EQ(b1->Data, &dataB1);
  EXPECT_EQ(a2x->Level(), 2);
  EXPECT_EQ(a2x->Parent(), a2);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(a->getFirstChild(), a1);
  EXPECT_EQ(a1->getNextSibling(), a2);
  EXPECT_EQ(b->AbsoluteIndex(), 4);
  EXPECT_TRUE(a->HasChildren());
  EXPECT_FALSE(c->HasChildren());
  TTreeNode *first = tree->Items()->AddFirst(a, "Z");
  EXPECT_EQ(tree->Items()->GetFirstNode(), first);
  TTreeNode *ins = tree->Items()->Insert(b, "Before B");
  EXPECT_EQ(b->getPrevSibling(), ins);
  ins->Delete();
  a2->Delete();
  EXPECT_EQ(tree->Items()->Count(), 6);
  EXPECT_EQ(a->Count(), 1);
  tree->Items()->Clear();
  EXPECT_EQ(tree->Items()->Count(), 0);
  EXPECT_EQ(tree->Selected(), nullptr);
}

TEST_F(TreeViewsTest, TheButtonExpandsAndCollapsesWithItsEvents) {
  std::vector<std::string> events;
  tree->OnExpanding = [&](TObject *, TTreeNode *n, bool &) { events.push_back("expanding " + std::string(n->Text().c_str())); };
  tree->OnExpanded = [&](TObject *, TTreeNode *n) { events.push_back("expanded " + std::string(n->Text().c_str())); };
  tree->OnCollapsing = [&](TObject *, TTreeNode *n, bool &) { events.push_back("collapsing " + std::string(n->Text().c_str())); };
  EXPECT_FALSE(a->Expanded());
  RECT row = a->DisplayRect(false);
  EXPECT_EQ(b->DisplayRect(false).top, row.bottom);  // B follows A while A is closed
  EXPECT_EQ(tree->GetNodeAt(50, row.bottom + 1), b);
  int cy = (row.top + row.bottom) / 2;
  Click(tree->Handle, 2 + 19 / 2, cy);  // the button of a top node
  EXPECT_TRUE(a->Expanded());
  EXPECT_EQ(tree->GetNodeAt(50, (a1->DisplayRect(false).top + 1)), a1);
  Click(tree->Handle, 2 + 19 / 2, cy);
  EXPECT_FALSE(a->Expanded());
  EXPECT_EQ(events, (std::vector<std::string>{"expanding A", "expanded A", "collapsing A"}));
  EXPECT_TRUE(changes.empty());  // the button does not select
  // A refused expansion stays closed.
  tree->OnExpanding = [](TObject *, TTreeNode *, bool &allow) { allow = false; };
  a->Expand(false);
  EXPECT_FALSE(a->Expanded());
  // A node without children has no button and does not open.
  c->Expanded = true;
  EXPECT_FALSE(c->Expanded());
}

TEST_F(TreeViewsTest, ClicksAndKeysSelectAndOpen) {
  POINT p = LabelOf(b);
  Click(tree->Handle, p.x, p.y);
  EXPECT_EQ(tree->Selected(), b);
  EXPECT_TRUE(tree->Focused());
  Key(VK_RIGHT);  // opens B
  EXPECT_TRUE(b->Expanded());
  Key(VK_RIGHT);  // to its first child
  EXPECT_EQ(tree->Selected(), b1);
  Key(VK_LEFT);  // to the parent
  EXPECT_EQ(tree->Selected(), b);
  Key(VK_LEFT);  // closes it
  EXPECT_FALSE(b->Expanded());
  Key(VK_UP);
  EXPECT_EQ(tree->Selected(), a);
  Key(VK_ADD);
  EXPECT_TRUE(a->Expanded());
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(tree->Selected(), a2);
  Key(VK_END);
  EXPECT_EQ(tree->Selected(), c);
  Key(VK_HOME);
  EXPECT_EQ(tree->Selected(), a);
  EXPECT_EQ(changes, (std::vector<std::string>{"B", "B1", "B", "A", "A1", "A2", "C", "A"}));
}

TEST_F(TreeViewsTest, OnChangingMayRefuseAndCodeSelectionNotifies) {
  tree->Selected = c;
  EXPECT_EQ(tree->Selected(), c);
  refuse = true;
  POINT p = LabelOf(a);
  Click(tree->Handle, p.x, p.y);
  EXPECT_EQ(tree->Selected(), c);
  Key(VK_UP);
  EXPECT_EQ(tree->Selected(), c);
  refuse = false;
  // Selecting a hidden node opens its parents.
  a2x->Selected = true;
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(a2->Expanded());
  EXPECT_TRUE(a2x->Selected());
  // Collapsing over the selection selects the collapsed node.
  a->Collapse(false);
  EXPECT_EQ(tree->Selected(), a);
  // Deleting the selection moves it to the next sibling.
  a->Delete();
  EXPECT_EQ(tree->Selected(), b);
  EXPECT_EQ(changes, (std::vector<std::string>{"C", "A2x", "A", "B"}));
}

TEST_F(TreeViewsTest, DoubleClickOpensBeforeOnDblClick) {
  bool expandedAtDblClick = false;
  tree->OnDblClick = [&](TObject *) { expandedAtDblClick = a->Expanded(); };
  POINT p = LabelOf(a);
  SimulateMouseButton(tree->Handle, WM_LBUTTONDOWN, p.x, p.y);
  SimulateMouseButton(tree->Handle, WM_LBUTTONUP, p.x, p.y);
  SimulateMouseButton(tree->Handle, WM_LBUTTONDBLCLK, p.x, p.y);
  SimulateMouseButton(tree->Handle, WM_LBUTTONUP, p.x, p.y);
  Pump();
  EXPECT_TRUE(a->Expanded());
  EXPECT_TRUE(expandedAtDblClick);
  EXPECT_EQ(tree->Selected(), a);
}

// A node whose selection opens a dialog, as a function tree does: the user
// lets go of the button while the dialog is up and answers it; the next
// click and the next keys belong to whatever the user turns to then.
TEST_F(TreeViewsTest, ADialogOpenedByTheSelectionLeavesTheMouseFree) {
  auto *other = new TEdit(form.get());
  other->Parent = form.get();
  other->SetBounds(220, 10, 60, 21);
  int presses = 0;
  other->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++presses; };
  std::unique_ptr<TForm> dialog(MakeForm(200, 100));
  dialog->BorderStyle = bsDialog;
  auto *ok = new TButton(dialog.get());
  ok->Parent = dialog.get();
  ok->SetBounds(10, 10, 75, 25);
  ok->ModalResult = mrOk;
  constexpr UINT kAnswer = WM_APP + 78;
  POINT p = LabelOf(b);
  Application->OnMessage = [&](MSG &msg, bool &handled) {
    if (msg.message != kAnswer) return;
    handled = true;
    SimulateMouseButton(tree->Handle, WM_LBUTTONUP, p.x, p.y);  // wherever it lands
    Click(ok->Handle, 10, 10);
  };
  int clicks = 0;
  tree->OnClick = [&](TObject *) { ++clicks; };
  TModalResult answer = mrNone;
  tree->OnChange = [&](TObject *, TTreeNode *) {
    PostMessageA(dialog->Handle, kAnswer, 0, 0);
    answer = dialog->ShowModal();
  };
  SimulateMouseButton(tree->Handle, WM_LBUTTONDOWN, p.x, p.y);
  Pump();
  Application->OnMessage = nullptr;
  EXPECT_EQ(answer, mrOk);
  EXPECT_EQ(tree->Selected(), b);
  EXPECT_NE(GetCapture(), tree->Handle);

  Click(other->Handle, 5, 5);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(clicks, 0);  // the press that opened the dialog is no click
  EXPECT_TRUE(other->Focused());
  Key(VK_END);
  EXPECT_EQ(tree->Selected(), b);

  // Without a dialog a click on the tree is a click.
  tree->OnChange = nullptr;
  POINT q = LabelOf(c);
  Click(tree->Handle, q.x, q.y);
  EXPECT_EQ(tree->Selected(), c);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeViewsTest, PaintsLabelsSelectionAndScrolls) {
  for (int i = 0; i < 30; ++i) tree->Items()->AddChild(c, "child");
  c->Expand(false);
  tree->Selected = c;
  tree->SetFocus();
  Pump();
  tree->Repaint();
  RECT lr = c->DisplayRect(true);
  // The selected label is filled with the highlight colour.
  EXPECT_EQ(PixelAt(tree->Handle, lr.right - 2, lr.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  // A row out of sight: scroll down to it with End.
  Key(VK_END);
  TTreeNode *last = c->GetLastChild();
  EXPECT_EQ(tree->Selected(), last);
  RECT r = last->DisplayRect(false);
  EXPECT_GT(r.bottom, 0);
  EXPECT_LE(r.bottom, 200);
  EXPECT_NE(tree->TopItem(), a);
  EXPECT_EQ(tree->GetNodeAt(20, (r.top + r.bottom) / 2), last);
  // The thumb moves the rows too.
  SendMessageA(tree->Handle, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(tree->TopItem(), a);
}

}  // namespace

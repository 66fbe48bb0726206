// The instrument picker: its layouts, the tree of user markets and block
// groups, which node a block id selects, the instrument chosen by the list,
// by OK untouched and by a choice handed in while it is shown, and the
// rebuild after the blocks were reloaded.
#include "quotetable/Selstock/Selstock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "market/blocks/UserMarket.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/market/blocks/BlockTree.h"
#include "tests/quotetable/ReportFixture.h"
#include "tests/support/DialogTestSupport.h"

namespace selstocktest {
namespace {

using controls_test::Press;
using controls_test::Pump;
using controls_test::Release;

constexpr UINT kRunAction = WM_APP + 94;

// Blocks of the report fixture ("SHFE": cu1509; "Shares": 600000, 600001;
// "Mixed": 600000, 040206) and, built here: a user-market branch "Mine"
// (expanded) with a kind node "MyShares" (a kind block of the shares) and a
// collapsed branch "Shut" with one child; a market group "Markets" holding
// SHFE, Shares, a "^Hidden" block and MyShares' block; an INI group "Ini"
// holding Mixed; the user group "User" holding an empty block "Empty".
class SelStockTest : public reporttest::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    ResetSimulatedInput();
    FreeUserMarketMgr();
    using blocktest::Branch;
    using blocktest::Group;
    tree.Write("Zenk/cfg/usrmkt.dat",
               blocktest::UserMarketFile({Branch(1, -1, "Mine", true), Group(2, 1, "MyShares", 1000, "Shares"),
                                          Branch(3, -1, "Shut", false), Group(4, 3, "ShutAll", 2200, "ALLGRP")}));
    ASSERT_TRUE(GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat"));
    GetUserMarketMgr()->BuildBlocks();
    myShares = GetUserMarketMgr()->FindNode(2)->blockId;
    ASSERT_GE(myShares, 0);
    BlockGroupRecord *marketGroup = NewBlockGroup(kBlockTypeGroup, "Markets");
    const BLKSTKPTR none{};
    BlockRecord *hidden = NewBlock();
    ASSERT_NE(hidden, nullptr);
    hidden->blockKind = kIniBlock;
    SetBlockName(hidden->name, "^Hidden");
    for (int32_t id : {shfe, shares, static_cast<int32_t>(hidden->blockId), myShares})
      AppendBlockToGroup(marketGroup, static_cast<uint16_t>(id));
    AppendBlockToGroup(NewBlockGroup(kIniGroup, "Ini"), static_cast<uint16_t>(mixed));
    NewBlockGroup(kUserGroup, "User");
    BlockRecord *empty = AddUserBlock("Empty", &none, 0);
    ASSERT_NE(empty, nullptr);
    emptyBlock = empty->blockId;
  }
  void TearDown() override {
    later.Stop();
    Pump();
    ::SetFocus(nullptr);
    dialog.reset();
    ResetSimulatedInput();
    Pump();
    FreeUserMarketMgr();
    ReportFixture::TearDown();
  }

  TSelStockDlg &Make(int layout, int32_t block) {
    dialog = std::make_unique<TSelStockDlg>(nullptr, layout, block);
    return *dialog;
  }
  void Later(std::function<void()> action) { later.Post(nullptr, std::move(action)); }

  // The tree as "text" lines indented by one blank per level, with "*" on
  // the selected node.
  std::vector<std::string> TreeLines() const {
    std::vector<std::string> lines;
    TTreeNodes *items = dialog->XPTreeView1->Items();
    for (int i = 0; i < items->Count; ++i) {
      TTreeNode *node = items->Item[i];
      std::string line(static_cast<size_t>(node->Level()), ' ');
      line += std::string(node->Text());
      if (node == dialog->XPTreeView1->Selected()) line += " *";
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> ListLines() const {
    std::vector<std::string> lines;
    TStrings *items = dialog->ListBox1->Items();
    for (int i = 0; i < items->Count; ++i) lines.push_back(std::string(items->Strings[i]));
    return lines;
  }
  static void Click(TButton *button) {
    Press(button->Handle, 10, 10);
    Release(button->Handle, 10, 10);
  }

  int32_t myShares = -1;
  int32_t emptyBlock = -1;
  std::unique_ptr<TSelStockDlg> dialog;
  dialogtest::LaterActions later{kRunAction};
};

TEST_F(SelStockTest, LayoutsShowTheirPanelsAndPlaceHintButtonsAndBottom) {
  struct Case {
    int layout;
    bool coordinates, dataItems, types;
  };
  const Case cases[] = {
      {0, false, false, false}, {1, true, false, false}, {2, false, true, true}, {3, false, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layout);
    TSelStockDlg &d = Make(c.layout, -1);
    EXPECT_EQ(d.Width(), 574);
    EXPECT_EQ(d.Panel3->Visible(), c.coordinates);
    EXPECT_EQ(d.Panel2->Visible(), c.dataItems);
    EXPECT_EQ(d.Panel1->Visible(), c.types);
    const int treeBottom = d.XPTreeView1->Top + d.XPTreeView1->Height;
    const int hint[] = {treeBottom + 14, d.Panel3->Top + d.Panel3->Height + 14,
                        d.Panel1->Top + d.Panel1->Height + 16, d.Panel3->Top + 14};
    EXPECT_EQ(d.Label1->Top(), hint[c.layout]);
    EXPECT_EQ(d.Button1->Top(), d.Label1->Top - 4);
    EXPECT_EQ(d.Button2->Top(), d.Button1->Top());
    EXPECT_EQ(d.Height(), d.Button1->Top + d.Button1->Height + 40);
    // The panels lie below the tree and do not overlap the buttons' row.
    EXPECT_GT(d.Panel3->Top(), treeBottom);
    if (c.layout == 2) {
      EXPECT_EQ(d.Panel2->Top(), d.Panel3->Top());
      EXPECT_EQ(d.Panel1->Top(), d.Panel2->Top + d.Panel2->Height + 5);
    }
    if (c.coordinates || c.types) {
      const TPanel *last = c.types ? d.Panel1 : d.Panel3;
      EXPECT_LT(last->Top + last->Height, d.Button1->Top());
    }
  }
}

TEST_F(SelStockTest, RadioButtonsStartAtTheirDefaults) {
  TSelStockDlg &d = Make(2, -1);
  EXPECT_TRUE(d.RadioButton2->Checked());
  EXPECT_FALSE(d.RadioButton1->Checked());
  EXPECT_TRUE(d.RadioButton7->Checked());
  for (TRadioButton *r : {d.RadioButton8, d.RadioButton9, d.RadioButton10}) EXPECT_FALSE(r->Checked());
  EXPECT_TRUE(d.RadioButton3->Checked());
  EXPECT_FALSE(d.RadioButton4->Checked());
  EXPECT_FALSE(d.XPRadioButton1->Checked());
  // Each panel is its own group: checking a type leaves the data item.
  d.RadioButton4->Checked = true;
  EXPECT_FALSE(d.RadioButton3->Checked());
  EXPECT_TRUE(d.RadioButton7->Checked());
  EXPECT_EQ(std::string(d.Caption()), "选择商品");
  EXPECT_EQ(std::string(d.Label1->Caption()), "提示: 可以使用智能键盘");
}

TEST_F(SelStockTest, TreeHoldsUserMarketsThenMarketIniAndUserGroups) {
  Make(0, -1);
  // The collapsed branch keeps its children out; "^" blocks are left out.
  EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Mine", " MyShares", "Shut", "Markets", " SHFE", " Shares",
                                                   " MyShares", "Ini", " Mixed", "User", " Empty"}));
  EXPECT_EQ(dialog->XPTreeView1->Selected(), nullptr);
  EXPECT_TRUE(ListLines().empty());
  EXPECT_EQ(dialog->Picked().market, kNoMarket);
}

TEST_F(SelStockTest, AUserMarketNodeWhoseBlockVanishedIsLeftOutWithItsChildren) {
  GetUserMarketMgr()->FindNode(1)->blockId = kMaxBlocks - 1;  // no such block
  Make(0, -1);
  EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Shut", "Markets", " SHFE", " Shares", " MyShares", "Ini",
                                                   " Mixed", "User", " Empty"}));
}

TEST_F(SelStockTest, ABlockIdSelectsTheLastOfItsNodes) {
  // MyShares stands under the user market and under the market group: the
  // later node is selected and its members listed, the first chosen.
  Make(0, myShares);
  EXPECT_EQ(TreeLines()[6], " MyShares *");
  EXPECT_EQ(std::string(dialog->XPTreeView1->Selected()->Parent()->Text()), "Markets");
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"bank", "zero"}));
  EXPECT_EQ(dialog->ListBox1->ItemIndex(), 0);
  EXPECT_EQ(dialog->Picked(), H(0, 1));
}

TEST_F(SelStockTest, TheListChoosesTheMemberAtItsPosition) {
  Make(0, mixed);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"bank", "tf"}));
  dialog->ListBox1->ItemIndex = 1;
  dialog->ListBox1Click(nullptr);
  EXPECT_EQ(dialog->Picked(), H(2, 0));
  // An empty block lists nothing and keeps the choice.
  dialog->XPTreeView1->Selected = dialog->XPTreeView1->Items()->Item[10];
  ASSERT_EQ(dialog->SelectedBlock()->blockId, emptyBlock);
  EXPECT_TRUE(ListLines().empty());
  EXPECT_EQ(dialog->Picked(), H(2, 0));
  // A node without a block lists nothing either.
  dialog->XPTreeView1->Selected = dialog->XPTreeView1->Items()->Item[3];
  EXPECT_TRUE(ListLines().empty());
  EXPECT_EQ(dialog->Picked(), H(2, 0));
}

TEST_F(SelStockTest, SelectInstrumentOpensTheFirstBlockHoldingIt) {
  struct Case {
    const char *name;
    int32_t block;
    STKPTR instrument;
    int selectedLine;  // -1: none
    STKPTR chosen;
  };
  const Case cases[] = {
      // The selected block holds it: nothing changes.
      {"held", shares, H(0, 2), 5, H(0, 1)},
      // The first node in tree order that holds it, its first member chosen.
      {"elsewhere", shfe, H(2, 0), 8, H(0, 1)},
      // The user market's node comes before the group's node of the shares.
      {"user market first", shfe, H(0, 2), 1, H(0, 1)},
      // No block holds it: the tree stays as built.
      {"nowhere", shfe, H(3, 0), 4, H(1, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Make(0, c.block);
    dialog->XPTreeView1->FullExpand();
    dialog->SelectInstrument(c.instrument);
    const std::vector<std::string> lines = TreeLines();
    ASSERT_LT(static_cast<size_t>(c.selectedLine), lines.size());
    EXPECT_EQ(lines[static_cast<size_t>(c.selectedLine)].back(), '*');
    EXPECT_EQ(dialog->Picked(), c.chosen);
    EXPECT_EQ(dialog->ListBox1->ItemIndex(), 0);
  }
}

TEST_F(SelStockTest, SelectingAnotherBlockCollapsesTheTree) {
  Make(0, shfe);
  dialog->XPTreeView1->FullExpand();
  dialog->SelectInstrument(H(2, 0));
  EXPECT_FALSE(dialog->XPTreeView1->Items()->Item[0]->Expanded());
  EXPECT_FALSE(dialog->XPTreeView1->Items()->Item[3]->Expanded());
}

TEST_F(SelStockTest, OkUntouchedGivesTheBlocksFirstMember) {
  Make(0, shares);
  dialog->SelectInstrument(H(0, 2));
  Later([this] {
    EXPECT_TRUE(dialog->Modal());
    Click(dialog->Button1);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(dialog->Picked(), H(0, 1));
}

TEST_F(SelStockTest, CancelClosesWithoutOk) {
  Make(0, shares);
  Later([this] { Click(dialog->Button2); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

TEST_F(SelStockTest, AChoiceHandedInWhileShownClosesWithIt) {
  Make(0, shares);
  Later([this] { dialog->ChooseInstrument(H(1, 0)); });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(dialog->Picked(), H(1, 0));
}

TEST_F(SelStockTest, RebuildWithoutABlockClearsSelectionListAndChoice) {
  Make(0, mixed);
  ASSERT_EQ(dialog->Picked(), H(0, 1));
  ReloadBlocks();
  dialog->BuildMarketTree(-1);
  EXPECT_EQ(dialog->XPTreeView1->Selected(), nullptr);
  EXPECT_TRUE(ListLines().empty());
  EXPECT_EQ(dialog->Picked().market, kNoMarket);
  for (const std::string &line : TreeLines()) EXPECT_EQ(line.find('*'), std::string::npos) << line;
}

}  // namespace
}  // namespace selstocktest

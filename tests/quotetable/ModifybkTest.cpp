// The user-block editor: the tree it offers, the code filter, adding,
// removing and moving members, and the checks of 确定.
#include "quotetable/Modifybk/Modifybk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "market/blocks/UserMarket.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/Message.h"
#include "quotetable/Selstock/Selstock.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/views/helpers/HelperBlockTree.h"

namespace modibktest {
namespace {

using blocktest::Branch;
using blocktest::Group;
using blocktest::UserMarketFile;

// Fixture for the block editor. HelperBlockTest supplies the block tables and the Block/Id
// helpers. MessageBoxRecorder collects message boxes into boxes, so tests can check warnings by
// their text, caption and type.
class ModiBkTest : public helpertest::HelperBlockTest, protected dialogtest::MessageBoxRecorder {
 protected:
  // The dialog is destroyed before the base teardown runs, so it is gone before the block
  // fixture's state is torn down.
  void TearDown() override {
    dialog_.reset();
    HelperBlockTest::TearDown();
  }

  // Each call replaces the previous dialog, so a case loop gets a fresh editor every pass. An
  // argument of -1 opens a new, empty block; a block id loads that block's name and members.
  TModiBk &Open(int32_t block) {
    dialog_ = std::make_unique<TModiBk>(nullptr);
    dialog_->LoadBlock(block);
    return *dialog_;
  }

  // Every tree node as "parent/child" paths in tree order, "+" after a node
  // that carries a block.
  std::vector<std::string> TreePaths() const {
    // GetNext walks the nodes in tree order: each node comes before its children, and the children
    // come before the next sibling. That is the order the path strings come out in.
    std::vector<std::string> out;
    for (TTreeNode *n = dialog_->XPTreeView1->Items()->GetFirstNode(); n != nullptr; n = n->GetNext()) {
      std::string path = n->Text();
      // The path is built by prefixing each ancestor's text while climbing to the root. For
      // example, OpenChild under Open yields "Open/OpenChild", and a trailing "+" is added when
      // its Data is set.
      for (TTreeNode *p = n->Parent(); p != nullptr; p = p->Parent()) path = std::string(p->Text()) + "/" + path;
      out.push_back(path + (n->Data != nullptr ? "+" : ""));
    }
    return out;
  }
  // Matches on the Data pointer, not on the text. A block with no node in the tree, such as a
  // hidden one, yields nullptr.
  TTreeNode *NodeOf(const BlockRecord *block) const {
    for (TTreeNode *n = dialog_->XPTreeView1->Items()->GetFirstNode(); n != nullptr; n = n->GetNext())
      if (n->Data == block) return n;
    return nullptr;
  }
  void SelectBlock(const char *name) {
    TTreeNode *node = NodeOf(Block(name));
    ASSERT_NE(node, nullptr) << name;
    dialog_->XPTreeView1->Selected = node;
  }
  static std::vector<std::string> Lines(TXPListBox *list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items()->Strings[i]);
    return out;
  }
  std::vector<std::string> MemberCodes() const {
    std::vector<std::string> out;
    // Each member is a (market, index) pair resolved through that market's name table. This relies
    // on the load having dropped any member without a name record.
    for (int32_t i = 0; i < dialog_->MemberCount; ++i) {
      const BLKSTKPTR &m = dialog_->Members[i];
      out.push_back(GetMarketData(m.market)->names[m.index].code);
    }
    return out;
  }
  void SelectMembers(const std::vector<int> &rows) {
    // Every row is cleared first, so only the listed rows end up selected, whatever the previous
    // case left behind.
    for (int i = 0; i < dialog_->ListBox1->Count(); ++i) dialog_->ListBox1->Selected[i] = false;
    for (int r : rows) dialog_->ListBox1->Selected[r] = true;
  }
  std::vector<int> SelectedMembers() const {
    std::vector<int> out;
    for (int i = 0; i < dialog_->ListBox1->Count(); ++i)
      if (dialog_->ListBox1->Selected[i]) out.push_back(i);
    return out;
  }

  std::unique_ptr<TModiBk> dialog_;
};

TEST_F(ModiBkTest, LoadsNewAndExistingBlocks) {
  TModiBk &fresh = Open(-1);
  EXPECT_EQ(fresh.Caption(), "编辑板块股");
  EXPECT_EQ(fresh.ClientWidth(), 661);
  EXPECT_EQ(fresh.ClientHeight(), 315);
  EXPECT_EQ(std::string(fresh.Edit1->Text), "新板块");
  // A new block's slot equals BlockTableCount rather than the index of an existing block.
  EXPECT_EQ(fresh.BlockSlot, BlockTableCount);
  EXPECT_EQ(fresh.BlockKind, kUserBlock);
  EXPECT_EQ(fresh.MemberCount, 0);

  TModiBk &alpha = Open(Id("Alpha"));
  EXPECT_EQ(std::string(alpha.Edit1->Text), "Alpha");
  EXPECT_EQ(alpha.BlockSlot, Id("Alpha"));
  EXPECT_EQ(Lines(alpha.ListBox1), (std::vector<std::string>{"Index A", "Bank", "Spirits"}));
  // FinalCount already equals the three members loaded from the block, before anything is edited.
  EXPECT_EQ(alpha.FinalCount, 3);
}

// A member whose instrument lost its name record is dropped at load, so that
// list entry k stays member k for remove and move.
TEST_F(ModiBkTest, MembersWithoutNameRecordDroppedAtLoad) {
  BlockRecord *alpha = Block("Alpha");
  // Member 1 gets an index with no name record behind it, so the load should skip it.
  alpha->members[1].index = 999;
  TModiBk &d = Open(alpha->blockId);
  EXPECT_EQ(MemberCodes(), (std::vector<std::string>{"000001", "600519"}));
  SelectMembers({1});
  // Row 1 is now 600519, the old member 2. Removing it leaves 000001, which shows rows and members
  // were renumbered together after the drop.
  d.Button3Click(nullptr);
  EXPECT_EQ(MemberCodes(), (std::vector<std::string>{"000001"}));
  EXPECT_EQ(Lines(d.ListBox1), (std::vector<std::string>{"Index A"}));
}

TEST_F(ModiBkTest, TreeLeavesOutVanishedUserMarketBlocksAndCaretBlocks) {
  // Branch takes a folded flag: false is folded, true is unfolded. Gone and Kept are folded, Open
  // is unfolded, and each branch has one group child.
  tree.Write("Zenk/cfg/usrmkt.dat",
             UserMarketFile({Branch(1, -1, "Gone", false), Group(2, 1, "GoneChild", 1000, "ALLGRP"),
                             Branch(3, -1, "Kept", false), Group(4, 3, "KeptChild", 2200, "ALLGRP"),
                             Branch(5, -1, "Open", true), Group(6, 5, "OpenChild", 1000, "ALLGRP")}));
  ASSERT_TRUE(GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat"));
  ReloadBlocks();
  const CUserMarketBaseNode *gone = GetUserMarketMgr()->FindNode(1);
  ASSERT_NE(FindBlockById(gone->blockId), nullptr);
  // Clearing inUse on Gone's block makes its user market vanish. The expectations below then
  // require that neither "Gone" nor "Gone+" appears.
  BlockTable[gone->blockId].inUse = 0;
  // A block renamed with a leading "^" must not appear in the tree; the loop at the end checks
  // that no path holds "^".
  SetBlockName(Block("Empty")->name, "^Hidden");

  Open(-1);
  const std::vector<std::string> paths = TreePaths();
  auto has = [&](const std::string &p) { return std::find(paths.begin(), paths.end(), p) != paths.end(); };
  // A folded branch carries its block and shows no children (it built
  // none); an unfolded one carries none, its children theirs.
  for (const char *p : {"Gone+", "Gone", "Gone/GoneChild", "Kept/KeptChild"}) EXPECT_FALSE(has(p)) << p;
  for (const char *p : {"Kept+", "Open", "Open/OpenChild+"}) EXPECT_TRUE(has(p)) << p;
  EXPECT_EQ(paths.front(), "Kept+");  // user markets first
  const BlockGroupRecord *user = FindUserBlockGroup();
  ASSERT_NE(user, nullptr);
  const std::string userGroup = user->name;
  EXPECT_TRUE(has(userGroup));
  // User blocks are listed under the user block group, by that group's record name.
  EXPECT_TRUE(has(userGroup + "/Alpha+"));
  EXPECT_TRUE(has(userGroup + "/Single+"));
  for (const std::string &p : paths) EXPECT_EQ(p.find('^'), std::string::npos) << p;
}

TEST_F(ModiBkTest, CodeFilter) {
  // Name of 600000 as two first-level characters with initials A and B.
  StkNameRecord &bank = GetMarketData(0)->names[1];
  // Copies five bytes: the four name bytes plus the terminator.
  std::memcpy(bank.name, "\xB0\xA1\xB0\xCB", 5);
  // A mapped code that differs from the code.
  MappedCodeRecord &mapped = GetMarketData(1)->mappedCodes[1];
  // The mapped code is cleared first, so no older bytes follow the four new characters.
  std::memset(mapped.code, 0, sizeof mapped.code);
  std::memcpy(mapped.code, "XCU9", 4);

  struct Case {
    const char *block;
    const char *text;
    std::vector<std::string> names;
  } cases[] = {
      {"Alpha", "6005", {"Spirits"}},
      {"Alpha", "60", {"\xB0\xA1\xB0\xCB", "Spirits"}},
      {"Alpha", "spi", {"Spirits"}},
      {"Alpha", "ab", {"\xB0\xA1\xB0\xCB"}},
      {"Alpha", "zz", {}},
      {"Single", "xc", {"copper"}},
      {"Single", "CU15", {"copper"}},
  };
  // The cases expect "6005" to leave only 600519, and "60" to keep 600000 and 600519 but drop
  // 000001. Letters match names and initials in either case, and in Single the mapped code and the
  // code also match. Each case opens a fresh dialog.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + c.text);
    TModiBk &d = Open(-1);
    SelectBlock(c.block);
    d.Edit2->Text = c.text;
    d.Edit2Change(nullptr);
    EXPECT_EQ(Lines(d.ListBox2), c.names);
    // CandidateCount must track the number of rows in the candidate list.
    EXPECT_EQ(d.CandidateCount, static_cast<int32_t>(c.names.size()));
  }
}

TEST_F(ModiBkTest, CodeFilterWithoutSelectedBlockListsNothing) {
  TModiBk &d = Open(-1);
  // With no tree node selected there is nothing to search, so both the direct call and the change
  // handler yield an empty list.
  d.XPTreeView1->Selected = nullptr;
  EXPECT_EQ(d.SearchCandidates("60"), 0);
  d.Edit2->Text = "60";
  d.Edit2Change(nullptr);
  EXPECT_EQ(d.ListBox2->Count(), 0);
}

TEST_F(ModiBkTest, ClearingTheFilterListsTheNodeAgain) {
  TModiBk &d = Open(-1);
  SelectBlock("Alpha");
  d.Edit2->Text = "6005";
  d.Edit2Change(nullptr);
  d.Edit2->Text = "";
  d.Edit2Change(nullptr);
  // An empty filter lists the selected node's instruments again, in block order, with the first
  // row current.
  EXPECT_EQ(Lines(d.ListBox2), (std::vector<std::string>{"Index A", "Bank", "Spirits"}));
  EXPECT_EQ(d.ListBox2->ItemIndex(), 0);
}

TEST_F(ModiBkTest, EnterAddsTheOnlyCandidate) {
  struct Case {
    const char *text;
    std::vector<std::string> members;
    std::string fieldAfter;
  } cases[] = {
      {"6005", {"600519"}, ""},
      {"60", {}, "60"},  // two candidates: nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TModiBk &d = Open(-1);
    SelectBlock("Alpha");
    d.Edit2->Text = c.text;
    d.Edit2Change(nullptr);
    // Enter adds an instrument only when exactly one candidate is listed, and then empties the
    // field. With two candidates nothing is added and the typed text stays.
    WORD key = VK_RETURN;
    d.Edit2KeyDown(nullptr, key, {});
    EXPECT_EQ(MemberCodes(), c.members);
    EXPECT_EQ(std::string(d.Edit2->Text), c.fieldAfter);
  }
}

// The editor offers the tree the instrument picker offers: a user market
// shows its children only once it has built them.
TEST_F(ModiBkTest, TheTreeIsThePickersTree) {
  // Folded has a child it has not built. Open is unfolded and contains another folded branch,
  // Inner, so the comparison covers nested folding.
  tree.Write("Zenk/cfg/usrmkt.dat",
             UserMarketFile({Branch(1, -1, "Folded", false), Group(2, 1, "FoldedChild", 2200, "ALLGRP"),
                             Branch(3, -1, "Open", true), Group(4, 3, "OpenChild", 1000, "ALLGRP"),
                             Branch(5, 3, "Inner", false), Group(6, 5, "InnerChild", 1000, "ALLGRP")}));
  ASSERT_TRUE(GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat"));
  ReloadBlocks();
  Open(-1);
  const std::vector<std::string> editor = TreePaths();
  // Both trees are turned into path strings the same way as in TreePaths, so any difference in
  // order, text or carried block fails the comparison.
  TSelStockDlg picker(nullptr, 0, -1);
  std::vector<std::string> offered;
  for (TTreeNode *n = picker.XPTreeView1->Items()->GetFirstNode(); n != nullptr; n = n->GetNext()) {
    std::string path = n->Text();
    for (TTreeNode *p = n->Parent(); p != nullptr; p = p->Parent()) path = std::string(p->Text()) + "/" + path;
    offered.push_back(path + (n->Data != nullptr ? "+" : ""));
  }
  EXPECT_EQ(editor, offered);
  EXPECT_EQ(std::count(editor.begin(), editor.end(), "Folded/FoldedChild"), 0);
}

// Enter in the code field is the field's: it adds the one match, and the
// default button 确定 is not pressed, whatever the field lists.
TEST_F(ModiBkTest, EnterInTheCodeFieldNeverPressesOk) {
  struct Case {
    const char *text;
    size_t added;
  } cases[] = {{"6005", 1}, {"60", 0}, {"zz", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TModiBk &d = Open(Id("Single"));
    // The dialog is shown and the field focused, so the key message goes to the real edit window,
    // where the default button would otherwise take Enter.
    d.Show();
    SelectBlock("Alpha");
    d.Edit2->Text = c.text;
    d.Edit2Change(nullptr);
    d.Edit2->SetFocus();
    const int32_t before = d.MemberCount;
    SendMessageA(d.Edit2->Handle, WM_KEYDOWN, VK_RETURN, 0);
    // One match adds one member; two matches or none add nothing. In every case the dialog is not
    // accepted, ModalResult stays mrNone, and no warning appears.
    EXPECT_EQ(static_cast<size_t>(d.MemberCount - before), c.added);
    EXPECT_FALSE(d.Accepted);
    EXPECT_EQ(d.ModalResult, mrNone);
    EXPECT_TRUE(boxes.empty());
    boxes.clear();
  }
}

TEST_F(ModiBkTest, AddingSkipsMembersAlreadyHeld) {
  // Single already holds cu1509, and row 2 of Alpha's list is Spirits, 600519.
  TModiBk &d = Open(Id("Single"));
  SelectBlock("Alpha");
  d.ListBox2->Selected[2] = true;
  d.Button2Click(nullptr);
  // A successful add clears the selection of the rows it took.
  EXPECT_FALSE(d.ListBox2->Selected[2]);
  d.ListBox2->Selected[2] = true;
  d.Button2Click(nullptr);  // the same instrument again
  EXPECT_EQ(MemberCodes(), (std::vector<std::string>{"cu1509", "600519"}));
  // 全选 takes every row of the candidate list but skips 600519, which is already held. The others
  // are appended in list order after the existing members.
  d.Button1Click(nullptr);  // 全选 adds only the others
  EXPECT_EQ(MemberCodes(), (std::vector<std::string>{"cu1509", "600519", "000001", "600000"}));
  EXPECT_EQ(Lines(d.ListBox1), (std::vector<std::string>{"copper", "Spirits", "Index A", "Bank"}));
}

TEST_F(ModiBkTest, AddingStopsAtTheMemberLimit) {
  TModiBk &d = Open(-1);
  // With a limit of 2, only the first two of Alpha's three rows are added.
  d.MemberLimit = 2;
  SelectBlock("Alpha");
  d.Button1Click(nullptr);
  EXPECT_EQ(MemberCodes(), (std::vector<std::string>{"000001", "600000"}));
}

TEST_F(ModiBkTest, RemoveAndRemoveAll) {
  TModiBk &d = Open(Id("Alpha"));
  // Rows 0 and 2 are removed together; the remaining member and list row stay aligned.
  SelectMembers({0, 2});
  d.Button3Click(nullptr);
  EXPECT_EQ(MemberCodes(), (std::vector<std::string>{"600000"}));
  EXPECT_EQ(Lines(d.ListBox1), (std::vector<std::string>{"Bank"}));
  d.Button4Click(nullptr);
  EXPECT_EQ(d.MemberCount, 0);
  EXPECT_EQ(d.ListBox1->Count(), 0);
}

// Each selected row moves one place. A row already at the edge stays put and the rows next to it
// move around it, so {0,2} up ends with rows {0,1} selected. The selection follows the moved
// members.
TEST_F(ModiBkTest, MovesRunsOfSelectedMembers) {
  struct Case {
    const char *name;
    bool up;
    std::vector<int> selected;
    std::vector<std::string> members;
    std::vector<int> selectedAfter;
  } cases[] = {
      {"run up", true, {1, 2}, {"600000", "600519", "000001"}, {0, 1}},
      {"first stays", true, {0, 2}, {"000001", "600519", "600000"}, {0, 1}},
      {"run down", false, {0, 1}, {"600519", "000001", "600000"}, {1, 2}},
      {"last stays", false, {0, 2}, {"600000", "000001", "600519"}, {1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TModiBk &d = Open(Id("Alpha"));
    SelectMembers(c.selected);
    if (c.up) {
      d.Button7Click(nullptr);
    } else {
      d.Button8Click(nullptr);
    }
    EXPECT_EQ(MemberCodes(), c.members);
    EXPECT_EQ(SelectedMembers(), c.selectedAfter);
    std::vector<std::string> names;
    for (const std::string &code : c.members)
      names.push_back(code == "000001" ? "Index A" : code == "600000" ? "Bank" : "Spirits");
    EXPECT_EQ(Lines(d.ListBox1), names);
  }
}

TEST_F(ModiBkTest, OkChecks) {
  struct Case {
    const char *name;
    const char *block;  // null: a new block
    const char *newName;
    bool empty;
    bool accepted;
    const char *box;
  } cases[] = {
      {"empty block", "Alpha", "Alpha", true, false, "请先选择商品。  "},
      {"other block, other case", "Alpha", "SINGLE", false, false, "板块“SINGLE”已存在，请使用其它的板块名称。  "},
      {"own name kept", "Alpha", "Alpha", false, true, nullptr},
      {"own name in other case", "Alpha", "ALPHA", false, true, nullptr},
      {"new block, used name", nullptr, "alpha", false, false, "板块“alpha”已存在，请使用其它的板块名称。  "},
      {"new block, free name", nullptr, "Mine", false, true, nullptr},
  };
  // Cases: an empty block is refused. A name matching another block in any letter case is refused.
  // A block's own name is kept, even in another case. A new block may not take an existing name.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    TModiBk &d = Open(c.block != nullptr ? Id(c.block) : -1);
    if (c.block == nullptr) {
      // A new block is filled from Single through 全选, so that it is not refused as empty.
      SelectBlock("Single");
      d.Button1Click(nullptr);
    }
    if (c.empty) d.Button4Click(nullptr);
    d.Edit1->Text = c.newName;
    d.Button5Click(nullptr);
    EXPECT_EQ(d.Accepted, c.accepted);
    EXPECT_EQ(d.ModalResult, c.accepted ? mrOk : mrNone);
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_STREQ(d.BlockName, c.newName);
      // On acceptance, FinalMembers carries positions 0 to FinalCount-1 in member order.
      for (int32_t i = 0; i < d.FinalCount; ++i) {
        const int32_t position = d.FinalMembers[i].position;
        EXPECT_EQ(position, i);
      }
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, "警告");
      // Every refusal shows one box with the caption 警告 and this exact style.
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING | MB_TOPMOST));
    }
  }
}

TEST_F(ModiBkTest, DeletedBlockNameIsFree) {
  const int32_t single = Id("Single");
  // A block whose inUse is cleared no longer counts as a name clash.
  BlockTable[single].inUse = 0;
  TModiBk &d = Open(Id("Alpha"));
  d.Edit1->Text = "Single";
  d.Button5Click(nullptr);
  EXPECT_TRUE(d.Accepted);
}

}  // namespace
}  // namespace modibktest

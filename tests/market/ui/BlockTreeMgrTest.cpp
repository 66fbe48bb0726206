// The block menus: the user-defined market tree turned into menu entries,
// with sub-menus for expanded branches, separators after the leading entry
// of a group of siblings, each entry tagged with its node and carrying the
// template's click handler.
#include "market/ui/BlockTreeMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Menus.h"
#include "tests/market/blocks/BlockTree.h"

namespace blocktest {
namespace {

class BlockTreeMgrTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
    templ_ = std::make_unique<TMenuItem>(nullptr);
    templ_->OnClick = [this](TObject *sender) { clicked_.push_back(static_cast<TMenuItem *>(sender)); };
    root_ = std::make_unique<TMenuItem>(nullptr);
  }
  void TearDown() override {
    root_.reset();
    blocks_.reset();
    FreeBlockTreeMgr();
    BlockTest::TearDown();
  }

  // Writes usrmkt.dat, makes the block tables (which load the tree and build
  // the blocks) and adds the menus under root_.
  void Build(const std::vector<UserMarketNodeRecord> &nodes) {
    tree.Write("Zenk/cfg/usrmkt.dat", UserMarketFile(nodes));
    blocks_.reset();
    blocks_ = std::make_unique<TBlockGroup>();
    GetBlockTreeMgr()->AddUserMarketMenus(root_.get(), templ_.get());
  }

  // The menu under `item` as text: captions separated by "|", a sub-menu
  // in braces after its entry.
  static std::string Shape(const TMenuItem *item) {
    std::string out;
    for (int i = 0; i < item->Count(); ++i) {
      const TMenuItem *child = item->Items[i];
      if (i > 0) out += "|";
      out += child->Caption;
      if (child->Count() > 0) out += "{" + Shape(child) + "}";
    }
    return out;
  }

  static CUserMarketBaseNode *NodeOf(const TMenuItem *item) {
    return reinterpret_cast<CUserMarketBaseNode *>(item->Tag);
  }
  static CUserMarketBaseNode *Node(int id) { return GetUserMarketMgr()->FindNode(id); }

  std::unique_ptr<TMenuItem> templ_;
  std::unique_ptr<TMenuItem> root_;
  std::unique_ptr<TBlockGroup> blocks_;
  std::vector<TMenuItem *> clicked_;
};

TEST_F(BlockTreeMgrTest, ExpandedBranchWithAllGroupAndKinds) {
  Build({
      Branch(1, -1, "上期所", true),
      Group(2, 1, "all", 2200, "ALLGRP"),
      Group(3, 1, "期货", 2200, "Futures"),
      Group(4, 1, "期权", 2200, "options"),
  });
  EXPECT_EQ(Shape(root_.get()), "上期所{所有品种|-|期货|期权}");
  TMenuItem *branch = root_->Items[0];
  EXPECT_EQ(NodeOf(branch), Node(1));
  EXPECT_EQ(Node(1)->menuItem, branch);
  const int ids[] = {2, -1, 3, 4};  // -1: the separator
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TMenuItem *entry = branch->Items[i];
    if (ids[i] < 0) {
      EXPECT_TRUE(entry->IsLine());
      EXPECT_EQ(entry->Tag, 0);
      EXPECT_FALSE(entry->OnClick);
      continue;
    }
    EXPECT_EQ(NodeOf(entry), Node(ids[i]));
    EXPECT_EQ(Node(ids[i])->menuItem, entry);
    ASSERT_TRUE(entry->OnClick);
    // What the main window's handler reads: the kind block of the group.
    EXPECT_GE(NodeOf(entry)->blockId, 0);
  }
  // The template's handler runs with the chosen entry.
  branch->Items[2]->Click();
  ASSERT_EQ(clicked_.size(), 1u);
  EXPECT_EQ(clicked_[0], branch->Items[2]);
  // The entries belong to the parent item.
  EXPECT_EQ(branch->Items[2]->Parent(), branch);
}

TEST_F(BlockTreeMgrTest, CollapsedRootBranchIsOneEntryForItsCombinedBlock) {
  Build({
      Branch(1, -1, "组合", false),
      Group(2, 1, "all", 3000, "ALLGRP"),
      Stock(3, 1, "茅台", 1000, "600519"),
  });
  EXPECT_EQ(Shape(root_.get()), "组合");
  CUserMarketBaseNode *node = NodeOf(root_->Items[0]);
  ASSERT_EQ(node, Node(1));
  EXPECT_EQ(node->menuItem, root_->Items[0]);
  const BlockRecord *block = FindBlockById(node->blockId);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Members(block), (std::vector<std::string>{"HK HSI1509", "HK HSI", "SH 600519"}));
  // The children have no entries.
  EXPECT_EQ(Node(2)->menuItem, nullptr);
}

TEST_F(BlockTreeMgrTest, SeparatorsAfterTheLeadingEntry) {
  Build({
      Branch(1, -1, "根", true),                  // a root: never a separator
      Branch(2, 1, "首A", false),                 // first of several, collapsed: one
      Stock(3, 2, "x", 1000, "600000"),
      Stock(4, 1, "次", 1000, "600519"),
      Branch(5, -1, "根2", true),
      Branch(6, 5, "首B", true),                  // first of several, expanded: none
      Stock(7, 6, "y", 1000, "600000"),
      Group(8, 5, "all", 1000, "ALLGRP"),         // "所有品种" not first: still one
      Branch(9, -1, "根3", true),
      Branch(10, 9, "独", false),                 // an only child: none
      Branch(11, -1, "根4", true),
      Group(12, 11, "all", 1000, "ALLGRP"),       // an only child: none
  });
  EXPECT_EQ(Shape(root_.get()),
            "根{首A|-|次}|根2{首B{y}|所有品种|-}|根3{独}|根4{所有品种}");
  // Branches and groups keep their entries; instrument nodes do not.
  EXPECT_EQ(Node(6)->menuItem, root_->Items[1]->Items[0]);
  EXPECT_EQ(Node(8)->menuItem, root_->Items[1]->Items[1]);
  EXPECT_EQ(Node(7)->menuItem, nullptr);
  EXPECT_EQ(NodeOf(root_->Items[1]->Items[0]->Items[0]), Node(7));
}

TEST_F(BlockTreeMgrTest, InstrumentEntryOpensItsInstrumentWhateverItsName) {
  Build({
      Stock(1, -1, "贵州茅台", 1000, "600519"),
      Stock(2, -1, "missing", 1000, "NOPE"),
  });
  EXPECT_EQ(Shape(root_.get()), "贵州茅台|missing");
  CUserMarketBaseNode *node = NodeOf(root_->Items[0]);
  ASSERT_EQ(node->GetNodeType(), kStockNode);
  EXPECT_EQ(static_cast<CUserMarketStockNode *>(node)->GetStkptr(), STKPTR(0, 2));
  EXPECT_EQ(static_cast<CUserMarketStockNode *>(NodeOf(root_->Items[1]))->GetStkptr().market, kNoMarket);
}

TEST_F(BlockTreeMgrTest, GroupOfAnUnknownKindStillGetsAnEntryWithoutABlock) {
  Build({
      Branch(1, -1, "上期所", true),
      Group(2, 1, "无此类", 2200, "Nothing"),
      Group(3, 1, "期货", 2200, "Futures"),
  });
  EXPECT_EQ(Shape(root_.get()), "上期所{无此类|期货}");
  EXPECT_EQ(NodeOf(root_->Items[0]->Items[0])->blockId, -1);
  EXPECT_GE(NodeOf(root_->Items[0]->Items[1])->blockId, 0);
}

TEST_F(BlockTreeMgrTest, WithoutTemplateOrTreeOrParent) {
  // An empty tree adds nothing.
  Build({});
  EXPECT_EQ(root_->Count(), 0);

  // Without a template the entries have no handler.
  tree.Write("Zenk/cfg/usrmkt.dat", UserMarketFile({Stock(1, -1, "a", 1000, "600000")}));
  blocks_.reset();
  blocks_ = std::make_unique<TBlockGroup>();
  GetBlockTreeMgr()->AddUserMarketMenus(root_.get(), nullptr);
  ASSERT_EQ(root_->Count(), 1);
  EXPECT_FALSE(root_->Items[0]->OnClick);
  root_->Items[0]->Click();  // nothing to run
  EXPECT_TRUE(clicked_.empty());

  // Null parents and nodes are ignored.
  GetBlockTreeMgr()->AddUserMarketMenus(nullptr, templ_.get());
  GetBlockTreeMgr()->AddNodeMenu(nullptr, root_.get(), templ_.get());
  GetBlockTreeMgr()->AddNodeMenu(Node(1), nullptr, templ_.get());
  EXPECT_EQ(root_->Count(), 1);
}

TEST_F(BlockTreeMgrTest, SingletonComesAndGoes) {
  CBlockTreeMgr *first = GetBlockTreeMgr();
  EXPECT_EQ(GetBlockTreeMgr(), first);
  FreeBlockTreeMgr();
  FreeBlockTreeMgr();  // twice is harmless
  EXPECT_NE(GetBlockTreeMgr(), nullptr);
}

}  // namespace
}  // namespace blocktest

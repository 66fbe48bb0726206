// The user-defined market tree of usrmkt.dat: loading, children, the
// instruments of each node, the blocks it builds, and files whose parent
// links run in cycles.
#include <gtest/gtest.h>

#include <functional>

#include "tests/market/blocks/BlockTree.h"

namespace blocktest {
namespace {

constexpr const char *kUserMarketPath = "..\\cfg\\usrmkt.dat";

class UserMarketTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
  }
  bool LoadTree(const std::string &bytes) {
    tree.Write("Zenk/cfg/usrmkt.dat", bytes);
    return mgr.Load(kUserMarketPath);
  }
  std::vector<int32_t> Ids(const std::vector<CUserMarketBaseNode *> &nodes) {
    std::vector<int32_t> ids;
    for (const CUserMarketBaseNode *n : nodes) ids.push_back(n->GetId());
    return ids;
  }
  std::vector<int32_t> ChildIds(int32_t id) {
    std::vector<int32_t> ids;
    const CUserMarketBaseNode *n = mgr.FindNode(id);
    for (int32_t i = 0; n != nullptr && i < n->GetChildCount(); ++i) ids.push_back(n->GetChildId(i));
    return ids;
  }
  std::vector<std::string> Listed(CUserMarketBaseNode *node) {
    const int32_t n = node->ListInstruments(nullptr, 0);
    std::vector<STKPTR> handles(static_cast<size_t>(n));
    EXPECT_EQ(node->ListInstruments(handles.data(), n), n);
    std::vector<std::string> out;
    for (const STKPTR &h : handles) {
      EXPECT_EQ(h.kind, h.GetNameRecord()->kindIndex);
      out.push_back(MarketFolderName(GetMarketData(h.market)->info) + " " + h.GetNameRecord()->code);
    }
    return out;
  }
  // Walks the tree from every root by GetChildren, as the dialogs do; the
  // number of nodes visited.
  int WalkAll() {
    int visited = 0;
    std::function<void(CUserMarketBaseNode *, int)> walk = [&](CUserMarketBaseNode *n, int depth) {
      ++visited;
      ASSERT_LE(depth, kMaxUserMarketDepth);
      for (CUserMarketBaseNode *c : mgr.GetChildren(n->GetId())) walk(c, depth + 1);
    };
    for (CUserMarketBaseNode *root : mgr.GetRootNodes()) walk(root, 0);
    return visited;
  }

  CUserMarketMgr mgr;
};

TEST_F(UserMarketTest, FileSizes) {
  const auto three = UserMarketFile({Stock(1, -1, "a", 1000, "600000"), Stock(2, -1, "b", 1000, "600519"),
                                     Stock(3, -1, "c", 1000, "000001")});
  struct Case {
    const char *what;
    std::string bytes;
    bool ok;
    size_t nodes;
  } cases[] = {
      {"header only", std::string(kUserMarketHeaderSize, 'H'), true, 0},
      {"short header", std::string(kUserMarketHeaderSize - 1, 'H'), false, 0},
      {"three and a piece", three + std::string(10, '\x01'), true, 3},
      {"type 3 skipped", UserMarketFile({Branch(1, -1, "r", false), Node(2, 1, "x", 3)}), true, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadTree(c.bytes), c.ok);
    EXPECT_EQ(mgr.Nodes().size(), c.nodes);
  }
  EXPECT_TRUE(ChildIds(1).empty());  // the skipped record is nobody's child
  std::memset(mgr.header, 1, sizeof mgr.header);
  EXPECT_TRUE(mgr.Load("..\\cfg\\none.dat"));  // a missing file: an empty tree
  EXPECT_TRUE(mgr.Nodes().empty());
  EXPECT_EQ(mgr.header[0], 0);
}

TEST_F(UserMarketTest, TreeInstrumentsAndBlocks) {
  ASSERT_TRUE(LoadTree(UserMarketFile({
      Group(1, -1, "香港", 3000, "ALLGRP"),             // a root group: named after itself
      Branch(2, -1, "期货", true),                      // expanded: each child builds its own
      Group(3, 2, "all", 2200, "allgrp"),               // the whole market, named after the branch
      Group(4, 2, "期货合约", 2200, "futures"),          // one kind, named after itself
      Branch(5, 2, "ABCDEFGHIJKLMNOPQRST", false),      // one combined block, 20-byte name
      Group(6, 5, "x", 3000, "ALLGRP"),
      Stock(7, 5, "another name", 1000, "600519"),
      Stock(8, 5, "missing", 1000, "NOPE"),             // lists nothing
      Group(9, 2, "nokind", 2200, "Nothing"),           // builds no block
      Branch(10, 2, "所有品种", false),                  // named after its parent
      Stock(11, 10, "s", 2200, "AB1509"),
  })));
  EXPECT_EQ(Ids(mgr.GetRootNodes()), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ChildIds(2), (std::vector<int32_t>{3, 4, 5, 9, 10}));
  EXPECT_EQ(mgr.FindNode(2)->GetExpandedChildCount(), 5);
  EXPECT_EQ(mgr.FindNode(5)->GetExpandedChildCount(), 0);
  EXPECT_EQ(mgr.FindNode(5)->GetChildId(32), -1);
  EXPECT_EQ(mgr.IndexOf(9), 8);
  EXPECT_EQ(mgr.IndexOf(99), -1);
  EXPECT_TRUE(mgr.GetChildren(-1).empty());

  EXPECT_EQ(Listed(mgr.FindNode(5)), (std::vector<std::string>{"HK HSI1509", "HK HSI", "SH 600519"}));
  EXPECT_EQ(Listed(mgr.FindNode(4)), (std::vector<std::string>{"SHFE AB1509", "SHFE cu1509"}));
  EXPECT_TRUE(Listed(mgr.FindNode(8)).empty());
  EXPECT_TRUE(Listed(mgr.FindNode(9)).empty());
  // A short array takes what fits; the count is the whole.
  STKPTR one[1];
  EXPECT_EQ(mgr.FindNode(5)->ListInstruments(one, 1), 3);
  EXPECT_EQ(one[0].market, 2);
  auto *stock = static_cast<CUserMarketStockNode *>(mgr.FindNode(7));
  EXPECT_EQ(stock->GetStkptr(), STKPTR(0, 2));
}

TEST_F(UserMarketTest, BlocksOfTheTree) {
  tree.Write("Zenk/cfg/usrmkt.dat", UserMarketFile({
                                        Group(1, -1, "香港", 3000, "ALLGRP"),
                                        Branch(2, -1, "期货", true),
                                        Group(3, 2, "all", 2200, "allgrp"),
                                        Group(4, 2, "期货合约", 2200, "futures"),
                                        Branch(5, 2, "ABCDEFGHIJKLMNOPQRST", false),
                                        Group(6, 5, "x", 3000, "ALLGRP"),
                                        Stock(7, 5, "another name", 1000, "600519"),
                                        Group(9, 2, "nokind", 2200, "Nothing"),
                                        Branch(10, 2, "所有品种", false),
                                        Stock(11, 10, "s", 2200, "AB1509"),
                                    }));
  TBlockGroup blocks;
  CUserMarketMgr *tree2 = GetUserMarketMgr();
  struct Case {
    int16_t node;
    const char *name;
    uint8_t blockKind;
    std::vector<std::string> members;
  } cases[] = {
      {1, "香港", kMarketBlock, {"HK HSI1509", "HK HSI"}},
      {3, "期货", kMarketBlock, {"SHFE AB1509", "SHFE cu1509", "SHFE cu1509C50000"}},
      {4, "期货合约", kKindBlock, {"SHFE AB1509", "SHFE cu1509"}},
      {5, "IJKLMNOPQRST", kUserMarketBlock, {"HK HSI1509", "HK HSI", "SH 600519"}},
      {10, "期货", kUserMarketBlock, {"SHFE AB1509"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.node);
    const BlockRecord *b = FindBlockById(tree2->FindNode(c.node)->blockId);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, c.name);
    EXPECT_EQ(b->blockKind, c.blockKind);
    EXPECT_EQ(Members(b), c.members);
  }
  EXPECT_EQ(tree2->FindNode(2)->blockId, -1);  // expanded: no block of its own
  EXPECT_EQ(tree2->FindNode(9)->blockId, -1);  // kind not in the market
  EXPECT_EQ(tree2->FindNode(6)->blockId, -1);  // under a combined branch
  const BlockRecord *combined = FindBlockById(tree2->FindNode(5)->blockId);
  EXPECT_EQ(combined->market, 2);
  EXPECT_EQ(combined->kind, 0);
  // The instrument is in the HK market block and in the combined block.
  EXPECT_EQ(GetBlockId(STKPTR(2, 1)), combined->blockId);

  // A reload builds them again: the block ids are set anew.
  ReloadBlocks();
  EXPECT_STREQ(FindBlockById(tree2->FindNode(10)->blockId)->name, "期货");
}

TEST_F(UserMarketTest, BlockNames) {
  struct Case {
    std::string text, name;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRST", "IJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOP", "EFGHIJKLMNOP"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(CUserMarketBaseNode::GetBlockName(c.text), c.name);
}

TEST_F(UserMarketTest, ABranchKeepsItsFirst32Children) {
  std::vector<UserMarketNodeRecord> nodes = {Branch(1, -1, "r", false)};
  for (int16_t i = 0; i < 40; ++i) nodes.push_back(Stock(static_cast<int16_t>(100 - i), 1, "s", 1000, "600000"));
  ASSERT_TRUE(LoadTree(UserMarketFile(nodes)));
  const std::vector<int32_t> ids = ChildIds(1);
  ASSERT_EQ(ids.size(), 32u);
  EXPECT_EQ(ids.front(), 100);
  EXPECT_EQ(ids.back(), 69);
  EXPECT_EQ(mgr.FindNode(1)->ListInstruments(nullptr, 0), 32);
  // The record's child ids are rebuilt too.
  int16_t first = 0;
  std::memcpy(&first, mgr.FindNode(1)->record.data + 1, 2);
  EXPECT_EQ(first, 100);
}

TEST_F(UserMarketTest, NodesInParentCyclesAreDropped) {
  std::vector<UserMarketNodeRecord> nodes = {
      Branch(1, -1, "root", false),
      Stock(2, 1, "kept", 1000, "600000"),
      Branch(10, 11, "A", false),  // A -> B -> A
      Branch(11, 10, "B", false),
      Stock(12, 10, "under A", 1000, "600519"),
      Branch(13, 13, "self", false),  // its own parent
      Stock(14, 13, "under self", 1000, "600519"),
      Branch(20, -1, "R2", false),  // a cycle through a repeated id:
      Branch(21, 20, "Y", false),   // R2 -> Y -> (20) ...
      Branch(20, 21, "X", false),   // ... whose children are Y again
      Stock(22, 21, "leaf", 1000, "000001"),
      Branch(30, 31, "C1", false),  // a longer cycle: 30 -> 31 -> 32 -> 30
      Branch(31, 32, "C2", false),
      Branch(32, 30, "C3", false),
  };
  // A chain deeper than the walks go.
  for (int16_t d = 0; d < kMaxUserMarketDepth + 5; ++d) {
    nodes.push_back(Branch(static_cast<int16_t>(100 + d), d == 0 ? -1 : static_cast<int16_t>(99 + d), "deep", false));
  }
  ASSERT_TRUE(LoadTree(UserMarketFile(nodes)));
  for (int16_t id : {10, 11, 12, 13, 14, 30, 31, 32}) EXPECT_EQ(mgr.FindNode(id), nullptr) << id;
  EXPECT_EQ(std::string(mgr.FindNode(20)->GetName()), "R2");
  EXPECT_EQ(ChildIds(21), (std::vector<int32_t>{22}));
  EXPECT_NE(mgr.FindNode(100 + kMaxUserMarketDepth), nullptr);
  EXPECT_EQ(mgr.FindNode(100 + kMaxUserMarketDepth + 1), nullptr);

  // Every walk ends: the dialogs' walk by GetChildren, the instrument lists
  // and the blocks.
  EXPECT_EQ(WalkAll(), 2 + 3 + kMaxUserMarketDepth + 1);
  EXPECT_EQ(mgr.FindNode(1)->ListInstruments(nullptr, 0), 1);
  EXPECT_EQ(mgr.FindNode(20)->ListInstruments(nullptr, 0), 1);
  EXPECT_EQ(mgr.FindNode(100)->ListInstruments(nullptr, 0), 0);
  mgr.BuildBlocks();
  EXPECT_EQ(Members(FindBlockById(mgr.FindNode(20)->blockId)), (std::vector<std::string>{"SH 000001"}));
}

}  // namespace
}  // namespace blocktest

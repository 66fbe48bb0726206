// The block tables: slot allocation, market, kind and user-market blocks,
// lookups and the block an instrument is shown in.
#include <gtest/gtest.h>

#include "market/store/MarketLookup.h"
#include "tests/market/blocks/BlockTree.h"

namespace blocktest {
namespace {

// Every test starts with the test markets loaded; a failed load stops the test in SetUp.
class BlockTableTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
  }
  static STKPTR Handle(uint8_t market, uint16_t index) { return STKPTR(market, index); }
};

TEST_F(BlockTableTest, NewBlockReusesFreedSlotsUntilTheTableWasFull) {
  BlockRecord *a = NewBlock();
  BlockRecord *b = NewBlock();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->blockId, 0);
  EXPECT_EQ(b->blockId, 1);
  EXPECT_STREQ(b->name, "板块01");
  EXPECT_EQ(b->blockKind, kUserBlock);
  EXPECT_TRUE(b->inUse && b->valid);
  EXPECT_EQ(BlockTableCount, 2);

  // A deleted block's slot, id and buffer go to the next block.
  BLKSTKPTR *buffer = a->members;
  // Clearing inUse alone stands for a deletion. The count and kind are set to other values so the
  // reuse below can be seen to reset them.
  a->inUse = 0;
  a->count = 5;
  a->blockKind = kKindBlock;
  EXPECT_EQ(FindBlockById(0), nullptr);
  BlockRecord *c = NewBlock();
  ASSERT_EQ(c, a);
  EXPECT_EQ(c->members, buffer);
  EXPECT_EQ(c->count, 0);
  EXPECT_EQ(c->blockKind, kUserBlock);
  EXPECT_EQ(BlockTableCount, 2);

  // Fills every remaining slot until NewBlock returns null.
  while (NewBlock() != nullptr) {
  }
  EXPECT_EQ(BlockTableCount, kMaxBlocks);
  EXPECT_STREQ(BlockTable[1023].name, "板块1023");
  // Once 1024 slots were taken, freed slots are not reused before a reload.
  BlockTable[5].inUse = 0;
  // BlockTableCount stays at kMaxBlocks, so the freed slot 5 is not handed out.
  EXPECT_EQ(NewBlock(), nullptr);
  // After the table is cleared, numbering starts again from slot and id 0.
  ClearBlocks(true);
  ASSERT_NE(NewBlock(), nullptr);
  EXPECT_EQ(BlockTable[0].blockId, 0);
}

TEST_F(BlockTableTest, MarketAndKindBlocks) {
  // GetMarketCount() is one past the last market. These three calls, each with an invalid market
  // or kind, return -1 and take no block slot.
  EXPECT_EQ(AddMarketBlock("none", GetMarketCount()), -1);
  EXPECT_EQ(AddKindBlock("none", 0, 2), -1);  // SH has 2 kinds
  EXPECT_EQ(AddKindBlock("none", GetMarketCount(), 0), -1);
  EXPECT_EQ(BlockTableCount, 0);

  const int32_t sh = AddMarketBlock("上海市场", 0);
  const int32_t shares = AddKindBlock("A-shares-of-Shanghai", 0, 1);
  ASSERT_EQ(sh, 0);
  ASSERT_EQ(shares, 1);
  // The market block holds every SH instrument in index order; the kind block holds only those of
  // kind 1.
  EXPECT_EQ(Members(FindBlockById(sh)), (std::vector<std::string>{"SH 000001", "SH 600000", "SH 600519"}));
  EXPECT_EQ(Members(FindBlockById(shares)), (std::vector<std::string>{"SH 600000", "SH 600519"}));
  const BlockRecord *k = FindBlockById(shares);
  // The name is cut to 15 characters: "A-shares-of-Shanghai" becomes "A-shares-of-Sha".
  EXPECT_STREQ(k->name, "A-shares-of-Sha");
  EXPECT_EQ(k->blockKind, kKindBlock);
  EXPECT_EQ(k->market, 0);
  EXPECT_EQ(k->kind, 1);

  // Both in one system group, in creation order.
  ASSERT_EQ(BlockGroupTableCount, 1);
  EXPECT_EQ(BlockGroupTable[0].groupType, kSystemGroup);
  EXPECT_STREQ(BlockGroupTable[0].name, "系统板块");
  EXPECT_EQ(GroupBlocks(&BlockGroupTable[0]), (std::vector<const BlockRecord *>{FindBlockById(sh), k}));

  EXPECT_EQ(FindKindBlock(0, 1), k);
  // The market is given by its code (1000 is SH here), and the kind name matches regardless of
  // case.
  EXPECT_EQ(FindKindBlockByName(1000, "SHARES"), k);
  EXPECT_EQ(GetKindBlockId(1000, "shares"), shares);
  EXPECT_EQ(GetKindBlockId(1000, "Index"), -1);   // no block of that kind
  EXPECT_EQ(GetKindBlockId(9999, "shares"), -1);  // no such market
}

TEST_F(BlockTableTest, AMarketBlockHoldsAtMost7168Instruments) {
  // Adds a fifth market (index 4, code 5000) with 7200 instruments, more than one block may hold.
  markets.push_back(storetest::MakeMarket(5000, 0, "BIG", 7200, 930, 1500, {{1, "All", storetest::kStockHours}}));
  std::vector<StkNameRecord> names;
  for (int i = 0; i < 7200; ++i) names.push_back(storetest::MakeName(0, ("C" + std::to_string(i)).c_str(), "n"));
  WriteTable(4, "nametbl", Bytes(names));
  ASSERT_TRUE(Load());
  const BlockRecord *b = FindBlockById(AddMarketBlock("big", 4));
  ASSERT_NE(b, nullptr);
  // The first kMaxBlockMembers instruments are kept, so the last member has index kMaxBlockMembers
  // - 1.
  EXPECT_EQ(b->count, kMaxBlockMembers);
  EXPECT_EQ(static_cast<int>(b->members[kMaxBlockMembers - 1].index), kMaxBlockMembers - 1);
}

TEST_F(BlockTableTest, NoBlockWhenAllGroupsAreTaken) {
  // With every group slot taken, no system group can be made. So market and user-market blocks
  // fail before any block slot is used.
  while (NewBlockGroup(kUserGroup, "g") != nullptr) {
  }
  EXPECT_EQ(FindSystemGroup(), nullptr);
  EXPECT_EQ(AddMarketBlock("m", 0), -1);
  const STKPTR h = Handle(0, 1);
  EXPECT_EQ(AddUserMarketBlock("u", &h, 1), -1);
  EXPECT_EQ(BlockTableCount, 0);
}

TEST_F(BlockTableTest, UserMarketBlockTakesMarketAndKindOfItsFirstMember) {
  // The first member is HK index 1 (HSI, kind 1). The block takes market 2 and kind 1 although its
  // second member is on SH.
  const STKPTR handles[] = {Handle(2, 1), Handle(0, 2)};
  const int32_t id = AddUserMarketBlock("港沪", handles, 2);
  const BlockRecord *b = FindBlockById(id);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->blockKind, kUserMarketBlock);
  EXPECT_EQ(b->market, 2);
  EXPECT_EQ(b->kind, 1);
  EXPECT_EQ(Members(b), (std::vector<std::string>{"HK HSI", "SH 600519"}));
  // A reference, so the count check below sees the group as it is after the second block is added.
  const BlockGroupRecord &g = BlockGroupTable[b->groupId];
  EXPECT_EQ(g.groupType, kUserMarketGroup);
  EXPECT_STREQ(g.name, "系统板块");
  // A second one joins the same group.
  AddUserMarketBlock("b", handles, 1);
  EXPECT_EQ(BlockGroupTableCount, 1);
  EXPECT_EQ(g.count, 2);
}

TEST_F(BlockTableTest, FindBlockByNameIsExact) {
  AddMarketBlock("Alpha", 0);
  AddMarketBlock("Beta", 1);
  struct Case {
    const char *text;
    int32_t id;
  } cases[] = {{"", -1}, {"Alpha", 0}, {"alpha", -1}, {"Beta", 1}, {"Bet", -1}, {"Beta ", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const BlockRecord *b = FindBlockByName(c.text);
    EXPECT_EQ(b != nullptr ? b->blockId : -1, c.id);
  }
  BlockTable[0].inUse = 0;
  EXPECT_EQ(FindBlockByName("Alpha"), nullptr);
  // Only ids 0 and 1 exist, so -1 and 2 are both out of range.
  EXPECT_EQ(FindBlockById(-1), nullptr);
  EXPECT_EQ(FindBlockById(2), nullptr);
}

TEST_F(BlockTableTest, GetBlockIdPrefersUserMarketThenMarketBlocks) {
  // With no blocks at all, the answer is 0.
  EXPECT_EQ(GetBlockId(Handle(0, 1)), 0);  // no block at all

  const int32_t kindBlock = AddKindBlock("shares", 0, 1);  // 600000, 600519
  const int32_t shBlock = AddMarketBlock("SH", 0);
  const STKPTR mine[] = {Handle(0, 2)};
  const int32_t userMarket = AddUserMarketBlock("mine", mine, 1);
  const int32_t hkBlock = AddMarketBlock("HK", 2);

  EXPECT_EQ(GetBlockId(Handle(0, 2)), userMarket);  // in all three: the user-market block
  EXPECT_EQ(GetBlockId(Handle(0, 1)), shBlock);     // the market block before the kind block
  EXPECT_EQ(GetBlockId(Handle(2, 0)), hkBlock);
  // AB1509 on SHFE is in no block, so the answer is the first block, which is the kind block with
  // id 0.
  EXPECT_EQ(GetBlockId(Handle(1, 0)), kindBlock);   // in no block: the first block

  // A kind block wins when no market block holds the instrument.
  BlockTable[shBlock].inUse = 0;
  EXPECT_EQ(GetBlockId(Handle(0, 1)), kindBlock);
  // A deleted block is never answered, neither as holder nor as fallback.
  BlockTable[kindBlock].inUse = 0;
  // With the SH and kind blocks deleted, the first live block is the user-market block (id 2),
  // which does not hold 600000.
  EXPECT_EQ(GetBlockId(Handle(0, 1)), userMarket);
}

TEST_F(BlockTableTest, UserBlocksAreAddedAndDeletedThroughTheUserGroup) {
  // The file gives one user block, "One", so the next block takes id 1 and position 1.
  tree.Write("ZenkUser/blocks.ini", "[FileInfo]\r\nVersion=1\r\n[One]\r\nI1=SH 600000\r\n");
  ReloadBlocks();
  BlockGroupRecord *user = FindUserBlockGroup();
  ASSERT_NE(user, nullptr);
  ASSERT_EQ(user->count, 1);
  const uint16_t one = user->blocks[0];

  BLKSTKPTR member{};
  member.market = 1;
  member.kind = 0;
  member.index = 1;
  // Nonzero change fields show that AddUserBlock clears ChangeMask on the copy it keeps.
  member.ChangeTick = 9;
  member.ChangeMask = 9;
  BlockRecord *two = AddUserBlock("Two", &member, 1);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(two->members[0].ChangeMask), 0u);
  EXPECT_EQ(two->position, 1);
  ASSERT_TRUE(SaveUserBlocks());

  // No block has id 0xFFFF, so nothing is deleted.
  EXPECT_FALSE(DeleteUserBlock(0xFFFF));
  ASSERT_TRUE(DeleteUserBlock(one));
  EXPECT_EQ(user->count, 1);
  EXPECT_EQ(user->blocks[0], two->blockId);
  // Deleting rewrites the file. Only "Two" is left, and its member, market 1 index 1, is saved as
  // SHFE cu1509.
  EXPECT_EQ(tree.Read("ZenkUser/blocks.ini"), "[FileInfo]\r\nVersion=1\r\n[Two]\r\nI1=SHFE cu1509\r\n");
  // The freed slot is taken first.
  BlockRecord *next = NewBlock();
  ASSERT_NE(next, nullptr);
  // The freed id is taken before any unused slot.
  EXPECT_EQ(next->blockId, one);
}

}  // namespace
}  // namespace blocktest

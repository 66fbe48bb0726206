// System blocks from ..\cfg\Block\: block types, their index files (with a
// truncated index announcing a huge count), member files and the index
// weights of "沪深300".
#include <gtest/gtest.h>

#include "tests/market/blocks/BlockTree.h"

namespace blocktest {
namespace {

class SystemBlocksTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
  }
  void WriteBlock(const std::string &name, const std::string &bytes) { tree.Write("Zenk/cfg/Block/" + name, bytes); }

  struct Expect {
    const char *name;
    uint8_t blockKind;
    std::vector<std::string> members;
  };
  void ExpectGroup(int g, const char *name, uint8_t typeId, const std::vector<Expect> &blocks) {
    SCOPED_TRACE(g);
    ASSERT_LT(g, BlockGroupTableCount);
    const BlockGroupRecord &group = BlockGroupTable[g];
    EXPECT_EQ(group.groupType, kBlockTypeGroup);
    EXPECT_STREQ(group.name, name);
    EXPECT_EQ(group.blockTypeId, typeId);
    const std::vector<const BlockRecord *> got = GroupBlocks(&group);
    ASSERT_EQ(got.size(), blocks.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_STREQ(got[i]->name, blocks[i].name);
      EXPECT_EQ(got[i]->blockKind, blocks[i].blockKind);
      EXPECT_EQ(got[i]->position, i);
      EXPECT_EQ(got[i]->groupId, g);
      EXPECT_EQ(Members(got[i]), blocks[i].members);
    }
  }
};

TEST_F(SystemBlocksTest, BlockTypesIndexesAndMembers) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // fills all 36 bytes
  WriteBlock("BlockType.idx",
             BlockTypeFile({{4, "行业"}, {9, longName}, {5, "概念"}, {6, "一二三四五六七"}, {8, "无索引"}}) + "xx");
  WriteBlock("Block4.idx", BlockIndexFile({{101, "银行"}, {102, "沪深300"}}));
  WriteBlock("Block9.idx", BlockIndexFile({{201, "NAME_SEVENTEEN_17"}}));
  // Announces 2^31 entries but holds two and a piece of a third.
  WriteBlock("Block5.idx", BlockIndexFile({{301, "A"}, {302, "B"}}, 0x80000000LL) + std::string(20, '\x05'));
  WriteBlock("Block6.idx", BlockIndexFile({{601, "六"}}));
  WriteBlock("101.dat", MemberFile(4, 101, {{1000, "600000"}, {9999, "600000"}, {1000, "600519"}, {3000, "hsi"},
                                            {1000, "NOPE"}}));
  WriteBlock("102.dat", MemberFile(4, 102, {{1000, "600000"}, {1000, "600519"}}));
  WriteBlock("201.dat", MemberFile(9, 201, {{2200, "AB1509"}}, 40));  // count beyond the file
  WriteBlock("302.dat", "\x05\x2e\x01");                              // short header
  tree.Write("Zenk/cfg/hs300w.ini", "[WEIGHT]\r\n600000=1.5\r\n");
  TMarketData *sh = GetMarketData(0);
  ASSERT_NE(sh->finance, nullptr);
  sh->finance[2].indexWeight = 9.0f;

  ReloadBlocks();
  ExpectGroup(0, "行业板块", 4,
              {{"^行业板块", kIniBlock, {}},
               {"银行", kSystemFileBlock, {"SH 600000", "SH 600519", "HK HSI"}},
               {"沪深300", kSystemFileBlock, {"SH 600000", "SH 600519"}}});
  // Texts that fill their fields without a NUL are bounded; names are cut to
  // 15 bytes, never inside a double-byte character.
  ExpectGroup(1, "ABCDEFGHIJKLMNO", 9,
              {{"^ABCDEFGHIJKLMN", kIniBlock, {}}, {"NAME_SEVENTEEN_", kSystemFileBlock, {"SHFE AB1509"}}});
  ExpectGroup(2, "概念板块", 5,
              {{"^概念板块", kIniBlock, {}}, {"A", kSystemFileBlock, {}}, {"B", kSystemFileBlock, {}}});
  ExpectGroup(3, "一二三四五六七", 6, {{"^一二三四五六七", kIniBlock, {}}, {"六", kSystemFileBlock, {}}});
  ASSERT_EQ(BlockGroupTableCount, 6);  // then the two INI groups
  EXPECT_EQ(BlockGroupTable[4].groupType, kIniGroup);
  EXPECT_EQ(BlockGroupTable[5].groupType, kUserGroup);
  EXPECT_EQ(FindBlockTypeGroup(5), &BlockGroupTable[2]);
  EXPECT_EQ(FindBlockTypeGroup(8), nullptr);

  EXPECT_FLOAT_EQ(sh->finance[1].indexWeight, 0.015f);
  EXPECT_FLOAT_EQ(sh->finance[2].indexWeight, 0.0f);  // no key: "0"
}

TEST_F(SystemBlocksTest, NothingWithoutTypesOrEntries) {
  struct Case {
    const char *what;
    std::string types;
    std::string index;
  } cases[] = {
      {"no types", BlockTypeFile({}), BlockIndexFile({{1, "x"}})},
      {"short type file", std::string(4, '\0') + "\x04", BlockIndexFile({{1, "x"}})},
      {"count 0", BlockTypeFile({{4, "t"}}), BlockIndexFile({{1, "x"}}, 0)},
      {"short index", BlockTypeFile({{4, "t"}}), std::string(8, '\x01')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteBlock("BlockType.idx", c.types);
    WriteBlock("Block4.idx", c.index);
    ClearBlocks(true);
    LoadSystemBlocks();
    EXPECT_EQ(BlockGroupTableCount, 0);
    EXPECT_EQ(BlockTableCount, 0);
  }
}

TEST_F(SystemBlocksTest, IndexEntriesBeyondTheBlockTableAreSkipped) {
  std::vector<std::pair<uint32_t, std::string>> entries;
  for (uint32_t i = 0; i < kMaxBlocks + 10; ++i) entries.emplace_back(i, "b");
  WriteBlock("BlockType.idx", BlockTypeFile({{4, "t"}}));
  WriteBlock("Block4.idx", BlockIndexFile(entries));
  LoadSystemBlocks();
  EXPECT_EQ(BlockTableCount, kMaxBlocks);
  EXPECT_EQ(BlockGroupTable[0].count, kMaxBlocks);  // the title block and 1023 blocks
}

}  // namespace
}  // namespace blocktest

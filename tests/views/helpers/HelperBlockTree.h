// The test markets with a user block file: block "Alpha" holds SH 000001,
// SH 600000 and SH 600519 in that order, "Single" only SHFE cu1509, "Empty"
// nothing.
#pragma once

#include <gtest/gtest.h>

#include "market/blocks/BlockGroup.h"
#include "tests/market/blocks/BlockTree.h"

namespace helpertest {

inline constexpr const char *kUserBlockFile = "ZenkUser/blocks.ini";
// Written as a save would not write it, so that a save shows.
inline constexpr const char *kUserBlocks =
    "[FileInfo]\r\nVersion=1\r\n"
    "[Alpha]\r\ni1 = SH 000001\r\ni2 = SH 600000\r\ni3 = SH 600519\r\n"
    "[Single]\r\ni1 = SHFE cu1509\r\n"
    "[Empty]\r\n";

class HelperBlockTest : public blocktest::BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
    tree.Write(kUserBlockFile, kUserBlocks);
    ReloadBlocks();
    ASSERT_EQ(Block("Alpha")->count, 3);
  }

  static BlockRecord *Block(const char *name) {
    BlockRecord *b = FindBlockByName(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  static int32_t Id(const char *name) { return Block(name)->blockId; }

  // SH (market 0): 0 000001, 1 600000, 2 600519; SHFE (market 1): 1 cu1509.
  static STKPTR Sh(uint16_t index) { return STKPTR(0, index); }
  static STKPTR Cu1509() { return STKPTR(1, 1); }
};

}  // namespace helpertest

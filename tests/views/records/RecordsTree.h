// Test tree for the view records: the standard test markets, a few blocks,
// the display settings and a small formula store.
//
// Blocks (id: name, members):
//  0 "上海期货交易所"  every SHFE instrument (AB1509, cu1509, cu1509C50000)
//  1 "大连商品期交所"  every HK instrument (HSI1509, HSI)
//  2 "中金 股指"       every SH instrument (a name with a space)
//  3 "空板块"          no members
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexGroup.h"
#include "formula/store/ZkIndexManager.h"
#include "market/blocks/BlockGroup.h"
#include "tests/market/blocks/BlockTree.h"
#include "tests/support/FormulaKeySettings.h"

namespace recordstest {

inline constexpr int32_t kUiProperty = 0x8004;
inline constexpr char kWebUrl[] = "http://news.example/首页";

// Market indexes of the standard tree.
inline constexpr uint8_t kSH = 0;
inline constexpr uint8_t kSHFE = 1;
inline constexpr uint8_t kHK = 2;

class RecordsTest : public blocktest::BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    ASSERT_TRUE(Load());
    ASSERT_EQ(AddMarketBlock("上海期货交易所", kSHFE), 0);
    ASSERT_EQ(AddMarketBlock("大连商品期交所", kHK), 1);
    ASSERT_EQ(AddMarketBlock("中金 股指", kSH), 2);
    BlockRecord *empty = NewBlock();
    ASSERT_NE(empty, nullptr);
    SetBlockName(empty->name, "空板块");
    ASSERT_EQ(empty->blockId, 3);
    WriteDefUi("");
    WriteSysBlocks(nullptr);
    AddIndicators({{"MA", 2}, {"VOL", 0}, {"MACD", 0}, {"OVL", 1}, {"KDJ", 0}, {"RSI", 0}, {"WR", 0}, {"BOLL", 2}});
  }
  void TearDown() override {
    GetZkIndexManager().Clear();
    BlockTest::TearDown();
  }

  // defui.ini with the test's Property and news address, plus extra lines
  // of section UI.
  void WriteDefUi(const std::string &uiLines) const {
    tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nProperty=" + std::to_string(kUiProperty) + "\r\n" + uiLines +
                                         "[News]\r\nWebURL1=" + kWebUrl + "\r\n");
  }
  // Setting.ini with the formula keys and, unless null, SysBlocks.
  void WriteSysBlocks(const char *sysBlocks) const {
    std::string text = formulakeys::kSection;
    if (sysBlocks != nullptr) text += std::string("[Parameter]\r\nSysBlocks=") + sysBlocks + "\r\n";
    tree.Write("Zenk/cfg/Setting.ini", text);
  }

  struct Indicator {
    const char *name;
    uint32_t kindBits;
  };
  static void AddIndicators(const std::vector<Indicator> &indicators) {
    auto *group = new CZkIndexGroup;
    group->SetName("test");
    for (const Indicator &i : indicators) {
      auto *index = new CZkIndex;
      std::strncpy(index->name, i.name, sizeof index->name - 1);
      index->flags = i.kindBits;
      group->AddIndex(index);
    }
    GetZkIndexManager().AddGroup(group);
  }

  static STKPTR Handle(uint8_t market, uint16_t index) { return STKPTR(market, index); }
};

}  // namespace recordstest

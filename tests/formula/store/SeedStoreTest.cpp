// The system indicators of the run tree's seed texts: every text compiles,
// the main-chart displays are main-chart indicators of one output in their
// drawing style, and the names the charts start with are in the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexVariable.h"
#include "formula/store/ZkIndexManager.h"
#include "tools/formulastore/FormulaSeeds.h"

namespace {

class SeedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { loaded = LoadSeedFolder(ZK_FORMULA_SEEDS, store, &errors); }

  // The outputs of an indicator, in order.
  static std::vector<const CZkIndexVariable *> Outputs(const CZkIndex *index) {
    std::vector<const CZkIndexVariable *> outputs;
    for (const CZkIndexVariable *v = index->variables; v != nullptr; v = v->next)
      if ((v->flags & kVarOutput) != 0) outputs.push_back(v);
    return outputs;
  }

  CZkIndexManager store;
  std::string errors;
  bool loaded = false;
};

TEST_F(SeedStoreTest, EveryTextCompilesAndEveryNameIsUsedOnce) {
  EXPECT_TRUE(loaded) << errors;
  EXPECT_EQ(errors, "");
}

TEST_F(SeedStoreTest, MainChartDisplaysAreOneOutputInTheirStyle) {
  struct Case {
    const char *name;
    uint8_t style;
  };
  const Case cases[] = {
      {"K", kStyleKStick}, {"BAR", kStyleBarStick}, {"TWR", kStyleTowerStick}, {"OX", kStylePointFigure}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CZkIndex *index = store.FindIndex(c.name);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->flags & kIndexKindMask, 2u);
    EXPECT_NE(index->flags & kIndexSystem, 0u);
    EXPECT_EQ(index->paramCount, 0u);
    const auto outputs = Outputs(index);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->style, c.style);
  }
}

TEST_F(SeedStoreTest, AmountIsASubChartOfAmountBarsAndTwoAverages) {
  const CZkIndex *index = store.FindIndex("AMOUNT");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->flags & kIndexKindMask, 0u);
  EXPECT_EQ(index->paramCount, 2u);
  const auto outputs = Outputs(index);
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[0]->style, kStyleVolStick);
  EXPECT_STREQ(outputs[1]->name, "MAAMO1");
  EXPECT_EQ(outputs[1]->style, kStyleLine);
  EXPECT_EQ(outputs[2]->style, kStyleLine);
}

// The titles read like a quote: volumes and amounts whole, every other
// output with two decimals (not the engine's default of four).
TEST_F(SeedStoreTest, TitledOutputsShowVolumesWholeAndOtherValuesWithTwoDecimals) {
  const std::vector<std::string> wholeValues = {"VOL", "OBV", "AMOUNT"};
  const std::vector<std::string> mainDisplays = {"K", "BAR", "TWR", "OX"};
  int checked = 0;
  for (int n = 0; store.GetIndexAt(n) != nullptr; ++n) {
    const CZkIndex *index = store.GetIndexAt(n);
    const std::string name = index->name;
    if (std::find(mainDisplays.begin(), mainDisplays.end(), name) != mainDisplays.end()) continue;
    const bool whole = std::find(wholeValues.begin(), wholeValues.end(), name) != wholeValues.end();
    for (const CZkIndexVariable *v : Outputs(index)) {
      SCOPED_TRACE(name + "." + v->name);
      EXPECT_EQ(v->precision, whole ? 0u : 2u);
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

// The chart's defaults: main pane "K" with "MA" chained, sub panes "VOL"
// and "MACD", and the indicators new panes 4 to 6 start with.
TEST_F(SeedStoreTest, TheChartsDefaultIndicatorsResolveWithTheirKinds) {
  struct Case {
    const char *name;
    uint32_t kind;
  };
  const Case cases[] = {{"K", 2},      {"MA", 1},  {"VOL", 0}, {"MACD", 0},
                        {"AMOUNT", 0}, {"RSI", 0}, {"DMA", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CZkIndex *index = store.FindIndex(c.name);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->flags & kIndexKindMask, c.kind);
    CZkIndex copy;
    EXPECT_EQ(store.CopyIndex(c.name, &copy), 1);
    EXPECT_FALSE(Outputs(&copy).empty());
  }
}

// The main-chart displays form the first group, so that they lead the
// indicator menus.
TEST_F(SeedStoreTest, MainChartDisplaysLeadTheStore) {
  const char *first[] = {"K", "BAR", "TWR", "OX"};
  for (int i = 0; i < 4; ++i) {
    const CZkIndex *index = store.GetIndexAt(i);
    ASSERT_NE(index, nullptr);
    EXPECT_STREQ(index->name, first[i]);
  }
}

}  // namespace

// Tradable contracts: the quick-order key table of OptionShortcut.dat, the
// contract shortcuts of the investor trading file, and the rebuild of the
// contract table when a market's code table changes.
#include "trading/contracts/TradableContracts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "market/store/MarketTables.h"
#include "tests/trading/submit/SubmitTestSupport.h"
#include "trading/records/TradeVocabulary.h"

namespace {

using submittest::Instrument;

class TradableContractsTest : public submittest::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    tree.Write("ZenkUser/inv1/Consign.ini", "");
  }
  std::string Bytes(const std::string &relative) { return tree.Read(relative); }
};

TEST_F(TradableContractsTest, QuickOrderKeysComeFromTheFileOrTheDefaults) {
  // No file: the nine defaults, written.
  LoadOptionShortcuts("inv1");
  ASSERT_EQ(OptionShortcuts().GetCount(), 9);
  const std::string written = Bytes("ZenkUser/inv1/OptionShortcut.dat");
  ASSERT_EQ(written.size(), 72u);
  const char expected[] = {4, '2', 0, 0, 2, 0, 0, 0};  // key 4: action '2', value 2
  EXPECT_EQ(written.substr(32, 8), std::string(expected, 8));
  char action = 0;
  int32_t value = -1;
  EXPECT_TRUE(FindOptionShortcut(1, &action, &value));
  EXPECT_EQ(action, '3');
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(FindOptionShortcut(9, &action, &value));
  EXPECT_EQ(action, 0);
  EXPECT_EQ(value, 0);

  // Setting a new key appends a tenth record and rewrites the file; an
  // existing key is changed in place.
  SetOptionShortcut(9, '5', -7, "inv1");
  SetOptionShortcut(0, '4', 300, "inv1");
  const std::string ten = Bytes("ZenkUser/inv1/OptionShortcut.dat");
  ASSERT_EQ(ten.size(), 80u);
  const char nine[] = {9, '5', 0, 0, static_cast<char>(0xF9), static_cast<char>(0xFF), static_cast<char>(0xFF),
                       static_cast<char>(0xFF)};
  EXPECT_EQ(ten.substr(72, 8), std::string(nine, 8));
  const char zero[] = {0, '4', 0, 0, 44, 1, 0, 0};
  EXPECT_EQ(ten.substr(0, 8), std::string(zero, 8));

  // A later login reads exactly the file's records; a torn last record is
  // left out.
  const char two[] = {3, 'a', 0, 0, 1, 0, 0, 0, -2, 'b', 0, 0, 2, 0, 0, 0, 7, 'c', 0};
  tree.Write("ZenkUser/inv1/OptionShortcut.dat", std::string(two, sizeof two));
  LoadOptionShortcuts("inv1");
  ASSERT_EQ(OptionShortcuts().GetCount(), 2);
  EXPECT_TRUE(FindOptionShortcut(-2, &action, &value));
  EXPECT_EQ(action, 'b');
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(FindOptionShortcut(7, nullptr, nullptr));

  // An id that cannot name a folder reads and writes nothing.
  LoadOptionShortcuts("..");
  EXPECT_EQ(OptionShortcuts().GetCount(), 0);
  EXPECT_FALSE(SaveOptionShortcuts("a\\b"));
}

TEST_F(TradableContractsTest, ContractShortcutsReadUpToTheFirstMissingKey) {
  tree.Write("ZenkUser/inv1/Consign.ini",
             "[ShortCut]\r\nsc1=t,sc2701\r\nsc2=nocomma\r\nsc3=ab,\r\nsc4=Mx,m2705\r\nsc6=late,cu2701\r\n");
  const std::string file = "..\\..\\ZenkUser\\inv1\\Consign.ini";
  LoadContractShortcuts(file);
  ASSERT_EQ(ContractShortcuts().GetCount(), 2);
  EXPECT_STREQ(ContractShortcuts().GetData()[0].Shortcut, "t");
  EXPECT_STREQ(ContractShortcuts().GetData()[1].Code, "m2705");
  ASSERT_NE(FindContractShortcut("mX"), nullptr);
  EXPECT_STREQ(FindContractShortcut("mX"), "m2705");
  EXPECT_EQ(FindContractShortcut("late"), nullptr);
  EXPECT_EQ(FindContractShortcut(""), nullptr);

  // Saved from 1 in list order, the old entries gone.
  ASSERT_TRUE(SaveContractShortcuts(file));
  const std::string text = Bytes("ZenkUser/inv1/Consign.ini");
  EXPECT_NE(text.find("sc1=t,sc2701"), std::string::npos);
  EXPECT_NE(text.find("sc2=Mx,m2705"), std::string::npos);
  EXPECT_EQ(text.find("nocomma"), std::string::npos);
  EXPECT_EQ(text.find("late"), std::string::npos);
  LoadContractShortcuts(file);
  EXPECT_EQ(ContractShortcuts().GetCount(), 2);
}

TEST_F(TradableContractsTest, RebuildDropsContractsWithoutAPositiveTick) {
  const uint8_t market = GetContractMapMarket(0);
  ASSERT_NE(market, 255);
  std::vector<CZenkInstrumentField> records = {
      Instrument("m2705", "DCE", 1),
      Instrument("sc2701", "SHFE", 0.2),
      Instrument("cu2701", "SHFE", 0),
      Instrument("al2701", "SHFE", -5),
      Instrument("zn2701", "SHFE", std::numeric_limits<double>::quiet_NaN()),
      Instrument("xx9999", "SHFE", 1),
  };
  EArray<InvestorPosition_Lite> positions(16);
  InvestorPosition_Lite p{};
  std::strcpy(p.InstrumentID, "SC2701");
  positions.Add(p);
  std::strcpy(p.InstrumentID, "nothing1");
  p.Instrument = STKPTR(0, 0);
  positions.Add(p);
  std::vector<std::string> keys;

  ASSERT_TRUE(BuildTradableContractList(market, records, &positions, &keys));
  ASSERT_EQ(ContractCount, 2);
  EXPECT_NE(FindContractInfo("m2705"), nullptr);
  EXPECT_NE(FindContractInfo("sc2701"), nullptr);
  EXPECT_EQ(FindContractInfo("cu2701"), nullptr);
  for (int i = 1; i < ContractCount; ++i) EXPECT_LE(CompareContracts(ContractTable[i - 1], ContractTable[i]), 0);
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_TRUE(positions.GetData()[0].Instrument.IsValid());
  EXPECT_EQ(positions.GetData()[0].Instrument, FindContractInfo("sc2701")->Instrument);
  EXPECT_FALSE(positions.GetData()[1].Instrument.IsValid());
  EXPECT_GT(ProductGroups().GetCount(), 0);

  // Nothing changes for a market outside the mapping list or without an
  // investor.
  int outside = 0;
  while (IsContractMapMarket(static_cast<uint8_t>(outside))) ++outside;
  EXPECT_FALSE(BuildTradableContractList(outside, {Instrument("cu2701", "SHFE", 10)}, nullptr, nullptr));
  tradingtest::Fake().investorID = "";
  EXPECT_FALSE(BuildTradableContractList(market, {Instrument("cu2701", "SHFE", 10)}, nullptr, nullptr));
  tradingtest::Fake().investorID = "../x";
  EXPECT_FALSE(BuildTradableContractList(market, {Instrument("cu2701", "SHFE", 10)}, nullptr, nullptr));
  EXPECT_EQ(ContractCount, 2);
}

}  // namespace

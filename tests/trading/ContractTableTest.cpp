// The contract table: the kind 8 stream through Contract.dat into the sorted
// table, joined to the demo market's instruments and the investor's
// per-contract defaults; the setting and group keys; the product groups.
#include "trading/contracts/ContractTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/base/Memory.h"
#include "core/env/UserFolder.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "platform/user/MessageBox.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/TradingTestSupport.h"
#include "tools/demomarket/DemoMarket.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/TradeVocabulary.h"

namespace {

using tradingtest::Fake;

CZenkInstrumentField Instrument(const char *code, const char *exchange, int tradable = 1) {
  CZenkInstrumentField f;
  std::memset(&f, 0, sizeof f);
  std::strcpy(f.InstrumentID, code);
  std::strcpy(f.ExchangeID, exchange);
  f.VolumeMultiple = 5;
  f.PriceTick = 10;
  f.Tradable = tradable;
  return f;
}

class ContractTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    GetMarketLoadHooks() = MarketLoadHooks{};
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    io = std::make_unique<TDataIO>();
    ASSERT_TRUE(io->Succeeded());
    previous = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDOK; });
    session = std::make_unique<TradeSession>(window.hwnd, &panel);
    window.session = session.get();
    // The investor is known: its folder exists.
    Fake().queryResult = 0;
    std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
    record[0] = '1';
    record[1] = '0';
    session->OnTradeReturn(9, reinterpret_cast<LPARAM>(record.data()));
    ASSERT_EQ(session->InvestorID(), "inv1");
  }
  void TearDown() override {
    window.Pump();
    window.session = nullptr;
    SetMessageBoxSink(previous);
    FreeContractTable();
    io.reset();
    ClearMarketTables();
  }

  void Send(const CZenkInstrumentField &f, int code = 0) {
    auto copy = std::make_unique<CZenkInstrumentField>(f);
    session->OnTradeReturn(static_cast<WPARAM>(code) << 16 | 8, reinterpret_cast<LPARAM>(copy.get()));
    EXPECT_EQ(Fake().freed[copy.get()], 1);
    kept.push_back(std::move(copy));  // addresses stay distinct
  }
  void End() { session->OnTradeReturn(8, 0); }

  ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  tradingtest::FakeAdapter adapter;
  tradingtest::MainWindow window;
  tradingtest::RecordingPanel panel;
  std::unique_ptr<TradeSession> session;
  std::vector<std::unique_ptr<CZenkInstrumentField>> kept;
  MessageBoxSink previous;
};

TEST_F(ContractTableTest, TheStreamBuildsASortedTableOfResolvedContracts) {
  tree.Write("ZenkUser/inv1/Consign.ini",
             "[DefVol]\r\ncu2701=3\r\n[DefCloseVol]\r\ncu2701=2\r\n[DefaultHeage]\r\ncu2701=1\r\n"
             "[AutoBuyStop]\r\ncu2701=0,5,3\r\n[AutoSellStop]\r\ncu2701=4,6,2\r\n");
  Send(Instrument("SR705", "CZCE"));
  Send(Instrument("cu2701", "SHFE"));
  Send(Instrument("m2705", "DCE", 0));       // not tradable: ignored
  Send(Instrument("XX9999", "SHFE"));        // no quote instrument: no record
  Send(Instrument("CU2702", "SHFE"));        // codes map without regard to case
  EXPECT_EQ(panel.loginStatus, "更新商品列表...3");
  EXPECT_TRUE(tree.Exists("ZenkUser/inv1/Contract.dat"));
  End();

  EXPECT_FALSE(tree.Exists("ZenkUser/inv1/Contract.dat"));
  EXPECT_EQ(session->LoginState(), loginstate::kQueryingOrders);
  EXPECT_EQ(Fake().calls["QueryOrder"], 1);
  ASSERT_EQ(ContractCount, 3);
  EXPECT_EQ(session->LastContracts().size(), 4u);  // the tradable records as they came
  // Sorted by instrument handle: SHFE (market code 2000) before CZCE (2200).
  EXPECT_STREQ(ContractTable[0].InstrumentID, "cu2701");
  EXPECT_STREQ(ContractTable[1].InstrumentID, "CU2702");
  EXPECT_STREQ(ContractTable[2].InstrumentID, "SR705");
  for (int i = 1; i < ContractCount; ++i) {
    EXPECT_LT(ContractTable[i - 1].Instrument.ToInt() & 0xFF, 255u);
    EXPECT_LE(CompareContracts(ContractTable[i - 1], ContractTable[i]), 0);
  }
  EXPECT_EQ(panel.contractCodes, (std::vector<std::string>{"cu2701", "CU2702", "SR705"}));

  const CContractInfo *cu = FindContractInfo("CU2701");
  ASSERT_NE(cu, nullptr);
  EXPECT_STREQ(cu->ExchangeID, "SHFE");
  EXPECT_EQ(cu->VolumeMultiple, 5);
  EXPECT_EQ(cu->PriceTick, 10);
  EXPECT_EQ(cu->DefaultVolume, 3);
  EXPECT_EQ(cu->DefaultCloseVolume, 2);
  EXPECT_EQ(cu->DefaultHedgeItem, 1);
  // 0,5,3: no stop-loss, so no trailing either.
  EXPECT_EQ(cu->StopLossLong, 0u);
  EXPECT_EQ(cu->TakeProfitLong, 5u);
  EXPECT_EQ(cu->TrailingLong, 0u);
  EXPECT_EQ(cu->StopLossShort, 4u);
  EXPECT_EQ(cu->TakeProfitShort, 6u);
  EXPECT_EQ(cu->TrailingShort, 2u);
  EXPECT_EQ(cu->Reserved, 0u);
  const StkNameRecord *name = cu->Instrument.GetNameRecord();
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->code, "cu2701");
  // Defaults where the investor has none.
  const CContractInfo *sugar = FindContractInfo("SR705");
  ASSERT_NE(sugar, nullptr);
  EXPECT_EQ(sugar->DefaultVolume, 1);
  EXPECT_EQ(sugar->DefaultCloseVolume, 0);
  EXPECT_EQ(sugar->StopLossShort, 0u);
  EXPECT_EQ(FindContractInfo("XX9999"), nullptr);
}

TEST_F(ContractTableTest, AStreamWithoutResolvedCodesEndsTheLogin) {
  Send(Instrument("XX9999", "SHFE"));
  Send(Instrument("cu2701", "SHFE", 0));
  End();
  EXPECT_EQ(ContractCount, 0);
  EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
  EXPECT_EQ(panel.loginStatus, "没有可以交易的商品。");
  EXPECT_FALSE(tree.Exists("ZenkUser/inv1/Contract.dat"));
}

TEST_F(ContractTableTest, AFailedStreamShowsItsTextAndANewStreamStartsAfresh) {
  Send(Instrument("cu2701", "SHFE"));
  std::string text = "查询商品失败：测试";
  session->OnTradeReturn(static_cast<WPARAM>(5) << 16 | 8, reinterpret_cast<LPARAM>(text.data()));
  EXPECT_EQ(Fake().freed[text.data()], 1);
  EXPECT_EQ(panel.loginStatus, "查询商品失败：测试");
  EXPECT_EQ(session->LoginState(), loginstate::kLoggedOut);
  session->OnTradeReturn(static_cast<WPARAM>(5) << 16 | 8, 0);
  EXPECT_EQ(panel.loginStatus, "查询商品失败，系统内存不足。");

  // The next confirmation starts a new stream: the record of the broken one
  // is not counted again.
  session->OnTradeReturn(5, 0);
  EXPECT_EQ(Fake().calls["QueryContract"], 1);
  Send(Instrument("al2701", "SHFE"));
  End();
  ASSERT_EQ(ContractCount, 1);
  EXPECT_STREQ(ContractTable[0].InstrumentID, "al2701");
}

TEST_F(ContractTableTest, SettingKeysAndProductGroups) {
  EXPECT_STREQ(GetContractSettingKey("cu2701"), "cu2701");
  EXPECT_STREQ(GetContractSettingKey("m2705-C-2900"), "m2705-C-2900");
  tree.Write("Zenk/cfg/usersetting.ini", "[Parameter]\r\nSelectContractTwice=1\r\n");
  EXPECT_STREQ(GetContractSettingKey("cu2701"), "cu");
  EXPECT_STREQ(GetContractSettingKey("SR705"), "SR");
  EXPECT_STREQ(GetContractSettingKey("m2705-C-2900"), "m2705-C-2900");

  Send(Instrument("cu2701", "SHFE"));
  End();
  ASSERT_EQ(ContractCount, 1);
  char key[32];
  GetContractGroupKey(ContractTable[0], key);
  EXPECT_EQ(std::string(key).rfind("cu ", 0), 0u);  // product letters, a blank, the name
  EXPECT_GT(std::strlen(key), 3u);

  // Contracts of one product that are not adjacent give two groups with one
  // key (handles without an instrument: the key is the product letters).
  FreeContractTable();
  ContractTable = static_cast<CContractInfo *>(MemAlloc(3 * sizeof(CContractInfo)));
  ContractCount = 3;
  const char *codes[] = {"cu2701", "al2701", "cu2702"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(ContractTable[i].InstrumentID, codes[i]);
    ContractTable[i].Instrument = STKPTR();
  }
  RebuildProductGroups();
  EArray<ContractNameList> &groups = ProductGroups();
  ASSERT_EQ(groups.GetCount(), 3);
  EXPECT_STREQ(groups.GetData()[0].Key, "cu");
  EXPECT_STREQ(groups.GetData()[1].Key, "al");
  EXPECT_STREQ(groups.GetData()[2].Key, "cu");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(groups.GetData()[i].First, i);
    EXPECT_EQ(groups.GetData()[i].Last, i);
  }
  ContractTable[2].InstrumentID[1] = 'u';
  std::strcpy(ContractTable[1].InstrumentID, "cu2703");
  RebuildProductGroups();
  ASSERT_EQ(groups.GetCount(), 1);
  EXPECT_EQ(groups.GetData()[0].Last, 2);

  CContractInfo longCode{};
  std::strcpy(longCode.InstrumentID, "abcdefghijklm");
  GetContractGroupKey(longCode, key);
  EXPECT_STREQ(key, "其它");
}

}  // namespace

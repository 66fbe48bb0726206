// The data-center registry with its progress messages, the status-bar
// instruments, and the bond files loaded into the demo market's stores.
#include <algorithm>
#include <cstring>
#include <vector>

#include "market/store/MarketHooks.h"
#include "options/bond/BondTables.h"
#include "options/bond/ContractExpiry.h"
#include "options/bond/OptionsHooks.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/user/User32.h"
#include "tests/options/OptionsDemo.h"

namespace optionstest {
namespace {

// The progress messages posted to a window of our own, in order.
std::vector<WPARAM> TakeProgress(HWND window) {
  // PM_REMOVE drains the queue, so each call returns only the messages posted since the previous
  // call. The message number is in wParam, and lParam is always 0.
  std::vector<WPARAM> out;
  MSG msg;
  while (PeekMessageA(&msg, window, kMsgDataCenterProgress, kMsgDataCenterProgress, PM_REMOVE)) {
    EXPECT_EQ(msg.lParam, 0);
    out.push_back(msg.wParam);
  }
  return out;
}

TEST_F(OptionsDemoTest, RegistryReloadsAsAWholeAndReportsProgress) {
  ASSERT_TRUE(Load());
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ZkDataCenterTest";
  // A bare window whose queue receives the progress messages that ReloadAll posts.
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND window = CreateWindowExA(0, "ZkDataCenterTest", nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  DataCenter *registry = DataCenter::GetInstance();
  // Unknown ids get no data center. Asking for them, or creating with id 0, leaves the registry
  // empty.
  EXPECT_EQ(registry->GetDataCenter(3), nullptr);
  EXPECT_EQ(registry->CreateDataCenter(0), nullptr);
  EXPECT_TRUE(registry->DataCenters().empty());
  CommonDataCenter *first = registry->GetDataCenter(1);
  ASSERT_NE(dynamic_cast<OptionsDataCenter *>(first), nullptr);
  // A second lookup of id 1 returns the same instance.
  EXPECT_EQ(registry->GetDataCenter(1), first);
  EXPECT_TRUE(static_cast<OptionsDataCenter *>(first)->GetUnderlyingList().empty());  // not loaded

  // With a window, a reload posts 0, 1 and 2 in that order and leaves both data centers loaded.
  EXPECT_TRUE(registry->ReloadAll(window));
  EXPECT_EQ(TakeProgress(window), (std::vector<WPARAM>{0, 1, 2}));
  EXPECT_EQ(registry->DataCenters().size(), 2u);
  EXPECT_FALSE(GetOptionsDataCenter()->GetUnderlyingList().empty());
  EXPECT_NE(dynamic_cast<SBStockDataCenter *>(registry->GetDataCenter(2)), nullptr);

  // With a null window, nothing is posted.
  EXPECT_TRUE(registry->ReloadAll(nullptr));
  EXPECT_TRUE(TakeProgress(window).empty());

  registry->ClearDataCenters();
  EXPECT_TRUE(registry->DataCenters().empty());
  // After clearing, a lookup creates a fresh data center that has not been loaded.
  auto *bar = dynamic_cast<SBStockDataCenter *>(registry->GetDataCenter(2));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetCount(), 0);  // created, not loaded
  // Freeing twice is allowed, and the next GetInstance starts from an empty registry.
  DataCenter::FreeInstance();
  DataCenter::FreeInstance();
  EXPECT_TRUE(DataCenter::GetInstance()->DataCenters().empty());

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA("ZkDataCenterTest", nullptr));
}

TEST_F(OptionsDemoTest, StatusBarEntries) {
  // Defaults: the Shanghai and Shenzhen indices, both in the demo.
  LoadAll();
  SBStockDataCenter *bar = GetSBStockDataCenter();
  // Four entries by default, each read from value column 8.
  ASSERT_EQ(bar->GetCount(), 4);
  EXPECT_EQ(bar->GetName(0), "沪");
  EXPECT_EQ(bar->GetNameRecord(0), Find(1000, "000001"));
  EXPECT_EQ(bar->GetName(1), "深");
  ASSERT_NE(Find(1001, "399001"), nullptr);
  EXPECT_EQ(bar->GetNameRecord(1), Find(1001, "399001"));
  EXPECT_EQ(bar->GetNameRecord(3), Find(1000, "000300"));
  for (int e = 0; e < 4; ++e) EXPECT_EQ(bar->GetValueColumn(e), 8) << e;

  // Stock1 names an instrument that does not exist, so its name stays but its record is null.
  // Stock2 has only three fields and keeps the default. Stock3's fourth field 0 selects column 7.
  // The fourth entry is fixed and ignores Stock4.
  tree.Write("Zenk/cfg/Setting.ini",
             "[StatusBar]\r\nStock1=Mine,5555,abc,1\r\nStock2=a,1000,000016\r\nStock3=Y,1000,000016,0\r\n"
             "Stock4=Z,1000,000001,1\r\n");
  // The settings are read again only on reload.
  DataCenter::GetInstance()->ReloadAll(nullptr);
  bar = GetSBStockDataCenter();
  EXPECT_EQ(bar->GetName(0), "Mine");
  EXPECT_EQ(bar->GetNameRecord(0), nullptr);
  EXPECT_EQ(bar->GetValueColumn(0), 59);
  EXPECT_EQ(bar->GetName(1), "深");  // three fields: the default
  EXPECT_EQ(bar->GetNameRecord(1), Find(1001, "399001"));
  EXPECT_EQ(bar->GetName(2), "Y");
  EXPECT_EQ(bar->GetNameRecord(2), Find(1000, "000016"));
  EXPECT_EQ(bar->GetValueColumn(2), 7);
  EXPECT_EQ(bar->GetName(3), "300");  // fixed
  EXPECT_EQ(bar->GetValueColumn(3), 8);
}

// --- Bond files ------------------------------------------------------------------

std::string BondsInfoRecordBytes(int16_t market, const char *code, uint32_t valueDate, uint32_t maturity,
                                 float coupon, int8_t type, uint8_t perYear) {
  BondInfoFields f;
  std::memset(&f, 0, sizeof f);
  f.marketCode = market;
  // When the code fills the whole field, no NUL is copied.
  std::memcpy(f.code, code, std::min(std::strlen(code), sizeof f.code));
  // A marker in the extra bytes, checked after loading to show they survive.
  f.further[0] = 0x5A;
  f.valueDate = valueDate;
  f.maturityDate = maturity;
  f.faceValue = 100;
  f.couponRate = coupon;
  f.couponType = type;
  f.couponsPerYear = perYear;
  // The record is cut to kBondsInfoFileRecordSize, the size of a record in the file.
  return std::string(reinterpret_cast<const char *>(&f), kBondsInfoFileRecordSize);
}

std::string BondValueRecordBytes(int16_t market, const char *code, std::vector<int32_t> factors) {
  BondValueRecord r;
  std::memset(&r, 0, sizeof r);
  r.marketCode = market;
  std::strncpy(r.code, code, sizeof r.code);
  // The four factors are written as raw bytes from offset 43. GetConversionFactor reads them back
  // by index 0 to 3.
  std::memcpy(reinterpret_cast<char *>(&r) + 43, factors.data(), 16);
  return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}

TEST_F(OptionsDemoTest, BondFilesAndNotionalBonds) {
  tree.Write("Zenk/cfg/Setting.ini", "[Flexibility]\r\nTF03=TF2703\r\nTF06=tf2706\r\nTF09=TF2709\r\n");
  // The records with market 9999 and with code NOPE match no instrument. The load must skip them
  // and still succeed.
  std::string info = BondsInfoRecordBytes(2300, "T2703", 20130315, 20230315, 3.5f, 2, 1) +
                     BondsInfoRecordBytes(9999, "T2703", 20130315, 20230315, 3.5f, 2, 1) +
                     BondsInfoRecordBytes(2300, "NOPE", 20130315, 20230315, 3.5f, 2, 1);
  // A code field without its NUL, then a trailing partial record.
  std::string unterminated = BondsInfoRecordBytes(2300, "T2706", 20140101, 20190101, 4.0f, 1, 0);
  // This overwrites from just after the two-byte market and the five code characters, so the code
  // field has no NUL.
  std::memset(&unterminated[2 + 5], 'X', 16);
  info += unterminated + std::string(50, '\x01');
  tree.Write("Zenk/cfg/BondsInfo.dat", info);
  tree.Write("Zenk/cfg/BondValue.dat", BondValueRecordBytes(2300, "T2703", {980000, 981000, 982000, 983000}) +
                                           BondValueRecordBytes(2300, "NOPE", {1, 2, 3, 4}) + "xyz");
  RegisterOptionsHooks();
  ASSERT_TRUE(Load());  // the loader runs the three hooks
  EXPECT_STREQ(GetTFContractCode(0), "TF2703");
  EXPECT_STREQ(GetTFContractCode(1), "tf2706");
  // Index 3 is not configured, so it falls back to a default. Index 4 is beyond the table and
  // gives an empty string.
  EXPECT_STREQ(GetTFContractCode(3), "040212");  // the default
  EXPECT_STREQ(GetTFContractCode(4), "");

  TMarketData *cffex = FindMarketByCode(2300);
  const uint16_t t2703 = Find(2300, "T2703")->index;
  EXPECT_EQ(GetConversionFactor(cffex->bondValues[t2703], 0), 980000);
  EXPECT_EQ(GetConversionFactor(cffex->bondValues[t2703], 3), 983000);
  // Index 4 is past the four stored factors, so it gives 0.
  EXPECT_EQ(GetConversionFactor(cffex->bondValues[t2703], 4), 0);

  // Again with the demo's date as today.
  LoadBondsInfo(StampFromYmd(20261212));
  const BondInfoFields bond = ReadBondInfo(cffex->bondInfo[t2703]);
  EXPECT_STREQ(bond.code, "T2703");
  EXPECT_EQ(bond.further[0], 0x5A);
  EXPECT_EQ(+bond.prevCouponDate, 20260315u);
  EXPECT_EQ(+bond.daysToMaturity, DaysBetweenYmd(20261212, 20230315));  // matured: 0
  const BondInfoFields untouched = ReadBondInfo(cffex->bondInfo[Find(2300, "TS2703")->index]);
  // TS2703 has no record in the file, so its entry stays empty.
  EXPECT_FALSE(HasBondData(untouched));

  // The notional bonds: TF2703's last trading day is Friday 12 March 2027.
  const BondInfoFields notional = ReadBondInfo(cffex->bondInfo[Find(2300, "TF2703")->index]);
  EXPECT_STREQ(notional.code, "TF2703");
  EXPECT_EQ(+notional.maturityDate, 0u);
  // The days run to the last trading day, counting that day: 90 + 1 = 91.
  EXPECT_EQ(+notional.daysToMaturity, DaysBetweenYmd(20261212, 20270312) + 1);
  EXPECT_EQ(+notional.daysToMaturity, 91);
  // A notional bond gets fixed terms: a 3% coupon, face 100, annual periodic coupons and a 5-year
  // term.
  EXPECT_EQ(+notional.couponRate, 3.0f);
  EXPECT_EQ(+notional.faceValue, 100.0f);
  EXPECT_EQ(+notional.couponType, 2);
  EXPECT_EQ(+notional.couponsPerYear, 1);
  EXPECT_EQ(+notional.term, 5.0f);
  // The lowercase code from the settings is kept as written.
  EXPECT_STREQ(ReadBondInfo(cffex->bondInfo[Find(2300, "TF2706")->index]).code, "tf2706");
  // The hooks are cleared so later tests do not run them.
  GetMarketLoadHooks() = MarketLoadHooks{};
}

}  // namespace
}  // namespace optionstest

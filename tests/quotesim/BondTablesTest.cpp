// Bond information and bond values as the simulator serves them: the
// records a client stores in BondsInfo.dat and BondValue.dat, loaded into the
// demo market's stores, give the bond columns of the quote table values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "options/bond/BondTables.h"
#include "quotetable/ColumnValue.h"
#include "tests/market/store/StoreTree.h"
#include "tests/quotesim/SimFixture.h"
#include "tests/support/ProgramTree.h"

namespace quotesim_test {
namespace {

// The reply's records after a header of `head` bytes in every packet.
std::string RecordBytes(const ReplyFrames &reply, size_t head, size_t size) {
  // Joins every packet's bytes after its `head`-byte header into one string; the checks flag a
  // packet shorter than its header or one whose remainder is not a whole number of `size`-byte
  // records. For example, a body of 28 + 3 × size bytes with head 28 adds three records.
  std::string out;
  for (const auto &body : reply.bodies) {
    EXPECT_GE(body.size(), head);
    EXPECT_EQ((body.size() - head) % size, 0u);
    out.append(reinterpret_cast<const char *>(body.data()) + head, body.size() - head);
  }
  return out;
}

// Each test gets a fresh simulator, a program tree holding the trading settings and the demo
// market written for the simulator's own content date, and a data reader opened on that tree.
class BondTables : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    // Resets the market load hooks to a default value so that hooks set elsewhere do not take part
    // in these loads.
    GetMarketLoadHooks() = MarketLoadHooks{};
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    const demomarket::Date d = quotesim::SimContentOptions{}.date;
    std::string error;
    // The demo market is written for the same date the simulator's content uses, so the stores and
    // the replies describe the same instruments.
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", d.year, d.month, d.day, &error)) << error;
    io = std::make_unique<TDataIO>();
    ASSERT_TRUE(io->Succeeded());
    // Ten o'clock on the content date; LoadBondsInfo is given this stamp as the current time.
    today = PackedMinuteStamp::Make(d.year, d.month, d.day, 10, 0);
  }
  void TearDown() override {
    io.reset();
    ClearMarketTables();
    SimFixture::TearDown();
  }

  // Asks the simulator for both tables and keeps them where the client
  // keeps them.
  void Download() {
    ReplyFrames info;
    ASSERT_TRUE(Ask(client_, 121, BondsInfoBody(0, 0), &info));
    ASSERT_EQ(info.type, 121);
    // The bond-information packets carry a 28-byte header and the bond-value packets a 24-byte
    // one; only the records after them go into the two files.
    tree.Write("Zenk/cfg/BondsInfo.dat", RecordBytes(info, 28, kBondsInfoFileRecordSize));
    ReplyFrames values;
    ASSERT_TRUE(Ask(client_, 123, BondValuesBody(demomarket::kTreasuryFuturesMarket), &values));
    ASSERT_EQ(values.type, 123);
    tree.Write("Zenk/cfg/BondValue.dat", RecordBytes(values, 24, kBondValueFileRecordSize));
  }

  const demomarket::MarketPlan &Cffex() const {
    const demomarket::MarketPlan *mp = Market().FindMarket(demomarket::kTreasuryFuturesMarket);
    EXPECT_NE(mp, nullptr);
    return *mp;
  }

  ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  PackedMinuteStamp today;
};

TEST_F(BondTables, RecordsCarryTheBondsDatesCouponAndFactors) {
  const demomarket::MarketPlan &mp = Cffex();
  ASSERT_GE(mp.bonds.size(), 4u);
  ASSERT_EQ(Market().BondInfo().size(), mp.bonds.size());
  const std::vector<quotesim::BondValueWire> values = Market().BondValues(demomarket::kTreasuryFuturesMarket);
  ASSERT_EQ(values.size(), mp.bonds.size());
  // One contract per quarterly slot; an empty string marks a slot with no listed contract.
  const auto contracts = demomarket::QuarterContracts(Market().Plan(), demomarket::kTreasuryFuturesMarket,
                                                      demomarket::kTreasuryFuturesProduct);
  // 16 June 2025: the June contract has expired, September to March list.
  EXPECT_EQ(contracts, (std::array<std::string, 4>{"TF2603", "", "TF2509", "TF2512"}));
  for (size_t i = 0; i < mp.bonds.size(); ++i) {
    const demomarket::BondPlan &b = mp.bonds[i];
    const quotesim::BondInfoWire &info = Market().BondInfo()[i];
    SCOPED_TRACE(info.code);
    EXPECT_STREQ(info.code, mp.instruments[b.instrument].name.code);
    EXPECT_EQ(V(info.marketCode), demomarket::kTreasuryFuturesMarket);
    EXPECT_EQ(V(info.issueDate), b.issueDate);
    EXPECT_EQ(V(info.valueDate), b.valueDate);
    EXPECT_EQ(V(info.maturityDate), b.maturityDate);
    // Dates compare as yyyymmdd integers: each bond was issued before the content date and matures
    // more than four years after it.
    EXPECT_LT(V(info.issueDate), 20250616u);
    EXPECT_GT(V(info.maturityDate), 20290616u);
    EXPECT_EQ(V(info.couponRate), b.coupon);
    EXPECT_EQ(V(info.faceValue), 100.0f);
    EXPECT_EQ(info.couponType, 2);
    EXPECT_EQ(info.couponsPerYear, b.perYear);

    EXPECT_STREQ(values[i].code, info.code);
    for (int slot = 0; slot < 4; ++slot) {
      const int32_t factor = V(values[i].factors[slot]);
      // A slot with no listed contract must carry a zero factor.
      if (contracts[slot].empty()) {
        EXPECT_EQ(factor, 0) << slot;
      } else {
        // A coupon below the notional 3% values the bond under par.
        EXPECT_GT(factor, 900000) << slot;
        EXPECT_LT(factor, 1000000) << slot;
        // Factors are scaled by a million and use only four decimals, so a factor of 0.9735
        // arrives as 973500.
        EXPECT_EQ(factor % 100, 0) << "four decimals";
      }
    }
  }
}

TEST_F(BondTables, LoadedTablesGiveTheBondColumnsValues) {
  Download();
  // Information is loaded before values. Both read the files that Download wrote.
  LoadBondsInfo(today);
  LoadBondValues();
  const uint8_t market = FindMarketIndex(demomarket::kTreasuryFuturesMarket);
  TMarketData *store = GetMarketData(market);
  ASSERT_NE(store, nullptr);
  const demomarket::MarketPlan &mp = Cffex();
  const auto values = Market().BondValues(demomarket::kTreasuryFuturesMarket);
  for (size_t i = 0; i < mp.bonds.size(); ++i) {
    const StkNameRecord *name = FindInstrumentByCode(mp.instruments[mp.bonds[i].instrument].name.code, market);
    ASSERT_NE(name, nullptr);
    SCOPED_TRACE(name->code);
    const STKPTR bond(name);
    double yield = 0;
    // Column 62 gives the yield and column 63 the accrued interest; a nonzero return means the
    // column produced a value.
    ASSERT_NE(GetColumnValue(bond, 62, &yield), 0);
    EXPECT_GT(yield, 0.5);
    EXPECT_LT(yield, 5.0);
    double accrued = 0;
    ASSERT_NE(GetColumnValue(bond, 63, &accrued), 0);
    EXPECT_GT(accrued, 0.0);
    for (int slot = 0; slot < 4; ++slot) {
      // The factor stored under the bond's index must equal the simulator's wire factor in every
      // slot, including the zero slots.
      EXPECT_EQ(GetConversionFactor(store->bondValues[name->index], slot), V(values[i].factors[slot])) << slot;
    }
  }
}

}  // namespace
}  // namespace quotesim_test

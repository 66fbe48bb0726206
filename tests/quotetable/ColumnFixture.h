// Markets for the column tests, loaded from a throw-away program tree:
//  0  1000 "SH"   type 0 stock market: index kind 10 and share kind 1
//  1  2200 "SHFE" type 1 futures kind 100
//  2  2300 "TFX"  type 1 treasury futures kind 102, mapped codes
//  3  5000 "BOND" type 0 bonds kind 202
// Quotes start zeroed; tests set the fields they need.
#pragma once

#include <cstring>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/bond/BondTables.h"
#include "quotetable/ColumnValue.h"
#include "tests/market/store/StoreTree.h"

namespace columntest {

class ColumnFixture : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &stock = storetest::kStockHours;
    const auto &fut = storetest::kFuturesHours;
    markets = {
        MakeMarket(1000, 0, "SH", 8, 930, 1500, {{10, "Index", stock}, {1, "Shares", stock}}),
        MakeMarket(2200, 1, "SHFE", 8, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(2300, 1, "TFX", 8, 900, 1515, {{102, "TF", fut}}),
        MakeMarket(5000, 0, "BOND", 8, 930, 1500, {{202, "Bonds", stock}}),
    };
    WriteTable(0, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{
                                 MakeName(0, "000001", "idx"), MakeName(1, "600000", "bank"),
                                 MakeName(1, "600001", "zero", 0)}));
    WriteTable(1, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "cu1509", "cu")}));
    WriteTable(2, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "040206", "tf", 1000)}));
    WriteTable(2, "nametble", storetest::Bytes(std::vector<MappedCodeRecord>{storetest::MakeMapped("TF1506")}));
    WriteTable(3, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "010303", "bond", 1000)}));
    AddMarkets();
    ASSERT_TRUE(Load());
    LoadTFContractCodes();
    ResetColumnTaxRates();
  }

  // Fixtures with more markets append them here, after the four above.
  virtual void AddMarkets() {}

  static TMarketData &Store(int market) { return *GetMarketData(static_cast<uint32_t>(market)); }
  static STKPTR H(int market, int index) {
    return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index));
  }
  static StkQuoteRecord &Q(int market, int index) { return Store(market).quotes[index]; }

  // Value of the column, or nullopt-like: ok false.
  struct Result {
    int ok;
    double value;
  };
  static Result Value(STKPTR h, int id) {
    double v = -12345;
    const int ok = GetColumnValue(h, id, &v);
    return {ok, v};
  }
};

}  // namespace columntest

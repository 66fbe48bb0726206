// Two option markets after the column fixture's four, and the option store
// built over them:
//  4  2100 "DCE"  type 1 futures kind 100, price divisor 1, mapped codes:
//                 0 m1509 (the listed underlying), 1 m1601 (no quote)
//  5  2101 "DCEO" type 1 options kind 110, price divisor 10, mapped codes:
//                 0 m1509-C-2900, 1 m1509-P-2900, 2 m1601-C-3000
// Every option has exercise ratio 1 (no option file). Quotes start zeroed.
#pragma once

#include "market/store/STKPTR.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "tests/market/store/StoreTree.h"

namespace optionfixture {

inline constexpr int kUnderlyingMarket = 4;
inline constexpr int kOptionMarket = 5;

template <class Base>
class WithOptionMarkets : public Base {
 protected:
  void AddMarkets() override {
    Base::AddMarkets();
    using storetest::MakeMapped;
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &hours = storetest::kFuturesHours;
    // The option codes name their underlyings through the contract map of
    // these two markets.
    this->tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni("3000,9999,2200,2100,2101"));
    first_ = static_cast<int>(this->markets.size());
    this->markets.push_back(MakeMarket(2100, 1, "DCE", 8, 900, 1500, {{100, "Futures", hours}}));
    this->markets.push_back(MakeMarket(2101, 1, "DCEO", 8, 900, 1500, {{110, "Options", hours}}));
    this->WriteTable(first_, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{
                                            MakeName(0, "m1509", "m1509", 1), MakeName(0, "m1601", "m1601", 1)}));
    this->WriteTable(first_, "nametble",
                     storetest::Bytes(std::vector<MappedCodeRecord>{MakeMapped("m1509"), MakeMapped("m1601")}));
    this->WriteTable(first_ + 1, "nametbl",
                     storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "m1509-C-2900", "call", 10),
                                                                 MakeName(0, "m1509-P-2900", "put", 10),
                                                                 MakeName(0, "m1601-C-3000", "far call", 10)}));
    this->WriteTable(first_ + 1, "nametble",
                     storetest::Bytes(std::vector<MappedCodeRecord>{
                         MakeMapped("m1509-C-2900"), MakeMapped("m1509-P-2900"), MakeMapped("m1601-C-3000")}));
  }

  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(first_, kUnderlyingMarket);
    GetOptionsDataCenter()->LoadData(nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_NE(Record(i), nullptr) << "option " << i;
  }

  void TearDown() override {
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    Base::TearDown();
  }

  static STKPTR Underlying(int i) { return STKPTR(static_cast<uint8_t>(kUnderlyingMarket), static_cast<uint16_t>(i)); }
  static STKPTR Option(int i) { return STKPTR(static_cast<uint8_t>(kOptionMarket), static_cast<uint16_t>(i)); }
  static OptionsData *Record(int option) { return GetOptionsDataCenter()->GetOptionsData(Option(option)); }
  static StkQuoteRecord &QuoteOf(STKPTR h) { return *h.GetQuote(); }

 private:
  int first_ = -1;
};

}  // namespace optionfixture

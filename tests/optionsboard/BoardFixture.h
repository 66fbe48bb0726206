// An option board on a test page over a small futures-option market:
//  0  1000 "SH"   type 0 index kind 10: 0 000001 (no options);
//                 share kind 1: 1 600000, 2 000002; index kind 10: 3 000300
//  1  2100 "DCE"  type 1 futures kind 100, price divisor 1: 0 m1509, 1 m1601
//  2  2101 "DCEO" type 1 options kind 110, price divisor 10:
//       0 m1509-C-2800  1 m1509-P-2800  2 m1509-C-2900  3 m1509-P-2900
//       4 m1509-C-3000  5 m1509-P-3000  6 m1509-C-3100
//       7 m1601-C-3000  8 m1601-C-3100 (a month of calls only)
//  3  2301 "IDXO" type 1 index options kind 112 on 000300, price divisor 10:
//       0 IO1509-C-3500  1 IO1509-P-3500  2 IO1509-C-3600  3 IO1509-P-3600
// The option store is built over them; every test starts with the board's
// column set freed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "tests/market/store/StoreTree.h"
#include "tests/views/support/TestPage.h"

namespace boardtest {

inline constexpr int kIndexMarket = 0;
inline constexpr int kFuturesMarket = 1;
inline constexpr int kOptionMarket = 2;
inline constexpr int kIndexOptionMarket = 3;
inline constexpr int kOptionCount = 9;

class BoardFixture : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    using storetest::Bytes;
    using storetest::MakeMapped;
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &fut = storetest::kFuturesHours;
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni("3000,9999,2200,2100,2101"));
    markets = {
        MakeMarket(1000, 0, "SH", 8, 930, 1500,
                   {{10, "Index", storetest::kStockHours}, {1, "Shares", storetest::kStockHours}}),
        MakeMarket(2100, 1, "DCE", 8, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(2101, 1, "DCEO", 16, 900, 1500, {{110, "Options", fut}}),
        MakeMarket(2301, 1, "IDXO", 8, 930, 1500, {{112, "IndexOptions", storetest::kStockHours}}),
    };
    WriteTable(kIndexMarket, "nametbl",
               Bytes(std::vector<StkNameRecord>{MakeName(0, "000001", "idx"), MakeName(1, "600000", "bank"),
                                                MakeName(1, "000002", "two"), MakeName(0, "000300", "300")}));
    WriteTable(kFuturesMarket, "nametbl",
               Bytes(std::vector<StkNameRecord>{MakeName(0, "m1509", "m1509", 1), MakeName(0, "m1601", "m1601", 1)}));
    WriteTable(kFuturesMarket, "nametble",
               Bytes(std::vector<MappedCodeRecord>{MakeMapped("m1509"), MakeMapped("m1601")}));
    std::vector<StkNameRecord> names;
    std::vector<MappedCodeRecord> mapped;
    for (const char *code : kOptionCodes) {
      names.push_back(MakeName(0, code, code, 10));
      mapped.push_back(MakeMapped(code));
    }
    WriteTable(kOptionMarket, "nametbl", Bytes(names));
    WriteTable(kOptionMarket, "nametble", Bytes(mapped));
    std::vector<StkNameRecord> indexOptions;
    std::vector<MappedCodeRecord> indexMapped;
    for (const char *code : {"IO1509-C-3500", "IO1509-P-3500", "IO1509-C-3600", "IO1509-P-3600"}) {
      indexOptions.push_back(MakeName(0, code, code, 10));
      indexMapped.push_back(MakeMapped(code));
    }
    WriteTable(kIndexOptionMarket, "nametbl", Bytes(indexOptions));
    WriteTable(kIndexOptionMarket, "nametble", Bytes(indexMapped));
    ASSERT_TRUE(Load());
    GetOptionsDataCenter()->LoadData(nullptr);
    for (int i = 0; i < kOptionCount; ++i) ASSERT_NE(Record(i), nullptr) << kOptionCodes[i];
    page = std::make_unique<viewtest::TestPage>(800, 400);
  }

  void TearDown() override {
    page.reset();
    FreeTStlColumnSets();
    TReportTStl::SendRankingRequest = nullptr;
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    storetest::StoreTest::TearDown();
  }

  static constexpr const char *kOptionCodes[kOptionCount] = {
      "m1509-C-2800", "m1509-P-2800", "m1509-C-2900", "m1509-P-2900", "m1509-C-3000",
      "m1509-P-3000", "m1509-C-3100", "m1601-C-3000", "m1601-C-3100"};

  static STKPTR Option(int i) { return STKPTR(static_cast<uint8_t>(kOptionMarket), static_cast<uint16_t>(i)); }
  static STKPTR IndexOption(int i) {
    return STKPTR(static_cast<uint8_t>(kIndexOptionMarket), static_cast<uint16_t>(i));
  }
  static STKPTR Future(int i) { return STKPTR(static_cast<uint8_t>(kFuturesMarket), static_cast<uint16_t>(i)); }
  static STKPTR Index() { return STKPTR(static_cast<uint8_t>(kIndexMarket), uint16_t{0}); }
  static STKPTR Share(int i) { return STKPTR(static_cast<uint8_t>(kIndexMarket), static_cast<uint16_t>(i)); }
  static OptionsData *Record(int option) { return GetOptionsDataCenter()->GetOptionsData(Option(option)); }
  static StkQuoteRecord &QuoteOf(STKPTR h) { return *h.GetQuote(); }

  // A board in the test page (which frees it), shown on the instrument.
  TReportTStl *MakeBoard(STKPTR instrument, int width = 800, int height = 400, bool show = true) {
    VIEW_ATTR_15 attr;
    attr.Kind = 8198;
    attr.Instrument = instrument;
    attr.FontStep = 1;
    auto *board = new TReportTStl(page.get(), nullptr, nullptr, nullptr, &attr);
    board->SetBounds(0, 0, width, height);
    if (show) board->AfterShow();
    return board;
  }

  // The options of the rows in display order, "C" and "P" cells as option
  // numbers (-1 for an empty cell).
  static std::vector<std::pair<int, int>> Cells(const TReportTStl &board) {
    std::vector<std::pair<int, int>> out;
    for (int r = 1; r <= static_cast<int>(board.RowOrder.size()); ++r) {
      const TStlStk *row = board.RowAt(r);
      out.emplace_back(row->HasCall != 0 ? row->Call.index : -1, row->HasPut != 0 ? row->Put.index : -1);
    }
    return out;
  }

  static bool Is(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

  std::unique_ptr<viewtest::TestPage> page;
};

}  // namespace boardtest

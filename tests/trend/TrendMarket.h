// A synthetic market tree for the intraday chart's models, loaded through
// the market store like the real one:
//  0  1000 "SH"    shares: index kind (type 10) and share kind
//  1  2200 "DCE"   futures 09:00-11:30 / 13:30-15:00, a kind without
//                  sessions and a kind whose afternoon opens at 13:00
//  2  2300 "CFFEX" index futures 09:30-11:30 / 13:00-15:00 (one a
//                  delivery contract, code 0401...)
//  3  2400 "NIGHT" a night kind 21:00-02:30 (stored as 26:30)
//  4  2500 "WHOLE" a whole day 00:00-24:00 and its two halves
//  5  2600 "OPT"   an index option on 000300
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/market/store/StoreTree.h"
#include "trend/TickData/TickData.h"
#include "views/records/ViewAttr15.h"

namespace trendtest {

enum Market { kShares = 0, kFutures = 1, kIndexFutures = 2, kNight = 3, kWhole = 4, kOptions = 5 };

// Instruments by market.
enum SharesItem { kIndexA = 0, kBasisIndex = 1, kShare = 2, kPlainKind10 = 3 };
enum FuturesItem { kDayFuture = 0, kNoSessions = 1, kEarlyAfternoon = 2 };
enum WholeItem { kWholeDay = 0, kMorningHalf = 1, kEveningHalf = 2 };
enum IndexFuturesItem { kIndexFuture = 0, kDeliveryFuture = 1 };

// The day's owner as a test sees it: overlay removals counted, the average
// mode chosen.
class RecordingOwner : public TrendDayOwner {
 public:
  void RemoveAllOverlays() override { ++removals; }
  AverageMode GetAverageMode() const override { return mode; }
  int removals = 0;
  AverageMode mode = AverageMode::Server;
};

inline StkNameRecord Name(uint8_t kind, const char *code, uint32_t divisor, uint8_t decimals) {
  StkNameRecord name = storetest::MakeName(kind, code, code, divisor);
  name.nameFlags = decimals;
  return name;
}

class TrendMarketTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    using storetest::MakeMarket;
    const std::vector<storetest::Session> stock = {{930, 1130}, {1300, 1500}};
    const std::vector<storetest::Session> day = {{900, 1130}, {1330, 1500}};
    markets = {
        MakeMarket(1000, 0, "SH", 8, 930, 1500, {{10, "Index", stock}, {1, "Shares", stock}}),
        MakeMarket(2200, 1, "DCE", 8, 900, 1500,
                   {{100, "Fut", day}, {100, "Empty", {}}, {100, "Early", {{900, 1130}, {1300, 1500}}}}),
        MakeMarket(2300, 1, "CFFEX", 8, 930, 1500, {{100, "IdxFut", stock}}),
        MakeMarket(2400, 1, "NIGHT", 8, 2100, 2630, {{100, "Night", {{2100, 2630}}}}),
        MakeMarket(2500, 1, "WHOLE", 8, 0, 2400,
                   {{100, "Whole", {{0, 2400}}}, {100, "Morning", {{0, 1200}}}, {100, "Evening", {{1200, 2400}}}}),
        MakeMarket(2600, 1, "OPT", 8, 930, 1500, {{112, "IdxOpt", stock}}),
    };
    const std::vector<std::vector<StkNameRecord>> names = {
        {Name(0, "000001", 100, 2), Name(0, "000300", 100, 2), Name(1, "600000", 100, 2), Name(0, "888888", 100, 2)},
        {Name(0, "m1509", 1000, 1), Name(1, "z0", 100, 2), Name(2, "x1509", 100, 2)},
        {Name(0, "IF1509", 10, 1), Name(0, "0401IF", 10, 1)},
        {Name(0, "au1512", 100, 2)},
        {Name(0, "w0", 100, 2), Name(1, "h1", 100, 2), Name(2, "h2", 100, 2)},
        {Name(0, "IO1509-C-3500", 100, 2)},
    };
    for (size_t m = 0; m < names.size(); ++m) WriteTable(static_cast<int>(m), "nametbl", storetest::Bytes(names[m]));
    // The option's code is read through the market's mapped codes.
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni("3000,9999,2200,2600"));
    WriteTable(kOptions, "nametble", storetest::Bytes(std::vector<MappedCodeRecord>{storetest::MakeMapped("IO1509-C-3500")}));
    ASSERT_TRUE(Load());
  }

  // Shared with the tests' own helpers.
 public:
  static STKPTR H(int market, int index) {
    return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index));
  }

  static VIEW_ATTR_15 Attr(STKPTR instrument, int32_t property = 0) {
    VIEW_ATTR_15 attr{ZeroedRecord{}};
    attr.Instrument = instrument;
    attr.Property = property;
    return attr;
  }

  static StkQuoteRecord &Quote(STKPTR instrument) { return *instrument.GetQuote(); }

  // count per-minute records, price start + i * step, volume 10 + i.
  static std::vector<TrendMinuteRecord> Minutes(int count, int32_t start, int32_t step = 0) {
    std::vector<TrendMinuteRecord> minutes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      TrendMinuteRecord m{};
      m.price = start + i * step;
      m.volume = 10 + i;
      m.amount = 1000.0 * (10 + i);
      m.openInt = 5000 + i;
      minutes[static_cast<size_t>(i)] = m;
    }
    return minutes;
  }

  // The same minutes with volume and amount summed up, as the agents give them.
  static std::vector<TrendMinuteRecord> Cumulative(std::vector<TrendMinuteRecord> minutes) {
    for (size_t i = 1; i < minutes.size(); ++i) {
      minutes[i].volume += minutes[i - 1].volume;
      minutes[i].amount += minutes[i - 1].amount;
    }
    return minutes;
  }
};

}  // namespace trendtest

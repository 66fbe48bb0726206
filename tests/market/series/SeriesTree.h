// A loaded program tree for the history file tests: the standard test
// markets loaded through the store loader, the futures market (index 1,
// folder SHFE, kind 0 with 225 trading minutes, instrument cu1509 at index 1)
// on a fixed market time, and host-side writers and readers of the history
// files that work independently of the code under test.
#pragma once

#include <memory>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/env/UtilData.h"
#include "market/series/HistoryFiles.h"
#include "market/series/HistoryRecords.h"
#include "market/series/SeriesHooks.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/market/store/StoreTree.h"

namespace seriestest {

inline constexpr uint8_t kFutures = 1;         // market index of SHFE
inline constexpr uint16_t kCopper = 1;         // cu1509
inline constexpr int32_t kCopperPoints = 226;  // 225 minutes + 1

template <typename T>
std::string Raw(const T &value) {
  return std::string(reinterpret_cast<const char *>(&value), sizeof value);
}

inline DateTimeRecord At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  DateTimeRecord t{};
  t.Set(y, mo, d, h, mi, s);
  return t;
}

inline PackedMinuteStamp Day(int y, int mo, int d, int h = 0, int mi = 0) {
  return PackedMinuteStamp::Make(static_cast<uint32_t>(y), static_cast<uint32_t>(mo), static_cast<uint32_t>(d),
                                 static_cast<uint32_t>(h), static_cast<uint32_t>(mi));
}

// A bar with every field derived from a tag, so that its origin can be told.
inline KLineRecord Bar(PackedMinuteStamp time, int32_t tag) {
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  b.time = time;
  b.close = tag;
  b.open = tag + 1;
  b.high = tag + 5;
  b.low = tag - 5;
  b.volume = tag * 10.0;
  b.openInt = tag * 2;
  b.amount = static_cast<float>(tag) * 100.0f;
  b.settle = tag + 2;
  b.sideVolume = static_cast<float>(tag) * 4.0f;
  b.otherVolume = static_cast<float>(tag) * 6.0f;
  return b;
}

// `count` consecutive calendar days from a date, tags first, first + 1, ...
inline std::vector<KLineRecord> DayBars(PackedMinuteStamp first, int count, int32_t tag) {
  std::vector<KLineRecord> bars;
  PackedMinuteStamp t = first;
  for (int i = 0; i < count; ++i) {
    bars.push_back(Bar(t, tag + i));
    t = NextDay(t);
  }
  return bars;
}

inline WireBar ToWire(const KLineRecord &b) {
  WireBar w;
  std::memset(static_cast<void *>(&w), 0, sizeof w);
  w.unused = 0xBEEF;
  w.time = b.time;
  std::memcpy(reinterpret_cast<char *>(&w) + 6, reinterpret_cast<const char *>(&b) + 4, 40);
  return w;
}

inline std::vector<WireBar> ToWire(const std::vector<KLineRecord> &bars) {
  std::vector<WireBar> out;
  for (const KLineRecord &b : bars) {
    out.push_back(ToWire(b));
  }
  return out;
}

inline bool SameBar(const KLineRecord &a, const KLineRecord &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SeriesTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    // No client until a test scripts one.
    seriesRequests = std::make_unique<ScriptedSeriesRequests>();
    savedMaxDataRecords_ = MaxDataRecords;
    ASSERT_TRUE(Load());
    store = GetMarketData(kFutures);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(std::string(store->names[kCopper].code), "cu1509");
    ASSERT_EQ(HistoryPointsPerDay(*store, kCopper), kCopperPoints);
    store->SetMarketTime(At(2015, 5, 12, 10, 30));
    store->marketState = kMarketTrading;
  }

  void TearDown() override {
    seriesRequests.reset();
    MaxDataRecords = savedMaxDataRecords_;
    FreeKLineScratchBuffer();
    storetest::StoreTest::TearDown();
  }

  // Tree-relative path of an instrument file of the futures market.
  static std::string File(const std::string &sub, const std::string &name) {
    return "Zenk/data/SHFE/" + sub + "/" + name;
  }

  void WriteBars(const std::string &relative, const std::vector<KLineRecord> &bars) const {
    tree.Write(relative, storetest::Bytes(bars));
  }
  std::vector<KLineRecord> ReadBars(const std::string &relative) const {
    return storetest::Records<KLineRecord>(tree.Read(relative));
  }

  TMarketData *store = nullptr;
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests;

 private:
  int32_t savedMaxDataRecords_ = 15000;
};

}  // namespace seriestest

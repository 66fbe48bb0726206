// Arbitrary minute records, name and kind records, ratios, margins and
// rectangles through the multi-day layout and the cursor's searches: under
// the sanitizers nothing may fault, and every count stays within its
// buffer's room. The inputs come from a fixed seed, so a failure repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/trend/TrendMarket.h"
#include "trend/MultiTrend/MultiTrend.h"

namespace trendtest {
namespace {

class RandomLayoutTest : public TrendMarketTest {
 protected:
  // The seed is a constant, so every run draws the same records, rounds and probes.
  std::mt19937 rng{20261213};

  // Both bounds are inclusive, as uniform_int_distribution draws from the closed range; OneIn(n)
  // is true with chance 1/n and needs n of at least 1.
  int32_t Int(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); }
  bool OneIn(int n) { return Int(0, n - 1) == 0; }

  // Half the draws are ordinary values from -10 to one million; the other half split evenly
  // between NaN, positive infinity and -1e300, so volumes and amounts meet non-finite values.
  double AnyDouble() {
    switch (Int(0, 5)) {
      case 0:
        return std::numeric_limits<double>::quiet_NaN();
      case 1:
        return std::numeric_limits<double>::infinity();
      case 2:
        return -1e300;
      default:
        return std::uniform_real_distribution<double>(-10, 1e6)(rng);
    }
  }

  // Three draws in five are ordinary prices from 1 to 100000; one is zero and one is any 32-bit
  // value, extremes and negatives included.
  int32_t AnyPrice() {
    switch (Int(0, 4)) {
      case 0:
        return Int(INT32_MIN, INT32_MAX);
      case 1:
        return 0;
      default:
        return Int(1, 100000);
    }
  }

  // Sessions and totals of a kind, the kind index, divisor, decimals and
  // units of a name, and the quote's prices, all anyhow.
  void ScrambleKind(MarketKindRecord &kind) {
    kind.type = static_cast<uint8_t>(OneIn(3) ? Int(0, 255) : (OneIn(2) ? 10 : 100));
    // One time in eight any byte, otherwise 0 to 4, so the count can exceed the sessions the
    // arrays hold.
    kind.sessionCount = static_cast<uint8_t>(OneIn(8) ? Int(0, 255) : Int(0, 4));
    for (int s = 0; s < kMaxSessionsPerKind; ++s) {
      kind.sessionOpen[s] = static_cast<int16_t>(OneIn(6) ? Int(-3000, 3000) : Int(0, 2880));
      // Usually closes 0 to 700 minutes after it opens; one time in six the span is -200 to 200,
      // so a session can close before it opens.
      kind.sessionClose[s] = static_cast<int16_t>(kind.sessionOpen[s] + (OneIn(6) ? Int(-200, 200) : Int(0, 700)));
    }
    kind.totalMinutes = static_cast<int16_t>(OneIn(4) ? Int(-5, 3000) : Int(0, 1443));
  }

  void ScrambleMarkets() {
    for (int m : {kFutures, kNight, kWhole, kShares}) {
      TMarketData *store = GetMarketData(static_cast<uint32_t>(m));
      ASSERT_NE(store, nullptr);
      // Only existing kinds are scrambled, and the second bound keeps the index inside the kinds
      // array even when kindCount says more.
      for (uint32_t k = 0; k < store->info.kindCount && k < kMaxKindsPerMarket; ++k) ScrambleKind(store->info.kinds[k]);
      store->info.dayClose = static_cast<int16_t>(Int(0, 2880));
      // The market info is handed out as const; the test writes through it to reach type and time
      // zone.
      auto *info = const_cast<MarketInfoRecord *>(GetMarketInfo(static_cast<uint32_t>(m)));
      info->type = static_cast<uint8_t>(Int(0, 6));
      info->timeZone = static_cast<int16_t>(OneIn(5) ? Int(-30000, 30000) : Int(-12, 12));
      for (uint16_t i = 0; i < store->instrumentCount; ++i) {
        StkNameRecord &name = store->names[i];
        name.kindIndex = static_cast<uint8_t>(OneIn(6) ? Int(0, 255) : Int(0, 2));
        name.nameFlags = static_cast<uint8_t>(Int(0, 255));
        // One time in four an even number up to 4294967294, the product taken in unsigned
        // arithmetic; otherwise 0 or 100 with even chance, so a zero divisor is common.
        name.priceDivisor = static_cast<uint32_t>(OneIn(4) ? Int(0, INT32_MAX) * 2u : (OneIn(2) ? 0u : 100u));
        name.volumeUnit = static_cast<uint16_t>(Int(0, 65535));
        name.tradeUnit = static_cast<uint16_t>(Int(0, 65535));
        StkQuoteRecord &quote = store->quotes[i];
        quote.last = AnyPrice();
        quote.preClose = AnyPrice();
        quote.preSettle = AnyPrice();
        quote.high = AnyPrice();
        quote.low = AnyPrice();
      }
    }
  }

  std::vector<TrendMinuteRecord> AnyMinutes() {
    // One list in eight holds 1400 to 1600 minutes, more than a day; the rest hold 0 to 300, empty
    // lists included.
    const int count = OneIn(8) ? Int(1400, 1600) : Int(0, 300);
    std::vector<TrendMinuteRecord> minutes(static_cast<size_t>(count));
    for (TrendMinuteRecord &m : minutes) {
      m = TrendMinuteRecord{};
      m.price = AnyPrice();
      m.volume = AnyDouble();
      m.amount = AnyDouble();
      m.openInt = OneIn(3) ? 0 : Int(INT32_MIN, INT32_MAX);
      m.counter1 = OneIn(2) ? 0 : Int(INT32_MIN, INT32_MAX);
      m.counter2 = static_cast<int16_t>(Int(-32768, 32767));
      m.counter3 = static_cast<int16_t>(Int(-32768, 32767));
      m.avgPrice = AnyPrice();
    }
    return minutes;
  }

  STKPTR AnyInstrument() {
    static const int kScrambled[] = {kFutures, kNight, kWhole, kShares};
    const int m = kScrambled[Int(0, 3)];
    return H(m, Int(0, 2));
  }

  // Each count is held to the capacity constant of the buffer it fills; time keys are checked only
  // when overlays exist and the key array is present.
  static void CheckDay(const CTickData &day) {
    EXPECT_LE(day.PriceGridCount(), kGridLines);
    EXPECT_LE(day.VolumeGridCount(), kGridLines);
    EXPECT_LE(day.TimeGridCount(), kTimeLines);
    EXPECT_LE(day.TimeLabelCount(), kTimeLines);
    EXPECT_LE(day.MinuteCount(), kDayMinutes);
    EXPECT_LE(day.AverageCount(), kDayPoints);
    EXPECT_LE(day.LeadCount(), kLeadPoints);
    if (day.HasOverlays() && day.TimeKeys() != nullptr) {
      EXPECT_LE(day.TimeKeyCount(), static_cast<uint32_t>(kMaxTotalMinutes) + 1);
    }
  }
};

TEST_F(RandomLayoutTest, ArbitraryRecordsLayOutWithinTheirRoom) {
  RecordingOwner owner;
  for (int round = 0; round < 250; ++round) {
    SCOPED_TRACE(round);
    ScrambleMarkets();
    const STKPTR main = AnyInstrument();
    CMultiTrend set;
    set.BindView(&owner);
    owner.mode = static_cast<AverageMode>(Int(0, 3));
    auto today = AnyMinutes();
    // The count never passes the records handed over; it may fall short or
    // be negative.
    const int32_t shown = OneIn(6) ? Int(-3, 0) : static_cast<int32_t>(today.size());
    set.SetTodayData(today.data(), shown, Attr(main));
    // Zero to seven overlays, each aimed at a slot from -1 to 7, so out-of-range slots are offered
    // too.
    for (int slot = Int(0, 7); slot > 0; --slot) {
      auto overlay = AnyMinutes();
      set.SetOverlayData(overlay.data(), static_cast<int32_t>(overlay.size()), AnyInstrument(), Int(-1, 7));
    }
    for (int days = Int(0, 3); days > 0; --days) {
      auto history = AnyMinutes();
      set.AddHistoryDay(history.data(), static_cast<int32_t>(history.size()), Attr(main));
      set.Day(0)->SetHistoryRefPrice(AnyPrice());
    }
    // Zero, negative, above one and NaN ratios beside ordinary ones.
    const float ratios[] = {0, 0.1f, 0.5f, 0.7f, 0.95f, 1.0f, 2.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
    set.SetPriceRatio(ratios[Int(0, 8)]);
    const int32_t left = Int(-2000, 2000);
    const int32_t top = Int(-2000, 2000);
    // Right and bottom can fall up to 50 pixels before left and top, giving negative widths and
    // heights.
    set.SetChartRect({left, top, left + Int(-50, 5000), top + Int(-50, 5000)});
    set.Layout(Attr(main, Int(0, 0xFFFF)), Int(0, 200), Int(0, 200), Int(0, 40), Int(0, 120), Int(0, 60));

    for (int i = 0; i < set.DayCount(); ++i) CheckDay(*set.Day(i));
    bool history = false;
    // Left spans -2000 to 2000 and width at most 5000, so the rectangle lies within -2000 to 7000;
    // probes from -2100 to 7100 reach past both ends.
    for (int probe = 0; probe < 20; ++probe) {
      const int32_t x = Int(-2100, 7100);
      // Results are dropped: the probes only have to run without faulting.
      set.PointAtX(x, history);
      set.OverlayPointAtX(x, Int(-1, 7), history);
      set.AverageAtX(x);
      set.SetCursorX(x);
      set.PriceAtY(Int(-2100, 7100));
      set.VolumeAtY(Int(-2100, 7100));
      int32_t cursor = 0;
      if (OneIn(2)) {
        set.CursorNext(cursor);
      } else {
        set.CursorPrev(cursor);
      }
    }
  }
}

}  // namespace
}  // namespace trendtest

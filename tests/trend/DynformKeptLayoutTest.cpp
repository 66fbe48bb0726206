// The intraday chart keeps the layout of its older days between refreshes:
// a view that refreshed on through changes of today's minutes and the
// arrival of an older day's history paints the same chart as a view made
// fresh at that point.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "market/series/StoreFiles.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/trend/DynformFixture.h"

namespace dynformtest {
namespace {

using trendtest::kDayFuture;
using trendtest::kEarlyAfternoon;
using trendtest::kFutures;

// Checks that an intraday chart view which refreshes again and again through a series of changes
// still paints, pixel for pixel, the same chart as a view built fresh from the same state, and
// that it keeps the layouts of its older days only when a change leaves them alone. SetUp makes
// Monday at 10:00 today and gives both instruments their reference prices. WriteHistoryDay writes
// a header and one point per minute into the file tree and merges the day, and SetTodayMinutes
// fills a trend agent's buffer and the quote. ThreeDayChart builds a three-day view with the
// overlay, and Difference compares two views' bitmaps. The prices of the two instruments differ
// tenfold.
constexpr int32_t kShownPrice = 3000000;    // divisor 1000
constexpr int32_t kOverlayPrice = 300000;   // divisor 100: the same real price
// Each wave of today's minutes starts with 40 points; the steps may add one.
constexpr int32_t kTodayMinutes = 40;

// The trading days before Monday 14 December 2026 the three-day chart shows.
const PackedMinuteStamp kFriday = PackedMinuteStamp::Make(2026, 12, 11);
// Date-only stamps for the two older days; Friday's raw value is also what the arrival
// notification carries.
const PackedMinuteStamp kThursday = PackedMinuteStamp::Make(2026, 12, 10);

class KeptLayoutTest : public DynformTest {
 protected:
  void SetUp() override {
    DynformTest::SetUp();
    // The base fixture failed fatally, so its market data cannot be relied on.
    if (HasFatalFailure()) return;
    // Requests for history trends do nothing, so older days come only from the files the test
    // writes.
    seriesRequests_ = std::make_unique<ScriptedSeriesRequests>();
    seriesRequests_->infoClientExists = [] { return true; };
    seriesRequests_->requestHistoryTrend = [](int32_t, int32_t, PackedMinuteStamp, uint32_t) {};
    DateTimeRecord monday{};
    monday.Set(2026, 12, 14, 10, 0, 0);
    // With Monday as today, the three-day chart's older days are Friday and Thursday, the weekend
    // being skipped.
    GetMarketData(kFutures)->SetMarketTime(monday);
    for (const STKPTR instrument : {shown, overlay}) {
      StkQuoteRecord &quote = Quote(instrument);
      // Shown reference 3000000, overlay 300000; the previous close is set to the same value.
      quote.preSettle = instrument == shown ? kShownPrice : kOverlayPrice;
      quote.preClose = quote.preSettle;
    }
  }
  void TearDown() override {
    seriesRequests_.reset();
    DynformTest::TearDown();
  }

  // The received history of a trading day of an instrument, merged into
  // its multi-day file: every minute traded, prices a wave around base; the
  // previous close the instrument's reference.
  void WriteHistoryDay(STKPTR instrument, PackedMinuteStamp date, int32_t base, int32_t swing) {
    // Read from the quote, so it relies on SetUp having set preSettle first.
    const int32_t reference = Quote(instrument).preSettle;
    const TMarketData &store = *GetMarketData(instrument.market);
    const std::string code(instrument.GetNameRecord()->code);
    TrendHeader header;
    // Zeroed so every field left unset is written as zero bytes.
    std::memset(static_cast<void *>(&header), 0, sizeof header);
    header.time.SetDate(static_cast<int32_t>(date.Year()), static_cast<int32_t>(date.Month()),
                        static_cast<int32_t>(date.Day()));
    header.prevClose = reference;
    header.prevSettle = reference;
    header.prevOpenInt = 5000;
    std::string bytes(reinterpret_cast<const char *>(&header), sizeof header);
    // The file holds the header followed by one point for each minute this instrument trades in a
    // day.
    const int32_t points = HistoryPointsPerDay(store, instrument.index);
    for (int32_t i = 0; i < points; ++i) {
      HistoryTrendPoint p;
      std::memset(static_cast<void *>(&p), 0, sizeof p);
      // (i*7)%13 runs over 0..12, so the price moves between base-swing and base+swing; with swing
      // 30000, i=0 gives 2970000 and i=1 gives base+5000.
      p.price = base + swing * ((i * 7) % 13 - 6) / 6;
      p.avgPrice = base;
      p.openInt = 5000 + i % 17;
      // Volume grows every minute: i=0 gives 10, i=1 gives 20+5=25.
      p.volume = 10.0 * (i + 1) + (i * 5) % 11;
      p.amount = p.volume * base;
      bytes.append(reinterpret_cast<const char *>(&p), sizeof p);
    }
    std::string path = HistoryDayFilePath(store, code.c_str(), date);
    // The store path must start with "..\\"; that prefix is dropped and the separators made
    // forward before the file is written under "Zenk/".
    ASSERT_EQ(path.rfind("..\\", 0), 0u) << path;
    std::replace(path.begin(), path.end(), '\\', '/');
    tree.Write("Zenk/" + path.substr(3), bytes);
    ASSERT_TRUE(MergeHistoryTrendDay(instrument, date));
  }

  // Today's cumulative minutes of the instrument's trend agent; the quote
  // follows the last one.
  static void SetTodayMinutes(int32_t agentIndex, STKPTR instrument, const std::vector<int32_t> &prices) {
    CDataAgent *agent = GetDataAgent(agentIndex);
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(agent->records, nullptr);
    // Writes straight into the agent's buffer, which must hold at least prices.size() points.
    auto *points = static_cast<TrendPoint *>(agent->records);
    double volume = 0;
    for (size_t i = 0; i < prices.size(); ++i) {
      // Volume is cumulative: the minutes add 12, 13 and so on up to 20, then 12 again from the
      // tenth minute on.
      volume += 12 + static_cast<double>(i % 9);
      points[i] = TrendPoint{};
      points[i].price = prices[i];
      points[i].avgPrice = prices[i];
      points[i].volume = volume;
      points[i].amount = volume * prices[i];
      points[i].openInt = 5000 + static_cast<int32_t>(i);
    }
    agent->recordCount = static_cast<int32_t>(prices.size());
    StkQuoteRecord &quote = Quote(instrument);
    // prices must not be empty, since back() and the min and max are dereferenced.
    quote.last = prices.back();
    quote.high = *std::max_element(prices.begin(), prices.end());
    quote.low = *std::min_element(prices.begin(), prices.end());
  }

  static std::vector<int32_t> Wave(int32_t base, int32_t swing, int32_t count) {
    std::vector<int32_t> prices;
    // (i*5)%9-4 runs over -4..4; with base 3000000 and swing 20000, i=0 gives 2980000 and i=1
    // gives 3005000.
    for (int32_t i = 0; i < count; ++i) prices.push_back(base + swing * ((i * 5) % 9 - 4) / 4);
    return prices;
  }

  // A shown three-day chart of the shown instrument with the overlay laid
  // over it, today's minutes set.
  TRendForm *ThreeDayChart() {
    TRendForm *view = Shown(shown, 0, nullptr, width, height);
    auto *laid = new COverlappedStock;
    laid->Stock = overlay;
    laid->NameRecord = overlay.GetNameRecord();
    // The overlay gets its own trend agent, subscribed through the view.
    laid->TrendAgent = AttachDataAgent(overlay, kSeriesTrend, 0, view->AgentSubscriber(), kAttachWindow);
    EXPECT_GE(laid->TrendAgent, 0);
    view->Overlays = laid;
    view->OverlayShown = true;
    // Minutes are set after both agents exist and before the recall, so the first layout already
    // sees them.
    SetTodayMinutes(view->TrendAgent, shown, shownToday);
    SetTodayMinutes(laid->TrendAgent, overlay, overlayToday);
    // Recalling N31 must give three days, as the next check demands.
    view->HistoryRecall(view->N31);
    EXPECT_EQ(view->Trend.DayCount(), 3);
    EXPECT_TRUE(view->RefreshChart(1));
    return view;
  }

  // The chart pixels of two views that differ; empty when none does.
  static std::string Difference(TRendForm *kept, TRendForm *fresh) {
    const auto a = BitmapPixels(kept->ChartBitmap);
    const auto b = BitmapPixels(fresh->ChartBitmap);
    // Size trouble is returned as text, so the caller's comparison with "" fails and shows why.
    if (a == nullptr || b == nullptr || a->width != b->width || a->height != b->height) return "bitmap sizes differ";
    int differing = 0;
    std::string first;
    for (int y = 0; y < a->height; ++y) {
      for (int x = 0; x < a->width; ++x) {
        const COLORREF p = PixelToColor(ReadPixel(*a, x, y));
        const COLORREF q = PixelToColor(ReadPixel(*b, x, y));
        if (p == q) continue;
        // Only the first differing position is kept; the count goes on over the whole bitmap.
        if (differing++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ," + first;
  }

  const STKPTR shown = H(kFutures, kDayFuture);
  const STKPTR overlay = H(kFutures, kEarlyAfternoon);
  // The steps change these vectors, and ThreeDayChart reads them again, so every fresh view sees
  // the same minutes as the kept one.
  std::vector<int32_t> shownToday = Wave(kShownPrice, 20000, kTodayMinutes);
  std::vector<int32_t> overlayToday = Wave(kOverlayPrice, 1500, kTodayMinutes);
  // Changed by the resize step so that later fresh views get the kept view's new size.
  int width = 800;
  int height = 600;

 private:
  // Reset in TearDown before the base fixture tears down.
  std::unique_ptr<ScriptedSeriesRequests> seriesRequests_;
};

TEST_F(KeptLayoutTest, ARefreshedChartPaintsAsAFreshOne) {
  // Both older days are in the multi-day files before the chart is first built.
  for (const PackedMinuteStamp date : {kThursday, kFriday}) {
    WriteHistoryDay(shown, date, kShownPrice, 30000);
    WriteHistoryDay(overlay, date, kOverlayPrice, 2500);
  }
  TRendForm *kept = ThreeDayChart();
  ASSERT_FALSE(HasFatalFailure());
  struct Step {
    const char *what;
    std::function<void()> change;
    bool fridayArrives;  // notification 18 for Friday after the change
    bool olderDaysKept;  // the step's last refresh keeps both older days' layouts
  } steps[] = {
      {"a refresh without change", [] {}, false, true},
      {"a new minute today", [&] { shownToday.push_back(kShownPrice + 1000); }, false, true},
      {"the overlay's new minute today", [&] { overlayToday.push_back(kOverlayPrice - 200); }, false, true},
      {"a new high today", [&] { shownToday.back() = kShownPrice + 90000; }, false, false},
      {"a new low of the overlay today", [&] { overlayToday.front() = kOverlayPrice - 12000; }, false, false},
      {"Friday's history arrives again",
       [&] {
         // Friday comes again with another base and swing, so its layout must be redone while
         // Thursday's may stay.
         WriteHistoryDay(shown, kFriday, kShownPrice + 5000, 20000);
         WriteHistoryDay(overlay, kFriday, kOverlayPrice - 300, 1800);
       },
       true, true},
      {"the average-price menu changes", [&] { host->averageItem = 1; }, false, false},
      {"a resize (which refreshes)",
       [&] {
         width = 700;
         height = 520;
         // The kept view is resized here; the fresh one takes width and height at its creation.
         kept->SetBounds(0, 0, width, height);
       },
       false, true},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    // Changes only edit the vectors or settings; the agents are refilled after them so the kept
    // view sees the new minutes.
    step.change();
    SetTodayMinutes(kept->TrendAgent, shown, shownToday);
    SetTodayMinutes(kept->Overlays->TrendAgent, overlay, overlayToday);
    if (step.fridayArrives) {
      // Sent before the refresh, so the checks below see only the arrival's effect on the two
      // older days.
      kept->NotifyEvent(18, shown, static_cast<int32_t>(kFriday.value), 0);
      // Only Friday was laid out anew: Thursday kept its layout.
      EXPECT_TRUE(kept->Trend.Day(0)->LayoutWasKept());
      EXPECT_FALSE(kept->Trend.Day(1)->LayoutWasKept());
    }
    // A new high or low moves today's price range; these steps, like the menu change, expect both
    // older layouts redone.
    ASSERT_TRUE(kept->RefreshChart(1));
    EXPECT_EQ(kept->Trend.Day(0)->LayoutWasKept(), step.olderDaysKept);
    EXPECT_EQ(kept->Trend.Day(1)->LayoutWasKept(), step.olderDaysKept);
    EXPECT_FALSE(kept->Trend.Day(2)->LayoutWasKept());  // today is always laid out
    // Built after every step from the same state, then compared pixel by pixel with the kept view.
    TRendForm *fresh = ThreeDayChart();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Difference(kept, fresh), "");
  }
}

}  // namespace
}  // namespace dynformtest

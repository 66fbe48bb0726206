// The background statements of an indicator and its chain: painted only when
// the indicator's bars overlap the visible window, the chain's only when
// asked and only behind an indicator that paints.
//
// The statements' own background painting may not be linked into this
// program: a stand-in then records its calls. Where the real painting is
// linked, it replaces the stand-in and the tests look at the pixels of the
// gradients instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"
#include "tests/formula/draw/PaneTestSupport.h"

namespace indexbackgroundtest {

// One call of a statement's background painting, as the stand-in saw it.
struct BackgroundCall {
  const CZkIndexDraw *statement;
  HDC dc;
  RECT pane;
  const CZkIndexBase *index;
  std::string code;
  uint8_t seriesType;
  int32_t period;
  const StkNameRecord *record;
  uint32_t first, count;
  const PackedMinuteStamp *times;
  uint32_t timeCount;
  const KLineRecord *bars;
  uint32_t barCount;
  uint32_t divisor;
};

std::vector<BackgroundCall> &Calls() {
  static std::vector<BackgroundCall> calls;
  return calls;
}

}  // namespace indexbackgroundtest

__attribute__((weak)) void CZkIndexDraw::PaintBackground(HDC dc, const RECT &pane, CZkIndexBase *index,
                                                         const char *code, uint8_t seriesType, int32_t period,
                                                         const StkNameRecord *nameRecord, uint32_t first,
                                                         uint32_t count, const PackedMinuteStamp *times,
                                                         uint32_t timeCount, const KLineRecord *bars,
                                                         uint32_t barCount, uint32_t priceDivisor) {
  indexbackgroundtest::Calls().push_back({this, dc, pane, index, code != nullptr ? code : "", seriesType, period,
                                          nameRecord, first, count, times, timeCount, bars, barCount,
                                          priceDivisor});
}

namespace indexbackgroundtest {
namespace {

using panetest::Indicator;
using panetest::Surface;
using panetest::TimesOf;

constexpr RECT kPane{0, 0, 60, 57};
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr const char *kGradient = "DRAWGBK(1,COLORRGB(255,0,0),COLORRGB(0,0,255),0)";

// Whether the stand-in takes the calls: the real painting returns at once
// for a statement that is not a background.
bool StandInLinked() {
  Calls().clear();
  CZkIndexDraw probe;
  probe.kind = kVertLine;
  probe.PaintBackground(nullptr, kPane, nullptr, "", 0, 0, nullptr, 0, 0, nullptr, 0, nullptr, 0, 1);
  const bool linked = !Calls().empty();
  Calls().clear();
  return linked;
}

class IndexBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    chartBars_ = formulatest::CloseBars({10, 11, 12, 13, 14, 15, 16, 17});
    times_ = TimesOf(chartBars_);
    record_ = formulatest::TestNameRecord();
  }

  // Draws the background of the chain from `index` over chart bars
  // first..first+count-1, the indicators' bars being all eight.
  void Draw(CZkIndex *index, uint32_t first, uint32_t count, bool chain) {
    index->DrawBackground(surface_.Dc(), "cu1009", 6, 1, &record_, kPane, first, count, times_.data(),
                          static_cast<uint32_t>(times_.size()), chartBars_.data(),
                          static_cast<uint32_t>(chartBars_.size()), 0x5A, chain);
  }

  // Whether anything was painted: calls taken by the stand-in, else pixels
  // changed.
  bool Painted() const {
    if (!Calls().empty()) return true;
    for (int y = 0; y < surface_.Height(); ++y) {
      for (int x = 0; x < surface_.Width(); ++x) {
        if (surface_.At(x, y) != kBackground) return true;
      }
    }
    return false;
  }

  std::vector<KLineRecord> chartBars_;
  std::vector<PackedMinuteStamp> times_;
  StkNameRecord record_{};
  Surface surface_{kPane.right + 4, kPane.bottom + 4, kBackground};
};

TEST_F(IndexBackgroundTest, NothingChainIncludedWhenTheBarsLieOutsideTheWindow) {
  // The head was calculated for its first three bars only; the chain for
  // all of them, and it would paint.
  auto head = Indicator(kGradient, chartBars_);
  head->next = Indicator(kGradient, chartBars_).release();
  head->barCount = 3;
  Draw(head.get(), 4, 4, true);
  EXPECT_FALSE(Painted());
  // A window past the chart's bars, or no calculated bars at all.
  head->barCount = 8;
  Draw(head.get(), 8, 4, true);
  EXPECT_FALSE(Painted());
  head->barCount = 0;
  Draw(head.get(), 0, 8, true);
  EXPECT_FALSE(Painted());
}

TEST_F(IndexBackgroundTest, TheChainOnlyWhenAsked) {
  auto head = Indicator("A:C", chartBars_);
  head->next = Indicator(kGradient, chartBars_).release();
  Draw(head.get(), 2, 5, false);
  EXPECT_FALSE(Painted());
  Draw(head.get(), 2, 5, true);
  EXPECT_TRUE(Painted());
}

TEST_F(IndexBackgroundTest, OwnStatementsInOrderThenTheChain) {
  if (!StandInLinked()) GTEST_SKIP() << "the statements' own painting is linked; its tests cover the calls";
  auto head = Indicator(std::string("A:C;DRAWTEXT(1,C,'A');") + kGradient + ";DRAWBKBMP(1,'x')", chartBars_);
  CZkIndex *middle = Indicator("B:C", chartBars_).release();
  CZkIndex *last = Indicator(kGradient, chartBars_).release();
  head->next = middle;
  middle->next = last;
  StkNameRecord own = formulatest::TestNameRecord();
  own.priceDivisor = 1000;
  last->nameRecord = &own;
  Draw(head.get(), 2, 5, true);

  std::vector<const CZkIndexDraw *> expected;
  for (const CZkIndexDraw *d = head->drawings; d != nullptr; d = d->next) expected.push_back(d);
  expected.push_back(last->drawings);
  ASSERT_EQ(Calls().size(), expected.size());
  for (size_t k = 0; k < Calls().size(); ++k) {
    SCOPED_TRACE(k);
    const BackgroundCall &c = Calls()[k];
    const CZkIndex *index = k < 3 ? head.get() : last;
    EXPECT_EQ(c.statement, expected[k]);
    EXPECT_EQ(c.index, index);
    EXPECT_EQ(c.dc, surface_.Dc());
    EXPECT_EQ(c.pane.left, kPane.left);
    EXPECT_EQ(c.pane.bottom, kPane.bottom);
    EXPECT_EQ(c.code, "cu1009");
    EXPECT_EQ(c.seriesType, 6);
    EXPECT_EQ(c.period, 1);
    EXPECT_EQ(c.record, &record_);
    EXPECT_EQ(c.first, 2u);
    EXPECT_EQ(c.count, 5u);
    EXPECT_EQ(c.times, times_.data());
    EXPECT_EQ(c.timeCount, 8u);
    EXPECT_EQ(c.bars, chartBars_.data());
    EXPECT_EQ(c.barCount, 8u);
    // The divisor of the indicator's own instrument.
    EXPECT_EQ(c.divisor, k < 3 ? 100u : 1000u);
  }
}

TEST_F(IndexBackgroundTest, AChainedIndicatorOutsideTheWindowStopsTheRest) {
  auto head = Indicator(kGradient, chartBars_);
  CZkIndex *middle = Indicator("B:C", chartBars_).release();
  head->next = middle;
  middle->next = Indicator(kGradient, chartBars_).release();
  middle->barCount = 1;  // calculated for bar 0 only
  head->barCount = 1;
  Draw(head.get(), 3, 4, true);
  EXPECT_FALSE(Painted());
  if (!StandInLinked()) return;
  head->barCount = 8;
  Draw(head.get(), 3, 4, true);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].statement, head->drawings);
}

}  // namespace
}  // namespace indexbackgroundtest

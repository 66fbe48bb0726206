// The background statements of an indicator and its chain: painted only when
// the indicator's bars overlap the visible window, the chain's only when
// asked and only behind an indicator that paints.
//
// The tests look at the pixels of one-colour gradients: the one painted last
// covers the others.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"
#include "tests/formula/draw/PaneTestSupport.h"
#include "tests/support/DibSurface.h"

namespace indexbackgroundtest {
namespace {

using formulatest::TimesOf;
using panetest::Indicator;
using zktest::DibSurface;

constexpr RECT kPane{0, 0, 60, 57};
constexpr COLORREF kBackground = RGB(0, 0, 0);
constexpr const char *kGradient = "DRAWGBK(1,COLORRGB(255,0,0),COLORRGB(0,0,255),0)";

constexpr const char *kRed = "DRAWGBK(1,COLORRGB(255,0,0),COLORRGB(255,0,0),0)";
constexpr const char *kBlue = "DRAWGBK(1,COLORRGB(0,0,255),COLORRGB(0,0,255),0)";

class IndexBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

  // Whether anything was painted.
  bool Painted() const { return !surface_.Painted().empty(); }
  // Pixels of the colour.
  size_t CountOf(COLORREF colour) const { return surface_.Of(colour).size(); }

  std::vector<KLineRecord> chartBars_;
  std::vector<PackedMinuteStamp> times_;
  StkNameRecord record_{};
  DibSurface surface_{kPane.right + 4, kPane.bottom + 4, kBackground};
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
  // The head's red, then the chain's blue over it: only blue is left, and a
  // plain output in between paints nothing.
  auto head = Indicator(std::string("A:C;DRAWTEXT(1,C,'A');") + kRed, chartBars_);
  CZkIndex *middle = Indicator("B:C", chartBars_).release();
  head->next = middle;
  middle->next = Indicator(kBlue, chartBars_).release();
  Draw(head.get(), 2, 5, true);
  EXPECT_EQ(CountOf(RGB(255, 0, 0)), 0u);
  EXPECT_GT(CountOf(RGB(0, 0, 255)), 0u);
  // Without the chain the head's own red.
  surface_.Fill(kBackground);
  Draw(head.get(), 2, 5, false);
  EXPECT_GT(CountOf(RGB(255, 0, 0)), 0u);
  EXPECT_EQ(CountOf(RGB(0, 0, 255)), 0u);
}

TEST_F(IndexBackgroundTest, AChainedIndicatorOutsideTheWindowStopsTheRest) {
  auto head = Indicator(kRed, chartBars_);
  CZkIndex *middle = Indicator("B:C", chartBars_).release();
  head->next = middle;
  middle->next = Indicator(kBlue, chartBars_).release();
  middle->barCount = 1;  // calculated for bar 0 only
  head->barCount = 1;
  Draw(head.get(), 3, 4, true);
  EXPECT_FALSE(Painted());
  // The head paints; the middle, outside the window, stops the rest.
  head->barCount = 8;
  Draw(head.get(), 3, 4, true);
  EXPECT_GT(CountOf(RGB(255, 0, 0)), 0u);
  EXPECT_EQ(CountOf(RGB(0, 0, 255)), 0u);
}

}  // namespace
}  // namespace indexbackgroundtest

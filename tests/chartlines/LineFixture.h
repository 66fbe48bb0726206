// A pane for drawing-object tests: plot (10, 20)-(410, 220), bars 6 pixels
// wide with 2-pixel gaps (bar position i at x = 15 + 8 i), 50 visible bars
// from position 0, values 0 to 100 (2 pixels per unit), 60 bars at times
// 1000, 1010, ... whose closes rise by 1 from 50; the scheme's background
// and figure colours set for the test and put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "core/env/ColorFont.h"
#include "market/series/KLineRecord.h"

namespace linetest {

inline constexpr RECT kPlot{10, 20, 410, 220};
inline constexpr int kBars = 60;

inline int BarX(int i) { return 15 + 8 * i; }
inline int PriceY(double price) { return 220 - static_cast<int>(price * 2 + 0.5); }

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(ColorTable), std::end(ColorTable), saved_.begin());
    ColorTable[0] = 0x000000;   // COLOR01: black
    ColorTable[1] = 0x00FF00;   // COLOR02
    ColorTable[2] = 0x0000FF;   // COLOR03
    ColorTable[34] = 0x00FFFF;  // COLOR35
    for (int i = 0; i < kBars; ++i) {
      times_.push_back(1000u + 10u * static_cast<uint32_t>(i));
      KLineRecord bar{};
      bar.time = PackedMinuteStamp{times_.back()};
      bar.close = 50 + i;
      bar.open = bar.close;
      bar.high = bar.close + 2;
      bar.low = bar.close - 2;
      bars_.push_back(bar);
    }
  }
  void TearDown() override { std::copy(saved_.begin(), saved_.end(), std::begin(ColorTable)); }

  std::unique_ptr<TLine> Make(int type) {
    std::unique_ptr<TLine> line(CreateLineByType(type));
    if (line != nullptr) Place(*line);
    return line;
  }
  void Place(TLine &line) {
    line.SetChartContext(0, STKPTR(), times_.data(), static_cast<int32_t>(times_.size()), bars_.data(),
                         static_cast<int32_t>(bars_.size()), 0, 50, kPlot, 0.0, 100.0, 6.0, 2.0);
  }
  // A placed figure with anchors at those screen points (computed as the
  // chart's composition would, without painting).
  std::unique_ptr<TLine> Figure(int type, POINT a, POINT b = POINT{0, 0}) {
    auto line = Make(type);
    line->State = 1;
    line->Anchors[0].X = a.x;
    line->Anchors[0].Y = a.y;
    line->Anchors[1].X = b.x;
    line->Anchors[1].Y = b.y;
    return line;
  }

  std::vector<uint32_t> times_;
  std::vector<KLineRecord> bars_;
  std::array<int32_t, kColorCount> saved_{};
};

}  // namespace linetest

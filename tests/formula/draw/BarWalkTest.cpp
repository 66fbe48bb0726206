// The walk over the chart's bars in ascending order answers as the
// bisection of each bar does: chart and indicator bars one to one, either
// with gaps, the indicator's bars much denser, a calculated count that
// cuts, runs of equal times, bars asked again from the start, and chart
// bars past the times.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chart/routines/ChartRoutines.h"
#include "formula/draw/PaneWindow.h"

namespace {

std::vector<PackedMinuteStamp> Times(const std::vector<uint32_t> &values) {
  std::vector<PackedMinuteStamp> out;
  for (uint32_t v : values) out.emplace_back(v);
  return out;
}

std::vector<KLineRecord> Bars(const std::vector<uint32_t> &values) {
  std::vector<KLineRecord> out;
  for (uint32_t v : values) {
    KLineRecord r{};
    r.time = PackedMinuteStamp(v);
    out.push_back(r);
  }
  return out;
}

std::vector<uint32_t> Range(uint32_t from, uint32_t to, uint32_t step) {
  std::vector<uint32_t> out;
  for (uint32_t v = from; v < to; v += step) out.push_back(v);
  return out;
}

struct WalkCase {
  const char *name;
  std::vector<uint32_t> times;
  std::vector<uint32_t> bars;
  uint32_t calculated;
  std::vector<uint32_t> asked;  // chart bars in the order asked
};

TEST(BarWalkTest, AnswersAsTheBisectionOfEachBar) {
  const std::vector<uint32_t> up20 = Range(0, 24, 1);
  const WalkCase cases[] = {
      {"one to one", Range(100, 120, 1), Range(100, 120, 1), 20, up20},
      {"calculated count cuts", Range(100, 120, 1), Range(100, 120, 1), 13, up20},
      {"indicator bars missing", Range(100, 120, 1), {100, 101, 104, 105, 106, 111, 119}, 7, up20},
      {"chart times missing", {100, 103, 104, 109, 115, 116}, Range(100, 120, 1), 20, Range(0, 8, 1)},
      {"indicator bars before and after", Range(100, 110, 1), Range(90, 130, 1), 40, Range(0, 12, 1)},
      {"indicator bars denser", Range(1000, 1100, 10), Range(1000, 1100, 1), 100, Range(0, 10, 1)},
      {"indicator far denser", Range(0, 10000, 500), Range(0, 10000, 1), 10000, Range(0, 20, 1)},
      {"no bar meets", Range(100, 110, 1), Range(200, 210, 1), 10, Range(0, 10, 1)},
      {"no indicator bars", Range(100, 110, 1), {}, 0, Range(0, 10, 1)},
      {"equal times", Range(100, 110, 1), {100, 102, 103, 103, 103, 104, 107, 107}, 8, Range(0, 10, 1)},
      {"asked again from the start", Range(100, 120, 1), Range(100, 120, 1), 20, {0, 5, 9, 2, 3, 15, 1, 19}},
      {"every bar asked twice", Range(100, 110, 1), {101, 103, 105}, 3, {0, 0, 1, 1, 3, 3, 5, 5, 9, 9}},
      {"window starts late", Range(100, 400, 1), Range(100, 400, 1), 300, Range(250, 300, 1)},
  };
  for (const WalkCase &c : cases) {
    const std::vector<PackedMinuteStamp> times = Times(c.times);
    const std::vector<KLineRecord> bars = Bars(c.bars);
    const PaneWindow w{0,
                       static_cast<uint32_t>(times.size()),
                       times.data(),
                       static_cast<uint32_t>(times.size()),
                       bars.empty() ? nullptr : bars.data(),
                       static_cast<uint32_t>(bars.size()),
                       c.calculated};
    BarWalk walk(w);
    for (uint32_t i : c.asked) EXPECT_EQ(walk.At(i), w.BarAt(i)) << c.name << ": chart bar " << i;
  }
}

TEST(BarWalkTest, MappedBarsAreThoseOfTheBisection) {
  const std::vector<PackedMinuteStamp> times = Times(Range(100, 140, 1));
  const std::vector<KLineRecord> bars = Bars({98, 101, 102, 110, 111, 112, 125, 139, 150});
  const PaneWindow w{5, 30, times.data(), static_cast<uint32_t>(times.size()), bars.data(),
                     static_cast<uint32_t>(bars.size()), 7};
  std::vector<std::pair<uint32_t, uint32_t>> walked, bisected;
  ForEachMappedBar(w, [&walked](uint32_t i, uint32_t j) { walked.emplace_back(i, j); });
  for (uint32_t i = w.first; i < w.End(); ++i) {
    if (w.BarAt(i) != kNoBar) bisected.emplace_back(i, w.BarAt(i));
  }
  EXPECT_EQ(walked, bisected);
  // Bars 10, 11, 12 and 25 of the chart; 39 lies past the calculated count.
  EXPECT_EQ(walked, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 3}, {11, 4}, {12, 5}, {25, 6}}));
}

}  // namespace

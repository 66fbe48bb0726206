// Helpers of the pane tests of indicators: the range an indicator answers
// over the chart's bars, and indicators calculated from formulas.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "market/series/KLineRecord.h"
#include "platform/gdi/GdiTypes.h"
#include "tests/formula/FormulaTestSupport.h"

namespace panetest {

// What GetValueRange answers.
struct Range {
  bool found;
  double min;
  double max;
};

// The chart window and pane a range is asked for.
struct Window {
  uint32_t first = 0;
  uint32_t count = 1000;
  RECT pane{0, 0, 400, 217};
  bool flip = false;
  bool chain = false;
};

inline Range RangeOf(const CZkIndex &index, const std::vector<PackedMinuteStamp> &times,
                     const std::vector<KLineRecord> &bars, const Window &w = {}) {
  Range r{false, -1, -1};
  r.found = index.GetValueRange(w.pane, w.first, w.count, times.data(), static_cast<uint32_t>(times.size()),
                                bars.data(), static_cast<uint32_t>(bars.size()), &r.min, &r.max, w.flip, w.chain);
  return r;
}

// A formula calculated over the bars.
inline std::unique_ptr<CZkIndex> Indicator(const std::string &formula, const std::vector<KLineRecord> &bars,
                                           uint32_t flags = 0) {
  auto index = formulatest::RunFormula(formula, bars);
  index->flags |= flags;
  return index;
}

}  // namespace panetest

// The K-line chart's indicator calculations in one place: over the chart's
// own bars or over an overlay's bars. Every calculation the chart runs goes
// through these two, and an observer (set by tests, empty otherwise) sees
// each one.
#pragma once

#include <functional>

class CZkIndex;
class TTechForm;
struct COverlappedStock;

// One calculation: the indicator, whether its chain went along, whether it
// was incremental, and the overlay it ran over (null: the chart's bars).
struct TechCalcEvent {
  const CZkIndex *index;
  bool withChain;
  bool incremental;
  const COverlappedStock *overlay;
};
using TechCalcObserver = std::function<void(const TechCalcEvent &)>;
TechCalcObserver &GetTechCalcObserver();

namespace techfm_calc {

// The indicator over the chart's bars, with SeriesCode as the context.
void OverChart(TTechForm &chart, CZkIndex *index, bool withChain, bool incremental);
// The overlay's indicator over its agent's bars, the overlay as context.
void OverOverlay(TTechForm &chart, COverlappedStock *overlay, bool withChain, bool incremental);
// Whether an indicator has a name.
bool Named(const CZkIndex *index);

}  // namespace techfm_calc

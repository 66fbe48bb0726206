// The bar series of other instruments for the formula engine's
// cross-instrument references: the shared series agents of the market data
// model, attached for the window that shows the indicator, which the agents
// then tell of every change of the series.
#pragma once

#include "formula/eval/ZkIndexSeriesSource.h"

class ChartSeriesSource : public ZkIndexSeriesSource {
 public:
  int32_t AttachDataAgent(const STKPTR &instrument, uint8_t seriesType, int32_t period, HWND window) override;
  void DetachDataAgent(int32_t agent, HWND window) override;
  // Only bar series answer: an agent of ticks or of today's trend holds
  // records of another form, which the engine cannot read as bars.
  bool GetRecords(int32_t agent, const KLineRecord **bars, uint32_t *count) override;
};

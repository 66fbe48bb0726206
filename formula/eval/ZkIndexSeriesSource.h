// Where the formula engine gets the bar series of other instruments for its
// cross-instrument references: the shared series agents of the market data
// model, which the start-up installs (chart/services). Without a source
// every reference yields 0; tests install their own.
#pragma once

#include <cstdint>

#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"

class ZkIndexSeriesSource {
 public:
  virtual ~ZkIndexSeriesSource() = default;
  // Index of the shared agent of the instrument's series, the window
  // registered with it; -1 when none can be had.
  virtual int32_t AttachDataAgent(const STKPTR &instrument, uint8_t seriesType, int32_t period, HWND window) = 0;
  // Removes the window from the agent.
  virtual void DetachDataAgent(int32_t agent, HWND window) = 0;
  // The agent's bars (ascending time) and their count; false when the agent
  // does not exist.
  virtual bool GetRecords(int32_t agent, const KLineRecord **bars, uint32_t *count) = 0;
};

// The installed source (null when none); returns the previous one.
ZkIndexSeriesSource *SetZkIndexSeriesSource(ZkIndexSeriesSource *source);
ZkIndexSeriesSource *GetZkIndexSeriesSource();

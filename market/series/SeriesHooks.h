// Where the history loaders queue fresh requests to the information client.
// The market library cannot see the network side, which implements the
// requests and installs them when it starts a login; without them the
// loaders only read the cache.
//
// `request` is the caller's request value (an agent's or a view's request
// id), handed to the information client as the reply window of the request.
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"

class SeriesRequestHost {
 public:
  virtual ~SeriesRequestHost() = default;
  // True when the process-wide information client exists.
  virtual bool InfoClientExists() = 0;
  // The latest `count` ticks of an instrument (the loaders ask for 50).
  virtual void RequestRecentTicks(int32_t market, int32_t instrument, int32_t count, uint32_t request) = 0;
  // The day's ticks of an instrument.
  virtual void RequestTicks(int32_t market, int32_t instrument, uint32_t request) = 0;
  // The day's trend of an instrument.
  virtual void RequestTrend(int32_t market, int32_t instrument, uint32_t request) = 0;
  // One history trend day (date with hour and minute zero).
  virtual void RequestHistoryTrend(int32_t market, int32_t instrument, PackedMinuteStamp date,
                                   uint32_t request) = 0;
  // K-line bars of a chart cycle with its period N; force and backfill are
  // the two flags the series agents pass through.
  virtual void RequestKLine(int32_t market, int32_t instrument, int32_t force, int32_t cycle, int32_t minutes,
                            int32_t backfill, uint32_t request) = 0;
};

// The process-wide requests (null before the network side installed them:
// no client, the cache alone) and their installation.
SeriesRequestHost *GetSeriesRequestHost();
void SetSeriesRequestHost(SeriesRequestHost *host);

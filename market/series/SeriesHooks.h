// Seams through which the history loaders queue fresh requests to the
// information client. The market library cannot see the network side, so
// the network side fills these in when it starts; until then they are empty
// and the loaders only read the cache.
//
// `request` is the caller's request value (an agent's or a view's request
// id), handed to the information client as the reply window of the request.
#pragma once

#include <cstdint>
#include <functional>

#include "market/calendar/PackedTime.h"

struct SeriesRequestHooks {
  // True when the process-wide information client exists. Empty: no client.
  std::function<bool()> infoClientExists;
  // The latest `count` ticks of an instrument (the loaders ask for 50).
  std::function<void(int32_t market, int32_t instrument, int32_t count, uint32_t request)> requestRecentTicks;
  // The day's ticks of an instrument.
  std::function<void(int32_t market, int32_t instrument, uint32_t request)> requestTicks;
  // The day's trend of an instrument.
  std::function<void(int32_t market, int32_t instrument, uint32_t request)> requestTrend;
  // One history trend day (date with hour and minute zero).
  std::function<void(int32_t market, int32_t instrument, PackedMinuteStamp date, uint32_t request)> requestHistoryTrend;
  // K-line bars of a chart cycle with its period N; force and backfill are
  // the two flags the series agents pass through.
  std::function<void(int32_t market, int32_t instrument, int32_t force, int32_t cycle, int32_t minutes,
                     int32_t backfill, uint32_t request)>
      requestKLine;
};

// The process-wide hooks, empty until the network side installs them.
SeriesRequestHooks &GetSeriesRequestHooks();

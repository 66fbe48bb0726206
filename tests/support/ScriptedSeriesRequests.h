// A whole stand-in for the network side's series requests: each answer is
// scripted by the test (unscripted: no client, nothing asked), installed for
// the object's lifetime, the previous requests restored after.
#pragma once

#include <cstdint>
#include <functional>

#include "market/series/SeriesHooks.h"

class ScriptedSeriesRequests : public SeriesRequestHost {
 public:
  ScriptedSeriesRequests() : previous_(GetSeriesRequestHost()) { SetSeriesRequestHost(this); }
  ~ScriptedSeriesRequests() override { SetSeriesRequestHost(previous_); }
  ScriptedSeriesRequests(const ScriptedSeriesRequests &) = delete;
  ScriptedSeriesRequests &operator=(const ScriptedSeriesRequests &) = delete;

  bool InfoClientExists() override { return infoClientExists && infoClientExists(); }
  void RequestRecentTicks(int32_t market, int32_t instrument, int32_t count, uint32_t request) override {
    if (requestRecentTicks) requestRecentTicks(market, instrument, count, request);
  }
  void RequestTicks(int32_t market, int32_t instrument, uint32_t request) override {
    if (requestTicks) requestTicks(market, instrument, request);
  }
  void RequestTrend(int32_t market, int32_t instrument, uint32_t request) override {
    if (requestTrend) requestTrend(market, instrument, request);
  }
  void RequestHistoryTrend(int32_t market, int32_t instrument, PackedMinuteStamp date, uint32_t request) override {
    if (requestHistoryTrend) requestHistoryTrend(market, instrument, date, request);
  }
  void RequestKLine(int32_t market, int32_t instrument, int32_t force, int32_t cycle, int32_t minutes,
                    int32_t backfill, uint32_t request) override {
    if (requestKLine) requestKLine(market, instrument, force, cycle, minutes, backfill, request);
  }

  std::function<bool()> infoClientExists;
  std::function<void(int32_t, int32_t, int32_t, uint32_t)> requestRecentTicks;
  std::function<void(int32_t, int32_t, uint32_t)> requestTicks;
  std::function<void(int32_t, int32_t, uint32_t)> requestTrend;
  std::function<void(int32_t, int32_t, PackedMinuteStamp, uint32_t)> requestHistoryTrend;
  std::function<void(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t)> requestKLine;

 private:
  SeriesRequestHost *previous_;
};

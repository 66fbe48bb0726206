/*
 * Bridges the engine's series source to the market data agents. The window handle serves as the
 * subscriber id, so an attach and its detach must name the same window. Records are handed out
 * only when the agent's record size equals KLineRecord's.
 */
#include "chart/services/ChartSeriesSource.h"

#include <algorithm>
#include <cstdint>

#include "market/series/DataAgent.h"

namespace {

intptr_t Subscriber(HWND window) { return reinterpret_cast<intptr_t>(window); }

// Periods count base units; one below 1 asks for one unit.
uint32_t AgentPeriod(int32_t period) { return static_cast<uint32_t>(std::max(period, 1)); }

}  // namespace

int32_t ChartSeriesSource::AttachDataAgent(const STKPTR &instrument, uint8_t seriesType, int32_t period,
                                           HWND window) {
  // A period of 0 or below is sent as 1.
  return ::AttachDataAgent(instrument, seriesType, AgentPeriod(period), Subscriber(window), kAttachWindow);
}

void ChartSeriesSource::DetachDataAgent(int32_t agent, HWND window) {
  ::DetachDataAgent(agent, Subscriber(window), kAttachWindow);
}

bool ChartSeriesSource::GetRecords(int32_t agent, const KLineRecord **bars, uint32_t *count) {
  const CDataAgent *a = GetDataAgent(agent);
  // An unknown agent, or one whose records are not KLineRecord-sized, returns false and leaves
  // bars and count untouched.
  if (a == nullptr || a->recordSize != static_cast<int32_t>(sizeof(KLineRecord))) {
    return false;
  }
  void *records = nullptr;
  int32_t n = 0;
  a->GetRecords(records, n);
  *bars = static_cast<const KLineRecord *>(records);
  *count = records != nullptr && n > 0 ? static_cast<uint32_t>(n) : 0;
  return true;
}

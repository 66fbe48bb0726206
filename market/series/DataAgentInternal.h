// Helpers shared by the units of the series agents (not for other callers).
#pragma once

#include <cmath>
#include <cstdint>

#include "market/series/DataAgent.h"

class TMarketData;

namespace agent_internal {

// The agent at a pool index; null out of range.
CDataAgent *AgentAt(int32_t index);
// The pool index of an agent inside the pool; -1 for any other address.
int32_t IndexOf(const CDataAgent *agent);

// The store of a handle that names an instrument; null otherwise.
TMarketData *StoreOf(const STKPTR &handle);
// The kind's total trading minutes, at most kMaxTotalMinutes (the session
// times come from the server; the day buffers are fixed).
int32_t KindMinutes(const TMarketData &store, uint8_t kind);
// The kind's current minute index, within 0 .. total minutes - 1.
int32_t CurrentMinuteIndex(const TMarketData &store, uint8_t kind);

// A number that moves on whenever a series may have changed otherwise than
// by a live update of its last record (a rebuild, a correction of an earlier
// record, the pool freed): what was made from a series before stays usable
// only while it is the same.
uint64_t SeriesRevision();
void NewSeriesRevision();

// Records of recordSize bytes that a heap block holds; 0 for null.
int32_t CapacityOf(const void *block, int32_t recordSize);
// Makes block hold at least bytes: a smaller block is freed and replaced.
// False, block null, when the allocation failed.
bool EnsureBlock(void *&block, size_t bytes);

// Whether the information client exists (the request hooks say so).
bool InfoClientExists();
// Asks for the day's ticks, 50 recent ticks or the day's trend again.
void RequestTicksAgain(const STKPTR &handle, uint32_t requestId);
void RequestRecentTicksAgain(const STKPTR &handle, uint32_t requestId);
void RequestTrendAgain(const STKPTR &handle, uint32_t requestId);

// Adds a trade's volume to the agent's side volumes by its direction.
void AddToSides(CDataAgent &agent, uint8_t direction, double volume);

// Larger and smaller of two values taken by value: the records are packed,
// and their fields must not be bound to references (std::max takes them).
inline int32_t MaxOf(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t MinOf(int32_t a, int32_t b) { return a < b ? a : b; }

// A computed price as int32, truncated; 0 for a value that is no number,
// the int32 limits for values beyond them.
inline int32_t ToPrice(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return static_cast<int32_t>(-2147483647 - 1);
  return static_cast<int32_t>(value);
}

// Whether a live series grew from before to at least the rebuild threshold
// of its capacity with this update.
inline bool ReachedRebuildMargin(int32_t before, int32_t after, int32_t capacity) {
  const int32_t mark = capacity - kAgentRebuildMargin;
  return before < mark && after >= mark;
}

}  // namespace agent_internal

// Seams through which the real-time client hands pushed data to subsystems
// that build on the network library (the network side cannot see them). They
// are empty until those subsystems install themselves at start-up.
#pragma once

#include <cstdint>
#include <functional>

#include "market/store/STKPTR.h"

struct RealtimeHooks {
  // One option field of the real-time server for the option store (data
  // centre kind 1): field id and value as received, only the ids the store
  // takes (6, 3003, 3005, 3008-3013). The options subsystem installs its
  // option store's feed-field operation here; empty: option fields are only
  // announced.
  std::function<void(STKPTR option, uint16_t fieldId, double value)> applyOptionField;
};

// The process-wide hooks.
RealtimeHooks &GetRealtimeHooks();

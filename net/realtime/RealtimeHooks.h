// Where the real-time client hands pushed data to subsystems that build on
// the network library (the network side cannot see them): the option store
// implements the sink and the program installs it at start-up.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"

class RealtimeOptionSink {
 public:
  virtual ~RealtimeOptionSink() = default;
  // One option field of the real-time server for the option store (data
  // centre kind 1): field id and value as received, only the ids the store
  // takes (6, 3003, 3005, 3008-3013).
  virtual void ApplyOptionField(STKPTR option, uint16_t fieldId, double value) = 0;
};

// The process-wide sink and its installation. Null in a client without the
// options subsystem (the network library's own tools): option fields are
// then only announced.
RealtimeOptionSink *GetRealtimeOptionSink();
void SetRealtimeOptionSink(RealtimeOptionSink *sink);

// The simulator's writing of the real-time sub-records, in the wire layouts
// the real-time client reads (net/realtime/RealtimeWire.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "market/store/MarketRecords.h"
#include "net/realtime/RealtimeWire.h"
#include "tools/simcore/SimRealtimeProcess.h"

namespace quotesim {

static_assert(std::is_trivially_copyable_v<RtSubscriptionBody>);
static_assert(std::is_trivially_copyable_v<RtQuoteHead>);

// The body size of a fixed-layout kind (1-6, 10, 11, 31, 32, 40); 0 for the
// others.
size_t RtRecordSize(uint8_t kind);

// Appends one sub-record: the word and `length` bytes of body (at most
// 1023).
void AppendSubRecord(std::vector<uint8_t> &out, uint8_t kind, const void *body, size_t length);

// Appends the quote of `kind` (1-6) from `q` (high to curVolume, settlement,
// average price and the first n levels of each side).
void AppendQuoteRecord(std::vector<uint8_t> &out, uint8_t kind, int16_t marketCode, const char *code,
                       uint32_t hhmmss, const StkQuoteRecord &q);
// Appends an index quote (kind 10) from `q`.
void AppendIndexRecord(std::vector<uint8_t> &out, int16_t marketCode, const char *code, uint32_t hhmmss,
                       const StkQuoteRecord &q);
// Appends the static part (kind 11) from `q`.
void AppendStaticRecord(std::vector<uint8_t> &out, int16_t marketCode, const char *code, const StkQuoteRecord &q);

// Sub-records of an instrument of the price process at its current step:
// - what a new subscriber gets: the static part, the full quote (kind 3
//   with all ten levels, kind 10 for an index), option fields for options;
void AppendFullRecords(std::vector<uint8_t> &out, RealtimeProcess &process, const RtInstrument &instrument);
// - the change of a step: the quote of its push kind;
void AppendChangeRecord(std::vector<uint8_t> &out, const RtInstrument &instrument);
// - option fields (kind 12); nothing for other instruments.
void AppendOptionFieldsRecord(std::vector<uint8_t> &out, RealtimeProcess &process, const RtInstrument &instrument);

}  // namespace quotesim

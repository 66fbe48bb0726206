// The real-time client's push records on an arbitrary body, in the world of
// net_world.cpp: three markets with their instruments and quote records.
//
// Byte 0 picks the frame type: '4' (a kick-out notice) when it is 0xFF,
// the push type otherwise; the rest is the frame's decoded body, handed to
// ParseRecords as the frame cutter does, so that SplitRecords cuts it into
// sub-records and merges each into the market stores, the market clocks
// and states, the option fields and the message request.
//
// Besides memory errors the target checks what must hold after every body:
// the markets keep their instrument counts, a market clock the records set
// is a date the calendars take, and every option field handed on has a
// known id.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/net_world.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/realtime/RealDataClnt.h"
#include "net/realtime/RealtimeHooks.h"
#include "net/realtime/RealtimeRecords.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool UsableClock(const DateTimeRecord &t) {
  if (t.year == 0) return true;  // never set
  return t.year <= 4095 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31;
}

// Every option field handed on is one the option store takes.
class KnownFieldsSink : public RealtimeOptionSink {
 public:
  void ApplyOptionField(STKPTR, uint16_t fieldId, double) override { Check(IsKnownOptionField(fieldId)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const netfuzz::WorldScope world;
  static TRealDataClnt *client = [] {
    static KnownFieldsSink sink;
    SetRealtimeOptionSink(&sink);
    return new TRealDataClnt(netfuzz::MainWindow());
  }();
  for (int m = 0; m < netfuzz::kWorldMarkets; ++m) GetMarketData(m)->marketTime.Clear();
  client->header.type = data[0] == 0xFF ? kRtKickOutType : kRtPushType;
  // The body in a buffer of its own exact size, so that any read past it is
  // seen.
  std::vector<uint8_t> body(data + 1, data + size);
  client->ParseRecords(body.empty() ? nullptr : body.data(), static_cast<int>(body.size()));
  for (int m = 0; m < netfuzz::kWorldMarkets; ++m) {
    const TMarketData *store = GetMarketData(m);
    Check(store->instrumentCount == 3);
    Check(UsableClock(store->marketTime));
  }
  return 0;
}

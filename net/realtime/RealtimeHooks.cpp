#include "net/realtime/RealtimeHooks.h"

namespace {
RealtimeOptionSink *InstalledSink = nullptr;
}  // namespace

RealtimeOptionSink *GetRealtimeOptionSink() { return InstalledSink; }

void SetRealtimeOptionSink(RealtimeOptionSink *sink) { InstalledSink = sink; }

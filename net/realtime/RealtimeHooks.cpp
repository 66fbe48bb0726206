#include "net/realtime/RealtimeHooks.h"

RealtimeHooks &GetRealtimeHooks() {
  static RealtimeHooks hooks;
  return hooks;
}

#include "app/startup/OptionFeed.h"

#include "net/realtime/RealtimeHooks.h"
#include "options/datacenter/OptionsDataCenter.h"

void InstallOptionFeedHook() {
  GetRealtimeHooks().applyOptionField = [](STKPTR option, uint16_t fieldId, double value) {
    if (OptionsDataCenter *store = GetOptionsDataCenter()) {
      store->ApplyFeedField(option, fieldId, value);
    }
  };
}

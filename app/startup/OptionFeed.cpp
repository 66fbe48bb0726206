#include "app/startup/OptionFeed.h"

#include "net/realtime/RealtimeHooks.h"
#include "options/datacenter/OptionsDataCenter.h"

namespace {

class OptionFeed : public RealtimeOptionSink {
 public:
  void ApplyOptionField(STKPTR option, uint16_t fieldId, double value) override {
    // The registry holds no option store before the first market load.
    if (OptionsDataCenter *store = GetOptionsDataCenter()) store->ApplyFeedField(option, fieldId, value);
  }
};

}  // namespace

void InstallOptionFeed() {
  static OptionFeed feed;
  SetRealtimeOptionSink(&feed);
}

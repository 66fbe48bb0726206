/*
 * Holds the host's services in a single file-scope pointer; setting it swaps in the new pointer
 * and returns the old one.
 */
#include "views/base/MainFrameServices.h"

namespace {
MainFrameServices *services_ = nullptr;
}

MainFrameServices *GetMainFrameServices() { return services_; }

MainFrameServices *SetMainFrameServices(MainFrameServices *services) {
  MainFrameServices *previous = services_;
  services_ = services;
  return previous;
}

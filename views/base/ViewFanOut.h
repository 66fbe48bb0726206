// Delivery of view events to the panes of a page: from the last view to
// the first, to every view that is ready and shows something (kind not 0).
// The page and the main window both deliver through it.
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"
#include "views/helpers/ChooseBlock.h"

class TMultiViewChild;
class ViewPage;

// The view has had its first show and is no empty pane.
bool TakesEvents(const TMultiViewChild &view);

// NotifyEvent(code, instrument, param, data) on every view that takes
// events, last to first.
void NotifyReadyViews(ViewPage &page, int32_t code, STKPTR instrument, int32_t param, int32_t data);

// The ready views of a page as the block chooser tells them of a change.
class ReadyViewsBroadcast : public PaneBroadcast {
 public:
  explicit ReadyViewsBroadcast(ViewPage &page) : page_(page) {}
  void NotifyReadyPanes(int32_t code, const STKPTR &instrument, int32_t param, int32_t data) override {
    NotifyReadyViews(page_, code, instrument, param, data);
  }

 private:
  ViewPage &page_;
};

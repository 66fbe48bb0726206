// A request to the main window to open a view (message 2026, event kind 0).
// Every request is a heap copy of its own, so that a second request made
// before the first is handled cannot overwrite it; the receiver takes the
// copy over and frees it, and with it the browse list it names when no view
// took that list.
#pragma once

#include <memory>

#include "platform/kernel/WinTypes.h"
#include "views/records/ViewAttr15.h"

class OpenViewRequest {
 public:
  // Posts a copy of attr to the window. False when it could not be posted:
  // the copy and its untaken browse list are let go at once.
  static bool Post(HWND window, const VIEW_ATTR_15 &attr);

  // The receiver's side: takes over the copy lParam carries (null for 0).
  explicit OpenViewRequest(LPARAM lParam);
  ~OpenViewRequest();
  OpenViewRequest(const OpenViewRequest &) = delete;
  OpenViewRequest &operator=(const OpenViewRequest &) = delete;

  VIEW_ATTR_15 *Attr() const { return attr_.get(); }

 private:
  std::unique_ptr<VIEW_ATTR_15> attr_;
};

// What a pane command strip needs of the pane view that owns it.
#pragma once

#include "platform/user/UserTypes.h"

class CmdBoxPane {
 public:
  virtual ~CmdBoxPane() = default;
  // The view's window: the strip's parent, and where the view's own
  // messages go.
  virtual HWND PaneWindow() const = 0;
  // The page's window, where the pane commands go.
  virtual HWND PageWindow() const = 0;
  // The lParam of a pane command: the view itself.
  virtual LPARAM PaneCommandParam() const = 0;
  // Makes the view the page's active pane.
  virtual void ActivatePane() = 0;
};

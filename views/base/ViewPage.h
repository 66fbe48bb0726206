// What a pane view needs of the page it lives on: the control that owns
// and parents it, the page's list of views, and the active pane. The page
// container implements it.
#pragma once

#include "platform/kernel/WinTypes.h"

class TMultiViewChild;
class TWinControl;

class ViewPage {
 public:
  // The page's form: owner and parent window of its views.
  virtual TWinControl *PageControl() = 0;
  // The page's list of views (Panes), in creation order: a view adds itself
  // when it is made and removes itself when it goes (later ones move up).
  virtual void AddView(TMultiViewChild *view) = 0;
  virtual void RemoveView(TMultiViewChild *view) = 0;
  virtual int ViewCount() const = 0;
  virtual TMultiViewChild *ViewAt(int index) const = 0;
  // Makes the view the active pane (the old one gets OnDeactivate, the new
  // one OnActivate).
  virtual void SetActivePane(TMultiViewChild *view) = 0;

  // The page's window.
  HWND PageWindow();

  virtual ~ViewPage() = default;
};

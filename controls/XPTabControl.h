// TXPTabControl: the tab control of the control set. It keeps the tab
// control whole (tabs, tab index, change events) but paints everything
// itself, and records the tab on which the left button last went down.
#pragma once

#include "platform/vcl/PageControls.h"

class TXPTabControl : public TTabControl {
  int fGetTabClicking() const { return tabClicking_ - 1; }

 public:
  explicit TXPTabControl(TComponent *AOwner);

  // The tab the left button last went down on; -1 before the first press.
  TReadProperty<TXPTabControl, int, &TXPTabControl::fGetTabClicking> TabClicking{this};

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void OnPaint(HDC DC);

 private:
  int tabClicking_ = 0;  // the tab index + 1
};

// TXPPageControl: the page control of the control set. It keeps the page
// control whole (pages, tabs, change events) but paints the tabs and the
// frame around the pages itself.
#pragma once

#include "platform/vcl/PageControls.h"

class TXPPageControl : public TPageControl {
 public:
  explicit TXPPageControl(TComponent *AOwner);

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void OnPaint(HDC DC);
};

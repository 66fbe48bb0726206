// TXPCheckListBox: a TCheckListBox with the flat one-pixel frame in place
// of its sunken 3-D border.
#pragma once

#include "controls/ControlFrame.h"
#include "platform/vcl/CheckLst.h"

class TXPCheckListBox : public TCheckListBox {
 public:
  explicit TXPCheckListBox(TComponent *AOwner) : TCheckListBox(AOwner) {}
  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
};

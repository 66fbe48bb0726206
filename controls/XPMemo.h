// TXPMemo: a multi-line memo whose sunken edge is traded for a one-pixel
// static edge, painted over in the flat frame colour.
#pragma once

#include "platform/vcl/Edits.h"

class TXPMemo : public TMemo {
 public:
  explicit TXPMemo(TComponent *AOwner);
  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
};

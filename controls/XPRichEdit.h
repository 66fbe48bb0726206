// TXPRichEdit: a rich edit that, when it has a border, trades the sunken
// edge for a one-pixel static edge painted over in the flat frame colour;
// without a border it has neither.
#pragma once

#include "platform/vcl/Edits.h"

class TXPRichEdit : public TRichEdit {
 public:
  explicit TXPRichEdit(TComponent *AOwner);
  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
};

// TXPPriceEdit: an edit field for a signed decimal number (prices,
// quantities, limits). Typed characters are filtered: digits and backspace
// pass, one '.' anywhere, one '-' at the very start; everything else,
// control characters included, is dropped without a word. Pasting through
// the platform's own paths is not filtered. The frame is TXPEdit's.
#pragma once

#include "platform/vcl/Edits.h"

class TXPPriceEdit : public TEdit {
 public:
  explicit TXPPriceEdit(TComponent *AOwner);
  void WndProc(TMessage &Message) override;

 private:
  // Whether a typed character may go on to the edit.
  bool Accepts(WPARAM Char);
};

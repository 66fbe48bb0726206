#include "controls/XPPriceEdit.h"

#include "controls/Xpedit.h"

TXPPriceEdit::TXPPriceEdit(TComponent *AOwner) : TEdit(AOwner) {}

bool TXPPriceEdit::Accepts(WPARAM Char) {
  if ((Char >= '0' && Char <= '9') || Char == 8) return true;
  // The whole text is searched, however long it is, and a selection over
  // the existing mark does not make room for a second one.
  AnsiString text = Text;
  if (Char == '.') return text.find('.') == AnsiString::npos;
  if (Char == '-')
    return Perform(EM_GETSEL, 0, 0) == 0 && text.find('-') == AnsiString::npos;
  return false;
}

void TXPPriceEdit::WndProc(TMessage &Message) {
  if (Message.Msg == WM_CHAR && !Accepts(Message.WParam)) {
    Message.Result = 0;
    return;
  }
  TEdit::WndProc(Message);
  if (Message.Msg == WM_NCPAINT && handle_) PaintFlatEditFrame(handle_, Color);
}

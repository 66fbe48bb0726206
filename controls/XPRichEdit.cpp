/*
 * Gives a bordered rich edit the flat edge styles at creation and redraws its flat frame after
 * each non-client paint; a borderless one is left alone.
 */
#include "controls/XPRichEdit.h"

#include "controls/ControlFrame.h"
#include "controls/XPFlatStyle.h"

TXPRichEdit::TXPRichEdit(TComponent *AOwner) : TRichEdit(AOwner) {}

void TXPRichEdit::CreateParams(TCreateParams &Params) {
  TRichEdit::CreateParams(Params);
  if (BorderStyle != bsNone) ApplyFlatEdgeStyles(Params);
}

void TXPRichEdit::WndProc(TMessage &Message) {
  TRichEdit::WndProc(Message);
  if (Message.Msg == WM_NCPAINT && handle_ && BorderStyle != bsNone) DrawFlatFrame(handle_);
}

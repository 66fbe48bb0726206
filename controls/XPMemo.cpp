/*
 * Swaps the memo's sunken edge for the flat edge styles when the window is created, and redraws
 * the flat frame after every non-client paint.
 */
#include "controls/XPMemo.h"

#include "controls/ControlFrame.h"
#include "controls/XPFlatStyle.h"

TXPMemo::TXPMemo(TComponent *AOwner) : TMemo(AOwner) {}

void TXPMemo::CreateParams(TCreateParams &Params) {
  TMemo::CreateParams(Params);
  ApplyFlatEdgeStyles(Params);
}

void TXPMemo::WndProc(TMessage &Message) {
  TMemo::WndProc(Message);
  if (Message.Msg == WM_NCPAINT && handle_) DrawFlatFrame(handle_);
}

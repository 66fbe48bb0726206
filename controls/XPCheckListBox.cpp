#include "controls/XPCheckListBox.h"

#include "controls/XPFlatStyle.h"

void TXPCheckListBox::CreateParams(TCreateParams &Params) {
  TCheckListBox::CreateParams(Params);
  // A one-pixel border, framed flat after each frame paint.
  ApplyFlatEdgeStyles(Params);
}

void TXPCheckListBox::WndProc(TMessage &Message) {
  TCheckListBox::WndProc(Message);
  if (Message.Msg == WM_NCPAINT && HandleAllocated()) DrawFlatFrame(Handle);
}

/*
 * Extends TXPEdit by filtering WM_CHAR, turning arrow keys and wheel turns into messages posted to
 * the parent with the edit's handle as wParam, and raising OnAccept and OnCancel before the base
 * edit sees the message.
 */
#include "controls/XPEditEx.h"

TXPEditEx::TXPEditEx(TComponent *AOwner) : TXPEdit(AOwner) {}

void TXPEditEx::SetNumberOnly(bool Value) { FNumberOnly = Value; }

void TXPEditEx::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (!HandleAllocated()) return;
  // The alignment is a window style: a new window takes it. The edit keeps
  // its text while it has no window.
  DestroyHandle();
  HandleNeeded();
}

void TXPEditEx::CreateParams(TCreateParams &Params) {
  TXPEdit::CreateParams(Params);
  // Left alignment adds no flag, since ES_LEFT is zero.
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) Params.Style |= ES_CENTER;
}

void TXPEditEx::PostToParent(UINT Msg) {
  TWinControl *parent = Parent;
  if (parent && parent->HandleAllocated())
    PostMessageA(parent->Handle, Msg, reinterpret_cast<WPARAM>(handle_), 0);
}

void TXPEditEx::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      switch (Message.WParam) {
        // Arrow keys return without reaching the base, so the caret never moves; the parent
        // decides what they mean.
        case VK_UP: PostToParent(kMsgXPEditUp); Message.Result = 0; return;
        case VK_DOWN: PostToParent(kMsgXPEditDown); Message.Result = 0; return;
        case VK_RIGHT: PostToParent(kMsgXPEditRight); Message.Result = 0; return;
        case VK_LEFT: PostToParent(kMsgXPEditLeft); Message.Result = 0; return;
        case VK_RETURN:
          if (OnAccept) OnAccept(this);
          break;
        default: break;
      }
      break;
    case WM_KILLFOCUS:
      if (OnAccept) OnAccept(this);
      break;
    case WM_CHAR: {
      WPARAM ch = Message.WParam;
      // Esc raises OnCancel; then, with NumberOnly set, it is dropped like any other non-digit.
      if (ch == 27 && OnCancel) OnCancel(this);
      if (FNumberOnly && !((ch >= '0' && ch <= '9') || ch == 8)) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case WM_MOUSEWHEEL: {
      // A wheel turn toward the user (negative delta) posts Left and one away posts Right; the
      // wheel message still reaches the base.
      auto delta = static_cast<SHORT>(HIWORD(Message.WParam));
      if (delta < 0) PostToParent(kMsgXPEditLeft);
      if (delta > 0) PostToParent(kMsgXPEditRight);
      break;
    }
    default: break;
  }
  TXPEdit::WndProc(Message);
}

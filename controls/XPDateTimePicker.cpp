/*
 * Builds a date field from a plain custom control and a child EDIT window, which is made on
 * WM_CREATE and removed on WM_DESTROY or in the destructor, whichever comes first. The control's
 * window procedure passes key messages and focus on to that child and draws the flat frame after
 * each non-client paint. EditProcNew replaces the child's procedure, finds its picker through the
 * parent window, filters typed characters, and then calls the procedure it replaced.
 */
#include "controls/XPDateTimePicker.h"

#include "controls/ControlFrame.h"
#include "controls/XPFlatStyle.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/EditWindowClass.h"
#include "platform/vcl/Edits.h"

TXPDateTimePicker::TXPDateTimePicker(TComponent *AOwner) : TCustomControl(AOwner) {}

TXPDateTimePicker::~TXPDateTimePicker() {
  // The window goes in the base's destructor, after this object's part is
  // gone: the child and its font go now.
  DestroyEdit();
}

void TXPDateTimePicker::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  ApplyFlatEdgeStyles(Params);
}

void TXPDateTimePicker::WndProc(TMessage &Message) {
  // Key messages go straight to the edit and skip the control's own handling; with no child they
  // fall through to the base.
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && FEdit) {
    Message.Result = SendMessageA(FEdit, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TCustomControl::WndProc(Message);
  switch (Message.Msg) {
    case WM_CREATE: CreateEdit(); break;
    case WM_DESTROY: DestroyEdit(); break;
    case WM_SETFOCUS:
      if (FEdit) {
        SendMessageA(FEdit, EM_SETSEL, 0, -1);
        ::SetFocus(FEdit);
      }
      break;
    case WM_NCPAINT:
      if (handle_) DrawFlatFrame(handle_);
      break;
    default: break;
  }
}

void TXPDateTimePicker::CreateEdit() {
  if (FEdit || !handle_) return;
  // The edit sits 2 pixels in and is 12 pixels narrower and 4 shorter than the control: a 100 by
  // 21 control gives an 88 by 17 edit at (2,2).
  FEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, Width - 12, Height - 4, handle_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
  if (!FEdit) return;
  FOldEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(FEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TXPDateTimePicker::EditProcNew)));
  TFontStyles style = Font->Style;
  FEditFont = CreateFontA(Font->Height, 0, 0, 0, style.Contains(fsBold) ? FW_BOLD : FW_NORMAL,
                          style.Contains(fsItalic), style.Contains(fsUnderline), style.Contains(fsStrikeOut),
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, AnsiString(Font->Name).c_str());
  SendMessageA(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(FEditFont), TRUE);
}

void TXPDateTimePicker::DestroyEdit() {
  if (FEdit) {
    // FEdit is cleared before the window goes, so a second call does nothing; IsWindow covers a
    // child already destroyed along with its parent.
    HWND edit = FEdit;
    FEdit = nullptr;
    if (IsWindow(edit)) DestroyWindow(edit);
  }
  if (FEditFont) {
    DeleteObject(reinterpret_cast<HGDIOBJ>(FEditFont));
    FEditFont = nullptr;
  }
}

LRESULT TXPDateTimePicker::EditProcNew(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto *self = dynamic_cast<TXPDateTimePicker *>(FindControl(GetParent(hWnd)));
  // A parent that is not a picker, or one with no saved procedure, falls back to
  // EditWindowClassProc.
  WNDPROC old = self && self->FOldEditProc ? self->FOldEditProc : &EditWindowClassProc;
  if (Msg == WM_CHAR) {
    switch (wParam) {
      case ',':
      case '-':
      case '.':
      case '/':
      case '\\':
        wParam = '-';
        break;
      default:
        if (wParam != 8 && !(wParam >= '0' && wParam <= '9')) return 0;
        break;
    }
  }
  return CallWindowProcA(old, hWnd, Msg, wParam, lParam);
}

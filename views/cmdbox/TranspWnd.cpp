/*
 * Builds the drag overlay as a borderless child of the main frame whose window class has no
 * background brush and which never erases itself, so what lies beneath stays visible. ShowOver and
 * HideOver bring it up and put it away around a drag, and closing the form frees it.
 */
#include "views/cmdbox/TranspWnd.h"

TTranspWnd::TTranspWnd(TCustomForm *mainFrame) : TForm(mainFrame), mainFrame_(mainFrame) {
  BorderStyle = bsNone;
  OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
  HandleNeeded();
  // HandleNeeded has just made the handle, so the class background brush can now be cleared.
  SetClassLongPtrA(Handle, GCL_HBRBACKGROUND, 0);
  DoCreate();
}

void TTranspWnd::CreateParams(TCreateParams &Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_CHILD;
  Params.ExStyle = 0;
  Params.WndParent = mainFrame_ != nullptr ? mainFrame_->Handle() : nullptr;
}

void TTranspWnd::ShowOver(int x, int y, int width, int height) {
  SetWindowPos(Handle, HWND_TOP, x, y, width, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void TTranspWnd::HideOver() {
  if (HandleAllocated()) ShowWindow(Handle, SW_HIDE);
}

void TTranspWnd::WndProc(TMessage &Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Reports the background as erased without painting anything.
    Message.Result = 1;
    return;
  }
  TForm::WndProc(Message);
}

void TTranspWnd::FormClose(TObject *, TCloseAction &Action) { Action = caFree; }

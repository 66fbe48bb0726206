// TXPDateTimePicker: a small flat-framed field for typing a date. It hosts
// a child EDIT window that takes digits and backspace and turns every
// separator (',' '-' '.' '/' '\') into '-'; everything else is dropped.
// The control hands its focus and its keys to the child.
#pragma once

#include "platform/vcl/Controls.h"

class TXPDateTimePicker : public TCustomControl {
 public:
  explicit TXPDateTimePicker(TComponent *AOwner);
  ~TXPDateTimePicker() override;
  void WndProc(TMessage &Message) override;

  // The child EDIT window (null while the control has no window).
  HWND EditHandle() const { return FEdit; }

  static constexpr int kEditId = 1001;

 protected:
  void CreateParams(TCreateParams &Params) override;

 private:
  void CreateEdit();
  void DestroyEdit();
  static LRESULT EditProcNew(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

  HWND FEdit = nullptr;
  HFONT FEditFont = nullptr;
  WNDPROC FOldEditProc = nullptr;
};

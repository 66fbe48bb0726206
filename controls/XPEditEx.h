// TXPEditEx: a TXPEdit that can take digits only, aligns its text, reports
// Enter and every loss of focus as OnAccept and Esc as OnCancel, and hands
// the arrow keys and the mouse wheel to its parent window as messages
// instead of moving the caret.
#pragma once

#include "controls/Xpedit.h"

// Posted to the parent control's window, wParam the edit's window, lParam 0.
constexpr UINT WM_XPEDIT_UP = WM_USER + 3000;     // the Up arrow
constexpr UINT WM_XPEDIT_DOWN = WM_USER + 3001;   // the Down arrow
constexpr UINT WM_XPEDIT_RIGHT = WM_USER + 3002;  // the Right arrow; the wheel turned forward
constexpr UINT WM_XPEDIT_LEFT = WM_USER + 3003;   // the Left arrow; the wheel turned back

class TXPEditEx : public TXPEdit {
  bool GetNumberOnly() const { return FNumberOnly; }
  TAlignment GetAlignment() const { return FAlignment; }

 public:
  explicit TXPEditEx(TComponent *AOwner);

  void SetNumberOnly(bool Value);
  void SetAlignment(TAlignment Value);

  // Only '0' to '9' and backspace are typed (from the next character on).
  TProperty<TXPEditEx, bool, &TXPEditEx::GetNumberOnly, &TXPEditEx::SetNumberOnly> NumberOnly{this};
  // A new value recreates the window with its style; the text stays.
  TProperty<TXPEditEx, TAlignment, &TXPEditEx::GetAlignment, &TXPEditEx::SetAlignment> Alignment{this};
  TNotifyEvent OnAccept;
  TNotifyEvent OnCancel;

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;

 private:
  void PostToParent(UINT Msg);

  bool FNumberOnly = false;
  TAlignment FAlignment = taLeftJustify;
};

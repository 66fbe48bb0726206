// TXPEditEx: a TXPEdit that can take digits only, aligns its text, reports
// Enter and every loss of focus as OnAccept and Esc as OnCancel, and hands
// the arrow keys and the mouse wheel to its parent window as messages
// instead of moving the caret.
#pragma once

#include "controls/Xpedit.h"
#include "core/base/WindowMessages.h"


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

// The keyboard wizard form as the main window's key router sees it.
#pragma once

#include "quotetable/Smtkb/KeyboardWizard.h"

class TSmartKB;

class TSmartKBWizard : public KeyboardWizard {
 public:
  explicit TSmartKBWizard(TSmartKB &form) : form_(form) {}

  bool IsVisible() const override;
  void Close() override;
  int Width() const override;
  int Height() const override;
  void MoveTo(int left, int top) override;
  HWND EditWindow() const override;
  void ClearEdit() override;
  void SetViewKind(uint16_t kind) override;
  uint16_t ViewKind() const override;
  // Each opening starts without a choice.
  void ShowModal() override;

  bool Chosen() const override;
  // The row type: 1 instrument, 2 indicator (0 command, 3 page).
  int ResultKind() const override;
  // The result kind: 2 page, 3 command (1 instrument or indicator).
  int ResultClass() const override;
  STKPTR Instrument() const override;
  const char *IndicatorName() const override;
  int CommandIndex() const override;

 private:
  TSmartKB &form_;
  mutable char indicator_[17] = {};  // the 16-byte name with a NUL
};

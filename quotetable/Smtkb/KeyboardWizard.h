// What the main window's key router asks of the keyboard wizard (the one
// instrument, indicator, page and command finder of the process).
#pragma once

#include <cstdint>

#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"

class KeyboardWizard {
 public:
  // Result kinds and classes of a choice.
  static constexpr int kInstrument = 1;
  static constexpr int kIndicator = 2;
  static constexpr int kPage = 2;
  static constexpr int kCommand = 3;

  virtual ~KeyboardWizard() = default;

  virtual bool IsVisible() const = 0;
  // Sends the wizard WM_CLOSE.
  virtual void Close() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Places the wizard at a screen point.
  virtual void MoveTo(int left, int top) = 0;
  // The edit box that takes the search text, and emptying it.
  virtual HWND EditWindow() const = 0;
  virtual void ClearEdit() = 0;
  // The view kind the wizard searches for (the active pane's).
  virtual void SetViewKind(uint16_t kind) = 0;
  virtual uint16_t ViewKind() const = 0;
  // Shows the wizard modally until the user chose or left it.
  virtual void ShowModal() = 0;

  // The choice after ShowModal.
  virtual bool Chosen() const = 0;
  // kInstrument, kIndicator, or another value for a page or a command.
  virtual int ResultKind() const = 0;
  // kPage or kCommand when the result kind is neither.
  virtual int ResultClass() const = 0;
  virtual STKPTR Instrument() const = 0;
  virtual const char *IndicatorName() const = 0;
  // The chosen command's index in the hot-key table.
  virtual int CommandIndex() const = 0;
};

// The process-wide byte raised while a formula dialog shows a nested modal
// dialog and by the callers around the formula dialogs: the fired-alarm
// window keeps its chart button disabled meanwhile.
#pragma once

#include <cstdint>

extern uint8_t ModalDialogFlag;

// Raises the flag for its lifetime and puts back what it was.
class ModalDialogFlagScope {
 public:
  ModalDialogFlagScope() : previous_(ModalDialogFlag) { ModalDialogFlag = 1; }
  ~ModalDialogFlagScope() { ModalDialogFlag = previous_; }
  ModalDialogFlagScope(const ModalDialogFlagScope &) = delete;
  ModalDialogFlagScope &operator=(const ModalDialogFlagScope &) = delete;

 private:
  uint8_t previous_;
};

// What the key router asks of the keyboard wizard (declared beside the
// wizard, quotetable/Smtkb) and of the open instrument picker.
#pragma once

#include "market/store/STKPTR.h"
#include "quotetable/Smtkb/KeyboardWizard.h"

class InstrumentPicker {
 public:
  virtual ~InstrumentPicker() = default;
  // Puts the instrument into the picker and presses its OK button.
  virtual void Choose(STKPTR instrument) = 0;
};

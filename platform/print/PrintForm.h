// The form of the print dialog: the file the pages go to, portrait or
// landscape, OK and Cancel.
#pragma once

#include "platform/print/PrintDialog.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TPrintForm : public TForm {
 public:
  explicit TPrintForm(TComponent *AOwner);

  // Fills the controls from a proposed choice.
  void Propose(const TPrintChoice &Choice);
  // What the controls hold now (the file name trimmed).
  TPrintChoice Choice() const;

  TLabel *FileLabel;
  TEdit *FileEdit;
  TRadioButton *PortraitButton;
  TRadioButton *LandscapeButton;
  TButton *OkButton;
  TButton *CancelButton;
};

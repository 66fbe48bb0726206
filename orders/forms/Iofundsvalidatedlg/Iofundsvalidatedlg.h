// TIOfundsValidateDiag: the modal prompt 出入金密码验证 for the funds-transfer
// password, shown before the transfer page opens. 确定 with an empty edit
// says so and keeps the prompt open; with a password it closes with OK.
// The caller reads the password once and wipes the edit.
#pragma once

#include <string>

#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TIOfundsValidateDiag : public TForm {
 public:
  explicit TIOfundsValidateDiag(TComponent *AOwner);

  TLabel *Label1;      // "出入金密码:"
  TXPEdit *XPEdit1;    // masked, at most 40 characters
  TXPButton *XPButton1;  // "确定"

  void XPButton1Click(TObject *Sender);
  // The typed password (the edit's text).
  std::string Password() const;
  // Overwrites and empties the edit.
  void ClearPassword();
};

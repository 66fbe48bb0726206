// TChangeDiag: the password change dialog ("更改登录密码"). The password
// command copies the login name and the current password from the main
// window's login buffer into it, shows it modally and, on modal result 1,
// reads the current password (Edit2) and the new one (Edit3) from it.
//
// "确定" checks the input before the dialog closes: without the account
// library the current password must match the one copied in; the new
// password and its confirmation must be equal and 6 to 11 characters long.
// Each failure shows its warning, clears the fields concerned, moves the
// focus and keeps the dialog open.
#pragma once

#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// Lengths of the login buffer's two fields (name, then password).
constexpr int kChangeDiagFieldSize = 16;
// Accepted length of a new password.
constexpr int kMinNewPassword = 6;
constexpr int kMaxNewPassword = 11;

class TChangeDiag : public TForm {
 public:
  explicit TChangeDiag(TComponent *AOwner);
  // Wipes the password copied in.
  ~TChangeDiag() override;

  // Copies the login name and the current password, each cut to 15 bytes.
  void SetLogin(const char *name, const char *password);
  const char *LoginName() const { return loginName_; }

  // Set by the command when the account library is loaded: the library then
  // checks the current password itself.
  bool AccountLibraryLoaded = false;

  TLabel *Label1;
  TLabel *Label2;
  TLabel *Label3;
  TLabel *Label4;
  TXPEdit *Edit1;  // login name, read-only
  TXPEdit *Edit2;  // current password
  TXPEdit *Edit3;  // new password
  TXPEdit *Edit4;  // confirmation
  TXPButton *Button1;  // "确定", modal result 1
  TXPButton *Button2;  // "取消", modal result 2

  void FormShow(TObject *Sender);
  void Button1Click(TObject *Sender);

 private:
  // The warning box of a failed check, owned by the dialog.
  void Warn(const char *text);

  char loginName_[kChangeDiagFieldSize];
  char password_[kChangeDiagFieldSize];
};

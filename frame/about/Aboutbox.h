// The user-information dialog (用户信息): the product's title painted on a
// white band, the server, user name and expiry date of the login, the
// company and the telephone, from usersetting.ini.
#pragma once

#include <cstdint>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TAboutBox : public TForm {
 public:
  explicit TAboutBox(TComponent *AOwner);
  ~TAboutBox() override;

  TLabel *Label1 = nullptr;  // the title, painted by FormPaint
  TLabel *Label6 = nullptr;
  TLabel *Label9 = nullptr;  // the server of the last login
  TLabel *Label2 = nullptr;
  TLabel *Label7 = nullptr;  // the user name
  TLabel *Label4 = nullptr;
  TLabel *Label8 = nullptr;  // the expiry date
  TLabel *Label3 = nullptr;  // the company
  TLabel *Label5 = nullptr;  // the telephone
  TPanel *Panel2 = nullptr;  // a sunken line
  TButton *OKButton = nullptr;

  // Set by the opener before LoadTexts: which network clients exist (bit 0
  // the information client, bit 1 the real-time client), the expiry date of
  // the login (yyyymmdd) and the login's user name.
  int32_t ClientState = 0;
  int32_t ExpiryDate = 0;
  char UserName[16] = {};

  // Fills the labels from the settings and the members above.
  void LoadTexts();
  // The white band with its line and the title.
  void FormPaint(TObject *Sender);

 private:
  void BuildComponents();
};

// The expiry date as the dialog shows it: "2028年12月31日".
AnsiString FormatExpiryDate(int32_t yyyymmdd);

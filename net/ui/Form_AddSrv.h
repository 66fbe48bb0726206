// The add/modify form of the server editor: one server's name, address,
// port and network. OK with an empty name or address says so and keeps the
// form open.
#pragma once

#include "controls/XPRadioButton.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TForm_AddSrv : public TForm {
 public:
  explicit TForm_AddSrv(TComponent *AOwner);

  TLabel *Label1;            // "服务器名称"
  TLabel *Label2;            // "服务器地址"
  TLabel *Label3;            // "端口"
  TXPEdit *Edit_Co;          // name, at most 31 characters
  TXPEdit *Edit_IP;          // address, at most 253 characters
  TXPEdit *Edit1;            // port, at most 5 characters, preset "13792"
  TXPRadioButton *RadioButton1;  // "电信" (preset)
  TXPRadioButton *RadioButton2;  // "网通"
  TXPButton *Button1;        // "确定"
  TXPButton *Button2;        // "取消"

  // "确定": an empty name or address shows its error; otherwise modal
  // result 1.
  void Button1Click(TObject *Sender);
};

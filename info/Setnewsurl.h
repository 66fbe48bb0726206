// TTSetNewsUrlForm ("设置新闻地址"): asks for the address of the web page a
// pane turns into. OK copies at most 127 bytes of the edit into Url;
// closing otherwise leaves Url empty.
#pragma once

#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TTSetNewsUrlForm : public TForm {
 public:
  explicit TTSetNewsUrlForm(TComponent *AOwner);
  ~TTSetNewsUrlForm() override;

  TLabel *Label1 = nullptr;       // "新闻窗口地址："
  TXPEdit *XPEdit1 = nullptr;     // the address, "http://" at first
  TXPButton *XPButton1 = nullptr; // "确定"

  // The confirmed address, NUL-terminated.
  char Url[128] = {};

  void XPButton1Click(TObject *Sender);

 private:
  void BuildComponents();
};

// Makes the form the page container's address dialog (the web-page pane
// command): shown modally, true with the address after OK.
void RegisterNewsUrlDialog();

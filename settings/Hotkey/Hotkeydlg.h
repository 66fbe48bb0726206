// Thotkeydlg: the help window 快捷键说明 listing the default keys, modeless
// and on top, with 自定义快捷键 (the main window's hot-key dialog) and 确定,
// which hides it.
#pragma once

#include <functional>

#include "controls/XPMemo.h"
#include "controls/Xpbutton.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class Thotkeydlg : public TForm {
 public:
  explicit Thotkeydlg(TComponent *AOwner);
  ~Thotkeydlg() override;

  TXPMemo *Memo1;         // the default keys
  TXPButton *XPButton1;   // 自定义快捷键
  TButton *Button1;       // 确定

  // The main window's 热键定义(&H) command; empty: 自定义快捷键 does nothing.
  std::function<void()> customizeKeys;

  void Button1Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);

 private:
  void BuildForm();
};

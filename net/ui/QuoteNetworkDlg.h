// The network settings dialog ("网络设置") of the login panel: edits the list
// of quote servers (add, modify, delete), the proxy settings and the green
// channel switch, and can measure the servers. The list and the proxy go to
// disk only on OK; the proxy password never goes to a file (the session and
// the secret store keep it).
//
// Use from the login panel:
//   TQuoteNetworkDlg *dlg = new TQuoteNetworkDlg(this);
//   dlg->SetSelectedIndex(selected);
//   if (dlg->ShowModal() == mrOk) ... dlg->GetSelectedIndex() ...
//   delete dlg;
#pragma once

#include "controls/XPCheckBox.h"
#include "controls/XPListBox.h"
#include "controls/XPRadioButton.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SecretStore.h"
#include "net/ui/SpeedMeasurement.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TForm_AddSrv;

class TQuoteNetworkDlg : public TForm {
 public:
  // Loads the server list with its speeds and the proxy settings. store
  // keeps the proxy password the user confirms with OK.
  explicit TQuoteNetworkDlg(TComponent *AOwner, SecretStore &store = DesktopSecretStore());
  // Stops a running measurement.
  ~TQuoteNetworkDlg() override;

  // The server selected when the dialog shows (-1: none), and after it
  // closed the one selected then.
  void SetSelectedIndex(int index) { selIndex_ = index; }
  int GetSelectedIndex() const { return selIndex_; }

  // Servers.
  TGroupBox *GroupBox1;     // the server list
  TXPListBox *ListBox1;     // one line per server
  TXPButton *Button5;       // "添加"
  TXPButton *XPButton1;     // "修改"
  TXPButton *Button7;       // "删除"
  TXPButton *XPButton4;     // "测速" / "停止"
  TXPCheckBox *XPCheckBox1; // "使用绿色通道", shown when a server has a relay
  // Proxy.
  TGroupBox *GroupBox2;
  TXPCheckBox *CheckBox3;   // "使用代理服务器"
  TXPRadioButton *XPRadioButton2;  // "HTTP"
  TXPRadioButton *XPRadioButton3;  // "SOCKS 5"
  TXPRadioButton *XPRadioButton4;  // "SOCKS 4"
  TLabel *Label1;           // "地址"
  TXPEdit *Edit_proxy_add;
  TLabel *Label2;           // "端口"
  TXPEdit *Edit_proxy_port;
  TXPCheckBox *CheckBox2;   // "代理需要身份验证"
  TLabel *Label3;           // "用户名"
  TXPEdit *Edit_Proxy_user;
  TLabel *Label4;           // "密码"
  TXPEdit *Edit_Proxy_Pass;
  // Dialog.
  TXPButton *XPButton2;     // "确定", modal result 1
  TXPButton *XPButton3;     // "取消"
  TTimer *Timer1;           // one shot: the measurement's time-out

  // Handlers (also driven by the tests).
  void Button5Click(TObject *Sender);    // add
  void XPButton1Click(TObject *Sender);  // modify
  void Button7Click(TObject *Sender);    // delete
  void XPButton4Click(TObject *Sender);  // measure or stop
  void XPButton2Click(TObject *Sender);  // OK: list and proxy to disk
  void CheckBox3Click(TObject *Sender);  // proxy on or off
  void CheckBox2Click(TObject *Sender);  // proxy authentication
  void ProxyTypeClick(TObject *Sender);  // one of the three types
  void Timer1Timer(TObject *Sender);

  // The dialog's copy of the servers (the first ListBox1->Items->Count are
  // shown) and the running measurement.
  const ServerList &Servers() const { return servers_; }
  const SpeedMeasurement &Measurement() const { return measure_; }

  void Dispatch(void *Message) override;

 protected:
  // Shows the add/modify form modally: its modal result. Tests replace it.
  virtual int RunAddForm(TForm_AddSrv &form);
  void DoShow() override;
  void DoHide() override;

 private:
  void FillList();
  void UpdateLine(int index);
  void StartMeasurement();
  void StopMeasurement();
  void OnSpeedResult(WPARAM ms, LPARAM index);
  void UpdateProxyControls();
  int LineCount() const;

  SecretStore &store_;
  ServerList servers_{};
  SpeedMeasurement measure_;
  int selIndex_ = -1;
};

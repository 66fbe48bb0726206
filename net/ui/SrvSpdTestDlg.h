// The speed-test dialog ("服务器测速") of the login panel: measures every
// quote server at once as soon as it shows, selects the fastest that
// answered, and counts the time-out down on its OK button. OK keeps the
// speeds (.\server.ini); the chosen server is handed back to the panel.
//
// Use from the login panel:
//   TSrvSpdTestDlg *dlg = new TSrvSpdTestDlg(this);
//   dlg->SetSelectedIndex(selected);
//   if (dlg->ShowModal() == mrOk) ... dlg->GetSelectedIndex() ...
//   delete dlg;
#pragma once

#include "controls/XPListBox.h"
#include "controls/Xpbutton.h"
#include "net/login/Quotenetwork.h"
#include "net/ui/SpeedMeasurement.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TSrvSpdTestDlg : public TForm {
 public:
  // Loads the server list with its speeds.
  explicit TSrvSpdTestDlg(TComponent *AOwner);
  // Stops a running measurement.
  ~TSrvSpdTestDlg() override;

  // The server selected when the dialog shows (-1: none), and after it
  // closed the one selected then (the fastest, unless the user chose).
  void SetSelectedIndex(int index) { selIndex_ = index; }
  int GetSelectedIndex() const { return selIndex_; }

  TXPListBox *ListBox1;  // one line per server
  TXPButton *XPButton2;  // "开始测速"
  TXPButton *XPButton1;  // "确定" / "确定(%d)", modal result 1
  TTimer *Timer1;        // one second: the countdown

  void XPButton2Click(TObject *Sender);  // start a measurement
  void Timer1Timer(TObject *Sender);

  const ServerList &Servers() const { return servers_; }
  const SpeedMeasurement &Measurement() const { return measure_; }
  int Countdown() const { return countdown_; }

  void Dispatch(void *Message) override;

 protected:
  void DoShow() override;
  void DoHide() override;

 private:
  void UpdateLine(int index);
  void StartMeasurement();
  void StopMeasurement();
  void OnSpeedResult(WPARAM ms, LPARAM index);
  int LineCount() const;

  ServerList servers_{};
  SpeedMeasurement measure_;
  int selIndex_ = -1;
  int countdown_ = 0;
};

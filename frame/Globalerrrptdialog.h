// TGlobalErrRptDlg: the crash-report dialog ("程序运行出现错误"). It tells
// the user that the program met an error it cannot recover from and shows
// the path of the report file; "关闭程序" closes it. It is topmost and has
// no owner window, so it shows even when the main window is gone.
#pragma once

#include "controls/Xpbutton.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TGlobalErrRptDlg : public TForm {
 public:
  explicit TGlobalErrRptDlg(TComponent *AOwner);

  // Puts the report's path into the memo.
  void SetReportText(const AnsiString &text);

  TLabel *Label1;
  TLabel *Label2;
  TMemo *Memo1;
  TLabel *Label3;
  TXPButton *XPButton1;  // "发送报告", disabled
  TXPButton *XPButton2;  // "关闭程序"

  void XPButton2Click(TObject *Sender);
};

// The one instance made at start-up.
extern TGlobalErrRptDlg *GlobalErrRptDlg;

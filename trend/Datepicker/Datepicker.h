// TDatePickerDlg: the modal dialog 选择日期 in which the intraday chart's
// history recall picks a day: a month calendar over 确定 and 取消. It is
// made per use with the chart view as its owner; on 确定 (modal result OK)
// the caller reads the calendar's Date.
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendars.h"
#include "platform/vcl/StdCtrls.h"

class TDatePickerDlg : public TForm {
 public:
  explicit TDatePickerDlg(TComponent *AOwner);
  ~TDatePickerDlg() override;

  TMonthCalendar *MonthCalendar1;  // aligned to the top, auto-sized
  TButton *Button1;                // "确定", the default button, modal result OK
  TButton *Button2;                // "取消", modal result Cancel

  // Sizes the form round the calendar from the system's border width and
  // caption height, puts the buttons under the calendar at the right, and
  // shows today in the calendar. Runs as the form shows.
  void FormShow(TObject *Sender);

 private:
  void Arrange();
};

// TAlarmWin: the always-on-top window 预警系统 listing the alarms that have
// fired, the most recently added or modified first, with the commands to
// silence the sounds, show a fired instrument's trend chart and go to the
// alarm list. One instance, made without owner on first use; closing hides
// it.
#pragma once

#include <functional>

#include "controls/XPStringGrid.h"
#include "controls/Xpbutton.h"
#include "core/containers/EArray.h"
#include "market/store/STKPTR.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "settings/Alarmodi/Alarmodi.h"

class TAlarmWin : public TForm {
 public:
  // What the window reaches outside itself; either may be empty.
  struct Hooks {
    // Shows the instrument's trend chart on the main window's current page
    // (the trend pane found or made, its chart mode after 闪电图优先).
    std::function<void(STKPTR instrument)> viewTrend;
    // Opens the alarm list form as the main menu's 预警设置(&S) does.
    std::function<void()> openAlarmList;
  };

  // While it lives, a firing refills it when it is visible (and then
  // posts no 2530).
  explicit TAlarmWin(TComponent *AOwner);
  ~TAlarmWin() override;

  TXPStringGrid *AlarmGrid;
  TPanel *Panel1;
  TLabel *Label1;
  TXPButton *XPButton4;  // 中止声音
  TXPButton *XPButton1;  // 查看走势
  TXPButton *XPButton2;  // 设置
  TXPButton *XPButton3;  // 关闭

  Hooks hooks;

  void FillGrid();
  void AddRow(const AlarmData &alarm, const char *reason);

  void XPButton4Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void XPButton2Click(TObject *Sender);
  void XPButton3Click(TObject *Sender);
  void FormActivate(TObject *Sender);
  void FormClose(TObject *Sender, TCloseAction &Action);

  // The instruments of the data rows, in row order.
  const EArray<STKPTR> &RowInstruments() const { return rows_; }

 private:
  void BuildControls();
  void LayOutColumns();
  void AddEmptyRow();

  EArray<STKPTR> rows_{100};
};

// The reason shown for a fired alarm: the first of its trigger bits in the
// order upper, lower, last volume, volume, amount or open interest; null
// for none.
const char *AlarmReasonText(uint32_t triggered);

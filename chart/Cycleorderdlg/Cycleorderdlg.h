// TCycleOrder: the modal dialog 周期循环次序 that edits the chart period
// cycle: the order in which the period-cycle commands step through the
// periods, and which of them take part. It lists the in-memory cycle, moves
// the selected lines up or down, and on 确定 keeps the new cycle in memory
// and in Setting.ini, provided at least two periods take part.
#pragma once

#include <cstdint>

#include "controls/XPCheckListBox.h"
#include "controls/Xpbutton.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The text of a period in the dialog ("闪电图", "1分钟", ...); null outside
// 0-14.
const char *CyclePeriodText(int period);

class TCycleOrder : public TForm {
 public:
  // One line per position of the in-memory cycle, in cycle order: the
  // period's text, its id attached, checked when it takes part.
  explicit TCycleOrder(TComponent *AOwner);
  ~TCycleOrder() override;

  TLabel *Label1;
  TXPCheckListBox *XPCheckListBox1;  // several lines can be selected
  TXPButton *XPButton1;  // "上移"
  TXPButton *XPButton2;  // "下移"
  TXPButton *XPButton3;  // "确定", the default button
  TXPButton *XPButton4;  // "取消", modal result 2

  // Each selected line below an unselected one changes places with it, top
  // to bottom: a block of selected lines moves up one line.
  void XPButton1Click(TObject *Sender);
  // The same downwards, bottom to top.
  void XPButton2Click(TObject *Sender);
  // With at least two lines checked the lines become the in-memory cycle,
  // which is written to Setting.ini, and the dialog closes with OK. With
  // fewer a warning is shown and nothing changes: the dialog stays open.
  void XPButton3Click(TObject *Sender);

  // The period id attached to line n.
  int32_t LinePeriod(int n) const;
};

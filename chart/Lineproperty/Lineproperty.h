// TLinePropertyDlg: the dialog 自画线属性 of a drawn figure on the K-line
// chart: the time (date and minute) and price of its first one or two
// anchors, and its colour. The caller copies the colour and the anchors
// back into the figure after OK.
#pragma once

#include <cstdint>

#include "chart/Drawline/Drawline.h"
#include "controls/Xpbutton.h"
#include "market/store/MarketRecords.h"
#include "platform/vcl/DateTimePickers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TLinePropertyDlg : public TForm {
 public:
  // The form's height with one anchor group, and the buttons' top then.
  static constexpr int kOneGroupHeight = 158;
  static constexpr int kOneGroupButtonTop = 92;

  // Copies the figure's type, its first one or two anchors and its colour,
  // and shows the anchors with the instrument's price decimals (4 without a
  // name record). A figure with one anchor shows one group.
  TLinePropertyDlg(const StkNameRecord *record, TComponent *AOwner, const TLine &line);
  ~TLinePropertyDlg() override;

  // 端点①坐标 and 端点②坐标: date, time and price of each anchor.
  TGroupBox *GroupBox1;
  TLabel *Label1;  // 时间:
  TLabel *Label2;  // 价格:
  TDateTimePicker *DateTimePicker1;
  TDateTimePicker *DateTimePicker2;
  TEdit *Edit1;
  TGroupBox *GroupBox2;
  TLabel *Label3;
  TLabel *Label4;
  TDateTimePicker *DateTimePicker3;
  TDateTimePicker *DateTimePicker4;
  TEdit *Edit2;
  TXPButton *XPButton1;  // 颜色
  TXPButton *XPButton2;  // 确定, the default button
  TXPButton *XPButton3;  // 取消
  TColorDialog *ColorDialog1;

  uint16_t TypeCode = 0;
  int AnchorCount = 1;  // anchors shown, 1 or 2
  LinePoint Anchors[2] = {};
  COLORREF Color = 0;

  // 颜色: the colour dialog over the colour; on OK its low 24 bits.
  void XPButton1Click(TObject *Sender);
  // 确定: each shown anchor takes the price typed (0 for what is no number)
  // and the date and minute of its pickers.
  void XPButton2Click(TObject *Sender);

 private:
  struct Group {
    TGroupBox *box;
    TLabel *time;
    TLabel *price;
    TDateTimePicker *date;
    TDateTimePicker *clock;
    TEdit *edit;
  };
  Group BuildGroup(int top, const char *caption);
  void ShowAnchor(const Group &group, const LinePoint &anchor, int decimals);
  static void TakeAnchor(const Group &group, LinePoint &anchor);
  Group Group1() const;
  Group Group2() const;
};

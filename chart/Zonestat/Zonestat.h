// TZoneStatDlg: 区间统计, the figures of a run of consecutive bars of a
// K-line chart (first and last time, open, high, low, close, volume, amount
// or open-interest change, weighted average, change, amplitude, turnover).
// Two spin buttons move the zone's ends bar by bar; after every computation
// the chart is sent the stamps of the first and last bar found (message
// 2555, by value) and shades them.
//
// The dialog reads the chart's bars through the chart's own members (the
// bar count and the bar buffer are read again at every use), so that bars
// arriving while the dialog shows are read where they are.
#pragma once

#include <cstdint>

#include "controls/XPPriceEdit.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TZoneStatDlg : public TForm {
 public:
  // chart: the window told of the zone; both stamps in display time; the
  // two pointers name the chart's bar count and bar buffer; seriesType: the
  // series type of the chart's period (below 7 minutes).
  TZoneStatDlg(HWND chart, STKPTR instrument, const uint32_t *barCount, uint32_t zoneEnd, uint32_t zoneStart,
               KLineRecord *const *bars, uint8_t seriesType);
  ~TZoneStatDlg() override;

  TLabel *Label1 = nullptr;   // 起始时间
  TLabel *Label2 = nullptr;   // 结束时间
  TLabel *Label3 = nullptr;   // 期初价
  TLabel *Label4 = nullptr;   // 最高价
  TLabel *Label5 = nullptr;   // 最低价
  TLabel *Label6 = nullptr;   // 期末价
  TLabel *Label7 = nullptr;   // 成交量
  TLabel *Label8 = nullptr;   // 成交额, or 仓差
  TLabel *Label9 = nullptr;   // 加权均价
  TLabel *Label10 = nullptr;  // 区间涨幅
  TLabel *Label11 = nullptr;  // 区间振幅
  TLabel *Label12 = nullptr;  // 区间换手
  TLabel *Label13 = nullptr;  // 分析周期
  TLabel *Label14 = nullptr;  // 共n个
  TXPEdit *XPEdit1 = nullptr;  // zone start
  TXPEdit *XPEdit2 = nullptr;  // zone end
  TXPUpDown *XPUpDown1 = nullptr;
  TXPUpDown *XPUpDown2 = nullptr;
  TXPPriceEdit *XPPriceEdit1 = nullptr;   // open of the first bar
  TXPPriceEdit *XPPriceEdit2 = nullptr;   // highest high
  TXPPriceEdit *XPPriceEdit3 = nullptr;   // lowest low
  TXPPriceEdit *XPPriceEdit4 = nullptr;   // close of the last bar
  TXPPriceEdit *XPPriceEdit5 = nullptr;   // total volume
  TXPPriceEdit *XPPriceEdit6 = nullptr;   // total amount, or open-interest change
  TXPPriceEdit *XPPriceEdit7 = nullptr;   // volume-weighted average close
  TXPPriceEdit *XPPriceEdit8 = nullptr;   // change in percent
  TXPPriceEdit *XPPriceEdit9 = nullptr;   // amplitude in percent
  TXPPriceEdit *XPPriceEdit10 = nullptr;  // turnover in percent
  TXPButton *XPButton1 = nullptr;         // 关闭

  // Computes and shows the figures of the zone between the current start
  // and end, and tells the chart the bars it found.
  void Compute();
  // One bar later (up) or earlier for the zone's start or end; the spin
  // control itself never moves.
  void XPUpDown1ChangingEx(bool up);
  void XPUpDown2ChangingEx(bool up);

  // The zone as the last computation found it: bar indexes (-1 none) and
  // the stamps of those bars (market time).
  int32_t FirstBar() const { return first_; }
  int32_t LastBar() const { return last_; }
  uint32_t FoundStart() const { return foundStart_; }
  uint32_t FoundEnd() const { return foundEnd_; }

 private:
  void CreateControls();
  TXPPriceEdit *AddRow(int row, const char *caption, TLabel *&label);
  void ShowZoneTimes();
  uint32_t ToMarketStamp(uint32_t displayStamp) const;
  uint32_t ToDisplayStamp(uint32_t marketStamp) const;
  int32_t SearchForward(uint32_t &stamp, uint32_t end) const;
  int32_t SearchBackward(uint32_t &stamp, uint32_t start) const;
  void ClearFigures();
  void ShowFigures();
  uint32_t Count() const;
  uint32_t BarStamp(int32_t bar) const;

  HWND chart_;
  STKPTR instrument_;
  const uint32_t *barCount_;
  KLineRecord *const *bars_;
  uint8_t seriesType_;
  uint32_t zoneStart_;
  uint32_t zoneEnd_;
  int32_t first_ = -1;
  int32_t last_ = -1;
  uint32_t foundStart_ = 0;
  uint32_t foundEnd_ = 0;
};

// The one zone dialog that may be open; null when none is.
extern TZoneStatDlg *ActiveZoneStatDlg;

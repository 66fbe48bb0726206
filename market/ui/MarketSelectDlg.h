// TMarketSelectDlg: the small modal form "市场选择" that lists the loaded
// markets (index, name, type, state) and gives back the one the user picks.
// The caller shows it modally and, on mrOk, reads SelectedMarketIndex. The
// list is filled once, when the form is created.
#pragma once

#include <cstdint>

#include "controls/XPListView.h"
#include "controls/Xpbutton.h"
#include "platform/vcl/Forms.h"

class TMarketSelectDlg : public TForm {
 public:
  explicit TMarketSelectDlg(TComponent *AOwner);
  ~TMarketSelectDlg() override;

  TXPListView *XPListView1;
  TXPButton *XPButton1;  // "确定"
  TXPButton *XPButton2;  // "取消"

  // The market chosen by "确定"; 0 until then.
  int SelectedMarketIndex = 0;

  // Empties the list and adds one row per loaded market in market-index
  // order: the index, the market's name, type and state; the row's data is
  // the market's store.
  void FormCreate(TObject *Sender);
  // With a row selected: its market becomes the selection and the modal
  // result mrOk. Without one nothing happens.
  void XPButton1Click(TObject *Sender);
  // Modal result mrCancel.
  void XPButton2Click(TObject *Sender);

  // The texts of the columns.
  static AnsiString MarketIndexText(int marketIndex);
  static const char *MarketTypeText(uint8_t type);
  static const char *MarketStateText(uint8_t state);
};

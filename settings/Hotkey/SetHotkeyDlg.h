// TSetHotkeyDlg: the modal dialog 设置快捷键 in which the user types the key
// of every command of the hot-key table, one grid row per entry, with the
// key alphabet on its 帮助 tab. 确定 parses every row into a copy of the
// table, asking about each row whose text does not come back as typed; the
// shared table and HotKey.ini change only when every row has passed.
#pragma once

#include "controls/XPMemo.h"
#include "controls/XPStringGrid.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "core/env/HotKey.h"
#include "platform/vcl/Forms.h"

class TSetHotkeyDlg : public TForm {
 public:
  explicit TSetHotkeyDlg(TComponent *AOwner);
  ~TSetHotkeyDlg() override;

  TXPTabControl *XPTabControl1;  // 快捷键, 帮助
  TXPStringGrid *StringGrid1;    // name and key text per entry
  TXPMemo *Memo1;                // the key alphabet
  TXPButton *XPButton1;          // 确定
  TXPButton *XPButton2;          // 取消

  void XPTabControl1Change(TObject *Sender);
  void XPButton1Click(TObject *Sender);

 private:
  void BuildForm();
  void FillGrid();
  // Parses every row into `table` in command order; false when the user
  // chose to correct a row by hand.
  bool ParseRows(HotKeyEntry *table);
  // Parses one row into `entry`; false when the user chose to correct it.
  bool ParseRow(HotKeyEntry *entry, int row);
};

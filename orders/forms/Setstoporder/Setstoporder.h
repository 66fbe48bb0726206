// TSetStopOrderDlg: the modal dialog 止损止盈设置 that sets, changes and
// deletes the stop items of one held position key (instrument, direction,
// hedge flag). It edits a private copy of the key's list; 保存 replaces the
// key's items with the copy and saves the key's file, 取消 and the close box
// leave the key as it was. The rows not yet given a price cover the rest of
// the holding in units chosen by 自动, "1 手" or "默认手数"; saving drops
// the rows left empty.
//
// While the dialog is shown it is ShownStopDialog: the stop-loss monitor
// leaves its key alone, and position keeping hands it every trade of the
// key (SyncWithPosition): an opening fill with an automatic stop adds a
// row, a closing fill trims the rows nearest to the market, a full close
// closes the dialog.
//
// Warnings are posted to the dialog itself (kMsgShowWarning) and shown
// as boxes once the current handler has returned.
//
// GUI thread only. The stop book (and its position list) must outlive the
// dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPRadioButton.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "orders/stops/StopDialogLink.h"
#include "orders/stops/StopOrder.h"
#include "orders/stops/StopOrderBook.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/records/TradeBookHost.h"
#include "trading/records/TradeRecords.h"

// The warnings the dialog posts to itself (lParam of kMsgShowWarning).
namespace stopwarning {
inline constexpr int kStopNotBelowLast = 1;
inline constexpr int kStopNotAboveLast = 2;
inline constexpr int kTargetNotAboveLast = 3;
inline constexpr int kTargetNotBelowLast = 4;
inline constexpr int kTrailingWithoutLast = 5;
inline constexpr int kClosingFill = 6;
inline constexpr int kOpeningFill = 8;
}  // namespace stopwarning

// The text of a warning number; null for a number without one.
const char *StopDialogWarningText(int warning);

// A control that hands the mouse wheel to its dialog first.
template <class T>
class TWheelStepped : public T {
 public:
  explicit TWheelStepped(TComponent *AOwner) : T(AOwner) {}
  // The wheel's delta; true when the dialog took it. An event the dialog
  // fills for its price and volume inputs; empty: the control's own wheel.
  std::function<bool(int delta)> OnWheel;
  void WndProc(TMessage &Message) override {
    if (Message.Msg == WM_MOUSEWHEEL && OnWheel && OnWheel(static_cast<SHORT>(HIWORD(Message.WParam)))) {
      Message.Result = 0;
      return;
    }
    T::WndProc(Message);
  }
};

// What the dialog asks of the main window: the safe opener of its help page
// (a result of 32 or less is a failure) and the modal flags around its run.
class StopDialogHost {
 public:
  virtual ~StopDialogHost() = default;
  virtual intptr_t OpenWebAddress(const char *address) = 0;
  virtual void SetModalDialogFlags(bool open) = 0;
};

// What the dialog takes from the main window besides the stop book.
struct StopDialogSettings {
  // usersetting.ini [Trade] OnlySpeculation: the caption leaves out the
  // hedge flag.
  bool onlySpeculation = false;
  // The help page of 查看帮助.
  std::string helpAddress;
  // The main window; null for a dialog shown alone, whose 查看帮助 says
  // that the browser did not start.
  StopDialogHost *host = nullptr;
};

// The settings above from ..\cfg\usersetting.ini: [Trade] OnlySpeculation
// and [Help] StopOrder (the host is the caller's).
StopDialogSettings LoadStopDialogSettings();

class TSetStopOrderDlg : public TForm, public StopDialogLink {
 public:
  // The validity editor preselects the book's day flag default
  // (StopExpiredDefault: 0 永久, otherwise 当日).
  TSetStopOrderDlg(TComponent *AOwner, StopOrderBook &book, const StopDialogSettings &settings);
  ~TSetStopOrderDlg() override;

  TLabel *Label1;   // "为 %s （...）设置止损止盈。"
  TLabel *Label12;  // the red notice that the key's stops are paused
  TXPListView *XPListView1;
  TImageList *ImageList1;  // 1 × 20: the rows' height
  TLabel *Label13;         // "单位数量:"
  TXPRadioButton *XPRadioButton1;  // 自动
  TXPRadioButton *XPRadioButton2;  // 1 手
  TXPRadioButton *XPRadioButton3;  // 默认手数
  TXPButton *XPButton1;            // 全部删除
  TLabel *Label8;
  TLabel *Label6;
  TLabel *Label5;
  TLabel *Label14;
  TLabel *Label10;  // "使用此功能前，请先"
  TLabel *Label9;   // the link 查看帮助
  TXPButton *XPButton4;  // 保存 (default, OK)
  TXPButton *XPButton2;  // 取消 (cancel)
  // The in-place editors of the cells, hidden until a cell is clicked.
  TXPEdit *XPEdit1;                          // 数量
  TXPUpDown *XPUpDown4;                      // its up-down, 0-32767
  TWheelStepped<TXPPriceEdit> *XPPriceEdit1;  // 止损价
  TWheelStepped<TXPUpDown> *XPUpDown1;
  TWheelStepped<TXPPriceEdit> *XPPriceEdit2;  // 浮动止损
  TWheelStepped<TXPUpDown> *XPUpDown2;
  TWheelStepped<TXPPriceEdit> *XPPriceEdit3;  // 止盈价
  TWheelStepped<TXPUpDown> *XPUpDown3;
  TXPComboBox *XPComboBox1;  // 有效期: 永久, 当日

  // Binds the dialog to a position record: its key, a private copy of the
  // key's live items, the caption; then the rows with 自动.
  void SetPosition(const InvestorPosition_Lite &position);
  // The contract's price tick and default close volume (0 when no contract
  // matches; a default of 0 becomes the uncovered volume at the next fill).
  void SetContract(double priceTick, int defaultVolume);

  // A trade changed record (new stop or null): follows the key's holding.
  // False when the record is not of the dialog's key.
  bool SyncWithPosition(const InvestorPosition_Lite &record, const NewHoldingStop *added);
  bool IsDialogKey(const InvestorPosition_Lite &position) const override;
  void CloseDialog() override;

  // The fill and rebuild: with a sender the items without volume or prices
  // go first; the holding not covered is filled with price-less items by
  // the unit mode; then one row per item.
  void XPRadioButton1Click(TObject *Sender);
  // Opens the editor of the cell under (X, Y) (left button only).
  void XPListView1MouseDown(TMouseButton Button, int X, int Y);
  // Applies an editor to the item of the row it was opened for.
  void XPEdit1Exit(TObject *Sender);
  // One step of the stop or take-profit editor (Sender XPUpDown1 or
  // XPUpDown3) and of the trailing editor; direction +1 up, −1 down.
  void XPUpDown1ChangingEx(TObject *Sender, int Direction);
  void XPUpDown2ChangingEx(TObject *Sender, int Direction);
  // 保存: checks the items against the last price and stores them.
  void XPButton4Click(TObject *Sender);
  // 全部删除: after a confirmation all items go from the private list.
  void XPButton1Click(TObject *Sender);
  // 查看帮助.
  void Label9Click(TObject *Sender);

  void WndProc(TMessage &Message) override;

  StopOrderPointer &PrivateList() { return list_; }
  // The volume held of the key: every record of the position list with the
  // key's instrument, direction and hedge flag.
  int Holding() const;
  const InvestorPosition_Lite &DialogPosition() const { return position_; }
  int DefaultVolume() const { return defaultVolume_; }
  // The row the open editor belongs to, −1 when none.
  int EditRow() const { return editRow_; }

 private:
  void CreateControls();
  void CreateEditors();
  void FormCreate();
  void AttachExitHandlers(bool attached);
  // Hides every editor and up-down.
  void HideEditors();
  // Hides the editors without applying them and gives the list the focus.
  void ResetEditors();
  void FillRows();
  void AddRow(const StopOrder &item, int index);
  // Whether the instrument has a last price; *last takes it.
  bool LastPrice(double *last) const;
  std::string PriceText(double price) const;
  // The tick the price steps use: the contract's, or the smallest step the
  // instrument's price format shows when no contract matched.
  double StepTick() const;
  int UnitVolume(int uncovered) const;
  // The first record of the position list of the dialog's key; null when
  // none is left.
  InvestorPosition_Lite *KeyRecord() const;
  bool SameKey(const InvestorPosition_Lite &record) const;
  // The item the open editor belongs to; null when none.
  StopItem *EditedItem() const;
  // The volume editor's maximum for an item.
  int VolumeLimit(const StopOrder &item) const;
  void PostWarning(int warning);
  void PlaceEditor(TWinControl *editor, TWinControl *upDown, const RECT &cell);
  void ApplyVolume();
  void ApplyPrice(TObject *editor);
  void ApplyValidity();
  bool StepTheWheel(int delta);
  void StepPrice(TEdit *editor, int direction, bool fromLast);
  // Whether an item contradicts the last price (long: stop below and
  // take-profit above it).
  bool WrongSide(const StopOrder &item, double last) const;

  StopOrderBook &book_;
  StopDialogSettings settings_;
  StopOrderPointer list_;
  InvestorPosition_Lite position_{};
  double priceTick_ = 0;
  int defaultVolume_ = 0;
  int editRow_ = -1;
};

// The stop-order dialog of a position record, shown modally (the main
// window's EditStopOrders): nothing for a record without holding or of
// another direction, a box for an instrument outside the markets. The
// dialog is ShownStopDialog while it is shown; the trade log gets the
// manual change's start and end, and the settings' host sets the modal
// flags around the modal run. The modal result, or 0 when no dialog was
// shown.
struct StopDialogRun {
  HWND owner = nullptr;
  // Runs once the dialog exists, before it is shown. Empty in the program;
  // tests drive the dialog here.
  std::function<void(TSetStopOrderDlg &dialog)> prepared;
};
int EditStopOrders(StopOrderBook &book, const StopDialogSettings &settings, const StopDialogRun &run,
                   int position);

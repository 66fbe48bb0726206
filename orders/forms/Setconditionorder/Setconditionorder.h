// TSetConditionOrderDlg: the modal dialog 条件单设置 that makes a new
// condition order or edits one of the active list. A simple mode shows a
// one-line summary of the order; the advanced mode adds the contract
// selector, the stops, the time-out and the validity. The mode last used
// is remembered in the investor's Consign.ini (UI/SetCO).
//
// OK checks the inputs in a fixed order and stops at the first fault with a
// box and the focus on the field at fault; a stop, trailing or take-profit
// price off the contract's tick only asks. The order is written into the
// list on OK; the opener saves the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPRadioButton.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "orders/conditions/ConditionOrderDialog.h"
#include "orders/conditions/ConditionOrders.h"
#include "platform/vcl/DateTimePickers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// What the dialog needs of the main window.
struct ConditionDialogContext {
  // The investor's Consign.ini (SetCO, COExpiredDefault); empty: nothing
  // read or written there.
  std::string investorConsign;
  // [Script] DefaultPrice of the investor: non-zero puts "挂单价" in place
  // of a price text that is not usable, zero "对手价".
  int defaultPrice = 0;
  // One record of the trade event log.
  std::function<void(int code, const std::string &text)> tradeLog;
  // The adapter's trading date text (YYYYMMDD); "当日" stores its value.
  std::function<std::string()> tradeDate;
  // The help page through the main window's safe opener (above 32 when
  // it was opened), and its address.
  std::function<intptr_t(const char *address)> openAddress;
  std::string helpAddress;
};

class TSetConditionOrderDlg : public TForm, public ConditionOrderDialog {
 public:
  TSetConditionOrderDlg(TComponent *AOwner, ConditionDialogContext context);
  ~TSetConditionOrderDlg() override;

  // ---- ConditionOrderDialog -------------------------------------------------
  void SetHedgeFlag(char hedge) override { hedge_ = hedge; }
  void PresetFromOrderPanel(const CContractInfo *contract, int direction, int offset, const std::string &price,
                            int volume) override;
  void LoadFromOrder(const CContractInfo *contract, ConditionOrder &order) override;
  bool Execute() override;

  // ---- Components -----------------------------------------------------------
  // Contract (advanced) or summary (simple).
  TLabel *Label4 = nullptr;  // "商品:"
  TXPComboBox *XPComboBox4 = nullptr;
  TLabel *Label2 = nullptr;  // summary
  TPanel *Bevel3 = nullptr;
  // Condition group.
  TLabel *LabelCondition = nullptr;  // "条件:"
  TPanel *Panel4 = nullptr;
  TXPRadioButton *XPRadioButton6 = nullptr;  // price condition
  TXPComboBox *XPComboBox1 = nullptr;        // "最新价", "买一价", "卖一价"
  TLabel *LabelTicks1 = nullptr, *LabelTicks2 = nullptr;  // "连续", "笔"
  TXPEdit *XPEdit2 = nullptr;                // tick count
  TXPUpDown *XPUpDown2 = nullptr;
  TXPComboBox *XPComboBox2 = nullptr;        // ">=", "<="
  TXPPriceEdit *XPPriceEdit2 = nullptr;      // trigger price
  TXPUpDown *XPUpDownP2 = nullptr;
  TXPRadioButton *XPRadioButton7 = nullptr;  // "交易所开盘时"
  TXPRadioButton *XPRadioButton8 = nullptr;  // "时间到达"
  TDateTimePicker *DateTimePicker1 = nullptr;
  TLabel *LabelTime = nullptr;               // "时（本机时间）"
  TXPRadioButton *XPRadioButton9 = nullptr;  // "预埋，手动发出"
  TPanel *Bevel1 = nullptr;
  // Direction and offset.
  TLabel *Label3 = nullptr;  // "买卖:"
  TPanel *Panel1 = nullptr;
  TXPRadioButton *XPRadioButton1 = nullptr;  // "买入"
  TXPRadioButton *XPRadioButton2 = nullptr;  // "卖出"
  TPanel *PanelOffset = nullptr;             // the offset radios at 0, 60, 120, 180
  TXPRadioButton *XPRadioButton3 = nullptr;  // "订立"
  TXPRadioButton *XPRadioButton4 = nullptr;  // "转今"
  TXPRadioButton *XPRadioButton5 = nullptr;  // "转让" or "转昨"
  TXPRadioButton *XPRadioButton10 = nullptr; // "转今优先"
  // Price and volume.
  TLabel *Label1 = nullptr;  // "价格:"
  TPanel *Panel2 = nullptr;
  TXPPriceEdit *XPPriceEdit1 = nullptr;
  TXPUpDown *XPUpDownP1 = nullptr;
  TLabel *LabelVolume = nullptr;  // "数量:"
  TXPEdit *XPEdit3 = nullptr;
  TXPUpDown *XPUpDown3 = nullptr;
  TXPListBox *XPListBox1 = nullptr;  // price words
  TPanel *PanelVolumePicker1 = nullptr;
  TXPButton *VolumePicker[9] = {};
  // Advanced group.
  TPanel *Panel3 = nullptr;
  TLabel *LabelStop = nullptr, *LabelTrailing = nullptr, *LabelProfit = nullptr;
  TXPPriceEdit *XPPriceEdit3 = nullptr;  // stop loss
  TXPUpDown *XPUpDownP3 = nullptr;
  TXPPriceEdit *XPPriceEdit4 = nullptr;  // trailing
  TXPUpDown *XPUpDownP4 = nullptr;
  TXPPriceEdit *XPPriceEdit5 = nullptr;  // take profit
  TXPUpDown *XPUpDownP5 = nullptr;
  TXPCheckBox *XPCheckBox8 = nullptr;  // "如果"
  TXPEdit *XPEdit14 = nullptr;         // seconds
  TXPUpDown *XPUpDown14 = nullptr;
  TLabel *Label40 = nullptr;           // "秒内未成交则撤单"
  TXPCheckBox *XPCheckBox3 = nullptr;  // "并重新下单"
  TLabel *LabelValidity = nullptr;     // "有效:"
  TXPComboBox *XPComboBox3 = nullptr;  // "永久", "当日"
  // Notes and buttons.
  TPanel *Bevel4 = nullptr;
  TLabel *Label15 = nullptr;  // "说明: "
  TLabel *Label16 = nullptr;
  TLabel *Label46 = nullptr;  // "查看帮助"
  TXPButton *XPButton1 = nullptr;  // "确定"
  TXPButton *XPButton2 = nullptr;  // "取消"
  TXPButton *XPButton3 = nullptr;  // mode: Tag 1 advanced ("简化"), 0 simple ("高级")

  // ---- Handlers -----------------------------------------------------------------
  void UpdateSummary();
  void XPButton1Click(TObject *Sender);
  void XPButton3Click(TObject *Sender);
  void XPRadioButton3Click(TObject *Sender);
  void XPRadioButton6Click(TObject *Sender);
  void XPCheckBox8Click(TObject *Sender);
  void XPPriceEdit1Change(TObject *Sender);
  void XPPriceEdit1Click(TObject *Sender);
  void XPPriceEdit1Exit(TObject *Sender);
  void XPListBox1Click(TObject *Sender);
  // One step of a price field's stepper (direction +1 up, -1 down).
  void StepPriceField(TXPPriceEdit *field, int direction);
  void XPUpDownP3ChangingEx(TObject *Sender, bool &allow, short newValue, TUpDownDirection direction);
  // A wheel turn steps the focused price field; true when one took it.
  bool FormMouseWheel(bool forward);
  void FormMouseMove(TObject *Sender);
  void XPEdit3Change(TObject *Sender);
  void XPEdit3Click(TObject *Sender);
  void XPEdit3Exit(TObject *Sender);
  void XPButtonVolumePickerClick(TObject *Sender);
  void XPComboBox4Change(TObject *Sender);
  void XPComboBox4DropDown(TObject *Sender);
  void XPComboBox4Exit(TObject *Sender);
  void Label46Click(TObject *Sender);

  void WndProc(TMessage &Message) override;

  const CContractInfo *Contract() const { return contract_; }

 private:
  void CreateContractRow();
  void CreateConditionGroup();
  void CreateOrderRows();
  void CreateAdvancedGroup();
  void CreateButtons();
  void ConnectHandlers();
  // Construction: the opening condition when the file allows it, and the
  // offset radios of OffsetFlagList.
  void ApplyOpeningSetting(bool allowed);
  void ApplyOffsetFlagList();
  // The condition group for the opening (A) and time (T) settings.
  void PlaceConditionGroup(bool atOpen, bool atTime);
  int ConditionAllowedCount() const;
  void ShowAdvanced(bool advanced);
  void PlaceNotes(int buttonsTop);
  void SetContract(const CContractInfo *contract);
  void SetPriceText(const std::string &text);
  void SetVolume(int volume);
  int Decimals() const;
  std::string PriceText(double price) const;
  bool TimeOutRowShown() const;
  bool AdvancedRowsShown() const;
  void CheckCondition(TXPRadioButton *radio);
  void CheckOffset(TXPRadioButton *radio);
  // The steps of OK: the order built from the fields, then each check; a
  // check that fails has told the user and focused its field.
  bool BuildOrder(ConditionOrder &order);
  bool CheckTriggerPrice(const ConditionOrder &order);
  bool CheckStopsAgainst(const ConditionOrder &order, double reference, bool againstTrigger);
  bool CheckStopAgainstProfit(const ConditionOrder &order);
  bool CheckTrailingAlone(const ConditionOrder &order);
  bool AskOffTickPrices(const ConditionOrder &order);
  bool StoreOrder(ConditionOrder &order);
  bool Refuse(const char *text, TWinControl *focus);
  void WriteExpiredDefault(int index);

  ConditionDialogContext context_;
  const CContractInfo *contract_ = nullptr;
  ConditionOrder *edited_ = nullptr;
  char hedge_ = '1';
  bool atOpenInFile_ = true;
};

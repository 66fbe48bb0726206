// TOptionDlg: the modal dialog 交易参数设置 in which the investor logged in
// to trading sets how the trading panel behaves: the order-entry page (0),
// the quick operations (1), stop-loss and take-profit orders (2), the
// automatic stops (3), default volumes and hedge flags per contract (4-6)
// and the contract shortcut codes (7); the fifteen quick-order keys ride
// along on a hidden panel. It reads the panel's in-memory settings when it
// opens and, on 确定, writes them back in memory and to the investor file.
// The layout controls, the per-contract pages and the shortcut codes write
// at once and stay written when the dialog is cancelled.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "settings/Option/TradeOptionRules.h"
#include "trading/records/InvestorTradeSettings.h"

// What the dialog works on.
struct TradeOptionsContext {
  // The trading panel's in-memory settings: read at opening, written by OK.
  InvestorTradeSettings *settings = nullptr;
  // The logged-in investor (an id already checked as a folder name).
  std::string investorID;
  // The trading adapter's kind of trading system: 1 shows the
  // non-trading-hours row.
  int tradeSystemKind = 0;
  // The panel's order-entry layout when the dialog opens.
  int orderLayout = 0;
  // Record 3018 of the trade log for a changed run of several contracts.
  tradeoptions::AutoStopLog logAutoStop;
};

class TOptionDlg : public TForm {
 public:
  TOptionDlg(TComponent *AOwner, TradeOptionsContext context);
  ~TOptionDlg() override;

  // ---- Shared controls ----
  TXPTabControl *XPTabControl1;
  TLabel *Label5, *Label55;  // "修改参数前，请先" "查看帮助"
  TXPButton *XPButton5;      // "全部复位"
  TXPButton *XPButton1;      // "确定"
  TXPButton *XPButton2;      // "取消", outside the client area

  // ---- Pages ----
  TPanel *Panel10;  // page 0
  TPanel *Panel4;   // pages 1 and 2
  TPanel *Panel1;   // page 1 inside Panel4
  TPanel *Panel2;   // page 2 inside Panel4
  TPanel *Panel20;  // page 3
  TPanel *Panel19;  // pages 4 to 7
  TPanel *PanelF1;  // the quick-order keys, never shown

  // ---- Page 0 ----
  TXPCheckBox *XPCheckBox30;  // 键盘下单
  TLabel *LabelF5;
  TXPComboBox *XPComboBoxF5;  // default price
  TLabel *LabelAutopending;
  TXPComboBox *XPComboBoxAutopending;
  TXPCheckBox *XPCheckBox16, *XPCheckBox17;  // auto hide, order tool bar
  TXPCheckBox *XPCheckBoxAutoAdjustPrice;
  TXPEdit *XPEdit15;
  TXPUpDown *XPUpDown19;
  TXPCheckBox *XPCheckBox6, *XPCheckBox3, *XPCheckBox11, *XPCheckBox18, *XPCheckBox13, *XPCheckBox14;
  TXPCheckBox *XPCheckBox12;  // deal sound
  TXPEdit *XPEdit1;           // sound path
  TXPButton *XPButton3;       // play
  TXPButton *XPButton4;       // "浏览..."
  TXPCheckBox *XPCheckBoxLock;
  TXPEdit *XPEdit5;
  TXPUpDown *XPUpDown7;
  TXPRadioButton *XPRadioButton1, *XPRadioButton2;
  TXPComboBox *XPComboBox4, *XPComboBox6;
  TXPCheckBox *XPCheckBox25;
  TLabel *LabelF33;
  TXPComboBox *XPComboBox5;
  TXPCheckBox *XPCheckBoxF25;
  // Hidden, loaded and stored again.
  TXPCheckBox *XPCheckBox10;  // floating trading window
  TXPCheckBox *XPCheckBox2;   // FastClosePosition
  TXPCheckBox *XPCheckBox7;   // ResetToNow
  TXPCheckBox *XPCheckBox8;   // UseLastClose
  TXPCheckBox *XPCheckBox15;  // ManualOffset
  TXPEdit *XPEdit8;
  TXPUpDown *XPUpDown9;
  TXPCheckBox *XPCheckBox19, *XPCheckBox20;  // ActionOnLimit, ActionOnLimitS

  // ---- Page 1 ----
  TXPCheckBox *XPCheckBox1;
  TXPEdit *XPEdit6;
  TXPUpDown *XPUpDown1;
  TXPCheckBox *XPCheckBox4;
  TXPEdit *XPEdit7;
  TXPUpDown *XPUpDown2;
  TXPCheckBox *XPCheckBox27;
  TXPEdit *XPEdit9;
  TXPUpDown *XPUpDown14;

  // ---- Page 2 ----
  TXPEdit *XPEdit12;
  TXPUpDown *XPUpDown4;
  TXPComboBox *XPComboBox2;
  TXPEdit *XPEdit4;
  TXPUpDown *XPUpDown6;
  TXPComboBox *XPComboBox3;
  TXPComboBox *XPComboBox8, *XPComboBox7;
  TXPCheckBox *XPCheckBox21;
  TXPEdit *XPEdit2;
  TXPUpDown *XPUpDown3;
  TXPCheckBox *XPCheckBox28;
  TXPEdit *XPEdit11;
  TXPUpDown *XPUpDown16;
  TXPCheckBox *XPCheckBox22;
  TXPEdit *XPEdit3;
  TXPUpDown *XPUpDown5;
  TXPCheckBox *XPCheckBox29;
  TXPEdit *XPEdit13;
  TXPUpDown *XPUpDown17;
  TXPComboBox *XPComboBox1;

  // ---- Page 3 ----
  TLabel *Label17;
  TXPEdit *XPEdit20, *XPEdit22, *XPEdit23;
  TXPUpDown *XPUpDown10, *XPUpDown11, *XPUpDown12;
  TLabel *Label52, *Label53, *Label54;
  TXPButton *XPButton37;
  TXPListBox *XPListBox2;

  // ---- Pages 4 to 7 ----
  TLabel *Label36;
  TXPEdit *XPEdit16;
  TXPUpDown *XPUpDown8;
  TXPComboBox *XPComboBox9;
  TXPButton *XPButton34;
  TXPListBox *XPListBox1;
  TLabel *Label44, *Label45;
  TXPEdit *XPEdit17, *XPEdit18;
  TXPButton *XPButton35;

  // ---- Quick-order keys, ids 0 to 14 ----
  std::array<TXPEdit *, tradeoptions::kQuickKeyCount> QuickKeyEdits{};

  // ---- Handlers ----
  void XPTabControl1Change(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void Label55Click(TObject *Sender);
  void XPButton3Click(TObject *Sender);
  void XPButton3DrawCaption(TObject *Sender, HDC DC, RECT *Rect);
  void XPButton4Click(TObject *Sender);
  void XPCheckBox1Click(TObject *Sender);
  void XPCheckBox4Click(TObject *Sender);
  void XPCheckBox27Click(TObject *Sender);
  void XPCheckBox10Click(TObject *Sender);
  void XPCheckBox14Click(TObject *Sender);
  void XPCheckBox15Click(TObject *Sender);
  void XPCheckBoxLockClick(TObject *Sender);
  void XPCheckBoxAutoAdjustPriceClick(TObject *Sender);
  void XPComboBox8Change(TObject *Sender);
  void XPRadioButton1Click(TObject *Sender);
  void XPRadioButton2Click(TObject *Sender);
  void XPComboBox4Change(TObject *Sender);
  void XPComboBox6Change(TObject *Sender);
  void XPComboBox4DropDown(TObject *Sender);
  void XPComboBox6DropDown(TObject *Sender);
  // Page 3.
  void XPListBox2Click(TObject *Sender);
  // A null sender: OK storing the edits, silently.
  void XPButton37Click(TObject *Sender);
  void XPListBox2DrawItem(TObject *Sender, HDC DC, int Index, const RECT &Rect, TOwnerDrawState State);
  // Pages 4 to 7.
  void XPListBox1Click(TObject *Sender);
  void XPButton34Click(TObject *Sender);
  void XPListBox1DrawItem(TObject *Sender, HDC DC, int Index, const RECT &Rect, TOwnerDrawState State);
  void XPButton5Click(TObject *Sender);
  void XPEdit17Change(TObject *Sender);
  void XPButton35Click(TObject *Sender);
  // Quick-order key edits: ids 0-4 and 5-14.
  void XPEditF24Change(TObject *Sender);
  void XPEditF5Change(TObject *Sender);

  // The page the selected tab shows.
  int CurrentPage() const;
  bool OnlySpeculation() const { return FOnlySpeculation; }
  // What OK stored, for the opener.
  int OrderLayout() const { return FOrderLayout; }
  // The key remembered by a quick-order key edit.
  char RememberedKey(int id) const { return FKeys[static_cast<size_t>(id)]; }
  // The run a list row stands for; -1 for none (spacer rows of page 3).
  int RowRun(TXPListBox *list, int row) const;

 private:
  void BuildForm();
  void BuildPage0();
  void BuildPages12();
  void BuildPage3();
  void BuildPage47();
  void BuildQuickKeys();
  void ConnectHandlers();

  void LoadSettings();
  void LoadValueBox(TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown, int value);
  void LoadQuickKeys();
  void StoreSettings();
  void StoreQuickKeys();

  void ShowPage(int page);
  void ApplyPriceKindRule();
  void EnableValue(TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown, int resetValue);
  int ReadValue(TXPEdit *edit, TXPUpDown *upDown) const;
  void SetUpDownQuietly(TXPUpDown *upDown, int value);
  static void ShowValue(TXPEdit *edit, int value) { edit->Text = std::to_string(value); }

  // Page 3.
  void FillStopList();
  // Pages 4 to 7.
  void EnterValuePage(int page);
  void EnterShortcutPage();
  void FillValueList(tradeoptions::RunValue which);
  void ChangeValueRow();
  void ChangeShortcut();
  void ApplyShortcutCaption();
  tradeoptions::RunValue PageValue(int page) const;

  // Quick-order keys.
  void ApplyKeyRule(int id);
  bool KeyConflictLow(int id);
  bool KeyConflictHigh(int id);
  int KeyEditId(TObject *sender) const;
  void ForgetKey(int id);

  std::string InvestorFile() const;
  void HelpFor(int page);

  TradeOptionsContext FContext;
  bool FOnlySpeculation = false;
  int FOrderLayout = 0;
  int FAlpha = 0;
  std::vector<tradeoptions::ContractRun> FRuns;
  std::array<char, tradeoptions::kQuickKeyCount> FKeys{};
  bool FInKeyRule = false;
};

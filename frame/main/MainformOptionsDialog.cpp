// The trading parameter dialog behind the trading panel's 参数设置: the
// panel drives it through its dialog host, the main window gives it the
// panel's settings, the investor, the trading system's kind and the trade
// log.
#include <memory>
#include <string>

#include "frame/main/Mainform.h"
#include "frame/main/MainformPageDialogs.h"
#include "orders/AutoOrders.h"
#include "settings/Option/Optiondlg.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/records/TradingFiles.h"
#include "trading/submit/OrderPrice.h"

namespace mainform_options {
namespace {

// The dialog as the panel sees it.
class OptionsDialogSeam : public TradeOptionsDialog {
 public:
  // The member initialisers run in declaration order, so settings_ takes the settings pointer out
  // of the context before dialog_ moves that context into the dialog. The settings must outlive
  // this object, and the dialog is destroyed with it.
  OptionsDialogSeam(TComponent *owner, TradeOptionsContext context)
      : settings_(*context.settings), dialog_(std::make_unique<TOptionDlg>(owner, std::move(context))) {}

  // The four keyboard-page controls are shown or hidden together.
  void ShowKeyboardPageChoices(bool shown) override {
    dialog_->XPCheckBox25->Visible = shown;
    dialog_->LabelF33->Visible = shown;
    dialog_->XPComboBox5->Visible = shown;
    dialog_->XPCheckBoxF25->Visible = shown;
  }
  // Radio button 2 means side by side and radio button 1 means stacked. LayOut1, LayOut2 and
  // SideBySide read these same controls back after ShowModal.
  void PresetListArrangement(int layOut1, int layOut2, bool sideBySide) override {
    dialog_->XPComboBox4->ItemIndex = layOut1;
    dialog_->XPComboBox6->ItemIndex = layOut2;
    (sideBySide ? dialog_->XPRadioButton2 : dialog_->XPRadioButton1)->Checked = true;
  }
  // True only when the dialog closes with mrOk.
  bool ShowModal() override { return dialog_->ShowModal() == mrOk; }
  int LayOut1() const override { return dialog_->XPComboBox4->ItemIndex; }
  int LayOut2() const override { return dialog_->XPComboBox6->ItemIndex; }
  bool SideBySide() const override { return dialog_->XPRadioButton2->Checked; }
  int OrderPanelLayout() const override { return dialog_->OrderLayout(); }
  // These three read the panel's settings through the stored reference, not the dialog's controls;
  // a non-zero flag counts as true.
  bool FloatUI() const override { return settings_.floatUI != 0; }
  bool QuickDeal() const override { return settings_.quickDeal != 0; }
  int DefaultPrice() const override { return settings_.defaultPrice; }

 private:
  const InvestorTradeSettings &settings_;
  std::unique_ptr<TOptionDlg> dialog_;
};

// Yields the id only when the trader library exports GetInvestor and IsValidInvestorID accepts
// what it wrote; otherwise it yields an empty string.
std::string LoggedInInvestor() {
  char id[64] = {};
  if (TraderDllApi.GetInvestor != nullptr) TraderDllApi.GetInvestor(nullptr, id, nullptr);
  return IsValidInvestorID(id) ? std::string(id) : std::string();
}

}  // namespace
}  // namespace mainform_options

// The panel takes ownership of the host.
void TMFrame::ConnectPageDialogs() { tradePanel_->SetPageDialogs(std::make_unique<PageDialogsHost>(*this)); }

std::unique_ptr<TradeOptionsDialog> TMFrame::PageDialogsHost::MakeOptionsDialog() {
  TradeOptionsContext context;
  context.settings = &frame_.tradePanel_->InvestorSettings;
  context.investorID = mainform_options::LoggedInInvestor();
  // Kind 0 is used when the library lacks GetShortNameOfTradeSystem.
  context.tradeSystemKind =
      TraderDllApi.GetShortNameOfTradeSystem != nullptr ? TraderDllApi.GetShortNameOfTradeSystem(nullptr) : 0;
  context.orderLayout = frame_.tradePanel_->OrderLayout();
  // The callback captures the frame itself rather than this host. It logs an auto-stop setting
  // only while the trade log is open.
  TMFrame *frame = &frame_;
  context.logAutoStop = [frame](const char *key, char side, unsigned stop, unsigned profit, unsigned trailing) {
    if (frame->TradeLogOpen()) frame->autoOrders_->EventLog().LogAutoStopSetting(key, side, stop, profit, trailing);
  };
  return std::make_unique<mainform_options::OptionsDialogSeam>(&frame_, std::move(context));
}

// Logs the panel's investor settings with the current hedge flag, only while the trade log is
// open.
void TMFrame::PageDialogsHost::LogTradeSettings() {
  if (frame_.TradeLogOpen())
    frame_.autoOrders_->EventLog().LogTradeSettings(frame_.tradePanel_->InvestorSettings, CurrentHedgeFlag);
}

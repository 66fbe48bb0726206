// The trading statistics dialog behind the panel's 交易统计 and the margin-
// monitoring centre's form behind the dispatcher's kind 35.
#include <memory>

#include "frame/main/Mainform.h"
#include "frame/main/MainformPageDialogs.h"
#include "net/info/NormalClnt.h"
#include "orders/forms/Cfmmcform/Cfmmcform.h"
#include "orders/forms/Tojidlg/Tojidlg.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePageDialogs.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace {

// The dialog as the panel drives it: modal, taking the statement results
// while it is open.
class StatisticsDialog : public TradeStatisticsDialog {
 public:
  explicit StatisticsDialog(TComponent *owner) : dialog_(new TTongJiDlg(owner, MakeProgramTongJiSources())) {}
  ~StatisticsDialog() override { delete dialog_; }
  StatisticsDialog(const StatisticsDialog &) = delete;
  StatisticsDialog &operator=(const StatisticsDialog &) = delete;

  void ShowModal() override { dialog_->ShowModal(); }
  void AddSettlementStatement(const char *path) override { dialog_->Link().AddSettlementStatement(path); }
  void StatementQueryFailed(const char *text) override { dialog_->Link().StatementQueryFailed(text); }

 private:
  TTongJiDlg *dialog_;
};

}  // namespace

std::unique_ptr<TradeStatisticsDialog> TMFrame::PageDialogsHost::MakeStatisticsDialog() {
  return std::make_unique<StatisticsDialog>(&frame_);
}

void TMFrame::ConnectStatisticsDialogs() {
  tradeSession_->SetMarginCenterOpener([this](const int32_t (&values)[13]) {
    SetModalDialogFlags(true);
    {
      TQueryCFMMCForm form(this, values, ClientVersionNumber);
      form.ShowModal();
    }
    SetModalDialogFlags(false);
  });
}

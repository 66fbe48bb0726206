// The trading panel's funds-transfer password prompt: the form of
// orders/forms behind the panel's dialog host.
#include <memory>
#include <string>

#include "frame/main/Mainform.h"
#include "frame/main/MainformPageDialogs.h"
#include "orders/forms/Iofundsvalidatedlg/Iofundsvalidatedlg.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace {

// Adapts a TIOfundsValidateDiag form to the FundPasswordDialog interface and owns that form
// through form_.
class FundPasswordPrompt : public FundPasswordDialog {
 public:
  explicit FundPasswordPrompt(TComponent *owner) : form_(std::make_unique<TIOfundsValidateDiag>(owner)) {}
  // Clears the password held by the form when the prompt is destroyed.
  ~FundPasswordPrompt() override { form_->ClearPassword(); }
  // Only a modal result of mrOk counts as confirmed; cancel or close returns false.
  bool ShowModal() override { return form_->ShowModal() == mrOk; }
  std::string Password() const override { return form_->Password(); }
  void ClearPassword() override { form_->ClearPassword(); }

 private:
  std::unique_ptr<TIOfundsValidateDiag> form_;
};

}  // namespace

std::unique_ptr<FundPasswordDialog> TMFrame::PageDialogsHost::MakeFundPasswordDialog() {
  // The main frame becomes the form's owner.
  return std::make_unique<FundPasswordPrompt>(&frame_);
}

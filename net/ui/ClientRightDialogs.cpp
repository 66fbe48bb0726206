// The login panel's two dialogs: the server editor and the speed test,
// each shown modally with the selected server; OK hands back the server
// chosen in it.
#include <memory>

#include "net/ui/ClientRight.h"
#include "net/ui/QuoteNetworkDlg.h"
#include "net/ui/SrvSpdTestDlg.h"

void TClientRight::UseStandardDialogs() {
  runServerEditor = [this](int selected, int &chosen) {
    auto dialog = std::make_unique<TQuoteNetworkDlg>(this, *store_);
    dialog->SetSelectedIndex(selected);
    if (dialog->ShowModal() != mrOk) return false;
    chosen = dialog->GetSelectedIndex();
    return true;
  };
  runSpeedTest = [this](int selected, int &chosen) {
    auto dialog = std::make_unique<TSrvSpdTestDlg>(this);
    dialog->SetSelectedIndex(selected);
    if (dialog->ShowModal() != mrOk) return false;
    chosen = dialog->GetSelectedIndex();
    return true;
  };
}

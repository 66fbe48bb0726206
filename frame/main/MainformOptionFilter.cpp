// 期权筛选 (menu item and tool button): the one screening form, made on
// first use with the main window as its owner, then shown modeless and
// brought to the front each time. Its new blocks rebuild the user-block
// menu.
#include "frame/main/Mainform.h"
#include "options/board/Optionfilterform.h"

void TMFrame::ConnectOptionFilter() {
  RegisterDialogOpener("TOptionFilterForm", [this](DialogRequest &) {
    if (OptionFilterForm == nullptr) {
      OptionFilterForm = new TOptionFilterForm(this);
      OptionFilterForm->BuildUserBlockMenu = [this] { BuildUserBlockMenu(); };
    }
    OptionFilterForm->Show();
    OptionFilterForm->BringToFront();
    return 1;
  });
}

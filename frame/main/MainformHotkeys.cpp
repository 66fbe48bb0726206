// TMFrame: the hot-key dialogs. 热键定义(&H) opens the assignment dialog
// modally (its menu command then rewrites the menu captions); 快捷键(&K)
// shows the help window, made on first use, or closes and destroys it while
// it is visible.
#include "frame/main/Mainform.h"
#include "settings/Hotkey/Hotkeydlg.h"
#include "settings/Hotkey/SetHotkeyDlg.h"

void TMFrame::ConnectHotkeys() {
  RegisterDialogOpener("TSetHotkeyDlg", [this](DialogRequest &) {
    TSetHotkeyDlg dialog(this);
    return static_cast<int>(dialog.ShowModal());
  });
  if (N47 != nullptr) {
    N47->OnClick = [this](TObject *sender) { N47Click(sender); };
    N47->Enabled = true;
  }
}

void TMFrame::N47Click(TObject *) {
  if (HotkeyHelp != nullptr && HotkeyHelp->Visible) {
    HotkeyHelp->Close();
    delete HotkeyHelp;
    HotkeyHelp = nullptr;
    return;
  }
  if (HotkeyHelp == nullptr) {
    HotkeyHelp = new Thotkeydlg(this);
    HotkeyHelp->customizeKeys = [this] { N35Click(); };
  }
  HotkeyHelp->Show();
}

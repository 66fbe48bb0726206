// zk_formshots <output folder>
//
// Run in the program folder of a program tree (.\server.ini, ..\cfg\ and
// the user folder ..\..\ZenkUser\). Shows the login panel, the server
// editor, the password dialog and the intraday chart's date picker one
// after the other through the SDL presenter, reads back what SDL displays
// of each and writes it to login-panel.png, server-editor.png,
// password-dialog.png and date-picker.png in the output folder; then shows
// the message box that ends a login (kFarewellText) over the login panel as
// the program shows it, with the control set's buttons, writes it to
// message-box.png and answers it with Enter. Exits 0 when all five are
// written (and the box answered IDOK), 2 without a display, 3 when a
// capture failed. Nothing is logged in and no password is
// remembered: the panel's login steps refuse and its secret store keeps
// nothing.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "controls/MessageBoxButtons.h"
#include "core/env/UserFolder.h"
#include "net/ui/ChangeDiag.h"
#include "net/ui/ClientRight.h"
#include "net/ui/QuoteNetworkDlg.h"
#include "platform/display/SdlPresenter.h"
#include "platform/gdi/PngFile.h"
#include "platform/user/MessageBoxWindow.h"
#include "platform/user/User32.h"
#include "tools/formshots/FormShots.h"
#include "trend/Datepicker/Datepicker.h"

namespace {

// Login steps that are never taken: the captures click nothing.
class NoLogin : public LoginSteps {
 public:
  int LoginQuoteServer(HWND, bool, LoginClientSlots &) override { return -1; }
  bool CreateRealDataClient(HWND, bool, LoginClientSlots &) override { return false; }
};

// A secret store that remembers nothing.
class NoSecrets : public SecretStore {
 public:
  bool Store(SecretKind, const std::string &, const std::string &) override { return false; }
  std::optional<std::string> Lookup(SecretKind, const std::string &) override { return std::nullopt; }
  bool Clear(SecretKind, const std::string &) override { return true; }
};

// Writes what SDL shows of a window (already shown) to folder/name.
bool CaptureWindowShown(SdlPresenter &presenter, HWND window, const std::string &folder, const char *name) {
  std::shared_ptr<PixelBuffer> shown;
  if (presenter.WaitShown(window, 10000)) {
    Application->ProcessMessages();
    shown = presenter.ReadBack(window);
  }
  const std::string path = folder + "/" + name;
  if (shown == nullptr) {
    std::fprintf(stderr, "zk_formshots: cannot read %s back: %s\n", name, SDL_GetError());
    return false;
  }
  if (!WritePng(path, *shown)) {
    std::fprintf(stderr, "zk_formshots: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Writes what SDL shows of the form (already shown) to folder/name.
bool Capture(SdlPresenter &presenter, TForm &form, const std::string &folder, const char *name) {
  Application->ProcessMessages();
  return CaptureWindowShown(presenter, form.Handle, folder, name);
}

// The box's capture, taken from inside its own loop by a thread timer.
struct BoxShot {
  SdlPresenter *presenter = nullptr;
  std::string folder;
  bool written = false;
  bool tried = false;
};
BoxShot boxShot;

void ShootShownBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowA(kMessageBoxClassName, nullptr);
  if (box == nullptr || boxShot.tried) return;
  KillTimer(nullptr, timer);
  boxShot.tried = true;
  boxShot.written = CaptureWindowShown(*boxShot.presenter, box, boxShot.folder, "message-box.png");
  SimulateKeyDown(VK_RETURN);
  SimulateKeyUp(VK_RETURN);
}

bool ShootMessageBox(SdlPresenter &presenter, const std::string &folder) {
  NoLogin steps;
  NoSecrets secrets;
  TClientRight panel(nullptr, &steps, false, &secrets);
  panel.Show();
  panel.Timer2->Enabled = false;
  Application->ProcessMessages();
  InstallMessageBoxWindows();
  InstallXPMessageBoxButtons();
  boxShot = BoxShot{&presenter, folder, false, false};
  SetTimer(nullptr, 0, 50, ShootShownBox);
  const int answer = MessageBoxA(panel.Handle, kFarewellText, kFarewellCaption, kFarewellType);
  UninstallXPMessageBoxButtons();
  UninstallMessageBoxWindows();
  panel.Hide();
  if (answer != IDOK) std::fprintf(stderr, "zk_formshots: the message box answered %d\n", answer);
  return boxShot.written && answer == IDOK;
}

bool ShootLoginPanel(SdlPresenter &presenter, const std::string &folder) {
  NoLogin steps;
  NoSecrets secrets;
  TClientRight panel(nullptr, &steps, false, &secrets);
  panel.Show();
  // No automatic speed test while the picture is taken.
  panel.Timer2->Enabled = false;
  const bool ok = Capture(presenter, panel, folder, "login-panel.png");
  panel.Hide();
  return ok;
}

bool ShootServerEditor(SdlPresenter &presenter, const std::string &folder) {
  NoSecrets secrets;
  TQuoteNetworkDlg editor(nullptr, secrets);
  editor.SetSelectedIndex(0);
  editor.Show();
  const bool ok = Capture(presenter, editor, folder, "server-editor.png");
  editor.Hide();
  return ok;
}

bool ShootPasswordDialog(SdlPresenter &presenter, const std::string &folder) {
  TChangeDiag dialog(nullptr);
  dialog.SetLogin("trader01", "");
  dialog.Show();
  dialog.Edit2->Text = "abcdef";
  dialog.Edit3->Text = "abcdefg";
  const bool ok = Capture(presenter, dialog, folder, "password-dialog.png");
  dialog.Hide();
  return ok;
}

bool ShootDatePicker(SdlPresenter &presenter, const std::string &folder) {
  TDatePickerDlg picker(nullptr);
  picker.Show();
  const bool ok = Capture(presenter, picker, folder, "date-picker.png");
  picker.Hide();
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zk_formshots <output folder>\n");
    return 1;
  }
  const std::string folder = argv[1];
  SetUserFolder("..\\..\\ZenkUser\\");
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    std::fprintf(stderr, "zk_formshots: no display: %s\n", error.c_str());
    return 2;
  }
  SetPresenter(&presenter);
  Application->Title = "界面截图";
  bool ok = ShootLoginPanel(presenter, folder);
  ok = ShootServerEditor(presenter, folder) && ok;
  ok = ShootPasswordDialog(presenter, folder) && ok;
  ok = ShootDatePicker(presenter, folder) && ok;
  ok = ShootMessageBox(presenter, folder) && ok;
  Application->ProcessMessages();
  SetPresenter(nullptr);
  return ok ? 0 : 3;
}

/*
 * Gives the main window its menu host, whose methods each hand one request to a dialog's
 * ShowModal, the login runner, the popup tracker, the program starter or the shell opener.
 */
#include "app/startup/MainWindowHost.h"

#include "core/wnd/PopupMenuFill.h"
#include "net/ui/ChangeDiag.h"
#include "frame/main/Mainform.h"
#include "platform/user/ShellApi.h"
#include "platform/vcl/Forms.h"
#include "market/ui/MarketSelectDlg.h"

int SystemMenuHost::ShowLoginPanel(TMFrame &frame, bool reconnect) { return RunLoginDialog(frame, reconnect); }

int SystemMenuHost::RunPasswordDialog(TChangeDiag &dialog) { return dialog.ShowModal(); }

int SystemMenuHost::RunMarketSelect(TMarketSelectDlg &dialog) { return dialog.ShowModal(); }

TMenuItem *SystemMenuHost::TrackPopup(TMenuItem *items, POINT at, HWND owner) {
  return TrackMenuItemPopup(items, at, owner);
}

bool SystemMenuHost::StartProgram(const std::string &path, const std::vector<std::string> &argv,
                                  const std::string &folder, DWORD *pid, HANDLE *process) {
  return StartProgramInFolder(path, argv, folder, pid, process);
}

namespace {

// Stateless, for the whole process (the window is freed with the
// application).
MainformMenuHost &ProgramMenuHost() {
  // A function-local static, so the reference kept by the window stays valid until the process
  // ends.
  static SystemMenuHost host;
  return host;
}

}  // namespace

TMFrame *CreateMainWindow() {
  // The host is set before the loop first shows the window, since its start-up sequence, with the
  // login, uses it.
  Application->CreateForm(MFrame);
  MFrame->SetMenuHost(ProgramMenuHost());
  return MFrame;
}

intptr_t SystemMenuHost::OpenDocument(HWND owner, const char *target) {
  // The shell's handle result is cast to an integer and returned unchanged.
  return reinterpret_cast<intptr_t>(ShellExecuteA(owner, "open", target, nullptr, nullptr, SW_SHOWDEFAULT));
}

// The main window's menu host in the running program: the login dialog,
// the modal dialogs of the menus run as modal forms, popup menus through
// the window layer's menu loop, programs started by the platform and
// documents handed to its safe opener.
#pragma once

#include "frame/main/MainformMenuHost.h"

class SystemMenuHost : public MainformMenuHost {
 public:
  int ShowLoginPanel(TMFrame &frame, bool reconnect) override;
  int RunPasswordDialog(TChangeDiag &dialog) override;
  int RunMarketSelect(TMarketSelectDlg &dialog) override;
  TMenuItem *TrackPopup(TMenuItem *items, POINT at, HWND owner) override;
  bool StartProgram(const std::string &path, const std::vector<std::string> &argv, const std::string &folder,
                    DWORD *pid, HANDLE *process) override;
  intptr_t OpenDocument(HWND owner, const char *target) override;
};

// The main window as the program makes it: the application's first form
// (MFrame), wired to the program's hosts. Its start-up sequence runs when
// it is first shown.
TMFrame *CreateMainWindow();

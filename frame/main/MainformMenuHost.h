// What the main window's menus, links and dialogs ask of the program around
// it: the modal dialogs it runs, its popup menus, the processes it starts
// and the documents it opens. The program's start-up implements it with the
// platform's own calls (app/startup); a test puts in a whole fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/WinDef.h"

class TChangeDiag;
class TMarketSelectDlg;
class TMenuItem;
class TMFrame;

class MainformMenuHost {
 public:
  virtual ~MainformMenuHost() = default;
  // The quote-server login dialog (re-login flag), modal: its modal result
  // (1 logged in, 2 quit, 3 offline); the dialog installs the clients with
  // TMFrame::AcceptLogin.
  virtual int ShowLoginPanel(TMFrame &frame, bool reconnect) = 0;
  // 修改密码's dialog, modal (the modal flags are set): its modal result.
  virtual int RunPasswordDialog(TChangeDiag &dialog) = 0;
  // The test menu's market list, modal: its modal result.
  virtual int RunMarketSelect(TMarketSelectDlg &dialog) = 0;
  // The items under `items` as a popup menu at a screen point for `owner`:
  // the chosen item, null for none.
  virtual TMenuItem *TrackPopup(TMenuItem *items, POINT at, HWND owner) = 0;
  // Starts a checked program (host path) with its arguments (GBK, argv[0]
  // its path) in `folder`; its process id into *pid and its handle into
  // *process (either may be null; a handle given is the caller's to close).
  virtual bool StartProgram(const std::string &path, const std::vector<std::string> &argv,
                            const std::string &folder, DWORD *pid, HANDLE *process) = 0;
  // Opens a document or web address through the platform's safe opener
  // (verb "open", SW_SHOWDEFAULT): above 32 when it was opened.
  virtual intptr_t OpenDocument(HWND owner, const char *target) = 0;
};

// The program's own answers, for the host of the running program.
// The login dialog of TClientRight, modal.
int RunLoginDialog(TMFrame &frame, bool reconnect);
// The platform's process start in a folder (CreateProcess with an argument
// vector, no shell, no search path).
bool StartProgramInFolder(const std::string &path, const std::vector<std::string> &argv, const std::string &folder,
                          DWORD *pid, HANDLE *process);

// A whole fake of the main window's menu host for tests: each modal dialog,
// popup menu, process start and document gives the test's answer, and
// every call is noted. Without an answer the login runs the program's own
// dialog, the other dialogs are cancelled, no popup item is chosen, no
// process starts and no document opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/main/Mainform.h"
#include "frame/main/MainformMenuHost.h"
#include "platform/vcl/Forms.h"

class FakeMenuHost : public MainformMenuHost {
 public:
  int ShowLoginPanel(TMFrame &frame, bool reconnect) override {
    calls.push_back(reconnect ? "login relogin" : "login first");
    return login ? login(frame, reconnect) : RunLoginDialog(frame, reconnect);
  }
  int RunPasswordDialog(TChangeDiag &dialog) override {
    calls.push_back("password dialog");
    return password ? password(dialog) : static_cast<int>(mrCancel);
  }
  int RunMarketSelect(TMarketSelectDlg &dialog) override {
    calls.push_back("market list");
    return market ? market(dialog) : static_cast<int>(mrCancel);
  }
  TMenuItem *TrackPopup(TMenuItem *items, POINT at, HWND) override {
    calls.push_back("popup");
    return popup ? popup(items, at) : nullptr;
  }
  bool StartProgram(const std::string &path, const std::vector<std::string> &argv, const std::string &folder,
                    DWORD *pid, HANDLE *process) override {
    calls.push_back("start " + path);
    if (realProcesses) return StartProgramInFolder(path, argv, folder, pid, process);
    return start ? start(path, argv, folder, pid) : false;
  }
  intptr_t OpenDocument(HWND, const char *target) override {
    calls.push_back(std::string("open ") + (target != nullptr ? target : ""));
    return open ? open(target) : 0;
  }

  std::vector<std::string> calls;
  // Programs really start (the platform's start), for the tests of a
  // started process.
  bool realProcesses = false;
  std::function<int(TMFrame &frame, bool reconnect)> login;
  std::function<int(TChangeDiag &dialog)> password;
  std::function<int(TMarketSelectDlg &dialog)> market;
  std::function<TMenuItem *(TMenuItem *items, POINT at)> popup;
  std::function<bool(const std::string &path, const std::vector<std::string> &argv, const std::string &folder,
                     DWORD *pid)>
      start;
  std::function<intptr_t(const char *target)> open;
};

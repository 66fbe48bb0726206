// The main window, as far as the login chain needs it: the two login steps
// the login thread runs, the hand-over of the clients it built, the
// real-time login on the GUI thread, offline browsing, the subscription
// rebuild, the handling of a lost connection (2527), the automatic re-login
// driven by the one-second timer with its 4000 ms watchdog, and the
// installation of the re-login's clients on 2733.
//
// Every write of the process-wide client pointers (NormalClient,
// RealDataClient) happens here, on the GUI thread: the login and re-login
// threads build their clients in slots of their own and hand them over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/containers/STKMS.h"
#include "core/wnd/EWnd.h"
#include "net/login/LoginThread.h"
#include "platform/kernel/WinTypes.h"

class TDataIO;
class ReLoginThread;

// Timers of the main window.
constexpr UINT_PTR kTimer1 = 1;  // one second: heartbeats, status, re-login
constexpr UINT_PTR kTimer3 = 3;  // the re-login watchdog
constexpr UINT kTimer1Interval = 1000;
constexpr UINT kTimer3Interval = 4000;

// The re-login countdown: armed after a successful login, off at -1.
constexpr int kReLoginArmed = 12;
constexpr int kReLoginOff = -1;

// wParam of 2527.
constexpr WPARAM kLostQuietly = 0;   // close and delete both clients; the timer re-logs in
constexpr WPARAM kLostAskUser = 1;   // ask whether to reconnect
// (2: kick-out notice, kConnectionKickedOut of the information replies.)

// Size of the login buffer: the name (16 bytes) then the password (16).
constexpr int kLoginBufferSize = 32;

// At most this many instruments are subscribed.
constexpr int kMaxSubscription = 256;

class TMFrame : public EWnd, public LoginSteps {
 public:
  // Creates the hidden window of the main frame.
  TMFrame();
  // Stops the timers and any re-login attempt, deletes both clients and
  // the market-store loader, frees the results of 2733 still queued.
  ~TMFrame() override;

  HWND Handle() const { return GetHandle(); }

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // --- The login thread's steps (run on the login thread) ---
  // Replaces the slots' information client with a new one and logs it in
  // (the panel gets 2728 and 2729); on failure posts 2725 (copy of the
  // client's text, code) to the panel, deletes the client and returns the
  // code. On success posts 2733 (0, 0) to the panel; then, without
  // reconnect, the version check ("EnableUpdate" of Setting.ini section
  // Parameter, default 1: 2730 (0, 0), then 2730 (1 or 2) for an update)
  // and the market-information download (2731; a failure as a login
  // failure); with reconnect only the market-state query. 0 on success.
  int LoginQuoteServer(HWND panel, bool reconnect, LoginClientSlots &slots) override;
  // Without reconnect: loads the market stores with the panel as progress
  // window (the loader asks the slots' client) and keeps the loader in the
  // slots, then reloads the data centres (2736); false when the load failed
  // or the information client is gone. In both modes: a new real-time
  // client into the slots (not connected) and the information client
  // switched to socket notices; false when that switch failed.
  bool CreateRealDataClient(HWND panel, bool reconnect, LoginClientSlots &slots) override;

  // --- GUI thread ---
  // After the login thread reported success (2727): waits for it to end and
  // installs its clients as the process-wide ones (deleting any old ones)
  // and its loader as the main window's; then fills the login buffer and
  // points the market loader and the series requests at the new client.
  // False (nothing installed) when the thread left no information or no
  // real-time client.
  bool AcceptLogin(LoginThread &thread);
  // The user's name ("UserName" of the user's Server.ini) and the session's
  // login password, each at most 15 characters, into the login buffer.
  void FillLoginBuffer();
  const char *LoginName() const { return loginBuffer_; }

  // The real-time login after the login panel: on success every market's
  // quotes are reset (0) and the re-login countdown armed; on failure
  // "连接服务器失败，无法取得即时数据。  " and the client is deleted.
  bool LoginRealTime();
  // Offline browsing: the warning, then the local market data only (no
  // connection): the market stores from the local files and the data
  // centres. False after "初始化数据失败。  " when the stores could not load.
  bool OfflineBrowse();
  // The reconnect command: when a client is missing, deletes both, resets
  // the current stamp, shows the login panel (showLoginPanel, with the
  // reconnect flag) and, when both clients then exist, logs the real-time
  // client in.
  void C1Click();

  // Rebuilds the real-time subscription from pageInstruments (at most 256);
  // an incremental rebuild sends nothing when the list did not change and
  // puts the added instruments first. Nothing without both clients or page.
  void BuildSubscription(bool incremental);
  // 2733: installs the clients of a re-login (lParam a ReLoginResult, or
  // 0), reloads the markets' quotes, refreshes the series agents and
  // rebuilds the subscription.
  void AfterLogin(WPARAM wParam, LPARAM lParam);
  // 2527.
  void OnConnectionLost(WPARAM wParam, LPARAM lParam);
  // The one-second timer and the re-login watchdog.
  void Timer1Timer();
  void Timer3Timer();
  // Starts the one-second timer (after login).
  void EnableTimer1();

  // Deletes both process-wide clients (GUI thread).
  static void DeleteClients();

  int reLoginCountdown;
  ReLoginThread *reLoginThread;
  // Ticks of the one-second timer so far.
  uint32_t timerTicks;
  // The connection text of the status bar.
  std::string statusText;
  std::unique_ptr<TDataIO> dataIO;

  // Seams for what later parts of the main window provide:
  // the instruments of the current page (no page while empty);
  std::function<std::vector<STKMS>()> pageInstruments;
  // the login panel (reconnect flag) -> its modal result (1, 2 or 3), run by
  // C1Click; the panel installs the clients with AcceptLogin.
  std::function<int(bool reconnect)> showLoginPanel;

 private:
  void StartReLogin();
  void StopReLogin();
  // Points the market loader's client hooks at the slots' client.
  static void InstallSlotLoadHooks(LoginClientSlots &slots);

  char loginBuffer_[kLoginBufferSize];
};

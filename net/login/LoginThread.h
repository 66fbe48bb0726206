// The login thread of the login panel: runs the main window's two login
// steps (information login with its downloads, then the market stores and
// the creation of the real-time client) with blocking calls, and reports to
// the panel only by posted messages. The clients it builds stay in its slots
// until the GUI thread takes them after 2727 (the main window installs
// them), so no thread reads a client pointer that another one writes.
#pragma once

#include "core/base/WindowMessages.h"
#include "core/thread/MyThread.h"
#include "net/login/LoginThreadSlots.h"
#include "platform/kernel/WinTypes.h"

// lParam of 2725 that asks the panel to try another server.
constexpr LPARAM kLoginTryAnotherServer = 2;

// The two steps the thread runs, provided by the main window. Both run on
// the login thread and put the clients they build into `slots`.
class LoginSteps {
 public:
  virtual ~LoginSteps() = default;
  // 0, or the error code after 2725 was posted to the panel.
  virtual int LoginQuoteServer(HWND panel, bool reconnect, LoginClientSlots &slots) = 0;
  // True when the real-time client exists and the information client was
  // switched to socket notices.
  virtual bool CreateRealDataClient(HWND panel, bool reconnect, LoginClientSlots &slots) = 0;
};

class LoginThread : public MyThread {
 public:
  LoginThread(LoginSteps *steps, HWND panel, bool reconnect);
  // Stops (waits for) the thread, then the slots delete what they still hold.
  ~LoginThread() override;

  // LoginQuoteServer; when it returned 0, CreateRealDataClient and then
  // 2727 (0, 0) on success or 2725 (0, 2) on failure.
  void Run() override;
  // Closes the sockets of the clients being logged in, so that a blocking
  // call fails at once, then stops.
  void StopAndAbort();
  // The panel's connect time-out: closes those sockets without waiting.
  void AbortConnection();

  // The clients and loader built; the GUI thread takes them once the thread
  // has ended (Stop).
  LoginClientSlots &Slots() { return slots_; }
  bool Reconnect() const { return reconnect_; }

 private:
  LoginSteps *steps_;
  HWND panel_;
  bool reconnect_;
  LoginClientSlots slots_;
};

// One automatic re-login attempt after a lost connection: builds a new
// information client and a new real-time client, logs both in with blocking
// calls and hands them to the main window in message 2733, whose handler
// installs them on the GUI thread. The main window drives the attempts from
// its one-second timer and cuts each one with a 4000 ms watchdog (Stop).
#pragma once

#include "core/thread/MyThread.h"
#include "net/login/LoginThreadSlots.h"
#include "platform/kernel/WinTypes.h"

class TNormalClnt;
class TRealDataClnt;

// lParam of 2733 from a re-login: both clients logged in, owned by the
// receiver from then on (it frees the block with delete after taking them).
struct ReLoginResult {
  TNormalClnt *info;
  TRealDataClnt *realtime;
};

class ReLoginThread : public MyThread {
 public:
  // mainWindow receives 2733 or 2725 and becomes the clients' main window;
  // userName (at most 15 characters used; may be null) goes to the
  // real-time login.
  ReLoginThread(HWND mainWindow, const char *userName);
  // Stops (waits for) the thread; the slots delete the clients not handed on.
  ~ReLoginThread() override;

  // DoRelogin, then 2733 (0, ReLoginResult *) when it succeeded, else
  // 2725 (0, 0). A 2733 that cannot be posted deletes the clients.
  void Run() override;
  // Clears the running flag, closes the sockets of the clients in the slots
  // (a blocking connect, send or receive fails at once) and waits for the
  // thread.
  void Stop() override;

  // The attempt: non-zero with both clients logged in and still in the
  // slots; 0 after any failure or a Stop, the failed client deleted.
  int DoRelogin();

  LoginClientSlots &Slots() { return slots_; }

 private:
  HWND mainWindow_;
  char userName_[16];
  LoginClientSlots slots_;
};

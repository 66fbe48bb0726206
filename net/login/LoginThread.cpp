/*
 * Runs the two login steps in order on the worker and posts the outcome; aborting closes the slot
 * clients' sockets so that blocking calls fail.
 */
#include "net/login/LoginThread.h"

#include "platform/user/Message.h"

LoginThread::LoginThread(LoginSteps *steps, HWND panel, bool reconnect)
    : steps_(steps), panel_(panel), reconnect_(reconnect) {}

LoginThread::~LoginThread() { Stop(); }

void LoginThread::Run() {
  if (steps_ == nullptr) return;
  // On a nonzero code Run posts nothing more.
  if (steps_->LoginQuoteServer(panel_, reconnect_, slots_) != 0) return;
  if (steps_->CreateRealDataClient(panel_, reconnect_, slots_)) {
    PostMessageA(panel_, kMsgLoginSucceeded, 0, 0);
  } else {
    PostMessageA(panel_, kMsgLoginError, 0, kLoginTryAnotherServer);
  }
}

void LoginThread::StopAndAbort() {
  // The sockets go first because Stop waits for a worker that may be blocked on them.
  slots_.CloseSockets();
  Stop();
}

void LoginThread::AbortConnection() { slots_.CloseSockets(); }

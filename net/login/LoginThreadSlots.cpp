/*
 * Holds the login worker's clients behind one mutex: the worker sets them, the GUI thread closes
 * their sockets or takes them, and the destructor deletes whatever is left.
 */
#include "net/login/LoginThreadSlots.h"

#include "market/store/DataIO.h"
#include "net/info/NormalClnt.h"
#include "net/realtime/RealDataClnt.h"

LoginClientSlots::LoginClientSlots() : info_(nullptr), realtime_(nullptr) {}

LoginClientSlots::~LoginClientSlots() {
  SetRealtime(nullptr);
  SetInfo(nullptr);
  loader.reset();
}

void LoginClientSlots::CloseSockets() {
  MyLock lock(&mutex_, 1);
  // The base Close: the socket goes without a 2527 to the main window.
  if (info_ != nullptr) info_->ESock::Close();
  if (realtime_ != nullptr) realtime_->ESock::Close();
}

void LoginClientSlots::AbortSockets() {
  MyLock lock(&mutex_, 1);
  if (info_ != nullptr) info_->ESock::Abort();
  if (realtime_ != nullptr) realtime_->ESock::Abort();
}

void LoginClientSlots::SetInfo(TNormalClnt *client) {
  TNormalClnt *old;
  {
    MyLock lock(&mutex_, 1);
    old = info_;
    info_ = client;
  }
  // The old client is deleted after the lock is released, so its destructor never runs with the
  // mutex held; once swapped out, no slot method can reach it.
  delete old;
}

void LoginClientSlots::SetRealtime(TRealDataClnt *client) {
  TRealDataClnt *old;
  {
    MyLock lock(&mutex_, 1);
    old = realtime_;
    realtime_ = client;
  }
  delete old;
}

TNormalClnt *LoginClientSlots::Info() {
  MyLock lock(&mutex_, 1);
  return info_;
}

TRealDataClnt *LoginClientSlots::Realtime() {
  MyLock lock(&mutex_, 1);
  return realtime_;
}

// Take leaves the slot empty, so neither the destructor nor a later Set deletes the client; the
// caller owns it from here on.
TNormalClnt *LoginClientSlots::TakeInfo() {
  MyLock lock(&mutex_, 1);
  TNormalClnt *client = info_;
  info_ = nullptr;
  return client;
}

TRealDataClnt *LoginClientSlots::TakeRealtime() {
  MyLock lock(&mutex_, 1);
  TRealDataClnt *client = realtime_;
  realtime_ = nullptr;
  return client;
}

// The clients a login thread is building, kept out of the process-wide
// client pointers until the GUI thread takes them: the worker fills the
// slots, the GUI thread may close the slots' sockets (so that a blocking
// connect or receive of the worker fails at once), and the GUI thread takes
// the clients once the worker has ended or handed them over. Whatever is
// still in the slots dies with them.
#pragma once

#include <memory>

#include "core/thread/MyLock.h"

class TNormalClnt;
class TRealDataClnt;
class TDataIO;

class LoginClientSlots {
 public:
  LoginClientSlots();
  // Deletes the clients and the loader still held.
  ~LoginClientSlots();
  LoginClientSlots(const LoginClientSlots &) = delete;
  LoginClientSlots &operator=(const LoginClientSlots &) = delete;

  // Under the mutex: closes the socket of each client held (nothing is
  // reported to any window).
  void CloseSockets();
  // The same, and the clients held make no new socket afterwards: for a
  // worker being stopped for good.
  void AbortSockets();

  // Each under the mutex. Set* deletes the client it replaces.
  void SetInfo(TNormalClnt *client);
  void SetRealtime(TRealDataClnt *client);
  TNormalClnt *Info();
  TRealDataClnt *Realtime();
  // Empties the slot and hands the client to the caller.
  TNormalClnt *TakeInfo();
  TRealDataClnt *TakeRealtime();
  // Deletes the slot's client and empties the slot.
  void DeleteInfo() { SetInfo(nullptr); }
  void DeleteRealtime() { SetRealtime(nullptr); }

  // The market-store loader a first login built; only the login thread
  // writes it, and the GUI thread takes it after that thread has ended.
  std::unique_ptr<TDataIO> loader;

 private:
  MyMutex mutex_;
  TNormalClnt *info_;
  TRealDataClnt *realtime_;
};

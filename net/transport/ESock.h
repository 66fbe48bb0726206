// The socket layer of the quote clients.
//
// A client derives from ESock. It creates its TCP socket with Create,
// connects and logs in with blocking calls (on a worker thread during login),
// then switches the socket to notices with AsyncSelect: from then on the
// platform posts message 883 to the hidden socket window, whose procedure
// queues the notice and hands it to the socket's On... operation on the GUI
// thread.
//
// Shared state: the socket table (the live sockets, in creation order) and
// the notice queue. Both are guarded by SocketMutex whatever the switch
// SocketLocking says: worker threads (re-login, speed test) may create and
// close sockets while the GUI thread drains notices. The switch decides only
// whether the notice handlers themselves run under the mutex: while it is on
// (login time) a worker's create, close or find waits for the handler that
// is running; while it is off the GUI thread alone owns the sockets and its
// handlers do not hold the mutex.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/base/WindowMessages.h"
#include "core/thread/MyLock.h"
#include "core/wnd/EWnd.h"
#include "platform/net/WinSock.h"


constexpr int kMaxSockets = 64;
constexpr int kMaxSocketEvents = 64;

// A TCP socket of a quote client. Derived classes supply the six notice
// operations; the quote clients implement OnRead, OnWrite and OnClose and
// leave OnOOB, OnAccept and OnConnect empty.
class ESock {
 public:
  ESock();

  ESock(const ESock &) = delete;
  ESock &operator=(const ESock &) = delete;

  // The platform accept on this socket. On success `target` takes the new
  // socket (it is not entered in the socket table) and the result is true;
  // on failure the thread's last error holds the socket error.
  virtual bool Accept(ESock *target, sockaddr *address, int *addressLength);
  // When there is a socket: removes this object from the socket table (later
  // entries move down), closes the socket and sets `socket` to none. Safe to
  // call from another thread while this one resolves a name or connects.
  virtual void Close();
  // Close from another thread that also ends this object's use: a Create
  // that comes later makes no socket, so a worker that was about to make
  // one cannot block on it after the abort.
  void Abort();
  // The platform receive: byte count, 0 when the peer closed, -1 on error.
  virtual int Recv(char *buffer, int size, int flags);
  // The platform send: byte count or -1.
  virtual int Send(const char *data, int length, int flags);

  // Notices, each with the error code it carries.
  virtual void OnRead(int error) = 0;
  virtual void OnWrite(int error) = 0;
  virtual void OnOOB(int error) = 0;
  virtual void OnAccept(int error) = 0;
  virtual void OnConnect(int error) = 0;
  virtual void OnClose(int error) = 0;

  // Runs the base Close when there is still a socket.
  virtual ~ESock();

  // Creates the socket (the clients pass SOCK_STREAM, 0, AF_INET) and
  // appends this object to the socket table. False without a socket window
  // or when 64 sockets are live, or after Abort. Starts WinSock 2.2 and retries once when it
  // was not started. A socket this object still holds is closed first.
  bool Create(int type, int protocol, int family);

  // Connects to host (a dotted IPv4 address or a name) and port. A name is
  // looked up at most 3 times, with a pause of 500 ms after each of the first
  // two failures; when all fail the socket error is WSAEINVAL. The lookups
  // end early, with false, once another thread has closed this object.
  // `address` (may be null) receives the address connected to. Blocking
  // unless the socket is in notice mode; true when the connect call did not
  // fail (a connect in notice mode fails with WSAEWOULDBLOCK and reports its
  // outcome with FD_CONNECT).
  bool Connect(const char *host, int port, sockaddr_in *address);

  // Asks for message 883 to the socket window on `events` (the clients pass
  // FD_READ | FD_WRITE | FD_CLOSE); puts the socket in non-blocking mode.
  // True when the platform accepted the request.
  bool AsyncSelect(LONG events);

  // The platform's socket I/O control; true unless it failed.
  bool IoControl(LONG command, ULONG *argument);

  // The platform's last socket error of the calling thread.
  static int LastError();

  // The platform socket; INVALID_SOCKET (-1) when there is none.
  SOCKET socket;

 private:
  // Set by Abort, under the socket mutex.
  bool aborted_ = false;
};

// The hidden window that receives the notices; there is at most one.
class ESockWnd : public EWnd {
 public:
  // Message 883: queues the notice, drains the queue and returns 0. Anything
  // else gets the default handling.
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

struct SocketEvent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct SocketTableData {
  ESock *sockets[kMaxSockets];
  int count;
};

struct SocketEventQueueData {
  SocketEvent entries[kMaxSocketEvents];
  int count;
};

// The mutex of the shared state below (recursive for its owner). Built with
// the other static objects.
MyMutex &SocketMutex();

// The socket window, or null (before CreateSocketWindow, or when it failed).
extern ESockWnd *SocketWindow;
// 1 at start; see the comment at the top.
extern std::atomic<int32_t> SocketLocking;
// Guarded by SocketMutex.
extern SocketTableData SocketTable;
extern SocketEventQueueData SocketEventQueue;

// Creates SocketWindow when there is none. On failure shows "网络窗口初始化失败。  "
// and leaves SocketWindow null; every ESock::Create fails then.
void CreateSocketWindow();

// Switches SocketLocking on (the clients' destructors) or off (the
// information client's switch to notices).
void SetSocketLocking(bool on);

// The object in the socket table with that socket, or null.
ESock *FindSocket(SOCKET s);

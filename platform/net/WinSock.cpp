// The socket layer. Every socket the layer made is in one table with the
// state Windows keeps beside it (blocking mode, time-outs, connection phase,
// notice registration); one mutex guards the table and all that state.
//
// A SOCKET is a handle into that table, not the descriptor: the system hands
// a closed descriptor number out again at once, and a notice still queued
// for a closed socket would then name its successor. A handle is a slot
// number and that slot's generation; a freed slot waits in line behind many
// others before it is used again, and comes back with a new generation.
//
// Descriptors are always non-blocking underneath: a blocking call is a loop
// of the non-blocking call and a poll on the descriptor, which is what gives
// the Windows time-outs and lets closesocket end a call in progress (it shuts
// the descriptor down, which wakes the poll; the descriptor itself is closed
// by the last call that used it).
//
// WSAAsyncSelect: the registered sockets are watched by one level-triggered
// epoll descriptor. A socket's interest is derived from its state after
// every change (a notice posted, a recv, an accept, a send that would block),
// so the descriptor is readable exactly while a notice is due: a condition
// that has been reported is taken out of the interest until the call that
// re-enables it. The dispatch posts under the mutex, so once closesocket
// returns nothing more is posted for the socket.
#include "platform/net/WinSock.h"

#include <poll.h>
#include <sys/epoll.h>
#include <time.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/kernel/SlotHandles.h"
#include "platform/net/AsyncSelect.h"
#include "platform/net/PosixSocket.h"

namespace {

// A blocking connect gives up after this long, as Windows does with its
// default number of connection retries.
constexpr int64_t kConnectLimitMs = 21000;

constexpr LONG kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

enum class Phase { Unconnected, Connecting, Connected, Listening, Failed, Datagram };

struct Sock {
  SOCKET handle = INVALID_SOCKET;
  int fd = -1;
  bool stream = true;
  Phase phase = Phase::Unconnected;
  bool nonBlocking = false;
  DWORD recvTimeout = 0;  // milliseconds, 0: none
  DWORD sendTimeout = 0;
  int recvBuf = -1;  // sizes as set, -1: not set
  int sendBuf = -1;
  int connectErrno = 0;  // outcome of a non-blocking connect known at once
  int storedError = 0;   // WSA code SO_ERROR reports (once)
  bool sendShut = false;
  bool recvShut = false;
  bool reset = false;  // the notices saw the connection reset
  int resetError = 0;
  int busy = 0;  // calls in progress
  bool closed = false;

  // WSAAsyncSelect registration and its re-enabling state.
  HWND window = nullptr;
  UINT message = 0;
  LONG events = 0;
  bool readArmed = false;
  bool writeArmed = false;
  bool oobArmed = false;
  bool acceptArmed = false;
  bool connectDue = false;
  int connectError = 0;
  bool closePosted = false;
  bool ended = false;   // the peer will send nothing more
  bool parked = false;  // hang-up with nothing to post: out of the set until re-enabled
  uint32_t watched = 0;  // interest in the epoll set, 0: not in it
};

// The live sockets by handle (see SlotHandles: a handle is positive as a
// 32-bit int, never 0 and never INVALID_SOCKET).
class SocketTable {
 public:
  // Enters the socket and gives it its handle; INVALID_SOCKET when every
  // slot is taken.
  SOCKET Insert(std::shared_ptr<Sock> sock) {
    Sock *entered = sock.get();
    uintptr_t value = handles_.Allocate(std::move(sock));
    if (value == 0) return INVALID_SOCKET;
    entered->handle = static_cast<SOCKET>(value);
    return entered->handle;
  }

  // The live socket of a handle; null for anything else.
  std::shared_ptr<Sock> Find(SOCKET s) const {
    const std::shared_ptr<Sock> *sock = handles_.Lookup(s);
    return sock != nullptr ? *sock : nullptr;
  }

  // Takes the socket out; null when the handle names no live socket.
  std::shared_ptr<Sock> Remove(SOCKET s) { return handles_.Free(s); }

 private:
  SlotHandles<std::shared_ptr<Sock>> handles_;
};

struct Layer {
  std::mutex mu;
  SocketTable table;
  int started = 0;
  int epfd = -1;
};

// Never destroyed: sockets may still be closed during static destruction.
Layer &TheLayer() {
  static Layer *layer = new Layer;
  return *layer;
}

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int Fail(int error) {
  WSASetLastError(error);
  return SOCKET_ERROR;
}

SOCKET FailSocket(int error) {
  WSASetLastError(error);
  return INVALID_SOCKET;
}

hostent *FailLookUp(int error) {
  WSASetLastError(error);
  return nullptr;
}

int WsaFromErrno(int err) {
  switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// The error a connection that ended abnormally reports with FD_CLOSE.
int CloseErrorFromErrno(int err) {
  return err == ECONNRESET || err == EPIPE ? WSAECONNRESET : WSAECONNABORTED;
}

// Errors that are the outcome of a connection attempt rather than of the call.
bool IsConnectOutcome(int err) {
  return err == ECONNREFUSED || err == ENETUNREACH || err == EHOSTUNREACH || err == ETIMEDOUT ||
         err == ECONNRESET;
}

int BytesWaiting(const Sock &s) {
  int n = posixsock::Available(s.fd);
  return n > 0 ? n : 0;
}

// ---------------------------------------------------------------------------
// Notice state; every function here runs under the mutex.

bool ReadDue(const Sock &s) {
  return (s.events & FD_READ) && s.readArmed && !s.recvShut && BytesWaiting(s) > 0;
}

bool CloseDue(const Sock &s) {
  return (s.events & FD_CLOSE) && !s.closePosted && s.ended &&
         (s.reset || s.recvShut || !(s.events & FD_READ) || BytesWaiting(s) == 0);
}

// The readiness that would make a notice due now.
uint32_t Interest(const Sock &s) {
  if (s.closed || s.events == 0 || s.parked) return 0;
  uint32_t m = 0;
  if (s.connectDue) m |= EPOLLOUT;  // ready at once: connected and writable, or hung up
  switch (s.phase) {
    case Phase::Connecting:
      m |= EPOLLOUT;
      break;
    case Phase::Listening:
      if (s.acceptArmed && (s.events & FD_ACCEPT)) m |= EPOLLIN;
      break;
    case Phase::Datagram:
      if (s.readArmed && (s.events & FD_READ)) m |= EPOLLIN;
      if (s.writeArmed && (s.events & FD_WRITE)) m |= EPOLLOUT;
      break;
    case Phase::Connected:
      if (s.writeArmed && (s.events & FD_WRITE) && !s.reset) m |= EPOLLOUT;
      if (!s.ended) {
        if (s.oobArmed && (s.events & FD_OOB)) m |= EPOLLPRI;
        if (!s.recvShut) {
          if (s.readArmed && (s.events & FD_READ)) m |= EPOLLIN | EPOLLRDHUP;
          if ((s.events & FD_CLOSE) && !s.closePosted) m |= EPOLLRDHUP;
        }
      } else if (ReadDue(s) || CloseDue(s)) {
        m |= EPOLLIN;  // end of data is readable, so this fires at once
      }
      break;
    default:
      break;
  }
  return m;
}

// Brings the socket's entry in the epoll set in line with its state. An
// entry that already asks for what is wanted stays as it is: the set is
// level-triggered, so it needs no re-arming, and a recv after a recv costs
// no system call.
void Update(Sock &s) {
  Layer &l = TheLayer();
  if (l.epfd < 0) return;
  uint32_t want = Interest(s);
  if (want == 0) {
    if (s.watched != 0) epoll_ctl(l.epfd, EPOLL_CTL_DEL, s.fd, nullptr);
    s.watched = 0;
    return;
  }
  if (want == s.watched) return;
  epoll_event ev{};
  ev.events = want;
  ev.data.u64 = s.handle;
  int r = epoll_ctl(l.epfd, s.watched != 0 ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, s.fd, &ev);
  if (r < 0 && errno == ENOENT) r = epoll_ctl(l.epfd, EPOLL_CTL_ADD, s.fd, &ev);
  if (r < 0 && errno == EEXIST) r = epoll_ctl(l.epfd, EPOLL_CTL_MOD, s.fd, &ev);
  s.watched = r == 0 ? want : 0;
}

// A call that re-enables notices has run.
void Reenable(Sock &s) {
  s.parked = false;
  Update(s);
}

// Settles a connect in progress once the descriptor shows its end.
void Settle(Sock &s) {
  if (s.phase != Phase::Connecting) return;
  int err = s.connectErrno;
  if (err == 0) {
    pollfd p{s.fd, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLOUT | POLLERR | POLLHUP))) return;
    err = posixsock::TakeError(s.fd);
    if (err == 0 && !posixsock::IsConnected(s.fd)) err = ECONNREFUSED;
  }
  s.connectErrno = 0;
  s.phase = err == 0 ? Phase::Connected : Phase::Failed;
  s.storedError = err == 0 ? 0 : WsaFromErrno(err);
  if (s.events != 0) {
    s.connectDue = true;
    s.connectError = s.storedError;
    s.writeArmed = true;
    s.parked = false;
  }
  Update(s);
}

// Posts the notices that one readiness report makes due.
void DispatchOne(const epoll_event &ready, SocketNoticePoster post) {
  Layer &l = TheLayer();
  std::shared_ptr<Sock> found = l.table.Find(static_cast<SOCKET>(ready.data.u64));
  if (!found || found->watched == 0) return;
  Sock &s = *found;
  uint32_t bits = ready.events;
  bool posted = false;
  auto notice = [&](WORD event, int error) {
    post(s.window, s.message, static_cast<WPARAM>(s.handle),
         static_cast<LPARAM>(WSAMAKESELECTREPLY(event, error)));
    posted = true;
  };
  if (s.phase == Phase::Connecting) Settle(s);
  if (s.connectDue) {
    s.connectDue = false;
    posted = true;  // the state moved on even when FD_CONNECT was not asked for
    if (s.events & FD_CONNECT) notice(FD_CONNECT, s.connectError);
  }
  switch (s.phase) {
    case Phase::Listening:
      if (s.acceptArmed && (s.events & FD_ACCEPT) && (bits & EPOLLIN)) {
        s.acceptArmed = false;
        notice(FD_ACCEPT, 0);
      }
      break;
    case Phase::Datagram:
      if (s.readArmed && (s.events & FD_READ) && (bits & (EPOLLIN | EPOLLERR))) {
        s.readArmed = false;
        notice(FD_READ, 0);
      }
      if (s.writeArmed && (s.events & FD_WRITE) && (bits & EPOLLOUT)) {
        s.writeArmed = false;
        notice(FD_WRITE, 0);
      }
      break;
    case Phase::Connected:
      if (bits & EPOLLERR) {
        int e = posixsock::TakeError(s.fd);
        if (e != 0) {
          s.reset = true;
          s.resetError = CloseErrorFromErrno(e);
          s.storedError = s.resetError;
          s.ended = true;
        }
      }
      if (bits & (EPOLLRDHUP | EPOLLHUP)) s.ended = true;
      if (ReadDue(s)) {
        s.readArmed = false;
        notice(FD_READ, 0);
      }
      if (CloseDue(s)) {
        s.closePosted = true;
        notice(FD_CLOSE, s.reset ? s.resetError : 0);
      }
      if (s.writeArmed && (s.events & FD_WRITE) && (bits & EPOLLOUT) && !s.reset) {
        s.writeArmed = false;
        notice(FD_WRITE, 0);
      }
      if (s.oobArmed && (s.events & FD_OOB) && (bits & EPOLLPRI)) {
        s.oobArmed = false;
        notice(FD_OOB, 0);
      }
      break;
    default:
      break;
  }
  // A hang-up stays readable: with nothing to report it would fire again
  // at once, so the socket waits out of the set until a call re-enables it.
  if (!posted && (bits & (EPOLLERR | EPOLLHUP))) s.parked = true;
  Update(s);
}

void EnsureEpoll(Layer &l) {
  if (l.epfd < 0) l.epfd = epoll_create1(EPOLL_CLOEXEC);
}

// ---------------------------------------------------------------------------
// Use of one socket by a call.

class Use {
 public:
  explicit Use(SOCKET s) {
    Layer &l = TheLayer();
    std::lock_guard<std::mutex> lock(l.mu);
    sock_ = l.table.Find(s);
    if (sock_) ++sock_->busy;
  }
  ~Use() {
    if (!sock_) return;
    int fd = -1;
    {
      std::lock_guard<std::mutex> lock(TheLayer().mu);
      if (--sock_->busy == 0 && sock_->closed) fd = sock_->fd;
    }
    if (fd >= 0) posixsock::Close(fd);
  }
  Use(const Use &) = delete;
  Use &operator=(const Use &) = delete;

  explicit operator bool() const { return sock_ != nullptr; }
  Sock &operator*() const { return *sock_; }
  Sock *operator->() const { return sock_.get(); }

 private:
  std::shared_ptr<Sock> sock_;
};

std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(TheLayer().mu); }

bool IsClosed(const Sock &s) {
  auto lock = Lock();
  return s.closed;
}

enum class Waited { Ready, TimedOut, Closed };

// Waits until the descriptor shows one of `events`, up to `deadline` (a
// NowMs value; negative: no limit), or until the socket is closed.
Waited WaitFor(const Sock &s, short events, int64_t deadline) {
  for (;;) {
    int wait = -1;
    if (deadline >= 0) {
      int64_t left = deadline - NowMs();
      if (left <= 0) return Waited::TimedOut;
      wait = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    pollfd p{s.fd, events, 0};
    int r = poll(&p, 1, wait);
    if (IsClosed(s)) return Waited::Closed;
    if (r > 0) return Waited::Ready;
    if (r < 0 && errno != EINTR) return Waited::Ready;  // the call itself reports it
  }
}

int64_t Deadline(DWORD timeoutMs) { return timeoutMs == 0 ? -1 : NowMs() + timeoutMs; }

bool ReadAddress(const sockaddr *name, int namelen, sockaddr_in *out, int *error) {
  if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in))) {
    *error = WSAEFAULT;
    return false;
  }
  std::memcpy(out, name, sizeof *out);
  if (out->sin_family != AF_INET) {
    *error = WSAEAFNOSUPPORT;
    return false;
  }
  return true;
}

std::shared_ptr<Sock> Register(int fd, bool stream) {
  auto s = std::make_shared<Sock>();
  s->fd = fd;
  s->stream = stream;
  s->phase = stream ? Phase::Unconnected : Phase::Datagram;
  return s;
}

// ---------------------------------------------------------------------------
// Receive and send, shared by recv/recvfrom and send/sendto.

int Receive(SOCKET s, char *buf, int len, int flags, sockaddr *from, int *fromlen) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (len < 0 || (len > 0 && buf == nullptr)) return Fail(WSAEFAULT);
  if (from != nullptr && (fromlen == nullptr || *fromlen < static_cast<int>(sizeof(sockaddr_in))))
    return Fail(WSAEFAULT);
  if (flags & ~(MSG_OOB | MSG_PEEK | MSG_DONTROUTE)) return Fail(WSAEOPNOTSUPP);
  Sock &so = *u;

  int error = 0;
  int result = 0;
  bool nonBlocking = false;
  DWORD timeout = 0;
  {
    auto lock = Lock();
    Settle(so);
    if (so.stream && so.phase != Phase::Connected) error = WSAENOTCONN;
    nonBlocking = so.nonBlocking;
    timeout = so.recvTimeout;
  }
  int64_t deadline = Deadline(timeout);
  while (error == 0) {
    sockaddr_in addr{};
    unsigned addrLen = sizeof addr;
    size_t full = 0;
    long n = posixsock::Receive(so.fd, buf, static_cast<size_t>(len), flags, !so.stream,
                                from != nullptr ? &addr : nullptr, &addrLen, &full);
    if (n >= 0) {
      if (from != nullptr) {
        std::memcpy(from, &addr, sizeof addr);
        *fromlen = sizeof addr;
      }
      result = static_cast<int>(n);
      if (!so.stream && full > static_cast<size_t>(len)) error = WSAEMSGSIZE;
      if (so.stream && n == 0 && len > 0) {
        auto lock = Lock();
        if (so.reset) error = so.resetError;
      }
      break;
    }
    int e = static_cast<int>(-n);
    if (e == EINTR) continue;
    if (e == EAGAIN || e == EWOULDBLOCK) {
      if (nonBlocking) {
        error = WSAEWOULDBLOCK;
        break;
      }
      Waited w = WaitFor(so, (flags & MSG_OOB) ? POLLPRI : POLLIN, deadline);
      if (w == Waited::TimedOut) error = WSAETIMEDOUT;
      if (w == Waited::Closed) error = WSAEINTR;
      continue;
    }
    // A datagram socket hears of an ICMP port-unreachable as a reset.
    error = (!so.stream && e == ECONNREFUSED) ? WSAECONNRESET : WsaFromErrno(e);
  }
  {
    auto lock = Lock();
    if (flags & MSG_OOB)
      so.oobArmed = true;
    else
      so.readArmed = true;
    Reenable(so);
  }
  return error != 0 ? Fail(error) : result;
}

int Transmit(SOCKET s, const char *buf, int len, int flags, const sockaddr *to, int tolen) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (len < 0 || (len > 0 && buf == nullptr)) return Fail(WSAEFAULT);
  if (flags & ~(MSG_OOB | MSG_DONTROUTE)) return Fail(WSAEOPNOTSUPP);
  Sock &so = *u;
  sockaddr_in target{};
  bool addressed = to != nullptr && !so.stream;
  if (addressed) {
    int error = 0;
    if (!ReadAddress(to, tolen, &target, &error)) return Fail(error);
  }

  int error = 0;
  bool nonBlocking = false;
  DWORD timeout = 0;
  {
    auto lock = Lock();
    Settle(so);
    if (so.stream && so.phase != Phase::Connected) error = WSAENOTCONN;
    else if (so.sendShut) error = WSAESHUTDOWN;
    nonBlocking = so.nonBlocking;
    timeout = so.sendTimeout;
  }
  int64_t deadline = Deadline(timeout);
  size_t total = 0;
  const size_t size = static_cast<size_t>(len);
  while (error == 0) {
    long n = addressed ? posixsock::SendTo(so.fd, buf + total, size - total, flags, &target, sizeof target)
                       : posixsock::Send(so.fd, buf + total, size - total, flags);
    if (n >= 0) {
      total += static_cast<size_t>(n);
      if (total >= size || nonBlocking || !so.stream) break;
      continue;
    }
    int e = static_cast<int>(-n);
    if (e == EINTR) continue;
    if (e == EAGAIN || e == EWOULDBLOCK) {
      if (nonBlocking) {
        if (total == 0) error = WSAEWOULDBLOCK;
        break;
      }
      Waited w = WaitFor(so, POLLOUT, deadline);
      if (w == Waited::TimedOut) error = WSAETIMEDOUT;
      if (w == Waited::Closed) error = WSAEINTR;
      continue;
    }
    if (e == EPIPE) {
      auto lock = Lock();
      error = so.sendShut ? WSAESHUTDOWN : WSAECONNRESET;
    } else if (e == EDESTADDRREQ) {
      error = WSAENOTCONN;
    } else {
      error = WsaFromErrno(e);
    }
  }
  if (error == WSAEWOULDBLOCK) {
    auto lock = Lock();
    so.writeArmed = true;
    Reenable(so);
  }
  // Bytes that went out before a time-out or an error are reported as sent.
  if (error != 0 && (total == 0 || error == WSAEINTR)) return Fail(error);
  return static_cast<int>(total);
}

int Control(SOCKET s, LONG cmd, ULONG *value) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (value == nullptr) return Fail(WSAEFAULT);
  Sock &so = *u;
  if (cmd == FIONBIO) {
    auto lock = Lock();
    if (*value == 0 && so.events != 0) return Fail(WSAEINVAL);
    so.nonBlocking = *value != 0;
    return 0;
  }
  if (cmd == FIONREAD) {
    int n = posixsock::Available(so.fd);
    if (n < 0) return Fail(WsaFromErrno(-n));
    *value = static_cast<ULONG>(n);
    return 0;
  }
  return Fail(WSAEINVAL);
}

int NameOf(SOCKET s, sockaddr *name, int *namelen, bool peer) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (name == nullptr || namelen == nullptr || *namelen < static_cast<int>(sizeof(sockaddr_in)))
    return Fail(WSAEFAULT);
  sockaddr_in addr{};
  unsigned len = sizeof addr;
  int r = peer ? posixsock::PeerName(u->fd, &addr, &len) : posixsock::LocalName(u->fd, &addr, &len);
  if (r < 0) return Fail(WsaFromErrno(-r));
  // An unbound socket has no name yet.
  if (!peer && addr.sin_port == 0 && addr.sin_addr.s_addr == 0) return Fail(WSAEINVAL);
  std::memcpy(name, &addr, sizeof addr);
  *namelen = sizeof addr;
  return 0;
}

bool Started() {
  auto lock = Lock();
  return TheLayer().started > 0;
}

}  // namespace

// ---------------------------------------------------------------------------

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  if (lpWSAData == nullptr) return WSAEFAULT;
  BYTE major = LOBYTE(wVersionRequested);
  BYTE minor = HIBYTE(wVersionRequested);
  if (major == 0) return WSAVERNOTSUPPORTED;
  bool above = major > 2 || (major == 2 && minor > 2);
  std::memset(lpWSAData, 0, sizeof *lpWSAData);
  lpWSAData->wVersion = above ? MAKEWORD(2, 2) : wVersionRequested;
  lpWSAData->wHighVersion = MAKEWORD(2, 2);
  std::snprintf(lpWSAData->szDescription, sizeof lpWSAData->szDescription, "WinSock 2.0");
  std::snprintf(lpWSAData->szSystemStatus, sizeof lpWSAData->szSystemStatus, "Running");
  Layer &l = TheLayer();
  std::lock_guard<std::mutex> lock(l.mu);
  ++l.started;
  EnsureEpoll(l);
  return 0;
}

int WSACleanup() {
  Layer &l = TheLayer();
  std::lock_guard<std::mutex> lock(l.mu);
  if (l.started == 0) return Fail(WSANOTINITIALISED);
  --l.started;
  return 0;
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }

void WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }

SOCKET socket(int af, int type, int protocol) {
  if (!Started()) return FailSocket(WSANOTINITIALISED);
  if (af != AF_INET) return FailSocket(WSAEAFNOSUPPORT);
  bool stream = type == SOCK_STREAM;
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return FailSocket(WSAESOCKTNOSUPPORT);
  if (protocol != 0 && protocol != (stream ? IPPROTO_TCP : IPPROTO_UDP))
    return FailSocket(WSAEPROTONOSUPPORT);
  int fd = posixsock::Socket(stream);
  if (fd < 0) return FailSocket(WsaFromErrno(-fd));
  SOCKET handle = INVALID_SOCKET;
  {
    auto lock = Lock();
    handle = TheLayer().table.Insert(Register(fd, stream));
  }
  if (handle == INVALID_SOCKET) {
    posixsock::Close(fd);
    return FailSocket(WSAEMFILE);
  }
  return handle;
}

int closesocket(SOCKET s) {
  Layer &l = TheLayer();
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(l.mu);
    std::shared_ptr<Sock> so = l.table.Remove(s);
    if (!so) return Fail(WSAENOTSOCK);
    so->closed = true;
    so->events = 0;
    if (so->watched != 0 && l.epfd >= 0) epoll_ctl(l.epfd, EPOLL_CTL_DEL, so->fd, nullptr);
    so->watched = 0;
    if (so->busy > 0)
      posixsock::Shutdown(so->fd, 2);  // wakes the calls in progress; the last one closes
    else
      fd = so->fd;
  }
  if (fd >= 0) posixsock::Close(fd);
  return 0;
}

int bind(SOCKET s, const sockaddr *name, int namelen) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  sockaddr_in addr{};
  int error = 0;
  if (!ReadAddress(name, namelen, &addr, &error)) return Fail(error);
  int r = posixsock::Bind(u->fd, &addr, sizeof addr);
  return r < 0 ? Fail(WsaFromErrno(-r)) : 0;
}

int listen(SOCKET s, int backlog) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  Sock &so = *u;
  auto lock = Lock();
  if (!so.stream) return Fail(WSAEOPNOTSUPP);
  Settle(so);
  if (so.phase == Phase::Connected || so.phase == Phase::Connecting) return Fail(WSAEISCONN);
  sockaddr_in addr{};
  unsigned len = sizeof addr;
  if (posixsock::LocalName(so.fd, &addr, &len) < 0 || addr.sin_port == 0) return Fail(WSAEINVAL);
  int r = posixsock::Listen(so.fd, backlog < 0 ? 0 : backlog);
  if (r < 0) return Fail(WsaFromErrno(-r));
  so.phase = Phase::Listening;
  Update(so);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr *addr, int *addrlen) {
  Use u(s);
  if (!u) return FailSocket(WSAENOTSOCK);
  if (addr != nullptr && (addrlen == nullptr || *addrlen < static_cast<int>(sizeof(sockaddr_in))))
    return FailSocket(WSAEFAULT);
  Sock &so = *u;
  bool nonBlocking = false;
  {
    auto lock = Lock();
    if (so.phase != Phase::Listening) return FailSocket(WSAEINVAL);
    nonBlocking = so.nonBlocking;
  }
  int error = 0;
  int fd = -1;
  sockaddr_in peer{};
  while (error == 0) {
    unsigned len = sizeof peer;
    fd = posixsock::Accept(so.fd, &peer, &len);
    if (fd >= 0) break;
    int e = -fd;
    // A connection that went away before it was taken is not reported.
    if (e == EINTR || e == ECONNABORTED || e == EPROTO) continue;
    if (e == EAGAIN || e == EWOULDBLOCK) {
      if (nonBlocking) {
        error = WSAEWOULDBLOCK;
        break;
      }
      if (WaitFor(so, POLLIN, -1) == Waited::Closed) error = WSAEINTR;
      continue;
    }
    error = WsaFromErrno(e);
  }
  auto lock = Lock();
  so.acceptArmed = true;
  Reenable(so);
  if (error != 0) return FailSocket(error);

  // The new socket takes the listener's properties, its notices included.
  std::shared_ptr<Sock> n = Register(fd, true);
  n->phase = Phase::Connected;
  n->nonBlocking = so.nonBlocking;
  n->recvTimeout = so.recvTimeout;
  n->sendTimeout = so.sendTimeout;
  n->window = so.window;
  n->message = so.message;
  n->events = so.events;
  n->readArmed = n->writeArmed = n->oobArmed = n->acceptArmed = true;
  SOCKET handle = TheLayer().table.Insert(n);
  if (handle == INVALID_SOCKET) {
    lock.unlock();
    posixsock::Close(fd);
    return FailSocket(WSAEMFILE);
  }
  Update(*n);
  if (addr != nullptr) {
    std::memcpy(addr, &peer, sizeof peer);
    *addrlen = sizeof peer;
  }
  return handle;
}

int connect(SOCKET s, const sockaddr *name, int namelen) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  sockaddr_in addr{};
  int error = 0;
  if (!ReadAddress(name, namelen, &addr, &error)) return Fail(error);
  Sock &so = *u;
  bool nonBlocking = false;
  {
    auto lock = Lock();
    Settle(so);
    if (so.stream) {
      if (so.phase == Phase::Listening) return Fail(WSAEINVAL);
      if (so.phase == Phase::Connecting) return Fail(WSAEALREADY);
      if (so.phase == Phase::Connected) return Fail(WSAEISCONN);
      if (addr.sin_addr.s_addr == INADDR_ANY) return Fail(WSAEADDRNOTAVAIL);
      so.phase = Phase::Unconnected;
    }
    nonBlocking = so.nonBlocking;
  }
  int r = posixsock::Connect(so.fd, &addr, sizeof addr);
  if (!so.stream) return r < 0 ? Fail(WsaFromErrno(-r)) : 0;

  {
    auto lock = Lock();
    int e = r < 0 ? -r : 0;
    if (e != 0 && e != EINPROGRESS && !(nonBlocking && IsConnectOutcome(e))) return Fail(WsaFromErrno(e));
    if (r == 0 && !nonBlocking) {
      so.phase = Phase::Connected;
      return 0;
    }
    // In progress, or (non-blocking) already decided: the outcome is reported
    // later, as Windows always does for a non-blocking connect.
    so.phase = Phase::Connecting;
    so.connectErrno = e == EINPROGRESS ? 0 : e;
    if (nonBlocking) {
      so.connectDue = false;
      Reenable(so);
      return Fail(WSAEWOULDBLOCK);
    }
  }
  int64_t deadline = NowMs() + kConnectLimitMs;
  for (;;) {
    Waited w = WaitFor(so, POLLOUT, deadline);
    if (w == Waited::Closed) return Fail(WSAEINTR);
    auto lock = Lock();
    if (w == Waited::TimedOut) {
      posixsock::Disconnect(so.fd);
      so.phase = Phase::Unconnected;
      return Fail(WSAETIMEDOUT);
    }
    Settle(so);
    if (so.phase == Phase::Connected) return 0;
    if (so.phase == Phase::Failed) {
      error = so.storedError;
      so.storedError = 0;  // reported here, not again by SO_ERROR
      return Fail(error);
    }
  }
}

int shutdown(SOCKET s, int how) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (how < SD_RECEIVE || how > SD_BOTH) return Fail(WSAEINVAL);
  Sock &so = *u;
  auto lock = Lock();
  Settle(so);
  if (so.stream && so.phase != Phase::Connected) return Fail(WSAENOTCONN);
  int r = posixsock::Shutdown(so.fd, how);
  if (r < 0) return Fail(WsaFromErrno(-r));
  if (how != SD_RECEIVE) so.sendShut = true;
  if (how != SD_SEND) so.recvShut = true;
  Update(so);
  return 0;
}

int send(SOCKET s, const char *buf, int len, int flags) {
  return Transmit(s, buf, len, flags, nullptr, 0);
}

int recv(SOCKET s, char *buf, int len, int flags) { return Receive(s, buf, len, flags, nullptr, nullptr); }

int sendto(SOCKET s, const char *buf, int len, int flags, const sockaddr *to, int tolen) {
  return Transmit(s, buf, len, flags, to, tolen);
}

int recvfrom(SOCKET s, char *buf, int len, int flags, sockaddr *from, int *fromlen) {
  return Receive(s, buf, len, flags, from, fromlen);
}

int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (optval == nullptr) return Fail(WSAEFAULT);
  Sock &so = *u;
  auto intValue = [&](int *v) {
    if (optlen < static_cast<int>(sizeof(int))) return false;
    std::memcpy(v, optval, sizeof *v);
    return true;
  };
  auto apply = [&](posixsock::Option option, int value) {
    int r = posixsock::SetOption(so.fd, option, value);
    return r < 0 ? Fail(WsaFromErrno(-r)) : 0;
  };
  int v = 0;
  if (level == IPPROTO_TCP) {
    if (optname != TCP_NODELAY) return Fail(WSAENOPROTOOPT);
    if (!so.stream) return Fail(WSAENOPROTOOPT);
    if (!intValue(&v)) return Fail(WSAEFAULT);
    return apply(posixsock::Option::NoDelay, v != 0);
  }
  if (level != SOL_SOCKET) return Fail(WSAEINVAL);
  switch (optname) {
    case SO_RCVTIMEO:
    case SO_SNDTIMEO: {
      DWORD ms = 0;
      if (optlen < static_cast<int>(sizeof ms)) return Fail(WSAEFAULT);
      std::memcpy(&ms, optval, sizeof ms);
      auto lock = Lock();
      (optname == SO_RCVTIMEO ? so.recvTimeout : so.sendTimeout) = ms;
      return 0;
    }
    case SO_REUSEADDR:
    case SO_KEEPALIVE:
    case SO_BROADCAST: {
      if (!intValue(&v)) return Fail(WSAEFAULT);
      posixsock::Option o = optname == SO_REUSEADDR   ? posixsock::Option::ReuseAddr
                            : optname == SO_KEEPALIVE ? posixsock::Option::KeepAlive
                                                      : posixsock::Option::Broadcast;
      return apply(o, v != 0);
    }
    case SO_RCVBUF:
    case SO_SNDBUF: {
      if (!intValue(&v)) return Fail(WSAEFAULT);
      if (v < 0) return Fail(WSAEINVAL);
      int r = apply(optname == SO_RCVBUF ? posixsock::Option::RecvBuf : posixsock::Option::SendBuf, v);
      if (r == 0) {
        auto lock = Lock();
        (optname == SO_RCVBUF ? so.recvBuf : so.sendBuf) = v;
      }
      return r;
    }
    case SO_LINGER: {
      linger l{};
      if (optlen < static_cast<int>(sizeof l)) return Fail(WSAEFAULT);
      std::memcpy(&l, optval, sizeof l);
      int r = posixsock::SetLinger(so.fd, l.l_onoff != 0, l.l_linger);
      return r < 0 ? Fail(WsaFromErrno(-r)) : 0;
    }
    default:
      return Fail(WSAENOPROTOOPT);
  }
}

int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  if (optval == nullptr || optlen == nullptr) return Fail(WSAEFAULT);
  Sock &so = *u;
  auto put = [&](const void *value, int size) {
    if (*optlen < size) return Fail(WSAEFAULT);
    std::memcpy(optval, value, static_cast<size_t>(size));
    *optlen = size;
    return 0;
  };
  auto query = [&](posixsock::Option option) {
    int v = 0;
    int r = posixsock::GetOption(so.fd, option, &v);
    if (r < 0) return Fail(WsaFromErrno(-r));
    v = v != 0;
    return put(&v, sizeof v);
  };
  if (level == IPPROTO_TCP) {
    if (optname != TCP_NODELAY || !so.stream) return Fail(WSAENOPROTOOPT);
    return query(posixsock::Option::NoDelay);
  }
  if (level != SOL_SOCKET) return Fail(WSAEINVAL);
  switch (optname) {
    case SO_RCVTIMEO:
    case SO_SNDTIMEO: {
      DWORD ms = 0;
      {
        auto lock = Lock();
        ms = optname == SO_RCVTIMEO ? so.recvTimeout : so.sendTimeout;
      }
      return put(&ms, sizeof ms);
    }
    case SO_REUSEADDR: return query(posixsock::Option::ReuseAddr);
    case SO_KEEPALIVE: return query(posixsock::Option::KeepAlive);
    case SO_BROADCAST: return query(posixsock::Option::Broadcast);
    case SO_RCVBUF:
    case SO_SNDBUF: {
      int v = 0;
      {
        auto lock = Lock();
        v = optname == SO_RCVBUF ? so.recvBuf : so.sendBuf;
      }
      if (v < 0) {
        // Never set: the system's size, which it reports doubled.
        int r = posixsock::GetOption(
            so.fd, optname == SO_RCVBUF ? posixsock::Option::RecvBuf : posixsock::Option::SendBuf, &v);
        if (r < 0) return Fail(WsaFromErrno(-r));
        v /= 2;
      }
      return put(&v, sizeof v);
    }
    case SO_LINGER: {
      bool on = false;
      int seconds = 0;
      int r = posixsock::GetLinger(so.fd, &on, &seconds);
      if (r < 0) return Fail(WsaFromErrno(-r));
      linger l{};
      l.l_onoff = on ? 1 : 0;
      l.l_linger = static_cast<USHORT>(seconds);
      return put(&l, sizeof l);
    }
    case SO_ERROR: {
      int v = 0;
      {
        auto lock = Lock();
        Settle(so);
        v = so.storedError;
        so.storedError = 0;
      }
      if (v == 0) {
        int e = posixsock::TakeError(so.fd);
        if (e != 0) v = WsaFromErrno(e);
      }
      return put(&v, sizeof v);
    }
    case SO_TYPE: {
      int v = so.stream ? SOCK_STREAM : SOCK_DGRAM;
      return put(&v, sizeof v);
    }
    default:
      return Fail(WSAENOPROTOOPT);
  }
}

int ioctlsocket(SOCKET s, LONG cmd, u_long *argp) {
  if (argp == nullptr) return Control(s, cmd, nullptr);
  ULONG v = static_cast<ULONG>(*argp);
  int r = Control(s, cmd, &v);
  if (r == 0) *argp = v;
  return r;
}

int ioctlsocket(SOCKET s, LONG cmd, ULONG *argp) { return Control(s, cmd, argp); }

int getsockname(SOCKET s, sockaddr *name, int *namelen) { return NameOf(s, name, namelen, false); }

int getpeername(SOCKET s, sockaddr *name, int *namelen) { return NameOf(s, name, namelen, true); }

int select(int, fd_set *readfds, fd_set *writefds, fd_set *exceptfds, const timeval *timeout) {
  if (!Started()) return Fail(WSANOTINITIALISED);
  fd_set *sets[3] = {readfds, writefds, exceptfds};
  UINT total = 0;
  for (fd_set *set : sets)
    if (set != nullptr) total += set->fd_count;
  if (total == 0) return Fail(WSAEINVAL);
  if (timeout != nullptr && (timeout->tv_sec < 0 || timeout->tv_usec < 0)) return Fail(WSAEINVAL);
  int64_t deadline = -1;
  if (timeout != nullptr)
    deadline = NowMs() + static_cast<int64_t>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;

  struct Entry {
    SOCKET s;
    std::unique_ptr<Use> use;
    bool in[3] = {false, false, false};
    bool ready[3] = {false, false, false};
    bool muted = false;
  };
  std::vector<Entry> entries;
  for (int k = 0; k < 3; ++k) {
    if (sets[k] == nullptr) continue;
    for (UINT i = 0; i < sets[k]->fd_count && i < FD_SETSIZE; ++i) {
      SOCKET s = sets[k]->fd_array[i];
      Entry *e = nullptr;
      for (Entry &x : entries)
        if (x.s == s) e = &x;
      if (e == nullptr) {
        entries.push_back(Entry{s, std::make_unique<Use>(s)});
        e = &entries.back();
        if (!*e->use) return Fail(WSAENOTSOCK);
      }
      e->in[k] = true;
    }
  }

  std::vector<pollfd> fds(entries.size());
  for (;;) {
    bool immediate = false;
    std::vector<Phase> before(entries.size());
    {
      auto lock = Lock();
      for (size_t i = 0; i < entries.size(); ++i) {
        Entry &e = entries[i];
        Sock &so = **e.use;
        Settle(so);
        short ev = 0;
        switch (so.phase) {
          case Phase::Datagram:
            if (e.in[0]) ev |= POLLIN;
            if (e.in[1]) ev |= POLLOUT;
            break;
          case Phase::Connected:
            if (e.in[0]) ev |= POLLIN | POLLRDHUP;
            if (e.in[1]) ev |= POLLOUT;
            if (e.in[2]) ev |= POLLPRI;
            break;
          case Phase::Listening:
            if (e.in[0]) ev |= POLLIN;
            break;
          case Phase::Connecting:
            ev |= POLLOUT;
            break;
          case Phase::Failed:
            if (e.in[2]) immediate = true;
            break;
          default:
            break;
        }
        if (e.muted) ev = 0;
        before[i] = so.phase;
        fds[i] = pollfd{ev != 0 ? so.fd : -1, ev, 0};
      }
    }
    int wait = -1;
    if (immediate) {
      wait = 0;
    } else if (deadline >= 0) {
      int64_t left = deadline - NowMs();
      wait = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    int r = poll(fds.data(), fds.size(), wait);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Fail(WsaFromErrno(errno));

    int count = 0;
    {
      auto lock = Lock();
      for (size_t i = 0; i < entries.size(); ++i) {
        Entry &e = entries[i];
        Sock &so = **e.use;
        if (so.closed) return Fail(WSAEINTR);
        short re = fds[i].revents;
        if (re != 0 && so.phase == Phase::Connecting) Settle(so);
        bool rd = false, wr = false, ex = false;
        switch (so.phase) {
          case Phase::Datagram:
            rd = re & (POLLIN | POLLERR);
            wr = re & POLLOUT;
            break;
          case Phase::Connected:
            rd = re & (POLLIN | POLLRDHUP | POLLHUP | POLLERR);
            wr = re & POLLOUT;
            ex = re & POLLPRI;
            break;
          case Phase::Listening:
            rd = re & POLLIN;
            break;
          case Phase::Failed:
            ex = true;
            break;
          default:
            break;
        }
        e.ready[0] = e.in[0] && rd;
        e.ready[1] = e.in[1] && wr;
        e.ready[2] = e.in[2] && ex;
        bool any = e.ready[0] || e.ready[1] || e.ready[2];
        count += e.ready[0] + e.ready[1] + e.ready[2];
        // A wake-up that reports nothing for a socket whose state did not
        // change would repeat at once: leave the socket out from now on.
        if (re != 0 && !any && so.phase == before[i]) e.muted = true;
      }
    }
    bool expired = deadline >= 0 && NowMs() >= deadline;
    if (count == 0 && !expired) continue;
    for (int k = 0; k < 3; ++k) {
      if (sets[k] == nullptr) continue;
      UINT kept = 0;
      for (UINT i = 0; i < sets[k]->fd_count && i < FD_SETSIZE; ++i) {
        SOCKET s = sets[k]->fd_array[i];
        for (Entry &e : entries)
          if (e.s == s && e.ready[k]) sets[k]->fd_array[kept++] = s;
      }
      sets[k]->fd_count = kept;
    }
    return count;
  }
}

int gethostname(char *name, int namelen) {
  if (!Started()) return Fail(WSANOTINITIALISED);
  if (name == nullptr || namelen <= 0) return Fail(WSAEFAULT);
  char buf[256] = {};
  if (posixsock::HostName(buf, sizeof buf - 1) < 0) return Fail(WSAENETDOWN);
  size_t n = std::strlen(buf);
  if (n + 1 > static_cast<size_t>(namelen)) return Fail(WSAEFAULT);
  std::memcpy(name, buf, n + 1);
  return 0;
}

hostent *gethostbyname(const char *name) {
  struct Entry {
    hostent host;
    char name[256];
    char *aliases[1];
    ULONG addresses[32];
    char *list[33];
  };
  thread_local Entry entry;
  if (!Started()) return FailLookUp(WSANOTINITIALISED);
  std::string query = name != nullptr ? name : "";
  if (query.empty()) {
    char buf[256] = {};
    if (posixsock::HostName(buf, sizeof buf - 1) < 0) return FailLookUp(WSANO_RECOVERY);
    query = buf;
  }
  std::string canonical;
  std::vector<uint32_t> addresses;
  switch (posixsock::LookUp(query.c_str(), &canonical, &addresses)) {
    case posixsock::LookUpResult::Found: break;
    case posixsock::LookUpResult::NotFound: return FailLookUp(WSAHOST_NOT_FOUND);
    case posixsock::LookUpResult::TryAgain: return FailLookUp(WSATRY_AGAIN);
    case posixsock::LookUpResult::NoData: return FailLookUp(WSANO_DATA);
    case posixsock::LookUpResult::NoRecovery: return FailLookUp(WSANO_RECOVERY);
  }
  if (canonical.empty()) canonical = query;
  std::snprintf(entry.name, sizeof entry.name, "%s", canonical.c_str());
  entry.aliases[0] = nullptr;
  size_t n = addresses.size() < 32 ? addresses.size() : 32;
  for (size_t i = 0; i < n; ++i) {
    entry.addresses[i] = addresses[i];
    entry.list[i] = reinterpret_cast<char *>(&entry.addresses[i]);
  }
  entry.list[n] = nullptr;
  entry.host.h_name = entry.name;
  entry.host.h_aliases = entry.aliases;
  entry.host.h_addrtype = AF_INET;
  entry.host.h_length = 4;
  entry.host.h_addr_list = entry.list;
  return &entry.host;
}

ULONG inet_addr(const char *cp) {
  if (cp == nullptr || *cp == '\0') return INADDR_NONE;
  uint64_t parts[4] = {};
  int count = 0;
  const char *p = cp;
  for (;;) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return INADDR_NONE;
    int base = 10;
    if (*p == '0') {
      if (p[1] == 'x' || p[1] == 'X') {
        base = 16;
        p += 2;
      } else {
        base = 8;
      }
    }
    uint64_t v = 0;
    for (;; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      int d;
      if (std::isdigit(c))
        d = c - '0';
      else if (base == 16 && std::isxdigit(c))
        d = std::tolower(c) - 'a' + 10;
      else
        break;
      if (d >= base) return INADDR_NONE;
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      if (v > 0xffffffffu) return INADDR_NONE;
    }
    parts[count++] = v;
    if (*p != '.') break;
    if (count == 4) return INADDR_NONE;
    ++p;
  }
  if (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) return INADDR_NONE;
  uint64_t value = 0;
  switch (count) {
    case 1:
      value = parts[0];
      break;
    case 2:
      if (parts[0] > 0xff || parts[1] > 0xffffff) return INADDR_NONE;
      value = parts[0] << 24 | parts[1];
      break;
    case 3:
      if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff) return INADDR_NONE;
      value = parts[0] << 24 | parts[1] << 16 | parts[2];
      break;
    default:
      for (uint64_t x : parts)
        if (x > 0xff) return INADDR_NONE;
      value = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
      break;
  }
  return htonl(static_cast<ULONG>(value));
}

char *inet_ntoa(in_addr in) {
  thread_local char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", in.S_un.S_un_b.s_b1, in.S_un.S_un_b.s_b2,
                in.S_un.S_un_b.s_b3, in.S_un.S_un_b.s_b4);
  return text;
}

// ---------------------------------------------------------------------------
// Notices.

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, LONG lEvent) {
  Use u(s);
  if (!u) return Fail(WSAENOTSOCK);
  lEvent &= kAllEvents;
  if (lEvent != 0 && hWnd == nullptr) return Fail(WSAEINVAL);
  Sock &so = *u;
  Layer &l = TheLayer();
  std::lock_guard<std::mutex> lock(l.mu);
  EnsureEpoll(l);
  if (l.epfd < 0) return Fail(WSAENOBUFS);
  so.nonBlocking = true;
  so.window = hWnd;
  so.message = wMsg;
  so.events = lEvent;
  // A new request reports again whatever holds now.
  so.readArmed = so.writeArmed = so.oobArmed = so.acceptArmed = true;
  so.closePosted = false;
  so.parked = false;
  if (so.phase == Phase::Connected && (lEvent & FD_CONNECT) && !so.connectDue) {
    so.connectDue = true;
    so.connectError = 0;
  }
  Settle(so);
  Update(so);
  return 0;
}

int WSAAsyncSelectWaitFd() {
  Layer &l = TheLayer();
  std::lock_guard<std::mutex> lock(l.mu);
  EnsureEpoll(l);
  return l.epfd;
}

void WSAAsyncSelectDispatch(SocketNoticePoster post) {
  if (post == nullptr) return;
  Layer &l = TheLayer();
  std::lock_guard<std::mutex> lock(l.mu);
  if (l.epfd < 0) return;
  // Handles everything due, in batches; a bound on the batches keeps the
  // call short should readiness keep coming.
  constexpr int kBatch = 64;
  epoll_event events[kBatch];
  for (int round = 0; round < 16; ++round) {
    int n = epoll_wait(l.epfd, events, kBatch, 0);
    for (int i = 0; i < n; ++i) DispatchOne(events[i], post);
    if (n < kBatch) break;
  }
}

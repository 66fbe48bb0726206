#include "platform/net/PosixSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace posixsock {

namespace {

int Result(int r) { return r < 0 ? -errno : r; }
long Result(ssize_t r) { return r < 0 ? -errno : static_cast<long>(r); }

int SystemFlags(int flags) {
  int f = 0;
  if (flags & kOutOfBand) f |= MSG_OOB;
  if (flags & kPeek) f |= MSG_PEEK;
  if (flags & kDontRoute) f |= MSG_DONTROUTE;
  return f;
}

bool Level(Option option, int *level, int *name) {
  switch (option) {
    case Option::ReuseAddr: *level = SOL_SOCKET; *name = SO_REUSEADDR; return true;
    case Option::KeepAlive: *level = SOL_SOCKET; *name = SO_KEEPALIVE; return true;
    case Option::Broadcast: *level = SOL_SOCKET; *name = SO_BROADCAST; return true;
    case Option::RecvBuf: *level = SOL_SOCKET; *name = SO_RCVBUF; return true;
    case Option::SendBuf: *level = SOL_SOCKET; *name = SO_SNDBUF; return true;
    case Option::NoDelay: *level = IPPROTO_TCP; *name = TCP_NODELAY; return true;
  }
  return false;
}

// Copies a system address out to the caller's buffer of *len bytes.
void CopyAddress(const sockaddr_storage &from, socklen_t fromLen, void *addr, unsigned *len) {
  if (addr == nullptr || len == nullptr) return;
  size_t n = fromLen < *len ? fromLen : *len;
  std::memcpy(addr, &from, n);
  *len = static_cast<unsigned>(n);
}

}  // namespace

int Socket(bool stream) {
  int type = (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
  return Result(::socket(AF_INET, type, 0));
}

int Bind(int fd, const void *addr, unsigned len) {
  return Result(::bind(fd, static_cast<const sockaddr *>(addr), len));
}

int Listen(int fd, int backlog) { return Result(::listen(fd, backlog)); }

int Accept(int fd, void *addr, unsigned *len) {
  sockaddr_storage from{};
  socklen_t fromLen = sizeof from;
  int r = ::accept4(fd, reinterpret_cast<sockaddr *>(&from), &fromLen, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (r < 0) return -errno;
  CopyAddress(from, fromLen, addr, len);
  return r;
}

int Connect(int fd, const void *addr, unsigned len) {
  return Result(::connect(fd, static_cast<const sockaddr *>(addr), len));
}

int Disconnect(int fd) {
  sockaddr none{};
  none.sa_family = AF_UNSPEC;
  return Result(::connect(fd, &none, sizeof none));
}

long Send(int fd, const void *buf, size_t len, int flags) {
  return Result(::send(fd, buf, len, SystemFlags(flags) | MSG_NOSIGNAL));
}

long SendTo(int fd, const void *buf, size_t len, int flags, const void *addr, unsigned addrLen) {
  return Result(::sendto(fd, buf, len, SystemFlags(flags) | MSG_NOSIGNAL,
                         static_cast<const sockaddr *>(addr), addrLen));
}

long Receive(int fd, void *buf, size_t len, int flags, bool datagram, void *addr,
             unsigned *addrLen, size_t *fullLength) {
  sockaddr_storage from{};
  socklen_t fromLen = sizeof from;
  // For a datagram MSG_TRUNC makes the result the datagram's full length.
  int f = SystemFlags(flags) | (datagram ? MSG_TRUNC : 0);
  ssize_t r = ::recvfrom(fd, buf, len, f, addr != nullptr ? reinterpret_cast<sockaddr *>(&from) : nullptr,
                         addr != nullptr ? &fromLen : nullptr);
  if (r < 0) return -errno;
  if (addr != nullptr) CopyAddress(from, fromLen, addr, addrLen);
  size_t full = static_cast<size_t>(r);
  if (fullLength != nullptr) *fullLength = full;
  return static_cast<long>(full < len ? full : len);
}

int Shutdown(int fd, int how) {
  int h = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  return Result(::shutdown(fd, h));
}

int Close(int fd) { return Result(::close(fd)); }

int SetOption(int fd, Option option, int value) {
  int level = 0, name = 0;
  if (!Level(option, &level, &name)) return -EINVAL;
  return Result(::setsockopt(fd, level, name, &value, sizeof value));
}

int GetOption(int fd, Option option, int *value) {
  int level = 0, name = 0;
  if (!Level(option, &level, &name)) return -EINVAL;
  socklen_t len = sizeof *value;
  return Result(::getsockopt(fd, level, name, value, &len));
}

int SetLinger(int fd, bool on, int seconds) {
  ::linger l{};
  l.l_onoff = on ? 1 : 0;
  l.l_linger = seconds;
  return Result(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l));
}

int GetLinger(int fd, bool *on, int *seconds) {
  ::linger l{};
  socklen_t len = sizeof l;
  if (::getsockopt(fd, SOL_SOCKET, SO_LINGER, &l, &len) < 0) return -errno;
  *on = l.l_onoff != 0;
  *seconds = l.l_linger;
  return 0;
}

int TakeError(int fd) {
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return errno;
  return err;
}

bool IsConnected(int fd) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) == 0;
}

int Available(int fd) {
  int n = 0;
  if (::ioctl(fd, FIONREAD, &n) < 0) return -errno;
  return n;
}

int LocalName(int fd, void *addr, unsigned *len) {
  sockaddr_storage name{};
  socklen_t nameLen = sizeof name;
  if (::getsockname(fd, reinterpret_cast<sockaddr *>(&name), &nameLen) < 0) return -errno;
  CopyAddress(name, nameLen, addr, len);
  return 0;
}

int PeerName(int fd, void *addr, unsigned *len) {
  sockaddr_storage name{};
  socklen_t nameLen = sizeof name;
  if (::getpeername(fd, reinterpret_cast<sockaddr *>(&name), &nameLen) < 0) return -errno;
  CopyAddress(name, nameLen, addr, len);
  return 0;
}

int HostName(char *buf, size_t len) { return Result(::gethostname(buf, len)); }

LookUpResult LookUp(const char *name, std::string *canonical, std::vector<uint32_t> *addresses) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address
  hints.ai_flags = AI_CANONNAME;
  addrinfo *list = nullptr;
  int r = ::getaddrinfo(name, nullptr, &hints, &list);
  switch (r) {
    case 0: break;
    case EAI_NONAME: return LookUpResult::NotFound;
    case EAI_AGAIN: return LookUpResult::TryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA: return LookUpResult::NoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return LookUpResult::NoData;
#endif
    default: return LookUpResult::NoRecovery;
  }
  canonical->clear();
  addresses->clear();
  for (addrinfo *a = list; a != nullptr; a = a->ai_next) {
    if (canonical->empty() && a->ai_canonname != nullptr) *canonical = a->ai_canonname;
    if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in)) continue;
    sockaddr_in in{};
    std::memcpy(&in, a->ai_addr, sizeof in);
    bool seen = false;
    for (uint32_t x : *addresses) seen = seen || x == in.sin_addr.s_addr;
    if (!seen) addresses->push_back(in.sin_addr.s_addr);
  }
  ::freeaddrinfo(list);
  return addresses->empty() ? LookUpResult::NoData : LookUpResult::Found;
}

}  // namespace posixsock

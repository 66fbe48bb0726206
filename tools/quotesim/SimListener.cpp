/*
 * Opens a non-blocking listening socket and a wake pipe, runs a caller-supplied serve function on
 * one thread, and stops that thread by setting stopping_ and writing to the pipe. The serving loop
 * polls the two PollHead entries and calls DrainWake when the pipe is readable. The free functions
 * each take one non-blocking step of accepting, receiving or sending, and report whether the
 * connection is still usable.
 */
#include "tools/quotesim/SimListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quotesim {

namespace {

std::string ErrnoText(const std::string &what) { return what + ": " + std::strerror(errno); }

}  // namespace

void SetError(std::string *error, const std::string &text) {
  if (error != nullptr) *error = text;
}

SimListener::~SimListener() { Stop(); }

bool SimListener::Open(const std::string &bindAddress, uint16_t port, std::string *error) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1) {
    SetError(error, "not a dotted IPv4 address: " + bindAddress);
    return false;
  }
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    SetError(error, ErrnoText("socket"));
    return false;
  }
  const int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  socklen_t length = sizeof address;
  int pipeFds[2] = {-1, -1};
  if (bind(listenFd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    SetError(error, ErrnoText("bind " + bindAddress + ":" + std::to_string(port)));
  } else if (listen(listenFd_, 64) != 0) {
    SetError(error, ErrnoText("listen"));
  } else if (getsockname(listenFd_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    SetError(error, ErrnoText("getsockname"));
  } else if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    SetError(error, ErrnoText("pipe"));
  } else {
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    boundPort_ = ntohs(address.sin_port);
    return true;
  }
  // Any failed step closes the listening socket; the pipe's descriptors are stored only on
  // success, so none is left open or closed twice.
  Close();
  return false;
}

void SimListener::Close() {
  for (int *fd : {&listenFd_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  }
}

void SimListener::Run(std::function<void()> serve) {
  port_ = boundPort_;
  // stopping_ is cleared before the thread starts, so a thread begun after an earlier Stop does
  // not quit at once; port_ is published here rather than in Open, so Port stays 0 until serving
  // begins.
  stopping_ = false;
  thread_ = std::thread(std::move(serve));
  running_ = true;
}

void SimListener::Stop() {
  if (!running_) return;
  // The flag is set before the wake byte is written, so the woken thread sees it in DrainWake;
  // descriptors are closed only after join, when no thread can still use them.
  stopping_ = true;
  Wake();
  thread_.join();
  Close();
  running_ = false;
}

void SimListener::Wake() {
  if (wakeWrite_ < 0) return;
  const char wake = 1;
  // The pipe is non-blocking: when it is full the write fails with EAGAIN and is dropped, and the
  // bytes already waiting still wake poll.
  while (write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {
  }
}

void SimListener::PollHead(std::vector<pollfd> &fds, bool listening) const {
  fds.push_back({wakeRead_, POLLIN, 0});
  fds.push_back({listening ? listenFd_ : -1, POLLIN, 0});
}

bool SimListener::DrainWake() {
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {
  }
  return stopping_;
}

int AcceptConnection(int listenFd) {
  for (;;) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      const bool exhausted = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
      return exhausted ? kOutOfDescriptors : kNoneWaiting;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
  }
}

bool ReceiveInto(int fd, uint8_t *buffer, size_t capacity, size_t *count) {
  // The buffer needs room left: with *count equal to capacity, recv is asked for 0 bytes, and its
  // 0 result reads as the peer having closed.
  const ssize_t n = recv(fd, buffer + *count, capacity - *count, 0);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  *count += static_cast<size_t>(n);
  return true;
}

bool SendQueued(int fd, std::vector<uint8_t> &out, size_t *sent) {
  while (*sent < out.size()) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    const ssize_t n = send(fd, out.data() + *sent, out.size() - *sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      // When the socket is full, the unsent tail stays queued and *sent records the progress for
      // the next call.
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    *sent += static_cast<size_t>(n);
  }
  out.clear();
  *sent = 0;
  return true;
}

}  // namespace quotesim

#include "tools/quotesim/Simulator.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>

#include "net/transport/FrameHeader.h"
#include "tools/quotesim/InfoLogin.h"
#include "tools/quotesim/SimFrames.h"

namespace quotesim {

namespace {

// Connections served at once; further ones wait in the listen backlog.
constexpr size_t kMaxConnections = 256;
// A client that stops reading is not read from either once this much output
// waits for it, so it cannot make the simulator buffer without bound.
constexpr size_t kMaxQueuedOutput = 1 << 20;

std::string ErrnoText(const char *what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void SetError(std::string *error, const std::string &text) {
  if (error != nullptr) {
    *error = text;
  }
}

}  // namespace

struct Simulator::Impl {
  struct Connection {
    int fd = -1;
    // Received bytes not yet consumed; the largest frame always fits.
    std::array<uint8_t, kRecvBufferSize> in{};
    size_t inCount = 0;
    std::vector<uint8_t> out;  // queued replies
    size_t sent = 0;           // bytes of `out` already sent
  };

  explicit Impl(SimOptions simOptions)
      : options(std::move(simOptions)), nextSessionId(options.sessionIdSeed) {}

  SimOptions options;
  uint32_t nextSessionId;  // serving thread only; ids never repeat across restarts
  std::array<uint8_t, 4> redirectAddress{};
  bool redirecting = false;

  // Owned by the caller of Start and Stop.
  bool running = false;
  int listenFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::thread thread;

  std::atomic<uint16_t> port{0};
  std::atomic<uint32_t> logins{0};
  std::atomic<uint32_t> refusals{0};
  std::atomic<uint32_t> connections{0};
  mutable std::mutex idMutex;
  std::vector<uint32_t> sessionIds;

  void Serve();
  bool Accept(std::list<Connection> &open);
  bool OnReadable(Connection &connection);
  bool Flush(Connection &connection);
  bool HandleFrame(Connection &connection, const FrameHeader &header, const uint8_t *body);
  bool HandleLogin(Connection &connection, const FrameHeader &header, const uint8_t *body);
  void CloseDescriptors();
};

void Simulator::Impl::CloseDescriptors() {
  for (int *fd : {&listenFd, &wakeRead, &wakeWrite}) {
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
  }
}

void Simulator::Impl::Serve() {
  std::list<Connection> open;
  std::vector<pollfd> fds;
  bool acceptPaused = false;  // out of descriptors: wait for a connection to close
  for (;;) {
    fds.clear();
    fds.push_back({wakeRead, POLLIN, 0});
    const bool listening = !acceptPaused && open.size() < kMaxConnections;
    fds.push_back({listening ? listenFd : -1, POLLIN, 0});
    for (const Connection &c : open) {
      short events = 0;
      if (c.out.size() - c.sent < kMaxQueuedOutput) events |= POLLIN;
      if (c.sent < c.out.size()) events |= POLLOUT;
      fds.push_back({c.fd, events, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) {
      break;  // Stop
    }

    size_t index = 2;
    for (auto it = open.begin(); it != open.end(); ++index) {
      const short revents = fds[index].revents;
      bool keep = true;
      if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) keep = OnReadable(*it);
      if (keep && (revents & POLLOUT) != 0) keep = Flush(*it);
      if (keep) {
        ++it;
      } else {
        close(it->fd);
        it = open.erase(it);
        acceptPaused = false;
      }
    }

    if ((fds[1].revents & POLLIN) != 0 && !Accept(open)) {
      acceptPaused = true;
    }
  }
  for (Connection &c : open) {
    close(c.fd);
  }
}

// Accepts what is waiting; false when the process is out of descriptors.
bool Simulator::Impl::Accept(std::list<Connection> &open) {
  while (open.size() < kMaxConnections) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return !(errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM);
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    open.emplace_back().fd = fd;
    connections.fetch_add(1);
  }
  return true;
}

// Receives once and answers every complete frame; false closes the
// connection (peer closed, receive error, malformed frame).
bool Simulator::Impl::OnReadable(Connection &c) {
  const ssize_t n = recv(c.fd, c.in.data() + c.inCount, c.in.size() - c.inCount, 0);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  c.inCount += static_cast<size_t>(n);

  size_t pos = 0;
  while (c.inCount - pos >= static_cast<size_t>(kFrameHeaderSize)) {
    FrameHeader header;
    std::memcpy(&header, c.in.data() + pos, sizeof header);
    if (!IsValidFrameHeader(header, false)) return false;
    if (c.inCount - pos - kFrameHeaderSize < header.length) break;
    if (!HandleFrame(c, header, c.in.data() + pos + kFrameHeaderSize)) return false;
    pos += kFrameHeaderSize + header.length;
  }
  // Consumed frames may hold a password: clear what the move leaves behind.
  std::memmove(c.in.data(), c.in.data() + pos, c.inCount - pos);
  std::fill(c.in.begin() + static_cast<std::ptrdiff_t>(c.inCount - pos),
            c.in.begin() + static_cast<std::ptrdiff_t>(c.inCount), 0);
  c.inCount -= pos;
  return Flush(c);
}

bool Simulator::Impl::Flush(Connection &c) {
  while (c.sent < c.out.size()) {
    const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    c.sent += static_cast<size_t>(n);
  }
  c.out.clear();
  c.sent = 0;
  return true;
}

bool Simulator::Impl::HandleFrame(Connection &c, const FrameHeader &header, const uint8_t *body) {
  // Clients never compress what they send.
  if ((header.flags & kFrameCompressed) != 0) return false;
  switch (header.type) {
    case kHeartbeatType:
      return true;
    case kLoginType:
      return HandleLogin(c, header, body);
    default:
      // Not served yet: answer so that the client retires the request.
      return AppendFrame(c.out, kNoticeType, header.sequence, BuildNotice(0, {}));
  }
}

bool Simulator::Impl::HandleLogin(Connection &c, const FrameHeader &header, const uint8_t *body) {
  LoginRequest request;
  if (!ParseLoginRequest(body, header.length, &request)) return false;

  std::string_view refusal;
  if (!options.refuseText.empty()) {
    refusal = options.refuseText;
  } else if (!options.accounts.empty()) {
    bool known = false;
    for (const SimAccount &account : options.accounts) {
      known = known || (account.user == request.user && account.password == request.password);
    }
    if (!known) refusal = kBadAccountText;
  }
  // The request held the password in the clear: wipe the copies.
  std::fill(request.password.begin(), request.password.end(), '\0');

  if (!refusal.empty()) {
    refusals.fetch_add(1);
    return AppendFrame(c.out, kNoticeType, header.sequence, BuildNotice(options.refuseCode, refusal));
  }
  if (redirecting) {
    logins.fetch_add(1);
    return AppendFrame(c.out, kLoginType, header.sequence, BuildRedirectReply(redirectAddress));
  }
  const uint32_t id = nextSessionId++;
  {
    std::lock_guard<std::mutex> lock(idMutex);
    sessionIds.push_back(id);
  }
  logins.fetch_add(1);
  return AppendFrame(c.out, kLoginType, header.sequence, BuildLoginReply(id, options.expiryYmd));
}

Simulator::Simulator(SimOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Simulator::~Simulator() { Stop(); }

bool Simulator::Start(std::string *error) {
  Impl &s = *impl_;
  if (s.running) {
    SetError(error, "the simulator already runs");
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(s.options.port);
  if (inet_pton(AF_INET, s.options.bindAddress.c_str(), &address.sin_addr) != 1) {
    SetError(error, "not a dotted IPv4 address: " + s.options.bindAddress);
    return false;
  }
  s.redirecting = !s.options.redirectTo.empty();
  if (s.redirecting) {
    in_addr target{};
    if (inet_pton(AF_INET, s.options.redirectTo.c_str(), &target) != 1) {
      SetError(error, "not a dotted IPv4 address: " + s.options.redirectTo);
      return false;
    }
    std::memcpy(s.redirectAddress.data(), &target, 4);  // network order
  }

  s.listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.listenFd < 0) {
    SetError(error, ErrnoText("socket"));
    return false;
  }
  const int one = 1;
  setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  socklen_t length = sizeof address;
  int pipeFds[2] = {-1, -1};
  if (bind(s.listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    SetError(error, ErrnoText(("bind " + s.options.bindAddress + ":" + std::to_string(s.options.port)).c_str()));
  } else if (listen(s.listenFd, 64) != 0) {
    SetError(error, ErrnoText("listen"));
  } else if (getsockname(s.listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    SetError(error, ErrnoText("getsockname"));
  } else if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    SetError(error, ErrnoText("pipe"));
  } else {
    s.wakeRead = pipeFds[0];
    s.wakeWrite = pipeFds[1];
    s.port = ntohs(address.sin_port);
    s.thread = std::thread([&s] { s.Serve(); });
    s.running = true;
    return true;
  }
  s.CloseDescriptors();
  return false;
}

void Simulator::Stop() {
  Impl &s = *impl_;
  if (!s.running) return;
  const char wake = 1;
  while (write(s.wakeWrite, &wake, 1) < 0 && errno == EINTR) {
  }
  s.thread.join();
  s.CloseDescriptors();
  s.running = false;
}

uint16_t Simulator::Port() const { return impl_->port; }
uint32_t Simulator::Logins() const { return impl_->logins; }
uint32_t Simulator::Refusals() const { return impl_->refusals; }
uint32_t Simulator::Connections() const { return impl_->connections; }

std::vector<uint32_t> Simulator::SessionIds() const {
  std::lock_guard<std::mutex> lock(impl_->idMutex);
  return impl_->sessionIds;
}

}  // namespace quotesim

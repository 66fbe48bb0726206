#include "tools/quotesim/SimControl.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <vector>

#include "tools/quotesim/SimControlCommands.h"
#include "tools/quotesim/SimListener.h"

namespace quotesim {

namespace simcontrol {

constexpr size_t kMaxControlClients = 8;
// A client with this much unread output is not read from.
constexpr size_t kMaxControlOutput = 64 * 1024;

}  // namespace simcontrol

struct SimControl::Impl {
  struct Client {
    int fd = -1;
    std::string line;          // the line so far (up to its limit and a '\r')
    bool overlong = false;     // the line went past its limit: skipped to its end
    bool peerDone = false;     // the peer sends no more: answer, then close
    std::vector<uint8_t> out;  // answers not yet sent
    size_t sent = 0;
  };

  explicit Impl(Simulator &s) : simulator(s) {}

  Simulator &simulator;
  SimListener listener;

  void Serve();
  bool Accept(std::list<Client> &clients);
  bool OnReadable(Client &c);
  void TakeByte(Client &c, char byte);
  void EndLine(Client &c);
  void Answer(Client &c, const std::string &answer);
};

void SimControl::Impl::Serve() {
  std::list<Client> clients;
  std::vector<pollfd> fds;
  bool acceptPaused = false;
  for (;;) {
    fds.clear();
    listener.PollHead(fds, !acceptPaused && clients.size() < simcontrol::kMaxControlClients);
    for (const Client &c : clients) {
      short events = 0;
      if (!c.peerDone && c.out.size() - c.sent < simcontrol::kMaxControlOutput) events |= POLLIN;
      if (c.sent < c.out.size()) events |= POLLOUT;
      fds.push_back({c.fd, events, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0 && listener.DrainWake()) break;

    size_t index = 2;
    for (auto it = clients.begin(); it != clients.end(); ++index) {
      bool keep = true;
      if ((fds[index].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !it->peerDone) keep = OnReadable(*it);
      if (keep) keep = SendQueued(it->fd, it->out, &it->sent);
      if (keep && it->peerDone && it->out.empty()) keep = false;
      if (keep) {
        ++it;
      } else {
        close(it->fd);
        it = clients.erase(it);
        acceptPaused = false;
      }
    }
    if ((fds[1].revents & POLLIN) != 0 && !Accept(clients)) acceptPaused = true;
  }
  for (Client &c : clients) close(c.fd);
}

bool SimControl::Impl::Accept(std::list<Client> &clients) {
  while (clients.size() < simcontrol::kMaxControlClients) {
    const int fd = AcceptConnection(listener.ListenFd());
    if (fd < 0) return fd != kOutOfDescriptors;
    clients.emplace_back().fd = fd;
  }
  return true;
}

// Receives once and runs every complete line; false when the socket failed.
bool SimControl::Impl::OnReadable(Client &c) {
  char chunk[4096];
  const ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) {
    // The peer sends no more: a last line without its end still counts.
    if (!c.line.empty() || c.overlong) EndLine(c);
    c.peerDone = true;
    return true;
  }
  for (ssize_t i = 0; i < n; ++i) TakeByte(c, chunk[i]);
  return true;
}

void SimControl::Impl::TakeByte(Client &c, char byte) {
  if (byte == '\n') {
    EndLine(c);
    return;
  }
  if (c.overlong) return;
  // One byte beyond the limit is kept for a '\r' before the line end.
  if (c.line.size() > kMaxControlLine) {
    c.overlong = true;
    c.line.clear();
    return;
  }
  c.line.push_back(byte);
}

void SimControl::Impl::EndLine(Client &c) {
  if (!c.line.empty() && c.line.back() == '\r') c.line.pop_back();
  if (c.overlong || c.line.size() > kMaxControlLine) {
    Answer(c, "error line longer than " + std::to_string(kMaxControlLine) + " bytes");
  } else {
    Answer(c, RunControlCommand(simulator, c.line));
  }
  c.line.clear();
  c.overlong = false;
}

void SimControl::Impl::Answer(Client &c, const std::string &answer) {
  c.out.insert(c.out.end(), answer.begin(), answer.end());
  c.out.push_back('\n');
}

SimControl::SimControl(Simulator &simulator) : impl_(std::make_unique<Impl>(simulator)) {}

SimControl::~SimControl() { Stop(); }

bool SimControl::Start(uint16_t port, std::string *error) {
  Impl &s = *impl_;
  if (s.listener.Running()) {
    SetError(error, "the control port already runs");
    return false;
  }
  if (!s.listener.Open("127.0.0.1", port, error)) return false;
  s.listener.Run([&s] { s.Serve(); });
  return true;
}

void SimControl::Stop() { impl_->listener.Stop(); }

uint16_t SimControl::Port() const { return impl_->listener.Port(); }

}  // namespace quotesim

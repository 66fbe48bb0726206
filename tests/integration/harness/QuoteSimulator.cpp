/*
 * Starts zk_quotesim on loopback with port 0 for each server, so free ports are taken, then learns
 * the real ports by reading its log. ControlLink connects lazily to the control port through the
 * WinSock layer. Each successful WSAStartup in Connect is paired with the WSACleanup in Close.
 * Replies are read a byte at a time up to the newline. QuoteSimulator owns the child process and
 * the link, and Stop closes the link before ending the process.
 */
#include "tests/integration/harness/QuoteSimulator.h"

#include <sstream>

#include "platform/net/WinSock.h"

#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Poll.h"

namespace harness {

namespace quotesimulator {

// The port of the log's line "<what> on <address>:<port>", or 0.
int PortOf(const std::string &log, const std::string &what) {
  std::istringstream lines(log);
  std::string line;
  const std::string head = what + " on ";
  while (std::getline(lines, line)) {
    if (line.rfind(head, 0) != 0) continue;
    const size_t colon = line.rfind(':');
    if (colon == std::string::npos) continue;
    return std::atoi(line.c_str() + colon + 1);
  }
  return 0;
}

// True when the socket has something to read (or was closed) within `ms`.
bool Readable(SOCKET s, long long ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Milliseconds are split into seconds and microseconds: 2500 gives 2 s and 500000 µs; 0 makes
  // select return at once.
  timeval wait{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000 * 1000)};
  return select(0, &set, nullptr, nullptr, &wait) > 0;
}

// One line from the socket, without its line end; false when the link
// broke or no whole line came within 10 s.
bool ReadLine(SOCKET s, std::string *line) {
  line->clear();
  // One deadline for the whole line, not per byte, so a reply trickling in slowly still fails
  // after 10 s.
  const long long end = NowMs() + 10000;
  for (;;) {
    const long long left = end - NowMs();
    if (left <= 0 || !Readable(s, left)) return false;
    char c = 0;
    // Reading one byte at a time consumes nothing past the newline, so no part of a later reply is
    // lost.
    if (recv(s, &c, 1, 0) != 1) return false;
    if (c == '\n') break;
    *line += c;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool SendAll(SOCKET s, const std::string &text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // send may take part of the text; the loop resends the rest and fails on an error or zero.
    const int n = send(s, text.data() + sent, static_cast<int>(text.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// True when the peer closed a link that is idle between commands.
bool ClosedByPeer(SOCKET s) {
  if (!Readable(s, 0)) return false;
  char c = 0;
  // Peeking leaves pending data unread; only an orderly close (0) or an error counts as closed.
  return recv(s, &c, 1, MSG_PEEK) <= 0;
}

}  // namespace quotesimulator

QuoteSimulator::~QuoteSimulator() { Stop(); }

bool QuoteSimulator::Start(const SimulatorOptions &options, const std::string &log, std::string *error) {
  // Port 0 for both servers lets the system pick free ports; only loopback is bound.
  std::vector<std::string> args = {"--bind", "127.0.0.1", "--port", "0", "--rt-port", "0"};
  if (!options.date.empty()) args.insert(args.end(), {"--date", options.date});
  if (options.controlPort) args.insert(args.end(), {"--control-port", "0"});
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  process_ = ChildProcess(QuoteSimProgram(), args, "", {}, log);
  std::string missing;
  // The check rereads the log on each try, for up to 30 s, and names what is still missing or that
  // the process ended.
  const std::string waited = PollUntil(30000, [&] {
    if (ReadPorts(options.controlPort, &missing)) return std::string();
    return process_.Ended() ? std::string("the simulator ended") : "the simulator has not said " + missing;
  });
  if (waited.empty()) return true;
  *error = waited + "; its log:\n" + process_.Log();
  return false;
}

bool QuoteSimulator::ReadPorts(bool wantControl, std::string *missing) {
  const std::string log = process_.Log();
  // A port not yet logged reads as 0.
  port_ = quotesimulator::PortOf(log, "listening");
  realtimePort_ = quotesimulator::PortOf(log, "realtime");
  controlPort_ = quotesimulator::PortOf(log, "control");
  // SetPort closes any open link, so the next command connects to the newly read port.
  control_.SetPort(controlPort_);
  *missing = port_ == 0 ? "where it listens" : realtimePort_ == 0 ? "its real-time port" : "its control port";
  // The control port is required only when it was asked for.
  return port_ != 0 && realtimePort_ != 0 && (!wantControl || controlPort_ != 0);
}

void QuoteSimulator::Stop() {
  control_.Close();
  process_.Stop();
}

// WSACleanup runs only when a socket was open, matching the WSAStartup of the Connect that opened
// it.
void ControlLink::Close() {
  if (socket_ == INVALID_SOCKET) return;
  closesocket(socket_);
  socket_ = INVALID_SOCKET;
  WSACleanup();
}

bool ControlLink::Connect() {
  if (socket_ != INVALID_SOCKET) return true;
  // Port 0 means the port is not yet known, and no connection is tried.
  if (port_ == 0) return false;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<USHORT>(port_));
  if (socket_ != INVALID_SOCKET && connect(socket_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return true;
  // Each failure path undoes the WSAStartup exactly once: through Close when a socket exists,
  // directly when socket() failed.
  if (socket_ != INVALID_SOCKET)
    Close();  // with its WSACleanup
  else
    WSACleanup();
  return false;
}

std::string ControlLink::Send(const std::string &command) {
  // A link the peer closed while idle is dropped and reopened; after a failed exchange the link is
  // closed and the command is not resent.
  if (socket_ != INVALID_SOCKET && quotesimulator::ClosedByPeer(socket_)) Close();
  if (!Connect()) return "error: no control link to the simulator";
  std::string reply;
  if (quotesimulator::SendAll(socket_, command + "\n") && quotesimulator::ReadLine(socket_, &reply)) return reply;
  Close();
  return "error: the control link broke on \"" + command + "\"";
}

}  // namespace harness

// A scripted peer on a loopback port for the information client's tests: a
// listener whose connections are served one after the other, on a thread of
// the peer, by a function of the test. The client under test runs its
// blocking calls on the test's own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/FrameHeader.h"
#include "platform/net/WinSock.h"

namespace infotest {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Exactly n bytes, fewer when the connection ends first.
inline Bytes RecvN(SOCKET s, size_t n) {
  Bytes out(n);
  size_t at = 0;
  while (at < n) {
    const int got = recv(s, reinterpret_cast<char *>(out.data()) + at, static_cast<int>(n - at), 0);
    if (got <= 0) break;
    at += static_cast<size_t>(got);
  }
  out.resize(at);
  return out;
}

// Bytes up to and including the first "\r\n\r\n" (or all until the end).
inline std::string RecvUntilBlankLine(SOCKET s) {
  std::string out;
  char c;
  while (out.size() < 65536 && recv(s, &c, 1, 0) == 1) {
    out.push_back(c);
    if (out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0) break;
  }
  return out;
}

inline bool SendBytes(SOCKET s, const Bytes &bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const int n = send(s, reinterpret_cast<const char *>(bytes.data()) + at,
                       static_cast<int>(bytes.size() - at), 0);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}
inline bool SendText(SOCKET s, const std::string &text) { return SendBytes(s, Text(text)); }

// A frame of the wire format.
inline Bytes Frame(uint8_t type, const Bytes &body, uint8_t flags = 0, uint8_t marker = '&') {
  FrameHeader h{marker, type, 1, 0, static_cast<uint16_t>(body.size()), 0, flags, 0};
  Bytes out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// One frame read from the client: its header and body (empty header when
// the connection ended first).
struct ReadFrame {
  FrameHeader header{};
  Bytes body;
  bool complete = false;
};

inline ReadFrame RecvFrame(SOCKET s) {
  ReadFrame f;
  const Bytes head = RecvN(s, sizeof(FrameHeader));
  if (head.size() != sizeof(FrameHeader)) return f;
  std::memcpy(&f.header, head.data(), sizeof f.header);
  f.body = RecvN(s, f.header.length);
  f.complete = f.body.size() == f.header.length;
  return f;
}

class FakePeer {
 public:
  using Serve = std::function<void(SOCKET connection, int index)>;

  // Listens on address (port 0: a free one) and serves every connection with
  // serve, in the order they come; each connection is closed after it.
  explicit FakePeer(Serve serve, const char *address = "127.0.0.1", int port = 0)
      : serve_(std::move(serve)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(address);
    a.sin_port = htons(static_cast<USHORT>(port));
    const BOOL reuse = TRUE;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&reuse),
               sizeof reuse);
    ok_ = bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
          listen(listener_, 8) == 0;
    int length = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &length);
    port_ = ntohs(a.sin_port);
    if (ok_) thread_ = std::thread([this] { Run(); });
  }
  ~FakePeer() {
    closesocket(listener_);
    if (thread_.joinable()) thread_.join();
  }
  FakePeer(const FakePeer &) = delete;
  FakePeer &operator=(const FakePeer &) = delete;

  bool ok() const { return ok_; }
  int port() const { return port_; }
  int connections() const { return connections_.load(); }

 private:
  void Run() {
    for (;;) {
      const SOCKET c = accept(listener_, nullptr, nullptr);
      if (c == INVALID_SOCKET) return;
      const int index = connections_++;
      serve_(c, index);
      closesocket(c);
    }
  }

  Serve serve_;
  SOCKET listener_ = INVALID_SOCKET;
  bool ok_ = false;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace infotest

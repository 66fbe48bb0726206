// A line server on loopback for the password change's tests: takes one
// connection, reads one line and answers `reply` (nothing when empty,
// holding the connection until the server goes). As a tunnel it first
// takes an HTTP CONNECT request (a proxy's or the relay channel's) and
// opens the tunnel before the line.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/kernel/TimeApi.h"
#include "tests/support/LoopbackSockets.h"

namespace socktest {

class LineServer {
 public:
  explicit LineServer(std::string reply, bool tunnel = false) : reply_(std::move(reply)), tunnel_(tunnel) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~LineServer() {
    stop_ = true;
    listener_.Close();
    thread_.join();
  }
  LineServer(const LineServer &) = delete;
  LineServer &operator=(const LineServer &) = delete;

  int port() const { return listener_.port(); }
  std::string received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // The CONNECT request a tunnel took.
  std::string tunnelRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tunnelRequest_;
  }

 private:
  void Serve() {
    SOCKET s = listener_.Accept();
    if (s == INVALID_SOCKET) return;
    if (tunnel_) OpenTunnel(s);
    char c = 0;
    while (recv(s, &c, 1, 0) == 1) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(c);
      }
      if (c == '\n') break;
    }
    if (!reply_.empty()) send(s, reply_.data(), static_cast<int>(reply_.size()), 0);
    while (reply_.empty() && !stop_) Sleep(5);
    closesocket(s);
  }

  void OpenTunnel(SOCKET s) {
    std::string request;
    char c = 0;
    while (request.size() < 4096 && recv(s, &c, 1, 0) == 1) {
      request.push_back(c);
      if (request.size() >= 4 && request.compare(request.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tunnelRequest_ = request;
    }
    const char accepted[] = "HTTP/1.0 200 OK\r\n\r\n";
    send(s, accepted, static_cast<int>(sizeof accepted - 1), 0);
  }

  LoopbackListener listener_;
  std::string reply_;
  bool tunnel_;
  std::string tunnelRequest_;
  mutable std::mutex mutex_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace socktest

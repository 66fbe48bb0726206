// Time servers for the SNTP tests on loopback: a real chronyd started in
// the foreground with a configuration written into a temporary folder (it
// never touches the clock), and a forged server written here whose replies
// the test shapes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/sntp/SntpClient.h"
#include "platform/net/WinSock.h"
#include "tests/integration/PeerProcess.h"
#include "tests/support/TempFolder.h"

namespace sntptest {

using Packet = std::vector<uint8_t>;

// A UDP socket on 127.0.0.1 with an ephemeral port.
inline SOCKET LoopbackUdp(int *port) {
  const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  int length = sizeof a;
  EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr *>(&a), &length), 0);
  *port = ntohs(a.sin_port);
  return s;
}

// A UDP port on 127.0.0.1 that nothing uses right now.
inline int FreeUdpPort() {
  int port = 0;
  closesocket(LoopbackUdp(&port));
  return port;
}

// A believable reply to `request` from a server whose clock is `ahead`
// seconds ahead of ours: leap indicator 0, version 3, mode 4, stratum 2, our
// transmit time echoed, receive and transmit time the server's now.
inline Packet GoodReply(const uint8_t *request, double ahead) {
  Packet reply(48, 0);
  reply[0] = 0x1C;
  reply[1] = 2;
  std::memcpy(&reply[24], request + 40, 8);
  const NtpTimestamp now = NtpTimestamp::AddSeconds(NtpTimestamp::Now(), ahead);
  now.ToNetwork(&reply[32]);
  now.ToNetwork(&reply[40]);
  return reply;
}

// A forged time server on 127.0.0.1. For each request, `answer` gives the
// datagrams to send back, in order; each goes out from the server's own
// port, or from a second socket when `fromOtherPort` is set.
struct ForgedReply {
  Packet bytes;
  bool fromOtherPort = false;
};
using ForgedAnswer = std::function<std::vector<ForgedReply>(const uint8_t *request, int length)>;

class ForgedServer {
 public:
  explicit ForgedServer(ForgedAnswer answer) : answer_(std::move(answer)) {
    socket_ = LoopbackUdp(&port_);
    other_ = LoopbackUdp(&otherPort_);
    const DWORD wait = 50;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&wait),
               sizeof wait);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ForgedServer() {
    stop_ = true;
    thread_.join();
    closesocket(socket_);
    closesocket(other_);
  }
  ForgedServer(const ForgedServer &) = delete;
  ForgedServer &operator=(const ForgedServer &) = delete;

  int port() const { return port_; }
  int requests() const { return requests_; }

 private:
  void Serve() {
    uint8_t request[512];
    while (!stop_) {
      sockaddr_in client{};
      int length = sizeof client;
      const int got = recvfrom(socket_, reinterpret_cast<char *>(request), sizeof request, 0,
                               reinterpret_cast<sockaddr *>(&client), &length);
      if (got <= 0) continue;
      ++requests_;
      if (got < 48) continue;
      for (const ForgedReply &reply : answer_(request, got)) {
        sendto(reply.fromOtherPort ? other_ : socket_,
               reinterpret_cast<const char *>(reply.bytes.data()),
               static_cast<int>(reply.bytes.size()), 0, reinterpret_cast<sockaddr *>(&client),
               sizeof client);
      }
    }
  }

  ForgedAnswer answer_;
  SOCKET socket_ = INVALID_SOCKET;
  SOCKET other_ = INVALID_SOCKET;
  int port_ = 0;
  int otherPort_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// chronyd serving its local clock (stratum 8) on 127.0.0.1 at a free port;
// -x keeps it from touching the system clock. Ended with the object.
class ChronyServer {
 public:
  // Empty when chronyd is not installed.
  static std::string Program() { return integration::FindProgram("chronyd"); }

  // Starts chronyd and waits until it answers a query; false (with the
  // reason) when it does not within about 10 seconds.
  bool Start(std::string *why) {
    port_ = FreeUdpPort();
    const std::string dir = folder_.Host().string();
    const std::string conf = dir + "/chrony.conf";
    WriteHostFile(conf, "port " + std::to_string(port_) +
                            "\n"
                            "bindaddress 127.0.0.1\n"
                            "allow 127.0.0.1\n"
                            "local stratum 8\n"
                            "cmdport 0\n"
                            "bindcmdaddress /\n"
                            "driftfile " +
                            dir +
                            "/chrony.drift\n"
                            "pidfile " +
                            dir + "/chronyd.pid\n");
    std::vector<std::string> args = {"-d", "-x", "-f", conf};
    if (geteuid() != 0) args.push_back("-U");  // no root: no privileges to drop
    process_ = std::make_unique<integration::PeerProcess>(Program(), args, dir + "/chronyd.log");
    SntpClient client;
    client.timeout = 300;
    SntpResult result;
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (client.Query("127.0.0.1", port_, &result)) return true;
      Sleep(200);
    }
    *why = "chronyd did not answer; its log:\n" + process_->Log();
    return false;
  }

  int port() const { return port_; }

 private:
  TempFolder folder_{"zk_chrony"};
  std::unique_ptr<integration::PeerProcess> process_;  // ended before the folder goes
  int port_ = 0;
};

}  // namespace sntptest

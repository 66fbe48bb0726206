// Shared pieces of the login-download tests: a scripted information server
// on loopback that answers every request frame through a function of the
// test and records what it was asked, a blocking client connected to it,
// builders of reply packets, and a fixture with a program tree.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/Profile.h"
#include "tests/net/info/FakePeer.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"

namespace dltest {

using infotest::Bytes;
using infotest::ReadFrame;

inline void PutU8(Bytes &b, uint8_t v) { b.push_back(v); }
inline void PutU16(Bytes &b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutBytes(Bytes &b, const void *data, size_t n) {
  const auto *p = static_cast<const uint8_t *>(data);
  b.insert(b.end(), p, p + n);
}
// text zero-filled to a field of `field` bytes (cut when longer).
inline void PutText(Bytes &b, const std::string &text, size_t field) {
  Bytes f(field, 0);
  std::memcpy(f.data(), text.data(), std::min(text.size(), field));
  b.insert(b.end(), f.begin(), f.end());
}
inline uint16_t GetU16(const Bytes &b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
inline uint32_t GetU32(const Bytes &b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline std::string GetText(const Bytes &b, size_t at, size_t field) {
  const char *p = reinterpret_cast<const char *>(b.data() + at);
  return std::string(p, strnlen(p, field));
}
inline std::string AsString(const Bytes &b) { return std::string(b.begin(), b.end()); }
inline Bytes AsBytes(const std::string &s) { return Bytes(s.begin(), s.end()); }
template <class T>
Bytes RecordBytes(const T &record) {
  Bytes b(sizeof record);
  std::memcpy(b.data(), &record, sizeof record);
  return b;
}

// One packet of a reply: packet `index` of `count`.
inline Bytes Packet(uint8_t type, const Bytes &body, uint8_t count = 1, uint8_t index = 0) {
  FrameHeader h{'&', type, count, index, static_cast<uint16_t>(body.size()), 0, 0, 0};
  Bytes out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A reply of several packets, one per body.
inline Bytes Reply(uint8_t type, const std::vector<Bytes> &bodies) {
  Bytes out;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const Bytes p =
        Packet(type, bodies[i], static_cast<uint8_t>(bodies.size()), static_cast<uint8_t>(i));
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// `data` cut into packet bodies of at most `chunk` bytes (one empty body for
// empty data).
inline std::vector<Bytes> Cut(const Bytes &data, size_t chunk) {
  std::vector<Bytes> parts;
  for (size_t at = 0; at < data.size(); at += chunk) {
    parts.emplace_back(data.begin() + at, data.begin() + std::min(data.size(), at + chunk));
  }
  if (parts.empty()) parts.emplace_back();
  return parts;
}

// A server notice (reply type 2) with a code and a text.
inline Bytes Notice(const std::string &text, uint8_t code = 20) {
  Bytes body = {0, 0, code};
  body.insert(body.end(), text.begin(), text.end());
  body.push_back(0);
  return Packet(2, body);
}

// One request the server received: frame type and body.
struct Request {
  uint8_t type;
  Bytes body;
};

// The information server of a test: every complete request frame is
// recorded and answered with the bytes `answer` returns (nothing: no
// answer). An answer made with ThenClose is sent and the connection closed
// after it; CloseConnection() closes it without an answer.
class ScriptedServer {
 public:
  using Answer = std::function<Bytes(const Request &request)>;

  explicit ScriptedServer(Answer answer)
      : answer_(std::move(answer)), peer_([this](SOCKET s, int) { Serve(s); }) {}

  bool ok() const { return peer_.ok(); }
  int port() const { return peer_.port(); }
  std::vector<Request> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The requests of one frame type.
  std::vector<Bytes> bodies(uint8_t type) const {
    std::vector<Bytes> out;
    for (const Request &r : requests()) {
      if (r.type == type) out.push_back(r.body);
    }
    return out;
  }
  std::vector<uint8_t> types() const {
    std::vector<uint8_t> out;
    for (const Request &r : requests()) out.push_back(r.type);
    return out;
  }

  static Bytes ThenClose(Bytes reply) {
    reply.insert(reply.end(), std::begin(kCloseMark), std::end(kCloseMark));
    return reply;
  }
  static Bytes CloseConnection() { return ThenClose({}); }

 private:
  static constexpr uint8_t kCloseMark[8] = {0xDE, 0xAD, 'c', 'l', 'o', 's', 'e', 0xFF};

  void Serve(SOCKET s) {
    for (;;) {
      const ReadFrame f = infotest::RecvFrame(s);
      if (!f.complete) return;
      const Request request{f.header.type, f.body};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      Bytes reply = answer_(request);
      const bool close =
          reply.size() >= sizeof kCloseMark &&
          std::equal(std::begin(kCloseMark), std::end(kCloseMark), reply.end() - sizeof kCloseMark);
      if (close) reply.resize(reply.size() - sizeof kCloseMark);
      if (!reply.empty() && !infotest::SendBytes(s, reply)) return;
      if (close) return;
    }
  }

  Answer answer_;
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  infotest::FakePeer peer_;  // last: its thread uses the members above
};

// A client in blocking mode connected to the server (no login: the server
// of these tests answers downloads only).
inline std::unique_ptr<TNormalClnt> ConnectClient(const ScriptedServer &server) {
  auto client = std::make_unique<TNormalClnt>(nullptr);
  EXPECT_TRUE(client->Create(SOCK_STREAM, 0, AF_INET));
  EXPECT_TRUE(client->Connect("127.0.0.1", server.port(), nullptr));
  return client;
}

// UTC seconds of a YYYYMMDDHH date.
inline time_t UtcOfDate(uint32_t date) {
  struct tm t {};
  t.tm_year = static_cast<int>(date / 1000000) - 1900;
  t.tm_mon = static_cast<int>(date / 10000 % 100) - 1;
  t.tm_mday = static_cast<int>(date / 100 % 100);
  t.tm_hour = static_cast<int>(date % 100);
  return timegm(&t);
}

inline time_t LastWriteTime(const std::filesystem::path &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

inline void SetLastWriteTime(const std::filesystem::path &path, time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A program tree (current folder Zenk/bin), sockets and the socket window
// for posted messages, the user folder, empty market tables and hooks.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    window_ = SocketWindow->GetHandle();
    socktest::DiscardQueue();
    SetUserFolder("..\\..\\ZenkUser\\");
    GetMarketLoadHooks() = MarketLoadHooks{};
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    ClearMarketTables();
  }
  void TearDown() override {
    ClearMarketTables();
    GetMarketLoadHooks() = MarketLoadHooks{};
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    socktest::DiscardQueue();
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  // The lParams of the posted messages `message` to the test's window.
  std::vector<LPARAM> Posted(UINT message) const {
    std::vector<LPARAM> l;
    MSG msg;
    while (PeekMessageA(&msg, window_, message, message, PM_REMOVE)) l.push_back(msg.lParam);
    return l;
  }

  void SetSetting(const std::string &key, int value) const {
    WritePrivateProfileStringA("Parameter", key.c_str(), std::to_string(value).c_str(), "..\\cfg\\Setting.ini");
  }

  ProgramTree tree_;
  HWND window_ = nullptr;
};

}  // namespace dltest

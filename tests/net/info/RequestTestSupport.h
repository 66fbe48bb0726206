// The fixture of the request tests: the standard test markets loaded, an
// information client connected over loopback to a socket the test reads
// (the server's end), the client installed as the process-wide client with
// every market right, an empty request ring, a main window that records the
// 2624 notices sent to it, and a tick clock the test moves.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/blocks/BlockGroup.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Window.h"
#include "tests/market/store/StoreTree.h"
#include "tests/net/info/FakePeer.h"
#include "tests/support/LoopbackSockets.h"

namespace requesttest {

using infotest::Bytes;
using infotest::ReadFrame;

// Little-endian body builder for the expected bytes.
class Expect {
 public:
  Expect &U8(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  Expect &U16(uint16_t v) {
    for (int i = 0; i < 2; ++i) b_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Expect &U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // text, then zeros to `field` bytes.
  Expect &Text(const std::string &text, size_t field) {
    Bytes f(field, 0);
    std::memcpy(f.data(), text.data(), std::min(text.size(), field));
    b_.insert(b_.end(), f.begin(), f.end());
    return *this;
  }
  Expect &Zeros(size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  const Bytes &bytes() const { return b_; }

 private:
  Bytes b_;
};

// The 2624 notices the main window received (sent, so the payload is copied
// while the call lasts).
struct Notice {
  WPARAM wParam;
  HistoryTrendDayNotice day;
};
inline std::vector<Notice> &Notices() {
  static std::vector<Notice> notices;
  return notices;
}

inline LRESULT RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgInfoReply) {
    Notice n{wParam, {}};
    std::memcpy(&n.day, reinterpret_cast<const void *>(lParam), sizeof n.day);
    Notices().push_back(n);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A slot of a kind for an instrument of the standard markets.
inline RequestSlot Slot(uint8_t kind, uint16_t market, const char *code, uintptr_t window = 0) {
  RequestSlot s{};
  s.kind = kind;
  s.market = market;
  std::memcpy(s.code, code, std::min(std::strlen(code), sizeof s.code - 1));
  s.replyWindow = reinterpret_cast<HWND>(window);
  return s;
}

inline FrameHeader Header(uint8_t type) {
  FrameHeader h{};
  h.marker = '&';
  h.type = type;
  h.packetCount = 1;
  return h;
}

class RequestTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    SetUserFolder("..\\..\\ZenkUser\\");
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingWindowProc;
    wc.lpszClassName = "RequestTestMain";
    RegisterClassA(&wc);
    mainWindow = CreateWindowExA(0, "RequestTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(mainWindow, nullptr);
    Notices().clear();
    SetTickCountBiasForTesting(0);
    ResetRequestQueue();

    listener = std::make_unique<socktest::LoopbackListener>();
    client = std::make_unique<TNormalClnt>(mainWindow);
    ASSERT_TRUE(client->Create(SOCK_STREAM, 0, AF_INET));
    ASSERT_TRUE(client->Connect("127.0.0.1", listener->port(), nullptr));
    peer = listener->Accept();
    ASSERT_NE(peer, INVALID_SOCKET);
    NormalClient = client.get();
    // Every kind of every test market (the client's constructor cleared the
    // table).
    for (size_t m = 0; m < markets.size(); ++m) {
      MarketRights[m].marketCode = markets[m].code;
      MarketRights[m].kindMask = 0xFFFFFFFF;
    }
  }

  void TearDown() override {
    ResetRequestQueue();
    NormalClient = nullptr;
    client.reset();
    if (peer != INVALID_SOCKET) closesocket(peer);
    listener.reset();
    socktest::DiscardQueue();
    DestroyWindow(mainWindow);
    SetTickCountBiasForTesting(0);
    std::memset(MarketRights, 0, sizeof MarketRights);
    ClearBlocks(true);
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
    StoreTest::TearDown();
  }

  // The frames the client sent since the last call: a heartbeat is sent
  // after them and everything before it is read.
  std::vector<ReadFrame> Sent() {
    std::vector<ReadFrame> frames;
    if (!client->SendHeartbeat()) return frames;
    for (;;) {
      ReadFrame f = infotest::RecvFrame(peer);
      if (!f.complete || f.header.type == 1) break;
      frames.push_back(std::move(f));
    }
    return frames;
  }

  // Moves the tick clock forward.
  void Advance(DWORD ms) {
    bias += ms;
    SetTickCountBiasForTesting(bias);
  }

  HWND mainWindow = nullptr;
  std::unique_ptr<socktest::LoopbackListener> listener;
  std::unique_ptr<TNormalClnt> client;
  SOCKET peer = INVALID_SOCKET;
  DWORD bias = 0;
};

}  // namespace requesttest

// Helpers of the quote-table sort tests: blocks of their own (not in the
// block table), ranking records as the information client writes them, and
// an information client connected over loopback so that ranking requests
// reach the request ring.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "market/store/STKPTR.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "platform/user/Window.h"
#include "tests/support/LoopbackSockets.h"

namespace reportsorttest {

// A block with members over (market, index) pairs, positions 0, 1, ...
struct OwnBlock {
  std::vector<BLKSTKPTR> members;
  BlockRecord record{};

  OwnBlock(uint8_t blockKind, const std::vector<std::pair<int, int>> &instruments) {
    for (size_t i = 0; i < instruments.size(); ++i) {
      BLKSTKPTR m{};
      m.market = static_cast<uint16_t>(instruments[i].first);
      m.index = static_cast<uint16_t>(instruments[i].second);
      m.kind = STKPTR(static_cast<uint8_t>(m.market), m.index).kind;
      m.position = static_cast<uint16_t>(i);
      members.push_back(m);
    }
    std::strcpy(record.name, "own");
    record.blockId = 900;
    record.inUse = 1;
    record.blockKind = blockKind;
    record.count = static_cast<uint16_t>(members.size());
    record.members = members.data();
  }
};

// Little-endian ranking records.
class RecordBytes {
 public:
  RecordBytes &Ref(int16_t marketCode, uint16_t index) {
    Put(marketCode);
    return Put(index);
  }
  RecordBytes &I32(int32_t v) { return Put(v); }
  RecordBytes &F64(double v) { return Put(v); }
  // Only the first n bytes of the next value (a record cut short).
  RecordBytes &Partial(size_t n) {
    bytes_.append(n, '\x01');
    return *this;
  }
  const std::string &str() const { return bytes_; }

 private:
  template <typename T>
  RecordBytes &Put(T v) {
    bytes_.append(reinterpret_cast<const char *>(&v), sizeof v);
    return *this;
  }
  std::string bytes_;
};

inline LRESULT SortTestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The process-wide information client, connected to a listener nobody
// answers from, for the time the object lives.
class LoopbackInfoClient {
 public:
  void Start() {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    WNDCLASSA wc{};
    wc.lpfnWndProc = SortTestWindowProc;
    wc.lpszClassName = "ReportSortTestMain";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "ReportSortTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ResetRequestQueue();
    listener_ = std::make_unique<socktest::LoopbackListener>();
    client_ = std::make_unique<TNormalClnt>(window_);
    ASSERT_TRUE(client_->Create(SOCK_STREAM, 0, AF_INET));
    ASSERT_TRUE(client_->Connect("127.0.0.1", listener_->port(), nullptr));
    peer_ = listener_->Accept();
    ASSERT_NE(peer_, INVALID_SOCKET);
    NormalClient = client_.get();
  }
  ~LoopbackInfoClient() {
    ResetRequestQueue();
    NormalClient = nullptr;
    client_.reset();
    if (peer_ != INVALID_SOCKET) closesocket(peer_);
    listener_.reset();
    socktest::DiscardQueue();
    if (window_ != nullptr) DestroyWindow(window_);
    WSACleanup();
  }

  // The ranking slots in the ring, sent or waiting.
  static std::vector<RequestSlot> RankingSlots() {
    std::vector<RequestSlot> found;
    for (const RequestSlot &s : RequestQueue.slots) {
      if (s.kind == kRequestRanking) found.push_back(s);
    }
    return found;
  }

 private:
  HWND window_ = nullptr;
  std::unique_ptr<socktest::LoopbackListener> listener_;
  std::unique_ptr<TNormalClnt> client_;
  SOCKET peer_ = INVALID_SOCKET;
};

}  // namespace reportsorttest

// A fixture for the reply dispatcher: the standard test markets loaded in a
// throw-away program tree, a client without a socket whose main window is a
// hidden window of the test thread, rights for every market, and helpers to
// build reply bodies, feed them to DispatchReply and read what was posted.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/market/store/StoreTree.h"

namespace replytest {

using Bytes = std::vector<uint8_t>;

template <class T>
void Put(Bytes &b, T v) {
  const auto *p = reinterpret_cast<const uint8_t *>(&v);
  b.insert(b.end(), p, p + sizeof v);
}
inline void PutBytes(Bytes &b, const void *data, size_t n) {
  const auto *p = static_cast<const uint8_t *>(data);
  b.insert(b.end(), p, p + n);
}
// A code field of 21 bytes, zero-filled.
inline void PutCode(Bytes &b, const std::string &code) {
  char field[kCodeSize] = {};
  std::memcpy(field, code.data(), std::min(code.size(), sizeof field));
  PutBytes(b, field, sizeof field);
}
// A field of a packed record by value (never a reference to it).
template <class T>
T V(T v) {
  return v;
}
template <class T>
T At(const std::string &bytes, size_t offset) {
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// Every file below a host folder (relative paths), links included.
inline std::set<std::string> FilesBelow(const std::filesystem::path &root) {
  std::set<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    files.insert(std::filesystem::relative(it->path(), root).string());
  }
  return files;
}

// A whole stand-in for the main window's panes: each answer is scripted
// (unscripted: no pane, nothing redrawn).
struct ScriptedReplyPanes : InfoReplyPanes {
  HWND FindRankingPane(HWND viewKey) override { return findRankingPane ? findRankingPane(viewKey) : nullptr; }
  void RedrawQuickChangeColumn(HWND viewKey) override {
    if (redrawQuickChangeColumn) redrawQuickChangeColumn(viewKey);
  }
  std::function<HWND(HWND)> findRankingPane;
  std::function<void(HWND)> redrawQuickChangeColumn;
};

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Market indexes of the standard markets.
constexpr int kSH = 0;    // 1000, type 0, no mapped codes
constexpr int kSHFE = 1;  // 2200, type 1, mapped codes
constexpr int kKIND = 3;  // 4000, type 0, bond-value kinds

class ReplyTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    SetUserFolder("..\\..\\ZenkUser\\");
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ReplyTest::Proc;
    wc.lpszClassName = "ReplyTestMain";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "ReplyTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    Drain();
    client = std::make_unique<TNormalClnt>(window);
    for (int m = 0; m < 4; ++m) {
      MarketRights[m].marketCode = markets[m].code;
      MarketRights[m].kindMask = 0xFFFFFFFFu;
    }
    ResetRequestQueue();
    sent.clear();
    // A trading morning in every market.
    DateTimeRecord now{};
    now.Set(2015, 9, 1, 10, 30, 0);
    for (int m = 0; m < 4; ++m) GetMarketData(m)->SetMarketTime(now);
    CurrentStamp = PackedMinuteStamp::Make(2015, 9, 1, 2, 30);
  }

  void TearDown() override {
    ResetRequestQueue();
    client.reset();
    std::memset(MarketRights, 0, sizeof MarketRights);
    Drain();
    if (window != nullptr) DestroyWindow(window);
    window = nullptr;
    RemovePrivateTempFolder();
    SetInfoReplyPanes(nullptr);
    SetUserFolder(nullptr);
    StoreTest::TearDown();
  }

  // One frame of the given type and packet position.
  int Dispatch(uint8_t type, const Bytes &body, uint8_t index = 0, uint8_t count = 1) {
    FrameHeader h{};
    h.marker = '&';
    h.type = type;
    h.packetCount = count;
    h.packetIndex = index;
    h.length = static_cast<uint16_t>(body.size());
    return client->DispatchReply(h, body.data(), static_cast<int>(body.size()));
  }

  // The messages posted to the main window since the last call.
  std::vector<Message> Drain() {
    std::vector<Message> got;
    MSG msg;
    while (window != nullptr && PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      got.push_back({msg.message, msg.wParam, msg.lParam});
    }
    return got;
  }

  // An outstanding request of the kind for an instrument.
  static void Outstanding(uint8_t kind, uint16_t market, const char *code,
                          HWND replyWindow = nullptr) {
    RequestSlot slot{};
    slot.kind = kind;
    slot.market = market;
    std::strncpy(slot.code, code, sizeof slot.code - 1);
    slot.replyWindow = replyWindow;
    QueueRequest(slot);
  }

  // Host path of a file in a market's data folder ("min1/cu1509.m12").
  std::filesystem::path DataFile(int market, const std::string &relative) const {
    return tree.Path("Zenk/data/" + MarketFolderName(markets[market]) + "/" + relative);
  }
  std::string ReadData(int market, const std::string &relative) const {
    return ReadHostFile(DataFile(market, relative));
  }

  uint32_t Instrument(int market, const char *code) const {
    return STKPTR(GetMarketData(market)->FindByCode(code)).ToInt();
  }

  // History-trend notices sent (not posted) to the main window.
  struct SentNotice {
    WPARAM wParam;
    HistoryTrendDayNotice notice;
  };
  static inline std::vector<SentNotice> sent;

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgInfoReply && lParam != 0 && (wParam >> 16) == kHistoryTrendReplyType) {
      HistoryTrendDayNotice notice;
      std::memcpy(&notice, reinterpret_cast<const void *>(lParam), sizeof notice);
      sent.push_back({wParam, notice});
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  HWND window = nullptr;
  std::unique_ptr<TNormalClnt> client;
};

inline WPARAM ReplyW(uint32_t type, uint32_t low) { return static_cast<WPARAM>(type << 16 | low); }

}  // namespace replytest

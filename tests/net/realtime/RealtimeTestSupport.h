// The fixture of the real-time client's tests: the standard test markets
// loaded in a throw-away program tree (every market trading, its clock at
// 2015-09-01 10:30:00), a main window of the test thread that records every
// quote notice sent to it (the ring slot is read while the sender waits),
// and a client without a socket whose pushes the test feeds to
// ParseRecords. Builders for the sub-records as the server sends them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteMerge.h"
#include "market/store/STKPTR.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "net/realtime/QuoteNoticeRing.h"
#include "net/realtime/RealDataClnt.h"
#include "net/realtime/RealtimeHooks.h"
#include "net/realtime/RealtimeRecords.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/market/store/StoreTree.h"

namespace rttest {

using Bytes = std::vector<uint8_t>;

template <class T>
void Put(Bytes &b, T v) {
  const auto *p = reinterpret_cast<const uint8_t *>(&v);
  b.insert(b.end(), p, p + sizeof v);
}
// A code field of 21 bytes, zero-filled (cut to 21 bytes without a NUL when
// longer).
inline void PutCode(Bytes &b, const std::string &code) {
  char field[kCodeSize] = {};
  std::memcpy(field, code.data(), std::min(code.size(), sizeof field));
  b.insert(b.end(), field, field + sizeof field);
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// A field of a packed record by value (never a reference to it).
template <class T>
T V(T v) {
  return v;
}

// One sub-record: the word, then the body; `declared` overrides the length
// the word announces.
inline Bytes Sub(uint8_t kind, const Bytes &body, int declared = -1) {
  Bytes b;
  Put<uint16_t>(b, SubRecordWord(kind, declared >= 0 ? declared : static_cast<int>(body.size())));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// A quote record of kinds 1-6 as fields.
struct Quote {
  int16_t market = 1000;
  uint32_t time = 103005;
  int32_t high = 0;
  int32_t low = 0;
  int32_t last = 0;
  int32_t settle = 0;
  double volume = 0;
  uint32_t openInt = 0;
  double amount = 0;
  float curVolume = 0;
  std::string code = "600000";
  int32_t avgPrice = 0;
  QuoteLevel bids[10] = {};
  QuoteLevel asks[10] = {};
};

// The body of kind 1-4 (levels 1, 5, 10, 3) or, with settle, 5-6.
inline Bytes QuoteBody(const Quote &q, int levels, bool settle) {
  Bytes b;
  Put(b, q.market);
  Put(b, q.time);
  Put(b, q.high);
  Put(b, q.low);
  Put(b, q.last);
  if (settle) Put(b, q.settle);
  Put(b, q.volume);
  Put(b, q.openInt);
  Put(b, q.amount);
  Put(b, q.curVolume);
  PutCode(b, q.code);
  Put(b, q.avgPrice);
  for (int i = 0; i < levels; ++i) Put(b, q.bids[i]);
  for (int i = 0; i < levels; ++i) Put(b, q.asks[i]);
  return b;
}

// Kind and level count of each quote layout.
struct QuoteKind {
  uint8_t kind;
  int levels;
  bool settle;
  size_t size;
};
inline const QuoteKind kQuoteKinds[] = {
    {kRecQuote1, 1, false, 83},        {kRecQuote5, 5, false, 147}, {kRecQuote10, 10, false, 227},
    {kRecQuote3, 3, false, 115},       {kRecSettleQuote1, 1, true, 87},
    {kRecSettleQuote5, 5, true, 151},
};

inline Bytes QuoteSub(const Quote &q, const QuoteKind &k) { return Sub(k.kind, QuoteBody(q, k.levels, k.settle)); }
// Kind 1.
inline Bytes Quote1(const Quote &q) { return QuoteSub(q, kQuoteKinds[0]); }

// Kind 10.
struct IndexQuote {
  int16_t market = 1000;
  uint32_t time = 103005;
  int32_t high = 0;
  int32_t low = 0;
  int32_t last = 0;
  double volume = 0;
  double amount = 0;
  int16_t counters[3] = {};
  std::string code = "000001";
};
inline Bytes IndexBody(const IndexQuote &q) {
  Bytes b;
  Put(b, q.market);
  Put(b, q.time);
  Put(b, q.high);
  Put(b, q.low);
  Put(b, q.last);
  Put(b, q.volume);
  Put(b, q.amount);
  b.insert(b.end(), 6, 0xEE);
  for (int16_t c : q.counters) Put(b, c);
  b.insert(b.end(), 4, 0xEE);
  PutCode(b, q.code);
  return b;
}

// Kind 11: preClose .. limitDown, then avgVolume.
inline Bytes StaticBody(int16_t market, const std::string &code, const int32_t (&head)[8], double avgVolume) {
  Bytes b;
  Put(b, market);
  for (int32_t v : head) Put(b, v);
  PutCode(b, code);
  Put(b, avgVolume);
  return b;
}

// Kind 12.
inline Bytes OptionBody(int16_t market, const std::string &code,
                        const std::vector<std::pair<uint16_t, double>> &items) {
  Bytes b;
  Put(b, market);
  PutCode(b, code);
  for (const auto &[id, value] : items) {
    Put(b, id);
    Put(b, value);
  }
  return b;
}

inline Bytes MarketTimeBody(int16_t market, uint32_t date, uint32_t time) {
  Bytes b;
  Put(b, market);
  Put(b, date);
  Put(b, time);
  return b;
}
inline Bytes MarketStateBody(int16_t market, uint8_t state, uint32_t date, uint32_t time) {
  Bytes b;
  Put(b, market);
  Put(b, state);
  Put(b, date);
  Put(b, time);
  return b;
}

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message &) const = default;
};

// A quote notice as the main window saw it while it was sent.
struct Notice {
  WPARAM wParam;
  const ZKMSGPKG *slot;
  ZKMSGPKG content;
};

inline std::vector<Notice> &Notices() {
  static std::vector<Notice> notices;
  return notices;
}

inline LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgDataEvent && (wParam == kDataQuote || wParam == kDataStaticPart)) {
    const auto *slot = reinterpret_cast<const ZKMSGPKG *>(lParam);
    Notices().push_back({wParam, slot, *slot});
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Market indexes and codes of the standard markets.
constexpr int kSH = 0;    // 1000: kind 0 index (type 10), kind 1 shares (type 1)
constexpr int kSHFE = 1;  // 2200: kind 0 futures (100), kind 1 options (110)

class RealtimeTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    SetUserFolder("..\\..\\ZenkUser\\");
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainWindowProc;
    wc.lpszClassName = "RealtimeTestMain";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "RealtimeTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Drain();
    Notices().clear();
    QuoteNoticeNext = 0;
    SessionId = 0x5E55104D;
    DateTimeRecord now{};
    now.Set(2015, 9, 1, 10, 30, 0);
    for (int m = 0; m < GetMarketCount(); ++m) {
      GetMarketData(m)->SetMarketTime(now);
      GetMarketData(m)->marketState = kMarketTrading;
      GetMarketData(m)->nameTableChanged = 0;
    }
    CurrentStamp = PackedMinuteStamp::Make(2015, 9, 1, 2, 30);
    client = std::make_unique<TRealDataClnt>(window);
    client->header.type = kRtPushType;
  }

  void TearDown() override {
    client.reset();
    Drain();
    Notices().clear();
    SetRealtimeOptionSink(nullptr);
    if (window != nullptr) DestroyWindow(window);
    window = nullptr;
    SessionId = 0;
    SetUserFolder(nullptr);
    StoreTest::TearDown();
  }

  // One push frame's body.
  int Push(const Bytes &body, uint8_t type = kRtPushType) {
    client->header.type = type;
    return client->ParseRecords(body.data(), static_cast<int>(body.size()));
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

  static TMarketData &Store(int market) { return *GetMarketData(market); }
  static uint32_t Index(int market, const char *code) {
    return static_cast<uint32_t>(GetMarketData(market)->FindIndexByCode(code));
  }
  static StkQuoteRecord &Q(int market, const char *code) {
    return GetMarketData(market)->quotes[Index(market, code)];
  }
  static RecentTradesRecord &R(int market, const char *code) {
    return GetMarketData(market)->recentTrades[Index(market, code)];
  }
  static STKPTR Handle(int market, const char *code) { return STKPTR(GetMarketData(market)->FindByCode(code)); }

  HWND window = nullptr;
  std::unique_ptr<TRealDataClnt> client;
};

}  // namespace rttest

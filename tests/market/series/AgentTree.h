// The series-agent tests: the futures market of the history file tests
// (cu1509 at market 1, index 1; kind 0 with sessions 09:00-10:15,
// 10:30-11:30 and 13:30-15:00, 225 minutes) at 10:30 on Tuesday
// 2015-05-12, trading; request hooks that record every request; real hidden
// windows that record the 2559 notices they are sent; writers of the tick
// and trend files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "market/series/DataAgent.h"
#include "market/series/HistoryFiles.h"
#include "market/series/SeriesHooks.h"
#include "tests/market/series/SeriesTree.h"
#include "tests/platform/user/UserTestSupport.h"

namespace agenttest {

using seriestest::At;
using seriestest::Day;
using seriestest::kCopper;
using seriestest::kFutures;
using seriestest::Raw;

inline TickRecord Tick(int h, int m, int s, int32_t price, double volume, uint8_t direction, float second = 0) {
  TickRecord t;
  std::memset(static_cast<void *>(&t), 0, sizeof t);
  t.time = PackedSecondStamp::Make(5, 12, static_cast<uint32_t>(h), static_cast<uint32_t>(m), static_cast<uint32_t>(s));
  t.price = price;
  t.volume = volume;
  t.direction = direction;
  t.secondQuantity = second;
  return t;
}

inline TrendPoint Point(int32_t price, double volume, double amount, int32_t open = 0, int32_t high = 0,
                        int32_t low = 0, int32_t avg = 0) {
  TrendPoint p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  p.price = price;
  p.volume = volume;
  p.amount = amount;
  p.open = open;
  p.high = high;
  p.low = low;
  p.avgPrice = avg;
  return p;
}

// One 2559 notice as a window saw it.
struct Notice {
  WPARAM progress;
  LPARAM agent;
  friend bool operator==(const Notice &a, const Notice &b) { return a.progress == b.progress && a.agent == b.agent; }
};

inline std::ostream &operator<<(std::ostream &os, const Notice &n) {
  return os << "{" << n.progress << ", " << n.agent << "}";
}

class AgentTest : public seriestest::SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    FreeDataAgents();
    GetSeriesAgentHooks() = SeriesAgentHooks{};
    MaxDataRecords = 2000;
    store->ComputeTradeDate();
    copper = STKPTR(kFutures, kCopper);  // resolved against the loaded tables
    ScriptedSeriesRequests &hooks = *seriesRequests;
    // The hook reads clientExists at each call, so a test can switch the information client off or
    // on between steps; it starts as true.
    hooks.infoClientExists = [this] { return clientExists; };
    // Each request hook only appends one line of space-separated numbers, such as "trend 1 1 7",
    // so tests can compare the requests made, in order, as strings.
    hooks.requestRecentTicks = [this](int32_t market, int32_t index, int32_t count, uint32_t request) {
      requests.push_back("recent " + std::to_string(market) + " " + std::to_string(index) + " " +
                         std::to_string(count) + " " + std::to_string(request));
    };
    hooks.requestTicks = [this](int32_t market, int32_t index, uint32_t request) {
      requests.push_back("ticks " + std::to_string(market) + " " + std::to_string(index) + " " +
                         std::to_string(request));
    };
    hooks.requestTrend = [this](int32_t market, int32_t index, uint32_t request) {
      requests.push_back("trend " + std::to_string(market) + " " + std::to_string(index) + " " +
                         std::to_string(request));
    };
    hooks.requestKLine = [this](int32_t market, int32_t index, int32_t force, int32_t cycle, int32_t minutes,
                                int32_t backfill, uint32_t request) {
      requests.push_back("kline " + std::to_string(market) + " " + std::to_string(index) + " " +
                         std::to_string(force) + " " + std::to_string(cycle) + " " + std::to_string(minutes) + " " +
                         std::to_string(backfill) + " " + std::to_string(request));
    };
  }

  // Agents are freed before the windows are destroyed, and the queue is drained before the hooks
  // are reset, so no agent outlives its window and no notice stays pending for the next test.
  void TearDown() override {
    FreeDataAgents();
    for (HWND w : windows_) {
      DestroyWindow(w);
    }
    DrainQueue();
    GetSeriesAgentHooks() = SeriesAgentHooks{};
    SeriesTest::TearDown();
  }

  // A hidden window that records the 2559 notices it is sent; on (may be
  // empty) runs inside its handler.
  HWND NewWindow(std::function<void(HWND, WPARAM, LPARAM)> on = {}) {
    // A std::list keeps each TestWindow at a fixed address as more are added, which matters
    // because MakeWindow is given a pointer to it.
    TestWindow &tw = testWindows_.emplace_back();
    tw.log = &log_;
    // The user callback is copied into the handler and runs only for the series-agent message; the
    // handler returns no result for any message.
    tw.on = [on](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (m == kMsgSeriesAgent && on) {
        on(h, w, l);
      }
      return std::nullopt;
    };
    HWND h = MakeWindow(&tw);
    EXPECT_NE(h, nullptr);
    windows_.push_back(h);
    return h;
  }

  // The notices come back in the order the shared log recorded them, filtered to one window;
  // ClearNotices empties the log for all windows at once.
  std::vector<Notice> Notices(HWND h) const {
    std::vector<Notice> out;
    for (const Event &e : log_.Events()) {
      if (e.hwnd == h && e.message == kMsgSeriesAgent) {
        out.push_back({e.wParam, e.lParam});
      }
    }
    return out;
  }
  void ClearNotices() { log_.Clear(); }

  // A real window handle is passed as the integer subscriber argument of AttachDataAgent.
  static intptr_t Sub(HWND h) { return reinterpret_cast<intptr_t>(h); }
  // A window handle that is only kept, never sent to.
  static intptr_t FakeWindow(int n) { return 0x7000 + n; }

  // This is copper's quote record in the store; Trade and tests write its fields before agents are
  // built or notified.
  StkQuoteRecord &Quote() const { return store->quotes[kCopper]; }

  // The day's tick file: header of today 09:00, the ticks.
  void WriteTicks(const std::vector<TickRecord> &ticks, const char *name = "cu1509.tk1") const {
    // The announced count is the number of ticks, and the file is the raw header followed by the
    // raw tick bytes.
    TickFileHeader h{};
    h.created = At(2015, 5, 12, 9, 0);
    h.announced = static_cast<int32_t>(ticks.size());
    tree.Write(File("tick", name), Raw(h) + storetest::Bytes(ticks));
  }

  // Today's trend file: header of today 10:29 with the given day values.
  void WriteTrend(const std::vector<TrendPoint> &points, const TrendHeader *header = nullptr) const {
    // A given header replaces all the default day values, but its time is always overwritten with
    // 10:29.
    TrendHeader h;
    std::memset(static_cast<void *>(&h), 0, sizeof h);
    if (header != nullptr) {
      h = *header;
    } else {
      h.prevClose = 990;
      h.prevSettle = 1000;
      h.prevOpenInt = 500;
      h.secondSideVolume = 7;
      h.firstSideVolume = 9;
      h.dayVolume = 40;
    }
    h.time = At(2015, 5, 12, 10, 29);
    tree.Write(File("trend", "cu1509.tr4"), Raw(h) + storetest::Bytes(points));
  }

  // Sets the quote's trade fields and announces the change to the agents.
  void Trade(int32_t last, double volume, float current, int32_t mask, uint32_t openInt = 0,
             double amount = -1) {
    StkQuoteRecord &q = Quote();
    q.last = last;
    q.volume = volume;
    q.curVolume = current;
    q.openInt = openInt;
    q.amount = amount >= 0 ? amount : volume * last;
    // The same mask goes into the notice package and as the separate argument.
    ZKMSGPKG notice{copper, mask};
    UpdateAgentsOnQuote(copper.ToInt(), &notice, mask);
  }

  // The trade date is recomputed after every clock change, as SetUp does, so agents see the new
  // day when the clock crosses midnight.
  void SetClock(int h, int m) {
    store->SetMarketTime(At(2015, 5, 12, h, m));
    store->ComputeTradeDate();
  }

  // T must match the agent's record type; the records are copied out, so later builds do not
  // change the result, and an unknown index gives an empty vector.
  template <typename T>
  std::vector<T> Series(int32_t index) const {
    const CDataAgent *a = GetDataAgent(index);
    if (a == nullptr) {
      return {};
    }
    void *records = nullptr;
    int32_t count = 0;
    a->GetRecords(records, count);
    const T *first = static_cast<const T *>(records);
    return std::vector<T>(first, first + count);
  }

  // Pool indexes of the active agents.
  std::vector<int32_t> ActiveAgents() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
      if (GetDataAgent(i)->IsActive()) {
        out.push_back(i);
      }
    }
    return out;
  }

  bool clientExists = true;
  // Each element is one line written by the request hooks; tests clear it between steps.
  std::vector<std::string> requests;
  STKPTR copper;

 private:
  EventLog log_;
  std::list<TestWindow> testWindows_;
  std::vector<HWND> windows_;
};

}  // namespace agenttest

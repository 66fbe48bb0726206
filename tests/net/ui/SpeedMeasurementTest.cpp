// The bookkeeping of a measurement: what each result stores, the smallest
// speed and the fastest server, the outstanding count, and results that do
// not belong to the measurement.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "net/ui/SpeedMeasurement.h"
#include "platform/user/Window.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"

namespace {

// The sink window keeps the results it is sent: the pump that waits for them
// dispatches every message of the thread, so a result must be taken where it
// is delivered, not peeked for between two pumps.
std::vector<std::pair<WPARAM, LPARAM>> g_results;

LRESULT SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSpeedTestResult) {
    g_results.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class SpeedMeasurementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    WNDCLASSA wc{};
    wc.lpfnWndProc = SinkProc;
    wc.lpszClassName = "SpeedMeasurementSink";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "SpeedMeasurementSink", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Servers on a port where nobody listens: their threads fail at once.
    refusing_ = std::make_unique<socktest::RefusingPort>();
    const int port = refusing_->port();
    for (int i = 0; i < 4; ++i) {
      std::snprintf(list_[i].svraddr, sizeof list_[i].svraddr, "127.0.0.1");
      std::snprintf(list_[i].company, sizeof list_[i].company, "站%d", i);
      list_[i].svrport = static_cast<uint16_t>(port);
      list_[i].speed = 77;
    }
  }
  void TearDown() override {
    socktest::DiscardQueue();
    DestroyWindow(window_);
  }

  ProgramTree tree_;
  HWND window_ = nullptr;
  ServerList list_{};
  std::unique_ptr<socktest::RefusingPort> refusing_;
};

TEST_F(SpeedMeasurementTest, ResultsFindTheFastestServer) {
  SpeedMeasurement m;
  m.Start(window_, list_, 4, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list_[i].speed, kSpeedTesting);
  EXPECT_EQ(list_[4].speed, 0);  // not measured
  EXPECT_EQ(m.Outstanding(), 4);
  EXPECT_EQ(m.Fastest(), 1);
  EXPECT_EQ(m.Smallest(), kSpeedFailed);
  m.Stop();
  EXPECT_EQ(m.Threads(), 0);
  // The stopped threads' own results are dropped; the table feeds its own.
  socktest::DiscardQueue();
  EXPECT_EQ(m.Outstanding(), 4);

  struct Step {
    intptr_t ms;
    LPARAM index;
    bool valid;
    int32_t stored;
    bool fastest;
    bool finished;
  };
  const Step steps[] = {
      {-1, 0, true, 2000, false, false},    // failure: 2000, not below 2000
      {35, 2, true, 35, true, false},       // the fastest so far
      {2500, 1, true, 2000, false, false},  // too slow: 2000
      {40, 9, false, 2000, false, false},   // not a measured server
      {-5, -1, false, 2000, false, false},
      {12, 3, true, 12, true, true},        // the last one outstanding
      {5, 0, false, 2000, false, true},     // nothing outstanding any more
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(std::to_string(s.ms) + " for " + std::to_string(s.index));
    const SpeedMeasurement::Outcome o = m.TakeResult(list_, static_cast<WPARAM>(s.ms), s.index);
    EXPECT_EQ(o.valid, s.valid);
    if (s.valid) {
      EXPECT_EQ(o.speed, s.stored);
      EXPECT_EQ(list_[static_cast<size_t>(s.index)].speed, s.stored);
    }
    EXPECT_EQ(o.fastest, s.fastest);
    EXPECT_EQ(o.finished, s.finished);
  }
  EXPECT_EQ(m.Outstanding(), 0);
  EXPECT_EQ(m.Fastest(), 3);
  EXPECT_EQ(m.Smallest(), 12);
}

TEST_F(SpeedMeasurementTest, BoundariesOfTheStoredSpeed) {
  struct Case {
    intptr_t ms;
    int32_t stored;
  };
  // An echo under 1 ms is measured, never shown as untested (0).
  for (const Case &c : {Case{0, 1}, Case{1, 1}, Case{1999, 1999}, Case{2000, 2000}, Case{INT32_MAX, 2000},
                        Case{-2, 2000}}) {
    SCOPED_TRACE(c.ms);
    SpeedMeasurement m;
    m.Start(window_, list_, 1, -1);
    m.Stop();
    const SpeedMeasurement::Outcome o = m.TakeResult(list_, static_cast<WPARAM>(c.ms), 0);
    EXPECT_TRUE(o.valid);
    EXPECT_EQ(o.speed, c.stored);
    EXPECT_EQ(o.fastest, c.stored < 2000);
    EXPECT_EQ(m.Fastest(), c.stored < 2000 ? 0 : -1);
    socktest::DiscardQueue();
  }
}

TEST_F(SpeedMeasurementTest, EveryThreadReportsAndAnEmptyListStartsNone) {
  SpeedMeasurement m;
  m.Start(window_, list_, 0, 2);
  EXPECT_EQ(m.Threads(), 0);
  EXPECT_EQ(m.Outstanding(), 0);
  EXPECT_EQ(m.Fastest(), 2);
  EXPECT_EQ(list_[0].speed, 77);

  m.Start(window_, list_, 3, 0);
  EXPECT_EQ(m.Threads(), 3);
  // Each thread posts one failure for its index.
  int seen[3] = {0, 0, 0};
  int got = 0;
  g_results.clear();
  ASSERT_TRUE(socktest::PumpUntil([&] {
    for (const auto &[wParam, lParam] : g_results) {
      EXPECT_EQ(static_cast<intptr_t>(wParam), -1);
      if (lParam < 0 || lParam >= 3) {
        ADD_FAILURE() << "index " << lParam;
        continue;
      }
      ++seen[lParam];
      ++got;
      m.TakeResult(list_, wParam, lParam);
    }
    g_results.clear();
    return got == 3;
  }));
  EXPECT_EQ(seen[0] + seen[1] + seen[2], 3);
  EXPECT_EQ(seen[0] * seen[1] * seen[2], 1);
  EXPECT_EQ(m.Outstanding(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list_[i].speed, kSpeedFailed);
  m.Stop();
}

}  // namespace

namespace {

TEST_F(SpeedMeasurementTest, ResultsFollowTheirServersThroughTheListsChanges) {
  SpeedMeasurement m;
  m.Start(window_, list_, 4, 2);
  m.Stop();
  socktest::DiscardQueue();
  // Servers 0 1 2 3 on lines 0 1 2 3. Server 1 goes: 2 and 3 move up.
  m.Removed(1);
  EXPECT_EQ(m.Fastest(), 1);
  // A server comes in at line 0: 0, 2 and 3 move down to 1, 2 and 3.
  m.Inserted(0);
  EXPECT_EQ(m.Fastest(), 2);
  // Server 3 (line 3) gets another address; nothing awaited on line 0.
  EXPECT_TRUE(m.Forget(3));
  EXPECT_FALSE(m.Forget(3));
  EXPECT_FALSE(m.Forget(0));

  struct Step {
    intptr_t ms;
    LPARAM index;
    bool valid;
    int line;
    bool fastest;
    bool finished;
  };
  const Step steps[] = {
      {50, 0, true, 1, true, false},     // server 0, now on line 1
      {50, 0, false, -1, false, false},  // a second result for it
      {40, 1, false, -1, false, false},  // the removed server: counted only
      {30, 2, true, 2, true, false},     // server 2, still on line 2
      {20, 3, false, -1, false, true},   // the forgotten one: counted, the last
  };
  list_[1].speed = list_[2].speed = 77;
  for (const Step &s : steps) {
    SCOPED_TRACE(std::to_string(s.ms) + " for " + std::to_string(s.index));
    const SpeedMeasurement::Outcome o = m.TakeResult(list_, static_cast<WPARAM>(s.ms), s.index);
    EXPECT_EQ(o.valid, s.valid);
    EXPECT_EQ(o.line, s.line);
    if (s.valid) {
      EXPECT_EQ(list_[static_cast<size_t>(s.line)].speed, s.ms);
    }
    EXPECT_EQ(o.fastest, s.fastest);
    EXPECT_EQ(o.finished, s.finished);
  }
  EXPECT_EQ(m.Outstanding(), 0);
  EXPECT_EQ(m.Fastest(), 2);
  EXPECT_EQ(m.Smallest(), 30);
  // Lines no result went to are left as they were.
  EXPECT_EQ(list_[0].speed, kSpeedTesting);
  EXPECT_EQ(list_[3].speed, kSpeedTesting);
}

TEST_F(SpeedMeasurementTest, RemovingTheFastestLeavesNoneAndLinesFallOffAtTheEnd) {
  SpeedMeasurement m;
  m.Start(window_, list_, 2, 1);
  m.Stop();
  socktest::DiscardQueue();
  m.Removed(1);
  EXPECT_EQ(m.Fastest(), -1);
  for (int i = 0; i < kMaxServers - 1; ++i) m.Inserted(0);
  const SpeedMeasurement::Outcome last = m.TakeResult(list_, 5, 0);
  EXPECT_TRUE(last.valid);
  EXPECT_EQ(last.line, kMaxServers - 1);

  // One more insert and the last line falls off the list.
  m.Start(window_, list_, 1, 0);
  m.Stop();
  socktest::DiscardQueue();
  for (int i = 0; i < kMaxServers; ++i) m.Inserted(0);
  EXPECT_EQ(m.Fastest(), -1);
  const SpeedMeasurement::Outcome gone = m.TakeResult(list_, 5, 0);
  EXPECT_FALSE(gone.valid);
  EXPECT_TRUE(gone.finished);
}

}  // namespace

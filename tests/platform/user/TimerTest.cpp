#include <gtest/gtest.h>

#include <thread>

#include "platform/kernel/TimeApi.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTestClock(true); }
  void TearDown() override {
    DrainQueue();
    SetTestClock(false);
  }

  // The next message due, or WM_NULL when nothing is.
  static MSG Next(UINT flags = PM_REMOVE) {
    MSG msg{};
    if (!PeekMessageA(&msg, nullptr, 0, 0, flags)) msg.message = WM_NULL;
    return msg;
  }
};

TEST_F(TimerTest, AWindowTimerFiresOncePerDueAndCoalesces) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  EXPECT_EQ(SetTimer(h, 7, 100, nullptr), 7u);
  AdvanceTestClock(99);
  EXPECT_EQ(Next().message, WM_NULL);
  AdvanceTestClock(1);
  MSG msg = Next();
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, h);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_EQ(Next().message, WM_NULL);

  // Three and a half periods pass unhandled: one WM_TIMER, and the next
  // period counts from the last expiry (at 400), not from the handling.
  AdvanceTestClock(350);
  EXPECT_EQ(Next().message, WM_TIMER);
  EXPECT_EQ(Next().message, WM_NULL);
  AdvanceTestClock(49);
  EXPECT_EQ(Next().message, WM_NULL);
  AdvanceTestClock(1);
  EXPECT_EQ(Next().message, WM_TIMER);

  // PM_NOREMOVE leaves the timer due.
  AdvanceTestClock(100);
  EXPECT_EQ(Next(PM_NOREMOVE).message, WM_TIMER);
  EXPECT_EQ(Next().message, WM_TIMER);
  EXPECT_EQ(Next().message, WM_NULL);

  // Destroying the window stops its timers.
  DestroyWindow(h);
  AdvanceTestClock(1000);
  EXPECT_EQ(Next().message, WM_NULL);
  EXPECT_FALSE(KillTimer(h, 7));
}

TEST_F(TimerTest, TimersWaitForThePostedMessagesAndTheQuit) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  SetTimer(h, 1, 50, nullptr);
  AdvanceTestClock(60);
  PostMessageA(h, WM_USER, 0, 0);
  PostMessageA(h, WM_USER + 1, 0, 0);
  EXPECT_EQ(Next().message, WM_USER);
  EXPECT_EQ(Next().message, WM_USER + 1);
  PostQuitMessage(0);
  EXPECT_EQ(Next().message, WM_QUIT);
  EXPECT_EQ(Next().message, WM_TIMER);
  // A filter that excludes the posted message lets the timer through.
  AdvanceTestClock(50);
  PostMessageA(h, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(Next().message, WM_USER);
  DestroyWindow(h);
}

std::vector<std::pair<HWND, UINT_PTR>> g_procCalls;
void TimerCallback(HWND h, UINT m, UINT_PTR id, DWORD) {
  EXPECT_EQ(m, WM_TIMER);
  g_procCalls.emplace_back(h, id);
}

TEST_F(TimerTest, ThreadTimersAndTimerProcedures) {
  g_procCalls.clear();
  UINT_PTR a = SetTimer(nullptr, 0, 30, TimerCallback);
  UINT_PTR b = SetTimer(nullptr, 0, 30, TimerCallback);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Restarting a thread timer by its id keeps the id.
  EXPECT_EQ(SetTimer(nullptr, a, 60, TimerCallback), a);

  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND h = MakeWindow(&tw);
  SetTimer(h, 9, 30, TimerCallback);  // a window timer with a procedure
  log.Clear();
  AdvanceTestClock(30);
  EXPECT_EQ(Pump(), 2);
  AdvanceTestClock(30);
  EXPECT_EQ(Pump(), 3);
  EXPECT_EQ(g_procCalls.size(), 5u);
  EXPECT_EQ(std::count(g_procCalls.begin(), g_procCalls.end(), std::make_pair(HWND{}, a)), 1);
  EXPECT_EQ(std::count(g_procCalls.begin(), g_procCalls.end(), std::make_pair(HWND{}, b)), 2);
  EXPECT_EQ(std::count(g_procCalls.begin(), g_procCalls.end(), std::make_pair(h, UINT_PTR{9})), 2);
  EXPECT_TRUE(log.Messages(h, {WM_TIMER}).empty());  // the procedure, not the window, gets them

  // A WM_TIMER whose lParam is not a procedure of this thread's timers is
  // not called.
  MSG forged{nullptr, WM_TIMER, std::max(a, b) + 1, reinterpret_cast<LPARAM>(TimerCallback), 0, {}};
  DispatchMessageA(&forged);
  EXPECT_EQ(g_procCalls.size(), 5u);

  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
  EXPECT_TRUE(KillTimer(h, 9));
  EXPECT_FALSE(KillTimer(h, 9));
  AdvanceTestClock(500);
  EXPECT_EQ(Pump(), 0);
  DestroyWindow(h);
}

TEST_F(TimerTest, KillTimerDropsAPendingTimerAndShortPeriodsAreClamped) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  SetTimer(h, 1, 0, nullptr);  // the minimum period is 10 ms
  AdvanceTestClock(9);
  EXPECT_EQ(Next().message, WM_NULL);
  AdvanceTestClock(1);
  EXPECT_EQ(Next(PM_NOREMOVE).message, WM_TIMER);
  KillTimer(h, 1);
  EXPECT_EQ(Next().message, WM_NULL);
  // A timer of another thread's window cannot be set from here.
  std::thread([h] {
    EXPECT_EQ(SetTimer(h, 2, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }).join();
  DestroyWindow(h);
}

TEST_F(TimerTest, AdvancingTheClockWakesAWaitingLoop) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  SetTimer(h, 3, 1000, nullptr);
  std::thread clock([] { AdvanceTestClock(1000); });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));  // sleeps until the clock moves
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 3u);
  clock.join();
  DestroyWindow(h);
}

// Code that compares tick counts agrees with the timers that drive it.
TEST_F(TimerTest, TickCountsFollowTheTimerClock) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  const DWORD start = GetTickCount();
  SetTimer(h, 5, 250, nullptr);
  Sleep(20);
  EXPECT_EQ(GetTickCount(), start);  // the real time passing moves nothing
  AdvanceTestClock(250);
  MSG msg = Next();
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.time, start + 250);
  EXPECT_EQ(GetTickCount(), start + 250);
  EXPECT_EQ(static_cast<DWORD>(GetTickCount64()), start + 250);
  DestroyWindow(h);
}

TEST(RealClockTimerTest, GetMessageWakesForATimerOnItsOwn) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  SetTimer(h, 4, 20, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));  // nothing else will wake it
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 4u);
  DestroyWindow(h);
}

}  // namespace

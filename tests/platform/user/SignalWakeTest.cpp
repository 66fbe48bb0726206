// Requests raised in a signal handler reach the armed GUI thread's loop,
// which runs the armed function there: a sleeping GetMessage wakes for it,
// a burst of raises runs it once, and nothing runs unarmed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/kernel/ThreadApi.h"
#include "platform/user/SignalWake.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

std::atomic<int> g_wakeRuns{0};
std::atomic<DWORD> g_wakeThread{0};

void CountWake() {
  ++g_wakeRuns;
  g_wakeThread = GetCurrentThreadId();
}

void QuitOnWake() {
  CountWake();
  PostQuitMessage(5);
}

void RaiseFromHandler(int) { RaiseSignalWake(); }

class SignalWakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_wakeRuns = 0;
    g_wakeThread = 0;
    struct sigaction action{};
    action.sa_handler = RaiseFromHandler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &action, &old_), 0);
  }
  void TearDown() override {
    DisarmSignalWake();
    sigaction(SIGUSR2, &old_, nullptr);
    DrainQueue();
  }
  // One look at the queue, as every loop makes.
  static void Look() {
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }

  struct sigaction old_{};
};

TEST_F(SignalWakeTest, ASignalOnAnotherThreadWakesTheSleepingLoopAndRunsOnItsThread) {
  ArmSignalWake(QuitOnWake);
  // A thread timer far off: GetMessage would only end with it if the
  // signal did not wake the loop.
  const UINT_PTR guard = SetTimer(nullptr, 0, 20000, nullptr);
  std::thread signaller([] {
    usleep(100 * 1000);
    raise(SIGUSR2);  // handled on this thread, not the loop's
  });
  MSG msg{};
  const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  signaller.join();
  KillTimer(nullptr, guard);
  EXPECT_EQ(got, FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(g_wakeRuns.load(), 1);
  EXPECT_EQ(g_wakeThread.load(), GetCurrentThreadId());
}

TEST_F(SignalWakeTest, RaisesBeforeALookRunOnceAndNothingRunsUnarmed) {
  raise(SIGUSR2);  // nothing armed: dropped
  ArmSignalWake(CountWake);
  Look();
  EXPECT_EQ(g_wakeRuns.load(), 0);

  for (int i = 0; i < 3; ++i) raise(SIGUSR2);
  std::thread([] { Look(); }).join();  // another thread's loop does not run it
  EXPECT_EQ(g_wakeRuns.load(), 0);
  Look();
  Look();
  EXPECT_EQ(g_wakeRuns.load(), 1);
  EXPECT_EQ(g_wakeThread.load(), GetCurrentThreadId());

  raise(SIGUSR2);
  DisarmSignalWake();
  ArmSignalWake(CountWake);
  Look();
  EXPECT_EQ(g_wakeRuns.load(), 1) << "a request raised before the arming is dropped";
}

TEST_F(SignalWakeTest, TheHandlerKeepsErrno) {
  ArmSignalWake(CountWake);
  errno = ERANGE;
  raise(SIGUSR2);
  EXPECT_EQ(errno, ERANGE);
}

}  // namespace

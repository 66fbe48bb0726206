#include "core/thread/MyThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/kernel/ThreadApi.h"

namespace {

enum class Behaviour { LoopUntilStopped, ReturnAtOnce, Throw, ThrowInt };

class TestThread : public MyThread {
 public:
  explicit TestThread(Behaviour behaviour) : behaviour_(behaviour) {}

  void Run() override {
    runId = GetCurrentThreadId();
    started = true;
    switch (behaviour_) {
      case Behaviour::LoopUntilStopped:
        while (m_running) {
          ++loops;
          std::this_thread::yield();
        }
        sawStop = true;
        break;
      case Behaviour::ReturnAtOnce:
        break;
      case Behaviour::Throw:
        throw std::runtime_error("run failed");
      case Behaviour::ThrowInt:
        throw 42;
    }
  }

  bool Running() const { return m_running; }
  HANDLE Handle() const { return m_hThread; }
  DWORD Id() const { return m_threadId; }

  // Waits for the thread to end by itself and returns its exit code.
  DWORD ExitCode() {
    EXPECT_EQ(WaitForSingleObject(m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeThread(m_hThread, &code));
    return code;
  }

  std::atomic<bool> started{false};
  std::atomic<bool> sawStop{false};
  std::atomic<long> loops{0};
  std::atomic<DWORD> runId{0};

 private:
  Behaviour behaviour_;
};

TEST(MyThreadTest, NewObjectIsIdle) {
  TestThread t(Behaviour::LoopUntilStopped);
  EXPECT_FALSE(t.Running());
  EXPECT_EQ(t.Handle(), nullptr);
  EXPECT_EQ(t.Id(), 0u);
  t.Stop();  // never started: nothing happens
  t.Stop();
  EXPECT_FALSE(t.started);
  EXPECT_EQ(t.Handle(), nullptr);
}

TEST(MyThreadTest, StopEndsALoopingRunAndJoins) {
  TestThread t(Behaviour::LoopUntilStopped);
  ASSERT_TRUE(t.Start());
  EXPECT_TRUE(t.Running());
  EXPECT_NE(t.Handle(), nullptr);
  EXPECT_NE(t.Id(), 0u);
  EXPECT_NE(t.Id(), GetCurrentThreadId());
  while (!t.started) {
    std::this_thread::yield();
  }
  t.Stop();
  // Stop returned only after Run saw the cleared flag and the thread ended.
  EXPECT_TRUE(t.sawStop);
  EXPECT_FALSE(t.Running());
  EXPECT_EQ(t.Handle(), nullptr);
  EXPECT_EQ(t.runId, t.Id());
  t.Stop();  // second stop: nothing
  EXPECT_EQ(t.Handle(), nullptr);
}

TEST(MyThreadTest, ExitCodes) {
  struct Case {
    Behaviour behaviour;
    DWORD code;
  } cases[] = {{Behaviour::ReturnAtOnce, 0}, {Behaviour::Throw, 1}, {Behaviour::ThrowInt, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    TestThread t(c.behaviour);
    ASSERT_TRUE(t.Start());
    EXPECT_EQ(t.ExitCode(), c.code);
    EXPECT_TRUE(t.started);
    EXPECT_TRUE(t.Running());  // the flag stays set until the owner stops
    t.Stop();                   // still returns after the thread's end
    EXPECT_FALSE(t.Running());
    EXPECT_EQ(t.Handle(), nullptr);
  }
}

TEST(MyThreadTest, EntryOnTheCallingThread) {
  EXPECT_EQ(MyThreadEntry(nullptr), 2u);
  TestThread ok(Behaviour::ReturnAtOnce);
  EXPECT_EQ(MyThreadEntry(&ok), 0u);
  TestThread bad(Behaviour::Throw);
  EXPECT_EQ(MyThreadEntry(&bad), 1u);
  EXPECT_EQ(bad.runId, GetCurrentThreadId());
}

TEST(MyThreadTest, RestartAfterStop) {
  TestThread t(Behaviour::LoopUntilStopped);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    t.started = false;
    t.sawStop = false;
    ASSERT_TRUE(t.Start());
    while (!t.started) {
      std::this_thread::yield();
    }
    t.Stop();
    EXPECT_TRUE(t.sawStop);
    EXPECT_EQ(t.Handle(), nullptr);
  }
}

}  // namespace

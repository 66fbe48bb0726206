#include "platform/kernel/SyncApi.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/TimeApi.h"

namespace {

// Runs fn on another thread and returns its result.
template <typename Fn>
DWORD OnOtherThread(Fn fn) {
  struct Box {
    Fn fn;
  } box{fn};
  HANDLE h = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD { return static_cast<Box *>(p)->fn(); }, &box, 0, nullptr);
  EXPECT_NE(h, nullptr);
  WaitForSingleObject(h, INFINITE);
  DWORD code = 0;
  GetExitCodeThread(h, &code);
  CloseHandle(h);
  return code;
}

TEST(SyncApiTest, CriticalSectionIsRecursiveForItsOwner) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  auto otherCanEnter = [&cs] {
    return OnOtherThread([&cs]() -> DWORD {
      if (!TryEnterCriticalSection(&cs)) return 0;
      LeaveCriticalSection(&cs);
      return 1;
    });
  };
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EnterCriticalSection(&cs);
  EXPECT_EQ(otherCanEnter(), 0u);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(otherCanEnter(), 0u);  // still held once
  LeaveCriticalSection(&cs);
  EXPECT_EQ(otherCanEnter(), 1u);
  DeleteCriticalSection(&cs);
}

TEST(SyncApiTest, CriticalSectionExcludesOtherThreads) {
  struct Shared {
    CRITICAL_SECTION cs;
    long counter = 0;
  } s;
  InitializeCriticalSection(&s.cs);
  auto work = [](LPVOID p) -> DWORD {
    Shared *sh = static_cast<Shared *>(p);
    for (int i = 0; i < 20000; ++i) {
      EnterCriticalSection(&sh->cs);
      long v = sh->counter;
      SwitchToThread();
      sh->counter = v + 1;
      LeaveCriticalSection(&sh->cs);
      if (i % 1000 == 0) Sleep(0);
    }
    return 0;
  };
  HANDLE a = CreateThread(nullptr, 0, work, &s, 0, nullptr);
  HANDLE b = CreateThread(nullptr, 0, work, &s, 0, nullptr);
  WaitForSingleObject(a, INFINITE);
  WaitForSingleObject(b, INFINITE);
  CloseHandle(a);
  CloseHandle(b);
  EXPECT_EQ(s.counter, 40000);
  DeleteCriticalSection(&s.cs);
}

struct Waiters {
  HANDLE event;
  std::atomic<int> woken{0};
};

DWORD WaitAndCount(LPVOID p) {
  Waiters *w = static_cast<Waiters *>(p);
  if (WaitForSingleObject(w->event, INFINITE) != WAIT_OBJECT_0) return 1;
  ++w->woken;
  return 0;
}

void WaitForCount(const std::atomic<int> &n, int want) {
  for (int i = 0; i < 5000 && n < want; ++i) Sleep(1);
}

TEST(SyncApiTest, AutoResetEventWakesOneWaiter) {
  Waiters w;
  w.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(w.event, nullptr);
  HANDLE threads[3];
  for (HANDLE &t : threads) t = CreateThread(nullptr, 0, WaitAndCount, &w, 0, nullptr);
  Sleep(50);  // let them block
  EXPECT_EQ(w.woken, 0);
  SetEvent(w.event);
  WaitForCount(w.woken, 1);
  Sleep(50);  // give a wrong second wake-up the chance to show
  EXPECT_EQ(w.woken, 1);
  EXPECT_EQ(WaitForSingleObject(w.event, 0), WAIT_TIMEOUT);  // reset by the release

  SetEvent(w.event);
  WaitForCount(w.woken, 2);
  Sleep(50);
  EXPECT_EQ(w.woken, 2);
  SetEvent(w.event);
  for (HANDLE t : threads) {
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    CloseHandle(t);
  }
  EXPECT_EQ(w.woken, 3);
  CloseHandle(w.event);
}

TEST(SyncApiTest, ManualResetEventReleasesEveryone) {
  Waiters w;
  w.event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE threads[3];
  for (HANDLE &t : threads) t = CreateThread(nullptr, 0, WaitAndCount, &w, 0, nullptr);
  SetEvent(w.event);
  for (HANDLE t : threads) {
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    CloseHandle(t);
  }
  EXPECT_EQ(w.woken, 3);
  EXPECT_EQ(WaitForSingleObject(w.event, 0), WAIT_OBJECT_0);  // stays set
  EXPECT_TRUE(ResetEvent(w.event));
  EXPECT_EQ(WaitForSingleObject(w.event, 20), WAIT_TIMEOUT);
  CloseHandle(w.event);

  HANDLE initiallySet = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_TIMEOUT);
  // Setting a set automatic event changes nothing: one wait passes.
  SetEvent(initiallySet);
  SetEvent(initiallySet);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(initiallySet, 0), WAIT_TIMEOUT);
  CloseHandle(initiallySet);
}

TEST(SyncApiTest, MutexOwnershipAndRecursion) {
  HANDLE m = CreateMutexA(nullptr, TRUE, "ignored name");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursive: count 2
  auto otherWait = [m](DWORD ms) { return OnOtherThread([m, ms] { return WaitForSingleObject(m, ms); }); };
  EXPECT_EQ(otherWait(20), WAIT_TIMEOUT);
  EXPECT_EQ(OnOtherThread([m]() -> DWORD { return ReleaseMutex(m) ? 0 : GetLastError(); }), ERROR_NOT_OWNER);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(otherWait(0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  // Free now: another thread takes it, and ends without releasing it.
  EXPECT_EQ(otherWait(0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));  // the abandoned mutex now belongs to us
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // reported once
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST(SyncApiTest, WrongKindOfHandleIsRefused) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(m));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(e));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(m);
  CloseHandle(e);
}

}  // namespace

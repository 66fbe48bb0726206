#include "platform/kernel/ThreadApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "platform/kernel/SyncApi.h"
#include "platform/kernel/TimeApi.h"

namespace {

struct Gate {
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> seenId{0};
  std::atomic<bool> finished{false};
  ~Gate() { CloseHandle(go); }
};

DWORD GatedThread(LPVOID p) {
  Gate *g = static_cast<Gate *>(p);
  g->seenId = GetCurrentThreadId();
  WaitForSingleObject(g->go, INFINITE);
  g->finished = true;
  return 42;
}

unsigned CrtGated(void *p) { return GatedThread(p) + 1; }

TEST(ThreadApiTest, ExitCodeAndTimeouts) {
  Gate gate;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, GatedThread, &gate, 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(h, 30), WAIT_TIMEOUT);

  SetEvent(gate.go);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // stays signalled
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(gate.seenId, id);  // the id inside the thread is the one handed out
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(GetExitCodeThread(h, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ThreadApiTest, BeginThreadExAndEarlyClose) {
  Gate gate;
  unsigned id = 0;
  uintptr_t v = _beginthreadex(nullptr, 0, CrtGated, &gate, 0, &id);
  ASSERT_NE(v, 0u);
  ASSERT_LE(v, 0x7FFFFFFFu);  // fits an int32
  HANDLE h = reinterpret_cast<HANDLE>(v);
  // Closing the only handle must not stop the thread.
  EXPECT_TRUE(CloseHandle(h));
  SetEvent(gate.go);
  for (int i = 0; i < 5000 && !gate.finished; ++i) Sleep(1);
  EXPECT_TRUE(gate.finished);
  EXPECT_EQ(gate.seenId, id);

  Gate gate2;
  v = _beginthreadex(nullptr, 256 * 1024 * 1024, CrtGated, &gate2, 0, nullptr);  // large stack
  ASSERT_NE(v, 0u);
  SetEvent(gate2.go);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(v), INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(reinterpret_cast<HANDLE>(v), &code);
  EXPECT_EQ(code, 43u);
  CloseHandle(reinterpret_cast<HANDLE>(v));

  EXPECT_EQ(_beginthreadex(nullptr, 0, CrtGated, &gate2, CREATE_SUSPENDED, nullptr), 0u);
}

TEST(ThreadApiTest, ThreadIdsAreStableAndDistinct) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  std::set<DWORD> ids{mine};
  for (int i = 0; i < 4; ++i) {
    DWORD id = 0;
    HANDLE h = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return GetCurrentThreadId() == GetCurrentThreadId() ? 7 : 0; },
        nullptr, 0, &id);
    ASSERT_NE(h, nullptr);
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(h);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_TRUE(SwitchToThread());
}

TEST(ThreadApiTest, WaitOnBadHandlesFails) {
  for (HANDLE h : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x7FFFFFF0)}) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

}  // namespace

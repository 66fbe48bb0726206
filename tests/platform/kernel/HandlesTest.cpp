#include "platform/kernel/Handles.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/kernel/SyncApi.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/TimeApi.h"

namespace {

TEST(HandlesTest, ValuesAreSmallMultiplesOfFour) {
  std::vector<HANDLE> hs;
  for (int i = 0; i < 50; ++i) hs.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::set<uintptr_t> values;
  for (HANDLE h : hs) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    EXPECT_NE(v, 0u);
    EXPECT_EQ(v % 4, 0u);
    EXPECT_LE(v, 0x7FFFFFFFu);
    values.insert(v);
  }
  EXPECT_EQ(values.size(), hs.size());
  for (HANDLE h : hs) EXPECT_TRUE(CloseHandle(h));
}

TEST(HandlesTest, ClosedValueIsReusedForTheNewObjectOnly) {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(event));

  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  EXPECT_EQ(mutex, event);  // the freed value is handed out again
  EXPECT_FALSE(SetEvent(mutex));  // and names the mutex, not the old event
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST(HandlesTest, ObjectOutlivesItsHandleWhileInUse) {
  // A waiter keeps the event alive although its only handle is closed; the
  // wait then ends by its timeout rather than crashing.
  HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE t = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(p), 200); }, e, 0,
      nullptr);
  Sleep(20);
  EXPECT_TRUE(CloseHandle(e));
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_TRUE(code == WAIT_TIMEOUT || code == WAIT_FAILED);  // WAIT_FAILED if closed before the wait began
  CloseHandle(t);
}

TEST(HandlesTest, LastErrorIsPerThread) {
  SetLastError(ERROR_FILE_EXISTS);
  HANDLE t = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD {
        DWORD seen = GetLastError();
        SetLastError(ERROR_DIR_NOT_EMPTY);
        return seen;
      },
      nullptr, 0, nullptr);
  WaitForSingleObject(t, INFINITE);
  DWORD code = 1;
  GetExitCodeThread(t, &code);
  CloseHandle(t);
  EXPECT_EQ(code, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

}  // namespace

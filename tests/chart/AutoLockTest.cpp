// The scoped lock of a critical section.
#include "core/thread/EAutoLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each test gets a fresh critical section: SetUp initialises it and TearDown deletes it, so a
// section one test leaves entered does not reach the next test.
class AutoLockTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeCriticalSection(&section_); }
  void TearDown() override { DeleteCriticalSection(&section_); }

  // Whether another thread could enter the section now (leaving it again).
  bool FreeForOthers() {
    bool entered = false;
    // The probe runs on its own thread because the owning thread could always enter the section
    // again; join comes before the return so the captured `entered` is still alive.
    std::thread other([this, &entered] {
      entered = TryEnterCriticalSection(&section_) != FALSE;
      if (entered) LeaveCriticalSection(&section_);
    });
    other.join();
    return entered;
  }

  CRITICAL_SECTION section_{};
};

TEST_F(AutoLockTest, HoldsTheSectionForItsScope) {
  {
    EAutoLock lock(&section_);
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(FreeForOthers());
    {
      EAutoLock again(&section_);  // the owner may enter again
      EXPECT_TRUE(again.Held());
    }
    EXPECT_FALSE(FreeForOthers());
  }
  // Both scopes have ended, so each enter by the two locks was matched by a leave.
  EXPECT_TRUE(FreeForOthers());
}

TEST_F(AutoLockTest, NoSectionIsNotHeldAndNotLeft) {
  // LockCriticalSection returns 1 when it enters and 0 for a null section.
  EXPECT_EQ(LockCriticalSection(nullptr), 0);
  EAutoLock lock(nullptr);
  EXPECT_FALSE(lock.Held());
}

TEST_F(AutoLockTest, LockCriticalSectionEntersOnce) {
  EXPECT_EQ(LockCriticalSection(&section_), 1);
  EXPECT_FALSE(FreeForOthers());
  // LockCriticalSection does not leave the section, so the test must leave it once.
  LeaveCriticalSection(&section_);
  EXPECT_TRUE(FreeForOthers());
}

}  // namespace

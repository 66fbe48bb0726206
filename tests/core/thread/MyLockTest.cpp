#include "core/thread/MyLock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// Tells whether another thread holds the critical section.
class ProbeMutex : public MyMutex {
 public:
  bool HeldElsewhere() {
    bool entered = false;
    std::thread other([this, &entered] {
      entered = TryEnterCriticalSection(&m_cs) != 0;
      if (entered) {
        LeaveCriticalSection(&m_cs);
      }
    });
    other.join();
    return !entered;
  }
};

TEST(MyLockTest, EnabledLockHoldsForTheScope) {
  ProbeMutex m;
  EXPECT_FALSE(m.HeldElsewhere());
  {
    MyLock lock(&m, 1);
    EXPECT_TRUE(m.HeldElsewhere());
  }
  EXPECT_FALSE(m.HeldElsewhere());
}

TEST(MyLockTest, DisabledLockNeitherLocksNorUnlocks) {
  ProbeMutex m;
  {
    MyLock lock(&m, 0);
    EXPECT_FALSE(m.HeldElsewhere());
  }
  m.Lock();
  {
    MyLock lock(&m, 0);
  }
  EXPECT_TRUE(m.HeldElsewhere());  // the caller's own lock is untouched
  m.Unlock();
  EXPECT_FALSE(m.HeldElsewhere());
  MyLock none(nullptr, 1);  // no mutex: nothing to lock
}

TEST(MyLockTest, RecursiveLocksArePaired) {
  ProbeMutex m;
  {
    MyLock outer(&m, 1);
    {
      MyLock inner(&m, 7);  // any nonzero flag locks, the same thread again
      EXPECT_TRUE(m.HeldElsewhere());
    }
    EXPECT_TRUE(m.HeldElsewhere());
  }
  EXPECT_FALSE(m.HeldElsewhere());
}

TEST(MyLockTest, LeavingEarlyUnlocks) {
  ProbeMutex m;
  auto guarded = [&m](bool fail) {
    MyLock lock(&m, 1);
    if (fail) {
      throw std::runtime_error("early");
    }
    return 1;
  };
  EXPECT_EQ(guarded(false), 1);
  EXPECT_FALSE(m.HeldElsewhere());
  EXPECT_THROW(guarded(true), std::runtime_error);
  EXPECT_FALSE(m.HeldElsewhere());
}

TEST(MyLockTest, SerialisesThreads) {
  MyMutex m;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      MyLock lock(&m, 1);
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
}

}  // namespace

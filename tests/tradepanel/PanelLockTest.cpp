// The panel's lock: the unlock key kept as a password hash, the idle lock
// on a fake tick clock across the counter's wrap, the logout's question.
#include "trading/panel/PanelShell/PanelLock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace panel_shell;

// Remember and Matches both take the text by non-const reference and wipe it, so each case copies
// its literal into a fresh string. Only the exact text matches: one character short, one extra, a
// changed case or empty text all fail.
TEST(UnlockKey, WrongAndRightPassword) {
  // Every key in these tests is built with the Minimal cost.
  UnlockKey key(UnlockKey::Cost::Minimal);
  std::string never = "secret12";
  EXPECT_FALSE(key.Held());
  EXPECT_FALSE(key.Matches(never)) << "no login yet: nothing unlocks";

  std::string password = "secret12";
  ASSERT_TRUE(key.Remember(password));
  EXPECT_TRUE(password.empty()) << "the typed password is wiped once hashed";
  EXPECT_TRUE(key.Held());

  struct Case {
    const char *typed;
    bool match;
  };
  const Case cases[] = {
      {"secret12", true}, {"secret1", false}, {"secret123", false}, {"Secret12", false}, {"", false},
  };
  for (const Case &c : cases) {
    std::string typed = c.typed;
    EXPECT_EQ(key.Matches(typed), c.match) << c.typed;
    // The typed copy is wiped whether or not it matched.
    EXPECT_TRUE(typed.empty()) << c.typed;
  }

  // Forget empties the key, so Held is false and Matches fails again, as it did before any
  // Remember.
  key.Forget();
  EXPECT_FALSE(key.Held());
  std::string again = "secret12";
  EXPECT_FALSE(key.Matches(again)) << "after logout the old password no longer unlocks";
}

// A second Remember replaces the first hash rather than keeping both, so only the latest password
// unlocks.
TEST(UnlockKey, ANewLoginReplacesTheKey) {
  UnlockKey key(UnlockKey::Cost::Minimal);
  std::string first = "first", second = "second";
  ASSERT_TRUE(key.Remember(first));
  ASSERT_TRUE(key.Remember(second));
  std::string typed = "first";
  EXPECT_FALSE(key.Matches(typed));
  typed = "second";
  EXPECT_TRUE(key.Matches(typed));
}

// WipeText leaves the string empty for a long text and for one that is already empty.
TEST(UnlockKey, WipeTextEmpties) {
  std::string text(100, 'x');
  WipeText(text);
  EXPECT_TRUE(text.empty());
  std::string empty;
  WipeText(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(IdleLock, DueByStateSettingAndIdleTime) {
  // Five minutes in milliseconds, 300000, the idle time each five-minute case is measured against.
  constexpr uint32_t kFive = 5 * 60000;
  struct Case {
    const char *name;
    bool locked;
    int state, minutes;
    uint32_t last, now;
    bool due;
  };
  // Elapsed time is the unsigned difference now - last. Across the wrap, last is 1001 ticks before
  // zero, so now = kFive - 1001 gives exactly kFive and is due, while one tick less is not. From
  // 0xFFFF0000 to 0x0000FFFF is 131071 ms, under five minutes. The lock never fires when already
  // locked, in states 0 or 11, or with zero or negative minutes. It also never fires with 100000
  // minutes, which is 6e9 ms and more than the counter holds.
  const Case cases[] = {
      {"five minutes idle", false, 12, 5, 1000, 1000 + kFive, true},
      {"a millisecond short", false, 12, 5, 1000, 1000 + kFive - 1, false},
      {"on another page", false, 16, 5, 1000, 1000 + kFive, true},
      {"across the wrap", false, 12, 5, 0xFFFFFFFFu - 1000, kFive - 1001, true},
      {"across the wrap, short", false, 12, 5, 0xFFFFFFFFu - 1000, kFive - 1002, false},
      {"just after the wrap: not a huge idle time", false, 12, 5, 0xFFFF0000u, 0x0000FFFFu, false},
      {"already locked", true, 12, 5, 0, kFive * 2, false},
      {"not logged in", false, 11, 5, 0, kFive * 2, false},
      {"login page", false, 0, 5, 0, kFive * 2, false},
      {"switched off", false, 12, 0, 0, 0xFFFFFFFFu, false},
      {"negative minutes", false, 12, -5, 0, 0xFFFFFFFFu, false},
      {"more minutes than the tick counter holds", false, 12, 100000, 0, 0xFFFFFFFFu, false},
  };
  for (const Case &c : cases) EXPECT_EQ(IdleLockDue(c.locked, c.state, c.minutes, c.last, c.now), c.due) << c.name;
}

// A fake clock ticking once a second from just before the counter wraps:
// input within the five minutes restarts the count; five quiet minutes
// lock.
TEST(IdleLock, FakeClockAcrossTheWrap) {
  // Starts 90 seconds before the 32-bit counter wraps, so the wrap falls early in the loop.
  uint32_t now = 0xFFFFFFFFu - 90 * 1000;
  uint32_t lastInput = now;
  bool locked = false;
  int lockedAtSecond = -1;
  for (int second = 1; second <= 1000 && !locked; ++second) {
    now += 1000;
    if (second == 200) lastInput = now;  // a key press after the wrap
    if (IdleLockDue(locked, 12, 5, lastInput, now)) {
      locked = true;
      lockedAtSecond = second;
    }
  }
  EXPECT_TRUE(locked);
  // The press at second 200 restarts the count, and 300 one-second ticks later make five quiet
  // minutes. No lock comes before the press, since only 199 seconds have passed.
  EXPECT_EQ(lockedAtSecond, 200 + 300);
}

TEST(LogoutQuestion, AskedOnlyWhenLoggedInAndNotReloggingIn) {
  struct Case {
    bool autoRelogin;
    int state;
    bool ask, refocus;
  };
  // The question is asked only in states 11, 12 and 16 with automatic relogin off. Refocusing
  // after No depends on the state alone, so state 12 refocuses even with relogin on.
  const Case cases[] = {
      {false, 0, false, false}, {false, 9, false, false}, {false, 10, false, false},
      {false, 11, true, true},  {false, 12, true, true},  {false, 16, true, true},
      {true, 12, false, true},  {true, 0, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AskBeforeLogout(c.autoRelogin, c.state), c.ask) << c.state << " " << c.autoRelogin;
    EXPECT_EQ(RefocusAfterNo(c.state), c.refocus) << c.state;
  }
}

}  // namespace

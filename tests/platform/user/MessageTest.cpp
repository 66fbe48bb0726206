/*
 * Checks how the user-level message layer carries messages between threads and within one. It
 * covers sends that wait for the owning thread, sends in both directions that must not deadlock,
 * post ordering, WM_QUIT, nested loops, filters, destroyed windows, TranslateMessage and
 * WaitMessage. Each test builds windows from a TestWindow whose handler answers the messages it
 * wants and returns std::nullopt for the rest. MakeWindow creates a window owned by the calling
 * thread, and LoopThread creates one owned by a worker thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/TimeApi.h"
#include "tests/platform/user/LoopThread.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

class MessageTest : public ::testing::Test {
 protected:
  // DrainQueue runs after every test, before the next test starts using this thread's queue.
  void TearDown() override { DrainQueue(); }
};

TEST_F(MessageTest, SendToAnotherThreadWaitsForItsLoopAndReturnsTheResult) {
  // Atomic because the worker thread writes it and the test thread reads it.
  std::atomic<DWORD> handledOn{0};
  TestWindow tw{nullptr, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                  if (m != WM_USER) return std::nullopt;
                  // Records the thread that ran the handler, so the test can show the worker
                  // handled it and the sender did not.
                  handledOn = GetCurrentThreadId();
                  return static_cast<LRESULT>(w * 2);
                }};
  std::latch gate(1);
  // The worker's start callback blocks on the gate, so the window exists but its thread does not
  // pump until count_down.
  LoopThread worker(&tw, [&](HWND) { gate.wait(); });  // not pumping until the gate opens

  std::atomic<bool> sent{false};
  LRESULT result = 0;
  std::thread sender([&] {
    // With wParam 21 the handler returns 21 * 2 = 42, but only once the worker's loop handles the
    // send.
    result = SendMessageA(worker.hwnd(), WM_USER, 21, 0);
    sent = true;
  });
  // The gate is still closed and nobody pumps for the window, so the sender cannot have returned
  // yet.
  EXPECT_FALSE(sent.load());  // the owner has not entered its loop yet
  gate.count_down();
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(handledOn.load(), worker.tid());
  // Once the loop runs, a direct send still blocks until the worker answers: 5 * 2 = 10.
  EXPECT_EQ(SendMessageA(worker.hwnd(), WM_USER, 5, 0), 10);
}

TEST_F(MessageTest, ThreadsSendingToEachOtherDoNotDeadlock) {
  TestWindow mine{nullptr, [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                    if (m == WM_USER + 1) return static_cast<LRESULT>(w + 1);
                    return std::nullopt;
                  }};
  // This window is owned by the test thread; its handler answers WM_USER + 1 with w + 1.
  HWND here = MakeWindow(&mine);

  // Nested: the worker's handler sends back to the thread that waits on it.
  TestWindow theirs{nullptr, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                      // The worker sends back to this thread while this thread is blocked in its
                      // own send. This thread must handle that incoming send while it waits.
                      // Worked: 5 goes to `here`, which returns 6, and 6 * 10 = 60.
                      if (m == WM_USER) return SendMessageA(here, WM_USER + 1, w, 0) * 10;
                      if (m == WM_USER + 2) return static_cast<LRESULT>(w * 3);
                      return std::nullopt;
                    }};
  LoopThread worker(&theirs);
  EXPECT_EQ(SendMessageA(worker.hwnd(), WM_USER, 5, 0), 60);

  // Crossed: both threads send at the same moment, outside any loop.
  std::latch both(2);
  // Set on the other thread and read here after the latch, so it is atomic.
  std::atomic<HWND> theirWindow{nullptr};
  LRESULT fromOther = 0;
  std::thread other([&] {
    // Created on the `other` thread, which therefore owns it even though it shares the `theirs`
    // handler.
    HWND mineToo = MakeWindow(&theirs);
    theirWindow = mineToo;
    // Neither thread sends before both windows exist, so the two sends start together and outside
    // any message loop.
    both.arrive_and_wait();
    // `here` answers 100 + 1 = 101. The answer can only come while this thread is waiting in its
    // own send or pumping.
    fromOther = SendMessageA(here, WM_USER + 1, 100, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    DestroyWindow(mineToo);
  });
  both.arrive_and_wait();
  // The thread id is read from the window while it exists; PostThreadMessageA needs it later.
  DWORD otherTid = GetWindowThreadProcessId(theirWindow.load(), nullptr);
  // Handled on the other thread: 7 * 3 = 21.
  EXPECT_EQ(SendMessageA(theirWindow.load(), WM_USER + 2, 7, 0), 21);
  // Answer the other thread's send if it is still waiting, then end it.
  Pump();
  // WM_QUIT makes GetMessageA return 0 on the other thread, so it destroys its window and can be
  // joined.
  PostThreadMessageA(otherTid, WM_QUIT, 0, 0);
  other.join();
  EXPECT_EQ(fromOther, 101);
  DestroyWindow(here);
}

TEST_F(MessageTest, AThreadThatEndsReleasesItsSenders) {
  TestWindow tw;
  std::latch created(1), release(1);
  std::atomic<HWND> h{nullptr};
  std::thread owner([&] {
    // The window belongs to the owner thread, which never runs a message loop.
    h = MakeWindow(&tw);
    created.count_down();
    release.wait();  // ends without ever pumping
  });
  created.wait();
  std::atomic<bool> sending{false};
  LRESULT result = -1;
  std::thread sender([&] {
    sending = true;
    // Nobody will ever handle this send. It can return only because its owner thread ends, and the
    // test expects 0.
    result = SendMessageA(h.load(), WM_USER, 0, 0);
  });
  while (!sending) std::this_thread::yield();
  Sleep(20);  // lets the send reach the queue; the outcome is the same either way
  release.count_down();
  owner.join();
  sender.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(IsWindow(h.load()));  // windows go with their thread
}

TEST_F(MessageTest, PostsFromEightThreadsArriveCompleteAndInOrder) {
  constexpr int kThreads = 8;
  constexpr int kEach = 5000;
  // Holds the sequence number expected next from each poster. Only this thread's handler touches
  // these counters, so they are plain ints.
  int next[kThreads] = {};
  int received = 0;
  int outOfOrder = 0;
  TestWindow tw{nullptr, [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                  if (m != WM_APP) return std::nullopt;
                  // A message counts as wrong if its wParam names no poster or its lParam skips or
                  // repeats that poster's sequence.
                  if (w >= kThreads || l != next[w]) ++outOfOrder;
                  // Resynchronises on each message, so one gap is counted once rather than for
                  // every later message.
                  if (w < kThreads) next[w] = static_cast<int>(l) + 1;
                  ++received;
                  return 0;
                }};
  HWND h = MakeWindow(&tw);
  std::atomic<int> refused{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // lParam carries the per-thread sequence number i; a failed post is counted instead of
        // being dropped silently.
        if (!PostMessageA(h, WM_APP, static_cast<WPARAM>(t), i)) ++refused;
      }
    });
  }
  MSG msg;
  while (received < kThreads * kEach && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  for (auto &p : posters) p.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(received, kThreads * kEach);
  EXPECT_EQ(outOfOrder, 0);
  // Every post was consumed, with nothing extra left in the queue.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  DestroyWindow(h);
}

TEST_F(MessageTest, QuitComesAfterThePostedMessages) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  PostMessageA(h, WM_USER + 1, 0, 0);
  PostMessageA(h, WM_USER + 2, 0, 0);
  // The quit is requested between posts, yet WM_USER + 3 is read first: the quit is delivered only
  // after the posted messages.
  PostQuitMessage(3);
  PostMessageA(h, WM_USER + 3, 0, 0);
  MSG msg;
  for (UINT expected : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) {
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, expected);
  }
  // GetMessageA returns false for the quit, carrying exit code 3 in wParam and no window.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // a quit is returned once

  // WM_QUIT passes any filter; PM_NOREMOVE leaves it pending.
  PostMessageA(h, WM_USER, 0, 0);
  PostQuitMessage(4);
  // The WM_APP range excludes the pending WM_USER, but the quit still matches it; PM_NOREMOVE
  // leaves the quit in place.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // A window filter does not hold back the quit either.
  ASSERT_TRUE(PeekMessageA(&msg, h, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 4u);
  // The WM_USER posted before the quit stays queued, because the filters skipped it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  DestroyWindow(h);
}

TEST_F(MessageTest, ANestedModalLoopEndsByAPostedMessage) {
  std::vector<std::pair<UINT, int>> seen;  // message and nesting depth
  int depth = 0;
  HWND h = nullptr;
  TestWindow tw{nullptr, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  // Only WM_USER through WM_USER + 9 are recorded; every other message goes to the
                  // default handling.
                  if (m < WM_USER || m > WM_USER + 9) return std::nullopt;
                  seen.emplace_back(m, depth);
                  // WM_USER + 1 runs a nested loop at depth 1. The loop ends on WM_USER + 9
                  // without dispatching it, so +9 never appears in `seen`.
                  if (m == WM_USER + 1) {
                    // Posted behind WM_USER + 4, which is already queued, so the nested loop
                    // dispatches +4 before +2.
                    PostMessageA(h, WM_USER + 2, 0, 0);
                    ++depth;
                    MSG msg;
                    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                      if (msg.message == WM_USER + 9) break;
                      DispatchMessageA(&msg);
                    }
                    --depth;
                  } else if (m == WM_USER + 2) {
                    // A send to a window of the same thread runs directly, so +3 is recorded at
                    // depth 1 before +2's handler returns.
                    SendMessageA(h, WM_USER + 3, 0, 0);  // re-entrant send inside the modal loop
                    PostMessageA(h, WM_USER + 9, 0, 0);  // ends the modal loop
                  }
                  return 0;
                }};
  h = MakeWindow(&tw);
  // Both posts are queued before any pumping, so +4 is left for the nested loop and is seen at
  // depth 1.
  PostMessageA(h, WM_USER + 1, 0, 0);
  PostMessageA(h, WM_USER + 4, 0, 0);
  Pump();
  // Posted after the nested loop has ended, so +5 is seen at depth 0.
  PostMessageA(h, WM_USER + 5, 0, 0);
  Pump();
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{WM_USER + 1, 0},
                                                     {WM_USER + 4, 1},
                                                     {WM_USER + 2, 1},
                                                     {WM_USER + 3, 1},
                                                     {WM_USER + 5, 0}}));
  DestroyWindow(h);
}

TEST_F(MessageTest, FiltersByWindowAndMessageRange) {
  TestWindow tw;
  HWND parent = MakeWindow(&tw);
  // The child is created on the same thread as its parent.
  HWND child = MakeWindow(&tw, WS_CHILD, parent);
  HWND other = MakeWindow(&tw);
  PostMessageA(parent, WM_USER, 0, 0);
  PostMessageA(child, WM_USER + 1, 0, 0);
  PostMessageA(other, WM_USER + 2, 0, 0);
  EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 3, 0, 0));
  // A post with no window goes to the thread's own queue.
  PostMessageA(nullptr, WM_USER + 4, 0, 0);  // also a thread message
  PostMessageA(parent, WM_APP, 0, 0);

  struct Case {
    HWND filter;
    UINT min, max, flags;
    HWND hwnd;
    UINT message;
  };
  // -1 as a filter selects only messages that have no window.
  const HWND threadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
  // The cases run in order, and each removes its message before the next one looks. The first case
  // only peeks, so the sixth still finds parent's WM_USER.
  const Case cases[] = {
      {parent, 0, 0, PM_NOREMOVE, parent, WM_USER},  // stays
      {threadOnly, 0, 0, PM_REMOVE, nullptr, WM_USER + 3},
      {threadOnly, 0, 0, PM_REMOVE, nullptr, WM_USER + 4},
      {other, 0, 0, PM_REMOVE, other, WM_USER + 2},
      {nullptr, WM_APP, WM_APP, PM_REMOVE, parent, WM_APP},
      {parent, 0, 0, PM_REMOVE, parent, WM_USER},
      {parent, 0, 0, PM_REMOVE, child, WM_USER + 1},  // a child's messages pass its parent's filter
  };
  for (const Case &c : cases) {
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, c.filter, c.min, c.max, c.flags)) << c.message;
    EXPECT_EQ(msg.hwnd, c.hwnd);
    EXPECT_EQ(msg.message, c.message);
  }
  MSG msg;
  // All six posts have been consumed.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  // A window of another thread is no filter for this one.
  TestWindow far;
  LoopThread worker(&far);
  // GetMessageA returns -1 instead of blocking when filtered on another thread's window.
  EXPECT_EQ(GetMessageA(&msg, worker.hwnd(), 0, 0), -1);
  EXPECT_FALSE(PeekMessageA(&msg, worker.hwnd(), 0, 0, PM_REMOVE));
  DestroyWindow(parent);
  DestroyWindow(other);
}

TEST_F(MessageTest, DestroyedWindowsAndUnknownThreads) {
  EventLog log;
  // The log records what reaches this window, so the test can show a dispatch after destruction
  // reaches nothing.
  TestWindow tw{&log, nullptr};
  HWND h = MakeWindow(&tw);
  EXPECT_TRUE(PostMessageA(h, WM_USER, 0, 0));
  DestroyWindow(h);
  // Posting to a destroyed handle fails and sets ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // Cleared so that only events caused by the dispatch below would show.
  log.Clear();
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // posted before the destruction
  // A message posted before the destruction is still delivered from the queue, but dispatching it
  // returns 0 and calls no handler.
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_TRUE(log.Events().empty());
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  // A message without a window is not dispatched anywhere.
  MSG threadMsg{nullptr, WM_USER, 0, 0, 0, {}};
  EXPECT_EQ(DispatchMessageA(&threadMsg), 0);
}

// Answers WM_USER with w + 1000, so a send with w = 1 returns 1001.
LRESULT ReplacementProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return m == WM_USER ? static_cast<LRESULT>(w + 1000) : DefWindowProcA(h, m, w, l);
}

// A send to a window of the same thread calls the procedure the window has
// at that moment: after it was replaced and put back, and not at all once
// the window is gone, however many windows were sent to in between.
TEST_F(MessageTest, ASendReachesTheProcedureTheWindowHasNow) {
  // Each TestWindow sits behind a unique_ptr, so its address stays fixed for the window pointing
  // at it while the vector grows.
  std::vector<std::unique_ptr<TestWindow>> objects;
  std::vector<HWND> windows;
  for (int i = 0; i < 12; ++i) {
    // Window i answers w + 10 * i; window 3 with w = 1 returns 31.
    objects.push_back(std::make_unique<TestWindow>(TestWindow{nullptr, [i](HWND, UINT m, WPARAM w, LPARAM) {
      return m == WM_USER ? std::optional<LRESULT>(static_cast<LRESULT>(w + 10 * i)) : std::nullopt;
    }}));
    windows.push_back(MakeWindow(objects.back().get()));
    ASSERT_NE(windows.back(), nullptr);
  }
  // Two rounds show that repeated sends keep reaching each window's own handler.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(SendMessageA(windows[i], WM_USER, 1, 0), 1 + 10 * i);
  }
  HWND h = windows[3];
  // The previous procedure is kept so it can be put back.
  const LONG_PTR old = SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProc));
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 0), 1001);
  SetWindowLongPtrA(h, GWLP_WNDPROC, old);
  // Back on the original procedure, the window answers 1 + 30 = 31.
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 0), 31);

  // Gone: a procedure that would still answer is not called.
  SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacementProc));
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 0), 1001);
  DestroyWindow(h);
  // Cleared so the error checked below is the one this send sets.
  SetLastError(0);
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // A window made after it, whatever its handle, is its own.
  auto fresh = std::make_unique<TestWindow>(TestWindow{nullptr, [](HWND, UINT m, WPARAM w, LPARAM) {
    return m == WM_USER ? std::optional<LRESULT>(static_cast<LRESULT>(w + 500)) : std::nullopt;
  }});
  HWND made = MakeWindow(fresh.get());
  EXPECT_EQ(SendMessageA(made, WM_USER, 1, 0), 501);
  // The new window answers 501, and the old handle still gets 0 even if the new window reuses its
  // value.
  EXPECT_EQ(SendMessageA(h, WM_USER, 1, 0), 0);
  // The other windows are unaffected: w = 2 gives 2 + 10 * i.
  for (int i = 0; i < 12; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(SendMessageA(windows[i], WM_USER, 2, 0), 2 + 10 * i);
  }
  DestroyWindow(made);
  for (int i = 0; i < 12; ++i) {
    if (i != 3) DestroyWindow(windows[i]);
  }
}

// Another thread's send goes through that thread's queue even when the
// owner itself has sent to the window before.
TEST_F(MessageTest, ASendFromAnotherThreadStillWaitsForTheOwner) {
  std::atomic<DWORD> handledOn{0};
  TestWindow tw{nullptr, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                  if (m != WM_USER) return std::nullopt;
                  handledOn = GetCurrentThreadId();
                  return static_cast<LRESULT>(w * 3);
                }};
  HWND h = MakeWindow(&tw);
  // A send from the owning thread runs the handler directly: 2 * 3 = 6.
  EXPECT_EQ(SendMessageA(h, WM_USER, 2, 0), 6);
  EXPECT_EQ(handledOn.load(), GetCurrentThreadId());
  std::atomic<bool> sent{false};
  LRESULT result = 0;
  DWORD senderId = 0;
  std::thread sender([&] {
    senderId = GetCurrentThreadId();
    result = SendMessageA(h, WM_USER, 5, 0);
    sent = true;
  });
  // The reply comes only once this thread handles what was sent to it.
  while (!sent.load()) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  sender.join();
  // 5 * 3 = 15, computed on this thread rather than on the sender.
  EXPECT_EQ(result, 15);
  EXPECT_EQ(handledOn.load(), GetCurrentThreadId());
  EXPECT_NE(senderId, GetCurrentThreadId());
  DestroyWindow(h);
}

TEST_F(MessageTest, TranslateMessagePostsTheTypedCharacterFirst) {
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  // Modifiers held: S shift, C ctrl, A alt, L caps lock toggled on.
  struct Case {
    UINT vk;
    const char *held;
    WPARAM ch;  // 0: no character
  };
  // Letters follow shift and caps lock together, while digits and punctuation ignore caps lock.
  // Ctrl with a letter gives its control code, for example 'C' gives 3. Ctrl with a digit, and any
  // combination with Alt, gives no character.
  const Case cases[] = {
      {'A', "", 'a'},           {'A', "S", 'A'},          {'1', "", '1'},
      {'1', "S", '!'},          {VK_NUMPAD0 + 5, "", '5'}, {VK_OEM_MINUS, "", '-'},
      {VK_OEM_PERIOD, "S", '>'}, {VK_SPACE, "", ' '},     {VK_RETURN, "", '\r'},
      {VK_LEFT, "", 0},         {VK_F1, "", 0},
      {'A', "L", 'A'},          {'A', "LS", 'a'},         {'1', "L", '1'},
      {'C', "C", 3},            {'V', "CS", 22},          {'Z', "C", 26},
      {'1', "C", 0},            {'A', "A", 0},            {'A', "CA", 0},
  };
  for (const Case &c : cases) {
    const std::string held = c.held;
    // No focus window: only the key state changes.
    if (held.find('L') != std::string::npos) {
      SimulateKeyDown(VK_CAPITAL);
      SimulateKeyUp(VK_CAPITAL);
    }
    if (held.find('S') != std::string::npos) SimulateKeyDown(VK_SHIFT);
    if (held.find('C') != std::string::npos) SimulateKeyDown(VK_CONTROL);
    if (held.find('A') != std::string::npos) SimulateKeyDown(VK_MENU);
    // WM_USER is queued before the translation, yet the WM_CHAR is expected ahead of it.
    PostMessageA(h, WM_USER, 0, 0);
    // The repeat count 1 in lParam is expected to come back as the WM_CHAR's lParam.
    MSG key{h, WM_KEYDOWN, c.vk, 1, 0, {}};
    // TranslateMessage returns true for every key-down, including keys such as VK_LEFT that
    // produce no character.
    EXPECT_TRUE(TranslateMessage(&key));
    // Modifiers are released only after the translation, because the character is worked out from
    // the key state at that moment.
    if (held.find('S') != std::string::npos) SimulateKeyUp(VK_SHIFT);
    if (held.find('C') != std::string::npos) SimulateKeyUp(VK_CONTROL);
    if (held.find('A') != std::string::npos) SimulateKeyUp(VK_MENU);
    if (held.find('L') != std::string::npos) {
      SimulateKeyDown(VK_CAPITAL);
      SimulateKeyUp(VK_CAPITAL);
    }
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, h, 0, 0, PM_REMOVE));
    if (c.ch != 0) {
      EXPECT_EQ(msg.message, WM_CHAR) << c.vk << " " << held;
      EXPECT_EQ(msg.wParam, c.ch) << c.vk << " " << held;
      EXPECT_EQ(msg.lParam, 1);
      ASSERT_TRUE(PeekMessageA(&msg, h, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(msg.message, WM_USER) << c.vk << " " << held;
  }
  MSG up{h, WM_KEYUP, 'A', 0, 0, {}};
  // A key-up still makes TranslateMessage return true but posts nothing, as the final Peek shows.
  EXPECT_TRUE(TranslateMessage(&up));
  MSG other{h, WM_USER, 'A', 0, 0, {}};
  // A message that is not a key message is not translated.
  EXPECT_FALSE(TranslateMessage(&other));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(h);
}

TEST_F(MessageTest, WaitMessageReturnsForAPostFromAnotherThread) {
  DWORD me = GetCurrentThreadId();
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes sure this thread has a queue
  // The post comes from another thread, so WaitMessage has to block until it arrives.
  std::thread poster([me] { PostThreadMessageA(me, WM_USER + 7, 1, 2); });
  EXPECT_TRUE(WaitMessage());
  poster.join();
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 7);
  // The post's wParam and lParam arrive unchanged.
  EXPECT_EQ(msg.lParam, 2);
}

}  // namespace

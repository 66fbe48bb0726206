#include <gtest/gtest.h>

#include <string>

#include "tests/platform/user/LoopThread.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

std::mutex g_traceLock;
std::vector<std::string> g_trace;

void Trace(const std::string &s) {
  std::lock_guard<std::mutex> guard(g_traceLock);
  g_trace.push_back(s);
}

std::vector<std::string> TakeTrace() {
  std::lock_guard<std::mutex> guard(g_traceLock);
  return std::exchange(g_trace, {});
}

std::string Name(const char *who, UINT m, WPARAM w) {
  return std::string(who) + ":" + std::to_string(m - WM_USER) + (w ? "s" : "");
}

LRESULT HookA(int code, WPARAM w, LPARAM l) {
  auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
  if (cwp->message >= WM_USER) {
    Trace(Name("A", cwp->message, w));
    // A send from inside a hook runs the whole chain again, nested.
    if (cwp->message == WM_USER + 3) SendMessageA(cwp->hwnd, WM_USER + 4, 0, 0);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

LRESULT HookB(int code, WPARAM w, LPARAM l) {
  auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
  if (cwp->message >= WM_USER) {
    Trace(Name("B", cwp->message, w));
    if (cwp->message == WM_USER + 9) return 0;  // does not pass it on
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TestWindow TracingWindow() {
  return TestWindow{nullptr, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                      if (m >= WM_USER) Trace("W:" + std::to_string(m - WM_USER) + ":" + std::to_string(l));
                      return std::nullopt;
                    }};
}

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override { TakeTrace(); }
  void TearDown() override { DrainQueue(); }
};

TEST_F(HookTest, CallWndProcChainSeesSentMessagesNewestFirst) {
  TestWindow tw = TracingWindow();
  HWND h = MakeWindow(&tw);
  HHOOK a = SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, GetCurrentThreadId());
  HHOOK b = SetWindowsHookExA(WH_CALLWNDPROC, HookB, nullptr, GetCurrentThreadId());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  SendMessageA(h, WM_USER, 0, 5);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"B:0s", "A:0s", "W:0:5"}));
  SendMessageA(h, WM_USER + 9, 0, 0);  // B ends the chain; the window still gets it
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"B:9s", "W:9:0"}));
  SendMessageA(h, WM_USER + 3, 0, 0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"B:3s", "A:3s", "B:4s", "A:4s", "W:4:0", "W:3:0"}));

  // Posted messages do not pass the hook.
  PostMessageA(h, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"W:1:0"}));

  EXPECT_TRUE(UnhookWindowsHookEx(b));
  SendMessageA(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"A:2s", "W:2:0"}));
  EXPECT_TRUE(UnhookWindowsHookEx(a));
  EXPECT_FALSE(UnhookWindowsHookEx(a));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  SendMessageA(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"W:2:0"}));
  DestroyWindow(h);
}

TEST_F(HookTest, AHookForAnotherThreadRunsThereForMessagesSentFromHere) {
  TestWindow tw = TracingWindow();
  LoopThread worker(&tw);
  HHOOK a = SetWindowsHookExA(WH_CALLWNDPROC, HookA, nullptr, worker.tid());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SendMessageA(worker.hwnd(), WM_USER + 1, 0, 8), 0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"A:1", "W:1:8"}));  // wParam 0: another thread sent it
  // This thread's own sends do not see the worker's hook.
  TestWindow local = TracingWindow();
  HWND h = MakeWindow(&local);
  SendMessageA(h, WM_USER + 2, 0, 0);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"W:2:0"}));
  EXPECT_TRUE(UnhookWindowsHookEx(a));
  DestroyWindow(h);
}

std::vector<std::pair<UINT, WPARAM>> g_seenByGetMessageHook;

LRESULT GetMessageHook(int code, WPARAM w, LPARAM l) {
  auto *msg = reinterpret_cast<MSG *>(l);
  g_seenByGetMessageHook.emplace_back(msg->message, w);
  if (msg->message == WM_USER + 1) msg->wParam += 100;  // the hook may change the message
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(HookTest, GetMessageHookSeesAndMayChangeWhatTheLoopReturns) {
  g_seenByGetMessageHook.clear();
  EventLog log;
  TestWindow tw{&log, nullptr};
  HWND h = MakeWindow(&tw);
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  PostMessageA(h, WM_USER + 1, 1, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 101u);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 101u);  // the queued message itself was not changed by the peek
  DispatchMessageA(&msg);
  PostQuitMessage(0);
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(g_seenByGetMessageHook,
            (std::vector<std::pair<UINT, WPARAM>>{
                {WM_USER + 1, PM_NOREMOVE}, {WM_USER + 1, PM_REMOVE}, {WM_QUIT, PM_REMOVE}}));
  ASSERT_EQ(log.Messages(h, {WM_USER + 1}).size(), 1u);
  for (const Event &e : log.Events()) {
    if (e.message == WM_USER + 1) {
      EXPECT_EQ(e.wParam, 101u);
    }
  }
  // Sent messages do not pass this hook.
  g_seenByGetMessageHook.clear();
  SendMessageA(h, WM_USER + 2, 0, 0);
  EXPECT_TRUE(g_seenByGetMessageHook.empty());
  UnhookWindowsHookEx(hook);
  DestroyWindow(h);
}

LRESULT FilterHook(int code, WPARAM, LPARAM l) {
  return code == MSGF_USER + 1 && reinterpret_cast<MSG *>(l)->message == WM_CHAR;
}

TEST_F(HookTest, MessageFilterHooksAndRefusedInstallations) {
  MSG msg{nullptr, WM_CHAR, 'x', 0, 0, {}};
  EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_USER + 1));
  HHOOK hook = SetWindowsHookExA(WH_MSGFILTER, FilterHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(CallMsgFilterA(&msg, MSGF_USER + 1));
  EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_DIALOGBOX));
  msg.message = WM_KEYDOWN;
  EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_USER + 1));
  UnhookWindowsHookEx(hook);

  struct Case {
    int kind;
    HOOKPROC proc;
    DWORD thread;
    DWORD error;
  };
  const Case cases[] = {
      {WH_CALLWNDPROC, HookA, 0, ERROR_NOT_SUPPORTED},  // global hooks do not exist
      {99, HookA, GetCurrentThreadId(), ERROR_INVALID_HOOK_FILTER},
      {WH_CALLWNDPROC, nullptr, GetCurrentThreadId(), ERROR_INVALID_FILTER_PROC},
      {WH_CALLWNDPROC, HookA, 0x7FFFFFF0, ERROR_INVALID_THREAD_ID},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SetWindowsHookExA(c.kind, c.proc, nullptr, c.thread), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace

// Internal to the window layer: the message queue of one thread, the
// delivery of sent messages, hook chains and the timer clock.
//
// Wake-up protocol: everything another thread adds to a queue (a posted or
// sent message, a reply, a clock step) is added under the queue's mutex and
// bumps `seq`; the writer signals the eventfd only when the owner declared
// under that mutex that it is about to sleep (`waiting`). The owner sleeps
// only when `seq` is still the value it last looked at.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/user/UserTypes.h"

struct ThreadQueue;

// A posted message; `input` marks input from the Simulate functions: the
// loop hit-tests mouse input when it takes it, and hands keyboard input to
// the window that has the focus then (posted messages go where they were
// posted).
struct PostedMessage {
  MSG msg;
  bool input = false;
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<ThreadQueue> sender;
  LRESULT result = 0;  // result and done are guarded by the sender's mutex
  bool done = false;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  ULONGLONG due = 0;
  TIMERPROC proc = nullptr;
  bool ready = false;  // elapsed; one WM_TIMER pending
};

struct Hook {
  HHOOK handle = nullptr;
  int slot = 0;
  HOOKPROC proc = nullptr;
  std::weak_ptr<ThreadQueue> queue;
};

// Hook kinds by chain slot.
enum HookSlot { kMsgFilterHooks, kGetMessageHooks, kCallWndProcHooks, kHookSlots };

struct ThreadQueue {
  explicit ThreadQueue(DWORD id);
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue &) = delete;
  ThreadQueue &operator=(const ThreadQueue &) = delete;

  const DWORD threadId;
  const int wakeFd;

  std::mutex lock;  // guards the fields below up to `focus`
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  std::vector<std::shared_ptr<Hook>> hooks[kHookSlots];  // newest first
  std::atomic<int> hookCount[kHookSlots] = {};
  uint64_t seq = 0;
  bool waiting = false;
  bool quit = false;
  int quitCode = 0;
  bool dead = false;
  UINT_PTR lastThreadTimerId = 0;

  // Used by the owning thread only.
  HWND focus = nullptr;
  POINT messagePos{};  // pt of the last message GetMessage / PeekMessage removed
  // Procedures of this thread's own windows that SendMessage looked up,
  // each with the window values' generation (g_windowValues) it was read
  // at; by the handle's slot number.
  struct SendRoute {
    HWND hwnd = nullptr;
    uint64_t generation = 0;
    WNDPROC proc = nullptr;
  };
  static constexpr size_t kSendRoutes = 8;
  SendRoute sendRoutes[kSendRoutes];
};

// The calling thread's queue, made on first use. It goes away when the thread
// ends: its windows are removed without messages and threads waiting on a
// message sent to it get 0.
ThreadQueue &CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueShared();
// The queue of a thread, or null when it has none (yet).
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId);
std::vector<std::shared_ptr<ThreadQueue>> AllQueues();

// Signals the queue's eventfd.
void WakeQueue(ThreadQueue &q);
// Bumps `seq` and wakes the owner if it sleeps.
void NudgeQueue(ThreadQueue &q);

// Appends (or, with `front`, prepends) a posted message; FALSE when the
// queue's thread has ended. `input` marks mouse or keyboard input (see
// PostedMessage).
BOOL PostToQueue(ThreadQueue &q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 bool front = false, bool input = false);
// Posts to the queue of the window's thread (hwnd null: the calling thread).
BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool front,
                  bool input = false);

// Handles every message other threads sent to the calling thread.
void ProcessSentMessages(ThreadQueue &q);

// Runs the WH_CALLWNDPROC hooks and then the window procedure of a window of
// the calling thread.
LRESULT DeliverSentMessage(ThreadQueue &q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           WPARAM fromCurrentThread);

// Calls the hook chain of `slot` from its start; 0 when it is empty.
LRESULT RunHooks(ThreadQueue &q, int slot, int code, WPARAM wParam, LPARAM lParam);

// The timer clock: GetTickCount64, which follows the test clock while it is
// on.
ULONGLONG TimerNow();
DWORD MessageTime();
bool TestClockOn();

void RemoveWindowTimers(ThreadQueue &q, HWND hwnd);
// The hook behind a handle, or null.
std::shared_ptr<Hook> FindHookByHandle(HHOOK h);
// Drops the hooks of a queue whose thread ended.
void ForgetHooks(ThreadQueue &q);

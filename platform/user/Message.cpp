#include "platform/user/Message.h"

#include <poll.h>
#include <unistd.h>

#include "platform/kernel/Handles.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowTable.h"

namespace {

// Queues the message to the owning thread and waits for the reply, handling
// what other threads send to this one meanwhile.
LRESULT SendToOtherThread(ThreadQueue &me, const std::shared_ptr<ThreadQueue> &target, HWND hwnd,
                          UINT message, WPARAM wParam, LPARAM lParam) {
  auto s = std::make_shared<SentMessage>();
  s->hwnd = hwnd;
  s->message = message;
  s->wParam = wParam;
  s->lParam = lParam;
  s->sender = CurrentQueueShared();
  bool wake;
  {
    std::lock_guard<std::mutex> guard(target->lock);
    if (target->dead) return 0;
    target->sent.push_back(s);
    ++target->seq;
    wake = target->waiting;
  }
  if (wake) WakeQueue(*target);

  for (;;) {
    ProcessSentMessages(me);
    {
      std::lock_guard<std::mutex> guard(me.lock);
      if (s->done) return s->result;
      if (!me.sent.empty()) continue;
      me.waiting = true;
    }
    pollfd pfd{me.wakeFd, POLLIN, 0};
    while (poll(&pfd, 1, -1) < 0) {
    }
    {
      std::lock_guard<std::mutex> guard(me.lock);
      me.waiting = false;
    }
    uint64_t count;
    [[maybe_unused]] ssize_t n = read(me.wakeFd, &count, sizeof count);
  }
}

// The slot of a handle in the thread's remembered routes.
ThreadQueue::SendRoute &RouteOf(ThreadQueue &me, HWND hwnd) {
  return me.sendRoutes[reinterpret_cast<uintptr_t>(hwnd) % ThreadQueue::kSendRoutes];
}

// The procedure of one of this thread's windows as an earlier send found it,
// when no window has left the table nor had a value written since.
bool RememberedRoute(ThreadQueue &me, HWND hwnd, WNDPROC &proc) {
  const ThreadQueue::SendRoute &route = RouteOf(me, hwnd);
  if (route.hwnd != hwnd || route.generation != g_windowValues.load(std::memory_order_acquire)) return false;
  proc = route.proc;
  return true;
}

// A send to a window of the calling thread: its procedure is called
// directly (through the hooks when the thread has any).
LRESULT SendToOwnWindow(ThreadQueue &me, WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (me.hookCount[kCallWndProcHooks].load(std::memory_order_relaxed) == 0)
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
  return DeliverSentMessage(me, hwnd, message, wParam, lParam, 1);
}

// A send whose route is not remembered: the window is looked up under the
// table's lock. Kept out of line so that a remembered route costs no more
// than the call of the procedure.
[[gnu::noinline]] LRESULT SendLookingUp(ThreadQueue &me, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> target;
  WNDPROC proc = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hWnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != me.threadId) {
      target = w->queue;
    } else {
      proc = w->proc;
      RouteOf(me, hWnd) = {hWnd, g_windowValues.load(std::memory_order_relaxed), proc};
    }
  }
  if (!target) return SendToOwnWindow(me, proc, hWnd, Msg, wParam, lParam);
  return SendToOtherThread(me, target, hWnd, Msg, wParam, lParam);
}

}  // namespace

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  ThreadQueue &me = CurrentQueue();
  WNDPROC proc = nullptr;
  if (RememberedRoute(me, hWnd, proc)) return SendToOwnWindow(me, proc, hWnd, Msg, wParam, lParam);
  return SendLookingUp(me, hWnd, Msg, wParam, lParam);
}

extern "C" BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostToWindow(hWnd, Msg, wParam, lParam, false);
}

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q = FindQueue(idThread);
  if (!q || !PostToQueue(*q, nullptr, Msg, wParam, lParam)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

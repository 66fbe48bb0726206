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

}  // namespace

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  ThreadQueue &me = CurrentQueue();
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
    if (w->threadId != me.threadId)
      target = w->queue;
    else
      proc = w->proc;
  }
  if (!target) {
    if (me.hookCount[kCallWndProcHooks].load(std::memory_order_relaxed) == 0)
      return proc ? proc(hWnd, Msg, wParam, lParam) : 0;
    return DeliverSentMessage(me, hWnd, Msg, wParam, lParam, 1);
  }
  return SendToOtherThread(me, target, hWnd, Msg, wParam, lParam);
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

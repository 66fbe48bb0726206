#include "platform/user/Timer.h"

#include <algorithm>

#include "platform/kernel/Handles.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowTable.h"

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  ThreadQueue &q = CurrentQueue();
  if (hWnd != nullptr) {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hWnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != q.threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  UINT elapse = std::clamp(uElapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  ULONGLONG due = TimerNow() + elapse;

  std::lock_guard<std::mutex> guard(q.lock);
  auto existing = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer &t) {
    return t.hwnd == hWnd && t.id == nIDEvent;
  });
  if (hWnd == nullptr && existing == q.timers.end()) {
    // A new thread timer gets an id of its own.
    auto used = [&q](UINT_PTR id) {
      return std::any_of(q.timers.begin(), q.timers.end(),
                         [id](const Timer &t) { return t.hwnd == nullptr && t.id == id; });
    };
    do nIDEvent = ++q.lastThreadTimerId;
    while (nIDEvent == 0 || used(nIDEvent));
  }
  if (existing != q.timers.end()) {
    // Restarting replaces the period and procedure; a pending WM_TIMER goes.
    existing->elapse = elapse;
    existing->due = due;
    existing->proc = lpTimerFunc;
    existing->ready = false;
  } else {
    q.timers.push_back(Timer{hWnd, nIDEvent, elapse, due, lpTimerFunc, false});
  }
  return nIDEvent != 0 ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  ThreadQueue &q = CurrentQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer &t) {
    return t.hwnd == hWnd && t.id == uIDEvent;
  });
  if (it == q.timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q.timers.erase(it);
  return TRUE;
}

#include "platform/user/MessageLoop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/kernel/Handles.h"
#include "platform/kernel/TimeApi.h"
#include "platform/net/AsyncSelect.h"
#include "platform/user/Hook.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/SignalWake.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace {

constexpr ULONGLONG kNever = ~0ull;

struct Filter {
  enum class Kind { Any, ThreadOnly, Windows } kind = Kind::Any;
  HWND window = nullptr;
  std::vector<HWND> windows;  // the window and its descendants
  UINT min = 0;
  UINT max = 0;

  bool MatchesWindow(HWND h) const {
    switch (kind) {
      case Kind::Any:
        return true;
      case Kind::ThreadOnly:
        return h == nullptr;
      case Kind::Windows:
        return std::find(windows.begin(), windows.end(), h) != windows.end();
    }
    return false;
  }

  bool MatchesMessage(UINT m) const {
    if (min == 0 && max == 0) return true;
    if (min <= max) return m >= min && m <= max;
    return m >= min || m <= max;  // a reversed range keeps what lies outside it
  }
};

// Sets up `f` for a call (RefreshFilter checks the window).
void MakeFilter(HWND hWnd, UINT min, UINT max, Filter *f) {
  f->min = min;
  f->max = max;
  if (hWnd == nullptr) {
    f->kind = Filter::Kind::Any;
    return;
  }
  if (hWnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    f->kind = Filter::Kind::ThreadOnly;
    return;
  }
  f->kind = Filter::Kind::Windows;
  f->window = hWnd;
}

// Refreshes the window list of a window filter (children come and go while a
// loop runs); false when the window is gone or not the thread's.
bool RefreshFilter(const ThreadQueue &q, Filter *f) {
  if (f->kind != Filter::Kind::Windows) return true;
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(f->window);
  if (w == nullptr || w->threadId != q.threadId) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  f->windows.assign(1, f->window);
  t.CollectDescendants(*w, &f->windows);
  return true;
}

// The socket layer's descriptor, unless it proved unusable.
thread_local int t_badSocketFd = -1;

int SocketFd() {
  int fd = WSAAsyncSelectWaitFd();
  return fd >= 0 && fd != t_badSocketFd ? fd : -1;
}

// Turns socket events that are due into posted messages. While messages keep
// coming the loop never sleeps, so it looks at the socket layer itself, at
// most once per millisecond to keep the cost off each message; a loop that
// sleeps wakes on the descriptor instead.
thread_local ULONGLONG t_lastSocketLook = 0;

void DispatchSocketNotices() { WSAAsyncSelectDispatch(PostMessageA); }

void PollSockets() {
  ULONGLONG now = MonotonicTickCount64();  // the test clock may stand still
  if (now == t_lastSocketLook) return;
  t_lastSocketLook = now;
  int fd = SocketFd();
  if (fd < 0) return;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return;
  if (p.revents & (POLLNVAL | POLLERR)) {
    t_badSocketFd = fd;
    return;
  }
  if (p.revents & POLLIN) DispatchSocketNotices();
}

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// The thread's focus window while it exists; keyboard input typed ahead
// goes there, as the user sees it when the input is taken.
HWND LiveFocus(const ThreadQueue &q) { return q.focus != nullptr && IsWindow(q.focus) ? q.focus : nullptr; }

// The armed mouse-hover notice of the thread, due like a timer. The queue
// must not be locked (the window table is never locked under it).
bool LookAtHover(ThreadQueue &q, const Filter &f, bool remove, MSG *msg, ULONGLONG *nextDue) {
  ArmedHover armed = FindArmedHover(q.threadId);
  if (armed.hwnd == nullptr) return false;
  if (TimerNow() < armed.due) {
    *nextDue = std::min(*nextDue, armed.due);
    return false;
  }
  if (!f.MatchesMessage(WM_MOUSEHOVER) || !f.MatchesWindow(armed.hwnd)) return false;
  return TakeHoverMessage(armed, remove, msg);
}

// One look at the queue. True with *msg when a message is due. *seen gets the
// queue's sequence number at the look and *nextDue the next timer expiry.
bool LookOnce(ThreadQueue &q, const Filter &f, UINT flags, MSG *msg, uint64_t *seen,
              ULONGLONG *nextDue, bool *input = nullptr) {
  RunSignalWake(q.threadId);
  PollSockets();
  ProcessSentMessages(q);
  bool remove = (flags & PM_REMOVE) != 0;
  if (input != nullptr) *input = false;
  const HWND focus = LiveFocus(q);
  std::unique_lock<std::mutex> guard(q.lock);
  *seen = q.seq;
  *nextDue = kNever;
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (it->input && focus != nullptr && IsKeyboardMessage(it->msg.message)) it->msg.hwnd = focus;
    if (f.MatchesWindow(it->msg.hwnd) && f.MatchesMessage(it->msg.message)) {
      *msg = it->msg;
      if (input != nullptr) *input = it->input;
      if (remove) q.posted.erase(it);
      return true;
    }
  }
  if (q.quit) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, MessageTime(), CursorPos()};
    if (remove) q.quit = false;
    return true;
  }
  // WM_PAINT comes when nothing is posted, before timers. The window table
  // is never locked under a queue's mutex.
  if (f.MatchesMessage(WM_PAINT)) {
    guard.unlock();
    HWND paint = NextPaintWindow(q.threadId, [&f](HWND h) { return f.MatchesWindow(h); }, remove);
    if (paint != nullptr) {
      *msg = MSG{paint, WM_PAINT, 0, 0, MessageTime(), CursorPos()};
      return true;
    }
    guard.lock();
  }
  guard.unlock();
  if (LookAtHover(q, f, remove, msg, nextDue)) return true;
  guard.lock();
  if (q.timers.empty()) return false;
  ULONGLONG now = TimerNow();
  for (Timer &t : q.timers) {
    if (now >= t.due) {
      t.ready = true;
      t.due += ((now - t.due) / t.elapse + 1) * t.elapse;
    }
    *nextDue = std::min(*nextDue, t.due);
  }
  if (!f.MatchesMessage(WM_TIMER)) return false;
  for (auto it = q.timers.begin(); it != q.timers.end(); ++it) {
    if (it->ready && f.MatchesWindow(it->hwnd)) {
      *msg = MSG{it->hwnd, WM_TIMER, it->id, reinterpret_cast<LPARAM>(it->proc),
                 static_cast<DWORD>(now), CursorPos()};
      if (remove) {
        it->ready = false;
        std::rotate(it, it + 1, q.timers.end());  // due timers take turns
      }
      return true;
    }
  }
  return false;
}

// Sleeps until the queue changes after `seen`, the next timer expires, or
// the socket layer has events.
void WaitForChange(ThreadQueue &q, uint64_t seen, ULONGLONG nextDue) {
  // The presenter shows what changed and turns its input into messages
  // before the loop sleeps (the queue's sequence number then shows them).
  DWORD pollLimit = PresenterIdle();
  int sock = SocketFd();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.seq != seen || !q.sent.empty()) return;
    q.waiting = true;
  }
  int timeout = -1;
  if (nextDue != kNever && !TestClockOn()) {
    ULONGLONG now = TimerNow();
    timeout = nextDue <= now ? 0 : static_cast<int>(std::min<ULONGLONG>(nextDue - now, INT_MAX));
  }
  if (pollLimit != INFINITE) {
    int limit = static_cast<int>(std::min<DWORD>(pollLimit, INT_MAX));
    timeout = timeout < 0 ? limit : std::min(timeout, limit);
  }
  pollfd fds[2] = {{q.wakeFd, POLLIN, 0}, {sock, POLLIN, 0}};
  int n = poll(fds, sock >= 0 ? 2 : 1, timeout);
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.waiting = false;
  }
  if (n > 0 && (fds[0].revents & POLLIN)) {
    uint64_t count;
    [[maybe_unused]] ssize_t r = read(q.wakeFd, &count, sizeof count);
  }
  if (n > 0 && sock >= 0) {
    if (fds[1].revents & (POLLNVAL | POLLERR))
      t_badSocketFd = sock;
    else if (fds[1].revents & POLLIN)
      DispatchSocketNotices();
  }
}

void RunGetMessageHooks(ThreadQueue &q, UINT flags, MSG *msg) {
  if (q.hookCount[kGetMessageHooks].load(std::memory_order_relaxed) > 0)
    RunHooks(q, kGetMessageHooks, HC_ACTION, flags & PM_REMOVE, reinterpret_cast<LPARAM>(msg));
}

// A mouse message taken from the queue first asks the window what lies
// under the pointer (WM_NCHITTEST) and for the cursor shape, unless a window
// has the mouse captured. Mouse input (not a posted mouse message) that
// lands anywhere but the client area then arrives in its non-client form, as
// on Windows: WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN... with the hit code in
// wParam and the screen point in lParam, so that a press where the window
// answers HTCAPTION starts a move by the caption. HTTRANSPARENT keeps the
// client form (there is no window below to hand it to).
void TakeMouseMessage(UINT flags, MSG *msg, bool input) {
  if (!(flags & PM_REMOVE) || msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST ||
      msg->message == WM_MOUSEWHEEL || msg->hwnd == nullptr)
    return;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.capture != nullptr) return;
  }
  LRESULT hit = SendSetCursor(*msg);
  if (!input || hit == HTCLIENT || hit == HTTRANSPARENT) return;
  msg->message = msg->message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  msg->wParam = static_cast<WPARAM>(hit);
  msg->lParam = MAKELPARAM(msg->pt.x, msg->pt.y);
}

// What every message GetMessage or PeekMessage hands out goes through.
void TakeMessage(ThreadQueue &q, UINT flags, MSG *msg, bool input) {
  TakeMouseMessage(flags, msg, input);
  if (flags & PM_REMOVE) q.messagePos = msg->pt;
  RunGetMessageHooks(q, flags, msg);
}

// The character a key types (US layout), or 0. Caps Lock turns the case
// of letters only.
char CharForKey(UINT vk, bool shift, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(shift != capsLock ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  struct Pair {
    UINT vk;
    char plain;
    char shifted;
  };
  static constexpr Pair kKeys[] = {
      {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},
      {VK_TAB, '\t', '\t'},      {VK_ESCAPE, '\x1b', '\x1b'}, {VK_MULTIPLY, '*', '*'},
      {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
      {VK_DIVIDE, '/', '/'},     {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
      {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},
      {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
  };
  for (const Pair &p : kKeys) {
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  }
  return 0;
}

}  // namespace

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  ThreadQueue &q = CurrentQueue();
  Filter f;
  MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, &f);
  for (;;) {
    if (!RefreshFilter(q, &f)) return -1;
    uint64_t seen;
    ULONGLONG nextDue;
    bool input;
    if (LookOnce(q, f, PM_REMOVE, lpMsg, &seen, &nextDue, &input)) {
      TakeMessage(q, PM_REMOVE, lpMsg, input);
      return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForChange(q, seen, nextDue);
  }
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  ThreadQueue &q = CurrentQueue();
  Filter f;
  MakeFilter(hWnd, wMsgFilterMin, wMsgFilterMax, &f);
  if (!RefreshFilter(q, &f)) return FALSE;
  uint64_t seen;
  ULONGLONG nextDue;
  bool input;
  if (!LookOnce(q, f, wRemoveMsg, lpMsg, &seen, &nextDue, &input)) return FALSE;
  TakeMessage(q, wRemoveMsg, lpMsg, input);
  return TRUE;
}

BOOL WaitMessage() {
  ThreadQueue &q = CurrentQueue();
  Filter f;
  for (;;) {
    MSG m;
    uint64_t seen;
    ULONGLONG nextDue;
    if (LookOnce(q, f, PM_NOREMOVE, &m, &seen, &nextDue)) return TRUE;
    WaitForChange(q, seen, nextDue);
  }
}

BOOL TranslateMessage(const MSG *lpMsg) {
  if (lpMsg == nullptr) return FALSE;
  switch (lpMsg->message) {
    case WM_KEYDOWN: {
      UINT vk = static_cast<UINT>(lpMsg->wParam);
      bool ctrl = GetKeyState(VK_CONTROL) < 0;
      bool alt = GetKeyState(VK_MENU) < 0;
      char ch = 0;
      if (ctrl && !alt) {
        // Ctrl with a letter types the control character 1-26.
        if (vk >= 'A' && vk <= 'Z') ch = static_cast<char>(vk - 'A' + 1);
      } else if (!ctrl && !alt) {
        ch = CharForKey(vk, GetKeyState(VK_SHIFT) < 0, (GetKeyState(VK_CAPITAL) & 1) != 0);
      }
      if (ch != 0)
        PostToWindow(lpMsg->hwnd, WM_CHAR, static_cast<BYTE>(ch), lpMsg->lParam, true);
      return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG *lpMsg) {
  if (lpMsg == nullptr) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    // Only a procedure that one of this thread's timers carries is called.
    ThreadQueue &q = CurrentQueue();
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    bool known = false;
    {
      std::lock_guard<std::mutex> guard(q.lock);
      for (const Timer &t : q.timers) {
        if (t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam && t.proc == proc) known = true;
      }
    }
    if (known) proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, MessageTime());
    return 0;
  }
  if (lpMsg->hwnd == nullptr) return 0;
  DWORD me = CurrentQueue().threadId;
  WNDPROC proc = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(lpMsg->hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != me) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    proc = w->proc;
  }
  if (lpMsg->message != WM_PAINT)
    return proc ? proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
  PaintDispatchBegin(lpMsg->hwnd);
  LRESULT r = proc ? proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
  PaintDispatchEnd(lpMsg->hwnd);
  return r;
}

DWORD GetMessagePos() {
  POINT pt = CurrentQueue().messagePos;
  return static_cast<DWORD>(MAKELPARAM(pt.x, pt.y));
}

void PostQuitMessage(int nExitCode) {
  ThreadQueue &q = CurrentQueue();
  std::lock_guard<std::mutex> guard(q.lock);
  q.quit = true;
  q.quitCode = nExitCode;
  ++q.seq;
}

// Helpers for the window-layer tests: a window class whose procedure records
// every message into a shared log and lets a test handle messages with a
// lambda, and a pump that dispatches what is queued.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/kernel/Handles.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/User32.h"

struct Event {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Thread-safe record of messages in the order window procedures saw them.
class EventLog {
 public:
  void Add(const Event &e) {
    std::lock_guard<std::mutex> guard(lock_);
    events_.push_back(e);
  }
  std::vector<Event> Events() const {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    events_.clear();
  }
  // The messages among `wanted` (all when empty), as (window, message) pairs.
  std::vector<std::pair<HWND, UINT>> Pairs(std::vector<UINT> wanted = {}) const {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Event &e : Events()) {
      if (wanted.empty() || std::find(wanted.begin(), wanted.end(), e.message) != wanted.end())
        out.emplace_back(e.hwnd, e.message);
    }
    return out;
  }
  // The message numbers one window saw, among `wanted` (all when empty).
  std::vector<UINT> Messages(HWND h, std::vector<UINT> wanted = {}) const {
    std::vector<UINT> out;
    for (auto &[w, m] : Pairs(wanted)) {
      if (w == h) out.push_back(m);
    }
    return out;
  }

 private:
  mutable std::mutex lock_;
  std::vector<Event> events_;
};

// The object behind one test window: the log it writes to and an optional
// handler; a handler that returns nothing leaves the message to
// DefWindowProcA.
struct TestWindow {
  EventLog *log = nullptr;
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> on;
};

inline LRESULT TestWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TestWindow *tw;
  if (m == WM_NCCREATE) {
    tw = static_cast<TestWindow *>(reinterpret_cast<CREATESTRUCTA *>(l)->lpCreateParams);
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tw));
  } else {
    tw = reinterpret_cast<TestWindow *>(GetWindowLongPtrA(h, GWLP_USERDATA));
  }
  if (tw != nullptr) {
    if (tw->log != nullptr) tw->log->Add(Event{h, m, w, l});
    if (tw->on) {
      if (std::optional<LRESULT> r = tw->on(h, m, w, l)) return *r;
    }
  }
  return DefWindowProcA(h, m, w, l);
}

constexpr const char *kTestClass = "ZkUserTest";

// Registers the test class once (CS_DBLCLKS, 16 extra bytes) and returns its
// atom.
inline ATOM TestClass() {
  static ATOM atom = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestWindowProc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = kTestClass;
    return RegisterClassExA(&wc);
  }();
  return atom;
}

inline HWND MakeWindow(TestWindow *tw, DWORD style = 0, HWND parent = nullptr,
                       RECT r = RECT{0, 0, 100, 100}, DWORD exStyle = 0, const char *title = "") {
  TestClass();
  return CreateWindowExA(exStyle, kTestClass, title, style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, nullptr, nullptr, tw);
}

// Dispatches every message that is due now; returns how many.
inline int Pump() {
  int n = 0;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++n;
  }
  return n;
}

// Removes whatever the calling thread has queued (a test leaves no traces for
// the next one), including a pending quit.
inline void DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

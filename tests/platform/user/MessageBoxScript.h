// Driving a message box window from a test: steps run one per tick of a
// thread timer inside the box's own loop, each with the box window, so that
// the keys and clicks a step posts are handled before the next step runs.
// A box still up a while after the last step is answered by its first
// button and the test fails.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/user/User32.h"
#include "platform/user/MessageBoxWindow.h"

namespace boxscript {

using Step = std::function<void(HWND box)>;

// The box of this thread that is up, or null.
inline HWND FindBox() { return FindWindowA(kMessageBoxClassName, nullptr); }

// The box's button with control id `id`, or null.
inline HWND Button(HWND box, int id) {
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongPtrA(c, GWLP_ID) == id) return c;
  return nullptr;
}

// The box's buttons, left to right.
inline std::vector<HWND> Buttons(HWND box) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  std::sort(out.begin(), out.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return out;
}

// A key pressed and released (with Shift or Alt held when asked).
inline void Press(UINT vk, UINT modifier = 0) {
  if (modifier != 0) SimulateKeyDown(modifier);
  SimulateKeyDown(vk);
  SimulateKeyUp(vk);
  if (modifier != 0) SimulateKeyUp(modifier);
}

// Alt is told by the message (WM_SYSKEYDOWN) and may come with the key;
// Shift is read from the key state when the key is handled, so it is held
// over steps of its own.
inline Step Key(UINT vk, UINT modifier = 0) {
  return [vk, modifier](HWND) { Press(vk, modifier); };
}
inline Step Hold(UINT vk) {
  return [vk](HWND) { SimulateKeyDown(vk); };
}
inline Step Let(UINT vk) {
  return [vk](HWND) { SimulateKeyUp(vk); };
}

class Script {
 public:
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 10, Tick);
  }
  ~Script() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  Script(const Script &) = delete;
  Script &operator=(const Script &) = delete;

  size_t StepsRun() const { return next_; }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script *s = current_;
    if (s == nullptr) return;
    HWND box = FindBox();
    if (box == nullptr) return;
    if (s->next_ < s->steps_.size()) {
      Step step = s->steps_[s->next_++];
      step(box);
      return;
    }
    if (++s->idle_ < 100) return;
    ADD_FAILURE() << "the box was still up after the last step";
    const std::vector<HWND> buttons = Buttons(box);
    if (buttons.empty()) return;
    const WPARAM id = static_cast<WPARAM>(GetWindowLongPtrA(buttons.front(), GWLP_ID));
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(buttons.front()));
  }

  static inline Script *current_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int idle_ = 0;
  UINT_PTR timer_ = 0;
};

// Shows the box with the steps running inside it and returns its answer.
inline int Run(HWND owner, const char *text, const char *caption, UINT type, std::vector<Step> steps) {
  Script script(std::move(steps));
  return MessageBoxWindow(owner, text, caption, type);
}

}  // namespace boxscript

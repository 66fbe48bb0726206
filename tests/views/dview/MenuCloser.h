// Closes every pop-up menu as soon as it opens, while in scope, so that a
// handler that pops the chart's menu up returns; keeps where each showed.
#pragma once

#include <vector>

#include "platform/user/User32.h"

namespace dviewtest {

class MenuCloser {
 public:
  MenuCloser() {
    Shown().clear();
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Close, nullptr, GetCurrentThreadId());
  }
  ~MenuCloser() { UnhookWindowsHookEx(hook_); }
  MenuCloser(const MenuCloser &) = delete;
  MenuCloser &operator=(const MenuCloser &) = delete;

  // The screen rectangles of the menus that opened, in order.
  static std::vector<RECT> &Shown() {
    static std::vector<RECT> shown;
    return shown;
  }

 private:
  static LRESULT Close(int code, WPARAM w, LPARAM l) {
    auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
    if (code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
      RECT r{};
      GetWindowRect(reinterpret_cast<HWND>(cwp->lParam), &r);
      Shown().push_back(r);
      EndMenu();
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  HHOOK hook_ = nullptr;
};

}  // namespace dviewtest

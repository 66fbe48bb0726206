// The news views' hook of the application's messages: one hook for all of
// them. A message whose window is a view's browser area, or inside it, is
// served for that view (no context menu, the focus and the pane, Esc goes
// back); every other message goes to the handler the first view found.
// That handler returns when the last view goes, unless someone else has
// replaced the hook meanwhile.
#include <algorithm>

#include "info/Msgeform.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "views/helpers/ViewFlags.h"

namespace msgeform_hook {

std::vector<TMsgForm *> views;
TMessageEvent saved;

// The installed hook, a type of its own so that it can be recognised.
struct NewsHook {
  void operator()(MSG &Msg, bool &Handled) const { TMsgForm::AppMessageHook(Msg, Handled); }
};

}  // namespace msgeform_hook

const std::vector<TMsgForm *> &TMsgForm::Views() { return msgeform_hook::views; }

void TMsgForm::Register(TMsgForm *view) {
  using namespace msgeform_hook;
  if (view->registered_) return;
  if (views.empty() && Application != nullptr) {
    saved = Application->OnMessage;
    Application->OnMessage = NewsHook{};
  }
  views.push_back(view);
  view->registered_ = true;
}

void TMsgForm::Unregister(TMsgForm *view) {
  using namespace msgeform_hook;
  if (!view->registered_) return;
  view->registered_ = false;
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
  if (!views.empty()) return;
  if (Application != nullptr && Application->OnMessage.target<NewsHook>() != nullptr)
    Application->OnMessage = saved;
  saved = nullptr;
}

bool TMsgForm::HoldsWindow(HWND window) const {
  if (window == nullptr || !NewsBrowserPanel->HandleAllocated()) return false;
  const HWND panel = NewsBrowserPanel->Handle;
  return window == panel || IsChild(panel, window);
}

void TMsgForm::AppMessageHook(MSG &Msg, bool &Handled) {
  for (TMsgForm *view : msgeform_hook::views) {
    if (view->HoldsWindow(Msg.hwnd)) {
      view->HookMessage(Msg, Handled);
      if (Handled) return;
      break;
    }
  }
  if (msgeform_hook::saved) msgeform_hook::saved(Msg, Handled);
}

void TMsgForm::HookMessage(MSG &Msg, bool &Handled) {
  switch (Msg.message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      Handled = true;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ::SetFocus(Msg.hwnd);
      Activate();
      KeyRouterPaused = true;
      return;
    case WM_KEYDOWN:
      if (Msg.wParam == VK_ESCAPE) {
        B1Click(this);
        Handled = true;
      }
      return;
    default: return;
  }
}

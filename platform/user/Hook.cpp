#include "platform/user/Hook.h"

#include <unordered_map>

#include "platform/kernel/Handles.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/MessageQueue.h"

namespace {

struct HookRegistry {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<Hook>> hooks;
  uintptr_t last = 0;
};

HookRegistry &Hooks() {
  static HookRegistry *registry = new HookRegistry;
  return *registry;
}

int SlotOf(int idHook) {
  switch (idHook) {
    case WH_MSGFILTER:
      return kMsgFilterHooks;
    case WH_GETMESSAGE:
      return kGetMessageHooks;
    case WH_CALLWNDPROC:
      return kCallWndProcHooks;
    default:
      return -1;
  }
}

void Unlink(Hook &hook) {
  std::shared_ptr<ThreadQueue> q = hook.queue.lock();
  if (!q) return;
  std::lock_guard<std::mutex> guard(q->lock);
  auto &chain = q->hooks[hook.slot];
  std::erase_if(chain, [&hook](const std::shared_ptr<Hook> &h) { return h.get() == &hook; });
  q->hookCount[hook.slot].store(static_cast<int>(chain.size()));
}

}  // namespace

HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  int slot = SlotOf(idHook);
  if (slot < 0) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (lpfn == nullptr) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  if (dwThreadId == 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  std::shared_ptr<ThreadQueue> q =
      dwThreadId == GetCurrentThreadId() ? CurrentQueueShared() : FindQueue(dwThreadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return nullptr;
  }
  auto hook = std::make_shared<Hook>();
  hook->slot = slot;
  hook->proc = lpfn;
  hook->queue = q;
  {
    HookRegistry &r = Hooks();
    std::lock_guard<std::mutex> guard(r.lock);
    do r.last = (r.last + 1) & 0x7FFFFFFF;
    while (r.last == 0 || r.hooks.count(r.last) != 0);
    hook->handle = reinterpret_cast<HHOOK>(r.last);
    r.hooks[r.last] = hook;
  }
  {
    std::lock_guard<std::mutex> guard(q->lock);
    if (q->dead) {
      SetLastError(ERROR_INVALID_THREAD_ID);
    } else {
      auto &chain = q->hooks[slot];
      chain.insert(chain.begin(), hook);
      q->hookCount[slot].store(static_cast<int>(chain.size()));
      return hook->handle;
    }
  }
  HookRegistry &r = Hooks();
  std::lock_guard<std::mutex> guard(r.lock);
  r.hooks.erase(reinterpret_cast<uintptr_t>(hook->handle));
  return nullptr;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  std::shared_ptr<Hook> hook;
  {
    HookRegistry &r = Hooks();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.hooks.find(reinterpret_cast<uintptr_t>(hhk));
    if (it != r.hooks.end()) {
      hook = it->second;
      r.hooks.erase(it);
    }
  }
  if (!hook) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  Unlink(*hook);
  return TRUE;
}

std::shared_ptr<Hook> FindHookByHandle(HHOOK h) {
  HookRegistry &r = Hooks();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.hooks.find(reinterpret_cast<uintptr_t>(h));
  return it == r.hooks.end() ? nullptr : it->second;
}

void ForgetHooks(ThreadQueue &q) {
  std::vector<std::shared_ptr<Hook>> all;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto &chain : q.hooks) {
      all.insert(all.end(), chain.begin(), chain.end());
      chain.clear();
    }
    for (auto &count : q.hookCount) count.store(0);
  }
  HookRegistry &r = Hooks();
  std::lock_guard<std::mutex> guard(r.lock);
  for (auto &h : all) r.hooks.erase(reinterpret_cast<uintptr_t>(h->handle));
}

BOOL CallMsgFilterA(LPMSG lpMsg, int nCode) {
  ThreadQueue &q = CurrentQueue();
  if (q.hookCount[kMsgFilterHooks].load() == 0) return FALSE;
  return RunHooks(q, kMsgFilterHooks, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) != 0 ? TRUE : FALSE;
}

#include "platform/user/Presenter.h"

#include <atomic>

#include "platform/kernel/ThreadApi.h"
#include "platform/user/PaintInternal.h"

namespace {

std::atomic<Presenter *> g_presenter{nullptr};
// The thread that installed the presenter: the GUI thread, whose loop idles
// it.
std::atomic<DWORD> g_presenterThread{0};

}  // namespace

Presenter *SetPresenter(Presenter *presenter) {
  g_presenterThread.store(presenter != nullptr ? GetCurrentThreadId() : 0);
  return g_presenter.exchange(presenter);
}

Presenter *GetPresenter() { return g_presenter.load(); }

DWORD PresenterIdle() {
  Presenter *p = g_presenter.load();
  if (p == nullptr || g_presenterThread.load() != GetCurrentThreadId()) return INFINITE;
  p->Idle();
  return p->PollInterval();
}

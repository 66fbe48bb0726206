#include "platform/user/SignalWake.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/user/MessageQueue.h"

namespace {

// Lock-free atomics are safe in a signal handler; a plain sig_atomic_t is
// not enough here, as the handler may run on another thread than the loop.
std::atomic<int> g_signalWakeRaised{0};
std::atomic<int> g_signalWakeFd{-1};
std::atomic<DWORD> g_signalWakeThread{0};
std::atomic<SignalWakeProc> g_signalWakeProc{nullptr};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<DWORD>::is_always_lock_free &&
              std::atomic<SignalWakeProc>::is_always_lock_free);

}  // namespace

void ArmSignalWake(SignalWakeProc proc) {
  ThreadQueue &q = CurrentQueue();
  g_signalWakeFd.store(-1);
  g_signalWakeProc.store(proc);
  g_signalWakeThread.store(q.threadId);
  g_signalWakeRaised.store(0);
  g_signalWakeFd.store(q.wakeFd);
}

void DisarmSignalWake() {
  g_signalWakeFd.store(-1);
  g_signalWakeThread.store(0);
  g_signalWakeProc.store(nullptr);
  g_signalWakeRaised.store(0);
}

void RaiseSignalWake() {
  const int saved = errno;
  g_signalWakeRaised.store(1);
  const int fd = g_signalWakeFd.load();
  if (fd >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
  }
  errno = saved;
}

void RunSignalWake(DWORD threadId) {
  if (g_signalWakeRaised.load(std::memory_order_relaxed) == 0) return;
  if (threadId != g_signalWakeThread.load()) return;
  if (g_signalWakeRaised.exchange(0) == 0) return;
  if (const SignalWakeProc proc = g_signalWakeProc.load()) proc();
}

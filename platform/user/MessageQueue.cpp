/*
 * Holds the per-thread message queues. CurrentQueue creates the calling thread's queue on first
 * use, lists it by thread id in a process-wide registry, and gives it to a thread_local holder
 * that tears it down when the thread ends. Posting and nudging change a queue under its lock and
 * bump its sequence number; they write its eventfd only while its owner has marked itself waiting.
 * ProcessSentMessages delivers messages sent from other threads and answers each sender through
 * Reply. Hook chains run through RunHooksAfter, which records the running hook for CallNextHookEx.
 */
#include "platform/user/MessageQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <unordered_map>

#include "platform/kernel/Handles.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Hook.h"
#include "platform/user/WindowTable.h"

namespace {

// Maps thread ids to queues through shared_ptr, so a queue found by FindQueue or AllQueues stays
// alive after its thread unregisters it.
struct Registry {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

Registry &QueueRegistry() {
  // The registry is never destroyed, so holders of threads that end late in shutdown can still
  // reach it.
  static Registry *registry = new Registry;
  return *registry;
}

// Owns the calling thread's queue; tears it down when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  // Marks the queue dead first, so PostToQueue refuses new messages. Then it takes out the
  // unanswered sent messages under the queue's lock and answers each with 0 under its sender's
  // lock, waking any sender that waits.
  ~QueueHolder() {
    if (!queue) return;
    std::deque<std::shared_ptr<SentMessage>> unanswered;
    {
      std::lock_guard<std::mutex> guard(queue->lock);
      queue->dead = true;
      unanswered.swap(queue->sent);
      queue->posted.clear();
      queue->timers.clear();
    }
    for (auto &s : unanswered) {
      ThreadQueue &sender = *s->sender;
      bool wake;
      {
        std::lock_guard<std::mutex> guard(sender.lock);
        s->result = 0;
        s->done = true;
        wake = sender.waiting;
      }
      if (wake) WakeQueue(sender);
    }
    {
      Registry &r = QueueRegistry();
      std::lock_guard<std::mutex> guard(r.lock);
      auto it = r.queues.find(queue->threadId);
      // Erases only this queue's entry; a different queue registered under the same id stays.
      if (it != r.queues.end() && it->second == queue) r.queues.erase(it);
    }
    PurgeWindowsOfThread(queue->threadId);
    ForgetHooks(*queue);
  }
};

thread_local QueueHolder t_holder;
// A plain pointer for quick access; t_holder keeps the ownership.
thread_local ThreadQueue *t_queue = nullptr;

// The hook whose procedure runs on this thread, for CallNextHookEx.
thread_local Hook *t_currentHook = nullptr;

class CurrentHookScope {
 public:
  // Saves the outer hook and restores it when the scope ends, so a nested hook call leaves
  // CallNextHookEx pointing at the right chain position.
  explicit CurrentHookScope(Hook *h) : saved_(t_currentHook) { t_currentHook = h; }
  ~CurrentHookScope() { t_currentHook = saved_; }
  CurrentHookScope(const CurrentHookScope &) = delete;
  CurrentHookScope &operator=(const CurrentHookScope &) = delete;

 private:
  Hook *saved_;
};

// Answers a sent message when it goes out of scope, also when the window
// procedure throws, so that the sender is never left waiting.
class Reply {
 public:
  explicit Reply(std::shared_ptr<SentMessage> s) : s_(std::move(s)) {}
  // Sets the result and the done flag under the sender's lock, then wakes the sender outside that
  // lock, and only if it was waiting.
  ~Reply() {
    ThreadQueue &sender = *s_->sender;
    bool wake;
    {
      std::lock_guard<std::mutex> guard(sender.lock);
      s_->result = result;
      s_->done = true;
      wake = sender.waiting;
    }
    if (wake) WakeQueue(sender);
  }
  Reply(const Reply &) = delete;
  Reply &operator=(const Reply &) = delete;

  LRESULT result = 0;

 private:
  std::shared_ptr<SentMessage> s_;
};

}  // namespace

// The eventfd is non-blocking, so draining it in the loop never stalls. It is -1 if creation
// failed, which the destructor checks.
ThreadQueue::ThreadQueue(DWORD id) : threadId(id), wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

ThreadQueue::~ThreadQueue() {
  if (wakeFd >= 0) close(wakeFd);
}

ThreadQueue &CurrentQueue() {
  if (t_queue == nullptr) {
    auto q = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    {
      Registry &r = QueueRegistry();
      std::lock_guard<std::mutex> guard(r.lock);
      r.queues[q->threadId] = q;
    }
    t_holder.queue = q;
    t_queue = q.get();
  }
  return *t_queue;
}

std::shared_ptr<ThreadQueue> CurrentQueueShared() {
  // Makes sure the queue exists before handing out the holder's shared pointer.
  CurrentQueue();
  return t_holder.queue;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
  Registry &r = QueueRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.queues.find(threadId);
  return it == r.queues.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ThreadQueue>> AllQueues() {
  Registry &r = QueueRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::vector<std::shared_ptr<ThreadQueue>> out;
  out.reserve(r.queues.size());
  for (auto &entry : r.queues) out.push_back(entry.second);
  return out;
}

void WakeQueue(ThreadQueue &q) {
  uint64_t one = 1;
  // A full counter (never reached in practice) already wakes the reader.
  [[maybe_unused]] ssize_t n = write(q.wakeFd, &one, sizeof one);
}

void NudgeQueue(ThreadQueue &q) {
  bool wake;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    // A waiter compares the sequence number with the one it saw, so even a nudge without a message
    // keeps it from sleeping on stale timeouts.
    ++q.seq;
    wake = q.waiting;
  }
  if (wake) WakeQueue(q);
}

BOOL PostToQueue(ThreadQueue &q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool front,
                 bool input) {
  PostedMessage m{MSG{hwnd, message, wParam, lParam, MessageTime(), CursorPos()}, input};
  bool wake;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.dead) return FALSE;
    // Front insertion lets TranslateMessage put WM_CHAR ahead of the messages already posted.
    if (front)
      q.posted.push_front(m);
    else
      q.posted.push_back(m);
    ++q.seq;
    wake = q.waiting;
  }
  if (wake) WakeQueue(q);
  return TRUE;
}

BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool front, bool input) {
  // A null window posts a thread message to the calling thread's own queue.
  if (hwnd == nullptr)
    return PostToQueue(CurrentQueue(), nullptr, message, wParam, lParam, front, input);
  std::shared_ptr<ThreadQueue> q;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    // The queue is copied out and the table lock is released before the queue's lock is taken.
    if (Window *w = t.Find(hwnd)) q = w->queue;
  }
  // Fails both for an unknown window and for a queue whose thread has ended.
  if (!q || !PostToQueue(*q, hwnd, message, wParam, lParam, front, input)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LRESULT DeliverSentMessage(ThreadQueue &q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           WPARAM fromCurrentThread) {
  // The hooks run before the window lookup, so they also see messages for a window that is already
  // gone.
  if (q.hookCount[kCallWndProcHooks].load(std::memory_order_relaxed) > 0) {
    CWPSTRUCT cwp{lParam, wParam, message, hwnd};
    RunHooks(q, kCallWndProcHooks, HC_ACTION, fromCurrentThread, reinterpret_cast<LPARAM>(&cwp));
  }
  WNDPROC proc = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hwnd);
    if (w == nullptr || w->threadId != q.threadId) return 0;
    proc = w->proc;
  }
  // The procedure runs without the table lock, so it can create, destroy or send to windows.
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void ProcessSentMessages(ThreadQueue &q) {
  // Each message is popped under the lock and delivered unlocked. The loop runs until the list is
  // empty, so messages sent while a handler runs are handled too.
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard<std::mutex> guard(q.lock);
      if (q.sent.empty()) return;
      s = std::move(q.sent.front());
      q.sent.pop_front();
    }
    Reply reply(s);
    // The last argument 0 tells CallWndProc hooks that the message came from another thread.
    reply.result = DeliverSentMessage(q, s->hwnd, s->message, s->wParam, s->lParam, 0);
  }
}

namespace {

// Calls the first live hook of the chain after `after` (from the start when
// null).
LRESULT RunHooksAfter(ThreadQueue &q, int slot, const Hook *after, int code, WPARAM wParam,
                      LPARAM lParam) {
  std::shared_ptr<Hook> next;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    auto &chain = q.hooks[slot];
    size_t i = 0;
    if (after != nullptr) {
      while (i < chain.size() && chain[i].get() != after) ++i;
      // The lookup is by pointer, because indices shift as hooks are added or removed.
      ++i;  // past `after`; past the end when it was removed meanwhile
    }
    // Holding a shared_ptr keeps the hook alive even if it unhooks itself during its call.
    if (i < chain.size()) next = chain[i];
  }
  if (!next) return 0;
  CurrentHookScope scope(next.get());
  return next->proc(code, wParam, lParam);
}

}  // namespace

LRESULT RunHooks(ThreadQueue &q, int slot, int code, WPARAM wParam, LPARAM lParam) {
  return RunHooksAfter(q, slot, nullptr, code, wParam, lParam);
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  Hook *current = t_currentHook;
  std::shared_ptr<Hook> keep;
  if (current == nullptr) {
    // Outside a hook call: find the hook by its handle.
    keep = FindHookByHandle(hhk);
    current = keep.get();
  }
  // Neither a running hook nor a known handle: the chain ends with 0.
  if (current == nullptr) return 0;
  // The hook holds its queue weakly. Once the thread has ended, there is no chain left to
  // continue.
  std::shared_ptr<ThreadQueue> q = current->queue.lock();
  if (!q) return 0;
  return RunHooksAfter(*q, current->slot, current, nCode, wParam, lParam);
}

ULONGLONG TimerNow() { return GetTickCount64(); }

DWORD MessageTime() { return static_cast<DWORD>(TimerNow()); }

bool TestClockOn() { return TickCountTestClockOn(); }

void SetTestClock(bool on) {
  SetTickCountTestClock(on);
  // Nudges every queue so that sleeping loops recompute their timer timeouts under the new clock.
  for (auto &q : AllQueues()) NudgeQueue(*q);
}

void AdvanceTestClock(DWORD milliseconds) {
  AdvanceTickCountTestClock(milliseconds);
  for (auto &q : AllQueues()) NudgeQueue(*q);
}

void RemoveWindowTimers(ThreadQueue &q, HWND hwnd) {
  std::lock_guard<std::mutex> guard(q.lock);
  std::erase_if(q.timers, [hwnd](const Timer &t) { return t.hwnd == hwnd; });
}

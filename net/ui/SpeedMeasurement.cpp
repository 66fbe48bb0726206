#include "net/ui/SpeedMeasurement.h"

#include <new>

#include "platform/user/Message.h"

namespace {

// The speed a result stores: a failure, or 2000 ms and more, is 2000; an
// echo under 1 ms (0 after the integer division) is 1 ms, since 0 in the
// list means untested.
int32_t StoredSpeed(int64_t ms) {
  if (ms < 0 || ms >= kSpeedFailed) return kSpeedFailed;
  if (ms == kSpeedUntested) return kSpeedUntested + 1;
  return static_cast<int32_t>(ms);
}

}  // namespace

SpeedMeasurement::SpeedMeasurement() {
  for (int &line : line_) line = kNotAwaited;
}

SpeedMeasurement::~SpeedMeasurement() { Stop(); }

void SpeedMeasurement::Start(HWND window, ServerList &list, int count, int selected) {
  Stop();
  if (count < 0) count = 0;
  if (count > kMaxServers) count = kMaxServers;
  smallest_ = kSpeedFailed;
  fastest_ = selected;
  outstanding_ = count;
  for (int i = 0; i < kMaxServers; ++i) line_[i] = i < count ? i : kNotAwaited;
  for (int i = 0; i < count; ++i) list[i].speed = kSpeedTesting;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<NetSpeedTestThread> thread(new (std::nothrow)
                                                   NetSpeedTestThread(window, i, list[i]));
    if (thread == nullptr || !thread->Start()) {
      // Counted as a failed result, as if the thread had reported one.
      PostMessageA(window, kMsgSpeedTestResult, static_cast<WPARAM>(-1), static_cast<LPARAM>(i));
      continue;
    }
    threads_.push_back(std::move(thread));
  }
}

void SpeedMeasurement::Stop() {
  // Every socket is closed first, so that the threads end together.
  for (std::unique_ptr<NetSpeedTestThread> &thread : threads_) thread->Cancel();
  for (std::unique_ptr<NetSpeedTestThread> &thread : threads_) thread->Stop();
  threads_.clear();
}

void SpeedMeasurement::Inserted(int pos) {
  if (pos < 0) return;
  for (int &line : line_) {
    if (line < pos) continue;
    // The last line falls off the list.
    line = line + 1 < kMaxServers ? line + 1 : kNoLine;
  }
  if (fastest_ >= pos) fastest_ = fastest_ + 1 < kMaxServers ? fastest_ + 1 : -1;
}

void SpeedMeasurement::Removed(int pos) {
  if (pos < 0) return;
  for (int &line : line_) {
    if (line == pos)
      line = kNoLine;
    else if (line > pos)
      --line;
  }
  if (fastest_ == pos)
    fastest_ = -1;
  else if (fastest_ > pos)
    --fastest_;
}

bool SpeedMeasurement::Forget(int pos) {
  if (pos < 0) return false;
  for (int &line : line_) {
    if (line != pos) continue;
    line = kNoLine;
    return true;
  }
  return false;
}

SpeedMeasurement::Outcome SpeedMeasurement::TakeResult(ServerList &list, WPARAM ms, LPARAM index) {
  Outcome outcome{false, kSpeedFailed, false, outstanding_ <= 0, -1};
  if (index < 0 || index >= kMaxServers || outstanding_ <= 0) return outcome;
  const int line = line_[index];
  if (line == kNotAwaited) return outcome;
  line_[index] = kNotAwaited;
  --outstanding_;
  outcome.finished = outstanding_ == 0;
  // The server left the list or changed while it was measured.
  if (line == kNoLine) return outcome;
  const int32_t speed = StoredSpeed(static_cast<int64_t>(static_cast<intptr_t>(ms)));
  list[static_cast<size_t>(line)].speed = speed;
  outcome.valid = true;
  outcome.speed = speed;
  outcome.line = line;
  if (speed < smallest_) {
    smallest_ = speed;
    fastest_ = line;
    outcome.fastest = true;
  }
  return outcome;
}

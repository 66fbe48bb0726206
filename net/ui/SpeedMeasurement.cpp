#include "net/ui/SpeedMeasurement.h"

#include <new>

#include "platform/user/Message.h"

SpeedMeasurement::~SpeedMeasurement() { Stop(); }

void SpeedMeasurement::Start(HWND window, ServerList &list, int count, int selected) {
  Stop();
  if (count < 0) count = 0;
  if (count > kMaxServers) count = kMaxServers;
  smallest_ = kSpeedFailed;
  fastest_ = selected;
  outstanding_ = count;
  measured_ = count;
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

SpeedMeasurement::Outcome SpeedMeasurement::TakeResult(ServerList &list, WPARAM ms, LPARAM index) {
  Outcome outcome{false, kSpeedFailed, false, outstanding_ <= 0};
  if (index < 0 || index >= measured_ || outstanding_ <= 0) return outcome;
  const int64_t value = static_cast<int64_t>(static_cast<intptr_t>(ms));
  const int32_t speed = (value < 0 || value >= kSpeedFailed) ? kSpeedFailed
                                                             : static_cast<int32_t>(value);
  list[static_cast<size_t>(index)].speed = speed;
  --outstanding_;
  outcome.valid = true;
  outcome.speed = speed;
  if (speed < smallest_) {
    smallest_ = speed;
    fastest_ = static_cast<int>(index);
    outcome.fastest = true;
  }
  outcome.finished = outstanding_ == 0;
  return outcome;
}

// One measurement of the server list, shared by the server editor and the
// speed-test dialog: a test thread per server, all at once, and the
// bookkeeping of their results (outstanding count, smallest speed, fastest
// server). The dialog owns the list and the list box; this unit only decides
// what a result means.
#pragma once

#include <memory>
#include <vector>

#include "net/login/NetSpeedTestThread.h"
#include "net/login/Quotenetwork.h"
#include "platform/kernel/WinTypes.h"

class SpeedMeasurement {
 public:
  SpeedMeasurement() = default;
  // Stops the threads.
  ~SpeedMeasurement();

  SpeedMeasurement(const SpeedMeasurement &) = delete;
  SpeedMeasurement &operator=(const SpeedMeasurement &) = delete;

  // Smallest speed = 2000, fastest = selected, outstanding = count; the first
  // count entries of list get speed -1 (testing) and a started thread each,
  // reporting to window. A thread that cannot be started counts as a failed
  // result at once (its 2732 is posted here).
  void Start(HWND window, ServerList &list, int count, int selected);
  // Stops and deletes every thread (their sockets closed first). The
  // outstanding count stays: the stopped threads still post their results.
  void Stop();

  // What one result did.
  struct Outcome {
    bool valid;    // index named a measured server
    int32_t speed;   // what was stored: ms, or 2000 for a failure
    bool fastest;  // the smallest so far: its line is to be selected
    bool finished; // nothing is outstanding any more
  };
  // Message 2732: a negative value or one of 2000 or more becomes 2000 and
  // is stored as list[index].speed; the outstanding count drops; a value
  // below the smallest so far makes index the fastest. Indexes outside the
  // measured servers are ignored.
  Outcome TakeResult(ServerList &list, WPARAM ms, LPARAM index);

  int Outstanding() const { return outstanding_; }
  int Fastest() const { return fastest_; }
  int32_t Smallest() const { return smallest_; }
  // Threads of the running measurement (0 once stopped).
  int Threads() const { return static_cast<int>(threads_.size()); }

 private:
  std::vector<std::unique_ptr<NetSpeedTestThread>> threads_;
  int outstanding_ = 0;
  int measured_ = 0;  // servers of the latest start
  int32_t smallest_ = kSpeedFailed;
  int fastest_ = -1;
};

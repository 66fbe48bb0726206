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
  SpeedMeasurement();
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

  // The list changes while results are on their way; each result still goes
  // to the server it was measured for, and the fastest line moves along.
  // A server was inserted at line pos: it and the ones after it move down.
  void Inserted(int pos);
  // The server at line pos was removed (the ones after it move up): its
  // result is counted when it comes but stored nowhere. When it was the
  // fastest, there is no fastest any more.
  void Removed(int pos);
  // The server at line pos is no longer the one measured (its address
  // changed): its result is counted but stored nowhere. True when a result
  // for it was still on its way.
  bool Forget(int pos);

  // What one result did.
  struct Outcome {
    bool valid;    // the result belongs to a server still in the list
    int32_t speed;   // what was stored: ms, or 2000 for a failure
    bool fastest;  // the smallest so far: its line is to be selected
    bool finished; // nothing is outstanding any more
    int line;      // where it was stored (-1 when not valid)
  };
  // Message 2732 from the thread of server index (its line at the start): a
  // negative value or one of 2000 or more becomes 2000, 0 (an echo under
  // 1 ms) becomes 1, since 0 is an untested server; it is stored as the
  // speed of that server's line now; the outstanding count drops; a value
  // below the smallest so far makes that line the fastest. A result that is
  // not awaited (an index outside the measured servers, or a second result
  // for one) is ignored.
  Outcome TakeResult(ServerList &list, WPARAM ms, LPARAM index);

  int Outstanding() const { return outstanding_; }
  int Fastest() const { return fastest_; }
  int32_t Smallest() const { return smallest_; }
  // Threads of the running measurement (0 once stopped).
  int Threads() const { return static_cast<int>(threads_.size()); }

 private:
  // line_[index] for the thread of index: the line of its server, or one of
  // these.
  static constexpr int kNoLine = -1;   // awaited, but the server is gone
  static constexpr int kNotAwaited = -2;  // not measured, or already reported

  std::vector<std::unique_ptr<NetSpeedTestThread>> threads_;
  int line_[kMaxServers];
  int outstanding_ = 0;
  int32_t smallest_ = kSpeedFailed;
  int fastest_ = -1;
};

// The warning the editor adds to a passed test when a moving-window call of
// the formula counts more bars than its function's ring holds: such a call
// recomputes its whole window at every bar and makes the indicator slow.
#pragma once

#include <string>

class CZkIndex;

// Ring sizes of the moving-window functions: MA, SUM, COUNT, HHV, LLV, WMA
// and EMA2 keep 1024 values, the statistics (AVEDEV, DEVSQ, VAR, VARP, STD,
// STDP) 8192.
inline constexpr int kWindowRing = 1024;
inline constexpr int kStatisticsRing = 8192;

struct SlowWindowCall {
  std::string name;  // the function as the formula names it (upper case)
  long long count;   // the bars it counts
  int ring;          // the ring size it exceeds
};

// The first moving-window call of the compiled indicator (its outputs and
// variables in order, then its drawing statements; outer calls before their
// arguments) whose count (the second argument)
// is a number, or a parameter whose maximum is, above its ring size. Counts
// made of other expressions are not judged. False when there is none.
bool FindSlowWindowCall(const CZkIndex &index, SlowWindowCall *found);

// "%s 的周期 %d 建议小于%d，否则将计算缓慢。" for the call.
std::string SlowWindowWarning(const SlowWindowCall &call);

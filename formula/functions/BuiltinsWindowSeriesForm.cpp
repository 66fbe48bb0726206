// Series forms of MA, SUM and STD over a window of n bars. Each gives at
// every bar what the bar-by-bar implementation gives in a pass that starts
// at the first bar asked for, with X evaluated at the same bars in the same
// order and every sum taken in the same order, so that the values are the
// same to the bit.
#include <algorithm>
#include <cmath>

#include "formula/functions/BuiltinCache.h"
#include "formula/functions/BuiltinSeriesArguments.h"
#include "formula/functions/Builtins.h"

namespace {

// The sum of v[first..last], added one by one from 0 as the window's fold
// adds them.
double FreshSum(const double *v, uint32_t first, uint32_t last) {
  double sum = 0;
  for (uint32_t j = first; j <= last; ++j) {
    sum += v[j];
  }
  return sum;
}

// The running sum of a window of n values, as a pass keeps it: over the
// first n bars the values added one by one; after them the oldest value out
// and the newest in, summed afresh at every n-th bar (bars n-1, 2n-1, ...).
// The sum at a bar is the same whatever bar a pass starts at.
class RunningWindowSum {
 public:
  RunningWindowSum(const double *v, uint32_t n) : v_(v), n_(n) {}

  // The first bar a pass starting at `from` reads X at.
  static uint32_t FirstRead(uint32_t from, uint32_t n) { return from < n ? 0 : Anchor(from, n) + 1 - n; }
  // The sum at bar `from`, the first of a pass.
  double Start(uint32_t from) {
    if (from < n_) {
      sum_ = FreshSum(v_, 0, from);
      return sum_;
    }
    const uint32_t anchor = Anchor(from, n_);
    sum_ = FreshSum(v_, anchor + 1 - n_, anchor);
    for (uint32_t j = anchor + 1; j <= from; ++j) {
      Slide(j);
    }
    return sum_;
  }
  // The sum at bar j, the bar after the last one.
  double Next(uint32_t j) {
    if (j < n_) {
      sum_ += v_[j];
    } else if ((j + 1) % n_ == 0) {
      sum_ = FreshSum(v_, j + 1 - n_, j);
    } else {
      Slide(j);
    }
    return sum_;
  }

 private:
  // The last bar at or before `bar` at which the sum is taken afresh (bar >= n - 1).
  static uint32_t Anchor(uint32_t bar, uint32_t n) { return bar - (bar + 1) % n; }
  void Slide(uint32_t j) {
    sum_ -= v_[j - n_];
    sum_ += v_[j];
  }

  const double *v_;
  uint32_t n_;
  double sum_ = 0;
};

// The window count of a call when it is the same at every bar: false for a
// count that may change, or one that the bar-by-bar implementation handles
// without a ring (0: from the first bar; more than the ring holds).
// *negative: the count is below 0 and every value is 0.
bool WindowCount(CZkIndexFunctionParam *argument, const CZkIndexCalcContext *context, uint32_t limit,
                 uint32_t *n, bool *negative) {
  double nValue = 0;
  if (!ConstantArgument(Argument(argument, 1), context, &nValue)) {
    return false;
  }
  *negative = nValue < 0;
  if (*negative) {
    return true;
  }
  const int64_t count = TruncCount(nValue);
  if (count < 1 || count > static_cast<int64_t>(limit)) {
    return false;
  }
  *n = static_cast<uint32_t>(count);
  return true;
}

// MA (kAverage) and SUM: the running sum over the window, divided by the
// count of values in it for MA.
template <bool kAverage>
bool MovingSumSeries(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument, uint32_t from,
                     uint32_t end, double *out) {
  uint32_t n = 0;
  bool negative = false;
  if (!WindowCount(argument, context, kWindowRing, &n, &negative)) {
    return false;
  }
  if (negative) {
    std::fill(out + from, out + end, 0.0);
    return true;
  }
  ScratchSeries xs(end);
  const double *v = ArgumentSeries(argument, context, RunningWindowSum::FirstRead(from, n), end, xs);
  if (v == nullptr) {
    return false;
  }
  RunningWindowSum sum(v, n);
  for (uint32_t j = from; j < end; ++j) {
    const double s = j == from ? sum.Start(j) : sum.Next(j);
    out[j] = kAverage ? s / static_cast<double>(std::min(j + 1, n)) : s;
  }
  return true;
}

// STD from the sums of k values and of their squares: the square root of
// the sample variance, 0 for a single value.
double Deviation(double sum, double squares, uint32_t k) {
  const double kk = k;
  const double variance = k == 1 ? 0.0 : (kk * squares - sum * sum) / (kk * (kk - 1));
  return variance > 0 ? std::sqrt(variance) : 0.0;
}

// STD of kBars bars from j on, whole windows of n values: each bar's sums
// taken oldest value first, the bars' chains of additions side by side.
template <uint32_t kBars>
void WholeWindowDeviations(const double *v, uint32_t n, uint32_t j, double *out) {
  double sums[kBars] = {};
  double squares[kBars] = {};
  const double *oldest = v + (j + 1 - n);
  for (uint32_t d = 0; d < n; ++d) {
    for (uint32_t k = 0; k < kBars; ++k) {
      const double x = oldest[d + k];
      sums[k] += x;
      squares[k] += x * x;
    }
  }
  for (uint32_t k = 0; k < kBars; ++k) {
    out[j + k] = Deviation(sums[k], squares[k], n);
  }
}

// STD: the sums of the window's values and of their squares, oldest value
// first, as the bar-by-bar implementation takes them; windows shortened at
// the first bars one by one, whole windows a few bars at a time.
bool DeviationSeries(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument, uint32_t from,
                     uint32_t end, double *out) {
  uint32_t n = 0;
  bool negative = false;
  if (!WindowCount(argument, context, kStatisticsRing, &n, &negative)) {
    return false;
  }
  if (negative) {
    std::fill(out + from, out + end, 0.0);
    return true;
  }
  const uint32_t first = from + 1 > n ? from + 1 - n : 0;
  ScratchSeries xs(end);
  const double *v = ArgumentSeries(argument, context, first, end, xs);
  if (v == nullptr) {
    return false;
  }
  uint32_t j = from;
  for (; j < end && j + 1 < n; ++j) {
    double sum = 0;
    double squares = 0;
    for (uint32_t i = 0; i <= j; ++i) {
      sum += v[i];
      squares += v[i] * v[i];
    }
    out[j] = Deviation(sum, squares, j + 1);
  }
  for (; j + 4 <= end; j += 4) {
    WholeWindowDeviations<4>(v, n, j, out);
  }
  for (; j + 2 <= end; j += 2) {
    WholeWindowDeviations<2>(v, n, j, out);
  }
  if (j < end) {
    WholeWindowDeviations<1>(v, n, j, out);
  }
  return true;
}

// --- Forms for an indicator's calculation plan ----------------------------------

// A window count: negative (every value 0) or 1..limit.
template <uint32_t kLimit>
bool AcceptsWindow(const double *constants) {
  return constants[0] < 0 || (TruncCount(constants[0]) >= 1 && TruncCount(constants[0]) <= kLimit);
}

// MA and SUM: the running sum kept by bar in the call's state series, as
// RunningWindowSum takes it.
template <bool kAverage>
void PlanMovingSum(const BuiltinPlanCall &c, uint32_t from, uint32_t end) {
  if (c.constants[0] < 0) {
    std::fill(c.out + from, c.out + end, 0.0);
    return;
  }
  const uint32_t n = static_cast<uint32_t>(TruncCount(c.constants[0]));
  const double *v = c.x;
  for (uint32_t j = from; j < end; ++j) {
    double s = 0;
    if (j < n) {
      s = (j == 0 ? 0.0 : c.state[j - 1]) + v[j];
    } else if ((j + 1) % n == 0) {
      s = FreshSum(v, j + 1 - n, j);
    } else {
      s = c.state[j - 1] - v[j - n];
      s += v[j];
    }
    c.state[j] = s;
    c.out[j] = kAverage ? s / static_cast<double>(std::min(j + 1, n)) : s;
  }
}

// STD over the window shortened at the first bars, sums oldest value first.
void PlanDeviation(const BuiltinPlanCall &c, uint32_t from, uint32_t end) {
  if (c.constants[0] < 0) {
    std::fill(c.out + from, c.out + end, 0.0);
    return;
  }
  const uint32_t n = static_cast<uint32_t>(TruncCount(c.constants[0]));
  for (uint32_t j = from; j < end; ++j) {
    const uint32_t s = j + 1 > n ? j + 1 - n : 0;
    double sum = 0;
    double squares = 0;
    for (uint32_t i = s; i <= j; ++i) {
      const double x = c.x[i];
      sum += x;
      squares += x * x;
    }
    c.out[j] = Deviation(sum, squares, j - s + 1);
  }
}

constexpr BuiltinPlanForm kMaPlan{2, true, false, true, AcceptsWindow<kWindowRing>, PlanMovingSum<true>, nullptr, nullptr};
constexpr BuiltinPlanForm kSumPlan{2, true, false, true, AcceptsWindow<kWindowRing>, PlanMovingSum<false>, nullptr, nullptr};
constexpr BuiltinPlanForm kStdPlan{2, true, false, false, AcceptsWindow<kStatisticsRing>, PlanDeviation, nullptr, nullptr};

constexpr BuiltinSeriesForms kMaForms{MovingSumSeries<true>, nullptr, nullptr, &kMaPlan};
constexpr BuiltinSeriesForms kSumForms{MovingSumSeries<false>, nullptr, nullptr, &kSumPlan};
constexpr BuiltinSeriesForms kStdForms{DeviationSeries, nullptr, nullptr, &kStdPlan};

}  // namespace

const BuiltinSeriesForms *FindWindowSeriesForms(BuiltinImplementation implementation) {
  if (implementation == BuiltinMa) return &kMaForms;
  if (implementation == BuiltinSum) return &kSumForms;
  if (implementation == BuiltinStd) return &kStdForms;
  return nullptr;
}

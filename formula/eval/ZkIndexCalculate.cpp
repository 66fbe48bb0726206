// The calculation driver: series buffers, the variables' and drawings' passes
// over the bars, default colours and the instrument test.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/base/Memory.h"
#include "core/env/ColorFont.h"
#include "formula/eval/ZkIndexBase.h"
#include "formula/eval/ZkIndexCalcContext.h"
#include "formula/eval/ZkIndexCallHistory.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexPlan.h"
#include "formula/eval/ZkIndexPlanBar.h"
#include "formula/eval/ZkIndexVariable.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"

namespace {

// Buffers grow in whole blocks of this many bars, so a series gaining one bar per tick is
// reallocated only once per block.
constexpr uint32_t kBufferStep = 2048;

// The time limit of the calculation under way (GUI thread only): its
// milliseconds, the tick count it ends at (0: none), whether it has passed,
// and the depth of Calculate calls along the chain.
uint32_t g_limit = 0;
// Zero when the chain has no limit; CalculationStopped then answers false without reading the
// clock.
ULONGLONG g_deadline = 0;
// Once set it stays set for the rest of the chain's calls, because only the outermost
// CalculationLimit clears it.
bool g_stopped = false;
uint32_t g_polls = 0;
// Chained Calculate calls run inside the first call's CalculationLimit, so only depth 0 starts a
// new deadline.
int g_depth = 0;

// Rounds up to a multiple of kBufferStep, never below one step: 0 bars gives 2048, 2048 gives
// 2048, 2049 gives 4096.
uint32_t RoundedCapacity(uint32_t bars) {
  const uint64_t c = (static_cast<uint64_t>(bars) + kBufferStep - 1) / kBufferStep * kBufferStep;
  return static_cast<uint32_t>(std::max<uint64_t>(c, kBufferStep));
}

// Replaces buffer by a zero-filled block of newBytes; the old contents are
// kept when keep is set. False (buffer unchanged) when the block cannot be had.
bool GrowBuffer(void *&buffer, size_t newBytes, size_t oldBytes, bool keep) {
  // Allocates before freeing, so on failure the caller's old buffer and its recorded size stay
  // valid.
  void *fresh = MemAlloc(newBytes);
  if (fresh == nullptr) {
    return false;
  }
  if (keep && buffer != nullptr) {
    // Only the shorter of the two sizes is copied.
    std::memcpy(fresh, buffer, std::min(oldBytes, newBytes));
  }
  MemFree(buffer);
  buffer = fresh;
  return true;
}

// A code of 32 or more bytes fills all 32 with no terminator; shorter ones are zero-padded.
void CopyCode(char (&to)[32], const char *code) {
  std::memset(to, 0, sizeof to);
  if (code != nullptr) {
    for (size_t i = 0; i < sizeof to && code[i] != '\0'; ++i) {
      to[i] = code[i];
    }
  }
}

// Null expressions, such as absent drawing arguments, are skipped.
void RequestExpression(CZkIndexExpression *e, HWND window, uint8_t seriesType, int32_t period) {
  if (e != nullptr) {
    e->RequestSeries(window, seriesType, period);
  }
}

// Tower records: the state machine of the tower output over bars from..to.
void ComputeTower(TowerRecord *records, const KLineRecord *bars, uint32_t from, uint32_t to) {
  // The bar at from is seeded from its own open and close; each later bar's state and bounds
  // follow from the previous record and its close alone.
  for (uint32_t j = from; j <= to; ++j) {
    // Starts from the stored record, so fields a transition does not set keep their old values.
    TowerRecord r = records[j];
    const int32_t c = bars[j].close;
    // Seed bar: up (1), down (4) or flat (0) by close against open; flat fills both the up and the
    // down bounds.
    if (j == from) {
      if (c > bars[j].open) {
        r.state = 1;
        r.upTop = c;
        r.upBottom = bars[j].open;
      } else if (c < bars[j].open) {
        r.state = 4;
        r.downA = c;
        r.downB = bars[j].open;
      } else {
        r.state = 0;
        r.upTop = r.downA = c;
        r.upBottom = r.downB = bars[j].open;
      }
      records[j] = r;
      continue;
    }
    // Reads the record already rewritten in this loop, so the bars must be run in order.
    const TowerRecord p = records[j - 1];
    auto rise = [&] {  // state 1
      r.state = 1;
      r.upTop = c;
      r.upBottom = p.upTop;
    };
    auto breakDown = [&] {  // state 3
      r.state = 3;
      r.upTop = p.upTop;
      r.upBottom = p.upBottom;
      r.downA = c;
      r.downB = p.upBottom;
    };
    auto holdUp = [&] {  // state 2
      r.state = 2;
      r.upTop = p.upTop;
      r.upBottom = c;
    };
    auto fall = [&] {  // state 4
      r.state = 4;
      r.downA = c;
      r.downB = p.downA;
    };
    auto turnUp = [&] {  // state 6
      r.state = 6;
      r.downA = p.downB;
      r.downB = p.downA;
      r.upTop = c;
      r.upBottom = p.downB;
    };
    auto holdDown = [&] {  // state 5
      r.state = 5;
      r.downA = p.downA;
      r.downB = c;
    };
    // Example: seed open 10, close 12 gives state 1, upTop 12, upBottom 10; close 13 > 12 rises to
    // upTop 13, upBottom 12; close 11 < 12 breaks down to state 3, downA 11, downB 12.
    switch (p.state) {
      case 6:
        if (c < p.upBottom) breakDown();
        else if (c > p.upTop) rise();
        else holdUp();
        break;
      case 4:
        if (c < p.downA) fall();
        else if (c > p.downB) turnUp();
        else holdDown();
        break;
      case 5:
        if (c > p.downB) turnUp();
        else if (c < p.downA) fall();
        else holdDown();
        break;
      // After a break down, a close back above the old up bottom turns up, one below downA falls,
      // anything between holds down.
      case 3:
        if (c > p.upBottom) turnUp();
        else if (c < p.downA) fall();
        else holdDown();
        break;
      default:  // 0, 1, 2
        if (c > p.upTop) rise();
        else if (c < p.upBottom) breakDown();
        else holdUp();
        break;
    }
    records[j] = r;
  }
}

}  // namespace

// Polls are counted only until the stop is seen; from then on the answer is true without touching
// the clock.
bool CalculationStopped() {
  if (g_deadline == 0) {
    return false;
  }
  // The clock is read at every 16th question.
  if (!g_stopped && ++g_polls % 16 == 0) {
    // With the clock read every 16th question, up to 15 further questions, each a bar of some
    // loop, can run after the deadline before the stop is seen.
    g_stopped = GetTickCount64() >= g_deadline;
  }
  return g_stopped;
}

void CZkIndexVariable::Calculate(CZkIndexBase *index, const char *code, uint8_t seriesType, int32_t period,
                                 const StkNameRecord *record, const KLineRecord *bars, uint32_t start,
                                 uint32_t count, uint32_t priceDivisor) {
  // valueBars is the buffer's capacity from PrepareVariableBuffers, not the bar count, so a range
  // past it is refused whole.
  if (count == 0 || values == nullptr || bars == nullptr || start + count > valueBars) {
    return;
  }
  const uint32_t end = start + count;
  switch (style) {
    case kStyleKStick:
    case kStyleBarStick:
      // Candle styles copy the input bars unchanged to the same indexes.
      std::memcpy(static_cast<KLineRecord *>(values) + start, bars + start, sizeof(KLineRecord) * count);
      return;
    case kStyleTowerStick: {
      TowerRecord *records = static_cast<TowerRecord *>(values);
      // Bar start continues from a warm-up re-run of up to 32 bars seeded at start - k, not from
      // the stored records; the stored records before start are then put back. With start 0, k is
      // 0 and the run seeds at bar 0.
      const uint32_t k = std::min<uint32_t>(start, 32);
      TowerRecord saved[32];
      std::memcpy(saved, records + start - k, sizeof(TowerRecord) * k);
      ComputeTower(records, bars, start - k, end - 1);
      std::memcpy(records + start - k, saved, sizeof(TowerRecord) * k);
      return;
    }
    // Point-and-figure output is left as it is.
    case kStylePointFigure:
      return;
    default:
      break;
  }
  CZkIndexCalcContext context;
  context.seriesType = seriesType;
  context.period = period;
  CopyCode(context.code, code);
  context.nameRecord = record;
  context.bars = bars;
  context.end = end;
  context.priceDivisor = priceDivisor;
  context.index = index;
  // Each call draws a new serial, so no two passes share one.
  context.serial = NextContextSerial();
  double *out = static_cast<double *>(values);
  // Item by item over all bars when the expression allows it (same values),
  // else bar by bar.
  if (expression != nullptr && expression->EvaluateSeries(&context, start, end, out)) {
    return;
  }
  // Stops at the first bar after the time limit is seen; later bars keep what the buffer held.
  for (uint32_t bar = start; bar < end && !CalculationStopped(); ++bar) {
    context.bar = bar;
    // A variable without an expression yields 0 at every bar.
    out[bar] = expression != nullptr ? expression->Evaluate(&context) : 0.0;
  }
}

void CZkIndexDraw::Calculate(CZkIndexBase *index, uint8_t seriesType, int32_t period, const char *code,
                             const StkNameRecord *record, const KLineRecord *bars, uint32_t priceDivisor,
                             uint32_t first, uint32_t count) {
  // Background kinds have no per-bar buffers; a range past bufferBars is refused whole.
  if (count == 0 || kind == kDrawBkBmp || kind == kDrawGbk || first + count > bufferBars) {
    return;
  }
  const uint32_t end = first + count;
  // Every context drawn here takes its own serial, so the five DRAWLINE contexts count as separate
  // passes.
  auto makeContext = [&] {
    CZkIndexCalcContext c;
    c.seriesType = seriesType;
    c.period = period;
    CopyCode(c.code, code);
    c.nameRecord = record;
    c.bars = bars;
    c.end = end;
    c.bar = first;
    c.priceDivisor = priceDivisor;
    c.index = index;
    c.serial = NextContextSerial();
    return c;
  };
  // Bit bar % 8 of byte bar / 8: bar 10 is bit 2 of mask[1].
  auto setBit = [this](uint32_t bar, bool on) {
    const uint8_t bit = static_cast<uint8_t>(1u << (bar % 8));
    mask[bar / 8] = static_cast<uint8_t>(on ? (mask[bar / 8] | bit) : (mask[bar / 8] & ~bit));
  };
  // DRAWLINE alternates between a start, found by the condition with args[0] into series[0], and
  // an end, found by args[1] with args[2] and args[3] into series[2] and series[3]; both ends set
  // their bit.
  if (kind == kDrawLine) {
    if (mask == nullptr || series[0] == nullptr || series[2] == nullptr || series[3] == nullptr) {
      return;
    }
    CZkIndexCalcContext c1 = makeContext(), p1 = makeContext(), c2 = makeContext(), p2 = makeContext(),
                        ex = makeContext();
    // While a start waits for its end, only the end test runs, so starts and ends strictly
    // alternate; bits not set here stay clear because PrepareDrawingBuffers cleared them from
    // start on.
    bool waitingForEnd = false;
    for (uint32_t bar = first; bar < end && !CalculationStopped(); ++bar) {
      if (!waitingForEnd) {
        c1.bar = p1.bar = bar;
        if (condition != nullptr && condition->Evaluate(&c1) != 0) {
          setBit(bar, true);
          series[0][bar] = args[0] != nullptr ? args[0]->Evaluate(&p1) : 0.0;
          waitingForEnd = true;
        }
      } else {
        c2.bar = p2.bar = ex.bar = bar;
        if (args[1] != nullptr && args[1]->Evaluate(&c2) != 0) {
          setBit(bar, true);
          series[2][bar] = args[2] != nullptr ? args[2]->Evaluate(&p2) : 0.0;
          series[3][bar] = args[3] != nullptr ? args[3]->Evaluate(&ex) : 0.0;
          waitingForEnd = false;
        }
      }
    }
    return;
  }
  // With a condition, its bit is rewritten, set or cleared, at every bar of the range; without one
  // the mask stays as prepared.
  if (condition != nullptr) {
    if (mask == nullptr) {
      return;
    }
    CZkIndexCalcContext c = makeContext();
    for (uint32_t bar = first; bar < end && !CalculationStopped(); ++bar) {
      c.bar = bar;
      setBit(bar, condition->Evaluate(&c) != 0);
    }
  }
  // How many argument series each kind fills, and whether it fills them at every bar or only where
  // the bit is set; kinds not listed fill none.
  int argCount = 0;
  bool everyBar = false;
  switch (kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kPolyLine:
      argCount = 1;
      break;
    case kDrawNumber:
      argCount = 3;
      break;
    case kStickLine:
    case kDrawSl:
      argCount = 4;
      break;
    case kFillRgn:
      argCount = 2;
      everyBar = true;
      break;
    case kPartLine:
      argCount = 1;
      everyBar = true;
      break;
    case kDrawKLine:
    case kDrawBarLine:
      argCount = 4;
      everyBar = true;
      break;
    default:
      break;
  }
  for (int a = 0; a < argCount; ++a) {
    if (series[a] == nullptr || args[a] == nullptr) {
      continue;
    }
    CZkIndexCalcContext c = makeContext();
    for (uint32_t bar = first; bar < end && !CalculationStopped(); ++bar) {
      // everyBar kinds need values at unmarked bars too: ForEachStatementBar passes FILLRGN and
      // PARTLINE the bar before a marked one whatever its bit.
      if (everyBar || GetMask(bar)) {
        c.bar = bar;
        series[a][bar] = args[a]->Evaluate(&c);
      }
    }
  }
}

namespace {

// The time limit of a pane, started by the first Calculate of a chain.
class CalculationLimit {
 public:
  // Only the outermost instance sets the deadline and clears the stop; nested ones count depth, so
  // the whole chain shares the first indicator's limit.
  explicit CalculationLimit(uint32_t milliseconds) {
    if (g_depth == 0) {
      g_limit = milliseconds;
      g_deadline = milliseconds != 0 ? GetTickCount64() + milliseconds : 0;
      g_stopped = false;
      g_polls = 0;
    }
    ++g_depth;
  }
  ~CalculationLimit() { --g_depth; }
  CalculationLimit(const CalculationLimit &) = delete;
  CalculationLimit &operator=(const CalculationLimit &) = delete;

  // True only once CalculationStopped has read the clock past the deadline; a deadline passed but
  // not yet polled does not count.
  static bool CutShort() { return g_deadline != 0 && g_stopped; }
  // Milliseconds of the limit of the chain (0: none).
  static uint32_t Milliseconds() { return g_limit; }
};

// Shown on each failed buffer preparation; the indicator is then left with barCount 0.
void OutOfMemory() { MessageBoxA(nullptr, "内存不足，无法计算指标。  ", "错误", MB_ICONERROR); }

}  // namespace

// Asks every variable expression, every drawing condition and every drawing argument to request
// the series it reads for this window, series type and period.
void CZkIndexBase::RequestAllSeries(HWND window, uint8_t seriesType, int32_t period) {
  for (CZkIndexVariable *v = variables; v != nullptr; v = v->next) {
    RequestExpression(v->expression, window, seriesType, period);
  }
  for (CZkIndexDraw *d = drawings; d != nullptr; d = d->next) {
    RequestExpression(d->condition, window, seriesType, period);
    for (CZkIndexExpression *a : d->args) {
      RequestExpression(a, window, seriesType, period);
    }
  }
}

// Only missing or too-small buffers are replaced, each by capacity elements of its style's size;
// an update keeps the old values, a full calculation drops them.
bool CZkIndexBase::PrepareVariableBuffers(uint32_t count, bool incremental) {
  const uint32_t capacity = RoundedCapacity(count);
  for (CZkIndexVariable *v = variables; v != nullptr; v = v->next) {
    if (v->values != nullptr && v->valueBars >= count) {
      continue;
    }
    const size_t element = StyleElementSize(v->style);
    // Any buffer replacement leaves the plan unbound before the old block is freed.
    if (plan_ != nullptr) {
      plan_->Unbind();  // the plan's series are this buffer no more
    }
    if (!GrowBuffer(v->values, element * capacity, element * v->valueBars, incremental)) {
      return false;
    }
    // Records the capacity, so later counts up to it need no growth.
    v->valueBars = capacity;
  }
  return true;
}

bool CZkIndexBase::PrepareDrawingBuffers(uint32_t count, bool incremental, uint32_t start) {
  const uint32_t capacity = RoundedCapacity(count);
  for (CZkIndexDraw *d = drawings; d != nullptr; d = d->next) {
    if (d->kind == kDrawBkBmp || d->kind == kDrawGbk) {
      continue;
    }
    // A drawing is regrown when a buffer its kind uses is absent or when the buffers hold fewer
    // than count bars.
    const bool missing = (d->HasMask() && d->mask == nullptr) || (d->SeriesCount() > 0 && d->series[0] == nullptr);
    if (missing || d->bufferBars < count) {
      if (d->HasMask()) {
        void *m = d->mask;
        // capacity is a multiple of 2048, so capacity / 8 mask bytes cover every bar exactly.
        if (!GrowBuffer(m, capacity / 8, d->bufferBars / 8, incremental)) {
          return false;
        }
        d->mask = static_cast<uint8_t *>(m);
      }
      for (int s = 0; s < d->SeriesCount(); ++s) {
        void *p = d->series[s];
        if (!GrowBuffer(p, sizeof(double) * capacity, sizeof(double) * d->bufferBars, incremental)) {
          return false;
        }
        d->series[s] = static_cast<double *>(p);
      }
      d->bufferBars = capacity;
    }
    // A full calculation clears every bit and value; an update clears only from start on: start
    // 998 clears bars 998..bufferBars-1 and keeps 0..997.
    const uint32_t clearFrom = incremental ? start : 0;
    if (d->mask != nullptr) {
      for (uint32_t bar = clearFrom; bar < d->bufferBars; ++bar) {
        d->mask[bar / 8] = static_cast<uint8_t>(d->mask[bar / 8] & ~(1u << (bar % 8)));
      }
    }
    for (int s = 0; s < d->SeriesCount(); ++s) {
      std::fill(d->series[s] + clearFrom, d->series[s] + d->bufferBars, 0.0);
    }
  }
  return true;
}

// Inline in Calculate: the road of every live tick.
[[gnu::always_inline]] inline bool CZkIndexBase::UpdateNewestBarsByPlan(const char *code, uint8_t seriesType,
                                                                      int32_t period, const StkNameRecord *record,
                                                                      const KLineRecord *bars, uint32_t count) {
  // A few bars, so that the run is too short to ask the time limit.
  constexpr uint32_t kFewBars = 64;
  // Applies only to an indicator with a plan that was not refused, no drawings, no whole-series
  // flag, more than 2 bars already computed, and a plan that continues from barCount.
  if (plan_ == nullptr || planRefused_ || drawings != nullptr || (flags & kIndexWholeSeries) != 0 ||
      barCount <= 2 || !plan_->Continues(barCount)) {
    return false;
  }
  // The setting and the bars before the update are those of the last
  // calculation, and the parameters those the plan was compiled with.
  const uint32_t start = barCount - 2;
  // Recomputes from the second-last bar already computed: barCount 1000 and count 1001 give start
  // 998, three bars; a series shorter than start or more than 64 bars past it takes the full path.
  if (count < start || count - start > kFewBars ||
      !lastCalculation_.ContinuesUpdate(code, seriesType, period, record, bars, start) ||
      !plan_->SameParameters()) {
    return false;
  }
  // Tries the bound buffers, then rebinding them, then growing them while keeping old values and
  // rebinding; if all of these fail the full path runs.
  if (!plan_->Bound(count) && !plan_->BindBuffers(count) &&
      !(PrepareVariableBuffers(count, true) && plan_->BindBuffers(count))) {
    return false;
  }
  // The generation advances before the plan runs, as CalculateBars does before its passes.
  lastCalculation_.NextGeneration();
  if (!plan_->Update(bars, record->priceDivisor, start, count)) {
    return false;
  }
  // Success clears any time-out and records the new bars, against which the next tick's continuity
  // check is made.
  timedOut = false;
  timeOut_.Forget();
  nameRecord = record;
  barCount = count;
  lastCalculation_.RememberUpdate(bars, count);
  return true;
}

// Live ticks try the plan update first; every other call, and any update it declines, goes through
// CalculateInPasses.
void CZkIndexBase::Calculate(HWND window, const char *code, uint8_t seriesType, int32_t period,
                         const StkNameRecord *record, const KLineRecord *bars, uint32_t count, bool withChain,
                         bool incremental) {
  // A stopped indicator holds no bars (barCount 0): the update by plan never
  // applies to it.
  if (incremental && UpdateNewestBarsByPlan(code, seriesType, period, record, bars, count)) {
    // Asked here, so that a tick of an indicator without a chain hands no
    // arguments on.
    if (withChain) {
      CalculateFollowing(window, code, seriesType, period, record, bars, count, withChain, incremental);
    }
    return;
  }
  CalculateInPasses(window, code, seriesType, period, record, bars, count, withChain, incremental);
}

void CZkIndexBase::CalculateInPasses(HWND window, const char *code, uint8_t seriesType, int32_t period,
                                     const StkNameRecord *record, const KLineRecord *bars, uint32_t count,
                                     bool withChain, bool incremental) {
  // Made first, so the limit spans this call and, through CalculateFollowing, the chain after it.
  CalculationLimit limit(calcTimeLimit);
  double paramValues[ZkIndexLastCalculation::kParams];
  // All kMaxIndexParams values are taken, used or not, so a change in any of them counts as a new
  // setting.
  for (int k = 0; k < kMaxIndexParams; ++k) {
    paramValues[k] = params[k].value;
  }
  const ZkIndexLastCalculation::Inputs inputs{code, seriesType, period, record, paramValues, bars, count};
  // A stopped indicator still passes the call on to its chain.
  if (StaysStopped(inputs, incremental)) {
    CalculateFollowing(window, code, seriesType, period, record, bars, count, withChain, incremental);
    return;
  }
  timedOut = false;
  timeOut_.Forget();
  // Whole-series indicators are always computed from the first bar, also
  // when the chart asks for an update of its newest bars only.
  bool update = incremental && (flags & kIndexWholeSeries) == 0;
  // An update restarts two bars before the last count: barCount 500 gives start 498; with 2 bars
  // or fewer, start is 0.
  uint32_t start = update && barCount > 2 ? barCount - 2 : 0;
  // An update keeps the bars before start only where they, the instrument,
  // the series and the parameters are those of the last calculation.
  if (update && !lastCalculation_.Continues(inputs, start)) {
    update = false;
    start = 0;
  }
  // Series are requested only for a full calculation.
  if (!update) {
    RequestAllSeries(window, seriesType, period);
  }
  nameRecord = record;
  // Cleared before anything can fail, so an early return leaves nothing to draw and no base for
  // the next update.
  barCount = 0;
  lastCalculation_.Forget();
  if (record == nullptr) {
    return;
  }
  // Without bars the calculation runs over zero bars.
  if (bars == nullptr) {
    count = 0;
  }
  // Clamps start for a series that shrank below it.
  start = std::min(start, count);
  if (!PrepareVariableBuffers(count, update) || !PrepareDrawingBuffers(count, update, start)) {
    OutOfMemory();
    return;
  }
  barCount = count;
  // Only an indicator that was running when the limit passed stays stopped;
  // those the limit left no time at all try again at the next call.
  const bool startedInTime = !CalculationLimit::CutShort();
  // As g_stopped persists along the chain, an indicator reached after the stop sees CutShort
  // before it runs and is not remembered as timed out.
  CalculateBars(code, seriesType, period, record, bars, start, count);
  if (CalculationLimit::CutShort()) {
    // Cut short: nothing half computed is shown.
    timedOut = true;
    // barCount 0 hides this indicator's partial results.
    barCount = 0;
    if (startedInTime) {
      timeOut_.Remember(inputs, CalculationLimit::Milliseconds());
    }
  } else {
    // Only a run that finished becomes the base for the next update.
    lastCalculation_.Remember(inputs, update && start > 0);
  }
  // The chain follows with update, not incremental: once this indicator fell back to a full
  // calculation, those after it calculate fully too.
  CalculateFollowing(window, code, seriesType, period, record, bars, count, withChain, update);
}

bool CZkIndexBase::StaysStopped(const ZkIndexLastCalculation::Inputs &inputs, bool incremental) const {
  if (!timedOut || !timeOut_.Held()) {
    return false;
  }
  // An incremental call stays stopped whatever its inputs; a full one only while the setting and
  // the limit's milliseconds match those of the time-out.
  return incremental || timeOut_.SameSetting(inputs, CalculationLimit::Milliseconds());
}

void CZkIndexBase::CalculateFollowing(HWND window, const char *code, uint8_t seriesType, int32_t period,
                                      const StkNameRecord *record, const KLineRecord *bars, uint32_t count,
                                      bool withChain, bool incremental) {
  // One step only: the next indicator's Calculate calls this again, walking the chain by
  // recursion.
  if (CZkIndexBase *following = withChain ? ChainNext() : nullptr; following != nullptr) {
    following->Calculate(window, code, seriesType, period, record, bars, count, withChain, incremental);
  }
}

void CZkIndexBase::CalculateBars(const char *code, uint8_t seriesType, int32_t period, const StkNameRecord *record,
                             const KLineRecord *bars, uint32_t start, uint32_t count) {
  // One generation per calculation, taken before any pass; the scope below carries it together
  // with keep = start.
  const uint64_t generation = lastCalculation_.NextGeneration();
  const uint32_t divisor = record->priceDivisor;
  // The plan runs first; only when it declines are the variables computed one by one, while
  // drawings always go through their own passes.
  const bool byPlan = CalculateVariablesByPlan(bars, divisor, start, count);
  if (byPlan && drawings == nullptr) {
    return;
  }
  // The calls that walk from the first bar keep what they computed at bars
  // 0..start-1 for this calculation.
  ZkIndexCalcScope scope;
  scope.index = this;
  scope.bars = bars;
  scope.end = count;
  scope.keep = start;
  scope.generation = generation;
  const ZkIndexCalcScopeGuard inScope(scope);
  if (!byPlan) {
    for (CZkIndexVariable *v = variables; v != nullptr && !CalculationStopped(); v = v->next) {
      // current is what GetVariable(-1) returns, and it is cleared after each variable.
      current = v;
      v->Calculate(this, code, seriesType, period, record, bars, start, count - start, divisor);
      current = nullptr;
    }
  }
  for (CZkIndexDraw *d = drawings; d != nullptr && !CalculationStopped(); d = d->next) {
    d->Calculate(this, seriesType, period, code, record, bars, divisor, start, count - start);
  }
}

bool CZkIndexBase::CalculateVariablesByPlan(const KLineRecord *bars, uint32_t priceDivisor, uint32_t start,
                                            uint32_t count) {
  // A refused plan is not rebuilt for an update; a full calculation, start 0, tries Build again.
  if (bars == nullptr || (planRefused_ && start > 0)) {
    return false;
  }
  if (plan_ == nullptr) {
    // Made lazily with nothrow: if it cannot be allocated, the passes run instead of an exception
    // being thrown.
    plan_ = new (std::nothrow) ZkIndexPlan;
    if (plan_ == nullptr) {
      return false;
    }
  }
  // A full calculation compiles the plan for the parameter values it runs
  // with; an update continues from the last run when that covered the bars
  // before start.
  uint32_t from = 0;
  // start + 2 is the old barCount, the value UpdateNewestBarsByPlan also asks Continues about;
  // FirstChangedBar then picks where the run resumes.
  if (start > 0 && plan_->Built() && plan_->Continues(start + 2)) {
    from = plan_->FirstChangedBar(bars, start, count);
  } else {
    // Every full calculation rebuilds, so the plan follows the current parameter values.
    planRefused_ = !plan_->Build(*this);
    if (planRefused_) {
      return false;
    }
  }
  // A run that fails because of the time limit counts as done, so the passes do not redo its work;
  // any other failure falls back to the passes.
  if (plan_->Run(bars, priceDivisor, from, count)) {
    return true;
  }
  // Stopped by the time limit: what was computed stays, and is not shown.
  return CalculationStopped();
}

// Only output variables without a colour of their own and of style 0, 3, 8, 9, 10 or 11 take one,
// and the position advances for each of them even outside the table.
int CZkIndexBase::AssignDefaultColors(int position) {
  for (CZkIndexVariable *v = variables; v != nullptr; v = v->next) {
    if ((v->flags & kVarOutput) == 0 || (v->flags & kVarHasColor) != 0) {
      continue;
    }
    const uint8_t s = v->style;
    if (!(s == 0 || s == 3 || s == 8 || s == 9 || s == 10 || s == 11)) {
      continue;
    }
    if (position >= 0 && position < kColorCount) {
      v->colour = static_cast<uint32_t>(ColorTable[position]);
    }
    // After 10 it wraps to 3: starting at 9, three such variables get 9, 10 and 3, and 4 is
    // returned.
    position = position == 10 ? 3 : position + 1;
  }
  return position;
}

bool CZkIndexBase::RefersToInstrument(const STKPTR &instrument, bool wholeChain) const {
  // With wholeChain, the indicators after this one are asked too; the first variable expression,
  // drawing condition or argument that refers to the instrument gives true.
  for (const CZkIndexBase *ix = this; ix != nullptr; ix = wholeChain ? ix->ChainNext() : nullptr) {
    for (const CZkIndexVariable *v = ix->variables; v != nullptr; v = v->next) {
      if (v->expression != nullptr && v->expression->RefersToInstrument(instrument)) {
        return true;
      }
    }
    for (const CZkIndexDraw *d = ix->drawings; d != nullptr; d = d->next) {
      if (d->condition != nullptr && d->condition->RefersToInstrument(instrument)) {
        return true;
      }
      for (const CZkIndexExpression *a : d->args) {
        if (a != nullptr && a->RefersToInstrument(instrument)) {
          return true;
        }
      }
    }
  }
  return false;
}

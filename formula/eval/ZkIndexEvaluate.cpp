// The expression evaluator: reduction of the reverse Polish items on a stack
// (in the work half of the items block when no step table can be had),
// operand fetching and cross-instrument references.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/base/Memory.h"
#include "formula/eval/ZkIndexBase.h"
#include "formula/eval/ZkIndexCalcContext.h"
#include "formula/eval/ZkIndexSeriesSource.h"
#include "formula/eval/ZkIndexVariable.h"
#include "market/store/MarketLookup.h"

namespace {
// Starts at 1 so that a handed-out serial is not 0, which marks a context whose resolved step
// table is not kept and which EvaluateSeries refuses.
int32_t g_serial = 1;
// Data agents of cross-instrument references go through this source. While it is null, no agent is
// attached or detached and every reference evaluates to 0.
ZkIndexSeriesSource *g_source = nullptr;

// Zero and NaN both count as false in AND, OR and the masks built from them.
inline bool Truth(double v) { return v != 0.0 && !std::isnan(v); }
}  // namespace

int32_t NextContextSerial() { return g_serial++; }

// Returns the source it replaces, so a caller can put it back when done.
ZkIndexSeriesSource *SetZkIndexSeriesSource(ZkIndexSeriesSource *source) {
  ZkIndexSeriesSource *previous = g_source;
  g_source = source;
  return previous;
}

ZkIndexSeriesSource *GetZkIndexSeriesSource() { return g_source; }

// Looks every operand up by its index at each call. Unknown kinds, parameters outside
// 0..kMaxIndexParams-1 and targets that are not found give 0.
double CZkIndexExpression::FetchOperand(const RpnItem &item, const CZkIndexCalcContext *context) {
  switch (item.kind) {
    case kRpnNumber:
      return item.u.number;
    case kRpnParameter:
      if (context->index == nullptr || item.u.index < 0 || item.u.index >= kMaxIndexParams) {
        return 0;
      }
      return context->index->params[item.u.index].value;
    case kRpnFunction: {
      CZkIndexExpressionFunction *f = GetFunction(item.u.index);
      return f != nullptr ? f->Call(context) : 0.0;
    }
    case kRpnVariable: {
      const CZkIndexVariable *v = context->index != nullptr ? context->index->GetVariable(item.u.index) : nullptr;
      return v != nullptr ? v->GetValue(context->bar) : 0.0;
    }
    case kRpnRefother: {
      CZkIndexRefother *r = GetRefother(item.u.index);
      return r != nullptr ? r->Evaluate(context) : 0.0;
    }
    default:
      return 0;
  }
}

namespace {
enum : uint8_t {
  kStepOperator,
  kStepValue,     // a number
  kStepCall,      // a built-in call
  kStepVariable,  // an earlier variable's series
  kStepRefother,  // a cross-instrument reference
  kStepItem,      // anything else, through FetchOperand
};
}  // namespace

// The step table is reused only while the items block, its count and the formula are those it was
// built for, and the context carries a serial. Any change rebuilds it.
inline bool CZkIndexExpression::IsResolvedFor(const CZkIndexCalcContext *context) const {
  return resolvedValid && context->serial != 0 && resolvedItems == items && resolvedCount == count &&
         resolvedIndex == context->index;
}

// One block holds count Steps followed by count Pending entries, and the Pending half serves as
// Reduce's stack for long expressions. The block only grows, so resolvedSize can exceed count.
// Items whose target is not found stay kStepItem and are looked up at every fetch.
bool CZkIndexExpression::ResolveOperands(const CZkIndexCalcContext *context) {
  resolvedValid = false;
  if (resolvedBlock == nullptr || resolvedSize < count) {
    // Allocated before the old block is freed, so a failed allocation leaves the old block in
    // place; resolvedValid is already false, so it is not trusted.
    void *block = MemAlloc((sizeof(Step) + sizeof(Pending)) * static_cast<size_t>(count));
    if (block == nullptr) {
      return false;
    }
    MemFree(resolvedBlock);
    resolvedBlock = block;
    resolvedSize = count;
  }
  Step *steps = static_cast<Step *>(resolvedBlock);
  for (uint32_t i = 0; i < count; ++i) {
    const RpnItem &item = items[i];
    // Every step keeps its position, so the kStepItem fallback in Fetch can reach the original
    // item.
    Step step{kStepItem, 0, i, {0.0}};
    switch (item.kind) {
      case kRpnOperator:
        step.code = kStepOperator;
        step.op = item.u.op;
        break;
      case kRpnNumber:
        step.code = kStepValue;
        step.u.number = item.u.number;
        break;
      case kRpnFunction:
        if (CZkIndexExpressionFunction *f = GetFunction(item.u.index); f != nullptr) {
          step.code = kStepCall;
          step.u.target = f;
        }
        break;
      case kRpnVariable:
        // -1 (the variable being computed) changes during a calculation, and
        // without a serial the formula's variables may change between calls.
        if (context->serial != 0 && context->index != nullptr && item.u.index >= 0) {
          if (CZkIndexVariable *v = context->index->GetVariable(item.u.index); v != nullptr) {
            step.code = kStepVariable;
            step.u.target = v;
          }
        }
        break;
      case kRpnRefother:
        if (CZkIndexRefother *r = GetRefother(item.u.index); r != nullptr) {
          step.code = kStepRefother;
          step.u.target = r;
        }
        break;
      default:
        break;
    }
    steps[i] = step;
  }
  resolvedItems = items;
  resolvedCount = count;
  resolvedIndex = context->index;
  // With serial 0 the table is still built and used by this one evaluation, but the next one
  // rebuilds it.
  resolvedValid = context->serial != 0;
  return true;
}

inline double CZkIndexExpression::Fetch(const Step &step, const CZkIndexCalcContext *context) {
  switch (step.code) {
    case kStepValue:
      return step.u.number;
    case kStepCall:
      return static_cast<CZkIndexExpressionFunction *>(step.u.target)->Call(context);
    case kStepVariable:
      return static_cast<const CZkIndexVariable *>(step.u.target)->GetValue(context->bar);
    case kStepRefother:
      return static_cast<CZkIndexRefother *>(step.u.target)->Evaluate(context);
    default:
      return FetchOperand(items[step.position], context);
  }
}

// A single number or parameter is answered at once without building a step table. Longer
// expressions go to Reduce.
double CZkIndexExpression::Evaluate(const CZkIndexCalcContext *context) {
  if (count == 0 || items == nullptr) {
    return 0;
  }
  if (count > 1) {
    return Reduce(context);
  }
  // A single operand: most arguments of the built-ins (X, N).
  const RpnItem &item = items[0];
  switch (item.kind) {
    case kRpnNumber:
      return item.u.number;
    case kRpnParameter:
      if (context->index == nullptr || item.u.index < 0 || item.u.index >= kMaxIndexParams) {
        return 0;
      }
      return context->index->params[item.u.index].value;
    case kRpnFunction:
    case kRpnVariable:
    case kRpnRefother:
      // A call, variable or reference goes through the step table, so repeated evaluation skips
      // the lookup. When no table can be allocated, the item is looked up directly.
      if (IsResolvedFor(context) || ResolveOperands(context)) {
        return Fetch(*static_cast<const Step *>(resolvedBlock), context);
      }
      return FetchOperand(item, context);
    default:
      return FetchOperand(item, context);
  }
}

// Reverse Polish reduction on a stack. Operands are fetched only when their
// operator is reached, in the order the operator needs them (the divisor
// first; the right side of AND and OR only when it decides), so that calls
// are made exactly as by a reduction in place. An operator with fewer than two
// operands, or items left after the last operator, give 0; the result of an
// operator that ends the expression is the value, whatever is left below it.
double CZkIndexExpression::Reduce(const CZkIndexCalcContext *context) {
  // Without a step table, the reduction runs on a copy of the items instead.
  if (!IsResolvedFor(context) && !ResolveOperands(context)) {
    return EvaluateInWorkHalf(context);
  }
  const Step *steps = static_cast<const Step *>(resolvedBlock);
  constexpr uint32_t kLocalStack = 32;
  Pending local[kLocalStack];
  // Up to 32 entries fit on the local array. Beyond that, the stack is the Pending half of the
  // block, which starts after resolvedSize Steps, not count. The stack never holds more than count
  // entries.
  Pending *stack = count <= kLocalStack ? local : reinterpret_cast<Pending *>(static_cast<Step *>(resolvedBlock) + resolvedSize);
  // An entry with no step already holds its value. Otherwise the operand is fetched now, at the
  // operator that uses it.
  auto fetch = [&](const Pending &e) { return e.step == nullptr ? e.value : Fetch(*e.step, context); };
  uint32_t sp = 0;
  const uint32_t last = count - 1;
  for (uint32_t i = 0; i <= last; ++i) {
    const Step &step = steps[i];
    if (step.code == kStepValue) {
      stack[sp++] = Pending{step.u.number, nullptr};
      continue;
    }
    if (step.code != kStepOperator) {
      stack[sp++] = Pending{0.0, &step};
      continue;
    }
    // An operator reached with fewer than two entries below it makes the whole expression 0.
    if (sp < 2) {
      return 0;
    }
    const Pending &left = stack[sp - 2];
    const Pending &right = stack[sp - 1];
    double result = 0;
    switch (step.op) {
      case kOpDiv: {
        const double r = fetch(right);
        // A zero or NaN divisor is itself the result, and the dividend is never fetched: 5 / 0
        // gives 0, and any call in the dividend is not made.
        result = (r == 0.0 || std::isnan(r)) ? r : fetch(left) / r;
        break;
      }
      case kOpAnd:
        // AND fetches the right side only when the left is true; OR fetches it only when the left
        // is false.
        result = !Truth(fetch(left)) ? 0.0 : (Truth(fetch(right)) ? 1.0 : 0.0);
        break;
      case kOpOr:
        result = Truth(fetch(left)) ? 1.0 : (Truth(fetch(right)) ? 1.0 : 0.0);
        break;
      default: {
        const double l = fetch(left);
        const double r = fetch(right);
        switch (step.op) {
          case kOpMul: result = l * r; break;
          case kOpAdd: result = l + r; break;
          case kOpSub: result = l - r; break;
          case kOpLess: result = l < r ? 1 : 0; break;
          case kOpGreater: result = l > r ? 1 : 0; break;
          case kOpLessEqual: result = l <= r ? 1 : 0; break;
          case kOpGreaterEqual: result = l >= r ? 1 : 0; break;
          case kOpEqual: result = l == r ? 1 : 0; break;
          case kOpNotEqual: result = l != r ? 1 : 0; break;
          default: result = 0; break;
        }
        break;
      }
    }
    // Whatever is still below on the stack is ignored: items 1 2 3 + give 5.
    if (i == last) {
      return result;
    }
    // The result replaces the left entry and the right one is popped, so the stack shrinks by one
    // per operator.
    stack[sp - 2] = Pending{result, nullptr};
    sp -= 1;
  }
  return 0;
}

// Copies the items to items + capacity, so the block behind items must have room for capacity plus
// count entries. The copy is reduced in place: each operator's result overwrites its left operand,
// and the right operand and the operator are removed by shifting the tail down two places. For a b
// + c *, after + the copy reads (a+b) c *.
double CZkIndexExpression::EvaluateInWorkHalf(const CZkIndexCalcContext *context) {
  RpnItem *work = items + capacity;
  std::memcpy(static_cast<void *>(work), items, sizeof(RpnItem) * count);
  uint32_t length = count;
  uint32_t i = 0;
  while (i < length) {
    if (work[i].kind != kRpnOperator) {
      ++i;
      continue;
    }
    if (i < 2) {
      return 0;
    }
    const RpnItem &left = work[i - 2];
    const RpnItem &right = work[i - 1];
    double result = 0;
    switch (work[i].u.op) {
      case kOpDiv: {
        const double r = FetchOperand(right, context);
        result = (r == 0.0 || std::isnan(r)) ? r : FetchOperand(left, context) / r;
        break;
      }
      case kOpAnd:
        result = !Truth(FetchOperand(left, context)) ? 0.0 : (Truth(FetchOperand(right, context)) ? 1.0 : 0.0);
        break;
      case kOpOr:
        result = Truth(FetchOperand(left, context)) ? 1.0 : (Truth(FetchOperand(right, context)) ? 1.0 : 0.0);
        break;
      default: {
        const double l = FetchOperand(left, context);
        const double r = FetchOperand(right, context);
        switch (work[i].u.op) {
          case kOpMul: result = l * r; break;
          case kOpAdd: result = l + r; break;
          case kOpSub: result = l - r; break;
          case kOpLess: result = l < r ? 1 : 0; break;
          case kOpGreater: result = l > r ? 1 : 0; break;
          case kOpLessEqual: result = l <= r ? 1 : 0; break;
          case kOpGreaterEqual: result = l >= r ? 1 : 0; break;
          case kOpEqual: result = l == r ? 1 : 0; break;
          case kOpNotEqual: result = l != r ? 1 : 0; break;
          default: result = 0; break;
        }
        break;
      }
    }
    if (i == length - 1) {
      return result;
    }
    work[i - 2].kind = kRpnNumber;
    work[i - 2].u.number = result;
    // Moves the length - i - 1 items after the operator down to just after the left operand.
    std::memmove(static_cast<void *>(work + i - 1), work + i + 1, sizeof(RpnItem) * (length - i - 1));
    length -= 2;
    i -= 1;  // the item that followed the operator
  }
  return 0;
}

// Binary search over bars that must be in ascending time order. It gives -1 before the first bar
// and the last bar at or after its time. With bar times 10, 20 and 30 and a time of 25: low 0,
// high 2, mid 1 holds 20, which is at or before 25, so low becomes 1 and bar 1 is returned.
int FindBarAtOrBefore(const KLineRecord *bars, uint32_t count, uint32_t time) {
  if (bars == nullptr || count == 0 || bars[0].time.value > time) {
    return -1;
  }
  if (bars[count - 1].time.value <= time) {
    return static_cast<int>(count - 1);
  }
  // bars[low] <= time < bars[high]
  uint32_t low = 0;
  uint32_t high = count - 1;
  while (high - low > 1) {
    const uint32_t mid = low + (high - low) / 2;
    if (bars[mid].time.value <= time) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return static_cast<int>(low);
}

// Detaches this reference's agent, then deletes the rest of the owned chain one node at a time,
// unlinking each node first so no destructor recurses.
CZkIndexRefother::~CZkIndexRefother() {
  if (agent != -1 && g_source != nullptr) {
    g_source->DetachDataAgent(agent, window);
  }
  agent = -1;
  CZkIndexRefother *p = next;
  next = nullptr;
  while (p != nullptr) {
    CZkIndexRefother *n = p->next;
    p->next = nullptr;
    delete p;
    p = n;
  }
}

// Replaces the reference's data agent for a new window, series type and period. With an empty
// code, the old agent is detached and none is attached. When no market was given, every market is
// searched and the one found is remembered, so later requests look only there. An instrument that
// is not found leaves the agent at -1.
void CZkIndexRefother::RequestSeries(HWND newWindow, uint8_t seriesType, int32_t period) {
  const int32_t oldAgent = agent;
  const HWND oldWindow = window;
  agent = -1;
  if (code[0] == '\0') {
    if (oldAgent != -1 && g_source != nullptr) {
      g_source->DetachDataAgent(oldAgent, oldWindow);
    }
    return;
  }
  window = newWindow;
  StkNameRecord *record = nullptr;
  if (market == kNoMarket) {
    uint8_t found = 0;
    record = FindInstrumentInAllMarkets(code, found);
    if (record != nullptr) {
      market = found;
    }
  } else {
    record = FindInstrumentByCode(code, market);
  }
  if (record != nullptr) {
    instrument = STKPTR(market, record->index);
    priceDivisor = record->priceDivisor;
    if (g_source != nullptr) {
      agent = g_source->AttachDataAgent(instrument, seriesType, period, newWindow);
    }
  } else {
    instrument = STKPTR();
  }
  // Attached before the old one goes, so that a shared agent stays alive.
  if (oldAgent != -1 && g_source != nullptr) {
    g_source->DetachDataAgent(oldAgent, oldWindow);
  }
}

// Evaluates the referenced instrument at the last of its bars whose time is at or before the
// current bar's time. It builds a fresh context over the other instrument's bars with a new
// serial. The caller's formula stays in that context, so parameters and variables are read from
// it.
double CZkIndexRefother::Evaluate(const CZkIndexCalcContext *context) {
  if (agent == -1 || implementation == nullptr || g_source == nullptr || context->bars == nullptr) {
    return 0;
  }
  const KLineRecord *bars = nullptr;
  uint32_t n = 0;
  if (!g_source->GetRecords(agent, &bars, &n)) {
    return 0;
  }
  // The current bar must lie within the caller's bars, since its time is read here.
  const int j = FindBarAtOrBefore(bars, n, context->bars[context->bar].time.value);
  if (j < 0) {
    return 0;
  }
  CZkIndexCalcContext other;
  other.seriesType = context->seriesType;
  other.period = context->period;
  std::memcpy(other.code, code, sizeof other.code);
  other.nameRecord = instrument.GetNameRecord();
  other.bars = bars;
  other.end = n;
  other.bar = static_cast<uint32_t>(j);
  other.priceDivisor = priceDivisor;
  other.index = context->index;
  other.serial = NextContextSerial();
  return implementation(&other, nullptr);
}

// --- Evaluation over many bars at once -----------------------------------------

namespace {

// Free scratch series, kept for the next calculation (GUI thread only),
// with their sizes in bytes: a stack, the one given back last on top, so
// that the series of one pass are found at once by the next.
constexpr int kScratchKept = 32;
struct KeptScratch {
  double *series;
  size_t bytes;
};
KeptScratch g_scratch[kScratchKept] = {};
int g_scratchCount = 0;

}  // namespace

// Rounds up past the next multiple of the step, so the block always has room for more than n bars:
// n 0 and n 2047 both give 2048, and n 2048 gives 4096. The search runs from the top of the stack.
// The first kept block large enough is taken out, and the rest keep their order. Without one, a
// new block is allocated, which can be null.
double *TakeScratchSeries(uint32_t n) {
  // Sizes grow in steps, so that a series one bar longer than the last one
  // still finds a kept block.
  constexpr size_t kStep = 2048;
  const size_t bars = (static_cast<size_t>(n) + kStep) / kStep * kStep;
  const size_t bytes = sizeof(double) * bars;
  for (int i = g_scratchCount - 1; i >= 0; --i) {
    if (g_scratch[i].bytes >= bytes) {
      double *found = g_scratch[i].series;
      std::copy(g_scratch + i + 1, g_scratch + g_scratchCount, g_scratch + i);
      g_scratch[--g_scratchCount] = KeptScratch{};
      return found;
    }
  }
  return static_cast<double *>(MemAlloc(bytes));
}

void GiveBackScratchSeries(double *series) {
  if (series == nullptr) {
    return;
  }
  // The recorded size is the block's real allocated size, not the size asked for when it was
  // taken.
  KeptScratch given{series, MemSize(series)};
  if (g_scratchCount < kScratchKept) {
    g_scratch[g_scratchCount++] = given;
    return;
  }
  // Every place taken: the smallest kept one goes.
  KeptScratch *smallest = &g_scratch[0];
  for (KeptScratch &k : g_scratch) {
    if (k.bytes < smallest->bytes) {
      smallest = &k;
    }
  }
  if (given.bytes > smallest->bytes) {
    std::swap(given, *smallest);
  }
  MemFree(given.series);
}

// Gives an earlier variable's own double buffer when the expression is exactly one reference to it
// and the buffer covers end bars. It gives null for the variable being computed, whose values are
// being rewritten, and for any other form.
const double *CZkIndexExpression::VariableSeries(const CZkIndexCalcContext *context, uint32_t end) const {
  if (count != 1 || items == nullptr || items[0].kind != kRpnVariable || items[0].u.index < 0 ||
      context->index == nullptr) {
    return nullptr;
  }
  const CZkIndexVariable *v = context->index->GetVariable(items[0].u.index);
  if (v == nullptr || v == context->index->current || !StyleHasDoubleSeries(v->style) || v->values == nullptr ||
      v->valueBars < end) {
    return nullptr;
  }
  return static_cast<const double *>(v->values);
}

// Only numbers, parameters and operators give the same value at every bar. An empty expression is
// not constant.
bool CZkIndexExpression::IsConstant() const {
  if (count == 0 || items == nullptr) {
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t k = items[i].kind;
    if (k != kRpnOperator && k != kRpnNumber && k != kRpnParameter) {
      return false;
    }
  }
  return true;
}

namespace {

// Whether an item of the expression, or of a call's arguments at any depth,
// reads the variable being computed.
bool ReadsCurrentVariable(const CZkIndexExpression &e, const CZkIndexCalcContext *context) {
  for (uint32_t i = 0; i < e.count; ++i) {
    const RpnItem &item = e.items[i];
    if (item.kind == kRpnVariable) {
      // A negative index, or a context with no formula to look it up in, is taken as the variable
      // being computed.
      if (item.u.index < 0 || context->index == nullptr ||
          context->index->GetVariable(item.u.index) == context->index->current) {
        return true;
      }
    } else if (item.kind == kRpnFunction) {
      if (const CZkIndexExpressionFunction *f = e.GetFunction(item.u.index); f != nullptr) {
        // Each argument of a call is searched the same way, at any depth, because computing the
        // call over many bars would read it too.
        for (const CZkIndexFunctionParam *a = f->arguments; a != nullptr; a = a->next) {
          if (a->items != nullptr && ReadsCurrentVariable(*a, context)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

}  // namespace

// The answer and the stack depth are cached under the items, the count, the formula and the
// variable being computed. A change in any of them checks the expression again.
bool CZkIndexExpression::SeriesAllowed(const CZkIndexCalcContext *context, uint32_t *depth) {
  // The answer holds while the items, the formula and its variable being
  // computed stay the same.
  const void *current = context->index != nullptr ? context->index->current : nullptr;
  if (seriesCheckValid && seriesCheckItems == items && seriesCheckCount == count &&
      seriesCheckIndex == context->index && seriesCheckCurrent == current) {
    *depth = seriesCheckDepth;
    return seriesCheckAllowed;
  }
  seriesCheckAllowed = CheckSeriesAllowed(context, &seriesCheckDepth);
  seriesCheckValid = true;
  seriesCheckItems = items;
  seriesCheckCount = count;
  seriesCheckIndex = context->index;
  seriesCheckCurrent = current;
  *depth = seriesCheckDepth;
  return seriesCheckAllowed;
}

bool CZkIndexExpression::CheckSeriesAllowed(const CZkIndexCalcContext *context, uint32_t *depth) const {
  if (count == 0 || items == nullptr) {
    return false;
  }
  uint32_t sp = 0;
  uint32_t deepest = 0;
  // Replays the stack heights of the reduction. Each operand pushes one and each operator pops one
  // net. For a b c * + the deepest height is 3, the number of scratch series EvaluateSeries takes.
  for (uint32_t i = 0; i < count; ++i) {
    const RpnItem &item = items[i];
    if (item.kind == kRpnOperator) {
      if (sp < 2) {
        return false;
      }
      sp -= 1;
      continue;
    }
    deepest = std::max(deepest, ++sp);
  }
  // The variable being computed would be read before its new values are
  // written.
  if (ReadsCurrentVariable(*this, context)) {
    return false;
  }
  // Items after the last operator: the bar-by-bar reduction gives 0 after
  // fetching some operands; left to it.
  if (count > 1 && items[count - 1].kind != kRpnOperator) {
    return false;
  }
  // The buffers and stack arrays of EvaluateSeries hold only kSeriesDepth slots.
  if (deepest > kSeriesDepth) {
    return false;
  }
  *depth = deepest;
  return true;
}

namespace {

// One entry of the series stack: an operand not fetched yet, a value that is
// the same at every bar, or a series.
struct SeriesOperand {
  // A leaf holds only its step index until its operator fetches it. A value stands for the same
  // number at every bar. A series points at per-bar values indexed by the absolute bar.
  enum Kind : uint8_t { kLeaf, kValue, kSeries } kind;
  uint32_t step;
  double value;
  const double *series;

  double At(uint32_t j) const { return kind == kSeries ? series[j] : value; }
};

// The mask of an operand fetched at every bar.
struct Always {
  // Recognised by type at compile time, so fetchLeaf skips its per-bar scan of the mask.
  bool operator()(uint32_t) const { return true; }
};

}  // namespace

// Writes the values of bars from..end-1 into out, but only over the whole calculation (end equal
// to the context's end) and with a serial. When it returns false before any evaluation, nothing
// was written and no call was made.
bool CZkIndexExpression::EvaluateSeries(const CZkIndexCalcContext *context, uint32_t from, uint32_t end,
                                        double *out) {
  uint32_t depth = 0;
  if (context->serial == 0 || end != context->end || from >= end || !SeriesAllowed(context, &depth)) {
    return false;
  }
  if (!IsResolvedFor(context) && !ResolveOperands(context)) {
    return false;
  }
  const Step *steps = static_cast<const Step *>(resolvedBlock);
  // Every buffer is had before anything is evaluated, so that a failure
  // leaves no call made. The result of the last operator goes to out.
  double *buffers[kSeriesDepth];
  // A single operand goes straight to out. Otherwise there is one buffer per stack slot, each
  // sized for end bars because values sit at their absolute bar index.
  const uint32_t needed = count > 1 ? depth : 0;
  auto giveBack = [&] {
    for (uint32_t k = 0; k < needed; ++k) {
      GiveBackScratchSeries(buffers[k]);
    }
  };
  bool ok = true;
  for (uint32_t k = 0; k < needed; ++k) {
    // After the first failure the remaining slots are set to null, so giveBack returns only the
    // buffers that were had.
    buffers[k] = ok ? TakeScratchSeries(end) : nullptr;
    ok = ok && buffers[k] != nullptr;
  }
  if (!ok) {
    giveBack();
    return false;
  }

  // A copy whose bar is moved for each fetch, leaving the caller's context untouched.
  CZkIndexCalcContext at = *context;
  // A leaf's values at the bars where want(j) holds (every bar without it),
  // into target; a number or a parameter stays a value.
  auto fetchLeaf = [&](SeriesOperand &e, double *target, const auto &want) {
    const Step &step = steps[e.step];
    if (step.code == kStepValue) {
      e = SeriesOperand{SeriesOperand::kValue, 0, step.u.number, nullptr};
      return;
    }
    if (step.code == kStepItem && items[step.position].kind == kRpnParameter) {
      e = SeriesOperand{SeriesOperand::kValue, 0, FetchOperand(items[step.position], context), nullptr};
      return;
    }
    bool every = true;
    // A masked fetch counts as every bar only when the mask holds at all of them. A call's
    // whole-series forms are used only then, so a division or AND/OR that skips bars makes the
    // call at exactly the bars Reduce would.
    if constexpr (!std::is_same_v<decltype(want), const Always &>) {
      for (uint32_t j = from; j < end && every; ++j) {
        every = want(j);
      }
    }
    if (every && step.code == kStepCall) {
      auto *f = static_cast<CZkIndexExpressionFunction *>(step.u.target);
      if (f->implementation == nullptr) {
        e = SeriesOperand{SeriesOperand::kValue, 0, 0.0, nullptr};
        return;
      }
      const BuiltinSeriesForms *forms = f->seriesForms;
      // The prices form hands back its own series rather than writing, so it is not used when the
      // values must land in out.
      if (target != out && forms != nullptr && forms->prices != nullptr) {
        if (const double *prices = forms->prices(context, from, end); prices != nullptr) {
          e = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, prices};
          return;
        }
      }
      if (forms != nullptr && forms->series != nullptr && forms->series(context, f->arguments, from, end, target)) {
        e = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, target};
        return;
      }
    }
    if (step.code == kStepVariable) {
      // The variable's own buffer where it holds every bar, else its values
      // as GetValue gives them.
      const auto *v = static_cast<const CZkIndexVariable *>(step.u.target);
      if (StyleHasDoubleSeries(v->style) && v->values != nullptr && v->valueBars >= end) {
        const double *values = static_cast<const double *>(v->values);
        // The last operand written to out must be copied there. Otherwise the variable's buffer is
        // read in place.
        if (target == out) {
          std::copy(values + from, values + end, out + from);
        } else {
          e = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, values};
          return;
        }
      } else {
        for (uint32_t j = from; j < end; ++j) {
          target[j] = v->GetValue(j);
        }
      }
    } else {
      // Bars outside the mask are left unwritten. The operators never use their values, since
      // division returns the divisor there and AND/OR do not read the right side.
      for (uint32_t j = from; j < end && !CalculationStopped(); ++j) {
        if (every || want(j)) {
          at.bar = j;
          target[j] = Fetch(step, &at);
        }
      }
    }
    e = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, target};
  };
  const Always always;

  if (count == 1) {
    SeriesOperand e{SeriesOperand::kLeaf, 0, 0.0, nullptr};
    fetchLeaf(e, out, always);
    // A constant single operand is spread over every bar of out.
    if (e.kind == SeriesOperand::kValue) {
      std::fill(out + from, out + end, e.value);
    }
    return true;
  }

  SeriesOperand stack[kSeriesDepth];
  uint32_t sp = 0;
  const uint32_t last = count - 1;
  for (uint32_t i = 0; i <= last; ++i) {
    const Step &step = steps[i];
    if (step.code != kStepOperator) {
      // Operands are pushed unfetched. They are fetched when their operator is reached, in the
      // order the operator needs them.
      stack[sp++] = SeriesOperand{SeriesOperand::kLeaf, i, 0.0, nullptr};
      continue;
    }
    SeriesOperand &left = stack[sp - 2];
    SeriesOperand &right = stack[sp - 1];
    // Slot k of the stack owns buffers[k]; the result takes the left slot.
    double *leftBuffer = buffers[sp - 2];
    double *rightBuffer = buffers[sp - 1];
    // The last operator writes into out directly. Earlier ones write into the left slot's buffer,
    // which the left operand may itself occupy; each bar is read before it is written.
    double *result = i == last ? out : leftBuffer;
    // One loop per kind of operands, without a test per value.
    auto apply = [&](auto op) {
      const double *ls = left.series;
      const double *rs = right.series;
      const double lv = left.value;
      const double rv = right.value;
      if (left.kind == SeriesOperand::kSeries && right.kind == SeriesOperand::kSeries) {
        for (uint32_t j = from; j < end; ++j) result[j] = op(ls[j], rs[j]);
      } else if (left.kind == SeriesOperand::kSeries) {
        for (uint32_t j = from; j < end; ++j) result[j] = op(ls[j], rv);
      } else if (right.kind == SeriesOperand::kSeries) {
        for (uint32_t j = from; j < end; ++j) result[j] = op(lv, rs[j]);
      } else {
        const double r = op(lv, rv);
        for (uint32_t j = from; j < end; ++j) result[j] = r;
      }
    };
    switch (step.op) {
      case kOpDiv: {
        // The divisor is fetched at every bar, then the dividend only where the divisor is neither
        // 0 nor NaN, as in Reduce.
        if (right.kind == SeriesOperand::kLeaf) fetchLeaf(right, rightBuffer, always);
        if (left.kind == SeriesOperand::kLeaf) {
          fetchLeaf(left, leftBuffer, [&](uint32_t j) {
            const double r = right.At(j);
            return !(r == 0.0 || std::isnan(r));
          });
        }
        apply([](double l, double r) { return (r == 0.0 || std::isnan(r)) ? r : l / r; });
        break;
      }
      case kOpAnd:
      case kOpOr: {
        const bool isAnd = step.op == kOpAnd;
        if (left.kind == SeriesOperand::kLeaf) fetchLeaf(left, leftBuffer, always);
        if (right.kind == SeriesOperand::kLeaf) {
          // The right side is fetched only where the left does not decide: for AND where the left
          // is true, for OR where it is false.
          fetchLeaf(right, rightBuffer, [&](uint32_t j) { return Truth(left.At(j)) == isAnd; });
        }
        for (uint32_t j = from; j < end; ++j) {
          const bool l = Truth(left.At(j));
          result[j] = isAnd ? (!l ? 0.0 : (Truth(right.At(j)) ? 1.0 : 0.0))
                            : (l ? 1.0 : (Truth(right.At(j)) ? 1.0 : 0.0));
        }
        break;
      }
      default: {
        // Two calls with recursive walks go together.
        if (left.kind == SeriesOperand::kLeaf && right.kind == SeriesOperand::kLeaf &&
            steps[left.step].code == kStepCall && steps[right.step].code == kStepCall) {
          const auto *fa = static_cast<const CZkIndexFunction *>(
              static_cast<CZkIndexExpressionFunction *>(steps[left.step].u.target));
          const auto *fb = static_cast<const CZkIndexFunction *>(
              static_cast<CZkIndexExpressionFunction *>(steps[right.step].u.target));
          const auto pair = fa->seriesForms != nullptr ? fa->seriesForms->pair : nullptr;
          const bool paired = pair != nullptr && fb->seriesForms != nullptr && fb->seriesForms->pair != nullptr;
          // The pair form reports how many of the two calls it filled: 0, 1 (the left only) or 2.
          // Any call it did not fill is fetched on its own below.
          const int done = paired ? pair(context, fa, fb, from, end, leftBuffer, rightBuffer) : 0;
          if (done >= 1) {
            left = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, leftBuffer};
          }
          if (done == 2) {
            right = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, rightBuffer};
          }
        }
        if (left.kind == SeriesOperand::kLeaf) fetchLeaf(left, leftBuffer, always);
        if (right.kind == SeriesOperand::kLeaf) fetchLeaf(right, rightBuffer, always);
        switch (step.op) {
          case kOpMul: apply([](double l, double r) { return l * r; }); break;
          case kOpAdd: apply([](double l, double r) { return l + r; }); break;
          case kOpSub: apply([](double l, double r) { return l - r; }); break;
          case kOpLess: apply([](double l, double r) { return l < r ? 1.0 : 0.0; }); break;
          case kOpGreater: apply([](double l, double r) { return l > r ? 1.0 : 0.0; }); break;
          case kOpLessEqual: apply([](double l, double r) { return l <= r ? 1.0 : 0.0; }); break;
          case kOpGreaterEqual: apply([](double l, double r) { return l >= r ? 1.0 : 0.0; }); break;
          case kOpEqual: apply([](double l, double r) { return l == r ? 1.0 : 0.0; }); break;
          case kOpNotEqual: apply([](double l, double r) { return l != r ? 1.0 : 0.0; }); break;
          default: apply([](double, double) { return 0.0; }); break;
        }
        break;
      }
    }
    // The result becomes the left slot's series and the right slot is freed for reuse. After the
    // last operator, this points at out.
    left = SeriesOperand{SeriesOperand::kSeries, 0, 0.0, result};
    sp -= 1;
  }
  // The buffers go back to the scratch stack, where the next pass finds them at once.
  giveBack();
  return true;
}

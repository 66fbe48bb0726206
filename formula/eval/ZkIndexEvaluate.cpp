// The expression evaluator: reduction of the reverse Polish items on a stack
// (in the work half of the items block when no step table can be had),
// operand fetching and cross-instrument references.
#include <cmath>
#include <cstring>

#include "core/base/Memory.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexCalcContext.h"
#include "formula/eval/ZkIndexSeriesSource.h"
#include "market/store/MarketLookup.h"

namespace {
int32_t g_serial = 1;
ZkIndexSeriesSource *g_source = nullptr;

inline bool Truth(double v) { return v != 0.0 && !std::isnan(v); }
}  // namespace

int32_t NextContextSerial() { return g_serial++; }

ZkIndexSeriesSource *SetZkIndexSeriesSource(ZkIndexSeriesSource *source) {
  ZkIndexSeriesSource *previous = g_source;
  g_source = source;
  return previous;
}

ZkIndexSeriesSource *GetZkIndexSeriesSource() { return g_source; }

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

inline bool CZkIndexExpression::IsResolvedFor(const CZkIndexCalcContext *context) const {
  return resolvedValid && resolvedSerial == context->serial && resolvedItems == items && resolvedCount == count &&
         resolvedIndex == context->index;
}

bool CZkIndexExpression::ResolveOperands(const CZkIndexCalcContext *context) {
  resolvedValid = false;
  if (resolvedBlock == nullptr || resolvedSize < count) {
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
  resolvedSerial = context->serial;
  resolvedIndex = context->index;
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
  if (!IsResolvedFor(context) && !ResolveOperands(context)) {
    return EvaluateInWorkHalf(context);
  }
  const Step *steps = static_cast<const Step *>(resolvedBlock);
  constexpr uint32_t kLocalStack = 32;
  Pending local[kLocalStack];
  Pending *stack = count <= kLocalStack ? local : reinterpret_cast<Pending *>(static_cast<Step *>(resolvedBlock) + resolvedSize);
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
    if (sp < 2) {
      return 0;
    }
    const Pending &left = stack[sp - 2];
    const Pending &right = stack[sp - 1];
    double result = 0;
    switch (step.op) {
      case kOpDiv: {
        const double r = fetch(right);
        result = (r == 0.0 || std::isnan(r)) ? r : fetch(left) / r;
        break;
      }
      case kOpAnd:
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
    if (i == last) {
      return result;
    }
    stack[sp - 2] = Pending{result, nullptr};
    sp -= 1;
  }
  return 0;
}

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
    std::memmove(static_cast<void *>(work + i - 1), work + i + 1, sizeof(RpnItem) * (length - i - 1));
    length -= 2;
    i -= 1;  // the item that followed the operator
  }
  return 0;
}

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

double CZkIndexRefother::Evaluate(const CZkIndexCalcContext *context) {
  if (agent == -1 || implementation == nullptr || g_source == nullptr || context->bars == nullptr) {
    return 0;
  }
  const KLineRecord *bars = nullptr;
  uint32_t n = 0;
  if (!g_source->GetRecords(agent, &bars, &n)) {
    return 0;
  }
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

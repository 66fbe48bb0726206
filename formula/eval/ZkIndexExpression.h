// Compiled expressions of the formula language: reverse Polish items, the
// built-in calls and the cross-instrument references they point to.
#pragma once

#include <cmath>
#include <cstdint>

#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"

struct CZkIndexCalcContext;
class CZkIndexFunctionParam;
class CZkIndexExpressionFunction;
class CZkIndexRefother;
class CZkIndexCallHistory;

// A built-in: the evaluation context and the first argument of the call (null
// for a call without arguments) -> the value at the context's bar.
using BuiltinImplementation = double (*)(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument);

// The same built-in over the bars from..end-1 of a pass at once, into
// out[from..end-1]: the values, and the calls of the argument expressions,
// that calling the implementation bar after bar would give. False, with
// nothing evaluated, when the arguments do not allow it (a count that is not
// constant, a window too long for the cache) or scratch memory cannot be had.
using BuiltinSeriesImplementation = bool (*)(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument,
                                             uint32_t from, uint32_t end, double *out);

class CZkIndexFunction;
struct KLineRecord;

// A built-in call as an indicator's calculation plan runs it: over the bars
// from..end-1 at once, every series indexed by bar.
struct BuiltinPlanCall {
  const KLineRecord *bars;
  uint32_t priceDivisor;
  const double *x;       // the first argument's values; null for a call without arguments
  double constants[2];   // the arguments after the first, the same at every bar
  double *out;           // the call's values
  double *state;         // a series of the call's own, kept from one calculation to the next
};

// A recursive average with its counts folded in: at bar 0 the value of X,
// then from the value y before and this bar's x (weight * x + carry * y) /
// divisor, or 2x - y (an EMA count below 1), or 0 at every bar.
struct PlanRecursiveStep {
  enum Kind : uint8_t { kZero, kShort, kWeighted };
  Kind kind;
  double weight;
  double carry;
  double divisor;
};

// A count truncated toward zero; NaN gives 0 and values beyond the 64-bit
// range are held at its ends, so that no conversion is undefined.
inline int64_t TruncCount(double v) {
  if (std::isnan(v)) {
    return 0;
  }
  if (v >= 9.0e18) {
    return INT64_C(9000000000000000000);
  }
  if (v <= -9.0e18) {
    return -INT64_C(9000000000000000000);
  }
  return static_cast<int64_t>(v);
}

// What a plan needs to know of a built-in to run it.
struct BuiltinPlanForm {
  uint8_t arguments;  // 0, or X and arguments - 1 constants
  bool readsEarlierX;        // X at bars before the current one
  bool readsEarlierOut;      // its own values at bars before the current one
  bool keepsState;           // a state series
  // Whether the plan can run a call with these constants; when not, the
  // formula is left to the bar-by-bar evaluation.
  bool (*accepts)(const double *constants);
  // Null for the built-ins the plan runs itself (below).
  void (*run)(const BuiltinPlanCall &call, uint32_t from, uint32_t end);
  // A price field (the field over the price divisor); null for other
  // built-ins.
  int32_t KLineRecord::*price;
  // A recursive average: its step made from the constants; null for other
  // built-ins.
  void (*recursive)(const double *constants, PlanRecursiveStep *step);
  // 1 for HHV, -1 for LLV (the highest or lowest X over the window of
  // TruncCount(constants[0]) bars ending at each bar, shortened at the first
  // bars; a count below 0 gives 0), else 0.
  int8_t extreme;
};

// What a built-in offers besides its bar-by-bar implementation, bound to each
// call with it by the compiler; every member may be null.
struct BuiltinSeriesForms {
  // The built-in over a range of bars at once.
  BuiltinSeriesImplementation series;
  // A price built-in (CLOSE, OPEN, HIGH, LOW) over the bars from..end-1 of a
  // pass: the values held by the pass's price series, to be read in place
  // until the pass ends; null when the pass has none.
  const double *(*prices)(const CZkIndexCalcContext *context, uint32_t from, uint32_t end);
  // Two calls that are the operands of one operator, both with this member,
  // over the bars from..end-1 at once so that their walks overlap: 2 when
  // both were computed, 1 when only the first was (nothing of the second
  // evaluated), 0 when neither (nothing evaluated).
  int (*pair)(const CZkIndexCalcContext *context, const CZkIndexFunction *a, const CZkIndexFunction *b,
              uint32_t from, uint32_t end, double *outA, double *outB);
  // The built-in in an indicator's calculation plan.
  const BuiltinPlanForm *plan;
};

// Item kinds.
inline constexpr uint8_t kRpnOperator = 0;
inline constexpr uint8_t kRpnNumber = 1;
inline constexpr uint8_t kRpnParameter = 2;
inline constexpr uint8_t kRpnFunction = 3;
inline constexpr uint8_t kRpnVariable = 4;
inline constexpr uint8_t kRpnRefother = 5;
inline constexpr uint8_t kRpnString = 6;

// Operator codes; 0 is the opening-parenthesis mark of the operator stack.
inline constexpr uint8_t kOpMark = 0;
inline constexpr uint8_t kOpMul = 4;
inline constexpr uint8_t kOpDiv = 5;
inline constexpr uint8_t kOpAdd = 6;
inline constexpr uint8_t kOpSub = 7;
inline constexpr uint8_t kOpLess = 8;
inline constexpr uint8_t kOpGreater = 9;
inline constexpr uint8_t kOpLessEqual = 10;
inline constexpr uint8_t kOpGreaterEqual = 11;
inline constexpr uint8_t kOpEqual = 12;
inline constexpr uint8_t kOpNotEqual = 13;
inline constexpr uint8_t kOpAnd = 14;
inline constexpr uint8_t kOpOr = 15;

struct RpnItem {
  uint8_t kind;
  union {
    uint8_t op;      // kind 0
    double number;   // kind 1
    int32_t index;   // kinds 2-5
    char text[8];    // kind 6: up to 7 bytes, zero-filled
  } u;
};

class CZkIndexExpression {
 public:
  CZkIndexExpression() = default;
  virtual ~CZkIndexExpression();
  CZkIndexExpression(const CZkIndexExpression &) = delete;
  CZkIndexExpression &operator=(const CZkIndexExpression &) = delete;

  // Makes the items block hold 2 * n items (kept when large enough); false
  // when it cannot be had.
  bool Reserve(uint32_t n);
  // count 0 and both lists destroyed; the items block stays.
  void Reset();

  void AddFunction(CZkIndexExpressionFunction *function);
  void AddRefother(CZkIndexRefother *refother);
  // The n-th element; null past the end.
  CZkIndexExpressionFunction *GetFunction(int32_t n) const;
  CZkIndexRefother *GetRefother(int32_t n) const;

  // Value at context->bar (see the evaluator).
  double Evaluate(const CZkIndexCalcContext *context);
  double FetchOperand(const RpnItem &item, const CZkIndexCalcContext *context);
  // Values at the bars from..end-1 of the pass (end = context->end) into
  // out[from..end-1], item by item over all bars instead of bar by bar. Every
  // call site sees the same bars in the same order as with Evaluate at each
  // bar, so the values are the same. False, with nothing evaluated, when the
  // expression reads the variable being computed (it would see its old
  // values), is not a regular reduction, or scratch memory cannot be had.
  bool EvaluateSeries(const CZkIndexCalcContext *context, uint32_t from, uint32_t end, double *out);
  // When the expression is one variable operand whose buffer holds doubles
  // for bars 0..end-1: that buffer, to be read in place; else null.
  const double *VariableSeries(const CZkIndexCalcContext *context, uint32_t end) const;
  // Whether every item is a number, a parameter or an operator: the value is
  // the same at every bar and evaluating it calls nothing.
  bool IsConstant() const;

  // Attaches the series of every cross-instrument reference, those in the
  // arguments of the calls included.
  void RequestSeries(HWND window, uint8_t seriesType, int32_t period);
  // Whether a reference at any depth has the instrument (market and index).
  bool RefersToInstrument(const STKPTR &instrument) const;
  // Whether the expression is exactly one string operand; its text then.
  const char *SingleString() const;

  RpnItem *items = nullptr;       // 2 * capacity items: compiled half, work half
  uint32_t capacity = 0;          // items of each half
  uint32_t count = 0;             // compiled items
  CZkIndexExpressionFunction *functions = nullptr;
  CZkIndexRefother *refothers = nullptr;

 private:
  // An item as the evaluator walks it: the call, variable or reference it
  // names found once per pass instead of by walking the lists on every bar.
  struct Step {
    uint8_t code;       // kStep...
    uint8_t op;         // operator code
    uint32_t position;  // of the item in the compiled half
    union {
      double number;
      void *target;
    } u;
  };
  // One entry of the evaluation stack: an operand not fetched yet (its step)
  // or a value (step null).
  struct Pending {
    double value;
    const Step *step;
  };

  // Builds the steps for the context; false when the block cannot be had.
  // The steps hold while the items and the formula stay the same (the calls,
  // variables and references they name live as long as those); for a
  // hand-made context without a serial they are built on every evaluation.
  bool ResolveOperands(const CZkIndexCalcContext *context);
  bool IsResolvedFor(const CZkIndexCalcContext *context) const;
  double Fetch(const Step &step, const CZkIndexCalcContext *context);
  // Evaluation of more than one item.
  double Reduce(const CZkIndexCalcContext *context);
  // Reduction in the work half, for when the step block cannot be had.
  double EvaluateInWorkHalf(const CZkIndexCalcContext *context);
  void ForgetResolved() {
    resolvedValid = false;
    seriesCheckValid = false;
  }
  // Whether EvaluateSeries can run: a regular reduction no deeper than
  // kSeriesDepth, nothing reading the current variable, at any depth. The
  // greatest stack depth in *depth. Remembered from one pass to the next.
  bool SeriesAllowed(const CZkIndexCalcContext *context, uint32_t *depth);
  bool CheckSeriesAllowed(const CZkIndexCalcContext *context, uint32_t *depth) const;
  static constexpr uint32_t kSeriesDepth = 16;

  void *resolvedBlock = nullptr;  // resolvedSize steps, then as many stack entries
  uint32_t resolvedSize = 0;
  const RpnItem *resolvedItems = nullptr;
  uint32_t resolvedCount = 0;
  const void *resolvedIndex = nullptr;
  bool resolvedValid = false;
  // The last answer of SeriesAllowed and what it was for.
  const RpnItem *seriesCheckItems = nullptr;
  uint32_t seriesCheckCount = 0;
  const void *seriesCheckIndex = nullptr;
  const void *seriesCheckCurrent = nullptr;
  uint32_t seriesCheckDepth = 0;
  bool seriesCheckAllowed = false;
  bool seriesCheckValid = false;
};

// One argument of a call; the arguments of a call form a list.
class CZkIndexFunctionParam : public CZkIndexExpression {
 public:
  ~CZkIndexFunctionParam() override;
  CZkIndexFunctionParam *next = nullptr;  // owned
  // The first argument stands for its call: what the call gave at each bar,
  // kept from one calculation to the next by the built-ins that walk from
  // the first bar; owned, made by them.
  CZkIndexCallHistory *history = nullptr;
};

class CZkIndexFunction {
 public:
  CZkIndexFunction() = default;
  virtual ~CZkIndexFunction();
  CZkIndexFunction(const CZkIndexFunction &) = delete;
  CZkIndexFunction &operator=(const CZkIndexFunction &) = delete;

  // Stores the name, zero-filled to 32 bytes; the call has no built-in
  // until one is bound.
  void SetName(const char *text, int len);
  void Bind(BuiltinImplementation builtin, const BuiltinSeriesForms *forms) {
    implementation = builtin;
    seriesForms = forms;
  }
  void AddArgument(CZkIndexFunctionParam *argument);
  // Forgets name and implementation and destroys the arguments.
  void ClearArguments();
  // The built-in called with the first argument; 0 without implementation.
  double Call(const CZkIndexCalcContext *context) {
    return implementation != nullptr ? implementation(context, arguments) : 0.0;
  }

  BuiltinImplementation implementation = nullptr;
  const BuiltinSeriesForms *seriesForms = nullptr;  // null: none
  char name[32] = {};
  CZkIndexFunctionParam *arguments = nullptr;  // owned
};

class CZkIndexExpressionFunction : public CZkIndexFunction {
 public:
  ~CZkIndexExpressionFunction() override;
  CZkIndexExpressionFunction *next = nullptr;  // owned
};

// "CODE$FIELD": the field built-in evaluated over another instrument's bars.
class CZkIndexRefother {
 public:
  CZkIndexRefother() = default;
  // Detaches the agent and destroys the rest of the list.
  ~CZkIndexRefother();
  CZkIndexRefother(const CZkIndexRefother &) = delete;
  CZkIndexRefother &operator=(const CZkIndexRefother &) = delete;

  void RequestSeries(HWND window, uint8_t seriesType, int32_t period);
  double Evaluate(const CZkIndexCalcContext *context);

  uint8_t market = 0;          // 255 all markets; 0 SH, 1 SZ; then where found
  char code[32] = {};
  STKPTR instrument;
  uint32_t priceDivisor = 0;
  int32_t agent = -1;
  HWND window = nullptr;
  BuiltinImplementation implementation = nullptr;
  CZkIndexRefother *next = nullptr;  // owned
};

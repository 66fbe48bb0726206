// An indicator's variables compiled, once per formula and parameter values,
// into a list of steps over series indexed by bar: every operand resolved to
// a series or a constant, every built-in call to its plan form. A run
// computes the bars from..end-1 of each step in turn, without allocation
// and without looking anything up; the series a later run reads at earlier
// bars (recursive averages, the values of window arguments, running sums)
// are kept from one run to the next. An update of the newest bars thus
// computes only the bars that changed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formula/eval/ZkIndexBase.h"
#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexLastCalculation.h"
#include "formula/eval/ZkIndexVariable.h"
#include "market/series/KLineRecord.h"

class CZkIndexExpression;
class CZkIndexFunction;

// The value of operator op (kOpMul..kOpOr) on two values, as the evaluator's
// reduction gives it.
double ZkIndexPlanOperator(uint8_t op, double l, double r);

class ZkIndexPlan {
 public:
  ZkIndexPlan() = default;
  ~ZkIndexPlan();
  ZkIndexPlan(const ZkIndexPlan &) = delete;
  ZkIndexPlan &operator=(const ZkIndexPlan &) = delete;

  // Compiles the variables of the indicator with its parameter values as
  // they are now; false when one of them holds what the plan does not run
  // (it is then left to the bar-by-bar evaluation).
  bool Build(const CZkIndexBase &index);
  // Nothing compiled.
  void Forget();
  bool Built() const { return built_; }

  // Whether the last run computed every bar of a calculation of count bars,
  // so that the next one may start later.
  bool Continues(uint32_t count) const { return built_ && complete_ && count_ == count; }
  // The first bar from `start` on (count of the last run - 2 for an update)
  // to compute again: bars before start are those of the last run, and
  // bars start and start + 1 too when they are the same as then and a later
  // bar follows.
  uint32_t FirstChangedBar(const KLineRecord *bars, uint32_t start, uint32_t count) const {
    // Bars count_ - 2 and count_ - 1 of the last run are kept to compare
    // with; the newest of this one is always computed again.
    uint32_t bar = start;
    if (count_ >= 2 && bar == count_ - 2 && bar + 1 < count && SameBarRecord(bars[bar], tail_[0])) {
      ++bar;
      if (bar + 1 < count && SameBarRecord(bars[bar], tail_[1])) {
        ++bar;
      }
    }
    return bar;
  }

  // Whether the parameters of the indicator the plan was built for that the
  // steps took as constants still have the values they took, to the bit:
  // read where Build found them (the indicator, which owns the plan, does
  // not move). Stops at the first that differs: an indicator takes a few at
  // most, and a plain loop of word compares costs less than a wider one.
  bool SameParameters() const {
    for (uint32_t k = 0; k < paramCount_; ++k) {
      uint64_t now = 0;
      std::memcpy(&now, paramAt_[k], sizeof now);
      if (now != paramBits_[k]) {
        return false;
      }
    }
    return true;
  }

  // Takes the variables' buffers as they are now; false when one of them
  // does not hold end bars.
  bool BindBuffers(uint32_t end) {
    bound_ = false;
    uint32_t held = UINT32_MAX;
    for (uint32_t k = 0; k < boundCount_; ++k) {
      const uint16_t r = boundRegisters_[k];
      const CZkIndexVariable *v = registers_[r].variable;
      if (v->values == nullptr || v->valueBars < end) {
        return false;
      }
      series_[r] = static_cast<double *>(v->values);
      held = std::min(held, v->valueBars);
    }
    bound_ = true;
    boundBars_ = held;
    return true;
  }
  // Whether the buffers taken by the last BindBuffers are still the
  // variables' and hold end bars: the indicator calls Unbind whenever it
  // makes a buffer anew.
  bool Bound(uint32_t end) const { return bound_ && end <= boundBars_; }
  void Unbind() { bound_ = false; }
  // A live update: the bars from start (the count of the last run - 2, which
  // Continues allowed) to end - 1 that changed, into the buffers just bound.
  // Inline in ZkIndexPlanBar.h.
  inline bool Update(const KLineRecord *bars, uint32_t priceDivisor, uint32_t start, uint32_t end);

  // Computes every variable at bars from..end-1 into its buffer (which holds
  // end bars at least); a from above 0 is one FirstChangedBar gave. False
  // when the series cannot be had or the calculation was stopped: nothing is
  // left to continue from.
  bool Run(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end);

 private:
  static constexpr uint32_t kMaxSteps = 64;
  static constexpr uint32_t kMaxRegisters = 96;
  static constexpr uint32_t kMaxSlots = 48;
  static constexpr uint32_t kStackDepth = 32;
  static constexpr uint16_t kNone = 0xFFFF;
  // Runs after the first bar over these bars at most go bar by bar.
  static constexpr uint32_t kBarByBar = 4;

  enum StepCode : uint8_t { kFill, kCopy, kBinary, kCall };
  // Which operands of a binary step are series (the other a constant).
  enum OperandForm : uint8_t { kBothSeries, kLeftSeries, kRightSeries };
  // What a run does for a step: one case per built-in the plan runs itself
  // and per operator and form of operands, the others through their form.
  enum Kernel : uint8_t {
    kKernelFill,
    kKernelCopy,
    kKernelPrice,
    kKernelRecursive,
    kKernelRecursivePair,  // this recursive average and the next one, side by side
    kKernelCall,
    kKernelBinary,  // + (operator - kOpMul) * 3 + operand form
    // Kernels of a bar-by-bar run only (Step::barKernel), each running the
    // next step or two with it:
    kKernelPricePair = kKernelBinary + 36,  // a price, then a pair of recursive averages
    // + (operator - kOpMul): an arithmetic operator on two series, then a
    // recursive average.
    kKernelBinaryRecursive,
    // + (operator - kOpMul) * 2 + (the second one is kOpDiv): an arithmetic
    // operator on two series, then its value times or over a constant.
    kKernelBinaryScaled = kKernelBinaryRecursive + 4,
    // HHV or LLV of a price: the highest or lowest field over the window,
    // then over the divisor (the same value, as the division keeps order).
    kKernelPriceHighest = kKernelBinaryScaled + 8,
    kKernelPriceLowest,
    // A price, then the highest (lowest) field of the next step.
    kKernelPriceThenHighest,
    kKernelPriceThenLowest,
  };

  // Where a step takes an operand's value at the bar of a bar-by-bar run:
  // from its series, or from the registers holding what the last step and
  // the one before it have just computed (of a pair, the first one's).
  enum Source : uint8_t { kFromSeries, kFromLast, kFromBefore, kFromPairFirst };

  struct Step {
    uint8_t code;
    uint8_t op;
    uint8_t form;
    uint16_t out;
    uint16_t a;
    uint16_t b;
    uint16_t state;
    double value;  // a constant operand; the value of a fill
    double constants[2];
    const BuiltinPlanForm *call;
    uint8_t kernel;
    PlanRecursiveStep recursive;  // of a recursive average
    uint8_t fromA = kFromSeries;   // Source of a
    uint8_t fromB = kFromSeries;   // Source of b
    uint8_t barKernel = 0;         // the kernel of a bar-by-bar run
    int32_t KLineRecord::*field = nullptr;  // the price of kKernelPriceHighest, kKernelPriceLowest
    uint32_t window = 0;                    // their window
  };
  // A series: the buffer of a variable, or a slot of the plan's own.
  struct Register {
    CZkIndexVariable *variable;
    uint16_t slot;
    bool kept;  // read at earlier bars or by a later statement: its slot is never shared
  };
  // An operand while compiling: a constant or a register.
  struct Operand {
    bool constant;
    double value;
    uint16_t reg;
  };

  // Compiling.
  bool CompileExpression(const CZkIndexExpression &e, const CZkIndexBase &index, int variable, Operand *result);
  bool CompileCall(const CZkIndexFunction &f, const CZkIndexBase &index, int variable, Operand *result);
  bool FindSameCall(const BuiltinPlanForm *form, const Operand &x, const double *constants, Operand *result) const;
  void NoteParameter(const CZkIndexBase &index, int32_t n, double value);
  bool CompileBinary(uint8_t op, const Operand &a, const Operand &b, Operand *result);
  bool BindVariable(CZkIndexVariable *v, const Operand &root, uint16_t *reg);
  bool NewRegister(bool kept, uint16_t *reg);
  bool NewVariableRegister(CZkIndexVariable *v, uint16_t *reg);
  bool Materialize(const Operand &o, uint16_t *reg);
  void Release(const Operand &o);
  bool Emit(const Step &step);

  // The kernel of each step once all are compiled.
  void ChooseKernels();
  void ChooseSources();
  void ChooseBarKernels();
  void ChoosePriceExtreme(uint32_t i);

  // Running.
  // Bars from..end-1 of the buffers bound.
  bool Compute(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end);
  bool GrowSlots(uint32_t end);
  // Whether every slot is made and holds `end` bars (GrowSlots has nothing
  // to do); inline for the live update.
  bool SlotsHold(uint32_t end) const { return slotBars_ >= end && slotsMade_ >= slotCount_; }
  void ResolveSlots();
  bool RunSteps(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end);
  // Every step at bar j > 0 of a run from bar `changed`.
  inline void RunBar(const KLineRecord *bars, uint32_t priceDivisor, uint32_t changed, uint32_t j);
  // The highest (lowest) field of the window of step i ending at bar j > 0
  // of a bar-by-bar run from bar `from`.
  template <bool kHighest>
  int32_t WindowExtreme(uint32_t i, const KLineRecord *bars, uint32_t from, uint32_t j);
  // Keeps the count of a run from bar `from` to end and its last two bars.
  inline void Remember(const KLineRecord *bars, uint32_t from, uint32_t end);

  bool built_ = false;
  Step steps_[kMaxSteps] = {};
  uint32_t stepCount_ = 0;
  Register registers_[kMaxRegisters] = {};
  uint32_t registerCount_ = 0;
  uint16_t variableRegisters_[kMaxRegisters] = {};  // by variable number
  uint32_t variableCount_ = 0;
  uint16_t freeSlots_[kMaxSlots] = {};
  uint32_t freeSlotCount_ = 0;
  uint32_t slotCount_ = 0;  // slots in use by the compiled steps

  uint16_t boundRegisters_[kMaxRegisters] = {};  // the registers of variables' buffers
  uint32_t boundCount_ = 0;
  bool bound_ = false;       // series_ holds the variables' buffers as they are
  uint32_t boundBars_ = 0;   // the bars the smallest of them holds

  // The parameters the steps took as constants, where their values are held
  // in the indicator, and their values' bits.
  uint8_t paramNumbers_[kMaxIndexParams] = {};
  const unsigned char *paramAt_[kMaxIndexParams] = {};
  uint64_t paramBits_[kMaxIndexParams] = {};
  uint32_t paramCount_ = 0;

  double *slots_[kMaxSlots] = {};  // MemAlloc, slotBars_ doubles each
  uint32_t slotBars_ = 0;
  uint32_t slotsMade_ = 0;  // slots 0..slotsMade_-1 hold slotBars_ doubles
  // Each register's series; those of slots are set when slotsResolved_.
  double *series_[kMaxRegisters] = {};
  bool slotsResolved_ = false;

  // Of each kKernelPriceHighest (Lowest) step: the extreme of its window's
  // bars before bar extremeBar_, as run extremeRun_ found them. The next run
  // takes it when it computes the same bar again and the bars before it are
  // still those (they are before its first changed bar): a live tick then
  // compares the newest bar only.
  uint32_t extremeBar_[kMaxSteps] = {};
  uint64_t extremeRun_[kMaxSteps] = {};
  int32_t extremeHeld_[kMaxSteps] = {};
  uint64_t run_ = 1;  // the number of the run, one more for each

  // What the last run computed.
  bool complete_ = false;
  uint32_t count_ = 0;
  KLineRecord tail_[2] = {};  // its bars count_ - 2 and count_ - 1
};

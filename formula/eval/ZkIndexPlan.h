// An indicator's variables compiled, once per formula and parameter values,
// into a list of steps over series indexed by bar: every operand resolved to
// a series or a constant, every built-in call to its plan form. A run
// computes the bars from..end-1 of each step in turn, without allocation
// and without looking anything up; the series a later run reads at earlier
// bars (recursive averages, the values of window arguments, running sums)
// are kept from one run to the next. An update of the newest bars thus
// computes only the bars that changed.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"
#include "market/series/KLineRecord.h"

class CZkIndexBase;
class CZkIndexExpression;
class CZkIndexFunction;
class CZkIndexVariable;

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
  uint32_t FirstChangedBar(const KLineRecord *bars, uint32_t start, uint32_t count) const;

  // Computes every variable at bars from..end-1 into its buffer (which holds
  // end bars at least). False when the series cannot be had or the
  // calculation was stopped: nothing is left to continue from.
  bool Run(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end);

 private:
  static constexpr uint32_t kMaxSteps = 64;
  static constexpr uint32_t kMaxRegisters = 96;
  static constexpr uint32_t kMaxSlots = 48;
  static constexpr uint32_t kStackDepth = 32;
  static constexpr uint16_t kNone = 0xFFFF;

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
  };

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
  bool CompileBinary(uint8_t op, const Operand &a, const Operand &b, Operand *result);
  bool BindVariable(CZkIndexVariable *v, const Operand &root, uint16_t *reg);
  bool NewRegister(bool kept, uint16_t *reg);
  bool NewVariableRegister(CZkIndexVariable *v, uint16_t *reg);
  bool Materialize(const Operand &o, uint16_t *reg);
  void Release(const Operand &o);
  bool Emit(const Step &step);

  // The kernel of each step once all are compiled.
  void ChooseKernels();

  // Running.
  bool GrowSlots(uint32_t end);
  bool ResolveSeries(uint32_t end);
  bool RunSteps(const KLineRecord *bars, uint32_t priceDivisor, uint32_t from, uint32_t end);
  void RunBar(const KLineRecord *bars, uint32_t priceDivisor, uint32_t j) const;
  void Remember(const KLineRecord *bars, uint32_t end);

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

  double *slots_[kMaxSlots] = {};  // MemAlloc, slotBars_ doubles each
  uint32_t slotBars_ = 0;
  uint32_t slotsMade_ = 0;  // slots 0..slotsMade_-1 hold slotBars_ doubles
  // Each register's series; those of slots are set when slotsResolved_.
  double *series_[kMaxRegisters] = {};
  bool slotsResolved_ = false;

  // What the last run computed.
  bool complete_ = false;
  uint32_t count_ = 0;
  KLineRecord tail_[2] = {};  // its bars count_ - 2 and count_ - 1
};

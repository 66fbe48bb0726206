// Compiling a calculation plan from the variables' reverse Polish items.
// Numbers and parameters become constants (operators on two constants are
// computed here); variables, built-in calls and operator results become
// registers. A register read only at the bar being computed shares its slot
// with others once it has been read; one read at earlier bars keeps its own.
// The result of each statement is written straight into its variable's
// buffer.
#include <cstddef>

#include "formula/eval/ZkIndexBase.h"
#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexPlan.h"
#include "formula/eval/ZkIndexVariable.h"

bool ZkIndexPlan::Build(const CZkIndexBase &index) {
  Forget();
  int number = 0;
  for (CZkIndexVariable *v = index.variables; v != nullptr; v = v->next, ++number) {
    if (!StyleHasDoubleSeries(v->style) || variableCount_ >= kMaxRegisters) {
      Forget();
      return false;
    }
    Operand root{true, 0.0, kNone};
    const CZkIndexExpression *e = v->expression;
    if (e != nullptr && e->count > 0 && e->items != nullptr && !CompileExpression(*e, index, number, &root)) {
      Forget();
      return false;
    }
    if (!BindVariable(v, root, &variableRegisters_[variableCount_])) {
      Forget();
      return false;
    }
    ++variableCount_;
  }
  ChooseKernels();
  built_ = true;
  return true;
}

void ZkIndexPlan::ChooseKernels() {
  for (uint32_t i = 0; i < stepCount_; ++i) {
    Step &s = steps_[i];
    switch (s.code) {
      case kFill: s.kernel = kKernelFill; break;
      case kCopy: s.kernel = kKernelCopy; break;
      case kBinary: s.kernel = static_cast<uint8_t>(kKernelBinary + (s.op - kOpMul) * 3 + s.form); break;
      default:
        if (s.call->price != nullptr) {
          s.kernel = kKernelPrice;
        } else if (s.call->recursive != nullptr) {
          s.kernel = kKernelRecursive;
          s.call->recursive(s.constants, &s.recursive);
        } else {
          s.kernel = kKernelCall;
        }
        break;
    }
  }
  // Two recursive averages in a row walk the bars together, so that their
  // chains of divisions overlap; the second may read the first's values at
  // the same bar, which the walk has then written.
  for (uint32_t i = 0; i + 1 < stepCount_; ++i) {
    Step &s = steps_[i];
    const Step &next = steps_[i + 1];
    if (s.kernel == kKernelRecursive && next.kernel == kKernelRecursive &&
        s.recursive.kind != PlanRecursiveStep::kZero && next.recursive.kind != PlanRecursiveStep::kZero) {
      s.kernel = kKernelRecursivePair;
      ++i;
    }
  }
  ChooseSources();
  ChooseBarKernels();
  boundCount_ = 0;
  for (uint32_t r = 0; r < registerCount_; ++r) {
    if (registers_[r].variable != nullptr) {
      boundRegisters_[boundCount_++] = static_cast<uint16_t>(r);
    }
  }
  slotsResolved_ = false;
}

// A bar-by-bar run holds the values of the last two steps in registers: an
// operand that one of them made is taken from there, not read back from its
// series (which has the same value).
void ZkIndexPlan::ChooseSources() {
  uint16_t last = kNone;
  uint16_t before = kNone;
  const auto from = [&](uint16_t reg) -> uint8_t {
    if (reg == kNone) return kFromSeries;
    if (reg == last) return kFromLast;
    return reg == before ? kFromBefore : kFromSeries;
  };
  for (uint32_t i = 0; i < stepCount_; ++i) {
    Step &s = steps_[i];
    s.fromA = from(s.a);
    s.fromB = from(s.b);
    if (s.kernel == kKernelRecursivePair) {
      Step &t = steps_[++i];
      t.fromA = t.a == s.out ? static_cast<uint8_t>(kFromPairFirst) : from(t.a);
      t.fromB = kFromSeries;
      before = s.out;
      last = t.out;
      continue;
    }
    before = last;
    last = s.out;
  }
}

// A bar-by-bar run takes a few common sequences of steps as one, their
// values handed on in registers.
void ZkIndexPlan::ChooseBarKernels() {
  const auto arithmetic = [](const Step &s) {
    return s.code == kBinary && s.form == kBothSeries && s.op >= kOpMul && s.op <= kOpSub;
  };
  // The second of two operators: times or over a constant, of the first's value.
  const auto scales = [](const Step &t) {
    if (t.code != kBinary) return false;
    if (t.form == kLeftSeries) return (t.op == kOpMul || t.op == kOpDiv) && t.fromA == kFromLast;
    return t.form == kRightSeries && t.op == kOpMul && t.fromB == kFromLast;
  };
  for (uint32_t i = 0; i < stepCount_; ++i) {
    steps_[i].barKernel = steps_[i].kernel;
    ChoosePriceExtreme(i);
  }
  for (uint32_t i = 0; i + 1 < stepCount_; ++i) {
    Step &s = steps_[i];
    const Step &t = steps_[i + 1];
    if (s.kernel == kKernelPrice && t.kernel == kKernelRecursivePair) {
      s.barKernel = kKernelPricePair;
      i += 2;
    } else if (s.kernel == kKernelPrice && (t.barKernel == kKernelPriceHighest || t.barKernel == kKernelPriceLowest)) {
      s.barKernel = t.barKernel == kKernelPriceHighest ? kKernelPriceThenHighest : kKernelPriceThenLowest;
      ++i;
    } else if (arithmetic(s) && t.kernel == kKernelRecursive) {
      s.barKernel = static_cast<uint8_t>(kKernelBinaryRecursive + (s.op - kOpMul));
      ++i;
    } else if (arithmetic(s) && scales(t)) {
      s.barKernel = static_cast<uint8_t>(kKernelBinaryScaled + (s.op - kOpMul) * 2 + (t.op == kOpDiv ? 1 : 0));
      ++i;
    }
  }
}

// HHV or LLV of the values of a price step: run over the bars' field.
void ZkIndexPlan::ChoosePriceExtreme(uint32_t i) {
  Step &s = steps_[i];
  if (s.kernel != kKernelCall || s.call->extreme == 0 || s.constants[0] < 0) {
    return;
  }
  for (uint32_t k = 0; k < i; ++k) {
    const Step &p = steps_[k];
    if (p.out == s.a && p.kernel == kKernelPrice) {
      s.barKernel = s.call->extreme > 0 ? kKernelPriceHighest : kKernelPriceLowest;
      s.field = p.call->price;
      s.window = static_cast<uint32_t>(TruncCount(s.constants[0]));
      return;
    }
  }
}

bool ZkIndexPlan::CompileExpression(const CZkIndexExpression &e, const CZkIndexBase &index, int variable,
                                    Operand *result) {
  Operand stack[kStackDepth];
  uint32_t sp = 0;
  for (uint32_t i = 0; i < e.count; ++i) {
    const RpnItem &item = e.items[i];
    if (item.kind == kRpnOperator) {
      if (sp < 2 || !CompileBinary(item.u.op, stack[sp - 2], stack[sp - 1], &stack[sp - 2])) {
        return false;
      }
      --sp;
      continue;
    }
    if (sp == kStackDepth) {
      return false;
    }
    Operand &o = stack[sp++];
    switch (item.kind) {
      case kRpnNumber:
        o = Operand{true, item.u.number, kNone};
        break;
      case kRpnParameter: {
        const int32_t n = item.u.index;
        o = Operand{true, n >= 0 && n < kMaxIndexParams ? index.params[n].value : 0.0, kNone};
        NoteParameter(index, n, o.value);
        break;
      }
      case kRpnVariable:
        // Only a variable computed before this one: itself, a later one or
        // the one being computed would be read before being written.
        if (item.u.index < 0 || item.u.index >= variable) {
          return false;
        }
        o = Operand{false, 0.0, variableRegisters_[item.u.index]};
        break;
      case kRpnFunction: {
        const CZkIndexExpressionFunction *f = e.GetFunction(item.u.index);
        if (f == nullptr || !CompileCall(*f, index, variable, &o)) {
          return false;
        }
        break;
      }
      default:  // other instruments' series, strings
        return false;
    }
  }
  // A regular reduction leaves one value, made by the last item.
  if (sp != 1 || (e.count > 1 && e.items[e.count - 1].kind != kRpnOperator)) {
    return false;
  }
  *result = stack[0];
  return true;
}

bool ZkIndexPlan::CompileCall(const CZkIndexFunction &f, const CZkIndexBase &index, int variable, Operand *result) {
  if (f.implementation == nullptr) {
    *result = Operand{true, 0.0, kNone};  // a call without implementation gives 0
    return true;
  }
  const BuiltinPlanForm *form = f.seriesForms != nullptr ? f.seriesForms->plan : nullptr;
  if (form == nullptr) {
    return false;
  }
  // The arguments: X, then constants; a missing one is 0.
  Operand x{true, 0.0, kNone};
  double constants[2] = {0.0, 0.0};
  const CZkIndexFunctionParam *a = f.arguments;
  for (uint32_t k = 0; k < form->arguments && k < 3; ++k, a = a != nullptr ? a->next : nullptr) {
    Operand o{true, 0.0, kNone};
    if (a != nullptr && a->count > 0 && a->items != nullptr && !CompileExpression(*a, index, variable, &o)) {
      return false;
    }
    if (k == 0) {
      x = o;
    } else if (!o.constant) {
      return false;  // a count that may change from bar to bar
    } else {
      constants[k - 1] = o.value;
    }
  }
  if (!form->accepts(constants)) {
    return false;
  }
  if (FindSameCall(form, x, constants, result)) {
    return true;
  }
  Step step{kCall, 0, 0, kNone, kNone, kNone, kNone, 0.0, {constants[0], constants[1]}, form, 0, {}};
  if (form->arguments > 0) {
    if (!Materialize(x, &step.a)) {
      return false;
    }
    if (form->readsEarlierX && registers_[step.a].variable == nullptr) {
      registers_[step.a].kept = true;
    }
  }
  // A call's values may be read again by the same call written elsewhere:
  // they keep their slot.
  if (!NewRegister(true, &step.out) || (form->keepsState && !NewRegister(true, &step.state)) || !Emit(step)) {
    return false;
  }
  if (form->arguments > 0) {
    Release(Operand{false, 0.0, step.a});
  }
  *result = Operand{false, 0.0, step.out};
  return true;
}

// The same built-in over the same X and constants computed by an earlier
// step: its values (not when a statement's buffer took them over, which the
// statement may name itself).
bool ZkIndexPlan::FindSameCall(const BuiltinPlanForm *form, const Operand &x, const double *constants,
                               Operand *result) const {
  for (uint32_t i = 0; i < stepCount_; ++i) {
    const Step &s = steps_[i];
    if (s.code != kCall || s.call != form || s.constants[0] != constants[0] || s.constants[1] != constants[1] ||
        registers_[s.out].variable != nullptr) {
      continue;
    }
    const bool sameX = form->arguments == 0 || (!x.constant && s.a == x.reg);
    if (sameX) {
      *result = Operand{false, 0.0, s.out};
      return true;
    }
  }
  return false;
}

// Parameter n read as value: an update asks whether it still has it.
void ZkIndexPlan::NoteParameter(const CZkIndexBase &index, int32_t n, double value) {
  if (n < 0 || n >= kMaxIndexParams) {
    return;
  }
  for (uint32_t k = 0; k < paramCount_; ++k) {
    if (paramNumbers_[k] == n) {
      return;
    }
  }
  paramNumbers_[paramCount_] = static_cast<uint8_t>(n);
  paramAt_[paramCount_] = reinterpret_cast<const unsigned char *>(&index.params[n]) + offsetof(CZkIndexParam, value);
  std::memcpy(&paramBits_[paramCount_], &value, sizeof value);
  ++paramCount_;
}

bool ZkIndexPlan::CompileBinary(uint8_t op, const Operand &a, const Operand &b, Operand *result) {
  if (a.constant && b.constant) {
    *result = Operand{true, ZkIndexPlanOperator(op, a.value, b.value), kNone};
    return true;
  }
  const uint8_t form = a.constant ? kRightSeries : (b.constant ? kLeftSeries : kBothSeries);
  Step step{kBinary, op, form, kNone, a.reg, b.reg, kNone, a.constant ? a.value : b.value, {0.0, 0.0}, nullptr,
            0, {}};
  // Each value of the result is made from those of the operands at the same
  // bar, so that it may take the slot of one of them.
  Release(a);
  Release(b);
  if (!NewRegister(false, &step.out) || !Emit(step)) {
    return false;
  }
  *result = Operand{false, 0.0, step.out};
  return true;
}

bool ZkIndexPlan::BindVariable(CZkIndexVariable *v, const Operand &root, uint16_t *reg) {
  if (!root.constant && registers_[root.reg].variable == nullptr) {
    // The statement's last step writes the variable's buffer; its slot goes.
    Register &r = registers_[root.reg];
    if (freeSlotCount_ < kMaxSlots) {
      freeSlots_[freeSlotCount_++] = r.slot;
    }
    r.variable = v;
    r.slot = kNone;
    r.kept = true;
    *reg = root.reg;
    return true;
  }
  if (!NewVariableRegister(v, reg)) {
    return false;
  }
  if (root.constant) {
    return Emit(Step{kFill, 0, 0, *reg, kNone, kNone, kNone, root.value, {0.0, 0.0}, nullptr, 0, {}});
  }
  return Emit(Step{kCopy, 0, 0, *reg, root.reg, kNone, kNone, 0.0, {0.0, 0.0}, nullptr, 0, {}});
}

bool ZkIndexPlan::NewRegister(bool kept, uint16_t *reg) {
  if (registerCount_ >= kMaxRegisters) {
    return false;
  }
  uint16_t slot = 0;
  if (freeSlotCount_ > 0) {
    slot = freeSlots_[--freeSlotCount_];
  } else if (slotCount_ < kMaxSlots) {
    slot = static_cast<uint16_t>(slotCount_++);
  } else {
    return false;
  }
  registers_[registerCount_] = Register{nullptr, slot, kept};
  *reg = static_cast<uint16_t>(registerCount_++);
  return true;
}

bool ZkIndexPlan::NewVariableRegister(CZkIndexVariable *v, uint16_t *reg) {
  if (registerCount_ >= kMaxRegisters) {
    return false;
  }
  registers_[registerCount_] = Register{v, kNone, true};
  *reg = static_cast<uint16_t>(registerCount_++);
  return true;
}

bool ZkIndexPlan::Materialize(const Operand &o, uint16_t *reg) {
  if (!o.constant) {
    *reg = o.reg;
    return true;
  }
  return NewRegister(false, reg) && Emit(Step{kFill, 0, 0, *reg, kNone, kNone, kNone, o.value, {0.0, 0.0}, nullptr, 0, {}});
}

void ZkIndexPlan::Release(const Operand &o) {
  if (o.constant) {
    return;
  }
  const Register &r = registers_[o.reg];
  if (r.variable == nullptr && !r.kept && freeSlotCount_ < kMaxSlots) {
    freeSlots_[freeSlotCount_++] = r.slot;
  }
}

bool ZkIndexPlan::Emit(const Step &step) {
  if (stepCount_ >= kMaxSteps) {
    return false;
  }
  steps_[stepCount_++] = step;
  return true;
}

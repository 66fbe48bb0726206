#include "formula/functions/BuiltinHistory.h"

#include <new>

#include "formula/functions/Builtins.h"

namespace {

// Built-ins whose value at a bar can change while the bars up to it stay:
// the bar count, the clock and facts fetched from outside the bars.
bool ReadsMoreThanTheBars(BuiltinImplementation f) {
  return f == BuiltinDataCount || f == BuiltinBarsCount || f == BuiltinCurrentDate || f == BuiltinCurrentTime ||
         f == BuiltinDaysToExpired || f == BuiltinExpireDate || f == BuiltinHisExpDate || f == BuiltinHisExpDays ||
         f == BuiltinBondYield || f == BuiltinBondsInfo || f == BuiltinBondsInfo2;
}

// Whether the expression's value at a bar depends only on the bars up to
// it, the parameters and the earlier variables (whose values at kept bars
// are not recalculated either): no such built-in, no other instrument's
// series, not the series being computed.
bool DependsOnKeptInputsOnly(const CZkIndexExpression &e) {
  for (uint32_t i = 0; i < e.count; ++i) {
    const RpnItem &item = e.items[i];
    if (item.kind == kRpnRefother || (item.kind == kRpnVariable && item.u.index < 0)) {
      return false;
    }
    if (item.kind != kRpnFunction) {
      continue;
    }
    const CZkIndexExpressionFunction *f = e.GetFunction(item.u.index);
    if (f == nullptr) {
      continue;
    }
    if (ReadsMoreThanTheBars(f->implementation)) {
      return false;
    }
    for (const CZkIndexFunctionParam *a = f->arguments; a != nullptr; a = a->next) {
      if (a->items != nullptr && !DependsOnKeptInputsOnly(*a)) {
        return false;
      }
    }
  }
  return true;
}

bool ArgumentsDependOnKeptInputsOnly(const CZkIndexFunctionParam *first) {
  for (const CZkIndexFunctionParam *a = first; a != nullptr; a = a->next) {
    if (a->items != nullptr && !DependsOnKeptInputsOnly(*a)) {
      return false;
    }
  }
  return true;
}

}  // namespace

CZkIndexCallHistory *CallHistoryFor(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const ZkIndexCalcScope *scope = CurrentCalcScope();
  if (argument == nullptr || scope == nullptr || scope->index != context->index || scope->bars != context->bars ||
      scope->end != context->end) {
    return nullptr;
  }
  if (argument->history == nullptr) {
    argument->history = new (std::nothrow) CZkIndexCallHistory(ArgumentsDependOnKeptInputsOnly(argument));
    if (argument->history == nullptr) {
      return nullptr;
    }
  }
  return argument->history->Join(*scope) ? argument->history : nullptr;
}

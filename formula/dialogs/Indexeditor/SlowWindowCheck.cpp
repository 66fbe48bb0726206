/*
 * Walks the compiled indicator's expression trees for a moving-window call whose count exceeds its
 * function's ring size. FindSlowWindowCall visits each variable's expression, then each drawing's
 * condition and arguments. CheckExpression walks an expression's list of calls, and CheckCall
 * judges one call with RingOf and CountOf before descending into its arguments, so the search
 * stops at the first hit. SlowWindowWarning formats the found call for the status line.
 */
#include "formula/dialogs/Indexeditor/SlowWindowCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"

namespace {

// The ring of a moving-window function, 0 for any other name.
int RingOf(const char *name) {
  static const char *const kWindow[] = {"MA", "SUM", "COUNT", "HHV", "LLV", "WMA", "EMA2"};
  static const char *const kStatistics[] = {"AVEDEV", "DEVSQ", "VAR", "VARP", "STD", "STDP"};
  for (const char *w : kWindow) {
    if (std::strcmp(name, w) == 0) return kWindowRing;
  }
  for (const char *s : kStatistics) {
    if (std::strcmp(name, s) == 0) return kStatisticsRing;
  }
  return 0;
}

// The count an argument stands for: a lone number, or a lone parameter's
// maximum; false for anything else.
bool CountOf(const CZkIndex &index, const CZkIndexExpression *argument, double *count) {
  if (argument == nullptr || argument->count != 1 || argument->items == nullptr) return false;
  const RpnItem &item = argument->items[0];
  if (item.kind == kRpnNumber) {
    *count = item.u.number;
    return true;
  }
  if (item.kind == kRpnParameter && item.u.index >= 0 && static_cast<uint32_t>(item.u.index) < index.paramCount &&
      item.u.index < kMaxIndexParams) {
    *count = index.params[item.u.index].max;
    return true;
  }
  return false;
}

bool CheckExpression(const CZkIndex &index, const CZkIndexExpression *expression, SlowWindowCall *found);

bool CheckCall(const CZkIndex &index, const CZkIndexFunction &call, SlowWindowCall *found) {
  // The buffer is one byte longer than the name field and zeroed, so the copy is terminated even
  // when the name fills the whole field.
  char name[sizeof call.name + 1] = {};
  std::memcpy(name, call.name, sizeof call.name);
  const int ring = RingOf(name);
  double count = 0;
  // The count is the second argument and the comparison is strict: MA with a count of 1024 passes,
  // with 1025 it is reported.
  if (ring > 0 && call.arguments != nullptr && CountOf(index, call.arguments->next, &count) && std::isfinite(count) &&
      count > ring) {
    found->name = name;
    // Clamped so the conversion to long long cannot overflow for huge counts.
    found->count = count < 9.0e18 ? static_cast<long long>(count) : 9000000000000000000LL;
    found->ring = ring;
    return true;
  }
  for (const CZkIndexFunctionParam *a = call.arguments; a != nullptr; a = a->next) {
    if (CheckExpression(index, a, found)) return true;
  }
  return false;
}

bool CheckExpression(const CZkIndex &index, const CZkIndexExpression *expression, SlowWindowCall *found) {
  if (expression == nullptr) return false;
  for (const CZkIndexExpressionFunction *f = expression->functions; f != nullptr; f = f->next) {
    if (CheckCall(index, *f, found)) return true;
  }
  return false;
}

}  // namespace

bool FindSlowWindowCall(const CZkIndex &index, SlowWindowCall *found) {
  // A local result, so `*found` is written only on a hit and `found` may be null.
  SlowWindowCall call;
  for (const CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) {
    if (CheckExpression(index, v->expression, &call)) {
      if (found != nullptr) *found = call;
      return true;
    }
  }
  for (const CZkIndexDraw *d = index.drawings; d != nullptr; d = d->next) {
    bool hit = CheckExpression(index, d->condition, &call);
    // Once one expression hit, `hit ||` skips the remaining arguments, so `call` keeps the first
    // match.
    for (const CZkIndexExpression *a : d->args) hit = hit || CheckExpression(index, a, &call);
    if (hit) {
      if (found != nullptr) *found = call;
      return true;
    }
  }
  return false;
}

std::string SlowWindowWarning(const SlowWindowCall &call) {
  char text[160];
  std::snprintf(text, sizeof text, "%s 的周期 %lld 建议小于%d，否则将计算缓慢。", call.name.c_str(), call.count, call.ring);
  return text;
}

// The arguments of a built-in's series form: counts that stay the same at
// every bar, and X over a range of bars.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexCalcContext.h"
#include "formula/eval/ZkIndexExpression.h"

// The value of an argument that is the same at every bar (a missing one is
// 0, as EvaluateArg gives); false when it may change from bar to bar.
bool ConstantArgument(CZkIndexFunctionParam *argument, const CZkIndexCalcContext *context, double *value);

// X at the bars first..end-1: an earlier variable's buffer read in place, or
// the values evaluated into scratch; null, with nothing evaluated, when X
// cannot be evaluated as a series or scratch cannot be had.
const double *ArgumentSeries(CZkIndexFunctionParam *x, const CZkIndexCalcContext *context, uint32_t first,
                             uint32_t end, ScratchSeries &scratch);

// The series forms of the moving sums and the standard deviation; null for
// another built-in.
const BuiltinSeriesForms *FindWindowSeriesForms(BuiltinImplementation implementation);

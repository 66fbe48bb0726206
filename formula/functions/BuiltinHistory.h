// The kept values of a call that walks from the first bar, the state of a
// built-in that outlives a pass: which calls may keep them, and the history
// a call uses in the calculation under way.
#pragma once

#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexCallHistory.h"
#include "formula/eval/ZkIndexCalcContext.h"

// The history of the call whose first argument is given, joined to the
// calculation under way; null outside a calculation of the context's
// indicator over its bars, or when the call keeps none.
CZkIndexCallHistory *CallHistoryFor(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument);

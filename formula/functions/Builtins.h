// The implementations of the built-in functions, one per family unit.
#pragma once

#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexCalcContext.h"

// One step of the recursive averages from the previous value y and this
// bar's x: EMA with count n (below 1 the short form 2X - Y) and SMA with count
// n and weight m. The bar-by-bar and the whole-series forms both take them.
inline double EmaStepValue(double x, double y, double n) {
  return n >= 1 ? (2 * x + (n - 1) * y) / (n + 1) : 2 * x - y;
}
inline double SmaStepValue(double x, double y, double n, double m) { return (m * x + (n - m) * y) / n; }

// The series forms of a built-in; null when it has none.
const BuiltinSeriesForms *FindBuiltinSeriesForms(BuiltinImplementation implementation);

#define ZK_BUILTIN(name) double name(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument)

// Bar data, time and instrument.
ZK_BUILTIN(BuiltinClose);
ZK_BUILTIN(BuiltinOpen);
ZK_BUILTIN(BuiltinHigh);
ZK_BUILTIN(BuiltinLow);
ZK_BUILTIN(BuiltinVol);
ZK_BUILTIN(BuiltinAmount);
ZK_BUILTIN(BuiltinSettle);
ZK_BUILTIN(BuiltinIsUp);
ZK_BUILTIN(BuiltinIsEqual);
ZK_BUILTIN(BuiltinIsDown);
ZK_BUILTIN(BuiltinIsLastBar);
ZK_BUILTIN(BuiltinBarPos);
ZK_BUILTIN(BuiltinBarStatus);
ZK_BUILTIN(BuiltinDataCount);
ZK_BUILTIN(BuiltinBarsCount);
ZK_BUILTIN(BuiltinDate);
ZK_BUILTIN(BuiltinTime);
ZK_BUILTIN(BuiltinTime0);
ZK_BUILTIN(BuiltinYear);
ZK_BUILTIN(BuiltinMonth);
ZK_BUILTIN(BuiltinDay);
ZK_BUILTIN(BuiltinHour);
ZK_BUILTIN(BuiltinMinute);
ZK_BUILTIN(BuiltinWeekday);
ZK_BUILTIN(BuiltinCurrentDate);
ZK_BUILTIN(BuiltinCurrentTime);
ZK_BUILTIN(BuiltinT0ToTime);
ZK_BUILTIN(BuiltinTimeToT0);
ZK_BUILTIN(BuiltinDataPeriod);
ZK_BUILTIN(BuiltinStkType);
ZK_BUILTIN(BuiltinIsContract);

// Arithmetic, mathematics and logic.
ZK_BUILTIN(BuiltinAbs);
ZK_BUILTIN(BuiltinSqrt);
ZK_BUILTIN(BuiltinSin);
ZK_BUILTIN(BuiltinCos);
ZK_BUILTIN(BuiltinTan);
ZK_BUILTIN(BuiltinAsin);
ZK_BUILTIN(BuiltinAcos);
ZK_BUILTIN(BuiltinAtan);
ZK_BUILTIN(BuiltinExp);
ZK_BUILTIN(BuiltinLn);
ZK_BUILTIN(BuiltinLog);
ZK_BUILTIN(BuiltinCeiling);
ZK_BUILTIN(BuiltinFloor);
ZK_BUILTIN(BuiltinIntPart);
ZK_BUILTIN(BuiltinFracPart);
ZK_BUILTIN(BuiltinReverse);
ZK_BUILTIN(BuiltinSgn);
ZK_BUILTIN(BuiltinNot);
ZK_BUILTIN(BuiltinMod);
ZK_BUILTIN(BuiltinPow);
ZK_BUILTIN(BuiltinMax);
ZK_BUILTIN(BuiltinMin);
ZK_BUILTIN(BuiltinIf);
ZK_BUILTIN(BuiltinRange);
ZK_BUILTIN(BuiltinBetween);
ZK_BUILTIN(BuiltinColorRgb);

// Moving-window and statistics.
ZK_BUILTIN(BuiltinMa);
ZK_BUILTIN(BuiltinSum);
ZK_BUILTIN(BuiltinCount);
ZK_BUILTIN(BuiltinHhv);
ZK_BUILTIN(BuiltinLlv);
ZK_BUILTIN(BuiltinWma);
ZK_BUILTIN(BuiltinAveDev);
ZK_BUILTIN(BuiltinDevSq);
ZK_BUILTIN(BuiltinVar);
ZK_BUILTIN(BuiltinVarP);
ZK_BUILTIN(BuiltinStd);
ZK_BUILTIN(BuiltinStdP);

// Recursive averages, references and crossing.
ZK_BUILTIN(BuiltinSma);
ZK_BUILTIN(BuiltinDma);
ZK_BUILTIN(BuiltinEma);
ZK_BUILTIN(BuiltinRef);
ZK_BUILTIN(BuiltinRefX);
ZK_BUILTIN(BuiltinValueWhen);
ZK_BUILTIN(BuiltinBarsLast);
ZK_BUILTIN(BuiltinBarsSince);
ZK_BUILTIN(BuiltinCross);
ZK_BUILTIN(BuiltinLongCross);

// Parabolic SAR, zigzag and whole-series signals.
ZK_BUILTIN(BuiltinSar);
ZK_BUILTIN(BuiltinSarZenk);
ZK_BUILTIN(BuiltinZig);
ZK_BUILTIN(BuiltinBackSet);
ZK_BUILTIN(BuiltinFilter);

// Bond and contract expiry.
ZK_BUILTIN(BuiltinBondYield);
ZK_BUILTIN(BuiltinBondsInfo);
ZK_BUILTIN(BuiltinBondsInfo2);
ZK_BUILTIN(BuiltinDaysToExpired);
ZK_BUILTIN(BuiltinExpireDate);
ZK_BUILTIN(BuiltinHisExpDate);
ZK_BUILTIN(BuiltinHisExpDays);

#undef ZK_BUILTIN

// Arithmetic, mathematics and logic built-ins: values of their arguments at
// the current bar, no state.
#include <cmath>

#include "formula/functions/BuiltinCache.h"
#include "formula/functions/Builtins.h"

namespace {
double X(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return EvaluateArg(argument, context);
}
}  // namespace

double BuiltinAbs(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::fabs(X(context, argument));
}

double BuiltinSqrt(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = X(context, argument);
  return x > 0 ? std::sqrt(x) : 0.0;
}

double BuiltinSin(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::sin(X(context, argument));
}

double BuiltinCos(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::cos(X(context, argument));
}

double BuiltinTan(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::tan(X(context, argument));
}

double BuiltinAsin(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::asin(X(context, argument));
}

double BuiltinAcos(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::acos(X(context, argument));
}

double BuiltinAtan(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::atan(X(context, argument));
}

double BuiltinExp(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::exp(X(context, argument));
}

double BuiltinLn(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = X(context, argument);
  return x > 0 ? std::log(x) : 0.0;
}

double BuiltinLog(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = X(context, argument);
  return x > 0 ? std::log10(x) : 0.0;
}

double BuiltinCeiling(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::ceil(X(context, argument));
}

double BuiltinFloor(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return std::floor(X(context, argument));
}

double BuiltinIntPart(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = X(context, argument);
  return x < 0 ? std::ceil(x) : std::floor(x);
}

double BuiltinFracPart(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = X(context, argument);
  return x >= 0 ? x - std::floor(x) : x - std::ceil(x);
}

double BuiltinReverse(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return 0 - X(context, argument);
}

double BuiltinSgn(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = X(context, argument);
  return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

double BuiltinNot(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  return X(context, argument) == 0 ? 1.0 : 0.0;
}

double BuiltinMod(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double b = EvaluateArg(Argument(argument, 1), context);
  if (b == 0) {
    return 0;
  }
  return std::fmod(EvaluateArg(argument, context), b);
}

double BuiltinPow(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double a = EvaluateArg(argument, context);
  const double b = EvaluateArg(Argument(argument, 1), context);
  if (a == 0 && b < 0) {
    return 0;
  }
  return std::pow(a, b);
}

double BuiltinMax(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  double m = EvaluateArg(argument, context);
  for (CZkIndexFunctionParam *a = argument != nullptr ? argument->next : nullptr; a != nullptr; a = a->next) {
    const double v = a->Evaluate(context);
    if (v > m) {
      m = v;
    }
  }
  return m;
}

double BuiltinMin(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  double m = EvaluateArg(argument, context);
  for (CZkIndexFunctionParam *a = argument != nullptr ? argument->next : nullptr; a != nullptr; a = a->next) {
    const double v = a->Evaluate(context);
    if (m > v) {
      m = v;
    }
  }
  return m;
}

double BuiltinIf(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double x = EvaluateArg(argument, context);
  return EvaluateArg(Argument(argument, x != 0 ? 1 : 2), context);
}

double BuiltinRange(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double a = EvaluateArg(argument, context);
  const double b = EvaluateArg(Argument(argument, 1), context);
  if (!(b <= a)) {
    return 0;
  }
  return a <= EvaluateArg(Argument(argument, 2), context) ? 1.0 : 0.0;
}

double BuiltinBetween(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const double a = EvaluateArg(argument, context);
  const double b = EvaluateArg(Argument(argument, 1), context);
  const double c = EvaluateArg(Argument(argument, 2), context);
  return ((b <= a && a <= c) || (c <= a && a <= b)) ? 1.0 : 0.0;
}

double BuiltinColorRgb(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  auto component = [&](int k) {
    return static_cast<uint32_t>(TruncCount(EvaluateArg(Argument(argument, k), context) + 0.5)) & 0xFFu;
  };
  const uint32_t r = component(0);
  const uint32_t g = component(1);
  const uint32_t b = component(2);
  return static_cast<double>(r + g * 256 + b * 65536);
}

// Bar data, time and instrument built-ins: fields of the current bar, its
// position, its date and time, the clock, the chart period and the
// instrument.
#include <cstring>

#include "formula/functions/BuiltinCache.h"
#include "formula/functions/Builtins.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/TimeApi.h"

namespace {

const KLineRecord *Bar(const CZkIndexCalcContext *context) {
  return context->bars != nullptr && context->bar < context->end ? &context->bars[context->bar] : nullptr;
}

// Whole-number argument of the conversions, as unsigned 32-bit.
uint32_t UnsignedArg(CZkIndexFunctionParam *argument, const CZkIndexCalcContext *context) {
  return static_cast<uint32_t>(TruncCount(EvaluateArg(argument, context)));
}

}  // namespace

#define BAR_OR_ZERO                   \
  const KLineRecord *b = Bar(context); \
  if (b == nullptr) return 0

double BuiltinClose(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return Price(context, b->close);
}

double BuiltinOpen(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return Price(context, b->open);
}

double BuiltinHigh(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return Price(context, b->high);
}

double BuiltinLow(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return Price(context, b->low);
}

double BuiltinSettle(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return Price(context, b->settle);
}

double BuiltinVol(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->volume;
}

double BuiltinAmount(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  if (context->nameRecord != nullptr) {
    if (const TMarketData *store = GetMarketData(context->nameRecord->market); store != nullptr) {
      const uint8_t type = store->info.type;
      if (type == 1 || type == 4 || type == 5) {
        return static_cast<double>(static_cast<uint32_t>(b->openInt));
      }
    }
  }
  return b->amount;
}

double BuiltinIsUp(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->close > b->open ? 1 : 0;
}

double BuiltinIsEqual(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->close == b->open ? 1 : 0;
}

double BuiltinIsDown(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->close < b->open ? 1 : 0;
}

double BuiltinIsLastBar(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  return context->bar + 1 == context->end ? 1 : 0;
}

double BuiltinBarPos(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  return static_cast<double>(context->bar) + 1;
}

double BuiltinBarStatus(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  if (context->bar == 0) {
    return 1;
  }
  return context->bar + 1 == context->end ? 2 : 0;
}

double BuiltinDataCount(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  return context->end;
}

double BuiltinBarsCount(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  return context->end;  // the optional argument is not evaluated
}

double BuiltinDate(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return (static_cast<double>(b->time.Year()) - 1900) * 10000 + b->time.Month() * 100 + b->time.Day();
}

double BuiltinTime(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Hour() * 10000.0 + b->time.Minute() * 100.0;
}

double BuiltinTime0(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Hour() * 3600.0 + b->time.Minute() * 60.0;
}

double BuiltinYear(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Year();
}

double BuiltinMonth(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Month();
}

double BuiltinDay(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Day();
}

double BuiltinHour(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Hour();
}

double BuiltinMinute(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return b->time.Minute();
}

double BuiltinWeekday(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  BAR_OR_ZERO;
  return DayOfWeek(b->time);
}

double BuiltinCurrentDate(const CZkIndexCalcContext *, CZkIndexFunctionParam *) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return (static_cast<double>(t.wYear) - 1900) * 10000 + t.wMonth * 100 + t.wDay;
}

double BuiltinCurrentTime(const CZkIndexCalcContext *, CZkIndexFunctionParam *) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t.wHour * 10000.0 + t.wMinute * 100.0 + t.wSecond;
}

double BuiltinT0ToTime(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const uint32_t x = UnsignedArg(argument, context);
  return static_cast<double>((x / 3600) * 10000 + ((x % 3600) / 60) * 100 + x % 60);
}

double BuiltinTimeToT0(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const uint32_t x = UnsignedArg(argument, context);
  return static_cast<double>((x / 10000) * 3600 + ((x % 10000) / 100) * 60 + x % 100);
}

double BuiltinDataPeriod(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  const int32_t p = context->period;
  switch (context->seriesType) {
    case 1:
      return 0;
    case 3:
      return 12;
    case 5:
      return p == 1 ? 13 : p == 5 ? 14 : p == 15 ? 15 : p == 30 ? 16 : 17;
    case 6:
      return p == 1 ? 1 : p == 5 ? 2 : p == 15 ? 3 : p == 30 ? 4 : p == 60 ? 5 : 11;
    case 7:
      return p == 1 ? 6 : 10;
    case 8:
      return 7;
    case 9:
      return 8;
    case 10:
      return 10;
    case 11:
      return 9;
    default:
      return 50;
  }
}

double BuiltinStkType(const CZkIndexCalcContext *context, CZkIndexFunctionParam *) {
  const StkNameRecord *r = context->nameRecord;
  if (r == nullptr) {
    return 0;
  }
  switch (r->market) {
    case 0:
    case 1:
      return r->kindIndex == 0 ? 0 : 1;
    case 3:
      return 7;
    case 4:
      return 6;
    default:
      return 5;
  }
}

double BuiltinIsContract(const CZkIndexCalcContext *context, CZkIndexFunctionParam *argument) {
  const char *text = argument != nullptr ? argument->SingleString() : nullptr;
  if (text == nullptr) {
    return 0;
  }
  const size_t n = strnlen(text, 7);
  if (std::memcmp(context->code, text, n) != 0) {
    return 0;
  }
  const char after = context->code[n];
  return (after == '\0' || (after >= '0' && after <= '9')) ? 1 : 0;
}

#undef BAR_OR_ZERO

/*
 * Derives the figures of a position row: the mark price from the quote, the floating and holding
 * profit, the configured tax rate, and the row's texts. FormatPositionRow feeds the price and the
 * tax rate to ComputePositionProfit. It also parses the stop, trailing and target prices held in
 * an order's origin text.
 */
#include "trading/positions/PositionFigures.h"

#include <cstdio>
#include <cstdlib>

#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// Origin values at or below this count as unset.
constexpr double kPriceSet = 0.0001;

std::string Trimmed(const char *format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  TrimPriceText(text);
  return text;
}

// One number of the origin text: optional blanks, a number, optional blanks.
bool ParseNumber(const char *&p, double *out) {
  char *end = nullptr;
  *out = std::strtod(p, &end);
  if (end == p) return false;
  p = end;
  while (*p == ' ') ++p;
  return true;
}

}  // namespace

PositionProfit ComputePositionProfit(char direction, int volume, int multiple, double openAvg, double holdAvg,
                                     double price, double taxRate) {
  const double sign = direction == tradecode::kLong ? 1.0 : -1.0;
  const double units = static_cast<double>(volume) * multiple;
  PositionProfit profit;
  // A short position takes the negated price move. E.g. long 2 lots, multiple 10, open average
  // 3500, price 3512: 12 × 20 = 240, less 5 % tax gives 228. The holding profit uses the hold
  // average and no tax.
  profit.floating = sign * (price - openAvg) * units * (100.0 - taxRate) * 0.01;
  profit.holding = sign * (price - holdAvg) * units;
  return profit;
}

bool PositionMarkPrice(const STKPTR &instrument, double *price) {
  if (!instrument.IsValid()) return false;
  const StkQuoteRecord *quote = instrument.GetQuote();
  const StkNameRecord *name = instrument.GetNameRecord();
  if (quote == nullptr || name == nullptr) return false;
  const int32_t last = ValidValue(quote->last);
  const int32_t settle = ValidValue(quote->preSettle);
  if (last == 0 && settle == 0) return false;
  const double divisor = name->priceDivisor != 0 ? static_cast<double>(name->priceDivisor) : 1.0;
  *price = static_cast<double>(last != 0 ? last : settle) / divisor;
  return true;
}

double ReadTaxRate() {
  const std::string text = ConfigureMgr::Instance()->GetString(7, "Parameter", "TaxRate", "0");
  // At most ten characters are read; text that is not a number yields 0.
  return std::atof(text.substr(0, 10).c_str());
}

PositionRowTexts FormatPositionRow(const InvestorPosition_Lite &p, int multiple, bool hasPrice, double price,
                                   double taxRate) {
  PositionRowTexts row;
  char text[32];
  std::snprintf(text, sizeof text, "%i", p.Volume);
  row.volume = text;
  std::snprintf(text, sizeof text, "%i", p.Volume - p.FrozenVolume);
  row.closable = text;
  const bool side = p.Direction == tradecode::kLong || p.Direction == tradecode::kShort;
  // Volume and closable are always filled; averages and profit only for a long or short row with
  // volume and a known multiple.
  if (multiple == 0 || p.Volume < 1 || !side) return row;
  row.openAvg = Trimmed("%.3f", p.OpenAvgPrice);
  if (p.HoldAvgPrice != 0) row.holdAvg = Trimmed("%.3f", p.HoldAvgPrice);
  if (!hasPrice) return row;
  const PositionProfit profit =
      ComputePositionProfit(p.Direction, p.Volume, multiple, p.OpenAvgPrice, p.HoldAvgPrice, price, taxRate);
  row.floating = Trimmed("%.2f", profit.floating);
  if (p.HoldAvgPrice != 0) row.holding = Trimmed("%.2f", profit.holding);
  return row;
}

bool ParseOrderOrigin(const char *text, OrderOriginStops *out) {
  double v[3];
  const char *p = text;
  while (*p == ' ') ++p;
  for (int i = 0; i < 3; ++i) {
    if (!ParseNumber(p, &v[i])) return false;
    if (i < 2) {
      if (*p != ',') return false;
      ++p;
      while (*p == ' ') ++p;
    }
  }
  if (*p != '\0') return false;
  OrderOriginStops stops;
  // "3500, 5, 0" gives stop 3500, trail 5 and no target. A trail counts only with a stop, and "0,
  // 5, 0" fails since neither stop nor target is set.
  stops.stop = v[0] > kPriceSet ? v[0] : 0;
  stops.trail = stops.stop != 0 && v[1] > kPriceSet ? v[1] : 0;
  stops.target = v[2] > kPriceSet ? v[2] : 0;
  if (stops.stop == 0 && stops.target == 0) return false;
  *out = stops;
  return true;
}

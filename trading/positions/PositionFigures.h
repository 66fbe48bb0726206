// The figures of a position row: volumes, average prices and the two
// profits. One profit formula serves the positions list's fill, its row
// refresh and the row update after a trade, so that a row keeps its value
// whichever of them wrote it last.
#pragma once

#include <string>

#include "market/store/STKPTR.h"
#include "trading/records/TradeRecords.h"

struct PositionProfit {
  double floating = 0;  // against the open average, after the tax rate
  double holding = 0;   // against the holding average, untaxed
};

// sign × (price − open average) × volume × multiple × (100 − taxRate) × 0.01
// and sign × (price − holding average) × volume × multiple, sign +1 for a
// long position ('2'), −1 otherwise.
PositionProfit ComputePositionProfit(char direction, int volume, int multiple, double openAvg, double holdAvg,
                                     double price, double taxRate);

// The price a position's profits are taken at: the last price, or the
// previous settlement when there is no last price, as a decimal. False when
// the instrument has no quote or both are 0.
bool PositionMarkPrice(const STKPTR &instrument, double *price);

// usersetting.ini [Parameter] TaxRate (a percentage, default 0), read each
// time.
double ReadTaxRate();

// The texts of a position row: volume, closable volume (volume − frozen),
// open average, holding average (empty when 0), floating and holding profit
// (empty without a price; holding empty when the holding average is 0).
// multiple 0: the contract is not tradable, the averages and profits stay
// empty; so do they for a volume below 1 or a direction that is neither
// long nor short.
struct PositionRowTexts {
  std::string volume;
  std::string closable;
  std::string openAvg;
  std::string holdAvg;
  std::string floating;
  std::string holding;
};
PositionRowTexts FormatPositionRow(const InvestorPosition_Lite &position, int multiple, bool hasPrice, double price,
                                   double taxRate);

// The stops an order carries from its origin (scriptorder.ini [Order], the
// value "stop,trail,target"). A value counts only above 0.0001; the trail
// only with a stop. False when the text is not three numbers or neither a
// stop nor a target counts.
struct OrderOriginStops {
  double stop = 0;
  double trail = 0;
  double target = 0;
};
bool ParseOrderOrigin(const char *text, OrderOriginStops *out);

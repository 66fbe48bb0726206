/*
 * Adapts the formula engine's bond and expiry interface to the global analytics functions. It
 * checks and narrows the engine's wider argument types, turns int flags into bool, and clamps or
 * zeroes the results the engine cannot take.
 */
#include "chart/services/ChartBondServices.h"

#include <cstdint>
#include <limits>

#include "options/bond/BondYield.h"
#include "options/bond/ContractExpiry.h"

PackedMinuteStamp ChartBondServices::CalcContractExpiry(int32_t marketCode, const char *code, int optionFlag) {
  // A null code, or a market code outside the uint16_t range, gets a default stamp instead of a
  // truncated code: 70000 would otherwise wrap to 4464.
  if (code == nullptr || marketCode < 0 || marketCode > std::numeric_limits<uint16_t>::max()) {
    return PackedMinuteStamp();
  }
  return ::CalcContractExpiry(static_cast<uint16_t>(marketCode), code, optionFlag != 0);
}

int32_t ChartBondServices::CountDaysNoLeap(PackedMinuteStamp first, PackedMinuteStamp second) {
  const uint32_t days = ::CountDaysNoLeap(first, second);
  // Counts above INT32_MAX stop there, so a large unsigned count never reads as negative.
  return days > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                           : static_cast<int32_t>(days);
}

double ChartBondServices::CalcBondYieldToday(const BondInfoRecord &record, double price) {
  return ::CalcBondYieldToday(record, price);
}

double ChartBondServices::CalcNotionalBondYield(const BondInfoRecord &record, double price) {
  return ::CalcNotionalBondYield(record, price);
}

void ChartBondServices::CalcBondDurationConvexity(const BondInfoRecord &record, double price, int notional,
                                                  double *duration, double *convexity) {
  double d = 0;
  double c = 0;
  // On failure both outputs are forced to 0, whatever the callee left in d and c.
  if (!::CalcBondDurationConvexity(record, price, notional != 0, d, c)) {
    d = 0;
    c = 0;
  }
  // Either pointer may be null, so a caller can ask for only one of the two values.
  if (duration != nullptr) {
    *duration = d;
  }
  if (convexity != nullptr) {
    *convexity = c;
  }
}

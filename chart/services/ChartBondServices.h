// The bond analytics and contract-expiry calculations the formula engine's
// bond and expiry functions call: those of the options and analytics
// subsystem (yields, duration and convexity of bonds and of the notional
// bond of treasury futures; last trading days by the exchanges' rules and
// day counts with 365-day years).
#pragma once

#include "formula/functions/BondServices.h"

class ChartBondServices : public ZkIndexBondServices {
 public:
  // An invalid stamp for a market code no market has (outside 0..65535).
  PackedMinuteStamp CalcContractExpiry(int32_t marketCode, const char *code, int optionFlag) override;
  int32_t CountDaysNoLeap(PackedMinuteStamp first, PackedMinuteStamp second) override;
  double CalcBondYieldToday(const BondInfoRecord &record, double price) override;
  double CalcNotionalBondYield(const BondInfoRecord &record, double price) override;
  // Both 0 where no duration can be formed.
  void CalcBondDurationConvexity(const BondInfoRecord &record, double price, int notional, double *duration,
                                 double *convexity) override;
};

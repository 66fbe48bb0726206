// The bond analytics and contract-expiry calculations that the bond and
// expiry built-ins call. They belong to the options and analytics
// subsystem; the start-up installs them (chart/services). Without them the
// built-ins that need them give 0.
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "market/store/MarketRecords.h"

class ZkIndexBondServices {
 public:
  virtual ~ZkIndexBondServices() = default;
  // Last trading day of a contract by its exchange's rules (option flag 0:
  // futures rules); an invalid stamp when it cannot be worked out.
  virtual PackedMinuteStamp CalcContractExpiry(int32_t marketCode, const char *code, int optionFlag) = 0;
  // Days from the first date to the second with 365-day years; 0 when the
  // first is not earlier.
  virtual int32_t CountDaysNoLeap(PackedMinuteStamp first, PackedMinuteStamp second) = 0;
  // Yields as fractions.
  virtual double CalcBondYieldToday(const BondInfoRecord &record, double price) = 0;
  virtual double CalcNotionalBondYield(const BondInfoRecord &record, double price) = 0;
  virtual void CalcBondDurationConvexity(const BondInfoRecord &record, double price, int notional,
                                         double *duration, double *convexity) = 0;
};

// Installs the services (null: none); returns the previous ones.
ZkIndexBondServices *SetZkIndexBondServices(ZkIndexBondServices *services);
ZkIndexBondServices *GetZkIndexBondServices();

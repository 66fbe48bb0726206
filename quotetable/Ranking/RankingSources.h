// What the ranking-file reader needs of the market stores and the
// analytics, behind one small interface: the stores' own implementation
// (StoreRankingSources) serves the quote table; a reader test or a fuzz
// target can give a world of its own.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"

// One instrument of the market table, resolved and checked.
struct RankingInstrument {
  StkNameRecord *name = nullptr;
  StkQuoteRecord *quote = nullptr;
  const MarketKindRecord *kind = nullptr;  // null when the kind index names none
  int16_t marketCode = 0;
  uint8_t marketType = 0;
  uint8_t market = 0;
  uint16_t index = 0;
  bool hasBondInfo = false;
};

class RankingSources {
 public:
  virtual ~RankingSources() = default;

  // The instrument of a market index and instrument index; false, nothing
  // filled, when the market is not in the market table or the index is not
  // below its instrument count.
  virtual bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const = 0;
  // The same for a market code.
  virtual bool FindByCode(int32_t marketCode, uint32_t index, RankingInstrument &out) const = 0;

  // Yield (a fraction) of a bond at a price: the notional bond's for the
  // treasury-futures kind (type 102), else as of today.
  virtual double BondYield(const RankingInstrument &bond, double price) const = 0;
  virtual double AccruedInterest(const RankingInstrument &bond) const = 0;
  // Net basis (columns 66-69) or basis return (70-73) of a bond at a stored
  // price; false when there is none.
  virtual bool TreasuryFuturesValue(const RankingInstrument &bond, int column, int32_t price,
                                    double &out) const = 0;
  // Time value (75), leverage (82), premium rate (83) or real leverage (87)
  // of an option; false when there is none.
  virtual bool OptionValue(const RankingInstrument &option, int column, double &out) const = 0;
  virtual bool HasOptionData(const RankingInstrument &option) const = 0;
  virtual void StoreDelta(const RankingInstrument &option, double delta) const = 0;
  // Factor of the tax-included price columns (88, 89).
  virtual double TaxRate(const RankingInstrument &instrument) const = 0;
};

// The ranking reader's sources over the market stores, the bond tables,
// the option calculator and the tax factors.
#pragma once

#include "quotetable/Ranking/RankingSources.h"

// Net basis and basis return of a deliverable bond against treasury-futures
// contract 0-3 at a stored bond price, as the quote columns compute them;
// the missing-value key when there is no value (no bond information, a
// price divisor of 0, no contract, no conversion factor, or a result of 0).
double RankTFNetBasis(const StkNameRecord *bond, const BondInfoRecord *info, const BondValueRecord *value,
                      int32_t price, int contract, double missing);
double RankTFBasisReturn(const StkNameRecord *bond, const BondInfoRecord *info, const BondValueRecord *value,
                         int32_t price, int contract, double missing);

class StoreRankingSources : public RankingSources {
 public:
  bool Find(uint32_t market, uint32_t index, RankingInstrument &out) const override;
  bool FindByCode(int32_t marketCode, uint32_t index, RankingInstrument &out) const override;
  double BondYield(const RankingInstrument &bond, double price) const override;
  double AccruedInterest(const RankingInstrument &bond) const override;
  bool TreasuryFuturesValue(const RankingInstrument &bond, int column, int32_t price, double &out) const override;
  bool OptionValue(const RankingInstrument &option, int column, double &out) const override;
  bool HasOptionData(const RankingInstrument &option) const override;
  void StoreDelta(const RankingInstrument &option, double delta) const override;
  double TaxRate(const RankingInstrument &instrument) const override;
};

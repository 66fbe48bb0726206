// TTechForm: the instrument's ex-rights records and the adjustment of the
// chart's bars.
#include "chart/Techfm/ExRights.h"
#include "chart/Techfm/Techfm.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"

namespace techfm_exrights {

// Decimals shown for the instrument's prices: the powers of ten in its
// price divisor.
int PriceDecimals(const StkNameRecord *record) {
  if (record == nullptr) return 0;
  int decimals = 0;
  for (uint32_t d = record->priceDivisor; d >= 10; d /= 10) ++decimals;
  return decimals;
}

}  // namespace techfm_exrights

bool TTechForm::LoadExRights() {
  ExRightsCount = 0;
  const STKPTR instrument = Attr.Instrument;
  if (!HasExRightsRecords(instrument)) return false;
  // The answer rewrites the file and comes back as notification 17.
  if (NormalClient != nullptr) RequestWeightData(instrument.market, instrument.index, Handle);
  return ReadExRightsFile(instrument, ExRights, ExRightsCount);
}

void TTechForm::ApplyForwardAdjustment() { ::ApplyForwardAdjustment(Bars, BarCount, ExRights, ExRightsCount); }

void TTechForm::ApplyBackwardAdjustment() { ::ApplyBackwardAdjustment(Bars, BarCount, ExRights, ExRightsCount); }

bool TTechForm::HasExRightsBetween(uint32_t from, uint32_t to) const {
  return ::HasExRightsBetween(ExRights, ExRightsCount, PackedMinuteStamp(from), PackedMinuteStamp(to));
}

bool TTechForm::FormatExRightsText(char *buffer, size_t size, uint32_t from, uint32_t to) const {
  const StkNameRecord *record = Attr.Instrument.GetNameRecord();
  const uint32_t divisor = record != nullptr ? record->priceDivisor : 1;
  return ::FormatExRightsText(buffer, size, ExRights, ExRightsCount, PackedMinuteStamp(from), PackedMinuteStamp(to),
                              techfm_exrights::PriceDecimals(record), divisor);
}

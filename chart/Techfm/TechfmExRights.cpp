// TTechForm: the instrument's ex-rights records and the adjustment of the
// chart's bars.
#include "chart/Techfm/ExRights.h"
#include "chart/Techfm/Techfm.h"
#include "market/store/NamePrices.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"

bool TTechForm::LoadExRights() {
  // Cleared first, so an instrument without records, or a failed read, leaves none of the previous
  // instrument's records.
  ExRightsCount = 0;
  const STKPTR instrument = Attr.Instrument;
  if (!HasExRightsRecords(instrument)) return false;
  // The answer rewrites the file and comes back as notification 17.
  if (NormalClient != nullptr) RequestWeightData(instrument.market, instrument.index, Handle);
  // The file is read now as it stands; the requested answer only updates it later.
  return ReadExRightsFile(instrument, ExRights, ExRightsCount);
}

void TTechForm::ApplyForwardAdjustment() { ::ApplyForwardAdjustment(Bars, BarCount, ExRights, ExRightsCount); }

void TTechForm::ApplyBackwardAdjustment() { ::ApplyBackwardAdjustment(Bars, BarCount, ExRights, ExRightsCount); }

bool TTechForm::HasExRightsBetween(uint32_t from, uint32_t to) const {
  // Both bounds are converted to packed minute stamps before they are compared with the records.
  return ::HasExRightsBetween(ExRights, ExRightsCount, PackedMinuteStamp(from), PackedMinuteStamp(to));
}

bool TTechForm::FormatExRightsText(char *buffer, size_t size, uint32_t from, uint32_t to) const {
  const StkNameRecord *record = Attr.Instrument.GetNameRecord();
  // Without a name record, prices are formatted with divisor 1 and 0 decimals.
  const uint32_t divisor = record != nullptr ? record->priceDivisor : 1;
  return ::FormatExRightsText(buffer, size, ExRights, ExRightsCount, PackedMinuteStamp(from), PackedMinuteStamp(to),
                              (record != nullptr ? PriceDecimals(record) : 0), divisor);
}

/*
 * Passes the bar's close and settlement to ChooseRefPrice; a null bar gives 0.
 */
#include "market/series/KLineRecord.h"

#include "market/store/STKPTR.h"

int32_t GetBarRefPrice(const KLineRecord *bar, const StkNameRecord *record) {
  return bar != nullptr ? ChooseRefPrice(record, bar->close, bar->settle) : 0;
}

/*
 * Passes both values through the common calculator's ValidValue, then picks the rise, fall or flat
 * colour-table entry.
 */
#include "views/helpers/PriceColor.h"

#include "core/env/ColorFont.h"
#include "options/calc/CalcCenter.h"

COLORREF PriceColor(int32_t value, int32_t reference) {
  const CommonCalculator *calc = CalcCenter::GetInstance()->GetCalculator(kCommonCalculator);
  value = calc->ValidValue(value);
  reference = calc->ValidValue(reference);
  int index = kColorLevel;
  // A value of 0 stays flat whatever the reference is.
  if (value != 0 && value > reference) index = kColorRise;
  if (value != 0 && value < reference) index = kColorFall;
  return static_cast<COLORREF>(ColorTable[index]);
}

// GetPriceColorIndex (declared with the user environment in UtilData.h) in
// a unit of its own, so that code which only compares prices does not
// bring in the environment's start-up.
#include "core/base/SplitString.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"

int32_t GetPriceColorIndex(int32_t price, int32_t reference) {
  price = ValidValue(price);
  reference = ValidValue(reference);
  if (price == 0 || price == reference) return kColorLevel;
  return price > reference ? kColorRise : kColorFall;
}

// The up/down/flat colour of a value against its reference.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

// COLOR20 (flat) for a value of 0 or equal to the reference, COLOR21 above
// it, COLOR19 below; the no-number marker 0x80000000 counts as 0 in either
// argument.
COLORREF PriceColor(int32_t value, int32_t reference);

// The number a dialog's numeric field holds.
#pragma once

#include <cstdint>

#include "platform/vcl/AnsiString.h"

// Blanks around it, an optional sign, decimal digits (commas between them
// are ignored); a number beyond the int32 range stops just past its end, so
// that a range check still refuses it. Any other text is 0.
int64_t DialogNumber(const AnsiString &text);

// Texts of the pages' figures made from integers where that gives exactly
// what the C library's "%*.*f" gives, so that a page of thousands of
// figures does not pay for floating-point formatting; other values go
// through snprintf unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dynform {

// "%*.*f" (width, decimals) of units / divisor.
void ScaledText(char *text, size_t size, int width, int64_t units, double divisor, int decimals);
// "%*.0f" of value.
void WholeText(char *text, size_t size, int width, double value);
// "%-*.*f" (width, decimals) of value: the shortest exact decimal digits
// the library's conversion gives, left-aligned in the field.
void LeftFixedText(char *text, size_t size, int width, int decimals, double value);
// "%+.*f" of value followed by suffix.
void SignedFixedText(char *text, size_t size, int decimals, double value, const char *suffix);
// "%02d:%02d" of hour and minute.
void ClockText(char *text, size_t size, int32_t hour, int32_t minute);

}  // namespace dynform

/*
 * Parses a dialog field's text into a signed integer for callers to range-check, returning 0 for
 * anything that is not an optionally signed run of digits and commas.
 */
#include "views/PriceVolume/DialogNumber.h"

namespace dialog_number {

constexpr int64_t kBeyondInt32 = int64_t{1} << 32;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace dialog_number

int64_t DialogNumber(const AnsiString &text) {
  using dialog_number::IsBlank;
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == '-' || text[begin] == '+')) {
    negative = text[begin] == '-';
    ++begin;
  }
  int64_t value = 0;
  bool digits = false;
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c == ',') continue;
    if (c < '0' || c > '9') return 0;
    digits = true;
    // Growth stops once value reaches 2^32. The last step starts below 2^32, so value stays under
    // 2^36 and cannot overflow, yet still lies outside the int32 range for either sign.
    if (value < dialog_number::kBeyondInt32) value = value * 10 + (c - '0');
  }
  // A sign alone, commas alone or blank text have no digit and give 0.
  if (!digits) return 0;
  return negative ? -value : value;
}

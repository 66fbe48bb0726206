// The alternative price unit of a foreign-futures instrument: its value in
// ..\cfg\forfur.ini section PARAM (key the instrument code), fields
// "factor|unit|alternative unit|decimals|currency" separated by '|', and
// the rate of that currency in ..\cfg\forex.ini section FOREX. Parsing
// only; BoardFormat.h reads the two files.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kAltUnitFieldSize = 32;   // a field: 31 bytes and a NUL
inline constexpr size_t kAltUnitValueSize = 128;  // a forfur.ini value: 127 bytes
inline constexpr size_t kForexValueSize = 32;     // a forex.ini rate: 31 bytes

// An instrument has an alternative unit (and shows the unit row) when
// unitName is not empty; decimals means something only when present is set.
struct AltUnit {
  bool present = false;  // the value was not empty
  double rate = 1.0;     // the unit factor, times the currency rate once applied
  char unitName[kAltUnitFieldSize] = {};
  char altUnitName[kAltUnitFieldSize] = {};
  int32_t decimals = 0;
  char currency[kAltUnitFieldSize] = {};  // key of the rate in forex.ini
};

// The fields of a forfur.ini value. Each field is trimmed of blanks and cut
// to 31 bytes (never inside a double-byte character); numbers that do not
// parse count as 0, missing fields as empty. A null or empty value gives
// the unit of an instrument without entry: rate 1, no names.
AltUnit ParseAltUnit(const char *value);

// Multiplies the rate by the currency rate text of forex.ini (a number; one
// that does not parse counts as 0). A null text counts as "1".
void ApplyForexRate(AltUnit &unit, const char *rateText);

/*
 * Parses a forfur.ini value into an AltUnit. NextField walks the text one '|'-separated field at a
 * time through a shared cursor, and CopyField trims each field into a fixed 32-byte buffer.
 * ParseAltUnit fills five buffers in order and converts the first and fourth to numbers.
 * ApplyForexRate is applied afterwards to scale the rate by the currency's rate.
 */
#include "views/BoardFormat/AltUnit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/Strings.h"
#include "platform/kernel/Gbk.h"

namespace altunit {

constexpr int kFieldCount = 5;

// The next '|'-separated field of text from at; a '|' that is the trail
// byte of a double-byte character does not separate.
std::string_view NextField(std::string_view text, size_t &at) {
  const size_t begin = at;
  while (at < text.size() && text[at] != '|') {
    // A lead byte with at least one byte after it moves the cursor by 2, so a '|' trail byte stays
    // inside the field; a lead byte in the last position moves by 1.
    const bool pair = IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size();
    at += pair ? 2 : 1;
  }
  const std::string_view field = text.substr(begin, at - begin);
  // At the end of the text the cursor stays at size, so every later call returns an empty field.
  // For example, "2.5|oz" gives "2.5", "oz", "", "" and "".
  if (at < text.size()) {
    ++at;  // the separator
  }
  return field;
}

// The field trimmed and cut into a 32-byte buffer.
void CopyField(std::string_view field, char (&out)[kAltUnitFieldSize]) {
  // The view is not NUL-terminated, so it is copied into a string that TrimString can work on in
  // place.
  std::string trimmed(field);
  TrimString(trimmed.data());
  // This view ends at the first NUL in trimmed, not at the string's size.
  GbkCopyToBuffer(std::string_view(trimmed.c_str()), out, sizeof out);
}

double ToDouble(const char *text) { return std::strtod(text, nullptr); }

int32_t ToInt(const char *text) {
  const long v = std::strtol(text, nullptr, 10);
  // strtol returns a long, so the value is clamped before it is narrowed; out-of-range text gives
  // INT32_MIN or INT32_MAX.
  return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace altunit

AltUnit ParseAltUnit(const char *value) {
  AltUnit unit;
  if (value == nullptr || value[0] == '\0') {
    return unit;
  }
  const std::string_view text(value);
  char fields[altunit::kFieldCount][kAltUnitFieldSize] = {};
  size_t at = 0;
  for (auto &field : fields) {
    altunit::CopyField(altunit::NextField(text, at), field);
  }
  // present is set for any non-empty value, even one whose fields are all blank.
  unit.present = true;
  unit.rate = altunit::ToDouble(fields[0]);
  std::copy(std::begin(fields[1]), std::end(fields[1]), unit.unitName);
  std::copy(std::begin(fields[2]), std::end(fields[2]), unit.altUnitName);
  unit.decimals = altunit::ToInt(fields[3]);
  std::copy(std::begin(fields[4]), std::end(fields[4]), unit.currency);
  return unit;
}

void ApplyForexRate(AltUnit &unit, const char *rateText) {
  // A null text leaves the rate unchanged; text that does not parse sets it to 0.
  unit.rate *= rateText != nullptr ? altunit::ToDouble(rateText) : 1.0;
}

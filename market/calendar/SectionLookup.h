// Small helpers shared by the time-zone references and the trading-day
// calendars: name lookups in maps keyed by INI section names, and the
// leading-integer reading of list items.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/Gbk.h"

namespace calendar_text {

// Equal without regard to ASCII letter case; a trail byte is never folded.
inline bool EqualNoCase(std::string_view a, std::string_view b) { return GbkEqualNoCase(a, b); }

// The entry of name: by exact text first, else the first entry in map order
// whose name equals it without regard to case; null when neither finds one.
template <typename T>
const T *FindSection(const std::map<std::string, T> &map, const std::string &name) {
  const auto it = map.find(name);
  if (it != map.end()) {
    return &it->second;
  }
  for (const auto &entry : map) {
    if (EqualNoCase(entry.first, name)) {
      return &entry.second;
    }
  }
  return nullptr;
}

// The leading decimal integer of a text: blanks skipped, an optional sign,
// then digits; 0 when there are none. Values beyond int32 are clamped.
inline int32_t LeadingInt(const char *text) {
  const char *p = text;
  while (*p != '\0' && static_cast<unsigned char>(*p) <= ' ') {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v <= INT32_MAX) {
      v = v * 10 + (*p - '0');
    }
    ++p;
  }
  if (negative) {
    v = -v;
  }
  if (v > INT32_MAX) {
    return INT32_MAX;
  }
  return v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

}  // namespace calendar_text

// Small text helpers the scenarios use on state-dump fields.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace harness {

// The parts of a field between separators (none for an empty field).
inline std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

// The code of a dump instrument ("SHFE cu2701" gives "cu2701").
inline std::string CodeOf(const std::string &instrument) {
  const size_t space = instrument.find(' ');
  return space == std::string::npos ? std::string() : instrument.substr(space + 1);
}

inline bool StartsWithNoCase(const std::string &text, const std::string &head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(head[i])))
      return false;
  return true;
}

}  // namespace harness

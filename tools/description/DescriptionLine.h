// One line of the developer tools' text descriptions (skins.txt,
// pages.txt): a keyword and positional fields, then name=value fields,
// separated by blanks; a line whose first non-blank character is '#' is a
// comment.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct DescriptionRecord {
  int line = 0;
  std::vector<std::string> fields;
  std::map<std::string, std::string> keys;
};

inline bool IsDescriptionBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into blank-separated fields; "name=value" after the
// keyword is a keyed field. False for a blank line or a comment.
inline bool SplitDescriptionLine(std::string_view text, int line, DescriptionRecord &out) {
  out = DescriptionRecord{};
  out.line = line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsDescriptionBlank(text[i])) ++i;
    if (i < text.size() && text[i] == '#' && out.fields.empty()) return false;
    size_t j = i;
    while (j < text.size() && !IsDescriptionBlank(text[j])) ++j;
    if (j > i) {
      std::string token(text.substr(i, j - i));
      const size_t eq = token.find('=');
      if (eq != std::string::npos && eq > 0 && !out.fields.empty()) {
        out.keys[token.substr(0, eq)] = token.substr(eq + 1);
      } else {
        out.fields.push_back(token);
      }
    }
    i = j;
  }
  return !out.fields.empty();
}

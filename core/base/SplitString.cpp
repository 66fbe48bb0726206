#include "core/base/SplitString.h"

#include "platform/kernel/Gbk.h"

namespace {

bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

bool IsDelimiter(char c, const char *delimiters) {
  for (const char *d = delimiters; *d != '\0'; ++d) {
    if (*d == c) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool SplitString(const char *text, const char *delimiters, std::vector<std::string> &tokens) {
  if (text == nullptr) {
    return true;
  }
  if (delimiters == nullptr) {
    delimiters = "";
  }
  char quote = '\0';
  std::string token;
  const char *p = text;
  while (*p != '\0') {
    const char c = *p;
    // A double-byte character is copied whole: its trail byte may equal an
    // ASCII delimiter, quote or backslash.
    if (IsLeadByte(static_cast<unsigned char>(c)) && p[1] != '\0') {
      token.append(p, 2);
      p += 2;
      continue;
    }
    if (quote == '\0') {
      if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '\\' && (p[1] == '"' || p[1] == '\'')) {
        token.push_back(p[1]);
        ++p;
      } else if (IsDelimiter(c, delimiters)) {
        if (!token.empty()) {
          tokens.push_back(token);
          token.clear();
        }
      } else {
        token.push_back(c);
      }
    } else {
      if (c == '\\' && p[1] == quote) {
        token.push_back(quote);
        ++p;
      } else if (c == quote) {
        quote = '\0';
      } else {
        token.push_back(c);
      }
    }
    ++p;
  }
  if (!token.empty()) {
    tokens.push_back(token);
  }
  return quote == '\0';
}

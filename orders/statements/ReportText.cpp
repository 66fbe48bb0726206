/*
 * Escapes the four XHTML markup characters into entities byte by byte, copying a text that holds
 * none of them in one piece.
 */
#include "orders/statements/ReportText.h"

namespace {

bool IsMarkup(char c) { return c == '&' || c == '<' || c == '>' || c == '"'; }

}  // namespace

std::string EscapeReportText(std::string_view text) {
  // Statement texts seldom hold markup: those are taken as they are.
  size_t plain = 0;
  while (plain < text.size() && !IsMarkup(text[plain])) ++plain;
  std::string out(text.substr(0, plain));
  if (plain == text.size()) return out;
  // Eight spare bytes are room for two ampersands, which add four bytes each; with more, the
  // string simply grows.
  out.reserve(text.size() + 8);
  for (const char c : text.substr(plain)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

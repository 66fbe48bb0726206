/*
 * Provides the token helpers shared by both passes. They decide whether a sign is unary from what
 * stands before and after it, measure comparison and multiplicative operators, and map operator
 * text to codes and precedence bands.
 */
#include "formula/compiler/ExpressionTokens.h"

#include <cstring>

#include "formula/compiler/FormulaText.h"
#include "formula/eval/ZkIndexExpression.h"

bool IsUnarySign(const char *start, const char *p) {
  const char *q = SkipBackBlanksAndComments(start, p);
  // At the start of the expression a sign is unary when an operand follows it. For example, "A-5"
  // is binary because the name "A" ends just before the "-".
  if (q != start) {
    const char *s = ScanNameBackwards(start, q);
    const long n = q - s;
    const bool ok = (n == 1 && (*s == '(' || *s == '=' || *s == '>' || *s == '<')) ||
                    (n == 3 && std::memcmp(s, "AND", 3) == 0) || (n == 2 && std::memcmp(s, "OR", 2) == 0);
    if (!ok) {
      return false;
    }
  }
  const char *r = p + 1 + SkipBlanksAndComments(p + 1);
  const unsigned char d = static_cast<unsigned char>(*r);
  return d == '(' || d == '_' || IsUpperLetter(d) || IsDigitByte(d) || IsDoubleByteAt(r) ||
         (d == '.' && IsDigitByte(static_cast<unsigned char>(r[1])));
}

int ComparisonLength(const char *p) {
  if (p[0] == '<') {
    // "<>" is not-equal and "<=" is less-or-equal.
    return (p[1] == '=' || p[1] == '>') ? 2 : 1;
  }
  if (p[0] == '>') {
    return p[1] == '=' ? 2 : 1;
  }
  return (p[0] == '=' || p[0] == '*' || p[0] == '/') ? 1 : 0;
}

uint8_t OperatorCode(const char *p, int len) {
  switch (p[0]) {
    case '*': return kOpMul;
    case '/': return kOpDiv;
    case '+': return kOpAdd;
    case '-': return kOpSub;
    case '=': return kOpEqual;
    case '<': return len == 2 ? (p[1] == '=' ? kOpLessEqual : kOpNotEqual) : kOpLess;
    case '>': return len == 2 ? kOpGreaterEqual : kOpGreater;
    default: return kOpMark;
  }
}

uint8_t PopLimit(uint8_t code) {
  // The bands depend on the order of the operator codes: "*" and "/" are lowest, then "+" and "-",
  // then the comparisons, then not-equal, then AND, then OR.
  if (code <= kOpDiv) return kOpDiv;
  if (code <= kOpSub) return kOpSub;
  if (code <= kOpGreaterEqual) return kOpGreaterEqual;
  if (code <= kOpNotEqual) return kOpNotEqual;
  if (code == kOpAnd) return kOpAnd;
  return kOpOr;
}

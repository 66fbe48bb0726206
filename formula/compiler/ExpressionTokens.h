// Lexical helpers of the expression compiler shared by its two passes over
// the upper-cased GBK text of an expression.
#pragma once

#include <cstdint>

// Whether c ends an expression: the end of the text, "," or ";".
inline bool IsExpressionEnd(char c) { return c == '\0' || c == ',' || c == ';'; }

// Whether the sign at p is unary: what stands before it is the start of the
// expression, "(", "=", ">", "<", AND or OR, and an operand starts after it.
bool IsUnarySign(const char *start, const char *p);

// Length of the comparison or multiplicative operator at p (1 or 2), 0 when
// none.
int ComparisonLength(const char *p);

// The operator code of the len bytes at p.
uint8_t OperatorCode(const char *p, int len);

// Pop limit of an operator: stacked operators whose code is not above it
// bind at least as tightly and go to the output first.
uint8_t PopLimit(uint8_t code);

// Length of a message's mark at the end of an expression: 1 on a byte, 0 at
// the end of the text.
inline int EndLength(const char *p) { return *p != '\0' ? 1 : 0; }

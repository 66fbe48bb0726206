// Byte scanners over the upper-cased GBK formula text, shared by the
// statement and expression compilers.
#pragma once

#include <cstddef>

#include "formula/eval/FormulaNames.h"

// Blanks of the formula language: bytes 1-32, 127 and 255.
inline bool IsFormulaBlank(unsigned char c) { return (c >= 1 && c <= 32) || c == 127 || c == 255; }
inline bool IsUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsDigitByte(unsigned char c) { return c >= '0' && c <= '9'; }
// First byte of a name: A-Z, "_" or a valid double-byte character.
inline bool IsNameStartAt(const char *p) {
  const unsigned char c = static_cast<unsigned char>(*p);
  return IsUpperLetter(c) || c == '_' || IsDoubleByteAt(p);
}

// Skips blanks; returns the bytes skipped.
int SkipBlanks(const char *p);
// Skips blanks and comments ("{" to the next "}", or to the end when
// unclosed) alternately; returns the bytes skipped.
int SkipBlanksAndComments(const char *p);
// From p backwards over blanks and comments, never before start; returns the
// position reached (the byte after the last non-blank, non-comment byte).
const char *SkipBackBlanksAndComments(const char *start, const char *p);
// At most 31 bytes of digits with at most one point, and at least one digit.
bool IsNumberText(const char *p, int len);
// The value of a number text; 0 when it is not one.
double ParseNumberText(const char *p, int len);
// The name that ends just before end: bytes ".", "_", A-Z, 0-9 and
// double-byte characters, at most 62 bytes back, never before start; a single
// other byte when no name ends there; nothing at start. Returns its start.
const char *ScanNameBackwards(const char *start, const char *end);
// Length of the name at p (A-Z, 0-9, "_", valid double-byte characters);
// badLead, when not null, receives the position of a lead byte whose trail
// byte is invalid when the scan stopped there (else null).
int ScanName(const char *p, const char **badLead = nullptr);
// Whether the len bytes at p are one of the fifteen drawing keywords; the
// kind code of the keyword through kind when given.
bool IsDrawFunctionName(const char *p, int len, int *kind = nullptr);
// Upper-cases a-z in place, leaving both bytes of double-byte characters.
void UpperCaseFormula(char *p);
// Whether the text at p starts with the keyword.
bool StartsWith(const char *p, const char *keyword);

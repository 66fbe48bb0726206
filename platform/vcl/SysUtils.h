// String, number and file-name helpers of the class library over code page
// 936 (GBK) bytes, and the exception classes.
//
// Text is scanned a character at a time: a byte 0x81-0xFE followed by a
// byte 0x40-0x7E or 0x80-0xFE is one double-byte character, so its trail
// byte is never taken for '\\', '|', '=' or an ASCII letter. Case folding
// touches ASCII letters only.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/vcl/AnsiString.h"

// The root of the library's exceptions; Message is the text shown to the
// user.
class Exception : public std::exception {
 public:
  explicit Exception(AnsiString Msg) : Message(std::move(Msg)) {}
  const char *what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

// A text that is not a number of the kind asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// The length in bytes of the character starting at s[i] (1 or 2; 1 for a
// lead byte without a valid trail byte after it).
size_t GbkCharLength(const AnsiString &s, size_t i);

AnsiString IntToStr(int64_t Value);
// Optional spaces before it, an optional sign, then decimal digits or a
// hexadecimal number after "$" or "0x"; nothing may follow. A value outside
// the 32-bit range is not valid. StrToInt throws EConvertError
// ("'<text>' is not a valid integer value").
int StrToInt(const AnsiString &S);
int StrToIntDef(const AnsiString &S, int Default);
// Up to 15 significant digits, no trailing zeros; scientific ("1E20",
// "1.5E-7") below 1E-4 or from 1E15 on.
AnsiString FloatToStr(double Value);
// printf formatting into an AnsiString.
AnsiString Format(const char *Fmt, ...) __attribute__((format(printf, 1, 2)));

// Remove bytes 0-32 (blanks and control characters) from the ends.
AnsiString Trim(const AnsiString &S);
AnsiString TrimLeft(const AnsiString &S);
AnsiString TrimRight(const AnsiString &S);
// ASCII letters only; double-byte characters are left whole.
AnsiString UpperCase(const AnsiString &S);
AnsiString LowerCase(const AnsiString &S);
// < 0, 0, > 0 by bytes with ASCII letters compared as upper case (trail
// bytes as they are).
int CompareText(const AnsiString &S1, const AnsiString &S2);
bool SameText(const AnsiString &S1, const AnsiString &S2);

// The 1-based position of the first Substr in S that starts on a character
// boundary; 0 when there is none (or Substr is empty).
int AnsiPos(const AnsiString &Substr, const AnsiString &S);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = int;
// Replaces the first (rfReplaceAll: every) OldPattern found on a character
// boundary; rfIgnoreCase compares ASCII letters without regard to case.
AnsiString StringReplace(const AnsiString &S, const AnsiString &OldPattern,
                         const AnsiString &NewPattern, TReplaceFlags Flags);

// File names split at the last '\\', '/' or ':'.
AnsiString ExtractFilePath(const AnsiString &FileName);  // with the separator
AnsiString ExtractFileName(const AnsiString &FileName);
// From the last '.' of the name part on ("" when there is none).
AnsiString ExtractFileExt(const AnsiString &FileName);
// Extension may be empty (removes it) or start with '.'.
AnsiString ChangeFileExt(const AnsiString &FileName, const AnsiString &Extension);
// Adds '\\' unless the last character is one (an empty text becomes "\\").
AnsiString IncludeTrailingBackslash(const AnsiString &S);
// A file (not a directory) of that Windows-form name exists.
bool FileExists(const AnsiString &FileName);

/*
 * Implements the string, number and file-name helpers over GBK bytes. Private helpers carry the
 * shared rules. GbkCharLength decides where characters start; MatchAt and FindOnBoundary search
 * only at those starts; LastDelimiter finds the last single-byte separator; FoldCase changes ASCII
 * letters only. The public search, replace, case, comparison and file-name functions are thin
 * layers over these, so a trail byte is not taken for an ASCII character. ParseInt serves both
 * StrToInt and StrToIntDef.
 */
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/kernel/FileApi.h"

namespace {

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

unsigned char Upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}
unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Whether pattern matches s at byte i; ASCII letters folded when asked
// (a trail byte is compared as it is).
bool MatchAt(const AnsiString &s, size_t i, const AnsiString &pattern, bool ignoreCase) {
  // Callers pass i below s.size(), so the subtraction cannot wrap; a pattern longer than the rest
  // of s fails at once.
  if (pattern.size() > s.size() - i) return false;
  for (size_t k = 0; k < pattern.size();) {
    const auto a = static_cast<unsigned char>(s[i + k]);
    const auto b = static_cast<unsigned char>(pattern[k]);
    // Character lengths come from the pattern: both bytes of a double-byte character must match
    // exactly, and only single-byte characters are case-folded.
    const size_t n = GbkCharLength(pattern, k);
    if (n == 2) {
      if (a != b || s[i + k + 1] != pattern[k + 1]) return false;
    } else if (ignoreCase ? Upper(a) != Upper(b) : a != b) {
      return false;
    }
    k += n;
  }
  return true;
}

// The first match of pattern on a character boundary at or after from; npos
// when there is none.
size_t FindOnBoundary(const AnsiString &s, const AnsiString &pattern, size_t from,
                      bool ignoreCase) {
  if (pattern.empty()) return AnsiString::npos;
  // A match is tried only where a character starts: in the bytes 0x81 0x5C, a search for a
  // backslash finds nothing, because 0x5C is a trail byte there.
  for (size_t i = from; i < s.size(); i += GbkCharLength(s, i))
    if (MatchAt(s, i, pattern, ignoreCase)) return i;
  return AnsiString::npos;
}

// The byte index of the last path separator ('\\', '/', ':') or of the last
// character in `also`; npos when there is none.
size_t LastDelimiter(const AnsiString &s, const char *also) {
  size_t last = AnsiString::npos;
  for (size_t i = 0; i < s.size(); i += GbkCharLength(s, i)) {
    // Only single-byte characters can be delimiters; with also ".", the result is the later of the
    // last separator and the last dot.
    if (GbkCharLength(s, i) != 1) continue;
    const char c = s[i];
    if (c == '\\' || c == '/' || c == ':') last = i;
    for (const char *a = also; *a; ++a)
      if (c == *a) last = i;
  }
  return last;
}

AnsiString FoldCase(const AnsiString &s, bool upper) {
  AnsiString r = s;
  for (size_t i = 0; i < r.size();) {
    const size_t n = GbkCharLength(r, i);
    if (n == 1) {
      const auto c = static_cast<unsigned char>(r[i]);
      r[i] = static_cast<char>(upper ? Upper(c) : Lower(c));
    }
    i += n;
  }
  return r;
}

bool ParseInt(const AnsiString &s, int *out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && Upper(c) >= 'A' && Upper(c) <= 'F')
      d = Upper(c) - 'A' + 10;
    else
      return false;
    value = value * base + d;
    // Checked after each digit: this keeps value within int64 and still lets through 2^32 and
    // below, the sizes that hex bit patterns and INT_MIN need.
    if (value > static_cast<int64_t>(UINT32_MAX) + 1) return false;
  }
  if (negative) value = -value;
  // A hexadecimal number may spell a negative one by its bits ($FFFFFFFF).
  if (base == 16 && !negative && value > INT_MAX && value <= static_cast<int64_t>(UINT32_MAX))
    value -= static_cast<int64_t>(UINT32_MAX) + 1;
  // "-2147483648" passes as INT_MIN and "$FFFFFFFF" arrives as -1, but decimal "4294967295" fails
  // because the wrap applies to hex only.
  if (value < INT_MIN || value > INT_MAX) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

// The last byte of s is always one character, since a lead byte needs a trail byte after it.
size_t GbkCharLength(const AnsiString &s, size_t i) {
  if (i + 1 < s.size() && IsLead(static_cast<unsigned char>(s[i])) &&
      IsTrail(static_cast<unsigned char>(s[i + 1])))
    return 2;
  return 1;
}

AnsiString IntToStr(int64_t Value) { return std::to_string(Value); }

int StrToInt(const AnsiString &S) {
  int v;
  if (!ParseInt(S, &v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const AnsiString &S, int Default) {
  int v;
  return ParseInt(S, &v) ? v : Default;
}

AnsiString FloatToStr(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  char buffer[64];
  // %.15G already drops trailing zeros and picks the exponent form; the exponent is then stripped
  // of '+' and leading zeros.
  std::snprintf(buffer, sizeof buffer, "%.15G", Value);
  AnsiString s = buffer;
  // "1E+20" -> "1E20", "1.5E-07" -> "1.5E-7".
  const size_t e = s.find('E');
  if (e != AnsiString::npos) {
    AnsiString mantissa = s.substr(0, e);
    AnsiString exponent = s.substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      negative = exponent[0] == '-';
      exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    s = mantissa + "E" + (negative ? "-" : "") + exponent;
  }
  return s;
}

AnsiString Format(const char *Fmt, ...) {
  va_list args;
  va_start(args, Fmt);
  va_list copy;
  va_copy(copy, args);
  // Measuring consumes a va_list, so it runs on a copy and keeps args for the real write. A zero
  // length or a negative result gives an empty string.
  const int n = std::vsnprintf(nullptr, 0, Fmt, copy);
  va_end(copy);
  AnsiString out;
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), Fmt, args);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

AnsiString TrimLeft(const AnsiString &S) {
  size_t i = 0;
  while (i < S.size() && static_cast<unsigned char>(S[i]) <= ' ') ++i;
  return S.substr(i);
}

AnsiString TrimRight(const AnsiString &S) {
  size_t n = S.size();
  while (n > 0 && static_cast<unsigned char>(S[n - 1]) <= ' ') --n;
  return S.substr(0, n);
}

AnsiString Trim(const AnsiString &S) { return TrimLeft(TrimRight(S)); }

AnsiString UpperCase(const AnsiString &S) { return FoldCase(S, true); }
AnsiString LowerCase(const AnsiString &S) { return FoldCase(S, false); }

int CompareText(const AnsiString &S1, const AnsiString &S2) {
  const size_t n = std::min(S1.size(), S2.size());
  // "abc" against "ABD" folds to C and D at the third byte and returns -1; "ab" against "abc"
  // matches every shared byte, and the shorter one sorts first.
  for (size_t i = 0; i < n;) {
    // Characters start at the same place in both texts up to the first
    // difference, so the first text's character lengths serve for both.
    const size_t len = GbkCharLength(S1, i);
    // The i + k < n bound stops at the end of the shorter text when a double-byte character of S1
    // runs past it.
    for (size_t k = 0; k < len && i + k < n; ++k) {
      auto a = static_cast<unsigned char>(S1[i + k]);
      auto b = static_cast<unsigned char>(S2[i + k]);
      if (len == 1) {
        a = Upper(a);
        b = Upper(b);
      }
      if (a != b) return a < b ? -1 : 1;
    }
    i += len;
  }
  if (S1.size() == S2.size()) return 0;
  return S1.size() < S2.size() ? -1 : 1;
}

bool SameText(const AnsiString &S1, const AnsiString &S2) { return CompareText(S1, S2) == 0; }

int AnsiPos(const AnsiString &Substr, const AnsiString &S) {
  const size_t at = FindOnBoundary(S, Substr, 0, false);
  // For "=" in "k=v" this gives 2; no match gives 0.
  return at == AnsiString::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString StringReplace(const AnsiString &S, const AnsiString &OldPattern,
                         const AnsiString &NewPattern, TReplaceFlags Flags) {
  const bool ignoreCase = (Flags & rfIgnoreCase) != 0;
  AnsiString out;
  size_t from = 0;
  for (;;) {
    const size_t at = FindOnBoundary(S, OldPattern, from, ignoreCase);
    if (at == AnsiString::npos) break;
    out.append(S, from, at - from);
    out += NewPattern;
    // Scanning resumes after the replaced text, so NewPattern is never searched again. An empty
    // OldPattern finds nothing, and S comes back unchanged. "aXbx" with "x" to "-" and both flags
    // gives "a-b-".
    from = at + OldPattern.size();
    if (!(Flags & rfReplaceAll)) break;
  }
  out.append(S, from, AnsiString::npos);
  return out;
}

AnsiString ExtractFilePath(const AnsiString &FileName) {
  const size_t i = LastDelimiter(FileName, "");
  return i == AnsiString::npos ? AnsiString() : FileName.substr(0, i + 1);
}

AnsiString ExtractFileName(const AnsiString &FileName) {
  const size_t i = LastDelimiter(FileName, "");
  return i == AnsiString::npos ? FileName : FileName.substr(i + 1);
}

AnsiString ExtractFileExt(const AnsiString &FileName) {
  const size_t i = LastDelimiter(FileName, ".");
  // The dot must be the last delimiter, so a dot in a directory name is ignored: "C:\a.b\c" has no
  // extension, and "c.txt" gives ".txt".
  return i != AnsiString::npos && FileName[i] == '.' ? FileName.substr(i) : AnsiString();
}

AnsiString ChangeFileExt(const AnsiString &FileName, const AnsiString &Extension) {
  const size_t i = LastDelimiter(FileName, ".");
  // Without an extension the new one is appended: "c" with ".txt" gives "c.txt".
  if (i != AnsiString::npos && FileName[i] == '.') return FileName.substr(0, i) + Extension;
  return FileName + Extension;
}

AnsiString IncludeTrailingBackslash(const AnsiString &S) {
  size_t last = AnsiString::npos;
  // Walks to the start of the last character so that a final 0x5C that is a trail byte is not
  // taken for a backslash.
  for (size_t i = 0; i < S.size(); i += GbkCharLength(S, i)) last = i;
  if (last != AnsiString::npos && GbkCharLength(S, last) == 1 && S[last] == '\\') return S;
  return S + "\\";
}

bool FileExists(const AnsiString &FileName) {
  if (FileName.empty()) return false;
  // A directory of that name counts as absent, as does a name the attribute query fails on.
  const DWORD attributes = GetFileAttributesA(FileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

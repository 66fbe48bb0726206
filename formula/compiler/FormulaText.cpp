#include "formula/compiler/FormulaText.h"

#include <cstdlib>
#include <cstring>

int SkipBlanks(const char *p) {
  int n = 0;
  while (IsFormulaBlank(static_cast<unsigned char>(p[n]))) {
    ++n;
  }
  return n;
}

int SkipBlanksAndComments(const char *p) {
  int n = 0;
  for (;;) {
    const int b = SkipBlanks(p + n);
    n += b;
    if (p[n] != '{') {
      if (b == 0) {
        return n;
      }
      continue;
    }
    while (p[n] != '\0' && p[n] != '}') {
      ++n;
    }
    if (p[n] == '}') {
      ++n;
    }
  }
}

const char *SkipBackBlanksAndComments(const char *start, const char *p) {
  while (p > start) {
    const unsigned char c = static_cast<unsigned char>(p[-1]);
    if (IsFormulaBlank(c)) {
      --p;
    } else if (c == '}') {
      // Back to the opening brace of the comment; a lone "}" is text.
      const char *q = p - 1;
      while (q > start && *q != '{') {
        --q;
      }
      if (*q != '{') {
        return p;
      }
      p = q;
    } else {
      return p;
    }
  }
  return p;
}

bool IsNumberText(const char *p, int len) {
  if (len <= 0 || len > 31) {
    return false;
  }
  int points = 0, digits = 0;
  for (int i = 0; i < len; ++i) {
    if (p[i] == '.') {
      ++points;
    } else if (IsDigitByte(static_cast<unsigned char>(p[i]))) {
      ++digits;
    } else {
      return false;
    }
  }
  return points <= 1 && digits > 0;
}

double ParseNumberText(const char *p, int len) {
  if (!IsNumberText(p, len)) {
    return 0;
  }
  char buf[40];
  buf[0] = '0';  // ".5" reads as "0.5"
  std::memcpy(buf + 1, p, static_cast<size_t>(len));
  buf[len + 1] = '\0';
  return std::strtod(buf, nullptr);
}

// Going backwards a trail byte cannot be told from a single-byte character,
// so every byte that can stand in a name or be a trail byte (0x40-0xFE but
// 0x7F) is taken as part of the name; the upper-cased text holds no other
// bytes in that range outside double-byte characters that could stand next
// to an operator.
static bool IsNameByteBackwards(unsigned char c) {
  return c == '.' || IsDigitByte(c) || (c >= 0x40 && c != 0x7F && c != 0xFF);
}

const char *ScanNameBackwards(const char *start, const char *end) {
  if (end <= start) {
    return end;
  }
  const char *p = end;
  while (p > start && end - p < 62 && IsNameByteBackwards(static_cast<unsigned char>(p[-1]))) {
    --p;
  }
  if (p == end) {
    return end - 1;  // a single other character
  }
  return p;
}

int ScanName(const char *p, const char **badLead) {
  int n = 0;
  if (badLead != nullptr) {
    *badLead = nullptr;
  }
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(p[n]);
    if (IsUpperLetter(c) || IsDigitByte(c) || c == '_') {
      ++n;
    } else if (c >= 0x81 && c <= 0xFE) {
      if (!IsDoubleByteAt(p + n)) {
        if (badLead != nullptr) {
          *badLead = p + n;
        }
        return n;
      }
      n += 2;
    } else {
      return n;
    }
  }
}

namespace {
struct DrawKeyword {
  const char *name;
  int kind;
};
constexpr DrawKeyword kDrawKeywords[] = {
    {"DRAWTEXT", 1},  {"DRAWICON", 2},  {"DRAWBMP", 3},      {"DRAWBKBMP", 4}, {"DRAWGBK", 5},
    {"DRAWNUMBER", 7}, {"FILLRGN", 8},  {"STICKLINE", 9},    {"DRAWKLINE", 10}, {"PARTLINE", 12},
    {"POLYLINE", 13}, {"DRAWBARLINE", 14}, {"DRAWLINE", 15}, {"DRAWSL", 16},   {"VERTLINE", 17},
};
}  // namespace

bool IsDrawFunctionName(const char *p, int len, int *kind) {
  for (const DrawKeyword &k : kDrawKeywords) {
    if (static_cast<int>(std::strlen(k.name)) == len && std::memcmp(k.name, p, static_cast<size_t>(len)) == 0) {
      if (kind != nullptr) {
        *kind = k.kind;
      }
      return true;
    }
  }
  return false;
}

void UpperCaseFormula(char *p) {
  while (*p != '\0') {
    if (IsDoubleByteAt(p)) {
      p += 2;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') {
      *p = static_cast<char>(*p - 'a' + 'A');
    }
    ++p;
  }
}

bool StartsWith(const char *p, const char *keyword) {
  return std::strncmp(p, keyword, std::strlen(keyword)) == 0;
}

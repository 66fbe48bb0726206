// The statement compiler: statements, attributes, reference lines and the
// drawing-function statements of a formula text.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/env/ColorFont.h"
#include "formula/compiler/FormulaText.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"

namespace {

int EndLength(const char *p) { return *p != '\0' ? 1 : 0; }
bool IsStatementEnd(char c) { return c == '\0' || c == ';'; }
bool IsWordEnd(char c) { return c == '\0' || c == ',' || c == ';' || IsFormulaBlank(static_cast<unsigned char>(c)); }
int WordLength(const char *p) {
  int n = 0;
  while (!IsWordEnd(p[n])) {
    ++n;
  }
  return n;
}

struct StyleKeyword {
  const char *word;
  uint8_t style;
};
// Matched as prefixes in this order.
constexpr StyleKeyword kStyleKeywords[] = {
    {"KSTICK", kStyleKStick},       {"BARSTICK", kStyleBarStick},   {"TOWERSTICK", kStyleTowerStick},
    {"VOLSTICK", kStyleVolStick},   {"COLORSTICK", kStyleColorStick}, {"CIRCLEDOT", kStyleCircleDot},
    {"CROSSDOT", kStyleCrossDot},   {"POINTDOT", kStylePointDot},   {"STICK", kStyleStick},
    {"POINTFIGURE", kStylePointFigure}, {"SSL_ZENKINTERNAL", kStyleInternal},
};

struct NamedColor {
  const char *word;
  uint32_t value;
};
// Colour words are matched on their full length as well as their bytes, so LIRED is not taken as
// RED.
constexpr NamedColor kNamedColors[] = {
    {"RED", 0x0000FF},     {"BLUE", 0xFF0000},    {"GRAY", 0x808080},   {"LIME", 0x00FF00},
    {"NAVY", 0x800000},    {"TEAL", 0x808000},    {"CYAN", 0xFFFF00},   {"AQUA", 0xFFFF00},
    {"GREEN", 0x00FF00},   {"WHITE", 0xFFFFFF},   {"OLIVE", 0x008080},  {"BROWN", 0x000084},
    {"YELLOW", 0x00FFFF},  {"SILVER", 0xC0C0C0},  {"MAROON", 0x000080}, {"PURPLE", 0x800080},
    {"MAGENTA", 0xFF00FF}, {"FUCHSIA", 0xFF00FF}, {"LIRED", 0x8484FF},  {"LIGREEN", 0x00FF84},
    {"LIBLUE", 0xFFFF00},
};

// Only upper-case hex letters count; any other byte gives -1, which ParseColor reports as a bad
// colour at that byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Argument shapes of the drawing functions: c condition, e expression,
// t quoted text, n icon number.
const char *DrawShape(int32_t kind) {
  // Each letter of the returned string is one argument, in order, and ParseDrawFunction requires
  // exactly that many; for example kDrawText's "cet" is a condition, one expression and a quoted
  // text.
  switch (kind) {
    case kDrawText: return "cet";
    case kDrawIcon: return "cen";
    case kDrawBmp: return "cet";
    case kDrawBkBmp: return "ct";
    case kDrawGbk: return "ceee";
    case kDrawNumber: return "ceee";
    case kFillRgn: return "cee";
    case kStickLine: return "ceeee";
    case kDrawKLine: return "eeee";
    case kPartLine: return "ce";
    case kPolyLine: return "ce";
    case kDrawBarLine: return "eeee";
    case kDrawLine: return "ceeee";
    case kDrawSl: return "ceeee";
    default: return "c";  // VERTLINE
  }
}

}  // namespace

// Replaces any earlier compiled form with the variables, drawings and reference lines of the new
// text. On failure it returns false, and errorPos counts from the start of the stored formula.
bool CZkIndex::Compile(const char *text, bool skipInstrumentCheck) {
  // refLineCount is reset first so that a REFLINE statement in the new text is not rejected as a
  // duplicate of the old one.
  refLineCount = 0;
  DestroyCompiled();
  SetError("", 0, 0);
  if (text == nullptr) {
    text = "";
  }
  // A text holding only blanks and comments is rejected before anything is stored.
  if (text[SkipBlanksAndComments(text)] == '\0') {
    SetError("指标公式不能为空。", 0, 0);
    return false;
  }
  if (!StoreText(formula, text)) {
    SetError("内存不足。", 0, 0);
    return false;
  }
  int pos = SkipBlanksAndComments(formula);
  // Upper-casing the stored copy once lets every keyword, colour word and function name below be
  // compared in upper case only.
  UpperCaseFormula(formula + pos);
  while (formula[pos] != '\0') {
    // Each call consumes one statement, with its semicolon when there is one, and returns the
    // bytes taken; 0 means an error whose position is relative to formula + pos.
    const int n = ParseStatement(formula + pos, skipInstrumentCheck);
    if (n == 0) {
      // The position is made absolute before Clear() runs, then written back so the caller still
      // sees where the error is.
      const int32_t position = errorPos + pos;
      Clear();
      errorPos = position;
      return false;
    }
    pos += n;
  }
  // The index is marked whole-series when any variable or any drawing statement reported needing
  // the whole series.
  for (const CZkIndexVariable *v = variables; v != nullptr; v = v->next) {
    if ((v->flags & kVarWholeSeries) != 0) {
      flags |= kIndexWholeSeries;
    }
  }
  for (const CZkIndexDraw *d = drawings; d != nullptr; d = d->next) {
    if ((d->flags & kIndexWholeSeries) != 0) {
      flags |= kIndexWholeSeries;
    }
  }
  return true;
}

// Handles one statement: a REFLINE list, a drawing-function call, "NAME:expr" (an output),
// "NAME:=expr" (hidden) or a bare expression, which becomes an unnamed output. Returns the bytes
// consumed, or 0 with errorPos relative to text.
int CZkIndex::ParseStatement(const char *text, bool skipInstrumentCheck) {
  int i = SkipBlanksAndComments(text);
  if (text[i] == '\0') {
    return i;
  }
  // An empty statement consumes only its semicolon.
  if (text[i] == ';') {
    return i + 1;
  }
  if (text[i] == ',') {
    SetError("语法错误。", i, 1);
    return 0;
  }
  // The working variable; the expression may name it while it is parsed.
  CZkIndexVariable work;
  // `current` points at the variable under construction while its expression and attributes are
  // parsed; the guard resets it on every return, including each failure path.
  current = &work;
  struct CurrentGuard {
    CZkIndex *index;
    ~CurrentGuard() { index->current = nullptr; }
  } guard{this};
  auto fail = [this](const char *message, int position, int length) {
    SetError(message, position, length);
    return 0;
  };

  // Without a name and colon, the expression starts at the first non-blank byte and the statement
  // keeps the output flag.
  int exprStart = i;
  work.flags |= kVarOutput;
  if (IsNameStartAt(text + i)) {
    const int len = ScanName(text + i);
    int j = i + len;
    j += SkipBlanksAndComments(text + j);
    if (text[j] == ':') {
      // A name must fit the 16-byte name field with its terminator, so it can have at most 15
      // bytes.
      if (len >= 16) {
        return fail("变量名太长，名称最长为 15 个字符。", i, len);
      }
      // REFLINE takes a list of numbers instead of an expression and may appear only once per
      // formula.
      if (len == 7 && std::memcmp(text + i, "REFLINE", 7) == 0) {
        if (refLineCount > 0) {
          return fail("参考线重复定义。", i, len);
        }
        ++j;
        if (text[j] == '\0') {
          return j;
        }
        if (text[j] == ';') {
          return j + 1;
        }
        const int n = ParseRefLines(text + j);
        if (n == 0) {
          errorPos += j;
          return 0;
        }
        return j + n;
      }
      if (FindParam(text + i, len) >= 0) {
        return fail("变量名称与参数名称重复，请使用其它名称。", i, len);
      }
      if (FindVariable(text + i, len) >= 0) {
        return fail("变量名称与已有变量相同，请使用其它名称。", i, len);
      }
      work.SetName(text + i, len);
      ++j;
      // A '=' right after the colon makes the variable hidden; for "X:=C" the expression starts
      // just past '='.
      if (text[j] == '=') {
        ++j;
        work.flags &= ~kVarOutput;
      }
      const int k = j + SkipBlanksAndComments(text + j);
      // An empty expression is reported against the name, since there is no expression text to
      // highlight.
      if (text[k] == '\0' || text[k] == ',' || text[k] == ';') {
        return fail("变量的表达式不能为空。", i, len);
      }
      exprStart = j;
    } else if (IsDrawFunctionName(text + i, len)) {
      current = nullptr;
      const int n = ParseDrawFunction(text + i, skipInstrumentCheck);
      if (n == 0) {
        errorPos += i;
        return 0;
      }
      return i + n;
    }
  }

  work.expression = new (std::nothrow) CZkIndexExpression;
  if (work.expression == nullptr) {
    return fail("内存不足。", exprStart, EndLength(text + exprStart));
  }
  bool wholeSeries = false;
  // errorText is emptied so that a zero return with no message of its own can be told apart and
  // reported here as a plain syntax error.
  errorText[0] = '\0';
  const int n = ParseExpression(text + exprStart, work.expression, skipInstrumentCheck, &wholeSeries);
  if (n == 0) {
    if (errorText[0] == '\0') {
      const int at = exprStart + SkipBlanksAndComments(text + exprStart);
      return fail("语法错误。", at, EndLength(text + at));
    }
    errorPos += exprStart;
    return 0;
  }
  i = exprStart + n;
  i += SkipBlanksAndComments(text + i);
  // After the expression, comma-separated attributes follow until a semicolon or the end of the
  // text; any other byte is a syntax error.
  for (;;) {
    if (text[i] == '\0') {
      break;
    }
    if (text[i] == ';') {
      ++i;
      break;
    }
    if (text[i] != ',') {
      return fail("语法错误。", i, 1);
    }
    ++i;
    i += SkipBlanksAndComments(text + i);
    const int a = ParseAttribute(text + i, &work);
    if (a == 0) {
      errorPos += i;
      return 0;
    }
    i += a;
  }

  current = nullptr;
  // The collected attributes are copied to a heap variable and the expression's ownership moves to
  // it; clearing work.expression leaves the stack variable without it.
  CZkIndexVariable *variable = new (std::nothrow) CZkIndexVariable;
  if (variable == nullptr) {
    return fail("内存不足。", 0, 0);
  }
  std::memcpy(variable->name, work.name, sizeof work.name);
  variable->flags = work.flags;
  variable->precision = work.precision;
  variable->style = work.style;
  variable->colour = work.colour;
  variable->colourEntry = work.colourEntry;
  variable->lineThick = work.lineThick;
  variable->expression = work.expression;
  work.expression = nullptr;
  // kVarWholeSeries is set only from what ParseExpression reported for this expression.
  if (wholeSeries) {
    variable->flags |= kVarWholeSeries;
  } else {
    variable->flags &= ~kVarWholeSeries;
  }
  AddVariable(variable);
  return i;
}

// Reads decimal digits up to the end of the word and checks them against [low, high]. Returns the
// digit count, or 0 with an error relative to text. Runs of eleven digits or more are refused
// before conversion, so strtoll only sees values that fit. For "PRECIS3" the text here is "3":
// value 3, length 1.
int CZkIndex::ParseIntegerAttribute(const char *text, int low, int high, const char *missingDigit,
                                    const char *badValue, const char *tooLong, int *value) {
  if (!IsDigitByte(static_cast<unsigned char>(text[0]))) {
    SetError(missingDigit, 0, EndLength(text));
    return 0;
  }
  int k = 0;
  while (!IsWordEnd(text[k])) {
    if (!IsDigitByte(static_cast<unsigned char>(text[k]))) {
      SetError(badValue, k, 1);
      return 0;
    }
    ++k;
  }
  if (k >= 11) {
    SetError(tooLong, 0, k);
    return 0;
  }
  const long long v = std::strtoll(text, nullptr, 10);
  if (v < low || v > high) {
    SetError(badValue, 0, k);
    return 0;
  }
  *value = static_cast<int>(v);
  return k;
}

// Reads one colour word: SYSCOLOR followed by a scheme index, a named colour, or six hex digits.
// Returns the word length; for SYSCOLOR, `entry` also points at the ColorTable slot so the caller
// can follow the colour scheme, otherwise it stays null.
int CZkIndex::ParseColor(const char *text, uint32_t *colour, const int32_t **entry) {
  const int w = WordLength(text);
  *entry = nullptr;
  if (StartsWith(text, "SYSCOLOR")) {
    const int digits = w - 8;
    if (digits < 1) {
      SetError("颜色值格式不正确。", 8, EndLength(text + 8));
      return 0;
    }
    for (int k = 0; k < digits; ++k) {
      if (!IsDigitByte(static_cast<unsigned char>(text[8 + k]))) {
        SetError("颜色值格式不正确。", 8 + k, 1);
        return 0;
      }
    }
    // Three or more digits become 999 so that they fail the range check: "SYSCOLOR12" reads slot
    // 12, while "SYSCOLOR64" and "SYSCOLOR100" are both refused.
    const long n = digits <= 2 ? std::strtol(text + 8, nullptr, 10) : 999;
    if (n > 63) {
      SetError("颜色值格式不正确。", 8, digits);
      return 0;
    }
    *entry = &ColorTable[n];
    *colour = static_cast<uint32_t>(ColorTable[n]);
    return w;
  }
  for (const NamedColor &c : kNamedColors) {
    if (static_cast<int>(std::strlen(c.word)) == w && std::memcmp(c.word, text, static_cast<size_t>(w)) == 0) {
      *colour = c.value;
      return w;
    }
  }
  // The value is built one hex digit at a time, the first digit ending up highest: "0000FF" gives
  // 0x0000FF.
  if (w == 6) {
    uint32_t v = 0;
    for (int k = 0; k < 6; ++k) {
      const int d = HexDigit(text[k]);
      if (d < 0) {
        SetError("颜色值格式不正确。", k, 1);
        return 0;
      }
      v = v << 4 | static_cast<uint32_t>(d);
    }
    *colour = v;  // BBGGRR as written
    return w;
  }
  SetError("颜色值格式不正确。", 0, w > 0 ? w : EndLength(text));
  return 0;
}

// One attribute of a value statement; bytes consumed with the blanks and
// comments after it (a style keyword takes none).
int CZkIndex::ParseAttribute(const char *text, CZkIndexVariable *variable) {
  // A style keyword must be followed directly by a comma, semicolon or the end of the text; its
  // length is returned without skipping any blanks.
  for (const StyleKeyword &k : kStyleKeywords) {
    if (StartsWith(text, k.word)) {
      const int len = static_cast<int>(std::strlen(k.word));
      if (!(text[len] == '\0' || text[len] == ',' || text[len] == ';')) {
        SetError("语法错误。", len, 1);
        return 0;
      }
      variable->style = k.style;
      return len;
    }
  }
  int len = 0;
  int value = 0;
  // PRECIS takes 0-6 and LINETHICK 0-7; errors from ParseIntegerAttribute are shifted by the
  // keyword length so that they stay relative to the attribute.
  if (StartsWith(text, "PRECIS")) {
    const int n = ParseIntegerAttribute(text + 6, 0, 6, "语法错误。", "此处需要十进制整数，取值范围 0 - 6 。",
                                        "数值太长。此处取值范围为 0 - 6 。", &value);
    if (n == 0) {
      errorPos += 6;
      return 0;
    }
    variable->precision = static_cast<uint32_t>(value);
    len = 6 + n;
  } else if (StartsWith(text, "LINETHICK")) {
    const int n = ParseIntegerAttribute(text + 9, 0, 7, "语法错误。此处需要十进制整数，取值范围 0 - 7 。",
                                        "此处需要十进制整数，取值范围 0 - 7 。", "数值太长。此处取值范围为 0 - 7 。",
                                        &value);
    if (n == 0) {
      errorPos += 9;
      return 0;
    }
    variable->lineThick = static_cast<uint32_t>(value);
    len = 9 + n;
  } else if (StartsWith(text, "COLOR")) {
    uint32_t colour = 0;
    const int32_t *entry = nullptr;
    const int n = ParseColor(text + 5, &colour, &entry);
    if (n == 0) {
      errorPos += 5;
      return 0;
    }
    variable->flags |= kVarHasColor;
    if (entry != nullptr) {
      variable->flags |= kVarSchemeColor;
      variable->colourEntry = entry;
    } else {
      variable->flags &= ~kVarSchemeColor;
      variable->colourEntry = nullptr;
    }
    variable->colour = colour;
    len = 5 + n;
  } else {
    const int w = WordLength(text);
    SetError("控制符不可识别或不可在此使用。", 0, w > 0 ? w : 1);
    return 0;
  }
  return len + SkipBlanksAndComments(text + len);
}

// Reads comma-separated values until a semicolon, which is consumed, or the end of the text;
// "REFLINE:20,80;" adds two lines.
int CZkIndex::ParseRefLines(const char *text) {
  int i = 0;
  for (;;) {
    i += SkipBlanksAndComments(text + i);
    if (text[i] == '\0') {
      return i;
    }
    if (text[i] == ';') {
      return i + 1;
    }
    const int n = ParseRefLineValue(text + i);
    if (n == 0) {
      errorPos += i;
      return 0;
    }
    i += n;
  }
}

// Reads one signed number and the comma after it, if any; the digits after the point give the
// line's decimals. For "-12.50" that is value -12.5 with decimals 2, and for "30" it is 30 with 0.
int CZkIndex::ParseRefLineValue(const char *text) {
  int i = SkipBlanksAndComments(text);
  if (IsStatementEnd(text[i])) {
    return i;
  }
  const char first = text[i];
  if (!(first == '+' || first == '-' || first == '.' || IsDigitByte(static_cast<unsigned char>(first)))) {
    SetError("设置参考线时必须使用数值。", i, 1);
    return 0;
  }
  bool negative = false;
  // Blanks and comments may stand between the sign and the digits.
  if (first == '+' || first == '-') {
    negative = first == '-';
    ++i;
    i += SkipBlanksAndComments(text + i);
  }
  const int numberStart = i;
  // The scan accepts any run of digits and points; whether the run is a valid number is left to
  // IsNumberText below.
  while (IsDigitByte(static_cast<unsigned char>(text[i])) || text[i] == '.') {
    ++i;
  }
  const int numberEnd = i;
  // A blank or '{' after the number lets blanks and comments be skipped before the separator is
  // checked.
  if (IsFormulaBlank(static_cast<unsigned char>(text[i])) || text[i] == '{') {
    i += SkipBlanksAndComments(text + i);
  }
  if (!(text[i] == '\0' || text[i] == ';' || text[i] == ',')) {
    SetError("语法错误，数值格式不正确。", i, 1);
    return 0;
  }
  const int len = numberEnd - numberStart;
  if (!IsNumberText(text + numberStart, len)) {
    SetError("语法错误，数值格式不正确。", numberStart, len);
    return 0;
  }
  double value = ParseNumberText(text + numberStart, len);
  if (negative) {
    value = -value;
  }
  const char *point = static_cast<const char *>(std::memchr(text + numberStart, '.', static_cast<size_t>(len)));
  const int32_t decimals = point != nullptr ? static_cast<int32_t>(text + numberEnd - point - 1) : 0;
  AddRefLine(value, decimals);  // beyond the sixteenth line values are dropped
  if (text[i] == ',') {
    ++i;
  }
  return i;
}

// Reads the name, a parenthesised argument list laid out by DrawShape(kind), then comma-separated
// drawing attributes. Returns the bytes consumed, or 0 with errorPos relative to text; the
// unique_ptr frees the partly built drawing on every failure.
int CZkIndex::ParseDrawFunction(const char *text, bool skipInstrumentCheck) {
  auto fail = [this](const char *message, int position, int length) {
    SetError(message, position, length);
    return 0;
  };
  const int nameLen = ScanName(text);
  int kind = 0;
  // ParseStatement has already matched the name with IsDrawFunctionName, so only the kind is taken
  // here.
  IsDrawFunctionName(text, nameLen, &kind);
  std::unique_ptr<CZkIndexDraw> drawing(new (std::nothrow) CZkIndexDraw);
  if (drawing == nullptr) {
    return fail("内存不足。", 0, 1);
  }
  drawing->kind = kind;
  int i = nameLen + SkipBlanksAndComments(text + nameLen);
  if (text[i] != '(') {
    return fail("语法错误。", i, EndLength(text + i));
  }
  ++i;
  i += SkipBlanksAndComments(text + i);
  auto emptyArgument = [](char c) { return c == '\0' || c == ',' || c == ';' || c == ')'; };
  // The first argument is checked here; the later ones are checked after each comma inside the
  // loop.
  if (emptyArgument(text[i])) {
    return fail("语法错误。", i, EndLength(text + i));
  }
  const char *shape = DrawShape(kind);
  bool wholeSeries = false;
  int argIndex = 0;
  for (int a = 0; shape[a] != '\0'; ++a) {
    if (a > 0) {
      // A ')' reached before every shape letter is used means too few arguments; a kStickLine call
      // with two arguments stops here where the third was expected.
      if (text[i] == ')') {
        return fail("函数缺少参数。", i, 1);
      }
      if (text[i] != ',') {
        return fail("语法错误。", i, EndLength(text + i));
      }
      ++i;
      i += SkipBlanksAndComments(text + i);
      if (emptyArgument(text[i])) {
        return fail("语法错误。", i, EndLength(text + i));
      }
    }
    switch (shape[a]) {
      case 'c':
      case 'e': {
        CZkIndexExpression *expression = new (std::nothrow) CZkIndexExpression;
        if (expression == nullptr) {
          return fail("内存不足。", i, EndLength(text + i));
        }
        // The expression is attached to the drawing before it is parsed, so on failure it belongs
        // to the drawing and is freed with it.
        if (shape[a] == 'c') {
          drawing->condition = expression;
        } else {
          drawing->args[argIndex++] = expression;
        }
        errorText[0] = '\0';
        const int n = ParseExpression(text + i, expression, skipInstrumentCheck, &wholeSeries);
        if (n == 0) {
          if (errorText[0] == '\0') {
            return fail("语法错误。", i, EndLength(text + i));
          }
          errorPos += i;
          return 0;
        }
        i += n;
        break;
      }
      case 't': {
        if (text[i] != '\'') {
          return fail("此处应使用字符串。", i, 1);
        }
        // The quoted text ends at the next single quote, so it cannot contain a quote itself.
        const char *close = std::strchr(text + i + 1, '\'');
        if (close == nullptr) {
          return fail("表达式意外结束。", i, static_cast<int>(std::strlen(text + i)));
        }
        const int len = static_cast<int>(close - (text + i + 1));
        if (len == 0) {
          return fail(kind == kDrawText ? "文字不能为空。" : "图片路径不能为空。", i, 2);
        }
        if (len > 259) {
          return fail(kind == kDrawText ? "文字长度不能超过256（128个汉字）。" : "图片路径长度不能超过 256。", i + 1, len);
        }
        std::memcpy(drawing->text, text + i + 1, static_cast<size_t>(len));
        i = static_cast<int>(close - text) + 1;
        i += SkipBlanksAndComments(text + i);
        break;
      }
      default: {  // icon number
        int k = 0;
        while (!IsWordEnd(text[i + k]) && text[i + k] != ')') {
          if (!IsDigitByte(static_cast<unsigned char>(text[i + k]))) {
            return fail("此处需要十进制整数，取值范围 1 - 14 。", i + k, 1);
          }
          ++k;
        }
        if (k > 10) {
          return fail("数值太长。此处取值范围为 1 - 14 。", i, k);
        }
        const long long v = std::strtoll(text + i, nullptr, 10);
        if (v < 1 || v > 14) {
          return fail("此处需要十进制整数，取值范围 1 - 14 。", i, k);
        }
        // The icon number, 1-14, is kept in the first four bytes of drawing->text rather than in a
        // field of its own.
        const int32_t icon = static_cast<int32_t>(v);
        std::memcpy(drawing->text, &icon, sizeof icon);
        i += k;
        i += SkipBlanksAndComments(text + i);
        break;
      }
    }
  }
  // Arguments beyond the shape arrive here as a comma instead of ')' and are reported as a syntax
  // error.
  if (text[i] != ')') {
    return fail("语法错误。", i, EndLength(text + i));
  }
  ++i;
  i += SkipBlanksAndComments(text + i);
  for (;;) {
    if (text[i] == '\0') {
      break;
    }
    if (text[i] == ';') {
      ++i;
      break;
    }
    if (text[i] != ',') {
      return fail("语法错误。", i, 1);
    }
    ++i;
    i += SkipBlanksAndComments(text + i);
    const int a = ParseDrawAttribute(text + i, drawing.get());
    if (a == 0) {
      errorPos += i;
      return 0;
    }
    i += a;
  }
  // kPolyLine and kDrawLine always need the whole series; other kinds need it only when an
  // argument expression does.
  if (kind == kPolyLine || kind == kDrawLine || wholeSeries) {
    drawing->flags |= kIndexWholeSeries;
  }
  AddDrawing(drawing.release());
  return i;
}

// Reads one attribute of a drawing statement, with the keywords accepted depending on the
// drawing's kind. Returns the bytes consumed, including blanks and comments after it, or 0 with
// errorPos relative to text.
int CZkIndex::ParseDrawAttribute(const char *text, CZkIndexDraw *drawing) {
  const int32_t kind = drawing->kind;
  int value = 0;
  int len = 0;
  // The helper shifts a nested error past the keyword and returns the keyword length plus the
  // digit count.
  auto integer = [&](const char *keyword, int low, int high, const char *missing, const char *bad,
                     const char *tooLong) {
    const int k = static_cast<int>(std::strlen(keyword));
    const int n = ParseIntegerAttribute(text + k, low, high, missing, bad, tooLong, &value);
    if (n == 0) {
      errorPos += k;
      return 0;
    }
    return k + n;
  };
  // Only kPartLine accepts dot styles, and, as for value statements, the word must be followed
  // directly by a comma, semicolon or the end of the text.
  if (kind == kPartLine) {
    struct {
      const char *word;
      uint8_t style;
    } const dots[] = {{"CIRCLEDOT", kStyleCircleDot}, {"CROSSDOT", kStyleCrossDot}, {"POINTDOT", kStylePointDot}};
    for (const auto &d : dots) {
      if (StartsWith(text, d.word)) {
        const int k = static_cast<int>(std::strlen(d.word));
        if (!(text[k] == '\0' || text[k] == ',' || text[k] == ';')) {
          SetError("语法错误。", k, 1);
          return 0;
        }
        drawing->lineStyle = d.style;
        return k;
      }
    }
  }
  const bool thickAllowed =
      kind == kPartLine || kind == kPolyLine || kind == kDrawLine || kind == kDrawSl || kind == kVertLine;
  const bool fontAllowed = kind == kDrawText || kind == kDrawNumber;
  // alignment holds the horizontal value in its low 16 bits and the vertical one in its high 16
  // bits, each replaced without touching the other: ALIGN2 then VALIGN1 give 0x00010002.
  if (StartsWith(text, "VALIGN")) {
    len = integer("VALIGN", 0, 3, "语法错误。", "此处需要十进制整数，取值范围 0 - 3 。",
                  "数值太长。此处取值范围为 0 - 3 。");
    if (len == 0) return 0;
    drawing->alignment = (drawing->alignment & 0xFFFFu) | static_cast<uint32_t>(value) << 16;
  } else if (StartsWith(text, "ALIGN")) {
    len = integer("ALIGN", 0, 2, "语法错误。", "此处需要十进制整数，取值范围 0 - 2 。",
                  "数值太长。此处取值范围为 0 - 2 。");
    if (len == 0) return 0;
    drawing->alignment = (drawing->alignment & 0xFFFF0000u) | static_cast<uint32_t>(value);
  } else if (StartsWith(text, "COLOR")) {
    uint32_t colour = 0;
    const int32_t *entry = nullptr;
    const int n = ParseColor(text + 5, &colour, &entry);
    if (n == 0) {
      errorPos += 5;
      return 0;
    }
    drawing->color = colour;  // a scheme colour is taken as it is now
    len = 5 + n;
  } else if (thickAllowed && StartsWith(text, "LINETHICK")) {
    len = integer("LINETHICK", 0, 7, "语法错误。此处需要十进制整数，取值范围 0 - 7 。",
                  "此处需要十进制整数，取值范围 0 - 7 。", "数值太长。此处取值范围为 0 - 7 。");
    if (len == 0) return 0;
    drawing->lineThick = static_cast<uint8_t>(value);
  } else if (fontAllowed && StartsWith(text, "FONTSIZE")) {
    len = integer("FONTSIZE", 8, 72, "语法错误。此处需要十进制整数，取值范围 8 - 72 。",
                  "此处需要十进制整数，取值范围 8 - 72 。", "数值太长。此处取值范围为 8 - 72 。");
    if (len == 0) return 0;
    drawing->fontSize = static_cast<uint8_t>(value);
  } else {
    const int w = WordLength(text);
    SetError("控制符不可识别或不可在此使用。", 0, w > 0 ? w : 1);
    return 0;
  }
  return len + SkipBlanksAndComments(text + len);
}

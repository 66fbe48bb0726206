// The expression compiler: a checking and counting pass over the text, then,
// with a target, the conversion into reverse Polish items (shunting-yard).
#include <cstdlib>
#include <cstring>
#include <new>

#include "formula/compiler/FormulaText.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "market/store/MarketLookup.h"

namespace {

bool IsTerminator(char c) { return c == '\0' || c == ',' || c == ';'; }

// Whether the sign at p is unary: what stands before it is the start of the
// expression, "(", "=", ">", "<", AND or OR, and an operand starts after it.
bool IsUnarySign(const char *start, const char *p) {
  const char *q = SkipBackBlanksAndComments(start, p);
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

// Comparison operator length at p (1 or 2), 0 when none.
int ComparisonLength(const char *p) {
  if (p[0] == '<') {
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

// Pop limit of an operator: stacked operators whose code is not above it
// bind at least as tightly and go to the output first.
uint8_t PopLimit(uint8_t code) {
  if (code <= kOpDiv) return kOpDiv;
  if (code <= kOpSub) return kOpSub;
  if (code <= kOpGreaterEqual) return kOpGreaterEqual;
  if (code <= kOpNotEqual) return kOpNotEqual;
  if (code == kOpAnd) return kOpAnd;
  return kOpOr;
}

int EndLength(const char *p) { return *p != '\0' ? 1 : 0; }

}  // namespace

int CZkIndex::ParseExpression(const char *text, CZkIndexExpression *target, bool skipInstrumentCheck,
                              bool *wholeSeries) {
  bool dummy = false;
  if (wholeSeries == nullptr) {
    wholeSeries = &dummy;
  }
  auto fail = [this](const char *message, int position, int length) {
    SetError(message, position, length);
    return 0;
  };

  // First pass: check and count.
  bool operandSeen = false;
  bool pending = false;
  int depth = 0;
  uint32_t itemCount = 0;
  int i = 0;
  while (!IsTerminator(text[i])) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool operandAllowed = !operandSeen || pending;
    if (IsFormulaBlank(c)) {
      i += SkipBlanksAndComments(text + i);
      continue;
    }
    if (IsUpperLetter(c) || c == '_' || (c >= 0x81 && c <= 0xFE)) {
      const char *bad = nullptr;
      const int len = ScanName(text + i, &bad);
      if (bad != nullptr) {
        return fail("错误字符。", static_cast<int>(bad - text), 1);
      }
      const int after = i + len;
      const int j = after + SkipBlanksAndComments(text + after);
      const bool call = text[j] == '(';
      if ((len == 3 && std::memcmp(text + i, "AND", 3) == 0) || (len == 2 && std::memcmp(text + i, "OR", 2) == 0)) {
        if (!operandSeen || pending) {
          return fail("语法错误。", i, len);
        }
        ++itemCount;
        pending = true;
        i = after;
        continue;
      }
      if (len >= 16) {
        return fail(call ? "不支持此函数。" : "变量未定义。", i, len);
      }
      BuiltinFunctionRow row;
      const bool builtin = FindBuiltinFunctionText(text + i, len, &row);
      if (call) {
        if (!builtin) {
          return fail(IsDrawFunctionName(text + i, len) ? "绘图函数应单独使用，且不能有名称。" : "不支持此函数。", i, len);
        }
        if (FindVariable(text + i, len) >= 0) {
          return fail("由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。", i, len);
        }
        if (FindParam(text + i, len) >= 0) {
          return fail("由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。", i, len);
        }
        if (!operandAllowed) {
          return fail("语法错误。", i, 1);
        }
        const int n = ParseFunctionCall(text + i, nullptr, skipInstrumentCheck, wholeSeries);
        if (n == 0) {
          errorPos += i;
          return 0;
        }
        ++itemCount;
        operandSeen = true;
        pending = false;
        i += n;
        continue;
      }
      const bool self = current != nullptr && current->name[0] != '\0' &&
                        len < 16 && std::strlen(current->name) == static_cast<size_t>(len) &&
                        std::memcmp(current->name, text + i, static_cast<size_t>(len)) == 0;
      if (FindParam(text + i, len) < 0 && FindVariable(text + i, len) < 0 && !(builtin && row.minArgs == 0) && !self) {
        return fail("变量未定义。", i, len);
      }
      if (!operandAllowed) {
        return fail("语法错误。", i, 1);
      }
      ++itemCount;
      operandSeen = true;
      pending = false;
      i = after;
      continue;
    }
    if (c == '\'') {
      const char *close = std::strchr(text + i + 1, '\'');
      if (close == nullptr) {
        return fail("缺少对应的 ' 。", i, 1);
      }
      if (operandSeen) {
        return fail("语法错误。", i, 1);
      }
      ++itemCount;
      operandSeen = true;
      pending = false;
      i = static_cast<int>(close - text) + 1;
      continue;
    }
    if (IsDigitByte(c)) {
      int k = i;
      bool point = false;
      while (IsDigitByte(static_cast<unsigned char>(text[k])) || text[k] == '.') {
        if (text[k] == '.') {
          if (point) {
            return fail("语法错误，数值格式不正确。", k, 1);
          }
          point = true;
        }
        ++k;
      }
      if (k - i >= 32) {
        return fail("数值太长。", i, k - i);
      }
      if (!operandAllowed) {
        return fail("语法错误。", i, 1);
      }
      ++itemCount;
      operandSeen = true;
      pending = false;
      i = k;
      continue;
    }
    if (c == '.') {
      if (!IsDigitByte(static_cast<unsigned char>(text[i + 1]))) {
        return fail("语法错误。", i, 1);
      }
      int k = i + 1;
      while (IsDigitByte(static_cast<unsigned char>(text[k]))) {
        ++k;
      }
      if (k - i >= 32) {
        return fail("数值太长。", i, k - i);
      }
      if (operandSeen) {
        return fail(pending ? "运算符使用有误。" : "语法错误。", i, 1);
      }
      ++itemCount;
      operandSeen = true;
      pending = false;
      i = k;
      continue;
    }
    if (const int len = ComparisonLength(text + i); len > 0) {
      if (!operandSeen || pending) {
        return fail("语法错误。", i, len);
      }
      ++itemCount;
      pending = true;
      i += len;
      continue;
    }
    if (c == '+' || c == '-') {
      if (!IsUnarySign(text, text + i)) {
        if (!operandSeen || pending) {
          return fail("语法错误。", i, 1);
        }
        ++itemCount;
        pending = true;
      } else {
        if (!operandAllowed) {
          return fail("语法错误。", i, 1);
        }
        if (c == '-') {
          itemCount += 2;  // the 0 operand and the operator
          pending = true;
        }
      }
      ++i;
      continue;
    }
    if (c == '(') {
      ++depth;
      ++itemCount;
      ++i;
      continue;
    }
    if (c == ')') {
      if (depth == 0) {
        break;
      }
      --depth;
      ++i;
      continue;
    }
    if (c == '"') {
      if (!operandAllowed) {
        return fail("语法错误。", i, 1);
      }
      const int n = ParseRefother(text + i, nullptr, skipInstrumentCheck);
      if (n == 0) {
        errorPos += i;
        return 0;
      }
      ++itemCount;
      operandSeen = true;
      pending = false;
      i += n;
      continue;
    }
    return fail("错误字符。", i, 1);
  }
  if (pending) {
    return fail("表达式意外结束。", i, EndLength(text + i));
  }
  if (depth > 0) {
    return fail("括号不匹配。", i, EndLength(text + i));
  }
  if (itemCount == 0) {
    return 0;  // empty: the caller reports it
  }
  if (target == nullptr) {
    return i;
  }

  // Second pass: reverse Polish conversion.
  if (!target->Reserve(itemCount)) {
    return fail("内存不足。", 0, EndLength(text));
  }
  target->Reset();
  RpnItem *out = target->items;
  RpnItem *stack = target->items + target->capacity;
  uint32_t n = 0;
  uint32_t sp = 0;
  auto pushOperator = [&](uint8_t code) {
    const uint8_t limit = PopLimit(code);
    while (sp > 0 && stack[sp - 1].u.op != kOpMark && stack[sp - 1].u.op <= limit) {
      out[n++] = stack[--sp];
    }
    RpnItem item{};
    item.kind = kRpnOperator;
    item.u.op = code;
    stack[sp++] = item;
  };
  auto outputIndex = [&](uint8_t kind, int32_t index) {
    RpnItem item{};
    item.kind = kind;
    item.u.index = index;
    out[n++] = item;
  };
  auto outputNumber = [&](double value) {
    RpnItem item{};
    item.kind = kRpnNumber;
    item.u.number = value;
    out[n++] = item;
  };
  auto abandon = [&](const char *message, int position, int length) {
    target->Reset();
    return fail(message, position, length);
  };
  int32_t functionCount = 0;
  int32_t refotherCount = 0;
  depth = 0;
  i = 0;
  while (!IsTerminator(text[i])) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsFormulaBlank(c)) {
      i += SkipBlanksAndComments(text + i);
      continue;
    }
    if (IsUpperLetter(c) || c == '_' || c >= 0x81) {
      const int len = ScanName(text + i);
      const int after = i + len;
      const int j = after + SkipBlanksAndComments(text + after);
      if (len == 3 && std::memcmp(text + i, "AND", 3) == 0) {
        pushOperator(kOpAnd);
        i = after;
        continue;
      }
      if (len == 2 && std::memcmp(text + i, "OR", 2) == 0) {
        pushOperator(kOpOr);
        i = after;
        continue;
      }
      if (text[j] == '(') {
        CZkIndexExpressionFunction *function = new (std::nothrow) CZkIndexExpressionFunction;
        if (function == nullptr) {
          return abandon("内存不足。", i, 1);
        }
        const int k = ParseFunctionCall(text + i, function, skipInstrumentCheck, wholeSeries);
        if (k == 0) {
          delete function;
          target->Reset();
          errorPos += i;
          return 0;
        }
        target->AddFunction(function);
        outputIndex(kRpnFunction, functionCount++);
        i += k;
        continue;
      }
      BuiltinFunctionRow row;
      if (const int p = FindParam(text + i, len); p >= 0) {
        outputIndex(kRpnParameter, p);
      } else if (const int v = FindVariable(text + i, len); v >= 0) {
        outputIndex(kRpnVariable, v);
      } else if (FindBuiltinFunctionText(text + i, len, &row) && row.minArgs == 0) {
        CZkIndexExpressionFunction *function = new (std::nothrow) CZkIndexExpressionFunction;
        if (function == nullptr) {
          return abandon("内存不足。", i, 1);
        }
        function->SetName(text + i, len);
        if ((row.flags & kBuiltinWholeSeries) != 0) {
          *wholeSeries = true;
        }
        target->AddFunction(function);
        outputIndex(kRpnFunction, functionCount++);
      } else if (current != nullptr && current->name[0] != '\0' && std::strlen(current->name) == static_cast<size_t>(len) &&
                 std::memcmp(current->name, text + i, static_cast<size_t>(len)) == 0) {
        outputIndex(kRpnVariable, -1);
      } else {
        return abandon("内部错误。", i, len);
      }
      i = after;
      continue;
    }
    if (c == '\'') {
      const char *close = std::strchr(text + i + 1, '\'');
      RpnItem item{};
      item.kind = kRpnString;
      const size_t len = static_cast<size_t>(close - (text + i + 1));
      std::memcpy(item.u.text, text + i + 1, len < 7 ? len : 7);
      out[n++] = item;
      i = static_cast<int>(close - text) + 1;
      continue;
    }
    if (IsDigitByte(c) || c == '.') {
      int k = i;
      while (IsDigitByte(static_cast<unsigned char>(text[k])) || text[k] == '.') {
        ++k;
      }
      outputNumber(ParseNumberText(text + i, k - i));
      i = k;
      continue;
    }
    if (const int len = ComparisonLength(text + i); len > 0) {
      pushOperator(OperatorCode(text + i, len));
      i += len;
      continue;
    }
    if (c == '+' || c == '-') {
      if (IsUnarySign(text, text + i)) {
        if (c == '-') {
          outputNumber(0);
          pushOperator(kOpSub);
        }
      } else {
        pushOperator(c == '+' ? kOpAdd : kOpSub);
      }
      ++i;
      continue;
    }
    if (c == '(') {
      ++depth;
      RpnItem item{};
      item.kind = kRpnOperator;
      item.u.op = kOpMark;
      stack[sp++] = item;
      ++i;
      continue;
    }
    if (c == ')') {
      if (depth == 0) {
        break;  // closes no parenthesis of this expression
      }
      --depth;
      while (sp > 0) {
        const RpnItem top = stack[--sp];
        if (top.u.op == kOpMark) {
          break;
        }
        out[n++] = top;
      }
      ++i;
      continue;
    }
    if (c == '"') {
      CZkIndexRefother *refother = new (std::nothrow) CZkIndexRefother;
      if (refother == nullptr) {
        return abandon("内存不足。", i, 1);
      }
      const int k = ParseRefother(text + i, refother, skipInstrumentCheck);
      if (k == 0) {
        delete refother;
        target->Reset();
        errorPos += i;
        return 0;
      }
      target->AddRefother(refother);
      outputIndex(kRpnRefother, refotherCount++);
      i += k;
      continue;
    }
    return abandon("内部错误。", i, 1);
  }
  while (sp > 0) {
    const RpnItem top = stack[--sp];
    if (top.u.op != kOpMark) {
      out[n++] = top;
    }
  }
  target->count = n;
  return i;
}

int CZkIndex::ParseFunctionCall(const char *text, CZkIndexFunction *target, bool skipInstrumentCheck,
                                bool *wholeSeries) {
  bool dummy = false;
  if (wholeSeries == nullptr) {
    wholeSeries = &dummy;
  }
  auto fail = [this, target](const char *message, int position, int length) {
    if (target != nullptr) {
      target->ClearArguments();
    }
    SetError(message, position, length);
    return 0;
  };
  int len = 0;
  if (!(IsUpperLetter(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
    return fail("语法错误。", 0, EndLength(text));
  }
  while (IsUpperLetter(static_cast<unsigned char>(text[len])) || IsDigitByte(static_cast<unsigned char>(text[len])) ||
         text[len] == '_') {
    ++len;
  }
  int j = len + SkipBlanksAndComments(text + len);
  if (text[j] != '(') {
    return fail("语法错误。", j, EndLength(text + j));
  }
  BuiltinFunctionRow row;
  if (len > 15 || !FindBuiltinFunctionText(text, len, &row)) {
    return fail("不支持此函数。", 0, len);
  }
  if ((row.flags & kBuiltinWholeSeries) != 0) {
    *wholeSeries = true;
  }
  if (target != nullptr) {
    target->ClearArguments();
    target->SetName(text, len);
  }
  ++j;
  j += SkipBlanksAndComments(text + j);
  int argCount = 0;
  for (;;) {
    if (text[j] == ')') {
      if (argCount < row.minArgs) {
        return fail("函数缺少参数。", 0, len);
      }
      return j + 1;
    }
    CZkIndexFunctionParam *argument = nullptr;
    if (target != nullptr) {
      argument = new (std::nothrow) CZkIndexFunctionParam;
      if (argument == nullptr) {
        return fail("内存不足。", j, EndLength(text + j));
      }
    }
    errorText[0] = '\0';
    const int k = ParseExpression(text + j, argument, skipInstrumentCheck, wholeSeries);
    if (k == 0) {
      delete argument;
      if (errorText[0] == '\0') {
        return fail("语法错误。", j, EndLength(text + j));
      }
      const int32_t position = errorPos + j;
      if (target != nullptr) {
        target->ClearArguments();
      }
      errorPos = position;
      return 0;
    }
    if (argCount >= row.maxArgs) {
      delete argument;
      return fail("函数参数过多。", j, k);
    }
    if (target != nullptr) {
      target->AddArgument(argument);
    }
    ++argCount;
    j += k;
    if (text[j] == ',') {
      ++j;
      j += SkipBlanksAndComments(text + j);
      const unsigned char d = static_cast<unsigned char>(text[j]);
      if (!(IsUpperLetter(d) || IsDigitByte(d) || d == '_' || d == '+' || d == '-' || d == '(' || d == '.' ||
            IsDoubleByteAt(text + j))) {
        return fail("语法错误。", j, EndLength(text + j));
      }
      continue;
    }
    if (text[j] != ')') {
      return fail("语法错误。", j, EndLength(text + j));
    }
  }
}

int CZkIndex::ParseRefother(const char *text, CZkIndexRefother *target, bool skipInstrumentCheck) {
  auto fail = [this](const char *message, int position, int length) {
    SetError(message, position, length);
    return 0;
  };
  const char *close = std::strchr(text + 1, '"');
  if (close == nullptr) {
    return fail("语法错误，无与之匹配的 \" 。", 0, 1);
  }
  const char *dollar = static_cast<const char *>(std::memchr(text + 1, '$', static_cast<size_t>(close - text - 1)));
  if (dollar == nullptr) {
    return fail("语法错误，目前仅支持跨品种数据调用。", 0, 1);
  }
  const int dollarPos = static_cast<int>(dollar - text);
  int codeStart = 1;
  if (IsFormulaBlank(static_cast<unsigned char>(text[1]))) {
    codeStart += SkipBlanksAndComments(text + 1);
    if (codeStart > dollarPos) {
      codeStart = dollarPos;
    }
  }
  const int codeLen = static_cast<int>(SkipBackBlanksAndComments(text + codeStart, dollar) - (text + codeStart));
  if (codeLen <= 0) {
    return fail("语法错误，请指定需要引用数据的品种代码。", dollarPos, 1);
  }
  const char *codeText = text + codeStart;
  bool exchangeCode = false;
  uint8_t market = kNoMarket;
  if (codeLen > 6) {
    bool ok = codeLen == 8 && (codeText[0] == 'S' || codeText[0] == 's') &&
              (codeText[1] == 'H' || codeText[1] == 'h' || codeText[1] == 'Z' || codeText[1] == 'z');
    for (int k = 2; ok && k < 8; ++k) {
      ok = IsDigitByte(static_cast<unsigned char>(codeText[k]));
    }
    if (!ok) {
      return fail("语法错误，品种代码太长。", codeStart, codeLen);
    }
    exchangeCode = true;
    market = (codeText[1] == 'H' || codeText[1] == 'h') ? 0 : 1;
  }
  char code[32] = {};
  const char *from = exchangeCode ? codeText + 2 : codeText;
  const int len = exchangeCode ? 6 : codeLen;
  for (int k = 0; k < len; ++k) {
    const char ch = from[k];
    code[k] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  if (!skipInstrumentCheck) {
    uint8_t where = exchangeCode ? market : 0;
    if (FindInstrumentByCodeEx(code, where, !exchangeCode) == nullptr) {
      return fail("错误，指定的品种不存在。", codeStart, codeLen);
    }
  }
  int fieldStart = dollarPos + 1;
  const int closePos = static_cast<int>(close - text);
  if (IsFormulaBlank(static_cast<unsigned char>(text[fieldStart]))) {
    fieldStart += SkipBlanksAndComments(text + fieldStart);
    if (fieldStart > closePos) {
      fieldStart = closePos;
    }
  }
  const int fieldLen = static_cast<int>(SkipBackBlanksAndComments(text + fieldStart, close) - (text + fieldStart));
  if (fieldLen <= 0) {
    return fail("语法错误，请指定需要引用的数据类型。", dollarPos, 1);
  }
  BuiltinFunctionRow row;
  if (!FindBuiltinFunctionText(text + fieldStart, fieldLen, &row)) {
    return fail("语法错误，指定的数据类型不存在。", fieldStart, fieldLen);
  }
  if (row.maxArgs != 0) {
    return fail("语法错误，数据类型不可引用。", fieldStart, fieldLen);
  }
  if (target != nullptr) {
    target->market = exchangeCode ? market : kNoMarket;
    std::memcpy(target->code, code, sizeof code);
    target->implementation = row.implementation;
  }
  return closePos + 1;
}

// The expression compiler: a checking and counting pass over the text, then,
// with a target, the conversion into reverse Polish items (shunting-yard).
#include <cstdlib>
#include <cstring>
#include <new>

#include "formula/compiler/ExpressionCheck.h"
#include "formula/compiler/ExpressionConversion.h"
#include "formula/compiler/ExpressionTokens.h"
#include "formula/compiler/FormulaText.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"
#include "market/store/MarketLookup.h"

// ExpressionCheck validates the text and measures it. Only when a target is given does
// ExpressionConversion build the reverse Polish items, sized by the item count from the check. A
// null target gives validation and length only. Returns the bytes consumed, or 0 on error.
int CZkIndex::ParseExpression(const char *text, CZkIndexExpression *target, bool skipInstrumentCheck,
                              bool *wholeSeries) {
  // wholeSeries is optional; a local takes the flag when the caller passes null.
  bool dummy = false;
  if (wholeSeries == nullptr) {
    wholeSeries = &dummy;
  }
  ExpressionCheck check(*this, text, skipInstrumentCheck, wholeSeries);
  const int length = check.Run();
  if (length == 0 || target == nullptr) {
    return length;
  }
  ExpressionConversion conversion(*this, text, target, skipInstrumentCheck, wholeSeries);
  return conversion.Run(check.ItemCount());
}

// Reads "NAME(arg, ...)" for a built-in function and checks the argument count against the row's
// minArgs and maxArgs; with a target it also builds the arguments there. "MA(C,5)" reads two
// arguments and returns 7, the offset just past ')'.
int CZkIndex::ParseFunctionCall(const char *text, CZkIndexFunction *target, bool skipInstrumentCheck,
                                bool *wholeSeries) {
  bool dummy = false;
  if (wholeSeries == nullptr) {
    wholeSeries = &dummy;
  }
  // Every failure clears the target's arguments, so no partial list is left behind.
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
  // Names longer than 15 bytes are refused without a lookup.
  if (len > 15 || !FindBuiltinFunctionText(text, len, &row)) {
    return fail("不支持此函数。", 0, len);
  }
  if ((row.flags & kBuiltinWholeSeries) != 0) {
    *wholeSeries = true;
  }
  if (target != nullptr) {
    target->ClearArguments();
    target->SetName(text, len);
    BindBuiltin(target);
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
    // Without a target, each argument is only checked, since ParseExpression skips conversion when
    // given a null target.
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
      // The nested position is shifted by j and saved before ClearArguments runs, then written
      // back.
      const int32_t position = errorPos + j;
      if (target != nullptr) {
        target->ClearArguments();
      }
      errorPos = position;
      return 0;
    }
    // The count is tested after the extra argument is parsed, so the error highlight covers that
    // whole argument.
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
      // After a comma, the next byte must be able to start an operand: a letter, digit,
      // underscore, sign, '(', '.' or a double-byte character.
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

// Reads a quoted "CODE$FIELD" reference, with text starting at the opening quote, and returns the
// offset just past the closing quote. With a target, it stores the market, the upper-cased code
// and the field's implementation.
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
  // Codes longer than six bytes are accepted only as eight-byte exchange codes: SH or SZ in either
  // case, then six digits, with market 0 for SH and 1 for SZ. "sz123456" gives market 1 and code
  // "123456".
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
  // With skipInstrumentCheck set, the formula compiles even when the instrument cannot be found.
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
  // Only data types that take no arguments can be referenced.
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

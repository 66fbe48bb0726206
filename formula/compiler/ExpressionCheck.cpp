/*
 * Checks the text of one expression without building anything, as the first of two passes. Token
 * looks at the first byte and hands the token to a handler. Each handler tests its position
 * against two flags: operandSeen_ (an operand has been read) and pending_ (an operator still needs
 * its right operand). It then counts the reverse Polish items the token will become. Function
 * calls and "\"" references go to the indicator's own parsers, and only the bytes they consume are
 * used. Run is called once on a fresh object. ItemCount is then passed to the second pass to size
 * its items.
 */
#include "formula/compiler/ExpressionCheck.h"

#include <cstring>

#include "formula/compiler/ExpressionTokens.h"
#include "formula/compiler/FormulaText.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"

int ExpressionCheck::Run() {
  // A "," or ";" ends the expression, as does the end of the text. A ")" that closes none of this
  // expression's parentheses also ends it, through Step::kEnd.
  while (!IsExpressionEnd(text_[i_])) {
    const Step step = Token();
    if (step == Step::kFailed) {
      return 0;
    }
    if (step == Step::kEnd) {
      break;
    }
  }
  return Finish();
}

ExpressionCheck::Step ExpressionCheck::Token() {
  const unsigned char c = static_cast<unsigned char>(text_[i_]);
  if (IsFormulaBlank(c)) {
    i_ += SkipBlanksAndComments(text_ + i_);
    return Step::kNext;
  }
  // Any lead byte in 0x81-0xFE is sent to Name, so that ScanName can report a lead byte whose
  // trail byte is invalid.
  if (IsUpperLetter(c) || c == '_' || (c >= 0x81 && c <= 0xFE)) {
    return Name();
  }
  if (c == '\'') {
    return String();
  }
  if (IsDigitByte(c)) {
    return Number();
  }
  if (c == '.') {
    return Fraction();
  }
  if (const int len = ComparisonLength(text_ + i_); len > 0) {
    return Comparison(len);
  }
  if (c == '+' || c == '-') {
    return Sign(static_cast<char>(c));
  }
  if (c == '(') {
    // A "(" counts as an item because the second pass puts a mark item on its operator stack for
    // it.
    ++depth_;
    ++itemCount_;
    ++i_;
    return Step::kNext;
  }
  if (c == ')') {
    return Close();
  }
  if (c == '"') {
    return Refother();
  }
  return Fail("错误字符。", i_, 1);
}

ExpressionCheck::Step ExpressionCheck::Name() {
  const char *bad = nullptr;
  const int len = ScanName(text_ + i_, &bad);
  if (bad != nullptr) {
    return Fail("错误字符。", static_cast<int>(bad - text_), 1);
  }
  const int after = i_ + len;
  const int j = after + SkipBlanksAndComments(text_ + after);
  // A name is a call when the next byte after blanks and comments is "(". For example, "MA {x}
  // (C,5)" is a call to MA.
  const bool call = text_[j] == '(';
  // AND and OR are tested before the length and built-in checks, so they are operators even where
  // a variable of that name might exist.
  if ((len == 3 && std::memcmp(text_ + i_, "AND", 3) == 0) || (len == 2 && std::memcmp(text_ + i_, "OR", 2) == 0)) {
    return LogicalOperator(len, after);
  }
  // Names of 16 bytes or more cannot match any stored parameter or variable name. They are
  // rejected here with the message that fits a call or a bare name.
  if (len >= 16) {
    return Fail(call ? "不支持此函数。" : "变量未定义。", i_, len);
  }
  BuiltinFunctionRow row;
  const bool builtin = FindBuiltinFunctionText(text_ + i_, len, &row);
  if (call) {
    return Call(len, builtin);
  }
  return NameOperand(len, after, builtin && row.minArgs == 0);
}

ExpressionCheck::Step ExpressionCheck::LogicalOperator(int len, int after) {
  if (!operandSeen_ || pending_) {
    return Fail("语法错误。", i_, len);
  }
  ++itemCount_;
  pending_ = true;
  i_ = after;
  return Step::kNext;
}

ExpressionCheck::Step ExpressionCheck::Call(int len, bool builtin) {
  const char *name = text_ + i_;
  // A drawing keyword written inside an expression gets its own message, separate from that for an
  // unknown function.
  if (!builtin) {
    return Fail(IsDrawFunctionName(name, len) ? "绘图函数应单独使用，且不能有名称。" : "不支持此函数。", i_, len);
  }
  // A built-in is rejected when a variable or parameter has the same name, because the second pass
  // would resolve a bare name to the variable or parameter first.
  if (index_.FindVariable(name, len) >= 0) {
    return Fail("由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。", i_, len);
  }
  if (index_.FindParam(name, len) >= 0) {
    return Fail("由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。", i_, len);
  }
  if (!OperandAllowed()) {
    return Fail("语法错误。", i_, 1);
  }
  // A null target makes ParseFunctionCall only check the call and return its length in bytes, with
  // 0 on failure.
  return Nested(index_.ParseFunctionCall(name, nullptr, skipInstrumentCheck_, wholeSeries_));
}

bool ExpressionCheck::NamesCurrentVariable(int len) const {
  const CZkIndexVariable *current = index_.current;
  // The name of the variable being defined, index_.current, is accepted here, compared byte for
  // byte against the stored name. NameOperand uses this as its last lookup, after the parameters,
  // the variables and the zero-argument built-ins.
  return current != nullptr && current->name[0] != '\0' && len < 16 &&
         std::strlen(current->name) == static_cast<size_t>(len) &&
         std::memcmp(current->name, text_ + i_, static_cast<size_t>(len)) == 0;
}

ExpressionCheck::Step ExpressionCheck::NameOperand(int len, int after, bool zeroArgumentBuiltin) {
  const char *name = text_ + i_;
  if (index_.FindParam(name, len) < 0 && index_.FindVariable(name, len) < 0 && !zeroArgumentBuiltin &&
      !NamesCurrentVariable(len)) {
    return Fail("变量未定义。", i_, len);
  }
  if (!OperandAllowed()) {
    return Fail("语法错误。", i_, 1);
  }
  return Operand(after);
}

ExpressionCheck::Step ExpressionCheck::String() {
  // A string runs to the next quote. It is counted as an operand only while no operand has been
  // read yet.
  const char *close = std::strchr(text_ + i_ + 1, '\'');
  if (close == nullptr) {
    return Fail("缺少对应的 ' 。", i_, 1);
  }
  if (operandSeen_) {
    return Fail("语法错误。", i_, 1);
  }
  return Operand(static_cast<int>(close - text_) + 1);
}

ExpressionCheck::Step ExpressionCheck::Number() {
  int k = i_;
  bool point = false;
  // Digits and points are scanned together so that a second point fails at its own position. For
  // example, "1.2.3" fails at the second ".".
  while (IsDigitByte(static_cast<unsigned char>(text_[k])) || text_[k] == '.') {
    if (text_[k] == '.') {
      if (point) {
        return Fail("语法错误，数值格式不正确。", k, 1);
      }
      point = true;
    }
    ++k;
  }
  // A limit of 32 bytes or more matches IsNumberText, which accepts at most 31 bytes, so the
  // second pass never parses a number that was too long.
  if (k - i_ >= 32) {
    return Fail("数值太长。", i_, k - i_);
  }
  if (!OperandAllowed()) {
    return Fail("语法错误。", i_, 1);
  }
  return Operand(k);
}

ExpressionCheck::Step ExpressionCheck::Fraction() {
  if (!IsDigitByte(static_cast<unsigned char>(text_[i_ + 1]))) {
    return Fail("语法错误。", i_, 1);
  }
  int k = i_ + 1;
  while (IsDigitByte(static_cast<unsigned char>(text_[k]))) {
    ++k;
  }
  if (k - i_ >= 32) {
    return Fail("数值太长。", i_, k - i_);
  }
  if (operandSeen_) {
    return Fail(pending_ ? "运算符使用有误。" : "语法错误。", i_, 1);
  }
  return Operand(k);
}

ExpressionCheck::Step ExpressionCheck::Comparison(int len) {
  if (!operandSeen_ || pending_) {
    return Fail("语法错误。", i_, len);
  }
  ++itemCount_;
  pending_ = true;
  i_ += len;
  return Step::kNext;
}

ExpressionCheck::Step ExpressionCheck::Sign(char c) {
  // A binary sign needs an operand before it and no operator still waiting. A unary sign needs a
  // place where an operand may stand.
  if (!IsUnarySign(text_, text_ + i_)) {
    if (!operandSeen_ || pending_) {
      return Fail("语法错误。", i_, 1);
    }
    ++itemCount_;
    pending_ = true;
  } else {
    if (!OperandAllowed()) {
      return Fail("语法错误。", i_, 1);
    }
    if (c == '-') {
      // A unary minus becomes "0 X -" in the second pass. pending_ then makes the next token an
      // operand. A unary plus adds no items.
      itemCount_ += 2;  // the 0 operand and the operator
      pending_ = true;
    }
  }
  ++i_;
  return Step::kNext;
}

ExpressionCheck::Step ExpressionCheck::Close() {
  if (depth_ == 0) {
    // The ")" is not consumed, so i_ stays on it and the caller, such as a function-call parser,
    // can see it.
    return Step::kEnd;  // closes no parenthesis of this expression
  }
  --depth_;
  ++i_;
  return Step::kNext;
}

ExpressionCheck::Step ExpressionCheck::Refother() {
  if (!OperandAllowed()) {
    return Fail("语法错误。", i_, 1);
  }
  return Nested(index_.ParseRefother(text_ + i_, nullptr, skipInstrumentCheck_));
}

int ExpressionCheck::Finish() {
  if (pending_) {
    // The fault mark covers one byte at the stop position, or none when the text has ended there.
    Fail("表达式意外结束。", i_, EndLength(text_ + i_));
    return 0;
  }
  if (depth_ > 0) {
    Fail("括号不匹配。", i_, EndLength(text_ + i_));
    return 0;
  }
  if (itemCount_ == 0) {
    return 0;  // empty: the caller reports it
  }
  // i_ counts from the start of this expression. For example, "C>O,1" returns 3, with i_ on the
  // ",".
  return i_;
}

ExpressionCheck::Step ExpressionCheck::Operand(int next) {
  ++itemCount_;
  operandSeen_ = true;
  pending_ = false;
  i_ = next;
  return Step::kNext;
}

ExpressionCheck::Step ExpressionCheck::Nested(int n) {
  if (n == 0) {
    // The nested parser recorded its fault position relative to its own start. Adding i_ makes
    // that position relative to this expression.
    index_.errorPos += i_;
    return Step::kFailed;
  }
  return Operand(i_ + n);
}

ExpressionCheck::Step ExpressionCheck::Fail(const char *message, int position, int length) {
  index_.SetError(message, position, length);
  return Step::kFailed;
}

/*
 * Converts one expression that has already passed ExpressionCheck into reverse Polish items, as
 * the second pass. out_ fills the target's items from the front. stack_ starts after the reserved
 * capacity and holds operators and "(" marks until precedence or a ")" moves them to out_. Calls
 * and references are compiled into heap objects that the target receives, and the items refer to
 * them by running counters. On any failure the target is reset and the fault is recorded in the
 * indicator.
 */
#include "formula/compiler/ExpressionConversion.h"

#include <cstring>
#include <new>

#include "formula/compiler/ExpressionTokens.h"
#include "formula/compiler/FormulaText.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/functions/BuiltinTable.h"

int ExpressionConversion::Run(uint32_t itemCount) {
  // itemCount comes from ExpressionCheck::ItemCount and covers the output items and the "(" marks.
  // Reserve must succeed before anything is written.
  if (!target_->Reserve(itemCount)) {
    index_.SetError("内存不足。", 0, EndLength(text_));
    return 0;
  }
  target_->Reset();
  out_ = target_->items;
  stack_ = target_->items + target_->capacity;
  // The loop also stops when a ")" closes none of this expression's parentheses. That ")" is left
  // unconsumed for the enclosing parser.
  while (!IsExpressionEnd(text_[i_]) && !ended_) {
    if (!Token()) {
      return 0;
    }
  }
  // Operators still on the stack go to the output after the last operand. For example, "A+B" gives
  // "A B +".
  Flush();
  target_->count = n_;
  return i_;
}

bool ExpressionConversion::Token() {
  const unsigned char c = static_cast<unsigned char>(text_[i_]);
  if (IsFormulaBlank(c)) {
    i_ += SkipBlanksAndComments(text_ + i_);
    return true;
  }
  // The first pass already rejected bad lead bytes and misplaced tokens, so each handler here
  // assumes well-formed input.
  if (IsUpperLetter(c) || c == '_' || c >= 0x81) {
    return Name();
  }
  if (c == '\'') {
    String();
    return true;
  }
  if (IsDigitByte(c) || c == '.') {
    Number();
    return true;
  }
  if (const int len = ComparisonLength(text_ + i_); len > 0) {
    PushOperator(OperatorCode(text_ + i_, len));
    i_ += len;
    return true;
  }
  if (c == '+' || c == '-') {
    Sign(static_cast<char>(c));
    return true;
  }
  if (c == '(') {
    Open();
    return true;
  }
  if (c == ')') {
    ended_ = !Close();
    return true;
  }
  if (c == '"') {
    return Refother();
  }
  return Abandon("内部错误。", i_, 1);
}

bool ExpressionConversion::Name() {
  const int len = ScanName(text_ + i_);
  const int after = i_ + len;
  const int j = after + SkipBlanksAndComments(text_ + after);
  if (len == 3 && std::memcmp(text_ + i_, "AND", 3) == 0) {
    PushOperator(kOpAnd);
    i_ = after;
    return true;
  }
  if (len == 2 && std::memcmp(text_ + i_, "OR", 2) == 0) {
    PushOperator(kOpOr);
    i_ = after;
    return true;
  }
  if (text_[j] == '(') {
    return Call();
  }
  if (!NameOperand(len)) {
    return false;
  }
  i_ = after;
  return true;
}

bool ExpressionConversion::Call() {
  // The function object is deleted if parsing fails. On success the target takes it, and the item
  // holds its position in the order of calls added.
  CZkIndexExpressionFunction *function = new (std::nothrow) CZkIndexExpressionFunction;
  if (function == nullptr) {
    return Abandon("内存不足。", i_, 1);
  }
  const int k = index_.ParseFunctionCall(text_ + i_, function, skipInstrumentCheck_, wholeSeries_);
  if (k == 0) {
    delete function;
    return NestedFailed();
  }
  target_->AddFunction(function);
  OutputIndex(kRpnFunction, functionCount_++);
  i_ += k;
  return true;
}

bool ExpressionConversion::NameOperand(int len) {
  const char *name = text_ + i_;
  // Lookup order decides what a shared name means: a parameter first, then a variable, then a
  // zero-argument built-in, then the variable being defined, which gets index -1.
  if (const int p = index_.FindParam(name, len); p >= 0) {
    OutputIndex(kRpnParameter, p);
    return true;
  }
  if (const int v = index_.FindVariable(name, len); v >= 0) {
    OutputIndex(kRpnVariable, v);
    return true;
  }
  BuiltinFunctionRow row;
  if (FindBuiltinFunctionText(name, len, &row) && row.minArgs == 0) {
    return ZeroArgumentCall(len, (row.flags & kBuiltinWholeSeries) != 0);
  }
  if (NamesCurrentVariable(len)) {
    OutputIndex(kRpnVariable, -1);
    return true;
  }
  return Abandon("内部错误。", i_, len);
}

// A built-in without arguments written as a bare name (CLOSE, BARPOS, ...).
bool ExpressionConversion::ZeroArgumentCall(int len, bool wholeSeries) {
  CZkIndexExpressionFunction *function = new (std::nothrow) CZkIndexExpressionFunction;
  if (function == nullptr) {
    return Abandon("内存不足。", i_, 1);
  }
  function->SetName(text_ + i_, len);
  BindBuiltin(function);
  // A built-in whose table row is flagged as whole-series sets the caller's flag. This flag is
  // never cleared here.
  if (wholeSeries) {
    *wholeSeries_ = true;
  }
  target_->AddFunction(function);
  OutputIndex(kRpnFunction, functionCount_++);
  return true;
}

bool ExpressionConversion::NamesCurrentVariable(int len) const {
  const CZkIndexVariable *current = index_.current;
  return current != nullptr && current->name[0] != '\0' && std::strlen(current->name) == static_cast<size_t>(len) &&
         std::memcmp(current->name, text_ + i_, static_cast<size_t>(len)) == 0;
}

void ExpressionConversion::String() {
  // The first pass guarantees that the closing quote exists. At most 7 bytes of the string are
  // kept in the zeroed item.
  const char *close = std::strchr(text_ + i_ + 1, '\'');
  RpnItem item{};
  item.kind = kRpnString;
  const size_t len = static_cast<size_t>(close - (text_ + i_ + 1));
  std::memcpy(item.u.text, text_ + i_ + 1, len < 7 ? len : 7);
  out_[n_++] = item;
  i_ = static_cast<int>(close - text_) + 1;
}

void ExpressionConversion::Number() {
  int k = i_;
  while (IsDigitByte(static_cast<unsigned char>(text_[k])) || text_[k] == '.') {
    ++k;
  }
  // ParseNumberText reads ".5" as 0.5.
  OutputNumber(ParseNumberText(text_ + i_, k - i_));
  i_ = k;
}

void ExpressionConversion::Sign(char c) {
  if (IsUnarySign(text_, text_ + i_)) {
    if (c == '-') {
      // A unary minus becomes a zero and a subtraction. For example, "-B+C" gives "0 B - C +",
      // because the "+" pops the "-" of equal rank. A unary plus emits nothing.
      OutputNumber(0);
      PushOperator(kOpSub);
    }
  } else {
    PushOperator(c == '+' ? kOpAdd : kOpSub);
  }
  ++i_;
}

void ExpressionConversion::Open() {
  ++depth_;
  RpnItem item{};
  item.kind = kRpnOperator;
  item.u.op = kOpMark;
  // The mark stops PushOperator from popping past it, and Close stops at it.
  stack_[sp_++] = item;
  ++i_;
}

bool ExpressionConversion::Close() {
  if (depth_ == 0) {
    // This ")" belongs to an enclosing parser. It is not consumed, and Token sets ended_ from the
    // result.
    return false;
  }
  --depth_;
  while (sp_ > 0) {
    const RpnItem top = stack_[--sp_];
    if (top.u.op == kOpMark) {
      break;
    }
    // The mark itself is dropped and never reaches the output.
    out_[n_++] = top;
  }
  ++i_;
  return true;
}

bool ExpressionConversion::Refother() {
  CZkIndexRefother *refother = new (std::nothrow) CZkIndexRefother;
  if (refother == nullptr) {
    return Abandon("内存不足。", i_, 1);
  }
  const int k = index_.ParseRefother(text_ + i_, refother, skipInstrumentCheck_);
  if (k == 0) {
    delete refother;
    return NestedFailed();
  }
  target_->AddRefother(refother);
  OutputIndex(kRpnRefother, refotherCount_++);
  i_ += k;
  return true;
}

void ExpressionConversion::Flush() {
  while (sp_ > 0) {
    const RpnItem top = stack_[--sp_];
    if (top.u.op != kOpMark) {
      out_[n_++] = top;
    }
  }
}

void ExpressionConversion::PushOperator(uint8_t code) {
  const uint8_t limit = PopLimit(code);
  // Stacked operators whose code is at or below the pop limit bind at least as tightly, so they go
  // out first. Popping at equal rank makes operators left-associative. For example, "A*B+C" gives
  // "A B * C +".
  while (sp_ > 0 && stack_[sp_ - 1].u.op != kOpMark && stack_[sp_ - 1].u.op <= limit) {
    out_[n_++] = stack_[--sp_];
  }
  RpnItem item{};
  item.kind = kRpnOperator;
  item.u.op = code;
  stack_[sp_++] = item;
}

void ExpressionConversion::OutputIndex(uint8_t kind, int32_t index) {
  RpnItem item{};
  item.kind = kind;
  item.u.index = index;
  out_[n_++] = item;
}

void ExpressionConversion::OutputNumber(double value) {
  RpnItem item{};
  item.kind = kRpnNumber;
  item.u.number = value;
  out_[n_++] = item;
}

bool ExpressionConversion::Abandon(const char *message, int position, int length) {
  // Reset removes the items and the objects added so far, so no partial expression is left behind.
  target_->Reset();
  index_.SetError(message, position, length);
  return false;
}

bool ExpressionConversion::NestedFailed() {
  target_->Reset();
  // The nested parser's position is relative to its start. Adding i_ makes it relative to this
  // expression.
  index_.errorPos += i_;
  return false;
}

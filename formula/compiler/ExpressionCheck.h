// The first pass of the expression compiler: checks the text of one
// expression token by token and counts the reverse Polish items it compiles
// to, recording the first fault in the indicator.
#pragma once

#include <cstdint>

class CZkIndex;

class ExpressionCheck {
 public:
  ExpressionCheck(CZkIndex &index, const char *text, bool skipInstrumentCheck, bool *wholeSeries)
      : index_(index), text_(text), skipInstrumentCheck_(skipInstrumentCheck), wholeSeries_(wholeSeries) {}

  // Bytes of the expression; 0 when it is faulty (the message recorded) or
  // empty (nothing recorded: the caller reports it).
  int Run();
  // Items of the expression after Run.
  uint32_t ItemCount() const { return itemCount_; }

 private:
  enum class Step { kNext, kEnd, kFailed };

  Step Token();
  Step Name();
  Step LogicalOperator(int len, int after);
  Step Call(int len, bool builtin);
  Step NameOperand(int len, int after, bool zeroArgumentBuiltin);
  Step String();
  Step Number();
  Step Fraction();
  Step Comparison(int len);
  Step Sign(char c);
  Step Close();
  Step Refother();
  // After the last token.
  int Finish();

  // One more operand, the scan going on at next.
  Step Operand(int next);
  // A call or reference whose own parser took n bytes (0: it failed and
  // recorded its fault relative to its start).
  Step Nested(int n);
  Step Fail(const char *message, int position, int length);
  bool OperandAllowed() const { return !operandSeen_ || pending_; }
  bool NamesCurrentVariable(int len) const;

  CZkIndex &index_;
  const char *text_;
  bool skipInstrumentCheck_;
  bool *wholeSeries_;
  int i_ = 0;
  int depth_ = 0;
  uint32_t itemCount_ = 0;
  bool operandSeen_ = false;
  bool pending_ = false;  // an operator waits for its right operand
};

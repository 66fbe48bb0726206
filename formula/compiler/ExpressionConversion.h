// The second pass of the expression compiler: converts the text of one
// expression, checked by the first pass, into reverse Polish items with an
// operator stack in the work half of the target's items block
// (shunting-yard), compiling its calls and cross-instrument references.
#pragma once

#include <cstdint>

#include "formula/eval/ZkIndexExpression.h"

class CZkIndex;

class ExpressionConversion {
 public:
  ExpressionConversion(CZkIndex &index, const char *text, CZkIndexExpression *target, bool skipInstrumentCheck,
                       bool *wholeSeries)
      : index_(index),
        text_(text),
        target_(target),
        skipInstrumentCheck_(skipInstrumentCheck),
        wholeSeries_(wholeSeries) {}

  // Converts an expression of itemCount items; bytes of the expression, 0
  // with the fault recorded in the indicator and the target emptied.
  int Run(uint32_t itemCount);

 private:
  // false: the conversion failed (recorded).
  bool Token();
  bool Name();
  bool Call();
  bool NameOperand(int len);
  bool ZeroArgumentCall(int len, bool wholeSeries);
  void String();
  void Number();
  void Sign(char c);
  void Open();
  // false when the parenthesis closes none of this expression: the end.
  bool Close();
  bool Refother();
  // Every stacked operator to the output.
  void Flush();

  void PushOperator(uint8_t code);
  void OutputIndex(uint8_t kind, int32_t index);
  void OutputNumber(double value);
  bool NamesCurrentVariable(int len) const;
  // Empties the target and records the fault.
  bool Abandon(const char *message, int position, int length);
  // A call or reference whose own parser failed, its fault recorded relative
  // to its start.
  bool NestedFailed();

  CZkIndex &index_;
  const char *text_;
  CZkIndexExpression *target_;
  bool skipInstrumentCheck_;
  bool *wholeSeries_;
  RpnItem *out_ = nullptr;
  RpnItem *stack_ = nullptr;
  uint32_t n_ = 0;
  uint32_t sp_ = 0;
  int32_t functionCount_ = 0;
  int32_t refotherCount_ = 0;
  int i_ = 0;
  int depth_ = 0;
  bool ended_ = false;  // a parenthesis closed none of this expression
};

// Stateless calculators on market data, reached through the process-wide
// registry CalcCenter by kind: 0 CommonCalculator, 1 OptionsCalculator, 2
// ArbitrageCalculator. The base holds the small helpers every caller shares:
// the no-number marker of quote fields, text splitting, last prices and the
// letter prefix of a code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "market/store/STKPTR.h"

class CommonCalculator {
 public:
  CommonCalculator();
  virtual ~CommonCalculator();
  CommonCalculator(const CommonCalculator &) = delete;
  CommonCalculator &operator=(const CommonCalculator &) = delete;

  // The value unchanged, or 0 when it is the no-number marker 0x80000000.
  int32_t ValidValue(int32_t value) const;
  // Splits text at any delimiter character, honouring quotes; see
  // core/base/SplitString.h. False when a quote is left open.
  bool SplitString(const char *text, const char *delimiters, std::vector<std::string> &tokens) const;
  // Last price of the instrument in units of its price divisor; its
  // reference price when there is no last price; 0 when the handle names no
  // instrument. A field holding the no-number marker counts as 0.
  int32_t GetLastPrice(STKPTR instrument) const;
  // GetLastPrice of the instrument the record describes; 0 for null.
  int32_t GetLastPriceOf(const StkNameRecord *record) const;
  // The leading ASCII letters of code into prefix (emptied first). False only
  // for a null or empty code.
  bool GetLetterPrefix(const char *code, std::string &prefix) const;

  // The marker quote and trading fields hold when they carry no number.
  const int32_t invalidValue;
};

// Kind 2: kept by the main window for its order panel; no operations of its
// own.
class ArbitrageCalculator : public CommonCalculator {
 public:
  ArbitrageCalculator() = default;
  ~ArbitrageCalculator() override;
};

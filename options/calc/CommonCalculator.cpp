#include "options/calc/CommonCalculator.h"

#include "core/base/SplitString.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/calc/LastPrice.h"
#include "options/datacenter/OptionCodes.h"

CommonCalculator::CommonCalculator() : invalidValue(kInvalidValue) {}

CommonCalculator::~CommonCalculator() = default;

ArbitrageCalculator::~ArbitrageCalculator() = default;

int32_t CommonCalculator::ValidValue(int32_t value) const { return ::ValidValue(value); }

bool CommonCalculator::SplitString(const char *text, const char *delimiters,
                                   std::vector<std::string> &tokens) const {
  return ::SplitString(text, delimiters, tokens);
}

int32_t CommonCalculator::GetLastPrice(STKPTR instrument) const { return calcprice::LastPrice(instrument); }

int32_t CommonCalculator::GetLastPriceOf(const StkNameRecord *record) const {
  if (record == nullptr) {
    return 0;
  }
  STKPTR handle;
  handle.market = record->market;
  handle.kind = record->kindIndex;
  handle.index = record->index;
  return GetLastPrice(handle);
}

bool CommonCalculator::GetLetterPrefix(const char *code, std::string &prefix) const {
  return optioncodes::GetLetterPrefix(code, prefix);
}

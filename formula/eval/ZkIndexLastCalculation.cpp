#include "formula/eval/ZkIndexLastCalculation.h"

#include <cstring>

namespace {

void CopyCode(char (&to)[32], const char *code) {
  std::memset(to, 0, sizeof to);
  for (size_t i = 0; code != nullptr && i < sizeof to && code[i] != '\0'; ++i) {
    to[i] = code[i];
  }
}

bool SameBar(const KLineRecord &a, const KLineRecord &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void ZkIndexLastCalculation::Remember(const Inputs &inputs) {
  complete_ = inputs.record != nullptr && inputs.bars != nullptr && inputs.count > 0;
  if (!complete_) {
    return;
  }
  CopyCode(code_, inputs.code);
  seriesType_ = inputs.seriesType;
  period_ = inputs.period;
  record_ = inputs.record;
  priceDivisor_ = inputs.record->priceDivisor;
  std::memcpy(params_, inputs.params, sizeof params_);
  count_ = inputs.count;
  first_ = inputs.bars[0];
  kept_ = inputs.count >= 3 ? inputs.bars[inputs.count - 3] : KLineRecord{};
}

bool ZkIndexLastCalculation::SameSetting(const Inputs &inputs) const {
  char code[32];
  CopyCode(code, inputs.code);
  return std::memcmp(code, code_, sizeof code) == 0 && inputs.seriesType == seriesType_ &&
         inputs.period == period_ && inputs.record == record_ && inputs.record->priceDivisor == priceDivisor_ &&
         std::memcmp(inputs.params, params_, sizeof params_) == 0;
}

bool ZkIndexLastCalculation::Continues(const Inputs &inputs, uint32_t start) const {
  if (start == 0) {
    return true;  // nothing is kept
  }
  if (!complete_ || inputs.record == nullptr || inputs.bars == nullptr || start > inputs.count ||
      !SameSetting(inputs) || !SameBar(inputs.bars[0], first_)) {
    return false;
  }
  // An update starts two bars before the last count and keeps the bars
  // before.
  return start + 2 == count_ && SameBar(inputs.bars[start - 1], kept_);
}

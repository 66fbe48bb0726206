#include "formula/eval/ZkIndexLastCalculation.h"

#include <cstring>

namespace {

void CopyCode(char (&to)[32], const char *code) {
  std::memset(to, 0, sizeof to);
  for (size_t i = 0; code != nullptr && i < sizeof to && code[i] != '\0'; ++i) {
    to[i] = code[i];
  }
}

// Whether code, cut at 32 bytes, is the one CopyCode kept.
bool SameCode(const char *code, const char (&kept)[32]) {
  for (size_t i = 0; i < sizeof kept; ++i) {
    const char c = code != nullptr ? code[i] : '\0';
    if (c != kept[i]) {
      return false;
    }
    if (c == '\0') {
      return true;  // the rest of kept is zero-filled
    }
  }
  return true;
}

// Whether the values are the same to the bit, a word at a time (the
// caller has just written them one by one).
bool SameValues(const double *a, const double *b, int n) {
  uint64_t differ = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    differ |= x ^ y;
  }
  return differ == 0;
}

}  // namespace

void ZkIndexLastCalculation::Remember(const Inputs &inputs, bool continued) {
  complete_ = inputs.record != nullptr && inputs.bars != nullptr && inputs.count > 0;
  if (!complete_) {
    return;
  }
  if (continued) {
    count_ = inputs.count;
    kept_ = inputs.count >= 3 ? inputs.bars[inputs.count - 3] : KLineRecord{};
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
  return SameCode(inputs.code, code_) && inputs.seriesType == seriesType_ &&
         inputs.period == period_ && inputs.record == record_ && inputs.record->priceDivisor == priceDivisor_ &&
         SameValues(inputs.params, params_, kParams);
}

bool ZkIndexLastCalculation::Continues(const Inputs &inputs, uint32_t start) const {
  if (start == 0) {
    return true;  // nothing is kept
  }
  if (!complete_ || inputs.record == nullptr || inputs.bars == nullptr || start > inputs.count ||
      !SameSetting(inputs) || !SameBarRecord(inputs.bars[0], first_)) {
    return false;
  }
  // An update starts two bars before the last count and keeps the bars
  // before.
  return start + 2 == count_ && SameBarRecord(inputs.bars[start - 1], kept_);
}

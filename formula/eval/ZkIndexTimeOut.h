// What a calculation that the time limit cut short ran over. Such an
// indicator is not calculated again over the same: a live chart would
// otherwise stall on it at every update. A full calculation over another
// setting (instrument, series, period, parameter values or limit) tries
// again; so does one after the formula was compiled anew, which forgets
// what is held here.
#pragma once

#include <cstdint>
#include <cstring>

#include "formula/eval/ZkIndexLastCalculation.h"

class ZkIndexTimeOut {
 public:
  using Inputs = ZkIndexLastCalculation::Inputs;

  // The indicator may calculate again.
  void Forget() { held_ = false; }
  // A calculation over the inputs under the limit (milliseconds) was cut
  // short.
  void Remember(const Inputs &inputs, uint32_t limit) {
    held_ = true;
    CopyCode(code_, inputs.code);
    seriesType_ = inputs.seriesType;
    period_ = inputs.period;
    record_ = inputs.record;
    std::memcpy(params_, inputs.params, sizeof params_);
    limit_ = limit;
  }
  bool Held() const { return held_; }
  // Whether a calculation over the inputs under the limit has the setting of
  // the one that was cut short (bars aside); parameter values compare to
  // the bit.
  bool SameSetting(const Inputs &inputs, uint32_t limit) const {
    char code[sizeof code_];
    CopyCode(code, inputs.code);
    return held_ && std::memcmp(code, code_, sizeof code) == 0 && inputs.seriesType == seriesType_ &&
           inputs.period == period_ && inputs.record == record_ &&
           std::memcmp(inputs.params, params_, sizeof params_) == 0 && limit == limit_;
  }

 private:
  // The code cut at 32 bytes, zero-filled after its end.
  static void CopyCode(char (&to)[32], const char *code) {
    std::memset(to, 0, sizeof to);
    for (size_t i = 0; code != nullptr && i < sizeof to && code[i] != '\0'; ++i) {
      to[i] = code[i];
    }
  }

  bool held_ = false;
  char code_[32] = {};
  uint8_t seriesType_ = 0;
  int32_t period_ = 0;
  const StkNameRecord *record_ = nullptr;
  double params_[ZkIndexLastCalculation::kParams] = {};
  uint32_t limit_ = 0;
};

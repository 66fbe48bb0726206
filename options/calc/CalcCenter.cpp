#include "options/calc/CalcCenter.h"

#include "options/calc/OptionsCalculator.h"

namespace {
CalcCenter *g_calcCenter = nullptr;
}  // namespace

CalcCenter *CalcCenter::GetInstance() {
  if (g_calcCenter == nullptr) {
    g_calcCenter = new CalcCenter();
  }
  return g_calcCenter;
}

void CalcCenter::FreeInstance() {
  delete g_calcCenter;
  g_calcCenter = nullptr;
}

CalcCenter::~CalcCenter() { ClearCalculators(); }

CommonCalculator *CalcCenter::GetCalculator(uint8_t kind) {
  auto it = calculators_.find(kind);
  if (it != calculators_.end() && it->second) {
    return it->second.get();
  }
  std::unique_ptr<CommonCalculator> made;
  switch (kind) {
    case kCommonCalculator:
      made = std::make_unique<CommonCalculator>();
      break;
    case kOptionsCalculator:
      made = std::make_unique<OptionsCalculator>();
      break;
    case kArbitrageCalculator:
      made = std::make_unique<ArbitrageCalculator>();
      break;
    default:
      return nullptr;
  }
  CommonCalculator *raw = made.get();
  calculators_[kind] = std::move(made);
  return raw;
}

void CalcCenter::ClearCalculators() { calculators_.clear(); }

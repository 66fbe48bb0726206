// The demo market loaded into a throw-away program tree, with the option
// registries freed after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/STKPTR.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "tests/market/demo/DemoTree.h"

namespace optionstest {

class OptionsDemoTest : public demotest::DemoTest {
 protected:
  void TearDown() override {
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    demotest::DemoTest::TearDown();
  }

  // Loads the markets and the data centers.
  void LoadAll() {
    ASSERT_TRUE(Load());
    DataCenter::GetInstance()->ReloadAll(nullptr);
  }

  static StkNameRecord *Find(int16_t marketCode, const char *code) {
    return FindInstrumentByCode(code, FindMarketIndex(marketCode));
  }
  static STKPTR Handle(int16_t marketCode, const char *code) { return STKPTR(Find(marketCode, code)); }
  static StkQuoteRecord &Quote(const STKPTR &h) { return *h.GetQuote(); }
  static std::string Name(const StkNameRecord *r) { return std::string(r->name, strnlen(r->name, sizeof r->name)); }
};

}  // namespace optionstest

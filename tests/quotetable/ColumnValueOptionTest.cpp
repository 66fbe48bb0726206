// The option columns 74-87 of GetColumnValue on a call and a put of a
// listed underlying, against figures worked out by hand and against the
// option calculator's own results.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "tests/quotetable/ColumnFixture.h"
#include "tests/quotetable/OptionFixture.h"

namespace columnoptiontest {
namespace {

using Opt = std::optional<double>;
using optionfixture::WithOptionMarkets;

constexpr int32_t kNoNumber = static_cast<int32_t>(0x80000000u);
const Opt kNo;

// The calculator's answer for a column; nullopt when it has none. Ids
// 76-80 have no value of the engine's own.
Opt CalculatorValue(STKPTR h, int id) {
  const OptionsCalculator *calc = GetOptionsCalculator();
  double v = 0;
  bool ok = false;
  switch (id) {
    case 74: ok = calc->GetIntrinsicValue(h, v); break;
    case 75: ok = calc->GetTimeValue(h, v); break;
    case 81: {
      const int32_t strike = calc->GetStrike(h);
      ok = strike != 0;
      v = strike / static_cast<double>(h.GetNameRecord()->priceDivisor);
      break;
    }
    case 82: ok = calc->GetLeverage(h, v); break;
    case 83: ok = calc->GetPremiumRate(h, v); break;
    case 84: ok = calc->GetHistVolatility(h, v); break;
    case 85: ok = calc->GetImpliedVolatility(h, v); break;
    case 86: ok = calc->GetDelta(h, v); break;
    case 87: ok = calc->GetRealLeverage(h, v); break;
    default: break;
  }
  return ok ? Opt(v) : kNo;
}

Opt EngineValue(STKPTR h, int id) {
  double v = -12345;
  return GetColumnValue(h, id, &v) == 1 ? Opt(v) : kNo;
}

void ExpectNear(const Opt &got, const Opt &want, const std::string &what) {
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (want) {
    EXPECT_NEAR(*got, *want, 1e-9) << what;
  }
}

class OptionColumns : public WithOptionMarkets<columntest::ColumnFixture> {
 protected:
  // Underlying m1509 at 3000 (settlement 2950); the call at 120.5 and the
  // put at 25.5, both struck at 2900.
  void SetUp() override {
    WithOptionMarkets<columntest::ColumnFixture>::SetUp();
    if (HasFatalFailure()) return;
    QuoteOf(Underlying(0)).last = 3000;
    QuoteOf(Underlying(0)).preSettle = 2950;
    QuoteOf(Option(0)).last = 1205;
    QuoteOf(Option(1)).last = 255;
    QuoteOf(Option(2)).last = 500;
    const double deltas[] = {0.6, -0.4, 0.3};
    for (int i = 0; i < 3; ++i) {
      Record(i)->historicalVolatility = 0.2 + i;
      Record(i)->impliedVolatility = 0.25 + i;
      Record(i)->delta = deltas[i];
    }
  }

  // Every id 74-87 of the option: the engine's value is the calculator's.
  static void ExpectEngineIsCalculator(STKPTR h, const char *what) {
    for (int id = 74; id <= 87; ++id) {
      ExpectNear(EngineValue(h, id), CalculatorValue(h, id), std::string(what) + ", id " + std::to_string(id));
    }
  }
};

TEST_F(OptionColumns, TheOptionStoreKnowsTheChain) {
  ASSERT_EQ(Record(0)->callPut, -1);
  ASSERT_EQ(Record(1)->callPut, 1);
  ASSERT_EQ(Record(0)->strike, 29000);
  ASSERT_EQ(Record(0)->exerciseRatio, 1);
  EXPECT_EQ(GetOptionsDataCenter()->GetUnderlying(Option(1)), Underlying(0).GetNameRecord());
  EXPECT_EQ(GetOptionsDataCenter()->GetUnderlying(Option(2)), Underlying(1).GetNameRecord());
}

TEST_F(OptionColumns, CallAndPutAgainstHandFiguresAndTheCalculator) {
  const double callLeverage = 3000 / 120.5;
  const double putLeverage = 3000 / 25.5;
  struct Case {
    int option;
    int id;
    Opt value;
  };
  const Case cases[] = {
      {0, 74, 100},                                 // S - K
      {0, 75, 20.5},                                // P - intrinsic
      {0, 76, kNo}, {0, 77, kNo}, {0, 78, kNo}, {0, 79, kNo}, {0, 80, kNo},  // painted from the calculator
      {0, 81, 2900},                                // stored strike / divisor
      {0, 82, callLeverage},                        // S / (P * R)
      {0, 83, ((2900 + 120.5) / 3000 - 1) * 100},   // premium over the underlying
      {0, 84, 0.2},
      {0, 85, 0.25},
      {0, 86, 0.6},
      {0, 87, callLeverage * 0.6},
      {1, 74, 0},                                   // out of the money: 0, still a value
      {1, 75, 25.5},
      {1, 81, 2900},
      {1, 82, putLeverage},
      {1, 83, (1 - (2900 - 25.5) / 3000) * 100},
      {1, 84, 1.2},
      {1, 85, 1.25},
      {1, 86, -0.4},
      {1, 87, putLeverage * -0.4},
  };
  for (const Case &c : cases) {
    ExpectNear(EngineValue(Option(c.option), c.id), c.value,
               "option " + std::to_string(c.option) + ", id " + std::to_string(c.id));
  }
  ExpectEngineIsCalculator(Option(0), "call");
  ExpectEngineIsCalculator(Option(1), "put");
}

TEST_F(OptionColumns, TheExerciseRatioScalesThePremiumPerUnderlyingUnit) {
  // Ten underlying units per option: leverage S / (P * R), premium rate
  // with P / R.
  Record(0)->exerciseRatio = 10;
  Record(1)->exerciseRatio = 10;
  struct Case {
    int option;
    int id;
    Opt value;
  };
  const Case cases[] = {
      {0, 74, 100},
      {0, 82, 3000 / (120.5 * 10)},
      {0, 83, ((2900 + 12.05) / 3000 - 1) * 100},
      {0, 87, 3000 / (120.5 * 10) * 0.6},
      {1, 82, 3000 / (25.5 * 10)},
      {1, 83, (1 - (2900 - 2.55) / 3000) * 100},
  };
  for (const Case &c : cases) {
    ExpectNear(EngineValue(Option(c.option), c.id), c.value,
               "option " + std::to_string(c.option) + ", id " + std::to_string(c.id));
  }
  ExpectEngineIsCalculator(Option(0), "call, ratio 10");
}

TEST_F(OptionColumns, WithoutTheUnderlyingsPriceOnlyTheStoredFiguresRemain) {
  struct Case {
    const char *what;
    int option;
    int32_t underlyingLast, underlyingSettle;
    Opt intrinsic, timeValue, leverage, premium, realLeverage;
  };
  const Case cases[] = {
      // m1601 has no quote at all.
      {"underlying never quoted", 2, 0, 0, kNo, kNo, kNo, kNo, kNo},
      {"underlying's prices cleared", 0, 0, 0, kNo, kNo, kNo, kNo, kNo},
      {"underlying's last the no-number marker", 1, kNoNumber, 0, kNo, kNo, kNo, kNo, kNo},
      // Without a last price the settlement stands in.
      {"underlying's last missing, settlement 2950", 0, kNoNumber, 2950, 50, 70.5, 2950 / 120.5,
       ((2900 + 120.5) / 2950 - 1) * 100, 2950 / 120.5 * 0.6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const StkNameRecord *record = GetOptionsDataCenter()->GetUnderlying(Option(c.option));
    ASSERT_NE(record, nullptr);
    const STKPTR underlying(record);
    if (c.option != 2) {
      QuoteOf(underlying).last = c.underlyingLast;
      QuoteOf(underlying).preSettle = c.underlyingSettle;
    }
    const STKPTR h = Option(c.option);
    ExpectNear(EngineValue(h, 74), c.intrinsic, "74");
    ExpectNear(EngineValue(h, 75), c.timeValue, "75");
    ExpectNear(EngineValue(h, 82), c.leverage, "82");
    ExpectNear(EngineValue(h, 83), c.premium, "83");
    ExpectNear(EngineValue(h, 87), c.realLeverage, "87");
    // The strike and the feed's figures do not need a price.
    EXPECT_TRUE(EngineValue(h, 81).has_value());
    for (int id : {84, 85, 86}) EXPECT_TRUE(EngineValue(h, id).has_value()) << id;
    ExpectEngineIsCalculator(h, c.what);
  }
}

TEST_F(OptionColumns, WithoutItsOwnPriceAnOptionKeepsOnlyItsIntrinsicValue) {
  QuoteOf(Option(0)).last = 0;
  struct Case {
    int id;
    Opt value;
  };
  const Case cases[] = {{74, 100}, {75, kNo}, {81, 2900}, {82, kNo}, {83, kNo}, {86, 0.6}, {87, kNo}};
  for (const Case &c : cases) ExpectNear(EngineValue(Option(0), c.id), c.value, "id " + std::to_string(c.id));
  // Its settlement stands in for a missing last price.
  QuoteOf(Option(0)).preSettle = 1300;
  ExpectNear(EngineValue(Option(0), 75), 30, "75 at the settlement");
  ExpectEngineIsCalculator(Option(0), "call at its settlement");
}

TEST_F(OptionColumns, TheUnderlyingAndOtherInstrumentsHaveNoOptionValues) {
  for (const STKPTR h : {Underlying(0), H(1, 0), H(0, 1)}) {
    for (int id = 74; id <= 87; ++id) EXPECT_FALSE(EngineValue(h, id).has_value()) << "id " << id;
  }
}

}  // namespace
}  // namespace columnoptiontest

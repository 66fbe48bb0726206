// Option metrics on demo instruments with prices set by the test, the
// strike labels, the code parsers and the calculator registry.
#include <optional>

#include "core/base/SplitString.h"
#include "tests/options/OptionsDemo.h"

namespace optionstest {
namespace {

using Opt = std::optional<double>;

class MetricsTest : public OptionsDemoTest {
 protected:
  void SetUp() override {
    OptionsDemoTest::SetUp();
    LoadAll();
    option = Handle(2101, "m2701-C-2900");  // price divisor 10
    underlying = Handle(2100, "m2701");     // price divisor 1
    record = GetOptionsDataCenter()->GetOptionsData(option);
    ASSERT_NE(record, nullptr);
    calc = GetOptionsCalculator();
  }

  // Prices in exchange units; references cleared so that only the last
  // prices count.
  void Set(int32_t sign, double k, double s, double p, int32_t ratio) {
    StkQuoteRecord &u = Quote(underlying);
    StkQuoteRecord &o = Quote(option);
    u.preClose = u.preSettle = o.preClose = o.preSettle = 0;
    u.last = static_cast<int32_t>(s);
    o.last = static_cast<int32_t>(p * 10);
    record->strike = static_cast<int32_t>(k * 10);
    record->callPut = sign;
    record->exerciseRatio = ratio;
    record->delta = 0.5;
  }

  static Opt Get(bool ok, double v) { return ok ? Opt(v) : std::nullopt; }

  STKPTR option, underlying;
  OptionsData *record = nullptr;
  OptionsCalculator *calc = nullptr;
};

TEST_F(MetricsTest, Table) {
  struct Case {
    const char *what;
    int32_t sign;
    double k, s, p;
    int32_t ratio;
    Opt signedIntrinsic, intrinsic, moneyness, timeValue, leverage, premium;
  };
  const Opt no;
  const Case cases[] = {
      {"call in the money", -1, 2500, 2600, 120, 1, 100, 100, 1, 20, 2600.0 / 120, (2620.0 / 2600 - 1) * 100},
      {"call, premium 0", -1, 2500, 2600, 100, 1, 100, 100, 1, 0, 26, 0},
      {"call at the money", -1, 2500, 2500, 80, 1, 0, 0, 0, 80, 2500.0 / 80, (2580.0 / 2500 - 1) * 100},
      {"call out of the money", -1, 2500, 2400, 80, 1, -100, 0, -1, 80, 30, (2580.0 / 2400 - 1) * 100},
      {"price below intrinsic", -1, 2500, 2600, 80, 1, 100, 100, 1, 0, 32.5, (2580.0 / 2600 - 1) * 100},
      {"put", 1, 2500, 2400, 150, 1, 100, 100, 1, 50, 16, (1 - 2350.0 / 2400) * 100},
      {"ratio 10", -1, 2500, 2600, 100, 10, 100, 100, 1, 0, 2.6, (2510.0 / 2600 - 1) * 100},
      {"no sign", 0, 2500, 2600, 100, 1, no, no, no, no, 26, no},
      {"ratio 0", -1, 2500, 2600, 100, 0, 100, 100, 1, 0, no, no},
      {"no option price", -1, 2500, 2600, 0, 1, 100, 100, 1, no, no, no},
      {"no underlying price", -1, 2500, 0, 100, 1, no, no, no, no, no, no},
      {"no strike", -1, 0, 2600, 100, 1, no, no, no, no, 26, no},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Set(c.sign, c.k, c.s, c.p, c.ratio);
    double v = -999;
    int32_t m = -999;
    auto near = [](const Opt &got, const Opt &want) {
      ASSERT_EQ(got.has_value(), want.has_value());
      if (want) {
        EXPECT_NEAR(*got, *want, 1e-9);
      }
    };
    bool ok = calc->GetSignedIntrinsic(option, v);
    near(Get(ok, v), c.signedIntrinsic);
    ok = calc->GetIntrinsicValue(option, v);
    near(Get(ok, v), c.intrinsic);
    ok = calc->GetMoneyness(option, m);
    near(Get(ok, m), c.moneyness);
    ok = calc->GetTimeValue(option, v);
    near(Get(ok, v), c.timeValue);
    ok = calc->GetLeverage(option, v);
    near(Get(ok, v), c.leverage);
    ok = calc->GetPremiumRate(option, v);
    near(Get(ok, v), c.premium);
    ok = calc->GetRealLeverage(option, v);
    near(Get(ok, v), c.leverage ? Opt(*c.leverage * 0.5) : no);
  }
  // A failing metric leaves its output alone.
  Set(0, 2500, 2600, 100, 1);
  double untouched = 7;
  EXPECT_FALSE(calc->GetPremiumRate(option, untouched));
  EXPECT_EQ(untouched, 7);
}

TEST_F(MetricsTest, PricesFallBackToReferences) {
  Set(-1, 2500, 0, 100, 1);
  StkQuoteRecord &u = Quote(underlying);
  u.preSettle = 2600;  // a futures contract: the settlement comes first
  u.preClose = 2550;
  double v = 0;
  ASSERT_TRUE(calc->GetIntrinsicValue(option, v));
  EXPECT_EQ(v, 100);
  u.last = kInvalidValue;  // the no-number marker is no price
  ASSERT_TRUE(calc->GetIntrinsicValue(option, v));
  EXPECT_EQ(v, 100);
  EXPECT_EQ(calc->GetLastPrice(underlying), 2600);

  const STKPTR index = Handle(1000, "000001");  // not settlement priced
  Quote(index).last = 0;
  Quote(index).preClose = 390000;
  Quote(index).preSettle = 5;
  EXPECT_EQ(calc->GetLastPrice(index), 390000);
  EXPECT_EQ(calc->GetLastPriceOf(index.GetNameRecord()), 390000);
  EXPECT_EQ(calc->GetLastPriceOf(nullptr), 0);
  EXPECT_EQ(calc->GetLastPrice(STKPTR()), 0);
}

TEST_F(MetricsTest, StrikeLabelsAndGetters) {
  Set(-1, 2500.5, 2600, 100, 1);
  EXPECT_EQ(calc->GetStrikeLabel(option), "C2500");
  record->callPut = 1;
  EXPECT_EQ(calc->GetStrikeLabel(option), "P2500");
  record->callPut = 0;
  EXPECT_EQ(calc->GetStrikeLabel(option), "");
  EXPECT_EQ(calc->GetStrikeLabel(underlying), "");
  EXPECT_EQ(calc->GetStrikeLabel(Handle(2301, "IO2612-P-4600")), "12P4600");
  EXPECT_EQ(calc->GetStrikeLabel(Handle(2301, "HO2612-C-2950")), "12C2950");

  record->impliedVolatility = 0.21;
  double v = 0;
  EXPECT_TRUE(calc->GetImpliedVolatility(option, v));
  EXPECT_EQ(v, 0.21);
  EXPECT_FALSE(calc->GetDelta(underlying, v));
  int32_t i = 0;
  EXPECT_TRUE(calc->GetExerciseRatio(option, i));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(calc->GetStrike(underlying), 0);
  EXPECT_EQ(calc->GetCallPutSign(underlying), 0);
  EXPECT_TRUE(calc->IsOption(option));
  EXPECT_TRUE(calc->IsUnderlying(underlying));
  EXPECT_EQ(calc->GetUnderlying(option), underlying.GetNameRecord());
  EXPECT_TRUE(calc->MarketHasOptions(2101));
  EXPECT_TRUE(calc->MarketHasOptions(2301));
  EXPECT_FALSE(calc->MarketHasOptions(2100));
  EXPECT_FALSE(calc->MarketHasOptions(7777));
}

TEST_F(MetricsTest, CodeParsers) {
  using V = std::vector<std::string>;
  EXPECT_EQ(calc->SplitCPPrefixedText("C86000cu2701"), (V{"cu2701", "C", "86000c"}));
  EXPECT_EQ(calc->SplitCPPrefixedText("p86000cu2701"), (V{"cu2701", "P", "86000c"}));
  EXPECT_EQ(calc->SplitCPPrefixedText("C5cu2701"), V{});      // one-digit strike
  EXPECT_EQ(calc->SplitCPPrefixedText("X86000cu2701"), V{});
  EXPECT_EQ(calc->SplitCPPrefixedText("C86000zz2701"), V{});  // unknown underlying
  EXPECT_EQ(calc->SplitDashedText("m2701-C-2500"), (V{"m2701", "C", "2500"}));
  EXPECT_EQ(calc->SplitDashedText("m2701-C"), V{});
  EXPECT_EQ(calc->SplitDashedText("m2701-C-2500-1"), V{});
  EXPECT_EQ(calc->SplitDashedText("zz2701-C-2500"), V{});
  EXPECT_EQ(calc->SplitCPInfixText("SR701C5000"), (V{"SR701", "C", "5000"}));
  EXPECT_EQ(calc->SplitCPInfixText("SR701p5000"), (V{"SR701", "p", "5000"}));
  EXPECT_EQ(calc->SplitCPInfixText("SR701X5000"), V{});
  EXPECT_EQ(calc->SplitCPInfixText("SR701C5"), V{});
  EXPECT_EQ(calc->SplitCPInfixText("ABCDEFGHIJKLMNOPQR1C5000"), V{});  // underlying of 19 or more
  EXPECT_EQ(calc->SplitIndexOptionText("IO2612-C-4600"), (V{"IO2612", "C", "4600"}));
  EXPECT_EQ(calc->SplitIndexOptionText("ho2612-P"), (V{"ho2612", "P"}));
  EXPECT_EQ(calc->SplitIndexOptionText("IOX-C-1"), V{});
  EXPECT_EQ(calc->SplitIndexOptionText(""), V{});

  EXPECT_EQ(calc->FindIndexOfIndexOptionCode(Handle(2301, "HO2612-P-2950")), Find(1000, "000016"));
  EXPECT_EQ(calc->FindIndexOfIndexOptionCode(Handle(2301, "IO2612-P-4600")), Find(1000, "000300"));
  EXPECT_EQ(calc->FindUnderlyingOfDashedCode(Handle(2101, "m2701-C-2900")), Find(2100, "m2701"));
  EXPECT_EQ(calc->FindUnderlyingOfCPInfixCode(Handle(2201, "SR2701C5300")), Find(2200, "SR2701"));
  EXPECT_EQ(calc->FindUnderlyingOfCPPrefixedCode(Handle(2001, "cu2701C86000")), Find(2000, "cu2701"));
  EXPECT_EQ(calc->FindUnderlyingOfCPPrefixedCode(Handle(2101, "m2701-C-2900")), nullptr);
  EXPECT_EQ(calc->FindIndexOfIndexOptionCode(Handle(2101, "m2701-C-2900")), nullptr);
}

TEST(CalcRegistryTest, KindsAndHelpers) {
  CalcCenter *center = CalcCenter::GetInstance();
  EXPECT_EQ(center, CalcCenter::GetInstance());
  CommonCalculator *one = center->GetCalculator(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(center->GetCalculator(1), one);
  EXPECT_NE(dynamic_cast<OptionsCalculator *>(one), nullptr);
  EXPECT_NE(dynamic_cast<ArbitrageCalculator *>(center->GetCalculator(2)), nullptr);
  EXPECT_EQ(center->GetCalculator(3), nullptr);
  EXPECT_EQ(center->Calculators().size(), 2u);
  CommonCalculator *base = center->GetCalculator(0);
  EXPECT_EQ(base->invalidValue, static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(base->ValidValue(static_cast<int32_t>(0x80000000u)), 0);
  EXPECT_EQ(base->ValidValue(-1), -1);

  struct Split {
    const char *text;
    const char *delimiters;
    std::vector<std::string> tokens;
    bool ok;
  };
  const Split splits[] = {
      {"a,,b", ",", {"a", "b"}, true},
      {"\"x,y\",z", ",", {"x,y", "z"}, true},
      {"'abc", ",", {"abc"}, false},
      {"a\\\"b", ",", {"a\"b"}, true},
      {"", ",", {}, true},
      {"2015-05-12", "-", {"2015", "05", "12"}, true},
  };
  for (const Split &s : splits) {
    std::vector<std::string> tokens{"kept"};
    EXPECT_EQ(base->SplitString(s.text, s.delimiters, tokens), s.ok) << s.text;
    tokens.erase(tokens.begin());
    EXPECT_EQ(tokens, s.tokens) << s.text;
  }
  std::string prefix = "old";
  EXPECT_TRUE(base->GetLetterPrefix("IO1509", prefix));
  EXPECT_EQ(prefix, "IO");
  EXPECT_TRUE(base->GetLetterPrefix("1509", prefix));
  EXPECT_EQ(prefix, "");
  EXPECT_FALSE(base->GetLetterPrefix("", prefix));

  center->ClearCalculators();
  EXPECT_TRUE(center->Calculators().empty());
  CalcCenter::FreeInstance();
  CalcCenter::FreeInstance();
  EXPECT_TRUE(CalcCenter::GetInstance()->Calculators().empty());
  CalcCenter::FreeInstance();
}

}  // namespace
}  // namespace optionstest

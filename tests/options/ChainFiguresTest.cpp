// The metrics of whole option chains, which the calculator answers from
// figures it forms once per option and keeps while prices and terms stay,
// against each metric worked out on its own from the prices and the record
// at the moment of the call: the same values to the last bit, and the same
// failures, through every kind of change between the calls.
#include <functional>
#include <optional>
#include <vector>

#include "core/base/SplitString.h"
#include "tests/options/OptionsDemo.h"

namespace optionstest {
namespace {

using Opt = std::optional<double>;

// Every metric of one option; an empty slot: the metric failed.
struct Figures {
  Opt signedIntrinsic, intrinsic, timeValue, leverage, premiumRate, realLeverage;
  std::optional<int32_t> moneyness;

  friend bool operator==(const Figures &, const Figures &) = default;
};

class ChainFiguresTest : public OptionsDemoTest {
 protected:
  void SetUp() override {
    OptionsDemoTest::SetUp();
    LoadAll();
    Collect();
    // The quotes as loaded, restored before each case.
    for (const STKPTR h : Instruments()) {
      saved.push_back(Quote(h));
    }
  }

  // Two chains: the index options on 000300 (several months) and the
  // futures options on m2701 (option divisor 10, underlying divisor 1).
  void Collect() {
    indexUnderlying = Handle(1000, "000300");
    futureUnderlying = Handle(2100, "m2701");
    OptionsCalculator *calc = GetOptionsCalculator();
    chain = calc->GetOptionList(indexUnderlying);
    const std::vector<STKPTR> more = calc->GetOptionList(futureUnderlying);
    chain.insert(chain.end(), more.begin(), more.end());
  }

  std::vector<STKPTR> Instruments() const {
    std::vector<STKPTR> all{indexUnderlying, futureUnderlying};
    all.insert(all.end(), chain.begin(), chain.end());
    return all;
  }

  void Restore() {
    const std::vector<STKPTR> all = Instruments();
    for (size_t i = 0; i < all.size(); ++i) {
      Quote(all[i]) = saved[i];
    }
  }

  static OptionsData &Record(STKPTR option) { return *GetOptionsDataCenter()->GetOptionsData(option); }

  // Through the calculator, the metrics asked in the given order.
  static Figures Asked(STKPTR option, bool reversed) {
    const OptionsCalculator &calc = *GetOptionsCalculator();
    Figures f;
    double v = 0;
    int32_t m = 0;
    const std::function<void()> steps[] = {
        [&] { f.signedIntrinsic = calc.GetSignedIntrinsic(option, v) ? Opt(v) : Opt(); },
        [&] { f.intrinsic = calc.GetIntrinsicValue(option, v) ? Opt(v) : Opt(); },
        [&] { f.moneyness = calc.GetMoneyness(option, m) ? std::optional<int32_t>(m) : std::nullopt; },
        [&] { f.timeValue = calc.GetTimeValue(option, v) ? Opt(v) : Opt(); },
        [&] { f.leverage = calc.GetLeverage(option, v) ? Opt(v) : Opt(); },
        [&] { f.premiumRate = calc.GetPremiumRate(option, v) ? Opt(v) : Opt(); },
        [&] { f.realLeverage = calc.GetRealLeverage(option, v) ? Opt(v) : Opt(); },
    };
    const size_t n = std::size(steps);
    for (size_t i = 0; i < n; ++i) {
      steps[reversed ? n - 1 - i : i]();
    }
    return f;
  }

  // Each metric on its own, as its formula and failure rules read, from the
  // name records, the quotes and the record as they are now.
  static Figures Straight(STKPTR option) {
    Figures f;
    const OptionsData *r = GetOptionsDataCenter()->GetOptionsData(option);
    if (r == nullptr) {
      return f;
    }
    const OptionsCalculator &calc = *GetOptionsCalculator();
    const StkNameRecord *under = calc.GetUnderlying(option);
    const StkNameRecord *own = option.GetNameRecord();
    Opt s;
    Opt p;
    if (under != nullptr && under->priceDivisor != 0) {
      const double v = calc.GetLastPriceOf(under) / static_cast<double>(under->priceDivisor);
      if (v != 0) s = v;
    }
    if (own != nullptr && own->priceDivisor != 0) {
      const double v = calc.GetLastPrice(option) / static_cast<double>(own->priceDivisor);
      if (v != 0) p = v;
    }
    const bool hasK = r->strike != 0 && own != nullptr && own->priceDivisor != 0;
    const double k = hasK ? r->strike / static_cast<double>(own->priceDivisor) : 0;
    const bool call = r->callPut == -1;
    const bool put = r->callPut == 1;
    if (s && hasK && (call || put)) {
      const double v = call ? *s - k : k - *s;
      f.signedIntrinsic = v;
      f.intrinsic = v < 0 ? 0 : v;
      f.moneyness = v > 0 ? 1 : (v == 0 ? 0 : -1);
      if (p) {
        const double t = *p - *f.intrinsic;
        f.timeValue = t < 0 ? 0 : t;
      }
    }
    if (s && p && r->exerciseRatio != 0) {
      f.leverage = *s / (*p * r->exerciseRatio);
      f.realLeverage = *f.leverage * r->delta;
    }
    if (s && p && hasK && r->exerciseRatio != 0 && (call || put)) {
      const double unit = *p / r->exerciseRatio;
      f.premiumRate = call ? ((k + unit) / *s - 1) * 100 : (1 - (k - unit) / *s) * 100;
    }
    return f;
  }

  // The calculator's answers in both orders against the straight ones, for
  // every option of the chains.
  void ExpectChainsAgree(const char *what) {
    size_t formed = 0;
    for (const STKPTR option : chain) {
      const Figures want = Straight(option);
      EXPECT_EQ(Asked(option, false), want) << what << ", option " << option.ToInt();
      EXPECT_EQ(Asked(option, true), want) << what << ", option " << option.ToInt() << ", reversed";
      formed += want.leverage.has_value();
    }
    counts.push_back(formed);
  }

  STKPTR indexUnderlying, futureUnderlying;
  std::vector<STKPTR> chain;
  std::vector<StkQuoteRecord> saved;
  std::vector<size_t> counts;
};

TEST_F(ChainFiguresTest, ChainsAgreeWithEachMetricWorkedOutAlone) {
  ASSERT_GE(chain.size(), 40u);
  auto each = [this](const std::function<void(size_t, STKPTR)> &change) {
    for (size_t i = 0; i < chain.size(); ++i) change(i, chain[i]);
  };
  auto scaleUnderlyings = [this](double by) {
    for (const STKPTR u : {indexUnderlying, futureUnderlying}) {
      Quote(u).last = static_cast<int32_t>(GetOptionsCalculator()->GetLastPrice(u) * by);
    }
  };
  struct Case {
    const char *what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"as loaded", [] {}},
      {"deep in the money for calls, out for puts", [&] { scaleUnderlyings(3); }},
      {"deep out of the money for calls, in for puts", [&] { scaleUnderlyings(0.1); }},
      {"underlyings without any price",
       [&] {
         for (const STKPTR u : {indexUnderlying, futureUnderlying}) {
           Quote(u).last = Quote(u).preClose = Quote(u).preSettle = 0;
         }
       }},
      {"underlyings priced only by their references",
       [&] {
         for (const STKPTR u : {indexUnderlying, futureUnderlying}) {
           Quote(u).last = kInvalidValue;
           Quote(u).preClose = Quote(u).preSettle = 2900;
         }
       }},
      {"every third option without any price, every fifth by its reference",
       [&] {
         each([&](size_t i, STKPTR o) {
           if (i % 3 == 0) Quote(o).last = Quote(o).preClose = Quote(o).preSettle = 0;
           if (i % 5 == 0) Quote(o).last = kInvalidValue;
         });
       }},
      {"option prices at, under and over their intrinsic values",
       [&] {
         each([&](size_t i, STKPTR o) {
           const OptionsData &r = Record(o);
           const double s = GetOptionsCalculator()->GetLastPrice(r.underlying) / static_cast<double>(r.underlyingDivisor);
           const double k = r.strike / static_cast<double>(r.ownDivisor);
           const double intrinsic = r.callPut * (k - s);
           const double p = (intrinsic > 0 ? intrinsic : 1) * (0.9 + 0.1 * static_cast<double>(i % 3));
           Quote(o).last = static_cast<int32_t>(p * r.ownDivisor);
         });
       }},
      {"no sign, no strike, ratio 0 and ratio 10 on some options",
       [&] {
         each([&](size_t i, STKPTR o) {
           OptionsData &r = Record(o);
           if (i % 4 == 1) r.callPut = 0;
           if (i % 6 == 2) r.strike = 0;
           if (i % 7 == 3) r.exerciseRatio = 0;
           if (i % 5 == 4) r.exerciseRatio = 10;
           r.delta = static_cast<double>(i % 9) / 10 - 0.4;
         });
       }},
      {"expired options: expiry dates in the past",
       [&] {
         each([&](size_t i, STKPTR o) {
           if (i % 2 == 0) GetOptionsDataCenter()->SetExpiryDate(o, PackedMinuteStamp::Make(2020, 1, 17, 0, 0));
         });
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    DataCenter::GetInstance()->ReloadAll(nullptr);
    c.change();
    ExpectChainsAgree(c.what);
  }
  // The table reaches both sides: figures formed and figures refused.
  EXPECT_GT(counts.front(), 0u);
  EXPECT_EQ(counts[3], 0u);
}

// A name record without a divisor, seen by the store when it loads: the
// option's figures fail as the metrics do one by one.
TEST_F(ChainFiguresTest, ZeroDivisorsAgree) {
  struct Case {
    const char *what;
    bool option;
    bool underlying;
  };
  const Case cases[] = {
      {"option without a divisor", true, false},
      {"underlying without a divisor", false, true},
      {"neither with a divisor", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Restore();
    const STKPTR victim = chain[chain.size() - 3];
    const STKPTR under = Record(victim).underlying;
    const uint32_t ownDivisor = victim.GetNameRecord()->priceDivisor;
    const uint32_t underDivisor = under.GetNameRecord()->priceDivisor;
    if (c.option) victim.GetNameRecord()->priceDivisor = 0;
    if (c.underlying) under.GetNameRecord()->priceDivisor = 0;
    DataCenter::GetInstance()->ReloadAll(nullptr);
    ExpectChainsAgree(c.what);
    EXPECT_FALSE(Straight(victim).leverage.has_value());
    victim.GetNameRecord()->priceDivisor = ownDivisor;
    under.GetNameRecord()->priceDivisor = underDivisor;
  }
}

// Changes between two metrics of the same option: the next metric answers
// for the prices and terms of its own moment.
TEST_F(ChainFiguresTest, ChangesBetweenCallsReachTheNextMetric) {
  const OptionsCalculator &calc = *GetOptionsCalculator();
  struct Step {
    const char *what;
    std::function<void(STKPTR)> change;
  };
  const Step steps[] = {
      {"underlying tick", [&](STKPTR o) { Quote(Record(o).underlying).last += 7; }},
      {"option tick", [&](STKPTR o) { Quote(o).last += 3; }},
      {"tick back to the earlier price", [&](STKPTR o) { Quote(Record(o).underlying).last -= 7; }},
      {"strike moved", [&](STKPTR o) { Record(o).strike += 50; }},
      {"sign turned", [&](STKPTR o) { Record(o).callPut = -Record(o).callPut; }},
      {"ratio doubled", [&](STKPTR o) { Record(o).exerciseRatio *= 2; }},
      {"delta from the feed",
       [&](STKPTR o) { GetOptionsDataCenter()->ApplyFeedField(o, 3009, Record(o).delta + 0.125); }},
      {"option price gone", [&](STKPTR o) { Quote(o).last = Quote(o).preClose = Quote(o).preSettle = 0; }},
  };
  for (const STKPTR option : {chain.front(), chain.back()}) {
    Record(option).delta = 0.25;
    for (const Step &step : steps) {
      SCOPED_TRACE(step.what);
      double v = 0;
      calc.GetSignedIntrinsic(option, v);  // figures formed before the change
      step.change(option);
      EXPECT_EQ(Asked(option, false), Straight(option));
    }
  }
}

// Changes of the option store, of the registry and of reference prices
// between two metrics of the same option: the next metric follows them.
TEST_F(ChainFiguresTest, StoreAndReferenceChangesReachTheNextMetric) {
  const OptionsCalculator &calc = *GetOptionsCalculator();
  const STKPTR option = chain.front();
  const auto referenced = [](STKPTR h, int32_t price) {
    Quote(h).last = kInvalidValue;
    Quote(h).preClose = Quote(h).preSettle = price;
  };
  struct Step {
    const char *what;
    std::function<void()> change;
    bool answers;  // whether the metrics can still be formed
  };
  const Step steps[] = {
      {"option store emptied", [] { GetOptionsDataCenter()->Clear(); }, false},
      {"option store loaded again", [] { GetOptionsDataCenter()->LoadData(nullptr); }, true},
      {"data centers cleared", [] { DataCenter::GetInstance()->ClearDataCenters(); }, false},
      {"registry freed", [] { DataCenter::FreeInstance(); }, false},
      {"registry reloaded", [] { DataCenter::GetInstance()->ReloadAll(nullptr); }, true},
      {"underlying priced by its reference", [&] { referenced(indexUnderlying, 3100); }, true},
      {"underlying's reference moved", [&] { referenced(indexUnderlying, 3300); }, true},
      {"option priced by its reference", [&] { referenced(option, 120); }, true},
      {"option's reference moved", [&] { referenced(option, 90); }, true},
      {"option's last field 0, reference moved",
       [&] {
         referenced(option, 70);
         Quote(option).last = 0;
       },
       true},
      {"underlying's last back", [&] { Quote(indexUnderlying).last = 3200; }, true},
  };
  Record(option).delta = 0.5;
  double v = 0;
  ASSERT_TRUE(calc.GetLeverage(option, v));  // figures formed before the first change
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const Figures asked = Asked(option, false);
    EXPECT_EQ(asked, Straight(option));
    EXPECT_EQ(asked.leverage.has_value(), step.answers);
    if (step.answers) {
      Record(option).delta = 0.5;  // a store loaded again starts without the feed's delta
      EXPECT_EQ(Asked(option, true), Straight(option));
    }
  }
}

}  // namespace
}  // namespace optionstest

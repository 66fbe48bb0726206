// Live updates: an incremental calculation after the newest bar was replaced
// or a bar was appended gives, bit for bit, what a full calculation over the
// same bars gives; where the bars or the indicator changed otherwise, the
// incremental request is answered with a full calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formula/eval/ZkIndexCalcContext.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

struct Indicator {
  const char *name;
  const char *formula;
  std::vector<CZkIndexParam> params;
};

// The classic indicators, as ClassicIndicatorsTest has them, and a few that
// give values that are not numbers.
std::vector<Indicator> Indicators() {
  return {
      {"MA", "MA1:MA(C,5);MA2:MA(C,10);MA3:MA(C,60);E:EMA(C,12);S:SMA(C,9,1)", {}},
      {"MACD",
       "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
       {MakeParam("SHORT", 12), MakeParam("LONG", 26), MakeParam("MID", 9)}},
      {"KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D", {}},
      {"RSI", "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100", {}},
      {"BOLL", "BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20)", {}},
      {"DMI",
       "TR1:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(LOW-REF(CLOSE,1))),14);"
       "HD:=HIGH-REF(HIGH,1);LD:=REF(LOW,1)-LOW;"
       "DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),14);DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),14);"
       "PDI:DMP*100/TR1;MDI:DMM*100/TR1;ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,6)",
       {}},
      {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,5);MAVOL2:MA(VOLUME,10)", {}},
      {"SAR", "SAR(10,2,20)", {}},
      {"ZIG", "ZIG(3,5)", {}},
      // Square roots of falling closes are not numbers, and stay so in the
      // averages that take them.
      {"NAN", "X:=POW(C-REF(C,1),0.5);E:EMA(X,5);S:SMA(X,4,1);D:DMA(X,0.3);M:MA(X,3);W:SUM(X,4)", {}},
      // Every built-in an update plans for, with counts out of range,
      // constants, copies of variables and all the operators.
      {"PLAN",
       "A:=C;B:A;Z:5;W:REF(C,3)+REF(V,0)-REF(C,-1)+REF(EMA(C,3),2)+REF(C,1000);"
       "Q:(C>O) AND (V>REF(V,1)) OR C<=L;R:C/(H-H)+SUM(C,-3)+LLV(C,-1)+HHV(C,1)+STD(C,1);"
       "S:SUM(V,7)/MA(V,3)-STD(B,5)*(C<>O)+(C=O)+(C>=H)+(C<L)+SMA(C,2,3)+SMA(C,-1,1)+EMA(C,-2)",
       {}},
      // Recursive averages nested, over a window, looked back at, in both
      // operands of one operator and guarded by a condition.
      {"NESTED",
       "A:EMA(EMA(C,5),7)+SMA(MA(C,4),3,1);B:REF(EMA(C,9),3)+DMA(C,V/10000);"
       "X:EMA(H,4)-SMA(L,5,2);Y:((C>O) AND EMA(C,6))+HHV(EMA(C,3),9)",
       {}},
      // Operators with the average or the constant factor that follows them,
      // and a price with the two averages that follow it.
      {"FUSED",
       "A:2*(C-O);B:(H-L)/3;S:(H+L)*0.5;D:EMA(C-O,4)+EMA(H*L,3);E:SMA(H/L,3,1)-SMA(C+O,5,2);G:(C*O)/(H-L);"
       "P:EMA(L,3)+SMA(L,4,2)-EMA(L,-1)",
       {}},
      // The highest and lowest prices over windows of one bar, a few and more
      // bars than there are, and of a price that is a variable.
      {"EXTREME", "HI:=H;X:HHV(H,1)-LLV(L,500)+HHV(O,5)*LLV(C,3)-LLV(C,-2);Y:HHV(HI,4)+HHV(HI+1,3)",
       {}},
  };
}

void ExpectSameBits(const CZkIndex &actual, const CZkIndex &expected, const std::string &when) {
  ASSERT_EQ(actual.barCount, expected.barCount) << when;
  const CZkIndexVariable *a = actual.variables;
  const CZkIndexVariable *e = expected.variables;
  for (int k = 0; a != nullptr && e != nullptr; a = a->next, e = e->next, ++k) {
    for (uint32_t i = 0; i < expected.barCount; ++i) {
      const double x = a->GetValue(i);
      const double y = e->GetValue(i);
      if (std::memcmp(&x, &y, sizeof x) != 0) {
        ADD_FAILURE() << when << ": variable " << a->name << " bar " << i << ": " << x << " against " << y;
        return;
      }
    }
  }
  EXPECT_TRUE(a == nullptr && e == nullptr);
}

// A market that ticks: the newest bar changes, or a new bar opens.
class LiveBars {
 public:
  explicit LiveBars(size_t n, uint32_t seed) : bars(Walk(n, seed)), x_(seed) {}

  void Tick() {
    KLineRecord &last = bars.back();
    last.close = last.close + static_cast<int32_t>(Next() % 61) - 30;
    last.high = std::max(last.high, last.close);
    last.low = std::min(last.low, last.close);
    last.volume = last.volume + static_cast<float>(Next() % 50);
  }
  void Open() {
    KLineRecord b = bars.back();
    b.time.NextDay();
    b.open = b.close;
    b.high = b.close + static_cast<int32_t>(Next() % 40);
    b.low = b.close - static_cast<int32_t>(Next() % 40);
    b.volume = static_cast<float>(1000 + Next() % 4000);
    bars.push_back(b);
  }
  // A late correction of the bar before the newest, as a feed sends when it
  // closes a bar: then a new bar opens.
  void ReviseAndOpen() {
    KLineRecord &before = bars[bars.size() - 2];
    before.close = before.close + static_cast<int32_t>(Next() % 21) - 10;
    before.high = std::max(before.high, before.close);
    before.low = std::min(before.low, before.close);
    Tick();
    Open();
  }
  // A correction of the bar `back` bars before the newest, no new bar.
  void Revise(size_t back) {
    KLineRecord &b = bars[bars.size() - 1 - back];
    unrevised_ = b;
    b.close = b.close + static_cast<int32_t>(Next() % 21) + 1;
    b.high = std::max(b.high, b.close);
    b.low = std::min(b.low, b.close);
  }
  // The last correction taken back (the bar before the newest as it was).
  void TakeBack() { bars[bars.size() - 2] = unrevised_; }
  // Replace-last and append mixed at random, one or the other.
  void Step() {
    if (Next() % 3 == 0) {
      Open();
    } else {
      Tick();
    }
  }
  uint32_t Count() const { return static_cast<uint32_t>(bars.size()); }

  std::vector<KLineRecord> bars;

 private:
  uint32_t Next() {
    x_ = x_ * 1103515245u + 12345u;
    return x_ >> 8;
  }
  uint32_t x_;
  KLineRecord unrevised_{};
};

std::unique_ptr<CZkIndex> FullCalculation(const Indicator &ind, const std::vector<KLineRecord> &bars,
                                          const StkNameRecord &record, int32_t period = 1) {
  auto index = Compiled(ind.formula, ind.params);
  index->Calculate(nullptr, record.code, 6, period, &record, bars.data(), static_cast<uint32_t>(bars.size()), false,
                   false);
  return index;
}

void Incremental(CZkIndex &index, const std::vector<KLineRecord> &bars, const StkNameRecord &record,
                 int32_t period = 1) {
  index.Calculate(nullptr, record.code, 6, period, &record, bars.data(), static_cast<uint32_t>(bars.size()), false,
                  true);
}

TEST(IncrementalCalculationTest, LiveUpdatesEqualFullCalculationsBitForBit) {
  const StkNameRecord record = TestNameRecord();
  for (const Indicator &ind : Indicators()) {
    SCOPED_TRACE(ind.name);
    LiveBars live(80, 4242);
    auto index = Compiled(ind.formula, ind.params);
    ASSERT_STREQ(index->errorText, "");
    index->Calculate(nullptr, record.code, 6, 1, &record, live.bars.data(), live.Count(), false, false);
    for (int step = 0; step < 300 && !::testing::Test::HasFailure(); ++step) {
      live.Step();
      Incremental(*index, live.bars, record);
      ExpectSameBits(*index, *FullCalculation(ind, live.bars, record), "step " + std::to_string(step));
    }
  }
}

// The bars an update computes again begin at the first one that changed:
// the one before the newest may change too.
TEST(IncrementalCalculationTest, ACorrectedBarBeforeTheNewestIsComputedAgain) {
  const StkNameRecord record = TestNameRecord();
  for (const Indicator &ind : Indicators()) {
    SCOPED_TRACE(ind.name);
    LiveBars live(60, 77);
    auto index = FullCalculation(ind, live.bars, record);
    for (int step = 0; step < 40 && !::testing::Test::HasFailure(); ++step) {
      if (step % 2 == 0) {
        live.ReviseAndOpen();
      } else {
        live.Tick();
      }
      Incremental(*index, live.bars, record);
      ExpectSameBits(*index, *FullCalculation(ind, live.bars, record), "step " + std::to_string(step));
    }
  }
}

// Ticks of the same newest bar with corrections of earlier bars between
// them, in several orders: every update gives what a full calculation gives.
TEST(IncrementalCalculationTest, CorrectionsBetweenTicksOfTheSameBarAreComputed) {
  const StkNameRecord record = TestNameRecord();
  struct Pattern {
    const char *what;
    // t tick, o open, 1 revise the bar before the newest, 2 the one before
    // that, u take the last revision of the bar before the newest back
    const char *steps;
  };
  const Pattern patterns[] = {
      {"tick, correction, tick", "t1tt1t"},
      {"correction alone between updates", "t1t1o1"},
      {"two corrections in a row", "tt11tt"},
      {"the bar two before the newest", "t2t2ot2"},
      {"correction right after a bar opened", "o1t1tot"},
      {"correction taken back", "t1tut1ut"},
  };
  for (const Indicator &ind : Indicators()) {
    for (const Pattern &pattern : patterns) {
      SCOPED_TRACE(std::string(ind.name) + ", " + pattern.what);
      LiveBars live(60, 91);
      auto index = FullCalculation(ind, live.bars, record);
      for (const char *step = pattern.steps; *step != '\0' && !::testing::Test::HasFailure(); ++step) {
        switch (*step) {
          case 't': live.Tick(); break;
          case 'o': live.Open(); break;
          case '1': live.Revise(1); break;
          case 'u': live.TakeBack(); break;
          default: live.Revise(2); break;
        }
        Incremental(*index, live.bars, record);
        ExpectSameBits(*index, *FullCalculation(ind, live.bars, record), std::string("after ") + *step);
      }
    }
  }
}

// The highest and lowest prices of a window carried from one update of the
// newest bar to the next: each other change of the bars in the window, a
// run over many bars and a full calculation in between still give what a
// full calculation gives.
TEST(IncrementalCalculationTest, WindowExtremesFollowEveryChangeOfTheirBars) {
  const StkNameRecord record = TestNameRecord();
  struct Change {
    const char *what;
    void (*apply)(LiveBars &live);
  };
  const Change changes[] = {
      {"a tick", [](LiveBars &live) { live.Tick(); }},
      {"a new bar", [](LiveBars &live) { live.Open(); }},
      {"five new bars", [](LiveBars &live) { for (int k = 0; k < 5; ++k) live.Open(); }},
      {"the bar before the newest at a new high", [](LiveBars &live) { live.bars[live.bars.size() - 2].high += 500; }},
      {"the bar before the newest at a new low", [](LiveBars &live) { live.bars[live.bars.size() - 2].low -= 500; }},
      {"the newest bar's range narrowed",
       [](LiveBars &live) {
         KLineRecord &b = live.bars.back();
         b.high = std::max(b.open, b.close);
         b.low = std::min(b.open, b.close);
       }},
      {"the newest bar removed",
       [](LiveBars &live) {
         if (live.bars.size() > 20) live.bars.pop_back();
       }},
  };
  constexpr uint32_t kChanges = sizeof changes / sizeof changes[0];
  for (const Indicator &ind : Indicators()) {
    if (std::strcmp(ind.name, "KDJ") != 0 && std::strcmp(ind.name, "EXTREME") != 0) {
      continue;
    }
    SCOPED_TRACE(ind.name);
    LiveBars live(40, 515);
    auto index = FullCalculation(ind, live.bars, record);
    uint32_t x = 2024;
    for (int step = 0; step < 400 && !::testing::Test::HasFailure(); ++step) {
      x = x * 1103515245u + 12345u;
      // Mostly ticks, as a market sends them.
      const uint32_t pick = (x >> 16) % (2 * kChanges);
      const Change &change = changes[pick < kChanges ? pick : 0];
      change.apply(live);
      const bool full = step % 50 == 49;
      index->Calculate(nullptr, record.code, 6, 1, &record, live.bars.data(), live.Count(), false, !full);
      ExpectSameBits(*index, *FullCalculation(ind, live.bars, record),
                     "step " + std::to_string(step) + ", " + change.what);
    }
  }
}

// A bar opens with or without a last tick of the one before it in the same
// update: the bar before the newest is computed again only when it changed.
TEST(IncrementalCalculationTest, ABarOpeningAfterALastTickComputesThatTickToo) {
  const StkNameRecord record = TestNameRecord();
  for (const Indicator &ind : Indicators()) {
    SCOPED_TRACE(ind.name);
    LiveBars live(60, 91);
    auto index = FullCalculation(ind, live.bars, record);
    for (int step = 0; step < 40 && !::testing::Test::HasFailure(); ++step) {
      if (step % 3 != 2) {
        live.Tick();
      }
      live.Open();
      Incremental(*index, live.bars, record);
      ExpectSameBits(*index, *FullCalculation(ind, live.bars, record), "step " + std::to_string(step));
    }
  }
}

// Each change that the last bars do not cover: the incremental request
// recalculates everything.
TEST(IncrementalCalculationTest, OtherChangesFallBackToAFullCalculation) {
  const StkNameRecord record = TestNameRecord();
  const StkNameRecord other = TestNameRecord("al1009");
  struct Change {
    const char *what;
    void (*apply)(std::vector<KLineRecord> &bars, CZkIndex &index);
    const StkNameRecord *record;
    int32_t period;
  } changes[] = {
      {"a bar inserted in the middle",
       [](std::vector<KLineRecord> &bars, CZkIndex &) {
         KLineRecord b = bars[100];
         b.close += 250;
         bars.insert(bars.begin() + 100, b);
       },
       &record, 1},
      {"a bar removed in the middle",
       [](std::vector<KLineRecord> &bars, CZkIndex &) { bars.erase(bars.begin() + 100); }, &record, 1},
      {"a bar in the middle corrected, the same count",
       [](std::vector<KLineRecord> &bars, CZkIndex &) {
         bars.erase(bars.begin() + 50);
         bars.push_back(bars.back());
         bars.back().time.NextDay();
       },
       &record, 1},
      {"the history reloaded", [](std::vector<KLineRecord> &bars, CZkIndex &) { bars = Walk(bars.size(), 99); },
       &record, 1},
      {"older bars loaded in front",
       [](std::vector<KLineRecord> &bars, CZkIndex &) {
         std::vector<KLineRecord> older = Walk(30, 5);
         bars.insert(bars.begin(), older.begin(), older.end());
       },
       &record, 1},
      {"a parameter changed",
       [](std::vector<KLineRecord> &, CZkIndex &index) {
         CZkIndexParam p = *index.GetParam(0);
         p.value = 7;
         index.SetParam(0, p);
       },
       &record, 1},
      {"another period", [](std::vector<KLineRecord> &bars, CZkIndex &) { bars = Walk(bars.size(), 31); }, &record,
       5},
      {"another instrument", [](std::vector<KLineRecord> &bars, CZkIndex &) { bars = Walk(bars.size(), 77); },
       &other, 1},
  };
  Indicator macd = Indicators()[1];
  for (const Change &change : changes) {
    SCOPED_TRACE(change.what);
    std::vector<KLineRecord> bars = Walk(300, 1234);
    auto index = FullCalculation(macd, bars, record);
    change.apply(bars, *index);
    Indicator now = macd;
    for (uint32_t k = 0; k < now.params.size(); ++k) now.params[k] = *index->GetParam(k);
    Incremental(*index, bars, *change.record, change.period);
    ExpectSameBits(*index, *FullCalculation(now, bars, *change.record, change.period), change.what);
  }
}

// An update over the same bars but for the newest one, with one thing of
// the setting, the parameters or the earlier bars changed: every bar is
// computed again. A value planted at an early bar shows whether it was (only
// the control case keeps it).
TEST(IncrementalCalculationTest, AnyChangeBeyondTheNewestBarsComputesEveryBar) {
  struct Setting {
    StkNameRecord record = TestNameRecord();
    StkNameRecord twin = TestNameRecord();  // the same contents, another record
    const StkNameRecord *used = &record;
    std::string code = "cu1009";
    uint8_t seriesType = 6;
    int32_t period = 1;
  };
  struct Change {
    const char *what;
    void (*apply)(Setting &setting, std::vector<KLineRecord> &bars, CZkIndex &index);
    bool everyBar;
  } changes[] = {
      {"nothing but the newest bar", [](Setting &, std::vector<KLineRecord> &, CZkIndex &) {}, false},
      {"another code", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.code = "al1009"; }, true},
      {"a longer code", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.code = "cu10091"; }, true},
      {"a shorter code", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.code = "cu100"; }, true},
      {"another series type", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.seriesType = 7; }, true},
      {"another period", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.period = 5; }, true},
      {"another record alike", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.used = &s.twin; }, true},
      {"the price divisor", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.record.priceDivisor = 10; },
       true},
      {"a parameter written in place",
       [](Setting &, std::vector<KLineRecord> &, CZkIndex &index) { index.GetParam(2)->value = 7; }, true},
      {"a parameter in its last bit",
       [](Setting &, std::vector<KLineRecord> &, CZkIndex &index) {
         // Read and written by value: the parameter record is packed.
         index.GetParam(2)->value = std::nextafter(double{index.GetParam(2)->value}, 1e9);
       },
       true},
      {"the first parameter in its last bit",
       [](Setting &, std::vector<KLineRecord> &, CZkIndex &index) {
         // Read and written by value: the parameter record is packed.
         index.GetParam(0)->value = std::nextafter(double{index.GetParam(0)->value}, 1e9);
       },
       true},
      {"the code's last byte", [](Setting &s, std::vector<KLineRecord> &, CZkIndex &) { s.code = "cu1008"; }, true},
      {"the first bar", [](Setting &, std::vector<KLineRecord> &bars, CZkIndex &) { bars[0].close += 30; }, true},
      {"the bar before those an update computes",
       [](Setting &, std::vector<KLineRecord> &bars, CZkIndex &) { bars[bars.size() - 3].close += 30; }, true},
  };
  const Indicator macd = Indicators()[1];
  for (const Change &change : changes) {
    SCOPED_TRACE(change.what);
    Setting setting;
    std::vector<KLineRecord> bars = Walk(300, 4321);
    auto index = Compiled(macd.formula, macd.params);
    const auto calculate = [&](CZkIndex &ix, bool incremental) {
      ix.Calculate(nullptr, setting.code.c_str(), setting.seriesType, setting.period, setting.used, bars.data(),
                   static_cast<uint32_t>(bars.size()), false, incremental);
    };
    calculate(*index, false);
    // Two updates of the newest bar first, so that the change meets an
    // update continuing another.
    for (int tick = 0; tick < 2; ++tick) {
      bars.back().close += 7;
      calculate(*index, true);
    }
    bars.back().close += 7;
    change.apply(setting, bars, *index);
    constexpr double kPlanted = 12345.0;
    for (CZkIndexVariable *v = index->variables; v != nullptr; v = v->next) {
      static_cast<double *>(v->values)[5] = kPlanted;
    }
    calculate(*index, true);
    if (!change.everyBar) {
      EXPECT_EQ(Values(*index, 0)[5], kPlanted);
      continue;
    }
    Indicator now = macd;
    for (uint32_t k = 0; k < now.params.size(); ++k) now.params[k] = *index->GetParam(k);
    auto full = Compiled(now.formula, now.params);
    calculate(*full, false);
    ExpectSameBits(*index, *full, change.what);
  }
}

// Codes are kept to their 32nd byte: an update under a code that differs
// there or before computes every bar again, one that differs only beyond it
// continues.
TEST(IncrementalCalculationTest, CodesAreComparedToTheirThirtySecondByte) {
  const struct {
    const char *before;
    const char *after;
    bool everyBar;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012345", false},
      {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012346", true},
      {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz01234", true},
      {"abcdefghijklmnopqrstuvwxyz0123456", "abcdefghijklmnopqrstuvwxyz0123457", false},
      {"abcdefghijklmnopqrstuvwxyz0123456", "abcdefghijklmnopqrstuvwxyz012345", false},
      {"abcdefghij", "abcdefghik", true},
      {"abcdefghij", "abcdefghi", true},
      {"abcdefghij", "abcdefghijk", true},
      {"", "", false},
      {"", "a", true},
  };
  const StkNameRecord record = TestNameRecord();
  const Indicator macd = Indicators()[1];
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.after);
    std::vector<KLineRecord> bars = Walk(120, 77);
    auto index = Compiled(macd.formula, macd.params);
    const auto calculate = [&](CZkIndex &ix, const char *code, bool incremental) {
      ix.Calculate(nullptr, code, 6, 1, &record, bars.data(), static_cast<uint32_t>(bars.size()), false,
                   incremental);
    };
    calculate(*index, c.before, false);
    bars.back().close += 7;
    calculate(*index, c.before, true);
    bars.back().close += 7;
    constexpr double kPlanted = 12345.0;
    for (CZkIndexVariable *v = index->variables; v != nullptr; v = v->next) {
      static_cast<double *>(v->values)[5] = kPlanted;
    }
    calculate(*index, c.after, true);
    EXPECT_EQ(Values(*index, 0)[5] == kPlanted, !c.everyBar);
  }
}

// A calculation that a time limit cut short leaves nothing to continue from.
TEST(IncrementalCalculationTest, AfterACutShortCalculationTheNextIsFull) {
  const StkNameRecord record = TestNameRecord();
  const Indicator macd = Indicators()[1];
  std::vector<KLineRecord> bars = Walk(400, 8);
  auto index = FullCalculation(macd, bars, record);
  // Bars replaced wholesale while the last calculation stopped half way.
  index->timedOut = true;
  index->barCount = 0;
  bars = Walk(400, 9);
  Incremental(*index, bars, record);
  ExpectSameBits(*index, *FullCalculation(macd, bars, record), "after the cut");
}

// Averages of values that change with the bar count or the clock cannot
// continue from what they gave before: the newest bars are computed from the
// first bar, as a full calculation does.
TEST(IncrementalCalculationTest, AveragesOfTheBarCountAreWalkedFromTheFirstBar) {
  const StkNameRecord record = TestNameRecord();
  const Indicator ind{"count", "A:EMA(C*DATACOUNT,5);B:SMA(BARSCOUNT(C)+C,4,1);D:DMA(C*DATACOUNT,0.5)", {}};
  LiveBars live(60, 3);
  auto index = FullCalculation(ind, live.bars, record);
  for (int step = 0; step < 20; ++step) {
    live.Open();
    Incremental(*index, live.bars, record);
    auto full = FullCalculation(ind, live.bars, record);
    for (int v = 0; v < 3; ++v) {
      const auto a = Values(*index, v);
      const auto e = Values(*full, v);
      ASSERT_EQ(a.size(), e.size());
      for (size_t i = a.size() - 2; i < a.size(); ++i) EXPECT_EQ(a[i], e[i]) << "variable " << v << " bar " << i;
    }
  }
}

// Evaluations with a context made by hand, outside a calculation, never
// read what a calculation kept.
TEST(IncrementalCalculationTest, EvaluationOutsideACalculationComputesFromTheBars) {
  const auto bars = Walk(50, 1);
  const auto otherBars = Walk(50, 2);
  auto index = RunFormula("E:EMA(C,5)", bars);
  auto reference = RunFormula("E:EMA(C,5)", otherBars);
  CZkIndexCalcContext context;
  context.bars = otherBars.data();
  context.end = 50;
  context.bar = 49;
  context.priceDivisor = 100;
  context.index = index.get();
  context.serial = NextContextSerial();
  EXPECT_EQ(index->variables->expression->Evaluate(&context), Values(*reference)[49]);
}

}  // namespace
}  // namespace formulatest

// The evaluator and the calculation driver: operators, buffers, incremental
// passes, output styles, drawings and colours.
#include <gtest/gtest.h>

#include "core/env/ColorFont.h"
#include "formula/eval/ZkIndexCalcContext.h"
#include "platform/user/MessageBox.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

std::vector<KLineRecord> TenBars() {
  return CloseBars({10, 11, 12, 11, 13, 13, 12, 14, 15, 14});
}

TEST(EvaluatorTest, Operators) {
  const auto bars = TenBars();
  struct Case {
    const char *formula;
    double value;  // at every bar
  } cases[] = {
      {"C/0", 0},           {"(C>O) AND (1/0)", 0}, {"0 OR 5", 1},      {"10-4-3", 3},     {"2+3*4", 14},
      {"-5*2", -10},        {"2*(-3)", -6},         {"7/2", 3.5},       {"3>2", 1},        {"2>=2", 1},
      {"2<=1", 0},          {"2=2", 1},             {"2<>2", 0},        {"1<2=1", 1},      {"0 AND 1 OR 1", 1},
      {"1 OR 0 AND 0", 1},  {"-(2+3)", -5},         {"+4", 4},          {".5*4", 2},       {"'AB'", 0},
      {"(3)", 3},           {"1>-1", 1},            {"NOT(0) AND 2", 1}, {"-2-(-3)", 1},   {"C-C+1", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    const auto values = Series(c.formula, bars);
    ASSERT_EQ(values.size(), bars.size());
    for (double v : values) EXPECT_DOUBLE_EQ(v, c.value);
  }
}

TEST(EvaluatorTest, OperandsReadParametersVariablesAndBars) {
  const auto bars = TenBars();
  auto index = RunFormula("X:C*N;Y:=X+O;X-Y", bars, {MakeParam("N", 2)});
  const auto x = Values(*index, 0);
  const auto y = Values(*index, 1);
  const auto z = Values(*index, 2);
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_DOUBLE_EQ(x[i], bars[i].close / 100.0 * 2);
    EXPECT_DOUBLE_EQ(y[i], x[i] + bars[i].open / 100.0);
    EXPECT_DOUBLE_EQ(z[i], x[i] - y[i]);
  }
  // A changed parameter value is read at the next calculation.
  CZkIndexParam p = *index->GetParam(0);
  p.value = 3;
  index->SetParam(0, p);
  static StkNameRecord record = TestNameRecord();
  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 10, false, false);
  EXPECT_DOUBLE_EQ(Values(*index, 0)[4], 13 * 3);
}

TEST(EvaluatorTest, SelfReferenceReadsItsOwnBuffer) {
  const auto bars = TenBars();
  auto index = RunFormula("X:X+1", bars);
  for (double v : Values(*index)) EXPECT_EQ(v, 1);
  StkNameRecord record = TestNameRecord();
  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 10, false, false);
  for (double v : Values(*index)) EXPECT_EQ(v, 2);
}

std::vector<KLineRecord> ManyBars(size_t n) {
  std::vector<double> closes;
  for (size_t i = 0; i < n; ++i) closes.push_back(100 + static_cast<double>(i % 17));
  return CloseBars(closes);
}

TEST(EvaluatorTest, IncrementalPassRecomputesTheLastBars) {
  StkNameRecord record = TestNameRecord();
  const auto bars = ManyBars(2100);
  auto index = Compiled("X:X+1");

  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 2, false, false);
  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 2, false, true);
  EXPECT_EQ(Values(*index), (std::vector<double>{2, 2}));  // barCount 2: from bar 0

  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 100, false, false);
  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 101, false, true);
  auto v = Values(*index);
  ASSERT_EQ(v.size(), 101u);
  EXPECT_EQ(v[0], 3);   // bars 0 and 1 went through three passes,
  EXPECT_EQ(v[97], 1);  // bars 2-97 through the full one only,
  EXPECT_EQ(v[98], 2);  // bars 98 and 99 once more,
  EXPECT_EQ(v[99], 2);
  EXPECT_EQ(v[100], 1);  // bar 100 is new

  // Growing past 2048 bars keeps every earlier value.
  auto grown = Compiled("X:X+1");
  grown->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 2047, false, false);
  grown->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 2049, false, true);
  v = Values(*grown);
  ASSERT_EQ(v.size(), 2049u);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2044], 1);
  EXPECT_EQ(v[2045], 2);
  EXPECT_EQ(v[2046], 2);
  EXPECT_EQ(v[2047], 1);
  EXPECT_EQ(v[2048], 1);
}

TEST(EvaluatorTest, WholeSeriesIndicatorsAreRecalculatedInFullOnIncrementalRequests) {
  StkNameRecord record = TestNameRecord();
  const auto bars = ManyBars(50);
  auto index = Compiled("X:X+1+0*ZIG(3,5)");
  ASSERT_NE(index->flags & kIndexWholeSeries, 0u);
  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 49, false, false);
  index->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 50, false, true);
  const auto v = Values(*index);
  ASSERT_EQ(v.size(), 50u);
  EXPECT_EQ(v[0], 2);  // the whole series went again
  EXPECT_EQ(v[48], 2);
  EXPECT_EQ(v[49], 1);
}

TEST(EvaluatorTest, NothingWithoutANameRecord) {
  const auto bars = TenBars();
  auto index = Compiled("X:C");
  index->Calculate(nullptr, "cu1009", 6, 1, nullptr, bars.data(), 10, false, false);
  EXPECT_EQ(index->barCount, 0u);
  EXPECT_EQ(index->variables->values, nullptr);
}

TEST(EvaluatorTest, ChainIsCalculatedOnRequest) {
  const auto bars = TenBars();
  StkNameRecord record = TestNameRecord();
  auto head = Compiled("X:C");
  head->next = Compiled("Y:O").release();
  head->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 10, false, false);
  EXPECT_EQ(head->next->barCount, 0u);
  head->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 10, true, false);
  EXPECT_EQ(head->next->barCount, 10u);
  EXPECT_DOUBLE_EQ(Values(*head->next)[3], bars[3].open / 100.0);
}

TEST(EvaluatorTest, StylesWithRecordBuffers) {
  const auto bars = MakeBars({{10, 12, 9, 11, 1}, {11, 13, 10, 12, 1}, {12, 12, 8, 9, 1}, {9, 10, 8, 10, 1},
                              {10, 14, 10, 13, 1}, {13, 13, 7, 8, 1}});
  auto index = RunFormula("K:C,KSTICK;T:C,TOWERSTICK;P:C,POINTFIGURE", bars);
  const CZkIndexVariable *k = index->GetVariable(0);
  ASSERT_NE(k->values, nullptr);
  EXPECT_EQ(std::memcmp(k->values, bars.data(), sizeof(KLineRecord) * bars.size()), 0);
  EXPECT_EQ(k->GetValue(0), 0);  // no double series

  // Tower states by the table: up 1100->1200 (1), down below 1100 (3), ...
  const TowerRecord *t = static_cast<const TowerRecord *>(index->GetVariable(1)->values);
  EXPECT_EQ(t[0].state, 1);
  EXPECT_EQ(t[0].upTop, 1100);
  EXPECT_EQ(t[0].upBottom, 1000);
  EXPECT_EQ(t[1].state, 1);
  EXPECT_EQ(t[1].upTop, 1200);
  EXPECT_EQ(t[1].upBottom, 1100);
  EXPECT_EQ(t[2].state, 3);  // 900 below upBottom 1100
  EXPECT_EQ(t[2].downA, 900);
  EXPECT_EQ(t[2].downB, 1100);
  EXPECT_EQ(t[3].state, 5);  // 1000: neither above downB 1100 nor below downA 900
  EXPECT_EQ(t[3].downA, 900);
  EXPECT_EQ(t[3].downB, 1000);
  EXPECT_EQ(t[4].state, 6);  // 1300 above downB 1000
  EXPECT_EQ(t[4].upTop, 1300);
  EXPECT_EQ(t[4].upBottom, 1000);
  EXPECT_EQ(t[5].state, 3);  // 800 below upBottom 1000
  EXPECT_EQ(t[5].downA, 800);
}

TEST(EvaluatorTest, DrawingBuffers) {
  const auto bars = CloseBars({10, 11, 10, 12, 12, 13});  // up on bars 1, 3, 5
  auto index = RunFormula("DRAWTEXT(C>O,H,'A');DRAWKLINE(H,O,L,C);DRAWLINE(1,C,1,O,7);VERTLINE(C<O)", bars);
  const CZkIndexDraw *text = index->drawings;
  ASSERT_NE(text, nullptr);
  const std::vector<bool> up = {false, true, false, true, false, true};
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(text->GetMask(i), up[i]) << i;
    EXPECT_DOUBLE_EQ(text->GetSeries(0, i), up[i] ? bars[i].high / 100.0 : 0.0) << i;
  }
  const CZkIndexDraw *kline = text->next;
  EXPECT_EQ(kline->mask, nullptr);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(kline->GetSeries(3, i), bars[i].close / 100.0);
  const CZkIndexDraw *line = kline->next;
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(line->GetMask(i));
    EXPECT_DOUBLE_EQ(line->GetSeries(0, i), i % 2 == 0 ? bars[i].close / 100.0 : 0.0);  // starts
    EXPECT_DOUBLE_EQ(line->GetSeries(2, i), i % 2 == 1 ? bars[i].open / 100.0 : 0.0);   // ends
    EXPECT_DOUBLE_EQ(line->GetSeries(3, i), i % 2 == 1 ? 7.0 : 0.0);
    EXPECT_DOUBLE_EQ(line->GetSeries(1, i), 0.0);
  }
  EXPECT_EQ(line->next->SeriesCount(), 0);
  EXPECT_TRUE(line->next->GetMask(2));
  EXPECT_FALSE(line->next->GetMask(3));

  // A condition that turns false clears the bit of an earlier calculation.
  StkNameRecord record = TestNameRecord();
  auto flip = Compiled("DRAWTEXT(BARPOS<=N,H,'A')", {MakeParam("N", 6)});
  flip->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 6, false, false);
  EXPECT_TRUE(flip->drawings->GetMask(4));
  CZkIndexParam p = *flip->GetParam(0);
  p.value = 2;
  flip->SetParam(0, p);
  flip->Calculate(nullptr, "cu1009", 6, 1, &record, bars.data(), 6, false, false);
  EXPECT_TRUE(flip->drawings->GetMask(1));
  EXPECT_FALSE(flip->drawings->GetMask(4));
}

TEST(EvaluatorTest, DefaultColoursCycleThroughTheScheme) {
  for (int i = 0; i < kColorCount; ++i) ColorTable[i] = 0x100 + i;
  auto index = Compiled("A:C;B:C,COLORRED;C1:C,STICK;D:C,VOLSTICK;E:=C;F:C,CROSSDOT;G:C;H1:C;I:C;J:C;K:C;L1:C");
  EXPECT_EQ(index->AssignDefaultColors(9), 10);  // 9, 10, 3, 4, ... 9 for the eight outputs
  EXPECT_EQ(index->GetVariable(0)->colour, 0x109u);  // entry 9
  EXPECT_EQ(index->GetVariable(1)->colour, 0x0000FFu);  // has its own colour
  EXPECT_EQ(index->GetVariable(2)->colour, 0x10Au);  // STICK takes one
  EXPECT_EQ(index->GetVariable(3)->colour, 0u);  // VOLSTICK does not
  EXPECT_EQ(index->GetVariable(4)->colour, 0u);  // intermediate
  EXPECT_EQ(index->GetVariable(5)->colour, 0x103u);  // after 10 comes 3
  EXPECT_EQ(index->GetVariable(6)->colour, 0x104u);
  for (int i = 0; i < kColorCount; ++i) ColorTable[i] = 0;
}

TEST(EvaluatorTest, FindBarAtOrBefore) {
  const auto bars = CloseBars({1, 2, 3, 4});  // times: days 1-4 of March 2010
  const uint32_t day2 = bars[1].time.value;
  EXPECT_EQ(FindBarAtOrBefore(bars.data(), 0, day2), -1);
  EXPECT_EQ(FindBarAtOrBefore(bars.data(), 4, bars[0].time.value - 1), -1);
  EXPECT_EQ(FindBarAtOrBefore(bars.data(), 4, bars[0].time.value), 0);
  EXPECT_EQ(FindBarAtOrBefore(bars.data(), 4, day2), 1);
  EXPECT_EQ(FindBarAtOrBefore(bars.data(), 4, day2 + 5), 1);
  EXPECT_EQ(FindBarAtOrBefore(bars.data(), 4, bars[3].time.value + 100), 3);
}

}  // namespace
}  // namespace formulatest

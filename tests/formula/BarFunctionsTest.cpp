// Bar data, time and instrument functions; arithmetic, mathematics and
// logic functions.
#include <gtest/gtest.h>

#include "platform/kernel/TimeApi.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

std::vector<KLineRecord> ThreeBars() {
  auto bars = MakeBars({{10, 12, 9, 11, 500}, {11, 11.5, 10, 11, 600}, {11, 11, 9.5, 10, 700}});
  bars[0].time = PackedMinuteStamp::Make(2010, 3, 15, 13, 1);
  bars[1].time = PackedMinuteStamp::Make(2010, 3, 16, 9, 0);
  bars[2].time = PackedMinuteStamp::Make(2010, 3, 20, 23, 59);
  bars[1].settle = 1123;
  return bars;
}

TEST(BarFunctionsTest, FieldsAndShape) {
  const auto bars = ThreeBars();
  struct Case {
    const char *formula;
    std::vector<double> values;
  } cases[] = {
      {"C", {11, 11, 10}},
      {"CLOSE+O+OPEN", {31, 33, 32}},
      {"H-HIGH+L+LOW", {18, 20, 19}},
      {"V+VOL", {1000, 1200, 1400}},
      {"SETTLE", {11, 11.23, 10}},
      {"AMOUNT", {5000, 6000, 7000}},  // no futures market: the amount
      {"ISUP", {1, 0, 0}},
      {"ISEQUAL", {0, 1, 0}},
      {"ISDOWN", {0, 0, 1}},
      {"ISLASTBAR+ISLASTPERIOD", {0, 0, 2}},
      {"BARPOS", {1, 2, 3}},
      {"BARSTATUS", {1, 0, 2}},
      {"DATACOUNT", {3, 3, 3}},
      {"BARSCOUNT(C)", {3, 3, 3}},
      {"BARSCOUNT", {3, 3, 3}},
      {"DATE", {1100315, 1100316, 1100320}},
      {"TIME", {130100, 90000, 235900}},
      {"TIME0", {46860, 32400, 86340}},
      {"YEAR", {2010, 2010, 2010}},
      {"MONTH", {3, 3, 3}},
      {"DAY", {15, 16, 20}},
      {"HOUR", {13, 9, 23}},
      {"MINUTE", {1, 0, 59}},
      {"WEEKDAY", {1, 2, 6}},
      {"T0TOTIME(46860)", {130100, 130100, 130100}},
      {"TIMETOT0(130100)", {46860, 46860, 46860}},
      {"T0TOTIME(TIME0)", {130100, 90000, 235900}},
      // -1 taken as unsigned: 4294967295 -> 429496 * 3600 + 72 * 60 + 95.
      {"TIMETOT0(-1)", {1546190015, 1546190015, 1546190015}},
      {"STKTYPE", {5, 5, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectSeriesNear(Series(c.formula, bars), c.values);
  }
}

TEST(BarFunctionsTest, OneBarSeries) {
  const auto bars = CloseBars({5});
  EXPECT_EQ(Series("BARSTATUS", bars), (std::vector<double>{1}));
  EXPECT_EQ(Series("ISLASTBAR", bars), (std::vector<double>{1}));
}

double PeriodValue(uint8_t seriesType, int32_t period) {
  const auto bars = CloseBars({1});
  auto index = Compiled("DATAPERIOD");
  StkNameRecord record = TestNameRecord();
  index->Calculate(nullptr, "X", seriesType, period, &record, bars.data(), 1, false, false);
  return Values(*index)[0];
}

TEST(BarFunctionsTest, DataPeriod) {
  struct Case {
    uint8_t type;
    int32_t period;
    double value;
  } cases[] = {{1, 9, 0},   {3, 1, 12}, {5, 1, 13},  {5, 5, 14},  {5, 15, 15}, {5, 30, 16}, {5, 2, 17},
               {6, 1, 1},   {6, 5, 2},  {6, 15, 3},  {6, 30, 4},  {6, 60, 5},  {6, 120, 11}, {7, 1, 6},
               {7, 3, 10},  {8, 1, 7},  {9, 1, 8},   {10, 1, 10}, {11, 1, 9},  {2, 1, 50},  {12, 1, 50}};
  for (const Case &c : cases) {
    EXPECT_EQ(PeriodValue(c.type, c.period), c.value) << int(c.type) << "/" << c.period;
  }
}

TEST(BarFunctionsTest, InstrumentMatchAndType) {
  const auto bars = CloseBars({1});
  struct Case {
    const char *code;
    const char *formula;
    double value;
  } cases[] = {
      {"CU1009", "ISCONTRACT('CU')", 1},    {"CU", "ISCONTRACT('CU')", 1},
      {"CU1009", "ISCONTRACT('CU1009')", 1}, {"CU10", "ISCONTRACT('CU1009')", 0},
      {"CU1009", "ISCONTRACT('C')", 0},     {"CU1009", "ISSTOCK('CU10')", 1},
      {"CU1009", "ISCONTRACT(1)", 0},       {"CU1009", "ISCONTRACT('CU'+1)", 0},
      // The compiler upper-cases the text: a lower-case code never matches.
      {"cu1009", "ISCONTRACT('cu')", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.formula);
    auto index = RunFormula(c.formula, bars, {}, c.code);
    EXPECT_EQ(Values(*index)[0], c.value);
  }

  struct TypeCase {
    uint8_t market;
    uint8_t kind;
    double value;
  } types[] = {{0, 0, 0}, {0, 2, 1}, {1, 0, 0}, {1, 5, 1}, {3, 0, 7}, {4, 1, 6}, {2, 0, 5}, {9, 0, 5}};
  for (const TypeCase &t : types) {
    auto index = Compiled("STKTYPE");
    StkNameRecord record = TestNameRecord();
    record.market = t.market;
    record.kindIndex = t.kind;
    index->Calculate(nullptr, "X", 6, 1, &record, bars.data(), 1, false, false);
    EXPECT_EQ(Values(*index)[0], t.value) << int(t.market) << "/" << int(t.kind);
  }
}

TEST(BarFunctionsTest, ComputerClock) {
  const auto bars = CloseBars({1});
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const double date = Series("CURRENTDATE", bars)[0];
  const double time = Series("CURRENTTIME", bars)[0];
  EXPECT_EQ(static_cast<int>(date) / 10000, before.wYear - 1900);
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 240000);
  EXPECT_LT(static_cast<int>(time) % 100, 60);
}

TEST(MathFunctionsTest, Values) {
  const auto bars = CloseBars({1, 2});
  struct Case {
    const char *formula;
    double value;
  } cases[] = {
      {"ABS(-2.5)", 2.5},      {"SQRT(16)", 4},         {"SQRT(-4)", 0},          {"SIN(0)", 0},
      {"COS(0)", 1},           {"TAN(0)", 0},           {"ASIN(1)", std::asin(1.0)}, {"ACOS(1)", 0},
      {"ATAN(1)", std::atan(1.0)}, {"EXP(1)", std::exp(1.0)}, {"LN(1)", 0},        {"LN(0)", 0},
      {"LOG(1000)", 3},        {"LOG(-1)", 0},          {"CEILING(2.8)", 3},      {"CEILING(-2.8)", -2},
      {"FLOOR(2.8)", 2},       {"FLOOR(-2.8)", -3},     {"INTPART(2.8)", 2},      {"INTPART(-2.8)", -2},
      {"FRACPART(2.8)", 0.8},  {"FRACPART(-2.8)", -0.8}, {"REVERSE(3)", -3},      {"SGN(5)", 1},
      {"SGN(0)", 0},           {"SGN(-0.1)", -1},       {"NOT(0)", 1},            {"NOT(3)", 0},
      {"MOD(13,10)", 3},       {"MOD(-13,10)", -3},     {"MOD(7,0)", 0},          {"MOD(7.5,2)", 1.5},
      {"POW(2,10)", 1024},     {"POW(0,-1)", 0},        {"POW(0,0)", 1},          {"POW(4,0.5)", 2},
      {"MAX(1,3,2)", 3},       {"MIN(3,1,2)", 1},       {"MAX(-1,-2)", -1},       {"MIN(5,5)", 5},
      {"MAX(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)", 16},
      {"IF(1,2,3)", 2},        {"IFELSE(0,2,3)", 3},    {"IF(C>1,10,20)", 0},     {"RANGE(5,5,10)", 1},
      {"RANGE(10,5,10)", 1},   {"RANGE(11,5,10)", 0},   {"RANGE(4,5,10)", 0},     {"BETWEEN(5,10,1)", 1},
      {"BETWEEN(5,1,10)", 1},  {"BETWEEN(0,1,10)", 0},  {"COLORRGB(255,0,0)", 255}, {"COLORRGB(0,0,255)", 16711680},
      {"COLORRGB(255.6,0,0)", 0}, {"COLORRGB(1,2,3)", 1 + 2 * 256 + 3 * 65536},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    const auto v = Series(c.formula, bars);
    if (std::string(c.formula) == "IF(C>1,10,20)") {
      EXPECT_EQ(v, (std::vector<double>{20, 10}));
      continue;
    }
    EXPECT_NEAR(v[0], c.value, 1e-12);
    EXPECT_NEAR(v[1], c.value, 1e-12);
  }
}

TEST(MathFunctionsTest, OnlyTheChosenBranchIsEvaluated) {
  // The branch not taken calls nothing: a window function there restarts
  // from scratch when it is called again, with the same values.
  const auto bars = CloseBars({10, 12, 11, 13, 12, 14, 16, 15, 17, 18, 16, 19});
  const auto v = Series("IF(C>O,MA(C,3),MA(C,5))", bars);
  for (size_t i = 0; i < bars.size(); ++i) {
    const size_t n = bars[i].close > bars[i].open ? 3 : 5;
    const size_t s = i + 1 > n ? i + 1 - n : 0;
    double sum = 0;
    for (size_t j = s; j <= i; ++j) sum += bars[j].close / 100.0;
    EXPECT_NEAR(v[i], sum / static_cast<double>(i - s + 1), 1e-9) << i;
  }
}

}  // namespace
}  // namespace formulatest

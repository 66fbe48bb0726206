// Helpers of the formula engine tests: bar series, compiling and running
// formulas, and a readable form of compiled expressions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexExpression.h"
#include "formula/functions/BuiltinTable.h"
#include "market/series/KLineRecord.h"

namespace formulatest {

// Prices of one bar in whole units (stored as integers * 100).
struct BarPrices {
  double open, high, low, close, volume;
};

inline int32_t ToInt(double price) { return static_cast<int32_t>(std::lround(price * 100)); }

// Day bars from 2010-03-01 on, one per calendar day.
inline std::vector<KLineRecord> MakeBars(const std::vector<BarPrices> &shapes) {
  std::vector<KLineRecord> bars(shapes.size());
  PackedMinuteStamp t = PackedMinuteStamp::Make(2010, 3, 1);
  for (size_t i = 0; i < shapes.size(); ++i) {
    KLineRecord &b = bars[i];
    std::memset(static_cast<void *>(&b), 0, sizeof b);
    b.time = t;
    b.open = ToInt(shapes[i].open);
    b.high = ToInt(shapes[i].high);
    b.low = ToInt(shapes[i].low);
    b.close = ToInt(shapes[i].close);
    b.settle = b.close;
    b.volume = shapes[i].volume;
    b.amount = static_cast<float>(shapes[i].volume * 10);
    b.openInt = static_cast<int32_t>(1000 + i);
    t.NextDay();
  }
  return bars;
}

// Bars whose close is the given value (open = previous close, high and low
// around both).
inline std::vector<KLineRecord> CloseBars(const std::vector<double> &closes) {
  std::vector<BarPrices> shapes;
  double prev = closes.empty() ? 0 : closes[0];
  for (double c : closes) {
    shapes.push_back({prev, std::max(prev, c) + 1, std::min(prev, c) - 1, c, 100});
    prev = c;
  }
  return MakeBars(shapes);
}

// The times of the bars, as a chart's bar-time array.
inline std::vector<PackedMinuteStamp> TimesOf(const std::vector<KLineRecord> &bars) {
  std::vector<PackedMinuteStamp> times;
  for (const KLineRecord &b : bars) times.push_back(b.time);
  return times;
}

inline StkNameRecord TestNameRecord(const char *code = "cu1009") {
  StkNameRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  std::strncpy(r.code, code, sizeof r.code - 1);
  r.priceDivisor = 100;
  r.market = 200;  // no such market: instrument facts stay neutral
  r.index = 0;
  return r;
}

inline CZkIndexParam MakeParam(const char *name, double value, double min = 0, double max = 1000) {
  CZkIndexParam p{};
  std::strncpy(p.name, name, sizeof p.name - 1);
  p.min = min;
  p.max = max;
  p.defaultValue = value;
  p.reserved = 1;
  p.value = value;
  return p;
}

// Compiles a formula (instrument check skipped) after adding parameters.
inline std::unique_ptr<CZkIndex> Compiled(const std::string &formula, const std::vector<CZkIndexParam> &params = {}) {
  auto index = std::make_unique<CZkIndex>();
  for (const CZkIndexParam &p : params) {
    index->AddParam(p);
  }
  index->Compile(formula.c_str(), true);
  return index;
}

// Compiles and calculates over the bars; fails the test when it does not
// compile.
inline std::unique_ptr<CZkIndex> RunFormula(const std::string &formula, const std::vector<KLineRecord> &bars,
                                     const std::vector<CZkIndexParam> &params = {}, const char *code = "cu1009") {
  auto index = Compiled(formula, params);
  EXPECT_EQ(std::string(index->errorText), "") << formula << " at " << index->errorPos;
  static StkNameRecord record;
  record = TestNameRecord(code);
  index->Calculate(nullptr, code, 6, 1, &record, bars.data(), static_cast<uint32_t>(bars.size()), false, false);
  return index;
}

// Series of variable n (default: the last one).
inline std::vector<double> Values(const CZkIndex &index, int n = -2) {
  const CZkIndexVariable *v = nullptr;
  if (n == -2) {
    for (const CZkIndexVariable *p = index.variables; p != nullptr; p = p->next) v = p;
  } else {
    v = index.GetVariable(n);
  }
  std::vector<double> out;
  if (v == nullptr) return out;
  for (uint32_t i = 0; i < index.barCount; ++i) out.push_back(v->GetValue(i));
  return out;
}

// The last output of a formula over the bars.
inline std::vector<double> Series(const std::string &formula, const std::vector<KLineRecord> &bars,
                                  const std::vector<CZkIndexParam> &params = {}) {
  auto index = RunFormula(formula, bars, params);
  return Values(*index);
}

inline void ExpectSeriesNear(const std::vector<double> &actual, const std::vector<double> &expected,
                             double tolerance = 1e-9) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i]))) << "bar " << i;
  }
}

// Reverse Polish items as text: numbers, names of parameters, variables and
// calls, SELF for the statement's own series, 'text', CODE$ and operators.
inline std::string RpnText(const CZkIndex &index, const CZkIndexExpression &e) {
  static const char *const kOps[] = {"(", "?", "?", "?", "*", "/", "+", "-", "<", ">", "<=", ">=", "=", "<>", "AND", "OR"};
  std::string out;
  for (uint32_t i = 0; i < e.count; ++i) {
    const RpnItem &item = e.items[i];
    std::string s;
    switch (item.kind) {
      case kRpnOperator: s = item.u.op < 16 ? kOps[item.u.op] : "?"; break;
      case kRpnNumber: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", item.u.number);
        s = buf;
        break;
      }
      case kRpnParameter: s = index.params[item.u.index].name; break;
      case kRpnFunction: s = e.GetFunction(item.u.index)->name; break;
      case kRpnVariable: s = item.u.index == -1 ? "SELF" : index.GetVariable(item.u.index)->name; break;
      case kRpnRefother: s = std::string(e.GetRefother(item.u.index)->code) + "$"; break;
      case kRpnString: s = "'" + std::string(item.u.text) + "'"; break;
      default: s = "?";
    }
    if (!out.empty()) out += ' ';
    out += s;
  }
  return out;
}

// A pseudo-random walk of bars.
inline std::vector<KLineRecord> Walk(size_t n, uint32_t seed) {
  std::vector<BarPrices> shapes;
  double close = 100;
  uint32_t x = seed;
  auto next = [&x] {
    x = x * 1103515245u + 12345u;
    return static_cast<double>((x >> 8) % 1000) / 1000.0;
  };
  for (size_t i = 0; i < n; ++i) {
    const double open = close + (next() - 0.5) * 2;
    close = open + (next() - 0.5) * 4;
    const double high = std::max(open, close) + next() * 2;
    const double low = std::min(open, close) - next() * 2;
    shapes.push_back({std::round(open * 100) / 100, std::round(high * 100) / 100, std::round(low * 100) / 100,
                     std::round(close * 100) / 100, std::round(1000 + next() * 5000)});
  }
  return MakeBars(shapes);
}

}  // namespace formulatest

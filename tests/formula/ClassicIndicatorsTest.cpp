// The classic indicators written in the formula language, over a few hundred
// bars, against plain loops written from their textbook definitions (with
// the engine's conventions: windows shortened at the start, averages seeded
// with the first bar, REF at bar 0 giving bar 0, x / 0 giving 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

using Vec = std::vector<double>;

class ClassicIndicatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bars = Walk(400, 12345);
    for (const KLineRecord &b : bars) {
      o.push_back(b.open / 100.0);
      h.push_back(b.high / 100.0);
      l.push_back(b.low / 100.0);
      c.push_back(b.close / 100.0);
      const double volume = b.volume;  // a packed field: copied, never bound
      v.push_back(volume);
    }
  }

  static Vec Ma(const Vec &x, size_t n) {
    Vec out;
    for (size_t i = 0; i < x.size(); ++i) {
      const size_t s = i + 1 > n ? i + 1 - n : 0;
      double sum = 0;
      for (size_t j = s; j <= i; ++j) sum += x[j];
      out.push_back(sum / static_cast<double>(i - s + 1));
    }
    return out;
  }
  static Vec Sum(const Vec &x, size_t n) {
    Vec m = Ma(x, n);
    for (size_t i = 0; i < m.size(); ++i) m[i] *= static_cast<double>(std::min(n, i + 1));
    return m;
  }
  static Vec Ema(const Vec &x, double n) {
    Vec out{x[0]};
    for (size_t i = 1; i < x.size(); ++i) out.push_back((2 * x[i] + (n - 1) * out.back()) / (n + 1));
    return out;
  }
  static Vec Sma(const Vec &x, double n, double m) {
    Vec out{x[0]};
    for (size_t i = 1; i < x.size(); ++i) out.push_back((m * x[i] + (n - m) * out.back()) / n);
    return out;
  }
  static Vec Extreme(const Vec &x, size_t n, bool highest) {
    Vec out;
    for (size_t i = 0; i < x.size(); ++i) {
      const size_t s = i + 1 > n ? i + 1 - n : 0;
      double e = x[s];
      for (size_t j = s; j <= i; ++j) e = highest ? std::max(e, x[j]) : std::min(e, x[j]);
      out.push_back(e);
    }
    return out;
  }
  static Vec Ref1(const Vec &x) {
    Vec out{x[0]};
    for (size_t i = 1; i < x.size(); ++i) out.push_back(x[i - 1]);
    return out;
  }
  static double Div(double a, double b) { return b == 0 ? 0 : a / b; }

  std::unique_ptr<CZkIndex> Run(const char *formula) { return RunFormula(formula, bars); }

  std::vector<KLineRecord> bars;
  Vec o, h, l, c, v;
};

TEST_F(ClassicIndicatorsTest, MovingAverages) {
  auto index = Run("MA1:MA(C,5);MA2:MA(C,10);MA3:MA(C,60);E:EMA(C,12);S:SMA(C,9,1)");
  ExpectSeriesNear(Values(*index, 0), Ma(c, 5));
  ExpectSeriesNear(Values(*index, 1), Ma(c, 10));
  ExpectSeriesNear(Values(*index, 2), Ma(c, 60));
  ExpectSeriesNear(Values(*index, 3), Ema(c, 12));
  ExpectSeriesNear(Values(*index, 4), Sma(c, 9, 1));
}

TEST_F(ClassicIndicatorsTest, Macd) {
  auto macd = RunFormula("DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK", bars,
                         {MakeParam("SHORT", 12), MakeParam("LONG", 26), MakeParam("MID", 9)});
  const Vec e12 = Ema(c, 12), e26 = Ema(c, 26);
  Vec dif;
  for (size_t i = 0; i < c.size(); ++i) dif.push_back(e12[i] - e26[i]);
  const Vec dea = Ema(dif, 9);
  Vec hist;
  for (size_t i = 0; i < c.size(); ++i) hist.push_back((dif[i] - dea[i]) * 2);
  ExpectSeriesNear(Values(*macd, 0), dif);
  ExpectSeriesNear(Values(*macd, 1), dea);
  ExpectSeriesNear(Values(*macd, 2), hist);
}

TEST_F(ClassicIndicatorsTest, Kdj) {
  auto index = Run(
      "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D");
  const Vec ll = Extreme(l, 9, false), hh = Extreme(h, 9, true);
  Vec rsv;
  for (size_t i = 0; i < c.size(); ++i) rsv.push_back(Div(c[i] - ll[i], hh[i] - ll[i]) * 100);
  const Vec k = Sma(rsv, 3, 1), d = Sma(k, 3, 1);
  Vec j;
  for (size_t i = 0; i < c.size(); ++i) j.push_back(3 * k[i] - 2 * d[i]);
  ExpectSeriesNear(Values(*index, 0), rsv);
  ExpectSeriesNear(Values(*index, 1), k);
  ExpectSeriesNear(Values(*index, 2), d);
  ExpectSeriesNear(Values(*index, 3), j);
}

TEST_F(ClassicIndicatorsTest, Rsi) {
  auto index = Run("LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100");
  const Vec lc = Ref1(c);
  Vec up, all;
  for (size_t i = 0; i < c.size(); ++i) {
    up.push_back(std::max(c[i] - lc[i], 0.0));
    all.push_back(std::fabs(c[i] - lc[i]));
  }
  const Vec a = Sma(up, 6, 1), b = Sma(all, 6, 1);
  Vec rsi;
  for (size_t i = 0; i < c.size(); ++i) rsi.push_back(Div(a[i], b[i]) * 100);
  ExpectSeriesNear(Values(*index, 1), rsi);
}

TEST_F(ClassicIndicatorsTest, Boll) {
  auto index = Run("BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20)");
  const Vec mid = Ma(c, 20);
  Vec ub, lb;
  for (size_t i = 0; i < c.size(); ++i) {
    const size_t s = i + 1 > 20 ? i + 1 - 20 : 0;
    const double k = static_cast<double>(i - s + 1);
    double dev = 0;
    for (size_t j = s; j <= i; ++j) dev += (c[j] - mid[i]) * (c[j] - mid[i]);
    const double sd = k > 1 ? std::sqrt(dev / (k - 1)) : 0;
    ub.push_back(mid[i] + 2 * sd);
    lb.push_back(mid[i] - 2 * sd);
  }
  ExpectSeriesNear(Values(*index, 0), mid);
  ExpectSeriesNear(Values(*index, 1), ub, 1e-7);
  ExpectSeriesNear(Values(*index, 2), lb, 1e-7);
}

TEST_F(ClassicIndicatorsTest, Dmi) {
  auto index = Run(
      "TR1:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(LOW-REF(CLOSE,1))),14);"
      "HD:=HIGH-REF(HIGH,1);LD:=REF(LOW,1)-LOW;"
      "DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),14);DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),14);"
      "PDI:DMP*100/TR1;MDI:DMM*100/TR1;ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,6)");
  const Vec pc = Ref1(c), ph = Ref1(h), pl = Ref1(l);
  Vec tr, dmp, dmm;
  for (size_t i = 0; i < c.size(); ++i) {
    tr.push_back(std::max({h[i] - l[i], std::fabs(h[i] - pc[i]), std::fabs(l[i] - pc[i])}));
    const double hd = h[i] - ph[i], ld = pl[i] - l[i];
    dmp.push_back(hd > 0 && hd > ld ? hd : 0);
    dmm.push_back(ld > 0 && ld > hd ? ld : 0);
  }
  const Vec tr14 = Sum(tr, 14), p14 = Sum(dmp, 14), m14 = Sum(dmm, 14);
  Vec pdi, mdi, dx;
  for (size_t i = 0; i < c.size(); ++i) {
    pdi.push_back(Div(p14[i] * 100, tr14[i]));
    mdi.push_back(Div(m14[i] * 100, tr14[i]));
    dx.push_back(Div(std::fabs(mdi[i] - pdi[i]), mdi[i] + pdi[i]) * 100);
  }
  ExpectSeriesNear(Values(*index, 5), pdi, 1e-7);
  ExpectSeriesNear(Values(*index, 6), mdi, 1e-7);
  ExpectSeriesNear(Values(*index, 7), Ma(dx, 6), 1e-7);
}

TEST_F(ClassicIndicatorsTest, Volume) {
  auto index = Run("VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,5);MAVOL2:MA(VOLUME,10)");
  ExpectSeriesNear(Values(*index, 0), v);
  ExpectSeriesNear(Values(*index, 1), Ma(v, 5));
  ExpectSeriesNear(Values(*index, 2), Ma(v, 10));
}

// The parabolic stop-and-reverse as the terminal defines it: a window of the
// last N bars for the starting values and the extreme price.
TEST_F(ClassicIndicatorsTest, Sar) {
  auto index = Run("SAR(10,2,20)");
  const size_t n = 10;
  const double step = 0.02, cap = 0.2;
  Vec expected;
  int state = 0;  // 0: start rising, 1: start falling, 2 rising, -2 falling
  double sar = 0, ep = 0, af = 0;
  auto hhv = [&](size_t a, size_t b) { return *std::max_element(h.begin() + a, h.begin() + b + 1); };
  auto llv = [&](size_t a, size_t b) { return *std::min_element(l.begin() + a, l.begin() + b + 1); };
  for (size_t i = 0; i < c.size(); ++i) {
    const size_t from = i > n ? i - n : 0, to = i > 0 ? i - 1 : 0, epFrom = std::min(from + 1, i);
    if (i == 0) state = bars[to].close < bars[from].open ? 1 : 0;
    if (state == 0) {
      sar = llv(from, to);
      if (l[i] >= sar) {
        state = 2, af = step, ep = hhv(epFrom, i);
      } else {
        state = 1;
      }
    } else if (state == 1) {
      sar = hhv(from, to);
      if (h[i] > sar) {
        state = 0;
      } else {
        state = -2, af = step, ep = llv(epFrom, i);
      }
    } else if (state == 2) {
      sar += (ep - sar) * af;
      if (sar <= l[i]) {
        if (h[i] > ep) af = std::min(af + step, cap);
        ep = hhv(epFrom, i);
      } else {
        state = 1;
      }
    } else {
      sar += (ep - sar) * af;
      if (h[i] > sar) {
        state = 0;
      } else {
        if (l[i] < ep) af = std::min(af + step, cap);
        ep = llv(epFrom, i);
      }
    }
    expected.push_back(sar);
  }
  ExpectSeriesNear(Values(*index), expected);
}

// The zigzag: a turn where the price moves back by N percent from the last
// extreme, the extreme moving on while the trend goes on.
TEST_F(ClassicIndicatorsTest, Zig) {
  auto index = Run("ZIG(3,5)");
  std::vector<std::pair<size_t, double>> vx = {{0, c[0]}, {1, c[1]}};
  size_t a = 0, b = 1;
  for (size_t j = 2; j < c.size(); ++j) {
    const bool up = c[a] <= c[b];
    const double pb = c[b];
    const double move = up ? (pb - c[j]) / pb : (c[j] - pb) / pb;
    if (move >= 0.05) {
      vx.push_back({j, c[j]});
      a = b;
      b = j;
    } else if (j + 1 == c.size()) {
      if (up ? c[j] < pb : c[j] > pb) vx.push_back({j, c[j]});
      else vx.back() = {j, c[j]};
    } else if (up ? c[j] >= pb : c[j] <= pb) {
      vx.back() = {j, c[j]};
      b = j;
    }
  }
  Vec expected;
  size_t k = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    while (k + 1 < vx.size() && vx[k + 1].first <= i) ++k;
    if (k + 1 == vx.size() || vx[k].first == i) {
      expected.push_back(vx[k].second);
    } else {
      const auto [x0, y0] = vx[k];
      const auto [x1, y1] = vx[k + 1];
      expected.push_back(y0 + (static_cast<double>(i) - x0) * (y1 - y0) / (static_cast<double>(x1) - x0));
    }
  }
  ASSERT_GT(vx.size(), 10u);  // the fixture really turns
  ExpectSeriesNear(Values(*index), expected);
}

}  // namespace
}  // namespace formulatest

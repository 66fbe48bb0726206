// Evaluation item by item over all bars against the reduction at each bar:
// the same values, bit for bit, for full and incremental calculations.
#include <gtest/gtest.h>

#include <cstring>

#include "formula/eval/ZkIndexCalcContext.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

// Every variable's values from bar start on, computed as the calculation did
// before the series evaluation: one context per variable, Evaluate at each
// bar in order.
void BarByBar(CZkIndex &index, const std::vector<KLineRecord> &bars, uint32_t start, uint32_t count,
              const StkNameRecord &record) {
  for (CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) {
    index.current = v;
    CZkIndexCalcContext context;
    context.seriesType = 6;
    context.period = 1;
    std::strcpy(context.code, record.code);
    context.nameRecord = &record;
    context.bars = bars.data();
    context.end = count;
    context.priceDivisor = record.priceDivisor;
    context.index = &index;
    context.serial = NextContextSerial();
    double *out = static_cast<double *>(v->values);
    for (uint32_t bar = start; bar < count; ++bar) {
      context.bar = bar;
      out[bar] = v->expression->Evaluate(&context);
    }
    index.current = nullptr;
  }
  index.barCount = count;
}

void ClearValues(CZkIndex &index) {
  for (CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) {
    std::memset(v->values, 0, sizeof(double) * v->valueBars);
  }
}

void ExpectSameBits(const CZkIndex &actual, const CZkIndex &expected, uint32_t count) {
  const CZkIndexVariable *a = actual.variables;
  const CZkIndexVariable *e = expected.variables;
  for (int k = 0; a != nullptr && e != nullptr; a = a->next, e = e->next, ++k) {
    for (uint32_t i = 0; i < count; ++i) {
      const double x = a->GetValue(i);
      const double y = e->GetValue(i);
      if (std::memcmp(&x, &y, sizeof x) != 0) {
        ADD_FAILURE() << "variable " << k << " bar " << i << ": " << x << " against " << y;
        return;
      }
    }
  }
  EXPECT_TRUE(a == nullptr && e == nullptr);
}

TEST(SeriesEvaluationTest, SameValuesAsTheReductionAtEachBar) {
  const auto bars = Walk(400, 7);
  const uint32_t n = static_cast<uint32_t>(bars.size());
  const StkNameRecord record = TestNameRecord();
  const std::vector<CZkIndexParam> params = {MakeParam("SHORT", 12), MakeParam("LONG", 26), MakeParam("MID", 9)};
  const char *formulas[] = {
      // the classic ones
      "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK",
      "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D",
      "BOLL:MA(CLOSE,20);UB:BOLL+2*STD(CLOSE,20);LB:BOLL-2*STD(CLOSE,20)",
      // recursive averages: short and invalid counts, pairs, nesting
      "A:=EMA(C,5);B:SMA(A,7,2)+EMA(A,0)-EMA(A,-3)",
      "SMA(C,0,1)+SMA(C,3,5)+SMA(C,3,0)+SMA(C,2.5,1)",
      "EMA(C,3)*EMA(O,4)-SMA(C,5,1)/EMA(H,7)+SMA(C,3,1)*SMA(C,0,1)",
      "EMA(MA(C,3),5)-SMA(MA(C,4),3,1)",
      "MA(EMA(C,3),5)+SUM(SMA(C,4,1),0)",
      "EMA(C,BARSCOUNT(C))+SMA(C,N,1)",
      // highest and lowest: running, one bar, beyond the ring, negative
      "HHV(H,0)-LLV(L,0)+HHV(C,1)+LLV(C,2000)+HHV(C,-1)",
      "HHV(EMA(C,3),9)-LLV(MA(L,3),30)+LLV(H,5)*COUNT(C>O,3)",
      // moving sums and deviations: one bar, a pass that starts at a bar
      // summed afresh (bar 397 with 2 and 199), from the first bar, beyond
      // the ring, negative, nested, over a parameter
      "MA(C,1)+SUM(C,7)-MA(C,0)+SUM(C,-2)+MA(C,1025)+SUM(C,2)-SUM(H,199)",
      "STD(C,1)+STD(C,20)*2-STD(H-L,7)+STD(C,0)+STD(C,-1)+STD(5,N)+STD(C,9000)",
      "MA(EMA(C,3),N)+SUM(MA(C,3),5)*STD(SUM(C,3),6)-MA(C,N+1)",
      // operands fetched at some bars only: cached calls that restart
      "MA(C,5)/(C>O)+EMA(C,5)/(C>=O)",
      "((C>O) AND SUM(V,3))+((C>O) OR MA(C,4))+((C<O) AND EMA(C,6))",
      "C/(C-C)+(H-L)/(HHV(H,2)-H)",
      // references, volumes, constant statements, copies of variables and
      // the comparisons and logic operators over series
      "A:=C;B:A;Z:5;W:REF(C,3)+REF(V,0)-REF(C,-1)+REF(EMA(C,3),2)+REF(C,1000)",
      "(C>O) AND (V>REF(V,1)) OR C<=L;(C<>O)+(C=O)+(C>=H)+(C<L)+LLV(C,-1)+SUM(V,7)/MA(V,3)-STD(2*C,5)",
      // variables: earlier ones, and the one being computed
      "X:REF(X,1)+1;Y:X*2+EMA(X,3)",
      "Y:=C;X:EMA(Y,3)+EMA(Y,SHORT)+Y",
  };
  for (const char *formula : formulas) {
    SCOPED_TRACE(formula);
    std::vector<CZkIndexParam> withN = params;
    withN.push_back(MakeParam("N", 4));

    // Full calculation.
    auto series = RunFormula(formula, bars, withN);
    auto reference = RunFormula(formula, bars, withN);
    ClearValues(*reference);
    BarByBar(*reference, bars, 0, n, record);
    ExpectSameBits(*series, *reference, n);

    // A full calculation of all bars but the last, then an incremental one.
    StkNameRecord r = record;
    auto later = Compiled(formula, withN);
    later->Calculate(nullptr, r.code, 6, 1, &r, bars.data(), n - 1, false, false);
    later->Calculate(nullptr, r.code, 6, 1, &r, bars.data(), n, false, true);
    auto laterReference = Compiled(formula, withN);
    laterReference->Calculate(nullptr, r.code, 6, 1, &r, bars.data(), n, false, false);
    ClearValues(*laterReference);
    BarByBar(*laterReference, bars, 0, n - 1, record);
    BarByBar(*laterReference, bars, n - 3, n, record);
    ExpectSameBits(*later, *laterReference, n);
  }
}

}  // namespace
}  // namespace formulatest

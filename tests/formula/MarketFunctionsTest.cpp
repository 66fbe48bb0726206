// What the engine reads of the market stores: cross-instrument references
// through the series agents, instrument facts, bond and expiry functions.
#include <gtest/gtest.h>

#include <map>

#include "formula/eval/ZkIndexSeriesSource.h"
#include "formula/functions/BondServices.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/market/store/StoreTree.h"

namespace formulatest {
namespace {

// Series agents over fixed bar arrays, one per instrument.
class FakeSeriesSource : public ZkIndexSeriesSource {
 public:
  int32_t AttachDataAgent(const STKPTR &instrument, uint8_t, int32_t, HWND window) override {
    ++attaches;
    lastWindow = window;
    const auto it = agents.find(instrument.market * 100000 + instrument.index);
    return it != agents.end() ? it->second : -1;
  }
  void DetachDataAgent(int32_t agent, HWND) override { detached.push_back(agent); }
  bool GetRecords(int32_t agent, const KLineRecord **bars, uint32_t *count) override {
    const auto it = series.find(agent);
    if (it == series.end()) return false;
    *bars = it->second.data();
    *count = static_cast<uint32_t>(it->second.size());
    return true;
  }
  std::map<int, int32_t> agents;  // market * 100000 + index -> agent
  std::map<int32_t, std::vector<KLineRecord>> series;
  std::vector<int32_t> detached;
  int attaches = 0;
  HWND lastWindow = nullptr;
};

// Expiry: the 15th of the month the code's last four digits (YYMM) name.
class FakeBondServices : public ZkIndexBondServices {
 public:
  PackedMinuteStamp CalcContractExpiry(int32_t marketCode, const char *code, int optionFlag) override {
    codes.push_back(code);
    EXPECT_EQ(optionFlag, 0);
    lastMarketCode = marketCode;
    const std::string c = code;
    if (c.size() < 4) return PackedMinuteStamp();
    const int yy = std::stoi(c.substr(c.size() - 4, 2));
    const int mm = std::stoi(c.substr(c.size() - 2, 2));
    return PackedMinuteStamp::Make(2000 + yy, mm, 15);
  }
  int32_t CountDaysNoLeap(PackedMinuteStamp first, PackedMinuteStamp second) override {
    lastFirst = first;
    return second.value > first.value ? 41 : 0;
  }
  double CalcBondYieldToday(const BondInfoRecord &, double price) override { return price / 1000; }
  double CalcNotionalBondYield(const BondInfoRecord &, double) override { return 0.031; }
  void CalcBondDurationConvexity(const BondInfoRecord &, double price, int notional, double *duration,
                                 double *convexity) override {
    *duration = price + notional;
    *convexity = 2 * price;
  }
  std::vector<std::string> codes;
  int32_t lastMarketCode = 0;
  PackedMinuteStamp lastFirst;
};

class MarketFormulaTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    previousSource = SetZkIndexSeriesSource(&source);
    previousServices = SetZkIndexBondServices(&services);
  }
  void TearDown() override {
    SetZkIndexSeriesSource(previousSource);
    SetZkIndexBondServices(previousServices);
    StoreTest::TearDown();
  }

  const StkNameRecord *Name(uint8_t market, uint16_t index) { return &GetMarketData(market)->names[index]; }

  std::vector<double> Eval(const char *formula, const StkNameRecord *record, const std::vector<KLineRecord> &bars) {
    auto index = Compiled(formula);
    EXPECT_EQ(std::string(index->errorText), "") << formula;
    index->Calculate(nullptr, record->code, 6, 1, record, bars.data(), static_cast<uint32_t>(bars.size()), false,
                     false);
    return Values(*index);
  }

  FakeSeriesSource source;
  FakeBondServices services;
  ZkIndexSeriesSource *previousSource = nullptr;
  ZkIndexBondServices *previousServices = nullptr;
};

TEST_F(MarketFormulaTest, InstrumentCheck) {
  struct Case {
    const char *formula;
    const char *error;
  } cases[] = {
      {"\"cu1509$C\"", ""},
      {"\"CU1509$CLOSE\"", ""},
      {"\"SH600000$C\"", ""},
      {"\"HSI$C\"", ""},
      {"\"SZ600000$C\"", "错误，指定的品种不存在。"},
      {"\"XX9999$C\"", "错误，指定的品种不存在。"},
  };
  for (const Case &c : cases) {
    CZkIndex index;
    index.Compile(c.formula, false);
    EXPECT_EQ(std::string(index.errorText), c.error) << c.formula;
  }
}

TEST_F(MarketFormulaTest, CrossInstrumentReference) {
  // The other instrument has bars on March 2, 4 and 6 only.
  auto other = CloseBars({20, 21, 22, 23, 24, 25});
  other = {other[1], other[3], other[5]};
  source.agents[1 * 100000 + 1] = 7;  // cu1509 in SHFE
  source.series[7] = other;
  const auto bars = CloseBars({1, 2, 3, 4, 5, 6});  // March 1-6

  auto index = Compiled("X:\"cu1509$C\"+C*0;Y:\"cu1509$DATE\"");
  ASSERT_EQ(std::string(index->errorText), "");
  const StkNameRecord *own = Name(0, 1);
  const HWND window = reinterpret_cast<HWND>(0x42);
  index->Calculate(window, own->code, 6, 1, own, bars.data(), 6, false, false);
  EXPECT_EQ(source.attaches, 2);
  EXPECT_EQ(source.lastWindow, window);
  EXPECT_EQ(Values(*index, 0), (std::vector<double>{0, 21, 21, 23, 23, 25}));
  EXPECT_EQ(Values(*index, 1), (std::vector<double>{0, 1100302, 1100302, 1100304, 1100304, 1100306}));
  EXPECT_TRUE(index->RefersToInstrument(STKPTR(1, 1), false));
  EXPECT_FALSE(index->RefersToInstrument(STKPTR(1, 0), false));

  // An incremental pass keeps the agents; a full one attaches anew before
  // letting the old agent go.
  index->Calculate(window, own->code, 6, 1, own, bars.data(), 6, false, true);
  EXPECT_EQ(source.attaches, 2);
  index->Calculate(window, own->code, 6, 1, own, bars.data(), 6, false, false);
  EXPECT_EQ(source.attaches, 4);
  EXPECT_EQ(source.detached, (std::vector<int32_t>{7, 7}));
  index.reset();
  EXPECT_EQ(source.detached.size(), 4u);

  // A series that starts at the chart's first bar gives its first bar there;
  // an instrument without agent gives 0.
  source.series[7] = CloseBars({30, 31});
  EXPECT_EQ(Eval("\"cu1509$C\"", own, bars), (std::vector<double>{30, 31, 31, 31, 31, 31}));
  EXPECT_EQ(Eval("\"AB1509$C\"", own, bars), (std::vector<double>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Eval("\"NOSUCH$C\"", own, bars), (std::vector<double>{0, 0, 0, 0, 0, 0}));
}

TEST_F(MarketFormulaTest, AmountAndInstrumentType) {
  const auto bars = CloseBars({1, 2});
  // SHFE is a futures-type market (type 1): AMOUNT is the open interest.
  EXPECT_EQ(Eval("AMOUNT", Name(1, 1), bars), (std::vector<double>{1000, 1001}));
  EXPECT_EQ(Eval("AMOUNT", Name(0, 1), bars), (std::vector<double>{1000, 1000}));  // the amount of a share
  EXPECT_EQ(Eval("STKTYPE", Name(0, 0), bars)[0], 0);  // an index of market 0
  EXPECT_EQ(Eval("STKTYPE", Name(0, 1), bars)[0], 1);
  EXPECT_EQ(Eval("STKTYPE", Name(3, 0), bars)[0], 7);
}

template <typename T>
void Put(BondInfoRecord &r, size_t offset, T value) {
  std::memcpy(r.bytes + offset, &value, sizeof value);
}

TEST_F(MarketFormulaTest, BondFunctions) {
  TMarketData *sh = GetMarketData(0);
  BondInfoRecord &bond = sh->bondInfo[1];  // 600000 becomes a bond
  std::memcpy(bond.bytes + 2, "600000", 6);
  Put<uint32_t>(bond, 95, 20201231);
  Put<float>(bond, 111, 3.5f);
  Put<uint8_t>(bond, 115, 2);
  Put<int32_t>(bond, 125, 321);
  Put<double>(bond, 141, 1.25);
  int32_t factor = 1023400;
  std::memcpy(reinterpret_cast<uint8_t *>(&sh->bondValues[1]) + 43, &factor, sizeof factor);

  const auto bars = CloseBars({101, 102});
  const StkNameRecord *record = Name(0, 1);
  struct Case {
    const char *formula;
    double value;
  } cases[] = {
      {"BONDSINFO(9)", 321},        {"BONDSINFO(12)", 0},           {"BONDSINFO(-1)", 0},
      {"BONDSINFO(4)", 20201231},   {"BONDSINFO(8)", 3.5},          {"BONDSINFO(10)", 2},
      {"BONDSINFO(40)", 1.0234},    {"BONDSINFO(21)", 101},         {"BONDSINFO(20)", 102.25},
      {"BONDSINFO(22)", 10.1},      {"BONDSINFO(23)", 101},         {"BONDSINFO(24)", 202},
      {"BONDSINFO2('600000',9)", 321}, {"BONDSINFO2('',9)", 321},   {"BONDSINFO2('600519',9)", 0},
      {"BONDSINFO2(1,9)", 0},       {"EXPIREDATE('')", 20201231},   {"DAYSTOEXPIRED('')", 321},
      {"EXPIREDATE('XYZ')", 0},     {"BONDYIELD", 10.1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_NEAR(Eval(c.formula, record, bars)[0], c.value, 1e-9);
  }
  // Not a bond: 0.
  EXPECT_EQ(Eval("BONDSINFO(9)+BONDYIELD", Name(0, 2), bars)[0], 0);
  // The notional bond kind (type 102) of market 3, index 12.
  EXPECT_NEAR(Eval("BONDYIELD", Name(3, 12), bars)[0], 3.1, 1e-12);
}

TEST_F(MarketFormulaTest, ContractExpiry) {
  const StkNameRecord *cu = Name(1, 1);  // mapped code CU1509
  auto bars = CloseBars({1, 2, 3});
  bars[0].time = PackedMinuteStamp::Make(2008, 3, 10);
  bars[1].time = PackedMinuteStamp::Make(2008, 9, 20);
  bars[2].time = PackedMinuteStamp::Make(2008, 10, 1);

  EXPECT_EQ(Eval("EXPIREDATE('')", cu, bars)[0], 20150915);
  EXPECT_EQ(services.lastMarketCode, 2200);
  // Counted from today, the last day included: a contract that expired in
  // 2015 is at its last day or beyond, which gives 1.
  EXPECT_EQ(Eval("DAYSTOEXPIRED('')", cu, bars)[0], 1);
  EXPECT_EQ(Eval("EXPIREDATE('XYZ')", cu, bars)[0], 0);

  services.codes.clear();
  EXPECT_EQ(Eval("HISEXPDATE", cu, bars), (std::vector<double>{20080915, 20090915, 20090915}));
  EXPECT_EQ(services.codes, (std::vector<std::string>{"CU1509", "CU0809", "CU1509", "CU0909", "CU1509", "CU0909"}));
  EXPECT_EQ(Eval("HISEXPDAYS", cu, bars)[0], 42);
  EXPECT_EQ(services.lastFirst, bars[2].time);
  // No mapped code: 0.
  EXPECT_EQ(Eval("HISEXPDATE+HISEXPDAYS", Name(0, 1), bars), (std::vector<double>{0, 0, 0}));
}

}  // namespace
}  // namespace formulatest

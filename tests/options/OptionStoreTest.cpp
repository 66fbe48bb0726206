// The option data store built from the demo market: chains, record filling
// with option.xml, the queries and the feed updates.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "options/bond/ContractExpiry.h"
#include "options/xml/OptionsXMLParser.h"
#include "tests/options/OptionsDemo.h"

namespace optionstest {
namespace {

// The market that lists the underlyings of each option market.
const std::map<int, int> kUnderlyingMarket = {{2001, 2000}, {2101, 2100}, {2201, 2200}, {2301, 1000}};

TEST_F(OptionsDemoTest, ChainsFromTheDemoMarket) {
  LoadAll();
  OptionsDataCenter *dc = GetOptionsDataCenter();
  size_t options = 0;
  for (const auto &[optionMarket, underlyingMarket] : kUnderlyingMarket) {
    const TMarketData *store = FindMarketByCode(optionMarket);
    ASSERT_NE(store, nullptr);
    for (uint16_t i = 0; i < store->instrumentCount; ++i) {
      const STKPTR option(store->marketIndex, i);
      const std::string code = store->names[i].code;
      SCOPED_TRACE(code);
      ASSERT_TRUE(dc->IsOption(option));
      ++options;
      const StkNameRecord *underlying = dc->GetUnderlying(option);
      ASSERT_NE(underlying, nullptr);
      EXPECT_EQ(GetMarketCode(underlying->market), underlyingMarket);
      EXPECT_TRUE(dc->IsUnderlying(STKPTR(underlying)));
      EXPECT_FALSE(dc->IsUnderlying(option));
      const OptionsData *r = dc->GetOptionsData(option);
      ASSERT_NE(r, nullptr);
      const bool index = optionMarket == 2301;
      EXPECT_EQ(r->optionKind, index ? 112 : 110);
      EXPECT_EQ(r->marketCode, index ? 2300 : underlyingMarket);
      // The option's own code begins with its month's contract code.
      const std::string month = index ? r->underlyingCode : std::string(underlying->code);
      EXPECT_EQ(code.compare(0, month.size(), month), 0) << month;
      EXPECT_EQ(r->callPut, code.find_last_of("CP") != std::string::npos && code[code.find_last_of("CP")] == 'C' ? -1 : 1);
      EXPECT_GT(r->strike, 0);
      EXPECT_EQ(r->exerciseRatio, 1);
      EXPECT_NE(r->expiryDate.value, 0u);
      // Its month group: product name and contract name, or the series.
      const std::string chain = dc->GetChainKey(option);
      const std::string expected =
          index ? r->productLetters + "|" + r->underlyingCode
                : Name(underlying).substr(0, Name(underlying).find_first_of("0123456789")) + "|" + Name(underlying);
      EXPECT_EQ(chain, expected);
    }
  }
  EXPECT_EQ(dc->GetStringsOfKind(112), (std::vector<std::string>{"HO", "IO"}));
  std::vector<std::string> products{"沪铜", "沪金", "豆粕", "铁矿石", "白糖", "棉花"};
  std::sort(products.begin(), products.end());  // byte order of the code page 936 names
  EXPECT_EQ(dc->GetStringsOfKind(110), products);
  EXPECT_TRUE(dc->GetStringsOfKind(111).empty());
  EXPECT_EQ(dc->GetUnderlyingKeys().size(), 8u);

  // Every month group: strikes sorted and distinct, each with a call and a put.
  size_t grouped = 0;
  for (const std::string &key : dc->GetUnderlyingKeys()) {
    const std::vector<std::string> months = dc->GetMonthKeys(key);
    ASSERT_FALSE(months.empty()) << key;
    for (const std::string &month : months) {
      SCOPED_TRACE(key + "|" + month);
      const std::vector<STKPTR> group = dc->GetOptionsOfMonth(key, month);
      grouped += group.size();
      std::map<int32_t, std::set<int32_t>> sides;  // strike -> signs
      std::vector<int32_t> strikes;
      const StkNameRecord *underlying = dc->GetMonthUnderlying(key, month);
      ASSERT_NE(underlying, nullptr);
      for (const STKPTR &o : group) {
        EXPECT_EQ(dc->GetUnderlying(o), underlying);
        const OptionsData *r = dc->GetOptionsData(o);
        if (sides[r->strike].empty()) strikes.push_back(r->strike);
        EXPECT_TRUE(sides[r->strike].insert(r->callPut).second);
      }
      EXPECT_EQ(sides.size(), 5u);
      EXPECT_TRUE(std::is_sorted(strikes.begin(), strikes.end()));
      for (const auto &[strike, signs] : sides) EXPECT_EQ(signs, (std::set<int32_t>{-1, 1})) << strike;
    }
  }
  EXPECT_EQ(grouped, options);
}

TEST_F(OptionsDemoTest, RecordsFromCodesAndOptionFiles) {
  // DCE: m2701 European with ratio 10; m2703 listed without terms; SHFE's
  // file is broken; CZCE has none.
  tree.Write("Zenk/data/DCE/option.xml",
             "<?xml version=\"1.0\"?><Root><Class Market=\"DCE\" DateTime=\"2026-12-11 16:00:00\"/><List>"
             "<Item Code=\"m2701\" T3003=\"0\" T3006=\"10\"/><Item Code=\"m2703\"/>"
             "<Item Code=\"i2701\" T3003=\"2\" T3006=\"1\"/></List></Root>");
  tree.Write("Zenk/data/SHFE/option.xml", "<Root><List><Item Code=\"cu2701\" T3003=\"0\" T3006=\"5\"/>");
  LoadAll();
  OptionsDataCenter *dc = GetOptionsDataCenter();
  struct Case {
    int16_t market;
    const char *code;
    int32_t callPut, strike, style, ratio;
    const char *underlying, *series, *letters;
  };
  const Case cases[] = {
      {2101, "m2701-C-2900", -1, 29000, 0, 10, "m2701", "m2701-C", "m"},
      {2101, "m2703-P-2850", 1, 28500, 1, 1, "m2703", "m2703-P", "m"},
      {2001, "cu2701C86000", -1, 86000, 1, 1, "cu2701", "cu2701-C", "cu"},
      {2201, "SR2701P5500", 1, 55000, 1, 1, "SR701", "SR701-P", "SR"},
      {2301, "IO2612-P-4600", 1, 46000, 0, 1, "IO2612", "IO2612-P", "IO"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const STKPTR option = Handle(c.market, c.code);
    const OptionsData *r = dc->GetOptionsData(option);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->callPut, c.callPut);
    EXPECT_EQ(r->strike, c.strike);
    EXPECT_EQ(r->exerciseStyle, c.style);
    EXPECT_EQ(r->exerciseRatio, c.ratio);
    EXPECT_EQ(r->underlyingCode, c.underlying);
    EXPECT_EQ(r->seriesKey, c.series);
    EXPECT_EQ(r->productLetters, c.letters);
    const StkNameRecord *u = dc->GetUnderlying(option);
    const PackedMinuteStamp expiry =
        CalcContractExpiry(static_cast<uint16_t>(c.market == 2301 ? 2300 : GetMarketCode(u->market)),
                           c.market == 2301 ? c.underlying : STKPTR(u).GetMappedCode()->code, true);
    EXPECT_EQ(r->expiryDate, expiry);
    EXPECT_EQ(r->exerciseEndDate, expiry);
    EXPECT_EQ(r->exerciseStartDate, c.style == 0 ? expiry : PackedMinuteStamp());
  }
  // The exchanges' option expiries in the demo month.
  EXPECT_EQ(dc->GetOptionsData(Handle(2301, "IO2612-C-4500"))->expiryDate, PackedMinuteStamp::Make(2026, 12, 18));
  EXPECT_EQ(dc->GetOptionsData(Handle(2201, "SR2701C5300"))->expiryDate.Year(), 2026u);  // three-digit mapped code
  // A Bermudan item leaves the dates at 0.
  const OptionsData *bermudan = dc->GetOptionsData(Handle(2101, "i2701-C-780"));
  if (bermudan == nullptr) {
    const std::vector<STKPTR> list = dc->GetOptionList(Handle(2100, "i2701"));
    ASSERT_FALSE(list.empty());
    bermudan = dc->GetOptionsData(list.front());
  }
  EXPECT_EQ(bermudan->exerciseStyle, 2);
  EXPECT_EQ(bermudan->expiryDate.value, 0u);
  EXPECT_EQ(bermudan->exerciseEndDate.value, 0u);
  // Only the well-formed file is kept, read once for its folder.
  EXPECT_NE(dc->GetOptionFile(Handle(2100, "m2701")), nullptr);
  EXPECT_EQ(dc->GetOptionFile(Handle(2100, "m2701")), dc->GetOptionFile(Handle(2100, "i2701")));
  EXPECT_EQ(dc->GetOptionFile(Handle(2000, "cu2701")), nullptr);
  EXPECT_EQ(dc->GetOptionFile(Handle(2200, "SR2701")), nullptr);
  EXPECT_EQ(dc->GetOptionFile(Handle(2100, "m2701"))->GetFileTime().day, 11);
}

TEST_F(OptionsDemoTest, QueriesOnInstrumentsThatAreNotOptions) {
  LoadAll();
  OptionsDataCenter *dc = GetOptionsDataCenter();
  const STKPTR underlying = Handle(2100, "m2701");
  const STKPTR plain = Handle(2100, "jd2701");
  EXPECT_EQ(dc->GetOptionsData(underlying), nullptr);
  EXPECT_FALSE(dc->IsOption(underlying));
  EXPECT_EQ(dc->GetOptionList(underlying).size(), 10u);
  EXPECT_TRUE(dc->GetOptionList(plain).empty());
  EXPECT_EQ(dc->GetUnderlying(plain), nullptr);
  EXPECT_EQ(dc->GetChainKey(plain), "");
  EXPECT_TRUE(dc->GetOptionsOfMonth("豆粕", "白糖2701").empty());
  EXPECT_EQ(dc->GetMonthUnderlying("豆粕", "白糖2701"), nullptr);
  EXPECT_TRUE(dc->GetMonthKeys("nothing").empty());
  EXPECT_EQ(dc->GetMonthKeys("豆粕"), (std::vector<std::string>{"豆粕2701", "豆粕2703", "豆粕2705"}));
  EXPECT_EQ(dc->GetMonthUnderlying("豆粕", "豆粕2703"), Find(2100, "m2703"));
  const std::vector<STKPTR> underlyings = dc->GetUnderlyingList();
  EXPECT_TRUE(std::is_sorted(underlyings.begin(), underlyings.end(), StkPtrLess()));
  dc->StoreOptionsField(plain, OptionsField::Delta, 0.5);  // no record: nothing happens
  dc->SetExpiryDate(plain, PackedMinuteStamp::Make(2027, 1, 1));
  EXPECT_EQ(dc->GetOptionsData(plain), nullptr);
}

TEST_F(OptionsDemoTest, FeedFieldsAndExpiryByStyle) {
  LoadAll();
  OptionsDataCenter *dc = GetOptionsDataCenter();
  const STKPTR option = Handle(2101, "m2701-C-2900");
  OptionsData *r = dc->GetOptionsData(option);
  const PackedMinuteStamp may27 = PackedMinuteStamp::Make(2015, 5, 27);

  dc->ApplyFeedField(option, 3003, 0.9);  // truncated: European
  dc->ApplyFeedField(option, 3005, 20150527);
  EXPECT_EQ(r->exerciseStyle, 0);
  EXPECT_EQ(r->expiryDate, may27);
  EXPECT_EQ(r->exerciseStartDate, may27);
  EXPECT_EQ(r->exerciseEndDate, may27);
  EXPECT_EQ(r->datesFromFeed, 1);

  dc->ApplyFeedField(option, 3003, 1);
  dc->ApplyFeedField(option, 3005, 20150528);
  EXPECT_EQ(r->exerciseStartDate.value, 0u);
  EXPECT_EQ(r->exerciseEndDate, PackedMinuteStamp::Make(2015, 5, 28));

  dc->ApplyFeedField(option, 3003, 2);
  r->exerciseStartDate = may27;
  dc->SetExpiryDate(option, PackedMinuteStamp::Make(2015, 6, 1));
  EXPECT_EQ(r->exerciseStartDate, may27);  // Bermudan keeps its start
  EXPECT_EQ(r->expiryDate, PackedMinuteStamp::Make(2015, 6, 1));

  dc->ApplyFeedField(option, 3003, 3);
  dc->SetExpiryDate(option, PackedMinuteStamp::Make(2016, 1, 1));
  EXPECT_EQ(r->expiryDate, PackedMinuteStamp::Make(2015, 6, 1));  // unknown style: nothing

  dc->ApplyFeedField(option, 3003, 1e300);  // not an integer: ignored
  EXPECT_EQ(r->exerciseStyle, 3);
  const std::pair<uint16_t, double OptionsData::*> doubles[] = {
      {6, &OptionsData::historicalVolatility}, {3008, &OptionsData::impliedVolatility},
      {3009, &OptionsData::delta},             {3010, &OptionsData::gamma},
      {3011, &OptionsData::rho},               {3012, &OptionsData::theta},
      {3013, &OptionsData::vega},
  };
  double value = 0.125;
  for (const auto &[id, field] : doubles) {
    dc->ApplyFeedField(option, id, value);
    EXPECT_EQ(r->*field, value) << id;
    value += 1;
  }
  dc->ApplyFeedField(option, 4000, 9);  // other ids are ignored
}

TEST_F(OptionsDemoTest, MonthExpiryPrefersTheFeedDate) {
  LoadAll();
  OptionsDataCenter *dc = GetOptionsDataCenter();
  OptionsCalculator *calc = GetOptionsCalculator();
  const std::vector<STKPTR> group = dc->GetOptionsOfMonth("豆粕", "豆粕2701");
  ASSERT_GE(group.size(), 2u);
  PackedMinuteStamp d;
  ASSERT_TRUE(calc->GetMonthExpiryDate("豆粕", "豆粕2701", d));
  EXPECT_EQ(d, dc->GetOptionsData(group[0])->expiryDate);
  dc->ApplyFeedField(group[1], 3005, 20270108);
  ASSERT_TRUE(calc->GetMonthExpiryDate("豆粕", "豆粕2701", d));
  EXPECT_EQ(d, PackedMinuteStamp::Make(2027, 1, 8));
  EXPECT_FALSE(calc->GetMonthExpiryDate("豆粕", "none", d));
}

}  // namespace
}  // namespace optionstest

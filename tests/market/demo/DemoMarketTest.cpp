// The demo market as the program sees it: written into a program tree,
// loaded by TDataIO, looked up by code, handle and mapped code, and its
// calendar files read back by the profile functions and the calendar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "market/calendar/WorkdayMgr.h"
#include "market/store/DetailLayout.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/Profile.h"
#include "tests/market/demo/DemoTree.h"

namespace demotest {
namespace {

std::string Leading(const std::string &code, bool letters) {
  size_t n = 0;
  while (n < code.size() && (std::isalpha(static_cast<unsigned char>(code[n])) != 0) == letters) ++n;
  return code.substr(0, n);
}

// The underlying's own code inside an option's own code: before the first
// '-' (m2705-C-2900), else up to the C or P that follows the month digits.
std::string UnderlyingOf(const std::string &code) {
  const size_t dash = code.find('-');
  if (dash != std::string::npos) return code.substr(0, dash);
  for (size_t i = 1; i + 1 < code.size(); ++i) {
    if ((code[i] == 'C' || code[i] == 'P') && std::isdigit(static_cast<unsigned char>(code[i - 1])) != 0) {
      return code.substr(0, i);
    }
  }
  return "";
}

TEST_F(DemoTest, LoadsThroughTheLoaderWithTheCountsOfTheDescription) {
  ASSERT_TRUE(Load());
  const std::map<int, size_t> counts = CountInstruments(demomarket::BuiltInDescription());
  ASSERT_EQ(GetMarketCount(), counts.size());
  EXPECT_EQ(tree.Read("Zenk/cfg/mkinfo.cfg").size(), static_cast<size_t>(kMarketInfoFileSize));
  // The views look the CSI 300 index up in market index 0, the options in
  // market code 1000.
  EXPECT_EQ(GetMarketCode(0), 1000);
  std::set<int> codes;
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    TMarketData *store = GetMarketData(m);
    ASSERT_NE(store, nullptr);
    SCOPED_TRACE(store->marketCode);
    ASSERT_EQ(counts.count(store->marketCode), 1u);
    codes.insert(store->marketCode);
    const size_t n = counts.at(store->marketCode);
    EXPECT_EQ(store->errorCode, 0);
    ASSERT_EQ(store->instrumentCount, n);
    EXPECT_GE(store->capacity, n);
    EXPECT_EQ(std::memcmp(&store->info.ext, "zk", 3), 0);

    // Bare record files of the instrument count; mapped codes only where the
    // loader reads them, finance only for the stock market code.
    const MarketInfoRecord &info = store->info;
    EXPECT_EQ(tree.Read(TablePath(info, "nametbl")).size(), n * sizeof(StkNameRecord));
    EXPECT_EQ(tree.Read(TablePath(info, "real")).size(), n * sizeof(StkQuoteRecord));
    EXPECT_EQ(tree.Exists(TablePath(info, "nametble")), info.type == 1);
    EXPECT_EQ(store->mappedCodes != nullptr, info.type == 1);
    if (info.type == 1) {
      EXPECT_EQ(tree.Read(TablePath(info, "nametble")).size(), n * sizeof(MappedCodeRecord));
    }
    EXPECT_EQ(tree.Exists(TablePath(info, "Finance")), store->IsStockMarket());
    if (store->IsStockMarket()) {
      EXPECT_EQ(tree.Read(TablePath(info, "Finance")).size(), n * sizeof(StkFinanceRecord));
    }
    const std::string head = tree.Read(TablePath(info, "ntblhead"));
    ASSERT_EQ(head.size(), sizeof(demomarket::NameTableFileHeader));
    demomarket::NameTableFileHeader h;
    std::memcpy(&h, head.data(), sizeof h);
    EXPECT_EQ(+h.marketCode, static_cast<uint16_t>(store->marketCode));
    EXPECT_EQ(+h.firstRecord, 0);
    EXPECT_EQ(+h.recordCount, n);
    EXPECT_EQ(+h.totalRecords, n);

    // What the loader holds is what the generator planned, record for record.
    const demomarket::MarketPlan &mp = plan.markets[m];
    ASSERT_EQ(mp.instruments.size(), n);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(std::memcmp(&store->names[i], &mp.instruments[i].name, sizeof(StkNameRecord)), 0) << i;
      EXPECT_EQ(std::memcmp(&store->quotes[i], &mp.instruments[i].quote, sizeof(StkQuoteRecord)), 0) << i;
    }
  }
  EXPECT_EQ(codes, (std::set<int>{1000, 1001, 2000, 2001, 2100, 2101, 2200, 2201, 2300, 2301, 4100}));

  // The stores write their quotes back at the end: the same bytes.
  const std::string real = tree.Read(TablePath(GetMarketData(1)->info, "real"));
  io.reset();
  EXPECT_EQ(tree.Read(TablePath(plan.markets[1].info, "real")), real);
}

TEST_F(DemoTest, EveryInstrumentResolvesByCodeHandleAndMappedCode) {
  ASSERT_TRUE(Load());
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    TMarketData *store = GetMarketData(m);
    SCOPED_TRACE(store->marketCode);
    for (uint16_t i = 0; i < store->instrumentCount; ++i) {
      StkNameRecord *rec = &store->names[i];
      SCOPED_TRACE(rec->code);
      EXPECT_EQ(FindInstrumentByCode(rec->code, m), rec);
      EXPECT_EQ(rec->market, m);
      EXPECT_EQ(+rec->index, i);
      const STKPTR h(static_cast<uint8_t>(m), i);
      ASSERT_TRUE(h.IsValid());
      EXPECT_EQ(h.kind, rec->kindIndex);
      EXPECT_LT(h.kind, +store->info.kindCount);
      EXPECT_EQ(h.GetNameRecord(), rec);
      EXPECT_EQ(STKPTR(h.ToInt()), h);
      EXPECT_EQ(STKPTR(rec), h);
      if (store->info.type == 1) {
        const MappedCodeRecord *mapped = h.GetMappedCode();
        ASSERT_NE(mapped, nullptr);
        ASSERT_NE(mapped->code[0], '\0');
        EXPECT_EQ(MapContractCode(mapped->code, m), rec) << mapped->code;
      }
    }
  }
}

TEST_F(DemoTest, KindsAndCodeFormsFitTheExchanges) {
  ASSERT_TRUE(Load());
  struct Case {
    int market;
    const char *code;    // an instrument the date lists
    const char *mapped;  // its mapped code
    uint8_t kindType;
  };
  const Case cases[] = {
      {2000, "cu2701", "cu2701", 100},   {2000, "au2702", "au2702", 100}, {2100, "m2701", "m2701", 100},
      {2200, "SR2701", "SR701", 100},    {2200, "TC2701", "TC701", 100},  {2300, "IF2612", "IF2612", 100},
      {2300, "T2703", "T2703", 102},     {2300, "TL2709", "TL2709", 102},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    const uint8_t m = FindMarketIndex(c.market);
    ASSERT_NE(m, kNoMarket);
    const StkNameRecord *rec = FindInstrumentByCode(c.code, m);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(TMarketData::GetKindRecord(rec)->type, c.kindType);
    EXPECT_STREQ(STKPTR(rec).GetMappedCode()->code, c.mapped);
  }
  // Treasury futures are bond kinds of a futures market; the December bond
  // contracts expired on the second Friday, the index ones still trade.
  const uint8_t cffex = FindMarketIndex(2300);
  EXPECT_TRUE(TMarketData::IsBondKind(cffex, 1));
  EXPECT_TRUE(TMarketData::IsFuturesKind(cffex, 0));
  EXPECT_EQ(FindInstrumentByCode("T2612", cffex), nullptr);
  EXPECT_EQ(FindMarketByCode(2300)->info.kinds[0].type, 100);  // index futures are kind 0
  EXPECT_TRUE(TMarketData::IsIndexKind(FindMarketIndex(1000), 0));
  // The shares of the stock market: the kind SHSE2 of type 20, shown with
  // the stock layout of the detail panel.
  const StkNameRecord *share = FindInstrumentByCode("609001", FindMarketIndex(1000));
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(TMarketData::GetKindRecord(share)->type, 20);
  EXPECT_STREQ(TMarketData::GetKindRecord(share)->name, "SHSE2");
  EXPECT_FALSE(TMarketData::IsIndexKind(FindMarketIndex(1000), share->kindIndex));
  EXPECT_EQ(GetDetailLayout(STKPTR(share)), 1);
  // The second stock market: its index first (the status bar's second
  // entry), then the shares of the kind SZSE2.
  const uint8_t szse = FindMarketIndex(1001);
  ASSERT_NE(szse, kNoMarket);
  EXPECT_EQ(GetMarketData(szse)->info.type, 0);
  EXPECT_STREQ(GetMarketData(szse)->names[0].code, "399001");
  EXPECT_TRUE(TMarketData::IsIndexKind(szse, GetMarketData(szse)->names[0].kindIndex));
  const StkNameRecord *szShare = FindInstrumentByCode("009001", szse);
  ASSERT_NE(szShare, nullptr);
  EXPECT_EQ(TMarketData::GetKindRecord(szShare)->type, 20);
  EXPECT_STREQ(TMarketData::GetKindRecord(szShare)->name, "SZSE2");
  EXPECT_EQ(GetDetailLayout(STKPTR(szShare)), 1);
  for (const int optionMarket : {2001, 2101, 2201, 2301}) {
    const TMarketData *store = FindMarketByCode(optionMarket);
    ASSERT_NE(store, nullptr);
    for (uint32_t k = 0; k < store->info.kindCount; ++k) {
      EXPECT_TRUE(TMarketData::IsOptionKind(store->marketIndex, static_cast<uint8_t>(k)));
      EXPECT_EQ(store->info.kinds[k].type, optionMarket == 2301 ? 112 : 110);
    }
  }
}

TEST_F(DemoTest, OptionsFindTheirUnderlyings) {
  ASSERT_TRUE(Load());
  for (const int optionMarket : {2001, 2101, 2201, 2301}) {
    const TMarketData *store = FindMarketByCode(optionMarket);
    ASSERT_NE(store, nullptr);
    ASSERT_GT(store->instrumentCount, 0);
    for (uint16_t i = 0; i < store->instrumentCount; ++i) {
      const std::string code = store->names[i].code;
      const std::string mapped = store->mappedCodes[i].code;
      SCOPED_TRACE(code);
      const std::string under = UnderlyingOf(code);
      ASSERT_FALSE(under.empty());
      const size_t cp = code.find_first_of("CP", under.size());
      ASSERT_NE(cp, std::string::npos);
      const std::string strike = code.substr(code.find_first_of("0123456789", cp));
      if (optionMarket == 2301) {
        // Index options: IO on the CSI 300, HO on the SSE 50.
        const char *index = under.rfind("IO", 0) == 0 ? "000300" : "000016";
        EXPECT_TRUE(under.rfind("IO", 0) == 0 || under.rfind("HO", 0) == 0);
        EXPECT_NE(FindInstrumentByCode(index, FindMarketIndex(1000)), nullptr);
        EXPECT_EQ(mapped, code);
        continue;
      }
      const uint8_t futures = FindMarketIndex(optionMarket - 1);
      const StkNameRecord *u = FindInstrumentByCode(under.c_str(), futures);
      ASSERT_NE(u, nullptr) << under;
      const std::string uMapped = STKPTR(u).GetMappedCode()->code;
      switch (optionMarket) {
        case 2001:  // C<strike><underlying>
          EXPECT_EQ(mapped, std::string(1, code[cp]) + strike + uMapped);
          break;
        case 2101:  // <underlying>-C-<strike>
          EXPECT_EQ(mapped, code);
          EXPECT_EQ(code, under + "-" + code[cp] + "-" + strike);
          break;
        default:  // <underlying, exchange form>C<strike>
          EXPECT_EQ(mapped, uMapped + code[cp] + strike);
          EXPECT_EQ(MapContractCode(uMapped.c_str(), futures), u);
          break;
      }
    }
  }
}

TEST_F(DemoTest, ReferencePricesFollowTheKindRules) {
  ASSERT_TRUE(Load());
  // Price steps by market code and product code, from the description.
  std::map<std::pair<int, std::string>, int32_t> ticks;
  for (const demomarket::MarketLine &ms : description.markets) {
    for (const demomarket::ProductLine &p : ms.products) {
      ticks[{ms.code, p.code}] = static_cast<int32_t>(std::llround(p.tick * p.divisor));
    }
  }
  size_t settled = 0;
  size_t closed = 0;
  size_t bonds = 0;
  size_t shares = 0;
  for (uint32_t m = 0; m < GetMarketCount(); ++m) {
    TMarketData *store = GetMarketData(m);
    for (uint16_t i = 0; i < store->instrumentCount; ++i) {
      const StkNameRecord *rec = &store->names[i];
      const StkQuoteRecord q = store->quotes[i];
      SCOPED_TRACE(rec->code);
      if (IsSettlementPriced(rec)) {
        ++settled;
        EXPECT_EQ(GetRefPrice(rec), +q.preSettle);
        EXPECT_NE(+q.preSettle, +q.preClose);  // so that the rule shows
      } else {
        ++closed;
        const uint8_t kindType = store->info.kinds[rec->kindIndex].type;
        const bool bond = kindType == 202;
        const bool share = kindType == 20 && store->info.type == 0;
        bonds += bond ? 1 : 0;
        shares += share ? 1 : 0;
        EXPECT_TRUE(bond || share || TMarketData::IsIndexKind(static_cast<uint8_t>(m), rec->kindIndex));
        EXPECT_EQ(GetRefPrice(rec), +q.preClose);
        if (share) {
          // Limits of 10 % either side of the close, no settlement.
          EXPECT_EQ(+q.preSettle, +q.preClose);
          EXPECT_NEAR(q.limitUp, q.preClose * 1.1, 1.0);
          EXPECT_NEAR(q.limitDown, q.preClose * 0.9, 1.0);
          EXPECT_EQ(+q.settle, 0);
        }
      }
      EXPECT_EQ(STKPTR(rec).GetRefPrice(), GetRefPrice(rec));

      // A traded day: ordered prices inside the limits, on the price step.
      const std::string code = rec->code;
      const std::string product = Leading(code, !std::isdigit(static_cast<unsigned char>(code[0])));
      const auto tick = ticks.find({store->marketCode, product});
      ASSERT_NE(tick, ticks.end()) << product;
      for (const int32_t price : {q.preSettle, q.preClose, q.open, q.high, q.low, q.last}) {
        EXPECT_GT(price, 0);
        EXPECT_EQ(price % tick->second, 0) << price;
      }
      const int32_t open = q.open, high = q.high, low = q.low, last = q.last;
      EXPECT_LE(low, std::min(open, last));
      EXPECT_GE(high, std::max(open, last));
      if (q.limitUp != 0) {
        EXPECT_LE(+q.limitDown, low);
        EXPECT_GE(+q.limitUp, high);
      }
      EXPECT_GE(+q.volume, 1.0);
      EXPECT_GT(+q.amount, 0.0);
      // Futures and options have open interest, foreign futures too;
      // indices and bonds none.
      const bool futuresMarket = store->info.type == 1 || store->info.type == 4;
      EXPECT_EQ(+q.openInt > 0, futuresMarket && store->info.kinds[rec->kindIndex].type != 202);
      // Quotes of the last trading day on or before the date.
      EXPECT_EQ(q.time.Month(), 12u);
      EXPECT_EQ(q.time.Day(), 11u);
    }
  }
  EXPECT_GT(settled, 0u);
  EXPECT_EQ(bonds, 4u);
  EXPECT_EQ(shares, 40u + 36u);           // SHSE2 and SZSE2
  EXPECT_EQ(closed, 6u + shares + bonds);  // the six indices, the shares and the bonds
}

TEST_F(DemoTest, OneDateAlwaysGivesTheSameBytes) {
  TempFolder other("zkdemo");
  std::string error;
  ASSERT_TRUE(demomarket::WriteDemoMarket(other.Win("cfg"), other.Win("data"), kDate.year, kDate.month, kDate.day,
                                          &error))
      << error;
  size_t files = 0;
  for (const char *part : {"cfg", "data"}) {
    for (const auto &e : std::filesystem::recursive_directory_iterator(other.Host(part))) {
      if (!e.is_regular_file()) continue;
      const std::string rel = std::filesystem::relative(e.path(), other.Host()).string();
      EXPECT_EQ(ReadHostFile(e.path()), tree.Read("Zenk/" + rel)) << rel;
      ++files;
    }
  }
  EXPECT_EQ(files, 5u + 1u + 11u * 3u + 8u + 2u);  // cfg, ver.id, 3 per market, nametble, Finance

  // Another date lists other contracts.
  demomarket::DemoPlan later;
  ASSERT_TRUE(demomarket::BuildDemoPlan(description, {2027, 3, 15}, &later, &error)) << error;
  EXPECT_STREQ(later.markets[1].instruments[0].name.code, "cu2704");
  EXPECT_STREQ(plan.markets[1].instruments[0].name.code, "cu2701");
}

TEST(DemoMarketMonths, ContractMonthsFollowTheirRules) {
  using demomarket::MonthRule;
  auto months = [](const MonthRule &rule, int y, int m, int d) {
    return demomarket::ContractMonths(rule, demomarket::Date{y, m, d});
  };
  const MonthRule indexFutures{2, {}, 2, 3};
  const MonthRule bondFutures{0, {}, 3, 2};
  using V = std::vector<int>;
  // Index futures: this month until its third Friday, the next, two quarters.
  EXPECT_EQ(months(indexFutures, 2026, 12, 18), (V{202612, 202701, 202703, 202706}));
  EXPECT_EQ(months(indexFutures, 2026, 12, 19), (V{202701, 202702, 202703, 202706}));
  EXPECT_EQ(months(MonthRule{3, {}, 3, 3}, 2026, 12, 12), (V{202612, 202701, 202702, 202703, 202706, 202709}));
  // Bond futures: quarter months, this one until its second Friday.
  EXPECT_EQ(months(bondFutures, 2026, 12, 11), (V{202612, 202703, 202706}));
  EXPECT_EQ(months(bondFutures, 2026, 12, 12), (V{202703, 202706, 202709}));
  EXPECT_EQ(months(bondFutures, 2027, 1, 4), (V{202703, 202706, 202709}));
  // Commodities: from next month on, only the months of the cycle.
  EXPECT_EQ(months(MonthRule{3, {}, 0, 0}, 2026, 11, 30), (V{202612, 202701, 202702}));
  EXPECT_EQ(months(MonthRule{4, {1, 5, 9}, 0, 0}, 2026, 12, 1), (V{202701, 202705, 202709, 202801}));
}

TEST_F(DemoTest, CalendarFilesHaveTheFormatsTheCalendarsRead) {
  char buf[256];
  struct Entry {
    const char *file;
    const char *section;
    const char *key;
    const char *value;
  };
  const Entry entries[] = {
      {"..\\cfg\\holiday.ini", "SHFE-2026", "10", "1,2,5,6,7"},
      {"..\\cfg\\holiday.ini", "CFFEX-2026", "02", "16,17,18,19,20,23"},
      {"..\\cfg\\holiday.ini", "SHSE-2026", "01", "1,2"},
      {"..\\cfg\\holiday.ini", "DCE-2026", "03", ""},         // no closing weekday in March
      {"..\\cfg\\holiday.ini", "DCE-2027", "01", "1"},        // fixed-date days only
      {"..\\cfg\\holiday.ini", "DCE-2027", "10", "1"},        // Oct 2-3 2027 are a weekend
      {"..\\cfg\\holiday.ini", "DCE-2028", "01", ""},         // this year and the next only
      {"..\\cfg\\FridayEx.ini", "SHFE", "Value", "230"},      // 02:30 after the evening's midnight
      {"..\\cfg\\FridayEx.ini", "SHFEOPT", "Value", "230"},
      {"..\\cfg\\FridayEx.ini", "DCE", "Value", "0"},         // the evening ends before midnight
      {"..\\cfg\\FridayEx.ini", "CZCE", "Flag", "1"},
      {"..\\cfg\\FridayEx.ini", "CFFEX", "Flag", ""},         // no night session
      {"..\\cfg\\TimeZone.ini", "Parameter", "TotalNum", "4"},
      {"..\\cfg\\TimeZone.ini", "Refer1", "TimeZone", "8"},
      {"..\\cfg\\TimeZone.ini", "Refer1", "Name", "北京时间"},
      {"..\\cfg\\TimeZone.ini", "Refer1", "bias", ""},
      {"..\\cfg\\TimeZone.ini", "Refer3", "begin", "20260329"},  // last Sundays of March and October
      {"..\\cfg\\TimeZone.ini", "Refer3", "end", "20261025"},
      {"..\\cfg\\TimeZone.ini", "Refer4", "TimeZone", "-5"},
      {"..\\cfg\\TimeZone.ini", "Refer4", "begin", "20260308"},  // 2nd Sunday of March, 1st of November
      {"..\\cfg\\TimeZone.ini", "Refer4", "end", "20261101"},
      {"..\\cfg\\TimeZone.ini", "Refer4", "bias", "60"},
  };
  for (const Entry &e : entries) {
    GetPrivateProfileStringA(e.section, e.key, "", buf, sizeof buf, e.file);
    EXPECT_STREQ(buf, e.value) << e.file << " [" << e.section << "] " << e.key;
  }
  // Extra workdays: one empty section per market and year (the exchanges
  // never trade on a weekend).
  char names[4096];
  const DWORD n = GetPrivateProfileSectionNamesA(names, sizeof names, "..\\cfg\\exwkday.ini");
  std::set<std::string> sections;
  for (const char *p = names; p < names + n && *p != '\0'; p += std::strlen(p) + 1) sections.insert(p);
  EXPECT_EQ(sections.size(), 22u);
  EXPECT_EQ(sections.count("CZCEOPT-2027"), 1u);
  char keys[256];
  EXPECT_EQ(GetPrivateProfileSectionA("CZCE-2026", keys, sizeof keys, "..\\cfg\\exwkday.ini"), 0u);
  // Text files in the program's form: CRLF line ends.
  const std::string holiday = tree.Read("Zenk/cfg/holiday.ini");
  EXPECT_EQ(holiday.rfind("[SHSE-2026]\r\n01=1,2\r\n", 0), 0u);
}

TEST_F(DemoTest, TheCalendarTakesTheWrittenDays) {
  ASSERT_TRUE(Load());
  const CWorkdayMgr &calendar = *CWorkdayMgr::Instance();
  const uint8_t shfe = FindMarketIndex(2000);
  const uint8_t dce = FindMarketIndex(2100);
  const uint8_t cffex = FindMarketIndex(2300);
  auto date = [](int y, int m, int d) {
    DateTimeRecord r{};
    r.SetDate(y, m, d);
    return r;
  };
  EXPECT_FALSE(calendar.IsTradeDay(shfe, date(2026, 10, 5)));   // National Day week, a Monday
  EXPECT_TRUE(calendar.IsTradeDay(shfe, date(2026, 10, 9)));    // Friday after it
  EXPECT_FALSE(calendar.IsTradeDay(shfe, date(2026, 10, 10)));  // a make-up Saturday: still closed
  EXPECT_FALSE(calendar.IsTradeDay(cffex, date(2026, 2, 23)));  // end of the Spring Festival
  EXPECT_TRUE(calendar.IsTradeDay(cffex, date(2026, 2, 24)));
  EXPECT_EQ(calendar.GetFridayValue(shfe), 1590);
  EXPECT_EQ(calendar.GetFridayValue(dce), 1440);
  EXPECT_EQ(calendar.GetFridayValue(cffex), -1);
  // A Friday evening session counts for Monday.
  const DateTimeRecord monday = calendar.ToTradeDate(shfe, date(2026, 12, 11));
  EXPECT_EQ(monday.day, 14);
  EXPECT_EQ(monday.month, 12);
}

TEST_F(DemoTest, WritesOnlyWhatIsMissingUnlessForced) {
  const std::string holiday = tree.Read("Zenk/cfg/holiday.ini");
  const std::string dceNames = tree.Read("Zenk/data/DCE/nametbl.zk");
  const std::string shfeReal = tree.Read("Zenk/data/SHFE/real.zk");
  tree.Write("Zenk/cfg/holiday.ini", "[mine]\r\n");
  tree.Write("Zenk/data/SHFE/real.zk", "changed");
  std::filesystem::remove_all(tree.Path("Zenk/data/DCE"));
  std::filesystem::remove(tree.Path("Zenk/cfg/FridayEx.ini"));

  std::string error;
  demomarket::WriteResult result;
  ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg\\", "..\\data\\", kDate.year, kDate.month, kDate.day, &error, {},
                                          &result))
      << error;
  EXPECT_EQ(tree.Read("Zenk/cfg/holiday.ini"), "[mine]\r\n");
  EXPECT_EQ(tree.Read("Zenk/data/SHFE/real.zk"), "changed");  // a market's tables go as one set
  EXPECT_EQ(tree.Read("Zenk/data/DCE/nametbl.zk"), dceNames);
  EXPECT_TRUE(tree.Exists("Zenk/cfg/FridayEx.ini"));
  EXPECT_EQ(result.written.size(), 5u);  // the DCE set and FridayEx.ini
  EXPECT_EQ(result.kept.size(), 10u + 5u);  // the other markets' sets and the other cfg files

  demomarket::WriteOptions force;
  force.replaceExisting = true;
  ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", kDate.year, kDate.month, kDate.day, &error, force,
                                          &result))
      << error;
  EXPECT_EQ(tree.Read("Zenk/cfg/holiday.ini"), holiday);
  EXPECT_EQ(tree.Read("Zenk/data/SHFE/real.zk"), shfeReal);
}

TEST_F(DemoTest, TablesWaitForAMarketRecordThatDescribesThem) {
  // A market information file from elsewhere, whose DCE record differs.
  std::string info = tree.Read("Zenk/cfg/mkinfo.cfg");
  const size_t dce = sizeof(MarketInfoFileHeader) + 3 * sizeof(MarketInfoRecord);
  ASSERT_EQ(info.compare(dce + offsetof(MarketInfoRecord, folder), 4, std::string("DCE\0", 4)), 0);
  info[dce + offsetof(MarketInfoRecord, kinds) + offsetof(MarketKindRecord, name)] ^= 1;
  tree.Write("Zenk/cfg/mkinfo.cfg", info);
  std::filesystem::remove_all(tree.Path("Zenk/data"));

  std::string error;
  ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", kDate.year, kDate.month, kDate.day, &error)) << error;
  EXPECT_EQ(tree.Read("Zenk/cfg/mkinfo.cfg"), info);
  EXPECT_FALSE(tree.Exists("Zenk/data/DCE/nametbl.zk"));
  EXPECT_TRUE(tree.Exists("Zenk/data/SHFE/nametbl.zk"));
  EXPECT_TRUE(tree.Exists("Zenk/data/ver.id"));

  // An empty one describes no market at all.
  tree.Write("Zenk/cfg/mkinfo.cfg", "");
  std::filesystem::remove_all(tree.Path("Zenk/data"));
  ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", kDate.year, kDate.month, kDate.day, &error)) << error;
  EXPECT_EQ(tree.Read("Zenk/cfg/mkinfo.cfg"), "");
  EXPECT_FALSE(tree.Exists("Zenk/data/SHFE/nametbl.zk"));
}

}  // namespace
}  // namespace demotest

// The description reader and the plan built from it: what a small
// description turns into, and the descriptions that must be refused before
// they could make records the program misreads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/support/TempFolder.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

using demomarket::BuildDemoPlan;
using demomarket::DemoPlan;
using demomarket::Description;
using demomarket::ParseDescription;

// A night market with one futures product and options on it, and a day
// market with an index and a share.
std::string Small() {
  // The text exercises whole-line and trailing comments, a default and a year-specific holiday
  // list, a market with a capacity and a codes field, one of without them, and every product word
  // but bond, so one description reaches most paths of the reader and the planner.
  return U8(u8"# a comment line\n"
         u8"zone 8 北京时间\n"
         u8"holiday default 0101\n"
         u8"holiday 2026 0101-0103 1001-1007   # trailing comment\n"
         u8"market 3000 1 NIGHT 夜盘市场 2100 3900 codes=czce capacity=40\n"
         u8"kind 100 夜盘 2100-2300,3300-3415,3430-3530,3730-3900\n"
         u8"kind 110 期权 2100-2300,3300-3415,3430-3530,3730-3900\n"
         u8"future 夜盘 AB 甲乙 tick=2 div=1 unit=10 price=5000 limit=5 months=3 cycle=1,5,9\n"
         u8"option 期权 AB 甲乙 of=AB tick=0.5 div=10 unit=10 strikes=3 step=100 iv=20 months=2\n"
         u8"market 1000 0 IDX 指数 0930 1500\n"
         u8"kind 10 指数 0930-1130,1300-1500\n"
         u8"kind 20 SHSE2 0930-1130,1300-1500\n"
         u8"index 指数 000300 沪深300 div=100 unit=100 price=4000 vol=1000 amount=10\n"
         u8"share SHSE2 609001 甲股份 div=100 unit=100 price=20.00 limit=10 vol=5000\n");
}

TEST(DemoDescription, SmallDescriptionBecomesRecords) {
  Description d;
  std::string error;
  // Parsing only checks and stores the text; counts, codes, quotes and calendars come later from
  // BuildDemoPlan, which needs the date.
  ASSERT_TRUE(ParseDescription(Small(), &d, &error)) << error;
  ASSERT_EQ(d.markets.size(), 2u);
  EXPECT_EQ(d.markets[0].kinds.size(), 2u);
  EXPECT_EQ(d.markets[0].name, "夜盘市场");  // code page 936 from here on
  // Four sessions per kind, as listed on the kind line; the refusal cases below show a fifth is
  // rejected.
  EXPECT_EQ(d.markets[0].kinds[0].sessions.size(), 4u);

  DemoPlan plan;
  // The build date, 4 October, falls inside the 1001-1007 holiday, so the planner steps back to
  // the last open day.
  ASSERT_TRUE(BuildDemoPlan(d, {2026, 10, 4}, &plan, &error)) << error;
  // Quotes of the last trading day: 30 September (1-7 October closed).
  EXPECT_EQ(plan.quoteDate.month, 9);
  EXPECT_EQ(plan.quoteDate.day, 30);

  const demomarket::MarketPlan &night = plan.markets[0];
  EXPECT_EQ(+night.info.code, 3000);
  EXPECT_EQ(+night.info.capacity, 40);
  // dayClose 3900 keeps the hour past 24 that the night market's description uses, rather than
  // wrapping it to 1500.
  EXPECT_EQ(+night.info.dayClose, 3900);  // HHMM, as in the file
  EXPECT_EQ(+night.info.kinds[0].sessionClose[3], 3900);
  EXPECT_TRUE(night.keepsMappedCodes);
  EXPECT_FALSE(night.keepsFinance);
  // Three futures (January, May, September) and 2 months x 3 strikes x 2.
  ASSERT_EQ(night.instruments.size(), 3u + 12u);
  const char *const futures[][2] = {{"AB2701", "AB701"}, {"AB2705", "AB705"}, {"AB2709", "AB709"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(night.instruments[i].name.code, futures[i][0]);
    // The mapped code drops the decade digit of the year, AB2701 becoming AB701, which is what
    // keepsMappedCodes is checked for above.
    EXPECT_STREQ(night.instruments[i].mapped.code, futures[i][1]);
    EXPECT_EQ(+night.instruments[i].name.index, i);
    EXPECT_EQ(night.instruments[i].name.market, 0);
  }
  EXPECT_STREQ(night.instruments[0].name.name, "甲乙2701");
  EXPECT_EQ(+night.instruments[0].quote.preSettle, 5000);
  EXPECT_EQ(night.instruments[0].quote.time.Hour(), 15u);
  // Options: strikes around the first contract's price, call before put.
  EXPECT_STREQ(night.instruments[3].name.code, "AB2701C4900");
  EXPECT_STREQ(night.instruments[3].mapped.code, "AB701C4900");
  EXPECT_STREQ(night.instruments[3].name.name, "甲乙2701购4900");
  EXPECT_STREQ(night.instruments[4].name.code, "AB2701P4900");
  EXPECT_STREQ(night.instruments[7].name.code, "AB2701C5100");
  EXPECT_STREQ(night.instruments[9].name.code, "AB2705C4900");
  // kindIndex is the position of the kind within its market, so the options' kind 110, listed
  // second, is 1; priceDivisor comes from div=10.
  EXPECT_EQ(night.instruments[3].name.kindIndex, 1);
  EXPECT_EQ(+night.instruments[3].name.priceDivisor, 10u);

  const demomarket::MarketPlan &index = plan.markets[1];
  EXPECT_TRUE(index.keepsFinance);
  EXPECT_FALSE(index.keepsMappedCodes);
  // No capacity is given for this market, and the plan still sets one, 128.
  EXPECT_EQ(+index.info.capacity, 128);
  ASSERT_EQ(index.instruments.size(), 2u);
  EXPECT_EQ(index.instruments[0].name.market, 1);
  // An index has no settlement of its own, so its reference settle is expected to equal its
  // previous close.
  EXPECT_EQ(+index.instruments[0].quote.preSettle, +index.instruments[0].quote.preClose);
  // The share: its kind, its close as its one reference, limits of 10 %
  // either side of it on the cent, a book of ten levels each side, no
  // settlement, no open interest.
  const demomarket::InstrumentPlan &share = index.instruments[1];
  EXPECT_STREQ(share.name.code, "609001");
  EXPECT_EQ(share.name.kindIndex, 1);
  EXPECT_EQ(index.info.kinds[1].type, 20);
  EXPECT_STREQ(index.info.kinds[1].name, "SHSE2");
  EXPECT_EQ(+share.name.priceDivisor, 100u);
  EXPECT_EQ(+share.name.volumeUnit, 100);
  const StkQuoteRecord &q = share.quote;
  const int32_t preClose = q.preClose;
  // price=20.00 with div=100 is 2000 in price units; the tolerance of 20 allows the previous close
  // to move up to 1 % away from it.
  EXPECT_NEAR(preClose, 2000, 20);
  EXPECT_EQ(+q.preSettle, preClose);
  // Worked limits: with preClose 2000, limitUp is floor(2200) and limitDown ceil(1800); the 1e-9
  // keeps a product such as 2199.9999999 from flooring one cent low.
  EXPECT_EQ(+q.limitUp, static_cast<int32_t>(std::floor(preClose * 1.1 + 1e-9)));
  EXPECT_EQ(+q.limitDown, static_cast<int32_t>(std::ceil(preClose * 0.9 - 1e-9)));
  EXPECT_EQ(+q.settle, 0);
  EXPECT_EQ(+q.openInt, 0u);
  // The book steps one price unit per level: bid i is last minus i and ask i is last plus i plus
  // one, so ask 4 is last+5, bid 9 is last-9 and ask 9 is last+10.
  EXPECT_EQ(+q.bid[0].price, +q.last);
  EXPECT_EQ(+q.ask[4].price, q.last + 5);
  EXPECT_EQ(+q.bid[9].price, q.last - 9);
  EXPECT_EQ(+q.ask[9].price, q.last + 10);
  EXPECT_GT(+q.bid[9].volume, 0u);
  EXPECT_GT(+q.ask[9].volume, 0u);
  // A futures contract keeps a book of five levels.
  EXPECT_GT(+night.instruments[0].quote.ask[4].price, 0);
  EXPECT_EQ(+night.instruments[0].quote.ask[5].price, 0);
  EXPECT_EQ(+night.instruments[0].quote.bid[5].price, 0);

  // Calendars: weekdays of the listed days only, this year and the next.
  EXPECT_NE(plan.holidayIni.find("[NIGHT-2026]\r\n01=1,2\r\n10=1,2,5,6,7\r\n[NIGHT-2027]\r\n01=1\r\n"),
            std::string::npos);
  // Only the night market gets a section here; the IDX market has none.
  EXPECT_EQ(plan.fridayIni, "[NIGHT]\r\nFlag=1\r\nValue=0\r\n");
  EXPECT_EQ(plan.timeZoneIni, "[Parameter]\r\nTotalNum=1\r\n[Refer1]\r\nTimeZone=8\r\nName=北京时间\r\n");
}

// Each text must fail to parse, and the error must name the line at fault, counted from 1 with the
// market and kind lines included.
TEST(DemoDescription, RefusesWhatTheRecordsCannotHold) {
  const std::string market = U8(u8"market 3000 1 M 市场 0900 1500\n");
  const std::string kind = U8(u8"kind 100 K 0900-1130,1300-1500\n");
  const std::string head = market + kind;
  // A product of kind K: "<kind> <code>" and the fields after the name.
  auto product = [](const char *word, const char *kindAndCode, const char *fields) {
    return std::string(word) + " " + kindAndCode + " " + U8(u8"名") + " " + fields + "\n";
  };
  // Complete, valid field sets: each case adds or changes one field, so the refusal can only come
  // from that change.
  const std::string future = "tick=1 div=1 unit=1 price=100 limit=5 months=2";
  const std::string option = "tick=1 div=1 unit=1 strikes=1 step=1 iv=20";
  struct Case {
    const char *why;
    std::string text;
    int line;  // reported line
  };
  const Case cases[] = {
      {"unknown record", "markt 1 1 M M 0900 1500\n", 1},
      {"no market at all", U8(u8"zone 8 北京\n"), 1},
      {"a kind before any market", kind, 1},
      {"kind name over 8 bytes", market + U8(u8"kind 100 夜盘零点三十 0900-1500\n"), 2},
      {"five sessions", market + "kind 100 K 0900-0910,0920-0930,0940-0950,1000-1010,1020-1030\n", 2},
      {"sessions out of order", market + "kind 100 K 1300-1500,0900-1130\n", 2},
      {"session outside the day", market + "kind 100 K 0800-1130\n", 2},
      {"minute 60", market + "kind 100 K 0960-1130\n", 2},
      {"33 kinds",
       [&] {
         std::string t = market;
         for (int i = 0; i < 33; ++i) t += "kind 100 K" + std::to_string(i) + " 0900-1500\n";
         return t;
       }(),
       34},
      {"market name over 20 bytes", U8(u8"market 3000 1 M 一二三四五六七八九十一 0900 1500\n"), 1},
      {"folder over 8 characters", "market 3000 1 FOLDERNAME M 0900 1500\n", 1},
      {"folder with a path in it", "market 3000 1 ..\\x M 0900 1500\n", 1},
      {"two markets in one folder", head + "market 3001 1 m M 0900 1500\n", 3},
      {"a name without a code page 936 form", U8(u8"market 3000 1 M 市场\U0001F600 0900 1500\n"), 1},
      {"product of an unknown kind", head + product("future", "X ab", future.c_str()), 3},
      {"tick below the price unit", head + product("future", "K ab", (future + " tick=0.3").c_str()), 3},
      {"unknown field", head + product("future", "K ab", (future + " colour=red").c_str()), 3},
      {"missing field", head + product("future", "K ab", "tick=1 div=1 unit=1 price=100 months=2"), 3},
      {"not a number", head + product("future", "K ab", "tick=1 div=1 unit=1 price=1x limit=5 months=2"), 3},
      {"unit over 16 bits", head + product("future", "K ab", "tick=1 div=1 unit=70000 price=1 limit=5 months=2"), 3},
      {"code with an odd character", head + product("future", "K a.b", future.c_str()), 3},
      {"no contract months", head + product("future", "K ab", "tick=1 div=1 unit=1 price=1 limit=5 months=0"), 3},
      {"month 13 in a cycle", head + product("future", "K ab", (future + " cycle=1,13").c_str()), 3},
      {"option on nothing", head + product("option", "K ab", (option + " of=zz months=1").c_str()), 3},
      {"more option months than futures",
       head + product("future", "K ab", future.c_str()) +
           product("option", "K ab", (option + " of=ab months=3").c_str()),
       4},
      {"bond past its maturity", head + product("bond", "K 0001", "div=1 unit=1 price=100 coupon=2 term=5 age=60"), 3},
      {"coupons that split the year unevenly",
       head + product("bond", "K 0001", "div=1 unit=1 price=100 coupon=2 term=5 age=1 per=5"), 3},
      {"option on a bond",
       head + product("bond", "K ab", "div=1 unit=1 price=100 coupon=2 term=5 age=1") +
           product("option", "K ab", (option + " of=ab months=1").c_str()),
       4},
      {"share limit below 5 %", head + product("share", "K 600001", "div=100 unit=100 price=10 limit=3"), 3},
      {"share with open interest", head + product("share", "K 600001", "div=100 unit=100 price=10 limit=10 oi=5"), 3},
      {"share without a limit", head + product("share", "K 600001", "div=100 unit=100 price=10"), 3},
      {"bad holiday", "holiday 2026 0230-0101\n" + head, 1},
  };
  // EXPECT rather than ASSERT lets every case report, each tagged with its reason.
  for (const Case &c : cases) {
    Description d;
    std::string error;
    EXPECT_FALSE(ParseDescription(c.text, &d, &error)) << c.why;
    EXPECT_NE(error.find("line " + std::to_string(c.line) + ":"), std::string::npos) << c.why << ": " << error;
  }
}

// These descriptions are each well formed, so parsing succeeds; the refusals come only from
// BuildDemoPlan, where codes, counts and names are first expanded.
TEST(DemoDescription, PlansRefuseCodesThatLookupsCannotTellApart) {
  // Codes compare without regard to case: ab2701 and AB2701 would be one.
  const std::string text = U8(
      u8"market 3000 1 M 市场 0900 1500\nkind 100 K 0900-1500\n"
      u8"future K ab 名 tick=1 div=1 unit=1 price=100 limit=5 months=2\n"
      u8"future K AB 名 tick=1 div=1 unit=1 price=100 limit=5 months=2\n");
  Description d;
  std::string error;
  ASSERT_TRUE(ParseDescription(text, &d, &error)) << error;
  DemoPlan plan;
  // ab and AB expand to ab2701 and AB2701, which a case-blind lookup would take for one
  // instrument, so the plan fails and the error says "twice".
  EXPECT_FALSE(BuildDemoPlan(d, {2026, 12, 12}, &plan, &error));
  EXPECT_NE(error.find("twice"), std::string::npos) << error;

  // A capacity below the instrument count, and a contract name that no
  // longer fits once the month is added.
  const std::string head = U8(u8"market 3000 1 M 市场 0900 1500\nkind 100 K 0900-1500\n");
  // capacity=1 against months=2, which gives two futures contracts, one more than the market may
  // hold.
  const std::string tooMany = U8(u8"market 3000 1 M 市场 0900 1500 capacity=1\nkind 100 K 0900-1500\n") +
                              U8(u8"future K ab 名 tick=1 div=1 unit=1 price=100 limit=5 months=2\n");
  ASSERT_TRUE(ParseDescription(tooMany, &d, &error)) << error;
  EXPECT_FALSE(BuildDemoPlan(d, {2026, 12, 12}, &plan, &error));
  EXPECT_NE(error.find("capacity"), std::string::npos) << error;
  // Nine Chinese characters take 18 bytes in code page 936; adding a four-digit contract month
  // such as 2701 makes 22, past the 20-byte name field.
  const std::string longName = head + U8(u8"future K ab 一二三四五六七八九 tick=1 div=1 unit=1 price=1 limit=5 months=2\n");
  ASSERT_TRUE(ParseDescription(longName, &d, &error)) << error;
  EXPECT_FALSE(BuildDemoPlan(d, {2026, 12, 12}, &plan, &error));
  EXPECT_NE(error.find("longer than 20 bytes"), std::string::npos) << error;
  // A date that is none.
  ASSERT_TRUE(ParseDescription(Small(), &d, &error)) << error;
  // 30 February does not exist, so the plan is refused even for a description that builds on a
  // real date.
  EXPECT_FALSE(BuildDemoPlan(d, {2026, 2, 30}, &plan, &error));
}

TEST(DemoDescription, TheBuiltInDescriptionIsTheRepositorysFile) {
  const std::string text = demomarket::BuiltInDescription();
  // rfind with position 0 can only match at the start, so this checks the text begins with the
  // heading line.
  EXPECT_EQ(text.rfind("# Demo market", 0), 0u);
  EXPECT_NE(text.find("market 2300 1 CFFEX"), std::string::npos);
  Description d;
  std::string error;
  ASSERT_TRUE(ParseDescription(text, &d, &error)) << error;
  // Reading the description is the only failure a run tree can meet.
  std::string bad;
  demomarket::WriteOptions options;
  // WriteOptions.description replaces the built-in text; a market line with no kind lines after it
  // parses its fields but is refused as a whole.
  options.description = "market 1 1 M M 0900 1500\n";  // a market without kinds
  // The folders do not exist, yet the expected error names the missing kind rather than the
  // folders.
  EXPECT_FALSE(demomarket::WriteDemoMarket("\\nonexistent\\cfg", "\\nonexistent\\data", 2026, 12, 12, &bad, options));
  EXPECT_NE(bad.find("has no kind"), std::string::npos) << bad;
}

}  // namespace

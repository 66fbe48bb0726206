// The default attributes of each view kind and the SysBlocks scan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/views/records/RecordsTree.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/RecordText.h"
#include "views/records/SysBlocksScanner.h"
#include "views/records/ViewKinds.h"

namespace recordstest {
namespace {

// Collects each block name the scanner reports. Returning true lets the scan go on to the next
// word.
std::vector<std::string> ScanNames(const std::string &text) {
  std::vector<std::string> names;
  ScanSysBlocks(text, [&names](const BlockRecord &block) {
    names.emplace_back(block.name);
    return true;
  });
  return names;
}

TEST_F(RecordsTest, SysBlocksScanFindsNamesWithSpacesAndSkipsShortOrLongWords) {
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  // Of the four words in the default setting, only the first two name blocks in the records tree;
  // the other two are dropped.
  const Case cases[] = {
      {"上海期货交易所 大连商品期交所 郑州商品期交所 中国金融期交所", {"上海期货交易所", "大连商品期交所"}},
      // A two-byte first word is skipped, the scan goes on with the next.
      {"期 大连商品期交所", {"大连商品期交所"}},
      // A word that names no block grows by the next one: the two-word block.
      {"中金 股指 空板块", {"中金 股指", "空板块"}},
      {"  空板块  上海期货交易所 ", {"空板块", "上海期货交易所"}},
      // An unknown word swallows the next until too long; both go.
      {"XXXX 上海期货交易所 空板块", {"空板块"}},
      {"上海期货交易所上海期货交易所", {}},
      {"空板块 nosuch", {"空板块"}},
      {"", {}},
      // A lead byte without its trail byte does not swallow the space after it.
      {"\x81 空板块", {"空板块"}},
  };
  for (const Case &c : cases) EXPECT_EQ(ScanNames(c.text), c.names) << c.text;
}

TEST_F(RecordsTest, SysBlocksScanStopsWhenAsked) {
  int calls = 0;
  // The callback returns false on its first call, so the scan ends after one block.
  ScanSysBlocks("空板块 上海期货交易所", [&calls](const BlockRecord &) { return ++calls < 1; });
  EXPECT_EQ(calls, 1);
}

TEST_F(RecordsTest, SysBlocksSettingIsReadIntoFiveHundredTwelveBytes) {
  EXPECT_EQ(ReadSysBlocks(), "上海期货交易所 大连商品期交所 郑州商品期交所 中国金融期交所");
  // The text is "a" plus 300 two-byte characters, 601 bytes in all. Cutting it to 511 bytes keeps
  // "a" and 255 whole characters.
  std::string longText = "a";
  for (int i = 0; i < 300; ++i) longText += "块";
  WriteSysBlocks(longText.c_str());
  EXPECT_EQ(ReadSysBlocks(), longText.substr(0, 511));
  // With "ab" in front, every character starts one byte later, and byte 510 becomes a lead byte
  // without its trail byte, so only 510 bytes are kept.
  longText = "ab" + longText.substr(1);
  WriteSysBlocks(longText.c_str());
  EXPECT_EQ(ReadSysBlocks(), longText.substr(0, 510));
}

// Seeds fields before the call, so that a test can see which ones DefaultViewAttr keeps (Url for
// some kinds) and which it resets (BlockCount, Blocks[5] and FontStep).
VIEW_ATTR_15 Defaults(uint16_t kind, int &result) {
  VIEW_ATTR_15 attr;
  SetFieldText(attr.Url, "http://kept");
  attr.BlockCount = 9;
  attr.Blocks[5] = 7;
  attr.FontStep = 4;
  result = DefaultViewAttr(kind, attr);
  return attr;
}

TEST_F(RecordsTest, EveryKindGetsTheCommonPartAndItsOwnDefaults) {
  struct Case {
    uint16_t kind;
    int result;
    const char *url;
  };
  // News and exchange info keep the seeded URL, while the other kinds clear it. The option board
  // and kind 0 return 0 but still get the common part.
  const Case cases[] = {
      {kViewTrend, 1, ""},       {kViewKLine, 1, ""},  {kViewRanking, 1, ""},
      {kViewQuoteTable, 1, ""},  {kViewNews, 1, "http://kept"}, {kViewF10, 1, ""},
      {kViewExchangeInfo, 1, "http://kept"}, {kViewOptionBoard, 0, ""}, {0, 0, ""},
  };
  for (const Case &c : cases) {
    int result = -1;
    const VIEW_ATTR_15 attr = Defaults(c.kind, result);
    EXPECT_EQ(result, c.result) << c.kind;
    EXPECT_EQ(attr.Kind, c.kind);
    EXPECT_EQ(FieldText(attr.Url), c.url) << c.kind;
    EXPECT_EQ(attr.Property, kUiProperty) << c.kind;
    // The first SysBlocks block with members: SHFE's first instrument.
    EXPECT_EQ(attr.Instrument, Handle(kSHFE, 0)) << c.kind;
    EXPECT_EQ(attr.CurrentBlock, 0) << c.kind;
    EXPECT_EQ(attr.FontStep, 0) << c.kind;
    EXPECT_EQ(attr.Blocks[5], 0) << c.kind;
  }
}

TEST_F(RecordsTest, FirstBlockWithMembersGivesInstrumentAndCurrentBlock) {
  // The two-byte word is skipped and the empty block has no members, so the first block with
  // members is the second block. Its first instrument is in the HK folder, and CurrentBlock takes
  // that block's id, 1.
  WriteSysBlocks("期 空板块 大连商品期交所 上海期货交易所");
  int result = 0;
  const VIEW_ATTR_15 attr = Defaults(kViewTrend, result);
  EXPECT_EQ(attr.Instrument, Handle(kHK, 0));
  EXPECT_EQ(attr.CurrentBlock, 1);

  // When no block has members, the instrument handle is 0 and CurrentBlock is 0.
  WriteSysBlocks("空板块 nothing");
  const VIEW_ATTR_15 none = Defaults(kViewTrend, result);
  EXPECT_EQ(none.Instrument.ToInt(), 0u);
  EXPECT_EQ(none.CurrentBlock, 0);
}

TEST_F(RecordsTest, QuoteTableDefaults) {
  WriteSysBlocks("空板块 期 中金 股指 nothing");
  int result = 0;
  // Ids go in setting order: the empty block is 3, the two-byte word is skipped, the two-word
  // block is 2 and "nothing" is dropped, so BlockCount is 2. CurrentBlock holds an id, not a tab
  // index.
  VIEW_ATTR_15 attr = Defaults(kViewQuoteTable, result);
  EXPECT_EQ(attr.TopRowOrN, -1);
  EXPECT_EQ(attr.BlockCount, 2);
  EXPECT_EQ(attr.Blocks[0], 3);
  EXPECT_EQ(attr.Blocks[1], 2);
  EXPECT_EQ(attr.Blocks[2], 0);
  EXPECT_EQ(attr.CurrentBlock, 2);  // the first with members
  EXPECT_EQ(attr.SortColumn, 0);
  EXPECT_EQ(attr.FixedColumns, 0);
  ASSERT_EQ(attr.ColumnCount, 16);
  const uint8_t columns[] = {0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 59, 30, 3, 4, 5, 11};
  // memcmp over the sixteen bytes checks the order of the columns as well as their values.
  EXPECT_EQ(std::memcmp(attr.Columns, columns, sizeof columns), 0);
  EXPECT_EQ(attr.Columns[16], 0);

  // When no word names a block, the quote table still gets one block entry, with id 0.
  WriteSysBlocks("nothing at all");
  attr = Defaults(kViewQuoteTable, result);
  EXPECT_EQ(attr.BlockCount, 1);
  EXPECT_EQ(attr.Blocks[0], 0);
}

TEST_F(RecordsTest, QuoteTableTakesAtMostSixtyFourBlocks) {
  std::string text;
  // Seventy copies of the empty block are cut to 64 entries, each with id 3, and a quote table
  // gets no chart panes.
  for (int i = 0; i < 70; ++i) text += "空板块 ";
  WriteSysBlocks(text.c_str());
  int result = 0;
  const VIEW_ATTR_15 attr = Defaults(kViewQuoteTable, result);
  EXPECT_EQ(attr.BlockCount, 64);
  EXPECT_EQ(attr.Blocks[63], 3);
  EXPECT_EQ(attr.PaneCount, 0);
}

TEST_F(RecordsTest, RankingViewShowsBlockEleven) {
  int result = 0;
  const VIEW_ATTR_15 attr = Defaults(kViewRanking, result);
  EXPECT_EQ(attr.BlockCount, 1);
  EXPECT_EQ(attr.Blocks[0], 11);
}

// MainGraph's first item, trimmed, becomes pane 0 only if it is a known main chart indicator;
// otherwise pane 0 is K. SubGraph keeps known sub-chart indicators in order, skipping empty and
// unknown items, up to five, and an empty SubGraph leaves only the main pane. DefCycle sets the
// period, which is 8 without it.
TEST_F(RecordsTest, KLineChartTakesItsIndicatorsFromTheSettings) {
  struct Case {
    std::string ui;
    std::vector<std::string> panes;
    int32_t period;
  };
  const Case cases[] = {
      {"", {"K", "VOL", "MACD"}, 8},
      {"MainGraph=BOLL,MA\r\nDefCycle=5\r\n", {"BOLL", "VOL", "MACD"}, 5},
      {"MainGraph=  MA  ,x\r\n", {"MA", "VOL", "MACD"}, 8},
      // An overlay indicator or a sub-chart indicator is no main chart.
      {"MainGraph=OVL\r\n", {"K", "VOL", "MACD"}, 8},
      {"MainGraph=VOL\r\n", {"K", "VOL", "MACD"}, 8},
      {"MainGraph=,MA\r\n", {"K", "VOL", "MACD"}, 8},
      // Only known sub-chart indicators, at most five.
      {"SubGraph=VOL,,MA,OVL,nosuch, KDJ ,RSI,WR,MACD,VOL\r\n", {"K", "VOL", "KDJ", "RSI", "WR", "MACD"}, 8},
      {"SubGraph=\r\n", {"K"}, 8},
  };
  for (const Case &c : cases) {
    WriteDefUi(c.ui);
    int result = 0;
    const VIEW_ATTR_15 attr = Defaults(kViewKLine, result);
    ASSERT_EQ(attr.PaneCount, static_cast<int32_t>(c.panes.size())) << c.ui;
    // Panes at or past PaneCount must have empty indicator names.
    for (int p = 0; p < kChartPanes; ++p) {
      const std::string expected = p < attr.PaneCount ? c.panes[p] : "";
      EXPECT_EQ(FieldText(attr.PaneIndicators[p]), expected) << c.ui << " pane " << p;
    }
    EXPECT_EQ(attr.Period, c.period) << c.ui;
  }
}

}  // namespace
}  // namespace recordstest

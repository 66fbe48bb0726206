// The current records: construction from the settings, the browse slot,
// copies, and the conversions between ids and names, handles and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "core/containers/EArray.h"
#include "tests/views/records/RecordsTree.h"
#include "views/records/MvcData16.h"
#include "views/records/RecordNames.h"
#include "views/records/RecordText.h"
#include "views/records/ViewAttrFileVersion15.h"
#include "views/records/ViewKinds.h"

namespace recordstest {
namespace {

// Writes i*13+seed into each byte, so two records filled with the same seed compare equal byte for
// byte.
template <typename T>
void FillPattern(T &record, uint8_t seed) {
  auto *bytes = reinterpret_cast<uint8_t *>(&record);
  for (size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + seed);
}

template <typename T>
bool SameBytes(const T &a, const T &b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(RecordsTest, NewRecordsTakeTheDisplaySettings) {
  // A default-built record reads Property and Url from the settings. A new MVCDATA_16 starts with
  // an empty overlay list, a no-value marker in each pane's first reference line and first
  // parameter, and a zero second reference line.
  const VIEW_ATTR_15 attr;
  EXPECT_EQ(attr.Property, kUiProperty);
  EXPECT_EQ(FieldText(attr.Url), kWebUrl);
  EXPECT_EQ(attr.Kind, 0);
  EXPECT_EQ(attr.BlockCount, 0);

  const MVCDATA_16 data;
  EXPECT_EQ(data.Property, kUiProperty);
  EXPECT_TRUE(IsOverlayEnd(data.OverlayInstruments[0]));
  for (int p = 0; p < kChartPanes; ++p) {
    EXPECT_TRUE(IsNoValue(data.RefLines[p][0].Value)) << p;
    EXPECT_TRUE(IsNoValue(data.PaneParams[p][0])) << p;
    EXPECT_EQ(data.RefLines[p][1].Value, 0.0) << p;
  }
  for (int o = 0; o < kOverlays; ++o) EXPECT_TRUE(IsNoValue(data.OverlayParams[o][0])) << o;
  EXPECT_EQ(data.BlockNames[0][0], 0);
}

TEST_F(RecordsTest, LongNewsAddressIsCutWithoutSplittingACharacter) {
  // 1 + 2 × 70 bytes: byte 127 would be the lead byte of a character.
  std::string url = "h";
  // The address is 141 bytes. Cutting it to 127 keeps "h" and 63 whole characters.
  for (int i = 0; i < 70; ++i) url += "页";
  tree.Write("Zenk/cfg/defui.ini", "[News]\r\nWebURL1=" + url + "\r\n");
  const VIEW_ATTR_15 attr;
  EXPECT_EQ(FieldText(attr.Url), url.substr(0, 127));
  EXPECT_EQ(FieldText(attr.Url).size(), 127u);
  // With two bytes in front, byte 126 becomes a lead byte, so the cut falls at 126.
  url = "hh" + url.substr(1);
  tree.Write("Zenk/cfg/defui.ini", "[News]\r\nWebURL1=" + url + "\r\n");
  EXPECT_EQ(FieldText(VIEW_ATTR_15().Url), url.substr(0, 126));
}

TEST_F(RecordsTest, SaveUiPropertyIsReadBackByTheNextRecord) {
  VIEW_ATTR_15 attr;
  attr.Property = 0x1234;
  attr.SaveUiProperty();
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(3, "UI", "Property", -1), 0x1234);
  // Built with ZeroedRecord, so the 0x1234 seen afterwards can only come from LoadUiProperty
  // reading the saved setting.
  VIEW_ATTR_15 other(ZeroedRecord{});
  other.LoadUiProperty();
  EXPECT_EQ(other.Property, 0x1234);
}

TEST(BrowseSlot, HandleAndPositionLiveInTheLastEightBytesOfBlocks) {
  VIEW_ATTR_15 attr(ZeroedRecord{});
  attr.PaneCount = 3;
  attr.SetBrowsePos(0x01020304);
  attr.SetBrowseListRef(0xFFFFFFFFu);
  EXPECT_EQ(attr.PaneCount, 3);  // a wider slot would overwrite it
  EXPECT_EQ(attr.BrowsePos(), 0x01020304);
  EXPECT_EQ(attr.BrowseListRef(), 0xFFFFFFFFu);
  // The position is stored low byte first in bytes 276 to 279 and the handle in bytes 280 to 283.
  // Blocks[59] stays 0, which shows that the slot reaches no lower.
  const auto *bytes = reinterpret_cast<const uint8_t *>(&attr);
  EXPECT_EQ(bytes[276], 0x04);
  EXPECT_EQ(bytes[279], 0x01);
  for (int i = 280; i < 284; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  EXPECT_EQ(attr.Blocks[59], 0);
}

TEST(RecordCopies, WholeRecordsCopyByteForByte) {
  VIEW_ATTR_15 attr(ZeroedRecord{});
  FillPattern(attr, 1);
  const VIEW_ATTR_15 copy = attr;
  EXPECT_TRUE(SameBytes(copy, attr));

  MVCDATA_16 data(ZeroedRecord{});
  FillPattern(data, 2);
  const MVCDATA_16 dataCopy = data;
  EXPECT_TRUE(SameBytes(dataCopy, data));

  // The pane history keeps whole records.
  EArray<VIEW_ATTR_15> history(20);
  for (uint8_t i = 0; i < 25; ++i) {
    FillPattern(attr, i);
    ASSERT_EQ(history.Add(attr), i);
  }
  VIEW_ATTR_15 expected(ZeroedRecord{});
  FillPattern(expected, 7);
  EXPECT_TRUE(SameBytes(history.GetData()[7], expected));
}

TEST_F(RecordsTest, QuoteTableStoresBlockNamesAndInstrumentText) {
  VIEW_ATTR_15 attr(ZeroedRecord{});
  attr.Kind = kViewQuoteTable;
  attr.Instrument = Handle(kSHFE, 1);
  attr.BlockCount = 4;
  const int16_t ids[] = {2, 999, 0, 3, 1};  // 999 names no block; the fifth is past BlockCount
  std::memcpy(attr.Blocks, ids, sizeof ids);

  // Storing the record writes one name for each id up to BlockCount, an empty name for an id that
  // names no block, and the instrument as its folder and code.
  const VIEW_ATTR_FILE_VERSION_15 stored(attr);
  EXPECT_TRUE(SameBytes(stored.Attr, attr));
  EXPECT_EQ(FieldText(stored.BlockNames[0]), "中金 股指");
  EXPECT_EQ(FieldText(stored.BlockNames[1]), "");
  EXPECT_EQ(FieldText(stored.BlockNames[2]), "上海期货交易所");
  EXPECT_EQ(FieldText(stored.BlockNames[3]), "空板块");
  EXPECT_EQ(FieldText(stored.BlockNames[4]), "");
  EXPECT_EQ(FieldText(stored.InstrumentText), "SHFE cu1509");

  // On loading, the entry with an empty name is dropped, leaving ids 2, 0 and 3 with BlockCount 3
  // and the rest zeroed. The instrument is found again from its text.
  const VIEW_ATTR_15 loaded = stored.ToViewAttr();
  EXPECT_EQ(loaded.BlockCount, 3);
  EXPECT_EQ(loaded.Blocks[0], 2);
  EXPECT_EQ(loaded.Blocks[1], 0);
  EXPECT_EQ(loaded.Blocks[2], 3);
  EXPECT_EQ(loaded.Blocks[3], 0);
  EXPECT_EQ(loaded.Blocks[4], 0);
  EXPECT_EQ(loaded.Instrument, Handle(kSHFE, 1));
}

TEST_F(RecordsTest, OtherKindsStoreNoBlockNamesAndKeepTheirIds) {
  VIEW_ATTR_15 attr(ZeroedRecord{});
  attr.Kind = kViewKLine;
  attr.BlockCount = 1;
  attr.Blocks[0] = 999;
  attr.Instrument = Handle(kSHFE, 99);
  // For a K-line chart nothing is stored as text, and on loading the ids, even 999, and BlockCount
  // come back as they were.
  const VIEW_ATTR_FILE_VERSION_15 stored(attr);
  EXPECT_EQ(stored.BlockNames[0][0], 0);
  EXPECT_EQ(stored.InstrumentText[0], 0);  // the handle names no instrument
  const VIEW_ATTR_15 loaded = stored.ToViewAttr();
  EXPECT_EQ(loaded.Blocks[0], 999);
  EXPECT_EQ(loaded.BlockCount, 1);
}

TEST_F(RecordsTest, StoredNamesAndTextsResolveByTheirOwnRules) {
  struct Case {
    std::vector<std::string> names;
    int32_t count;
    std::string text;
    std::vector<int16_t> blocks;
    STKPTR instrument;
  };
  const STKPTR stored = Handle(kHK, 1);
  // The folder and code are matched without regard to case ("shfe CU1509"). A text with an unknown
  // folder, an unknown code, no code or nothing at all leaves the stored handle in place, and no
  // valid name gives one block of id 0.
  const Case cases[] = {
      // Names that name no block give one tab of id 0; an unknown folder keeps the handle.
      {{"nothing", "上海期货"}, 2, "XX cu1509", {0}, stored},
      // Block names compare exactly: "中金 股指" is found, "中金  股指" is not.
      {{"中金  股指", "中金 股指"}, 2, "shfe CU1509", {2}, Handle(kSHFE, 1)},
      // Only the first BlockCount names count; a negative count counts none.
      {{"空板块", "大连商品期交所"}, 1, "SHFE nosuch", {3}, stored},
      {{"空板块"}, -5, "SHFE", {0}, stored},
      {{"空板块"}, 1000, "", {3}, stored},
  };
  for (const Case &c : cases) {
    VIEW_ATTR_FILE_VERSION_15 file;
    file.Attr.Kind = kViewQuoteTable;
    file.Attr.Instrument = stored;
    file.Attr.BlockCount = c.count;
    for (size_t i = 0; i < c.names.size(); ++i) SetFieldText(file.BlockNames[i], c.names[i]);
    SetFieldText(file.InstrumentText, c.text);
    const VIEW_ATTR_15 attr = file.ToViewAttr();
    ASSERT_EQ(attr.BlockCount, static_cast<int32_t>(c.blocks.size())) << c.text;
    for (size_t i = 0; i < c.blocks.size(); ++i) EXPECT_EQ(attr.Blocks[i], c.blocks[i]) << c.text;
    EXPECT_EQ(attr.Instrument, c.instrument) << c.text;
  }
}

TEST_F(RecordsTest, OverlayTextsAreMadeAndReadBack) {
  MVCDATA_16 data(ZeroedRecord{});
  data.OverlayInstruments[0] = Handle(kSHFE, 1);
  data.OverlayInstruments[1] = Handle(kHK, 1);
  data.OverlayInstruments[2] = kNoOverlay;
  data.OverlayInstruments[3] = Handle(kSH, 0);  // behind the list end: no text
  data.BlockCount = 2;
  data.Blocks[0] = 1;
  data.Blocks[1] = 3;
  // FillNames writes a "folder code" text for each overlay before the end marker and a name for
  // each block up to BlockCount.
  data.FillNames();
  EXPECT_EQ(FieldText(data.OverlayTexts[0]), "SHFE cu1509");
  EXPECT_EQ(FieldText(data.OverlayTexts[1]), "HK HSI");
  EXPECT_EQ(FieldText(data.OverlayTexts[2]), "");
  EXPECT_EQ(FieldText(data.OverlayTexts[3]), "");
  EXPECT_EQ(FieldText(data.BlockNames[0]), "大连商品期交所");
  EXPECT_EQ(FieldText(data.BlockNames[1]), "空板块");

  MVCDATA_16 loaded(ZeroedRecord{});
  // Only the texts and names are copied, so the instruments and block ids can only come from
  // ResolveNames.
  std::memcpy(loaded.OverlayTexts, data.OverlayTexts, sizeof loaded.OverlayTexts);
  std::memcpy(loaded.BlockNames, data.BlockNames, sizeof loaded.BlockNames);
  loaded.BlockCount = 2;
  loaded.ResolveNames();
  EXPECT_EQ(loaded.OverlayInstruments[0], Handle(kSHFE, 1));
  EXPECT_EQ(loaded.OverlayInstruments[1], Handle(kHK, 1));
  EXPECT_TRUE(IsOverlayEnd(loaded.OverlayInstruments[2]));
  EXPECT_EQ(loaded.Blocks[0], 1);
  EXPECT_EQ(loaded.Blocks[1], 3);
}

TEST_F(RecordsTest, AnEmptySecondOverlayTextEndsTheList) {
  MVCDATA_16 data(ZeroedRecord{});
  SetFieldText(data.OverlayTexts[0], "SHFE AB1509");
  SetFieldText(data.OverlayTexts[2], "HK HSI");
  data.OverlayInstruments[2] = Handle(kSH, 1);
  // The empty second text ends the list, so the third text is not read and its handle stays as it
  // was. With no block names, the record gets one block of id 0.
  data.ResolveNames();
  EXPECT_EQ(data.OverlayInstruments[0], Handle(kSHFE, 0));
  EXPECT_TRUE(IsOverlayEnd(data.OverlayInstruments[1]));
  EXPECT_EQ(data.OverlayInstruments[2], Handle(kSH, 1));  // not touched
  EXPECT_EQ(data.BlockCount, 1);
  EXPECT_EQ(data.Blocks[0], 0);
}

}  // namespace
}  // namespace recordstest

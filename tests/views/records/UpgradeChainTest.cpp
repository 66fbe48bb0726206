// Older pane records carried up the chain: each fixture is written field by
// field at the offsets of its layout, upgraded, resolved as the page reader
// resolves it, and compared with the current records byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/views/records/RecordsTree.h"
#include "views/records/PaneRecordUpgrade.h"
#include "views/records/RecordNames.h"
#include "views/records/RecordText.h"
#include "views/records/ViewKinds.h"

namespace recordstest {
namespace {

// A stored record written field by field.
class Fixture {
 public:
  // The bytes start as zeros, so every field a fixture does not write reads back as zero. This
  // matches the ZeroedRecord construction of the expected records.
  explicit Fixture(size_t size) : bytes_(size, 0) {}
  template <typename T>
  Fixture &Put(size_t at, T value) {
    // Copies the object representation of value, sizeof(T) bytes, so the width of the field is
    // chosen by the template argument. For example, Put<uint8_t> writes one byte and Put<int32_t>
    // writes four.
    return Raw(at, &value, sizeof value);
  }
  Fixture &Text(size_t at, const std::string &text) { return Raw(at, text.data(), text.size()); }
  Fixture &Fill(size_t at, size_t n, uint8_t value) {
    const std::vector<uint8_t> run(n, value);
    return Raw(at, run.data(), n);
  }
  // A stored handle takes four bytes: the market, a zero byte, then the 16-bit index low byte
  // first. For example, (kSHFE, 1) is written as 1, 0, 1, 0.
  Fixture &Handle(size_t at, uint8_t market, uint16_t index) {
    const uint8_t raw[4] = {market, 0, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)};
    return Raw(at, raw, 4);
  }
  const std::vector<uint8_t> &Bytes() const { return bytes_; }

 private:
  Fixture &Raw(size_t at, const void *data, size_t n) {
    // A field that would run past the record throws instead of writing. A wrong offset in a layout
    // table therefore fails the test rather than overrunning the buffer.
    if (at + n > bytes_.size()) throw std::out_of_range("fixture field past its record");
    std::memcpy(bytes_.data() + at, data, n);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

// Marks a field that a layout does not have. Offset 0 is also a real offset, so every optional
// field is tested against kNone before it is written or expected.
constexpr size_t kNone = 0;

// Where an attribute layout keeps its fields (offsets inside the record
// that is read; base is where that record starts in the stored one).
struct AttrLayout {
  // base is 568 only for version 14, whose stored record carries 568 bytes in front of the
  // attribute record that is read; every other layout reads from offset 0.
  size_t size, base;
  size_t blocks;
  // Block ids are 4 bytes wide up to version 10 and 2 bytes wide from version 11 on.
  int blockWidth;
  size_t unused, paneCount, indicators, period;
  int periodWidth;
  // detailSize counts the detail bytes (32 from version 12 on, 0 before). names and text are the
  // offsets of the block-name table and of the instrument text.
  size_t modeFlags, fontStep, topRow, detail, detailSize, property, url, names, text;
};

// Where a state layout keeps its fields.
struct DataLayout {
  size_t size;
  int blockWidth;
  size_t columnCount, columns;
  // columnsSize is 64 in every layout but kData15, whose 128-byte column array also carries
  // Columns[100].
  int columnsSize;
  size_t trendPanes, paneCount, indicators, overlayIndicators, overlayInstruments, overlayParam, refLines,
      paneParams, overlayParams, flags, ratios, texts, property, names;
};

// Offsets 0 to 88 are the same in every attribute layout but the current.
constexpr AttrLayout kAttr5{268, 0, 92, 4, 156, 160, 164, 260, 1, 264, kNone, kNone, kNone, 0, kNone, kNone, kNone, kNone};
constexpr AttrLayout kAttrFile7{524, 0, 92, 4, 156, 160, 164, 260, 1, 264, kNone, kNone, kNone, 0, kNone, kNone, 268, kNone};
constexpr AttrLayout kAttrFile8{532, 0, 92, 4, 156, 160, 164, 260, 1, 264, 268, 272, kNone, 0, kNone, kNone, 276, kNone};
constexpr AttrLayout kAttrFile10{564, 0, 92, 4, 156, 160, 164, 260, 1, 264, 268, 272, kNone, 0, kNone, kNone, 276, 532};
constexpr AttrLayout kAttrFile11{1396, 0, 92, 2, 220, 224, 228, 324, 1, 328, 332, 336, kNone, 0, kNone, kNone, 340, 1364};
// From version 12 the layouts add detail items and a Property, and from version 13 a URL; the name
// table and the instrument text move back each time to make room.
constexpr AttrLayout kAttrFile12{1432, 0, 92, 2, 220, 224, 228, 324, 1, 328, 332, 336, 340, 32, 372, kNone, 376, 1400};
constexpr AttrLayout kAttrFile13{1560, 0, 92, 2, 220, 224, 228, 324, 1, 328, 332, 336, 340, 32, 372, 376, 504, 1528};
constexpr AttrLayout kAttrFile14{2128, 568, 92, 2, 220, 224, 228, 324, 1, 328, 332, 336, 340, 32, 372, 376, 504, 1528};

constexpr DataLayout kData5{3752, 4, 72, 84, 64, 148, 152, 156, 252, 380, 412, 416, 1952, 2720, 3744, kNone, kNone, kNone, kNone};
constexpr DataLayout kData7{3776, 4, 72, 84, 64, 148, 152, 156, 252, 380, 412, 416, 1952, 2720, 3744, 3752, kNone, kNone, kNone};
constexpr DataLayout kData8{3784, 4, 72, 84, 64, 148, 152, 156, 252, 380, 412, 416, 1952, 2720, 3744, 3752, kNone, kNone, kNone};
constexpr DataLayout kData10{4040, 4, 72, 84, 64, 148, 152, 156, 252, 380, 412, 416, 1952, 2720, 3744, 3752, 3784, kNone, kNone};
// kData12 serves versions 11 to 14; it widens the block id to 2 bytes and moves every later field
// 64 bytes on.
constexpr DataLayout kData12{4128, 2, 136, 148, 64, 212, 216, 220, 316, 444, 476, 480, 2016, 2784, 3808, 3812, 3832, 4120, kNone};
constexpr DataLayout kData15{4160, 2, 136, 148, 128, 276, 280, 284, 380, 508, 540, 544, 2080, 2848, 3872, 3876, 3896, 4152, kNone};

struct Version {
  int version;
  const AttrLayout *attr;  // null: the current layout
  const DataLayout *data;
};

// Versions 8 and 9 share one layout and differ only in how the top row is upgraded. Version 15 has
// no older attribute layout and is stored as the current record.
const Version kVersions[] = {
    {5, &kAttr5, &kData5},        {7, &kAttrFile7, &kData7},    {8, &kAttrFile8, &kData8},
    {9, &kAttrFile8, &kData8},    {10, &kAttrFile10, &kData10}, {11, &kAttrFile11, &kData12},
    {12, &kAttrFile12, &kData12}, {13, &kAttrFile13, &kData12}, {14, &kAttrFile14, &kData12},
    {15, nullptr, &kData15},
};

// --- The stored quote-table attributes --------------------------------------------

void PutBlockId(Fixture &f, size_t at, int width, int32_t value) {
  // Any width other than 4 is written as a 16-bit id, which is the only other width the layouts
  // use.
  if (width == 4) {
    f.Put<int32_t>(at, value);
  } else {
    // The cast keeps the low 16 bits, so 0x0111 is stored as 0x0111 while 0x00050002 would become
    // 2.
    f.Put<int16_t>(at, static_cast<int16_t>(value));
  }
}

std::vector<uint8_t> QuoteTableAttr(const AttrLayout &l) {
  Fixture f(l.size);
  // Fills the bytes in front with 0xEE, so anything read from them would show up as a difference
  // in the byte comparison.
  if (l.base > 0) f.Fill(0, l.base, 0xEE);  // the record in front is never read
  const size_t b = l.base;
  // Offsets 2 to 5 hold the instrument handle. Offsets 8, 12 and 16 hold the column count, the
  // fixed columns and the sort column, and the 64 column bytes run from 20 to 83.
  f.Put<uint16_t>(b + 0, kViewQuoteTable).Handle(b + 2, kSHFE, 1);
  f.Put<int32_t>(b + 8, 5).Put<int32_t>(b + 12, 1).Put<int32_t>(b + 16, 7);
  f.Put<uint8_t>(b + 21, 1).Put<uint8_t>(b + 22, 6).Put<uint8_t>(b + 83, 99);
  f.Put<int32_t>(b + 88, 3);  // CurrentBlock
  if (l.names != kNone) {
    // Three names are stored. "中金 股指" is block 2 and "空板块" is block 3, while "nothing" names no
    // block, so the expected record has BlockCount 2 with Blocks {2, 3}. The stored id 0x0111
    // plays no part in that result.
    f.Put<int32_t>(b + 84, 3);
    f.Text(b + l.names, "中金 股指").Text(b + l.names + 16, "nothing").Text(b + l.names + 32, "空板块");
    PutBlockId(f, b + l.blocks, l.blockWidth, 0x0111);  // replaced by the names
  } else {
    // Only the version-5 layout has no names. Its 4-byte ids are expected to keep just their low
    // 16 bits: 0x00050002 becomes block 2 and 0x7FFF0003 becomes block 3.
    f.Put<int32_t>(b + 84, 2);
    PutBlockId(f, b + l.blocks, l.blockWidth, 0x00050002);
    PutBlockId(f, b + l.blocks + 4, l.blockWidth, 0x7FFF0003);
  }
  // A field with no place in the current record; the expected record leaves it zero, so these
  // bytes must be dropped.
  f.Put<int32_t>(b + l.unused, 0x11111111);
  f.Put<int32_t>(b + l.paneCount, 2).Text(b + l.indicators, "MA").Text(b + l.indicators + 16, "VOL");
  // Only the first byte of the period is kept, so the three 0xAB bytes after it must not appear in
  // the result.
  f.Put<uint8_t>(b + l.period, 8).Fill(b + l.period + 1, 3, 0xAB);
  f.Put<int32_t>(b + l.modeFlags, 8);
  if (l.fontStep != kNone) f.Put<int32_t>(b + l.fontStep, 3).Put<int32_t>(b + l.topRow, 5);
  // Detail item i is written as i + 1 (1 to 32) so that any shift of the array shows up in the
  // comparison.
  for (size_t i = 0; i < l.detailSize; ++i) f.Put<uint8_t>(b + l.detail + i, static_cast<uint8_t>(i + 1));
  if (l.property != kNone) f.Put<int32_t>(b + l.property, 0x44);
  // Versions 13 and 14 store this URL, yet ExpectedQuoteTable still expects the news address from
  // defui.ini. Only the current layout keeps its own URL.
  if (l.url != kNone) f.Text(b + l.url, "http://old");
  // Where a layout has an instrument text, it is expected to win over the stored handle (kSHFE,
  // 1).
  if (l.text != kNone) f.Text(b + l.text, "shfe AB1509");
  return f.Bytes();
}

VIEW_ATTR_15 ExpectedQuoteTable(int version, const AttrLayout &l) {
  VIEW_ATTR_15 e(ZeroedRecord{});
  e.Kind = kViewQuoteTable;
  // "shfe AB1509" is expected to resolve to (kSHFE, 0), the first SHFE instrument of the test
  // tree. Layouts without a text keep the stored handle (kSHFE, 1).
  e.Instrument = l.text != kNone ? STKPTR(kSHFE, 0) : STKPTR(kSHFE, 1);
  e.ColumnCount = 5;
  e.FixedColumns = 1;
  e.SortColumn = 7;
  e.Columns[1] = 1;
  e.Columns[2] = 6;
  e.Columns[63] = 99;
  e.BlockCount = 2;
  e.CurrentBlock = 3;
  e.Blocks[0] = 2;
  e.Blocks[1] = 3;
  e.PaneCount = 2;
  SetFieldText(e.PaneIndicators[0], "MA");
  SetFieldText(e.PaneIndicators[1], "VOL");
  e.Period = 8;
  e.ModeFlags = 8;
  // Versions before 8 have no font step and take 1.
  e.FontStep = version >= 8 ? 3 : 1;
  // Before version 9 a quote table gets -1 as its top row, including version 8, whose stored value
  // is reset. From version 9 on the stored 5 is kept.
  e.TopRowOrN = version >= 9 ? 5 : -1;
  for (size_t i = 0; i < l.detailSize; ++i) e.DetailItems[i] = static_cast<uint8_t>(i + 1);
  // A layout without its own Property takes the one that RecordsTest writes to defui.ini.
  e.Property = l.property != kNone ? 0x44 : kUiProperty;
  // Every older layout, including those that store a URL, is expected to end with the news address
  // from defui.ini.
  SetFieldText(e.Url, kWebUrl);
  return e;
}

// --- The stored K-line state -----------------------------------------------------

std::vector<uint8_t> KLineData(const DataLayout &l) {
  Fixture f(l.size);
  // Offsets 0 and 4 hold the block count and the current block, the same in every state layout.
  f.Put<int32_t>(0, 1).Put<int32_t>(4, 4);
  // The id's upper half 2 is expected to be dropped, leaving block 1. ResolveNames then fills
  // BlockNames[0] with that block's name.
  PutBlockId(f, 8, l.blockWidth, 0x00020001);
  f.Put<int32_t>(l.columnCount, 3).Put<int32_t>(l.columnCount + 4, 2).Put<int32_t>(l.columnCount + 8, 9);
  f.Put<uint8_t>(l.columns, 5).Put<uint8_t>(l.columns + 63, 77);
  // Only the 128-byte column array of kData15 reaches index 100.
  if (l.columnsSize == 128) f.Put<uint8_t>(l.columns + 100, 55);
  // Indicator names are 16 bytes apart, so offset 32 is the third pane's slot, PaneIndicators[2].
  f.Put<int32_t>(l.trendPanes, 2).Put<int32_t>(l.paneCount, 3).Text(l.indicators + 32, "MACD");
  f.Text(l.overlayIndicators, "MA");
  if (l.texts != kNone) {
    // With texts present, the stored handles are filled with 9s and must be replaced by what the
    // texts resolve to.
    f.Fill(l.overlayInstruments, 8, 9);  // replaced from the texts
    // The texts are 32 bytes apart, so "HK HSI" goes into the third slot and the second slot stays
    // empty.
    f.Text(l.texts, "SHFE cu1509").Text(l.texts + 64, "HK HSI");
  } else {
    f.Handle(l.overlayInstruments, kSHFE, 1).Handle(l.overlayInstruments + 4, kHK, 1);
  }
  // The bytes after the two handles are all 0xFF, and ExpectedKLine expects the third overlay to
  // be kNoOverlay.
  f.Fill(l.overlayInstruments + 8, 4, 0xFF);
  f.Put<int32_t>(l.overlayParam, 7);
  // Reference lines are 16 bytes each and 256 bytes per pane, so +256 is RefLines[1][0] and
  // +256+24 is the value of RefLines[1][1]. That value, filled with 0xFF, is expected back as the
  // no-value mark.
  f.Put<int32_t>(l.refLines + 256, 3).Put<double>(l.refLines + 256 + 8, 50.0).Fill(l.refLines + 256 + 24, 8, 0xFF);
  // Overlay parameters are rows of 16 doubles, 128 bytes each, so 7 * 128 + 15 * 8 lands on
  // OverlayParams[7][15].
  f.Put<double>(l.paneParams, 12.0).Put<double>(l.overlayParams + 7 * 128 + 15 * 8, 1.5);
  // Flag bytes 1 to 3 map to OverlayFlag, Linked and InfoVisible; byte 0 stays zero.
  f.Put<uint8_t>(l.flags + 1, 1).Put<uint8_t>(l.flags + 2, 1).Put<uint8_t>(l.flags + 3, 1);
  if (l.ratios != kNone) f.Put<float>(l.ratios, 0.5f).Put<float>(l.ratios + 4, 0.25f).Put<float>(l.ratios + 8, 0.125f);
  if (l.property != kNone) f.Put<int32_t>(l.property, 0x44);
  // Bytes no later layout carries.
  if (l.size == 3752) f.Fill(3748, 4, 0xCD);
  // Each size picks one layout, so these 0xCD runs test that the upgrade drops bytes that have no
  // field in later records.
  if (l.size == 3776 || l.size == 3784 || l.size == 4040) f.Fill(3772, 4, 0xCD);
  if (l.size == 3784 || l.size == 4040) f.Fill(3776, 8, 0xCD);
  if (l.size == 4128) f.Fill(4088, 32, 0xCD).Fill(4124, 4, 0xCD);
  return f.Bytes();
}

MVCDATA_16 ExpectedKLine(const DataLayout &l) {
  MVCDATA_16 e(ZeroedRecord{});
  e.BlockCount = 1;
  e.CurrentBlock = 4;
  e.Blocks[0] = 1;
  e.ColumnCount = 3;
  e.FixedColumns = 2;
  e.SortColumn = 9;
  e.Columns[0] = 5;
  e.Columns[63] = 77;
  if (l.columnsSize == 128) e.Columns[100] = 55;
  e.TrendPaneCount = 2;
  e.PaneCount = 3;
  SetFieldText(e.PaneIndicators[2], "MACD");
  SetFieldText(e.OverlayIndicators[0], "MA");
  e.OverlayInstruments[0] = STKPTR(kSHFE, 1);
  SetFieldText(e.OverlayTexts[0], "SHFE cu1509");
  // When names come from texts, the second text is empty, so both later overlays are kNoOverlay;
  // the third text itself is still kept.
  if (l.texts != kNone) {
    // An empty second text ends the list even though the third names one.
    e.OverlayInstruments[1] = kNoOverlay;
    e.OverlayInstruments[2] = kNoOverlay;
    SetFieldText(e.OverlayTexts[2], "HK HSI");
  } else {
    // Without texts, the handles decide: (kHK, 1) is kept, and its text "HK HSI" is expected in
    // the second slot.
    e.OverlayInstruments[1] = STKPTR(kHK, 1);
    e.OverlayInstruments[2] = kNoOverlay;
    SetFieldText(e.OverlayTexts[1], "HK HSI");
  }
  e.OverlayParam = 7;
  e.RefLines[1][0].Attribute = 3;
  e.RefLines[1][0].Value = 50.0;
  SetNoValue(e.RefLines[1][1].Value);
  e.PaneParams[0][0] = 12.0;
  e.OverlayParams[7][15] = 1.5;
  e.OverlayFlag = e.Linked = e.InfoVisible = 1;
  if (l.ratios != kNone) {
    e.PaneRatios[0] = 0.5f;
    e.PaneRatios[1] = 0.25f;
    e.PaneRatios[2] = 0.125f;
  }
  e.Property = l.property != kNone ? 0x44 : kUiProperty;
  // Block 1 of the test tree, found from Blocks[0] = 1 when ResolveNames runs.
  SetFieldText(e.BlockNames[0], "大连商品期交所");
  return e;
}

std::vector<uint8_t> CurrentQuoteTableAttr() {
  VIEW_ATTR_15 attr(ZeroedRecord{});
  // Built from kAttrFile13, so the instrument is (kSHFE, 0), as the stored text resolves.
  attr = ExpectedQuoteTable(15, kAttrFile13);
  SetFieldText(attr.Url, "http://kept");
  // The stored count is 3, one per name. The upgrade is expected to return 2, dropping "nothing",
  // which names no block.
  attr.BlockCount = 3;
  VIEW_ATTR_FILE_VERSION_15 file;
  file.Attr = attr;
  SetFieldText(file.BlockNames[0], "中金 股指");
  SetFieldText(file.BlockNames[1], "nothing");
  SetFieldText(file.BlockNames[2], "空板块");
  SetFieldText(file.InstrumentText, "shfe AB1509");
  // The record is stored as the raw bytes of VIEW_ATTR_FILE_VERSION_15, exactly as the current
  // version lays it out.
  const auto *bytes = reinterpret_cast<const uint8_t *>(&file);
  return {bytes, bytes + sizeof file};
}

template <typename T>
::testing::AssertionResult BytesAsExpected(const T &actual, const T &expected) {
  const auto *a = reinterpret_cast<const uint8_t *>(&actual);
  const auto *e = reinterpret_cast<const uint8_t *>(&expected);
  for (size_t i = 0; i < sizeof(T); ++i) {
    if (a[i] != e[i]) {
      // The message reports only the first differing byte and both values as integers, which is
      // enough to find the field by its offset in the layout tables.
      return ::testing::AssertionFailure() << "first difference at byte " << i << ": " << int{a[i]} << " instead of "
                                           << int{e[i]};
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(RecordsTest, EveryOlderVersionIsCarriedUpTheChain) {
  for (const Version &v : kVersions) {
    SCOPED_TRACE("version " + std::to_string(v.version));
    std::vector<uint8_t> stored = v.attr != nullptr ? QuoteTableAttr(*v.attr) : CurrentQuoteTableAttr();
    const std::vector<uint8_t> data = KLineData(*v.data);
    stored.insert(stored.end(), data.begin(), data.end());
    // Checks that each fixture has exactly the size the upgrade expects for its version.
    ASSERT_EQ(PaneRecordsSize(v.version), stored.size());

    VIEW_ATTR_FILE_VERSION_15 attr;
    MVCDATA_16 state(ZeroedRecord{});
    ASSERT_TRUE(UpgradePaneRecords(v.version, stored.data(), stored.size(), attr, state));
    // A record one byte short must be refused.
    ASSERT_FALSE(UpgradePaneRecords(v.version, stored.data(), stored.size() - 1, attr, state));

    VIEW_ATTR_15 expected = ExpectedQuoteTable(v.version, v.attr != nullptr ? *v.attr : kAttrFile13);
    if (v.attr == nullptr) SetFieldText(expected.Url, "http://kept");
    EXPECT_TRUE(BytesAsExpected(attr.ToViewAttr(), expected));
    EXPECT_EQ(FieldText(attr.BlockNames[0]), "中金 股指");
    // Older versions are expected to compact the names to the ones that resolve, so "空板块" moves
    // up. The current version keeps "nothing" where it was stored.
    EXPECT_EQ(FieldText(attr.BlockNames[1]), v.attr != nullptr ? "空板块" : "nothing");

    // The state is compared only after names are resolved, so overlay handles and BlockNames come
    // from the texts and ids as the page reader would set them.
    state.ResolveNames();
    EXPECT_TRUE(BytesAsExpected(state, ExpectedKLine(*v.data)));
  }
}

TEST_F(RecordsTest, OlderChartsKeepTheirBlockIdsCutToSixteenBits) {
  // A version-7 K-line chart: the names are not used, the ids are cut.
  Fixture attr(524);
  attr.Put<uint16_t>(0, kViewKLine).Handle(2, kHK, 1).Put<int32_t>(84, 2);
  // The ids 0x00030009 and -2 are expected to keep their low 16 bits, giving 9 and -2. The name at
  // 268 is expected to be ignored for a K-line chart.
  attr.Put<int32_t>(92, 0x00030009).Put<int32_t>(96, -2).Text(268, "空板块");
  std::vector<uint8_t> stored = attr.Bytes();
  const std::vector<uint8_t> data = KLineData(kData7);
  stored.insert(stored.end(), data.begin(), data.end());

  VIEW_ATTR_FILE_VERSION_15 file;
  MVCDATA_16 state(ZeroedRecord{});
  ASSERT_TRUE(UpgradePaneRecords(7, stored.data(), stored.size(), file, state));
  const VIEW_ATTR_15 result = file.ToViewAttr();
  EXPECT_EQ(result.BlockCount, 2);
  EXPECT_EQ(result.Blocks[0], 9);
  EXPECT_EQ(result.Blocks[1], -2);
  EXPECT_EQ(result.FontStep, 1);
  // A K-line chart from before version 8 gets top row 1, where a quote table gets -1.
  EXPECT_EQ(result.TopRowOrN, 1);
  EXPECT_EQ(result.Instrument, STKPTR(kHK, 1));
  EXPECT_EQ(file.BlockNames[0][0], 0);
  // With no stored text, the instrument text is derived from the handle (kHK, 1).
  EXPECT_EQ(FieldText(file.InstrumentText), "HK HSI");
}

TEST_F(RecordsTest, VersionEightOnlyResetsTheTopRowOfAQuoteTable) {
  for (int version : {8, 9}) {
    for (uint16_t kind : {kViewQuoteTable, kViewTrend}) {
      Fixture attr(532);
      attr.Put<uint16_t>(0, kind).Put<int32_t>(268, 3).Put<int32_t>(272, 7);
      std::vector<uint8_t> stored = attr.Bytes();
      // The state is all zeros, kData8's size, since only the attribute record matters here.
      stored.resize(stored.size() + 3784);
      VIEW_ATTR_FILE_VERSION_15 file;
      MVCDATA_16 state(ZeroedRecord{});
      ASSERT_TRUE(UpgradePaneRecords(version, stored.data(), stored.size(), file, state));
      // Only a version-8 quote table drops its stored top row 7; a version-9 record and a trend
      // view keep it, and every case keeps the font step 3.
      const bool reset = version == 8 && kind == kViewQuoteTable;
      EXPECT_EQ(file.Attr.TopRowOrN, reset ? -1 : 7) << version << " " << kind;
      EXPECT_EQ(file.Attr.FontStep, 3);
    }
  }
}

TEST_F(RecordsTest, RandomBytesOfEveryVersionUpgradeWithoutHarm) {
  // A fixed seed makes every run produce the same bytes, so a failure repeats.
  uint32_t seed = 12345;
  for (int version : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> stored(PaneRecordsSize(version));
      for (uint8_t &b : stored) {
        // A linear congruential step; bits 16 to 23 of the state become the byte.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
      }
      if (round % 2 == 0) {
        // Texts and names that resolve, so the lookups run too.
        std::memcpy(stored.data() + stored.size() - 40, "SHFE cu1509\0", 12);
      }
      VIEW_ATTR_FILE_VERSION_15 attr;
      MVCDATA_16 state(ZeroedRecord{});
      ASSERT_TRUE(UpgradePaneRecords(version, stored.data(), stored.size(), attr, state)) << version;
      const VIEW_ATTR_15 result = attr.ToViewAttr();
      state.ResolveNames();
      // Random bytes must still yield at least one block for a quote table, and a state block
      // count between 1 and kAttrBlocks.
      EXPECT_GE(result.Kind == kViewQuoteTable ? result.BlockCount : 1, 1);
      EXPECT_GE(state.BlockCount, 1);
      EXPECT_LE(state.BlockCount, kAttrBlocks);
    }
  }
}

}  // namespace
}  // namespace recordstest

// The attribute records of earlier releases, as older page files store them.
// Each later layout begins with the one before it where the layouts grew by
// appending; the layouts stay byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "market/store/STKPTR.h"
#include "views/records/ViewAttr15.h"

// Capacities of the oldest layouts: 64 column bytes and 16 block ids, which also size the 16 block
// names of the version-7, 8 and 10 file records.
inline constexpr int kOldColumns = 64;
inline constexpr int kOldBlocks = 16;

// Every byte of a stored record zero.
template <typename T>
void ZeroRecord(T &record) {
  // The assert limits memset to types whose bytes fully define them; padding and unused bytes are
  // cleared too, so no leftover stack bytes end up in a record.
  static_assert(std::is_trivially_copyable_v<T>);
  std::memset(static_cast<void *>(&record), 0, sizeof record);
}

// Version-5 record, 268 bytes. The static_asserts below pin every offset, so a change to a field
// type or to a constant it uses fails to compile rather than misreading older files.
struct VIEW_ATTR_5 {
  uint16_t Kind;
  STKPTR Instrument;
  uint8_t Padding[2];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  uint8_t Columns[kOldColumns];
  int32_t BlockCount;
  int32_t CurrentBlock;
  int32_t Blocks[kOldBlocks];
  int32_t Unused156;
  int32_t PaneCount;
  // From the asserts, the pane indicator names take 96 bytes, from 164 to 260.
  char PaneIndicators[kChartPanes][kIndicatorNameSize];
  uint8_t Period;
  uint8_t PeriodPadding[3];
  int32_t ModeFlags;
};
static_assert(sizeof(VIEW_ATTR_5) == 268);
static_assert(offsetof(VIEW_ATTR_5, Instrument) == 2);
static_assert(offsetof(VIEW_ATTR_5, ColumnCount) == 8);
static_assert(offsetof(VIEW_ATTR_5, FixedColumns) == 12);
static_assert(offsetof(VIEW_ATTR_5, SortColumn) == 16);
static_assert(offsetof(VIEW_ATTR_5, Columns) == 20);
static_assert(offsetof(VIEW_ATTR_5, BlockCount) == 84);
static_assert(offsetof(VIEW_ATTR_5, CurrentBlock) == 88);
static_assert(offsetof(VIEW_ATTR_5, Blocks) == 92);
static_assert(offsetof(VIEW_ATTR_5, Unused156) == 156);
static_assert(offsetof(VIEW_ATTR_5, PaneCount) == 160);
static_assert(offsetof(VIEW_ATTR_5, PaneIndicators) == 164);
static_assert(offsetof(VIEW_ATTR_5, Period) == 260);
static_assert(offsetof(VIEW_ATTR_5, ModeFlags) == 264);

// Version 10 appends two int32 fields to an unchanged version-5 record, so a version-5 record is
// its first 268 bytes.
struct VIEW_ATTR_10 {
  VIEW_ATTR_5 V5;
  int32_t FontStep;
  int32_t TopRowOrN;
};
static_assert(sizeof(VIEW_ATTR_10) == 276);
static_assert(offsetof(VIEW_ATTR_10, FontStep) == 268);
static_assert(offsetof(VIEW_ATTR_10, TopRowOrN) == 272);

// Version 11 cannot nest VIEW_ATTR_5: Blocks becomes 64 int16 slots (128 bytes, 92 to 220) instead
// of 16 int32 (64 bytes). That pushes every later field 64 bytes back, e.g. PaneCount moves from
// 160 to 224.
struct VIEW_ATTR_11 {
  uint16_t Kind;
  STKPTR Instrument;
  uint8_t Padding[2];
  int32_t ColumnCount;
  int32_t FixedColumns;
  int32_t SortColumn;
  uint8_t Columns[kOldColumns];
  int32_t BlockCount;
  int32_t CurrentBlock;
  int16_t Blocks[kAttrBlocks];
  int32_t Unused220;
  int32_t PaneCount;
  char PaneIndicators[kChartPanes][kIndicatorNameSize];
  uint8_t Period;
  uint8_t PeriodPadding[3];
  int32_t ModeFlags;
  int32_t FontStep;
  int32_t TopRowOrN;
};
static_assert(sizeof(VIEW_ATTR_11) == 340);
static_assert(offsetof(VIEW_ATTR_11, Instrument) == 2);
static_assert(offsetof(VIEW_ATTR_11, ColumnCount) == 8);
static_assert(offsetof(VIEW_ATTR_11, FixedColumns) == 12);
static_assert(offsetof(VIEW_ATTR_11, SortColumn) == 16);
static_assert(offsetof(VIEW_ATTR_11, Columns) == 20);
static_assert(offsetof(VIEW_ATTR_11, BlockCount) == 84);
static_assert(offsetof(VIEW_ATTR_11, CurrentBlock) == 88);
static_assert(offsetof(VIEW_ATTR_11, Blocks) == 92);
static_assert(offsetof(VIEW_ATTR_11, Unused220) == 220);
static_assert(offsetof(VIEW_ATTR_11, PaneCount) == 224);
static_assert(offsetof(VIEW_ATTR_11, PaneIndicators) == 228);
static_assert(offsetof(VIEW_ATTR_11, Period) == 324);
static_assert(offsetof(VIEW_ATTR_11, ModeFlags) == 328);
static_assert(offsetof(VIEW_ATTR_11, FontStep) == 332);
static_assert(offsetof(VIEW_ATTR_11, TopRowOrN) == 336);

// Detail item counts: 32 bytes in version 12 and 64 in version 14, which adds a wider array after
// Url rather than growing the old one.
inline constexpr int kOldDetailItems = 32;
inline constexpr int kDetailItems14 = 64;

struct VIEW_ATTR_12 {
  VIEW_ATTR_11 V11;
  uint8_t DetailItems[kOldDetailItems];
  int32_t Property;
};
static_assert(sizeof(VIEW_ATTR_12) == 376);
static_assert(offsetof(VIEW_ATTR_12, DetailItems) == 340);
static_assert(offsetof(VIEW_ATTR_12, Property) == 372);

// Url takes 128 bytes, from 376 to 504.
struct VIEW_ATTR_13 {
  VIEW_ATTR_12 V12;
  char Url[kUrlSize];
};
static_assert(sizeof(VIEW_ATTR_13) == 504);
static_assert(offsetof(VIEW_ATTR_13, Url) == 376);

// Keeps VIEW_ATTR_13 whole and adds 64 detail bytes at 504, so the 32 older ones inside V12 stay
// in place.
struct VIEW_ATTR_14 {
  VIEW_ATTR_13 V13;
  uint8_t DetailItems[kDetailItems14];
};
static_assert(sizeof(VIEW_ATTR_14) == 568);
static_assert(offsetof(VIEW_ATTR_14, DetailItems) == 504);

// --- As older page files store them -------------------------------------------

struct VIEW_ATTR_FILE_VERSION_7 {
  // File records put 16-byte block names after the attribute record; AttrFromStored rebuilds a
  // quote table's block ids from them.
  VIEW_ATTR_5 Attr;
  char BlockNames[kOldBlocks][16];
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_7) == 524);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_7, BlockNames) == 268);

struct VIEW_ATTR_FILE_VERSION_8 {
  VIEW_ATTR_10 Attr;
  char BlockNames[kOldBlocks][16];
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_8) == 532);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_8, BlockNames) == 276);

// Version 10 only appends 32 bytes of instrument text to the version-8 file record.
struct VIEW_ATTR_FILE_VERSION_10 {
  VIEW_ATTR_FILE_VERSION_8 V8;
  char InstrumentText[32];
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_10) == 564);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_10, InstrumentText) == 532);

// From version 11 the names follow the 64 block slots: 64 names of 16 bytes fill 340 to 1364,
// before the instrument text.
struct VIEW_ATTR_FILE_VERSION_11 {
  VIEW_ATTR_11 Attr;
  char BlockNames[kAttrBlocks][16];
  char InstrumentText[32];
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_11) == 1396);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_11, BlockNames) == 340);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_11, InstrumentText) == 1364);

struct VIEW_ATTR_FILE_VERSION_12 {
  VIEW_ATTR_12 Attr;
  char BlockNames[kAttrBlocks][16];
  char InstrumentText[32];
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_12) == 1432);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_12, BlockNames) == 376);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_12, InstrumentText) == 1400);

struct VIEW_ATTR_FILE_VERSION_13 {
  VIEW_ATTR_13 Attr;
  char BlockNames[kAttrBlocks][16];
  char InstrumentText[32];
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_13) == 1560);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_13, BlockNames) == 504);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_13, InstrumentText) == 1528);

// A version-14 record followed by a version-13 file record; only the
// latter is read.
struct VIEW_ATTR_FILE_VERSION_14 {
  VIEW_ATTR_14 Attr;
  VIEW_ATTR_FILE_VERSION_13 Stored;
};
static_assert(sizeof(VIEW_ATTR_FILE_VERSION_14) == 2128);
static_assert(offsetof(VIEW_ATTR_FILE_VERSION_14, Stored) == 568);

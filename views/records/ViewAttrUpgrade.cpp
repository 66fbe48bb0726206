/*
 * Converts attribute records read from older page files toward the version-15 layout.
 * AttrFromStored turns a stored file record into its attribute record, rebuilding a quote table's
 * block ids from the stored names and resolving the instrument text. The UpgradeAttr overloads
 * then step 5 to 10 to 11 to 12 to 14 to 15, with a version-13 record entering at 14 through its
 * V12. Every step zeroes its result before copying, and the steps to 12 and 14 read current
 * settings.
 */
#include "views/records/ViewAttrUpgrade.h"

#include <cstring>

#include "views/records/RecordNames.h"
#include "views/records/RecordSettings.h"
#include "views/records/RecordText.h"
#include "views/records/ViewKinds.h"

namespace {

// The fields VIEW_ATTR_5 and the later full layouts share by name.
template <typename To, typename From>
void CopyHead(To &to, const From &from) {
  // Blocks and Period are left out because their element types differ between the layouts; each
  // caller copies them itself.
  to.Kind = from.Kind;
  to.Instrument = from.Instrument;
  std::memcpy(to.Padding, from.Padding, sizeof to.Padding);
  to.ColumnCount = from.ColumnCount;
  to.FixedColumns = from.FixedColumns;
  to.SortColumn = from.SortColumn;
  std::memcpy(to.Columns, from.Columns, kOldColumns);
  to.BlockCount = from.BlockCount;
  to.CurrentBlock = from.CurrentBlock;
  to.PaneCount = from.PaneCount;
  std::memcpy(to.PaneIndicators, from.PaneIndicators, sizeof to.PaneIndicators);
  to.ModeFlags = from.ModeFlags;
}

// A quote table's ids from the first BlockCount of its names.
template <typename Attr, typename Id, size_t Slots>
void BlocksFromNames(Attr &attr, Id (&blocks)[Slots], const char (*names)[16]) {
  // Other kinds keep the stored Blocks and BlockCount unchanged.
  if (attr.Kind != kViewQuoteTable) return;
  // Slots is the capacity of the destination array: 16 for VIEW_ATTR_5's int32 ids and 64 for
  // VIEW_ATTR_11's int16 ids. BlockCount becomes the value StoreBlockIds returns.
  attr.BlockCount = StoreBlockIds(BlockIdsFromNames(names, static_cast<int>(Slots), attr.BlockCount), blocks,
                                  static_cast<int>(Slots));
}

// The leading VIEW_ATTR_11 of the layouts 11 to 13.
VIEW_ATTR_11 &Head(VIEW_ATTR_11 &attr) { return attr; }
VIEW_ATTR_11 &Head(VIEW_ATTR_12 &attr) { return attr.V11; }
VIEW_ATTR_11 &Head(VIEW_ATTR_13 &attr) { return attr.V12.V11; }

template <typename Stored>
auto AttrFromNamesAndText(const Stored &stored) {
  auto attr = stored.Attr;
  VIEW_ATTR_11 &head = Head(attr);
  BlocksFromNames(head, head.Blocks, stored.BlockNames);
  InstrumentFromText(FieldText(stored.InstrumentText), head.Instrument);
  return attr;
}

}  // namespace

VIEW_ATTR_10 UpgradeAttr(const VIEW_ATTR_5 &old) {
  VIEW_ATTR_10 next;
  ZeroRecord(next);
  next.V5 = old;
  next.FontStep = 1;
  next.TopRowOrN = old.Kind == kViewQuoteTable ? -1 : 1;
  return next;
}

VIEW_ATTR_11 UpgradeAttr(const VIEW_ATTR_10 &old) {
  VIEW_ATTR_11 next;
  ZeroRecord(next);
  CopyHead(next, old.V5);
  // Only the 16 old slots are filled and the rest stay zero; an id of 65535 keeps its bits and
  // reads back as -1.
  for (int i = 0; i < kOldBlocks; ++i) next.Blocks[i] = static_cast<int16_t>(old.V5.Blocks[i] & 0xFFFF);
  next.Period = old.V5.Period;
  std::memcpy(next.PeriodPadding, old.V5.PeriodPadding, sizeof next.PeriodPadding);
  next.FontStep = old.FontStep;
  next.TopRowOrN = old.TopRowOrN;
  return next;
}

VIEW_ATTR_12 UpgradeAttr(const VIEW_ATTR_11 &old) {
  VIEW_ATTR_12 next;
  ZeroRecord(next);
  next.V11 = old;
  // Read from the current settings at upgrade time, not from the old record.
  next.Property = ReadUiProperty();
  return next;
}

VIEW_ATTR_14 UpgradeAttr(const VIEW_ATTR_12 &old) {
  VIEW_ATTR_14 next;
  ZeroRecord(next);
  // This carries the old 32 detail items inside V12; the next line copies them again into the
  // first 32 of the 64-slot array, leaving the last 32 zero.
  next.V13.V12 = old;
  SetFieldText(next.V13.Url, ReadWebUrl1());
  std::memcpy(next.DetailItems, old.DetailItems, sizeof old.DetailItems);
  return next;
}

VIEW_ATTR_14 UpgradeAttr(const VIEW_ATTR_13 &old) { return UpgradeAttr(old.V12); }

VIEW_ATTR_15 UpgradeAttr(const VIEW_ATTR_14 &old) {
  const VIEW_ATTR_12 &v12 = old.V13.V12;
  const VIEW_ATTR_11 &v11 = v12.V11;
  VIEW_ATTR_15 next{ZeroedRecord{}};
  CopyHead(next, v11);
  std::memcpy(next.Blocks, v11.Blocks, sizeof next.Blocks);
  next.Period = v11.Period;
  next.FontStep = v11.FontStep;
  next.TopRowOrN = v11.TopRowOrN;
  // Only the 64-item array is read; the 32 items inside V12 are ignored.
  std::memcpy(next.DetailItems, old.DetailItems, sizeof old.DetailItems);
  next.Property = v12.Property;
  std::memcpy(next.Url, old.V13.Url, sizeof next.Url);
  return next;
}

VIEW_ATTR_5 AttrFromStored(const VIEW_ATTR_FILE_VERSION_7 &stored) {
  VIEW_ATTR_5 attr = stored.Attr;
  BlocksFromNames(attr, attr.Blocks, stored.BlockNames);
  return attr;
}

VIEW_ATTR_10 AttrFromStored(const VIEW_ATTR_FILE_VERSION_8 &stored) {
  VIEW_ATTR_10 attr = stored.Attr;
  BlocksFromNames(attr.V5, attr.V5.Blocks, stored.BlockNames);
  return attr;
}

VIEW_ATTR_10 AttrFromStored(const VIEW_ATTR_FILE_VERSION_10 &stored) {
  // The instrument text is applied after the version-8 conversion, so it overrides the stored
  // Instrument.
  VIEW_ATTR_10 attr = AttrFromStored(stored.V8);
  InstrumentFromText(FieldText(stored.InstrumentText), attr.V5.Instrument);
  return attr;
}

VIEW_ATTR_11 AttrFromStored(const VIEW_ATTR_FILE_VERSION_11 &stored) { return AttrFromNamesAndText(stored); }
VIEW_ATTR_12 AttrFromStored(const VIEW_ATTR_FILE_VERSION_12 &stored) { return AttrFromNamesAndText(stored); }
VIEW_ATTR_13 AttrFromStored(const VIEW_ATTR_FILE_VERSION_13 &stored) { return AttrFromNamesAndText(stored); }

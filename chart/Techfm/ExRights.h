// Ex-rights records of a share (bonus shares, rights issues, dividends,
// conversions) from its weight file, the two price adjustments of a bar
// series through them, and the tooltip text of the events near a bar.
//
// The weight file is ..\data\<market folder>\weight\<code>.wgt: 36-byte
// records without a header, in ascending date order. Records live in one
// MemAlloc block that is reused while it is large enough.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "market/calendar/PackedTime.h"
#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"
#include "market/store/WeightRecord.h"

// Room for this many records more than the file holds is taken when the
// block has to grow.
inline constexpr uint32_t kWeightSpareRecords = 31;
// Size of the tooltip buffer the chart formats the text into.
inline constexpr size_t kExRightsTextSize = 1024;

// --- The weight file (ExRightsFile.cpp) ---------------------------------------
// Whether the instrument keeps ex-rights records: its market has type 0 and
// its kind has type code 20.
bool HasExRightsRecords(STKPTR instrument);
// The weight file of the instrument; empty when it has no name record or
// its code or market folder is no safe path component.
std::string ExRightsFilePath(STKPTR instrument);
// Reads the instrument's weight file into records (count first 0): whole
// records of the file, as many as could be read. False only when the
// instrument has no name record; a missing or unreadable file leaves count
// 0 and gives true.
bool ReadExRightsFile(STKPTR instrument, WeightRecord *&records, uint32_t &count);

// --- Records in memory ---------------------------------------------------------
// Makes records a block of room for at least count records: kept when it is
// large enough, else freed and allocated for count + kWeightSpareRecords.
// False (records null) when the allocation failed.
bool ReserveWeightRecords(WeightRecord *&records, uint32_t count);
// The whole records of size bytes into records (count first 0, then the
// records stored); what the file reader does with the file's bytes.
void StoreWeightRecords(const void *bytes, size_t size, WeightRecord *&records, uint32_t &count);
// Frees the block; records null, count 0.
void FreeWeightRecords(WeightRecord *&records, uint32_t &count);

// --- Adjustment ------------------------------------------------------------------
// One price through one event, truncated toward zero (limited to the int32
// range): forward takes a price from before the event to today's terms,
// back the reverse.
int32_t ForwardAdjustPrice(int32_t price, const WeightRecord &record);
int32_t BackAdjustPrice(int32_t price, const WeightRecord &record);
// 前复权: close, open, high and low of every bar dated before an event's day
// (dates compared by day) are carried through that event, events in file
// order.
void ApplyForwardAdjustment(KLineRecord *bars, uint32_t barCount, const WeightRecord *records, uint32_t count);
// 后复权: each bar is carried back through the events dated on or before its
// day, the latest first; a bar dated on an event's day counts as after it.
void ApplyBackwardAdjustment(KLineRecord *bars, uint32_t barCount, const WeightRecord *records, uint32_t count);

// --- Events in a time span ---------------------------------------------------------
// Whether a record is dated in [from, to] (whole stamps compared).
bool HasExRightsBetween(const WeightRecord *records, uint32_t count, PackedMinuteStamp from, PackedMinuteStamp to);
// The text of the first three records dated in [from, to] into buffer:
// each record's date and its non-zero items, or its share counts when it
// holds none, records separated by an empty line, without the final line
// break. Prices are shown with decimals (limited to 0-10) after division
// by priceDivisor (0 counts as 1). A piece that does not fit ends the text.
// True when text was produced.
bool FormatExRightsText(char *buffer, size_t size, const WeightRecord *records, uint32_t count, PackedMinuteStamp from,
                        PackedMinuteStamp to, int decimals, uint32_t priceDivisor);
// The time span of the bars within 3 pixels of the hovered axis position:
// barStep is the bar width plus the gap; positions are clamped to the time
// axis. Day-based periods span whole days from the day after the bar
// before the first one to 23:59 of the last one's day; others from the
// minute after the bar before the first one to the last one's time. False
// when the position is not on the axis.
bool ExRightsTipSpan(uint32_t hover, double barStep, const uint32_t *axis, uint32_t axisCount, bool dayBased,
                     PackedMinuteStamp &from, PackedMinuteStamp &to);

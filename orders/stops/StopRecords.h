// The stop item record and the .sto file format: the per-investor files
// stoporder\<code><direction><hedge>.sto that keep each position key's stop
// items between sessions. "zkstop2" files hold 56-byte items; the older
// "zkstop1" files hold 48-byte items without a validity and are only read.
//
// This unit holds ASCII text only and depends on nothing but the standard
// library and the packed time, so that the reader can be fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/time/CTime32.h"

// A price counts as set above this (stops, trailing steps, take-profits).
inline constexpr double kStopPriceSet = 0.0001;

#pragma pack(push, 1)

// One stop item: the element of a stop list and the record of a "zkstop2"
// file.
struct StopOrder {
  uint32_t Reserved;    // 0 in every item the system creates; copied unchanged
  CTime32 SetTime;      // when the item was set or last merged into
  int32_t Volume;       // units
  uint32_t Link;        // the in-memory link of the old layout; 0 in files, ignored when read
  double StopPrice;     // a stop when above kStopPriceSet
  double Trailing;      // trailing step; used only with a stop
  double TakeProfit;    // a take-profit when above kStopPriceSet
  double Reference;     // the price the trailing step is measured from
  int32_t Validity;     // 0 permanent; otherwise a day item, the trading date yyyymmdd
  uint32_t Reserved2;   // 0
};
static_assert(sizeof(StopOrder) == 56);
static_assert(offsetof(StopOrder, SetTime) == 4);
static_assert(offsetof(StopOrder, Volume) == 8);
static_assert(offsetof(StopOrder, Link) == 12);
static_assert(offsetof(StopOrder, StopPrice) == 16);
static_assert(offsetof(StopOrder, Trailing) == 24);
static_assert(offsetof(StopOrder, TakeProfit) == 32);
static_assert(offsetof(StopOrder, Reference) == 40);
static_assert(offsetof(StopOrder, Validity) == 48);
static_assert(offsetof(StopOrder, Reserved2) == 52);
static_assert(std::is_trivially_copyable_v<StopOrder>);

// The older item: the first 48 bytes of StopOrder, no validity.
struct StopOrder_1 {
  uint32_t Reserved;
  CTime32 SetTime;
  int32_t Volume;
  uint32_t Link;
  double StopPrice;
  double Trailing;
  double TakeProfit;
  double Reference;
};
static_assert(sizeof(StopOrder_1) == 48);

#pragma pack(pop)

// The 8-byte magics (text and its terminating zero).
inline constexpr char kStopMagic2[8] = {'z', 'k', 's', 't', 'o', 'p', '2', '\0'};
inline constexpr char kStopMagic1[8] = {'z', 'k', 's', 't', 'o', 'p', '1', '\0'};

// The item has a stop / a take-profit / either with a volume above 0.
inline bool HasStop(const StopOrder &item) { return item.StopPrice > kStopPriceSet; }
inline bool HasTakeProfit(const StopOrder &item) { return item.TakeProfit > kStopPriceSet; }
inline bool IsLiveStopItem(const StopOrder &item) {
  return item.Volume > 0 && (HasStop(item) || HasTakeProfit(item));
}

// What the start of a .sto file is.
enum class StopFileKind {
  kUnknown,   // shorter than a magic, or another magic: no items
  kVersion1,  // "zkstop1": 48-byte items, read as permanent items
  kVersion2,  // "zkstop2": 56-byte items
};

// Reads the bytes of a .sto file. Whole records only (a cut file yields the
// records before the cut); items that are not live are dropped; a version-2
// day item whose validity is below tradeDate has expired and is dropped;
// version-1 items get validity 0. Links are reset to 0.
StopFileKind ParseStopFile(const uint8_t *data, size_t size, int32_t tradeDate, std::vector<StopOrder> *items);

// The bytes of a "zkstop2" file holding these items, in order, links 0.
std::vector<uint8_t> EncodeStopFile(const std::vector<StopOrder> &items);

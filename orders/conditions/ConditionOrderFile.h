// The stored form of condition orders: the 128-byte record shared by the
// active list DEALLIST.SET ("ZKDL30" + records) and the fired-order file
// Dealed.dat ("ZKDD13" + records, the firing time in bytes 112-127), and the
// pure byte work on both images: reading whole records after the magic,
// checking each record before it is trusted, writing an image, and keeping
// the newest fired records when the fired file is trimmed.
//
// No file access and no text of the program here, so that the readers can
// be fuzzed on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/time/CTime32.h"
#include "platform/kernel/WinTypes.h"

// Magics of the two files.
inline constexpr char kConditionListMagic[6] = {'Z', 'K', 'D', 'L', '3', '0'};
inline constexpr char kFiredOrdersMagic[6] = {'Z', 'K', 'D', 'D', '1', '3'};
inline constexpr size_t kConditionMagicSize = 6;

// The fired file is cut back to its newest kFiredOrdersKept records once it
// holds kFiredOrdersTrimAt or more; the fired list shows at most that many.
inline constexpr size_t kFiredOrdersTrimAt = 151;
inline constexpr size_t kFiredOrdersKept = 100;

// Trigger kinds.
namespace conditiontrigger {
inline constexpr uint8_t kPriceAtLeast = 0;  // watched price >= trigger price
inline constexpr uint8_t kPriceAtMost = 1;   // watched price <= trigger price
inline constexpr uint8_t kAtOpening = 2;     // the exchange reports its opening
inline constexpr uint8_t kAtTime = 3;        // a local time of day is reached
inline constexpr uint8_t kByHand = 255;      // pre-placed: fired only by hand
}  // namespace conditiontrigger

// Price words of the price triggers.
namespace conditionprice {
inline constexpr uint8_t kLast = 0;
inline constexpr uint8_t kBid1 = 1;
inline constexpr uint8_t kAsk1 = 2;
}  // namespace conditionprice

// Bits of the flags byte.
inline constexpr uint8_t kConditionPaused = 0x01;
inline constexpr uint8_t kConditionFiredByHand = 0x02;  // fired records only

// Volumes a condition order may carry (the dialog's range).
inline constexpr int32_t kConditionMinVolume = 1;
inline constexpr int32_t kConditionMaxVolume = 9999;

#pragma pack(push, 1)

// One condition order as stored in both files.
struct ConditionOrder_Save_14 {
  char InstrumentID[32];  // zero-terminated contract code
  char Direction;         // '0' buy, '1' sell
  char OffsetFlag;        // '0' open, '1' close, '3' close today, '6' close today first
  char HedgeFlag;
  uint8_t PriceWord;    // conditionprice
  uint8_t TickCount;    // consecutive ticks of a price trigger, 1-6
  uint8_t TriggerKind;  // conditiontrigger
  uint8_t PriceKind;    // the task price kinds 1, 2, 3, 5, 6
  uint8_t Reserved1;
  int32_t Volume;
  int32_t PriceTicks;  // ticks added to the book price (price kinds 1 and 3)
  int32_t TimeOut;     // seconds; -1 or 0: none
  int32_t Reserved2;
  union {
    double TriggerPrice;  // trigger kinds 0 and 1
    uint32_t TriggerTime;  // trigger kind 3: a CTime32 value, of which hour,
                           // minute and second are used
  };
  double OrderPrice;  // price kind 2
  double StopLoss;    // stops of the position the order opens; 0 none
  double TakeProfit;
  double Trailing;
  int32_t ExpireDate;  // 0 permanent, else the last trading date YYYYMMDD
  int32_t Reserved3;
  uint8_t ReInput;  // 1: re-enter the rest after a time-out cancel
  uint8_t Flags;    // kConditionPaused, kConditionFiredByHand
  uint8_t Reserved4[6];
  SYSTEMTIME TimeStamp;  // saved from the dialog (active list) or fired (Dealed.dat)
};
static_assert(sizeof(ConditionOrder_Save_14) == 128);
static_assert(offsetof(ConditionOrder_Save_14, Direction) == 32);
static_assert(offsetof(ConditionOrder_Save_14, PriceWord) == 35);
static_assert(offsetof(ConditionOrder_Save_14, TriggerKind) == 37);
static_assert(offsetof(ConditionOrder_Save_14, PriceKind) == 38);
static_assert(offsetof(ConditionOrder_Save_14, Volume) == 40);
static_assert(offsetof(ConditionOrder_Save_14, PriceTicks) == 44);
static_assert(offsetof(ConditionOrder_Save_14, TimeOut) == 48);
static_assert(offsetof(ConditionOrder_Save_14, TriggerPrice) == 56);
static_assert(offsetof(ConditionOrder_Save_14, TriggerTime) == 56);
static_assert(offsetof(ConditionOrder_Save_14, OrderPrice) == 64);
static_assert(offsetof(ConditionOrder_Save_14, StopLoss) == 72);
static_assert(offsetof(ConditionOrder_Save_14, TakeProfit) == 80);
static_assert(offsetof(ConditionOrder_Save_14, Trailing) == 88);
static_assert(offsetof(ConditionOrder_Save_14, ExpireDate) == 96);
static_assert(offsetof(ConditionOrder_Save_14, ReInput) == 104);
static_assert(offsetof(ConditionOrder_Save_14, Flags) == 105);
static_assert(offsetof(ConditionOrder_Save_14, TimeStamp) == 112);

#pragma pack(pop)

// Reading an image of either file.
enum class ConditionFileStatus {
  kOk,        // magic present; records holds every whole record
  kBadMagic,  // shorter than the magic or another magic; no records
};

struct ConditionFileImage {
  ConditionFileStatus status = ConditionFileStatus::kBadMagic;
  // Whole records after the magic, in file order; trailing bytes of a torn
  // record are left out. Each record's code ends inside its field.
  std::vector<ConditionOrder_Save_14> records;
};

// The records of an image whose first six bytes are `magic`.
ConditionFileImage ParseConditionFile(const uint8_t *data, size_t size, const char (&magic)[6]);

// The image of `count` records after `magic`.
std::vector<uint8_t> ConditionFileBytes(const char (&magic)[6], const ConditionOrder_Save_14 *records, size_t count);

// True when a stored record can be acted on: a non-empty code, direction
// '0' or '1', a volume of 1-9999, a task price kind (0-6) and finite prices.
// A damaged record fails and is dropped rather than placed as an order.
bool IsUsableConditionRecord(const ConditionOrder_Save_14 &record);

// What loading does with a stored record of the active list on trading
// date tradeDate (YYYYMMDD): keep it, or leave it out because its expiry
// date is set and already past, or because the record is not usable. The
// contract check comes after this, against the contract table.
enum class ConditionLoadCheck { kKeep, kExpired, kDamaged };
ConditionLoadCheck CheckStoredCondition(const ConditionOrder_Save_14 &record, int tradeDate);

// Trigger time of day as hour × 10000 + minute × 100 + second.
uint32_t ConditionTimeOfDay(const ConditionOrder_Save_14 &record);

// The records a fired list shows: the newest kFiredOrdersKept of the file,
// oldest first. *trim is set when the file holds kFiredOrdersTrimAt or more
// and is to be cut back to exactly these records.
std::vector<ConditionOrder_Save_14> NewestFiredOrders(const std::vector<ConditionOrder_Save_14> &all, bool *trim);

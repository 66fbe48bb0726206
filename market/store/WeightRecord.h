// One ex-rights event of a share as the weight answer carries it and the
// weight file keeps it: 36 bytes, little-endian, no header in the file.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "market/calendar/PackedTime.h"

#pragma pack(push, 1)
struct WeightRecord {
  PackedMinuteStamp date;   // the ex-rights day
  uint32_t bonus;           // bonus shares per 10 shares x 10000 (送)
  uint32_t rights;          // rights shares per 10 shares x 10000 (配股)
  uint32_t rightsPrice;     // rights issue price in price units
  uint32_t dividend;        // cash dividend per 10 shares in price units (送红利)
  uint32_t conversion;      // shares converted from reserves per 10 shares x 10000 (转增)
  uint32_t totalShares;     // total shares after the event, in 10000 shares
  uint32_t tradableShares;  // tradable shares after the event, in 10000 shares
  uint32_t reserved;        // not read
};
#pragma pack(pop)
static_assert(sizeof(WeightRecord) == 36);
static_assert(offsetof(WeightRecord, bonus) == 4);
static_assert(offsetof(WeightRecord, rights) == 8);
static_assert(offsetof(WeightRecord, rightsPrice) == 12);
static_assert(offsetof(WeightRecord, dividend) == 16);
static_assert(offsetof(WeightRecord, conversion) == 20);
static_assert(offsetof(WeightRecord, totalShares) == 24);
static_assert(offsetof(WeightRecord, tradableShares) == 28);
static_assert(offsetof(WeightRecord, reserved) == 32);
static_assert(std::is_trivially_copyable_v<WeightRecord>);
// The file's bytes are the records as they lie in memory.
static_assert(std::endian::native == std::endian::little);

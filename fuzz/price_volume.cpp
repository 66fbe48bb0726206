// The price-volume statistics of the chart side panel on arbitrary tick
// series, settings and market facts.
//
// Input: a 37-byte head (the settings, the facts, the market's current
// date-time), then 21-byte tick records as the tick series holds them; a
// cut record at the end is dropped.
//
// Besides memory errors and hangs the target checks: the total map holds
// exactly the prices of the two side maps, each maximum is at least every
// entry of its maps, an index kind has no long side, and only futures have
// open-interest classes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "views/PriceVolume/PriceVolumeStats.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

#pragma pack(push, 1)
struct Head {
  int32_t volLimit;
  uint8_t mode;
  int32_t param1;
  int32_t param2;
  uint8_t marketType;
  uint8_t indexKind;
  uint16_t volumeUnit;
  uint32_t priceDivisor;
  uint32_t prevOpenInterest;
  int16_t year;
  uint8_t month, day, hour, minute, second;
  int16_t fridayValue;
  uint8_t night;
  int16_t dayClose;
};
#pragma pack(pop)
static_assert(sizeof(Head) == 37);

void CheckMaps(const PriceVolumeStats &s, const PriceVolumeFacts &facts) {
  std::map<int32_t, int32_t>::size_type sides = 0;
  for (const auto &[price, volume] : s.PvLong) {
    Check(s.PvTotal.count(price) == 1);
    Check(volume <= s.PvMaxSide);
    ++sides;
  }
  for (const auto &[price, volume] : s.PvShort) {
    Check(s.PvTotal.count(price) == 1);
    Check(volume <= s.PvMaxSide);
    if (s.PvLong.count(price) == 0) ++sides;
  }
  Check(sides == s.PvTotal.size());
  for (const auto &[price, volume] : s.PvTotal) Check(volume <= s.PvMaxTotal);
  if (facts.indexKind) Check(s.PvLong.empty());
  if (facts.marketType != 1) {
    for (float n : s.PvNature) Check(n == 0.0f);
    for (float n : s.PvNatureRest) Check(n == 0.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < sizeof(Head)) return 0;
  Head head;
  std::memcpy(&head, data, sizeof head);
  PriceVolumeSettings settings;
  settings.VolLimit = head.volLimit;
  settings.TimeMode = head.mode % 4;
  settings.TimeParam1 = head.param1;
  settings.TimeParam2 = head.param2;
  PriceVolumeFacts facts;
  facts.marketType = head.marketType % 3;
  facts.indexKind = head.indexKind % 2 != 0;
  facts.volumeUnit = head.volumeUnit;
  facts.priceDivisor = head.priceDivisor;
  facts.prevOpenInterest = head.prevOpenInterest;
  facts.marketTime.Set(head.year, head.month, head.day, head.hour, head.minute, head.second);
  facts.fridayValue = head.fridayValue;
  facts.endsAfterMidnight = head.night % 2 != 0;
  facts.dayClose = head.dayClose;

  const size_t count = (size - sizeof head) / sizeof(TickRecord);
  std::vector<TickRecord> ticks(count);
  if (count > 0) std::memcpy(static_cast<void *>(ticks.data()), data + sizeof head, count * sizeof(TickRecord));

  PriceVolumeStats stats;
  ComputePriceVolume(stats, ticks.data(), static_cast<int32_t>(count), settings, facts);
  CheckMaps(stats, facts);
  // Again over the same statistics: the maps start empty each time.
  ComputePriceVolume(stats, ticks.data(), static_cast<int32_t>(count), settings, facts);
  CheckMaps(stats, facts);
  return 0;
}

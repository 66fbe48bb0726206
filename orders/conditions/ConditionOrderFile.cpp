/*
 * Converts condition-order file images to and from records and decides which stored records may be
 * kept. ParseConditionFile reads whole 128-byte records after a six-byte magic and
 * ConditionFileBytes writes the same layout back. The load path runs CheckStoredCondition on each
 * record, and NewestFiredOrders decides how much of the fired file to keep.
 */
#include "orders/conditions/ConditionOrderFile.h"

#include <cmath>
#include <cstring>

ConditionFileImage ParseConditionFile(const uint8_t *data, size_t size, const char (&magic)[6]) {
  ConditionFileImage image;
  if (data == nullptr || size < kConditionMagicSize || std::memcmp(data, magic, kConditionMagicSize) != 0) {
    return image;
  }
  image.status = ConditionFileStatus::kOk;
  // A torn tail is dropped by the integer division: 440 bytes give (440 − 6) / 128 = 3 records,
  // and the last 50 bytes are ignored.
  const size_t count = (size - kConditionMagicSize) / sizeof(ConditionOrder_Save_14);
  image.records.resize(count);
  for (size_t i = 0; i < count; ++i) {
    ConditionOrder_Save_14 &r = image.records[i];
    std::memcpy(&r, data + kConditionMagicSize + i * sizeof r, sizeof r);
    // Forcing the last byte to zero keeps each code inside its 32 bytes for strnlen and every
    // later text use.
    r.InstrumentID[sizeof r.InstrumentID - 1] = '\0';
  }
  return image;
}

std::vector<uint8_t> ConditionFileBytes(const char (&magic)[6], const ConditionOrder_Save_14 *records, size_t count) {
  std::vector<uint8_t> bytes(kConditionMagicSize + count * sizeof(ConditionOrder_Save_14));
  std::memcpy(bytes.data(), magic, kConditionMagicSize);
  if (count > 0) std::memcpy(bytes.data() + kConditionMagicSize, records, count * sizeof(ConditionOrder_Save_14));
  return bytes;
}

bool IsUsableConditionRecord(const ConditionOrder_Save_14 &r) {
  const size_t length = strnlen(r.InstrumentID, sizeof r.InstrumentID);
  if (length == 0 || length == sizeof r.InstrumentID) return false;
  if (r.Direction != '0' && r.Direction != '1') return false;
  if (r.Volume < kConditionMinVolume || r.Volume > kConditionMaxVolume) return false;
  if (r.PriceKind > 6) return false;
  // The trigger bytes hold a time for kind 3; only a price must be a number.
  if (r.TriggerKind != conditiontrigger::kAtTime && !std::isfinite(r.TriggerPrice)) return false;
  return std::isfinite(r.OrderPrice) && std::isfinite(r.StopLoss) && std::isfinite(r.TakeProfit) &&
         std::isfinite(r.Trailing);
}

ConditionLoadCheck CheckStoredCondition(const ConditionOrder_Save_14 &record, int tradeDate) {
  // The expiry test runs first, so an expired record is reported as expired even when it is also
  // damaged. A record with ExpireDate 0 never expires.
  if (record.ExpireDate != 0 && record.ExpireDate < tradeDate) return ConditionLoadCheck::kExpired;
  return IsUsableConditionRecord(record) ? ConditionLoadCheck::kKeep : ConditionLoadCheck::kDamaged;
}

uint32_t ConditionTimeOfDay(const ConditionOrder_Save_14 &record) {
  CTime32 t;
  t.value = record.TriggerTime;
  return t.Hour() * 10000 + t.Minute() * 100 + t.Second();
}

std::vector<ConditionOrder_Save_14> NewestFiredOrders(const std::vector<ConditionOrder_Save_14> &all, bool *trim) {
  // With 160 records, trim is true and the last 100 (indexes 60–159) are returned. With 120
  // records, the newest 100 are still returned, but trim stays false.
  if (trim != nullptr) *trim = all.size() >= kFiredOrdersTrimAt;
  const size_t keep = all.size() < kFiredOrdersKept ? all.size() : kFiredOrdersKept;
  return std::vector<ConditionOrder_Save_14>(all.end() - static_cast<std::ptrdiff_t>(keep), all.end());
}

/*
 * Reads and writes the stop-order file, a magic header followed by raw fixed-size StopOrder
 * records. Parsing also accepts the shorter version 1 records and keeps only live, unexpired
 * items. Encoding always writes version 2.
 */
#include <cstring>

#include "orders/stops/StopRecords.h"

StopFileKind ParseStopFile(const uint8_t *data, size_t size, int32_t tradeDate, std::vector<StopOrder> *items) {
  items->clear();
  if (data == nullptr || size < sizeof kStopMagic2) return StopFileKind::kUnknown;
  StopFileKind kind = StopFileKind::kUnknown;
  if (std::memcmp(data, kStopMagic2, sizeof kStopMagic2) == 0) kind = StopFileKind::kVersion2;
  if (std::memcmp(data, kStopMagic1, sizeof kStopMagic1) == 0) kind = StopFileKind::kVersion1;
  if (kind == StopFileKind::kUnknown) return kind;
  const size_t record = kind == StopFileKind::kVersion2 ? sizeof(StopOrder) : sizeof(StopOrder_1);
  // Integer division drops any bytes after the last whole record.
  const size_t count = (size - sizeof kStopMagic2) / record;
  const uint8_t *p = data + sizeof kStopMagic2;
  for (size_t i = 0; i < count; ++i, p += record) {
    StopOrder item;
    // Zeroing first leaves the fields past a shorter version 1 record at 0. Version 1 has no
    // expiry, so its Validity is forced to 0.
    std::memset(static_cast<void *>(&item), 0, sizeof item);
    std::memcpy(static_cast<void *>(&item), p, record);
    if (kind == StopFileKind::kVersion1) item.Validity = 0;
    item.Link = 0;
    // A Validity of 0 never expires. Any other Validity earlier than tradeDate drops the item.
    if (kind == StopFileKind::kVersion2 && item.Validity != 0 && item.Validity < tradeDate) continue;
    if (!IsLiveStopItem(item)) continue;
    items->push_back(item);
  }
  return kind;
}

std::vector<uint8_t> EncodeStopFile(const std::vector<StopOrder> &items) {
  std::vector<uint8_t> bytes(kStopMagic2, kStopMagic2 + sizeof kStopMagic2);
  bytes.reserve(sizeof kStopMagic2 + items.size() * sizeof(StopOrder));
  // item is a copy, so zeroing Link leaves the caller's items untouched.
  for (StopOrder item : items) {
    item.Link = 0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&item);
    bytes.insert(bytes.end(), p, p + sizeof item);
  }
  return bytes;
}

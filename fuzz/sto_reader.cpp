// The stop-file reader on an arbitrary file. The first four bytes of the
// input are the trading date (little-endian), the rest is the file.
//
// Besides memory errors the target checks: only whole records are read and
// only live items come out; links are reset; "zkstop1" items are permanent;
// no day item older than the trading date survives; a version-2 item is the
// record's bytes unchanged but for its link; what was read, written back,
// reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orders/stops/StopRecords.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool SameItem(const StopOrder &a, const StopOrder &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int32_t tradeDate = 0;
  if (size >= 4) {
    std::memcpy(&tradeDate, data, 4);
    data += 4;
    size -= 4;
  }
  std::vector<StopOrder> items;
  const StopFileKind kind = ParseStopFile(size == 0 ? nullptr : data, size, tradeDate, &items);
  if (kind == StopFileKind::kUnknown) {
    Check(items.empty());
    return 0;
  }
  const size_t record = kind == StopFileKind::kVersion2 ? sizeof(StopOrder) : sizeof(StopOrder_1);
  Check(size >= 8);
  Check(items.size() <= (size - 8) / record);
  for (const StopOrder &o : items) {
    Check(IsLiveStopItem(o));
    Check(o.Link == 0);
    if (kind == StopFileKind::kVersion1) Check(o.Validity == 0);
    Check(o.Validity == 0 || o.Validity >= tradeDate);
  }
  if (kind == StopFileKind::kVersion2) {
    // Each item is one of the records, in file order, with its link reset.
    size_t next = 0;
    for (const StopOrder &o : items) {
      bool found = false;
      while (!found && next < (size - 8) / record) {
        StopOrder r;
        std::memcpy(static_cast<void *>(&r), data + 8 + next * record, record);
        r.Link = 0;
        found = SameItem(r, o);
        ++next;
      }
      Check(found);
    }
  }
  // Written back as version 2 and read again on the same date: the same.
  const std::vector<uint8_t> bytes = EncodeStopFile(items);
  Check(bytes.size() == 8 + items.size() * sizeof(StopOrder));
  std::vector<StopOrder> again;
  Check(ParseStopFile(bytes.data(), bytes.size(), tradeDate, &again) == StopFileKind::kVersion2);
  Check(again.size() == items.size());
  for (size_t i = 0; i < items.size(); ++i) Check(SameItem(again[i], items[i]));
  return 0;
}

// The condition-order file readers on an arbitrary file: the active list
// DEALLIST.SET and the fired orders Dealed.dat. The first four bytes of the
// input are the trading date (little-endian), the rest is the file, read as
// both files.
//
// Besides memory errors the target checks: a file reads only with its own
// magic; only whole records are read, each the file's bytes but for a code
// ended inside its field; what was read, written back, is the file without
// its torn tail; loading keeps no record that has expired or is not usable;
// the fired list shows the newest 100, and a trim is asked for from 151
// records on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orders/conditions/ConditionOrderFile.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckImage(const uint8_t *data, size_t size, const char (&magic)[6], const ConditionFileImage &image) {
  const bool ours = size >= kConditionMagicSize && std::memcmp(data, magic, kConditionMagicSize) == 0;
  Check((image.status == ConditionFileStatus::kOk) == ours);
  if (!ours) {
    Check(image.records.empty());
    return;
  }
  const size_t whole = (size - kConditionMagicSize) / sizeof(ConditionOrder_Save_14);
  Check(image.records.size() == whole);
  for (size_t i = 0; i < whole; ++i) {
    const ConditionOrder_Save_14 &r = image.records[i];
    const uint8_t *stored = data + kConditionMagicSize + i * sizeof r;
    const auto *read = reinterpret_cast<const uint8_t *>(&r);
    Check(strnlen(r.InstrumentID, sizeof r.InstrumentID) < sizeof r.InstrumentID);
    Check(std::memcmp(read, stored, sizeof r.InstrumentID - 1) == 0);
    Check(std::memcmp(read + sizeof r.InstrumentID, stored + sizeof r.InstrumentID,
                      sizeof r - sizeof r.InstrumentID) == 0);
  }
  const std::vector<uint8_t> again = ConditionFileBytes(magic, image.records.data(), image.records.size());
  Check(again.size() == kConditionMagicSize + whole * sizeof(ConditionOrder_Save_14));
  const ConditionFileImage reread = ParseConditionFile(again.data(), again.size(), magic);
  Check(reread.status == ConditionFileStatus::kOk && reread.records.size() == whole);
  Check(whole == 0 || std::memcmp(reread.records.data(), image.records.data(),
                                  whole * sizeof(ConditionOrder_Save_14)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  int32_t tradeDate = 0;
  if (size >= 4) {
    std::memcpy(&tradeDate, data, 4);
    data += 4;
    size -= 4;
  }

  // DEALLIST.SET: what loading keeps.
  const ConditionFileImage list = ParseConditionFile(data, size, kConditionListMagic);
  CheckImage(data, size, kConditionListMagic, list);
  for (const ConditionOrder_Save_14 &r : list.records) {
    const ConditionLoadCheck check = CheckStoredCondition(r, tradeDate);
    const bool expired = r.ExpireDate != 0 && r.ExpireDate < tradeDate;
    Check((check == ConditionLoadCheck::kExpired) == expired);
    if (check == ConditionLoadCheck::kKeep) {
      Check(IsUsableConditionRecord(r));
      Check(r.Volume >= kConditionMinVolume && r.Volume <= kConditionMaxVolume);
      Check(r.Direction == '0' || r.Direction == '1');
      Check(r.InstrumentID[0] != '\0');
    }
    if (r.TriggerKind == conditiontrigger::kAtTime) {
      const uint32_t t = ConditionTimeOfDay(r);
      Check(t % 100 < 64 && t / 100 % 100 < 64 && t / 10000 < 32);
    }
  }

  // Dealed.dat: the fired tab and its trim.
  const ConditionFileImage fired = ParseConditionFile(data, size, kFiredOrdersMagic);
  CheckImage(data, size, kFiredOrdersMagic, fired);
  Check(list.status != ConditionFileStatus::kOk || fired.status != ConditionFileStatus::kOk);
  bool trim = false;
  const std::vector<ConditionOrder_Save_14> shown = NewestFiredOrders(fired.records, &trim);
  const size_t n = fired.records.size();
  Check(trim == (n >= kFiredOrdersTrimAt));
  Check(shown.size() == (n < kFiredOrdersKept ? n : kFiredOrdersKept));
  if (!shown.empty()) {
    Check(std::memcmp(shown.data(), fired.records.data() + (n - shown.size()),
                      shown.size() * sizeof(ConditionOrder_Save_14)) == 0);
  }
  return 0;
}

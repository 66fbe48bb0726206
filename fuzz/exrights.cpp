// The ex-rights records of the K-line chart: the weight-file bytes into
// records, both adjustments of a bar series through them, the events of a
// span with their tooltip text, and the span of a hovered bar.
//
// Input: a 20-byte head (the span, the text's decimals, divisor and buffer
// size, the hovered position and bar step, the number of bars), the bars
// (48 bytes each, as many as the head asks and the input holds), then the
// weight file's bytes; a cut record at its end is dropped.
//
// Besides memory errors and hangs the target checks: the records are the
// file's whole records; an adjustment touches only the four prices, and
// leaves the bars no event can reach as they were; the text stays within
// its buffer and is produced exactly when it is not empty; over sorted
// records and a span whose start is not after its end the text and the
// event test agree; a hovered position is refused exactly when it is off
// the axis.
#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/Techfm/ExRights.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

#pragma pack(push, 1)
struct Head {
  uint32_t from;
  uint32_t to;
  int8_t decimals;
  uint32_t divisor;
  uint16_t textSize;  // the tooltip buffer, at most 2047 bytes
  uint16_t hover;
  uint8_t step;       // bar width and gap in eighths of a pixel
  uint8_t flags;      // bit 0 day-based period
  uint8_t bars;
};
#pragma pack(pop)
static_assert(sizeof(Head) == 20);

// The bytes of a bar other than its four prices.
bool SameButPrices(const KLineRecord &a, const KLineRecord &b) {
  KLineRecord x = a;
  KLineRecord y = b;
  x.close = x.open = x.high = x.low = 0;
  y.close = y.open = y.high = y.low = 0;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

bool SamePrices(const KLineRecord &a, const KLineRecord &b) {
  return a.close == b.close && a.open == b.open && a.high == b.high && a.low == b.low;
}

void CheckAdjustments(const std::vector<KLineRecord> &bars, const WeightRecord *records, uint32_t count) {
  std::vector<KLineRecord> forward = bars;
  std::vector<KLineRecord> backward = bars;
  const auto n = static_cast<uint32_t>(bars.size());
  ApplyForwardAdjustment(forward.data(), n, records, count);
  ApplyBackwardAdjustment(backward.data(), n, records, count);
  bool ascending = true;  // bars in date order so far
  for (uint32_t i = 0; i < n; ++i) {
    Check(SameButPrices(forward[i], bars[i]));
    Check(SameButPrices(backward[i], bars[i]));
    // Forward moves only bars dated before some event; backward, over bars
    // in date order, only bars dated on or after the first record's day.
    bool beforeSome = false;
    for (uint32_t k = 0; k < count; ++k) beforeSome = beforeSome || CompareStampDate(bars[i].time, records[k].date) < 0;
    if (!beforeSome) Check(SamePrices(forward[i], bars[i]));
    ascending = ascending && (i == 0 || CompareStampDate(bars[i - 1].time, bars[i].time) <= 0);
    if (ascending && (count == 0 || CompareStampDate(records[0].date, bars[i].time) > 0)) {
      Check(SamePrices(backward[i], bars[i]));
    }
  }
}

bool Sorted(const WeightRecord *records, uint32_t count) {
  for (uint32_t k = 1; k < count; ++k)
    if (records[k].date.value < records[k - 1].date.value) return false;
  return true;
}

void CheckText(const Head &head, const WeightRecord *records, uint32_t count) {
  const size_t size = head.textSize % 2048;
  std::vector<char> buffer(size + 8, '\x7f');
  const PackedMinuteStamp from(head.from);
  const PackedMinuteStamp to(head.to);
  const bool made = FormatExRightsText(size != 0 ? buffer.data() : nullptr, size, records, count, from, to,
                                       head.decimals, head.divisor);
  for (size_t i = size; i < buffer.size(); ++i) Check(buffer[i] == '\x7f');
  if (size == 0) {
    Check(!made);
    return;
  }
  const size_t length = strnlen(buffer.data(), size);
  Check(length < size);
  Check(made == (length != 0));

  if (Sorted(records, count) && from.value <= to.value) {
    char whole[kExRightsTextSize];
    const bool any = FormatExRightsText(whole, sizeof whole, records, count, from, to, head.decimals, head.divisor);
    Check(any == HasExRightsBetween(records, count, from, to));
  }
}

void CheckTipSpan(const Head &head, const std::vector<KLineRecord> &bars) {
  std::vector<uint32_t> axis;
  for (const KLineRecord &b : bars) axis.push_back(b.time.value);
  PackedMinuteStamp from, to;
  const bool found = ExRightsTipSpan(head.hover, head.step / 8.0, axis.data(), static_cast<uint32_t>(axis.size()),
                                     (head.flags & 1) != 0, from, to);
  Check(found == (head.hover < axis.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < sizeof(Head)) return 0;
  Head head;
  std::memcpy(&head, data, sizeof head);
  data += sizeof head;
  size -= sizeof head;

  const size_t barCount = std::min<size_t>(head.bars, size / sizeof(KLineRecord));
  std::vector<KLineRecord> bars(barCount);
  if (barCount != 0) std::memcpy(static_cast<void *>(bars.data()), data, barCount * sizeof(KLineRecord));
  data += barCount * sizeof(KLineRecord);
  size -= barCount * sizeof(KLineRecord);

  WeightRecord *records = nullptr;
  uint32_t count = 0;
  StoreWeightRecords(data, size, records, count);
  Check(count == size / sizeof(WeightRecord));
  Check(count == 0 || std::memcmp(records, data, count * sizeof(WeightRecord)) == 0);

  CheckAdjustments(bars, records, count);
  CheckText(head, records, count);
  CheckTipSpan(head, bars);
  FreeWeightRecords(records, count);
  return 0;
}

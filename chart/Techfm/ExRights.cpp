/*
 * Handles ex-rights records for the K-line chart. It stores raw record bytes into a reusable
 * buffer, and re-prices bars forward or backward through the records. It also finds and formats
 * the records that fall within a time span for a tooltip, and ExRightsTipSpan turns a hovered axis
 * position into that span. The bisections and the backward pass assume records in ascending date
 * order.
 */
#include "chart/Techfm/ExRights.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/base/Memory.h"

namespace {

// Shares per 10 and the like are stored x 10000. They are divided by it
// rather than multiplied by 0.0001, whose binary value is a little too
// large: whole numbers of shares then give exact prices (10 bonus shares
// per 10 take 2000 to 1000, not to 999.99... truncated to 999).
constexpr long double kShareUnits = 10000.0L;
constexpr int kMaxDecimals = 10;
constexpr int kRecordsShown = 3;

// NaN becomes 0, values beyond the int32 range saturate, and others truncate toward zero.
int32_t ToPrice(long double value) {
  // This test is true both for NaN and for any value at or below INT32_MIN.
  if (!(value > static_cast<long double>(INT32_MIN))) {  // also NaN
    return std::isnan(value) ? 0 : INT32_MIN;
  }
  if (value >= static_cast<long double>(INT32_MAX)) {
    return INT32_MAX;
  }
  return static_cast<int32_t>(value);  // toward zero
}

void AdjustBar(KLineRecord &bar, const WeightRecord &r, int32_t (*adjust)(int32_t, const WeightRecord &)) {
  bar.close = adjust(bar.close, r);
  bar.open = adjust(bar.open, r);
  bar.high = adjust(bar.high, r);
  bar.low = adjust(bar.low, r);
}

// The first record dated at or after from (count when none); bisection,
// which ends on any input.
uint32_t FirstFrom(const WeightRecord *records, uint32_t count, uint32_t from) {
  uint32_t lo = 0;
  uint32_t hi = count;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    // A lower bound: with dates 5, 7, 7, 9 and from = 7, it returns 1.
    if (records[mid].date.value < from) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// One past the last record dated at or before to.
uint32_t EndThrough(const WeightRecord *records, uint32_t count, uint32_t to) {
  uint32_t lo = 0;
  uint32_t hi = count;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    // An upper bound: with dates 5, 7, 7, 9 and to = 7, it returns 3.
    if (records[mid].date.value <= to) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Whether [from, to] can hold a record at all.
bool SpanTouchesRecords(const WeightRecord *records, uint32_t count, uint32_t from, uint32_t to) {
  // Rejects a span that ends before the first record or starts after the last one.
  return records != nullptr && count != 0 && to >= records[0].date.value && records[count - 1].date.value >= from;
}

// Text built piece by piece into a caller's buffer; the first piece that
// does not fit (with the terminating zero) ends it.
class TipText {
 public:
  // size must be at least 1, since the buffer is terminated at once.
  TipText(char *buffer, size_t size) : buffer_(buffer), size_(size) { buffer_[0] = '\0'; }

  // Appends a formatted piece while everything so far has fitted.
  [[gnu::format(printf, 2, 3)]] void Add(const char *format, ...) {
    if (full_) {
      return;
    }
    char piece[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    // A piece that overflows the 160-byte scratch buffer, or does not fit with the terminator,
    // stops all further pieces. The text is therefore never cut inside a piece.
    if (n < 0 || static_cast<size_t>(n) >= sizeof piece || length_ + static_cast<size_t>(n) >= size_) {
      full_ = true;
      return;
    }
    // Copies n + 1 bytes so the buffer stays terminated after each piece.
    std::memcpy(buffer_ + length_, piece, static_cast<size_t>(n) + 1);
    length_ += static_cast<size_t>(n);
  }
  bool Full() const { return full_; }
  // Drops the last line break; whether any text is left.
  bool Finish() {
    // Every piece added ends in "\r\n", so the last two characters are the final line break.
    if (length_ > 1) {
      length_ -= 2;
      buffer_[length_] = '\0';
    }
    return length_ != 0;
  }

 private:
  char *buffer_;
  size_t size_;
  size_t length_ = 0;
  bool full_ = false;
};

void AddRecordText(TipText &text, const WeightRecord &r, int decimals, double divisor) {
  text.Add("除权日 %04d-%02d-%02d\r\n", static_cast<int>(r.date.Year()), static_cast<int>(r.date.Month()),
           static_cast<int>(r.date.Day()));
  // Share counts are stored x 10000 and shown with three decimals. Prices are divided by the price
  // divisor and shown with the requested decimals.
  if (r.bonus != 0) text.Add("每10股送%.3f股\r\n", r.bonus / 10000.0);
  if (r.rights != 0) text.Add("每10股配%.3f股\r\n", r.rights / 10000.0);
  if (r.rightsPrice != 0) text.Add("配股价%-.*f元\r\n", decimals, r.rightsPrice / divisor);
  if (r.dividend != 0) text.Add("每10股送红利%-.*f元\r\n", decimals, r.dividend / divisor);
  if (r.conversion != 0) text.Add("每10股转增%.3f股\r\n", r.conversion / 10000.0);
  // Share capital is shown only for records that carry no distribution.
  if (r.bonus == 0 && r.rights == 0 && r.rightsPrice == 0 && r.dividend == 0 && r.conversion == 0) {
    if (r.tradableShares != 0) text.Add("上市后流通股本%u万股\r\n", r.tradableShares);
    if (r.totalShares != 0) text.Add("上市后总股本%u万股\r\n", r.totalShares);
  }
}

// The stamp one minute later: 59 becomes the next hour's 0, 23:59 the next
// day's 0:00.
PackedMinuteStamp NextMinute(PackedMinuteStamp t) {
  // Below minute 59, the next minute is one more in the packed value.
  if (t.Minute() < 59) {
    return PackedMinuteStamp(t.value + 1);
  }
  if (t.Hour() < 23) {
    return PackedMinuteStamp::Make(t.Year(), t.Month(), t.Day(), t.Hour() + 1, 0);
  }
  // At 23:59 the result is midnight of the next day.
  PackedMinuteStamp day = PackedMinuteStamp::Make(t.Year(), t.Month(), t.Day());
  day.NextDay();
  return day;
}

PackedMinuteStamp DateOf(uint32_t stamp) {
  const PackedMinuteStamp t(stamp);
  return PackedMinuteStamp::Make(t.Year(), t.Month(), t.Day());
}

}  // namespace

// --- Records in memory -----------------------------------------------------------

bool ReserveWeightRecords(WeightRecord *&records, uint32_t count) {
  const size_t needed = static_cast<size_t>(count) * sizeof(WeightRecord);
  // A buffer already large enough is reused. Otherwise it is replaced, without keeping its
  // contents, by one with kWeightSpareRecords extra records.
  if (records != nullptr && MemSize(records) >= needed) {
    return true;
  }
  MemFree(records);
  records = static_cast<WeightRecord *>(MemAlloc((static_cast<size_t>(count) + kWeightSpareRecords) *
                                                 sizeof(WeightRecord)));
  return records != nullptr;
}

void StoreWeightRecords(const void *bytes, size_t size, WeightRecord *&records, uint32_t &count) {
  count = 0;
  // A trailing partial record is ignored: 2.5 records' worth of bytes stores 2.
  const size_t whole = bytes != nullptr ? std::min<size_t>(size / sizeof(WeightRecord), UINT32_MAX) : 0;
  // On failure the count stays 0.
  if (whole == 0 || !ReserveWeightRecords(records, static_cast<uint32_t>(whole))) {
    return;
  }
  std::memcpy(static_cast<void *>(records), bytes, whole * sizeof(WeightRecord));
  count = static_cast<uint32_t>(whole);
}

void FreeWeightRecords(WeightRecord *&records, uint32_t &count) {
  MemFree(records);
  records = nullptr;
  count = 0;
}

// --- Adjustment ------------------------------------------------------------------

int32_t ForwardAdjustPrice(int32_t price, const WeightRecord &r) {
  // Per 10 shares: (rights x rights price + 10 x price - dividend) / (10 + bonus + rights +
  // conversion). For example, 2000 with 10 bonus shares gives 20000 / 20 = 1000, and 2000 with a
  // dividend of 1000 gives 19000 / 10 = 1900.
  const long double rights = r.rights / kShareUnits;
  const long double numerator = rights * r.rightsPrice + 10.0L * price - static_cast<long double>(r.dividend);
  const long double denominator = r.bonus / kShareUnits + 10.0L + rights + r.conversion / kShareUnits;
  return ToPrice(numerator / denominator);
}

int32_t BackAdjustPrice(int32_t price, const WeightRecord &r) {
  // The inverse of the forward formula: 1000 with 10 bonus shares gives 20 x 1000 / 10 = 2000.
  const long double factor = (static_cast<long double>(r.bonus) + r.rights + r.conversion) / kShareUnits + 10.0L;
  const long double rights = r.rights / kShareUnits;
  const long double value = (factor * price - rights * r.rightsPrice + static_cast<long double>(r.dividend)) / 10.0L;
  return ToPrice(value);
}

void ApplyForwardAdjustment(KLineRecord *bars, uint32_t barCount, const WeightRecord *records, uint32_t count) {
  if (bars == nullptr || records == nullptr) {
    return;
  }
  for (uint32_t b = 0; b < barCount; ++b) {
    for (uint32_t k = 0; k < count; ++k) {
      // Each record dated after the bar applies in turn, so an older bar takes every later event.
      if (CompareStampDate(bars[b].time, records[k].date) < 0) {
        AdjustBar(bars[b], records[k], ForwardAdjustPrice);
      }
    }
  }
}

void ApplyBackwardAdjustment(KLineRecord *bars, uint32_t barCount, const WeightRecord *records, uint32_t count) {
  if (bars == nullptr || records == nullptr) {
    return;
  }
  // Both the bars and the records must be in ascending order for k to advance only.
  uint32_t k = 0;  // records dated on or before the bar; only grows
  for (uint32_t b = 0; b < barCount; ++b) {
    while (k < count && CompareStampDate(records[k].date, bars[b].time) <= 0) {
      ++k;
    }
    // Applies the records dated on or before the bar, from the newest back to the oldest.
    for (uint32_t i = k; i > 0; --i) {
      AdjustBar(bars[b], records[i - 1], BackAdjustPrice);
    }
  }
}

// --- Events in a time span ---------------------------------------------------------

bool HasExRightsBetween(const WeightRecord *records, uint32_t count, PackedMinuteStamp from, PackedMinuteStamp to) {
  if (!SpanTouchesRecords(records, count, from.value, to.value)) {
    return false;
  }
  const uint32_t i = FirstFrom(records, count, from.value);
  // The first record at or after from lies in the span when its date is not past to.
  return i < count && (records[i].date.value == from.value || records[i].date.value <= to.value);
}

bool FormatExRightsText(char *buffer, size_t size, const WeightRecord *records, uint32_t count, PackedMinuteStamp from,
                        PackedMinuteStamp to, int decimals, uint32_t priceDivisor) {
  if (buffer == nullptr || size == 0) {
    return false;
  }
  buffer[0] = '\0';
  if (!SpanTouchesRecords(records, count, from.value, to.value)) {
    return false;
  }
  const uint32_t first = FirstFrom(records, count, from.value);
  const uint32_t end = EndThrough(records, count, to.value);
  // Decimals are clamped to 0-10, and a zero divisor counts as 1.
  const int shownDecimals = std::clamp(decimals, 0, kMaxDecimals);
  const double divisor = priceDivisor != 0 ? static_cast<double>(priceDivisor) : 1.0;
  TipText text(buffer, size);
  // At most three records are shown, separated by a blank line, and none once the text is full.
  for (uint32_t i = first; i < end && i - first < kRecordsShown && !text.Full(); ++i) {
    if (i != first) {
      text.Add("\r\n");
    }
    AddRecordText(text, records[i], shownDecimals, divisor);
  }
  // False when no text was written.
  return text.Finish();
}

bool ExRightsTipSpan(uint32_t hover, double barStep, const uint32_t *axis, uint32_t axisCount, bool dayBased,
                     PackedMinuteStamp &from, PackedMinuteStamp &to) {
  if (axis == nullptr || hover >= axisCount) {
    return false;
  }
  // Positions within 3 pixels of the mouse on each side.
  const double sides = barStep > 0 ? std::trunc(3.0 / barStep) : 0.0;
  const uint32_t side = sides >= axisCount ? axisCount : static_cast<uint32_t>(sides);
  const uint32_t start = hover <= side ? 0 : hover - side;
  // Widening to 64 bits keeps hover + side from wrapping.
  const uint32_t end = std::min<uint64_t>(static_cast<uint64_t>(hover) + side, axisCount - 1);
  // By day, the span starts on the day after the previous position's date and ends at 23:59 of the
  // last date. A record between two bars therefore belongs to the later bar.
  if (dayBased) {
    if (start == 0) {
      from = DateOf(axis[0]);
    } else {
      from = DateOf(axis[start - 1]);
      from.NextDay();
    }
    const PackedMinuteStamp last(axis[end]);
    to = PackedMinuteStamp::Make(last.Year(), last.Month(), last.Day(), 23, 59);
  } else {
    // By minute, the span starts one minute after the previous position.
    from = start == 0 ? PackedMinuteStamp(axis[0]) : NextMinute(PackedMinuteStamp(axis[start - 1]));
    to = PackedMinuteStamp(axis[end]);
  }
  return true;
}

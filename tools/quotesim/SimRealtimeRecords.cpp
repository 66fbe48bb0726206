/*
 * Builds the real-time sub-records in their wire layouts and appends them to a byte buffer. Each
 * sub-record is a two-byte word holding the kind and the body length, followed by the body.
 * AppendSubRecord writes that framing, and each other writer fills a fixed struct from an
 * instrument's quote record before handing it over. AppendFullRecords and AppendChangeRecord
 * choose what an instrument sends: the static part, full quote and option fields for a new
 * subscriber, and only the quote of its push kind for a change.
 */
#include "tools/quotesim/SimRealtimeRecords.h"

#include <cstring>

namespace quotesim {

// Level quotes are their head plus 16 bytes per level, counting a bid and an ask entry; a
// ten-level quote is its head plus 160 bytes. Kinds without a fixed layout give 0.
size_t RtRecordSize(uint8_t kind) {
  switch (kind) {
    case kRecQuote1:
    case kRecQuote5:
    case kRecQuote10:
    case kRecQuote3:
      return sizeof(RtQuoteHead) + 16 * static_cast<size_t>(RtQuoteLevels(kind));
    case kRecSettleQuote1:
    case kRecSettleQuote5:
      return sizeof(RtSettleQuoteHead) + 16 * static_cast<size_t>(RtQuoteLevels(kind));
    case kRecIndexQuote:
      return sizeof(RtIndexQuote);
    case kRecStaticPart:
      return sizeof(RtStaticPart);
    case kRecMarketTime:
      return sizeof(RtMarketTime);
    case kRecMarketState:
      return sizeof(RtMarketState);
    case kRecServerCommand:
      return 2;
    default:
      return 0;
  }
}

void AppendSubRecord(std::vector<uint8_t> &out, uint8_t kind, const void *body, size_t length) {
  // The kind takes the low 6 bits and the length the upper 10, so a body must stay within 1023
  // bytes. Example: kind 3 with a 100-byte body gives 3 | (100 << 6) = 6403.
  const uint16_t word = static_cast<uint16_t>((kind & 0x3F) | (length << 6));
  const size_t at = out.size();
  out.resize(at + 2 + length);
  // The word is copied in host byte order, unaligned.
  std::memcpy(out.data() + at, &word, 2);
  // Skipping the copy for an empty body lets a body-less record such as kind 30 pass a null
  // pointer.
  if (length > 0) std::memcpy(out.data() + at + 2, body, length);
}

namespace {

void CopyCode(char *field, const char *code) {
  std::memset(field, 0, kCodeSize);
  // The field is zeroed first and at most kCodeSize - 1 bytes are copied, so it always ends in a
  // NUL and a longer code is cut.
  std::memcpy(field, code, strnlen(code, kCodeSize - 1));
}

// The head of a quote of kinds 1-6 (Head: with or without the settlement)
// into body; its size.
template <typename Head>
size_t WriteQuoteHead(uint8_t *body, int16_t marketCode, const char *code, uint32_t hhmmss,
                      const StkQuoteRecord &q) {
  // Value-initialised, so any head field not set below goes out as zero.
  Head h{};
  h.marketCode = marketCode;
  h.time = hhmmss;
  h.high = q.high;
  h.low = q.low;
  h.last = q.last;
  // The requires-expression sets the settlement only for heads that have the field, so one
  // template serves both head layouts.
  if constexpr (requires { h.settle; }) h.settle = q.settle;
  h.volume = q.volume;
  h.openInt = q.openInt;
  h.amount = q.amount;
  h.curVolume = q.curVolume;
  CopyCode(h.code, code);
  h.avgPrice = q.avgPrice;
  std::memcpy(body, &h, sizeof h);
  return sizeof h;
}

}  // namespace

void AppendQuoteRecord(std::vector<uint8_t> &out, uint8_t kind, int16_t marketCode, const char *code,
                       uint32_t hhmmss, const StkQuoteRecord &q) {
  const int n = RtQuoteLevels(kind);
  // Kinds for which RtQuoteLevels gives no levels append nothing.
  if (n == 0) return;
  // Room for the larger (settlement) head and 160 bytes of levels, the most a ten-level quote
  // needs.
  uint8_t body[sizeof(RtSettleQuoteHead) + 160];
  const size_t head = (kind == kRecSettleQuote1 || kind == kRecSettleQuote5)
                          ? WriteQuoteHead<RtSettleQuoteHead>(body, marketCode, code, hhmmss, q)
                          : WriteQuoteHead<RtQuoteHead>(body, marketCode, code, hhmmss, q);
  const size_t side = sizeof(QuoteLevel) * static_cast<size_t>(n);
  // Both sides use the first n levels of the quote's arrays: all bids first, then all asks.
  std::memcpy(body + head, q.bid, side);
  std::memcpy(body + head + side, q.ask, side);
  AppendSubRecord(out, kind, body, head + 2 * side);
}

void AppendIndexRecord(std::vector<uint8_t> &out, int16_t marketCode, const char *code, uint32_t hhmmss,
                       const StkQuoteRecord &q) {
  RtIndexQuote r{};
  r.marketCode = marketCode;
  r.time = hhmmss;
  r.high = q.high;
  r.low = q.low;
  r.last = q.last;
  r.volume = q.volume;
  r.amount = q.amount;
  r.counter1 = q.counter1;
  r.counter2 = q.counter2;
  r.counter3 = q.counter3;
  CopyCode(r.code, code);
  AppendSubRecord(out, kRecIndexQuote, &r, sizeof r);
}

void AppendStaticRecord(std::vector<uint8_t> &out, int16_t marketCode, const char *code, const StkQuoteRecord &q) {
  RtStaticPart r{};
  r.marketCode = marketCode;
  r.preClose = q.preClose;
  r.preSettle = q.preSettle;
  r.preOpenInt = q.preOpenInt;
  r.open = q.open;
  r.staticReserved = q.staticReserved;
  r.settle = q.settle;
  r.limitUp = q.limitUp;
  r.limitDown = q.limitDown;
  CopyCode(r.code, code);
  r.avgVolume = q.avgVolume;
  AppendSubRecord(out, kRecStaticPart, &r, sizeof r);
}

void AppendFullRecords(std::vector<uint8_t> &out, RealtimeProcess &process, const RtInstrument &r) {
  const int16_t market = static_cast<int16_t>(r.marketCode);
  AppendStaticRecord(out, market, r.code, r.quote);
  // An index sends kind 10, and every other instrument sends kind 3 with all ten levels, whatever
  // its push kind.
  if (r.isIndex) {
    AppendIndexRecord(out, market, r.code, r.time, r.quote);
  } else {
    AppendQuoteRecord(out, kRecQuote10, market, r.code, r.time, r.quote);
  }
  // Called for every instrument. It adds nothing when the process returns no option items.
  AppendOptionFieldsRecord(out, process, r);
}

void AppendChangeRecord(std::vector<uint8_t> &out, const RtInstrument &r) {
  const int16_t market = static_cast<int16_t>(r.marketCode);
  if (r.isIndex) {
    AppendIndexRecord(out, market, r.code, r.time, r.quote);
  } else {
    // The instrument's push kind decides how many levels a change carries.
    AppendQuoteRecord(out, r.pushKind, market, r.code, r.time, r.quote);
  }
}

void AppendOptionFieldsRecord(std::vector<uint8_t> &out, RealtimeProcess &process, const RtInstrument &r) {
  const std::vector<RtOptionItem> items = process.OptionFields(r);
  if (items.empty()) return;
  std::vector<uint8_t> body(sizeof(RtOptionHead) + items.size() * sizeof(RtOptionItem));
  RtOptionHead head{};
  head.marketCode = static_cast<int16_t>(r.marketCode);
  // The code is copied as a whole kCodeSize field, not cut and NUL-ended as CopyCode does.
  std::memcpy(head.code, r.code, kCodeSize);
  std::memcpy(body.data(), &head, sizeof head);
  std::memcpy(body.data() + sizeof head, items.data(), items.size() * sizeof(RtOptionItem));
  AppendSubRecord(out, kRecOptionFields, body.data(), body.size());
}

}  // namespace quotesim

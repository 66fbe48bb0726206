// The sub-records of the real-time pushes: splitting a body and merging each
// kind into the market stores, with the change mask and the quote notice.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "core/latency/Datalog.h"
#include "core/latency/TimeRecorder.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteNotice.h"
#include "market/store/STKPTR.h"
#include "net/info/RequestOps.h"
#include "net/realtime/QuoteNoticeRing.h"
#include "net/realtime/RealDataClnt.h"
#include "net/realtime/RealtimeHooks.h"
#include "net/realtime/RealtimeRecords.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"

namespace {

constexpr int kMaxLevels = 10;

// Volumes compare by their integer parts (no conversion of a value that may
// not fit an integer).
bool IntegerPartsDiffer(double a, double b) { return std::trunc(a) != std::trunc(b); }
bool IntegerPartNonZero(double v) { return std::trunc(v) != 0; }

// A code field of the wire as a C string: at most its 21 bytes, even when
// the server left no NUL in it.
void CodeText(const char (&field)[kCodeSize], char (&out)[kCodeSize + 1]) {
  std::memcpy(out, field, kCodeSize);
  out[kCodeSize] = '\0';
}

// A time of day the market clock can take: hours 0-47 (the night-hours form
// included), minutes and seconds 0-59.
bool WellFormedTime(uint32_t hhmmss) {
  return hhmmss / 10000 <= 47 && hhmmss % 10000 / 100 <= 59 && hhmmss % 100 <= 59;
}

bool WellFormedDate(const DateTimeRecord &t) {
  return t.year >= 1 && t.year <= 4095 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31;
}

// The newest trade into slot 0 of each array; slot 4 drops out.
void ShiftRecentTrades(RecentTradesRecord &r, int32_t price, int32_t bid, int32_t ask) {
  std::memmove(&r.prices[1], &r.prices[0], sizeof(int32_t) * 4);
  std::memmove(&r.bids[1], &r.bids[0], sizeof(int32_t) * 4);
  std::memmove(&r.asks[1], &r.asks[0], sizeof(int32_t) * 4);
  r.prices[0] = price;
  r.bids[0] = bid;
  r.asks[0] = ask;
}

// Writes second, minute and hour of the market time into bits 0-17 of the
// quote's time, keeping its other bits.
void StampQuoteTime(StkQuoteRecord &q, const DateTimeRecord &t) {
  const uint32_t clock = (static_cast<uint32_t>(t.second) & 0x3Fu) |
                         (static_cast<uint32_t>(t.minute) & 0x3Fu) << 6 |
                         (static_cast<uint32_t>(t.hour) & 0x3Fu) << 12;
  q.time = PackedSecondStamp((q.time.value & ~0x3FFFFu) | clock);
}

// The market clock follows a quote's time only when it is one.
void AdvanceClock(TMarketData &store, uint32_t hhmmss) {
  if (hhmmss == 0 || WellFormedTime(hhmmss)) store.AdvanceMarketTime(hhmmss);
}

// The store and quote of an instrument named by market index and code; null
// when the market has no quote arrays or the code is unknown.
struct Target {
  TMarketData *store = nullptr;
  StkNameRecord *record = nullptr;
  StkQuoteRecord *quote = nullptr;
  RecentTradesRecord *trades = nullptr;
};

Target FindTarget(uint8_t marketIndex, const char *code) {
  Target t;
  if (marketIndex == kNoMarket || marketIndex >= GetMarketCount()) return t;
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->quotes == nullptr || store->recentTrades == nullptr) return t;
  StkNameRecord *record = FindInstrumentByCode(code, marketIndex);
  if (record == nullptr) return t;
  const uint32_t index = static_cast<uint32_t>(record - store->names);
  if (index >= store->instrumentCount) return t;
  t.store = store;
  t.record = record;
  t.quote = &store->quotes[index];
  t.trades = &store->recentTrades[index];
  return t;
}

void StampReceived() { TimeRecorder::Instance().Stamp(kQuoteLatencyKey, true, kStageReceived); }

}  // namespace

int32_t ClassifyTrade(int32_t price, int32_t oldAsk, int32_t oldBid, int32_t recordAsk, int32_t recordBid) {
  const bool useOld = oldAsk != 0 || oldBid != 0;
  const int32_t ask = useOld ? oldAsk : recordAsk;
  const int32_t bid = useOld ? oldBid : recordBid;
  if (ask != 0 && price >= ask) return kChangeBuyTrade;
  if (bid != 0 && price <= bid) return kChangeSellTrade;
  if (ask == 0 && price != 0) return kChangeSellTrade;
  if (bid == 0 && price != 0) return kChangeBuyTrade;
  if (ask != 0 && bid != 0) {
    const int64_t mid = (static_cast<int64_t>(ask) + bid) / 2;
    return mid < price ? kChangeBuyTrade : kChangeSellTrade;
  }
  return 0;
}

struct TRealDataClnt::QuoteUpdate {
  int16_t marketCode;
  uint32_t time;
  int32_t high;
  int32_t low;
  int32_t last;
  bool hasSettle;
  int32_t settle;
  double volume;
  uint32_t openInt;
  double amount;
  float curVolume;
  char code[kCodeSize + 1];
  int32_t avgPrice;
  int levels;
  QuoteLevel bids[kMaxLevels];
  QuoteLevel asks[kMaxLevels];
};

void TRealDataClnt::SplitRecords(const uint8_t *body, int length) {
  const uint32_t resets = resetCount;
  int at = 0;
  while (length - at >= kSubRecordWordSize) {
    uint16_t word;
    std::memcpy(&word, body + at, sizeof word);
    const int size = SubRecordLength(word);
    const uint8_t *record = body + at + kSubRecordWordSize;
    // A length that runs past the body ends the body: nothing past it is
    // read.
    if (size > length - at - kSubRecordWordSize) return;
    switch (SubRecordKind(word)) {
      case kRecQuote1:
        MergeQuote(record, size, 1);
        break;
      case kRecQuote5:
        MergeQuote(record, size, 5);
        break;
      case kRecQuote10:
        MergeQuote(record, size, 10);
        break;
      case kRecQuote3:
        MergeQuote(record, size, 3);
        break;
      case kRecSettleQuote1:
        MergeQuoteWithSettle(record, size, 1);
        break;
      case kRecSettleQuote5:
        MergeQuoteWithSettle(record, size, 5);
        break;
      case kRecIndexQuote:
        MergeIndexQuote(record, size);
        break;
      case kRecStaticPart:
        MergeStaticPart(record, size);
        break;
      case kRecOptionFields:
        MergeOptionFields(record, size);
        break;
      case kRecNewMessages:
        RequestRealTimeMsgs(false);
        break;
      case kRecMarketTime:
        OnMarketTime(record, size);
        break;
      case kRecMarketState:
        OnMarketState(record, size);
        break;
      case kRecServerCommand:
        OnServerCommand(record, size);
        break;
      default:
        break;
    }
    at += kSubRecordWordSize + size;
    // A receiver of a notice closed the connection: the rest of the body
    // belongs to it no more.
    if (resetCount != resets) return;
  }
}

// Decodes a quote of kinds 1-6 (Head: with or without the settlement) into
// `u`; false when the body is shorter than the kind's layout.
template <typename Head, typename Update>
bool DecodeQuote(const uint8_t *body, int length, int levels, Update &u) {
  if (levels < 1 || levels > kMaxLevels) return false;
  const int size = static_cast<int>(sizeof(Head)) + 2 * levels * static_cast<int>(sizeof(QuoteLevel));
  if (length < size) return false;
  Head head;
  std::memcpy(&head, body, sizeof head);
  u.marketCode = head.marketCode;
  u.time = head.time;
  u.high = head.high;
  u.low = head.low;
  u.last = head.last;
  if constexpr (requires { head.settle; }) {
    u.hasSettle = true;
    u.settle = head.settle;
  } else {
    u.hasSettle = false;
  }
  u.volume = head.volume;
  u.openInt = head.openInt;
  u.amount = head.amount;
  u.curVolume = head.curVolume;
  CodeText(head.code, u.code);
  u.avgPrice = head.avgPrice;
  u.levels = levels;
  std::memcpy(u.bids, body + sizeof head, sizeof(QuoteLevel) * static_cast<size_t>(levels));
  std::memcpy(u.asks, body + sizeof head + sizeof(QuoteLevel) * static_cast<size_t>(levels),
              sizeof(QuoteLevel) * static_cast<size_t>(levels));
  return true;
}

void TRealDataClnt::MergeQuote(const uint8_t *body, int length, int levels) {
  QuoteUpdate u{};
  if (DecodeQuote<RtQuoteHead>(body, length, levels, u)) MergeQuoteUpdate(u);
}

void TRealDataClnt::MergeQuoteWithSettle(const uint8_t *body, int length, int levels) {
  QuoteUpdate u{};
  if (DecodeQuote<RtSettleQuoteHead>(body, length, levels, u)) MergeQuoteUpdate(u);
}

void TRealDataClnt::MergeQuoteUpdate(const QuoteUpdate &u) {
  StampReceived();
  const uint8_t marketIndex = FindMarketIndex(u.marketCode);
  const Target target = FindTarget(marketIndex, u.code);
  if (target.record == nullptr) return;
  TimeRecorder::Instance().SetItem(kQuoteLatencyKey, target.record->code, sizeof target.record->code);
  TMarketData &store = *target.store;
  StkQuoteRecord &q = *target.quote;

  if (traceCode[0] != '\0' && std::strncmp(traceCode, u.code, kCodeSize) == 0) {
    TraceQuote(u.last, u.volume);
  }
  if (GetMarketCode(marketIndex) == testMarket && std::strncmp(testCode, u.code, kCodeSize) == 0 &&
      LatencyLogging()) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    const DataLogUnit unit = MakeDataLogUnit(local, u.bids[0].price, static_cast<int32_t>(u.bids[0].volume),
                                             u.asks[0].price, u.asks[0].volume);
    if (u.hasSettle) {
      AddLatencyLog(unit);
    } else {
      AppendLatencyLine(unit);
    }
  }

  // The mask compares the record with the quote before anything is written.
  int32_t mask = 0;
  const int32_t oldLast = q.last;
  const double oldVolume = q.volume;
  const float oldCurVolume = q.curVolume;
  const int32_t oldBid = q.bid[0].price;
  const int32_t oldAsk = q.ask[0].price;
  if (IntegerPartsDiffer(u.curVolume, oldCurVolume) && IntegerPartNonZero(oldCurVolume)) {
    mask |= kChangeCurVolume;
  }
  if (u.last != oldLast) mask |= kChangeLast;
  if (IntegerPartsDiffer(u.volume, oldVolume) && IntegerPartNonZero(oldVolume)) mask |= kChangeVolume;
  if (u.hasSettle && u.settle != q.settle) mask |= kChangeSettle;
  const uint8_t kind = target.record->kindIndex;
  if (!TMarketData::IsIndexKind(marketIndex, kind)) {
    if (u.bids[0].price != q.bid[0].price) mask |= kChangeBid1Price;
    if (u.asks[0].price != q.ask[0].price) mask |= kChangeAsk1Price;
    if (u.bids[0].volume != q.bid[0].volume && q.bid[0].volume != 0) mask |= kChangeBid1Volume;
    if (u.asks[0].volume != q.ask[0].volume && q.ask[0].volume != 0) mask |= kChangeAsk1Volume;
    for (int i = 1; i < u.levels; ++i) {
      if (u.bids[i].price != q.bid[i].price) mask |= kChangeBidPrices;
      if (u.asks[i].price != q.ask[i].price) mask |= kChangeAskPrices;
      if (u.bids[i].volume != q.bid[i].volume && q.bid[i].volume != 0) mask |= kChangeBidVolumes;
      if (u.asks[i].volume != q.ask[i].volume && q.ask[i].volume != 0) mask |= kChangeAskVolumes;
    }
  }

  if (u.volume > oldVolume || ((mask & kChangeLast) != 0 && TMarketData::IsNoVolumeKind(marketIndex, kind))) {
    ShiftRecentTrades(*target.trades, oldLast, oldBid != 0 ? oldBid : oldLast, oldAsk != 0 ? oldAsk : oldLast);
    mask |= kChangeNewTrade;
    mask |= ClassifyTrade(u.last, oldAsk, oldBid, u.asks[0].price, u.bids[0].price);
  }

  for (int i = 0; i < u.levels; ++i) {
    q.bid[i] = u.bids[i];
    q.ask[i] = u.asks[i];
  }

  if (u.high != q.high || u.low != q.low || u.last != q.last || mask != 0) {
    AdvanceClock(store, u.time);
    StampQuoteTime(q, store.marketTime);
  }

  q.high = u.high;
  q.low = u.low;
  q.last = u.last;
  if (u.hasSettle) q.settle = u.settle;
  q.volume = u.volume;
  q.openInt = u.openInt;
  q.amount = u.amount;
  q.curVolume = u.curVolume;
  q.avgPrice = u.avgPrice;

  SendQuoteNotice(mainWindow, STKPTR(target.record), mask, kDataQuote);
}

void TRealDataClnt::MergeIndexQuote(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtIndexQuote))) return;
  RtIndexQuote r;
  std::memcpy(&r, body, sizeof r);
  char code[kCodeSize + 1];
  CodeText(r.code, code);

  StampReceived();
  const uint8_t marketIndex = FindMarketIndex(r.marketCode);
  const Target target = FindTarget(marketIndex, code);
  if (target.record == nullptr) return;
  TimeRecorder::Instance().SetItem(kQuoteLatencyKey, target.record->code, sizeof target.record->code);
  TMarketData &store = *target.store;
  StkQuoteRecord &q = *target.quote;

  if (r.high != q.high || r.low != q.low || r.last != q.last) {
    AdvanceClock(store, r.time);
    StampQuoteTime(q, store.marketTime);
  }

  int32_t mask = 0;
  const int32_t oldLast = q.last;
  const double oldVolume = q.volume;
  if (r.last != oldLast) mask |= kChangeLast;
  if (IntegerPartsDiffer(r.volume, oldVolume) && IntegerPartNonZero(oldVolume)) mask |= kChangeVolume;
  const uint8_t kind = target.record->kindIndex;
  if (r.volume > oldVolume || ((mask & kChangeLast) != 0 && TMarketData::IsNoVolumeKind(marketIndex, kind))) {
    const int32_t oldBid = q.bid[0].price;
    const int32_t oldAsk = q.ask[0].price;
    ShiftRecentTrades(*target.trades, oldLast, oldBid != 0 ? oldBid : oldLast, oldAsk != 0 ? oldAsk : oldLast);
    mask |= kChangeNewTrade;
  }

  // The volume of the latest trade is what the cumulative volume grew by.
  double diff = r.volume - oldVolume;
  if (diff < -0.000001 || oldVolume == 0) diff = 0;
  const float oldCurVolume = q.curVolume;
  if ((mask & kChangeNewTrade) != 0 && IntegerPartsDiffer(diff, oldCurVolume) &&
      IntegerPartNonZero(oldCurVolume)) {
    mask |= kChangeCurVolume;
  }

  q.high = r.high;
  q.low = r.low;
  q.last = r.last;
  q.volume = r.volume;
  if ((mask & kChangeNewTrade) != 0 && static_cast<float>(diff) != oldCurVolume) {
    q.curVolume = static_cast<float>(diff);
  }
  q.amount = r.amount;
  q.counter1 = r.counter1;
  q.counter2 = r.counter2;
  q.counter3 = r.counter3;

  SendQuoteNotice(mainWindow, STKPTR(target.record), mask, kDataQuote);
}

void TRealDataClnt::MergeStaticPart(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtStaticPart))) return;
  RtStaticPart r;
  std::memcpy(&r, body, sizeof r);
  char code[kCodeSize + 1];
  CodeText(r.code, code);

  StampReceived();
  const TMarketData *market = FindMarketByCode(r.marketCode);
  if (market == nullptr) return;
  const Target target = FindTarget(market->marketIndex, code);
  if (target.record == nullptr) return;
  TimeRecorder::Instance().SetItem(kQuoteLatencyKey, target.record->code, sizeof target.record->code);
  StkQuoteRecord &q = *target.quote;

  static_assert(offsetof(StkQuoteRecord, limitDown) + sizeof(int32_t) == sizeof r.quoteHead);
  std::memcpy(static_cast<void *>(&q), r.quoteHead, sizeof r.quoteHead);
  if (q.preSettle == 0) q.preSettle = q.preClose;
  q.avgVolume = r.avgVolume;

  SendQuoteNotice(mainWindow, STKPTR(target.record), kChangeSettle, kDataStaticPart);
}

void TRealDataClnt::MergeOptionFields(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtOptionHead))) return;
  RtOptionHead head;
  std::memcpy(&head, body, sizeof head);
  char code[kCodeSize + 1];
  CodeText(head.code, code);
  const TMarketData *market = FindMarketByCode(head.marketCode);
  if (market == nullptr) return;
  const Target target = FindTarget(market->marketIndex, code);
  if (target.record == nullptr) return;

  const STKPTR option(target.record);
  const RealtimeHooks &hooks = GetRealtimeHooks();
  const int items = (length - static_cast<int>(sizeof head)) / static_cast<int>(sizeof(RtOptionItem));
  for (int i = 0; i < items; ++i) {
    RtOptionItem item;
    std::memcpy(&item, body + sizeof head + sizeof item * static_cast<size_t>(i), sizeof item);
    if (IsKnownOptionField(item.id) && hooks.applyOptionField) {
      hooks.applyOptionField(option, item.id, item.value);
    }
  }
  SendQuoteNotice(mainWindow, option, kChangeOptionFields, kDataQuote);
}

void TRealDataClnt::OnMarketTime(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtMarketTime))) return;
  RtMarketTime r;
  std::memcpy(&r, body, sizeof r);
  const uint8_t marketIndex = FindMarketIndex(r.marketCode);
  if (marketIndex == kNoMarket || GetMarketData(marketIndex) == nullptr) return;
  ApplyMarketTime(marketIndex, r.date, r.time);
}

void TRealDataClnt::ApplyMarketTime(uint8_t marketIndex, uint32_t date, uint32_t time) {
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr) return;
  DateTimeRecord t;
  t.FromNumbers(date, time);
  // The server's clock must be a date and a time the calendars can take.
  if (!WellFormedDate(t) || !WellFormedTime(time)) return;

  if (!t.SameDate(store->marketTime)) {
    // A new day: the market's tables are due again.
    store->nameTableChanged = 1;
    const uint8_t old = store->marketState;
    store->marketState = kMarketTrading;
    if (mainWindow != nullptr) {
      PostMessageA(mainWindow, kMsgDataEvent, kDataMarketState, MarketStateParam(marketIndex, old, kMarketTrading));
    }
  }
  if (t.Equal(store->marketTime)) return;

  store->SetMarketTime(t);
  store->ComputeTradeDate();
  const PackedMinuteStamp utc =
      CReferMgr::Instance()->MarketToUtcStamp(marketIndex, t.FoldNightHours(store->GetFridayValue()).ToMinuteStamp());
  DateTimeRecord normal;
  normal.FromMinuteStamp(utc);
  CurrentStamp = normal.ToMinuteStamp();
  if (mainWindow != nullptr) {
    PostMessageA(mainWindow, kMsgDataEvent, kDataServerTime,
                 static_cast<LPARAM>(CurrentStamp.Hour() * 60 + CurrentStamp.Minute()));
  }
}

void TRealDataClnt::OnMarketState(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtMarketState))) return;
  RtMarketState r;
  std::memcpy(&r, body, sizeof r);
  const uint8_t marketIndex = FindMarketIndex(r.marketCode);
  TMarketData *store = marketIndex != kNoMarket ? GetMarketData(marketIndex) : nullptr;
  if (store == nullptr) return;
  if (r.state != store->marketState) {
    const uint8_t old = store->marketState;
    store->marketState = r.state;
    if (mainWindow != nullptr) {
      PostMessageA(mainWindow, kMsgDataEvent, kDataMarketState, MarketStateParam(marketIndex, old, r.state));
    }
  }
  if (r.state == kMarketTrading) ApplyMarketTime(marketIndex, r.date, r.time);
}

void TRealDataClnt::OnServerCommand(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtServerCommand))) return;
  RtServerCommand r;
  std::memcpy(&r, body, sizeof r);
  if (r.command == kServerCommandRestart && mainWindow != nullptr) {
    PostMessageA(mainWindow, kMsgDataEvent, kDataRestart, 0);
  }
}

void TRealDataClnt::TraceQuote(int32_t last, double volume) const {
  // The code becomes part of a file name: only a plain name is used.
  if (!IsSafePathComponent(traceCode)) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  char path[64];
  std::snprintf(path, sizeof path, ".\\%s-%04u%02u%02u.txt", traceCode, static_cast<unsigned>(t.wYear),
                static_cast<unsigned>(t.wMonth), static_cast<unsigned>(t.wDay));
  char line[512];
  const int n = std::snprintf(line, sizeof line, "<%02u:%02u:%02u:%03u> %i %.0f %u\r\n",
                              static_cast<unsigned>(t.wHour), static_cast<unsigned>(t.wMinute),
                              static_cast<unsigned>(t.wSecond), static_cast<unsigned>(t.wMilliseconds), last,
                              volume, static_cast<unsigned>(GetTickCount()));
  if (n <= 0 || n >= static_cast<int>(sizeof line)) return;
  const int32_t file = FileOpen(path, "ab", 0);
  if (file < 0) return;
  FileWrite(file, line, 1, static_cast<size_t>(n));
  FileClose(file);
}

// The sub-records of the real-time pushes: splitting a body, decoding each
// kind and merging it into the market stores by the market model's rule,
// and the quote notice of the change mask.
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
#include "market/store/QuoteMerge.h"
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

// Checks ranges only: the day may go up to 31 in any month.
bool WellFormedDate(const DateTimeRecord &t) {
  return t.year >= 1 && t.year <= 4095 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31;
}

// Marks the receive stage of the latency record; callers stamp before the lookup, so a quote for
// an unknown instrument is stamped too.
void StampReceived() { TimeRecorder::StampQuote(true, kStageReceived); }

}  // namespace

// The store and instrument named by market index and a record's code field
// (21 bytes, NUL-terminated when shorter); null when the market has no
// quote arrays or the code is unknown.
struct TRealDataClnt::Target {
  TMarketData *store = nullptr;
  StkNameRecord *record = nullptr;
  // The record's offset in store->names, always below the store's instrumentCount.
  uint32_t index = 0;
};

// The store must have both quote and recent-trade arrays before any lookup happens. The index is
// taken by pointer difference from the store's names; a record at or past instrumentCount, or
// before names (the unsigned difference wraps to a large value), yields an empty Target, so the
// merges never index past the store's arrays.
TRealDataClnt::Target TRealDataClnt::FindTarget(uint8_t marketIndex, const char *codeField) {
  Target t;
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->quotes == nullptr || store->recentTrades == nullptr) return t;
  StkNameRecord *record = codeIndex_.FindField(marketIndex, codeField);
  if (record == nullptr) return t;
  const uint32_t index = static_cast<uint32_t>(record - store->names);
  if (index >= store->instrumentCount) return t;
  t.store = store;
  t.record = record;
  t.index = index;
  return t;
}

void TRealDataClnt::SplitRecords(const uint8_t *body, int length) {
  // Taken before the loop so that a reset caused by a notice sent during one sub-record can be
  // detected after it.
  const uint32_t resets = resetCount;
  int at = 0;
  // Each sub-record is a 16-bit word holding its kind and length, followed by that many bytes;
  // fewer than a word's bytes left ends the body.
  while (length - at >= kSubRecordWordSize) {
    uint16_t word;
    // Copied out because the word may sit at any alignment in the body.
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
        // This kind's body is not read; it only triggers a request for the new messages.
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
        // Unknown kinds are skipped by their length, so later sub-records are still read.
        break;
    }
    // Moves past the word and the body, whether or not the handler used all of the body.
    at += kSubRecordWordSize + size;
    // A receiver of a notice closed the connection: the rest of the body
    // belongs to it no more.
    if (resetCount != resets) return;
  }
}

// The bid levels and then the ask levels of a pushed quote.
template <int Levels>
void CopyLevels(const uint8_t *from, QuoteUpdate &u) {
  // On the wire, all bid levels come first and then all ask levels, each Levels entries long.
  std::memcpy(u.bids, from, sizeof(QuoteLevel) * Levels);
  std::memcpy(u.asks, from + sizeof(QuoteLevel) * Levels, sizeof(QuoteLevel) * Levels);
}

// Decodes a quote of kinds 1-6 (Head: with or without the settlement) into
// `p`, every field the merge reads and the record's levels; false when the
// body is shorter than the kind's layout.
template <typename Head, typename Pushed>
bool DecodeQuote(const uint8_t *body, int length, int levels, Pushed &p) {
  // Rejects level counts the update's arrays cannot hold before any size is computed.
  if (levels < 1 || levels > kMaxQuoteLevels) return false;
  // For example, 5 levels need sizeof(Head) plus 10 QuoteLevel entries, 5 bids and 5 asks.
  const int size = static_cast<int>(sizeof(Head)) + 2 * levels * static_cast<int>(sizeof(QuoteLevel));
  if (length < size) return false;
  Head head;
  std::memcpy(&head, body, sizeof head);
  p.marketCode = head.marketCode;
  // The whole fixed field is copied as it is; it carries a NUL only when the code is shorter than
  // the field.
  std::memcpy(p.code, head.code, sizeof p.code);
  QuoteUpdate &u = p.update;
  u.time = head.time;
  u.high = head.high;
  u.low = head.low;
  u.last = head.last;
  // Chosen at compile time: only the settlement head has a settle member, and hasSettle tells the
  // merge and the latency log which kind arrived.
  if constexpr (requires { head.settle; }) {
    u.hasSettle = true;
    u.settle = head.settle;
  } else {
    u.hasSettle = false;
    u.settle = 0;
  }
  u.volume = head.volume;
  u.openInt = head.openInt;
  u.amount = head.amount;
  u.curVolume = head.curVolume;
  u.avgPrice = head.avgPrice;
  // Levels above this count keep whatever an earlier record left in pushed_; the merge reads only
  // u.levels of them.
  u.levels = levels;
  // The pushed depths by their fixed sizes: short copies of a known size
  // are plain moves.
  const uint8_t *levelBytes = body + sizeof head;
  switch (levels) {
    case 1:
      CopyLevels<1>(levelBytes, u);
      break;
    case 3:
      CopyLevels<3>(levelBytes, u);
      break;
    case 5:
      CopyLevels<5>(levelBytes, u);
      break;
    case 10:
      CopyLevels<10>(levelBytes, u);
      break;
    // Level counts without a fixed-size case, such as 2 or 4, are copied with a size computed at
    // run time.
    default:
      std::memcpy(u.bids, levelBytes, sizeof(QuoteLevel) * static_cast<size_t>(levels));
      std::memcpy(u.asks, levelBytes + sizeof(QuoteLevel) * static_cast<size_t>(levels),
                  sizeof(QuoteLevel) * static_cast<size_t>(levels));
      break;
  }
  return true;
}

void TRealDataClnt::MergeQuote(const uint8_t *body, int length, int levels) {
  if (DecodeQuote<RtQuoteHead>(body, length, levels, pushed_)) MergePushedQuote(pushed_);
}

void TRealDataClnt::MergeQuoteWithSettle(const uint8_t *body, int length, int levels) {
  if (DecodeQuote<RtSettleQuoteHead>(body, length, levels, pushed_)) MergePushedQuote(pushed_);
}

// Stamps, finds the target, traces and logs latency when asked to, then merges and sends the
// notice with the merge's change mask.
void TRealDataClnt::MergePushedQuote(const PushedQuote &p) {
  StampReceived();
  const QuoteUpdate &u = p.update;
  const uint8_t marketIndex = FindMarketIndex(p.marketCode);
  const Target target = FindTarget(marketIndex, p.code);
  if (target.record == nullptr) return;
  TimeRecorder::SetQuoteItem(target.record->code, sizeof target.record->code);

  // Compared with the raw wire field, so the trace matches the code exactly, case included.
  if (traceCode[0] != '\0' && std::strncmp(traceCode, p.code, kCodeSize) == 0) {
    TraceQuote(u.last, u.volume);
  }
  // The market was found by the record's market code: that is its code.
  if (p.marketCode == testMarket && std::strncmp(testCode, p.code, kCodeSize) == 0 &&
      LatencyLogging()) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    const DataLogUnit unit = MakeDataLogUnit(local, u.bids[0].price, static_cast<int32_t>(u.bids[0].volume),
                                             u.asks[0].price, u.asks[0].volume);
    // Settlement quotes go to the latency log and the others are appended as a line.
    if (u.hasSettle) {
      AddLatencyLog(unit);
    } else {
      AppendLatencyLine(unit);
    }
  }

  const int32_t mask = ::MergeQuote(*target.store, target.index, u);
  SendQuoteNotice(mainWindow, STKPTR(target.record), mask, kDataQuote);
}

void TRealDataClnt::MergeIndexQuote(const uint8_t *body, int length) {
  // An index quote goes through the same lookup as the other quotes but through its own merge.
  if (length < static_cast<int>(sizeof(RtIndexQuote))) return;
  RtIndexQuote r;
  std::memcpy(&r, body, sizeof r);

  StampReceived();
  const uint8_t marketIndex = FindMarketIndex(r.marketCode);
  const Target target = FindTarget(marketIndex, r.code);
  if (target.record == nullptr) return;
  TimeRecorder::SetQuoteItem(target.record->code, sizeof target.record->code);

  IndexQuoteUpdate u;
  u.time = r.time;
  u.high = r.high;
  u.low = r.low;
  u.last = r.last;
  u.volume = r.volume;
  u.amount = r.amount;
  u.counter1 = r.counter1;
  u.counter2 = r.counter2;
  u.counter3 = r.counter3;
  const int32_t mask = ::MergeIndexQuote(*target.store, target.index, u);
  SendQuoteNotice(mainWindow, STKPTR(target.record), mask, kDataQuote);
}

void TRealDataClnt::MergeStaticPart(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtStaticPart))) return;
  RtStaticPart r;
  std::memcpy(&r, body, sizeof r);

  StampReceived();
  // The market is looked up by its code record, and its store's own marketIndex is what FindTarget
  // gets.
  const TMarketData *market = FindMarketByCode(r.marketCode);
  if (market == nullptr) return;
  const Target target = FindTarget(market->marketIndex, r.code);
  if (target.record == nullptr) return;
  TimeRecorder::SetQuoteItem(target.record->code, sizeof target.record->code);

  StaticQuoteUpdate u;
  u.preClose = r.preClose;
  u.preSettle = r.preSettle;
  u.preOpenInt = r.preOpenInt;
  u.open = r.open;
  u.staticReserved = r.staticReserved;
  u.settle = r.settle;
  u.limitUp = r.limitUp;
  u.limitDown = r.limitDown;
  u.avgVolume = r.avgVolume;
  const int32_t mask = MergeStaticQuote(*target.store, target.index, u);
  // Sent as a static-part notice, not a quote notice, so its handlers can tell the kinds apart.
  SendQuoteNotice(mainWindow, STKPTR(target.record), mask, kDataStaticPart);
}

void TRealDataClnt::MergeOptionFields(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtOptionHead))) return;
  RtOptionHead head;
  std::memcpy(&head, body, sizeof head);
  const TMarketData *market = FindMarketByCode(head.marketCode);
  if (market == nullptr) return;
  const Target target = FindTarget(market->marketIndex, head.code);
  if (target.record == nullptr) return;

  const STKPTR option(target.record);
  RealtimeOptionSink *sink = GetRealtimeOptionSink();
  // Bytes after the last whole item are ignored: head plus 2.5 items' worth gives 2 items.
  const int items = (length - static_cast<int>(sizeof head)) / static_cast<int>(sizeof(RtOptionItem));
  for (int i = 0; i < items; ++i) {
    RtOptionItem item;
    std::memcpy(&item, body + sizeof head + sizeof item * static_cast<size_t>(i), sizeof item);
    // Unknown field ids are skipped; without a sink, no field is applied.
    if (IsKnownOptionField(item.id) && sink != nullptr) sink->ApplyOptionField(option, item.id, item.value);
  }
  // The notice is sent with the fixed option mask even when no field was applied.
  SendQuoteNotice(mainWindow, option, kChangeOptionFields, kDataQuote);
}

void TRealDataClnt::OnMarketTime(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtMarketTime))) return;
  RtMarketTime r;
  std::memcpy(&r, body, sizeof r);
  const uint8_t marketIndex = FindMarketIndex(r.marketCode);
  // An unknown market, or a market without a store, leaves every clock untouched.
  if (marketIndex == kNoMarket || GetMarketData(marketIndex) == nullptr) return;
  ApplyMarketTime(marketIndex, r.date, r.time);
}

void TRealDataClnt::ApplyMarketTime(uint8_t marketIndex, uint32_t date, uint32_t time) {
  TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr) return;
  DateTimeRecord t;
  t.FromNumbers(date, time);
  // The server's clock must be a date and a time the calendars can take.
  if (!WellFormedDate(t) || !IsClockTimeOfDay(time)) return;

  // On a new date, the name table is flagged, the trade day is marked changed, and the state is
  // forced to trading, with the old state in the posted message.
  if (!t.SameDate(store->marketTime)) {
    // A new day: the market's tables are due again.
    store->nameTableChanged = 1;
    store->TradeDayChanged = true;
    const uint8_t old = store->marketState;
    store->marketState = kMarketTrading;
    if (mainWindow != nullptr) {
      PostMessageA(mainWindow, kMsgDataEvent, kDataMarketState, MarketStateParam(marketIndex, old, kMarketTrading));
    }
  }
  // An unchanged time needs no new trade date and no server-time message.
  if (t.Equal(store->marketTime)) return;

  store->SetMarketTime(t);
  store->ComputeTradeDate();
  // Night hours are folded with the store's Friday value and then turned into a UTC minute stamp
  // through CReferMgr; the result is normalised through a DateTimeRecord and kept in CurrentStamp.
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
  // A state message is posted only on an actual change, with both the old and the new state.
  if (r.state != store->marketState) {
    const uint8_t old = store->marketState;
    store->marketState = r.state;
    if (mainWindow != nullptr) {
      PostMessageA(mainWindow, kMsgDataEvent, kDataMarketState, MarketStateParam(marketIndex, old, r.state));
    }
  }
  // Only a trading state carries a clock that is applied, and it may start a new day as above.
  if (r.state == kMarketTrading) ApplyMarketTime(marketIndex, r.date, r.time);
}

void TRealDataClnt::OnServerCommand(const uint8_t *body, int length) {
  if (length < static_cast<int>(sizeof(RtServerCommand))) return;
  RtServerCommand r;
  std::memcpy(&r, body, sizeof r);
  // The restart is only posted to the main window; other commands are ignored.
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
  // One file per code and local day, in the working directory, named from the code and the date
  // written as year, month and day.
  std::snprintf(path, sizeof path, ".\\%s-%04u%02u%02u.txt", traceCode, static_cast<unsigned>(t.wYear),
                static_cast<unsigned>(t.wMonth), static_cast<unsigned>(t.wDay));
  char line[512];
  const int n = std::snprintf(line, sizeof line, "<%02u:%02u:%02u:%03u> %i %.0f %u\r\n",
                              static_cast<unsigned>(t.wHour), static_cast<unsigned>(t.wMinute),
                              static_cast<unsigned>(t.wSecond), static_cast<unsigned>(t.wMilliseconds), last,
                              volume, static_cast<unsigned>(GetTickCount()));
  // A formatting error or a truncated line writes nothing.
  if (n <= 0 || n >= static_cast<int>(sizeof line)) return;
  // The file is opened in append mode and closed for every line, so each update adds one line even
  // across restarts.
  const int32_t file = FileOpen(path, "ab", 0);
  if (file < 0) return;
  FileWrite(file, line, 1, static_cast<size_t>(n));
  FileClose(file);
}

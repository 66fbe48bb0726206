/*
 * Runs the request ring. QueueRequest first moves tail past emptied slots and retires timed-out
 * outstanding requests, then applies the duplicate rules against the queued, outstanding and
 * history regions, and writes, drops or merges the new slot. After that SendQueuedRequests sends
 * as many as the outstanding limit allows. CompleteRequest retires the slot at tail into history
 * with a fresh stamp, which the 1000 ms repeat checks measure from. All positions are uint8_t, so
 * each increment wraps modulo 256 with no masking, and count tells a full ring from an empty one.
 */
#include "net/info/RequestRing.h"

#include <string.h>

#include <cstring>

#include "core/base/Memory.h"
#include "market/store/MarketLookup.h"
#include "market/store/STKPTR.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"

TRequestRing RequestQueue = {};

namespace {

TRequestRing &Ring() { return RequestQueue; }

// The uint8_t difference is the distance modulo 256: sendPos 3 and tail 250 give 9 outstanding
// slots.
uint8_t Outstanding() { return static_cast<uint8_t>(Ring().sendPos - Ring().tail); }
// The same wrapping subtraction gives the history length; AdvanceTail and QueueRequest push
// historyStart ahead before history could reach 256, so historyStart equal to tail means no
// history.
uint8_t HistoryLength() { return static_cast<uint8_t>(Ring().tail - Ring().historyStart); }

// Frees what a slot owns: a ranking's list, a password change's new
// password.
void Release(RequestSlot &slot) {
  // The pointer is nulled after freeing, so a later Release of the same slot, such as in
  // ResetRequestQueue after a send, frees nothing twice.
  if (slot.rankingList != nullptr) {
    MemFree(slot.rankingList);
    slot.rankingList = nullptr;
  }
  // A password slot carries the new password in code; wiping it keeps the password out of the
  // history region once the slot is sent.
  if (slot.kind == kRequestPassword) explicit_bzero(slot.code, sizeof slot.code);
}

bool SameInstrument(const RequestSlot &a, const RequestSlot &b) {
  // strncmp over the whole 24-byte field, so a code that fills the field without a terminator
  // still compares.
  return a.market == b.market && strncmp(a.code, b.code, sizeof a.code) == 0;
}

bool SameInstrument(const RequestSlot &a, const char *code, uint32_t market) {
  // A null code never matches, so the pending queries answer false for it.
  return a.market == market && code != nullptr && strncmp(a.code, code, sizeof a.code) == 0;
}

// Unsigned subtraction stays right across the tick-count wrap: stamp 0xFFFFFF00 and now 0x100 give
// 512 ms.
bool IsRecent(const RequestSlot &slot, DWORD now) { return now - slot.stamp < kRecentRequestMs; }

// The regions searched from their newest slot back: queued to sendPos,
// outstanding to tail, history to historyStart. The first slot for which
// test holds, or null.
enum class Region { kQueued, kOutstanding, kHistory };

// Walks back from end over n slots, newest first; end - i cast to uint8_t wraps below 0, so end 2
// and n 4 visit slots 1, 0, 255 and 254.
template <class Test>
RequestSlot *FindNewest(Region region, Test test) {
  TRequestRing &r = Ring();
  uint8_t end = 0;
  int n = 0;
  switch (region) {
    case Region::kQueued:
      end = r.writePos;
      n = QueuedRequestCount();
      break;
    case Region::kOutstanding:
      end = r.sendPos;
      n = Outstanding();
      break;
    case Region::kHistory:
      end = r.tail;
      n = HistoryLength();
      break;
  }
  for (int i = 1; i <= n; ++i) {
    RequestSlot &slot = r.slots[static_cast<uint8_t>(end - i)];
    if (test(slot)) return &slot;
  }
  return nullptr;
}

// The expected reply type of a request kind; 0 for none.
uint8_t ExpectedReplyType(uint8_t kind) {
  switch (kind) {
    case kRequestCodeTable: return 51;
    case kRequestKLine: return 12;
    case kRequestTrend: return 10;
    case kRequestRecentTicks: return 11;
    case kRequestWeight: return 18;
    case kRequestTicks: return 20;
    case kRequestMessages: return 120;
    case kRequestRanking: return 101;
    case kRequestPassword: return 30;
    case kRequestHistoryTrend: return 31;
    case kRequestNameTable: return 34;
    case kRequestBondsInfo: return 121;
    case kRequestBondValues: return 123;
    default: return 0;
  }
}

// The same kinds that have an expected reply type; QueueRequest refuses every other kind without
// touching the ring.
bool IsAcceptedKind(uint8_t kind) {
  switch (kind) {
    case kRequestCodeTable:
    case kRequestKLine:
    case kRequestTrend:
    case kRequestRecentTicks:
    case kRequestWeight:
    case kRequestTicks:
    case kRequestMessages:
    case kRequestRanking:
    case kRequestPassword:
    case kRequestHistoryTrend:
    case kRequestNameTable:
    case kRequestBondsInfo:
    case kRequestBondValues:
      return true;
    default:
      return false;
  }
}

// One outstanding slot becomes history. The history keeps at most 255
// slots, so that its positions never wrap onto themselves.
void AdvanceTail() {
  // count falls because it counts only live slots. When tail catches historyStart after a full
  // lap, the oldest history entry is pushed out, so history never reaches 256.
  TRequestRing &r = Ring();
  ++r.tail;
  --r.count;
  if (r.tail == r.historyStart) ++r.historyStart;
}

// Moves tail over kind-0 slots among the outstanding ones.
void SkipEmptyAtTail() {
  TRequestRing &r = Ring();
  while (Outstanding() > 0 && r.slots[r.tail].kind == 0) AdvanceTail();
}

// Retires outstanding slots sent 20 s or more ago, oldest first, up to the
// first younger one.
void TimeOutOutstanding(DWORD now) {
  TRequestRing &r = Ring();
  // Stamps are set in send order, so once the slot at tail is younger, all later ones are too. A
  // slot sent at 1000 is retired at 21000, because 20000 >= 20000.
  while (Outstanding() > 0 && now - r.slots[r.tail].stamp >= kRequestTimeoutMs) {
    Release(r.slots[r.tail]);
    AdvanceTail();
  }
}

// kReplaced means the new request already sits in a queued slot's place, so nothing more is
// written.
enum class Verdict { kQueue, kDrop, kReplaced };

// Overwrites a queued slot with the new request.
Verdict Replace(RequestSlot *queued, const RequestSlot &slot) {
  // The queued slot's own list is freed before the new slot, with its own list, takes over its
  // queue position.
  Release(*queued);
  *queued = slot;
  return Verdict::kReplaced;
}

// The duplicate rules: whether the new request is queued, dropped, or took
// the place of a queued one.
Verdict ApplyDuplicateRules(const RequestSlot &slot, DWORD now) {
  // A window that asks again for the same kind usually replaces its own queued request, and an
  // equal request already live is dropped. Example for kind 8: a window with day bars of A queued
  // that now asks for 60-minute bars of A replaces that slot, while asking for day bars again is
  // dropped.
  const uint8_t kind = slot.kind;
  auto sameKind = [&](const RequestSlot &s) { return s.kind == kind; };
  auto match = [&](const RequestSlot &s) { return sameKind(s) && SameInstrument(s, slot); };
  auto sameWindow = [&](const RequestSlot &s) {
    return sameKind(s) && s.replyWindow == slot.replyWindow;
  };

  switch (kind) {
    case kRequestKLine: {
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) {
        if (match(*q) && q->param == slot.param) return Verdict::kDrop;
        return Replace(q, slot);
      }
      auto samePeriod = [&](const RequestSlot &s) { return match(s) && s.param == slot.param; };
      // Another window's queued or outstanding request for the same instrument and period code
      // already asks for the same bar file.
      if (FindNewest(Region::kQueued, samePeriod) || FindNewest(Region::kOutstanding, samePeriod)) {
        return Verdict::kDrop;
      }
      return Verdict::kQueue;
    }
    case kRequestTicks: {
      // Tick requests are equal only when they start from the same number of held records.
      auto sameHeld = [&](const RequestSlot &s) { return match(s) && s.longArg1 == slot.longArg1; };
      if (FindNewest(Region::kQueued, sameHeld)) return Verdict::kDrop;
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) return Replace(q, slot);
      if (FindNewest(Region::kOutstanding, sameHeld)) return Verdict::kDrop;
      auto recent = [&](const RequestSlot &s) { return sameHeld(s) && IsRecent(s, now); };
      // A completed equal request less than 1000 ms old is still too fresh to repeat.
      if (FindNewest(Region::kHistory, recent)) return Verdict::kDrop;
      return Verdict::kQueue;
    }
    case kRequestTrend: {
      // Trend requests are equal by kind and instrument alone, with the same 1000 ms rule for
      // completed ones.
      if (FindNewest(Region::kQueued, match)) return Verdict::kDrop;
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) return Replace(q, slot);
      if (FindNewest(Region::kOutstanding, match)) return Verdict::kDrop;
      auto recent = [&](const RequestSlot &s) { return match(s) && IsRecent(s, now); };
      if (FindNewest(Region::kHistory, recent)) return Verdict::kDrop;
      return Verdict::kQueue;
    }
    case kRequestRecentTicks: {
      if (FindNewest(Region::kQueued, match)) return Verdict::kDrop;
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) return Replace(q, slot);
      if (FindNewest(Region::kOutstanding, match)) return Verdict::kDrop;
      return Verdict::kQueue;
    }
    case kRequestWeight: {
      if (FindNewest(Region::kQueued, match)) return Verdict::kDrop;
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) return Replace(q, slot);
      // A weight request is also dropped when a matching one is anywhere in history, however old,
      // for as long as that entry stays there.
      if (FindNewest(Region::kOutstanding, match) || FindNewest(Region::kHistory, match)) {
        return Verdict::kDrop;
      }
      return Verdict::kQueue;
    }
    case kRequestRanking: {
      // Rankings are never dropped: a window's queued ranking gives way to its newer one, and
      // otherwise the new one is queued.
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) return Replace(q, slot);
      return Verdict::kQueue;
    }
    case kRequestHistoryTrend: {
      // The day is compared by longArg1, the date stamp.
      auto sameDay = [&](const RequestSlot &s) { return match(s) && s.longArg1 == slot.longArg1; };
      if (RequestSlot *q = FindNewest(Region::kQueued, sameWindow)) {
        if (sameDay(*q)) return Verdict::kDrop;
        return Replace(q, slot);
      }
      if (FindNewest(Region::kQueued, sameDay) || FindNewest(Region::kOutstanding, sameDay)) {
        return Verdict::kDrop;
      }
      return Verdict::kQueue;
    }
    // Code tables, messages, passwords, name tables and bond requests are queued without merging.
    default:
      return Verdict::kQueue;
  }
}

// A slot that is dropped gives up what it owns.
void DropNew(const RequestSlot &slot) {
  // The copy is needed because the slot is const; it holds the same list pointer, so the list is
  // freed.
  RequestSlot copy = slot;
  Release(copy);
}

// Tells the main window that the history-trend day of the slot has no data;
// nothing when the market no longer holds the instrument.
void ReportMissingHistoryDay(const RequestSlot &slot) {
  if (NormalClient == nullptr || NormalClient->mainWindow == nullptr) return;
  // One byte longer than the field, so the code is terminated even when it fills all 24 bytes.
  char code[sizeof slot.code + 1] = {};
  std::memcpy(code, slot.code, sizeof slot.code);
  const StkNameRecord *record = FindInstrumentByCode(code, slot.market);
  if (record == nullptr) return;
  const STKPTR instrument(record);
  HistoryTrendDayNotice notice{static_cast<int32_t>(instrument.ToInt()), slot.longArg1};
  // The notice lives on this stack frame, so it is sent rather than posted: SendMessageA returns
  // only after the window has handled it.
  SendMessageA(NormalClient->mainWindow, kMsgInfoReply,
               static_cast<WPARAM>(kHistoryTrendReplyType) << 16,
               reinterpret_cast<LPARAM>(&notice));
}

}  // namespace

void QueueRequest(const RequestSlot &slot) {
  if (!IsAcceptedKind(slot.kind)) return;
  TRequestRing &r = Ring();
  const DWORD now = GetTickCount();
  // Cleanup and timeouts run first, so the full check below sees the room they free.
  SkipEmptyAtTail();
  TimeOutOutstanding(now);

  // With 256 live slots the new request is dropped and its list freed.
  if (r.count >= kRequestRingSize) {
    DropNew(slot);
  } else {
    switch (ApplyDuplicateRules(slot, now)) {
      case Verdict::kDrop:
        DropNew(slot);
        break;
      case Verdict::kReplaced:
        break;
      case Verdict::kQueue:
        r.slots[r.writePos] = slot;
        ++r.writePos;
        ++r.count;
        // The oldest history entry gives way; with no history left the ring
        // is full of live requests and historyStart stays on tail.
        if (r.writePos == r.historyStart && r.historyStart != r.tail) ++r.historyStart;
        break;
    }
  }
  // Sending runs after every call, even after a drop, so room freed by timeouts or completions is
  // used at once.
  SendQueuedRequests();
}

void SendQueuedRequests() {
  TRequestRing &r = Ring();
  // Room is 15 minus the outstanding count, so 12 outstanding allow 3 sends; emptied slots pass
  // sendPos without using room.
  int room = kMaxOutstandingRequests - Outstanding();
  while (room > 0 && QueuedRequestCount() > 0) {
    RequestSlot &slot = r.slots[r.sendPos];
    // Stamped before sending, so the 20 s timeout counts from the send.
    slot.stamp = GetTickCount();
    if (NormalClient != nullptr && !IsRequestBuildable(slot)) {
      // Never sent: the slot becomes an empty one, which the tail skips,
      // so that no reply is expected for it.
      Release(slot);
      slot.kind = 0;
      ++r.sendPos;
      continue;
    }
    if (NormalClient != nullptr && NormalClient->SendRequest(slot) < 0) NormalClient->OnClose(0);
    // The list is freed once the slot is passed on, so a slot owns nothing while outstanding or in
    // history.
    Release(slot);
    ++r.sendPos;
    --room;
  }
  // Slots just emptied may now sit at tail when nothing was outstanding before them.
  SkipEmptyAtTail();
}

void CompleteRequest(const FrameHeader &header) {
  TRequestRing &r = Ring();
  // Only the slot at tail is compared, so replies retire requests in send order.
  SkipEmptyAtTail();
  if (Outstanding() > 0) {
    RequestSlot &slot = r.slots[r.tail];
    if (header.type == kServerNoticeType && slot.kind == kRequestHistoryTrend) {
      ReportMissingHistoryDay(slot);
    }
    if (header.type == kServerNoticeType || header.type == ExpectedReplyType(slot.kind)) {
      // The fresh stamp marks the completion, which the 1000 ms history checks measure from.
      slot.stamp = GetTickCount();
      AdvanceTail();
    }
  }
  SendQueuedRequests();
}

// Lists are freed before the memset would lose their pointers; afterwards every position and count
// is 0, which is an empty ring.
void ResetRequestQueue() {
  for (RequestSlot &slot : RequestQueue.slots) Release(slot);
  std::memset(&RequestQueue, 0, sizeof RequestQueue);
}

// Unlike the duplicate rules, these queries ignore replyWindow: a request from any window counts.
bool IsKLineRequestPending(const char *code, uint32_t market, uint32_t period) {
  auto test = [&](const RequestSlot &s) {
    return s.kind == kRequestKLine && SameInstrument(s, code, market) && s.param == period;
  };
  return FindNewest(Region::kQueued, test) != nullptr ||
         FindNewest(Region::kOutstanding, test) != nullptr;
}

bool IsRecentTicksRequestPending(const char *code, uint32_t market) {
  auto test = [&](const RequestSlot &s) {
    return s.kind == kRequestRecentTicks && SameInstrument(s, code, market);
  };
  return FindNewest(Region::kQueued, test) != nullptr ||
         FindNewest(Region::kOutstanding, test) != nullptr;
}

// held must equal the slot's longArg1, so a request that started from another count is not
// pending.
bool IsTickRequestPending(const char *code, uint32_t market, uint32_t held) {
  const DWORD now = GetTickCount();
  auto test = [&](const RequestSlot &s) {
    return s.kind == kRequestTicks && SameInstrument(s, code, market) && s.longArg1 == held;
  };
  auto recent = [&](const RequestSlot &s) { return test(s) && IsRecent(s, now); };
  return FindNewest(Region::kQueued, test) != nullptr ||
         FindNewest(Region::kOutstanding, test) != nullptr ||
         FindNewest(Region::kHistory, recent) != nullptr;
}

bool IsTrendRequestPending(const char *code, uint32_t market) {
  const DWORD now = GetTickCount();
  auto test = [&](const RequestSlot &s) {
    return s.kind == kRequestTrend && SameInstrument(s, code, market);
  };
  auto recent = [&](const RequestSlot &s) { return test(s) && IsRecent(s, now); };
  return FindNewest(Region::kQueued, test) != nullptr ||
         FindNewest(Region::kOutstanding, test) != nullptr ||
         FindNewest(Region::kHistory, recent) != nullptr;
}

// Searches oldest first from tail, unlike FindNewest, so the ranking answered next is found; the
// slot's market field holds its result mode.
int FindOutstandingRanking(HWND *window, LPARAM *param) {
  TRequestRing &r = Ring();
  const int n = Outstanding();
  for (int i = 0; i < n; ++i) {
    const RequestSlot &slot = r.slots[static_cast<uint8_t>(r.tail + i)];
    if (slot.kind != kRequestRanking) continue;
    if (window != nullptr) *window = slot.replyWindow;
    if (param != nullptr) *param = slot.resultParam;
    return slot.market;
  }
  return -1;
}

int OutstandingRequestCount() { return Outstanding(); }

// count covers both live regions, so a full ring (writePos back on tail) is
// still told apart from an empty one.
int QueuedRequestCount() { return RequestQueue.count - Outstanding(); }

// The request ring: every request to the information server after the login
// goes through one process-wide ring of 256 slots, which merges duplicate
// requests, keeps at most 15 requests outstanding at the server, forgets an
// outstanding request 20 seconds after it was sent (checked when the next
// request is queued) and retires the oldest outstanding request when a reply
// completes.
//
// In ring order historyStart <= tail <= sendPos <= writePos (positions wrap
// modulo 256):
//   [historyStart, tail)  completed or timed-out requests, kept to suppress
//                         repeats;
//   [tail, sendPos)       outstanding requests (sent, no reply yet);
//   [sendPos, writePos)   queued requests not sent yet.
// count is outstanding plus queued; the ring is full at 256.
//
// GUI thread only (no lock); ResetRequestQueue runs on the login thread
// before the GUI thread uses the new client.
#pragma once

#include <cstdint>

#include "core/base/WindowMessages.h"
#include "net/info/RequestSlot.h"
#include "net/transport/FrameHeader.h"
#include "platform/kernel/WinTypes.h"

constexpr int kRequestRingSize = 256;
constexpr int kMaxOutstandingRequests = 15;
// An outstanding request is forgotten this long after it was sent.
constexpr DWORD kRequestTimeoutMs = 20000;
// A completed tick or trend request suppresses the same request this long.
constexpr DWORD kRecentRequestMs = 1000;

// Reply type of a history-trend day (high word of 2624).
constexpr uint16_t kHistoryTrendReplyType = 31;

// lParam of 2624 for a history-trend day (sent, not posted): the
// instrument's handle in its integer form and the day's stamp.
#pragma pack(push, 1)
struct HistoryTrendDayNotice {
  int32_t instrument;
  uint32_t day;
};
#pragma pack(pop)
static_assert(sizeof(HistoryTrendDayNotice) == 8);

struct TRequestRing {
  RequestSlot slots[kRequestRingSize];
  uint8_t historyStart;
  uint8_t tail;
  uint8_t sendPos;
  uint8_t writePos;
  int32_t count;
};

// The ring of the single information client.
extern TRequestRing RequestQueue;

// Takes a copy of the slot into the ring, then sends what may be sent.
// Only kinds 5, 8, 9, 10, 12, 13, 20, 22, 25, 30, 31, 34 and 35 are taken.
// A kind-22 slot's rankingList passes to the ring, which frees it when the
// slot is sent, replaced, dropped or timed out.
void QueueRequest(const RequestSlot &slot);
// Sends queued slots through NormalClient while fewer than 15 are
// outstanding; a failed send closes the connection (the slot still counts as
// outstanding until it times out).
void SendQueuedRequests();
// The last packet of a handled reply: retires the oldest outstanding request
// when the reply is of the type it expects or a server notice (type 2); a
// notice that ends a history-trend request first tells the client's main
// window that the day has no data (2624 sent, with HistoryTrendDayNotice).
void CompleteRequest(const FrameHeader &header);
// Empties the ring (lists still owned are freed); run before every login
// exchange.
void ResetRequestQueue();

// A kind-8 slot for the instrument and period code queued or outstanding.
bool IsKLineRequestPending(const char *code, uint32_t market, uint32_t period);
// A kind-10 slot for the instrument queued or outstanding.
bool IsRecentTicksRequestPending(const char *code, uint32_t market);
// A kind-13 slot for the instrument from `held` queued, outstanding, or
// completed within the last 1000 ms.
bool IsTickRequestPending(const char *code, uint32_t market, uint32_t held);
// A kind-9 slot for the instrument queued, outstanding, or completed within
// the last 1000 ms.
bool IsTrendRequestPending(const char *code, uint32_t market);
// The result mode (`market`) of the first outstanding ranking from the
// tail, with its replyWindow and resultParam; -1 when none.
int FindOutstandingRanking(HWND *window, LPARAM *param);

// Whether TNormalClnt::SendRequest builds a frame for the slot: a known
// kind other than the login, a ranking by a column the server sorts on over
// an existing market or kind block or a list that fits the send buffer, a
// block-contents request of 1 to 10 whole items. (Defined with SendRequest.)
// The ring drops a slot that fails without sending it and without closing
// the connection: it is the request that is wrong, not the connection.
bool IsRequestBuildable(const RequestSlot &slot);

// Requests sent and not answered, and requests waiting to be sent.
int OutstandingRequestCount();
int QueuedRequestCount();

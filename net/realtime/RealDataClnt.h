// TRealDataClnt: the client of the real-time server, which pushes quote
// updates for the instruments of the client's subscription.
//
// One instance exists at a time, owned by the main window. After the
// information login the client connects (the same transport as the
// information client: direct, proxy, relay), sends one login frame with the
// information login's session id and the user name, and switches to socket
// notices; no answer is awaited. From then on it only receives pushes,
// sends heartbeats and subscriptions, and runs on the GUI thread.
//
// Every pushed change is merged into the instrument's quote record in its
// market store and announced to the main window as message 2026 with a
// slot of the quote-notice ring (QuoteNoticeRing.h). A lost connection is
// reported once, as 2527 (0, 1); a kick-out by another login of the same
// user first as 2527 (2, notice block). The client never reconnects by
// itself.
#pragma once

#include <cstdint>

#include "core/containers/EArray.h"
#include "core/containers/STKMS.h"
#include "market/store/MarketRecords.h"
#include "market/store/QuoteMerge.h"
#include "net/realtime/InstrumentCodeIndex.h"
#include "net/transport/EFrameSock.h"
#include "platform/kernel/WinTypes.h"

class TMarketData;

// The real-time server's port when .\server.ini gives none.
constexpr int kDefaultRealTimePort = 13793;
// A heartbeat is due after this long without a send or receive call.
constexpr uint32_t kRealTimeHeartbeatIdleMs = 10000;
// Size of the user-name field of the login.
constexpr int kRealTimeUserNameSize = 16;

class TRealDataClnt;

// The process-wide real-time client: owned by the main window, replaced by
// the login and re-login steps; null while there is none.
extern TRealDataClnt *RealDataClient;

class TRealDataClnt : public EFrameSock {
 public:
  // mainWindow receives 2026 and 2527 (may be null). Reads Setting.ini
  // section Log: Code (the traced instrument), TestMarket and TestCode (the
  // latency test instrument).
  explicit TRealDataClnt(HWND mainWindow);
  // Runs OnClose (an open connection is closed and reported), releases the
  // subscription and switches the socket layer's locking back on for the
  // next blocking login.
  ~TRealDataClnt() override;

  // Connects to .\server.ini [Server] dsAddr (the address the information
  // login reached) and Port2, sends the login frame with SessionId and the
  // user name (at most 15 characters of userName, may be null) in one send,
  // and switches to socket notices. True when all of it worked; otherwise
  // the socket is closed, nothing is reported and the caller deletes the
  // client. Blocking; runs on the GUI thread or on the re-login thread.
  bool ConnectAndLogin(const char *userName);
  // The same with the session id of an information login that is not the
  // live one yet (the re-login's).
  bool ConnectAndLogin(const char *userName, uint32_t sessionId);

  // Queues a heartbeat frame and flushes. False when the connection was or
  // got closed (a full send queue closes it).
  bool SendHeartbeat();
  // Whether the heartbeat is due at tick count `now`: at least 10,000 ms
  // since lastActivityTick (wrap-safe). The main window's one-second timer
  // asks it.
  bool IsHeartbeatDue(uint32_t now) const;

  // Replaces the subscription with `list` (the client takes it; null is an
  // empty list) and sends it whole: the first `leadingCount` items are the
  // ones new to the server. At most 256 items are sent: items past the
  // 256th are refused and dropped from the list. 0 when the frame was
  // queued; -1 when the connection is closed or was closed (the frame did
  // not fit into the send queue, or the send failed).
  int Subscribe(EArray<STKMS> *list, int16_t leadingCount);

  // Nothing when the connection is closed already; otherwise closes it,
  // drops the framing state and posts 2527 (0, 1) to the main window.
  void OnClose(int error) override;

  // One decoded body of the frame in `header`: a kick-out notice (type '4'),
  // or a run of sub-records (types 8 and 100): length, 0 for an empty or
  // ignored body, -1 when this login was kicked out.
  int ParseRecords(const uint8_t *body, int length) override;

  // --- Sub-records (RealDataRecords.cpp) -------------------------------------
  // Splits a push body and hands each sub-record to its kind's handler. A
  // sub-record whose length runs past the body ends the splitting.
  void SplitRecords(const uint8_t *body, int length);
  // Each handler takes the sub-record's body; a body shorter than its kind's
  // layout is skipped, bytes after the layout are ignored.
  // Kinds 1-4 (levels 1, 5, 10, 3) and 5-6 (levels 1, 5).
  void MergeQuote(const uint8_t *body, int length, int levels);
  void MergeQuoteWithSettle(const uint8_t *body, int length, int levels);
  void MergeIndexQuote(const uint8_t *body, int length);
  void MergeStaticPart(const uint8_t *body, int length);
  void MergeOptionFields(const uint8_t *body, int length);
  void OnMarketTime(const uint8_t *body, int length);
  void OnMarketState(const uint8_t *body, int length);
  void OnServerCommand(const uint8_t *body, int length);
  // Frame type '4': -1 when the notice names this login (2527 wParam 2 was
  // posted with a copy of the notice), else 0.
  int OnKickOutNotice(const uint8_t *body, int length);

  // The window told about quotes and a lost connection.
  HWND mainWindow;
  // Instrument whose quote updates are traced to a text file; empty: none.
  char traceCode[kCodeSize];
  // The latency test instrument: market code and code.
  int16_t testMarket;
  char testCode[kCodeSize];
  // The list last sent to the server; owned.
  EArray<STKMS> *subscription;

 protected:
  // The slow-network notice is due: asked of the information client when
  // one exists.
  void OnSlowNetwork() override;

 private:
  // A quote of kinds 1-6 as pushed: whose it is and what it brings.
  struct PushedQuote {
    int16_t marketCode = 0;
    char code[kCodeSize] = {};  // the wire's field: NUL-terminated when shorter
    QuoteUpdate update;
  };
  // The quote merge of kinds 1-6 on a record already decoded.
  void MergePushedQuote(const PushedQuote &pushed);
  // The market clock of kinds 31 and 32.
  void ApplyMarketTime(uint8_t marketIndex, uint32_t date, uint32_t time);
  // Appends one line to the trace file of traceCode.
  void TraceQuote(int32_t last, double volume) const;
  // The store and instrument a record names; see RealDataRecords.cpp.
  struct Target;
  Target FindTarget(uint8_t marketIndex, const char *codeField);

  // The pushed records' instruments by code.
  InstrumentCodeIndex codeIndex_;
  // The quote being merged: decoded in place, so that no record clears the
  // levels it does not bring (only the levels it brings are read).
  PushedQuote pushed_;
};

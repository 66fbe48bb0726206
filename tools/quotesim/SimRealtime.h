// The simulator's real-time server: a second listening socket, served from
// its own thread, that speaks the server's side of the real-time connection.
//
// What a client sees:
// - The login (frame type 'g', 86 bytes) is never answered. It is accepted
//   when its session id is one the information side issued; a login with
//   another id, or one that does not match its layout, is refused: the
//   server closes the connection (and counts a refusal).
// - Heartbeats (type 1) are counted and never answered.
// - A subscription (type 'd', 1030 bytes) replaces the connection's set. The
//   server answers its leading (new) items at once, in frames of type 'd':
//   for each the static part (kind 11), the full quote (kind 3 with ten
//   levels; kind 10 for an index) and, for options, the option fields
//   (kind 12). Items name instruments by market code and their index in the
//   code table the information side serves.
// - Each step of the price process (SimRealtimeProcess.h) sends every
//   subscribed connection frames of type 8: the market time (kind 31) of
//   each market of its set, when it changed, then the quote of each of its
//   instruments that changed at that step, in the order of the set; every
//   tenth step also the option fields of its options.
// - On demand: kind 32 market states, kind 40 server commands, the '#'
//   slow-network marker (once, or on every frame while the slow network is
//   on), the kick-out notice (type '4'), a frame cut off in the middle
//   followed by the close, the close of every connection, and a trade at a
//   given price pushed at once.
// Frames carry packet count and index within one batch (one step, one
// answer), so a reader knows where a batch ends; the sequence counts the
// connection's frames. Bodies are cut at sub-record boundaries: at most 8192
// bytes plain, at most 16380 bytes before compression (and 8192 after; a body
// that does not shrink enough is cut again, a single record goes plain).
//
// Malformed input is reported through the hooks (the simulator records it
// with the information side's malformed requests): a frame sent before the
// login, or compressed, closes the connection; an unknown frame type, a
// heartbeat with a body, header fields other than the client's (one packet,
// sequence, flags and reserved 0), a second login and a subscription that
// does not match its layout are reported and otherwise ignored. Subscription
// items with an unknown market code or an index outside the code table, a
// repeated item, and an item outside the leading ones that the connection
// never had are reported and the rest applied; items of market code 0 (a
// market the client could not translate) are skipped without a report.
//
// Pushing: by PushStep (deterministic: the same options and the same client
// frames give the same bytes), and at a rate of pushes per second, as fast as
// the clients read, or on the wall clock (wallStart). A timed or unbounded
// push waits while a subscribed connection has more than 256 KB unsent, and
// a missed push is not made up (on the wall clock the missed steps are, as
// one push).
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/quotesim/SimRealtimeRecords.h"
#include "tools/simcore/SimRealtimeProcess.h"

namespace quotesim {

class SimMarket;

// Body encodings of the server's frames.
enum class RtEncoding : uint8_t { Plain, Lzw, Zlib, Rotate };  // Rotate: plain, LZW, zlib in turn per body

// Push rates.
constexpr uint32_t kPushOnDemand = 0;                  // only PushStep
constexpr uint32_t kPushAsFastAsPossible = UINT32_MAX;  // whenever the clients have read the last push
// No wall-clock instant of step 0: the push rate paces the steps.
constexpr int64_t kNoWallStart = INT64_MIN;
// Start time meaning the information side's market time.
constexpr uint32_t kRtStartAtMarketTime = UINT32_MAX;

struct SimRealtimeOptions {
  uint16_t port = 0;  // 0: a free port
  uint32_t pushesPerSecond = kPushOnDemand;
  RtEncoding encoding = RtEncoding::Rotate;
  uint8_t quoteKind = 0;                        // SimRealtimeProcess.h
  uint32_t startTime = kRtStartAtMarketTime;    // HHMMSS of step 0
  uint32_t secondsPerStep = 1;
  // The Unix second of step 0 (SimAnchor.h), or kNoWallStart: with one, the
  // process follows the wall clock, one step every `secondsPerStep` seconds
  // after it (steps missed while the clients could not take them are made
  // up as one push of every change), and the push rate is not used.
  int64_t wallStart = kNoWallStart;
  bool recordPushes = false;  // keep every sub-record sent (Pushed)
};

// One sub-record sent, or one kick-out body (frame type '4').
struct SimRtPush {
  uint64_t connection = 0;  // the real-time connection, numbered from 1 in accept order
  uint32_t sessionId = 0;
  uint64_t step = 0;        // the process step when it was sent
  uint8_t frameType = 0;
  uint8_t marker = '&';
  std::vector<uint8_t> record;  // the word and the body (a kick-out: its body)
};

struct SimKickOut {
  uint32_t sessionId = 0;                // connections logged in with this id; 0: every logged-in one
  std::optional<uint32_t> idInBody;      // the id at byte 0; default: the receiving connection's own
  std::string text;                      // code page 936, from byte 20; cut to the body, NUL-terminated when room
  size_t length = sizeof(RtKickOutBody);  // body bytes (at most 8192)
};

class SimRealtime {
 public:
  struct Hooks {
    std::function<bool(uint32_t)> isIssued;                   // a session id the information side issued
    std::function<void(uint8_t, std::string)> malformed;      // frame type, reason
  };

  // `market` must be built before Start and outlive the server.
  SimRealtime(const SimMarket &market, SimRealtimeOptions options, Hooks hooks);
  ~SimRealtime();  // stops
  SimRealtime(const SimRealtime &) = delete;
  SimRealtime &operator=(const SimRealtime &) = delete;

  // Binds, listens and serves on its own thread (the process is made at the
  // first start and kept). False with a reason when it cannot.
  bool Start(const std::string &bindAddress, std::string *error);
  // Closes every connection and the listening socket; waits for the thread.
  void Stop();

  uint16_t Port() const;  // 0 before Start
  uint32_t Connections() const;
  uint32_t Logins() const;    // accepted
  uint32_t Refusals() const;  // refused logins
  uint32_t Heartbeats() const;
  uint32_t Subscriptions() const;  // subscription frames received
  // The set last subscribed by the newest connection logged in with this
  // session id (market code, index), as applied; empty when there is none.
  std::vector<std::pair<int32_t, int>> Subscription(uint32_t sessionId) const;

  // Moves the process on by `steps` steps and queues each step's frames for
  // the subscribed connections (the serving thread sends them). Returns the
  // step reached; 0 (and nothing done) before the first Start.
  uint64_t PushStep(uint64_t steps = 1);
  uint64_t Step() const;
  // The process's time on the quote day (HHMMSS) at the current step; the
  // start time before the first Start.
  uint32_t Time() const;
  void SetPushRate(uint32_t pushesPerSecond);

  // An instrument's state at the current step; false for an unknown one
  // (and before the first Start).
  bool Instrument(int32_t marketCode, int index, RtInstrument *out) const;
  std::vector<RtOptionItem> OptionFields(int32_t marketCode, int index) const;
  // An instrument's quote day up to the current step
  // (RealtimeProcess::Day); holds nothing before the first Start.
  LiveDay Day(int32_t marketCode, int index) const;
  // Everything sent, in order (with recordPushes).
  std::vector<SimRtPush> Pushed() const;

  // On demand, to every logged-in connection that is still served; each
  // returns the number of connections it went to.
  // A kind-32 record {market, state, quote day, time of the current step}
  // for one market (-1: one for each market).
  size_t SendMarketState(int32_t marketCode, uint8_t state);
  // A kind-40 record.
  size_t SendCommand(uint16_t command);
  // A kind-30 record without a body: new real-time messages are waiting.
  size_t SendNewMessages();
  // A frame of type 8 with marker '#', carrying the market time of the
  // connection's markets (empty without a subscription).
  size_t SendSlowNetwork();
  size_t SendKickOut(const SimKickOut &kickOut);
  // The header and half the body of a plain frame (the market times and the
  // full records of the connection's set), then the close.
  size_t DropMidFrame();
  // Closes every connection at once, logged in or not, as a lost network
  // would; returns how many there were.
  size_t DropAll();
  // While on, every frame of sub-records carries the marker '#' instead of
  // '&'. Switching sends each logged-in connection at once a frame of its
  // market times with the new marker.
  size_t SetSlowNetwork(bool on);
  // A trade of one instrument at `price` at the current step
  // (RealtimeProcess::MoveLast), pushed at once to the connections that
  // subscribed it: its quote of its push kind in a frame of type 8. False
  // when the process refused it (or before the first Start).
  bool MovePrice(int32_t marketCode, int index, int32_t price);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quotesim

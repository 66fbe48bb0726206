// The quote-server simulator: listens on a loopback port and speaks the
// information server's side of the quote frames, so that the clients can be
// tested over real sockets. It serves from its own thread with POSIX sockets.
//
// What it answers:
// - the information login (frame type 3) with a refusal (type 2) or the
//   login reply (type 3), which may redirect; a login body of the wrong
//   length closes the connection;
// - every other request kind of the information client, with the content of
//   SimMarket (the demo market of `marketDate` and what is derived from it;
//   SimMarket.h lists it) in the layouts SimReplies.h lists; the quote day's
//   1-minute bars, trend and trades go on with what the real-time process
//   has traded up to its current step (SimLiveDay.h), and its day, 5- and
//   60-minute bars are held back while the process's clock is within the
//   market's hours (SimReplies.h);
// - the password change (kind 25, type 30) by changing the account's
//   password when the user name and the current password match (any account
//   when no accounts are configured), else a type-2 notice with code 20 and
//   kWrongPasswordText.
// Heartbeats (type 1) are never answered. Requests of one connection are
// answered in the order they arrived (each reply's packets in a row), every
// reply body is non-empty. A frame with an invalid header, a compressed
// request or a bad login closes its connection only.
//
// Every request is checked against its layout (SimRequests.h). A malformed
// one is recorded (MalformedRequests) and answered with a type-2 notice of
// code 0 and no text, which retires it at the client without data; a frame
// type no request uses, and a heartbeat with a body, are recorded too.
//
// Test controls: kinds that are never answered (silentKinds, SetSilent), a
// delay before every reply (replyDelayMs), holding all replies until
// released (HoldReplies), and counts of the requests received per kind.
// Events made on demand (the control port's commands, SimControl.h): the
// close of every connection, the kick-out notice, a market's state, a new
// instrument in a market's code table.
//
// The real-time server (SimRealtime.h) listens on a second port of the same
// address, accepts the session ids this simulator issued, and records its
// malformed input among the malformed requests (marked `realtime`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/quotesim/SimRealtime.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

struct SimAccount {
  std::string user;      // code page 936
  std::string password;  // code page 936
};

struct SimOptions {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;                  // 0: a free port
  std::vector<SimAccount> accounts;   // empty: any user and password accepted
  std::string refuseText;             // non-empty: every login is refused with this text (GBK)
  uint8_t refuseCode = 1;
  std::string redirectTo;             // dotted IPv4: the login reply redirects there (same port)
  uint32_t sessionIdSeed = 1;
  uint32_t expiryYmd = 20991231;

  // Content (SimMarket.h).
  demomarket::Date marketDate{2025, 6, 16};  // the demo market's date
  uint32_t marketInfoRevision = 1;           // second half of the market-information version
  bool serveFileList = true;                 // false: no sysdnlst.ini, the client takes the fixed files
  std::vector<SimFile> extraFiles;           // further files to serve (listed ones go into sysdnlst.ini)

  // Replies.
  uint32_t serverVersion = 0;          // the version check's answer (kind 18)
  uint8_t marketState = 2;             // market states: 0 dormant, 1 initialising, 2 running
  uint32_t marketTime = 153000;        // market states: HHMMSS on the quote day
  bool cutAtMarketTime = false;        // the quote day's trading ends at marketTime (SimMarket.h)
  uint16_t codeRecordsPerRequest = 200;  // code-table records per request (several requests when longer)

  // Test controls.
  std::vector<uint8_t> silentKinds;  // request kinds that are counted and never answered
  uint32_t replyDelayMs = 0;         // every reply waits this long after its request arrived

  // The real-time server; its start time defaults to `marketTime`.
  SimRealtimeOptions realtime;

  // Told the client version of each login request (on the serving thread).
  std::function<void(uint32_t)> onClientVersion;
};

// A request that did not match its layout.
struct MalformedRequest {
  uint8_t kind = 0;       // request kind; 0 when the frame type carries none
  uint8_t frameType = 0;
  std::string reason;
  bool realtime = false;  // received by the real-time server
};

// The refusal of a password change with a wrong user name or password.
extern const char kWrongPasswordText[];

class SimMessages;

class Simulator {
 public:
  explicit Simulator(SimOptions options);
  ~Simulator();  // stops

  Simulator(const Simulator &) = delete;
  Simulator &operator=(const Simulator &) = delete;

  // Builds the content (once per simulator), binds, listens and starts
  // serving on its own thread (and the real-time server on its own). False
  // with a reason in *error (may be null) when the options are invalid, the
  // content cannot be built for the date, an address cannot be bound or the
  // simulator already runs.
  bool Start(std::string *error);
  // Closes every connection and the listening socket; waits for the thread.
  // Replies not yet sent are dropped.
  void Stop();

  // The port listened on (the chosen one when the options asked for 0); 0
  // before Start.
  uint16_t Port() const;
  // The real-time server's port; 0 before Start.
  uint16_t RealtimePort() const;
  // The real-time server: its counts, pushes and on-demand frames.
  SimRealtime &Realtime();
  // The messages the message requests (kind 20) are answered from; the
  // control port adds to them.
  SimMessages &Messages();
  // Logins answered with a login reply (type 3), redirects included.
  uint32_t Logins() const;
  // Logins answered with a refusal (type 2).
  uint32_t Refusals() const;
  // Connections accepted.
  uint32_t Connections() const;
  // Session ids issued by accepted logins, in order.
  std::vector<uint32_t> SessionIds() const;

  // What the simulator serves; empty before the first Start.
  const SimMarket &Market() const;
  // Requests received of a kind (the login is kind 15), malformed and
  // unanswered ones included.
  uint32_t Requests(uint8_t kind) const;
  // Heartbeats received.
  uint32_t Heartbeats() const;
  // Every malformed request received, in order.
  std::vector<MalformedRequest> MalformedRequests() const;

  // Makes the simulator stop answering a request kind (silent) or answer it
  // again; requests already answered are not affected.
  void SetSilent(uint8_t kind, bool silent);
  // While held, replies are kept back (in order); releasing sends them.
  void HoldReplies(bool hold);

  // Closes every connection of both servers at once, as a lost network
  // would; clients may connect again. Returns when it is done.
  void DropConnections();
  // Sends the kick-out notice (reply type 52) with `text` (code page 936,
  // cut to 127 bytes) and the connection's session id to every information
  // connection with an accepted login; returns how many it went to.
  size_t KickOut(std::string_view text);
  // Sets a market's state: the market-states reply gives it from now on,
  // and the real-time server pushes it (kind 32) to its logged-in
  // connections. False (nothing done) for a market the demo market lacks or
  // while the simulator is not running.
  bool SetMarketState(int32_t marketCode, uint8_t state);
  // Changes a market's code table as an exchange's new listing would: a new
  // instrument with `code` and `name` (code page 936) goes in at `index`,
  // ahead of the instrument there (SimMarket::InsertInstrument), between two
  // replies of the information server. Then the market is announced as
  // re-initialised (state 1, then 2, SetMarketState): a client that sees it
  // go live again asks for the market's code table, as it does when a real
  // server has re-initialised a market. False with a reason in *error (may
  // be null) when the table cannot take it or the simulator is not running.
  bool InsertInstrument(int32_t marketCode, int index, std::string_view code, std::string_view name,
                        std::string *error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quotesim

// The quote-server simulator: listens on a loopback port and speaks the
// information server's side of the quote frames, so that the clients can be
// tested over real sockets. It serves from its own thread with POSIX sockets.
//
// What it answers now: the information login (frame type 3) with a refusal
// (type 2) or the login reply (type 3), which may redirect. Heartbeats
// (type 1) get no answer. Any other request gets a type-2 answer with code 0
// and no text, so that a client's queue of outstanding requests never waits
// for an answer that will not come. Requests of one connection are answered
// in the order they arrived. A malformed frame closes its connection only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
};

class Simulator {
 public:
  explicit Simulator(SimOptions options);
  ~Simulator();  // stops

  Simulator(const Simulator &) = delete;
  Simulator &operator=(const Simulator &) = delete;

  // Binds, listens and starts serving on its own thread. False with a reason
  // in *error (may be null) when the options are invalid, the address cannot
  // be bound or the simulator already runs.
  bool Start(std::string *error);
  // Closes every connection and the listening socket; waits for the thread.
  void Stop();

  // The port listened on (the chosen one when the options asked for 0); 0
  // before Start.
  uint16_t Port() const;
  // Logins answered with a login reply (type 3), redirects included.
  uint32_t Logins() const;
  // Logins answered with a refusal (type 2).
  uint32_t Refusals() const;
  // Connections accepted.
  uint32_t Connections() const;
  // Session ids issued by accepted logins, in order.
  std::vector<uint32_t> SessionIds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quotesim

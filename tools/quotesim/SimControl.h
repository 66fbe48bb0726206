// The simulator's control port: a listening socket on 127.0.0.1, served
// from its own thread, that takes the commands of SimControlCommands.h, one
// a line ("\n" or "\r\n"), and answers each with one line. A line longer
// than kMaxControlLine bytes is answered "error line longer than 256 bytes"
// and skipped up to its end; a last line without its end is run when the
// peer closes its sending side. Several control clients may be connected,
// one after another or at once (up to 8; more wait in the backlog); a
// client that stops reading its answers is not read from either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quotesim {

class Simulator;

class SimControl {
 public:
  // `simulator` must outlive the control port.
  explicit SimControl(Simulator &simulator);
  ~SimControl();  // stops
  SimControl(const SimControl &) = delete;
  SimControl &operator=(const SimControl &) = delete;

  // Listens on 127.0.0.1:port (0: a free port) and serves. False with a
  // reason in *error (may be null) when it cannot or already runs.
  bool Start(uint16_t port, std::string *error);
  // Closes every control connection and the listening socket; waits for the
  // thread.
  void Stop();
  // The port listened on; 0 before Start.
  uint16_t Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quotesim

// The quote-server simulator of a scenario: zk_quotesim on loopback, on free
// ports, serving the demo market of a given workday, with its control port
// when asked for. Control sends one command line and returns the reply
// line: "ok", or "error ..." (also for a link that failed).
#pragma once

#include <string>
#include <vector>

#include "platform/net/WinSock.h"
#include "tests/integration/harness/ChildProcess.h"

namespace harness {

// The simulator's control link: one command a line, one reply line. The
// link stays open between commands; one the peer closed meanwhile is opened
// again before the next command (a command is never sent twice).
class ControlLink {
 public:
  ControlLink() = default;
  ~ControlLink() { Close(); }
  ControlLink(const ControlLink &) = delete;
  ControlLink &operator=(const ControlLink &) = delete;

  void SetPort(int port) {
    Close();
    port_ = port;
  }
  // The reply ("ok", "error ..."), or "error: ..." when the link failed or
  // no reply line came within 10 s.
  std::string Send(const std::string &command);
  void Close();

 private:
  bool Connect();

  int port_ = 0;
  SOCKET socket_ = INVALID_SOCKET;
};

struct SimulatorOptions {
  std::string date;          // YYYYMMDD
  bool controlPort = true;   // --control-port 0
  std::vector<std::string> extraArgs;
};

class QuoteSimulator {
 public:
  QuoteSimulator() = default;
  ~QuoteSimulator();
  QuoteSimulator(const QuoteSimulator &) = delete;
  QuoteSimulator &operator=(const QuoteSimulator &) = delete;

  // Starts it and waits until it says where it listens; false with the
  // reason (its log included).
  bool Start(const SimulatorOptions &options, const std::string &log, std::string *error);
  void Stop();

  int Port() const { return port_; }
  int RealtimePort() const { return realtimePort_; }
  int ControlPort() const { return controlPort_; }
  std::string Log() const { return process_.Log(); }

  std::string Control(const std::string &command) { return control_.Send(command); }

 private:
  bool ReadPorts(bool wantControl, std::string *missing);

  ChildProcess process_;
  int port_ = 0;
  int realtimePort_ = 0;
  int controlPort_ = 0;
  ControlLink control_;
};

}  // namespace harness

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

  std::string Control(const std::string &command);

 private:
  bool ReadPorts(bool wantControl, std::string *missing);
  bool Connect();
  void CloseControl();

  ChildProcess process_;
  int port_ = 0;
  int realtimePort_ = 0;
  int controlPort_ = 0;
  SOCKET control_ = INVALID_SOCKET;  // the control link, kept between commands
};

}  // namespace harness

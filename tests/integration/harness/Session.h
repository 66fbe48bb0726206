// What the scenarios of one test program share, started at the first use
// and stopped when the program ends: one run tree, one quote-server
// simulator on the latest workday of the demo calendar, one virtual screen.
// Each scenario starts its own terminal on them; a scenario on the shared
// tree starts from its start page as laid, whatever an earlier scenario's
// quit wrote into it.
#pragma once

#include <memory>
#include <string>

#include "tests/integration/harness/QuoteSimulator.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/Terminal.h"
#include "tests/integration/harness/WebServer.h"
#include "tests/integration/harness/XDisplay.h"
#include "tests/support/TempFolder.h"

namespace harness {

struct SessionOptions {
  bool simulatorControl = true;  // the simulator's control port, for scenarios that send commands
  // The minute (HHMMSS) at which the simulator cuts its quote day, from
  // which its prices move on; "" the simulator's own hour.
  std::string marketTime;
  // Seconds the simulator's market clock moves at each step of its price
  // process; "" its own default.
  std::string secondsPerStep;
  // Steps of the price process the real-time server pushes a second ("0":
  // none, the quotes stand still); "" its own default.
  std::string pushRate;
  // The wall-clock second (Unix time) of step 0 of the price process; ""
  // the simulator's start. The simulated broker takes its prices from the
  // same anchor when the scenario lays it with these values.
  std::string wallStart;
  // A run tree of the scenario's own, laid fresh for it: the broker's
  // accounts, the user folder and the settings as the run command leaves
  // them, and none of the scenario's changes seen by the others (the next
  // scenario without this option is back on the shared tree).
  bool ownTree = false;
  // The run tree's web peer (F10 pages, news), as the run command starts
  // it; once started it stays for the session's later scenarios.
  bool webServer = false;
};

constexpr char kScreenSize[] = "1280x800x24";

class Session {
 public:
  // The session, started or restarted as `options` need; null with the
  // reason in *why, and *missing set when a program or tool is not there
  // (the scenario skips then).
  static Session *Get(const SessionOptions &options, std::string *why, bool *missing);
  // The session with the default options for a scenario: null when a
  // program or tool is missing (*skipWhy says which; the scenario skips) or
  // when it could not start (recorded as a test failure).
  static Session *ForScenario(std::string *skipWhy, const SessionOptions &options = {});

  const RunTree &Tree() const { return tree_; }
  QuoteSimulator &Simulator() { return simulator_; }
  const WebServer &Web() const { return web_; }
  const XDisplay &Display() const { return display_; }

  // The terminal, started from the tree's program folder; its dump and log
  // are <root>/<name>.dump and .log.
  std::unique_ptr<Terminal> StartTerminal(const std::string &name, const EnvList &extraEnv = {}) const;

  Session() = default;
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

 private:
  bool Start(const SessionOptions &options, std::string *why);
  bool StartSimulator(const SessionOptions &options, std::string *why);
  // The web peer for the current tree when the options ask for it.
  bool StartWebServer(const SessionOptions &options, std::string *why);
  // Puts the scenario on a fresh tree of its own, or back on the shared
  // one (laid at its first use); true when the tree changed.
  bool ChooseTree(bool own, std::string *why, bool *changed);

  TempFolder folder_{"zkscenario"};
  RunTree tree_;
  RunTree sharedTree_;
  bool sharedLaid_ = false;
  int ownTrees_ = 0;
  XDisplay display_;
  QuoteSimulator simulator_;
  WebServer web_;
  bool control_ = false;
  std::string marketTime_;
  std::string secondsPerStep_;
  std::string pushRate_;
  std::string wallStart_;
  int simulatorStarts_ = 0;
};

}  // namespace harness

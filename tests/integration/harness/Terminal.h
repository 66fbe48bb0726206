// The terminal of a scenario: zenk of the run tree's program folder, started
// there, on the scenario's display, in the exchanges' time zone
// (TZ=Asia/Shanghai), with ZK_STATE_DUMP naming its state dump. A snapshot
// is asked for with SIGUSR1 once the program handles it; AwaitDump repeats
// that until the snapshot passes a check or the time is up.
#pragma once

#include <functional>
#include <string>

#include "tests/integration/harness/ChildProcess.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/StateDumpReader.h"

namespace harness {

class Terminal {
 public:
  // `name` names the dump and the log in the run tree's root; `extraEnv`
  // adds variables to the terminal's environment.
  Terminal(const RunTree &tree, const std::string &display, const std::string &name,
           const EnvList &extraEnv = {});
  ~Terminal() { process_.Stop(); }
  Terminal(const Terminal &) = delete;
  Terminal &operator=(const Terminal &) = delete;

  bool Started() const { return process_.Started(); }
  std::string Log() const { return process_.Log(); }
  const std::string &DumpPath() const { return dumpPath_; }

  // Snapshots until `check` passes with one (returns ""); the last snapshot
  // read goes to *last when given. "" when it passed, else the failure.
  std::string AwaitDump(int timeoutMs, const std::function<std::string(const StateDump &)> &check,
                        StateDump *last = nullptr);
  // Waits until the program ends; "" with its exit status in *status.
  std::string AwaitExit(int timeoutMs, int *status);
  // Waits until the log holds `text` (UTF-8).
  std::string AwaitLog(int timeoutMs, const std::string &text) const;

 private:
  // One step of AwaitDump: asks for a snapshot when none is pending and
  // reads a fresh one; "" with *dump when one came.
  std::string NextSnapshot(StateDump *dump);
  bool HandlesDumpSignal() const;

  std::string dumpPath_;
  ChildProcess process_;
  bool pending_ = false;
  long lastProcess_ = 0;
  uint64_t lastSerial_ = 0;
};

}  // namespace harness

#include "tests/integration/harness/Terminal.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/integration/harness/HarnessPaths.h"
#include "tests/integration/harness/Poll.h"
#include "tests/support/TempFolder.h"

namespace harness {

namespace terminal {

EnvList Environment(const std::string &display, const std::string &dump) {
  std::string asan = "detect_leaks=0";  // SDL and the display libraries keep theirs to the end
  if (const char *old = std::getenv("ASAN_OPTIONS"); old != nullptr && *old != '\0')
    asan = std::string(old) + ":" + asan;
  return {{"DISPLAY", display}, {"TZ", "Asia/Shanghai"}, {"ZK_STATE_DUMP", dump}, {"ASAN_OPTIONS", asan},
          // No desktop session: the keyring is not reached, and fails at once.
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}};
}

EnvList WithExtra(const std::string &display, const std::string &dump, const EnvList &extra) {
  EnvList env = Environment(display, dump);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Bit (signal - 1) of a hexadecimal mask of /proc/<pid>/status.
bool MaskHas(const std::string &hex, int signal) {
  const int bit = signal - 1;
  if (bit / 4 >= static_cast<int>(hex.size())) return false;
  const char c = hex[hex.size() - 1 - static_cast<size_t>(bit / 4)];
  const int value = c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
  return (value >> (bit % 4) & 1) != 0;
}

}  // namespace terminal

Terminal::Terminal(const RunTree &tree, const std::string &display, const std::string &name,
                   const EnvList &extraEnv)
    : dumpPath_((tree.root / (name + ".dump")).string()),
      process_((tree.Bin() / "zenk").string(), {}, tree.Bin().string(),
               terminal::WithExtra(display, dumpPath_, extraEnv), (tree.root / (name + ".log")).string()) {}

// The program asks for SIGUSR1 only when the dump is on; a signal before
// that would end it.
bool Terminal::HandlesDumpSignal() const {
  std::ifstream status("/proc/" + std::to_string(process_.Pid()) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return terminal::MaskHas(line.substr(line.find_last_of(" \t") + 1), SIGUSR1);
  return false;
}

std::string Terminal::NextSnapshot(StateDump *dump) {
  if (!pending_) {
    if (process_.Ended()) return "the program has ended";
    if (!HandlesDumpSignal()) return "the program does not take dump requests yet";
    if (!process_.Signal(SIGUSR1)) return "the program took no signal";
    pending_ = true;
  }
  const std::string text = ReadHostFile(dumpPath_);
  std::string error;
  if (text.empty() || !ParseStateDump(text, dump, &error)) return error.empty() ? "no dump yet" : error;
  if (dump->processId == lastProcess_ && dump->serial <= lastSerial_) return "no fresh dump yet";
  lastProcess_ = dump->processId;
  lastSerial_ = dump->serial;
  pending_ = false;
  return {};
}

std::string Terminal::AwaitDump(int timeoutMs, const std::function<std::string(const StateDump &)> &check,
                                StateDump *last) {
  StateDump dump;
  // The check's last verdict names what is missing; the wait for a fresh
  // snapshot only when no snapshot came at all.
  std::string verdict;
  const std::string failure = PollUntil(timeoutMs, [&] {
    if (std::string wait = NextSnapshot(&dump); !wait.empty()) return verdict.empty() ? wait : verdict;
    verdict = check(dump);
    return verdict;
  });
  if (last != nullptr) *last = dump;
  if (failure.empty()) return {};
  return failure + "\nlast snapshot:\n" + ReadHostFile(dumpPath_);
}

std::string Terminal::AwaitExit(int timeoutMs, int *status) {
  return PollUntil(timeoutMs, [&] { return process_.Ended(status) ? std::string() : std::string("it still runs"); });
}

std::string Terminal::AwaitLog(int timeoutMs, const std::string &text) const {
  return PollUntil(timeoutMs, [&] {
    return Log().find(text) != std::string::npos ? std::string() : "the log lacks \"" + text + "\"";
  });
}

}  // namespace harness


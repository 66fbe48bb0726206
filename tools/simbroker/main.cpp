// zk_simbroker [--library path] <run tree> <command> [argument ...]
//
// Runs the simulated broker's control commands against a run tree's broker
// state while the terminal is not running: it loads the broker library of
// the tree's program folder (<tree>/Zenk/bin/libZavaVudozu.so, or the one
// --library names), points it at the tree's configuration
// (<tree>/Zenk/bin/ZavaVudozu.ini) and runs the command:
//   status                        the broker's clock and prices, then each
//                                 account with the dates of its stored
//                                 statements
//   settle <date> [<account> ...] ends the trading day <date> (YYYYMMDD, or
//                                 "previous": the trading day before the
//                                 broker's) of every account of the
//                                 configuration (or those named): the clock
//                                 is put at 15:30 of that day, and each
//                                 account's statement of the day is stored
//   seed-week <account> <date>    (a control command) trades and settles the
//                                 trading days of the week before <date>
//                                 for an account without statements
//   <control command> [argument]  any control command of the broker; the
//                                 words after it are its argument, or the
//                                 first line of the standard input when the
//                                 only word is "-" (for passwords)
// Prints the broker's answers; exits 0 when every command succeeded, 1 when
// one failed and 2 on a wrong command line.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using ControlFn = int (*)(const char *, const char *, char *, int);

int Usage() {
  std::fprintf(stderr,
               "usage: zk_simbroker [--library path] <run tree> <command> [argument ...]\n"
               "  status                        the clock, the prices and each account's stored statements\n"
               "  settle <date> [<account> ...] ends the trading day YYYYMMDD (or previous) of every account\n"
               "                                (or those named)\n"
               "  <control command> [argument]  any control command of the broker (\"-\": the argument from stdin)\n"
               "Run it while the terminal is not running.\n");
  return 2;
}

bool IsDate(const std::string &text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

class Broker {
 public:
  bool Load(const std::string &library) {
    handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char *why = dlerror();
      std::fprintf(stderr, "zk_simbroker: cannot load %s: %s\n", library.c_str(), why != nullptr ? why : "");
      return false;
    }
    control_ = reinterpret_cast<ControlFn>(dlsym(handle_, "ZkSimControl"));
    if (control_ == nullptr) {
      std::fprintf(stderr, "zk_simbroker: %s has no control entry\n", library.c_str());
      return false;
    }
    return true;
  }

  // The answer of a command; false when the broker refused it.
  bool Run(const std::string &command, const std::string &argument, std::string *answer) {
    std::vector<char> out(1 << 16, '\0');
    const int result = control_(command.c_str(), argument.c_str(), out.data(), static_cast<int>(out.size()));
    *answer = out.data();
    return result == 0;
  }

  // Runs a command and prints its answer (to stderr when it failed).
  bool Print(const std::string &command, const std::string &argument, const std::string &label = "") {
    std::string answer;
    const bool ok = Run(command, argument, &answer);
    std::fprintf(ok ? stdout : stderr, "%s%s%s\n", label.c_str(), ok ? "" : "error: ", answer.c_str());
    return ok;
  }

 private:
  void *handle_ = nullptr;  // kept loaded until the process ends
  ControlFn control_ = nullptr;
};

std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!word.empty()) words.push_back(word);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return words;
}

int Status(Broker &broker) {
  bool ok = broker.Print("now", "", "clock ");
  std::string accounts;
  if (!broker.Run("accounts", "", &accounts)) return 1;
  for (const std::string &id : Words(accounts)) ok = broker.Print("statements", id, "account " + id + " statements ") && ok;
  return ok ? 0 : 1;
}

// The trading day before the broker's, from its "now" answer.
std::string PreviousDay(Broker &broker) {
  std::string now;
  if (!broker.Run("now", "", &now)) return "";
  const size_t at = now.find(" previous=");
  return at == std::string::npos ? "" : now.substr(at + 10, 8);
}

int Settle(Broker &broker, std::vector<std::string> args) {
  if (!args.empty() && args[0] == "previous") args[0] = PreviousDay(broker);
  if (args.empty() || !IsDate(args[0])) return Usage();
  std::vector<std::string> ids(args.begin() + 1, args.end());
  if (ids.empty()) {
    std::string accounts;
    if (!broker.Run("accounts", "", &accounts)) return 1;
    ids = Words(accounts);
  }
  if (!broker.Print("clock", args[0] + " 153000", "clock " + args[0] + " 153000 ")) return 1;
  bool ok = true;
  for (const std::string &id : ids) ok = broker.Print("settle", id, "account " + id + " ") && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string library;
  if (args.size() >= 2 && args[0] == "--library") {
    library = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2) return Usage();
  const std::filesystem::path bin = std::filesystem::path(args[0]) / "Zenk" / "bin";
  const std::filesystem::path config = bin / "ZavaVudozu.ini";
  if (!std::filesystem::is_regular_file(config)) {
    std::fprintf(stderr, "zk_simbroker: no broker configuration at %s\n", config.c_str());
    return 1;
  }
  if (library.empty()) library = (bin / "libZavaVudozu.so").string();
  Broker broker;
  if (!broker.Load(library)) return 1;
  std::string answer;
  if (!broker.Run("config", config.string(), &answer)) {
    std::fprintf(stderr, "zk_simbroker: the configuration was not taken: %s\n", answer.c_str());
    return 1;
  }
  const std::string command = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (command == "status") return rest.empty() ? Status(broker) : Usage();
  if (command == "settle") return Settle(broker, rest);
  std::string argument;
  if (rest.size() == 1 && rest[0] == "-") {
    if (!std::getline(std::cin, argument)) return Usage();
    if (!argument.empty() && argument.back() == '\r') argument.pop_back();
  } else {
    for (const std::string &word : rest) argument += (argument.empty() ? "" : " ") + word;
  }
  const bool ok = broker.Print(command, argument);
  // The argument may hold a password.
  volatile char *wipe = argument.data();
  for (size_t i = 0; i < argument.size(); ++i) wipe[i] = '\0';
  return ok ? 0 : 1;
}

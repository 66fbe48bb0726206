// zk_quotesim [--bind address] [--port n] [--account user:password]...
//             [--refuse text] [--redirect address] [--date YYYYMMDD]
//             [--market-time HHMMSS] [--seconds-per-step n] [--wall-start s] [--delay ms]
//             [--silent kind]... [--rt-port n] [--push-rate n|max|0] [--encoding plain|lzw|zlib|rotate]
//             [--control-port n]
//
// Runs the quote-server simulator until interrupted: --date chooses the
// demo market's date (default 20250616), --market-time cuts its quote day at
// that minute (the quotes, the day's bars, trend and trades stand as they
// were then, and the price process goes on from there, the day's 1-minute
// bars, trend and trades with it; default: the whole day, at 15:30),
// --seconds-per-step sets how far the market clock moves at
// each step of the price process (default 1; 0 keeps it at the market time
// while prices still move), --wall-start (Unix seconds, with --market-time
// and a --seconds-per-step of 1 or more) anchors step 0 of the price process
// at that wall-clock instant: the steps then follow the wall clock, one every
// seconds-per-step seconds, instead of the push rate (the simulated broker
// takes its prices from the same anchor), --delay holds every reply back for
// that many milliseconds, --silent leaves a request kind unanswered. The
// real-time server listens on --rt-port (default a free port) and pushes
// --push-rate steps a second (default 2; max: as fast as the clients read;
// 0: never) with bodies encoded as --encoding says (default rotate). Prints
// "listening on <address>:<port>" once it listens, so that a script that
// asked for port 0 learns the port, then "realtime on <address>:<port>".
// With --control-port it listens for commands on 127.0.0.1 (0: a free port)
// and prints "control on 127.0.0.1:<port>"; SimControlCommands.h lists the
// commands. Each login request prints "client version <n>". Texts and
// accounts on the command line are UTF-8 and are sent as code page 936.
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/Gbk.h"
#include "tools/quotesim/SimControl.h"
#include "tools/quotesim/Simulator.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zk_quotesim [--bind address] [--port n] [--account user:password]...\n"
               "                   [--refuse text] [--redirect address] [--date YYYYMMDD]\n"
               "                   [--market-time HHMMSS] [--seconds-per-step n] [--wall-start s] [--delay ms]\n"
               "                   [--silent kind]...\n"
               "                   [--rt-port n] [--push-rate n|max|0] [--encoding plain|lzw|zlib|rotate]\n"
               "                   [--control-port n]\n"
               "control port (127.0.0.1, one command a line, answered \"ok\" or \"error <reason>\"):\n"
               "  drop                    close every client connection at once\n"
               "  kick <text>             send the kick-out notice with <text> to the information clients\n"
               "  restart                 send the restart order to the real-time clients\n"
               "  state <market> <state>  set a market's state and push it\n"
               "  slow on|off             mark the real-time frames as sent over a slow network\n"
               "  message <class> <title> <page>\n"
               "                          add a message (class 1-3) with the next id; class 2 is announced\n"
               "  price <code> <price>    trade the instrument at <price> now and push the quote\n");
  return 2;
}

// A decimal number of at most `limit`.
bool ParseNumber(const char *text, unsigned long limit, unsigned long *out) {
  char *end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > limit) return false;
  *out = value;
  return true;
}

// A time of day HHMMSS (six digits).
bool ParseTimeOfDay(const char *text, uint32_t *hhmmss) {
  unsigned long value = 0;
  if (std::strlen(text) != 6 || !ParseNumber(text, 235959, &value)) return false;
  if (value / 100 % 100 >= 60 || value % 100 >= 60) return false;
  *hhmmss = static_cast<uint32_t>(value);
  return true;
}

bool ParsePort(const char *text, uint16_t *port) {
  unsigned long value = 0;
  if (!ParseNumber(text, 65535, &value)) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  quotesim::SimOptions options;
  options.realtime.pushesPerSecond = 2;
  bool control = false;
  uint16_t controlPort = 0;
  for (int i = 1; i < argc; ++i) {
    const char *option = argv[i];
    if (i + 1 >= argc) return Usage();
    const char *value = argv[++i];
    if (std::strcmp(option, "--bind") == 0) {
      options.bindAddress = value;
    } else if (std::strcmp(option, "--port") == 0) {
      if (!ParsePort(value, &options.port)) return Usage();
    } else if (std::strcmp(option, "--account") == 0) {
      const char *colon = std::strchr(value, ':');
      if (colon == nullptr || colon == value) return Usage();
      options.accounts.push_back({Utf8ToGbk(std::string(value, colon)), Utf8ToGbk(colon + 1)});
    } else if (std::strcmp(option, "--refuse") == 0) {
      if (value[0] == '\0') return Usage();
      options.refuseText = Utf8ToGbk(value);
    } else if (std::strcmp(option, "--redirect") == 0) {
      options.redirectTo = value;
    } else if (std::strcmp(option, "--date") == 0) {
      unsigned long ymd = 0;
      if (!ParseNumber(value, 99991231, &ymd)) return Usage();
      options.marketDate = {static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100),
                            static_cast<int>(ymd % 100)};
    } else if (std::strcmp(option, "--market-time") == 0) {
      if (!ParseTimeOfDay(value, &options.marketTime)) return Usage();
      options.cutAtMarketTime = true;
    } else if (std::strcmp(option, "--seconds-per-step") == 0) {
      unsigned long seconds = 0;
      if (!ParseNumber(value, 86400, &seconds)) return Usage();
      options.realtime.secondsPerStep = static_cast<uint32_t>(seconds);
    } else if (std::strcmp(option, "--wall-start") == 0) {
      unsigned long seconds = 0;
      if (!ParseNumber(value, 253402300799ul, &seconds)) return Usage();
      options.realtime.wallStart = static_cast<int64_t>(seconds);
    } else if (std::strcmp(option, "--delay") == 0) {
      unsigned long ms = 0;
      if (!ParseNumber(value, 600000, &ms)) return Usage();
      options.replyDelayMs = static_cast<uint32_t>(ms);
    } else if (std::strcmp(option, "--silent") == 0) {
      unsigned long kind = 0;
      if (!ParseNumber(value, 255, &kind)) return Usage();
      options.silentKinds.push_back(static_cast<uint8_t>(kind));
    } else if (std::strcmp(option, "--control-port") == 0) {
      if (!ParsePort(value, &controlPort)) return Usage();
      control = true;
    } else if (std::strcmp(option, "--rt-port") == 0) {
      if (!ParsePort(value, &options.realtime.port)) return Usage();
    } else if (std::strcmp(option, "--push-rate") == 0) {
      unsigned long rate = 0;
      if (std::strcmp(value, "max") == 0) {
        options.realtime.pushesPerSecond = quotesim::kPushAsFastAsPossible;
      } else if (ParseNumber(value, 100000, &rate)) {
        options.realtime.pushesPerSecond = static_cast<uint32_t>(rate);
      } else {
        return Usage();
      }
    } else if (std::strcmp(option, "--encoding") == 0) {
      if (std::strcmp(value, "plain") == 0) {
        options.realtime.encoding = quotesim::RtEncoding::Plain;
      } else if (std::strcmp(value, "lzw") == 0) {
        options.realtime.encoding = quotesim::RtEncoding::Lzw;
      } else if (std::strcmp(value, "zlib") == 0) {
        options.realtime.encoding = quotesim::RtEncoding::Zlib;
      } else if (std::strcmp(value, "rotate") == 0) {
        options.realtime.encoding = quotesim::RtEncoding::Rotate;
      } else {
        return Usage();
      }
    } else {
      return Usage();
    }
  }

  if (options.realtime.wallStart != quotesim::kNoWallStart &&
      (!options.cutAtMarketTime || options.realtime.secondsPerStep == 0)) {
    std::fprintf(stderr, "zk_quotesim: --wall-start needs --market-time and a --seconds-per-step of 1 or more\n");
    return 2;
  }

  // The serving thread inherits the blocked signals; this thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  options.onClientVersion = [](uint32_t version) {
    std::printf("client version %u\n", static_cast<unsigned>(version));
    std::fflush(stdout);
  };
  quotesim::Simulator simulator(options);
  std::string error;
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "zk_quotesim: %s\n", error.c_str());
    return 1;
  }
  quotesim::SimControl controlPortServer(simulator);
  if (control && !controlPortServer.Start(controlPort, &error)) {
    std::fprintf(stderr, "zk_quotesim: the control port: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening on %s:%u\n", options.bindAddress.c_str(), static_cast<unsigned>(simulator.Port()));
  std::printf("realtime on %s:%u\n", options.bindAddress.c_str(), static_cast<unsigned>(simulator.RealtimePort()));
  if (control) std::printf("control on 127.0.0.1:%u\n", static_cast<unsigned>(controlPortServer.Port()));
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
  controlPortServer.Stop();
  simulator.Stop();
  std::printf("logins %u, refusals %u, connections %u, malformed requests %zu\n", simulator.Logins(),
              simulator.Refusals(), simulator.Connections(), simulator.MalformedRequests().size());
  quotesim::SimRealtime &realtime = simulator.Realtime();
  std::printf("realtime: logins %u, refusals %u, connections %u, subscriptions %u, steps %llu\n", realtime.Logins(),
              realtime.Refusals(), realtime.Connections(), realtime.Subscriptions(),
              static_cast<unsigned long long>(realtime.Step()));
  for (const quotesim::MalformedRequest &m : simulator.MalformedRequests()) {
    std::printf("malformed%s: kind %u, frame type %u: %s\n", m.realtime ? " (realtime)" : "", m.kind, m.frameType,
                m.reason.c_str());
  }
  return 0;
}

#include "tests/integration/harness/Session.h"

#include <gtest/gtest.h>

#include "tests/integration/PeerProcess.h"
#include "tests/integration/harness/HarnessPaths.h"

namespace harness {

namespace session {

// The first program or tool that is not there, or "".
std::string MissingPart() {
  for (const char *tool : {"Xvfb", "xdotool"})
    if (integration::FindProgram(tool).empty()) return std::string(tool) + " is not installed (scripts/deps.sh installs it)";
  std::vector<std::filesystem::path> parts = {TerminalProgram(), QuoteSimProgram(), XShotProgram(), RunTreeScript()};
  for (const std::filesystem::path &library : BrokerLibraries()) parts.push_back(library);
  if (BrokerLibraries().empty()) return "the build has no X library, so no zk_xshot";
  for (const std::filesystem::path &p : parts)
    if (!std::filesystem::exists(p)) return p.string() + " is not built";
  return {};
}

}  // namespace session

Session *Session::Get(const SessionOptions &options, std::string *why, bool *missing) {
  static std::unique_ptr<Session> shared;
  *missing = false;
  if (std::string part = session::MissingPart(); !part.empty()) {
    *missing = true;
    *why = part;
    return nullptr;
  }
  if (!shared) {
    auto made = std::make_unique<Session>();
    if (!made->Start(options, why)) return nullptr;
    shared = std::move(made);
    return shared.get();
  }
  bool treeChanged = false;
  if (!shared->ChooseTree(options.ownTree, why, &treeChanged)) return nullptr;
  if (treeChanged || (options.simulatorControl && !shared->control_) || options.marketTime != shared->marketTime_ ||
      options.secondsPerStep != shared->secondsPerStep_ || options.pushRate != shared->pushRate_ ||
      options.wallStart != shared->wallStart_) {
    // A simulator of another hour or pace, or one without the control port
    // the scenario needs, or another tree whose server list must name the
    // simulator's ports: started again as asked.
    SessionOptions restart = options;
    restart.simulatorControl = options.simulatorControl || shared->control_;
    if (!shared->StartSimulator(restart, why)) return nullptr;
  }
  if (!shared->StartWebServer(options, why)) return nullptr;
  return shared.get();
}

bool Session::Start(const SessionOptions &options, std::string *why) {
  sharedTree_.root = folder_.Host("");
  bool changed = false;
  if (!ChooseTree(options.ownTree, why, &changed)) return false;
  if (!display_.Start(kScreenSize, (sharedTree_.root / "xvfb.log").string(), why)) return false;
  return StartSimulator(options, why) && StartWebServer(options, why);
}

bool Session::StartWebServer(const SessionOptions &options, std::string *why) {
  if (!options.webServer) return true;
  return web_.Start(tree_, LatestWorkday(), why);
}

bool Session::ChooseTree(bool own, std::string *why, bool *changed) {
  if (own) {
    // A folder of its own beside the shared tree's parts.
    tree_.root = sharedTree_.root / ("own-" + std::to_string(++ownTrees_));
    *changed = true;
    return MakeRunTree(tree_.root, why);
  }
  *changed = tree_.root != sharedTree_.root;
  tree_ = sharedTree_;
  // The program writes its start page at each quit: every scenario on the
  // shared tree starts from the page as it was laid.
  if (sharedLaid_) return RestoreStartPage(tree_, why);
  sharedLaid_ = MakeRunTree(tree_.root, why);
  return sharedLaid_;
}

bool Session::StartSimulator(const SessionOptions &session, std::string *why) {
  simulator_.Stop();
  SimulatorOptions options;
  options.date = LatestWorkday();
  options.controlPort = session.simulatorControl;
  if (!session.marketTime.empty()) options.extraArgs = {"--market-time", session.marketTime};
  if (!session.secondsPerStep.empty()) {
    options.extraArgs.push_back("--seconds-per-step");
    options.extraArgs.push_back(session.secondsPerStep);
  }
  if (!session.pushRate.empty()) {
    options.extraArgs.push_back("--push-rate");
    options.extraArgs.push_back(session.pushRate);
  }
  if (!session.wallStart.empty()) {
    options.extraArgs.push_back("--wall-start");
    options.extraArgs.push_back(session.wallStart);
  }
  // A log of its own for each start: the ports are read from the log, and
  // an old log names the old ones.
  ++simulatorStarts_;
  const std::string log =
      simulatorStarts_ == 1 ? "quotesim.log" : "quotesim-" + std::to_string(simulatorStarts_) + ".log";
  if (!simulator_.Start(options, (tree_.root / log).string(), why)) return false;
  control_ = session.simulatorControl;
  marketTime_ = session.marketTime;
  secondsPerStep_ = session.secondsPerStep;
  pushRate_ = session.pushRate;
  wallStart_ = session.wallStart;
  return PointServerList(tree_, simulator_.Port(), simulator_.RealtimePort(), why);
}

std::unique_ptr<Terminal> Session::StartTerminal(const std::string &name, const EnvList &extraEnv) const {
  return std::make_unique<Terminal>(tree_, display_.Name(), name, extraEnv);
}

Session *Session::ForScenario(std::string *skipWhy, const SessionOptions &options) {
  std::string why;
  bool missing = false;
  if (options.webServer) {
    if (std::string part = WebServerMissingPart(); !part.empty()) {
      *skipWhy = part;
      return nullptr;
    }
  }
  Session *session = Get(options, &why, &missing);
  if (missing) {
    *skipWhy = why;
    return nullptr;
  }
  EXPECT_NE(session, nullptr) << why;
  return session;
}

}  // namespace harness

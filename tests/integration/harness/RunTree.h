// The run tree of a scenario, laid as the run command lays it
// (tools/runtree/make-run-tree.sh over this build: program folder, shared
// configuration, market data and pages, user folder), with the simulated
// broker's libraries in the program folder and the server list pointed at
// the simulator's ports.
#pragma once

#include <filesystem>
#include <string>

namespace harness {

struct RunTree {
  std::filesystem::path root;
  std::filesystem::path Zenk() const { return root / "Zenk"; }
  std::filesystem::path Bin() const { return root / "Zenk" / "bin"; }
  std::filesystem::path Cfg() const { return root / "Zenk" / "cfg"; }
  std::filesystem::path User() const { return root / "ZenkUser"; }
  // The start page, which the program writes at its close.
  std::filesystem::path StartPage() const { return Cfg() / "derare0.diz"; }
  // The start page as the tree was laid, beside the tree.
  std::filesystem::path ShippedStartPage() const { return root / "derare0.diz.shipped"; }
};

// Lays the tree into `root` (made when missing), a copy of its start page
// kept beside it; false with the reason.
bool MakeRunTree(const std::filesystem::path &root, std::string *error);

// Puts the start page back as the tree was laid, so that what a scenario
// arranged on it and left at its quit is not the next scenario's start;
// false with the reason.
bool RestoreStartPage(const RunTree &tree, std::string *error);

// Points bin/server.ini (the first server and the [Server] section) at the
// simulator's information and real-time ports, and records a speed test as
// done, so that the login panel does not start one by itself at the first
// start.
bool PointServerList(const RunTree &tree, int port, int realtimePort, std::string *error);

// The simulated broker's part of the tree, as the run command lays it
// (tools/runtree/lay-broker.sh): the anchor of its prices (quote day
// YYYYMMDD, market time HHMMSS, the wall-clock second of step 0), the demo
// account and its previous trading day settled. False with the reason.
bool LayBroker(const RunTree &tree, const std::string &day, const std::string &marketTime,
               const std::string &wallStart, std::string *error);

// The latest trading day of the demo market's calendar on or before today
// at the exchanges (UTC+8), as YYYYMMDD.
std::string LatestWorkday();

}  // namespace harness

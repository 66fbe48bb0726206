// The run tree's web peer, as the run command starts it: zk_webcontent
// writes the web tree (F10 pages, news, message pages) and nginx's
// configuration from tools/webcontent/content.txt, and nginx serves them as
// the user on a free loopback port, which the tree's F10Info.ini and
// webnews.ini are made to name in place of the run command's 13794.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/harness/ChildProcess.h"
#include "tests/integration/harness/RunTree.h"

namespace harness {

class WebServer {
 public:
  // Writes the web tree for the trading day (YYYYMMDD) into <root>/web,
  // points the tree's configuration at the server and starts it; false with
  // the reason. A server already running for this tree stays.
  bool Start(const RunTree &tree, const std::string &day, std::string *why);
  void Stop();
  bool RunningFor(const std::filesystem::path &root) const { return nginx_ != nullptr && root_ == root; }

  int Port() const { return port_; }
  // The request lines of the access log so far ("GET /path HTTP/1.0").
  std::vector<std::string> Requests() const;

 private:
  bool WriteContent(const RunTree &tree, const std::string &day, std::string *why);
  bool StartServer(std::string *why);

  std::filesystem::path root_;
  std::filesystem::path prefix_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> nginx_;
};

// Whether the programs the web peer needs are there: "" or what is missing.
std::string WebServerMissingPart();

// The description the web tree is written from (tools/webcontent), and the
// titles of its news entries (UTF-8), which the status bar's news line
// scrolls.
std::filesystem::path WebContentDescription();
std::vector<std::string> WebContentNewsTitles();

}  // namespace harness

/*
 * Sets up nginx for a run tree. zk_webcontent writes the pages and the server's files under the
 * tree's root, two INI files of the tree's cfg folder are rewritten to point at the chosen port,
 * and nginx then runs as a ChildProcess until Stop. Start reuses a server already running for the
 * same root and otherwise stops the old one first. Requests reads what the server logged.
 */
#include "tests/integration/harness/WebServer.h"

#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "tests/integration/PeerProcess.h"
#include "tests/integration/harness/Poll.h"

namespace harness {

namespace webserver {

constexpr char kRunCommandAddress[] = "127.0.0.1:13794";

std::filesystem::path WebContentProgram() {
#ifdef ZK_WEBCONTENT
  return ZK_WEBCONTENT;
#else
  return {};
#endif
}

std::string ReadText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces every mention of the run command's address in the file by the
// server's; false when the file cannot be read or written.
bool PointAt(const std::filesystem::path &file, const std::string &address) {
  std::string text = ReadText(file);
  // A file that cannot be opened reads as "", so an empty file also counts as unreadable here.
  if (text.empty()) return false;
  for (size_t at = text.find(kRunCommandAddress); at != std::string::npos;
       at = text.find(kRunCommandAddress, at + address.size()))
    text.replace(at, sizeof kRunCommandAddress - 1, address);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The socket layer in use for the port checks of a start.
class SocketsInUse {
 public:
  SocketsInUse() {
    WSADATA data;
    // Cleanup runs only when startup succeeded. The object lives through all of Start, which
    // covers the free-port search and the connection polls of StartServer.
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~SocketsInUse() {
    if (started_) WSACleanup();
  }
  SocketsInUse(const SocketsInUse &) = delete;
  SocketsInUse &operator=(const SocketsInUse &) = delete;

 private:
  bool started_ = false;
};

}  // namespace webserver

std::filesystem::path WebContentDescription() {
  return std::filesystem::path(ZK_TEST_DATA) / "../../tools/webcontent/content.txt";
}

std::vector<std::string> WebContentNewsTitles() {
  std::vector<std::string> titles;
  std::istringstream lines(webserver::ReadText(WebContentDescription()));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("news ", 0) != 0) continue;
    // news <id> <type> <day> <hhmm> <title>: the title is the rest.
    size_t at = 0;
    // The fifth space is the one before the title, so "news 1 2 3 4 Copper rises" gives "Copper
    // rises". Lines with fewer fields are skipped.
    for (int field = 0; field < 5 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
    if (at == std::string::npos) continue;
    std::string title = line.substr(at + 1);
    while (!title.empty() && (title.back() == '\r' || title.back() == ' ')) title.pop_back();
    if (!title.empty()) titles.push_back(title);
  }
  return titles;
}

std::string WebServerMissingPart() {
  // "" is returned only when nginx and zk_webcontent are both there.
  if (integration::FindProgram("nginx").empty()) return "nginx is not installed (scripts/deps.sh installs it)";
  if (!std::filesystem::exists(webserver::WebContentProgram())) return "zk_webcontent is not built";
  return {};
}

bool WebServer::Start(const RunTree &tree, const std::string &day, std::string *why) {
  if (RunningFor(tree.root)) return true;
  Stop();
  const webserver::SocketsInUse sockets;
  root_ = tree.root;
  prefix_ = tree.root / "nginx";
  port_ = integration::FreeLoopbackPort();
  if (port_ == 0) {
    *why = "no free loopback port for the web server";
    return false;
  }
  // nginx is started with prefix_/nginx.conf only after zk_webcontent, given the same prefix and
  // port, has ended successfully.
  if (!WriteContent(tree, day, why)) return false;
  const std::string address = "127.0.0.1:" + std::to_string(port_);
  for (const char *file : {"F10Info.ini", "webnews.ini"}) {
    if (!webserver::PointAt(tree.Cfg() / file, address)) {
      *why = "cannot point " + (tree.Cfg() / file).string() + " at the web server";
      return false;
    }
  }
  return StartServer(why);
}

bool WebServer::WriteContent(const RunTree &tree, const std::string &day, std::string *why) {
  std::error_code ignored;
  // The old web folder is removed first so that no page from an earlier run stays; errors are
  // ignored.
  std::filesystem::remove_all(tree.root / "web", ignored);
  ChildProcess writer(webserver::WebContentProgram().string(),
                      {WebContentDescription().string(), (tree.root / "web").string(), "--prefix",
                       prefix_.string(), "--port", std::to_string(port_), "--date", day},
                      "", {}, (tree.root / "webcontent.log").string());
  int status = -1;
  // Waits up to 30 s for the writer to end. A timeout or a nonzero exit status fails with its log.
  const std::string waited = PollUntil(30000, [&] { return writer.Ended(&status) ? "" : "zk_webcontent runs"; });
  if (!waited.empty() || status != 0) {
    *why = "zk_webcontent failed: " + writer.Log();
    return false;
  }
  return true;
}

bool WebServer::StartServer(std::string *why) {
  const std::string program = integration::FindProgram("nginx");
  const std::string prefix = prefix_.string();
  nginx_ = std::make_unique<ChildProcess>(
      program,
      std::vector<std::string>{"-p", prefix, "-c", prefix + "/nginx.conf", "-e", prefix + "/error.log", "-g",
                               "daemon off;"},
      "", EnvList{}, prefix + "/output.log");
  const std::string waited = PollUntil(10000, [&] {
    // An ended nginx gives the reason "ended", so the failure message tells an exit apart from a
    // port not yet open.
    if (nginx_->Ended()) return std::string("ended");
    return integration::AcceptsConnections(port_) ? std::string() : std::string("not listening");
  });
  if (!waited.empty()) {
    *why = "nginx did not start on port " + std::to_string(port_) + ": " + nginx_->Log();
    nginx_.reset();
    return false;
  }
  return true;
}

void WebServer::Stop() {
  nginx_.reset();
  root_.clear();
}

std::vector<std::string> WebServer::Requests() const {
  std::vector<std::string> lines;
  std::istringstream log(webserver::ReadText(prefix_ / "access.log"));
  for (std::string line; std::getline(log, line);) {
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    // Keeps the text between the first two double quotes of each line; lines without both quotes
    // are skipped.
    if (close != std::string::npos) lines.push_back(line.substr(open + 1, close - open - 1));
  }
  return lines;
}

}  // namespace harness

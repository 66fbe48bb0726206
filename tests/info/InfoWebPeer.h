// nginx on a free loopback port serving a web tree of the test, with the F10
// query (MsgClient//MsgWebClient.aspx?...&type=...&market=...&code=...&no=...)
// mapped to the file www/f10/<type>-<market>-<code>-<no>.xml, and its access
// log to count the requests that reached it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/http/HttpGet.h"
#include "tests/integration/PeerProcess.h"
#include "tests/support/MissingPeer.h"
#include "tests/support/ProgramTree.h"

class InfoWebPeer {
 public:
  explicit InfoWebPeer(const ProgramTree &tree) : tree_(tree) {}
  ~InfoWebPeer() { SetHttpServerPort(80); }
  InfoWebPeer(const InfoWebPeer &) = delete;
  InfoWebPeer &operator=(const InfoWebPeer &) = delete;

  // Starts nginx and points the HTTP GET at it; false when nginx is not
  // installed.
  bool Start() {
    const std::string program = integration::FindProgram("nginx");
    if (program.empty()) return false;
    port_ = integration::FreeLoopbackPort();
    const std::string dir = tree_.Path("nginx").string();
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(tree_.Path("www/f10"));
    const std::string config =
        "pid " + dir + "/nginx.pid;\nerror_log " + dir + "/error.log;\nmaster_process off;\n" +
        "events { worker_connections 16; }\nhttp {\n  access_log " + dir + "/access.log;\n" +
        "  client_body_temp_path " + dir + "/body;\n  proxy_temp_path " + dir + "/proxy;\n" +
        "  fastcgi_temp_path " + dir + "/fastcgi;\n  uwsgi_temp_path " + dir + "/uwsgi;\n" +
        "  scgi_temp_path " + dir + "/scgi;\n  server {\n    listen 127.0.0.1:" + std::to_string(port_) +
        ";\n    root " + tree_.Path("www").string() + ";\n" +
        "    location = /MsgClient/MsgWebClient.aspx {\n"
        "      try_files /f10/$arg_type-$arg_market-$arg_code-$arg_no.xml =404;\n    }\n  }\n}\n";
    tree_.Write("nginx/nginx.conf", config);
    nginx_ = std::make_unique<integration::PeerProcess>(
        program, std::vector<std::string>{"-p", dir, "-c", dir + "/nginx.conf", "-g", "daemon off;"},
        tree_.Path("nginx/output.log").string());
    if (!nginx_->WaitListening(port_)) {
      ADD_FAILURE() << nginx_->Log();
      return false;
    }
    SetHttpServerPort(port_);
    return true;
  }

  // The file the F10 query of these values is answered with.
  void ServeF10(const std::string &type, int market, const std::string &code, const std::string &no,
                const std::string &content) {
    tree_.Write("www/f10/" + type + "-" + std::to_string(market) + "-" + code + "-" + no + ".xml", content);
  }

  // The request lines nginx logged so far.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    const std::string log = tree_.Exists("nginx/access.log") ? tree_.Read("nginx/access.log") : "";
    size_t at = 0;
    while (at < log.size()) {
      const size_t end = log.find('\n', at);
      const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
      const size_t open = line.find('"');
      const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close != std::string::npos) lines.push_back(line.substr(open + 1, close - open - 1));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }

  // The request lines once at least n are logged (nginx writes a line after
  // its answer, so a client can be done before it), and 100 ms later so
  // that one too many shows as well; at most 3 s.
  std::vector<std::string> RequestsAfter(size_t n) const {
    for (int i = 0; i < 60 && Requests().size() < n; ++i) Sleep(50);
    Sleep(100);
    return Requests();
  }

  int Port() const { return port_; }

 private:
  const ProgramTree &tree_;
  std::unique_ptr<integration::PeerProcess> nginx_;
  int port_ = 0;
};

#define START_INFO_WEB(peer)                                                                   \
  do {                                                                                         \
    if (!(peer).Start()) ZK_SKIP_MISSING() << "nginx is not installed (Debian package nginx-light)"; \
  } while (0)

// The harness's own parts that a scenario relies on without seeing them:
// the simulator's control link (replies, a link the peer closed), the state
// dump reader (what it refuses), and the end of a started program's whole
// process group.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WinSock.h"
#include "tests/integration/harness/ChildProcess.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/QuoteSimulator.h"
#include "tests/integration/harness/StateDumpReader.h"
#include "tests/support/TempFolder.h"

namespace {

// A control port stand-in on loopback: answers each line of a connection
// ("ok" for "price ...", "error unknown command" for the rest) and closes a
// connection after `linesPerLink` lines. Records what it was sent.
class FakeControlPort {
 public:
  explicit FakeControlPort(int linesPerLink) : linesPerLink_(linesPerLink) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && listen(listener_, 4) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &length) == 0)
      port = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeControlPort() {
    stop_ = true;
    closesocket(listener_);
    thread_.join();
    WSACleanup();
  }
  int port = 0;
  std::vector<std::string> received;  // read after the link is closed
  std::atomic<int> links{0};

 private:
  void Serve() {
    while (!stop_) {
      const SOCKET link = accept(listener_, nullptr, nullptr);
      if (link == INVALID_SOCKET) return;
      ++links;
      std::string line;
      int lines = 0;
      char c = 0;
      while (lines < linesPerLink_ && recv(link, &c, 1, 0) == 1) {
        if (c != '\n') {
          line += c;
          continue;
        }
        received.push_back(line);
        const std::string reply = line.rfind("price ", 0) == 0 ? "ok\n" : "error unknown command\n";
        send(link, reply.data(), static_cast<int>(reply.size()), 0);
        line.clear();
        ++lines;
      }
      closesocket(link);
    }
  }

  int linesPerLink_;
  SOCKET listener_ = INVALID_SOCKET;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(HarnessTest, TheControlLinkReturnsTheReplyLineAndReopensALinkThePeerClosed) {
  FakeControlPort fake(2);
  ASSERT_NE(fake.port, 0);
  harness::ControlLink link;
  EXPECT_EQ(link.Send("price IF2606 3999.2"), "error: no control link to the simulator") << "no port yet";
  link.SetPort(fake.port);
  EXPECT_EQ(link.Send("price IF2606 3999.2"), "ok");
  EXPECT_EQ(link.Send("fly"), "error unknown command");
  // The stand-in closed the link after two lines: the next command goes on
  // a new one, and only once.
  EXPECT_EQ(harness::PollUntil(5000, [&] { return link.Send("price IF2606 4000") == "ok" ? "" : std::string("no"); }),
            "");
  link.Close();
  EXPECT_EQ(fake.links.load(), 2);
  EXPECT_EQ(fake.received, (std::vector<std::string>{"price IF2606 3999.2", "fly", "price IF2606 4000"}));
}

TEST(HarnessTest, TheDumpReaderRefusesWhatIsNotADump) {
  const std::string good = "state\t12\t3\nwindow\tC\tx\\ty\t1\t2\t3\t4\tvisible\npane\t1\tIF2606\t5\ntrade\ton\n";
  harness::StateDump dump;
  std::string error;
  ASSERT_TRUE(harness::ParseStateDump(good, &dump, &error)) << error;
  EXPECT_EQ(dump.windows.at(0).caption, "x\ty");
  EXPECT_EQ(dump.Records("trade"), (std::vector<std::vector<std::string>>{{"trade", "on"}}));

  const struct {
    const char *text;
    const char *why;
  } kBad[] = {
      {"", "empty"},
      {"window\tC\tx\t1\t2\t3\t4\tvisible\n", "no state record first"},
      {"state\t12\t3", "no line break at the end"},
      {"state\t12\t3\nwindow\tC\tx\t1\t2\t3\tvisible\n", "a field missing"},
      {"state\t12\t3\nwindow\tC\tx\t1\t2\t3\t4\tshown\n", "visibility neither visible nor hidden"},
      {"state\t12\t3\nwindow\tC\tx\t1\t2\t3\t4x\tvisible\n", "not a number"},
      {"state\t12\t3\npane\t1\tIF2606\n", "a pane without its notices"},
      {"state\t12\t3\nactive\t1\tIF2606\t5\n", "the active pane with notices"},
      {"state\t12\t3\ntrade\to\\x\n", "an unknown escape"},
      {"state\t12\t3\ntrade\ton\\\n", "an escape cut off"},
  };
  for (const auto &c : kBad) EXPECT_FALSE(harness::ParseStateDump(c.text, &dump, &error)) << c.why;
}

// True while the process exists and is not a zombie.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

TEST(HarnessTest, StoppingAProgramEndsWhatItStartedToo) {
  TempFolder folder("zkchild");
  const std::string pidFile = folder.Host("helper.pid").string();
  harness::ChildProcess shell("/bin/sh", {"-c", "sleep 300 & echo $! > '" + pidFile + "'; wait"}, "", {},
                              folder.Host("log").string());
  ASSERT_TRUE(shell.Started());
  pid_t helper = 0;
  ASSERT_EQ(harness::PollUntil(10000,
                               [&] {
                                 helper = std::atoi(ReadHostFile(pidFile).c_str());
                                 return helper > 0 ? "" : std::string("no helper yet");
                               }),
            "");
  ASSERT_TRUE(Alive(helper));
  shell.Stop();
  EXPECT_TRUE(shell.Ended());
  EXPECT_EQ(harness::PollUntil(5000, [&] { return Alive(helper) ? std::string("the helper lives") : ""; }), "");
}

}  // namespace

// The harness's own parts that a scenario relies on without seeing them:
// the simulator's control link (replies, a link the peer closed), the state
// dump reader (what it refuses), the end of a started program's whole
// process group, the keys the virtual screen binds to typed Chinese, and
// the shared run tree's start page, as laid for each scenario.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WinSock.h"
#include "tests/integration/PeerProcess.h"
#include "tests/integration/harness/ChildProcess.h"
#include "tests/integration/harness/Poll.h"
#include "tests/integration/harness/QuoteSimulator.h"
#include "tests/integration/harness/RunTree.h"
#include "tests/integration/harness/Session.h"
#include "tests/integration/harness/StateDumpReader.h"
#include "tests/integration/harness/Terminal.h"
#include "tests/integration/harness/XDisplay.h"
#include "tests/support/MissingPeer.h"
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

// A program that answers the first dump request only: the wait ends with
// what its one snapshot was refused for, not with the requests it left
// unanswered afterwards.
TEST(HarnessTest, AWaitOnTheDumpEndsWithWhatTheLastSnapshotWasRefusedFor) {
  TempFolder folder("zkdumpwait");
  harness::RunTree tree;
  tree.root = folder.Host("tree");
  std::filesystem::create_directories(tree.Bin());
  const std::filesystem::path program = tree.Bin() / "zenk";
  WriteHostFile(program,
                "#!/bin/sh\n"
                "n=0\n"
                "trap 'n=$((n+1)); [ $n -eq 1 ] && printf \"state\\t$$\\t1\\n\" > \"$ZK_STATE_DUMP\"' USR1\n"
                "while :; do sleep 0.05; done\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  harness::Terminal terminal(tree, ":0", "once");
  ASSERT_TRUE(terminal.Started());
  int snapshots = 0;
  const std::string failure = terminal.AwaitDump(3000, [&](const harness::StateDump &) {
    ++snapshots;
    return std::string("the pane is not active");
  });
  EXPECT_EQ(snapshots, 1);
  EXPECT_EQ(failure.rfind("the pane is not active", 0), 0u) << failure;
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

TEST(HarnessTest, AScenarioOnTheSharedTreeStartsFromTheStartPageAsLaid) {
  std::string skipWhy;
  harness::Session *session = harness::Session::ForScenario(&skipWhy);
  if (session == nullptr) {
    if (!skipWhy.empty()) ZK_SKIP_MISSING() << skipWhy;
    return;
  }
  const std::filesystem::path page = session->Tree().StartPage();
  const std::string laid = ReadHostFile(page);
  ASSERT_FALSE(laid.empty()) << "the run tree has no start page";
  // What a quit of the program leaves: the page written with another view.
  WriteHostFile(page, laid.substr(0, laid.size() / 2));
  ASSERT_EQ(harness::Session::ForScenario(&skipWhy), session);
  EXPECT_TRUE(ReadHostFile(page) == laid) << "the next scenario starts from the page the last one left";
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

// The keycodes of the keymap with no keysym ("keycode  93 =").
size_t SpareKeys(const std::string &keymap) {
  std::istringstream lines(keymap);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    n += line.size() > 2 && line.compare(line.size() - 2, 2, " =") == 0;
  }
  return n;
}

// UTF-8 of code points below 0x10000 (the source's own literals are GBK).
std::string Utf8(std::initializer_list<char32_t> points) {
  std::string out;
  for (char32_t k : points) {
    const auto byte = [](char32_t b) { return static_cast<char>(b); };
    if (k < 0x80) out += byte(k);
    else if (k < 0x800) out += {byte(0xC0 | (k >> 6)), byte(0x80 | (k & 0x3F))};
    else out += {byte(0xE0 | (k >> 12)), byte(0x80 | ((k >> 6) & 0x3F)), byte(0x80 | (k & 0x3F))};
  }
  return out;
}

// The lines of the keymap that hold `part` (a keysym is listed once a group).
size_t Count(const std::string &keymap, const std::string &part) {
  std::istringstream lines(keymap);
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
  return n;
}

// Each Chinese character typed has a key of its own (bound once, whatever
// how often typed); with more characters than spare keys the least recently
// typed give theirs up; two spare keys always stay free for xdotool.
TEST(HarnessTest, TypedChineseCharactersKeepKeysOfTheirOwn) {
  for (const char *tool : {"Xvfb", "xdotool", "xmodmap"})
    if (integration::FindProgram(tool).empty()) ZK_SKIP_MISSING() << tool << " is not installed";
  TempFolder folder("zkkeys");
  harness::XDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start("320x200x24", folder.Host("xvfb.log").string(), &error)) << error;
  const size_t spareAtStart = SpareKeys(display.Keymap());
  ASSERT_GT(spareAtStart, 10u);

  ASSERT_EQ(display.Type(Utf8({0x5E73, 0x503C, 0x671F, 0x6743, ' ', 'a', ' ', 0x5E73})), "");
  std::string keymap = display.Keymap();
  for (const char *keysym : {"U5E73", "U503C", "U671F", "U6743"}) EXPECT_EQ(Count(keymap, keysym), 1u) << keysym;
  EXPECT_EQ(SpareKeys(keymap), spareAtStart - 4);

  // Enough new characters, a few at a time, to need every spare key twice.
  for (char32_t c = 0x4E00; c < 0x4E00 + 2 * spareAtStart; c += 4) {
    ASSERT_EQ(display.Type(Utf8({c, c + 1, c + 2, c + 3})), "");
  }
  keymap = display.Keymap();
  EXPECT_EQ(Count(keymap, "U5E73"), 0u) << "the oldest character keeps its key";
  EXPECT_EQ(SpareKeys(keymap), 2u);
}

}  // namespace

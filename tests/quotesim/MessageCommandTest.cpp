// The control port's `message` command over loopback: what a logged-in
// real-time client hears of a new message, what the information client then
// gets when it asks for the messages, and the refusal of bad arguments; the
// message list's ids, limit and reply packets on their own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/SimControl.h"
#include "tools/quotesim/SimMessages.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace message_command_test {

using quotesim::MessageRecord;
using quotesim::SimMessages;
using quotesim::Simulator;
using quotesim_test::Frame;
using quotesim_test::LoginFrame;
using quotesim_test::RawClient;
using quotesim_test::ReplyFrames;
using quotesim_test::RtClient;
using quotesim_test::RtLoginFrame;
using quotesim_test::SubRecord;
using quotesim_test::SubscriptionFrame;
using quotesim_test::V;
using quotesim_test::WaitFor;

namespace {

// UTF-8 text as the control line carries it (the plain literals of the
// sources are code page 936).
std::string Utf8(const char8_t *text) { return reinterpret_cast<const char *>(text); }

std::string Repeat(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A blocking line client of the control port.
class LineClient {
 public:
  ~LineClient() {
    if (fd_ >= 0) close(fd_);
  }

  bool Connect(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    timeval limit{20, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    return connect(fd_, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0;
  }

  // Sends one line and returns its answer without its end.
  std::string Ask(const std::string &line) {
    const std::string bytes = line + "\n";
    if (send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) return "(not sent)";
    std::string answer;
    char c = 0;
    for (;;) {
      const ssize_t n = recv(fd_, &c, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "(none)";
      if (c == '\n') return answer;
      answer.push_back(c);
    }
  }

 private:
  int fd_ = -1;
};

constexpr int32_t kMarket = 2000;

// The ids the demo market starts with: the highest of every class is 900.
constexpr uint32_t kHighestSeededId = 900;
constexpr uint32_t kLastSeededRealTimeId = 104;

std::string TitleOf(const MessageRecord &m) { return std::string(m.title, strnlen(m.title, sizeof m.title)); }
std::string PageOf(const MessageRecord &m) { return std::string(m.page, strnlen(m.page, sizeof m.page)); }

std::vector<uint32_t> Ids(const std::vector<MessageRecord> &messages) {
  std::vector<uint32_t> ids;
  for (const MessageRecord &m : messages) ids.push_back(V(m.id));
  return ids;
}

// A simulator with its control port, an information client logged in and a
// real-time client logged in with its session and subscribed.
class MessageCommand : public ::testing::Test {
 public:
  void SetUp() override {
    sim_ = std::make_unique<Simulator>(quotesim::SimOptions{});
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    control_ = std::make_unique<quotesim::SimControl>(*sim_);
    ASSERT_TRUE(control_->Start(0, &error)) << error;
    ASSERT_TRUE(port_.Connect(control_->Port()));

    ASSERT_TRUE(info_.Connect(sim_->Port()));
    ASSERT_TRUE(info_.Send(LoginFrame("demo", "secret")));
    Frame reply;
    ASSERT_TRUE(info_.ReadFrame(&reply));
    ASSERT_EQ(reply.header.type, 3);
    const uint32_t session = quotesim_test::U32At(reply.body, 9);
    ASSERT_TRUE(rt_.Connect(sim_->RealtimePort()));
    ASSERT_TRUE(rt_.Send(RtLoginFrame(session)));
    ASSERT_TRUE(WaitFor([&] { return sim_->Realtime().Logins() > 0; }));
    ASSERT_TRUE(rt_.Send(SubscriptionFrame({{kMarket, 0}}, 1)));
    std::vector<SubRecord> answer;
    ASSERT_TRUE(rt_.ReadRecords(&answer));
  }

  void TearDown() override {
    if (sim_ == nullptr) return;
    for (const quotesim::MalformedRequest &m : sim_->MalformedRequests()) {
      ADD_FAILURE() << "malformed request of kind " << int(m.kind) << ": " << m.reason;
    }
  }

  // The messages the information client gets for a request.
  std::vector<MessageRecord> Ask(uint16_t messageClass, uint16_t mode, uint32_t after) {
    ReplyFrames reply;
    EXPECT_TRUE(quotesim_test::Ask(info_, 120, quotesim_test::MessagesBody(messageClass, mode, after), &reply));
    EXPECT_EQ(reply.type, 120);
    std::vector<MessageRecord> messages;
    for (const auto &body : reply.bodies) {
      const uint32_t count = quotesim_test::At<uint32_t>(body, 8);
      EXPECT_EQ(body.size(), 12 + sizeof(MessageRecord) * count) << "exactly count records";
      const auto part = quotesim_test::Records<MessageRecord>(body, 12);
      messages.insert(messages.end(), part.begin(), part.end());
    }
    return messages;
  }

  // The kinds of the next real-time batch after a restart order sent as a
  // marker: whatever came before the marker is in front of it.
  std::vector<uint8_t> KindsUpToMarker() {
    EXPECT_EQ(port_.Ask("restart"), "ok");
    std::vector<uint8_t> kinds;
    for (;;) {
      std::vector<SubRecord> records;
      if (!rt_.ReadRecords(&records)) {
        ADD_FAILURE() << "no batch";
        return kinds;
      }
      for (const SubRecord &r : records) {
        kinds.push_back(r.kind);
        if (r.kind == kRecServerCommand) return kinds;
      }
    }
  }

  std::unique_ptr<Simulator> sim_;
  std::unique_ptr<quotesim::SimControl> control_;
  LineClient port_;
  RawClient info_;
  RtClient rt_;
};

TEST_F(MessageCommand, OnlyARealTimeMessageIsAnnouncedAndEachIsServedWithTheNextId) {
  const struct {
    uint16_t messageClass;
    uint16_t mode;   // the request that finds the new message
    uint32_t after;
    bool announced;  // a kind-30 record reached the real-time client
  } cases[] = {
      {1, 0, 0, false},
      {2, 2, kLastSeededRealTimeId, true},
      {3, 0, 0, false},
  };
  uint32_t expectedId = kHighestSeededId;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.messageClass);
    const std::vector<MessageRecord> before = Ask(c.messageClass, c.mode, c.after);
    const std::string page = "/msg/new" + std::to_string(c.messageClass) + ".html";
    EXPECT_EQ(port_.Ask("message " + std::to_string(c.messageClass) + Utf8(u8" 新 合约  上市 ") + page), "ok");
    ++expectedId;

    const std::vector<uint8_t> kinds = KindsUpToMarker();
    const std::vector<uint8_t> expected =
        c.announced ? std::vector<uint8_t>{kRecNewMessages, kRecServerCommand} : std::vector<uint8_t>{kRecServerCommand};
    EXPECT_EQ(kinds, expected);

    const std::vector<MessageRecord> after = Ask(c.messageClass, c.mode, c.after);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(V(after.back().id), expectedId);
    EXPECT_EQ(TitleOf(after.back()), "新 合约  上市") << "blanks inside the title are kept";
    EXPECT_EQ(PageOf(after.back()), page);
  }
}

TEST_F(MessageCommand, TheRealTimeClientAsksForTheMessagesAfterItsLastOne) {
  // A slow-network message takes an id too: the real-time ones go on above it.
  ASSERT_EQ(port_.Ask("message 3 slow /msg/s.html"), "ok");
  ASSERT_EQ(port_.Ask("message 2 first /msg/a.html"), "ok");
  ASSERT_EQ(port_.Ask("message 2 second /msg/b.html"), "ok");
  EXPECT_EQ(Ids(Ask(2, 1, 0)), (std::vector<uint32_t>{101, 102, 103, 104, 902, 903}));
  EXPECT_EQ(Ids(Ask(2, 2, 902)), (std::vector<uint32_t>{903}));
  EXPECT_TRUE(Ask(2, 2, 903).empty());
  EXPECT_EQ(Ids(Ask(3, 0, 0)), (std::vector<uint32_t>{900, 901}));
  // One kind-30 record per real-time message.
  EXPECT_EQ(KindsUpToMarker(), (std::vector<uint8_t>{kRecNewMessages, kRecNewMessages, kRecServerCommand}));
}

TEST_F(MessageCommand, BadArgumentsAreRefusedAndAddNothing) {
  const struct {
    std::string line;
    const char *answer;
  } cases[] = {
      {"message", "error wrong arguments for message"},
      {"message 2", "error wrong arguments for message"},
      {"message 2 /msg/a.html", "error wrong arguments for message"},
      {"message   2   ", "error wrong arguments for message"},
      {"message 0 t /p", "error not a message class (1-3): 0"},
      {"message 4 t /p", "error not a message class (1-3): 4"},
      {"message 02 t /p", "error not a message class (1-3): 02"},
      {"message -2 t /p", "error not a message class (1-3): -2"},
      {"message x t /p", "error not a message class (1-3): x"},
      {"message 2 \xff\xfe /p", "error the title is not UTF-8 or has characters without a GBK form"},
      {"message 2 t " + Utf8(u8"/页.html"), "error the page is not printable ASCII"},
      {"message 2 t /" + std::string(126, 'p'), nullptr},  // 127 bytes: the longest page (added below)
      {"message 2 t /" + std::string(127, 'p'), "error the page is longer than 127 bytes"},
      // 51 characters are 102 bytes in GBK, one more than the field holds with its NUL.
      {"message 2 " + Repeat(Utf8(u8"测"), 51) + " /p", "error the title is longer than 101 bytes"},
      {"message 2 " + Repeat(Utf8(u8"测"), 50) + "x /p", nullptr},  // 101 bytes: the longest title
  };
  size_t added = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    const std::string answer = port_.Ask(c.line);
    if (c.answer == nullptr) {
      EXPECT_EQ(answer, "ok");
      ++added;
    } else {
      EXPECT_EQ(answer, c.answer);
    }
  }
  const std::vector<MessageRecord> all = Ask(2, 1, 0);
  ASSERT_EQ(all.size(), 4 + added) << "only the valid lines added messages";
  EXPECT_EQ(PageOf(all[4]), "/" + std::string(126, 'p'));
  EXPECT_EQ(TitleOf(all[5]), Repeat("测", 50) + "x");
  EXPECT_EQ(V(all[5].id), kHighestSeededId + 2) << "refusals take no id";
  // Only the added ones were announced.
  EXPECT_EQ(KindsUpToMarker(), (std::vector<uint8_t>{kRecNewMessages, kRecNewMessages, kRecServerCommand}));
  // The port serves on.
  EXPECT_EQ(port_.Ask("slow off"), "ok");
}

// The list on its own.
TEST(MessageList, AFullClassRefusesAndTheOthersGoOn) {
  quotesim::SimMarket market;
  SimMessages messages(market);
  uint32_t id = 0;
  for (size_t i = messages.List(2).size(); i < quotesim::kMaxMessagesPerClass; ++i) {
    ASSERT_EQ(messages.Add(2, "t", "/p", &id), "");
  }
  EXPECT_EQ(messages.Add(2, "t", "/p", &id), "class 2 holds enough messages");
  EXPECT_EQ(messages.List(2).size(), quotesim::kMaxMessagesPerClass);
  const uint32_t last = id;
  EXPECT_EQ(messages.Add(1, "t", "/p", &id), "");
  EXPECT_EQ(id, last + 1);
  EXPECT_EQ(messages.Add(9, "t", "/p", &id), "not a message class (1-3): 9");
  EXPECT_TRUE(messages.List(9).empty());
}

TEST(MessageList, RepliesCarryWholePacketsOfRecords) {
  quotesim::SimMarket market;
  SimMessages messages(market);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(messages.Add(2, "t", "/p", nullptr), "");
  const struct {
    uint16_t mode;
    uint32_t after;
    std::vector<uint32_t> counts;  // per packet
  } cases[] = {
      {1, 0, {34, 10}},                 // the 4 fixed ones and 40 more
      {2, kLastSeededRealTimeId, {34, 6}},
      {2, kHighestSeededId + 6, {34}},  // the 34 after the sixth
      {2, kHighestSeededId + 40, {0}},  // nothing newer: one packet without records
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.after);
    const std::vector<uint8_t> body = quotesim_test::MessagesBody(2, c.mode, c.after);
    const quotesim::Reply reply = quotesim::MessagesReply(body.data(), messages);
    EXPECT_EQ(reply.type, 120);
    std::vector<uint32_t> counts;
    for (const std::vector<uint8_t> &packet : reply.packets) {
      const uint32_t count = quotesim_test::At<uint32_t>(packet, 8);
      counts.push_back(count);
      EXPECT_EQ(packet.size(), 12 + sizeof(MessageRecord) * count);
      EXPECT_TRUE(std::equal(packet.begin(), packet.begin() + 8, body.begin())) << "the request's class, mode and id";
    }
    EXPECT_EQ(counts, c.counts);
  }
}

}  // namespace

}  // namespace message_command_test

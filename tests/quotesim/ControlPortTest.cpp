// The simulator's control port over loopback: each command sent on a real
// control connection, and what a logged-in information client and a
// subscribed real-time client then receive; bad lines are answered with an
// error and leave the port serving; each login's client version is told.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/info/InfoReplies.h"
#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/SimControl.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace control_port_test {

using quotesim::Simulator;
using quotesim::SimOptions;
using quotesim_test::Frame;
using quotesim_test::LoginFrame;
using quotesim_test::RawClient;
using quotesim_test::ReplyFrames;
using quotesim_test::RtClient;
using quotesim_test::RtFrame;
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
class ControlClient {
 public:
  ~ControlClient() { Close(); }

  bool Connect(uint16_t port) {
    Close();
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
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  void EndSending() { shutdown(fd_, SHUT_WR); }

  bool SendBytes(const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // The next answer line without its end; "(none)" when none came.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    for (;;) {
      const ssize_t n = recv(fd_, &c, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "(none)";
      if (c == '\n') return line;
      line.push_back(c);
    }
  }

  // Sends one line and reads its answer.
  std::string Ask(const std::string &line) {
    if (!SendBytes(line + "\n")) return "(not sent)";
    return ReadLine();
  }

 private:
  int fd_ = -1;
};

// The instrument whose price the tests move: the first of the futures
// market that is not an index.
constexpr int32_t kMarket = 2000;

// A price of the records as the control line writes it.
std::string PriceText(int32_t price, uint32_t divisor) {
  int decimals = 0;
  for (uint32_t d = divisor; d >= 10; d /= 10) ++decimals;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(price) / divisor);
  return text;
}

// A simulator on demand (no timed pushes) with its control port, an
// information client logged in and a real-time client logged in with its
// session id and subscribed to one instrument.
class ControlPort : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Launch()); }
  void TearDown() override { ExpectNothingMalformed(); }

  // A fresh simulator and control port, the port connected, no clients.
  void Launch() {
    port_.Close();
    info_.Close();
    rt_.Close();
    control_.reset();
    sim_.reset();
    versions_.clear();
    SimOptions options;
    options.onClientVersion = [this](uint32_t version) {
      std::lock_guard<std::mutex> lock(versionMutex_);
      versions_.push_back(version);
    };
    sim_ = std::make_unique<Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    control_ = std::make_unique<quotesim::SimControl>(*sim_);
    ASSERT_TRUE(control_->Start(0, &error)) << error;
    ASSERT_NE(control_->Port(), 0);
    ASSERT_TRUE(port_.Connect(control_->Port()));

    const demomarket::MarketPlan *mp = sim_->Market().FindMarket(kMarket);
    ASSERT_NE(mp, nullptr);
    for (index_ = 0; static_cast<size_t>(index_) < mp->instruments.size(); ++index_) {
      ASSERT_TRUE(sim_->Realtime().Instrument(kMarket, index_, &instrument_));
      if (!instrument_.isIndex && !instrument_.isOption) break;
    }
    ASSERT_FALSE(instrument_.isIndex);
    code_ = instrument_.code;
  }

  void ExpectNothingMalformed() {
    if (sim_ == nullptr) return;
    for (const quotesim::MalformedRequest &m : sim_->MalformedRequests()) {
      ADD_FAILURE() << (m.realtime ? "real-time " : "") << "malformed request of kind " << int(m.kind) << ": "
                    << m.reason;
    }
  }

  // Both clients logged in; the subscription's answer is read.
  void LoginClients() {
    ASSERT_TRUE(info_.Connect(sim_->Port()));
    ASSERT_TRUE(info_.Send(LoginFrame("demo", "secret")));
    Frame reply;
    ASSERT_TRUE(info_.ReadFrame(&reply));
    ASSERT_EQ(reply.header.type, 3);
    session_ = quotesim_test::U32At(reply.body, 9);
    const uint32_t logins = sim_->Realtime().Logins();
    ASSERT_TRUE(rt_.Connect(sim_->RealtimePort()));
    ASSERT_TRUE(rt_.Send(RtLoginFrame(session_)));
    ASSERT_TRUE(WaitFor([&] { return sim_->Realtime().Logins() > logins; }));
    ASSERT_TRUE(rt_.Send(SubscriptionFrame({{kMarket, index_}}, 1)));
    std::vector<SubRecord> answer;
    ASSERT_TRUE(rt_.ReadRecords(&answer));
    ASSERT_FALSE(answer.empty());
  }

  // The next batch of the real-time client: its records and the marker of
  // its frames.
  void ReadBatch(std::vector<SubRecord> *records, uint8_t *marker) {
    std::vector<RtFrame> frames;
    ASSERT_TRUE(rt_.ReadBatch(&frames));
    records->clear();
    for (const RtFrame &f : frames) {
      EXPECT_EQ(f.header.type, kRtPushType);
      *marker = f.header.marker;
      ASSERT_TRUE(quotesim_test::SplitRecords(f.body, records));
    }
  }

  // The price of the instrument's quote record in a batch; 0 without one.
  int32_t LastIn(const std::vector<SubRecord> &records) const {
    for (const SubRecord &r : records) {
      if (r.kind < kRecQuote1 || r.kind > kRecSettleQuote5) continue;
      const auto head = r.As<RtQuoteHead>();
      if (V(head.marketCode) == kMarket && quotesim_test::CodeOf(head.code) == code_) return head.last;
    }
    return 0;
  }

  std::unique_ptr<Simulator> sim_;
  std::unique_ptr<quotesim::SimControl> control_;
  ControlClient port_;
  RawClient info_;
  RtClient rt_;
  uint32_t session_ = 0;
  int index_ = 0;
  quotesim::RtInstrument instrument_;
  std::string code_;
  std::mutex versionMutex_;
  std::vector<uint32_t> versions_;
};

struct CommandCase {
  const char *name;
  std::function<std::string(ControlPort &)> line;  // UTF-8, without its end
  const char *answer;
  std::function<void(ControlPort &)> check;  // what the clients received
};

// The kick-out notice the information client reads next: its text, after
// checking its size, session id and terminating NUL.
std::string KickOutText(ControlPort &t) {
  Frame frame;
  if (!t.info_.ReadFrame(&frame)) return "(no frame)";
  EXPECT_EQ(frame.header.type, kReplyKickOut);
  EXPECT_EQ(frame.body.size(), static_cast<size_t>(kKickOutNoticeSize));
  if (frame.body.size() != static_cast<size_t>(kKickOutNoticeSize)) return "(wrong size)";
  EXPECT_EQ(quotesim_test::U32At(frame.body, 0), t.session_);
  EXPECT_EQ(frame.body.back(), 0);
  // The client shows the NUL-terminated text from byte 20.
  return quotesim_test::TextAt(frame.body, 20, kKickOutNoticeSize - 20);
}

TEST_F(ControlPort, EachCommandReachesTheClients) {
  const CommandCase cases[] = {
      {"drop", [](ControlPort &) { return std::string("drop"); }, "ok",
       [](ControlPort &t) {
         EXPECT_TRUE(t.info_.PeerClosed());
         EXPECT_TRUE(t.rt_.PeerClosed());
         // The servers take new connections.
         RawClient again;
         ASSERT_TRUE(again.Connect(t.sim_->Port()));
         ASSERT_TRUE(again.Send(LoginFrame("demo", "secret")));
         Frame reply;
         ASSERT_TRUE(again.ReadFrame(&reply));
         EXPECT_EQ(reply.header.type, 3);
       }},
      {"kick", [](ControlPort &) { return Utf8(u8"kick 测试"); }, "ok",
       [](ControlPort &p) { EXPECT_EQ(KickOutText(p), "测试"); }},
      {"kick with blanks in the text", [](ControlPort &) { return Utf8(u8"kick  请 重新登录"); }, "ok",
       [](ControlPort &p) { EXPECT_EQ(KickOutText(p), "请 重新登录"); }},
      // 70 characters are 140 bytes in GBK: cut to 63, never inside one.
      {"kick with a long text", [](ControlPort &) { return "kick " + Repeat(Utf8(u8"测"), 70); }, "ok",
       [](ControlPort &p) { EXPECT_EQ(KickOutText(p), Repeat("测", 63)); }},
      // A line of exactly 256 bytes is a line, with or without a '\r' before its end.
      {"kick on a line of 256 bytes", [](ControlPort &) { return "kick " + std::string(251, 'k'); }, "ok",
       [](ControlPort &p) { EXPECT_EQ(KickOutText(p), std::string(127, 'k')); }},
      {"kick on a line of 256 bytes and CR", [](ControlPort &) { return "kick " + std::string(251, 'k') + "\r"; },
       "ok", [](ControlPort &p) { EXPECT_EQ(KickOutText(p), std::string(127, 'k')); }},
      {"restart", [](ControlPort &) { return std::string("restart"); }, "ok",
       [](ControlPort &t) {
         std::vector<SubRecord> records;
         uint8_t marker = 0;
         ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
         ASSERT_EQ(records.size(), 1u);
         EXPECT_EQ(records[0].kind, kRecServerCommand);
         EXPECT_EQ(V(records[0].As<RtServerCommand>().command), kServerCommandRestart);
       }},
      {"state", [](ControlPort &) { return std::string("state 2000 1"); }, "ok",
       [](ControlPort &t) {
         std::vector<SubRecord> records;
         uint8_t marker = 0;
         ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
         ASSERT_EQ(records.size(), 1u);
         ASSERT_EQ(records[0].kind, kRecMarketState);
         EXPECT_EQ(V(records[0].As<RtMarketState>().marketCode), 2000);
         EXPECT_EQ(V(records[0].As<RtMarketState>().state), 1);
         // The market-states reply says so from now on, for that market only.
         ReplyFrames reply;
         ASSERT_TRUE(quotesim_test::Ask(t.info_, 61, {}, &reply));
         ASSERT_EQ(reply.type, 61);
         for (const auto &s : quotesim_test::Records<quotesim::MarketStateRecord>(reply.Joined(), 0)) {
           EXPECT_EQ(s.state, V(s.marketCode) == 2000 ? 1 : 2) << V(s.marketCode);
         }
       }},
      {"slow on, then off", [](ControlPort &) { return std::string("slow on"); }, "ok",
       [](ControlPort &t) {
         std::vector<SubRecord> records;
         uint8_t marker = 0;
         // At once, and on every frame after it.
         ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
         EXPECT_EQ(marker, kSlowNetworkMarker);
         ASSERT_FALSE(records.empty());
         EXPECT_EQ(records[0].kind, kRecMarketTime);
         for (int i = 0; i < 3; ++i) {
           if (t.sim_->Realtime().PushStep() == 0) break;
           ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
           EXPECT_EQ(marker, kSlowNetworkMarker);
         }
         EXPECT_EQ(t.port_.Ask("slow off"), "ok");
         ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
         EXPECT_EQ(marker, kFrameMarker);
         t.sim_->Realtime().PushStep();
         ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
         EXPECT_EQ(marker, kFrameMarker);
       }},
      // A new instrument ahead of the subscribed one, which moves one index up.
      {"insert", [](ControlPort &t) { return "insert " + t.code_ + Utf8(u8" zz9901 新合约"); }, "ok",
       [](ControlPort &t) {
         // The market goes through its re-initialisation: state 1, then 2.
         for (uint8_t state : {uint8_t{1}, uint8_t{2}}) {
           std::vector<SubRecord> records;
           uint8_t marker = 0;
           ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
           ASSERT_EQ(records.size(), 1u);
           ASSERT_EQ(records[0].kind, kRecMarketState);
           EXPECT_EQ(V(records[0].As<RtMarketState>().marketCode), kMarket);
           EXPECT_EQ(V(records[0].As<RtMarketState>().state), state);
         }
         const demomarket::MarketPlan &mp = *t.sim_->Market().FindMarket(kMarket);
         const size_t total = mp.instruments.size() + 1;
         ReplyFrames states;
         ASSERT_TRUE(quotesim_test::Ask(t.info_, 61, {}, &states));
         for (const auto &s : quotesim_test::Records<quotesim::MarketStateRecord>(states.Joined(), 0)) {
           if (V(s.marketCode) != kMarket) continue;
           EXPECT_EQ(V(s.tableTotal), total);
           EXPECT_EQ(V(s.tableSubVersion), 2);
         }
         // The code table: the new one at the index, the subscribed one after it.
         ReplyFrames table;
         ASSERT_TRUE(quotesim_test::Ask(t.info_, 51, quotesim_test::CodeTableBody(kMarket, 0, 0, 0, mp.info.capacity, 0),
                                        &table));
         ASSERT_EQ(table.type, 51);
         std::vector<uint8_t> records;
         for (const auto &body : table.bodies) {
           ASSERT_GE(body.size(), 14u);
           EXPECT_EQ(quotesim_test::At<uint16_t>(body, 4), 2);
           EXPECT_EQ(quotesim_test::At<uint16_t>(body, 12), total);
           records.insert(records.end(), body.begin() + 14, body.end());
         }
         ASSERT_GE(records.size(), 52u * (t.index_ + 2));
         auto codeAt = [&](int i) { return quotesim_test::CodeOf(reinterpret_cast<const char *>(&records[52 * i + 2])); };
         EXPECT_EQ(codeAt(t.index_), "zz9901");
         EXPECT_EQ(codeAt(t.index_ + 1), t.code_);
         // Its pushes carry it under its new index.
         ASSERT_TRUE(t.rt_.Send(SubscriptionFrame({{kMarket, t.index_ + 1}}, 1)));
         std::vector<SubRecord> answer;
         ASSERT_TRUE(t.rt_.ReadRecords(&answer));
         quotesim::RtInstrument now;
         ASSERT_TRUE(t.sim_->Realtime().Instrument(kMarket, t.index_ + 1, &now));
         EXPECT_EQ(quotesim_test::CodeOf(now.code), t.code_);
         EXPECT_EQ(t.LastIn(answer), V(now.quote.last));
         EXPECT_NE(t.LastIn(answer), 0);
       }},
      // Two ticks under the upper limit: far from where the walk is.
      {"price",
       [](ControlPort &t) {
         return "price " + t.code_ + " " +
                PriceText(t.instrument_.ceiling - 2 * t.instrument_.tick, t.instrument_.divisor);
       },
       "ok",
       [](ControlPort &t) {
         const int32_t target = t.instrument_.ceiling - 2 * t.instrument_.tick;
         std::vector<SubRecord> records;
         uint8_t marker = 0;
         ASSERT_NO_FATAL_FAILURE(t.ReadBatch(&records, &marker));
         EXPECT_EQ(t.LastIn(records), target);
         quotesim::RtInstrument now;
         ASSERT_TRUE(t.sim_->Realtime().Instrument(kMarket, t.index_, &now));
         EXPECT_EQ(V(now.quote.last), target);
         EXPECT_GT(V(now.quote.volume), V(t.instrument_.quote.volume)) << "the move is a trade";
         // The walk goes on from there.
         for (int step = 1; step <= 5; ++step) {
           t.sim_->Realtime().PushStep();
           ASSERT_TRUE(t.sim_->Realtime().Instrument(kMarket, t.index_, &now));
           EXPECT_LE(std::abs(now.quote.last - target), 2 * step * now.move);
         }
       }},
  };
  bool first = true;
  for (const CommandCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on a simulator of its own.
    if (!first) {
      ExpectNothingMalformed();
      ASSERT_NO_FATAL_FAILURE(Launch());
    }
    first = false;
    ASSERT_NO_FATAL_FAILURE(LoginClients());
    EXPECT_EQ(port_.Ask(c.line(*this)), c.answer);
    ASSERT_NO_FATAL_FAILURE(c.check(*this));
  }
}

TEST_F(ControlPort, BadLinesAreAnsweredWithAnErrorAndTheConnectionServesOn) {
  const std::string code = code_;
  const std::string below = PriceText(instrument_.floor - instrument_.tick, instrument_.divisor);
  const struct {
    std::string line;
    const char *answer;
  } cases[] = {
      {"", "error empty line"},
      {"   ", "error empty line"},
      {"jump", "error unknown command"},
      {"DROP", "error unknown command"},
      {"drop now", "error wrong arguments for drop"},
      {"kick", "error kick needs a text"},
      {"kick \xff\xfe", "error the text is not UTF-8 or has characters without a GBK form"},
      {"kick x", "error no information client is logged in"},
      {"restart", "error no real-time client is logged in"},
      {"restart now", "error wrong arguments for restart"},
      {"state 2000", "error wrong arguments for state"},
      {"state x 1", "error not a market code: x"},
      {"state -2000 1", "error not a market code: -2000"},
      {"state 4242 1", "error no market 4242"},
      {"state 2000 256", "error not a state (0-255): 256"},
      {"slow", "error wrong arguments for slow"},
      {"slow maybe", "error slow takes on or off"},
      {"price", "error wrong arguments for price"},
      {"price nosuch 1", "error no instrument nosuch"},
      {"price " + code + " abc", "error not a price: abc"},
      {"price " + code + " -1", "error not a price: -1"},
      {"price " + code + " 1e3", "error not a price: 1e3"},
      {"price " + code + " 1.2.3", "error not a price: 1.2.3"},
      {"price " + code + " " + below, nullptr},  // outside the limits: the answer names them
      {"insert", "error wrong arguments for insert"},
      {"insert " + code, "error wrong arguments for insert"},
      {"insert nosuch x1", "error no instrument nosuch"},
      {"insert " + code + " x\x01", "error not a code: x\x01"},
      {"insert " + code + " x1 \xff\xfe", "error the name is not UTF-8 or has characters without a GBK form"},
      {"insert " + code + " x1 " + std::string(21, 'n'), "error a name has at most 20 bytes"},
      {std::string(257, 'a'), "error line longer than 256 bytes"},
      {std::string(100000, 'b'), "error line longer than 256 bytes"},
      {"kick " + std::string(252, 'k'), "error line longer than 256 bytes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    const std::string answer = port_.Ask(c.line);
    if (c.answer != nullptr) {
      EXPECT_EQ(answer, c.answer);
    } else {
      EXPECT_EQ(answer, "error the price of " + code + " stays within " +
                            PriceText(instrument_.floor, instrument_.divisor) + " and " +
                            PriceText(instrument_.ceiling, instrument_.divisor));
    }
  }
  EXPECT_EQ(port_.Ask("insert " + code + " " + code), "error market 2000 has " + code);
  // Nothing was changed by them.
  quotesim::RtInstrument now;
  ASSERT_TRUE(sim_->Realtime().Instrument(kMarket, index_, &now));
  EXPECT_EQ(V(now.quote.last), V(instrument_.quote.last));
  // A "\r\n" line end and the port still serving.
  EXPECT_EQ(port_.Ask("slow off\r"), "ok");
}

TEST_F(ControlPort, ClientsConnectOneAfterAnotherAndALastLineWithoutItsEndIsRun) {
  EXPECT_EQ(port_.Ask("slow on"), "ok");
  port_.Close();
  ControlClient second;
  ASSERT_TRUE(second.Connect(control_->Port()));
  ASSERT_TRUE(second.SendBytes("slow off\nstate 2000 0"));
  second.EndSending();
  EXPECT_EQ(second.ReadLine(), "ok");
  EXPECT_EQ(second.ReadLine(), "ok");
  EXPECT_EQ(second.ReadLine(), "(none)") << "the port closes after the last answer";
  ControlClient third;
  ASSERT_TRUE(third.Connect(control_->Port()));
  EXPECT_EQ(third.Ask("jump"), "error unknown command");
}

TEST_F(ControlPort, EachLoginTellsItsClientVersion) {
  ASSERT_NO_FATAL_FAILURE(LoginClients());
  std::vector<uint8_t> body = quotesim_test::LoginBody("demo", "secret");
  const uint32_t other = 60020099;
  std::memcpy(body.data() + 30, &other, 4);
  RawClient second;
  ASSERT_TRUE(second.Connect(sim_->Port()));
  ASSERT_TRUE(second.Send(quotesim_test::MakeFrame(3, body)));
  Frame reply;
  ASSERT_TRUE(second.ReadFrame(&reply));
  std::lock_guard<std::mutex> lock(versionMutex_);
  // The version LoginBody writes: 6.2.15.
  EXPECT_EQ(versions_, (std::vector<uint32_t>{60020015, 60020099}));
}

}  // namespace

}  // namespace control_port_test

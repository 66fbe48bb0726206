// The link port against UDP peers on loopback: registration, each tag, the
// second program refused, list indexes, the subscription cut, the contract
// copy, probing and dropping a silent peer, and the sender check.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/linkport/LinkPort.h"
#include "tests/net/linkport/LinkPortTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tests/support/MissingPeer.h"

namespace {

using namespace linktest;

class LinkPortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.Start()); }

  // Registers `peer`; the messages before are dropped.
  void Register(Peer &peer, uint32_t id = 0x1234) {
    ASSERT_TRUE(peer.Login(id));
    ASSERT_EQ(LinkPortPeerPort(), peer.port());
    rig.Take();
  }

  // Everything `peer` sent before is handled once this returns: the
  // registered peer's "LOG|" is answered in arrival order.
  void Barrier(Peer &registered, uint32_t id = 0x1234) { ASSERT_TRUE(registered.Login(id)); }

  static std::vector<int32_t> PositionPrices(const char *code = "CU1509") {
    LinkPortPositionItem found[200];
    LinkPortFound n = LinkPortFindPeerItems(code, "", found, 200, nullptr, 0);
    std::vector<int32_t> prices;
    for (int i = 0; i < n.positions; ++i) prices.push_back(found[i].price1000);
    return prices;
  }
  static std::vector<int32_t> OrderKeys(const char *code = "CU1509") {
    LinkPortOrderItem found[200];
    LinkPortFound n = LinkPortFindPeerItems(code, "", nullptr, 0, found, 200);
    std::vector<int32_t> keys;
    for (int i = 0; i < n.orders; ++i) keys.push_back(found[i].sortKey);
    return keys;
  }
  static int CountOf(const std::vector<Seen> &seen, WPARAM what) {
    int n = 0;
    for (const Seen &s : seen) n += s.wParam == what;
    return n;
  }

  Rig rig;
};

TEST_F(LinkPortTest, FirstLoginRegistersASecondProgramIsRefusedTheFirstRenews) {
  Peer first, second;
  ASSERT_TRUE(first.Login(77));
  EXPECT_EQ(LinkPortPeerPort(), first.port());

  second.Send(Tagged("LOG|") + U32(88));
  EXPECT_EQ(second.Receive(), "ERR|");
  EXPECT_EQ(LinkPortPeerPort(), first.port());

  // Same port, other identifier: refused as well.
  first.Send(Tagged("LOG|") + U32(78));
  EXPECT_EQ(first.Receive(), "ERR|");
  // The registered peer again: accepted.
  EXPECT_TRUE(first.Login(77));
  EXPECT_EQ(LinkPortPeerPort(), first.port());
  // A "LOG|" without its identifier is not a login.
  first.Send("LOG|");
  EXPECT_TRUE(first.Login(77));
}

TEST_F(LinkPortTest, DataFromAnotherPortIsAnsweredErrAndNotApplied) {
  Peer peer, other;
  Register(peer);
  LinkPortSubscriptionItem sub{};
  std::strcpy(sub.code, "cu1509");
  const LinkPortContractRecord contract = MakeLinkPortContract("cu1509", "cu509", 1, 0, 50000.0);
  const std::vector<std::string> datagrams = {
      Tagged("ASR|"),
      Tagged("POS|", Position(1, 0, "CU1509")),
      Tagged("ODR|", Order(1, 0, "CU1509", 5)),
      Tagged("SSB|", sub),
      Tagged("COD|", contract),
  };
  for (const std::string &d : datagrams) {
    SCOPED_TRACE(d.substr(0, 4));
    other.Send(d);
    EXPECT_EQ(other.Receive(), "ERR|");
  }
  // The other program's "ERR|" does not drop the peer, nor is it answered.
  other.Send("ERR|");
  Barrier(peer);
  EXPECT_EQ(LinkPortPeerPort(), peer.port());
  EXPECT_TRUE(rig.Take().empty());
  EXPECT_TRUE(PositionPrices().empty());
  EXPECT_TRUE(OrderKeys().empty());
  LinkPortSubscriptionItem subs[kLinkPortMaxSubscriptions];
  int count = -1;
  LinkPortGetSubscriptions(subs, count);
  EXPECT_EQ(count, 0);
  other.SetWait(200);
  EXPECT_EQ(other.Receive(), "");

  // The registered peer's own datagrams are applied.
  for (const std::string &d : datagrams) peer.Send(d);
  Barrier(peer);
  std::vector<Seen> seen = rig.Take();
  EXPECT_EQ(CountOf(seen, kLinkPortListsChanged), 2);
  EXPECT_EQ(CountOf(seen, kLinkPortSubscriptionsChanged), 1);
  EXPECT_EQ(CountOf(seen, kLinkPortContract), 1);
  EXPECT_EQ(PositionPrices().size(), 1u);
  EXPECT_EQ(OrderKeys(), std::vector<int32_t>{5});
}

TEST_F(LinkPortTest, DataBeforeAnyLoginIsRefused) {
  Peer peer;
  peer.Send(Tagged("POS|", Position(1, 0, "CU1509")));
  EXPECT_EQ(peer.Receive(), "ERR|");
  peer.Send(Tagged("COD|", MakeLinkPortContract("cu1509", "", 0, 0, 0)));
  EXPECT_EQ(peer.Receive(), "ERR|");
  Register(peer);
  EXPECT_TRUE(PositionPrices().empty());
}

// One list as the peer sends it: (total, index) pairs in order; each item's
// price (or sort key) is 100 times its place in the sequence.
struct ListCase {
  const char *name;
  std::vector<std::pair<uint16_t, uint16_t>> items;
  std::vector<int32_t> expected;  // values of the list afterwards, in list order
  int notices;
};

const std::vector<ListCase> kListCases = {
    {"in order", {{3, 0}, {3, 1}, {3, 2}}, {0, 100, 200}, 1},
    {"single", {{1, 0}}, {0}, 1},
    {"no index-0 start", {{3, 1}, {3, 2}}, {}, 0},
    {"index not below total", {{3, 0}, {3, 3}, {3, 9}, {3, 1}, {3, 2}}, {0, 300, 400}, 1},
    {"other total mid-list", {{3, 0}, {5, 1}, {2, 1}, {3, 1}, {3, 2}}, {0, 300, 400}, 1},
    {"stray item after completion", {{2, 0}, {2, 1}, {2, 1}}, {0, 100}, 1},
    {"total 0 empties", {{2, 0}, {2, 1}, {0, 0}}, {}, 2},
    {"restart replaces", {{2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}}, {200, 300, 400}, 2},
    // The missing item stays zeroed: no code, so it is not found.
    {"missing middle stays empty", {{3, 0}, {3, 2}}, {0, 100}, 1},
};

class LinkPortListTest : public LinkPortTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LinkPortListTest, PositionItems) {
  const ListCase &c = GetParam();
  Peer peer;
  Register(peer);
  for (size_t i = 0; i < c.items.size(); ++i) {
    peer.Send(Tagged("POS|", Position(c.items[i].first, c.items[i].second, "CU1509",
                                      static_cast<int32_t>(i) * 100)));
  }
  Barrier(peer);
  EXPECT_EQ(CountOf(rig.Take(), kLinkPortListsChanged), c.notices);
  EXPECT_EQ(PositionPrices(), c.expected);
}

TEST_P(LinkPortListTest, OrderItems) {
  const ListCase &c = GetParam();
  Peer peer;
  Register(peer);
  for (size_t i = 0; i < c.items.size(); ++i) {
    peer.Send(Tagged("ODR|", Order(c.items[i].first, c.items[i].second, "CU1509",
                                   static_cast<int32_t>(i) * 100)));
  }
  Barrier(peer);
  EXPECT_EQ(CountOf(rig.Take(), kLinkPortListsChanged), c.notices);
  EXPECT_EQ(OrderKeys(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkPortListTest, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase> &param) {
                           std::string n;
                           for (const char *p = param.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST_F(LinkPortTest, LongListGrowsAndOrdersSortByKey) {
  Peer peer;
  Register(peer);
  for (uint16_t i = 0; i < 130; ++i) peer.Send(Tagged("POS|", Position(130, i, "CU1509", i)));
  const int32_t keys[] = {30, -5, 20, 30, 10};
  for (uint16_t i = 0; i < 5; ++i) peer.Send(Tagged("ODR|", Order(5, i, "CU1509", keys[i], i)));
  Barrier(peer);
  std::vector<int32_t> prices = PositionPrices();
  ASSERT_EQ(prices.size(), 130u);
  EXPECT_EQ(prices[129], 129);
  EXPECT_EQ(OrderKeys(), (std::vector<int32_t>{-5, 10, 20, 30, 30}));
  // Equal keys keep their arrival order.
  LinkPortOrderItem orders[8];
  ASSERT_EQ(LinkPortFindPeerItems("CU1509", "", nullptr, 0, orders, 8).orders, 5);
  EXPECT_EQ(+orders[3].price1000, 0);
  EXPECT_EQ(+orders[4].price1000, 3);
}

TEST_F(LinkPortTest, FindMatchesEitherCodeWithoutCaseWithinRoomAndBoundedCodes) {
  Peer peer;
  Register(peer);
  LinkPortPositionItem unterminated = Position(4, 3, "", 4);
  std::memset(unterminated.code, 'X', sizeof unterminated.code);  // no NUL in the field
  peer.Send(Tagged("POS|", Position(4, 0, "CU1509", 1)));
  peer.Send(Tagged("POS|", Position(4, 1, "ab1509", 2)));
  peer.Send(Tagged("POS|", Position(4, 2, "zz", 3)));
  peer.Send(Tagged("POS|", unterminated));
  peer.Send(Tagged("ODR|", Order(2, 0, "cu1509", 1)));
  peer.Send(Tagged("ODR|", Order(2, 1, "AB1509", 2)));
  Barrier(peer);

  LinkPortPositionItem pos[4];
  LinkPortOrderItem ord[4];
  LinkPortFound f = LinkPortFindPeerItems("cu1509", "AB1509", pos, 4, ord, 4);
  ASSERT_EQ(f.positions, 2);
  ASSERT_EQ(f.orders, 2);
  EXPECT_EQ(+pos[0].price1000, 1);
  EXPECT_EQ(+pos[1].price1000, 2);
  f = LinkPortFindPeerItems("cu1509", "", pos, 4, ord, 4);
  EXPECT_EQ(f.positions, 1);
  EXPECT_EQ(f.orders, 1);
  f = LinkPortFindPeerItems("cu1509", "ab1509", pos, 1, ord, 0);
  EXPECT_EQ(f.positions, 1);
  EXPECT_EQ(f.orders, 0);
  // The item whose code filled its field is kept with its last byte cut.
  f = LinkPortFindPeerItems(std::string(31, 'X').c_str(), "", pos, 4, ord, 4);
  ASSERT_EQ(f.positions, 1);
  EXPECT_EQ(+pos[0].code[31], '\0');
  EXPECT_EQ(LinkPortFindPeerItems(std::string(32, 'X').c_str(), "", pos, 4, ord, 4).positions, 0);
}

TEST_F(LinkPortTest, SubscriptionOf92ItemsKeeps64AndAnEmptyOneEmpties) {
  Peer peer;
  Register(peer);
  std::string d = "SSB|";
  for (int i = 0; i < 92; ++i) {
    LinkPortSubscriptionItem item{};
    std::snprintf(item.code, sizeof item.code, "S%02d", i);
    if (i == 1) std::memset(item.code, 'Y', sizeof item.code);  // no NUL
    d.append(reinterpret_cast<const char *>(&item), sizeof item);
  }
  ASSERT_EQ(d.size(), 4u + 92u * 44u);
  peer.Send(d);
  Barrier(peer);
  std::vector<Seen> seen = rig.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, kLinkPortSubscriptionsChanged);

  LinkPortSubscriptionItem subs[kLinkPortMaxSubscriptions];
  int count = 0;
  LinkPortGetSubscriptions(subs, count);
  ASSERT_EQ(count, 64);
  EXPECT_STREQ(subs[0].code, "S00");
  EXPECT_EQ(std::string(subs[1].code), std::string(43, 'Y'));
  EXPECT_STREQ(subs[63].code, "S63");

  peer.Send("SSB|");
  Barrier(peer);
  seen = rig.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, kLinkPortSubscriptionsChanged);
  LinkPortGetSubscriptions(subs, count);
  EXPECT_EQ(count, 0);
}

TEST_F(LinkPortTest, EachContractIsAHeapCopyTheReceiverFrees) {
  Peer peer;
  Register(peer);
  peer.Send(Tagged("COD|", MakeLinkPortContract("cu1509", "cu509", 1, 0, 50110.5)));
  peer.Send(Tagged("COD|", MakeLinkPortContract("AB1509", "", 0, 0, 0)));
  std::string shortRecord = Tagged("COD|", MakeLinkPortContract("zz", "", 0, 0, 0));
  shortRecord.pop_back();
  peer.Send(shortRecord);  // 65 bytes: ignored
  Barrier(peer);
  // Both records are queued before the main window handles either.
  std::vector<Seen> seen = rig.Take();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].wParam, kLinkPortContract);
  EXPECT_NE(seen[0].lParam, seen[1].lParam);
  EXPECT_STREQ(seen[0].contract.code, "cu1509");
  EXPECT_STREQ(seen[0].contract.shortCode, "cu509");
  EXPECT_EQ(+seen[0].contract.flag, 1);
  EXPECT_EQ(+seen[0].contract.price, 50110.5);
  EXPECT_STREQ(seen[1].contract.code, "AB1509");
  EXPECT_EQ(+seen[1].contract.price, 0.0);
  // (The sanitizer's leak check at exit fails the run if a copy is not freed.)
}

TEST_F(LinkPortTest, PeerLeavingEmptiesItsListsAndANewLoginRegisters) {
  Peer peer, next;
  Register(peer);
  peer.Send(Tagged("POS|", Position(1, 0, "CU1509", 7)));
  peer.Send(Tagged("ODR|", Order(1, 0, "CU1509", 7)));
  Barrier(peer);
  rig.Take();
  peer.Send("ERR|");
  ASSERT_TRUE(PumpUntil([] { return LinkPortPeerPort() == 0; }));
  ASSERT_TRUE(PumpUntil([] { return !SeenMessages().empty(); }));
  std::vector<Seen> seen = rig.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, kLinkPortListsChanged);
  EXPECT_TRUE(PositionPrices().empty());
  EXPECT_TRUE(OrderKeys().empty());
  EXPECT_TRUE(next.Login(5));
  EXPECT_EQ(LinkPortPeerPort(), next.port());
}

TEST_F(LinkPortTest, SilentPeerIsProbedFromThreeSecondsAndDroppedAtFifteen) {
  Peer peer, other;
  Register(peer);
  SetTickCountBiasForTesting(4000);
  EXPECT_EQ(peer.Receive(), "CHK|" + U32(static_cast<uint32_t>(getpid())));
  EXPECT_EQ(LinkPortPeerPort(), peer.port());

  // "ASR|" renews the contact: 10 s after it the peer is still there. Two
  // refused datagrams from another program make sure a check ran after the
  // clock moved.
  peer.Send("ASR|");
  other.Send("LOG|xxxx");
  ASSERT_EQ(other.Receive(), "ERR|");
  SetTickCountBiasForTesting(14000);
  other.Send("LOG|xxxx");
  ASSERT_EQ(other.Receive(), "ERR|");
  other.Send("LOG|xxxx");
  ASSERT_EQ(other.Receive(), "ERR|");
  EXPECT_EQ(LinkPortPeerPort(), peer.port());
  rig.Take();

  SetTickCountBiasForTesting(30000);
  ASSERT_TRUE(PumpUntil([] { return LinkPortPeerPort() == 0 && !SeenMessages().empty(); }));
  std::vector<Seen> seen = rig.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].wParam, kLinkPortListsChanged);
}

TEST_F(LinkPortTest, SendersReachOnlyARegisteredPeer) {
  Peer peer;
  LinkPortSendCode("cu1509", "cu509", 1, 0, 1.5);  // no peer: nothing
  Register(peer);
  LinkPortSendCode("cu1509", "cu509", 2, 0, 50110.5);
  std::string d = peer.ReceiveSkipping("CHK|");
  ASSERT_EQ(d.size(), 66u);
  EXPECT_EQ(d.substr(0, 4), "COD|");
  EXPECT_EQ(d.substr(4, 12), std::string(12, '\0'));
  EXPECT_STREQ(d.c_str() + 16, "cu1509");
  EXPECT_STREQ(d.c_str() + 48, "cu509");
  EXPECT_EQ(d[56], 2);
  EXPECT_EQ(d[57], 0);
  double price;
  std::memcpy(&price, d.data() + 58, 8);
  EXPECT_EQ(price, 50110.5);
}

TEST_F(LinkPortTest, StopSaysErrToThePeerAndClearsEverything) {
  Peer peer;
  Register(peer);
  peer.Send(Tagged("POS|", Position(1, 0, "CU1509", 7)));
  Barrier(peer);
  StopLinkPort();
  EXPECT_EQ(peer.ReceiveSkipping("CHK|"), "ERR|");
  EXPECT_EQ(LinkPortBoundPort(), 0);
  EXPECT_EQ(LinkPortPeerPort(), 0);
  EXPECT_TRUE(PositionPrices().empty());
  // Senders after the stop send nothing and do not fail.
  LinkPortSendCode("cu1509", "", 0, 0, 0);
  peer.SetWait(200);
  EXPECT_EQ(peer.Receive(), "");
}

TEST_F(LinkPortTest, PeerOnAnotherLoopbackAddressIsHeard) {
  Peer peer("127.0.0.2");
  if (!peer.bound()) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
  EXPECT_TRUE(peer.Login(9));
}

TEST_F(LinkPortTest, OversizedDatagramIsIgnored) {
  Peer peer;
  Register(peer);
  std::string big = Tagged("POS|", Position(1, 0, "CU1509", 7));
  big.resize(5000, '\0');
  peer.Send(big);
  Barrier(peer);
  EXPECT_TRUE(PositionPrices().empty());
}

// Starting and stopping the link port without the fixture's own start.
TEST(LinkPortStart, PortComesFromTheUserSettings) {
  ProgramTree tree;
  Rig rig;
  uint16_t port;
  {
    Peer spare;  // a free port, released again
    port = spare.port();
  }
  tree.Write("Zenk/cfg/usersetting.ini", "[Parameter]\r\nLinkport=" + std::to_string(port) + "\r\n");
  ASSERT_TRUE(rig.Start(kLinkPortFromSettings));
  EXPECT_EQ(LinkPortBoundPort(), port);
  Peer peer;
  EXPECT_TRUE(peer.Login(1));
}

TEST(LinkPortStart, PortInUseLeavesTheLinkPortSilent) {
  Rig rig;
  Peer holder;  // holds the port on 127.0.0.1
  ASSERT_TRUE(StartLinkPort(rig.window, holder.port()));
  // The thread ends at the failed bind; a restart on a free port works.
  ULONGLONG end = GetTickCount64() + 500;
  while (GetTickCount64() < end) {
    EXPECT_EQ(LinkPortBoundPort(), 0);
    Sleep(10);
  }
  ASSERT_TRUE(rig.Start(0));
  EXPECT_NE(LinkPortBoundPort(), holder.port());
}

sockaddr_in Address(const char *ip, uint16_t port, USHORT family = AF_INET) {
  sockaddr_in a{};
  a.sin_family = family;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = inet_addr(ip);
  return a;
}

// The sender check that decides every datagram, fed with addresses no
// loopback peer can send from.
TEST(LinkPortJudgeTest, SourceAndPortDecide) {
  struct Case {
    const char *ip;
    uint16_t port;
    USHORT family;
    int length;
    const char *data;
    uint16_t peer;
    LinkPortVerdict verdict;
  };
  using V = LinkPortVerdict;
  const Case cases[] = {
      {"127.0.0.1", 4000, AF_INET, 16, "LOG|abcd", 0, V::Handle},
      {"127.1.2.3", 4000, AF_INET, 16, "LOG|abcd", 0, V::Handle},
      {"10.0.0.1", 4000, AF_INET, 16, "LOG|abcd", 0, V::Drop},
      {"192.168.1.5", 4000, AF_INET, 16, "LOG|abcd", 4000, V::Drop},
      {"128.0.0.1", 4000, AF_INET, 16, "ASR|", 4000, V::Drop},
      {"0.0.0.0", 4000, AF_INET, 16, "ASR|", 4000, V::Drop},
      {"127.0.0.1", 4000, AF_UNSPEC, 16, "ASR|", 4000, V::Drop},
      {"127.0.0.1", 4000, AF_INET, 8, "ASR|", 4000, V::Drop},  // address cut short
      {"127.0.0.1", 4000, AF_INET, 16, "AS", 4000, V::Drop},    // no tag
      {"127.0.0.1", 4000, AF_INET, 16, "LOG|abcd", 4001, V::Handle},  // answers ERR itself
      {"127.0.0.1", 4000, AF_INET, 16, "ASR|", 4000, V::Handle},
      {"127.0.0.1", 4000, AF_INET, 16, "ERR|", 4000, V::Handle},
      {"127.0.0.1", 4000, AF_INET, 16, "XYZ|", 4000, V::Handle},  // ignored by the handler
      {"127.0.0.1", 4000, AF_INET, 16, "POS|", 4001, V::Refuse},
      {"127.0.0.1", 4000, AF_INET, 16, "ODR|", 4001, V::Refuse},
      {"127.0.0.1", 4000, AF_INET, 16, "SSB|", 4001, V::Refuse},
      {"127.0.0.1", 4000, AF_INET, 16, "COD|", 4001, V::Refuse},
      {"127.0.0.1", 4000, AF_INET, 16, "ASR|", 0, V::Refuse},
      {"127.0.0.1", 4000, AF_INET, 16, "ERR|", 4001, V::Drop},
      {"127.0.0.1", 4000, AF_INET, 16, "XYZ|", 4001, V::Drop},
      {"10.0.0.1", 4000, AF_INET, 16, "POS|", 4001, V::Drop},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.ip) + " " + c.data + " peer " + std::to_string(c.peer));
    sockaddr_in a = Address(c.ip, c.port, c.family);
    EXPECT_EQ(LinkPortJudge(reinterpret_cast<sockaddr *>(&a), c.length, c.data,
                            static_cast<int>(std::strlen(c.data)), c.peer),
              c.verdict);
  }
  EXPECT_EQ(LinkPortJudge(nullptr, 16, "ASR|", 4, 4000), V::Drop);
}

}  // namespace

namespace {

// A sender with an address outside 127.0.0.0/8, for real: the test program
// runs again in a network namespace of its own whose loopback interface also
// carries 10.1.1.1; a peer bound there sends to 127.0.0.1.
// The half that runs inside the namespace; it is registered only in that copy
// of the program (ZK_LINKPORT_NETNS set), never as a test of its own.
class LinkPortInsideNamespace : public ::testing::Test {
 public:
  void TestBody() override;
};

const bool kInsideNamespaceRegistered = [] {
  if (std::getenv("ZK_LINKPORT_NETNS") == nullptr) return false;
  ::testing::RegisterTest("LinkPortNamespace", "InsideNamespace", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test * { return new LinkPortInsideNamespace; });
  return true;
}();

void LinkPortInsideNamespace::TestBody() {
  Rig rig;
  ASSERT_TRUE(rig.Start());
  Peer foreign("10.1.1.1");
  ASSERT_TRUE(foreign.bound());
  foreign.SetWait(300);
  foreign.Send(Tagged("LOG|") + U32(1));
  EXPECT_EQ(foreign.Receive(), "");
  EXPECT_EQ(LinkPortPeerPort(), 0);

  Peer peer;
  ASSERT_TRUE(peer.Login(2));
  foreign.Send(Tagged("POS|", Position(1, 0, "CU1509", 5)));
  foreign.Send("ERR|");
  EXPECT_EQ(foreign.Receive(), "");
  ASSERT_TRUE(peer.Login(2));  // the foreign datagrams were handled before this
  EXPECT_EQ(LinkPortPeerPort(), peer.port());
  LinkPortPositionItem found[2];
  EXPECT_EQ(LinkPortFindPeerItems("CU1509", "", found, 2, nullptr, 0).positions, 0);
  EXPECT_TRUE(rig.Take().empty());
}

TEST(LinkPortNamespace, ForeignSourceIsIgnored) {
  if (std::system("command -v ip >/dev/null 2>&1") != 0) {
    ZK_SKIP_MISSING() << "the ip command is not installed (Debian package iproute2)";
  }
  if (std::system("unshare -rn true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "network namespaces are refused here";
  }
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  const std::string command =
      "unshare -rn sh -c '(ip link set lo up && ip addr add 10.1.1.1/32 dev lo) >/dev/null 2>&1 || exit 77; "
      "ZK_LINKPORT_NETNS=1 exec \"$0\" --gtest_filter=LinkPortNamespace.InsideNamespace' '" +
      std::string(self) + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the namespace's loopback could not be set up";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run inside the namespace failed";
}

}  // namespace

// The market information download and the whole login download sequence
// against a scripted server: the mkinfo.cfg image built from the server's
// market and kind blocks, answers that leave the file as it is, the listed
// and the fixed configuration files with the progress steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "market/store/MarketRecords.h"
#include "market/store/MarketTables.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "tests/net/info/DownloadTestSupport.h"

namespace {

using dltest::Bytes;
using dltest::ConnectClient;
using dltest::DownloadTest;
using dltest::Packet;
using dltest::Request;
using dltest::ScriptedServer;

constexpr const char *kMarketInfo = "Zenk/cfg/mkinfo.cfg";

struct WireKind {
  uint8_t type;
  const char *name;
  uint8_t sessions;  // as sent; the image keeps at most 4
};

// A market block (54 bytes) and its kind blocks (54 bytes each) as the server
// sends them. Bytes 43-53 of the market block and the kind fields the image
// clears carry markers.
Bytes WireMarket(int16_t code, const char *folder, uint16_t capacity,
                 const std::vector<WireKind> &kinds, int announcedKinds = -1) {
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0xEE, sizeof r);
  r.code = code;
  r.type = 1;
  std::memset(r.name, 0, sizeof r.name);
  std::strcpy(r.name, folder);
  std::memset(r.folder, 0, sizeof r.folder);
  std::strcpy(r.folder, folder);
  r.timeZone = 8;
  r.capacity = capacity;
  r.kindCount =
      static_cast<uint16_t>(announcedKinds >= 0 ? announcedKinds : static_cast<int>(kinds.size()));
  r.dayOpen = 900;
  r.dayClose = 1500;
  Bytes out(54);
  std::memcpy(out.data(), &r, 54);
  for (const WireKind &k : kinds) {
    MarketKindRecord kind;
    std::memset(static_cast<void *>(&kind), 0, sizeof kind);
    kind.type = k.type;
    std::memset(kind.reserved1, 0x5A, sizeof kind.reserved1);
    std::strncpy(kind.name, k.name, sizeof kind.name - 1);
    kind.sessionCount = k.sessions;
    for (int s = 0; s < 4; ++s) {
      kind.sessionOpen[s] = static_cast<int16_t>(900 + s * 100);
      kind.sessionClose[s] = static_cast<int16_t>(930 + s * 100);
    }
    kind.currentMinuteIndex = 0x1111;
    kind.totalMinutes = 0x2222;
    const Bytes b = dltest::RecordBytes(kind);
    out.insert(out.end(), b.begin(), b.end());
    out.push_back(0x77);  // the 54th byte, not kept
  }
  return out;
}

std::vector<WireKind> Kinds(int n, uint8_t firstType) {
  std::vector<WireKind> kinds;
  for (int k = 0; k < n; ++k) kinds.push_back({static_cast<uint8_t>(firstType + k), "kind", 2});
  return kinds;
}

// The reply to a market-information request: the version, the count and the
// market bytes, cut into packets of `chunk` bytes.
Bytes MarketInfoReply(const char *version, uint16_t count, const Bytes &markets,
                      size_t chunk = 3000) {
  Bytes all(version, version + 8);
  dltest::PutU16(all, count);
  all.insert(all.end(), markets.begin(), markets.end());
  return dltest::Reply(60, dltest::Cut(all, chunk));
}

MarketInfoRecord RecordOf(const std::string &image, int market) {
  MarketInfoRecord r;
  std::memcpy(static_cast<void *>(&r), image.data() + 10 + market * sizeof(MarketInfoRecord),
              sizeof r);
  return r;
}

template <class T>
T Value(T v) {
  return v;
}

class DownloadMarketInfoTest : public DownloadTest {};

// Three markets, the second announcing 40 kinds: the image keeps 32 of them,
// skips the other 8 kind blocks and reads the third market where it starts.
// Packet borders fall inside blocks.
TEST_F(DownloadMarketInfoTest, ImageFromServerBlocksKeeps32KindsAndSkipsTheSurplus) {
  // A whole held file (no markets): its version is sent.
  tree_.Write(kMarketInfo, std::string("OLDVERSN") + std::string(223106, '\0'));
  std::vector<WireKind> first = {{100, "Fut", 2}, {110, "Opt", 6}};
  Bytes markets = WireMarket(2200, "SHFE", 700, first);
  const Bytes wide = WireMarket(3000, "WIDE", 900, Kinds(40, 100));
  const Bytes third = WireMarket(4000, "LAST", 50, {{10, "Idx", 1}});
  markets.insert(markets.end(), wide.begin(), wide.end());
  markets.insert(markets.end(), third.begin(), third.end());
  ScriptedServer server(
      [&](const Request &) { return MarketInfoReply("NEWVERSN", 3, markets, 1001); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadMarketInfoFile(), 3);
  }
  // The request carried the version held (DownEach 0 by default).
  ASSERT_EQ(server.bodies(60).size(), 1u);
  EXPECT_EQ(dltest::AsString(server.bodies(60)[0]), "OLDVERSN");

  const std::string image = tree_.Read(kMarketInfo);
  ASSERT_EQ(image.size(), 223114u);
  EXPECT_EQ(image.substr(0, 8), "NEWVERSN");
  EXPECT_EQ(dltest::GetU16(dltest::AsBytes(image), 8), 3);

  const MarketInfoRecord a = RecordOf(image, 0);
  EXPECT_EQ(Value(a.code), 2200);
  EXPECT_STREQ(a.folder, "SHFE");
  EXPECT_EQ(Value(a.capacity), 700);
  EXPECT_EQ(Value(a.kindCount), 2);
  EXPECT_EQ(Value(a.dayOpen), 900);
  EXPECT_EQ(a.kinds[0].type, 100);
  EXPECT_EQ(a.kinds[0].reserved1[0], 0x5A);
  EXPECT_EQ(a.kinds[0].reserved2, 0);
  EXPECT_EQ(Value(a.kinds[0].currentMinuteIndex), 0);
  EXPECT_EQ(Value(a.kinds[0].totalMinutes), 0);
  EXPECT_EQ(a.kinds[1].sessionCount, 4);  // 6 on the wire
  EXPECT_EQ(Value(a.kinds[1].sessionClose[3]), 1230);
  EXPECT_EQ(std::string(a.ext, 4), std::string("zk\0\0", 4));

  const MarketInfoRecord b = RecordOf(image, 1);
  EXPECT_EQ(Value(b.code), 3000);
  EXPECT_EQ(Value(b.kindCount), 32);
  EXPECT_EQ(b.kinds[31].type, 131);

  const MarketInfoRecord c = RecordOf(image, 2);
  EXPECT_EQ(Value(c.code), 4000);
  EXPECT_STREQ(c.folder, "LAST");
  EXPECT_EQ(Value(c.kindCount), 1);
  EXPECT_EQ(c.kinds[0].type, 10);
  // Slots beyond the count stay empty.
  EXPECT_EQ(Value(RecordOf(image, 3).code), 0);

  // The loader reads the image back.
  ASSERT_TRUE(LoadMarketInfo());
  EXPECT_EQ(GetMarketCount(), 3);
  EXPECT_EQ(Value(GetMarketInfo(1)->kindCount), 32);
  EXPECT_EQ(Value(GetMarketInfo(0)->dayOpen), 540);
}

// Answers that bring no table leave mkinfo.cfg as it was: another reply type
// (the table is current: 0), a count of 0 (-1), a lost connection (-1).
TEST_F(DownloadMarketInfoTest, AnswersWithoutTableLeaveTheFile) {
  const std::string held = std::string("HELDVERS") + std::string(223106, '\x01');
  struct Case {
    const char *what;
    Bytes answer;
    int result;
  };
  const std::vector<Case> cases = {
      {"current", Packet(2, {0, 0, 1}), 0},
      {"other type", Packet(61, Bytes(19, 0)), 0},
      {"count 0", MarketInfoReply("NEWVERSN", 0, {}), -1},
      {"closed", ScriptedServer::CloseConnection(), -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tree_.Write(kMarketInfo, held);
    ScriptedServer server([&](const Request &) { return c.answer; });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->DownloadMarketInfoFile(), c.result);
    }
    EXPECT_TRUE(tree_.Read(kMarketInfo) == held);
  }
}

// A held file that would not load (a market count above 128, a market name
// with a control byte) is asked for whole, as a missing one is; a server
// table that holds what the file may not is refused (-1) and the held file
// stays.
TEST_F(DownloadMarketInfoTest, DamagedTablesAreNeitherTrustedNorWritten) {
  struct Case {
    const char *what;
    uint16_t heldCount;
    const char *serverName;
    Bytes versionSent;
    int result;
  };
  const std::vector<Case> cases = {
      {"held count 200", 200, "SHFE", Bytes(8, 0), 1},
      {"server name with a control byte", 0, "SH\x01" "FE", dltest::AsBytes("OLDVERSN"), -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string held = std::string("OLDVERSN") + std::string(223106, '\0');
    std::memcpy(held.data() + 8, &c.heldCount, 2);
    tree_.Write(kMarketInfo, held);
    const Bytes market = WireMarket(2200, c.serverName, 10, Kinds(1, 100));
    ScriptedServer server([&](const Request &) { return MarketInfoReply("NEWVERSN", 1, market); });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->DownloadMarketInfoFile(), c.result);
    }
    EXPECT_EQ(server.bodies(60).at(0), c.versionSent);
    if (c.result < 0) {
      EXPECT_TRUE(tree_.Read(kMarketInfo) == held);
    } else {
      EXPECT_EQ(tree_.Read(kMarketInfo).substr(0, 8), "NEWVERSN");
    }
  }
}

// With DownEach set the request asks for the whole table (zeros); an answer
// that ends inside the second market keeps the first only.
TEST_F(DownloadMarketInfoTest, DownEachAsksWholeTableAndCutAnswerKeepsWholeMarkets) {
  SetSetting("DownEach", 1);
  tree_.Write(kMarketInfo, "OLDVERSN");
  Bytes markets = WireMarket(2200, "SHFE", 700, Kinds(3, 100));
  const Bytes second = WireMarket(3000, "HK", 10, Kinds(2, 200));
  markets.insert(markets.end(), second.begin(), second.begin() + 60);  // block and part of a kind
  ScriptedServer server([&](const Request &) { return MarketInfoReply("NEWVERSN", 3, markets); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadMarketInfoFile(), 2);
  }
  EXPECT_EQ(server.bodies(60).at(0), Bytes(8, 0));
  const std::string image = tree_.Read(kMarketInfo);
  ASSERT_EQ(image.size(), 223114u);
  EXPECT_EQ(dltest::GetU16(dltest::AsBytes(image), 8), 2);
  EXPECT_EQ(Value(RecordOf(image, 0).kindCount), 3);
  EXPECT_EQ(Value(RecordOf(image, 1).code), 3000);
  EXPECT_EQ(Value(RecordOf(image, 1).kindCount), 0);  // no kind block arrived whole
}

// The server of the whole sequence: one market, files by name (the list
// names them), no block types, two bond records.
class LoginSequenceServer {
 public:
  explicit LoginSequenceServer(std::map<std::string, std::string> files)
      : files_(std::move(files)) {}

  Bytes Answer(const Request &r) const {
    switch (r.type) {
      case 60:
        return MarketInfoReply("NEWVERSN", 1, WireMarket(2200, "SHFE", 10, Kinds(1, 100)));
      case 206: {
        const std::string name = dltest::GetText(r.body, 0, 32);
        const auto found = files_.find(name);
        Bytes echo(r.body.begin(), r.body.begin() + 48);
        const std::string content = found != files_.end() ? found->second : "";
        std::memset(echo.data() + 32, 0, 8);
        if (!content.empty()) {
          const uint32_t total = static_cast<uint32_t>(content.size());
          std::memcpy(echo.data() + 32, &total, 4);
          const uint32_t date = 2024010112;
          std::memcpy(echo.data() + 36, &date, 4);
        }
        echo.insert(echo.end(), content.begin(), content.end());
        return Packet(206, echo);
      }
      case 113:
        return Packet(2, {0, 0, 1});
      case 121: {
        Bytes body(28, 0);
        for (const char *code : {"B1", "B2"}) {
          Bytes record(117, 0);
          record[0] = 1;
          std::memcpy(record.data() + 2, code, 2);
          body.insert(body.end(), record.begin(), record.end());
        }
        return Packet(121, body);
      }
      default:
        return Packet(2, {0, 0, 1});
    }
  }

 private:
  std::map<std::string, std::string> files_;
};

std::vector<std::string> RequestedFiles(const ScriptedServer &server) {
  std::vector<std::string> names;
  for (const Bytes &b : server.bodies(206)) {
    if (dltest::GetU32(b, 40) == 0) names.push_back(dltest::GetText(b, 0, 32));
  }
  return names;
}

// The listed files: names that could leave ..\cfg are never asked for, the
// option data of a market moves under ..\data, the steps are posted per key.
TEST_F(DownloadMarketInfoTest, SequenceDownloadsListedFilesAndSkipsHostileNames) {
  const std::string list =
      "[SYSCFG]\r\n1=holiday.ini\r\n2=SH_option.xml\r\n3=../x\r\n4=a/b\r\n5=.hidden\r\n"
      "6=sysdnlst.ini\r\n7=averyveryveryveryverylongfilename.ini\r\n8=..\\evil\r\n9=A_..x_option."
      "xml\r\n"
      "10=CU_option.xml\r\n";
  const std::map<std::string, std::string> files = {{"sysdnlst.ini", list},
                                                    {"holiday.ini", "[JJR]\r\n1=20240101\r\n"},
                                                    {"SH_option.xml", "<option/>"},
                                                    {"CU_option.xml", "<cu/>"},
                                                    {"../x", "bad"},
                                                    {"a/b", "bad"},
                                                    {".hidden", "bad"},
                                                    {"..\\evil", "bad"},
                                                    {"A_..x_option.xml", "bad"}};
  tree_.Write("Zenk/cfg/CU_option.xml", "stale");
  const LoginSequenceServer script(files);
  ScriptedServer server([&](const Request &r) { return script.Answer(r); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadMarketInfo(window_), 0);
  }
  EXPECT_EQ(RequestedFiles(server), (std::vector<std::string>{"sysdnlst.ini", "holiday.ini",
                                                              "SH_option.xml", "CU_option.xml"}));
  EXPECT_EQ(Posted(kMsgDownloadStep), (std::vector<LPARAM>{1, 2, 15, 16, 24, 12, 13}));
  // Market information, the list, three files, block types, bonds.
  EXPECT_EQ(server.types(), (std::vector<uint8_t>{60, 206, 206, 206, 206, 113, 121}));

  EXPECT_EQ(tree_.Read("Zenk/cfg/sysdnlst.ini"), list);
  EXPECT_EQ(tree_.Read("Zenk/cfg/holiday.ini"), "[JJR]\r\n1=20240101\r\n");
  EXPECT_EQ(tree_.Read("Zenk/data/SH/option.xml"), "<option/>");
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/SH_option.xml"));
  EXPECT_EQ(tree_.Read("Zenk/data/CU/option.xml"), "<cu/>");
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/CU_option.xml"));
  EXPECT_FALSE(tree_.Exists("Zenk/x"));
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/a"));
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/.hidden"));
  EXPECT_FALSE(tree_.Exists("Zenk/evil"));
  EXPECT_FALSE(tree_.Exists("Zenk/data/A"));
  EXPECT_EQ(tree_.Read("Zenk/cfg/BondsInfo.dat").size(), 2u * 117u);
  EXPECT_EQ(dltest::GetU16(dltest::AsBytes(tree_.Read(kMarketInfo)), 8), 1);
}

// Without a list the nine fixed files are asked for in order (steps 3-11);
// EnableBonds 0 leaves the bond information alone.
TEST_F(DownloadMarketInfoTest, SequenceFallsBackToFixedFilesWithoutList) {
  SetSetting("EnableBonds", 0);
  const LoginSequenceServer script(std::map<std::string, std::string>{{"forex.ini", "[FX]\r\n"}});
  ScriptedServer server([&](const Request &r) { return script.Answer(r); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadMarketInfo(window_), 0);
  }
  EXPECT_EQ(RequestedFiles(server),
            (std::vector<std::string>{"sysdnlst.ini", "daylight.ini", "holiday.ini", "exwkday.ini",
                                      "forfur.ini", "forex.ini", "hs300w.ini", "usrmkt.dat",
                                      "mktcfgEx.ini", "FridayEx.ini"}));
  EXPECT_EQ(Posted(kMsgDownloadStep),
            (std::vector<LPARAM>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_TRUE(server.bodies(121).empty());
  EXPECT_EQ(tree_.Read("Zenk/cfg/forex.ini"), "[FX]\r\n");
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/sysdnlst.ini"));
}

// A failed market information download fails the sequence at once.
TEST_F(DownloadMarketInfoTest, SequenceFailsWhenMarketInformationFails) {
  ScriptedServer server([&](const Request &) { return MarketInfoReply("NEWVERSN", 0, {}); });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadMarketInfo(window_), 2);
    EXPECT_STREQ(client->messageText, "市场信息下载失败");
  }
  EXPECT_EQ(server.types(), (std::vector<uint8_t>{60}));
  EXPECT_EQ(Posted(kMsgDownloadStep), (std::vector<LPARAM>{1}));
}

}  // namespace

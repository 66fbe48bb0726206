// The market loader's exchanges: market states with the name-table
// comparison, code tables over several requests and cut at the capacity,
// mapped codes, finance records, bond tables, and the loader driving them
// through the installed hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "net/info/LoginDownloads.h"
#include "net/info/NormalClnt.h"
#include "net/login/LoginThreadSlots.h"
#include "tests/market/store/StoreTree.h"
#include "tests/net/info/DownloadTestSupport.h"

namespace download_tables_test {

namespace {

using dltest::Bytes;
using dltest::ConnectClient;
using dltest::GetU16;
using dltest::GetU32;
using dltest::Packet;
using dltest::PutU16;
using dltest::PutU32;
using dltest::Request;
using dltest::ScriptedServer;

template <class T>
T Value(T v) {
  return v;
}

// The markets of these tests:
//  0  1000 "SH"   stock market, capacity 2000 (finance records)
//  1  2200 "SHFE" type 1, capacity 700 (mapped codes)
//  2  3000 "HK"   type 5, capacity 10
//  3  4000 "BOND" a bond kind (bond values), capacity 10
std::vector<MarketInfoRecord> TestMarkets() {
  using storetest::MakeMarket;
  return {
      MakeMarket(1000, 0, "SH", 2000, 930, 1500,
                 {{10, "Index", storetest::kStockHours}, {1, "Shares", storetest::kStockHours}}),
      MakeMarket(2200, 1, "SHFE", 700, 900, 1500, {{100, "Futures", storetest::kFuturesHours}}),
      MakeMarket(3000, 5, "HK", 10, 915, 1610, {{204, "Fut", {{915, 1200}, {1300, 1610}}}}),
      MakeMarket(4000, 0, "BOND", 10, 930, 1500, {{202, "Bond", storetest::kStockHours}}),
  };
}

// A 14-byte code-table header.
Bytes TableHead(uint32_t ver4, uint16_t ver2, uint16_t code, uint16_t first, uint16_t count,
                uint16_t total) {
  Bytes b;
  PutU32(b, ver4);
  PutU16(b, ver2);
  PutU16(b, code);
  PutU16(b, first);
  PutU16(b, count);
  PutU16(b, total);
  return b;
}

// Record i of a server's table: 52 bytes, code and name padded with blanks,
// of the market's first kind (every test market has one).
Bytes WireName(const char *prefix, uint32_t i) {
  StkNameRecord r = storetest::MakeName(0, "", "");
  char text[32];
  std::snprintf(text, sizeof text, "%s%04u   ", prefix, i);
  std::memcpy(r.code, text, std::strlen(text));
  std::snprintf(text, sizeof text, "Name %u  ", i);
  std::memcpy(r.name, text, std::strlen(text));
  r.priceDivisor = 100 + i;
  Bytes b = dltest::RecordBytes(r);
  b.resize(52);
  return b;
}

// A server's code table of `total` records: each request gets at most
// perRequest records from its first record on, perPacket to a packet, each
// packet behind its own header.
struct ServerTable {
  const char *prefix;
  uint16_t total;
  size_t perRequest;
  size_t perPacket;
  uint32_t ver4 = 0x11223344;
  uint16_t ver2 = 0x5566;

  Bytes Answer(const Request &r) const {
    const uint16_t code = GetU16(r.body, 6);
    const uint16_t first = GetU16(r.body, 8);
    const size_t end = std::min<size_t>(total, first + perRequest);
    std::vector<Bytes> bodies;
    for (size_t at = first; at < end; at += perPacket) {
      const size_t n = std::min(perPacket, end - at);
      Bytes body =
          TableHead(ver4, ver2, code, static_cast<uint16_t>(at), static_cast<uint16_t>(n), total);
      for (size_t i = at; i < at + n; ++i) {
        const Bytes rec = WireName(prefix, static_cast<uint32_t>(i));
        body.insert(body.end(), rec.begin(), rec.end());
      }
      bodies.push_back(body);
    }
    return dltest::Reply(51, bodies);
  }
};

// A 19-byte market-state record.
Bytes StateRecord(uint16_t code, uint8_t state, uint32_t date, uint32_t time, uint32_t ver4,
                  uint16_t ver2, uint16_t total) {
  Bytes b;
  PutU16(b, code);
  b.push_back(state);
  PutU32(b, date);
  PutU32(b, time);
  PutU32(b, ver4);
  PutU16(b, ver2);
  PutU16(b, total);
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DownloadTablesTest : public dltest::DownloadTest {
 protected:
  void TearDown() override {
    io_.reset();
    dltest::DownloadTest::TearDown();
  }

  // Builds the stores offline (no client) from the test markets.
  void LoadStores() {
    tree_.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
    tree_.Write("Zenk/cfg/mkinfo.cfg", storetest::MarketInfoFile(TestMarkets()));
    io_ = std::make_unique<TDataIO>(nullptr);
    ASSERT_TRUE(io_->Succeeded());
    ASSERT_EQ(GetMarketCount(), 4);
  }

  static std::string TablePath(const char *folder, const char *base) {
    return std::string("Zenk/data/") + folder + "/" + base + ".zk";
  }

  std::unique_ptr<TDataIO> io_;
};

// Five market records in two packets (one a single record): known markets
// take state, time and trade date; with compare, the name-table-changed flag
// is set where version or total differ from ntblhead (zeros when missing).
TEST_F(DownloadTablesTest, MarketStatesSetStateTimeAndChangedFlag) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  tree_.Write(TablePath("SH", "ntblhead"),
              dltest::AsString(TableHead(0x01020304, 0x0506, 1000, 0, 3, 3)));
  tree_.Write(TablePath("SHFE", "ntblhead"),
              dltest::AsString(TableHead(0x01020304, 0x0506, 2200, 0, 3, 3)));
  const Bytes first = Join({StateRecord(1000, 2, 20240315, 93015, 0x01020304, 0x0506, 3),
                            StateRecord(2200, 1, 20240315, 93015, 0x01020304, 0x0506, 4)});
  const Bytes second = Join({StateRecord(3000, 2, 20240315, 80000, 0, 0, 0)});
  const Bytes third =
      Join({StateRecord(4000, 0, 20240315, 100000, 9, 0, 0), StateRecord(9999, 2, 1, 1, 1, 1, 1)});
  for (const bool compare : {true, false}) {
    SCOPED_TRACE(compare);
    for (uint32_t m = 0; m < 4; ++m) GetMarketData(m)->nameTableChanged = 0;
    ScriptedServer server([&](const Request &) {
      return dltest::Reply(61, {first, second, third});
    });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->QueryMarketStates(compare), 5);
    }
    EXPECT_EQ(server.bodies(61).at(0).size(), 0u);
    const TMarketData *sh = GetMarketData(0);
    EXPECT_EQ(sh->marketState, 2);
    EXPECT_EQ(Value(sh->marketTime.year), 2024);
    EXPECT_EQ(Value(sh->marketTime.hour), 9);
    EXPECT_EQ(Value(sh->marketTime.minute), 30);
    EXPECT_EQ(Value(sh->marketTime.second), 15);
    EXPECT_EQ(sh->minuteOfDay, 570);
    EXPECT_EQ(Value(sh->tradeDate.day), 15);
    EXPECT_EQ(GetMarketData(1)->marketState, 1);
    // 08:00 is before HK's opening: the trade date is the day before.
    EXPECT_EQ(Value(GetMarketData(2)->tradeDate.day), 14);
    const int expected[4] = {0, compare ? 1 : 0, 0, compare ? 1 : 0};
    for (uint32_t m = 0; m < 4; ++m)
      EXPECT_EQ(GetMarketData(m)->nameTableChanged, expected[m]) << m;
  }
}

// A first packet without a record, or another reply type, fails the query.
TEST_F(DownloadTablesTest, MarketStatesWithoutRecordsFail) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  for (const Bytes &answer :
       {Packet(61, Bytes(10, 0)), dltest::Notice("no"), ScriptedServer::CloseConnection()}) {
    ScriptedServer server([&](const Request &) { return answer; });
    ASSERT_TRUE(server.ok());
    auto client = ConnectClient(server);
    EXPECT_EQ(client->QueryMarketStates(true), -1);
  }
}

// A server's code table that holds what a name table may not (a control
// byte in a code, a kind the market does not have) is refused: the download
// fails, the store keeps no instrument of it, and the table on disk and its
// header stay as they were.
TEST_F(DownloadTablesTest, DamagedCodeTableFromTheServerIsRefusedAndTheFilesStay) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  TMarketData &hk = *GetMarketData(2);
  const std::string heldNames = storetest::Bytes(std::vector<StkNameRecord>{storetest::MakeName(0, "HELD", "held")});
  const std::string heldHead = dltest::AsString(TableHead(1, 2, 3000, 0, 1, 1));
  struct Case {
    const char *what;
    size_t offset;  // in the 52-byte wire record of instrument 1
    uint8_t byte;
  };
  const Case cases[] = {{"control byte in a code", 2 + 1, 0x07}, {"kind 1 of a one-kind market", 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tree_.Write(TablePath("HK", "nametbl"), heldNames);
    tree_.Write(TablePath("HK", "ntblhead"), heldHead);
    ScriptedServer server([&](const Request &r) {
      Bytes body = TableHead(9, 9, 3000, 0, 3, 3);
      for (uint32_t i = 0; i < 3; ++i) {
        Bytes rec = WireName("H", i);
        if (i == 1) rec[c.offset] = c.byte;
        body.insert(body.end(), rec.begin(), rec.end());
      }
      return r.type == 51 ? Packet(51, body) : dltest::Notice("?");
    });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->DownloadCodeTable(hk), -1);
    }
    EXPECT_EQ(Value(hk.instrumentCount), 0);
    EXPECT_STREQ(hk.names[1].code, "");
    EXPECT_EQ(tree_.Read(TablePath("HK", "nametbl")), heldNames);
    EXPECT_EQ(tree_.Read(TablePath("HK", "ntblhead")), heldHead);
  }
}

// SHFE's table of 650 records in three requests of at most 300 (three
// packets each), then its mapped codes; the files hold the table and the
// last header.
TEST_F(DownloadTablesTest, CodeTableInSeveralRequestsWithMappedCodes) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  TMarketData &shfe = *GetMarketData(1);
  ASSERT_NE(shfe.mappedCodes, nullptr);
  tree_.Write(TablePath("SHFE", "ntblhead"),
              dltest::AsString(TableHead(0xA1A2A3A4, 0xA5A6, 2200, 5, 6, 7)));
  tree_.Write(TablePath("SHFE", "nametbl"), std::string(55, 'N'));
  const ServerTable table{"C", 650, 300, 100};
  Bytes mapHead = {0, 0, 0, 0, 0, 0};
  std::memcpy(mapHead.data(), "\x98\x08", 2);  // 2200
  auto mapRecord = [](const char *code, const char *mapped) {
    Bytes b;
    dltest::PutText(b, code, 21);
    dltest::PutText(b, mapped, 21);
    return b;
  };
  ScriptedServer server([&](const Request &r) {
    if (r.type == 51) return table.Answer(r);
    if (r.type == 34) {
      return dltest::Reply(34,
                           {Join({mapHead, mapRecord("C0005", "X5"), mapRecord("c0010", "X10")}),
                            Join({mapHead, mapRecord("ZZZ", "none"), mapRecord("C0649", "X649")})});
    }
    return dltest::Notice("?");
  });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadCodeTable(shfe), 650);
  }
  const std::vector<Bytes> requests = server.bodies(51);
  ASSERT_EQ(requests.size(), 3u);
  // The first asks with the version held; the next with the server's.
  EXPECT_EQ(requests[0], TableHead(0xA1A2A3A4, 0xA5A6, 2200, 0, 700, 0));
  EXPECT_EQ(requests[1], TableHead(0x11223344, 0x5566, 2200, 300, 700, 650));
  EXPECT_EQ(requests[2], TableHead(0x11223344, 0x5566, 2200, 600, 700, 650));
  EXPECT_EQ(server.bodies(34).at(0), mapHead);

  ASSERT_EQ(Value(shfe.instrumentCount), 650);
  for (uint32_t i : {0u, 299u, 300u, 649u}) {
    SCOPED_TRACE(i);
    const StkNameRecord &r = shfe.names[i];
    char code[16];
    std::snprintf(code, sizeof code, "C%04u", i);
    EXPECT_STREQ(r.code, code);
    EXPECT_EQ(std::string(r.name), "Name " + std::to_string(i));
    EXPECT_EQ(Value(r.priceDivisor), 100 + i);
    EXPECT_EQ(r.market, 1);
    EXPECT_EQ(Value(r.index), i);
  }
  const std::string nametbl = tree_.Read(TablePath("SHFE", "nametbl"));
  ASSERT_EQ(nametbl.size(), 650u * 55u);
  EXPECT_EQ(std::memcmp(nametbl.data(), shfe.names, nametbl.size()), 0);
  EXPECT_EQ(dltest::AsBytes(tree_.Read(TablePath("SHFE", "ntblhead"))),
            TableHead(0x11223344, 0x5566, 2200, 600, 50, 650));
  EXPECT_STREQ(shfe.mappedCodes[5].code, "X5");
  EXPECT_STREQ(shfe.mappedCodes[10].code, "X10");
  EXPECT_STREQ(shfe.mappedCodes[649].code, "X649");
  EXPECT_STREQ(shfe.mappedCodes[6].code, "");
  const std::string nametble = tree_.Read(TablePath("SHFE", "nametble"));
  ASSERT_EQ(nametble.size(), 650u * 21u);
  EXPECT_EQ(nametble.substr(5 * 21, 3), std::string("X5\0", 3));
}

// 2500 records for a market of capacity 2000: 2000 are loaded, the reply in
// which records had to be dropped ends the table, and the connection is
// still in step (its other packets are read): the next exchange works.
TEST_F(DownloadTablesTest, CodeTableIsCutAtCapacity) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  TMarketData &sh = *GetMarketData(0);
  const ServerTable table{"S", 2500, 500, 125};
  ScriptedServer server([&](const Request &r) {
    if (r.type == 51) return table.Answer(r);
    if (r.type == 61) return Packet(61, StateRecord(1000, 2, 20240315, 93000, 0, 0, 0));
    return dltest::Notice("?");
  });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadCodeTable(sh), 2000);
    EXPECT_EQ(client->QueryMarketStates(false), 1);
  }
  const std::vector<Bytes> requests = server.bodies(51);
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(GetU16(requests[4], 8), 2000);
  EXPECT_EQ(GetU16(requests[4], 10), 2000);  // the capacity asked for
  EXPECT_EQ(Value(sh.instrumentCount), 2000);
  EXPECT_STREQ(sh.names[1999].code, "S1999");
  EXPECT_EQ(tree_.Read(TablePath("SH", "nametbl")).size(), 2000u * 55u);
  EXPECT_EQ(sh.marketState, 2);
  EXPECT_TRUE(server.bodies(34).empty());  // a stock market keeps no mapped codes
}

// Answers that bring no new table keep the files held: "unchanged" and a
// server notice end with 0, a table that stops early or a lost connection
// with -1.
TEST_F(DownloadTablesTest, CodeTableAnswersWithoutNewTableKeepTheFiles) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  TMarketData &hk = *GetMarketData(2);
  const std::string heldNames(55, 'N');
  const std::string heldHead = dltest::AsString(TableHead(7, 8, 3000, 0, 1, 1));
  const ServerTable table{"H", 8, 5, 5};
  struct Case {
    const char *what;
    std::function<Bytes(const Request &, int)> answer;
    int result;
  };
  const std::vector<Case> cases = {
      {"unchanged", [](const Request &, int) { return Packet(51, TableHead(7, 8, 3000, 0, 0, 1)); },
       0},
      {"notice", [](const Request &, int) { return dltest::Notice("维护中"); }, 0},
      {"stops early",
       [&](const Request &r, int n) { return n == 0 ? table.Answer(r) : Packet(61, Bytes(19, 0)); },
       -1},
      {"no records",
       [](const Request &, int) { return Packet(51, TableHead(7, 8, 3000, 0, 3, 3)); }, -1},
      {"closed",
       [&](const Request &r, int n) {
         return n == 0 ? table.Answer(r) : ScriptedServer::CloseConnection();
       },
       -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tree_.Write(TablePath("HK", "nametbl"), heldNames);
    tree_.Write(TablePath("HK", "ntblhead"), heldHead);
    int n = 0;
    ScriptedServer server([&](const Request &r) { return c.answer(r, n++); });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->DownloadCodeTable(hk), c.result);
      if (std::string(c.what) == "notice") {
        EXPECT_STREQ(client->messageText, "维护中");
      }
    }
    EXPECT_EQ(server.bodies(51).at(0), TableHead(7, 8, 3000, 0, 10, 0));
    EXPECT_EQ(tree_.Read(TablePath("HK", "nametbl")), heldNames);
    EXPECT_EQ(tree_.Read(TablePath("HK", "ntblhead")), heldHead);
  }
}

// The whole table is asked for (version 0) with DownEach set, and when the
// name table the held version describes is missing.
TEST_F(DownloadTablesTest, CodeTableAsksVersionZero) {
  for (const bool downEach : {true, false}) {
    SCOPED_TRACE(downEach ? "DownEach" : "no nametbl");
    SetSetting("DownEach", downEach ? 1 : 0);
    ASSERT_NO_FATAL_FAILURE(LoadStores());
    tree_.Write(TablePath("HK", "ntblhead"), dltest::AsString(TableHead(7, 8, 3000, 0, 1, 1)));
    if (downEach) {
      tree_.Write(TablePath("HK", "nametbl"), std::string(55, 'N'));
    } else {
      std::filesystem::remove(tree_.Path(TablePath("HK", "nametbl")));
    }
    const ServerTable table{"H", 3, 10, 10};
    ScriptedServer server([&](const Request &r) { return table.Answer(r); });
    ASSERT_TRUE(server.ok());
    {
      auto client = ConnectClient(server);
      EXPECT_EQ(client->DownloadCodeTable(*GetMarketData(2)), 3);
    }
    EXPECT_EQ(server.bodies(51).at(0), TableHead(0, 0, 3000, 0, 10, 0));
  }
}

// A market whose folder name from mkinfo.cfg could leave ..\data gets its
// table in memory, but no file is read or written for it.
TEST_F(DownloadTablesTest, UnsafeMarketFolderGetsNoFiles) {
  tree_.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
  tree_.Write("Zenk/evil.zk", "held");
  tree_.Write("Zenk/cfg/mkinfo.cfg",
              storetest::MarketInfoFile({storetest::MakeMarket(
                  5000, 0, "..", 10, 930, 1500, {{10, "Idx", storetest::kStockHours}})}));
  io_ = std::make_unique<TDataIO>(nullptr);
  ASSERT_TRUE(io_->Succeeded());
  TMarketData &market = *GetMarketData(0);
  ASSERT_FALSE(market.FilesUsable());
  const ServerTable table{"E", 3, 10, 10};
  ScriptedServer server([&](const Request &r) {
    if (r.type == 61) return Packet(61, StateRecord(5000, 2, 20240315, 93000, 1, 2, 3));
    return table.Answer(r);
  });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->QueryMarketStates(true), 1);
    EXPECT_EQ(client->DownloadCodeTable(market), 3);
  }
  EXPECT_EQ(market.nameTableChanged, 1);
  EXPECT_STREQ(market.names[2].code, "E0002");
  // Only the tree's own folders and files (the settings seed) and the
  // planted file are there.
  std::vector<std::string> entries;
  for (const auto &e : std::filesystem::recursive_directory_iterator(tree_.Path("Zenk"))) {
    entries.push_back(std::filesystem::relative(e.path(), tree_.Path("Zenk")).string());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"bin", "cfg", "cfg/Setting.ini", "cfg/mkinfo.cfg", "data",
                                                "data/ver.id", "evil.zk"}));
  EXPECT_EQ(tree_.Read("Zenk/evil.zk"), "held");
}

// Finance: a 9-byte header in the first packet only; 34-byte records fill
// the first 32 bytes of the instrument's record; indexes at or above the
// capacity are skipped.
TEST_F(DownloadTablesTest, FinanceRecordsFillFirst32Bytes) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  TMarketData &sh = *GetMarketData(0);
  for (uint32_t i = 0; i < sh.capacity; ++i) sh.finance[i].indexWeight = 0.5f;
  auto record = [](uint16_t index, float base) {
    Bytes b;
    PutU16(b, index);
    for (int k = 0; k < 8; ++k) {
      const float v = base + static_cast<float>(k);
      dltest::PutBytes(b, &v, 4);
    }
    return b;
  };
  ScriptedServer server([&](const Request &) {
    return dltest::Reply(14, {Join({Bytes(9, 0xFF), record(0, 1), record(5, 10)}),
                              Join({record(1999, 20), record(2000, 30), record(65535, 40)})});
  });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadFinanceData(sh), 0);
  }
  const Bytes request = server.bodies(14).at(0);
  ASSERT_EQ(request.size(), 9u);
  EXPECT_EQ(request[0], 1);
  EXPECT_EQ(GetU16(request, 1), 1000);
  EXPECT_EQ(GetU16(request, 7), 0);
  EXPECT_EQ(sh.finance[0].netAssetsPerShare, 1.0f);
  EXPECT_EQ(sh.finance[0].totalLiabilities, 8.0f);
  EXPECT_EQ(sh.finance[0].indexWeight, 0.5f);
  EXPECT_EQ(sh.finance[5].earningsPerShare, 11.0f);
  EXPECT_EQ(sh.finance[1999].netAssetsPerShare, 20.0f);
  EXPECT_EQ(sh.finance[1].netAssetsPerShare, 0.0f);
}

// Finance answered with another type ends with 0; a lost connection with -1.
TEST_F(DownloadTablesTest, FinanceOtherTypeAndFailure) {
  ASSERT_NO_FATAL_FAILURE(LoadStores());
  for (const auto &[answer, result] : std::vector<std::pair<Bytes, int>>{
           {dltest::Notice("none"), 0}, {ScriptedServer::CloseConnection(), -1}}) {
    ScriptedServer server([&](const Request &) { return answer; });
    ASSERT_TRUE(server.ok());
    auto client = ConnectClient(server);
    EXPECT_EQ(client->DownloadFinanceData(*GetMarketData(0)), result);
  }
}

Bytes BondRecord(size_t size, uint16_t key, const char *code, uint8_t mark) {
  Bytes b(size, mark);
  std::memcpy(b.data(), &key, 2);
  std::memset(b.data() + 2, 0, 21);
  std::memcpy(b.data() + 2, code, std::strlen(code));
  return b;
}

// Bond information: the file is the answer's records merged by key (the
// same key twice keeps the later record); a failed exchange keeps the file.
TEST_F(DownloadTablesTest, BondsInfoMergedByKeyAndKeptOnFailure) {
  tree_.Write("Zenk/cfg/BondsInfo.dat", "OLD");
  ScriptedServer server([&](const Request &) {
    return dltest::Reply(
        121, {Join({Bytes(28, 0), BondRecord(117, 1, "B1", 1), BondRecord(117, 1, "B2", 2)}),
              Bytes(28, 0),
              Join({Bytes(28, 0), BondRecord(117, 1, "B1", 3), BondRecord(117, 2, "B1", 4)})});
  });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_TRUE(client->DownloadBondsInfo());
  }
  const Bytes request = server.bodies(121).at(0);
  EXPECT_EQ(request, Bytes(28, 0));
  EXPECT_EQ(dltest::AsBytes(tree_.Read("Zenk/cfg/BondsInfo.dat")),
            Join({BondRecord(117, 1, "B1", 3), BondRecord(117, 1, "B2", 2),
                  BondRecord(117, 2, "B1", 4)}));

  tree_.Write("Zenk/cfg/BondsInfo.dat", "OLD");
  ScriptedServer broken([&](const Request &) {
    // The first of two packets, then the connection ends.
    return ScriptedServer::ThenClose(
        Packet(121, Join({Bytes(28, 0), BondRecord(117, 1, "B1", 1)}), 2, 0));
  });
  ASSERT_TRUE(broken.ok());
  {
    auto client = ConnectClient(broken);
    EXPECT_FALSE(client->DownloadBondsInfo());
  }
  EXPECT_EQ(tree_.Read("Zenk/cfg/BondsInfo.dat"), "OLD");

  // Another reply type: the server has no list, the file is emptied.
  ScriptedServer none([&](const Request &) { return dltest::Notice("none"); });
  ASSERT_TRUE(none.ok());
  {
    auto client = ConnectClient(none);
    EXPECT_TRUE(client->DownloadBondsInfo());
  }
  EXPECT_EQ(tree_.Read("Zenk/cfg/BondsInfo.dat"), "");
}

// Bond values merge into the file held (whole records only); the request
// names the market code in mode 1.
TEST_F(DownloadTablesTest, BondValuesMergeIntoFileHeld) {
  tree_.Write("Zenk/cfg/BondValue.dat",
              dltest::AsString(Join(
                  {BondRecord(59, 4000, "A", 1), BondRecord(59, 4000, "B", 2), Bytes(10, 9)})));
  ScriptedServer server([&](const Request &) {
    return Packet(123,
                  Join({Bytes(24, 0), BondRecord(59, 4000, "B", 5), BondRecord(59, 4000, "C", 6)}));
  });
  ASSERT_TRUE(server.ok());
  {
    auto client = ConnectClient(server);
    EXPECT_TRUE(client->DownloadBondValues(4000));
  }
  const Bytes request = server.bodies(123).at(0);
  ASSERT_EQ(request.size(), 24u);
  EXPECT_EQ(request[0], 1);
  EXPECT_EQ(GetU16(request, 1), 4000);
  EXPECT_EQ(dltest::AsBytes(tree_.Read("Zenk/cfg/BondValue.dat")),
            Join({BondRecord(59, 4000, "A", 1), BondRecord(59, 4000, "B", 5),
                  BondRecord(59, 4000, "C", 6)}));
}

// The loader online: with the hooks installed it asks the process-wide
// client for the market states, each market's tables, SH's finance and
// BOND's bond values, in that order.
class LoaderServer {
 public:
  Bytes Answer(const Request &r) const {
    switch (r.type) {
      case 61: {
        Bytes body;
        for (uint16_t code : {1000, 2200, 3000, 4000}) {
          const Bytes rec = StateRecord(code, 2, 20240315, 100000, 0, 0, 0);
          body.insert(body.end(), rec.begin(), rec.end());
        }
        return Packet(61, body);
      }
      case 51: {
        if (failTables) return ScriptedServer::CloseConnection();
        const ServerTable table{"T", 3, 10, 10};
        return table.Answer(r);
      }
      case 34: {
        Bytes body = {0x98, 0x08, 0, 0, 0, 0};
        dltest::PutText(body, "T0001", 21);
        dltest::PutText(body, "MAPPED", 21);
        return Packet(34, body);
      }
      case 14: {
        Bytes body(9, 0);
        PutU16(body, 2);
        const float v = 42.0f;
        for (int k = 0; k < 8; ++k) dltest::PutBytes(body, &v, 4);
        return Packet(14, body);
      }
      case 123:
        return Packet(123, Join({Bytes(24, 0), BondRecord(59, 4000, "T0000", 7)}));
      default:
        return dltest::Notice("?");
    }
  }
  bool failTables = false;
};

TEST_F(DownloadTablesTest, LoaderUsesProcessClientThroughHooks) {
  tree_.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
  tree_.Write("Zenk/cfg/mkinfo.cfg", storetest::MarketInfoFile(TestMarkets()));
  tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni("3000"));
  const LoaderServer script;
  ScriptedServer server([&](const Request &r) { return script.Answer(r); });
  ASSERT_TRUE(server.ok());
  InstallNormalClient(ConnectClient(server).release());
  InstallMarketLoadHooks();
  io_ = std::make_unique<TDataIO>(nullptr);
  EXPECT_TRUE(io_->Succeeded());
  EXPECT_NE(NormalClient, nullptr);
  delete NormalClient;

  // HK is listed in ContractMapPriority and SHFE is of type 1: both keep
  // mapped codes.
  EXPECT_EQ(server.types(), (std::vector<uint8_t>{61, 51, 14, 51, 34, 51, 34, 51, 123}));
  for (uint32_t m = 0; m < 4; ++m) {
    const TMarketData *store = GetMarketData(m);
    EXPECT_EQ(Value(store->instrumentCount), 3) << m;
    EXPECT_EQ(store->marketState, 2) << m;
    EXPECT_EQ(store->nameTableChanged, 0) << m;
  }
  EXPECT_STREQ(GetMarketData(1)->names[2].code, "T0002");
  EXPECT_STREQ(GetMarketData(1)->mappedCodes[1].code, "MAPPED");
  EXPECT_EQ(GetMarketData(0)->finance[2].netProfit, 42.0f);
  EXPECT_EQ(tree_.Read(TablePath("SHFE", "nametbl")).size(), 3u * 55u);
  EXPECT_EQ(tree_.Read("Zenk/cfg/BondValue.dat").size(), 59u);
}

// A code table that cannot be downloaded fails the load, and the loader
// deletes the process-wide client through its hook.
TEST_F(DownloadTablesTest, LoaderDropsClientWhenTablesFail) {
  tree_.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
  tree_.Write("Zenk/cfg/mkinfo.cfg", storetest::MarketInfoFile(TestMarkets()));
  LoaderServer script;
  script.failTables = true;
  ScriptedServer server([&](const Request &r) { return script.Answer(r); });
  ASSERT_TRUE(server.ok());
  InstallNormalClient(ConnectClient(server).release());
  InstallMarketLoadHooks();
  io_ = std::make_unique<TDataIO>(nullptr);
  EXPECT_FALSE(io_->Succeeded());
  EXPECT_EQ(NormalClient, nullptr);
  delete NormalClient;
  EXPECT_EQ(server.types(), (std::vector<uint8_t>{61, 51}));
}

// A first login loads the stores on its thread over the client it is
// building in its slots: the loader downloads through that client, and a
// failed download deletes the slots' client, never the process-wide one.
TEST_F(DownloadTablesTest, FirstLoginLoaderUsesTheSlotsClient) {
  tree_.Write("Zenk/data/ver.id", storetest::Int32Bytes(2));
  tree_.Write("Zenk/cfg/mkinfo.cfg", storetest::MarketInfoFile(TestMarkets()));
  tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni("3000"));
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    LoaderServer script;
    script.failTables = fail;
    ScriptedServer server([&](const Request &r) { return script.Answer(r); });
    ASSERT_TRUE(server.ok());
    LoginClientSlots slots;
    slots.SetInfo(ConnectClient(server).release());
    ASSERT_EQ(NormalClient, nullptr);
    InstallSlotMarketLoads(slots);
    io_ = std::make_unique<TDataIO>(nullptr);
    EXPECT_EQ(io_->Succeeded(), !fail);
    EXPECT_EQ(slots.Info() == nullptr, fail);
    EXPECT_EQ(NormalClient, nullptr);
    EXPECT_EQ(server.types().size() > 2, !fail);
    io_.reset();
    GetMarketLoadHooks().client = nullptr;
  }
}

}  // namespace

}  // namespace download_tables_test

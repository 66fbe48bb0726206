// Damaged market tables: the market information file and a market's code
// tables cut, overwritten with random bytes, emptied or with one field out of
// its range. A damaged table is refused whole and goes the way of an empty
// one, and nothing of it is taken as markets or instruments.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "market/store/MarketLookup.h"
#include "market/store/STKPTR.h"
#include "tests/market/store/ScriptedLoadClient.h"
#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

enum class Table { kMarketInfo, kNames, kMappedCodes };

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char &b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

class DamagedTablesTest : public StoreTest {
 protected:
  void TearDown() override {
    // No notice is left over for a later test of this process.
    TakeDamagedFileNotices();
    StoreTest::TearDown();
  }

  // The standard tree again, with nothing set aside.
  void LayStandardTables() {
    tree.Write("Zenk/cfg/mkinfo.cfg", MarketInfoFile(markets));
    for (int m = 0; m < static_cast<int>(markets.size()); ++m) {
      WriteTable(m, "nametbl", Bytes(StandardNames(m)));
      if (!StandardMapped(m).empty()) WriteTable(m, "nametble", Bytes(StandardMapped(m)));
      for (const char *base : {"nametbl", "nametble"}) {
        std::filesystem::remove(tree.Path(TablePath(m, base) + ".bad"));
      }
    }
  }

  // The loader ran as for an empty or missing mkinfo.cfg: failed without a
  // message, no market taken, the file left where it is.
  void ExpectRefusedLikeAnEmptyMarketInfo(const std::string &bytes) {
    EXPECT_FALSE(io->Succeeded());
    EXPECT_EQ(GetMarketLoadStatus(), -1);
    EXPECT_EQ(GetMarketCount(), 0);
    EXPECT_EQ(GetMarketInfo(0), nullptr);
    EXPECT_EQ(GetMarketData(0), nullptr);
    EXPECT_EQ(FindMarketIndex(1000), kNoMarket);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(tree.Read("Zenk/cfg/mkinfo.cfg"), bytes);
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
  }
};

// Each table damaged three ways and by one field out of its range. The empty
// file is the behaviour the others must show: mkinfo.cfg fails the load; an
// empty code table is a market without instruments (a valid table, kept),
// and a damaged one leaves its market without instruments or mapped codes
// too, is set aside as .bad and named in a notice; the other markets load.
TEST_F(DamagedTablesTest, DamagedTableIsRefusedAsAnEmptyOne) {
  const std::string info = MarketInfoFile(markets);
  const std::string names = Bytes(StandardNames(0));  // SH: 3 names, 2 kinds
  const std::string mapped = Bytes(StandardMapped(1));  // SHFE: 3 mapped codes

  std::string infoCount200 = info;
  infoCount200[8] = static_cast<char>(200);
  std::vector<MarketInfoRecord> kinds40 = markets;
  kinds40[2].kindCount = 40;
  std::vector<MarketInfoRecord> sessions9 = markets;
  sessions9[1].kinds[0].sessionCount = 9;
  std::vector<MarketInfoRecord> controlName = markets;
  controlName[1].name[1] = '\x1B';
  std::vector<MarketInfoRecord> badHour = markets;
  badHour[0].dayClose = 1575;  // minute 75

  std::vector<StkNameRecord> controlCode = StandardNames(0);
  controlCode[1].code[2] = '\x01';
  std::vector<StkNameRecord> highCode = StandardNames(0);
  highCode[2].code[0] = static_cast<char>(0xB0);  // a GBK byte is no code
  std::vector<StkNameRecord> controlName0 = StandardNames(0);
  controlName0[0].name[0] = '\n';
  std::vector<StkNameRecord> unknownKind = StandardNames(0);
  unknownKind[2].kindIndex = 2;
  std::vector<StkNameRecord> blankCode = StandardNames(0);
  std::memcpy(blankCode[1].code, "    ", 5);
  std::vector<MappedCodeRecord> controlMapped = StandardMapped(1);
  controlMapped[0].code[0] = '\x7F';

  struct Case {
    const char *what;
    Table table;
    std::string bytes;
    bool empty;
  };
  const std::vector<Case> cases = {
      {"mkinfo.cfg empty", Table::kMarketInfo, "", true},
      {"mkinfo.cfg cut to half", Table::kMarketInfo, info.substr(0, info.size() / 2), false},
      {"mkinfo.cfg random bytes", Table::kMarketInfo, RandomBytes(info.size(), 1), false},
      {"mkinfo.cfg market count 200", Table::kMarketInfo, infoCount200, false},
      {"mkinfo.cfg kind count 40", Table::kMarketInfo, MarketInfoFile(kinds40), false},
      {"mkinfo.cfg session count 9", Table::kMarketInfo, MarketInfoFile(sessions9), false},
      {"mkinfo.cfg control byte in a name", Table::kMarketInfo, MarketInfoFile(controlName), false},
      {"mkinfo.cfg day close 15:75", Table::kMarketInfo, MarketInfoFile(badHour), false},
      {"nametbl empty", Table::kNames, "", true},
      {"nametbl cut to half", Table::kNames, names.substr(0, names.size() / 2), false},
      {"nametbl random bytes", Table::kNames, RandomBytes(names.size(), 2), false},
      {"nametbl control byte in a code", Table::kNames, Bytes(controlCode), false},
      {"nametbl code not ASCII", Table::kNames, Bytes(highCode), false},
      {"nametbl control byte in a name", Table::kNames, Bytes(controlName0), false},
      {"nametbl kind the market lacks", Table::kNames, Bytes(unknownKind), false},
      {"nametbl blank code", Table::kNames, Bytes(blankCode), false},
      {"nametble empty", Table::kMappedCodes, "", true},
      {"nametble cut to half", Table::kMappedCodes, mapped.substr(0, mapped.size() / 2), false},
      {"nametble random bytes", Table::kMappedCodes, RandomBytes(mapped.size(), 3), false},
      {"nametble control byte in a code", Table::kMappedCodes, Bytes(controlMapped), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    io.reset();
    posted.clear();
    LayStandardTables();
    if (c.table == Table::kMarketInfo) {
      tree.Write("Zenk/cfg/mkinfo.cfg", c.bytes);
      LoadExisting();
      ExpectRefusedLikeAnEmptyMarketInfo(c.bytes);
      continue;
    }
    const int market = c.table == Table::kNames ? 0 : 1;
    const char *base = c.table == Table::kNames ? "nametbl" : "nametble";
    WriteTable(market, base, c.bytes);
    ASSERT_TRUE(LoadExisting());
    ASSERT_EQ(GetMarketCount(), markets.size());
    TMarketData *store = GetMarketData(static_cast<uint32_t>(market));
    if (c.table == Table::kNames) {
      EXPECT_EQ(store->instrumentCount, 0);
      EXPECT_EQ(STKPTR(0, 0).GetNameRecord(), nullptr);
      const StkNameRecord zero{};
      EXPECT_EQ(std::memcmp(&store->names[0], &zero, sizeof zero), 0);
      EXPECT_EQ(FindInstrumentByCode("000001", 0), nullptr);
    } else {
      EXPECT_EQ(store->instrumentCount, 3);
      for (uint32_t i = 0; i < 3; ++i) EXPECT_STREQ(store->mappedCodes[i].code, "") << i;
    }
    EXPECT_EQ(GetMarketData(2)->instrumentCount, StandardNames(2).size());
    const std::string path = TablePath(market, base);
    const std::vector<std::string> notices = TakeDamagedFileNotices();
    if (c.empty) {
      EXPECT_EQ(tree.Read(path), "");
      EXPECT_FALSE(tree.Exists(path + ".bad"));
      EXPECT_TRUE(notices.empty());
      continue;
    }
    EXPECT_FALSE(tree.Exists(path));
    EXPECT_EQ(tree.Read(path + ".bad"), c.bytes);
    const std::string file = std::string("..\\data\\") + (market == 0 ? "SH" : "SHFE") + "\\" + base + ".zk";
    const std::string instead = c.table == Table::kNames ? "该市场的代码表未能载入" : "该市场的对照代码未能载入";
    EXPECT_EQ(notices, (std::vector<std::string>{"文件 " + file + " 已损坏，已另存为 " + file + ".bad，" + instead + "。"}));
  }
}

// Online, a damaged code table is set aside and downloaded again as a missing
// one is: the server (here a hook) sends the whole table, which is loaded.
TEST_F(DamagedTablesTest, DamagedCodeTableIsDownloadedAgainOnline) {
  const std::string damaged = Bytes(StandardNames(0)).substr(0, 80);
  WriteTable(0, "nametbl", damaged);
  int downloads = 0;
  ScriptedLoadClient hooks;
  hooks.infoClientExists = [] { return true; };
  hooks.downloadTables = [&](TMarketData &store) {
    // An unchanged table is not sent again; a missing one is sent whole.
    const int m = store.marketIndex;
    if (m == 0) ++downloads;
    if (!tree.Exists(TablePath(m, "nametbl"))) WriteTable(m, "nametbl", Bytes(StandardNames(m)));
    return true;
  };
  hooks.downloadFinance = [](TMarketData &) { return true; };
  ASSERT_TRUE(Load());
  EXPECT_EQ(downloads, 2);
  EXPECT_EQ(GetMarketData(0)->instrumentCount, StandardNames(0).size());
  EXPECT_STREQ(GetMarketData(0)->names[2].code, "600519");
  EXPECT_EQ(tree.Read(TablePath(0, "nametbl") + ".bad"), damaged);
  EXPECT_EQ(TakeDamagedFileNotices(),
            (std::vector<std::string>{"文件 ..\\data\\SH\\nametbl.zk 已损坏，已另存为 ..\\data\\SH\\nametbl.zk.bad，"
                                      "将从服务器重新下载该市场的代码表。"}));
}

}  // namespace
}  // namespace storetest

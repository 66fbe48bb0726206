// A load over the arrays of an earlier one: the stores of a new load take the
// memory the earlier stores gave back, written all over by the session. Every
// way the new load can go (smaller, damaged or missing tables, file work off,
// tables downloaded, the load failing half way) leaves none of those bytes
// where it read nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "market/store/MarketLookup.h"
#include "tests/market/store/ScriptedLoadClient.h"
#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

constexpr unsigned char kOld = 0xAB;  // what the earlier session left; no file of the new load holds it

class ReusedArraysTest : public StoreTest {
 public:
  void Write(int market, const char *base, const std::string &bytes) const { WriteTable(market, base, bytes); }
  void Remove(int market, const char *base) const { std::filesystem::remove(tree.Path(TablePath(market, base))); }
  std::vector<MarketInfoRecord> &Markets() { return markets; }

 protected:
  void TearDown() override {
    TakeDamagedFileNotices();
    StoreTest::TearDown();
  }

  // Loads the standard tree, writes every array of every store whole and
  // gives the stores back; their quote files are then written afresh.
  void LoadAndDirty() {
    ASSERT_TRUE(Load());
    for (uint32_t m = 0; m < GetMarketCount(); ++m) {
      TMarketData *store = GetMarketData(m);
      for (const auto &[array, bytes] : Arrays(*store)) std::memset(array, kOld, bytes);
    }
    io.reset();
    TakeDamagedFileNotices();
    for (int m = 0; m < static_cast<int>(markets.size()); ++m) {
      WriteTable(m, "real", std::string(3 * sizeof(StkQuoteRecord), '\x01'));
      WriteTable(m, "Finance", std::string(3 * sizeof(StkFinanceRecord), '\x02'));
    }
  }

  // Each array of a store, whole (capacity records).
  static std::vector<std::pair<void *, size_t>> Arrays(const TMarketData &s) {
    std::vector<std::pair<void *, size_t>> arrays = {
        {s.names, s.capacity * sizeof(StkNameRecord)},
        {s.quotes, s.capacity * sizeof(StkQuoteRecord)},
        {s.bondInfo, s.capacity * sizeof(BondInfoRecord)},
        {s.bondValues, s.capacity * sizeof(BondValueRecord)},
        {s.recentTrades, s.capacity * sizeof(RecentTradesRecord)},
    };
    if (s.mappedCodes != nullptr) arrays.emplace_back(s.mappedCodes, s.capacity * sizeof(MappedCodeRecord));
    if (s.finance != nullptr) arrays.emplace_back(s.finance, s.capacity * sizeof(StkFinanceRecord));
    return arrays;
  }

  // No byte of the earlier session in any array of any store.
  void ExpectNothingOld() const {
    for (uint32_t m = 0; m < GetMarketCount(); ++m) {
      const TMarketData *store = GetMarketData(m);
      ASSERT_NE(store, nullptr);
      size_t n = 0;
      for (const auto &[array, bytes] : Arrays(*store)) {
        ASSERT_NE(array, nullptr);
        const auto *b = static_cast<const unsigned char *>(array);
        for (size_t i = 0; i < bytes; ++i) {
          if (b[i] == kOld) {
            ADD_FAILURE() << "market " << m << " array " << n << " byte " << i << " of " << bytes;
            break;
          }
        }
        ++n;
      }
    }
  }
};

struct ReloadCase {
  const char *name;
  bool loads;  // whether the new load succeeds
  std::function<void(ReusedArraysTest &, ScriptedLoadClient &)> lay;
};

// Helpers for the cases: the fixture's tree and tables.
struct LayReload {
  static void SmallerTables(ReusedArraysTest &t, ScriptedLoadClient &) {
    for (int m = 0; m < 4; ++m) {
      t.Write(m, "nametbl", Bytes(std::vector<StkNameRecord>{StandardNames(m)[0]}));
      t.Write(m, "nametble", Bytes(std::vector<MappedCodeRecord>{MakeMapped("X1")}));
      t.Write(m, "real", std::string(sizeof(StkQuoteRecord), '\x01'));
      t.Write(m, "Finance", std::string(sizeof(StkFinanceRecord), '\x02'));
    }
  }
  static void ShortQuoteFiles(ReusedArraysTest &t, ScriptedLoadClient &) {
    for (int m = 0; m < 4; ++m) {
      t.Write(m, "real", std::string(sizeof(StkQuoteRecord) + 9, '\x01'));
      t.Write(m, "Finance", "");
      t.Write(m, "nametble", "");
    }
  }
  static void MissingTables(ReusedArraysTest &t, ScriptedLoadClient &) {
    for (int m = 0; m < 4; ++m) {
      for (const char *base : {"nametbl", "nametble", "real", "Finance"}) t.Remove(m, base);
    }
  }
  static void MissingNamesOnly(ReusedArraysTest &t, ScriptedLoadClient &) {
    for (int m = 0; m < 4; ++m) t.Remove(m, "nametbl");
  }
  static void DamagedTables(ReusedArraysTest &t, ScriptedLoadClient &) {
    for (int m = 0; m < 4; ++m) {
      t.Write(m, "nametbl", Bytes(StandardNames(m)) + "x");
      t.Write(m, "nametble", Bytes(StandardMapped(1)) + "x");
    }
  }
  static void DamagedMappedCodes(ReusedArraysTest &t, ScriptedLoadClient &) {
    t.Write(1, "nametble", Bytes(StandardMapped(1)) + "x");
    t.Write(2, "nametble", Bytes(StandardMapped(2)) + "x");
  }
  static void FileWorkOff(ReusedArraysTest &t, ScriptedLoadClient &) {
    for (MarketInfoRecord &r : t.Markets()) CopyText(r.ext, sizeof r.ext, "/zk");
  }
  static void Downloaded(ReusedArraysTest &, ScriptedLoadClient &client) {
    client.infoClientExists = [] { return true; };
    client.queryMarketStates = [] {
      for (uint32_t m = 0; m < GetMarketCount(); ++m) GetMarketData(m)->nameTableChanged = 1;
    };
    client.downloadTables = [](TMarketData &store) {
      const std::vector<StkNameRecord> one = {StandardNames(store.marketIndex)[0]};
      return store.TakeNameTable(one.data(), sizeof(StkNameRecord));
    };
    client.downloadFinance = [](TMarketData &) { return true; };
  }
  static void FailsHalfWay(ReusedArraysTest &t, ScriptedLoadClient &client) {
    Downloaded(t, client);
    client.downloadTables = [](TMarketData &store) { return store.marketIndex != 1; };
  }
};

TEST_F(ReusedArraysTest, ANewLoadLeavesNothingOfTheLastSessionInTheArrays) {
  const ReloadCase cases[] = {
      {"smaller tables", true, LayReload::SmallerTables},
      {"short quote files, empty finance and mapped codes", true, LayReload::ShortQuoteFiles},
      {"no tables", true, LayReload::MissingTables},
      {"no name tables", true, LayReload::MissingNamesOnly},
      {"damaged name tables", true, LayReload::DamagedTables},
      {"damaged mapped codes", true, LayReload::DamagedMappedCodes},
      {"file work off", true, LayReload::FileWorkOff},
      {"tables downloaded", true, LayReload::Downloaded},
      {"a download fails half way", false, LayReload::FailsHalfWay},
  };
  for (const ReloadCase &c : cases) {
    SCOPED_TRACE(c.name);
    markets = StandardMarkets();
    SetUp();  // the standard tables again
    LoadAndDirty();
    ScriptedLoadClient client;
    c.lay(*this, client);
    EXPECT_EQ(Load(), c.loads);
    EXPECT_EQ(GetMarketCount(), 4);
    ExpectNothingOld();
    io.reset();
    markets = StandardMarkets();
    for (int m = 0; m < 4; ++m) {
      for (const char *base : {"nametbl", "nametble", "real", "Finance"}) {
        std::filesystem::remove(tree.Path(TablePath(m, base) + ".bad"));
      }
    }
    TakeDamagedFileNotices();
    ClearMarketTables();
  }
}

// The market records of a load over those of an earlier one: fewer markets
// or a damaged file leave none of the earlier markets to be found.
TEST_F(ReusedArraysTest, ANewLoadLeavesNoMarketOfTheLastOne) {
  ASSERT_TRUE(Load());
  markets.resize(2);
  ASSERT_TRUE(Load());
  EXPECT_EQ(GetMarketCount(), 2);
  EXPECT_EQ(GetMarketInfo(2), nullptr);
  EXPECT_EQ(FindMarketIndex(3000), kNoMarket);
  EXPECT_EQ(FindMarketIndex(2200), 1);
  tree.Write("Zenk/cfg/mkinfo.cfg", MarketInfoFile(markets).substr(0, 1000));
  EXPECT_FALSE(LoadExisting());
  EXPECT_EQ(GetMarketCount(), 0);
  EXPECT_EQ(GetMarketInfo(0), nullptr);
  EXPECT_EQ(FindMarketIndex(1000), kNoMarket);
}

}  // namespace
}  // namespace storetest

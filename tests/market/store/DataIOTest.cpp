// The store loader over a small program tree: what it reads, what it skips,
// what it posts and what the stores write back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/base/DamagedFiles.h"
#include "market/store/MarketLookup.h"
#include "market/store/STKPTR.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/market/store/ScriptedLoadClient.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/DamagedFileCases.h"

namespace storetest {
namespace {

using DataIOTest = StoreTest;

TEST_F(DataIOTest, LoadsEveryMarketAndResolvesEachInstrumentByCodeAndHandle) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(GetMarketLoadStatus(), 0);
  EXPECT_FALSE(IsMarketLoading());
  ASSERT_EQ(GetMarketCount(), markets.size());
  for (uint32_t m = 0; m < markets.size(); ++m) {
    SCOPED_TRACE(m);
    TMarketData *store = GetMarketData(m);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->marketIndex, m);
    EXPECT_EQ(store->marketCode, +markets[m].code);
    EXPECT_EQ(store->errorCode, 0);
    EXPECT_EQ(store->nameTableChanged, 0);
    const std::vector<StkNameRecord> names = StandardNames(static_cast<int>(m));
    ASSERT_EQ(store->instrumentCount, names.size());
    for (uint16_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i].code);
      // Trailing blanks are cut at load; codes compare without regard to case.
      std::string code(names[i].code);
      code.erase(code.find_last_not_of(' ') + 1);
      std::string lower = code;
      for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      StkNameRecord *byCode = FindInstrumentByCode(lower.c_str(), m);
      ASSERT_NE(byCode, nullptr);
      EXPECT_STREQ(byCode->code, code.c_str());
      EXPECT_EQ(byCode->market, m);
      EXPECT_EQ(+byCode->index, i);

      const STKPTR h(static_cast<uint8_t>(m), i);
      EXPECT_TRUE(h.IsValid());
      EXPECT_EQ(h.kind, names[i].kindIndex);
      EXPECT_EQ(h.GetNameRecord(), byCode);
      EXPECT_EQ(STKPTR(byCode), h);
      EXPECT_EQ(STKPTR(h.ToInt()), h);
    }
  }
  // Names lose their trailing blanks too.
  EXPECT_STREQ(GetMarketData(0)->names[1].name, "Bank");
}

TEST_F(DataIOTest, HoursAreConvertedOnRead) {
  markets[1].dayOpen = 2100;
  markets[1].dayClose = 2630;
  markets[1].kinds[1].sessionOpen[3] = 1234;  // beyond the session count: untouched
  ASSERT_TRUE(Load());
  const MarketInfoRecord *futures = GetMarketInfo(1);
  EXPECT_EQ(+futures->dayOpen, 1260);
  EXPECT_EQ(+futures->dayClose, 1590);
  EXPECT_EQ(+futures->kinds[0].sessionOpen[0], 540);
  EXPECT_EQ(+futures->kinds[0].sessionClose[2], 900);
  EXPECT_EQ(+futures->kinds[1].sessionOpen[3], 1234);
  EXPECT_EQ(+GetMarketData(1)->info.kinds[0].totalMinutes, 225);
  EXPECT_EQ(GetMarketData(1)->longestDay, 225);
}

// The whole count field is the market count, at most 128 (the empty slots
// are markets without anything); above that the file is refused.
TEST_F(DataIOTest, MarketCountFieldWithinTheFormatsLimit) {
  struct Case {
    int countField;
    bool loads;
    int expected;
  } cases[] = {{0x0004, true, 4}, {128, true, 128}, {129, false, 0}, {0x0102, false, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.countField);
    EXPECT_EQ(Load(c.countField), c.loads);
    EXPECT_EQ(GetMarketCount(), c.expected);
    EXPECT_EQ(GetMarketData(static_cast<uint32_t>(c.expected)), nullptr);
  }
}

// mkinfo.cfg is taken only whole: any other size fails the load as a
// missing file does.
TEST_F(DataIOTest, TruncatedMarketInformationFile) {
  const std::string full = MarketInfoFile(markets);
  struct Case {
    std::string bytes;
    bool loads;
    int count;
  } cases[] = {
      {full.substr(0, 0), false, 0},
      {full.substr(0, 9), false, 0},
      {full.substr(0, 10), false, 0},
      {full.substr(0, 10 + sizeof(MarketInfoRecord) + 100), false, 0},
      {full.substr(0, 10 + 3 * sizeof(MarketInfoRecord)), false, 0},
      {full + "x", false, 0},
      {full, true, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes.size());
    tree.Write("Zenk/cfg/mkinfo.cfg", c.bytes);
    io = std::make_unique<TDataIO>();
    EXPECT_EQ(io->Succeeded(), c.loads);
    EXPECT_EQ(GetMarketLoadStatus(), c.loads ? 0 : -1);
    EXPECT_EQ(GetMarketCount(), c.count);
    io.reset();
  }
  std::filesystem::remove(tree.Path("Zenk/cfg/mkinfo.cfg"));
  EXPECT_FALSE(LoadExisting());
  EXPECT_TRUE(posted.empty());  // a missing file fails without a message
}

TEST_F(DataIOTest, TruncatedAndOversizedTables) {
  std::vector<StkNameRecord> names;
  for (int i = 0; i < 12; ++i) names.push_back(MakeName(1, ("6000" + std::to_string(10 + i)).c_str(), "n"));
  WriteTable(0, "nametbl", Bytes(names));                              // capacity 8
  WriteTable(1, "nametbl", Bytes(StandardNames(1)).substr(0, 55 * 2 + 30));  // 2.5 records
  StkNameRecord longName = MakeName(0, "ABCDEFGHIJKLMNOPQRSTU", "NAME_WITH_21_BYTES___");
  std::memset(longName.code, 'X', sizeof longName.code);  // no NUL at all
  WriteTable(2, "nametbl", Bytes(std::vector<StkNameRecord>{longName}));
  WriteTable(2, "nametble", Bytes(StandardMapped(2)).substr(0, 21 + 5));  // 1.2 records
  ASSERT_TRUE(Load());
  EXPECT_EQ(GetMarketData(0)->instrumentCount, 8);
  EXPECT_STREQ(GetMarketData(0)->names[7].code, "600017");
  // A table cut inside a record is damaged: set aside, nothing taken.
  EXPECT_EQ(GetMarketData(1)->instrumentCount, 0);
  EXPECT_TRUE(tree.Exists(TablePath(1, "nametbl") + ".bad"));
  EXPECT_EQ(GetMarketData(2)->instrumentCount, 1);
  EXPECT_EQ(std::strlen(GetMarketData(2)->names[0].code), 20u);
  EXPECT_EQ(std::strlen(GetMarketData(2)->names[0].name), 20u);
  EXPECT_STREQ(GetMarketData(2)->mappedCodes[0].code, "");
  EXPECT_TRUE(tree.Exists(TablePath(2, "nametble") + ".bad"));
  EXPECT_EQ(TakeDamagedFileNotices().size(), 2u);
}

TEST_F(DataIOTest, OfflineQuotesAreReadAsWholeRecords) {
  StkQuoteRecord q;
  std::memset(static_cast<void *>(&q), 0, sizeof q);
  q.last = 1234;
  std::vector<StkQuoteRecord> quotes(5, q);  // more than the 3 instruments
  WriteTable(0, "real", Bytes(quotes));
  WriteTable(1, "real", Bytes(quotes).substr(0, 255));  // not a multiple of 254: damaged
  WriteTable(2, "real", Bytes(quotes).substr(0, 254));  // one record of two
  StkFinanceRecord f{};
  f.earningsPerShare = 0.5f;
  WriteTable(0, "Finance", Bytes(std::vector<StkFinanceRecord>{f, f, f}) + "x");  // damaged
  TakeDamagedFileNotices();  // none of an earlier test's counts here
  ASSERT_TRUE(Load());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(+GetMarketData(0)->quotes[i].last, 1234);
  // A damaged file gives its whole records, and is set aside.
  EXPECT_EQ(+GetMarketData(1)->quotes[0].last, 1234);
  EXPECT_EQ(+GetMarketData(1)->quotes[1].last, 0);
  EXPECT_EQ(+GetMarketData(2)->quotes[0].last, 1234);
  EXPECT_EQ(+GetMarketData(2)->quotes[1].last, 0);
  ASSERT_NE(GetMarketData(0)->finance, nullptr);
  EXPECT_EQ(+GetMarketData(0)->finance[2].earningsPerShare, 0.5f);
  EXPECT_EQ(GetMarketData(1)->finance, nullptr);
  EXPECT_EQ(TakeDamagedFileNotices().size(), 2u);
  EXPECT_TRUE(tree.Exists(TablePath(1, "real") + ".bad"));
  EXPECT_TRUE(tree.Exists(TablePath(0, "Finance") + ".bad"));
}

// A damaged real.<ext> (cut to half, random bytes, empty) is kept as
// real.<ext>.bad with one notice; the records it holds whole are the quotes,
// and the write at exit gives them back, never zeros in place of them.
TEST_F(DataIOTest, ADamagedQuoteFileIsSetAsideAndItsWholeRecordsKept) {
  std::vector<StkQuoteRecord> good(3);
  for (int i = 0; i < 3; ++i) {
    std::memset(static_cast<void *>(&good[i]), 0, sizeof good[i]);
    good[i].last = 1000 + i;
    good[i].volume = 50.0 * (i + 1);
  }
  for (const zktest::Damage damage : zktest::kEveryDamage) {
    SCOPED_TRACE(zktest::DamageName(damage));
    const std::string damaged = zktest::Damaged(Bytes(good), damage);
    const size_t whole = damaged.size() / sizeof(StkQuoteRecord);  // of the 3 instruments
    std::filesystem::remove(tree.Path(TablePath(0, "real") + ".bad"));
    WriteTable(0, "real", damaged);
    ASSERT_TRUE(Load());
    const std::string path = GetMarketData(0)->FilePath("real");
    EXPECT_TRUE(zktest::OneNoticeOf(TakeDamagedFileNotices(), path));
    EXPECT_EQ(tree.Read(TablePath(0, "real") + ".bad"), damaged);
    const std::string read(reinterpret_cast<const char *>(GetMarketData(0)->quotes), 3 * sizeof(StkQuoteRecord));
    EXPECT_EQ(read.substr(0, whole * sizeof(StkQuoteRecord)), damaged.substr(0, whole * sizeof(StkQuoteRecord)));
    EXPECT_EQ(read.substr(whole * sizeof(StkQuoteRecord)), std::string((3 - whole) * sizeof(StkQuoteRecord), '\0'));
    io.reset();  // the stores write their quotes
    EXPECT_EQ(tree.Read(TablePath(0, "real")), read);
    EXPECT_EQ(tree.Read(TablePath(0, "real") + ".bad"), damaged);
    // The file written reads back whole: no second notice.
    ASSERT_TRUE(Load());
    EXPECT_TRUE(TakeDamagedFileNotices().empty());
    io.reset();
  }
}

// A store left without instruments (no name table) keeps the files of the
// last run: it writes neither an empty quote file nor an empty finance file.
TEST_F(DataIOTest, AStoreWithoutInstrumentsLeavesItsFilesAlone) {
  const std::string quotes(254 * 3, '\x05');
  const std::string finance(36 * 3, '\x06');
  WriteTable(0, "real", quotes);
  WriteTable(0, "Finance", finance);
  std::filesystem::remove(tree.Path(TablePath(0, "nametbl")));
  ASSERT_TRUE(Load());
  EXPECT_EQ(GetMarketData(0)->instrumentCount, 0);
  io.reset();
  EXPECT_EQ(tree.Read(TablePath(0, "real")), quotes);
  EXPECT_EQ(tree.Read(TablePath(0, "Finance")), finance);
  EXPECT_TRUE(TakeDamagedFileNotices().empty());
}

TEST_F(DataIOTest, StoresWriteQuotesAndFinanceBackWhenDeleted) {
  WriteTable(0, "real", std::string(254 * 8, '\x7F'));  // longer than the instruments
  ASSERT_TRUE(Load());
  GetMarketData(0)->quotes[2].last = 4321;
  GetMarketData(0)->finance[1].netProfit = 9.0f;
  GetMarketData(3)->quotes[0].preClose = 77;
  io.reset();
  const auto real = Records<StkQuoteRecord>(tree.Read(TablePath(0, "real")));
  ASSERT_EQ(real.size(), 3u);  // instrument count, file cut after them
  EXPECT_EQ(+real[2].last, 4321);
  const auto finance = Records<StkFinanceRecord>(tree.Read(TablePath(0, "Finance")));
  ASSERT_EQ(finance.size(), 3u);
  EXPECT_EQ(+finance[1].netProfit, 9.0f);
  EXPECT_FALSE(tree.Exists(TablePath(1, "Finance")));
  EXPECT_EQ(+Records<StkQuoteRecord>(tree.Read(TablePath(3, "real")))[0].preClose, 77);
}

TEST_F(DataIOTest, ResetQuotesKeepsOpenInterestForTypes1And5) {
  ASSERT_TRUE(Load());
  for (int m : {0, 1, 2}) {
    SCOPED_TRACE(m);
    TMarketData *store = GetMarketData(m);
    store->quotes[0].openInt = 500;
    store->quotes[0].last = 99;
    store->recentTrades[0].prices[0] = 98;
    tree.Write("Zenk/data/" + MarketFolderName(markets[m]) + "/tick/a.tk1", "t");
    tree.Write("Zenk/data/" + MarketFolderName(markets[m]) + "/trend/a.tr4", "t");
    store->ResetQuotes(m == 1 ? 1 : 0);
    const bool keeps = markets[m].type == 1 || markets[m].type == 5;
    EXPECT_EQ(+store->quotes[0].openInt, keeps ? 500u : 0u);
    EXPECT_EQ(+store->quotes[0].last, 0);
    EXPECT_EQ(+store->recentTrades[0].prices[0], 0);
    EXPECT_EQ(tree.Read(TablePath(m, "real")).size(), 254u * markets[m].capacity);
    EXPECT_FALSE(tree.Exists("Zenk/data/" + MarketFolderName(markets[m]) + "/tick"));
    EXPECT_EQ(tree.Exists("Zenk/data/" + MarketFolderName(markets[m]) + "/trend"), m != 1);
  }
}

TEST_F(DataIOTest, LoadDeletesTheTickFolderAndReadsTheAverageSetting) {
  tree.Write("Zenk/data/SHFE/tick/cu1509.tk1", "old");
  tree.Write("Zenk/cfg/mktcfgEx.ini", "[AVGSET]\r\nshfe=3\r\n");
  ASSERT_TRUE(Load());
  EXPECT_FALSE(tree.Exists("Zenk/data/SHFE/tick"));
  EXPECT_EQ(GetMarketData(1)->GetAvgSet(), 3);
  EXPECT_EQ(GetMarketData(0)->GetAvgSet(), 0);
}

TEST_F(DataIOTest, OldDataFolderIsMovedAsideOnce) {
  std::filesystem::remove(tree.Path("Zenk/data/ver.id"));
  tree.Write("Zenk/data/marker", "old");
  tree.Write("Zenk/data_0/taken", "");  // in use: the next free name is taken
  ASSERT_TRUE(Load());
  EXPECT_TRUE(tree.Exists("Zenk/data_1/marker"));
  EXPECT_FALSE(tree.Exists("Zenk/data/marker"));
  EXPECT_EQ(tree.Read("Zenk/data/ver.id"), Int32Bytes(2));
  EXPECT_TRUE(tree.Exists("Zenk/data/SHFE"));
  EXPECT_EQ(GetMarketData(1)->instrumentCount, 0);  // the tables went with the old folder

  io.reset();
  ASSERT_TRUE(Load());
  EXPECT_FALSE(tree.Exists("Zenk/data_2"));

  tree.Write("Zenk/data/ver.id", Int32Bytes(1));  // an older version moves again
  ASSERT_TRUE(Load());
  EXPECT_TRUE(tree.Exists("Zenk/data_2"));
}

TEST_F(DataIOTest, ContractMapListFollowsPriorityThenType1Markets) {
  struct Case {
    std::string priority;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"3000,9999,2200", {2, 1}},  // unknown code ignored, type 1 not added twice
      {"", {1}},
      {"-1,4000,1000", {3, 0, 1}},
      {"2200,2200", {1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.priority);
    tree.Write("Zenk/cfg/Trading.ini", TradingIni(c.priority));
    ASSERT_TRUE(Load());
    ASSERT_EQ(GetContractMapMarketCount(), static_cast<int>(c.expected.size()));
    for (size_t n = 0; n < c.expected.size(); ++n) {
      EXPECT_EQ(GetContractMapMarket(static_cast<int>(n)), c.expected[n]);
      EXPECT_NE(GetMarketData(c.expected[n])->mappedCodes, nullptr);
    }
    EXPECT_EQ(GetContractMapMarket(static_cast<int>(c.expected.size())), kNoMarket);
    EXPECT_EQ(GetContractMapMarket(-1), kNoMarket);
  }
  EXPECT_EQ(GetMarketData(2)->mappedCodes, nullptr);  // not listed in the last case
}

TEST_F(DataIOTest, ProgressMessagesAndDownEach) {
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nDownEach=0\r\n");
  ASSERT_TRUE(Load());
  std::vector<LPARAM> progress;
  for (const Posted &p : posted) {
    EXPECT_EQ(p.message, kMsgMarketLoadProgress);
    EXPECT_EQ(p.wParam, markets.size());
    progress.push_back(p.lParam);
  }
  EXPECT_EQ(progress, (std::vector<LPARAM>{1, 2, 3}));  // no progress for the stock market
  EXPECT_EQ(GetMarketData(0)->instrumentCount, 3);      // still loaded

  posted.clear();
  io.reset();
  io = std::make_unique<TDataIO>();  // without a window nothing is posted
  EXPECT_TRUE(posted.empty());
}

TEST_F(DataIOTest, UnsafeFolderOrExtensionDisablesFileWork) {
  EXPECT_TRUE(IsSafePathComponent("SHFE", 9));
  EXPECT_TRUE(IsSafePathComponent("a.b_c-1", 9));
  for (const char *bad : {"", "..", ".hid", "a..b", "a/b", "a\\b", "a b", "a:b", "\x01x", "市场"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsSafePathComponent(bad, 9));
  }
  EXPECT_FALSE(IsSafePathComponent("123456789", 9));  // no NUL in the field

  CopyText(markets[1].folder, sizeof markets[1].folder, "..");
  CopyText(markets[2].ext, sizeof markets[2].ext, "/zk");
  tree.Write("Zenk/nametbl.zk", Bytes(StandardNames(1)));  // where ..\data\..\ would lead
  ASSERT_TRUE(Load());
  EXPECT_FALSE(GetMarketData(1)->FilesUsable());
  EXPECT_FALSE(GetMarketData(2)->FilesUsable());
  EXPECT_TRUE(GetMarketData(0)->FilesUsable());
  EXPECT_EQ(GetMarketData(1)->instrumentCount, 0);
  EXPECT_EQ(GetMarketData(2)->instrumentCount, 0);
  EXPECT_EQ(GetMarketData(1)->FilePath("real"), "");
  io.reset();
  EXPECT_FALSE(tree.Exists("Zenk/real.zk"));
}

TEST_F(DataIOTest, OnlineDownloadsMissingOrChangedTables) {
  std::filesystem::remove(tree.Path(TablePath(2, "nametbl")));
  std::vector<int> downloads;
  std::vector<int16_t> bondMarkets;
  ScriptedLoadClient hooks;
  hooks.infoClientExists = [] { return true; };
  hooks.queryMarketStates = [] {
    // The server says only market 1's table changed.
    for (uint32_t m = 0; m < GetMarketCount(); ++m) GetMarketData(m)->nameTableChanged = m == 1;
    GetMarketData(0)->nameTableChanged = 1;  // a stock market: DownEach decides
  };
  hooks.downloadTables = [&](TMarketData &store) {
    downloads.push_back(store.marketIndex);
    WriteTable(store.marketIndex, "nametbl", Bytes(StandardNames(store.marketIndex)));
    return true;
  };
  hooks.downloadBondValues = [&](int16_t code) { bondMarkets.push_back(code); };
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nDownEach=0\r\n");
  tree.Write(TablePath(1, "real"), std::string(254, '\x01'));  // online: not read
  ASSERT_TRUE(Load());
  EXPECT_EQ(downloads, (std::vector<int>{1, 2}));
  EXPECT_EQ(bondMarkets, (std::vector<int16_t>{4000}));
  EXPECT_EQ(GetMarketData(2)->instrumentCount, 2);
  EXPECT_EQ(+GetMarketData(1)->quotes[0].last, 0);
  for (uint32_t m = 0; m < GetMarketCount(); ++m) EXPECT_EQ(GetMarketData(m)->nameTableChanged, 0);
}

TEST_F(DataIOTest, FailedDownloadPostsTheTextDropsTheClientAndKeepsOldQuotes) {
  const std::string oldQuotes(254 * 2, '\x05');
  WriteTable(3, "real", oldQuotes);
  bool online = true;
  int dropped = 0;
  ScriptedLoadClient hooks;
  hooks.infoClientExists = [&] { return online; };
  hooks.downloadTables = [&](TMarketData &store) { return store.marketIndex != 2; };
  hooks.downloadFinance = [](TMarketData &) { return true; };
  hooks.dropInfoClient = [&] {
    ++dropped;
    online = false;
  };
  EXPECT_FALSE(Load());
  EXPECT_EQ(GetMarketLoadStatus(), -1);
  EXPECT_EQ(dropped, 1);
  ASSERT_FALSE(posted.empty());
  const Posted &last = posted.back();
  EXPECT_EQ(last.message, kMsgMarketLoadFailed);
  ASSERT_NE(last.wParam, 0u);
  EXPECT_STREQ(reinterpret_cast<const char *>(last.wParam), "下载市场信息失败");
  // Stores that never loaded their tables leave the files of the last run.
  io.reset();
  EXPECT_EQ(tree.Read(TablePath(3, "real")), oldQuotes);
}

TEST_F(DataIOTest, StockMarketDownloadsFinanceToo) {
  std::filesystem::remove(tree.Path(TablePath(0, "nametbl")));
  ScriptedLoadClient hooks;
  hooks.infoClientExists = [] { return true; };
  hooks.queryMarketStates = [] {
    for (uint32_t m = 0; m < GetMarketCount(); ++m) GetMarketData(m)->nameTableChanged = 0;
  };
  hooks.downloadTables = [](TMarketData &) { return true; };
  bool financeOk = false;
  hooks.downloadFinance = [&](TMarketData &store) {
    EXPECT_EQ(store.marketCode, 1000);
    return financeOk;
  };
  EXPECT_FALSE(Load());
  financeOk = true;
  EXPECT_TRUE(Load());
}

TEST_F(DataIOTest, StoreIsRefusedForAnIndexOutsideTheTable) {
  EXPECT_EQ(TMarketData::Create(markets[0], 128), nullptr);
  EXPECT_EQ(TMarketData::Create(markets[0], 1000), nullptr);
  std::unique_ptr<TMarketData> store(TMarketData::Create(markets[0], 127));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->marketIndex, 127);
}

TEST_F(DataIOTest, ReplacedLoaderLeavesTheNewStoresAlone) {
  ASSERT_TRUE(Load());
  auto first = std::move(io);
  ASSERT_TRUE(Load());  // a re-login builds new stores before the old loader goes
  TMarketData *current = GetMarketData(1);
  first.reset();
  EXPECT_EQ(GetMarketData(1), current);
  EXPECT_EQ(GetMarketData(1)->instrumentCount, 3);
}

// Without a posting hook the loader posts to a real window of this thread.
TEST_F(DataIOTest, PostsToTheProgressWindowThroughTheMessageQueue) {
  GetMarketLoadHooks().postMessage = nullptr;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "StoreLoadProgress";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "StoreLoadProgress", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ScriptedLoadClient hooks;
  hooks.infoClientExists = [] { return true; };
  hooks.downloadTables = [](TMarketData &) { return false; };
  tree.Write("Zenk/cfg/mkinfo.cfg", MarketInfoFile(markets));
  io = std::make_unique<TDataIO>(window);
  EXPECT_FALSE(io->Succeeded());
  std::vector<MSG> got;
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) got.push_back(msg);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, kMsgMarketLoadProgress);
  EXPECT_EQ(got[0].wParam, 4u);
  EXPECT_EQ(got[0].lParam, 0);
  EXPECT_EQ(got[1].message, kMsgMarketLoadFailed);
  ASSERT_NE(got[1].wParam, 0u);
  EXPECT_STREQ(reinterpret_cast<const char *>(got[1].wParam), "下载市场信息失败");
  MemFree(reinterpret_cast<void *>(got[1].wParam));
  DestroyWindow(window);

  // A window that is gone: the failure text is not left behind (the leak
  // check of the sanitizer build would report it).
  io = std::make_unique<TDataIO>(window);
  EXPECT_FALSE(io->Succeeded());
}

}  // namespace
}  // namespace storetest

// The stop lists of the position list and their files: shared lists and
// their counts, the .sto round trip, the clean-up and expiry at load, the
// one-shot stopordr.ini conversion, the folder made before saving and a
// failing save told once, names that cannot be files, the position-keeping
// hooks and the 3006 snapshot.
#include "orders/stops/StopOrderBook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/stops/StopRecords.h"
#include "platform/user/MessageBox.h"
#include "tests/support/TempFolder.h"
#include "trading/link/TraderDllApi.h"

namespace stop_order_book_test {

namespace {

std::string tradeDate = "20261214";
int FakeTradeDate(char *date) {
  std::strcpy(date, tradeDate.c_str());
  return 0;
}

class RecordingHost : public StopOrderHost {
 public:
  void TradeLog(int code, const std::string &text) override { logs.push_back(std::to_string(code) + " " + text); }
  void ShowSaveFailure(const std::string &text) override { failures.push_back(text); }
  std::vector<std::string> logs;
  std::vector<std::string> failures;
};

InvestorPosition_Lite Position(const char *code, char direction, uint8_t date, int volume, uint16_t index = 7) {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  std::strcpy(p.InstrumentID, code);
  p.Direction = direction;
  p.HedgeFlag = '1';
  p.PositionDate = date;
  p.Volume = volume;
  p.Instrument.market = 1;
  p.Instrument.index = index;
  return p;
}

StopOrder Item(int volume, double stop, double target, int32_t validity = 0) {
  StopOrder o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  o.Volume = volume;
  o.StopPrice = stop;
  o.TakeProfit = target;
  o.Validity = validity;
  return o;
}

class StopOrderBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedUserFolder_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    savedTradeDate_ = TraderDllApi.GetTradeDate;
    TraderDllApi.GetTradeDate = FakeTradeDate;
    tradeDate = "20261214";
    book_.SetInvestor("inv1");
  }
  void TearDown() override {
    TraderDllApi.GetTradeDate = savedTradeDate_;
    SetUserFolder(savedUserFolder_.c_str());
  }

  std::filesystem::path StopFile(const std::string &name) { return tmp_.Host("inv1/stoporder/" + name); }
  void WriteStopFile(const std::string &name, const std::vector<StopOrder> &items) {
    std::filesystem::create_directories(StopFile("").parent_path());
    const std::vector<uint8_t> bytes = EncodeStopFile(items);
    WriteHostFile(StopFile(name), std::string(bytes.begin(), bytes.end()));
  }
  std::vector<StopOrder> ReadStopFile(const std::string &name, int32_t date = 0) {
    const std::string text = ReadHostFile(StopFile(name));
    std::vector<StopOrder> items;
    EXPECT_EQ(ParseStopFile(reinterpret_cast<const uint8_t *>(text.data()), text.size(), date, &items),
              StopFileKind::kVersion2)
        << name;
    return items;
  }
  InvestorPosition_Lite &At(int i) { return positions_.GetData()[i]; }
  std::vector<std::string> LogsOf(int code) {
    std::vector<std::string> out;
    for (const std::string &l : host_.logs) {
      const std::string prefix = std::to_string(code) + " ";
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
  }

  TempFolder tmp_{"zkstops"};
  std::string savedUserFolder_;
  int (*savedTradeDate_)(char *) = nullptr;
  EArray<InvestorPosition_Lite> positions_{16};
  RecordingHost host_;
  StopOrderBook book_{positions_, &host_};
};

TEST_F(StopOrderBookTest, OneListPerKeySharedAndSavedRoundTrip) {
  positions_.Add(Position("m2705", '2', 1, 4));
  positions_.Add(Position("M2705", '2', 2, 3));  // same key, code without case
  positions_.Add(Position("m2705", '3', 0, 2));  // another key
  ASSERT_TRUE(book_.AddStopOrder(At(1), 5, 3480, 0, 0, 0, 0));
  ASSERT_NE(At(0).Stops, nullptr);
  EXPECT_EQ(At(0).Stops, At(1).Stops);
  EXPECT_EQ(At(0).Stops->count, 2);
  EXPECT_EQ(At(2).Stops, nullptr);
  ASSERT_TRUE(book_.AddStopOrder(At(0), 2, 0, 0, 3600, 0, 1));
  // Nothing to add: no volume, or no price.
  EXPECT_TRUE(book_.AddStopOrder(At(2), 0, 3500, 0, 0, 0, 0));
  EXPECT_TRUE(book_.AddStopOrder(At(2), 1, 0, 0, 0.00005, 0, 0));
  EXPECT_EQ(At(2).Stops, nullptr);
  EXPECT_EQ(book_.CountStopItems(At(1)), 2);
  const StopLevels levels = book_.GetStopLevels(At(0));
  EXPECT_EQ(levels.stopPrice, 3480);
  EXPECT_EQ(levels.stopVolume, 5);
  EXPECT_EQ(levels.takeProfit, 3600);
  EXPECT_EQ(levels.takeProfitVolume, 2);
  EXPECT_TRUE(book_.HasArmedStops());

  // The folder is made by the save (the investor folder did not exist).
  EXPECT_FALSE(book_.SaveStopOrders(nullptr, true));
  const std::vector<StopOrder> saved = ReadStopFile("m270521.sto");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].Validity, 20261214);
  EXPECT_EQ(ReadStopFile("m270531.sto").size(), 0u);  // magic only
  // The shared list is logged once: 2 items and the closing record.
  EXPECT_EQ(LogsOf(3006).size(), 3u);
  EXPECT_EQ(LogsOf(3006)[0], "M2705|2|1|5|3480.000|0.000|0.000|0.000|0");

  book_.ReleaseAllStopOrders();
  EXPECT_EQ(At(0).Stops, nullptr);
  EXPECT_EQ(At(1).Stops, nullptr);
  EXPECT_FALSE(book_.HasArmedStops());

  // A restart: the lists come back from the files, still shared, and the
  // day item lives through the same trading day.
  host_.logs.clear();
  EXPECT_FALSE(book_.LoadStopOrders(20261214));
  ASSERT_NE(At(0).Stops, nullptr);
  EXPECT_EQ(At(0).Stops, At(1).Stops);
  EXPECT_EQ(At(0).Stops->count, 2);
  EXPECT_EQ(book_.CountStopItems(At(0)), 2);
  EXPECT_EQ(book_.CountStopItems(At(2)), 0);  // its file held the magic only
  EXPECT_EQ(LogsOf(3006).back(), "");
}

TEST_F(StopOrderBookTest, LoadDropsExpiredDayItemsAndFilesOfKeysWithoutPosition) {
  positions_.Add(Position("m2705", '2', 0, 10));
  WriteStopFile("m270521.sto", {Item(2, 3480, 0, 20150511), Item(3, 3470, 0, 0)});
  WriteStopFile("cu270131.sto", {Item(1, 86000, 0)});
  WriteStopFile("cu270123.sto", {Item(1, 86000, 0)});
  WriteStopFile("ab21.sto", {Item(1, 86000, 0)});  // too short a name: left alone

  tradeDate = "20150511";
  book_.LoadStopOrders(20150511);
  EXPECT_EQ(book_.CountStopItems(At(0)), 2);
  EXPECT_FALSE(std::filesystem::exists(StopFile("cu270131.sto")));
  EXPECT_FALSE(std::filesystem::exists(StopFile("cu270123.sto")));
  EXPECT_TRUE(std::filesystem::exists(StopFile("ab21.sto")));
  const std::vector<std::string> messages = LogsOf(0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "1|由于没有持仓，删除cu2701卖投机止损设置"), messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "1|由于没有持仓，删除cu2701买保值止损设置"), messages.end());

  // The next trading day: the day item is gone, also from the file.
  book_.LoadStopOrders(20150512);
  EXPECT_EQ(book_.CountStopItems(At(0)), 1);
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 1u);
  // The sorted, trimmed list is what was written.
  EXPECT_EQ(At(0).Stops->first->order.StopPrice, 3470);
}

TEST_F(StopOrderBookTest, ItemsBeyondTheHoldingAreTrimmedAtLoad) {
  positions_.Add(Position("m2705", '2', 0, 5));
  WriteStopFile("m270521.sto", {Item(4, 3470, 0), Item(3, 3480, 0), Item(6, 0, 3600)});
  book_.LoadStopOrders(20261214);
  const std::vector<StopOrder> saved = ReadStopFile("m270521.sto");
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].StopPrice, 3480);  // nearest first after the sort
  EXPECT_EQ(saved[0].Volume, 1);
  EXPECT_EQ(saved[1].Volume, 4);
  EXPECT_EQ(saved[2].Volume, 5);
}

TEST_F(StopOrderBookTest, OldIniIsConvertedOnce) {
  positions_.Add(Position("m2705", '2', 1, 4));
  positions_.Add(Position("m2705", '2', 2, 3));
  positions_.Add(Position("m2709", '3', 0, 2));
  positions_.Add(Position("m2801", '3', 0, 2));
  WriteStopFile("m270931.sto", {Item(9, 9999, 0)});  // not read while the INI exists
  WriteHostFile(tmp_.Host("inv1/stopordr.ini"),
                "[Stop]\r\nm270521=3480,10,3600,3500,extra\r\nm270931=3600,0,0,0\r\nm280131=0,5,0,0,\r\n");
  book_.LoadStopOrders(20261214);
  EXPECT_FALSE(std::filesystem::exists(tmp_.Host("inv1/stopordr.ini")));
  // One item of the first record's holding, shared by the key.
  ASSERT_NE(At(0).Stops, nullptr);
  EXPECT_EQ(At(0).Stops, At(1).Stops);
  ASSERT_EQ(book_.CountStopItems(At(0)), 1);
  const StopOrder &o = At(0).Stops->first->order;
  EXPECT_EQ(o.Volume, 4);
  EXPECT_EQ(o.StopPrice, 3480);
  EXPECT_EQ(o.Trailing, 10);
  EXPECT_EQ(o.TakeProfit, 3600);
  EXPECT_EQ(o.Reference, 3500);
  EXPECT_EQ(o.Validity, 0);
  // Three commas only, or no price: nothing; the files are rewritten.
  EXPECT_EQ(At(2).Stops, nullptr);
  EXPECT_EQ(At(3).Stops, nullptr);
  EXPECT_EQ(ReadStopFile("m270931.sto").size(), 0u);
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 1u);
  // Converted once: the .sto files are read from now on.
  book_.LoadStopOrders(20261214);
  EXPECT_EQ(book_.CountStopItems(At(1)), 1);
}

TEST_F(StopOrderBookTest, AFailingSaveIsToldOnceUntilSavesWorkAgain) {
  positions_.Add(Position("m2705", '2', 0, 4));
  ASSERT_TRUE(book_.AddStopOrder(At(0), 1, 3480, 0, 0, 0, 0));
  // The stoporder folder cannot be made: a file holds its name.
  std::filesystem::create_directories(tmp_.Host("inv1"));
  WriteHostFile(tmp_.Host("inv1/stoporder"), "x");
  EXPECT_TRUE(book_.SaveStopOrders(&At(0), false));
  EXPECT_TRUE(book_.SaveStopOrders(&At(0), false));
  ASSERT_EQ(host_.failures.size(), 1u);
  EXPECT_EQ(LogsOf(0), (std::vector<std::string>{"2|写文件失败，止损止盈设置无法保存"}));
  std::filesystem::remove(tmp_.Host("inv1/stoporder"));
  EXPECT_FALSE(book_.SaveStopOrders(&At(0), false));
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 1u);
  WriteHostFile(tmp_.Host("inv1/stoporder/m270521.sto.tmp"), "");
  std::filesystem::remove_all(tmp_.Host("inv1/stoporder"));
  WriteHostFile(tmp_.Host("inv1/stoporder"), "x");
  EXPECT_TRUE(book_.SaveStopOrders(nullptr, false));
  EXPECT_EQ(host_.failures.size(), 2u);
}

TEST_F(StopOrderBookTest, NamesThatCannotBeFilesAreNeverWritten) {
  positions_.Add(Position("../../evil", '2', 0, 4));
  positions_.Add(Position("m2705", '2', 0, 4, 8));
  At(1).HedgeFlag = '/';
  EXPECT_EQ(book_.StopFilePath(At(0)), "");
  EXPECT_EQ(book_.StopFilePath(At(1)), "");
  EXPECT_TRUE(book_.SaveStopOrders(nullptr, false));
  EXPECT_FALSE(std::filesystem::exists(tmp_.Host("evil2" "1.sto")));
  // An investor id that cannot be a folder: no files at all.
  book_.SetInvestor("..");
  EXPECT_EQ(book_.InvestorFolder(), "");
  positions_.Clear();
  positions_.Add(Position("m2705", '2', 0, 4));
  EXPECT_EQ(book_.StopFilePath(At(0)), "");
  EXPECT_FALSE(book_.LoadStopOrders(20261214));
}

TEST_F(StopOrderBookTest, PositionKeepingTrimsSharesAndReleases) {
  positions_.Add(Position("m2705", '2', 1, 4));
  positions_.Add(Position("m2705", '2', 2, 3));
  NewHoldingStop stop;
  stop.volume = 7;
  stop.stop = 3480;
  stop.entry = 3500;
  book_.AddHoldingStop(At(1), stop);
  ASSERT_NE(At(0).Stops, nullptr);
  EXPECT_EQ(At(0).Stops->first->order.Validity, 20261214);  // the default day flag 1
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 1u);

  // A close of 1 from the earlier days: trimmed to 6 and saved.
  At(0).Volume = 3;
  book_.PositionReduced(At(0), false);
  EXPECT_EQ(ReadStopFile("m270521.sto")[0].Volume, 6);

  // The today's part closes: the earlier days keep the list, trimmed to 3.
  At(1).Volume = 0;
  book_.PositionReduced(At(1), true);
  positions_.RemoveAt(1, 1);
  ASSERT_NE(At(0).Stops, nullptr);
  EXPECT_EQ(At(0).Stops->count, 1);
  EXPECT_EQ(ReadStopFile("m270521.sto")[0].Volume, 3);

  // A new today's part (not yet in the list) joins the key's list and is
  // not trimmed against a holding that does not count it yet.
  InvestorPosition_Lite fresh = Position("m2705", '2', 2, 2);
  stop.volume = 2;
  stop.stop = 3490;
  book_.AddHoldingStop(fresh, stop);
  EXPECT_EQ(fresh.Stops, At(0).Stops);
  EXPECT_EQ(At(0).Stops->count, 2);
  EXPECT_EQ(book_.CountStopItems(fresh), 2);
  positions_.Add(fresh);

  // The last record goes: the list is freed and the file keeps the magic.
  At(0).Volume = 0;
  book_.PositionReduced(At(0), true);
  positions_.RemoveAt(0, 1);
  At(0).Volume = 0;
  book_.PositionReduced(At(0), true);
  positions_.RemoveAt(0, 1);
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 0u);
}

TEST_F(StopOrderBookTest, ListsLeftBehindByARebuiltPositionListAreFreed) {
  positions_.Add(Position("m2705", '2', 0, 4));
  ASSERT_TRUE(book_.AddStopOrder(At(0), 1, 3480, 0, 0, 0, 0));
  book_.SaveStopOrders(nullptr, false);
  // A stream replaces the records (their pointers are gone with them).
  positions_.Clear();
  positions_.Add(Position("m2705", '2', 0, 4));
  book_.LoadStopOrders(20261214);
  EXPECT_EQ(book_.CountStopItems(At(0)), 1);
  EXPECT_EQ(At(0).Stops->count, 1);
  // (AddressSanitizer reports the old list if it was not freed.)
}

TEST_F(StopOrderBookTest, LoadReadsEveryKindOfFileAndWritesVersionTwo) {
  positions_.Add(Position("m2705", '2', 0, 10));
  positions_.Add(Position("m2709", '3', 0, 10, 8));
  positions_.Add(Position("m2801", '2', 0, 10, 9));
  positions_.Add(Position("m2805", '2', 0, 10, 10));
  // zkstop1: 48-byte items, permanent.
  std::string v1(kStopMagic1, sizeof kStopMagic1);
  for (const StopOrder &o : {Item(2, 3480, 0), Item(1, 0, 3600), Item(0, 3470, 0)}) {
    v1.append(reinterpret_cast<const char *>(&o), sizeof(StopOrder_1));
  }
  std::filesystem::create_directories(StopFile("").parent_path());
  WriteHostFile(StopFile("m270521.sto"), v1);
  // Another magic: nothing.
  WriteHostFile(StopFile("m270931.sto"), "zkstop3" + std::string(1, '\0') + std::string(56, 'x'));
  // Cut inside the second record: the first only.
  const std::vector<uint8_t> whole = EncodeStopFile({Item(3, 3490, 0), Item(4, 3480, 0)});
  WriteHostFile(StopFile("m280121.sto"), std::string(whole.begin(), whole.end() - 20));
  // Shorter than a magic: nothing.
  WriteHostFile(StopFile("m280521.sto"), "zks");

  EXPECT_FALSE(book_.LoadStopOrders(20261214));
  ASSERT_EQ(book_.CountStopItems(At(0)), 2);
  EXPECT_EQ(At(0).Stops->first->order.StopPrice, 3480);
  EXPECT_EQ(At(0).Stops->first->order.Validity, 0);
  EXPECT_EQ(At(1).Stops, nullptr);
  EXPECT_EQ(book_.CountStopItems(At(2)), 1);
  EXPECT_EQ(At(3).Stops, nullptr);
  // Every file is version 2 now, with what was read.
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 2u);
  EXPECT_EQ(ReadHostFile(StopFile("m270521.sto")).size(), 8u + 2 * 56);
  EXPECT_EQ(ReadStopFile("m270931.sto").size(), 0u);
  EXPECT_EQ(ReadStopFile("m280121.sto").size(), 1u);
  EXPECT_EQ(ReadStopFile("m280521.sto").size(), 0u);
}

TEST_F(StopOrderBookTest, DayItemsLiveThroughTheirTradingDay) {
  positions_.Add(Position("m2705", '2', 0, 10));
  ASSERT_TRUE(book_.AddStopOrder(At(0), 2, 3480, 0, 0, 0, 1));  // 当日
  ASSERT_TRUE(book_.AddStopOrder(At(0), 3, 3470, 0, 0, 0, 0));  // 永久
  ASSERT_FALSE(book_.SaveStopOrders(&At(0), false));
  // Loads of the same trading day (a refresh, a re-login) keep it.
  for (int i = 0; i < 2; ++i) {
    book_.ReleaseAllStopOrders();
    EXPECT_FALSE(book_.LoadStopOrders(20261214));
    EXPECT_EQ(book_.CountStopItems(At(0)), 2) << i;
  }
  // The next trading day drops it, in memory and in the file.
  tradeDate = "20261215";
  book_.ReleaseAllStopOrders();
  EXPECT_FALSE(book_.LoadStopOrders(20261215));
  ASSERT_EQ(book_.CountStopItems(At(0)), 1);
  EXPECT_EQ(At(0).Stops->first->order.StopPrice, 3470);
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 1u);
}

TEST_F(StopOrderBookTest, StopLevelsAreTheNearestPricesWithTheirUnits) {
  struct Case {
    const char *name;
    char direction;
    std::vector<StopOrder> items;
    StopLevels expected;
  };
  const Case cases[] = {
      {"long: highest stop, lowest take-profit",
       '2',
       {Item(1, 3480, 0), Item(2, 3490, 3600), Item(3, 3490, 0), Item(4, 0, 3550), Item(5, 0, 3550)},
       {3490, 5, 3550, 9}},
      {"short: lowest stop, highest take-profit",
       '3',
       {Item(1, 3520, 3400), Item(2, 3510, 0), Item(3, 0, 3450), Item(4, 3510, 3450)},
       {3510, 6, 3450, 7}},
      {"stops only", '2', {Item(2, 3480, 0)}, {3480, 2, 0, 0}},
      {"nothing", '2', {}, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    positions_.Clear();
    positions_.Add(Position("m2705", c.direction, 0, 100));
    StopOrderPointer list;
    for (const StopOrder &o : c.items) list.Append(o);
    At(0).Stops = c.items.empty() ? nullptr : &list;
    const StopLevels got = book_.GetStopLevels(At(0));
    EXPECT_EQ(got.stopPrice, c.expected.stopPrice) << c.name;
    EXPECT_EQ(got.stopVolume, c.expected.stopVolume) << c.name;
    EXPECT_EQ(got.takeProfit, c.expected.takeProfit) << c.name;
    EXPECT_EQ(got.takeProfitVolume, c.expected.takeProfitVolume) << c.name;
    At(0).Stops = nullptr;
  }
}

TEST_F(StopOrderBookTest, AFailedSaveIsToldAfterTheLoadAndAfterTheLastHold) {
  positions_.Add(Position("m2705", '2', 0, 4));
  positions_.Add(Position("m2709", '3', 0, 4, 8));
  std::filesystem::create_directories(tmp_.Host("inv1"));
  WriteHostFile(tmp_.Host("inv1/stoporder"), "x");
  // Both files fail at the load; one notice, after the load's snapshot.
  class Host : public RecordingHost {
   public:
    void ShowSaveFailure(const std::string &text) override {
      RecordingHost::ShowSaveFailure(text);
      lastLogWhenTold = logs.empty() ? "" : logs.back();
    }
    std::string lastLogWhenTold;
  } host;
  book_.SetHost(&host);
  book_.LoadStopOrders(20261214);
  EXPECT_EQ(host.failures.size(), 1u);
  EXPECT_EQ(host.lastLogWhenTold, "3006 ");

  // Held notices wait for the last hold.
  std::filesystem::remove(tmp_.Host("inv1/stoporder"));
  EXPECT_FALSE(book_.SaveStopOrders(nullptr, false));
  WriteHostFile(tmp_.Host("inv1/stoporder.x"), "");
  std::filesystem::remove_all(tmp_.Host("inv1/stoporder"));
  WriteHostFile(tmp_.Host("inv1/stoporder"), "x");
  {
    StopNoticeHold outer(book_);
    {
      StopNoticeHold inner(book_);
      EXPECT_TRUE(book_.SaveStopOrders(&At(0), false));
    }
    EXPECT_EQ(host.failures.size(), 1u);
  }
  EXPECT_EQ(host.failures.size(), 2u);

  // A failing key that leaves the position list does not keep later
  // failures from being told.
  positions_.RemoveAt(0, 1);
  std::filesystem::remove(tmp_.Host("inv1/stoporder"));
  book_.LoadStopOrders(20261214);  // m2709 saves; m2705 is forgotten
  WriteHostFile(tmp_.Host("inv1/stoporder/m270931.sto"), "");
  std::filesystem::remove_all(tmp_.Host("inv1/stoporder"));
  WriteHostFile(tmp_.Host("inv1/stoporder"), "x");
  EXPECT_TRUE(book_.SaveStopOrders(&At(0), false));
  EXPECT_EQ(host.failures.size(), 3u);
  book_.SetHost(&host_);
}

TEST_F(StopOrderBookTest, ARecordWithoutTheKeysListNeverEmptiesTheKeysFile) {
  positions_.Add(Position("m2705", '2', 1, 4));
  ASSERT_TRUE(book_.AddStopOrder(At(0), 3, 3480, 0, 0, 0, 0));
  // A today's part opened without stops of its own, not joined to the list.
  positions_.Add(Position("m2705", '2', 2, 2));
  ASSERT_EQ(At(1).Stops, nullptr);
  EXPECT_FALSE(book_.SaveStopOrders(nullptr, false));
  EXPECT_EQ(ReadStopFile("m270521.sto").size(), 1u);
  // It closes and leaves: the key's file keeps the other record's items.
  At(1).Volume = 0;
  book_.PositionReduced(At(1), true);
  positions_.RemoveAt(1, 1);
  ASSERT_EQ(ReadStopFile("m270521.sto").size(), 1u);
  EXPECT_EQ(ReadStopFile("m270521.sto")[0].Volume, 3);

  // Another new today's part joins the key's list: counted, sorted,
  // trimmed to the key's holding and saved.
  positions_.Add(Position("m2705", '2', 2, 1));
  At(0).Volume = 1;  // the earlier days closed 3 in the meantime
  positions_.Add(Position("m2709", '2', 0, 1, 8));  // a key without a list stays so
  EXPECT_TRUE(book_.ShareKeyLists());
  EXPECT_EQ(At(1).Stops, At(0).Stops);
  EXPECT_EQ(At(0).Stops->count, 2);
  EXPECT_EQ(At(2).Stops, nullptr);
  EXPECT_EQ(ReadStopFile("m270521.sto")[0].Volume, 2);
  EXPECT_FALSE(book_.ShareKeyLists());
  book_.ReleaseAllStopOrders();
  EXPECT_EQ(At(0).Stops, nullptr);
}

}  // namespace

}  // namespace stop_order_book_test

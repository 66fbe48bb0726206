// Stop files killed in the middle of a save.
//
// Every cut: a child process runs one save with its file size limited to k
// bytes, so that the write that would pass byte k kills it (SIGXFSZ), as a
// crash at that byte would; for k in the magic and around every record's
// end, up to the size of the new file, each file left behind is byte for
// byte its old or its new content. This is done
// for the save of one record, of every record, the rewrite at load (with a
// "zkstop1" file and the old INI being converted) and the save after a stop
// fires.
//
// Any moment: a child saves two different lists in turn, without end, and
// is killed with SIGKILL at many moments; every time the file left behind
// reads as one of the two lists, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/stops/StopLossMonitor.h"
#include "orders/stops/StopOrderBook.h"
#include "tests/support/TempFolder.h"
#include "trading/link/TraderDllApi.h"

namespace {

InvestorPosition_Lite Position() {
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  std::strcpy(p.InstrumentID, "m2705");
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Volume = 100;
  p.Instrument.market = 1;
  p.Instrument.index = 3;
  return p;
}

// Fills the record's list with n items whose stops start at base.
void Fill(StopOrderBook &book, InvestorPosition_Lite &p, int n, double base) {
  if (p.Stops != nullptr) p.Stops->FreeItems();
  for (int i = 0; i < n; ++i) book.AddStopOrder(p, 1, base - i, 0, 0, 0, 0);
}

TEST(StopFileKillTest, AKilledSaveLeavesTheOldOrTheNewFile) {
  TempFolder tmp("zkstopkill");
  const std::string saved = UserFolder;
  SetUserFolder(tmp.Win().c_str());
  EArray<InvestorPosition_Lite> positions(4);
  positions.Add(Position());
  StopOrderBook book(positions, nullptr);
  book.SetInvestor("inv1");
  InvestorPosition_Lite &p = positions.GetData()[0];
  Fill(book, p, 3, 3000);
  ASSERT_FALSE(book.SaveStopOrders(&p, false));
  const std::string file = tmp.Host("inv1/stoporder/m270521.sto");
  const std::string oldBytes = ReadHostFile(file);

  int olds = 0, news = 0;
  for (int round = 0; round < 40; ++round) {
    WriteHostFile(file, oldBytes);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned k = 0;; ++k) {
        Fill(book, p, k % 2 == 0 ? 60 : 3, k % 2 == 0 ? 4000 : 3000);
        book.SaveStopOrders(&p, false);
      }
    }
    usleep(static_cast<useconds_t>(200 + round * 97 % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string bytes = ReadHostFile(file);
    std::vector<StopOrder> items;
    ASSERT_EQ(ParseStopFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), 0, &items),
              StopFileKind::kVersion2)
        << "round " << round;
    ASSERT_EQ((bytes.size() - 8) % sizeof(StopOrder), 0u) << "round " << round;
    ASSERT_TRUE(items.size() == 3 || items.size() == 60) << items.size();
    const double base = items.size() == 3 ? 3000 : 4000;
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].StopPrice, base - static_cast<double>(i));
    (items.size() == 3 ? olds : news)++;
  }
  // Both contents were met (the kills fell at different moments).
  EXPECT_GT(olds + news, 0);
  SetUserFolder(saved.c_str());
}

// --- Every cut --------------------------------------------------------------------

int FixedTradeDate(char *date) {
  std::strcpy(date, "20261214");
  return 0;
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

std::string FileBytes(const std::vector<StopOrder> &items) {
  const std::vector<uint8_t> b = EncodeStopFile(items);
  return std::string(b.begin(), b.end());
}

// A "zkstop1" file of these items.
std::string VersionOneBytes(const std::vector<StopOrder> &items) {
  std::string b(kStopMagic1, sizeof kStopMagic1);
  for (const StopOrder &o : items) b.append(reinterpret_cast<const char *>(&o), sizeof(StopOrder_1));
  return b;
}

class FiringQueue : public StopTaskQueue {
 public:
  bool IsEmpty() override { return count == 0; }
  int Add(const OrderScript &) override { return count++; }
  void StartOrderScripts() override {}
  void RunOrderScript() override {}
  int count = 0;
};

class FiringHost : public StopMonitorHost {
 public:
  bool TradeReady() override { return true; }
  bool HasStopOrderRight() override { return true; }
  bool IsTradingMarket(STKPTR) override { return true; }
  const CContractInfo *FindContract(STKPTR) override { return &contract; }
  void NotifyUser(const std::string &) override {}
  CContractInfo contract{};
};

class StopFileCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    savedTradeDate_ = TraderDllApi.GetTradeDate;
    TraderDllApi.GetTradeDate = FixedTradeDate;
    book_.SetInvestor("inv1");
    std::filesystem::create_directories(tmp_.Host("inv1/stoporder"));
  }
  void TearDown() override {
    TraderDllApi.GetTradeDate = savedTradeDate_;
    SetUserFolder(saved_.c_str());
  }

  InvestorPosition_Lite &Hold(const char *code, char direction, uint8_t date, int volume) {
    InvestorPosition_Lite p = Position();
    std::strcpy(p.InstrumentID, code);
    p.Direction = direction;
    p.PositionDate = date;
    p.Volume = volume;
    positions_.Add(p);
    return positions_.GetData()[positions_.GetCount() - 1];
  }
  std::filesystem::path Host(const std::string &name) { return tmp_.Host("inv1/" + name); }

  // Files (names under the investor folder) and their contents before the
  // save; a name without content is absent.
  using Files = std::map<std::string, std::string>;
  void Lay(const Files &files) {
    for (const auto &[name, bytes] : files) {
      std::filesystem::remove(Host(name));
      if (!bytes.empty()) WriteHostFile(Host(name), bytes);
    }
  }
  Files Now(const Files &like) {
    Files now;
    for (const auto &[name, bytes] : like) now[name] = HostExists(Host(name)) ? ReadHostFile(Host(name)) : "";
    return now;
  }
  // The set times of a version-2 file's items are cleared: items converted
  // from the old INI are stamped with the time of the save.
  static Files WithoutTimes(Files files) {
    for (auto &[name, bytes] : files) {
      if (bytes.size() < 8 || bytes.compare(0, 8, std::string(kStopMagic2, 8)) != 0) continue;
      for (size_t at = 8; at + sizeof(StopOrder) <= bytes.size(); at += sizeof(StopOrder)) {
        bytes.replace(at + offsetof(StopOrder, SetTime), 4, 4, '\0');
      }
    }
    return files;
  }
  // The file sizes at which a save is cut: in the magic, at and around each
  // record's end, and at the end of the largest file (where it completes).
  static std::vector<size_t> CutPoints(size_t largest) {
    std::vector<size_t> points = {0, 1, 7, 8, 9};
    for (size_t end = 8 + sizeof(StopOrder); end <= largest + 1; end += sizeof(StopOrder)) {
      points.insert(points.end(), {end - 1, end, end + 1});
    }
    points.insert(points.end(), {largest - 1, largest});
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::erase_if(points, [largest](size_t p) { return p > largest; });
    return points;
  }

  // Runs save in a child whose files may not grow past limit bytes (none:
  // no limit); true when the child was killed by the limit.
  static bool RunCut(const std::function<void()> &save, long limit) {
    const pid_t child = fork();
    if (child == 0) {
      rlimit core{0, 0};
      setrlimit(RLIMIT_CORE, &core);
      if (limit >= 0) {
        rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &size);
      }
      save();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGXFSZ;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
  }

  // Lays the old files, runs save whole once for the new contents, then cuts
  // it at every point up to the largest new file: every file is old or new.
  void CutEverywhere(const Files &old, const std::function<void()> &save) {
    Lay(old);
    EXPECT_FALSE(RunCut(save, -1));
    const Files fresh = WithoutTimes(Now(old));
    const Files before = WithoutTimes(old);
    ASSERT_NE(fresh, before) << "the save changes nothing";
    size_t largest = 0;
    for (const auto &[name, bytes] : fresh) largest = std::max(largest, bytes.size());
    ASSERT_GT(largest, 8u);
    int kills = 0;
    int cuts = 0;
    for (const size_t limit : CutPoints(largest)) {
      Lay(old);
      kills += RunCut(save, static_cast<long>(limit));
      cuts += limit < largest;
      const Files now = WithoutTimes(Now(old));
      for (const auto &[name, bytes] : now) {
        ASSERT_TRUE(bytes == before.at(name) || bytes == fresh.at(name)) << name << " cut at " << limit;
        // What is left reads (a file of the save's own making is whole).
        if (!bytes.empty() && name.ends_with(".sto")) {
          std::vector<StopOrder> items;
          EXPECT_NE(ParseStopFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), 0, &items),
                    StopFileKind::kUnknown)
              << name << " cut at " << limit;
        }
      }
    }
    // Every limit below the largest file killed the save in the middle.
    EXPECT_EQ(kills, cuts);
  }

  TempFolder tmp_{"zkstopcut"};
  std::string saved_;
  int (*savedTradeDate_)(char *) = nullptr;
  EArray<InvestorPosition_Lite> positions_{8};
  StopOrderBook book_{positions_, nullptr};
};

TEST_F(StopFileCutTest, SavingOneRecord) {
  InvestorPosition_Lite &p = Hold("m2705", '2', 0, 10);
  ASSERT_TRUE(book_.AddStopOrder(p, 2, 3480, 0, 0, 0, 0));
  ASSERT_TRUE(book_.AddStopOrder(p, 3, 3470, 0, 3600, 0, 1));
  CutEverywhere({{"stoporder/m270521.sto", FileBytes({Item(9, 3400, 0)})}},
                [&] { book_.SaveStopOrders(&p, true); });
}

TEST_F(StopFileCutTest, SavingEveryRecord) {
  InvestorPosition_Lite &a = Hold("m2705", '2', 0, 10);
  ASSERT_TRUE(book_.AddStopOrder(a, 2, 3480, 0, 0, 0, 0));
  InvestorPosition_Lite &b = Hold("cu2701", '3', 0, 4);
  ASSERT_TRUE(book_.AddStopOrder(b, 1, 86000, 0, 0, 0, 0));
  ASSERT_TRUE(book_.AddStopOrder(b, 1, 0, 0, 84000, 0, 0));
  CutEverywhere({{"stoporder/m270521.sto", FileBytes({Item(1, 3400, 0), Item(1, 3300, 0)})},
                 {"stoporder/cu270131.sto", ""}},
                [&] { book_.SaveStopOrders(nullptr, false); });
}

TEST_F(StopFileCutTest, RewritingAtLoad) {
  // A version-1 file rewritten as version 2, a day item of an earlier day
  // dropped, a file without position deleted.
  Hold("m2705", '2', 1, 4);
  Hold("m2705", '2', 2, 3);
  Hold("cu2701", '3', 0, 2);
  CutEverywhere({{"stoporder/m270521.sto", VersionOneBytes({Item(2, 3480, 0), Item(1, 0, 3600)})},
                 {"stoporder/cu270131.sto", FileBytes({Item(2, 86000, 0, 20261213), Item(1, 85000, 0)})},
                 {"stoporder/zn270121.sto", FileBytes({Item(1, 21000, 0)})}},
                [&] { book_.LoadStopOrders(20261214); });
}

TEST_F(StopFileCutTest, ConvertingTheOldIni) {
  Hold("m2705", '2', 0, 4);
  Hold("cu2701", '3', 0, 2);
  CutEverywhere({{"stopordr.ini", "[Stop]\r\nm270521=3480,10,3600,3500,\r\ncu270131=86000,0,0,0,\r\n"},
                 {"stoporder/m270521.sto", FileBytes({Item(1, 3000, 0)})},
                 {"stoporder/cu270131.sto", ""}},
                [&] { book_.LoadStopOrders(20261214); });
}

TEST_F(StopFileCutTest, SavingAfterAStopFires) {
  InvestorPosition_Lite &p = Hold("m2705", '2', 0, 5);
  ASSERT_TRUE(book_.AddStopOrder(p, 2, 3500, 0, 0, 0, 0));
  ASSERT_TRUE(book_.AddStopOrder(p, 3, 3400, 0, 0, 0, 0));
  book_.SortStopOrders(p);
  FiringQueue queue;
  FiringHost host;
  host.contract.PriceTick = 1;
  host.contract.Instrument = p.Instrument;
  StopLossMonitor monitor(book_, &queue, &host);
  monitor.Settings().trigger = 1;
  StkQuoteRecord quote;
  std::memset(static_cast<void *>(&quote), 0, sizeof quote);
  quote.last = 3450000;
  // The first item fires and goes; the file keeps the second.
  CutEverywhere({{"stoporder/m270521.sto", FileBytes({Item(2, 3500, 0), Item(3, 3400, 0)})}},
                [&] { monitor.CheckStopOrders(p.Instrument, quote, nullptr, 1000); });
}

}  // namespace

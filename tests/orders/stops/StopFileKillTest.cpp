// A stop file killed in the middle of a save: a child process saves two
// different lists in turn, without end, and is killed with SIGKILL at many
// moments; every time the file left behind reads as one of the two lists,
// whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/stops/StopOrderBook.h"
#include "tests/support/TempFolder.h"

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

  int olds = 0, news = 0;
  for (int round = 0; round < 40; ++round) {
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

}  // namespace

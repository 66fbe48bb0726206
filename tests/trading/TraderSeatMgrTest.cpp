#include "trading/link/TraderSeatMgr.h"

#include <gtest/gtest.h>

#include "core/env/UserFolder.h"
#include "tests/support/ProgramTree.h"

namespace {

class TraderSeatMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUserFolder(kDefaultUserFolder);
    TraderSeatMgr::Instance()->Clear();
  }
  void TearDown() override { TraderSeatMgr::Instance()->Clear(); }

  ProgramTree tree_;
};

TEST_F(TraderSeatMgrTest, SeatsComeInKeyOrderWithFourItemsOrMore) {
  tree_.Write("Zenk/cfg/TraderSeat.ini",
              "[SeatList]\r\n"
              "b=S2,第二席位,Second.dll,second.ini\r\n"
              "a=S1,第一席位,First.dll,first.ini,extra\r\n"
              "c=S3,不完整,Third.dll\r\n"
              "d=S1,重复,Dup.dll,dup.ini\r\n");
  // Seats are read from ..\cfg only.
  tree_.Write("ZenkUser/TraderSeat.ini", "[SeatList]\r\n0=U,User,User.dll,user.ini\r\n");
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  EXPECT_EQ(seats->Reload(), 1);
  ASSERT_EQ(seats->GetSeatCount(), 3);
  EXPECT_EQ(seats->GetSeatNames(), (std::vector<std::string>{"第一席位", "第二席位", "重复"}));
  EXPECT_EQ(seats->GetSeats()[0].consign, "first.ini");
  EXPECT_EQ(seats->GetSeats()[0].reserved, "");
  EXPECT_EQ(seats->GetSeatDll(1), "Second.dll");
  EXPECT_EQ(seats->GetSeatDll(-1), "ZavaVudozu.dll");
  EXPECT_EQ(seats->GetSeatDll(3), "ZavaVudozu.dll");
  // Reload does not add twice.
  seats->Reload();
  EXPECT_EQ(seats->GetSeatCount(), 3);
}

TEST_F(TraderSeatMgrTest, TheSelectedSeatIsTheFirstWithTheStoredId) {
  tree_.Write("Zenk/cfg/TraderSeat.ini",
              "[SeatList]\r\n1=S1,One,One.dll,one.ini\r\n2=S2,Two,Two.dll,two.ini\r\n3=S2,Three,Three.dll,three.ini\r\n");
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  seats->Reload();
  EXPECT_EQ(seats->GetSelectedSeat(), -1);
  EXPECT_TRUE(seats->SaveSelectedSeat(2));
  EXPECT_EQ(seats->GetSelectedSeat(), 1);  // the first seat with id S2
  EXPECT_NE(tree_.Read("ZenkUser/TraderSeat.ini").find("SelectSeat=S2"), std::string::npos);
  EXPECT_FALSE(seats->SaveSelectedSeat(3));
  EXPECT_FALSE(seats->SaveSelectedSeat(-1));
  EXPECT_EQ(seats->GetSelectedSeat(), 1);
  tree_.Write("ZenkUser/TraderSeat.ini", "[User]\r\nSelectSeat=S9\r\n");
  EXPECT_EQ(seats->GetSelectedSeat(), -1);
}

TEST_F(TraderSeatMgrTest, ApplyingASeatCopiesItsSettings) {
  tree_.Write("Zenk/cfg/TraderSeat.ini", "[SeatList]\r\n1=S1,One,One.dll,one.ini\r\n2=S2,Two,Two.dll,missing.ini\r\n");
  tree_.Write("Zenk/cfg/one.ini", "[UI]\r\nQueryInterval=5\r\n");
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  seats->Reload();
  EXPECT_EQ(seats->ApplySeatConsign(0), 1);
  EXPECT_EQ(tree_.Read("Zenk/cfg/consign.ini"), "[UI]\r\nQueryInterval=5\r\n");
  // A failed copy is not reported.
  EXPECT_EQ(seats->ApplySeatConsign(1), 1);
  EXPECT_EQ(seats->ApplySeatConsign(2), 0);
  seats->RemoveSeatConsign();
  EXPECT_FALSE(tree_.Exists("Zenk/cfg/consign.ini"));
}

TEST_F(TraderSeatMgrTest, NoSeatFileMeansNoSeats) {
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  seats->Reload();
  EXPECT_EQ(seats->GetSeatCount(), 0);
  EXPECT_EQ(seats->GetSelectedSeat(), -1);
  EXPECT_EQ(seats->GetSeatDll(0), "ZavaVudozu.dll");
}

}  // namespace

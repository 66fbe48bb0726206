// The program's option feed: option fields pushed to the real-time
// client reach the option data store of the registry, also after the
// registry was rebuilt.
#include <gtest/gtest.h>

#include <cstring>

#include "app/startup/OptionFeed.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "tests/net/realtime/RealtimeTestSupport.h"

namespace {

using namespace rttest;

class OptionFeedTest : public RealtimeTest {
 protected:
  void SetUp() override {
    RealtimeTest::SetUp();
    InstallOptionFeed();
    // The option store finds an option's underlying by the mapped codes.
    MapOwnCode("cu1509");
    MapOwnCode("cu1509C50000");
    option = Handle(kSHFE, "cu1509C50000");
  }
  void TearDown() override {
    DataCenter::FreeInstance();
    RealtimeTest::TearDown();
  }

  static void MapOwnCode(const char *code) {
    MappedCodeRecord &m = Store(kSHFE).mappedCodes[Index(kSHFE, code)];
    std::memset(m.code, 0, sizeof m.code);
    std::memcpy(m.code, code, std::strlen(code));
  }
  static const OptionsData *Record(STKPTR h) { return GetOptionsDataCenter()->GetOptionsData(h); }

  STKPTR option;
};

TEST_F(OptionFeedTest, PushedFieldsReachTheStore) {
  DataCenter::GetInstance()->ReloadAll(nullptr);
  ASSERT_NE(Record(option), nullptr);
  Push(Sub(kRecOptionFields, OptionBody(2200, "cu1509C50000", {{3008, 0.31}, {3009, 0.42}, {3013, 0.07}})));
  const OptionsData *r = Record(option);
  EXPECT_EQ(r->impliedVolatility, 0.31);
  EXPECT_EQ(r->delta, 0.42);
  EXPECT_EQ(r->vega, 0.07);
  EXPECT_EQ(r->datesFromFeed, 0);
  Push(Sub(kRecOptionFields, OptionBody(2200, "cu1509C50000", {{3005, 20150925}})));
  EXPECT_EQ(Record(option)->datesFromFeed, 1);
  EXPECT_EQ(Record(option)->expiryDate, PackedMinuteStamp::Make(2015, 9, 25, 0, 0));
}

// A first login rebuilds the registry: the hook finds the new store and
// never writes into the freed one.
TEST_F(OptionFeedTest, TheRebuiltStoreGetsTheFields) {
  DataCenter::GetInstance()->ReloadAll(nullptr);
  Push(Sub(kRecOptionFields, OptionBody(2200, "cu1509C50000", {{3009, 0.42}})));
  DataCenter::GetInstance()->ReloadAll(nullptr);
  EXPECT_EQ(Record(option)->delta, 0);
  Push(Sub(kRecOptionFields, OptionBody(2200, "cu1509C50000", {{3009, -0.58}})));
  EXPECT_EQ(Record(option)->delta, -0.58);

  // Before any load the fields have no record to go to.
  DataCenter::FreeInstance();
  Push(Sub(kRecOptionFields, OptionBody(2200, "cu1509C50000", {{3009, 0.5}})));
  EXPECT_EQ(Record(option), nullptr);
}

}  // namespace

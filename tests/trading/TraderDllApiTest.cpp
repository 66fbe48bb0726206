#include "trading/link/TraderDllApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/ModuleApi.h"
#include "platform/user/MessageBox.h"
#include "tests/trading/TradingTestSupport.h"

// The fixture libraries (tests/trading/fixtures) lie in the test program's
// folder: FxComplete, FxAltNames, FxVersion26, FxVersion28, FxRequiredOnly
// and FxNoSingleOrder.
namespace {

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

class TraderDllApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT type) {
      boxes_.push_back(Box{text, caption, type});
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxSink(previous_); }

  static int BoundCount() {
    int n = 0;
    for (int i = 0; i < kTraderDllExportCount; ++i) n += GetTraderDllSlot(i) != nullptr;
    return n;
  }
  // Slots 2-40 all null.
  static bool Cleared() {
    for (int i = 1; i < kTraderDllExportCount; ++i) {
      if (GetTraderDllSlot(i) != nullptr) return false;
    }
    return true;
  }

  std::vector<Box> boxes_;
  MessageBoxSink previous_;
};

TEST_F(TraderDllApiTest, TheTableHasFortySlotsOfWhichTwelveAreOptional) {
  int optional = 0;
  for (const TraderDllExport &e : kTraderDllExports) optional += !e.required;
  EXPECT_EQ(optional, 12);
  EXPECT_STREQ(kTraderDllExports[0].name, "CheckUserSendHttpReq");
  EXPECT_STREQ(kTraderDllExports[24].name, "QuerySingleOrder");
  EXPECT_TRUE(kTraderDllExports[24].required);
  EXPECT_STREQ(kTraderDllExports[39].name, "QueryCFMMC");
  // Alternative names only for slots 6-8.
  for (int i = 0; i < kTraderDllExportCount; ++i) {
    EXPECT_EQ(kTraderDllExports[i].alternative != nullptr, i >= 5 && i <= 7) << i;
  }
}

TEST_F(TraderDllApiTest, ACompleteLibraryBindsEverySlot) {
  ASSERT_EQ(BindTraderDllFile("FxComplete.dll"), 1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(BoundCount(), 40);
  EXPECT_EQ(TraderDllApi.GetTraderDllVersion(), 27);
  EXPECT_EQ(TraderDllApi.TradeInitialize(nullptr, kMsgTradeReturn, 0, "a", "p", "", ""), 11);
  EXPECT_EQ(TraderDllApi.TradeFinalize(), 1);
  char name[256] = {};
  TraderDllApi.GetServerName(0, name, sizeof name);
  EXPECT_STREQ(name, "A");
  EXPECT_EQ(LastBoundTraderDllFree(), TraderDllApi.TraderDllFree);
}

TEST_F(TraderDllApiTest, AlternativeNamesBindSlotsSixToEight) {
  ASSERT_EQ(BindTraderDllFile("FxAltNames.dll"), 1);
  EXPECT_EQ(BoundCount(), 40);
  // The login calls Initialize, the logout Finalize.
  EXPECT_EQ(TraderDllApi.TradeInitialize(nullptr, kMsgTradeReturn, 0, "a", "p", "", ""), 22);
  EXPECT_EQ(TraderDllApi.TradeFinalize(), 2);
  char name[256] = {};
  TraderDllApi.GetServerName(0, name, sizeof name);
  EXPECT_STREQ(name, "B");
}

TEST_F(TraderDllApiTest, OptionalEntryPointsMayBeAbsent) {
  ASSERT_EQ(BindTraderDllFile("FxRequiredOnly.dll"), 1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(BoundCount(), 28);
  for (int i = 0; i < kTraderDllExportCount; ++i) {
    EXPECT_EQ(GetTraderDllSlot(i) != nullptr, kTraderDllExports[i].required) << kTraderDllExports[i].name;
  }
  EXPECT_EQ(TraderDllApi.QueryCFMMC, nullptr);
  EXPECT_EQ(TraderDllApi.QueryBank, nullptr);
}

TEST_F(TraderDllApiTest, AMissingRequiredEntryPointClearsTheTable) {
  // Bound first, so that clearing is seen.
  ASSERT_EQ(BindTraderDllFile("FxComplete.dll"), 1);
  const TraderDllFreeFn lastFree = LastBoundTraderDllFree();
  EXPECT_EQ(BindTraderDllFile("FxNoSingleOrder.dll"), 0);
  EXPECT_TRUE(Cleared());
  // Slot 1 keeps what the lookup found.
  EXPECT_NE(TraderDllApi.CheckUserSendHttpReq, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "交易初始化失败，请重新安装本软件。  ");
  EXPECT_EQ(boxes_[0].caption, "错误");
  EXPECT_EQ(boxes_[0].type, MB_ICONERROR | MB_TOPMOST);
  // Records still in flight go back to the library bound last.
  EXPECT_EQ(LastBoundTraderDllFree(), lastFree);
}

TEST_F(TraderDllApiTest, OtherVersionsClearTheTable) {
  for (const char *library : {"FxVersion26.dll", "FxVersion28.dll"}) {
    SCOPED_TRACE(library);
    boxes_.clear();
    ASSERT_EQ(BindTraderDllFile("FxComplete.dll"), 1);
    EXPECT_EQ(BindTraderDllFile(library), 0);
    EXPECT_TRUE(Cleared());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "文件 zavavudozu.dll 不匹配，交易初始化失败。  ");
    EXPECT_EQ(boxes_[0].caption, "错误");
    EXPECT_EQ(boxes_[0].type, MB_ICONERROR | MB_TOPMOST);
    // Without a server list the login offers nothing.
    EXPECT_EQ(TraderDllApi.GetServerCount, nullptr);
    EXPECT_EQ(TraderDllApi.TradeInitialize, nullptr);
  }
}

TEST_F(TraderDllApiTest, AMissingLibraryFailsWithoutAMessage) {
  EXPECT_EQ(BindTraderDllFile("NoSuchAdapter.dll"), 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(TraderDllApiTest, BindingTwiceReusesTheModule) {
  ASSERT_EQ(BindTraderDllFile("FxComplete.dll"), 1);
  HMODULE module = GetModuleHandleA("FxComplete.dll");
  ASSERT_NE(module, nullptr);
  std::vector<void *> first;
  for (int i = 0; i < kTraderDllExportCount; ++i) first.push_back(GetTraderDllSlot(i));
  ASSERT_EQ(BindTraderDllFile("FxComplete.dll"), 1);
  EXPECT_EQ(GetModuleHandleA("fxcomplete.dll"), module);
  for (int i = 0; i < kTraderDllExportCount; ++i) EXPECT_EQ(GetTraderDllSlot(i), first[static_cast<size_t>(i)]) << i;
  // The slots point into that module.
  EXPECT_EQ(GetTraderDllSlot(1), reinterpret_cast<void *>(GetProcAddress(module, "GetTraderDllVersion")));
}

}  // namespace

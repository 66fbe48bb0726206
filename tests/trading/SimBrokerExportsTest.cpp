// The simulated broker's entry points as the terminal relies on them,
// called directly (no login, no window).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/trading/TradingTestSupport.h"

namespace {

using ControlFn = int (*)(const char *, const char *, char *, int);

class SimBrokerExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
    control_ = reinterpret_cast<ControlFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ZavaVudozu.dll"), "ZkSimControl")));
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(Control("config", folder_.Host("ZavaVudozu.ini").string()), 0);
    ASSERT_EQ(Control("password-cost", "minimal"), 0);
  }
  void TearDown() override { Control("clock", ""); }

  int Control(const std::string &command, const std::string &argument, std::string *out = nullptr) {
    char text[256] = {};
    const int result = control_(command.c_str(), argument.c_str(), text, sizeof text);
    if (out != nullptr) *out = text;
    return result;
  }

  std::string TradeDateAt(const char *clock) {
    EXPECT_EQ(Control("clock", clock), 0);
    char date[16];
    std::memset(date, 'x', sizeof date);
    TraderDllApi.GetTradeDate(date);
    return date;
  }

  TempFolder folder_{"zk_sim"};
  ControlFn control_ = nullptr;
};

TEST_F(SimBrokerExportsTest, NamesAndServers) {
  EXPECT_EQ(TraderDllApi.GetTraderDllVersion(), 27);
  // The short name fits the 12 bytes the statistics pass, names an INI
  // section and is none of the names that change the record layouts.
  char shortName[12] = {};
  TraderDllApi.GetShortNameOfTradeSystem(shortName);
  const std::string s(shortName, strnlen(shortName, sizeof shortName));
  ASSERT_LT(s.size(), sizeof shortName);
  EXPECT_FALSE(s.empty());
  for (char c : s) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << s;
  EXPECT_NE(s, "TSYS1");
  EXPECT_NE(s, "TSYS2");
  EXPECT_NE(s, "TSYS3");
  EXPECT_EQ(TraderDllApi.GetShortNameOfTradeSystem(nullptr), 0);
  char name[64] = {};
  TraderDllApi.GetNameOfTradeSystem(name);
  EXPECT_GT(std::strlen(name), 0u);
  EXPECT_LT(std::strlen(name), 64u);

  ASSERT_GE(TraderDllApi.GetServerCount(), 1u);
  char server[256];
  TraderDllApi.GetServerName(0, server, sizeof server);
  EXPECT_GT(std::strlen(server), 0u);
  // The list ends with an empty name.
  TraderDllApi.GetServerName(static_cast<int>(TraderDllApi.GetServerCount()), server, sizeof server);
  EXPECT_STREQ(server, "");
  TraderDllApi.GetServerName(-1, server, sizeof server);
  EXPECT_STREQ(server, "");

  // The margin-monitoring center is not offered: not exported. The bank
  // entry points are.
  EXPECT_EQ(TraderDllApi.QueryCFMMC, nullptr);
  EXPECT_NE(TraderDllApi.QueryBank, nullptr);
  EXPECT_NE(TraderDllApi.IOfundPwdValidate, nullptr);
  char exchange[8] = {};
  EXPECT_EQ(TraderDllApi.GetExchangeID(0, exchange), 0);
  EXPECT_STREQ(exchange, "SHFE");
}

TEST_F(SimBrokerExportsTest, ConfiguredNamesKeepTheirLimits) {
  WriteHostFile(folder_.Host("ZavaVudozu.ini"),
                "[System]\r\nName=一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十\r\n"
                "ShortName=TSYS1\r\n[Servers]\r\nServer1=电信站点\r\nServer2=联通站点\r\n");
  ASSERT_EQ(Control("config", folder_.Host("ZavaVudozu.ini").string()), 0);
  char shortName[12] = {};
  TraderDllApi.GetShortNameOfTradeSystem(shortName);
  EXPECT_STRNE(shortName, "TSYS1");
  char name[64] = {};
  TraderDllApi.GetNameOfTradeSystem(name);
  EXPECT_LE(std::strlen(name), 63u);
  EXPECT_EQ(TraderDllApi.GetServerCount(), 2u);
  char server[256];
  TraderDllApi.GetServerName(1, server, sizeof server);
  EXPECT_STREQ(server, "联通站点");
}

TEST_F(SimBrokerExportsTest, TheTradingDayOfTheClock) {
  EXPECT_EQ(TradeDateAt("20261209 100000"), "20261209");  // a Wednesday
  EXPECT_EQ(TradeDateAt("20261209 213000"), "20261210");  // the night session counts for the next day
  EXPECT_EQ(TradeDateAt("20261211 213000"), "20261214");  // Friday night: Monday
  EXPECT_EQ(TradeDateAt("20261213 120000"), "20261214");  // Sunday
  EXPECT_EQ(TradeDateAt("20260930 213000"), "20261008");  // over the National Day holidays
}

TEST_F(SimBrokerExportsTest, CallsWithoutASessionAreHarmless) {
  EXPECT_EQ(TraderDllApi.TradeFinalize(), 0);
  EXPECT_EQ(TraderDllApi.TradeFinalize(), 0);
  char name[64] = "x", id[16] = "x", password[32] = "x";
  TraderDllApi.GetInvestor(name, id, password);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(id, "");
  EXPECT_STREQ(password, "");
  TraderDllApi.GetInvestor(nullptr, nullptr, nullptr);
  // Queries are refused without a login.
  EXPECT_NE(TraderDllApi.QueryContract(), 0);
  EXPECT_NE(TraderDllApi.QueryOrder(1), 0);
  // History is never answered as today's trades.
  EXPECT_NE(TraderDllApi.QueryTrade("20261201", "20261211", 0), 0);

  // Pointers it never posted are ignored.
  std::string before;
  Control("stats", "", &before);
  int local = 0;
  TraderDllApi.TraderDllFree(&local);
  TraderDllApi.TraderDllFree(nullptr);
  std::string after;
  Control("stats", "", &after);
  EXPECT_EQ(before, after);
}

TEST_F(SimBrokerExportsTest, OrderInsertToleratesItsBuffers) {
  // The message buffer may hold binary data; it is overwritten with a text.
  char message[256];
  std::memset(message, 0x7F, sizeof message);
  std::memset(message, 0, 4);
  EXPECT_NE(TraderDllApi.OrderInsert("cu2701", "SHFE", 86000, 1, '0', '0', '1', '2', nullptr, message), 0);
  EXPECT_GT(std::strlen(message), 0u);
  EXPECT_LT(std::strlen(message), 256u);
  char number[16] = "old";
  EXPECT_NE(TraderDllApi.OrderInsert("cu2701", "SHFE", 0, 1, '0', '0', '1', '1', number, message), 0);
  EXPECT_STREQ(number, "");
}

TEST_F(SimBrokerExportsTest, AccountsAreStoredAsSaltedHashes) {
  ASSERT_EQ(Control("add-account", "a1,same-password,,1"), 0);
  ASSERT_EQ(Control("add-account", "a2,same-password,,1"), 0);
  const std::string text = ReadHostFile(folder_.Host("ZavaVudozu.ini"));
  EXPECT_EQ(text.find("same-password"), std::string::npos);
  // Argon2id hashes, each with a salt of its own: two accounts with one
  // password, and the trade and fund hashes of one account, differ.
  auto valueOf = [&text](const std::string &account, const std::string &key) {
    const size_t section = text.find("[Account." + account + "]");
    const size_t at = text.find("\n" + key + "=", section);
    if (section == std::string::npos || at == std::string::npos) return std::string();
    const size_t from = at + key.size() + 2;
    return text.substr(from, text.find("\r\n", from) - from);
  };
  for (const char *account : {"a1", "a2"}) {
    for (const char *key : {"Hash", "FundHash"}) {
      EXPECT_EQ(valueOf(account, key).rfind("$argon2id$v=19$", 0), 0u) << account << " " << key;
    }
  }
  EXPECT_NE(valueOf("a1", "Hash"), valueOf("a2", "Hash"));
  EXPECT_NE(valueOf("a1", "Hash"), valueOf("a1", "FundHash"));
  EXPECT_EQ(text.find("Salt="), std::string::npos);
  // Ids that cannot name a folder are refused.
  for (const char *bad : {"a/b,pw", "..,pw", "toolongaccountid1,pw", ",pw", "a b,pw", "ok,"}) {
    EXPECT_NE(Control("add-account", bad), 0) << bad;
  }
}

TEST_F(SimBrokerExportsTest, HashesTakeTheInteractiveCostUnlessATestLowersIt) {
  ASSERT_EQ(Control("password-cost", ""), 0);
  ASSERT_EQ(Control("add-account", "a3,pw,,0"), 0);
  ASSERT_EQ(Control("password-cost", "minimal"), 0);
  ASSERT_EQ(Control("add-account", "a4,pw,,0"), 0);
  const std::string text = ReadHostFile(folder_.Host("ZavaVudozu.ini"));
  const size_t a3 = text.find("[Account.a3]");
  const size_t a4 = text.find("[Account.a4]");
  ASSERT_NE(a3, std::string::npos);
  ASSERT_NE(a4, std::string::npos);
  EXPECT_EQ(text.find("\nHash=$argon2id$v=19$m=65536,t=2,p=1$", a3), text.find("\nHash=", a3));
  EXPECT_EQ(text.find("\nHash=$argon2id$v=19$m=8,t=1,p=1$", a4), text.find("\nHash=", a4));
  EXPECT_NE(Control("password-cost", "none"), 0);
}

}  // namespace

// Orders kept until login or opening: the counter from 10000001, the
// Pending.dat round trip and its damaged forms, a save that fails (nothing
// is kept, nothing is sent), sending per exchange with the adapter's
// refusals, removal of marked orders, and the trade-log records.
#include "orders/KeptOrders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "core/logger/LoggerDll.h"
#include "platform/user/MessageBox.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/FakeAdapter.h"
#include "tests/trading/NullTradePanel.h"
#include "trading/dispatch/TradeSession.h"
#include "TestPaths.h"

namespace kept_orders_test {

namespace {

using tradingtest::Fake;

// --- A scripted OrderInsert --------------------------------------------------------

struct Sent {
  std::string code, exchange;
  double price;
  int volume;
  char direction, offset, hedge, priceType;
  std::string message;
};
std::vector<Sent> sent;
std::deque<std::pair<int, std::string>> answers;  // empty: accepted

int FakeInsert(const char *code, const char *exchange, double price, int volume, char direction, char offset,
               char hedge, char priceType, char *orderRef, char *message) {
  sent.push_back({code, exchange, price, volume, direction, offset, hedge, priceType, message});
  if (answers.empty()) {
    std::strcpy(orderRef, ("8" + std::to_string(sent.size())).c_str());
    return 0;
  }
  const auto answer = answers.front();
  answers.pop_front();
  std::strcpy(answer.first == 0 ? orderRef : message, answer.second.c_str());
  return answer.first;
}

using NullPanel = NullTradePanel;

class NoBoxHost : public TradeLogHost {
 public:
  void ShowErrorBox(const std::string &, const std::string &) override {}
};

class KeptOrdersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedUserFolder_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    TraderDllApi.OrderInsert = FakeInsert;
    sent.clear();
    answers.clear();
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *title, UINT) {
      boxes.push_back(std::string(title) + "/" + text);
      return IDOK;
    });
    Restart();
  }
  void TearDown() override {
    kept.reset();
    session.reset();
    SetMessageBoxSink(previousSink_);
    SetUserFolder(savedUserFolder_.c_str());
  }

  // A new session for the investor "inv1" (its folder made by kind 9), as
  // after a restart of the program.
  void Restart(TradeEventLog *log = nullptr) {
    kept.reset();
    session = std::make_unique<TradeSession>(nullptr, &panel_);
    Fake().queryResult = 0;
    std::vector<char> record(sizeof(CZenkInvestorInfoField), '\0');
    record[0] = '1';
    record[1] = '0';
    session->OnTradeReturn(9, reinterpret_cast<LPARAM>(record.data()));
    ASSERT_EQ(session->InvestorID(), "inv1");
    kept = std::make_unique<KeptOrders>(nullptr, session.get(), log);
    kept->SetOrdersChanged([this] { ++refreshes; });
  }

  std::filesystem::path File(const std::string &name) const { return tmp_.Host("inv1/" + name); }
  std::string PendingBytes() const { return ReadHostFile(File("Pending.dat")); }
  bool Keep(const char *exchange, const char *code, double price = 460.2, int volume = 2) {
    return kept->KeepRefusedOrder(exchange, code, '0', '1', '1', price, volume, "手动");
  }
  std::vector<std::string> KeptNumbers() {
    std::vector<std::string> numbers;
    EArray<CZenkOrderField> &orders = session->Orders();
    for (int i = 0; i < orders.GetCount(); ++i) {
      if (orders.GetData()[i].OrderStatus == 'p') numbers.push_back(orders.GetData()[i].OrderNo);
    }
    return numbers;
  }
  // Turns Pending.dat into a folder: no file can be put in its place.
  void BlockPendingFile() {
    std::filesystem::remove(File("Pending.dat"));
    std::filesystem::create_directory(File("Pending.dat"));
  }

  TempFolder tmp_{"zk_kept"};
  std::string savedUserFolder_;
  MessageBoxSink previousSink_;
  tradingtest::FakeAdapter adapter_;
  NullPanel panel_;
  std::unique_ptr<TradeSession> session;
  std::unique_ptr<KeptOrders> kept;
  std::vector<std::string> boxes;
  int refreshes = 0;
};

TEST_F(KeptOrdersTest, NumbersStartAt10000001AndTheNextIsStored) {
  uint32_t number = 0;
  ASSERT_TRUE(kept->NextPendingOrderNo(&number));
  EXPECT_EQ(number, kFirstPendingOrderNo);
  EXPECT_NE(ReadHostFile(File("Consign.ini")).find("Pending=10000002"), std::string::npos);
  ASSERT_TRUE(kept->NextPendingOrderNo(&number));
  EXPECT_EQ(number, 10000002u);
  // The counter survives a restart.
  Restart();
  ASSERT_TRUE(kept->NextPendingOrderNo(&number));
  EXPECT_EQ(number, 10000003u);
}

TEST_F(KeptOrdersTest, KeptOrdersRoundTripThroughPendingDat) {
  ASSERT_TRUE(Keep("SHFE", "sc2701", 460.2, 2));
  ASSERT_TRUE(Keep("DCE", "m2705", 0, 5));
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000001", "10000002"}));
  EXPECT_EQ(refreshes, 2);
  const CZenkOrderField first = session->Orders().GetData()[0];
  EXPECT_STREQ(first.StatusMsg, "开盘后自动申报");
  EXPECT_EQ(first.SubmitStatus, '0');
  EXPECT_EQ(first.PriceKind, '2');
  EXPECT_EQ(session->Orders().GetData()[1].PriceKind, '1');  // price 0: market
  EXPECT_EQ(std::strlen(first.InsertTime), 8u);

  const std::string bytes = PendingBytes();
  ASSERT_EQ(bytes.size(), 6u + 2 * 288);
  EXPECT_EQ(bytes.substr(0, 6), "ZKPO03");
  EXPECT_EQ(std::memcmp(bytes.data() + 6, &first, 288), 0);

  // After a restart the file's orders join the list, and loading twice
  // does not double them; orders from the adapter stay.
  Restart();
  CZenkOrderField other{};
  std::strcpy(other.OrderNo, "5");
  other.OrderStatus = '3';
  session->Orders().Add(other);
  kept->LoadPendingOrders();
  kept->LoadPendingOrders();
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000001", "10000002"}));
  ASSERT_EQ(session->Orders().GetCount(), 3);
  EXPECT_STREQ(session->Orders().GetData()[0].OrderNo, "5");  // sorted by number
  EXPECT_EQ(std::memcmp(&session->Orders().GetData()[1], &first, 288), 0);
  EXPECT_TRUE(kept->HasPendingOrders());
}

TEST_F(KeptOrdersTest, DamagedFilesAreReadSafely) {
  ASSERT_TRUE(Keep("SHFE", "sc2701"));
  std::string bytes = PendingBytes();

  // A torn last record is left out; texts without their NUL end inside
  // their fields.
  std::string torn = bytes + std::string(100, 'z');
  std::memset(&torn[6 + 128], '9', 32);  // order number without a NUL
  std::memset(&torn[6 + 64], 'w', 64);   // status message without a NUL
  WriteHostFile(File("Pending.dat"), torn);
  kept->LoadPendingOrders();
  ASSERT_EQ(session->Orders().GetCount(), 1);
  EXPECT_EQ(std::strlen(session->Orders().GetData()[0].OrderNo), 31u);
  EXPECT_EQ(std::strlen(session->Orders().GetData()[0].StatusMsg), 63u);

  // Another magic: the file is replaced by an empty one.
  bytes[5] = '2';
  WriteHostFile(File("Pending.dat"), bytes);
  kept->LoadPendingOrders();
  EXPECT_EQ(session->Orders().GetCount(), 0);
  EXPECT_EQ(PendingBytes(), "ZKPO03");
  // Shorter than the magic: the same.
  WriteHostFile(File("Pending.dat"), "ZK");
  kept->LoadPendingOrders();
  EXPECT_EQ(PendingBytes(), "ZKPO03");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(KeptOrdersTest, AnOrderThatCannotBeSavedIsNotKept) {
  ASSERT_TRUE(Keep("SHFE", "sc2701"));
  BlockPendingFile();
  EXPECT_FALSE(Keep("SHFE", "sc2702"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "错误/写文件失败，开盘触发单无法保存。  ");
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000001"}));

  // Nor without a counter that can be stored.
  std::filesystem::remove(File("Pending.dat"));
  std::filesystem::remove(File("Consign.ini"));
  std::filesystem::create_directory(File("Consign.ini"));
  boxes.clear();
  EXPECT_FALSE(Keep("SHFE", "sc2702"));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000001"}));
}

TEST_F(KeptOrdersTest, SendingPerExchangeWithTheAdaptersAnswers) {
  ASSERT_TRUE(Keep("SHFE", "sc2701", 460.2, 2));
  ASSERT_TRUE(Keep("DCE", "m2705", 2950, 1));
  ASSERT_TRUE(Keep("SHFE", "cu2701", 0, 3));

  // Nothing before trading is enabled.
  kept->SendPendingOrders(nullptr);
  EXPECT_TRUE(sent.empty());
  session->StartTrading();  // no link set on the session: sends nothing itself
  EXPECT_TRUE(session->TradeReady());

  // The opening of "shfe": its two orders, one still refused as closed.
  answers.push_back({0, "771"});
  answers.push_back({4, "模拟柜台:不是交易时间Server message: x"});
  kept->SendPendingOrders("shfe");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].code, "sc2701");
  EXPECT_EQ(sent[0].exchange, "SHFE");
  EXPECT_DOUBLE_EQ(sent[0].price, 460.2);
  EXPECT_EQ(sent[0].volume, 2);
  EXPECT_EQ(std::string() + sent[0].direction + sent[0].offset + sent[0].hedge + sent[0].priceType, "0112");
  EXPECT_EQ(sent[0].message, "sc2701|0|1|1|460.200|2|自动");
  EXPECT_EQ(sent[1].priceType, '1');
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000002", "10000003"}));
  EXPECT_EQ(PendingBytes().size(), 6u + 2 * 288);

  // All exchanges: the closed one again, and a refusal for another reason
  // removes its order and ends with the box.
  sent.clear();
  answers.push_back({4, "资金不足"});
  answers.push_back({0, "772"});
  kept->SendPendingOrders(nullptr);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].code, "m2705");
  EXPECT_EQ(sent[1].code, "cu2701");
  EXPECT_TRUE(KeptNumbers().empty());
  EXPECT_EQ(PendingBytes(), "ZKPO03");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "错误/开盘触发执行完毕但有错误发生，请至“事件日志”中查看原因。  ");
}

TEST_F(KeptOrdersTest, NothingIsSentUntilItsRemovalIsSaved) {
  ASSERT_TRUE(Keep("SHFE", "sc2701"));
  session->StartTrading();
  BlockPendingFile();
  kept->SendPendingOrders("SHFE");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000001"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "错误/写文件失败，开盘触发单无法保存。  ");

  // Once the file can be written again the order goes out, once.
  std::filesystem::remove(File("Pending.dat"));
  kept->SendPendingOrders("SHFE");
  kept->SendPendingOrders("SHFE");
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(PendingBytes(), "ZKPO03");
  // A restart finds nothing to send.
  Restart();
  kept->LoadPendingOrders();
  EXPECT_FALSE(kept->HasPendingOrders());
}

TEST_F(KeptOrdersTest, OrdersMarkedForRemovalLeave) {
  ASSERT_TRUE(Keep("SHFE", "sc2701"));
  ASSERT_TRUE(Keep("SHFE", "sc2702"));
  refreshes = 0;
  session->Orders().GetData()[0].SubmitStatus = '1';
  kept->RemoveCancelledPendingOrders();
  EXPECT_EQ(KeptNumbers(), (std::vector<std::string>{"10000002"}));
  EXPECT_EQ(PendingBytes().size(), 6u + 288);
  EXPECT_EQ(refreshes, 1);
  kept->RemoveCancelledPendingOrders();  // none marked: nothing happens
  EXPECT_EQ(refreshes, 1);
}

#ifdef ZK_LOGGER_DIR
TEST_F(KeptOrdersTest, TheTradeLogFollowsKeepingAndSending) {
  ASSERT_EQ(BindLoggerDllFile((std::string(ZK_LOGGER_DIR) + "/zudivaze.dll").c_str()), 1);
  NoBoxHost host;
  {
    TradeEventLog log(&host);
    ASSERT_EQ(log.OpenTradeLog("inv1", 20261214), 1);
    Restart(&log);
    ASSERT_TRUE(Keep("SHFE", "sc2701", 460.2, 2));
    session->StartTrading();
    answers.push_back({0, "771"});
    kept->SendPendingOrders("SHFE");
    log.CloseTradeLog();
    kept.reset();
  }
  BindLoggerDllFile(nullptr);
  const std::string text = ReadHostFile(tmp_.Host("inv1/tradelog/20261214.phl"));
  for (const char *record : {"3008\t0|手动|10000001|sc2701|460.200|0|1|1|2", "3005\tsc2701|460.200|0|1|2",
                             "3008\t7|自动|10000001|sc2701|460.200|0|1|1|2", "3011\tsc2701|0|1|1|460.200|2|自动",
                             "3012\t0|\t771"}) {
    EXPECT_NE(text.find(record), std::string::npos) << record;
  }
  // The keeping comes before the sending.
  EXPECT_LT(text.find("3008\t0|"), text.find("3008\t7|"));
}
#endif

}  // namespace

}  // namespace kept_orders_test

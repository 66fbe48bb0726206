// The dispatcher's part of the returns: kinds 11, 16, 21 and 22 through
// the trade session, with an adapter made of test functions.
#include <gtest/gtest.h>

#include <memory>

#include "tests/trading/TradingTestSupport.h"
#include "tests/trading/returns/BookTestSupport.h"

namespace dispatch_returns_test {

namespace {

using booktest::PositionRecord;

WPARAM Kind(int kind, int code = 0) { return static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | kind); }

class DispatchReturnsTest : public booktest::BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    tradingtest::Fake().queryResult = 0;
    session = std::make_unique<TradeSession>(window.hwnd, &panel);
    window.session = session.get();
    session->SetTradeBookHost(&host);
  }
  void TearDown() override {
    window.Pump();
    window.session = nullptr;
    BookTest::TearDown();
  }

  // Hands a record to the dispatcher as the adapter would post it.
  template <typename T>
  void Push(int kind, const T &record) {
    session->OnTradeReturn(Kind(kind), reinterpret_cast<LPARAM>(&record));
  }
  void End(int kind) { session->OnTradeReturn(Kind(kind), 0); }

  static CZenkCompactTradeField CompactTrade(const char *number, const char *code, char direction, char offset,
                                             double price, int volume) {
    CZenkCompactTradeField t;
    std::memset(&t, 0, sizeof t);
    std::strcpy(t.InstrumentID, code);
    std::strcpy(t.OrderNo, "1");
    std::strcpy(t.TradeNo, number);
    t.Direction = direction;
    t.OffsetFlag = offset;
    t.HedgeFlag = '1';
    t.Price = price;
    t.Volume = volume;
    std::strcpy(t.TradeTime, "10:00:00");
    return t;
  }

  tradingtest::MainWindow window;
  tradingtest::RecordingPanel panel;
  std::unique_ptr<TradeSession> session;
};

TEST_F(DispatchReturnsTest, APushDuringThePositionStreamIsNotCountedTwiceAndAsksAgain) {
  const auto record = PositionRecord("sr705", '2', 2, 6000, 6000);
  const auto trade = CompactTrade("81", "sr705", '0', '0', 6000, 1);
  const int before = tradingtest::Fake().calls["QueryInvestorPosition"];
  Push(22, trade);  // before the stream's records: a position of 1 appears
  ASSERT_EQ(session->Positions().GetCount(), 1);
  Push(11, record);  // the stream holds it already (2 in all)
  Push(22, CompactTrade("82", "sr705", '0', '0', 6000, 1));  // during the stream
  End(11);
  ASSERT_EQ(session->Positions().GetCount(), 1);
  EXPECT_EQ(session->Positions().GetData()[0].Volume, 2);  // the stream's, not 4
  EXPECT_EQ(tradingtest::Fake().calls["QueryInvestorPosition"], before + 1);
  // The second stream brings both pushes.
  Push(11, PositionRecord("sr705", '2', 3, 6000, 6000));
  End(11);
  EXPECT_EQ(session->Positions().GetData()[0].Volume, 3);
  EXPECT_EQ(tradingtest::Fake().calls["QueryInvestorPosition"], before + 1);
  // A trade pushed twice is listed once.
  Push(22, trade);
  EXPECT_EQ(session->Trades().GetCount(), 2);
  EXPECT_EQ(session->Positions().GetData()[0].Volume, 3);
  window.Pump();
  EXPECT_GT(window.redraws, 0);
}

TEST_F(DispatchReturnsTest, OrderReturnsAndTheSinglePositionAnswer) {
  CZenkCompactOrderField o;
  std::memset(&o, 0, sizeof o);
  std::strcpy(o.InstrumentID, "sr705");
  std::strcpy(o.OrderNo, "66");
  o.Direction = '1';
  o.OffsetFlag = '1';
  o.HedgeFlag = '1';
  o.PriceKind = '2';
  o.LimitPrice = 6100;
  o.VolumeOrdered = 2;
  o.SubmitStatus = '3';
  o.OrderStatus = '3';
  std::strcpy(o.InsertTime, "10:01:02");
  Push(11, PositionRecord("sr705", '2', 3, 6000, 6000));
  End(11);
  Push(21, o);
  ASSERT_EQ(session->Orders().GetCount(), 1);
  EXPECT_EQ(session->Positions().GetData()[0].FrozenVolume, 2);
  // An order push without its record is only logged.
  End(21);
  EXPECT_EQ(session->Orders().GetCount(), 1);
  EXPECT_EQ(host.logs.back(), "0 2|内存不足，部分委托未能保存");
  // Kind 16 with the listed volume replaces the averages.
  Push(16, PositionRecord("sr705", '2', 3, 6010, 6020));
  EXPECT_DOUBLE_EQ(session->Positions().GetData()[0].OpenAvgPrice, 6010);
  EXPECT_DOUBLE_EQ(session->Positions().GetData()[0].HoldAvgPrice, 6020);
}

}  // namespace

}  // namespace dispatch_returns_test

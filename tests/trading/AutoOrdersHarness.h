// The trading road with the main window's automatic orders, headless: the
// end-to-end harness's session and simulated broker, with the stop lists,
// the stop-loss monitor, the task engine, the condition orders and the kept
// orders bound to the session as the main window binds them. Quotes are
// given to the broker and to the market store at once and then handed to
// the quote hook; the task engine's clock is the harness's.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orders/AutoOrders.h"
#include "orders/stops/StopRecords.h"
#include "tests/trading/EndToEndHarness.h"
#include "trading/submit/OrderPrice.h"

namespace e2e {

// The automatic orders with what the main window would show recorded and
// the clock in the test's hands.
class RecordingAutoOrders : public AutoOrders {
 public:
  RecordingAutoOrders(HWND window, TradeSession &session, TradeBookHost *views, const uint32_t *tick,
                      const SYSTEMTIME *now)
      : AutoOrders(window, session, views), tick_(tick), now_(now) {}

  void TradeLog(int code, const char *text) override {
    logs.push_back(std::to_string(code) + " " + (text != nullptr ? text : ""));
    AutoOrders::TradeLog(code, text);
  }
  void TradeLogValues(int code, const char *text1, const char *text2) override {
    logs.push_back(std::to_string(code) + " " + text1 + text2);
    AutoOrders::TradeLogValues(code, text1, text2);
  }
  void TaskLogLine(const std::string &line) override {
    // The time stamp "<...> " is left out.
    const size_t end = line.rfind("> ", 40);
    taskLines.push_back(line.empty() || line[0] != '<' || end == std::string::npos ? line : line.substr(end + 2));
  }
  void NotifyUser(const std::string &text) override { notices.push_back(text); }
  uint32_t TickCount() override { return *tick_; }
  SYSTEMTIME LocalTime() override { return *now_; }

  // Records of a code, their texts.
  std::vector<std::string> LogsOf(int code) const {
    std::vector<std::string> out;
    const std::string prefix = std::to_string(code) + " ";
    for (const std::string &l : logs) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
  }
  bool HasTaskLine(const std::string &part) const {
    for (const std::string &l : taskLines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> logs;
  std::vector<std::string> taskLines;
  std::vector<std::string> notices;

 private:
  const uint32_t *tick_;
  const SYSTEMTIME *now_;
};

class AutoOrdersHarness : public EndToEndHarness {
 protected:
  void SetUp() override {
    EndToEndHarness::SetUp();
    if (HasFatalFailure()) return;
    SetClock(2026, 12, 14, 10, 0, 0);
    BindAuto();
  }

  void TearDown() override {
    if (session_) session_->Logout();
    Settle();
    auto_.reset();
    EndToEndHarness::TearDown();
  }

  // The automatic orders of a new main window, bound to its session.
  void BindAuto() {
    auto_ = std::make_unique<RecordingAutoOrders>(window_.hwnd, *session_, host.get(), &tick_, &now_);
    auto_->SetUserRights(userright::kStopOrders | userright::kConditionOrders);
    auto_->Bind();
    submitter_->SetKeptOrders(&auto_->Kept());
  }

  // A restart of the terminal (the broker keeps running): logout, new
  // objects, login again.
  void RestartTerminal(const std::string &account) {
    session_->Logout();
    Settle();
    auto_.reset();
    NewSession();
    BindAuto();
    Login(account);
  }

  // The harness clock: local time and the tick count move together.
  void SetClock(int year, int month, int day, int hour, int minute, int second) {
    now_ = SYSTEMTIME{static_cast<WORD>(year), static_cast<WORD>(month), 1, static_cast<WORD>(day),
                      static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0};
  }
  // Seconds pass: one trading tick per second, the messages handled after
  // each.
  void Advance(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      tick_ += 1000;
      if (++now_.wSecond == 60) {
        now_.wSecond = 0;
        if (++now_.wMinute == 60) {
          now_.wMinute = 0;
          ++now_.wHour;
        }
      }
      session_->TradeTick();
      Settle();
    }
  }

  const CContractInfo *Contract(const char *code) {
    const CContractInfo *c = FindContractInfo(code);
    EXPECT_NE(c, nullptr) << code;
    return c;
  }

  // A quote in the terminal's market store only: the quote before it moves
  // into the recent trades as the quote client moves it. Then the quote
  // hook, and the messages.
  void TerminalQuote(const char *code, double last, double bid, double ask) {
    const CContractInfo *c = Contract(code);
    ASSERT_NE(c, nullptr);
    StkQuoteRecord *q = c->Instrument.GetQuote();
    ASSERT_NE(q, nullptr);
    TMarketData *store = GetMarketData(c->Instrument.market);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(store->recentTrades, nullptr);
    RecentTradesRecord &r = store->recentTrades[c->Instrument.index];
    const double divisor = PriceDivisor(c->Instrument.GetNameRecord());
    if (q->last != 0) {
      for (int i = 4; i > 0; --i) {
        r.prices[i] = r.prices[i - 1];
        r.bids[i] = r.bids[i - 1];
        r.asks[i] = r.asks[i - 1];
      }
      r.prices[0] = q->last;
      r.bids[0] = q->bid[0].price != 0 ? q->bid[0].price : q->last;
      r.asks[0] = q->ask[0].price != 0 ? q->ask[0].price : q->last;
    }
    auto raw = [divisor](double v) { return static_cast<int32_t>(std::llround(v * divisor)); };
    q->last = raw(last);
    q->bid[0].price = raw(bid);
    q->bid[0].volume = bid > 0 ? 10 : 0;
    q->ask[0].price = raw(ask);
    q->ask[0].volume = ask > 0 ? 10 : 0;
    q->limitUp = raw(Upper(last));
    q->limitDown = raw(Lower(last));
    auto_->CheckStopOrders(c->Instrument, *q);
    Settle();
  }
  // The broker's book only.
  void BrokerQuote(const char *code, double last, double bid, double ask) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %.3f %.3f %.3f %.3f %.3f", code, last, bid, ask, Upper(last), Lower(last));
    ASSERT_EQ(Control("set-price", text), "");
    Settle();
  }
  // Both: the market moves.
  void Quote(const char *code, double last, double bid, double ask) {
    BrokerQuote(code, last, bid, ask);
    TerminalQuote(code, last, bid, ask);
  }
  void Quote(const char *code, double last) { Quote(code, last, last - 1, last + 1); }

  // Files of the investor folder.
  std::filesystem::path InvestorPath(const std::string &investor, const std::string &name) const {
    return tree_.Path("ZenkUser/" + investor + "/" + name);
  }
  // The items of a .sto file (none when it is missing).
  std::vector<StopOrder> StoredStops(const std::string &investor, const std::string &file, int32_t tradeDate) {
    std::vector<StopOrder> items;
    const std::filesystem::path path = InvestorPath(investor, "stoporder/" + file);
    if (!std::filesystem::exists(path)) return items;
    const std::string bytes = ReadHostFile(path);
    ParseStopFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), tradeDate, &items);
    return items;
  }

  // The position record of a code, side and date; null when none.
  InvestorPosition_Lite *Position(const char *code, char side, int date = 0) {
    EArray<InvestorPosition_Lite> &list = session_->Positions();
    for (int i = 0; i < list.GetCount(); ++i) {
      InvestorPosition_Lite &p = list.GetData()[i];
      if (std::strcmp(p.InstrumentID, code) == 0 && p.Direction == side && p.PositionDate == date) return &p;
    }
    return nullptr;
  }
  int PositionIndex(const char *code, char side) {
    EArray<InvestorPosition_Lite> &list = session_->Positions();
    for (int i = 0; i < list.GetCount(); ++i) {
      const InvestorPosition_Lite &p = list.GetData()[i];
      if (std::strcmp(p.InstrumentID, code) == 0 && p.Direction == side) return i;
    }
    return -1;
  }
  // A stop item on a position, saved as the stop-order dialog saves it.
  void SetStop(InvestorPosition_Lite &p, int volume, double stop, double trailing = 0, double target = 0,
               double reference = 0) {
    StopOrderBook &book = auto_->Stops();
    ASSERT_TRUE(book.AddStopOrder(p, volume, stop, trailing, target, reference, 0));
    book.SortStopOrders(p);
    ASSERT_FALSE(book.SaveStopOrders(&p, true));
  }
  // The orders of the list placed by the broker for a code (kept ones left
  // out), in list order.
  std::vector<const CZenkOrderField *> BrokerOrders(const char *code) {
    std::vector<const CZenkOrderField *> out;
    const EArray<CZenkOrderField> &list = session_->Orders();
    for (int i = 0; i < list.GetCount(); ++i) {
      const CZenkOrderField &o = list.GetData()[i];
      if (std::strcmp(o.InstrumentID, code) == 0 && o.OrderStatus != 'p') out.push_back(&o);
    }
    return out;
  }
  int KeptCount() {
    int n = 0;
    const EArray<CZenkOrderField> &list = session_->Orders();
    for (int i = 0; i < list.GetCount(); ++i) n += list.GetData()[i].OrderStatus == 'p';
    return n;
  }

  // --- The scenarios' account: m2705 on Monday 14 December 2026 --------------------------

  // An account holding a long position of m2705, logged in at 10:00 (inside
  // the morning session of every exchange) with the market at 3500.
  void LoginHolding(const std::string &account, int volume) {
    Configure(account, {"Balance=1000000", "Position1=m2705,DCE,2,1," + std::to_string(volume) + ",3450"});
    ASSERT_EQ(Control("clock", kMorning), "");
    BrokerQuote("m2705", 3500, 3499, 3501);
    Login(account);
    ASSERT_NE(Long(), nullptr);
    ASSERT_EQ(Long()->Volume, volume);
    TerminalQuote("m2705", 3500, 3499, 3501);
  }
  // An account without positions, logged in at 10:00 with the market at 3490.
  void LoginFlat(const std::string &account) {
    Configure(account, {"Balance=1000000"});
    ASSERT_EQ(Control("clock", kMorning), "");
    BrokerQuote("m2705", 3490, 3489, 3491);
    Login(account);
    TerminalQuote("m2705", 3490, 3489, 3491);
  }
  InvestorPosition_Lite *Long() {
    const int i = PositionIndex("m2705", '2');
    return i < 0 ? nullptr : &session_->Positions().GetData()[i];
  }
  int StopItems() { return Long() != nullptr ? auto_->Stops().CountStopItems(*Long()) : 0; }
  std::vector<double> StopPrices() {
    std::vector<double> prices;
    if (Long() == nullptr || Long()->Stops == nullptr) return prices;
    for (const StopItem *i = Long()->Stops->first; i != nullptr; i = i->next) prices.push_back(i->order.StopPrice);
    return prices;
  }
  std::vector<double> StoredStopPrices(const std::string &account) {
    std::vector<double> prices;
    for (const StopOrder &o : StoredStops(account, kStopFile, kTradeDate)) prices.push_back(o.StopPrice);
    return prices;
  }
  // A buy-open condition order of 1 lot at the ask when the last price is
  // at or above the trigger on `ticks` consecutive trades.
  static ConditionOrder BuyAtLeast(const char *code, double trigger, uint8_t ticks, uint8_t flags = 0) {
    ConditionOrder o;
    std::memset(static_cast<void *>(&o), 0, sizeof o);
    std::snprintf(o.InstrumentID, sizeof o.InstrumentID, "%s", code);
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.HedgeFlag = '1';
    o.PriceWord = conditionprice::kLast;
    o.TickCount = ticks;
    o.TriggerKind = conditiontrigger::kPriceAtLeast;
    o.TriggerPrice = trigger;
    o.PriceKind = scriptprice::kCounterpartyPlus;
    o.Volume = 1;
    o.TimeOut = 5;
    o.ReInput = 1;
    o.Flags = flags;
    o.TimeStamp = SYSTEMTIME{2026, 12, 1, 14, 9, 30, 0, 0};
    const CContractInfo *contract = FindContractInfo(code);
    o.Instrument = contract != nullptr ? contract->Instrument : STKPTR();
    return o;
  }
  // A manual buy task of 1 lot at the ask.
  static OrderScript BuyTask() {
    return MakeOrderScript("m2705", "测试买入", '0', '0', '1', 1, scriptprice::kCounterparty, scriptsource::kManual);
  }

  static constexpr const char *kMorning = "20261214 100000";
  static constexpr int32_t kTradeDate = 20261214;
  static constexpr const char *kStopFile = "m270521.sto";
  // Price limits around a last price (whole units).
  static double Upper(double last) { return std::floor(last * 1.08); }
  static double Lower(double last) { return std::ceil(last * 0.92); }

  uint32_t tick_ = 1000000;
  SYSTEMTIME now_{};
  std::unique_ptr<RecordingAutoOrders> auto_;
};

}  // namespace e2e

/*
 * Sends the user's list refreshes and the account queries of the queries page to the trading
 * adapter, and reports either a sent call or its failure. A user trade or position refresh first
 * runs the whole user orders refresh, which checks the shared throttle and the chained-refresh
 * flag and then empties all three lists. A failed call during a login step sends the session back
 * to login; in other states a box or a status text shows it, depending on which page state is
 * current. Query picks the adapter call by the tab's item, and TabChanged and StatementKindChanged
 * build a set-up that the host applies.
 */
#include "orders/queries/TradeQueries.h"

#include "orders/TradeLog.h"
#include "orders/stops/StopOrderBook.h"
#include "platform/user/MessageBox.h"
#include "trading/dispatch/TradePanelView.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/link/TraderDllApi.h"

namespace {

// Panel states of the login steps and of the three list pages.
constexpr int kLastLoginState = 10;
// Panel states in which a list page is current: a failed refresh in its own page state shows no
// message box, though trades still get the status text.
constexpr int kOrdersPage = 13;
constexpr int kTradesPage = 14;
constexpr int kPositionsPage = 15;

// An entry point that is not bound answers as a failed call.
constexpr int kNotBound = -1;

// Calls an adapter entry point only if it is bound; an unbound one returns kNotBound, so each
// caller's result != 0 branch treats it as a failed call.
template <typename Fn, typename... Args>
int Call(Fn fn, Args... args) {
  return fn != nullptr ? fn(args...) : kNotBound;
}

}  // namespace

TradeQueries::TradeQueries(HWND mainWindow, TradeSession *session, TradePanelView *panel, StopOrderBook *stops,
                           QueryPageHost *host)
    : mainWindow_(mainWindow), session_(session), panel_(panel), stops_(stops), host_(host) {
  // The captions are loaded at once, so FindItem can map captions from the first tab change on.
  LoadQueryItems();
}

// Example: a login state of 10 gives 1, and the page states 13 to 15 give 0; the flag goes to the
// order, trade and by-product position calls.
int TradeQueries::StateFlag() const { return session_->LoginState() <= kLastLoginState ? 1 : 0; }

// Empties the positions in the view, in the stop book and in the session together, so that the
// next position stream starts from nothing.
void TradeQueries::ClearPositions() {
  host_->PositionsViewCleared();
  // The stop lists are rebuilt from their files at the end of the stream.
  if (stops_ != nullptr) stops_->ReleaseAllStopOrders();
  session_->Positions().Clear();
}

void TradeQueries::RefusalBox(const std::string &text) {
  // The warning box is owned by the main window; after it, focus goes back to the order panel
  // through the host.
  MessageBoxA(mainWindow_, text.c_str(), "提示", MB_ICONWARNING);
  host_->ActivateOrderPanel();
}

// --- Refreshes ---------------------------------------------------------------------

QueryOutcome TradeQueries::RefreshOrders(bool user) {
  // Runs on every orders refresh, including chain and login steps, not only on user clicks.
  host_->CloseStopOrderDialog();
  if (user) {
    // A throttled click stores no tick, so the interval is still counted from the last accepted
    // query.
    if (!throttle_.TryStart()) {
      RefusalBox(TradeLogFormat("为减轻对交易服务器的压力，两次查询之间应间隔 %u 秒。\r\n\r\n"
                                "刷新当日委托、当日成交和持仓，查询资金、结算单、持仓明细、历史成交、交易统计和出入金等均受此时间间隔限制。\r\n"
                                "当日委托、当日成交和持仓均为自动刷新，通常您无需手工刷新，更不必频繁刷新。  ",
                                throttle_.IntervalSeconds()));
      return QueryOutcome::kThrottled;
    }
    // The pending flag is checked only after the throttle, so a click within the interval reports
    // the throttle and not the unfinished chain.
    if (session_->ChainedRefresh()) {
      // The time of this click stays the last query's.
      RefusalBox("前次查询尚未完成，请稍后重试。\r\n\r\n"
                 "建议：当日委托、当日成交和持仓均为自动刷新，通常您无需手工刷新，更不必频繁刷新。  ");
      return QueryOutcome::kPending;
    }
    // From here the dispatcher clears the flag when the chain ends; each failure branch below
    // clears it itself, because no answer will come.
    session_->SetChainedRefresh(true);
    // The chain ends with the positions in the page's mode.
    session_->NotePositionQuery(!host_->PositionsByProduct());
    // A user refresh empties trades and positions now, and the chain refills them after the orders
    // stream.
    session_->Trades().Clear();
    host_->TradesViewCleared();
    ClearPositions();
  }
  // Orders are emptied before the call for user and chain refreshes alike, so a failed call leaves
  // the list empty.
  session_->Orders().Clear();
  host_->OrdersViewCleared();
  // The state is read before the call, so the branches below act on the state in which the refresh
  // was asked.
  const int state = session_->LoginState();
  const int result = Call(TraderDllApi.QueryOrder, StateFlag());
  if (result != 0) {
    const std::string text = TradeLogFormat("查询当日委托失败 (%i) ", result);
    session_->SetChainedRefresh(false);
    // During the login's orders step a failure ends the login with the text; in the orders page
    // state nothing more is shown; in any other state an error box appears.
    if (state == loginstate::kQueryingOrders) {
      session_->BackToLogin(text);
    } else if (state != kOrdersPage) {
      MessageBoxA(mainWindow_, text.c_str(), "提示", MB_ICONERROR);
      host_->ActivateOrderPanel();
    }
    return QueryOutcome::kFailed;
  }
  // A progress text is shown only during the login step; a successful user or chain refresh shows
  // nothing here.
  if (state == loginstate::kQueryingOrders) panel_->ShowLoginStatus("正在查询当日委托...", kTextBlue, 9);
  return QueryOutcome::kSent;
}

QueryOutcome TradeQueries::RefreshTrades(bool user) {
  if (user) {
    // Example: a click within the interval returns kThrottled from the orders refresh, and the
    // trades call is never made; only kSent goes on.
    const QueryOutcome orders = RefreshOrders(true);
    if (orders != QueryOutcome::kSent) return orders;
  }
  // Today's trades from now on: a history answer still due is no longer
  // told apart from them.
  session_->SetHistoryTradeQuery(false);
  // Chain and login steps do not pass through the user orders refresh, so the trades are emptied
  // here in every case.
  session_->Trades().Clear();
  host_->TradesViewCleared();
  const int state = session_->LoginState();
  // Today's trades are asked with empty start and end texts, where the history query passes the
  // form's dates.
  const int result = Call(TraderDllApi.QueryTrade, "", "", StateFlag());
  if (result != 0) {
    const std::string text = TradeLogFormat("查询当日成交失败 (%i) ", result);
    session_->SetChainedRefresh(false);
    if (state == loginstate::kQueryingTrades) {
      session_->BackToLogin(text);
    } else {
      host_->ShowTradeStatus(text, kTextRed);
      // Outside the login step a failure always goes to the trade status label, and also to an
      // error box unless the trades page state is current.
      if (state != kTradesPage) MessageBoxA(mainWindow_, text.c_str(), "错误", MB_ICONERROR);
    }
    return QueryOutcome::kFailed;
  }
  if (state == loginstate::kQueryingTrades) {
    panel_->ShowLoginStatus("正在查询当日成交...", kTextBlue, 9);
  } else {
    host_->ShowTradeStatus("正在查询当日成交...", kTextBlue);
  }
  return QueryOutcome::kSent;
}

QueryOutcome TradeQueries::RefreshPositions(bool user) {
  if (user) {
    const QueryOutcome orders = RefreshOrders(true);
    if (orders != QueryOutcome::kSent) return orders;
  }
  ClearPositions();
  const int state = session_->LoginState();
  // The page's mode picks the call: by product calls QueryInvestorPosition with the state flag, by
  // open trade calls QueryInvestorPositionDetail without arguments.
  const bool byProduct = host_->PositionsByProduct();
  session_->NotePositionQuery(!byProduct);
  const int result = byProduct ? Call(TraderDllApi.QueryInvestorPosition, StateFlag())
                               : Call(TraderDllApi.QueryInvestorPositionDetail);
  if (result != 0) {
    const std::string text = TradeLogFormat("查询持仓失败 (%i) ", result);
    session_->SetChainedRefresh(false);
    if (state == loginstate::kQueryingPositions) {
      session_->BackToLogin(text);
    } else if (state != kPositionsPage) {
      MessageBoxA(mainWindow_, text.c_str(), "提示", MB_ICONERROR);
    }
    return QueryOutcome::kFailed;
  }
  // The stream is begun only after the call was accepted.
  session_->Book().Positions().BeginStream();
  if (state == loginstate::kQueryingPositions) panel_->ShowLoginStatus("正在查询持仓...", kTextBlue, 9);
  return QueryOutcome::kSent;
}

// --- Queries page --------------------------------------------------------------------

void TradeQueries::QueryStatus(const std::string &text, bool failed) {
  panel_->ShowQueryStatus(text, failed ? kTextRed : kTextBlue);
}

bool TradeQueries::DatesInOrder(const QueryForm &form) {
  // Dates compare as decimal numbers, so an empty or non-numeric date counts as 0: an empty end
  // date fails against any start above 0, and two empty dates pass.
  if (DateNumber(form.endDate) >= DateNumber(form.startDate)) return true;
  QueryStatus("查询失败，起始日期应小于等于结束日期。", true);
  return false;
}

QueryOutcome TradeQueries::Query(QueryForm &form) {
  // Every page query passes the throttle and stores its tick first, even one for a tab that has no
  // query.
  if (!throttle_.TryStart()) {
    QueryStatus(TradeLogFormat("为减轻对服务器的压力，两次查询之间应间隔 %u 秒。", throttle_.IntervalSeconds()), true);
    return QueryOutcome::kThrottled;
  }
  // The memo is cleared before the item is looked up, so even a tab with no query loses its
  // earlier answer.
  host_->ClearQueryMemo();
  const int item = FindItem(form.caption);
  // Sends the query of the item and shows its progress or failure.
  auto sent = [this](int result, const char *failed, const char *progress) {
    if (result != 0) {
      QueryStatus(TradeLogFormat(failed, result), true);
      return QueryOutcome::kFailed;
    }
    QueryStatus(progress, false);
    return QueryOutcome::kSent;
  };
  switch (item) {
    case queryitem::kFunds:
      // Funds are asked for the start date alone; the end date is not passed.
      return sent(Call(TraderDllApi.QueryTradingAccount, form.startDate.c_str(), 0), "查询资金状况失败 (%i) ",
                  "正在查询资金状况...");
    case queryitem::kSettlement:
      // The statement is asked for the end date and passes 1 for daily or 2 for monthly.
      return sent(Call(TraderDllApi.QuerySettlementInfo, form.endDate.c_str(), form.daily ? 1 : 2, 0),
                  "查询结算单失败 (%i) ", "正在查询结算单...");
    case queryitem::kPositionDetails: {
      // The details replace the position list as its by-open-trade
      // refresh does, never adding to the live list.
      host_->PositionsShownByOpenTrade();
      ClearPositions();
      // True marks the coming stream as by open trade, the same value RefreshPositions notes when
      // its page is not by product.
      session_->NotePositionQuery(true);
      const int result = Call(TraderDllApi.QueryInvestorPositionDetail);
      if (result == 0) session_->Book().Positions().BeginStream();
      return sent(result, "查询持仓明细失败 (%i) ", "正在查询持仓明细...");
    }
    case queryitem::kHistoryTrades: {
      // History trades and trade statistics are refused while any market is open, before the dates
      // are even checked.
      if (host_->IsAnyTradeMarketOpen()) {
        QueryStatus("交易时段内不允许查询历史成交。", true);
        return QueryOutcome::kRefused;
      }
      if (!DatesInOrder(form)) return QueryOutcome::kRefused;
      // Nothing after the trading day: the dates are clamped to it (only
      // when the adapter tells a trading day).
      const std::string tradeDate = TradeDateText();
      const int day = DateNumber(tradeDate);
      // day is 0 when no trading day is known, and the form's dates are then sent unclamped.
      if (day > 0) {
        bool changed = false;
        if (day < DateNumber(form.endDate)) {
          form.endDate = tradeDate;
          changed = true;
        }
        if (day < DateNumber(form.startDate)) {
          form.startDate = tradeDate;
          changed = true;
        }
        if (changed) host_->SetQueryDates(form.startDate, form.endDate);
      }
      // The dates were checked before clamping; lowering both to at most the same day keeps start
      // <= end.
      const int result = Call(TraderDllApi.QueryTrade, form.startDate.c_str(), form.endDate.c_str(), 0);
      // The answer is a text for the memo; trade records that come back
      // for it must not join today's trades.
      if (result == 0) session_->SetHistoryTradeQuery(true);
      return sent(result, "查询历史成交失败 (%i) ", "正在查询历史成交...");
    }
    case queryitem::kTradeStatistics:
      if (host_->IsAnyTradeMarketOpen()) {
        QueryStatus("交易时段内不允许查询交易统计。", true);
        return QueryOutcome::kRefused;
      }
      if (!DatesInOrder(form)) return QueryOutcome::kRefused;
      return sent(Call(TraderDllApi.QueryTradeStatistics, form.startDate.c_str(), form.endDate.c_str()),
                  "查询交易统计失败 (%i) ", "正在查询交易统计...");
    case queryitem::kMoneyHistory:
      if (!DatesInOrder(form)) return QueryOutcome::kRefused;
      return sent(Call(TraderDllApi.QueryMoneyHistory, form.startDate.c_str(), form.endDate.c_str()),
                  "查询出入金失败 (%i) ", "正在查询出入金...");
    default:
      // Item 7 and unknown captions arrive here: the tick has been stored, but nothing is sent.
      return QueryOutcome::kNoItem;
  }
}

QueryTabSetup TradeQueries::TabChanged(const std::string &caption) {
  host_->ClearQueryMemo();
  const int item = FindItem(caption);
  // The QueryDate setting is read again on every tab change.
  const bool editable = ReadConsignInt(SharedConsignPath(), "UI", "QueryDate", 1) != 0;
  const std::string tradeDate =
      item == queryitem::kNone || item == queryitem::kOtherPage ? std::string() : TradeDateText();
  // cfmmcOffered is whether QueryCFMMC is bound at the moment of this tab change.
  const QueryTabSetup setup = MakeQueryTabSetup(item, tradeDate, editable, TraderDllApi.QueryCFMMC != nullptr);
  host_->ApplyQueryTab(setup);
  // The hint is shown in blue only when the set-up carries one.
  if (setup.hint) QueryStatus(*setup.hint, false);
  return setup;
}

StatementKindSetup TradeQueries::StatementKindChanged(bool monthly) {
  // Unlike TabChanged, this leaves the memo as it is and always shows the hint.
  const StatementKindSetup setup = MakeStatementKindSetup(monthly);
  host_->ApplyStatementKind(setup);
  QueryStatus(setup.hint, false);
  return setup;
}

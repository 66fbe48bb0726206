// The main window's data events (2026): quotes fanned out to the panes and
// every other consumer on the screen, the server time, market states, views
// to open and the server's order to restart.
#include <cstring>

#include "controls/Xpedit.h"
#include "core/latency/TimeRecorder.h"
#include "frame/main/Mainform.h"
#include "market/series/DataAgent.h"
#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/QuoteNotice.h"
#include "net/realtime/RealtimeRecords.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "orders/AutoOrders.h"
#include "platform/user/MessageBox.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/base/Cview.h"
#include "views/base/OpenViewRequest.h"
#include "views/base/ViewEventCode.h"
#include "views/base/ViewFanOut.h"
#include "views/page/Mvmain.h"
#include "views/page/ViewHistory.h"
#include "views/records/ViewKinds.h"

int32_t LastServerClock = 0;
uint32_t LastServerBeijingDate = 0;

namespace mainform_fanout {

// Event classes and kinds of 2026.
constexpr uint16_t kClassView = 0;
constexpr uint16_t kClassQuote = 1;
constexpr uint16_t kClassServer = 2;
constexpr uint16_t kKindOpenView = 0;
constexpr uint16_t kKindServerTime = 2;
constexpr uint16_t kKindMarketState = 3;
constexpr uint16_t kKindQuote = 5;
constexpr uint16_t kKindStaticPart = 6;
constexpr uint16_t kKindRestart = 12230;

// The price words of the order panel's price box that follow the quote.
constexpr const char *kPriceWords[] = {"跌停价", "涨停价", "对手价", "挂单价", "最新价"};

bool IsPriceWord(const char *text) {
  if (text == nullptr) return false;
  for (const char *word : kPriceWords) {
    if (std::strcmp(text, word) == 0) return true;
  }
  return false;
}

bool SameInstrument(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

// The status-bar instruments when they are loaded; looking does not make
// them (the fan-out allocates nothing).
const SBStockDataCenter *LoadedStatusBarCenter() {
  const auto &centers = DataCenter::GetInstance()->DataCenters();
  const auto found = centers.find(kSBStockDataCenter);
  return found != centers.end() ? static_cast<const SBStockDataCenter *>(found->second.get()) : nullptr;
}

void Stamp(int32_t stage) { TimeRecorder::StampQuote(false, stage); }

// The Beijing date (yyyymmdd) of the server time t (minutes of the day,
// UTC) on the current UTC date.
uint32_t BeijingDate(int32_t t) {
  PackedMinuteStamp day = PackedMinuteStamp::Make(CurrentStamp.Year(), CurrentStamp.Month(), CurrentStamp.Day());
  if (t + 8 * 60 >= 24 * 60) day.NextDay();
  return day.Year() * 10000 + day.Month() * 100 + day.Day();
}

}  // namespace mainform_fanout

void TMFrame::OnDataMessage(TMessage &Message) {
  Message.Result = 0;
  const auto eventClass = static_cast<uint16_t>(HIWORD(Message.WParam));
  const auto kind = static_cast<uint16_t>(LOWORD(Message.WParam));
  switch (eventClass) {
    case mainform_fanout::kClassQuote:
      if (kind == mainform_fanout::kKindQuote || kind == mainform_fanout::kKindStaticPart) {
        FanOutQuote(reinterpret_cast<const ZKMSGPKG *>(Message.LParam), kind == mainform_fanout::kKindQuote);
      }
      return;
    case mainform_fanout::kClassView:
      if (kind == mainform_fanout::kKindServerTime) OnServerTime(static_cast<int32_t>(Message.LParam));
      if (kind == mainform_fanout::kKindMarketState) OnMarketState(static_cast<uint32_t>(Message.LParam));
      if (kind == mainform_fanout::kKindOpenView) {
        // The request is this handler's to free.
        const OpenViewRequest request(Message.LParam);
        OpenViewEvent(request.Attr());
      }
      return;
    case mainform_fanout::kClassServer:
      if (kind == mainform_fanout::kKindRestart) OnRestartOrder();
      return;
    default:
      return;
  }
}

// One instrument's update to every consumer, in a fixed order. Nothing here
// allocates: the slot and the records are read in place.
void TMFrame::FanOutQuote(const ZKMSGPKG *slot, bool withStopOrders) {
  if (slot == nullptr) return;
  mainform_fanout::Stamp(kStageNoticeStart);
  const STKPTR instrument = slot->instrument;
  const int32_t mask = slot->mask;
  NotifyViews(kEventQuote, instrument, 0, mask);
  mainform_fanout::Stamp(kStageQuoteViews);
  const StkQuoteRecord *quote = instrument.GetQuote();
  if (quote == nullptr) return;
  if (withStopOrders) CheckStopOrders(instrument, *quote);
  mainform_fanout::Stamp(kStageStopOrders);
  RefreshOrderPrice(instrument, *quote);
  mainform_fanout::Stamp(kStageOrderPanel);
  if (O1 != nullptr && O1->Checked) CheckAlarms(instrument, *quote);
  mainform_fanout::Stamp(kStageAlarms);
  UpdateAgentsOnQuote(instrument.ToInt(), slot, mask);
  mainform_fanout::Stamp(kStageCharts);
  if (IsStatusBarInstrument(instrument)) Panel2->Invalidate();
  if (DrawGrid1->Visible) RepaintStripInstrument(instrument);
  mainform_fanout::Stamp(kStageStatusBar);
}

void TMFrame::CheckStopOrders(STKPTR instrument, const StkQuoteRecord &quote) {
  if (autoOrders_ != nullptr) autoOrders_->CheckStopOrders(instrument, quote);
}

// The order panel's price follows the quote of its instrument unless the
// user typed a price (layout 0 with a number in the box).
void TMFrame::RefreshOrderPrice(STKPTR instrument, const StkQuoteRecord &quote) {
  // No trading panel before FormCreate made it: no order price to follow.
  if (tradePanel_ == nullptr || !mainform_fanout::SameInstrument(OrderInstrument, instrument)) return;
  const int layout = OrderEntryLayout;
  const AnsiString box = tradePanel_->XPEdit1002 != nullptr ? tradePanel_->XPEdit1002->Text : AnsiString();
  const bool follows = (layout >= 1 && layout <= 3) || (layout == 0 && mainform_fanout::IsPriceWord(box.c_str()));
  if (follows) tradePanel_->ShowOrderPrice(instrument, &quote);
}

bool TMFrame::IsStatusBarInstrument(STKPTR instrument) const {
  const SBStockDataCenter *center = mainform_fanout::LoadedStatusBarCenter();
  if (center == nullptr) return false;
  for (int entry = 0; entry < center->GetCount(); ++entry) {
    const StkNameRecord *record = center->GetNameRecord(entry);
    if (record != nullptr && record->market == instrument.market && record->index == instrument.index) {
      return true;
    }
  }
  return false;
}

void TMFrame::NotifyViews(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  if (code == kEventBlockChanged && DrawGrid1->Visible && param == QuoteStripBlock) {
    SizeQuoteStrip(1);
    BuildSubscription(true);
    DrawGrid1->Invalidate();
  }
  if (CurrentPage == nullptr) return;
  NotifyReadyViews(*CurrentPage, code, instrument, param, data);
}

// The clock of the status bar, and the alarms armed again on each new
// Beijing day (a disconnection over midnight or a start on a later day
// included).
void TMFrame::OnServerTime(int32_t minutes) {
  ClockMinutes = minutes;
  Panel6->Invalidate();
  const uint32_t date = mainform_fanout::BeijingDate(minutes);
  const bool newDay = LastServerBeijingDate != 0 && date != LastServerBeijingDate;
  LastServerClock = minutes;
  LastServerBeijingDate = date;
  if (!newDay) return;
  RearmAlarms();
  BuildSubscription(true);
}

void TMFrame::OnMarketState(uint32_t param) {
  const uint32_t market = param >> 8 & 0xFF;
  const uint32_t state = param & 0xFF;
  TMarketData *store = GetMarketData(market < GetMarketCount() ? market : 0);
  if (store == nullptr) return;
  if (state != kMarketTrading && !store->TradeDayChanged) return;
  store->TradeDayChanged = false;
  Panel2->Invalidate();
  RefreshMarketViews(static_cast<int>(store->marketIndex));
  // The reset emptied the market's quotes and pushes carry no static part:
  // the whole set goes out again so that every instrument gets a full quote.
  BuildSubscription(false);
  const uint8_t type = store->info.type;
  if (type == 0 || type == 1 || type == 5) store->CodeTableDue = true;
}

void TMFrame::OpenViewEvent(VIEW_ATTR_15 *attr) {
  if (CurrentPage == nullptr || attr == nullptr) return;
  if (CurrentPage->LinkInstrument(*attr, CurrentPage->ZoomedPane != nullptr) != 0) return;
  TMultiViewChild *active = CurrentPage->ActivePane;
  if (active == nullptr || active->Node == nullptr) return;
  TMultiViewChild *made = CurrentPage->CreatePaneView(active->Node, *attr, true, 1, true);
  if (made == nullptr || attr->Kind != kViewTrend) return;
  const bool tickMode = (made->Attr.ModeFlags & viewhistory::kTickMode) != 0;
  auto *chart = dynamic_cast<TChildView *>(made);
  if (chart != nullptr && T1 != nullptr && tickMode != T1->Checked) chart->N16Click(nullptr);
}

void TMFrame::OnRestartOrder() {
  MessageBoxA(Handle, "因系统重要数据升级，客户端必须立刻重启，点击确定完成重启。", "提示", MB_ICONINFORMATION);
  RestartRequested = true;
  QuitRequested = true;
  Close();
}

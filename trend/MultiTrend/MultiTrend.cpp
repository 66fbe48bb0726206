// CMultiTrend: the days, and the minutes of today and of the overlays.
#include "trend/MultiTrend/MultiTrend.h"

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "views/records/ViewAttr15.h"

namespace {

// Capacity reserved up front for the days and their rectangles.
constexpr size_t kDayRoom = 16;

// No trade today: the agent's minutes are not shown.
bool HasTradedToday(STKPTR instrument) {
  const StkQuoteRecord *quote = instrument.GetQuote();
  // A last price of 0 counts as no trade today.
  return quote != nullptr && quote->last != 0;
}

}  // namespace

CMultiTrend::CMultiTrend() {
  days_.reserve(kDayRoom);
  dayRects_.reserve(kDayRoom);
}

CMultiTrend::~CMultiTrend() = default;

void CMultiTrend::BindView(TrendDayOwner *view) {
  ownerView_ = view;
  // Days created later get the view in LastDayOrNew and AddHistoryDay.
  for (auto &day : days_) day->SetOwner(view);
}

CTickData *CMultiTrend::Day(int32_t i) const {
  return i >= 0 && i < DayCount() ? days_[static_cast<size_t>(i)].get() : nullptr;
}

// Today is the back day; an empty set first gets a new non-history day bound to the view.
CTickData &CMultiTrend::LastDayOrNew() {
  if (days_.empty()) {
    auto day = std::make_unique<CTickData>();
    day->SetOwner(ownerView_);
    day->SetHistory(false);
    days_.push_back(std::move(day));
  }
  return *days_.back();
}

void CMultiTrend::SetTodayData(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr) {
  // While the back day is a history day, nothing is loaded, and each day only takes the view's
  // instrument.
  if (ShowsHistory()) {
    for (auto day = days_.rbegin(); day != days_.rend(); ++day) (*day)->SetInstrument(attr.Instrument);
    return;
  }
  CTickData &today = LastDayOrNew();
  // With no trade today the minutes are loaded with count 0.
  if (!HasTradedToday(attr.Instrument)) count = 0;
  today.LoadToday(records, count, attr);
  const TMarketData *store = GetMarketData(attr.Instrument.market);
  // The day's date is the trade date of the market's current time.
  if (store != nullptr) today.SetDate(store->ToTradeDate(store->marketTime));
}

int32_t CMultiTrend::SetOverlayData(const TrendMinuteRecord *records, int32_t count, STKPTR instrument, int32_t slot) {
  // A slot out of range loads nothing and returns 0.
  if (slot < 0 || slot >= kOverlaySlots) return 0;
  if (ShowsHistory()) {
    for (auto &day : days_) {
      day->SetOverlayState(true, slot + 1);
      day->SetOverlayInstrument(slot, instrument);
    }
    return 0;
  }
  CTickData &today = LastDayOrNew();
  if (!HasTradedToday(instrument)) count = 0;
  return today.LoadOverlay(records, count, instrument, slot) ? 1 : 0;
}

void CMultiTrend::ClearOverlays() {
  for (auto &day : days_) {
    day->SetOverlayState(false, 0);
    for (int32_t slot = 0; slot < kOverlaySlots; ++slot) day->SetOverlayInstrument(slot, STKPTR());
    // The days' main instrument is cleared as well as the overlays.
    day->SetInstrument(STKPTR());
  }
}

int32_t CMultiTrend::AddHistoryDay(const TrendMinuteRecord *records, int32_t count, const VIEW_ATTR_15 &attr) {
  auto day = std::make_unique<CTickData>();
  day->SetOwner(ownerView_);
  day->LoadRecords(records, count, attr);
  day->SetHistory(true);
  // History days go in front, so the back day, which ShowsHistory checks, stays the same.
  days_.insert(days_.begin(), std::move(day));
  return 1;
}

void CMultiTrend::ForgetLayouts() {
  for (auto &day : days_) day->ForgetLayout();
}

void CMultiTrend::DeleteAllDays() { days_.clear(); }

void CMultiTrend::RemoveFirstDay() {
  if (!days_.empty()) days_.erase(days_.begin());
}

void CMultiTrend::KeepLastDayOnly() {
  // Erases every day except the back one.
  if (days_.size() > 1) days_.erase(days_.begin(), days_.end() - 1);
}

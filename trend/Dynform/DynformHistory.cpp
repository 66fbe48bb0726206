// TRendForm: history recall (the last 1 to 10 trading days, or one chosen
// date) and the reading of history days' minutes with their gaps filled.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/DateTimePickers.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Datepicker/Datepicker.h"
#include "trend/Dynform/TradingDays.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/helpers/ViewFlags.h"

namespace dynform_history {

// Menu item tags that HistoryRecall dispatches on: kPickDateTag opens the date picker, and tags 0
// through kLastRecentTag ask for tag + 1 recent days, so tag 9 gives ten days.
constexpr int kPickDateTag = 10;
constexpr int kLastRecentTag = 9;
// Room for one day of the history store (its longest day plus one point).
constexpr int32_t kHistoryRoom = kMaxTotalMinutes + 1;

// The dialog 选择日期, made per use with the view as its owner.
bool RunDatePickerDialog(TRendForm &view, DateTimeRecord &date) {
  // The dialog lives on the stack for this one call. Any result other than mrOk, such as a cancel,
  // leaves date untouched and returns false.
  TDatePickerDlg dialog(&view);
  if (dialog.ShowModal() != mrOk) return false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Only the year, month and day reach date; the time parts decoded from the calendar are dropped.
  DecodeDateTime(dialog.MonthCalendar1->Date, year, month, day, hour, minute, second);
  date.SetDate(year, month, day);
  return true;
}

TrendDatePicker &Picker() {
  // The default picker is a function-local static, so it is made on first use. SetTrendDatePicker
  // replaces it through this same reference, and every later call sees the replacement.
  static TrendDatePicker picker = RunDatePickerDialog;
  return picker;
}

void ShowNoHistoryMemory(HWND owner) {
  MessageBoxA(owner, "内存不足，无法显示更多历史回忆。  ", "提示", MB_ICONERROR | MB_TOPMOST);
}

// The packed date (hour and minute 0) the history store keys a trading
// day by: the start of that trading day in the market.
PackedMinuteStamp StoreDate(uint8_t market, const DateTimeRecord &tradeDate) {
  // The trading date is first mapped to the moment its trading day starts in the market. The key
  // is then built from that moment's year, month and day, and Make leaves the hour and minute at
  // zero.
  const DateTimeRecord start = MarketFromTradeDate(market, tradeDate);
  const PackedMinuteStamp stamp = start.ToMinuteStamp();
  return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day());
}

TrendMinuteRecord FromHistoryPoint(const HistoryTrendPoint &point) {
  // The record is value-initialised, so any field not copied below stays zero.
  TrendMinuteRecord record{};
  record.price = point.price;
  record.avgPrice = point.avgPrice;
  record.openInt = point.openInt;
  record.volume = point.volume;
  record.amount = point.amount;
  record.counter1 = point.counter1;
  record.counter2 = point.counter2;
  record.counter3 = point.counter3;
  return record;
}

// One instrument's history of a trading day as per-minute records in
// target (room kDayMinutes): the count the store gave, -1 when it has none
// or memory ran out.
int32_t ReadHistoryMinutes(HWND owner, STKPTR instrument, const DateTimeRecord &tradeDate, uint32_t request,
                           bool futuresLike, TrendMinuteRecord *target, int32_t &reference) {
  // reference is zeroed before any early return, so callers see 0 whenever nothing was read.
  reference = 0;
  // nothrow new gives null on failure instead of throwing, and the user sees the memory message.
  // unique_ptr frees the buffer on every return path.
  std::unique_ptr<HistoryTrendPoint[]> points(new (std::nothrow) HistoryTrendPoint[kHistoryRoom]);
  if (points == nullptr) {
    ShowNoHistoryMemory(owner);
    return -1;
  }
  int32_t count = 0;
  TrendHeader header{};
  const PackedMinuteStamp date = StoreDate(instrument.market, tradeDate);
  // A failed store read returns -1 without a message; only allocation failures are reported to the
  // user.
  if (!ReadHistoryTrend(instrument, date, points.get(), count, reference, request, &header)) return -1;
  std::unique_ptr<TrendMinuteRecord[]> minutes(new (std::nothrow) TrendMinuteRecord[kDayMinutes]);
  if (minutes == nullptr) {
    ShowNoHistoryMemory(owner);
    return -1;
  }
  // The store's count may be negative or larger than the day buffer. With count -1 nothing is
  // converted; with a count above kDayMinutes only kDayMinutes records are converted, while the
  // full count is still returned.
  const int32_t shown = std::clamp(count, 0, kDayMinutes);
  for (int32_t i = 0; i < shown; ++i) minutes[i] = FromHistoryPoint(points[i]);
  // Gaps are filled in the temporary buffer before conversion, so ToIntervalValues never sees a
  // zero price or a volume or amount that falls below the minute before.
  FillHistoryGaps(futuresLike, minutes.get(), shown, header);
  // target is written only when at least one minute was read; with shown 0 it keeps whatever it
  // held.
  if (shown > 0 && target != nullptr) TDrawView::ToIntervalValues(minutes.get(), shown, target);
  return count;
}

}  // namespace dynform_history

// The picker is moved into the static that every later PickHistoryDate reads. An empty picker
// makes PickHistoryDate return without doing anything.
void SetTrendDatePicker(TrendDatePicker picker) { dynform_history::Picker() = std::move(picker); }

// ------------------------------------------------------------------ gaps

bool IsSettlementKindType(int32_t kindType) { return kindType >= 100 && kindType <= 199 && kindType != 130; }

namespace {

// Every value field is copied from the previous minute, so a minute with no price repeats the last
// one as a flat step.
void TakePrevious(TrendMinuteRecord &record, const TrendMinuteRecord &previous) {
  record.price = previous.price;
  record.volume = previous.volume;
  record.openInt = previous.openInt;
  record.amount = previous.amount;
  record.counter2 = previous.counter2;
  record.counter3 = previous.counter3;
  record.counter1 = previous.counter1;
  record.avgPrice = previous.avgPrice;
}

// A first minute with no price starts from the day's header. The price is the previous close, or
// the previous settlement for futures-like instruments when that is nonzero. Volume, amount,
// counters and average start at zero, and open interest starts at the previous day's.
void StartFromHeader(TrendMinuteRecord &record, bool futuresLike, const TrendHeader &header) {
  record.price = header.prevClose;
  if (futuresLike && header.prevSettle != 0) record.price = header.prevSettle;
  record.volume = 0;
  record.amount = 0;
  record.openInt = static_cast<int32_t>(header.prevOpenInt);
  record.counter1 = 0;
  record.counter2 = 0;
  record.counter3 = 0;
  record.avgPrice = 0;
}

}  // namespace

// The minutes are walked in order, so each record is mended from the already mended one before it.
// Null records or a count of 0 or below return count without any change.
int32_t FillHistoryGaps(bool futuresLike, TrendMinuteRecord *records, int32_t count, const TrendHeader &header) {
  if (records == nullptr || count <= 0) return count;
  for (int32_t i = 0; i < count; ++i) {
    TrendMinuteRecord &record = records[i];
    const TrendMinuteRecord *previous = i > 0 ? &records[i - 1] : nullptr;
    // Only a zero price marks a missing minute; a record with a price keeps its own fields, apart
    // from the checks below.
    if (record.price == 0) {
      if (previous != nullptr) {
        TakePrevious(record, *previous);
      } else {
        StartFromHeader(record, futuresLike, header);
      }
    }
    // The checks below keep volume and amount from falling below the previous minute's. For
    // example, volumes 500, 0, 620 on priced minutes become 500, 500, 620.
    const double previousVolume = previous != nullptr ? previous->volume : 0;
    const double previousAmount = previous != nullptr ? previous->amount : 0;
    if (previous != nullptr && record.volume < previousVolume) record.volume = previousVolume;
    // A NaN or infinite amount is replaced by the previous amount, or by 0 on the first minute,
    // before the non-decreasing check.
    if (!std::isfinite(record.amount)) record.amount = previousAmount;
    if (previous != nullptr && record.amount < previousAmount) record.amount = previousAmount;
    // A zero average falls back to the previous minute's average, and on the first minute to the
    // record's own price.
    if (record.avgPrice == 0) record.avgPrice = previous != nullptr ? previous->avgPrice : record.price;
  }
  return count;
}

// ------------------------------------------------------------------ day loading

DateTimeRecord TRendForm::CurrentTradeDate() const {
  // When no store exists for the instrument's market, the result is a default-initialised date.
  const TMarketData *store = GetMarketData(Attr.Instrument.market);
  if (store != nullptr) return store->GetTradeDayOfTime();
  DateTimeRecord none{};
  return none;
}

bool TRendForm::HasOverlays() const { return OverlayShown && Overlays != nullptr; }

// History for day.Date() is read straight into the day's minute buffer. The count is stored as it
// is, so -1 from a failed read becomes the day's minute count.
int32_t TRendForm::LoadHistoryDay(CTickData &day, uint32_t request) {
  int32_t reference = 0;
  // For settlement kind types, a day that opens with a gap starts from the previous settlement.
  const bool futuresLike = IsSettlementKindType(KindTypeOf(Attr.Instrument));
  const int32_t count = dynform_history::ReadHistoryMinutes(Handle, Attr.Instrument, day.Date(), request, futuresLike,
                                                            day.Minutes(), reference);
  day.SetMinuteCount(count);
  day.SetHistoryRefPrice(reference);
  return count;
}

int32_t TRendForm::LoadHistoryOverlay(CTickData &day, uint32_t request, STKPTR instrument, int32_t slot) {
  // A slot without a buffer returns -1 without touching the day.
  TrendMinuteRecord *target = day.OverlayMinutes(slot);
  if (target == nullptr) return -1;
  int32_t reference = 0;
  // futuresLike is taken from the chart's own instrument, not from the overlay's, so every overlay
  // is gap-filled like the main instrument.
  const bool futuresLike = IsSettlementKindType(KindTypeOf(Attr.Instrument));
  const int32_t count =
      dynform_history::ReadHistoryMinutes(Handle, instrument, day.Date(), request, futuresLike, target, reference);
  // Unlike LoadHistoryDay, this discards the reference price the store returned.
  day.SetOverlayMinuteCount(slot, count);
  return count;
}

// Older days' overlays are read once per (instrument, date) and kept until
// the history of a date arrives, the instrument or the overlays change or
// the data are reloaded. A slot holding no overlay (its day has no minutes,
// or the slot is past the overlay count) is emptied; a slot that already
// holds a copy of its kept reading is left as it is.
void TRendForm::LoadOlderDayOverlays(CTickData &day) {
  // Without a day buffer, every slot takes the emptying branch below and date stays 0.
  const bool withMinutes = day.Minutes() != nullptr;
  const uint32_t date = withMinutes ? dynform_history::StoreDate(Attr.Instrument.market, day.Date()).value : 0;
  int32_t slot = 0;
  for (COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots;
       overlay = overlay->Next, ++slot) {
    TrendMinuteRecord *target = withMinutes ? day.OverlayMinutes(slot) : nullptr;
    if (target == nullptr) {
      // Only a slot that is not already empty is reset.
      if (!day.OverlaySlotEmpty(slot)) day.SetOverlayMinuteCount(slot, 0);
      continue;
    }
    // The key pairs the overlay instrument with the store date, so the same instrument on another
    // date is read again.
    const auto key = std::make_pair(overlay->Stock.ToInt(), date);
    auto kept = overlayHistory_.find(key);
    if (kept == overlayHistory_.end()) {
      KeptOverlayDay read;
      // The slot's count is zeroed before the store is read into its buffer.
      day.SetOverlayMinuteCount(slot, 0);
      read.count = LoadHistoryOverlay(day, static_cast<uint32_t>(ViewId), overlay->Stock, slot);
      // The read may return -1 or more than the buffer holds. Only records 0 to kDayMinutes of
      // target are kept, while count keeps the store's value.
      const int32_t stored = std::clamp(read.count, 0, kDayMinutes);
      read.minutes.assign(target, target + stored);
      // Each new reading gets a fresh tag from the per-view counter. A slot whose source tag
      // equals it already holds this copy.
      read.tag = ++lastOverlayTag_;
      kept = overlayHistory_.emplace(key, std::move(read)).first;
      // The minutes already sit in the slot's buffer from the read, so nullptr is passed as the
      // source along with the kept count and tag.
      day.SetOverlayMinutesFrom(slot, nullptr, kept->second.count, kept->second.tag);
      continue;
    }
    const KeptOverlayDay &copy = kept->second;
    // On a tag match the slot already holds this copy, and copying is skipped.
    if (day.OverlaySourceTag(slot) == copy.tag) continue;
    day.SetOverlayMinutesFrom(slot, copy.minutes.data(), copy.count, copy.tag);
  }
}

// After clearing, the next LoadOlderDayOverlays reads every overlay from the store again.
void TRendForm::ForgetOverlayHistory() {
  overlayHistory_.clear();
  Trend.ForgetLayouts();
}

// ------------------------------------------------------------------ recall

void TRendForm::HistoryRecall(TObject *Sender) {
  namespace dh = dynform_history;
  // Recall is ignored while any mode flag is set.
  if (Attr.ModeFlags != 0) return;
  // Only a menu item carries the tag; any other sender is ignored.
  const auto *item = dynamic_cast<const TMenuItem *>(Sender);
  if (item == nullptr) return;
  const int tag = item->Tag;
  if (tag == dh::kPickDateTag) {
    PickHistoryDate();
  } else if (tag >= 0 && tag <= dh::kLastRecentTag) {
    // Tags 0 through 9 ask for 1 through 10 days.
    ShowRecentDays(tag + 1);
  }
}

void TRendForm::PickHistoryDate() {
  const TrendDatePicker &picker = dynform_history::Picker();
  if (!picker) return;
  // Both flags stay set while the picker runs. They are cleared before its answer is looked at,
  // whether or not a date was chosen.
  KeyRouterPaused = true;
  ModalDialogOpen = true;
  DateTimeRecord date{};
  const bool chosen = picker(*this, date);
  KeyRouterPaused = false;
  ModalDialogOpen = false;
  if (!chosen) return;
  // This drops any time of day the picker left in the date.
  date.ClearTime();
  ShowHistoryDate(date);
}

// The day becomes the live current trading day. With TrendAgent below 0, only the date and the
// history flag change.
void TRendForm::MakeDayToday(CTickData &day) {
  day.SetDate(CurrentTradeDate());
  day.SetHistory(false);
  if (TrendAgent < 0) return;
  int32_t count = 0;
  const TrendMinuteRecord *minutes = AgentMinutes(TrendAgent, count);
  Trend.SetTodayData(minutes, count, Attr);
}

void TRendForm::MarkDayToLoad(CTickData &day) {
  // -1 marks a day with a buffer as still to load, and a day without a buffer gets 0.
  day.SetMinuteCount(day.Minutes() != nullptr ? -1 : 0);
  // Overlay counts are reset only for overlays that have a slot, at most kOverlaySlots.
  const int overlays = std::min(CountOverlays(Overlays), static_cast<int>(kOverlaySlots));
  for (int32_t slot = 0; slot < overlays; ++slot) day.SetOverlayMinuteCount(slot, 0);
}

void TRendForm::LoadDayAndOverlays(CTickData &day, uint32_t request) {
  // The day's load result is not checked, so overlays are read even when the main read failed.
  LoadHistoryDay(day, request);
  int32_t slot = 0;
  for (COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots;
       overlay = overlay->Next, ++slot)
    LoadHistoryOverlay(day, request, overlay->Stock, slot);
}

// The newest want trading days: days are removed from the front, or added
// in front of the oldest, each the trading day before its successor.
void TRendForm::ShowRecentDays(int32_t want) {
  const int32_t shown = Trend.DayCount();
  // Asking for one day while one is shown turns a history day back into today; if that day is
  // already today, nothing happens.
  if (want == 1 && shown == 1) {
    CTickData &day = *Trend.Day(0);
    if (day.Date().SameDate(CurrentTradeDate())) return;
    MakeDayToday(day);
    RefreshChart(0);
    return;
  }
  // Nothing is done when no days are shown or the count is already right.
  if (shown == 0 || want == shown) return;
  if (want < shown) {
    // Trimming drops the oldest days from the front; for example, 5 shown and 2 wanted removes 3.
    for (int32_t i = 0; i < shown - want; ++i) Trend.RemoveFirstDay();
    RefreshChart(0);
    return;
  }
  CTickData &oldest = *Trend.Day(0);
  // A single history day becomes today first, so the added days count back from today rather than
  // from the recalled date.
  if (shown == 1 && oldest.IsHistory()) MakeDayToday(oldest);
  DateTimeRecord date = oldest.Date();
  int32_t added = 0;
  while (added < want - shown && Trend.AddHistoryDay(nullptr, 0, Attr) == 1) ++added;
  // The loop stops when AddHistoryDay returns anything other than 1. If no day was added, the
  // chart is left as it was.
  if (added == 0) return;
  const uint8_t market = Attr.Instrument.market;
  // The new days sit at indices 0 to added-1, in front of the old oldest day. Walking from added-1
  // down to 0 steps date back one trading day each time, so for oldest day D with two added, index
  // 1 gets the trading day before D and index 0 the one before that.
  for (int32_t i = added - 1; i >= 0; --i) {
    if (!StepBackTradingDay(market, date)) {
      // No earlier trading day in the calendar: the undated days go.
      for (int32_t k = 0; k <= i; ++k) Trend.RemoveFirstDay();
      break;
    }
    CTickData &day = *Trend.Day(i);
    day.SetDate(date);
    day.SetHistory(true);
    MarkDayToLoad(day);
    // A day without a buffer keeps the 0 count MarkDayToLoad gave it and is not read.
    if (day.Minutes() != nullptr) LoadDayAndOverlays(day, static_cast<uint32_t>(ViewId));
  }
  RefreshChart(0);
}

// ------------------------------------------------------------------ one date

void TRendForm::ShowHistoryDate(uint32_t stamp) {
  DateTimeRecord date{};
  // The packed stamp is unpacked to a date and its time cleared before the date overload handles
  // it.
  date.FromMinuteStamp(PackedMinuteStamp(stamp));
  date.ClearTime();
  ShowHistoryDate(date);
}

// One day left in the set (the newest), or a new empty live day when there
// was none; false after the memory message.
bool TRendForm::EnsureSingleDay(bool &changed) {
  // Several days shrink to the newest one.
  if (Trend.DayCount() > 1) {
    Trend.KeepLastDayOnly();
    changed = true;
  }
  if (Trend.DayCount() == 1) return true;
  changed = true;
  // With no day at all, a live day is made from no data, and then its overlay buffers are made one
  // slot at a time.
  Trend.SetTodayData(nullptr, 0, Attr);
  CTickData *day = Trend.Day(0);
  bool buffers = day != nullptr && day->Minutes() != nullptr;
  int32_t slot = 0;
  if (buffers && HasOverlays()) {
    // The loop stops at the first slot whose overlay load fails.
    for (COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots && buffers;
         overlay = overlay->Next, ++slot)
      buffers = day->LoadOverlay(nullptr, 0, overlay->Stock, slot);
  }
  // On this path changed is true however it ends, and false comes back only after the memory
  // message.
  if (!buffers) MessageBoxA(Handle, "内存不足，图形无法显示。", "错误", MB_ICONERROR | MB_TOPMOST);
  return buffers;
}

void TRendForm::ShowHistoryDate(const DateTimeRecord &date) {
  const uint8_t market = Attr.Instrument.market;
  const DateTimeRecord today = CurrentTradeDate();
  DateTimeRecord shown = date;
  shown.ClearTime();
  // A date that is not a shown trading day moves back to the trading day before it; the result of
  // the step is not checked.
  if (!IsShownTradingDay(market, shown)) StepBackTradingDay(market, shown);
  // A date after today's trade date is pulled back to today.
  if (shown.IsLater(today)) shown = today;
  bool changed = false;
  // When memory runs out, nothing more is changed and the chart is not refreshed.
  if (!EnsureSingleDay(changed)) return;
  CTickData &day = *Trend.Day(0);
  // The same date on an unchanged single day needs no reload.
  if (day.Date().Equal(shown) && !changed) return;
  day.SetDate(shown);
  // Only a date other than today's trade date makes a history day.
  day.SetHistory(!shown.SameDate(today));
  if (day.IsHistory()) {
    // The count is set to 0 before the read, so a day without a buffer shows no minutes.
    day.SetMinuteCount(0);
    if (day.Minutes() != nullptr) LoadHistoryDay(day, static_cast<uint32_t>(ViewId));
    int32_t slot = 0;
    for (COverlappedStock *overlay = Overlays; overlay != nullptr && slot < kOverlaySlots;
         overlay = overlay->Next, ++slot) {
      // Each overlay slot is zeroed and then read only if it has a buffer. These reads bypass the
      // kept copies that LoadOlderDayOverlays uses.
      day.SetOverlayMinuteCount(slot, 0);
      if (day.OverlayMinutes(slot) != nullptr)
        LoadHistoryOverlay(day, static_cast<uint32_t>(ViewId), overlay->Stock, slot);
    }
  } else {
    // Today's date shows the live day and its overlays instead of store history.
    FeedTodayAndOverlays();
  }
  RefreshChart(0);
}

/*
 * A dialog that sums up the chart bars lying between two stamps. The constructor builds the
 * controls and runs Compute once on the display-time stamps it is given. Compute converts both
 * stamps to market time, searches forward from the start and backward from the end for the first
 * and last bars, sends the chart the stamps it found, and fills the figures. The spin handlers
 * shift first_ or last_ by one bar, then turn both zone stamps back into display time, because
 * every Compute converts from display time again. The bar count and the buffer are read through
 * the chart's pointers at every use.
 */
#include "chart/Zonestat/Zonestat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "chart/routines/ChartRoutines.h"
#include "core/base/WindowMessages.h"
#include "market/calendar/PackedTime.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "platform/user/Message.h"
#include "platform/vcl/PlaceControl.h"

TZoneStatDlg *ActiveZoneStatDlg = nullptr;

namespace zonestat {

// The client area is a 308-pixel square. Row n starts at 10 + 21n and is 19 high, so row 11 (区间换手)
// spans 241 to 260, just above the bottom strip at 272.
constexpr int kClientSize = 308;
constexpr int kRowTop = 10;
constexpr int kRowStep = 21;
constexpr int kRowHeight = 19;
constexpr int kLabelLeft = 16;
constexpr int kFieldLeft = 90;
constexpr int kFieldWidth = 180;
constexpr int kSpinWidth = 17;
constexpr int kBottomTop = 272;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Series types below this one are minute bars.
constexpr uint8_t kDaySeries = 7;
// Price decimals shown at most.
constexpr int kMaxDecimals = 10;
// Longest gap, in steps, the search walks between two bars: a bar further
// than the bars' time range is never found, this only guards the walk.
constexpr uint32_t kMaxSearchSteps = 400u * 24u * 60u;

// For these market types the amount row shows the open-interest change instead of the amount.
bool IsOpenInterestMarket(uint8_t type) { return type == 1 || type == 4; }

// One minute later or earlier, carrying into the hour and the day.
PackedMinuteStamp StepMinute(PackedMinuteStamp s, bool forward) {
  uint32_t minute = s.Minute();
  uint32_t hour = s.Hour();
  // Only used once the hour wraps. Its time fields are left unset, and the hour and minute are
  // supplied again at the end.
  PackedMinuteStamp day = PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day());
  if (forward) {
    // For example, 10:59 forward becomes 11:00, and 23:59 forward falls through to 00:00 of the
    // next day. Backward, 00:00 becomes 23:59 of the previous day.
    if (minute < 59) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), hour, minute + 1);
    minute = 0;
    if (hour < 23) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), hour + 1, minute);
    hour = 0;
    day.NextDay();
  } else {
    if (minute > 0) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), hour, minute - 1);
    minute = 59;
    if (hour > 0) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), hour - 1, minute);
    hour = 23;
    day.PrevDay();
  }
  return PackedMinuteStamp::Make(day.Year(), day.Month(), day.Day(), hour, minute);
}

// One step of the search: a minute for minute bars, a day for the others.
PackedMinuteStamp Step(PackedMinuteStamp s, bool forward, uint8_t seriesType) {
  // Series types below 7 are minute series and step by a minute. Every other type steps by a whole
  // day.
  if (seriesType < kDaySeries) return StepMinute(s, forward);
  if (forward)
    s.NextDay();
  else
    s.PrevDay();
  return s;
}

void SetText(TXPPriceEdit *field, const char *text) { field->Text = text; }

// "%.2f" of a figure scaled to 万亿, 亿 or 万, or "%8.2f" below 10000.
void FormatAmount(double sum, char *text, size_t size) {
  // For example, 2.5e8 gives "2.50亿", 12345 gives "1.23万", and 950 gives "  950.00" padded to
  // width 8.
  if (sum >= 1e12)
    std::snprintf(text, size, "%.2f万亿", sum * 1e-12);
  else if (sum >= 1e8)
    std::snprintf(text, size, "%.2f亿", sum * 1e-8);
  else if (sum >= 10000)
    std::snprintf(text, size, "%.2f万", sum * 1e-4);
  else
    std::snprintf(text, size, "%8.2f", sum);
}

}  // namespace zonestat

TZoneStatDlg::TZoneStatDlg(HWND chart, STKPTR instrument, const uint32_t *barCount, uint32_t zoneEnd,
                           uint32_t zoneStart, KLineRecord *const *bars, uint8_t seriesType)
    : TForm(nullptr),
      chart_(chart),
      instrument_(instrument),
      barCount_(barCount),
      bars_(bars),
      seriesType_(seriesType),
      zoneStart_(zoneStart),
      zoneEnd_(zoneEnd) {
  Caption = "区间统计";
  BorderStyle = bsDialog;
  BorderIcons = TBorderIcons{biSystemMenu};
  Position = poScreenCenter;
  ClientWidth = zonestat::kClientSize;
  ClientHeight = zonestat::kClientSize;
  Font()->Name = "宋体";
  Font()->Height = -12;
  // The controls must exist before the lines below, which set the caption and dereference Label12
  // and XPPriceEdit10.
  CreateControls();
  if (const StkNameRecord *record = instrument_.GetNameRecord()) {
    char caption[64];
    // The name field is read with strnlen bounded by its size, so a name that fills the field with
    // no terminator still prints correctly.
    std::snprintf(caption, sizeof caption, "%.*s 区间统计", static_cast<int>(strnlen(record->name, sizeof record->name)),
                  record->name);
    Caption = caption;
  }
  const TMarketData *market = GetMarketData(instrument_.market);
  // The turnover row is shown only when the market has a finance table, the same condition
  // ShowFigures needs before it can read the float shares.
  const bool turnover = market != nullptr && market->finance != nullptr;
  Label12->Visible = turnover;
  XPPriceEdit10->Visible = turnover;
  DoCreate();
  Compute();
}

TZoneStatDlg::~TZoneStatDlg() { DoDestroy(); }

void TZoneStatDlg::CreateControls() {
  namespace zs = zonestat;
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", "起始时间", zs::kLabelLeft, zs::kRowTop + 3, 70, 14);
  Label2 = PlaceCaptioned<TLabel>(this, this, "Label2", "结束时间", zs::kLabelLeft, zs::kRowTop + zs::kRowStep + 3, 70,
                                  14);
  XPEdit1 = PlaceNamed<TXPEdit>(this, this, "XPEdit1", zs::kFieldLeft, zs::kRowTop, zs::kFieldWidth, zs::kRowHeight);
  XPEdit2 = PlaceNamed<TXPEdit>(this, this, "XPEdit2", zs::kFieldLeft, zs::kRowTop + zs::kRowStep, zs::kFieldWidth,
                                zs::kRowHeight);
  XPUpDown1 = PlaceNamed<TXPUpDown>(this, this, "XPUpDown1", zs::kFieldLeft + zs::kFieldWidth + 1, zs::kRowTop,
                                    zs::kSpinWidth, zs::kRowHeight);
  XPUpDown2 = PlaceNamed<TXPUpDown>(this, this, "XPUpDown2", zs::kFieldLeft + zs::kFieldWidth + 1,
                                    zs::kRowTop + zs::kRowStep, zs::kSpinWidth, zs::kRowHeight);
  // The time fields are read-only, so the zone ends can change only through the spin buttons.
  for (TXPEdit *edit : {XPEdit1, XPEdit2}) edit->ReadOnly = true;
  for (TXPUpDown *spin : {XPUpDown1, XPUpDown2}) {
    // Every change is refused in the handlers below, so Position stays at 0.
    spin->Min = -1;
    spin->Max = 1;
    spin->Position = 0;
  }
  // Each step is handled here and the control's own change refused.
  XPUpDown1->OnChangingEx = [this](TObject *, bool &allow, short, TUpDownDirection direction) {
    allow = false;
    // updNone carries no direction and is ignored. Up moves that end one bar later.
    if (direction != updNone) XPUpDown1ChangingEx(direction == updUp);
  };
  XPUpDown2->OnChangingEx = [this](TObject *, bool &allow, short, TUpDownDirection direction) {
    allow = false;
    if (direction != updNone) XPUpDown2ChangingEx(direction == updUp);
  };
  // Rows 2 to 11 follow the two time rows 0 and 1. AddRow hands each new label back through its
  // reference parameter.
  XPPriceEdit1 = AddRow(2, "期初价", Label3);
  XPPriceEdit2 = AddRow(3, "最高价", Label4);
  XPPriceEdit3 = AddRow(4, "最低价", Label5);
  XPPriceEdit4 = AddRow(5, "期末价", Label6);
  XPPriceEdit5 = AddRow(6, "成交量", Label7);
  XPPriceEdit6 = AddRow(7, "成交额", Label8);
  XPPriceEdit7 = AddRow(8, "加权均价", Label9);
  XPPriceEdit8 = AddRow(9, "区间涨幅", Label10);
  XPPriceEdit9 = AddRow(10, "区间振幅", Label11);
  XPPriceEdit10 = AddRow(11, "区间换手", Label12);
  Label13 = PlaceCaptioned<TLabel>(this, this, "Label13", "分析周期", zs::kLabelLeft, zs::kBottomTop + 6, 60, 14);
  Label14 = PlaceCaptioned<TLabel>(this, this, "Label14", "共0个", zs::kLabelLeft + 64, zs::kBottomTop + 6, 120, 14);
  XPButton1 = PlaceCaptioned<TXPButton>(this, this, "XPButton1", "关闭", zs::kClientSize - zs::kButtonWidth - 16,
                                        zs::kBottomTop, zs::kButtonWidth, zs::kButtonHeight);
  // As the Cancel button it answers Escape, and it closes the modal dialog with mrCancel.
  XPButton1->ModalResult = mrCancel;
  XPButton1->Cancel = true;
}

TXPPriceEdit *TZoneStatDlg::AddRow(int row, const char *caption, TLabel *&label) {
  namespace zs = zonestat;
  // For example, row 2 starts at 10 + 2 * 21 = 52.
  const int top = zs::kRowTop + row * zs::kRowStep;
  label = PlaceControl<TLabel>(this, this, zs::kLabelLeft, top + 3, 70, 14);
  label->Caption = caption;
  auto *field = PlaceControl<TXPPriceEdit>(this, this, zs::kFieldLeft, top, zs::kFieldWidth, zs::kRowHeight);
  field->ReadOnly = true;
  return field;
}

// ------------------------------------------------------------------ the chart's bars

uint32_t TZoneStatDlg::Count() const { return *bars_ != nullptr ? *barCount_ : 0; }

// The stamp of a bar: the time-axis stamp of its position while the chart
// has no overlays (the only time the zone is offered), its own time always.
uint32_t TZoneStatDlg::BarStamp(int32_t bar) const {
  // An index that is negative or at or past the count gives 0 instead of reading the buffer.
  return bar >= 0 && static_cast<uint32_t>(bar) < Count() ? (*bars_)[bar].time.value : 0;
}

// ------------------------------------------------------------------ times

uint32_t TZoneStatDlg::ToMarketStamp(uint32_t displayStamp) const {
  DateTimeRecord time{};
  time.FromMinuteStamp(PackedMinuteStamp(displayStamp));
  // Without a refer manager, the display time is taken as market time.
  if (const CReferMgr *refer = CReferMgr::Instance()) time = refer->DisplayToMarketTime(instrument_.market, time);
  const TMarketData *market = GetMarketData(instrument_.market);
  // The Friday value defaults to 0 when the market has no data.
  time = time.FoldNightHours(market != nullptr ? market->GetFridayValue() : 0);
  return time.ToMinuteStamp().value;
}

uint32_t TZoneStatDlg::ToDisplayStamp(uint32_t marketStamp) const {
  const CReferMgr *refer = CReferMgr::Instance();
  // This matches ToMarketStamp's fallback: with no refer manager, the stamp passes through
  // unchanged.
  if (refer == nullptr) return marketStamp;
  return refer->MarketToDisplayStamp(instrument_.market, PackedMinuteStamp(marketStamp)).value;
}

void TZoneStatDlg::ShowZoneTimes() {
  char text[32];
  // Compute calls this before converting, so the fields show the stamps in display time. Minute
  // series show the date and time, day series only the date.
  for (const auto &[edit, stamp] : {std::pair{XPEdit1, zoneStart_}, std::pair{XPEdit2, zoneEnd_}}) {
    const PackedMinuteStamp s(stamp);
    if (seriesType_ < zonestat::kDaySeries)
      std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute());
    else
      std::snprintf(text, sizeof text, "%04u-%02u-%02u", s.Year(), s.Month(), s.Day());
    edit->Text = text;
  }
}

// The first bar at or after stamp, walking forward (a minute or a day a
// step) while stamp is below end; stamp is left at the stamp reached. The
// walk stays within the bars' time range, and ends on a step that does not
// move the stamp forward (a stamp the calendar cannot step).
int32_t TZoneStatDlg::SearchForward(uint32_t &stamp, uint32_t end) const {
  const uint32_t count = Count();
  const KLineRecord *bars = *bars_;
  if (count == 0) return -1;
  // An exact hit needs no walk.
  uint32_t found = FindBarByTime(bars, count, stamp);
  // Before the first bar nothing can be found: the walk starts there.
  if (found == kNoBar && stamp < bars[0].time.value && stamp < end) {
    // The jump is capped at end so the walk never passes it. If the first bar lies after end, the
    // stamp stops at end and the search finds nothing.
    stamp = std::min(bars[0].time.value, end);
    found = FindBarByTime(bars, count, stamp);
  }
  for (uint32_t steps = 0; found == kNoBar && stamp < end && steps < zonestat::kMaxSearchSteps; ++steps) {
    // Past the last bar no time can match, so the walk stops there.
    if (stamp > bars[count - 1].time.value) break;
    const uint32_t next = zonestat::Step(PackedMinuteStamp(stamp), true, seriesType_).value;
    // A step that does not advance would loop for ever, so it ends the walk.
    if (next <= stamp) break;
    stamp = next;
    found = FindBarByTime(bars, count, stamp);
  }
  return found == kNoBar ? -1 : static_cast<int32_t>(found);
}

// This mirrors SearchForward: it finds the last bar at or before stamp, walking back while stamp
// is above start, and leaves stamp at the last stamp it reached.
int32_t TZoneStatDlg::SearchBackward(uint32_t &stamp, uint32_t start) const {
  const uint32_t count = Count();
  const KLineRecord *bars = *bars_;
  if (count == 0) return -1;
  uint32_t found = FindBarByTime(bars, count, stamp);
  // After the last bar nothing can be found: the walk starts there.
  if (found == kNoBar && stamp > bars[count - 1].time.value && stamp > start) {
    // The jump is capped at start so the walk never goes below it.
    stamp = std::max(bars[count - 1].time.value, start);
    found = FindBarByTime(bars, count, stamp);
  }
  for (uint32_t steps = 0; found == kNoBar && stamp > start && steps < zonestat::kMaxSearchSteps; ++steps) {
    if (stamp < bars[0].time.value) break;
    const uint32_t next = zonestat::Step(PackedMinuteStamp(stamp), false, seriesType_).value;
    if (next >= stamp) break;
    stamp = next;
    found = FindBarByTime(bars, count, stamp);
  }
  return found == kNoBar ? -1 : static_cast<int32_t>(found);
}

// ------------------------------------------------------------------ the figures

void TZoneStatDlg::Compute() {
  // The times are shown before the conversion below, so the edits display them in display time.
  ShowZoneTimes();
  // From here on, zoneStart_ and zoneEnd_ are in market time. Whoever calls Compute next must
  // convert them back first, as both spin handlers do.
  zoneStart_ = ToMarketStamp(zoneStart_);
  zoneEnd_ = ToMarketStamp(zoneEnd_);
  uint32_t start = zoneStart_;
  first_ = SearchForward(start, zoneEnd_);
  foundStart_ = start;
  uint32_t end = zoneEnd_;
  last_ = SearchBackward(end, zoneStart_);
  foundEnd_ = end;
  // If no bar lies in the zone, or the two searches cross, the figures are cleared and the chart
  // is not told anything.
  if (first_ < 0 || last_ < 0 || first_ > last_) {
    first_ = last_ = -1;
    ClearFigures();
    return;
  }
  // The found stamps, in market time, go to the chart by value as the two message parameters.
  SendMessageA(chart_, kMsgZoneShade, foundStart_, foundEnd_);
  ShowFigures();
}

void TZoneStatDlg::ClearFigures() {
  Label14->Caption = "共0个";
  for (TXPPriceEdit *field : {XPPriceEdit1, XPPriceEdit2, XPPriceEdit3, XPPriceEdit4, XPPriceEdit5, XPPriceEdit6,
                              XPPriceEdit7, XPPriceEdit8, XPPriceEdit9, XPPriceEdit10})
    field->Text = "";
}

void TZoneStatDlg::ShowFigures() {
  namespace zs = zonestat;
  const KLineRecord *bars = *bars_;
  const StkNameRecord *record = instrument_.GetNameRecord();
  const TMarketData *market = GetMarketData(instrument_.market);
  const uint8_t type = market != nullptr ? market->info.type : 0;
  // Raw prices are divided by p for display. The decimals are clamped to 0-10 so that %.*f stays
  // in bounds.
  const double p = PriceDivisor(record);
  const int d = std::clamp(PriceDecimals(record), 0, zs::kMaxDecimals);
  const KLineRecord &firstBar = bars[first_];
  const KLineRecord &lastBar = bars[last_];
  // For types 1 and 5 on the day series, the first bar's settle price is the base when it is
  // nonzero. Otherwise the base is the first bar's close.
  const bool settleBase = (type == 1 || type == 5) && seriesType_ == zs::kDaySeries && firstBar.settle != 0;
  const double base = settleBase ? firstBar.settle : firstBar.close;
  int32_t high = firstBar.high;
  int32_t low = firstBar.low;
  double volume = 0;
  double amount = 0;
  double weighted = 0;
  // The range is inclusive at both ends, and first_ <= last_ is guaranteed by Compute.
  for (int32_t i = first_; i <= last_; ++i) {
    high = std::max(high, bars[i].high);
    low = std::min(low, bars[i].low);
    volume += bars[i].volume;
    amount += bars[i].amount;
    // This sums the display-scale close times volume. Dividing by the total volume later gives the
    // volume-weighted average close.
    weighted += bars[i].close / p * bars[i].volume;
  }
  char text[64];
  // For example, first_ 3 and last_ 7 give "共5个".
  std::snprintf(text, sizeof text, "共%u个", static_cast<unsigned>(last_ - first_ + 1));
  Label14->Caption = text;
  // The lambda reuses text, so each value is written to its field before the buffer is filled
  // again.
  const auto price = [&](TXPPriceEdit *field, double value) {
    std::snprintf(text, sizeof text, "%.*f", d, value);
    zs::SetText(field, text);
  };
  price(XPPriceEdit1, firstBar.open / p);
  price(XPPriceEdit2, high / p);
  price(XPPriceEdit3, low / p);
  price(XPPriceEdit4, lastBar.close / p);
  std::snprintf(text, sizeof text, "%.0f", volume);
  zs::SetText(XPPriceEdit5, type == 2 ? "" : text);
  if (zs::IsOpenInterestMarket(type)) {
    Label8->Caption = "仓差";
    // The subtraction is done in 64 bits, so a fall in open interest prints as a negative number
    // rather than wrapping.
    const int64_t change = static_cast<int64_t>(lastBar.openInt) - static_cast<int64_t>(firstBar.openInt);
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(change));
  } else if (type == 5) {
    std::snprintf(text, sizeof text, "%.0f", amount);
  } else if (type == 2) {
    text[0] = '\0';
  } else {
    zs::FormatAmount(amount, text, sizeof text);
  }
  zs::SetText(XPPriceEdit6, text);
  // A zero volume would divide by zero, and type 2 shows no volume at all.
  if (type == 2 || volume == 0) {
    zs::SetText(XPPriceEdit7, "");
  } else {
    price(XPPriceEdit7, weighted / volume);
  }
  // Both the close and the base are raw prices, so the scale cancels. For example, base 1000 and
  // last close 1100 give "+10.00%".
  std::snprintf(text, sizeof text, "%+.2f%%", base != 0 ? (lastBar.close - base) * 100 / base : 0.0);
  zs::SetText(XPPriceEdit8, text);
  std::snprintf(text, sizeof text, "%.2f%%", base != 0 ? (static_cast<double>(high) - low) * 100 / base : 0.0);
  zs::SetText(XPPriceEdit9, text);
  // The instrument index is checked against the count before the finance table is indexed.
  if (market != nullptr && market->finance != nullptr && instrument_.index < market->instrumentCount) {
    const float shares = market->finance[instrument_.index].floatShares;
    // Only a finite, nonzero share count produces a turnover figure.
    if (shares != 0 && std::isfinite(shares)) {
      std::snprintf(text, sizeof text, "%.2f%%", volume / shares);
      zs::SetText(XPPriceEdit10, text);
    }
  }
}

// ------------------------------------------------------------------ the spin buttons

void TZoneStatDlg::XPUpDown1ChangingEx(bool up) {
  if (up) {
    // The start may move later only while at least two bars remain. For example, with first_ 3 and
    // last_ 5 it moves to 4, and with first_ 4 and last_ 5 nothing happens.
    if (first_ + 1 >= last_) return;
    ++first_;
  } else {
    // The start cannot move before bar 0.
    if (first_ <= 0) return;
    --first_;
  }
  // The new start is the bar's own time. The end still holds the market-time stamp from the last
  // Compute, so both are converted back to display time for Compute to convert again.
  zoneStart_ = ToDisplayStamp(BarStamp(first_));
  zoneEnd_ = ToDisplayStamp(zoneEnd_);
  Compute();
}

void TZoneStatDlg::XPUpDown2ChangingEx(bool up) {
  if (up) {
    // This compares in 64 bits so that last_ stays below the bar count.
    if (static_cast<int64_t>(last_) + 1 >= static_cast<int64_t>(Count())) return;
    ++last_;
  } else {
    // As with the start, the end may move earlier only while at least two bars remain.
    if (first_ >= last_ - 1) return;
    --last_;
  }
  zoneStart_ = ToDisplayStamp(zoneStart_);
  // Both stamps are returned to display time here, mirroring the start handler.
  zoneEnd_ = ToDisplayStamp(BarStamp(last_));
  Compute();
}

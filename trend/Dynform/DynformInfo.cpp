// TRendForm: the info window (the values at the cursor, beside the chart's
// left edge) and the title quote line that stands on the title strip while
// the side panel is hidden.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/env/UtilData.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/CommonCalculator.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Paint.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/FixedText.h"
#include "trend/TickData/TrendInstruments.h"

namespace dynform_info {

namespace {

using namespace dynform_paint;

// Colour indexes passed to Colour: kInfoValues for the plain info values, and kVolumeValues for
// the volume label and the last value label.
constexpr int kInfoValues = 31;  // COLOR31
constexpr int kVolumeValues = 33;  // COLOR33
// Text shown where a value is missing or cannot be computed.
constexpr const char *kNoValue = "------";
// Market types that UpdateInfoWindow treats apart: kMarketForeign allows the alternate unit
// conversion, and kMarketNoAmount shows 0 in the last row.
constexpr int32_t kMarketForeign = 4;
constexpr int32_t kMarketNoAmount = 3;

// Tops of 成交, its value, 均价, its value, the last caption and its value:
// with the change rows shown, and without them (history days).
constexpr int kLowerRowsLive[6] = {132, 145, 161, 174, 190, 203};
// History days hide the change rows, so each lower row moves up by 58 pixels; for example, 132
// becomes 74.
constexpr int kLowerRowsHistory[6] = {74, 87, 103, 116, 132, 145};

int32_t Valid(int32_t value) {
  // The value goes through the common calculator's validity check; without that calculator it is
  // used as it is.
  const CommonCalculator *calc = CalcCenter::GetInstance()->GetCalculator(kCommonCalculator);
  return calc != nullptr ? calc->ValidValue(value) : value;
}

// The price colour of a price against the reference (COLOR19-21).
COLORREF PriceColourOf(int32_t price, int32_t reference) {
  // GetPriceColorIndex's result is offset by one to reach the colour passed to Colour.
  return Colour(GetPriceColorIndex(price, reference) + 1);
}

COLORREF SignColour(double value) {
  // The sign of a change picks the colour: above, below or at the reference.
  if (value > 0) return Colour(kAboveReference);
  if (value < 0) return Colour(kBelowReference);
  return Colour(kAtReference);
}

// Market types 0, 2 and 6 show an amount in the last row; other types show open interest, or zero
// for kMarketNoAmount.
bool ShowsAmount(int32_t marketType) { return marketType == 0 || marketType == 2 || marketType == 6; }

void SetText(TLabel *label, const char *text) { label->Caption = text; }

void SetColour(TLabel *label, COLORREF colour) { label->Font->Color = static_cast<TColor>(colour); }

// The figures go through the fixed-point conversion, not snprintf: a
// cursor move rewrites most of them.
void SetValue(TLabel *label, int decimals, double value) {
  char text[48];
  // The value is written as left-aligned fixed-point text with decimals places.
  dynform::LeftFixedText(text, sizeof text, 8, decimals, value);
  SetText(label, text);
}

// "%-.0f" of value.
void WholeValue(char *text, size_t size, double value) { dynform::LeftFixedText(text, size, 0, 0, value); }

// "%u" of value.
void UnsignedValue(char *text, size_t size, unsigned value) {
  // One byte is held back for the terminator. If the digits do not fit, snprintf writes what it
  // can and cuts the rest.
  const std::to_chars_result r = std::to_chars(text, text + size - 1, value);
  if (r.ec != std::errc{}) {
    std::snprintf(text, size, "%u", value);
    return;
  }
  *r.ptr = '\0';
}

// "%d%02d%02d" of a date: the year, then month and day in two digits.
void DateValue(char *text, size_t size, int year, int month, int day) {
  constexpr size_t kRoom = 16;  // the longest year and four digits
  // Parts outside 0 to 99, or a buffer smaller than kRoom, go through snprintf. Otherwise month 3
  // and day 7 are written as 03 and 07 after the year.
  if (month < 0 || month > 99 || day < 0 || day > 99 || size < kRoom) {
    std::snprintf(text, size, "%d%02d%02d", year, month, day);
    return;
  }
  // Five bytes are left after the year: four digits and the terminator.
  char *at = std::to_chars(text, text + size - 5, year).ptr;
  for (int part : {month, day}) {
    *at++ = static_cast<char>('0' + part / 10);
    *at++ = static_cast<char>('0' + part % 10);
  }
  *at = '\0';
}

void SetPercent(TLabel *label, double change, double reference) {
  char text[48];
  // A zero reference leaves the percentage without a base, so the missing-value text is shown.
  if (reference != 0)
    dynform::SignedFixedText(text, sizeof text, 2, change * 100 / reference, "%");
  else
    std::snprintf(text, sizeof text, "%s", kNoValue);
  SetText(label, text);
}

// The info window's labels marked for painting as one rectangle around
// those that changed, once the refill is done, instead of one mark a label.
class HeldRepaints {
 public:
  // Child invalidation is held for the object's lifetime, and the destructor releases it on every
  // return path of the caller.
  explicit HeldRepaints(TWinControl *window) : window_(window) { window_->HoldChildInvalidation(); }
  ~HeldRepaints() { window_->ReleaseChildInvalidation(); }
  HeldRepaints(const HeldRepaints &) = delete;
  HeldRepaints &operator=(const HeldRepaints &) = delete;

 private:
  TWinControl *window_;
};

// A price text of the title quote line: the price / divisor, "---" for 0.
void QuotePriceText(char *text, size_t size, int32_t price, int decimals, double divisor) {
  // A zero price shows as dashes; any other price shows as price / divisor with decimals places.
  if (price != 0)
    std::snprintf(text, size, "%.*f", decimals, price / divisor);
  else
    std::snprintf(text, size, "---");
}

}  // namespace

}  // namespace dynform_info

void TRendForm::UpdateInfoWindow(int x, const ChartPoint *point, const KLineRecord *bar, bool history) {
  namespace di = dynform_info;
  namespace dp = dynform_paint;
  const StkNameRecord *name = Attr.Instrument.GetNameRecord();
  const int32_t marketType = MarketTypeOf(Attr.Instrument);
  // The alternate unit applies only to the foreign market type with AltUnitOn set, and it changes
  // both the decimals and the factor.
  const bool converted = AltUnitOn && marketType == di::kMarketForeign;
  // Without a name record, two decimals are used.
  const int decimals = dp::ClampDecimals(converted ? AltUnitDecimals : (name != nullptr ? name->nameFlags : 2));
  const double factor = converted ? AltUnitRate : 1.0;
  // This is declared before any label changes, so every change below is marked for painting
  // together when it goes out of scope.
  const di::HeldRepaints held(WatchPage);
  WatchPage->Height = Label12->Top + Label12->Height + 2;
  Label5->Caption = "均价";
  Label11->Caption = di::ShowsAmount(marketType) ? "金额" : "持仓";
  // History days hide the change labels, and the lower rows are moved up to close the gap.
  for (TLabel *label : {Label3, Label8, Label16, Label17}) label->Visible = !history;
  const int *tops = history ? di::kLowerRowsHistory : di::kLowerRowsLive;
  TLabel *lower[6] = {Label4, Label9, Label5, Label10, Label11, Label12};
  for (int k = 0; k < 6; ++k) lower[k]->Top = tops[k];
  // Each label takes its colour once: a value with a price colour gets
  // that and not first the plain one, so that it is not repainted twice.
  for (TLabel *label : {Label6, Label13}) di::SetColour(label, dp::Colour(di::kInfoValues));
  for (TLabel *label : {Label9, Label12}) di::SetColour(label, dp::Colour(di::kVolumeValues));
  // With neither a point nor a bar, every value shows as missing and the time label is emptied.
  if (point == nullptr && bar == nullptr) {
    for (TLabel *label : {Label7, Label8, Label17, Label10}) di::SetColour(label, dp::Colour(di::kInfoValues));
    for (TLabel *label : {Label6, Label7, Label8, Label17, Label9, Label10, Label12}) di::SetText(label, di::kNoValue);
    di::SetText(Label13, "");
    return;
  }
  const double divisor = PriceDivisor(name);
  const double unit = TrendVolumeUnit(name);
  const int32_t reference = di::Valid(Attr.Instrument.GetRefPrice());
  const CReferMgr *refer = CReferMgr::Instance();
  const uint8_t market = Attr.Instrument.market;
  char text[48];
  if (point != nullptr) {
    DateTimeRecord time{};
    // The cursor day is clamped into the shown days, and is 0 when there are none.
    const int32_t dayIndex = std::clamp(Trend.CursorDay(), 0, std::max(Trend.DayCount() - 1, 0));
    const CTickData *day = Trend.DayCount() > 0 ? Trend.Day(dayIndex) : nullptr;
    if (day != nullptr) time = MarketFromTradeDate(market, day->Date());
    // For a day whose MidnightShift is -1, 24 is taken off the point's hour before conversion to
    // display time; for example, 25 becomes 1.
    time.hour = point->hour - (day != nullptr && day->MidnightShift() == -1 ? 24 : 0);
    time.minute = point->minute;
    const DateTimeRecord shown = refer != nullptr ? refer->MarketToDisplayTime(market, time) : time;
    di::DateValue(text, sizeof text, static_cast<int>(shown.year), static_cast<int>(shown.month),
                  static_cast<int>(shown.day));
    di::SetText(Label6, text);
    dynform::ClockText(text, sizeof text, shown.hour, shown.minute);
    di::SetText(Label13, text);
    // The shown price is the checked one, while the colour below compares the raw price.
    const int32_t price = di::Valid(point->rawPrice);
    di::SetValue(Label7, decimals, price * factor / divisor);
    // History points are painted in the at-reference colour whatever their price.
    di::SetColour(Label7, history ? dp::Colour(dp::kAtReference) : di::PriceColourOf(point->rawPrice, reference));
    // The change is scaled by factor and then truncated toward zero. For example, price 1234,
    // reference 1200 and factor 0.3 give 34 × 0.3 = 10.2, which becomes 10.
    const double change = static_cast<double>(static_cast<int64_t>((static_cast<double>(price) - reference) * factor));
    di::SetValue(Label8, decimals, change / divisor);
    di::SetColour(Label8, di::SignColour(change));
    di::SetColour(Label17, di::SignColour(change));
    // The percentage uses the scaled reference, so change and base are in the same unit.
    di::SetPercent(Label17, change, reference * factor);
    di::WholeValue(text, sizeof text, point->volume / unit);
    di::SetText(Label9, text);
    // In tick mode the average comes from the tick chart; otherwise it comes from the trend chart,
    // at the cursor's x.
    const double average = (Attr.ModeFlags & kTrendTickMode) != 0 ? Tick.AverageAtX(x) : Trend.AverageAtX(x);
    di::SetValue(Label10, decimals, average / divisor * factor);
    di::SetColour(Label10, history ? dp::Colour(dp::kAtReference)
                                   : di::PriceColourOf(static_cast<int32_t>(average * factor), reference));
    if (di::ShowsAmount(marketType))
      di::WholeValue(text, sizeof text, point->amount);
    else if (marketType == di::kMarketNoAmount)
      di::WholeValue(text, sizeof text, 0.0);
    else
      di::UnsignedValue(text, sizeof text, static_cast<unsigned>(point->openInterest));
    di::SetText(Label12, text);
    return;
  }
  // On the bar path, the bar's packed minute stamp gives the month, day and time. Its year is
  // replaced by the current trade day's year when a store exists.
  DateTimeRecord time{};
  time.FromMinuteStamp(bar->time);
  if (const TMarketData *store = GetMarketData(market)) time.year = store->GetTradeDayOfTime().year;
  DateTimeRecord shown = time;
  // Only with a reference manager is the stamp moved to display time.
  if (refer != nullptr) shown.FromMinuteStamp(refer->MarketToDisplayStamp(market, time.ToMinuteStamp()));
  std::snprintf(text, sizeof text, "%02d-%02d", static_cast<int>(shown.month), static_cast<int>(shown.day));
  di::SetText(Label6, text);
  dynform::ClockText(text, sizeof text, shown.hour, shown.minute);
  di::SetText(Label13, text);
  // The bar path applies no unit factor, so its values stay in the instrument's own unit.
  di::SetValue(Label7, decimals, bar->close / divisor);
  di::SetColour(Label7, di::PriceColourOf(bar->close, reference));
  const double change = static_cast<double>(bar->close) - reference;
  di::SetValue(Label8, decimals, change / divisor);
  di::SetColour(Label8, di::SignColour(change));
  di::SetColour(Label17, di::SignColour(change));
  di::SetPercent(Label17, change, reference);
  di::WholeValue(text, sizeof text, bar->volume / unit);
  di::SetText(Label9, text);
  // The same average source as on the point path, but unscaled.
  const double average = (Attr.ModeFlags & kTrendTickMode) != 0 ? Tick.AverageAtX(x) : Trend.AverageAtX(x);
  di::SetValue(Label10, decimals, average / divisor);
  di::SetColour(Label10, di::PriceColourOf(static_cast<int32_t>(average), reference));
  // A trade carries no amount: those markets show no value here.
  if (di::ShowsAmount(marketType))
    std::snprintf(text, sizeof text, "%s", di::kNoValue);
  else if (marketType == di::kMarketNoAmount)
    di::WholeValue(text, sizeof text, 0.0);
  else
    di::UnsignedValue(text, sizeof text, static_cast<unsigned>(bar->openInt));
  di::SetText(Label12, text);
}

void TRendForm::DrawTitleQuote(int x, HDC dc) {
  namespace di = dynform_info;
  namespace dp = dynform_paint;
  // The quote is drawn only once loading is complete and while the side panel is hidden.
  if (LoadPercent != 100 || (Panel1 != nullptr && Panel1->Visible)) return;
  // Without a given dc, a window DC is taken here and released at the end.
  HDC target = dc != nullptr ? dc : GetDC(Handle);
  if (target == nullptr) return;
  const STKPTR instrument = Attr.Instrument;
  const StkNameRecord *name = instrument.GetNameRecord();
  const StkQuoteRecord *quote = instrument.GetQuote();
  const int decimals = dp::ClampDecimals(name != nullptr ? name->nameFlags : 2);
  const double divisor = PriceDivisor(name);
  const int32_t reference = instrument.GetRefPrice();
  // The title strip from x to the right edge is cleared first.
  dp::Fill(target, RECT{x, 0, static_cast<LONG>(ClientWidth) - 1, kTrendTitleHeight}, dp::Colour(dp::kBackground));
  {
    // The title font and colour stay selected for this block, which closes before the legend and
    // buttons are drawn.
    dp::TextScope font(target, dp::kTitleFont, dp::Colour(dp::kTitleText));
    PackedSecondStamp stamp = quote != nullptr ? quote->time : PackedSecondStamp{};
    if (const CReferMgr *refer = CReferMgr::Instance()) stamp = refer->MarketToDisplayStampOfDay(instrument.market, stamp);
    uint32_t hour = stamp.Hour();
    // Display time can pass 23 hours, and it wraps to the clock of the next day; for example, 25
    // becomes 1.
    if (hour > 23) hour -= 24;
    char text[96];
    std::snprintf(text, sizeof text, "[%02u:%02u:%02u] 最新:", hour, stamp.Minute(), stamp.Second());
    dp::TextAt(target, x, 3, text);
    x += dp::TextWidth(target, text);
    const int32_t last = quote != nullptr ? quote->last : 0;
    font.SetColour(di::PriceColourOf(last, reference));
    // The percentage change is added only when both last and reference are nonzero; otherwise only
    // the price or dashes are shown.
    if (last != 0 && reference != 0)
      std::snprintf(text, sizeof text, "%.*f %+.2f%%", decimals, last / divisor,
                    (static_cast<double>(last) - reference) * 100 / reference);
    else
      di::QuotePriceText(text, sizeof text, last, decimals, divisor);
    dp::TextAt(target, x, 3, text);
    x += dp::TextWidth(target, text);
    const bool settlement = IsSettlementKindType(KindTypeOf(instrument));
    struct Item {
      const char *label;
      int32_t value;
      bool flat;
    };
    // The last item is the reference itself, always shown in the flat colour.
    const Item items[] = {{"今开:", quote != nullptr ? quote->open : 0, false},
                          {"最高:", quote != nullptr ? quote->high : 0, false},
                          {"最低:", quote != nullptr ? quote->low : 0, false},
                          {settlement ? "昨结:" : "昨收:", reference, true}};
    for (const Item &item : items) {
      // 8 pixels separate the items.
      x += 8;
      font.SetColour(dp::Colour(dp::kTitleText));
      dp::TextAt(target, x, 3, item.label);
      x += dp::TextWidth(target, item.label);
      font.SetColour(item.flat ? dp::Colour(dp::kAtReference) : di::PriceColourOf(item.value, reference));
      di::QuotePriceText(text, sizeof text, item.value, decimals, divisor);
      dp::TextAt(target, x, 3, text);
      x += dp::TextWidth(target, text);
    }
  }
  const int32_t end = x + 8;
  if (HasOverlays()) DrawSpreadLegend(target, end, 3);
  // TitleButtonsX is the text's end measured from 143 pixels right of the chart's left edge.
  TitleButtonsX = end - (ChartRect.left + 143);
  // Each button is drawn only if the text ends before it; otherwise its rectangle is zeroed.
  if (end < OverlayButtonRect.left)
    DrawOverlayButton(target);
  else
    OverlayButtonRect = RECT{0, 0, 0, 0};
  if (end < OptionButtonRect.left)
    DrawOptionButton(target);
  else
    OptionButtonRect = RECT{0, 0, 0, 0};
  // Only a DC taken here is released; a caller's dc is left alone.
  if (dc == nullptr) ReleaseDC(Handle, target);
}

// TDrawView: the bond and option information page of the side panel (tab
// 资): label and value rows of a bond's terms, its duration and convexity
// and its conversion factors, or of an option's terms and the option
// calculator's figures.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "options/bond/ContractExpiry.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/TimeApi.h"
#include "views/Dview/Dview.h"
#include "views/helpers/ViewFonts.h"

namespace dview_info {

// The lowest int32 value. Quotes and reference prices are compared with it to mean that no figure
// is present.
constexpr int32_t kInvalidValue = static_cast<int32_t>(0x80000000u);
// This value is compared with the kind record's type. A match makes the bond notional:
// CalcBondDurationConvexity is told so, and the conversion-factor rows are left out.
constexpr uint8_t kTreasuryFuturesType = 102;
// Every row is one line, centred vertically, and ends in an ellipsis when the text overruns its
// rectangle.
constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;

// The index is 1-based: n = 1 reads ColorTable[0]. Nothing here checks the range, so n must lie
// within the table.
COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// The font is selected only when one is given, and the previous object is put back afterwards.
// DrawInfoRow uses the returned extent height to place each row.
int TextHeight(HDC dc, HFONT font, const char *text) {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (old != nullptr) SelectObject(dc, old);
  return size.cy;
}

// The rect is taken by value so DrawTextA works on a copy. The align argument adds DT_LEFT or
// DT_RIGHT to kRowFormat.
void DrawRowText(HDC dc, HFONT font, const char *text, RECT rect, UINT align) {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  DrawTextA(dc, text, -1, &rect, kRowFormat | align);
  if (old != nullptr) SelectObject(dc, old);
}

// The rows' texts: empty where the figure is missing.
std::string Fixed2(double v) {
  char text[64];
  // For example, 3.14159 becomes "3.14".
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}
// Zero and negative figures count as missing. A failed duration calculation, zeroed by the caller,
// therefore shows as a blank value.
std::string Positive2(double v) { return v > 0 ? Fixed2(v) : std::string(); }

// ymd is read as yyyymmdd: 12345678 splits into 1234, 56 and 78. A zero value gives an empty text.
std::string YmdText(uint32_t ymd) {
  if (ymd == 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", ymd / 10000, ymd / 100 % 100, ymd % 100);
  return text;
}

std::string StampDateText(PackedMinuteStamp stamp) {
  if (stamp.IsValid() == 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", stamp.Year(), stamp.Month(), stamp.Day());
  return text;
}

// Coupon type 2 includes the number of payments per year, so couponsPerYear 2 gives "每年付息 2 次".
// Types other than 0, 1 and 2 give an empty text.
std::string PaymentText(const BondInfoFields &bond) {
  char text[64];
  switch (bond.couponType) {
    case 0: return "贴现";
    case 1: return "到期还本付息";
    case 2:
      std::snprintf(text, sizeof text, "每年付息 %i 次", int{bond.couponsPerYear});
      return text;
    default: return {};
  }
}

// %f prints six decimals, so 987654 becomes "0.987654". Zero or negative values give an empty
// text.
std::string FactorText(int32_t millionths) {
  if (millionths <= 0) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%f", millionths * 0.000001);
  return text;
}

// Kinds not listed give an empty text, and DrawInfoRow then leaves the value out.
const char *OptionKindText(int32_t kind) {
  switch (kind) {
    case 110: return "期货期权";
    case 111: return "股票期权";
    case 112: return "股指期权";
    default: return "";
  }
}

const char *ExerciseStyleText(int32_t style) {
  switch (style) {
    case 0: return "欧式";
    case 1: return "美式";
    case 2: return "百慕大式";
    default: return "";
  }
}

// A negative sign gives the first text and a positive sign the second; zero gives an empty text.
const char *CallPutText(int32_t sign) { return sign < 0 ? "认购" : sign > 0 ? "认沽" : ""; }

// The local date only. The stamp is built from year, month and day.
PackedMinuteStamp Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return PackedMinuteStamp::Make(now.wYear, now.wMonth, now.wDay);
}

// Days are counted from today with DaysBetweenNoLeap. An expiry on today gives "0", and a past
// expiry (a negative count) gives an empty text.
std::string RemainingDaysText(PackedMinuteStamp expiry) {
  if (expiry.IsValid() == 0) return {};
  const int32_t days = DaysBetweenNoLeap(Today(), expiry);
  if (days < 0) return {};
  return std::to_string(days);
}

// A figure of the option calculator, "-" when it cannot give one.
using Figure = bool (OptionsCalculator::*)(STKPTR, double &) const;
// The figure is called as a member pointer on calc. A missing calculator or a false return gives
// "-" instead of a blank, so these rows still show a value. The format is chosen per figure;
// Gamma, for example, uses eight decimals.
std::string FigureText(const OptionsCalculator *calc, Figure figure, STKPTR option, const char *format) {
  double v = 0;
  if (calc == nullptr || !(calc->*figure)(option, v)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string ExerciseRatioText(const OptionsCalculator *calc, STKPTR option) {
  int32_t ratio = 0;
  // The ratio is an integer, so it is printed without a format string.
  if (calc == nullptr || !calc->GetExerciseRatio(option, ratio)) return "-";
  return std::to_string(ratio);
}

// The instrument's last price, else its reference price, as a real price.
double CurrentPrice(const StkNameRecord &name, const StkQuoteRecord &quote) {
  // A last price equal to kInvalidValue is treated like 0, and both fall back to the reference
  // price. For example, last 12345 with divisor 100 gives 123.45. An invalid reference price or a
  // zero divisor gives 0.
  int32_t raw = quote.last == kInvalidValue ? 0 : quote.last;
  if (raw == 0) raw = GetRefPrice(&name);
  if (raw == kInvalidValue || name.priceDivisor == 0) return 0;
  return static_cast<double>(raw) / name.priceDivisor;
}

uint8_t KindType(const StkNameRecord &name) {
  const MarketKindRecord *kind = TMarketData::GetKindRecord(&name);
  // Returns 0 without a kind record, and 0 never equals kTreasuryFuturesType.
  return kind != nullptr ? kind->type : 0;
}

}  // namespace dview_info

// The page is drawn off screen into a bitmap the size of the box, then copied in one BitBlt, so
// the box is painted all at once. An instrument that is neither a bond nor an option shows only
// the background.
void TDrawView::PaintBox1Paint(TObject *) {
  using namespace dview_info;
  if (PaintBox1 == nullptr || !PaintBox1->Visible) return;
  HDC target = PaintBox1->Canvas->Handle;
  const int w = PaintBox1->Width;
  const int h = PaintBox1->Height;
  if (target == nullptr || w <= 0 || h <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
  // If either object failed, the one that was made is freed and nothing is drawn.
  if (dc == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
    if (dc != nullptr) DeleteDC(dc);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  // Transparent mode keeps the row texts from painting boxes over the background.
  SetBkMode(dc, TRANSPARENT);
  HBRUSH background = CreateSolidBrush(SchemeColour(1));
  const RECT all{0, 0, w, h};
  FillRect(dc, &all, background);
  DeleteObject(reinterpret_cast<HGDIOBJ>(background));
  const STKPTR instrument = Attr.Instrument;
  if (TMarketData::IsBondKind(instrument.market, instrument.kind)) {
    DrawBondInfo(dc);
  } else if (TMarketData::IsOptionKind(instrument.market, instrument.kind)) {
    DrawOptionInfo(dc);
  }
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // The old bitmap is selected back before the new one is deleted, so the deleted bitmap is no
  // longer selected in the DC.
  SelectObject(dc, oldBitmap);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  DeleteDC(dc);
}

// y is the bottom of the previous row, and the return value is this row's bottom. Labels take the
// left half of the width. Values are drawn after the labels, right-aligned, from a third of the
// width to the right edge. A null or empty value is skipped.
int TDrawView::DrawInfoRow(HDC dc, int y, const char *label, const char *value, bool numeric) {
  using namespace dview_info;
  const int w = PaintBox1 != nullptr ? static_cast<int>(PaintBox1->Width) : 0;
  const int labelHeight = TextHeight(dc, ViewFont2, "测");
  const int digitHeight = TextHeight(dc, ViewFont3, "0");
  // Each row advances by the taller of the two fonts plus 4, and the label sits at the bottom of
  // that band. Example: label height 16 and digit height 18 give top = y + 6 and bottom = y + 22.
  const int top = y + std::max(labelHeight, digitHeight) + 4 - labelHeight;
  const int bottom = top + labelHeight;
  SetTextColor(dc, SchemeColour(31));
  DrawRowText(dc, ViewFont2, label, RECT{3, top, w / 2 - 3, bottom}, DT_LEFT);
  if (value != nullptr && value[0] != '\0')
    DrawRowText(dc, numeric ? ViewFont3 : ViewFont2, value, RECT{w / 3 + 3, top, w - 3, bottom}, DT_RIGHT);
  return bottom;
}

void TDrawView::DrawBondInfo(HDC dc) {
  int y = 0;
  // Rows start at y 0 and stack downwards. AltUnitRate scales the values only while AltUnitOn is
  // set.
  for (const InfoRowText &row : BondInfoRows(Attr.Instrument, AltUnitOn ? AltUnitRate : 1.0))
    y = DrawInfoRow(dc, y, row.label.c_str(), row.value.c_str(), row.numeric);
}

void TDrawView::DrawOptionInfo(HDC dc) {
  int y = 0;
  for (const InfoRowText &row : OptionInfoRows(Attr.Instrument, AltUnitOn ? AltUnitRate : 1.0))
    y = DrawInfoRow(dc, y, row.label.c_str(), row.value.c_str(), row.numeric);
}

std::vector<TDrawView::InfoRowText> TDrawView::BondInfoRows(STKPTR instrument, double unitRate) {
  using namespace dview_info;
  TMarketData *store = GetMarketData(instrument.market);
  const StkNameRecord *name = instrument.GetNameRecord();
  const StkQuoteRecord *quote = instrument.GetQuote();
  // Without the market store, its bond table, or the name or quote record, the list is empty and
  // only the background is drawn.
  if (store == nullptr || store->bondInfo == nullptr || name == nullptr || quote == nullptr) return {};
  const BondInfoRecord &record = store->bondInfo[instrument.index];
  const BondInfoFields bond = ReadBondInfo(record);
  if (!HasBondData(bond)) return {};
  const bool notional = KindType(*name) == kTreasuryFuturesType;
  double duration = 0;
  double convexity = 0;
  // On failure both figures are zeroed, and Positive2 then leaves their values blank.
  if (!CalcBondDurationConvexity(record, CurrentPrice(*name, *quote), notional, duration, convexity)) {
    duration = 0;
    convexity = 0;
  }
  // The unit rate scales the issue price, face value, coupon rate and interest. Dates and day
  // counts are not scaled.
  const double f = unitRate;
  char term[32] = "";
  // A term of 10 gives "10年". A zero or negative term leaves the row's value blank.
  if (bond.term > 0) std::snprintf(term, sizeof term, "%.0f年", static_cast<double>(bond.term));
  std::vector<InfoRowText> rows{
      {"修正久期", Positive2(duration)},
      {"凸性", Positive2(convexity)},
      {"发行日", YmdText(bond.issueDate)},
      {"起息日", YmdText(bond.valueDate)},
      {"到期日", YmdText(bond.maturityDate)},
      {"期限", term, false},
      {"发行价", Positive2(bond.issuePrice * f)},
      {"面额", Positive2(bond.faceValue * f)},
      {"票面利率", Positive2(bond.couponRate * f)},
      {"付息方式", PaymentText(bond), false},
      {"利息", Positive2(bond.accruedInterest * f)},
      {"到期天数", bond.daysToMaturity >= 0 ? std::to_string(bond.daysToMaturity) : std::string()},
  };
  // Notional bonds stop after the twelve term rows.
  if (notional) return rows;
  // Four slots, labelled TF03 to TF12. The slot number, not the month, is what is passed to
  // GetConversionFactor.
  static constexpr int kContractMonths[4] = {3, 6, 9, 12};
  for (int slot = 0; slot < 4; ++slot) {
    char label[32];
    std::snprintf(label, sizeof label, "TF%02d转换因子", kContractMonths[slot]);
    // Without the bondValues table the factor is 0. The row still shows its label, but the value
    // is blank.
    const int32_t factor =
        store->bondValues != nullptr ? GetConversionFactor(store->bondValues[instrument.index], slot) : 0;
    rows.push_back({label, FactorText(factor)});
  }
  return rows;
}

std::vector<TDrawView::InfoRowText> TDrawView::OptionInfoRows(STKPTR option, double unitRate) {
  using namespace dview_info;
  OptionsDataCenter *center = GetOptionsDataCenter();
  const OptionsData *record = center != nullptr ? center->GetOptionsData(option) : nullptr;
  const StkNameRecord *name = option.GetNameRecord();
  // No data center, no option record or no name record gives an empty list. A missing calculator
  // only turns the figure rows into "-".
  if (record == nullptr || name == nullptr) return {};
  const OptionsCalculator *calc = GetOptionsCalculator();
  std::string strike;
  // Strikes below 1 or a zero divisor leave the row blank. Example: strike 250000, unit rate 1 and
  // divisor 10000 give "25.00".
  if (record->strike >= 1 && name->priceDivisor != 0)
    strike = Fixed2(record->strike * unitRate / static_cast<double>(name->priceDivisor));
  auto figure = [&](const char *label, Figure get, const char *format) -> InfoRowText {
    return {label, FigureText(calc, get, option, format)};
  };
  // The order of this list is the order in which the rows are drawn.
  return {
      {"类型", OptionKindText(record->optionKind), false},
      {"行权方式", ExerciseStyleText(record->exerciseStyle), false},
      {"期权种类", CallPutText(record->callPut), false},
      {"行权价格", strike},
      {"到期日", StampDateText(record->expiryDate)},
      {"剩余天数", RemainingDaysText(record->expiryDate)},
      figure("内在价值", &OptionsCalculator::GetIntrinsicValue, "%.2f"),
      figure("时间价值", &OptionsCalculator::GetTimeValue, "%.2f"),
      figure("溢价率", &OptionsCalculator::GetPremiumRate, "%.2f"),
      figure("杠杆比率", &OptionsCalculator::GetLeverage, "%.2f"),
      {"行权比例", ExerciseRatioText(calc, option)},
      figure("历史波动率", &OptionsCalculator::GetHistVolatility, "%.2f"),
      figure("Delta", &OptionsCalculator::GetDelta, "%.2f"),
      figure("Gamma", &OptionsCalculator::GetGamma, "%.8f"),
      figure("Rho", &OptionsCalculator::GetRho, "%.2f"),
      figure("Theta", &OptionsCalculator::GetTheta, "%.2f"),
      figure("Vega", &OptionsCalculator::GetVega, "%.2f"),
  };
}

#include "quotetable/ReportCell/ReportCellText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/env/UtilData.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/kernel/TimeApi.h"
#include "quotetable/ColumnValue.h"

namespace reportcelltext {

constexpr int kColourTime = 18;
constexpr int kColourFall = 19;
constexpr int kColourFlat = 20;
constexpr int kColourRise = 21;
constexpr int kColourName = 47;
constexpr int kColourVolume = 48;
constexpr int kColourAmount = 49;
constexpr int kColourLastVolume = 50;
constexpr char kNoValue[] = "---";
constexpr char kNoHalf[] = "-";
constexpr int32_t kInvalidPrice = static_cast<int32_t>(0x80000000u);

int32_t Valid(int32_t value) { return value == kInvalidPrice ? 0 : value; }

// Colour number of a value against its reference (19, 20 or 21).
int PriceColour(int32_t value, int32_t reference) { return GetPriceColorIndex(value, reference) + 1; }

// Texts one after the other, cut at the cell's size as snprintf cuts them.
void Put(char *to, std::string_view text, std::string_view more = {}) {
  constexpr size_t kRoom = kReportCellTextSize - 1;
  const size_t n = std::min(text.size(), kRoom);
  const size_t m = std::min(more.size(), kRoom - n);
  std::copy_n(text.begin(), n, to);
  std::copy_n(more.begin(), m, to + n);
  to[n + m] = '\0';
}

// A number written as printf's "%.<decimals>f" writes it ("%+.<decimals>f"
// with `plus`), then the suffix.
struct Fixed {
  int decimals = 2;
  bool plus = false;
  const char *suffix = "";
};

// The number through the library's exact conversion, which writes what
// printf writes at a fraction of its cost; one too long for a cell is left
// to printf, which cuts it.
void PutFixed(char *to, double value, const Fixed &f) {
  char number[kReportCellTextSize];
  char *at = number;
  if (f.plus && !std::signbit(value)) *at++ = '+';
  const std::to_chars_result r = std::to_chars(at, number + sizeof number, value, std::chars_format::fixed, f.decimals);
  if (r.ec != std::errc{}) {
    std::snprintf(to, kReportCellTextSize, f.plus ? "%+.*f%s" : "%.*f%s", f.decimals, value, f.suffix);
    return;
  }
  Put(to, std::string_view(number, static_cast<size_t>(r.ptr - number)), f.suffix);
}

// The row's price format: as many decimals as the name record gives.
void PutPrice(const ReportRowSource &src, char *to, double value) {
  PutFixed(to, value, {static_cast<int>(src.name->nameFlags)});
}

void PutInteger(char *to, int value) {
  char number[16];
  const std::to_chars_result r = std::to_chars(number, number + sizeof number, value);
  Put(to, std::string_view(number, static_cast<size_t>(r.ptr - number)));
}

// At most kCodeSize bytes of a name or code field, to its NUL.
void PutField(char *to, const char *field) { Put(to, std::string_view(field, strnlen(field, kCodeSize))); }

// A volume in lots: divided by the volume factor (1 when it is 0).
void PutVolume(const ReportRowSource &src, char *to, double value) {
  const double factor = src.name->tradeUnit != 0 ? src.name->tradeUnit : 1;
  PutFixed(to, value / factor, {0});
}

// An amount scaled by its magnitude.
void PutScaledAmount(char *to, double value) {
  const double a = std::fabs(value);
  if (a >= 1e12) {
    PutFixed(to, value * 1e-12, {2, false, "万亿"});
  } else if (a >= 1e8) {
    PutFixed(to, value * 1e-8, {2, false, "亿"});
  } else if (a >= 10000) {
    PutFixed(to, value * 1e-4, {2, false, "万"});
  } else {
    PutFixed(to, value, {2});
  }
}

// Settlement prices of some treasury-futures contracts are not whole ticks:
// they show two decimals.
bool UsesSettlementDecimals(const ReportRowSource &src) {
  const int16_t market = src.store->marketCode;
  if (market != 2300 && market != 2310 && market != 21004) return false;
  if (std::strncmp(src.name->code, "0401", 4) != 0) return false;
  return Valid(src.quote->settle) % 100 != 0;
}

void PutSettlement(const ReportRowSource &src, char *to, double value) {
  if (UsesSettlementDecimals(src)) {
    PutFixed(to, value, {2});
  } else {
    PutPrice(src, to, value);
  }
}

// The field whose colour a price column shows; false for other columns.
bool PriceColourField(const ReportRowSource &src, int id, int32_t &field) {
  const StkQuoteRecord &q = *src.quote;
  switch (id) {
    case 3: field = q.open; return true;
    case 4: field = q.high; return true;
    case 5: field = q.low; return true;
    case 6: case 10: case 11: case 88: field = q.last; return true;
    case 25: field = q.bid[0].price; return true;
    case 26: field = q.ask[0].price; return true;
    case 39: field = q.limitUp; return true;
    case 40: field = q.limitDown; return true;
    case 60: field = q.avgPrice; return true;
    default: return false;
  }
}

// The colour a rule takes from the records, whether or not the value
// exists.
int FieldColour(const ReportRowSource &src, int id) {
  int32_t field = 0;
  if (PriceColourField(src, id, field)) return PriceColour(field, src.ref);
  if (id == 27 || id == 89) return PriceColour(src.quote->settle, src.quote->preSettle);
  if (id >= 34 && id <= 38) {
    const RecentTradesRecord *recent = src.store->recentTrades;
    const int32_t price = recent != nullptr ? recent[src.handle.index].prices[id - 34] : 0;
    return PriceColour(price, src.ref);
  }
  return kColourFlat;
}

// Colour of a value-coloured rule (the sign of the value).
int SignColour(double value) {
  if (value > 0) return kColourRise;
  return value < 0 ? kColourFall : kColourFlat;
}

bool IsAmountColumn(int id) { return id == 8 || id == 30 || (id >= 49 && id <= 55); }

void FormatAmount(const ReportRowSource &src, double value, ReportCellText &out) {
  const uint8_t type = src.store->info.type;
  if (type == 0 || type == 6) {
    PutScaledAmount(out.text, value);
  } else {
    PutVolume(src, out.text, value);
  }
  out.colour = kColourAmount;
}

// Text and colour of a column whose value exists; false for the columns
// painted without the engine's value.
bool FormatValue(const ReportRowSource &src, int id, double v, ReportCellText &out) {
  switch (id) {
    case 2: case 45: PutPrice(src, out.text, v); return true;
    case 3: case 4: case 5: case 6: case 10: case 25: case 26: case 60:
    case 34: case 35: case 36: case 37: case 38: case 39: case 40: PutPrice(src, out.text, v); return true;
    case 11: PutFixed(out.text, v, {2}); return true;
    case 7: case 28: case 29: PutVolume(src, out.text, v); out.colour = kColourVolume; return true;
    case 24: PutVolume(src, out.text, v); out.colour = kColourLastVolume; return true;
    case 59: case 61: PutVolume(src, out.text, v); out.colour = kColourAmount; return true;
    case 12: case 13: case 22: case 23: case 46: case 56: case 57: case 63: case 64:
    case 82: case 83: case 84: case 85: case 86: case 87: PutFixed(out.text, v, {2}); return true;
    case 58: PutFixed(out.text, v, {2}); out.colour = v >= 0 ? kColourRise : kColourFall; return true;
    case 14: case 20: case 21:
      PutFixed(out.text, v, {2, true});
      out.colour = PriceColour(static_cast<int32_t>(std::trunc(v * 100 + 1000000)), 1000000);
      return true;
    case 15: case 16: case 17: case 18: case 19:
      PutPrice(src, out.text, v);
      out.colour = PriceColour(static_cast<int32_t>(std::trunc(v * 1000)), src.ref);
      return true;
    case 27: PutSettlement(src, out.text, v); return true;
    case 47: case 48: case 62: PutFixed(out.text, v, {4}); return true;
    case 74: case 75: case 81:
      if (v > 0) PutPrice(src, out.text, v);
      return true;
    default: break;
  }
  if (IsAmountColumn(id)) {
    FormatAmount(src, v, out);
    return true;
  }
  if (id >= 65 && id <= 73) {
    PutFixed(out.text, v, {3, v != 0});
    out.colour = SignColour(v);
    return true;
  }
  return false;
}

// The calendar's answers for the quote-time and tax-rate columns read
// profile files; a repaint asks them for every visible row, so they are
// kept for a second (a new trading day or a new tax file shows within it).
class PaintMemo {
 public:
  static PaintMemo &Instance() {
    static PaintMemo memo;
    return memo;
  }
  // The display hour of a quote hour of a market.
  uint32_t DisplayHour(uint8_t market, PackedSecondStamp t) {
    Renew();
    const size_t key = static_cast<size_t>(market) * 64 + t.Hour();
    if (hours_[key] < 0) {
      CReferMgr *refer = CReferMgr::Instance();
      hours_[key] = static_cast<int16_t>(refer != nullptr ? refer->MarketToDisplayStampOfDay(market, t).Hour() : t.Hour());
    }
    return static_cast<uint32_t>(hours_[key]);
  }
  double TaxRate(const StkNameRecord *name) {
    Renew();
    Rate &slot = rates_[reinterpret_cast<uintptr_t>(name) / sizeof(StkNameRecord) % kRateSlots];
    if (slot.name != name) {
      slot.name = name;
      slot.rate = GetColumnTaxRate(name);
    }
    return slot.rate;
  }
  void Forget() { filled_ = false; }

 private:
  static constexpr DWORD kKeepMs = 1000;
  static constexpr size_t kRateSlots = 64;
  struct Rate {
    const StkNameRecord *name = nullptr;
    double rate = 1;
  };
  void Renew() {
    const DWORD now = GetTickCount();
    if (filled_ && now - since_ < kKeepMs) return;
    filled_ = true;
    since_ = now;
    hours_.assign(256 * 64, -1);
    for (Rate &r : rates_) r = Rate{};
  }
  bool filled_ = false;
  DWORD since_ = 0;
  std::vector<int16_t> hours_;
  Rate rates_[kRateSlots];
};

// A clock field as "%02u" writes it: the fields hold at most 63.
char *PutTwoDigits(char *to, uint32_t value) {
  to[0] = static_cast<char>('0' + value / 10);
  to[1] = static_cast<char>('0' + value % 10);
  return to + 2;
}

void FormatTime(const ReportRowSource &src, ReportCellText &out) {
  const PackedSecondStamp raw = src.quote->time;
  const PackedSecondStamp t =
      PackedSecondStamp::Make(raw.Month(), raw.Day(), PaintMemo::Instance().DisplayHour(src.handle.market, raw),
                              raw.Minute(), raw.Second());
  char *at = out.text;
  at = PutTwoDigits(at, t.Hour());
  *at++ = ':';
  at = PutTwoDigits(at, t.Minute());
  *at++ = ':';
  at = PutTwoDigits(at, t.Second());
  *at = '\0';
  out.colour = kColourTime;
}

// One option date (76-78): "---" without a date.
void FormatOptionDate(const ReportRowSource &src, int id, ReportCellText &out) {
  const OptionsCalculator *calc = GetOptionsCalculator();
  PackedMinuteStamp date;
  bool ok = false;
  if (calc != nullptr) {
    if (id == 76) ok = calc->GetExpiryDate(src.handle, date);
    if (id == 77) ok = calc->GetExerciseStartDate(src.handle, date);
    if (id == 78) ok = calc->GetExerciseEndDate(src.handle, date);
  }
  if (!ok || date.value == 0) return;
  std::snprintf(out.text, kReportCellTextSize, "%04u%02u%02u", date.Year(), date.Month(), date.Day());
}

void FormatOptionTerms(const ReportRowSource &src, int id, ReportCellText &out) {
  const OptionsCalculator *calc = GetOptionsCalculator();
  int32_t n = 0;
  if (id == 79 && calc != nullptr && calc->GetExerciseStyle(src.handle, n)) {
    static const char *const kStyles[] = {"欧式", "美式", "百慕大式"};
    if (n >= 0 && n <= 2) Put(out.text, kStyles[n]);
  }
  if (id == 80 && calc != nullptr && calc->GetExerciseRatio(src.handle, n)) {
    std::snprintf(out.text, kReportCellTextSize, "%d", n);
  }
}

// Columns 88 and 89: the last price or the settlement times the tax rate.
void FormatTaxIncluded(const ReportRowSource &src, int id, ReportCellText &out) {
  double v = 0;
  if (GetColumnValue(src.handle, id == 88 ? 6 : 27, &v) == 0) return;
  v *= PaintMemo::Instance().TaxRate(src.name);
  if (id == 88) {
    PutPrice(src, out.text, v);
  } else {
    PutSettlement(src, out.text, v);
  }
}

// The two halves of a pair column, "-" for a half without a value.
void FormatPair(const ReportRowSource &src, int id, ReportCellText &out) {
  const int first = id == 32 ? 25 : 28;
  char *halves[2] = {out.text, out.text2};
  int *colours[2] = {&out.colour, &out.colour2};
  for (int k = 0; k < 2; ++k) {
    double v = 0;
    const bool has = GetColumnValue(src.handle, first + k, &v) != 0;
    if (!has) {
      Put(halves[k], kNoHalf);
    } else if (id == 32) {
      PutPrice(src, halves[k], v);
    } else {
      PutVolume(src, halves[k], v);
    }
    *colours[k] = id == 32 ? FieldColour(src, first + k) : kColourVolume;
  }
  out.pair = true;
}

// Columns that are not read through the engine's value; false for the
// others.
bool FormatSpecial(const ReportRowSource &src, int id, int gridRow, ReportCellText &out) {
  switch (id) {
    case 0: PutInteger(out.text, gridRow); out.colour = kColourTime; return true;
    case 1: PutField(out.text, src.name->name); out.colour = kColourName; return true;
    case 9: PutField(out.text, src.code); out.colour = kColourName; return true;
    case 31: FormatTime(src, out); return true;
    case 32: case 33: FormatPair(src, id, out); return true;
    case 76: case 77: case 78: FormatOptionDate(src, id, out); return true;
    case 79: case 80: FormatOptionTerms(src, id, out); return true;
    case 88: case 89: FormatTaxIncluded(src, id, out); return true;
    default: return false;
  }
}

}  // namespace reportcelltext

bool ResolveReportRow(const BLKSTKPTR &row, ReportRowSource &src) {
  TMarketData *store = GetMarketData(row.market);
  if (store == nullptr || store->names == nullptr || store->quotes == nullptr || row.index >= store->instrumentCount) {
    return false;
  }
  src.store = store;
  src.name = &store->names[row.index];
  src.mapped = store->mappedCodes != nullptr ? &store->mappedCodes[row.index] : nullptr;
  src.quote = &store->quotes[row.index];
  src.handle = STKPTR(src.name);
  src.ref = GetRefPrice(src.name);
  src.code = src.mapped != nullptr && src.mapped->code[0] != 0 ? src.mapped->code : src.name->code;
  return true;
}

void FormatReportCell(const ReportRowSource &src, int columnId, int gridRow, ReportCellText &out) {
  using namespace reportcelltext;
  out = ReportCellText{};
  Put(out.text, kNoValue);
  out.colour = FieldColour(src, columnId);
  if (FormatSpecial(src, columnId, gridRow, out)) return;
  double v = 0;
  if (GetColumnValue(src.handle, columnId, &v) == 0) return;
  if (!FormatValue(src, columnId, v, out)) Put(out.text, kNoValue);
}

void ForgetReportCellMemo() { reportcelltext::PaintMemo::Instance().Forget(); }

int ReportLimitFill(const ReportRowSource &src, int columnId) {
  using reportcelltext::Valid;
  const StkQuoteRecord &q = *src.quote;
  const int32_t up = Valid(q.limitUp);
  const int32_t down = Valid(q.limitDown);
  int32_t price = 0;
  bool atLimit = false;
  if (columnId == 6 || columnId == 88) {
    price = Valid(q.last);
    atLimit = price == up || price == down;
  } else if (columnId == 4) {
    price = Valid(q.high);
    atLimit = price == up;
  } else if (columnId == 5) {
    price = Valid(q.low);
    atLimit = price == down;
  }
  if (price == 0 || !atLimit) return 0;
  return price == up ? reportcelltext::kColourRise : reportcelltext::kColourFall;
}

int ReportLitTextColour(int columnId, int colour) {
  if (columnId == 25 || columnId == 26) {
    if (colour == 21) return 38;
    if (colour == 19) return 36;
    if (colour == 20) return 37;
  }
  if ((columnId == 7 || columnId == 28 || columnId == 29) && colour == 48) return 39;
  return colour;
}

int ReportLitColumn(int columnId) {
  switch (columnId) {
    case 88: return 6;
    case 6: case 7: case 24: case 25: case 26: case 28: case 29: return columnId;
    default: return -1;
  }
}

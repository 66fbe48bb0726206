#include "options/bond/BondTables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/FileIO.h"
#include "core/config/Configure.h"
#include "core/time/Calendar.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "options/bond/ContractExpiry.h"
#include "platform/kernel/TimeApi.h"

namespace {

constexpr uint8_t kSettingIni = 4;
constexpr int kTFSlots = 4;
constexpr int kTFCodeSize = 21;
constexpr const char *kTFKeys[kTFSlots] = {"TF03", "TF06", "TF09", "TF12"};
constexpr const char *kTFDefaults[kTFSlots] = {"040203", "040206", "040209", "040212"};

char g_tfCodes[kTFSlots][kTFCodeSize] = {};

// Bound of a coupon walk: monthly steps across the whole range of years a
// date can hold.
constexpr int32_t kMaxCouponSteps = 12 * 4096;

bool ValidYmd(uint32_t ymd) {
  const uint32_t m = ymd % 10000 / 100;
  const uint32_t d = ymd % 100;
  return m >= 1 && m <= 12 && d >= 1 && static_cast<int32_t>(d) <= DaysInMonth(ymd / 10000, m);
}

int32_t MonthStep(uint8_t couponsPerYear) {
  const int32_t step = couponsPerYear > 0 ? 12 / couponsPerYear : 12;
  return step < 1 ? 1 : step;
}

uint32_t NonNegative(int32_t days) { return days > 0 ? static_cast<uint32_t>(days) : 0; }

// The instrument record of a market code and a code read from a file; null
// when either is not loaded.
const StkNameRecord *FindRecord(int16_t marketCode, const char *code, TMarketData *&store) {
  const uint8_t market = FindMarketIndex(marketCode);
  store = GetMarketData(market);
  if (store == nullptr) {
    return nullptr;
  }
  const StkNameRecord *record = FindInstrumentByCode(code, market);
  return record != nullptr && record->index < store->instrumentCount ? record : nullptr;
}

PackedMinuteStamp LocalToday() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return PackedMinuteStamp::Make(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}

}  // namespace

BondInfoFields ReadBondInfo(const BondInfoRecord &record) {
  BondInfoFields fields;
  std::memcpy(&fields, record.bytes, sizeof fields);
  return fields;
}

void WriteBondInfo(BondInfoRecord &record, const BondInfoFields &fields) {
  std::memcpy(record.bytes, &fields, sizeof fields);
}

bool HasBondData(const BondInfoFields &fields) { return fields.code[0] != '\0'; }

int32_t GetConversionFactor(const BondValueRecord &record, int slot) {
  if (slot < 0 || slot >= kTFSlots) {
    return 0;
  }
  int32_t factor = 0;
  std::memcpy(&factor, reinterpret_cast<const uint8_t *>(&record) + 43 + 4 * slot, sizeof factor);
  return factor;
}

// --- Contract codes -------------------------------------------------------------------

void LoadTFContractCodes() {
  for (int slot = 0; slot < kTFSlots; ++slot) {
    const std::string code =
        ConfigureMgr::Instance()->GetString(kSettingIni, "Flexibility", kTFKeys[slot], kTFDefaults[slot], false);
    ConfigureMgr::CopyToBuffer(g_tfCodes[slot], kTFCodeSize, code);
  }
}

const char *GetTFContractCode(int slot) { return slot >= 0 && slot < kTFSlots ? g_tfCodes[slot] : ""; }

// --- Loading ------------------------------------------------------------------------------

void LoadBondsInfo() { LoadBondsInfo(LocalToday()); }

void LoadBondsInfo(PackedMinuteStamp today) {
  const int32_t file = FileOpen("..\\cfg\\BondsInfo.dat", "rb", 0);
  if (file < 0) {
    return;
  }
  uint8_t buffer[kBondsInfoFileRecordSize];
  while (FileRead(file, buffer, 1, sizeof buffer) == static_cast<int32_t>(sizeof buffer)) {
    int16_t marketCode = 0;
    std::memcpy(&marketCode, buffer, sizeof marketCode);
    char code[kTFCodeSize + 1] = {};
    std::memcpy(code, buffer + 2, kTFCodeSize);  // the file's code need not end in a NUL
    TMarketData *store = nullptr;
    const StkNameRecord *record = FindRecord(marketCode, code, store);
    if (record == nullptr || store->bondInfo == nullptr) {
      continue;
    }
    BondInfoRecord &target = store->bondInfo[record->index];
    std::memcpy(target.bytes, buffer, sizeof buffer);
    BondInfoFields fields = ReadBondInfo(target);
    DeriveBondDates(fields, today, true);
    WriteBondInfo(target, fields);
  }
  FileClose(file);
  for (int slot = 0; slot < kTFSlots; ++slot) {
    BuildTFNotionalBond(2300, g_tfCodes[slot], today);
  }
}

void LoadBondValues() {
  const int32_t file = FileOpen("..\\cfg\\BondValue.dat", "rb", 0);
  if (file < 0) {
    return;
  }
  BondValueRecord buffer;
  while (FileRead(file, &buffer, 1, sizeof buffer) == static_cast<int32_t>(sizeof buffer)) {
    char code[kTFCodeSize + 1] = {};
    std::memcpy(code, buffer.code, kTFCodeSize);
    TMarketData *store = nullptr;
    const StkNameRecord *record = FindRecord(buffer.marketCode, code, store);
    if (record == nullptr || store->bondValues == nullptr) {
      continue;
    }
    store->bondValues[record->index] = buffer;
  }
  FileClose(file);
}

void BuildTFNotionalBond(int16_t marketCode, const char *contractCode, PackedMinuteStamp today) {
  const uint8_t market = FindMarketIndex(marketCode);
  TMarketData *store = GetMarketData(market);
  if (store == nullptr || store->mappedCodes == nullptr || store->bondInfo == nullptr || contractCode == nullptr) {
    return;
  }
  const StkNameRecord *record = FindInstrumentByCode(contractCode, market);
  if (record == nullptr || record->index >= store->instrumentCount) {
    return;
  }
  const MappedCodeRecord *mapped = STKPTR(record).GetMappedCode();
  char mappedCode[kTFCodeSize + 1] = {};
  if (mapped != nullptr) {
    std::memcpy(mappedCode, mapped->code, kTFCodeSize);
  }
  const PackedMinuteStamp expiry = CalcContractExpiry(static_cast<uint16_t>(marketCode), mappedCode, false);

  BondInfoFields fields;
  std::memset(&fields, 0, sizeof fields);
  fields.marketCode = marketCode;
  std::strncpy(fields.code, contractCode, kTFCodeSize - 1);
  fields.maturityDate = YmdFromStamp(expiry);
  fields.term = 5.0f;
  fields.faceValue = 100.0f;
  fields.couponRate = 3.0f;
  fields.couponType = 2;
  fields.couponsPerYear = 1;
  DeriveBondDates(fields, today, false);
  fields.maturityDate = 0;
  fields.daysToMaturity += 1;
  WriteBondInfo(store->bondInfo[record->index], fields);
}

void DeriveBondDates(BondInfoFields &record, PackedMinuteStamp today, bool onLoading) {
  const uint32_t todayYmd = YmdFromStamp(today);
  if (record.couponType == 2 && onLoading) {
    if (record.couponsPerYear == 0) {
      record.couponsPerYear = 1;
    }
    record.prevCouponDate = PrevCouponDate(record, today, true);
    record.daysToMaturity = DaysBetweenYmd(todayYmd, record.maturityDate);
    if (record.prevCouponDate < record.valueDate || record.prevCouponDate == 0) {
      record.prevCouponDate = 0;
      record.accruedDays = 0;
      record.accruedInterest = 0;
    } else {
      record.accruedDays =
          NonNegative(DaysBetweenYmd(record.prevCouponDate, std::min<uint32_t>(todayYmd, uint32_t{record.maturityDate})));
      record.accruedInterest = record.couponRate == 0
                                   ? 0
                                   : static_cast<double>(record.faceValue) * record.couponRate * 0.01 *
                                         record.accruedDays / 365;
    }
  } else if (record.couponType == 1 && onLoading) {
    if (record.valueDate != 0) {
      record.prevCouponDate = record.valueDate;
      record.accruedDays = NonNegative(DaysBetweenYmd(record.valueDate, todayYmd));
    }
    if (record.maturityDate != 0) {
      record.daysToMaturity = DaysBetweenYmd(todayYmd, record.maturityDate);
    }
    record.accruedInterest = record.couponRate == 0 ? 0
                                                    : static_cast<double>(record.faceValue) * record.couponRate *
                                                          record.accruedDays / 365 * 0.01;
  } else {
    record.prevCouponDate = 0;
    record.accruedDays = 0;
    record.accruedInterest = 0;
    record.daysToMaturity = record.maturityDate != 0 ? DaysBetweenYmd(todayYmd, record.maturityDate) : 0;
  }
}

// --- Coupon schedule ------------------------------------------------------------------------

uint32_t AddMonthsYmd(uint32_t ymd, int32_t months, int32_t day) {
  const int64_t month = ymd % 10000 / 100;
  if (month < 1 || month > 12) {
    return 0;
  }
  const int64_t total = static_cast<int64_t>(ymd / 10000) * 12 + (month - 1) + months;
  if (total < 0 || total >= 10000 * 12) {
    return 0;
  }
  const int64_t y = total / 12;
  const int64_t m = total % 12 + 1;
  const int64_t d = std::clamp<int64_t>(day, 1, DaysInMonth(y, m));
  return static_cast<uint32_t>(y * 10000 + m * 100 + d);
}

uint32_t PrevCouponDate(const BondInfoFields &record, PackedMinuteStamp date, bool asDate) {
  if (!HasBondData(record)) {
    return 0;
  }
  const uint32_t dateYmd = YmdFromStamp(date);  // hour and minute dropped
  if (record.couponsPerYear == 0) {
    return asDate ? record.valueDate : CountDaysNoLeap(StampFromYmd(record.valueDate), StampFromYmd(dateYmd));
  }
  if (!ValidYmd(record.valueDate) || dateYmd < record.valueDate) {
    return 0;
  }
  // Every coupon date is the value date moved by whole periods, with the
  // value date's day clamped to the month: a coupon date is never restored
  // to a day after the date.
  const int32_t step = MonthStep(record.couponsPerYear);
  const int32_t day = static_cast<int32_t>(record.valueDate % 100);
  uint32_t prev = record.valueDate;
  for (int32_t k = 1; k < kMaxCouponSteps; ++k) {
    const uint32_t next = AddMonthsYmd(record.valueDate, k * step, day);
    if (next == 0 || next >= dateYmd) {
      break;
    }
    prev = next;
  }
  return asDate ? prev : static_cast<uint32_t>(DaysBetweenYmd(prev, dateYmd));
}

uint32_t NextCouponDate(uint32_t couponDate, const BondInfoFields &record, PackedMinuteStamp date, bool asDate) {
  if (!HasBondData(record)) {
    return 0;
  }
  const uint32_t dateYmd = YmdFromStamp(date);
  if (record.couponsPerYear == 0) {
    return asDate ? record.maturityDate
                  : CountDaysNoLeap(StampFromYmd(dateYmd), StampFromYmd(record.maturityDate));
  }
  uint32_t next = couponDate;
  const int32_t step = 12 / record.couponsPerYear;
  if (step > 0) {
    // The schedule's day (the value date's) where there is one, so that a
    // coupon date clamped in a short month is followed by the full day.
    const int32_t day = static_cast<int32_t>(ValidYmd(record.valueDate) ? record.valueDate % 100 : couponDate % 100);
    next = AddMonthsYmd(couponDate, step, day);
  }
  return asDate ? next : static_cast<uint32_t>(DaysBetweenYmd(dateYmd, next));
}

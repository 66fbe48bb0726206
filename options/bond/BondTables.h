// Bond data behind the bond and treasury-futures analytics: the four
// treasury-futures contract codes (Setting.ini "Flexibility" TF03-TF12), the
// bond description file ..\cfg\BondsInfo.dat (117-byte records) and the
// conversion-factor file ..\cfg\BondValue.dat (59-byte records), copied into
// the per-instrument records of the market stores; the days and accrued
// interest derived on loading; the notional bond (5 years, annual coupon 3
// on face 100) standing in for each treasury-futures contract; and the
// coupon schedule. Dates in the records are YYYYMMDD numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "market/store/MarketRecords.h"

#pragma pack(push, 1)
// A BondInfoRecord of the market store, field by field: the file's 117 bytes,
// then the fields derived on loading.
struct BondInfoFields {
  int16_t marketCode;
  char code[21];            // NUL-terminated; empty: no bond data
  uint8_t further[64];      // stored unchanged
  uint32_t issueDate;       // 发行日
  uint32_t valueDate;       // 起息日, start of interest
  uint32_t maturityDate;    // 到期日
  float term;               // years
  float issuePrice;
  float faceValue;
  float couponRate;         // percent of face per year
  int8_t couponType;        // 0 discount, 1 at maturity, 2 periodic
  uint8_t couponsPerYear;
  // Derived.
  uint32_t prevCouponDate;  // 0 when none
  uint8_t reserved1[4];
  int32_t daysToMaturity;
  uint32_t accruedDays;
  uint8_t reserved2[8];
  double accruedInterest;   // per face value of the record
  uint8_t reserved3[16];
  double basisPointValue;   // not computed here
};
#pragma pack(pop)
static_assert(sizeof(BondInfoFields) == sizeof(BondInfoRecord));
static_assert(offsetof(BondInfoFields, issueDate) == 87);
static_assert(offsetof(BondInfoFields, valueDate) == 91);
static_assert(offsetof(BondInfoFields, maturityDate) == 95);
static_assert(offsetof(BondInfoFields, term) == 99);
static_assert(offsetof(BondInfoFields, faceValue) == 107);
static_assert(offsetof(BondInfoFields, couponRate) == 111);
static_assert(offsetof(BondInfoFields, couponType) == 115);
static_assert(offsetof(BondInfoFields, couponsPerYear) == 116);
static_assert(offsetof(BondInfoFields, prevCouponDate) == 117);
static_assert(offsetof(BondInfoFields, daysToMaturity) == 125);
static_assert(offsetof(BondInfoFields, accruedDays) == 129);
static_assert(offsetof(BondInfoFields, accruedInterest) == 141);
static_assert(offsetof(BondInfoFields, basisPointValue) == 165);

inline constexpr size_t kBondsInfoFileRecordSize = 117;
inline constexpr size_t kBondValueFileRecordSize = sizeof(BondValueRecord);  // 59

BondInfoFields ReadBondInfo(const BondInfoRecord &record);
void WriteBondInfo(BondInfoRecord &record, const BondInfoFields &fields);
// Whether the record names a bond (its code is not empty).
bool HasBondData(const BondInfoFields &fields);

// The conversion factor into contract slot 0-3 (TF03, TF06, TF09, TF12) of a
// BondValueRecord, in millionths; 0 for a slot outside 0-3.
int32_t GetConversionFactor(const BondValueRecord &record, int slot);

// --- Treasury-futures contract codes ---------------------------------------------------
void LoadTFContractCodes();
// The code of slot 0-3; empty for another slot.
const char *GetTFContractCode(int slot);

// --- Loading --------------------------------------------------------------------------
// BondsInfo.dat into the bond records of the found instruments, then the
// four notional bonds; nothing (not even the notional bonds) without the
// file. Today is the local date and time.
void LoadBondsInfo();
void LoadBondsInfo(PackedMinuteStamp today);
// BondValue.dat into the conversion-factor records of the found instruments.
void LoadBondValues();
// The notional bond record of one treasury-futures contract of the market
// with that code; maturity 0 and days to maturity one more than the days to
// the contract's last trading day.
void BuildTFNotionalBond(int16_t marketCode, const char *contractCode, PackedMinuteStamp today);
// Recomputes the derived fields for the date.
void DeriveBondDates(BondInfoFields &record, PackedMinuteStamp today, bool onLoading);

// --- Coupon schedule --------------------------------------------------------------------
// The last coupon date before the date (the value date itself when the date
// is the value date) as YYYYMMDD, or with asDate false the days from it to
// the date; 0 without bond data, before the value date or without a valid
// value date. Coupon dates keep the value date's day, clamped to shorter
// months, so the result never lies after the date.
uint32_t PrevCouponDate(const BondInfoFields &record, PackedMinuteStamp date, bool asDate);
// The coupon date after couponDate as YYYYMMDD, or with asDate false the days
// from the date to it; with no coupons per year, the maturity date.
uint32_t NextCouponDate(uint32_t couponDate, const BondInfoFields &record, PackedMinuteStamp date, bool asDate);

// A YYYYMMDD date moved by whole months, its day set to day (clamped to the
// month's length); 0 for an invalid date.
uint32_t AddMonthsYmd(uint32_t ymd, int32_t months, int32_t day);

// Calendar functions shared by the option store, the treasury-futures
// analytics and the quote views: the last trading day of a contract by its
// exchange's rules, and day counts with 365-day years (Actual/365 No Leap:
// February always has 28 days, 29 February counts as 28 February).
#pragma once

#include <cstdint>

#include "core/time/DayCount.h"
#include "market/calendar/PackedTime.h"

// The last trading day of the contract (time 00:00) from its market code,
// its code (at most three letters, then the year and month YYMM) and whether
// it is an option, counting trading days on the market's calendar. 0 when
// the code carries no year and month; the first day of the contract month
// for a market outside the four exchange groups, or when that day is not a
// valid date. A code whose digits are only three (YMM, as some exchanges
// write them) takes the year ending in that digit within five years before
// and four after the current local year.
PackedMinuteStamp CalcContractExpiry(uint16_t marketCode, const char *code, bool isOption);
// The same with the year that three-digit codes are read against.
PackedMinuteStamp CalcContractExpiryAt(uint16_t marketCode, const char *code, bool isOption, int32_t referenceYear);

// Days from first to second with 365-day years; 0 unless first is below
// second as a stamp (time bits included).
uint32_t CountDaysNoLeap(PackedMinuteStamp first, PackedMinuteStamp second);
// Days from first to second, -1 for an invalid date or when second is
// earlier; the count is kept as an unsigned 16-bit number.
int32_t DaysBetweenNoLeap(PackedMinuteStamp first, PackedMinuteStamp second);

// A YYYYMMDD number and its stamp (time 00:00); fields are not checked.
PackedMinuteStamp StampFromYmd(uint32_t ymd);
uint32_t YmdFromStamp(PackedMinuteStamp stamp);

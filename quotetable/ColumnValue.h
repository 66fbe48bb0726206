// The quote columns: the title of every column id and the value a column
// stands for, read in place from the market stores. Ids 0-89 have titles;
// ids from 90 up have neither title nor value.
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"

inline constexpr int kColumnIdCount = 90;
inline constexpr int kColumnTitleSize = 16;

// Titles by column id, GBK, NUL-padded.
extern const char ReportColumnTitle[kColumnIdCount][kColumnTitleSize];

// 1 and the value in *out when the column has one for the instrument, else
// 0. Ids 11, 12 and 14 write 0 when the reference price is missing. Id 31
// copies the quote's 32-bit time word into the first four bytes of *out and
// leaves the other four as they were.
int GetColumnValue(STKPTR instrument, int id, double *out);

// Net basis of a deliverable bond against one treasury-futures contract of
// market 2300, and its annualised basis return; 0 when either cannot be
// formed. factor is the conversion factor in millionths. The On forms take
// today's date in place of the local date.
double CalcTFNetBasis(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                      const char *contractCode, int32_t factor);
double CalcTFBasisReturn(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                         const char *contractCode, int32_t factor);
double CalcTFNetBasisOn(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                        const char *contractCode, int32_t factor, PackedMinuteStamp today);
double CalcTFBasisReturnOn(const StkNameRecord *bond, const StkQuoteRecord *quote, const BondInfoRecord *info,
                           const char *contractCode, int32_t factor, PackedMinuteStamp today);

// The factor of the tax-included price columns (88, 89) of an instrument:
// ..\cfg\CustomColumn.ini [TAXRATE], key its mapped code (its own code
// when it has none), 1 when absent. The section is kept in memory and read
// again only when the file's modification time or size changes.
double GetColumnTaxRate(const StkNameRecord *record);
// Forgets the kept section, so that the next call reads the file.
void ResetColumnTaxRates();

// Contract codes named by the link-port peer, resolved to instruments through
// the contract-mapping markets in their order. A five-character code such
// as CF505 carries only the last digit of its year: the decade digit is
// taken from the market's trading date (CF2505 in the 2020s), and near the
// end of a decade the next decade is tried too (CF3001 from 2029 on).
#pragma once

#include <cstdint>

struct StkNameRecord;

// The candidates of a code for a trading year: the code itself, then for a
// five-character code the code with the decade digit inserted before its
// third character, for the current decade and, when the year is the last
// or the last but one of its decade, the next. At most three, each at most
// 32 characters; returns their number.
int LinkPortCodeCandidates(const char *code, uint32_t tradingYear, char (&out)[3][33]);

// The first instrument any candidate maps to, market by market; null when
// none (or the code is empty or longer than 32 characters).
StkNameRecord *ResolveLinkPortCode(const char *code);

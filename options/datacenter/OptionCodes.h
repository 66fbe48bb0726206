// The option codes of the exchanges: the kind type codes of option kinds,
// the parsers that split an option's code into its underlying, its call/put
// part and its strike, and the lookups of the underlying they name. The
// option data store builds its chains with them; the option calculator
// offers them to the views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "market/store/STKPTR.h"

// Option kinds by the kind type code of the instrument's kind.
inline constexpr int32_t kFuturesOptionKind = 110;  // 'n'
inline constexpr int32_t kIndexOptionKind = 112;    // 'p'

namespace optioncodes {

// The leading ASCII letters of code into prefix (emptied first). False only
// for a null or empty code.
bool GetLetterPrefix(const char *code, std::string &prefix);

// Whether the market of that code lists futures options ('n') or index
// options ('p'); stock options do not count.
bool MarketHasOptions(int16_t marketCode);

// Parsers on a code text: [0] underlying code, [1] call/put part, [2]
// strike text; empty for a code of another scheme or an underlying no
// market knows.
// C|P, strike digits, underlying (markets 2000/2001): C2500M1509.
std::vector<std::string> SplitCPPrefixedText(const std::string &code);
// Underlying-C|P-strike (markets 2100/2101): m1509-C-2500.
std::vector<std::string> SplitDashedText(const std::string &code);
// Underlying, C|P, strike (markets 2200/2201): SR1509C5000.
std::vector<std::string> SplitCPInfixText(const std::string &code);
// IO/HO series-C|P-strike: IO1509-C-3500; any number of parts.
std::vector<std::string> SplitIndexOptionText(const std::string &code);

// The same parsers on the option's mapped code.
std::vector<std::string> SplitCPPrefixedCode(STKPTR option);
std::vector<std::string> SplitDashedCode(STKPTR option);
std::vector<std::string> SplitCPInfixCode(STKPTR option);
std::vector<std::string> SplitIndexOptionCode(STKPTR option);

// The underlying's record: the scheme's two markets, then all markets.
StkNameRecord *FindUnderlyingOfCPPrefixedCode(STKPTR option);
StkNameRecord *FindUnderlyingOfDashedCode(STKPTR option);
StkNameRecord *FindUnderlyingOfCPInfixCode(STKPTR option);
// The index of an index option: 000300 (IO) or 000016 (HO) of market 1000.
StkNameRecord *FindIndexOfIndexOptionCode(STKPTR option);

}  // namespace optioncodes

// Lookups over the market tables: markets by index, code or folder, kinds by
// name, instruments by code, and the mapping of trading contract codes onto
// instruments. Codes compare with ASCII letters folded to one case (the
// bytes of double-byte characters compared as they are); the first match in
// index order wins.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "market/store/MarketRecords.h"

class TMarketData;

// Code equality without regard to ASCII case; double-byte characters are
// compared byte for byte.
bool CodesEqual(std::string_view a, std::string_view b);
// The code of a name record or mapped-code record, bounded by its field.
std::string_view RecordCode(const StkNameRecord &record);
std::string_view RecordCode(const MappedCodeRecord &record);

// --- Markets ----------------------------------------------------------------
// The market code of a market index; 0 out of range.
int16_t GetMarketCode(uint32_t marketIndex);
// The market index with that code; 255 when none has it.
uint8_t FindMarketIndex(int32_t marketCode);
// The store of the market with that code; null when none.
TMarketData *FindMarketByCode(int32_t marketCode);
// The store whose folder name equals folder without regard to case; null for
// an empty text or no match.
TMarketData *FindMarketByFolder(const char *folder);
// The kind index whose name equals kindName without regard to case; -1 when
// absent or the market index is out of range.
int32_t FindKindByName(uint32_t marketIndex, const char *kindName);
// Whether code (case-sensitive) is one of the stock markets' index codes
// listed for the market's code.
bool IsIndexCodeOfMarket(uint32_t marketIndex, const char *code);
// Whether the market with that code is loaded and trading today.
bool IsMarketInSession(int32_t marketCode);
// Whether any of the five futures markets is loaded and trading today.
bool IsAnyTradeMarketInSession();

// --- Instruments --------------------------------------------------------------
// First instrument of the market with that code; null when the market index
// is out of range or nothing matches.
StkNameRecord *FindInstrumentByCode(const char *code, uint32_t marketIndex);
// Searches the markets from marketIndex to the last; on a match sets
// marketIndex to the market found.
StkNameRecord *FindInstrumentInAllMarkets(const char *code, uint8_t &marketIndex);
// Searches marketIndex first, then, with searchOthers, every other market in
// index order (setting marketIndex on a match there).
StkNameRecord *FindInstrumentByCodeEx(const char *code, uint8_t &marketIndex, bool searchOthers);

// --- Contract-code mapping ---------------------------------------------------------
// Rule numbers of Trading.ini section "MarketCodeMapRule".
inline constexpr int32_t kRuleExact = 0;
inline constexpr int32_t kRuleSuffix3 = 1;
inline constexpr int32_t kRuleSuffix2 = 2;

// Suffix rule with k (3 or 2): the lengths differ by exactly 4 - k, the
// longer code has at least 4 characters, and the longer code with its last 4
// characters replaced by its last k equals the shorter one. Empty codes never
// match.
bool SuffixCodesMatch(std::string_view a, std::string_view b, int k);
// Whether candidate matches target under the rules, tried in order; unknown
// rule numbers are skipped and an empty candidate never matches.
bool ContractCodeMatches(std::string_view candidate, std::string_view target,
                         const std::vector<int32_t> &rules);
// The rule list of a market code: Trading.ini "MarketCodeMapRule", key the
// code in decimal; default "0,1" for 2200 and 2201, else "0".
std::vector<int32_t> GetCodeMapRules(int32_t marketCode);

// The instrument of a market whose mapped code (or, for the markets listed
// in "ContractMapByZKCode", its own code) matches the contract code, after
// the "CodeMapping" substitution. Null for an empty code, a market index out
// of range or a market that keeps no mapped codes.
StkNameRecord *MapContractCode(const char *code, uint32_t marketIndex);
// MapContractCode over every market in index order; the first hit.
StkNameRecord *MapContractCodeAnyMarket(const char *code);

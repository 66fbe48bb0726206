/*
 * Splits exchange option codes into underlying, call/put part and strike under four schemes, and
 * looks up the underlying each scheme names. Each Split*Code reads the option's mapped code and
 * hands it to the matching Split*Text. The Find* functions take those parts and search the
 * scheme's two markets, then MapContractCodeAnyMarket. Except for the index parser, each text
 * parser also rejects a code whose underlying neither of its scheme's markets maps, so a non-empty
 * result means the underlying was found.
 */
#include "options/datacenter/OptionCodes.h"

#include "core/base/SplitString.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"

namespace optioncodes {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII only: subtracting 32 maps 'a'..'z' onto 'A'..'Z'.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// An option without a mapped record yields "", which every parser turns into an empty result.
std::string MappedCodeOf(STKPTR option) {
  const MappedCodeRecord *mapped = option.GetMappedCode();
  return mapped != nullptr ? std::string(RecordCode(*mapped)) : std::string();
}

// The contract the code names in the first market of the two codes that is
// loaded and knows it.
StkNameRecord *MapInMarkets(const std::string &code, int16_t first, int16_t second) {
  if (StkNameRecord *r = MapContractCode(code.c_str(), FindMarketIndex(first))) {
    return r;
  }
  return MapContractCode(code.c_str(), FindMarketIndex(second));
}

// A failed parse returns an empty vector, which the size check turns into null.
StkNameRecord *FindWithFallback(const std::vector<std::string> &parts, int16_t first, int16_t second) {
  if (parts.size() < 3) {
    return nullptr;
  }
  if (StkNameRecord *r = MapInMarkets(parts[0], first, second)) {
    return r;
  }
  return MapContractCodeAnyMarket(parts[0].c_str());
}

// IO or HO (any case) followed by a digit: the letter pair in upper case, else "".
std::string IndexOptionPrefix(const std::string &part) {
  // The size check guards the indexing. For example "io1509" gives "IO", while "IOX1" gives ""
  // because its third character is not a digit.
  if (part.size() < 3 || !IsDigit(part[2])) {
    return "";
  }
  std::string two{Upper(part[0]), Upper(part[1])};
  return two == "IO" || two == "HO" ? two : "";
}

}  // namespace

bool GetLetterPrefix(const char *code, std::string &prefix) {
  prefix.clear();
  if (code == nullptr || code[0] == '\0') {
    return false;
  }
  // The loop stops at the first non-letter, including the terminator. A code starting with a digit
  // leaves prefix empty and still returns true.
  for (const char *p = code; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
    prefix.push_back(*p);
  }
  return true;
}

bool MarketHasOptions(int16_t marketCode) {
  const TMarketData *store = FindMarketByCode(marketCode);
  if (store == nullptr) {
    return false;
  }
  // Bounded by kMaxKindsPerMarket as well, so a kindCount larger than the kinds array never
  // indexes past it.
  for (uint32_t k = 0; k < store->info.kindCount && k < kMaxKindsPerMarket; ++k) {
    const uint8_t type = store->info.kinds[k].type;
    if (type == kFuturesOptionKind || type == kIndexOptionKind) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> SplitCPPrefixedText(const std::string &code) {
  if (code.empty()) {
    return {};
  }
  std::string cp;
  if (code[0] == 'C' || code[0] == 'c') {
    cp = "C";
  } else if (code[0] == 'P' || code[0] == 'p') {
    cp = "P";
  } else {
    return {};
  }
  // The strike digits end at the first digit (from position 2) that is not
  // followed by one; a one-digit strike is therefore not recognised.
  const long long len = static_cast<long long>(code.size());
  long long end = -1;
  // Because i stays below len - 2, the underlying part keeps at least two characters. For
  // "C2500M1509", i = 4 ('0' before 'M') gives end = 4 and parts[0] = "M1509".
  for (long long i = 1; i < len - 2; ++i) {
    if (i >= 2 && IsDigit(code[i]) && !IsDigit(code[i + 1])) {
      end = i;
      break;
    }
  }
  if (end < 0) {
    return {};
  }
  std::vector<std::string> parts{code.substr(static_cast<size_t>(end + 1)), cp,
                                 code.substr(1, static_cast<size_t>(end + 1))};
  // Only the underlying part is checked against the markets.
  if (MapInMarkets(parts[0], 2000, 2001) == nullptr) {
    return {};
  }
  return parts;
}

std::vector<std::string> SplitDashedText(const std::string &code) {
  if (code.empty()) {
    return {};
  }
  std::vector<std::string> parts;
  ::SplitString(code.c_str(), "-", parts);
  if (parts.size() != 3 || MapInMarkets(parts[0], 2100, 2101) == nullptr) {
    return {};
  }
  return parts;
}

std::vector<std::string> SplitCPInfixText(const std::string &code) {
  const long long len = static_cast<long long>(code.size());
  // The first letter with a digit on each side wins. For "SR1509C5000", i = 6 gives "SR1509", "C",
  // "5000". The letter's case is kept, unlike the C|P-prefixed parser, which normalises it.
  for (long long i = 2; i < len - 2; ++i) {
    const char c = code[i];
    if (IsDigit(code[i - 1]) && (c == 'C' || c == 'c' || c == 'P' || c == 'p') && IsDigit(code[i + 1])) {
      std::vector<std::string> parts{code.substr(0, static_cast<size_t>(i)), std::string(1, c),
                                     code.substr(static_cast<size_t>(i + 1))};
      // A match that fails here returns empty without trying any later C/P letter.
      if (parts[0].size() >= 19 || MapInMarkets(parts[0], 2200, 2201) == nullptr) {
        return {};
      }
      return parts;
    }
  }
  return {};
}

std::vector<std::string> SplitIndexOptionText(const std::string &code) {
  if (code.empty()) {
    return {};
  }
  std::vector<std::string> parts;
  ::SplitString(code.c_str(), "-", parts);
  // Only the prefix is checked, not the part count, so callers such as FindIndexOfIndexOptionCode
  // check the size themselves.
  if (parts.empty() || IndexOptionPrefix(parts[0]).empty()) {
    return {};
  }
  return parts;
}

std::vector<std::string> SplitCPPrefixedCode(STKPTR option) {
  return SplitCPPrefixedText(MappedCodeOf(option));
}

std::vector<std::string> SplitDashedCode(STKPTR option) {
  return SplitDashedText(MappedCodeOf(option));
}

std::vector<std::string> SplitCPInfixCode(STKPTR option) {
  return SplitCPInfixText(MappedCodeOf(option));
}

std::vector<std::string> SplitIndexOptionCode(STKPTR option) {
  return SplitIndexOptionText(MappedCodeOf(option));
}

StkNameRecord *FindUnderlyingOfCPPrefixedCode(STKPTR option) {
  return FindWithFallback(SplitCPPrefixedCode(option), 2000, 2001);
}

StkNameRecord *FindUnderlyingOfDashedCode(STKPTR option) {
  return FindWithFallback(SplitDashedCode(option), 2100, 2101);
}

StkNameRecord *FindUnderlyingOfCPInfixCode(STKPTR option) {
  return FindWithFallback(SplitCPInfixCode(option), 2200, 2201);
}

StkNameRecord *FindIndexOfIndexOptionCode(STKPTR option) {
  const std::vector<std::string> parts = SplitIndexOptionCode(option);
  if (parts.size() < 3) {
    return nullptr;
  }
  const std::string prefix = IndexOptionPrefix(parts[0]);
  // For example "HO1509-P-2500" has the prefix "HO" and looks up 000016 in market 1000.
  const char *index = prefix == "IO" ? "000300" : (prefix == "HO" ? "000016" : nullptr);
  if (index == nullptr) {
    return nullptr;
  }
  return FindInstrumentByCode(index, FindMarketIndex(1000));
}

}  // namespace optioncodes

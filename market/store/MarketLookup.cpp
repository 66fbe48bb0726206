#include "market/store/MarketLookup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"

namespace {

constexpr uint8_t kTradingIni = 8;  // configuration file kind of Trading.ini

struct IndexCode {
  const char *code;
  int16_t marketCode;
};

constexpr IndexCode kIndexCodes[] = {
    {"000001", 1000}, {"000002", 1000}, {"000003", 1000}, {"000300", 1000}, {"399001", 1001},
    {"399002", 1001}, {"399003", 1001}, {"399005", 1001}, {"399006", 1001},
};

}  // namespace

bool CodesEqual(std::string_view a, std::string_view b) { return GbkEqualNoCase(a, b); }

std::string_view RecordCode(const StkNameRecord &record) {
  return std::string_view(record.code, strnlen(record.code, sizeof record.code));
}

std::string_view RecordCode(const MappedCodeRecord &record) {
  return std::string_view(record.code, strnlen(record.code, sizeof record.code));
}

// --- Markets ----------------------------------------------------------------------

int16_t GetMarketCode(uint32_t marketIndex) {
  const MarketInfoRecord *r = GetMarketInfo(marketIndex);
  return r != nullptr ? r->code : 0;
}

// FindMarketIndex is defined with the tables (MarketTables.cpp).

TMarketData *FindMarketByCode(int32_t marketCode) { return GetMarketData(FindMarketIndex(marketCode)); }

TMarketData *FindMarketByFolder(const char *folder) {
  if (folder == nullptr || folder[0] == '\0') {
    return nullptr;
  }
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    TMarketData *store = GetMarketData(i);
    if (store != nullptr && CodesEqual(folder, MarketFolderName(store->info))) {
      return store;
    }
  }
  return nullptr;
}

int32_t FindKindByName(uint32_t marketIndex, const char *kindName) {
  const MarketInfoRecord *r = GetMarketInfo(marketIndex);
  if (r == nullptr || kindName == nullptr) {
    return -1;
  }
  for (uint32_t k = 0; k < r->kindCount && k < kMaxKindsPerMarket; ++k) {
    const MarketKindRecord &kind = r->kinds[k];
    if (CodesEqual(kindName, std::string_view(kind.name, strnlen(kind.name, sizeof kind.name)))) {
      return static_cast<int32_t>(k);
    }
  }
  return -1;
}

bool IsIndexCodeOfMarket(uint32_t marketIndex, const char *code) {
  if (code == nullptr || marketIndex >= GetMarketCount()) {
    return false;
  }
  const int16_t marketCode = GetMarketCode(marketIndex);
  for (const IndexCode &entry : kIndexCodes) {
    if (entry.marketCode == marketCode && std::strcmp(entry.code, code) == 0) {
      return true;
    }
  }
  return false;
}

bool IsMarketInSession(int32_t marketCode) {
  const uint8_t market = FindMarketIndex(marketCode);
  if (market >= GetMarketCount()) return false;
  const TMarketData *store = GetMarketData(market);
  return store != nullptr && store->IsTradingDay();
}

bool IsAnyTradeMarketInSession() {
  for (int32_t code : {2000, 2001, 2100, 2200, 2300})
    if (IsMarketInSession(code)) return true;
  return false;
}

// --- Instruments -------------------------------------------------------------------

StkNameRecord *FindInstrumentByCode(const char *code, uint32_t marketIndex) {
  const TMarketData *store = GetMarketData(marketIndex);
  return store != nullptr ? store->FindByCode(code) : nullptr;
}

StkNameRecord *FindInstrumentInAllMarkets(const char *code, uint8_t &marketIndex) {
  for (uint32_t i = marketIndex; i < GetMarketCount(); ++i) {
    if (StkNameRecord *r = FindInstrumentByCode(code, i)) {
      marketIndex = static_cast<uint8_t>(i);
      return r;
    }
  }
  return nullptr;
}

StkNameRecord *FindInstrumentByCodeEx(const char *code, uint8_t &marketIndex, bool searchOthers) {
  if (StkNameRecord *r = FindInstrumentByCode(code, marketIndex)) {
    return r;
  }
  if (!searchOthers) {
    return nullptr;
  }
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    if (i == marketIndex) {
      continue;
    }
    if (StkNameRecord *r = FindInstrumentByCode(code, i)) {
      marketIndex = static_cast<uint8_t>(i);
      return r;
    }
  }
  return nullptr;
}

// --- Contract-code mapping -----------------------------------------------------------

bool SuffixCodesMatch(std::string_view a, std::string_view b, int k) {
  if (a.empty() || b.empty() || k < 0 || k > 4) {
    return false;
  }
  const std::string_view longer = a.size() >= b.size() ? a : b;
  const std::string_view shorter = a.size() >= b.size() ? b : a;
  if (longer.size() - shorter.size() != static_cast<size_t>(4 - k) || longer.size() < 4) {
    return false;
  }
  std::string shortened(longer.substr(0, longer.size() - 4));
  shortened.append(longer.substr(longer.size() - static_cast<size_t>(k)));
  return CodesEqual(shortened, shorter);
}

bool ContractCodeMatches(std::string_view candidate, std::string_view target,
                         const std::vector<int32_t> &rules) {
  if (candidate.empty()) {
    return false;
  }
  for (const int32_t rule : rules) {
    bool hit = false;
    switch (rule) {
      case kRuleExact:
        hit = CodesEqual(candidate, target);
        break;
      case kRuleSuffix3:
        hit = SuffixCodesMatch(candidate, target, 3);
        break;
      case kRuleSuffix2:
        hit = SuffixCodesMatch(candidate, target, 2);
        break;
      default:
        break;
    }
    if (hit) {
      return true;
    }
  }
  return false;
}

std::vector<int32_t> GetCodeMapRules(int32_t marketCode) {
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(marketCode));
  const char *def = marketCode == 2200 || marketCode == 2201 ? "0,1" : "0";
  const std::string text =
      ConfigureMgr::Instance()->GetCachedString(kTradingIni, "MarketCodeMapRule", key, def);
  std::vector<std::string> items;
  SplitString(text.c_str(), ",", items);
  std::vector<int32_t> rules;
  for (const std::string &item : items) {
    rules.push_back(static_cast<int32_t>(std::atol(item.c_str())));
  }
  return rules;
}

StkNameRecord *MapContractCode(const char *code, uint32_t marketIndex) {
  if (code == nullptr || code[0] == '\0') {
    return nullptr;
  }
  const TMarketData *store = GetMarketData(marketIndex);
  if (store == nullptr || store->mappedCodes == nullptr || store->names == nullptr ||
      !IsContractMapMarket(static_cast<uint8_t>(marketIndex))) {
    return nullptr;
  }
  ConfigureMgr *config = ConfigureMgr::Instance();
  std::string target = config->GetCachedString(kTradingIni, "CodeMapping", code, "");
  if (target.empty()) {
    target = code;
  } else if (target.size() > 31) {
    target.resize(31);
  }
  const std::vector<int32_t> rules = GetCodeMapRules(store->marketCode);
  const bool ownCode =
      config->IsInIntList(kTradingIni, "Option", "ContractMapByZKCode", "", store->marketCode, ",");
  for (uint32_t i = 0; i < store->instrumentCount; ++i) {
    if (ContractCodeMatches(RecordCode(store->mappedCodes[i]), target, rules) ||
        (ownCode && ContractCodeMatches(RecordCode(store->names[i]), target, rules))) {
      return &store->names[i];
    }
  }
  return nullptr;
}

StkNameRecord *MapContractCodeAnyMarket(const char *code) {
  if (code == nullptr || code[0] == '\0') {
    return nullptr;
  }
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    if (StkNameRecord *r = MapContractCode(code, i)) {
      return r;
    }
  }
  return nullptr;
}

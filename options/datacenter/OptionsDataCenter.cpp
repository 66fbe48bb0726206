#include "options/datacenter/OptionsDataCenter.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "options/bond/ContractExpiry.h"
#include "options/datacenter/OptionCodes.h"
#include "options/xml/OptionsXMLParser.h"

namespace {

// Kind type code of an instrument in its own market; 0 when unknown.
uint8_t KindTypeOf(const StkNameRecord *record) {
  const MarketKindRecord *kind = TMarketData::GetKindRecord(record);
  return kind != nullptr ? kind->type : 0;
}

// Price divisor of the instrument; 0 when the handle names none.
uint32_t DivisorOf(STKPTR instrument) {
  const StkNameRecord *record = instrument.GetNameRecord();
  return record != nullptr ? record->priceDivisor : 0;
}

std::string NameOf(const StkNameRecord &record) {
  return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// The product name: the contract's name up to its first ASCII digit.
std::string ProductName(const std::string &name) {
  const size_t digit = name.find_first_of("0123456789");
  return digit == std::string::npos ? std::string() : name.substr(0, digit);
}

int32_t CallPutOf(const std::string &part) {
  if (part == "C" || part == "c") return -1;
  if (part == "P" || part == "p") return 1;
  return 0;
}

// A double truncated toward zero into an int32; false when it does not fit.
bool ToInt32(double value, int32_t &out) {
  if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0) {
    return false;
  }
  out = static_cast<int32_t>(value);
  return true;
}

int32_t AttributeOrOne(const UtilitySpace::OptionsXMLParser *file, const std::string &code, const char *name) {
  if (file == nullptr) {
    return 1;
  }
  const std::string text = file->GetItemAttribute(code, name);
  return text.empty() ? 1 : static_cast<int32_t>(std::atol(text.c_str()));
}

// The strike text read as atol reads it, in units of the price divisor; 0
// when the product does not fit an int32.
int32_t StrikeOf(const std::string &text, uint32_t divisor) {
  const long long value = std::atoll(text.c_str());
  const __int128 product = static_cast<__int128>(value) * divisor;
  if (product < INT32_MIN || product > INT32_MAX) {
    return 0;
  }
  return static_cast<int32_t>(product);
}

template <typename Set>
std::vector<typename Set::value_type> Copy(const Set &set) {
  return std::vector<typename Set::value_type>(set.begin(), set.end());
}

}  // namespace

OptionsDataCenter::OptionsDataCenter() = default;

OptionsDataCenter::~OptionsDataCenter() { Clear(); }

bool OptionsDataCenter::LoadData(HWND window) {
  PostDataCenterProgress(window, kOptionsDataCenter);
  Clear();
  BuildOptionChains();
  LoadOptionXml();
  FillOptionsData();
  return true;
}

// --- Queries ------------------------------------------------------------------------

OptionsData *OptionsDataCenter::GetOptionsData(STKPTR option) {
  return const_cast<OptionsData *>(std::as_const(*this).GetOptionsData(option));
}

bool OptionsDataCenter::IsOption(STKPTR instrument) const { return optionRecords.count(instrument) != 0; }

bool OptionsDataCenter::IsUnderlying(STKPTR instrument) const { return underlyingOptions.count(instrument) != 0; }

StkNameRecord *OptionsDataCenter::GetUnderlying(STKPTR option) const {
  auto it = optionUnderlying.find(option);
  return it != optionUnderlying.end() ? it->second.GetNameRecord() : nullptr;
}

std::vector<STKPTR> OptionsDataCenter::GetOptionList(STKPTR underlying) const {
  auto it = underlyingOptions.find(underlying);
  return it != underlyingOptions.end() ? Copy(it->second) : std::vector<STKPTR>();
}

std::vector<STKPTR> OptionsDataCenter::GetUnderlyingList() const {
  std::vector<STKPTR> out;
  for (const auto &[underlying, options] : underlyingOptions) out.push_back(underlying);
  return out;
}

std::vector<std::string> OptionsDataCenter::GetStringsOfKind(int32_t kind) const {
  if (kind != kFuturesOptionKind && kind != kIndexOptionKind) {
    return {};
  }
  auto it = underlyingKeys.find(kind);
  return it != underlyingKeys.end() ? Copy(it->second) : std::vector<std::string>();
}

std::vector<std::string> OptionsDataCenter::GetUnderlyingKeys() const {
  std::vector<std::string> out;
  for (const auto &[key, months] : monthKeys) out.push_back(key);
  return out;
}

std::vector<std::string> OptionsDataCenter::GetMonthKeys(const std::string &underlyingKey) const {
  auto it = monthKeys.find(underlyingKey);
  return it != monthKeys.end() ? Copy(it->second) : std::vector<std::string>();
}

std::vector<STKPTR> OptionsDataCenter::GetOptionsOfMonth(const std::string &underlyingKey,
                                                         const std::string &monthKey) const {
  auto it = monthGroups.find(underlyingKey + "|" + monthKey);
  return it != monthGroups.end() ? Copy(it->second) : std::vector<STKPTR>();
}

StkNameRecord *OptionsDataCenter::GetMonthUnderlying(const std::string &underlyingKey,
                                                     const std::string &monthKey) const {
  auto it = monthGroups.find(underlyingKey + "|" + monthKey);
  if (it == monthGroups.end() || it->second.empty()) {
    return nullptr;
  }
  return GetUnderlying(*it->second.begin());
}

std::string OptionsDataCenter::GetChainKey(STKPTR option) const {
  for (const auto &[key, options] : monthGroups) {
    if (options.count(option) != 0) {
      return key;
    }
  }
  return std::string();
}

UtilitySpace::OptionsXMLParser *OptionsDataCenter::GetOptionFile(STKPTR instrument) const {
  const TMarketData *store = GetMarketData(instrument.market);
  if (store == nullptr) {
    return nullptr;
  }
  auto it = optionFiles.find(MarketFolderName(store->info));
  return it != optionFiles.end() ? it->second.get() : nullptr;
}

// --- Updates ------------------------------------------------------------------------

void OptionsDataCenter::StoreOptionsField(STKPTR option, OptionsField field, double value) {
  OptionsData *r = GetOptionsData(option);
  if (r == nullptr) {
    return;
  }
  int32_t whole = 0;
  switch (field) {
    case OptionsField::HistoricalVolatility:
      r->historicalVolatility = value;
      break;
    case OptionsField::ExerciseStyle:
      if (ToInt32(value, whole)) r->exerciseStyle = whole;
      break;
    case OptionsField::DatesFromFeed:
      if (ToInt32(value, whole)) r->datesFromFeed = static_cast<uint8_t>(whole);
      break;
    case OptionsField::ImpliedVolatility:
      r->impliedVolatility = value;
      break;
    case OptionsField::Delta:
      r->delta = value;
      break;
    case OptionsField::Gamma:
      r->gamma = value;
      break;
    case OptionsField::Rho:
      r->rho = value;
      break;
    case OptionsField::Theta:
      r->theta = value;
      break;
    case OptionsField::Vega:
      r->vega = value;
      break;
  }
}

void OptionsDataCenter::SetExpiryDate(STKPTR option, PackedMinuteStamp date) {
  OptionsData *r = GetOptionsData(option);
  if (r == nullptr) {
    return;
  }
  switch (r->exerciseStyle) {
    case kEuropean:
      r->expiryDate = r->exerciseStartDate = r->exerciseEndDate = date;
      break;
    case kAmerican:
      r->expiryDate = r->exerciseEndDate = date;
      r->exerciseStartDate = PackedMinuteStamp();
      break;
    case kBermudan:
      r->expiryDate = r->exerciseEndDate = date;
      break;
    default:
      break;
  }
}

void OptionsDataCenter::ApplyFeedField(STKPTR option, uint16_t fieldId, double value) {
  switch (fieldId) {
    case 6:
      StoreOptionsField(option, OptionsField::HistoricalVolatility, value);
      break;
    case 3003:
      StoreOptionsField(option, OptionsField::ExerciseStyle, value);
      break;
    case 3005: {
      int32_t ymd = 0;
      if (!ToInt32(value, ymd) || ymd < 0) {
        break;  // not a date
      }
      const uint32_t u = static_cast<uint32_t>(ymd);
      SetExpiryDate(option, StampFromYmd(u));
      StoreOptionsField(option, OptionsField::DatesFromFeed, 1);
      break;
    }
    case 3008:
      StoreOptionsField(option, OptionsField::ImpliedVolatility, value);
      break;
    case 3009:
      StoreOptionsField(option, OptionsField::Delta, value);
      break;
    case 3010:
      StoreOptionsField(option, OptionsField::Gamma, value);
      break;
    case 3011:
      StoreOptionsField(option, OptionsField::Rho, value);
      break;
    case 3012:
      StoreOptionsField(option, OptionsField::Theta, value);
      break;
    case 3013:
      StoreOptionsField(option, OptionsField::Vega, value);
      break;
    default:
      break;
  }
}

void OptionsDataCenter::Clear() {
  underlyingKeys.clear();
  optionUnderlying.clear();
  underlyingOptions.clear();
  monthKeys.clear();
  monthGroups.clear();
  optionRecords.clear();
  recordSlots.fill(RecordSlots{});
  for (std::vector<OptionsData *> &slots : slotStore) {
    slots.clear();
  }
  optionFiles.clear();
}

// --- Loading ------------------------------------------------------------------------

void OptionsDataCenter::Register(STKPTR option, STKPTR underlying, int16_t marketCode, int32_t optionKind,
                                 StkPtrSet &found) {
  optionUnderlying[option] = underlying;
  underlyingOptions[underlying].insert(option);
  OptionsData record;
  record.marketCode = marketCode;
  record.optionKind = optionKind;
  record.self = option;
  record.underlying = underlying;
  record.ownDivisor = DivisorOf(option);
  record.underlyingDivisor = DivisorOf(underlying);
  OptionsData &stored = optionRecords[option] = record;
  RememberSlot(option, stored);
  found.insert(underlying);
}

void OptionsDataCenter::RememberSlot(STKPTR option, OptionsData &record) {
  std::vector<OptionsData *> &slots = slotStore[option.market];
  if (slots.size() <= option.index) {
    slots.resize(option.index + 1u, nullptr);
  }
  slots[option.index] = &record;
  recordSlots[option.market] = RecordSlots{slots.data(), slots.size()};
}

void OptionsDataCenter::BuildOptionChains() {
  StkPtrSet found;
  const uint8_t marketCount = GetMarketCount();
  for (uint32_t m = 0; m < marketCount; ++m) {
    const TMarketData *store = GetMarketData(m);
    if (store == nullptr || store->names == nullptr || !optioncodes::MarketHasOptions(store->marketCode)) {
      continue;
    }
    for (uint32_t i = 0; i < store->instrumentCount; ++i) {
      const StkNameRecord *record = &store->names[i];
      const uint8_t type = KindTypeOf(record);
      const STKPTR option(record);
      if (type == kIndexOptionKind) {
        const StkNameRecord *index = optioncodes::FindIndexOfIndexOptionCode(option);
        if (index == nullptr) {
          continue;
        }
        const std::vector<std::string> parts = optioncodes::SplitIndexOptionCode(option);
        std::string letters;
        if (parts.size() < 3 || !optioncodes::GetLetterPrefix(parts[0].c_str(), letters) || letters.empty()) {
          continue;
        }
        Register(option, STKPTR(index), 2300, kIndexOptionKind, found);
        underlyingKeys[kIndexOptionKind].insert(letters);
      } else if (type == kFuturesOptionKind) {
        const StkNameRecord *underlying = optioncodes::FindUnderlyingOfDashedCode(option);
        if (underlying == nullptr) underlying = optioncodes::FindUnderlyingOfCPInfixCode(option);
        if (underlying == nullptr) underlying = optioncodes::FindUnderlyingOfCPPrefixedCode(option);
        if (underlying == nullptr) {
          continue;
        }
        Register(option, STKPTR(underlying), GetMarketCode(underlying->market), kFuturesOptionKind, found);
      }
    }
  }

  // Month groups of futures options, once per underlying futures contract.
  for (const STKPTR &underlying : found) {
    const StkNameRecord *record = underlying.GetNameRecord();
    if (record == nullptr || KindTypeOf(record) != 100) {
      continue;
    }
    const std::string name = NameOf(*record);
    const std::string key = ProductName(name);
    if (key.empty()) {
      continue;
    }
    monthKeys[key].insert(name);
    const StkPtrSet &options = underlyingOptions[underlying];
    monthGroups[key + "|" + name].insert(options.begin(), options.end());
    underlyingKeys[kFuturesOptionKind].insert(key);
  }
}

void OptionsDataCenter::LoadOptionXml() {
  std::set<std::string> folders;
  std::map<std::string, std::string> paths;
  for (const STKPTR &underlying : GetUnderlyingList()) {
    const TMarketData *store = GetMarketData(underlying.market);
    if (store == nullptr || !store->FilesUsable()) {
      continue;  // no safe folder to read from
    }
    const std::string folder = MarketFolderName(store->info);
    folders.insert(folder);
    paths[folder] = store->DataFolder() + "\\option.xml";
  }
  optionFiles.clear();
  for (const std::string &folder : folders) {
    auto parser = std::make_unique<UtilitySpace::OptionsXMLParser>();
    if (parser->ParseFile(paths[folder])) {
      optionFiles[folder] = std::move(parser);
    }
  }
}

void OptionsDataCenter::FillOptionsData() {
  for (auto &[option, r] : optionRecords) {
    const StkNameRecord *own = option.GetNameRecord();
    if (own == nullptr) {
      continue;
    }
    if (r.optionKind == kFuturesOptionKind) {
      const StkNameRecord *underlyingRecord = GetUnderlying(option);
      const STKPTR underlying(underlyingRecord);
      const MappedCodeRecord *mapped = underlyingRecord != nullptr ? underlying.GetMappedCode() : nullptr;
      if (mapped == nullptr) {
        continue;
      }
      const std::string underlyingCode(RecordCode(*mapped));
      const UtilitySpace::OptionsXMLParser *file = GetOptionFile(underlying);
      std::vector<std::string> parts;
      bool scheme = true;
      switch (r.marketCode) {
        case 2000:
        case 2001:
          parts = optioncodes::SplitCPPrefixedCode(option);
          break;
        case 2100:
        case 2101:
          parts = optioncodes::SplitDashedCode(option);
          break;
        case 2200:
        case 2201:
          parts = optioncodes::SplitCPInfixCode(option);
          break;
        default:
          scheme = false;
          break;
      }
      if (scheme) {
        if (parts.size() < 3) {
          continue;
        }
        r.underlyingCode = parts[0];
        r.callPut = CallPutOf(parts[1]);
        r.strike = StrikeOf(parts[2], own->priceDivisor);
        r.exerciseStyle = AttributeOrOne(file, underlyingCode, "T3003");
        r.exerciseRatio = AttributeOrOne(file, underlyingCode, "T3006");
      }
      if (parts.size() == 3) {
        optioncodes::GetLetterPrefix(parts[0].c_str(), r.productLetters);
        r.seriesKey = parts[0] + "-" + parts[1];
      }
      if (r.exerciseStyle == kEuropean || r.exerciseStyle == kAmerican) {
        const PackedMinuteStamp d =
            CalcContractExpiry(static_cast<uint16_t>(GetMarketCode(underlying.market)), underlyingCode.c_str(), true);
        r.expiryDate = r.exerciseEndDate = d;
        r.exerciseStartDate = r.exerciseStyle == kEuropean ? d : PackedMinuteStamp();
      }
    } else if (r.optionKind == kIndexOptionKind) {
      const std::vector<std::string> parts = optioncodes::SplitIndexOptionCode(option);
      if (parts.size() < 3) {
        continue;
      }
      r.underlyingCode = parts[0];
      std::string letters;
      if (!optioncodes::GetLetterPrefix(parts[0].c_str(), letters) || letters.empty()) {
        continue;
      }
      r.productLetters = letters;
      r.seriesKey = parts[0] + "-" + parts[1];
      monthKeys[letters].insert(parts[0]);
      monthGroups[letters + "|" + parts[0]].insert(option);
      r.callPut = CallPutOf(parts[1]);
      r.strike = StrikeOf(parts[2], own->priceDivisor);
      r.exerciseStyle = kEuropean;
      r.exerciseRatio = 1;
      const PackedMinuteStamp d =
          CalcContractExpiry(static_cast<uint16_t>(r.marketCode), r.underlyingCode.c_str(), true);
      r.expiryDate = r.exerciseStartDate = r.exerciseEndDate = d;
    }
  }
}

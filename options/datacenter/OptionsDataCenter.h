// The option data store (data center kind 1): every option of the loaded
// markets with its underlying and its record of terms and feed figures, and
// the option chains by underlying, by underlying key (a product) and month
// key (an expiry month). Filled in one pass by LoadData: chains from the
// market stores, the per-market option.xml files, then every record from
// its code, its file and the exchange calendar. Afterwards only the feed
// fields and the exercise dates change.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "market/calendar/PackedTime.h"
#include "market/store/STKPTR.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionFigures.h"
#include "options/datacenter/OptionCodes.h"

namespace UtilitySpace {
class OptionsXMLParser;
}

// Exercise styles.
inline constexpr int32_t kEuropean = 0;
inline constexpr int32_t kAmerican = 1;
inline constexpr int32_t kBermudan = 2;

// One option's record.
struct OptionsData {
  int16_t marketCode = 0;        // 2300 for index options, else the underlying's market code
  std::string underlyingCode;    // first part of the option's code
  std::string productLetters;    // leading ASCII letters of underlyingCode
  std::string seriesKey;         // underlyingCode + "-" + the call/put letter
  int32_t callPut = 0;           // -1 call, 1 put, 0 neither
  int32_t optionKind = 0;        // 110 futures option, 112 index option
  uint8_t datesFromFeed = 0;     // 1 once the feed delivered the expiry date
  PackedMinuteStamp expiryDate;  // last trading day, time 00:00
  PackedMinuteStamp exerciseStartDate;
  PackedMinuteStamp exerciseEndDate;
  int32_t exerciseRatio = 0;     // 1 once filled, unless the option file says otherwise
  int32_t strike = 0;            // in units of the option's price divisor
  int32_t exerciseStyle = 0;     // 0 European, 1 American, 2 Bermudan
  double historicalVolatility = 0;
  double impliedVolatility = 0;
  double delta = 0;
  double gamma = 0;
  double rho = 0;
  double theta = 0;
  double vega = 0;
  // Resolved when the option is registered, for the metrics, which then
  // read only prices: the option's and its underlying's handles and price
  // divisors (a divisor of 0: no usable name record).
  STKPTR self;
  STKPTR underlying;
  uint32_t ownDivisor = 0;
  uint32_t underlyingDivisor = 0;
  // The figures the metrics last formed and their inputs; formed again by
  // the calculator when an input has changed. Written by const metric calls,
  // so the metrics are asked on the GUI thread only, as the store is.
  mutable OptionFigures figures;
};

// The fields StoreOptionsField writes.
enum class OptionsField {
  HistoricalVolatility,
  ExerciseStyle,  // value truncated to an integer
  DatesFromFeed,  // value truncated to an integer
  ImpliedVolatility,
  Delta,
  Gamma,
  Rho,
  Theta,
  Vega,
};

// Handles ordered by their integer form compared as a signed 32-bit number.
struct StkPtrLess {
  bool operator()(const STKPTR &a, const STKPTR &b) const {
    return static_cast<int32_t>(a.ToInt()) < static_cast<int32_t>(b.ToInt());
  }
};
using StkPtrSet = std::set<STKPTR, StkPtrLess>;

class OptionsDataCenter : public CommonDataCenter {
 public:
  OptionsDataCenter();
  ~OptionsDataCenter() override;

  // Posts 2736 (wParam 1) when there is a window, then Clear,
  // BuildOptionChains, LoadOptionXml and FillOptionsData. Always true.
  bool LoadData(HWND window) override;

  // --- Queries (lists are copies, in the store's order) ---
  // The record of an option (valid until the next Clear); null otherwise.
  // A direct look-up by market and instrument index.
  OptionsData *GetOptionsData(STKPTR option);
  [[gnu::always_inline]] const OptionsData *GetOptionsData(STKPTR option) const {
    const RecordSlots &slots = recordSlots[option.market];
    if (option.index >= slots.count) {
      return nullptr;
    }
    // The whole handle must match, kind byte included, as the map's key does.
    const OptionsData *r = slots.at[option.index];
    return r != nullptr && r->self == option ? r : nullptr;
  }
  bool IsOption(STKPTR instrument) const;
  bool IsUnderlying(STKPTR instrument) const;
  // Name record of the option's underlying; null when none.
  StkNameRecord *GetUnderlying(STKPTR option) const;
  std::vector<STKPTR> GetOptionList(STKPTR underlying) const;
  std::vector<STKPTR> GetUnderlyingList() const;
  // Underlying keys of kind 110 or 112; empty for any other kind.
  std::vector<std::string> GetStringsOfKind(int32_t kind) const;
  // Every underlying key that has months.
  std::vector<std::string> GetUnderlyingKeys() const;
  std::vector<std::string> GetMonthKeys(const std::string &underlyingKey) const;
  std::vector<STKPTR> GetOptionsOfMonth(const std::string &underlyingKey, const std::string &monthKey) const;
  // Underlying of the first option of the month group; null when none.
  StkNameRecord *GetMonthUnderlying(const std::string &underlyingKey, const std::string &monthKey) const;
  // The first month group key (in key order) holding the option; empty when none.
  std::string GetChainKey(STKPTR option) const;
  // The option file of the instrument's market; null when none was read.
  UtilitySpace::OptionsXMLParser *GetOptionFile(STKPTR instrument) const;

  // --- Updates ---
  // Writes the value into the field of the option's record; nothing for an
  // instrument without a record, or for an integer field when the value is
  // not a number in the int32 range.
  void StoreOptionsField(STKPTR option, OptionsField field, double value);
  // Sets the expiry date and the exercise dates by the record's style:
  // European all three; American expiry and end, start 0; Bermudan expiry
  // and end; any other style nothing.
  void SetExpiryDate(STKPTR option, PackedMinuteStamp date);
  // One field id and value of the real-time server's option sub-record: 6
  // historical volatility, 3003 exercise style, 3005 expiry date (YYYYMMDD,
  // then the feed flag), 3008-3013 implied volatility, delta, gamma, rho,
  // theta, vega; other ids are ignored.
  void ApplyFeedField(STKPTR option, uint16_t fieldId, double value);
  // Empties every map and deletes the option files.
  void Clear();

  // --- Loading steps ---
  void BuildOptionChains();
  void LoadOptionXml();
  void FillOptionsData();

 private:
  void Register(STKPTR option, STKPTR underlying, int16_t marketCode, int32_t optionKind, StkPtrSet &found);
  void RememberSlot(STKPTR option, OptionsData &record);

  std::map<int32_t, std::set<std::string>> underlyingKeys;
  std::map<STKPTR, STKPTR, StkPtrLess> optionUnderlying;
  std::map<STKPTR, StkPtrSet, StkPtrLess> underlyingOptions;
  std::map<std::string, std::set<std::string>> monthKeys;
  std::map<std::string, StkPtrSet> monthGroups;
  std::map<STKPTR, OptionsData, StkPtrLess> optionRecords;
  // The records by market index, then instrument index (null: no option);
  // a slot for every market index a handle can carry. The slots of a market
  // are kept in slotStore and read through recordSlots, pointer and count
  // side by side.
  struct RecordSlots {
    OptionsData *const *at = nullptr;
    size_t count = 0;
  };
  std::array<RecordSlots, 256> recordSlots;
  std::array<std::vector<OptionsData *>, 256> slotStore;
  static_assert(sizeof(STKPTR::market) == 1, "a slot for every market index");
  std::map<std::string, std::unique_ptr<UtilitySpace::OptionsXMLParser>> optionFiles;
};

// The option data store of the registry; null only when the registry refuses
// the kind (never).
[[gnu::always_inline]] inline OptionsDataCenter *GetOptionsDataCenter() {
  return static_cast<OptionsDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kOptionsDataCenter));
}

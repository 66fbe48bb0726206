// The in-memory store of one market: a copy of its market record, the
// per-instrument arrays (names, mapped codes, quotes, finance, bond records,
// recent trades), the market state and the market clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "market/store/MarketRecords.h"
#include "market/store/StoreBlock.h"

class ProfileSection;

// The markets' average settings: section AVGSET, one key per market folder.
inline constexpr char kAverageSettingsFile[] = "..\\cfg\\mktcfgEx.ini";

// Error code of a store whose arrays could not be allocated.
inline constexpr int32_t kStoreAllocError = 3001;

// Market states.
inline constexpr uint8_t kMarketDormant = 0;       // "休眠"
inline constexpr uint8_t kMarketInitializing = 1;  // "初始化"
inline constexpr uint8_t kMarketTrading = 2;       // "转码"

// Whether the date is a trading day of the market (the calendar's answer).
bool IsMarketWorkday(uint8_t market, const DateTimeRecord &date);
// The open day of a trading day of the market (the calendar's answer).
DateTimeRecord MarketFromTradeDate(uint8_t market, const DateTimeRecord &tradeDay);

// Total minutes of a kind are clamped to this, so that a history day (total
// + 1 points) and a day of minute bars (total + 1 bars) fit the series
// buffers of 1444 records.
inline constexpr int32_t kMaxTotalMinutes = 1443;

class TMarketData {
 public:
  // Builds the store of a market: copies the record, adds a type-1 market to
  // the contract-map list, creates ..\data\<folder>, allocates the arrays
  // zero-filled in one block (error code 3001, and no arrays, when the
  // memory is refused), computes each kind's total minutes and the
  // longest day, reads the average setting (from averages, the AVGSET
  // section read once for a whole load, or else from the file) and deletes
  // the tick folder. Null for a market index of 128 or more. With
  // loadFills, the arrays Load fills from the start (names, mapped codes,
  // quotes, finance) are zeroed only where it reads nothing: until Load or
  // ZeroUnfilledArrays they may hold what an earlier store left.
  static TMarketData *Create(const MarketInfoRecord &record, uint32_t marketIndex,
                             const ProfileSection *averages = nullptr, bool loadFills = false);

  // Writes the quotes (and finance records) back when the tables were
  // loaded, then frees every array.
  ~TMarketData();
  TMarketData(const TMarketData &) = delete;
  TMarketData &operator=(const TMarketData &) = delete;

  // --- Loading -----------------------------------------------------------
  // Name table (downloaded when needed), bond values online, quotes and
  // finance offline. False only when a needed download failed.
  bool Load(bool loadNames, bool allowDownload);
  // Zeroes what a store created with loadFills has not filled; for a store
  // whose Load is not reached.
  void ZeroUnfilledArrays();
  // What LoadNameTable found.
  enum class NameTableRead { kTaken, kAbsent, kDamaged };
  // Reads nametbl.<ext> (at most capacity records) and, for a store that
  // keeps mapped codes, nametble.<ext>. A file that is not a whole number of
  // records or holds what its records may not (market/store/TableChecks.h)
  // is refused as a whole: it is set aside as "<file>.bad" with a notice for
  // the user, and the store takes nothing from it (no instruments for a
  // damaged nametbl, no mapped codes for a damaged nametble): kDamaged.
  NameTableRead LoadNameTable();
  // Takes a name table received from the server (whole 55-byte records, at
  // most capacity) as the market's names, as LoadNameTable takes the file:
  // market and instrument index set, trailing blanks of code and name cut,
  // the mapped codes cleared. False, and the store unchanged, when a record
  // holds what a name record may not.
  bool TakeNameTable(const void *bytes, size_t size);
  // Code and name tables (and finance for the stock markets) through the
  // information client.
  bool DownloadTables();

  // Zeroes every quote (types 1 and 5 keep openInt) and recent trade,
  // rewrites real.<ext> with capacity records, deletes the tick folder and,
  // with reload, the trend folder.
  void ResetQuotes(int reload);
  void ReloadQuotes() { ResetQuotes(1); }

  // --- Instruments -------------------------------------------------------
  // Kind index of an instrument: 255 at or above the instrument count; the
  // kind count minus 1 when the store has no name array.
  uint8_t GetKindIndex(uint32_t index) const;
  // First instrument whose code equals code without regard to case; -1.
  int32_t FindIndexByCode(const char *code) const;
  // The same as a name record; null for an empty code or no match.
  StkNameRecord *FindByCode(const char *code) const;

  // --- Kinds -------------------------------------------------------------
  // The kind record of a kind index; null at or above the kind count.
  const MarketKindRecord *GetKind(uint32_t kind) const;
  // The kind record of a name record's kindIndex; null when out of range.
  static const MarketKindRecord *GetKindRecord(const StkNameRecord *record);
  // Kind type tests on a market index and a kind index; false when either is
  // out of range.
  static bool IsIndexKind(uint8_t market, uint8_t kind);
  static bool IsNoVolumeKind(uint8_t market, uint8_t kind);
  static bool IsOptionKind(uint8_t market, uint8_t kind);
  static bool IsKindType211(uint8_t market, uint8_t kind);
  static bool IsBondKind(uint8_t market, uint8_t kind);
  static bool IsFuturesKind(uint8_t market, uint8_t kind);
  // Some kind has type 202, 203, 205 or 102.
  bool HasBondValueKinds() const;
  // Market code 1000 or 1001.
  bool IsStockMarket() const;
  static bool IsStockMarketCode(int32_t marketCode) { return marketCode == 1000 || marketCode == 1001; }

  // --- Minutes -----------------------------------------------------------
  int32_t TotalMinutes(uint32_t kind) const;
  int32_t MinuteToIndex(int32_t minute, uint32_t kind) const;
  int32_t MinuteIndexToTime(int32_t i, uint32_t kind) const;
  void UpdateMinuteIndexes();

  // --- Market clock ------------------------------------------------------
  void SetMarketTime(const DateTimeRecord &t);
  void AdvanceMarketTime(uint32_t hhmmss);
  // True when AdvanceMarketTime(hhmmss) is known to change nothing without
  // working it out: hhmmss is the non-zero time it last advanced to in
  // state 2, and neither the market time nor the clock base changed since.
  // The quotes of one push carry one time.
  bool AlreadyAdvancedTo(uint32_t hhmmss) const {
    return hhmmss != 0 && hhmmss == advancedHhmmss_ && SameTime(marketTime, advancedMarketTime_) &&
           SameTime(clockBase, advancedClockBase_);
  }
  void ComputeTradeDate();
  void InitMarketTime();
  // A UTC stamp in the market's own time: the time-zone references when
  // they are set up, else a shift by the market's whole hours east of UTC.
  DateTimeRecord UtcToMarketTime(PackedMinuteStamp utc) const;
  DateTimeRecord GetTradeDayOfTime() const;
  DateTimeRecord GetTradeDayOfDate() const;
  DateTimeRecord ToTradeDate(const DateTimeRecord &date) const;
  int32_t GetFridayValue() const;
  bool IsWeekendNightTime(const DateTimeRecord &t) const;

  // --- Hours -------------------------------------------------------------
  bool EndsAfterMidnight() const { return info.dayClose >= 1440; }
  bool IsInMarketHours(int32_t minute) const { return info.dayOpen <= minute && minute < info.dayClose; }
  bool IsMarketTradingNow() const;
  bool IsKindInSession(uint32_t kind) const;
  bool IsTradingDay() const;
  bool IsBeforeKindOpen(uint32_t kind) const;

  // --- States ------------------------------------------------------------
  bool IsNotInitializing() const { return marketState == kMarketDormant || marketState == kMarketTrading; }
  bool IsState2() const { return marketState == kMarketTrading; }
  bool IsState0() const { return marketState == kMarketDormant; }

  int32_t GetAvgSet() const { return avgSet; }

  // --- Files -------------------------------------------------------------
  // Whether the folder name and extension are safe path components; a store
  // without them does no file work at all.
  bool FilesUsable() const { return filesUsable_; }
  // ..\data\<folder>
  std::string DataFolder() const;
  // <folder> alone.
  const std::string &Folder() const { return folder_; }
  // ..\data\<folder>\<base>.<ext>; empty when FilesUsable() is false.
  std::string FilePath(const char *base) const;

  // --- Fields, in the design's order --------------------------------------
  uint8_t marketIndex = 0;
  int16_t marketCode = 0;
  uint16_t capacity = 0;
  MarketInfoRecord info{};
  int32_t errorCode = 0;
  uint16_t instrumentCount = 0;
  DateTimeRecord marketTime{};
  DateTimeRecord tradeDate{};
  int16_t minuteOfDay = 0;
  uint16_t longestDay = 0;
  StkNameRecord *names = nullptr;
  MappedCodeRecord *mappedCodes = nullptr;  // only for markets in the contract-map list
  StkQuoteRecord *quotes = nullptr;
  StkFinanceRecord *finance = nullptr;      // only market codes 1000 and 1001
  BondInfoRecord *bondInfo = nullptr;
  BondValueRecord *bondValues = nullptr;
  RecentTradesRecord *recentTrades = nullptr;
  uint8_t marketState = kMarketDormant;
  int32_t nameTableChanged = 1;
  int32_t avgSet = 0;
  DateTimeRecord clockBase{};
  uint32_t clockBaseTicks = 0;
  // Set by the quote network when the market's trading day changed; cleared
  // by the main window when it refreshes the market's views.
  bool TradeDayChanged = false;
  // Set by the main window after a market-state change; the one-second
  // timer schedules the code-table request and clears it.
  bool CodeTableDue = false;

 private:
  TMarketData() = default;
  void Build(const MarketInfoRecord &record, uint8_t index, const ProfileSection *averages, bool loadFills);
  bool AllocateArrays(bool loadFills);
  void ReadQuoteFile(const char *base, void *records, size_t recordSize, uint32_t maxRecords);
  bool WriteRecords(const char *base, const void *records, size_t recordSize, uint32_t count);
  void DeleteSubFolder(const char *name);
  void StoreMarketTime(const DateTimeRecord &t);
  static bool SameTime(const DateTimeRecord &a, const DateTimeRecord &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
  // Gives names 0 .. count - 1 their market and instrument index and cuts
  // the trailing blanks of code and name; instrument count = count.
  void PrepareNames(uint32_t count);
  bool LoadMappedCodes(uint32_t count);
  bool ReadMappedCodes(uint32_t count, uint32_t &n);
  void SetTableAside(const char *base, const char *usedInstead) const;

  StoreBlock arrays_;  // the memory of names ... recentTrades
  // What the last AdvanceMarketTime with a non-zero time in state 2 was
  // given and left (AlreadyAdvancedTo).
  uint32_t advancedHhmmss_ = 0;
  DateTimeRecord advancedMarketTime_{};
  DateTimeRecord advancedClockBase_{};
  bool filesUsable_ = false;
  bool tablesLoaded_ = false;  // Load succeeded: the quotes are ours to write back
  std::string folder_;
  std::string ext_;
};

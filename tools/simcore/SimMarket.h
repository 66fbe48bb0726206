// What the simulator serves: the demo market of one date (tools/demomarket)
// and everything derived from it, so that the market information, the code
// tables, the market states, the files, the blocks and the history agree.
//
// Built once per simulator; the same options always give the same bytes.
// Tests may build their own SimMarket with the simulator's options to know
// what it serves. After Build every member may be called from any thread.
//
// A market's code table may change while the simulator runs
// (InsertInstrument): a new instrument goes in at an index and those from
// there on move one index up. Everything taken by index (history, quotes,
// finance, weights, rankings, the real-time process) follows its instrument
// to its new index; blocks name their members by code. Plan() keeps the
// tables as built: the code tables served are those of InstrumentCount and
// InstrumentAt.
//
// Content, for the built-in description and a date D:
// - Markets: the eleven demo markets (codes 1000, 2000, 2001, 2100, 2101,
//   2200, 2201, 2300, 2301, 4100, 1001), their instruments and quotes as
//   the demo market lays them down for D. The quote day ("today") is D, or the last
//   trading day before it when D is a weekend or a closing day.
// - With a market time (SimContentOptions::cutTime) the quote day is cut at
//   that minute: every instrument's quote is the aggregate of its 1-minute
//   bars up to it (Quote), and its bars, trades and trend of the day stop
//   there (SimHistory.h). Without one the day is whole and the quotes are
//   the demo market's. (The simulator serves the day on from there with the
//   real-time process's trades: SimLiveDay.h.)
// - Versions: the market information is "YYYYMMDD" of D as a u32 followed by
//   the revision as a u32; every code table has version YYYYMMDD of D and
//   sub-version 1 (as the demo market writes ntblhead).
// - History of every instrument, ending with the quote day: day bars over
//   kDayBarDays trading days, 1-minute bars over the last kMinute1Days,
//   5-minute bars over kMinute5Days, 60-minute bars over kMinute60Days; the
//   day's trades and trend; the trend of any day of the day-bar range.
//   Minute bars are stamped with the end of their minute in calendar form:
//   an evening session is held on the evening of the previous trading day
//   and its hours after midnight fall on the next calendar day.
// - Files (dated YYYYMMDD00 of D): sysdnlst.ini listing the files below and
//   the listed extra files; holiday.ini, exwkday.ini, FridayEx.ini and
//   TimeZone.ini as the demo market writes them; usrmkt.dat (root branches
//   "商品期货" with a whole-market group per commodity futures market,
//   "金融期货" with a group per kind of the financial futures market, "期权"
//   combining the option markets into one block, "指数" with the indices of
//   the stock markets as single instruments, "主力合约" combining the most
//   active contract of each product of the first commodity market, "股票"
//   with a kind group per share kind of the stock markets: "上证Ａ股" for
//   SHSE2, "深证Ａ股" for SZSE2, others by their kind names);
//   hs300w.ini (weights of the members of "沪深300"); mktcfgEx.ini (0 for every market);
//   "<folder>_option.xml" for each futures market whose products have
//   options (SHFE, DCE, CZCE); forfur.ini with a second unit (yuan a gram)
//   for each contract of the foreign-futures market and forex.ini with the
//   dollar's rate. daylight.ini is not served (total 0).
// - Blocks: type 1 "主力合约" with one block per futures market (the most
//   active contract of each product), type 2 "指数" with the block "沪深300"
//   (every index of the first stock market).
// - Bond information (dates, coupon, payment type) of the demo market's
//   treasury bonds, and their bond values: the conversion factors into the
//   listed five-year treasury futures of each delivery month (March, June,
//   September, December; 0 where no contract is listed). Finance records
//   for the stock markets 1000 and 1001, mapped codes for the type-1
//   markets, system and real-time messages.
// - Weight data: for each share (a kind of type code 20 in a market of type
//   0) three ex-rights records in date order on trading days of the day-bar
//   range: a cash dividend, a bonus issue and a rights issue; nothing for
//   other instruments.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "market/series/KLineRecord.h"
#include "tools/demomarket/DemoMarket.h"
#include "tools/simcore/SimHistory.h"
#include "tools/simcore/SimRecords.h"

namespace quotesim {

// A file the simulator serves by name.
struct SimFile {
  std::string name;  // compared without regard to ASCII case
  std::vector<uint8_t> bytes;
  bool listed = true;  // named in sysdnlst.ini
};

// A market's time as its market-time and market-state records carry it.
struct MarketClock {
  uint32_t date = 0;  // YYYYMMDD
  uint32_t time = 0;  // HHMMSS; hours 24-47 in night-hours form
};

// A content without a market time: the quote day is whole.
constexpr uint32_t kWholeQuoteDay = UINT32_MAX;

struct SimContentOptions {
  demomarket::Date date{2025, 6, 16};
  uint32_t cutTime = kWholeQuoteDay;  // HHMMSS on the quote day where its trading is cut
  uint32_t marketInfoRevision = 1;  // second half of the market-information version
  bool serveFileList = true;        // false: sysdnlst.ini is unknown (total 0)
  std::vector<SimFile> extraFiles;  // served too; a name equal to a built-in file replaces it
};

// Period codes of K-line requests.
constexpr uint8_t kPeriodMinute1 = 1;
constexpr uint8_t kPeriodMinute5 = 4;
constexpr uint8_t kPeriodMinute60 = 7;
constexpr uint8_t kPeriodDay = 8;

// Trading days each series covers, the quote day included.
constexpr size_t kDayBarDays = 300;
constexpr size_t kMinute1Days = 5;
constexpr size_t kMinute5Days = 20;
constexpr size_t kMinute60Days = 60;

// Block types of BlockType.idx.
constexpr uint8_t kBlockTypeLeading = 1;  // "主力合约"
constexpr uint8_t kBlockTypeIndex = 2;    // "指数"

// Message classes.
constexpr uint16_t kMessageSystem = 1;
constexpr uint16_t kMessageRealTime = 2;
constexpr uint16_t kMessageSlowNetwork = 3;

class SimMarket {
 public:
  SimMarket();
  ~SimMarket();
  SimMarket(const SimMarket &) = delete;
  SimMarket &operator=(const SimMarket &) = delete;

  // Builds the content; false with a reason when the date cannot be used.
  bool Build(const SimContentOptions &options, std::string *error);

  // --- Markets ---------------------------------------------------------------
  const demomarket::DemoPlan &Plan() const { return plan_; }
  const demomarket::Description &Description() const { return description_; }
  demomarket::Date QuoteDate() const { return plan_.quoteDate; }
  // The plan of the market with this code, or null.
  const demomarket::MarketPlan *FindMarket(int32_t marketCode) const;
  // The index of the instrument with this code (without regard to ASCII
  // case, the first match), or -1.
  int FindInstrument(const demomarket::MarketPlan &market, std::string_view code) const;
  uint32_t TableVersion() const { return tableVersion_; }
  // The sub-version of every code table as built; each change of a market's
  // table raises that market's by one (TableSubVersion).
  static constexpr uint16_t kTableSubVersion = 1;
  uint16_t TableSubVersion(int32_t marketCode) const;
  // Instruments of a market's code table; 0 for an unknown market.
  size_t InstrumentCount(int32_t marketCode) const;
  // The instrument at `index` of a market's code table (a copy, its name
  // record's index that position); false for an unknown one.
  bool InstrumentAt(int32_t marketCode, int index, demomarket::InstrumentPlan *out) const;
  // What names the instrument at `index` for good: it stays with the
  // instrument when the table changes (its index in the plan for those
  // built); -1 for an unknown one.
  int Slot(int32_t marketCode, int index) const;
  // Puts a new instrument with `code` and `name` (code page 936) at `index`
  // of a market's code table, ahead of the instrument there, which moves one
  // index up with all after it; the table's sub-version goes up by one. The
  // new one takes the kind and units of the instrument it goes ahead of and
  // its quote with every price a tenth higher (on the book's price grid); its
  // history is its own. False with a reason when the market is unknown, the
  // index is outside 0..count-1, the code is empty, too long or already in
  // the market, or the table is full.
  bool InsertInstrument(int32_t marketCode, int index, std::string_view code, std::string_view name,
                        std::string *error);
  const std::array<uint8_t, 8> &MarketInfoVersion() const { return infoVersion_; }
  // The joined bodies of a market-information reply: the version, the u16
  // market count, then each market's 54-byte block and 54-byte kind blocks.
  const std::vector<uint8_t> &MarketInfoStream() const { return infoStream_; }
  // The time of a market at `hhmmss` of the quote day in its own form: a
  // market whose day runs past midnight (day close 2400 and above) reads a
  // time before its evening open, or past its close, in night-hours form, as
  // a client folds its own clock: hours 24-47 on the evening of the previous
  // trading day, as its minute stamps are (SimHistory.h). That covers the
  // hours after midnight, the day session and the afternoon after the close,
  // though not the close minute itself. Other markets, and unknown codes,
  // read the quote day and `hhmmss`.
  MarketClock ClockAt(int32_t marketCode, uint32_t hhmmss) const;
  // One record per market with its time at `hhmmss` of the quote day
  // (ClockAt).
  std::vector<MarketStateRecord> MarketStates(uint8_t state, uint32_t hhmmss) const;
  // Whether a market's quote day is still trading at `hhmmss` of the quote
  // day: from its open (for a market whose day runs past midnight, the
  // evening before, so any time before the close) to its close. False for
  // an unknown code.
  bool QuoteDayTrading(int32_t marketCode, uint32_t hhmmss) const;

  // --- Files -----------------------------------------------------------------
  // The file of this name, or null.
  const SimFile *FindFile(std::string_view name) const;
  const std::vector<SimFile> &Files() const { return files_; }
  uint32_t FileDate() const { return fileDate_; }  // YYYYMMDDHH (UTC)

  // --- Blocks ----------------------------------------------------------------
  const std::vector<uint8_t> &BlockTypes() const { return blockTypes_; }  // BlockType.idx
  // Block%u.idx of a type; an index without entries for an unknown type.
  std::vector<uint8_t> BlockIndex(uint8_t type) const;
  // %u.dat of a block; a block without members when the number is unknown.
  std::vector<uint8_t> BlockFile(uint8_t type, uint32_t number) const;

  // --- Tables ----------------------------------------------------------------
  const std::vector<BondInfoWire> &BondInfo() const { return bondInfo_; }
  std::vector<BondValueWire> BondValues(int32_t marketCode) const;
  std::vector<FinanceWire> Finance(int32_t marketCode) const;
  // Code and mapped code of every instrument of a market that keeps mapped
  // codes; empty for the others.
  std::vector<MappedCodeWire> MappedCodes(int32_t marketCode) const;
  // The messages of a class (ids ascending).
  std::vector<MessageRecord> Messages(uint16_t messageClass) const;

  // --- History ---------------------------------------------------------------
  // The generator of one instrument (null for an unknown one); made on first
  // use and kept.
  const InstrumentHistory *History(int32_t marketCode, int index) const;
  // Every bar of a period (kPeriod*), oldest first; empty for an unknown
  // instrument or period. Made on first use and kept.
  const std::vector<KLineRecord> &Bars(int32_t marketCode, int index, uint8_t period) const;
  // The quote day's trades.
  const std::vector<WireTick> &Ticks(int32_t marketCode, int index) const;
  // The index into History()->Days() of the trading day `ymd`, or -1.
  int DayIndex(uint32_t ymd) const;
  // The quote an instrument starts the real-time process from (the demo
  // quote, or its state at the cut); zeros for an unknown instrument.
  StkQuoteRecord Quote(int32_t marketCode, int index) const;
  // Whether an instrument is a share: a kind of type code 20 in a market of
  // type 0.
  bool IsShare(int32_t marketCode, int index) const;
  // The ex-rights records of a share (see above); empty for others.
  std::vector<WeightWire> WeightRecords(int32_t marketCode, int index) const;
  // The weight reply's data: the bytes of WeightRecords.
  std::vector<uint8_t> Weight(int32_t marketCode, int index) const;

  // --- Rankings --------------------------------------------------------------
  // Every instrument of a market, or of one kind of it (kind -1: all).
  std::vector<std::pair<int32_t, int>> MarketInstruments(int32_t marketCode, int kind) const;

 private:
  void BuildFiles(const SimContentOptions &options);
  template <typename Add>
  void AddAlternativeUnits(Add &add) const;
  void BuildBlocks();
  void BuildTables();

  demomarket::Description description_;
  demomarket::DemoPlan plan_;
  std::vector<demomarket::Date> tradingDays_;  // ascending; one more day in front of the bar range
  PackedMinuteStamp cut_{};                    // the quote day's cut; 0: whole
  uint32_t cutTime_ = kWholeQuoteDay;
  uint32_t tableVersion_ = 0;
  std::array<uint8_t, 8> infoVersion_{};
  std::vector<uint8_t> infoStream_;
  // A market's code table as served: slot s is instrument s of the plan,
  // or, from the plan's count on, an inserted one.
  struct Table {
    std::vector<int> slots;      // index -> slot
    std::vector<int> indexes;    // slot -> index
    std::deque<demomarket::InstrumentPlan> added;  // slots from the plan's count on
    std::map<std::string, int> codes;              // upper-case code -> slot
    uint16_t subVersion = kTableSubVersion;
  };
  // The market's position in the plan; -1 for an unknown code.
  int MarketPosition(int32_t marketCode) const;
  // The slot of an index, or -1; with tableMutex_ held.
  int SlotLocked(size_t m, int index) const;
  // The instrument of a slot; with tableMutex_ held (the reference stays
  // valid: slots are never removed).
  const demomarket::InstrumentPlan &PlanOfSlotLocked(size_t m, int slot) const;
  // The slot of an index and its instrument; false for an unknown one.
  bool Resolve(int32_t marketCode, int index, int *slot, const demomarket::InstrumentPlan **plan) const;

  mutable std::mutex tableMutex_;
  std::vector<Table> tables_;  // per market of the plan
  uint32_t fileDate_ = 0;
  std::vector<SimFile> files_;
  std::vector<uint8_t> blockTypes_;
  struct Block {
    uint8_t type;
    uint32_t number;
    std::string name;
    std::vector<std::pair<int32_t, int>> members;  // market code, instrument slot
  };
  std::vector<Block> blocks_;
  std::vector<BondInfoWire> bondInfo_;

  mutable std::mutex cacheMutex_;
  // Keyed by market code and slot, so that they follow their instrument.
  mutable std::map<std::pair<int32_t, int>, std::unique_ptr<InstrumentHistory>> histories_;
  mutable std::map<std::tuple<int32_t, int, uint8_t>, std::vector<KLineRecord>> bars_;
  mutable std::map<std::pair<int32_t, int>, std::vector<WireTick>> ticks_;
};

// Upper-cases ASCII letters (codes compare without regard to ASCII case).
std::string UpperAscii(std::string_view text);

}  // namespace quotesim

/*
 * Builds a simulated quote market from the built-in description and serves its data. Build parses
 * the description and plans the markets for the requested date. It then fills the market
 * information stream, one code table per market, the downloadable files, the blocks and the bond
 * tables, and every other call reads what it stored. Each market's Table ties three numberings
 * together: codes maps an upper-cased code to a slot, slots maps a client index to a slot, and
 * indexes maps a slot back to its index. Slots below the built count name the plan's own
 * instruments and later ones name entries of added, so InsertInstrument can shift indexes without
 * renumbering slots. Histories, bars and ticks are generated on first request and cached by market
 * code and slot under cacheMutex_, while the tables are read and changed under tableMutex_.
 */
#include "tools/simcore/SimMarket.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "market/store/KindTypes.h"
#include "tools/simcore/SimRandom.h"

namespace quotesim {

// Only bytes a to z change; every other byte passes through, so multi-byte UTF-8 text keeps its
// bytes. Code lookups and file name matches go through this, which makes them case-insensitive.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

namespace {

// Zero-fills the whole field, then copies at most size - 1 bytes, so the result always ends in a
// NUL and longer text is cut; e.g. a 6-byte text in an 8-byte field leaves two zero bytes.
void CopyText(char *field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

constexpr uint8_t kStockMarketType = 0;
constexpr uint8_t kForeignFuturesMarketType = 4;
constexpr uint8_t kShareKindType = 20;

// The text's bytes as they are, with no terminating zero.
std::vector<uint8_t> Bytes(const std::string &text) { return std::vector<uint8_t>(text.begin(), text.end()); }

template <typename T>
void Append(std::vector<uint8_t> &out, const T &record) {
  // Appends the record's in-memory bytes, padding included, in host byte order; used for the wire
  // records and for plain integers such as the market count.
  const auto *p = reinterpret_cast<const uint8_t *>(&record);
  out.insert(out.end(), p, p + sizeof record);
}

std::string CodeOf(const demomarket::InstrumentPlan &ip) {
  // The fixed field need not end in a NUL: strnlen stops at the field size, so a full field yields
  // all its bytes.
  return std::string(ip.name.code, strnlen(ip.name.code, sizeof ip.name.code));
}

std::string NameOf(const demomarket::InstrumentPlan &ip) {
  return std::string(ip.name.name, strnlen(ip.name.name, sizeof ip.name.name));
}

std::string FolderOf(const MarketInfoRecord &info) {
  return std::string(info.folder, strnlen(info.folder, sizeof info.folder));
}

// The contracts of a futures product: the product code and four digits.
bool IsContractOf(const std::string &code, const std::string &product) {
  // Example: for product "cu", "cu2409" matches, while "cu240" (too short), "cu24090" (too long)
  // and "cux409" (a letter among the digits) do not.
  if (code.size() != product.size() + 4 || code.compare(0, product.size(), product) != 0) return false;
  return std::all_of(code.begin() + static_cast<std::ptrdiff_t>(product.size()), code.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool HasProducts(const demomarket::MarketLine &m, demomarket::ProductKind kind) {
  // True when any product line of the described market has the given kind; a market can list
  // futures and options together.
  return std::any_of(m.products.begin(), m.products.end(),
                     [kind](const demomarket::ProductLine &p) { return p.what == kind; });
}

uint8_t KindTypeOf(const demomarket::MarketPlan &mp, const demomarket::InstrumentPlan &ip) {
  const uint8_t k = ip.name.kindIndex;
  // A kind index at or past the smaller of kindCount and kMaxKindsPerMarket yields type 0 instead
  // of reading kinds that were never filled.
  return k < std::min<int>(mp.info.kindCount, kMaxKindsPerMarket) ? mp.info.kinds[k].type : 0;
}

bool IsIndex(const demomarket::MarketPlan &mp, const demomarket::InstrumentPlan &ip) {
  return IsIndexKindType(KindTypeOf(mp, ip));
}

// Whether kind k of a market holds shares (kind type 20).
bool ListsShares(const demomarket::MarketPlan &mp, size_t k) {
  // A kind counts only if at least one instrument of the market has that kind index and share
  // type.
  return std::any_of(mp.instruments.begin(), mp.instruments.end(), [&](const demomarket::InstrumentPlan &ip) {
    return ip.name.kindIndex == k && KindTypeOf(mp, ip) == kShareKindType;
  });
}

// HHMMSS of a time of day.
bool IsTimeOfDay(uint32_t hhmmss) { return hhmmss / 10000 < 24 && hhmmss / 100 % 100 < 60 && hhmmss % 100 < 60; }

}  // namespace

SimMarket::SimMarket() = default;
SimMarket::~SimMarket() = default;

bool SimMarket::Build(const SimContentOptions &options, std::string *error) {
  // Both steps report through error and stop Build at their first failure.
  if (!demomarket::ParseDescription(demomarket::BuiltInDescription(), &description_, error)) return false;
  if (!demomarket::BuildDemoPlan(description_, options.date, &plan_, error)) return false;
  cutTime_ = options.cutTime;
  // cut_ stays empty when the whole quote day is served; otherwise it is the quote date at the
  // cut's hour and minute, e.g. cutTime 103000 gives 10:30 of the quote date, with the seconds
  // dropped.
  cut_ = PackedMinuteStamp{};
  if (cutTime_ != kWholeQuoteDay) {
    // Rejects values such as 126000 (minute 60) or 250000 (hour 25) before they reach the stamp.
    if (!IsTimeOfDay(cutTime_)) {
      if (error != nullptr) *error = "the market time " + std::to_string(cutTime_) + " is not a time HHMMSS";
      return false;
    }
    const demomarket::Date &q = plan_.quoteDate;
    cut_ = PackedMinuteStamp::Make(static_cast<uint32_t>(q.year), static_cast<uint32_t>(q.month),
                                   static_cast<uint32_t>(q.day), cutTime_ / 10000, cutTime_ / 100 % 100);
  }

  // The trading days of the bar range, and the one before them.
  tradingDays_.clear();
  // Walks back one calendar day at a time from the quote date, collecting kDayBarDays + 1 trading
  // days; the quote date itself is taken only if it is a trading day.
  int64_t day = DayNumber(plan_.quoteDate);
  while (tradingDays_.size() < kDayBarDays + 1) {
    const demomarket::Date date = DateOfDayNumber(day--);
    if (demomarket::IsTradingDay(description_, date)) tradingDays_.push_back(date);
  }
  // Oldest first from here on: the last entry is the newest trading day and the first is the extra
  // day before the bar range.
  std::reverse(tradingDays_.begin(), tradingDays_.end());

  // tableVersion_ is the requested date as YYYYMMDD and fileDate_ appends two zero digits, e.g.
  // 20240912 gives 2024091200.
  tableVersion_ = YmdOf(options.date);
  fileDate_ = tableVersion_ * 100;
  // infoVersion_ is eight bytes, the table version then the market information revision, both in
  // host byte order; it also opens infoStream_.
  std::memcpy(infoVersion_.data(), &tableVersion_, 4);
  std::memcpy(infoVersion_.data() + 4, &options.marketInfoRevision, 4);

  // Market information: each market's first 54 bytes, then its kinds as
  // 54-byte blocks (the 53-byte kind record and one byte that is dropped).
  infoStream_.assign(infoVersion_.begin(), infoVersion_.end());
  // The market count is written as 16 bits.
  const uint16_t count = static_cast<uint16_t>(plan_.markets.size());
  Append(infoStream_, count);
  tables_.assign(plan_.markets.size(), Table{});
  for (size_t m = 0; m < plan_.markets.size(); ++m) {
    const MarketInfoRecord &info = plan_.markets[m].info;
    const auto *bytes = reinterpret_cast<const uint8_t *>(&info);
    // Only the first 54 bytes of each MarketInfoRecord are sent; its kinds follow separately
    // below.
    infoStream_.insert(infoStream_.end(), bytes, bytes + 54);
    for (int k = 0; k < std::min<int>(info.kindCount, kMaxKindsPerMarket); ++k) {
      MarketKindRecord kind = info.kinds[k];
      // The minute position and total are zeroed in the copy that is sent, whatever the plan
      // holds.
      kind.currentMinuteIndex = 0;
      kind.totalMinutes = 0;
      Append(infoStream_, kind);
      infoStream_.push_back(0);
    }
    const auto &instruments = plan_.markets[m].instruments;
    Table &table = tables_[m];
    for (size_t i = 0; i < instruments.size(); ++i) {
      // At build time the three numberings agree: index i, slot i and instrument i. If two built
      // codes match without regard to case, emplace keeps the first, so the later instrument is
      // reachable by index but not by code.
      table.codes.emplace(UpperAscii(CodeOf(instruments[i])), static_cast<int>(i));
      table.slots.push_back(static_cast<int>(i));
      table.indexes.push_back(static_cast<int>(i));
    }
  }

  // Files, blocks and tables come after the code tables, trading days and tableVersion_ they read.
  BuildFiles(options);
  BuildBlocks();
  BuildTables();
  return true;
}

// Linear search by market code; the first match wins and the pointer points into plan_.markets.
const demomarket::MarketPlan *SimMarket::FindMarket(int32_t marketCode) const {
  for (const demomarket::MarketPlan &m : plan_.markets) {
    if (m.info.code == marketCode) return &m;
  }
  return nullptr;
}

int SimMarket::FindInstrument(const demomarket::MarketPlan &market, std::string_view code) const {
  // The position comes from pointer arithmetic, so market must be an element of plan_.markets,
  // such as one FindMarket returned. The result is the instrument's current index, not its slot,
  // and -1 for an unknown code or position.
  const size_t m = static_cast<size_t>(&market - plan_.markets.data());
  std::lock_guard<std::mutex> lock(tableMutex_);
  if (m >= tables_.size()) return -1;
  const auto it = tables_[m].codes.find(UpperAscii(code));
  return it == tables_[m].codes.end() ? -1 : tables_[m].indexes[static_cast<size_t>(it->second)];
}

// --- Code tables -------------------------------------------------------------

int SimMarket::MarketPosition(int32_t marketCode) const {
  // Position of the market in plan_.markets, which also picks its Table in tables_; -1 if no
  // market has the code. It reads only plan_, so callers run it before taking tableMutex_.
  for (size_t m = 0; m < plan_.markets.size(); ++m) {
    if (plan_.markets[m].info.code == marketCode) return static_cast<int>(m);
  }
  return -1;
}

int SimMarket::SlotLocked(size_t m, int index) const {
  // Caller holds tableMutex_. Maps a current index to its slot, returning -1 for a negative index
  // or one at or past the table's size.
  if (m >= tables_.size() || index < 0 || static_cast<size_t>(index) >= tables_[m].slots.size()) return -1;
  return tables_[m].slots[static_cast<size_t>(index)];
}

const demomarket::InstrumentPlan &SimMarket::PlanOfSlotLocked(size_t m, int slot) const {
  const std::vector<demomarket::InstrumentPlan> &built = plan_.markets[m].instruments;
  const size_t s = static_cast<size_t>(slot);
  // Caller holds tableMutex_ and passes a valid slot. Slots below the built count read the plan's
  // own instruments and the rest read added in insertion order; e.g. with 40 built instruments,
  // slot 42 is added[2].
  return s < built.size() ? built[s] : tables_[m].added[s - built.size()];
}

bool SimMarket::Resolve(int32_t marketCode, int index, int *slot, const demomarket::InstrumentPlan **plan) const {
  // The market lookup runs before the lock; slot and plan are written only when the index
  // resolves.
  const int m = MarketPosition(marketCode);
  if (m < 0) return false;
  std::lock_guard<std::mutex> lock(tableMutex_);
  const int s = SlotLocked(static_cast<size_t>(m), index);
  if (s < 0) return false;
  *slot = s;
  *plan = &PlanOfSlotLocked(static_cast<size_t>(m), s);
  return true;
}

uint16_t SimMarket::TableSubVersion(int32_t marketCode) const {
  const int m = MarketPosition(marketCode);
  std::lock_guard<std::mutex> lock(tableMutex_);
  // Unknown markets report kTableSubVersion; known ones report their table's counter, which each
  // InsertInstrument raises by one.
  return m < 0 || static_cast<size_t>(m) >= tables_.size() ? kTableSubVersion : tables_[static_cast<size_t>(m)].subVersion;
}

size_t SimMarket::InstrumentCount(int32_t marketCode) const {
  const int m = MarketPosition(marketCode);
  std::lock_guard<std::mutex> lock(tableMutex_);
  // Counts current indexes, inserted instruments included; 0 for an unknown market.
  return m < 0 || static_cast<size_t>(m) >= tables_.size() ? 0 : tables_[static_cast<size_t>(m)].slots.size();
}

int SimMarket::Slot(int32_t marketCode, int index) const {
  const int m = MarketPosition(marketCode);
  if (m < 0) return -1;
  std::lock_guard<std::mutex> lock(tableMutex_);
  return SlotLocked(static_cast<size_t>(m), index);
}

bool SimMarket::InstrumentAt(int32_t marketCode, int index, demomarket::InstrumentPlan *out) const {
  int slot = -1;
  const demomarket::InstrumentPlan *plan = nullptr;
  if (!Resolve(marketCode, index, &slot, &plan)) return false;
  *out = *plan;
  // The copy carries the caller's index in name.index, so an instrument moved by an insertion
  // reports where it sits now rather than the index it was planned with.
  out->name.index = static_cast<uint16_t>(index);
  return true;
}

namespace {

// The quote with every price `shift` higher (levels without a price stay
// empty).
StkQuoteRecord ShiftedQuote(const StkQuoteRecord &q, int32_t shift) {
  // Each positive price moves up by shift; zero and negative values stay as they are, so empty
  // book levels and unset prices stay empty. Volumes and other fields are copied unchanged, and
  // all ten levels on each side are shifted.
  StkQuoteRecord out = q;
  auto up = [shift](int32_t price) { return price > 0 ? price + shift : price; };
  out.preClose = up(q.preClose);
  out.preSettle = up(q.preSettle);
  out.open = up(q.open);
  out.settle = up(q.settle);
  out.limitUp = up(q.limitUp);
  out.limitDown = up(q.limitDown);
  out.high = up(q.high);
  out.low = up(q.low);
  out.last = up(q.last);
  out.avgPrice = up(q.avgPrice);
  for (size_t i = 0; i < 10; ++i) {
    out.bid[i].price = up(q.bid[i].price);
    out.ask[i].price = up(q.ask[i].price);
  }
  return out;
}

}  // namespace

bool SimMarket::InsertInstrument(int32_t marketCode, int index, std::string_view code, std::string_view name,
                                 std::string *error) {
  // Records the reason in error when one is given and returns false.
  auto fail = [error](const std::string &why) {
    if (error != nullptr) *error = why;
    return false;
  };
  const int position = MarketPosition(marketCode);
  if (position < 0) return fail("no market " + std::to_string(marketCode));
  const size_t m = static_cast<size_t>(position);
  // Codes must be non-empty and names may be empty; both are limited to kCodeSize - 1 bytes so
  // that CopyText keeps their NUL.
  if (code.empty() || code.size() >= kCodeSize) return fail("a code has 1 to " + std::to_string(kCodeSize - 1) + " bytes");
  if (name.size() >= kCodeSize) return fail("a name has at most " + std::to_string(kCodeSize - 1) + " bytes");
  std::lock_guard<std::mutex> lock(tableMutex_);
  Table &table = tables_[m];
  // The index must name an existing instrument, because the new one goes in front of it; an index
  // one past the last is rejected.
  if (index < 0 || static_cast<size_t>(index) >= table.slots.size()) {
    return fail("no index " + std::to_string(index) + " in market " + std::to_string(marketCode));
  }
  // Indexes are carried as 16-bit values, so a table stops growing at UINT16_MAX entries.
  if (table.slots.size() >= UINT16_MAX) return fail("the code table of market " + std::to_string(marketCode) + " is full");
  const std::string key = UpperAscii(code);
  // Duplicates are checked without regard to case, against built and inserted codes alike.
  if (table.codes.count(key) != 0) return fail("market " + std::to_string(marketCode) + " has " + std::string(code));

  // The new instrument starts as a copy of the one it goes in front of: same kind and other plan
  // data, its own code and name (the code doubles as the name when none is given) and a mapped
  // block holding only its code.
  const demomarket::InstrumentPlan &ahead = PlanOfSlotLocked(m, table.slots[static_cast<size_t>(index)]);
  demomarket::InstrumentPlan added = ahead;
  CopyText(added.name.code, sizeof added.name.code, code);
  CopyText(added.name.name, sizeof added.name.name, name.empty() ? code : name);
  std::memset(&added.mapped, 0, sizeof added.mapped);
  CopyText(added.mapped.code, sizeof added.mapped.code, code);
  // The quote is that neighbour's moved up by about a tenth of the larger of its previous close
  // and last price, in whole ticks and at least one tick. Example: reference 3500 with tick 2
  // gives llround(350 / 2) = 175 ticks, a shift of 350; reference 5 with tick 2 gives 0 ticks,
  // raised to 1, a shift of 2.
  const int32_t tick = BookTick(ahead.quote);
  const int32_t reference = std::max(ahead.quote.preClose, ahead.quote.last);
  const int32_t shift = std::max<int32_t>(1, static_cast<int32_t>(std::llround(reference * 0.1 / tick))) * tick;
  added.quote = ShiftedQuote(ahead.quote, shift);

  // The new slot comes after all built and earlier inserted instruments, so existing slots, and
  // the histories and caches keyed by them, are untouched.
  const int slot = static_cast<int>(plan_.markets[m].instruments.size() + table.added.size());
  table.added.push_back(added);
  table.codes.emplace(key, slot);
  // Inserting into slots moves every later index up by one, and indexes is rewritten from index
  // onward. Example: slots [0,1,2] with new slot 3 inserted at index 1 give slots [0,3,1,2] and
  // indexes [0,2,3,1].
  table.slots.insert(table.slots.begin() + index, slot);
  table.indexes.resize(static_cast<size_t>(slot) + 1);
  for (size_t i = static_cast<size_t>(index); i < table.slots.size(); ++i) {
    table.indexes[static_cast<size_t>(table.slots[i])] = static_cast<int>(i);
  }
  // The raised sub-version is what TableSubVersion and MarketStates report from now on.
  ++table.subVersion;
  return true;
}

MarketClock SimMarket::ClockAt(int32_t marketCode, uint32_t hhmmss) const {
  const uint32_t today = YmdOf(plan_.quoteDate);
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  // Unknown markets, markets closing before 2400 and a day list shorter than two always get the
  // quote date with the time unchanged.
  if (mp == nullptr || mp->info.dayClose < 2400 || tradingDays_.size() < 2) return {today, hhmmss};
  // The client's folding rule: a time outside the hours whose next-day
  // reading is inside them, or past the close, belongs to the evening before.
  auto minutes = [](int hhmm) { return hhmm / 100 * 60 + hhmm % 100; };
  const int open = minutes(mp->info.dayOpen);
  const int close = minutes(mp->info.dayClose);
  // Times are compared in minutes; seconds are ignored.
  const int m = static_cast<int>(hhmmss / 10000 * 60 + hhmmss / 100 % 100);
  auto inHours = [open, close](int minute) { return open <= minute && minute < close; };
  // Example with hours 2100 to 2630 (minutes 1260 to 1590): 013000 is minute 90, outside, and 1530
  // is inside, so it becomes 253000 on the earlier day; 100000 is minute 600 and 2040 is past the
  // close, so it becomes 340000 there; 213000 is inside and keeps the quote date.
  if (!inHours(m) && (inHours(m + 1440) || m + 1440 > close)) {
    // tradingDays_ is oldest first, so size - 2 is the trading day before the newest.
    return {YmdOf(tradingDays_[tradingDays_.size() - 2]), hhmmss + 240000};
  }
  return {today, hhmmss};
}

bool SimMarket::QuoteDayTrading(int32_t marketCode, uint32_t hhmmss) const {
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  if (mp == nullptr) return false;
  auto minutes = [](int hhmm) { return hhmm / 100 * 60 + hhmm % 100; };
  // Hours from 2400 on are those of the quote day's own date.
  const int shift = mp->info.dayClose >= 2400 ? 1440 : 0;
  // With hours 2100 to 2630 the shift gives -180 to 150, so only 000000 up to before 023000 counts
  // as trading on the quote day and 213000 does not. Markets closing before 2400 use their hours
  // as they stand.
  const int open = minutes(mp->info.dayOpen) - shift;
  const int close = minutes(mp->info.dayClose) - shift;
  const int m = static_cast<int>(hhmmss / 10000 * 60 + hhmmss / 100 % 100);
  return open <= m && m < close;
}

std::vector<MarketStateRecord> SimMarket::MarketStates(uint8_t state, uint32_t hhmmss) const {
  std::vector<MarketStateRecord> records;
  // One record per planned market, in plan order, with the caller's state, that market's folded
  // clock, the table version, its sub-version and its instrument count cut to 16 bits.
  for (const demomarket::MarketPlan &m : plan_.markets) {
    MarketStateRecord r{};
    const MarketClock clock = ClockAt(m.info.code, hhmmss);
    r.marketCode = static_cast<uint16_t>(m.info.code);
    r.state = state;
    r.date = clock.date;
    r.time = clock.time;
    r.tableVersion = tableVersion_;
    r.tableSubVersion = TableSubVersion(m.info.code);
    r.tableTotal = static_cast<uint16_t>(InstrumentCount(m.info.code));
    records.push_back(r);
  }
  return records;
}

// --- Files -------------------------------------------------------------------

const SimFile *SimMarket::FindFile(std::string_view name) const {
  // Returns the first entry whose name matches without regard to case, or nullptr.
  const std::string key = UpperAscii(name);
  for (const SimFile &f : files_) {
    if (UpperAscii(f.name) == key) return &f;
  }
  return nullptr;
}

// forfur.ini and forex.ini: the foreign-futures contracts (market type 4;
// the demo lists precious metals quoted in US dollars a troy ounce) get a
// second unit, yuan a gram, at the dollar's rate of forex.ini.
template <typename Add>
void SimMarket::AddAlternativeUnits(Add &add) const {
  // Each instrument of every market of type 4 gets a line CODE=factor|...|n|USD, with the factor
  // printed to seven decimals and n its nameFlags plus one. The USD rate in forex.ini is a fixed
  // 7.1000.
  constexpr double kOunceToGram = 1.0 / 31.1034768;
  std::string units = "[PARAM]\r\n";
  for (const demomarket::MarketPlan &mp : plan_.markets) {
    if (mp.info.type != kForeignFuturesMarketType) continue;
    for (const demomarket::InstrumentPlan &ip : mp.instruments) {
      char value[128];
      std::snprintf(value, sizeof value, "%.7f|美元/盎司|元/克|%d|USD", kOunceToGram, ip.name.nameFlags + 1);
      units += CodeOf(ip) + "=" + value + "\r\n";
    }
  }
  add("forfur.ini", Bytes(units));
  add("forex.ini", Bytes("[FOREX]\r\nUSD=7.1000\r\n"));
}

void SimMarket::BuildFiles(const SimContentOptions &options) {
  // Rebuilds the whole list; the order matters because sysdnlst.ini numbers the listed files in
  // this order.
  files_.clear();
  // Every file added through this lambda is marked listed.
  auto add = [this](const std::string &name, std::vector<uint8_t> bytes) {
    files_.push_back({name, std::move(bytes), true});
  };
  // The calendar files are the planner's texts as bytes.
  add("holiday.ini", Bytes(plan_.holidayIni));
  add("exwkday.ini", Bytes(plan_.extraWorkdayIni));
  add("FridayEx.ini", Bytes(plan_.fridayIni));
  add("TimeZone.ini", Bytes(plan_.timeZoneIni));

  // usrmkt.dat: commodity futures markets as whole-market groups, financial
  // futures by kind, the option markets in one combined block, the indices
  // as single instruments, one combined block of the most active contract
  // of each product of the first futures market, and the share kinds.
  std::vector<UserMarketNode> nodes;
  // Node ids are handed out from 1 in creation order and top-level nodes have parent -1. node
  // returns a reference into nodes that the next push_back may invalidate, so each use ends before
  // another node is made.
  int16_t nextId = 1;
  auto node = [&](int16_t parent, std::string_view name, uint8_t type, int16_t market) -> UserMarketNode & {
    UserMarketNode n{};
    n.id = nextId++;
    n.parent = parent;
    CopyText(n.name, sizeof n.name, name);
    n.type = type;
    n.marketCode = market;
    nodes.push_back(n);
    return nodes.back();
  };
  auto detail = [](UserMarketNode &n, std::string_view text) {
    // The detail is filled as text: a kind name, a contract code, or ALLGRP for a whole market.
    CopyText(reinterpret_cast<char *>(n.detail), sizeof n.detail, text);
  };
  // The five top-level groups get ids 1 to 5; detail[0] = 1 is set on the commodity, financial and
  // index groups but not on the option and leading groups.
  const int16_t commodities = node(-1, "商品期货", 0, 0).id;
  nodes.back().detail[0] = 1;
  const int16_t financial = node(-1, "金融期货", 0, 0).id;
  nodes.back().detail[0] = 1;
  const int16_t optionMarkets = node(-1, "期权", 0, 0).id;
  const int16_t indices = node(-1, "指数", 0, 0).id;
  nodes.back().detail[0] = 1;
  const int16_t leading = node(-1, "主力合约", 0, 0).id;
  bool leadingDone = false;
  // description_.markets and plan_.markets are read at the same position m, so both must hold the
  // same markets in the same order.
  for (size_t m = 0; m < description_.markets.size(); ++m) {
    const demomarket::MarketLine &described = description_.markets[m];
    const demomarket::MarketPlan &mp = plan_.markets[m];
    const std::string marketName(mp.info.name, strnlen(mp.info.name, sizeof mp.info.name));
    // A market with any option product goes under the option group even if it also lists futures,
    // so the branches below see only markets without options.
    if (HasProducts(described, demomarket::ProductKind::Option)) {
      detail(node(optionMarkets, marketName, 1, described.code), "ALLGRP");
    } else if (HasProducts(described, demomarket::ProductKind::Futures)) {
      // Markets with the Cffex code style get one node per kind, named and detailed by the kind
      // name; other futures markets get one whole-market node.
      if (described.style == demomarket::CodeStyle::Cffex) {
        for (const demomarket::KindLine &k : described.kinds) detail(node(financial, k.name, 1, described.code), k.name);
      } else {
        detail(node(commodities, marketName, 1, described.code), "ALLGRP");
        // Only the first such market adds leading contracts. For each of its products the contract
        // with the largest volume wins, ties keep the earlier instrument, and a product with no
        // contract adds no node.
        if (!leadingDone) {
          leadingDone = true;
          for (const demomarket::ProductLine &p : described.products) {
            int best = -1;
            for (size_t i = 0; i < mp.instruments.size(); ++i) {
              if (!IsContractOf(CodeOf(mp.instruments[i]), p.code)) continue;
              if (best < 0 || mp.instruments[i].quote.volume > mp.instruments[best].quote.volume) {
                best = static_cast<int>(i);
              }
            }
            if (best >= 0)
              detail(node(leading, NameOf(mp.instruments[best]), 2, described.code), CodeOf(mp.instruments[best]));
          }
        }
      }
    } else {
      // Markets with neither futures nor options add each index instrument as a single node.
      for (const demomarket::InstrumentPlan &ip : mp.instruments) {
        if (IsIndex(mp, ip)) detail(node(indices, NameOf(ip), 2, described.code), CodeOf(ip));
      }
    }
  }
  // The branch "股票", after the others: a kind group per share kind of the
  // stock markets, so that the client makes each a kind block (the exchange
  // blocks of the A-share commands and the ranking view), named as those
  // commands name them.
  static const std::map<std::string, std::string> kShareBlockNames = {{"SHSE2", "上证Ａ股"}, {"SZSE2", "深证Ａ股"}};
  int16_t shares = -1;
  for (size_t m = 0; m < description_.markets.size(); ++m) {
    const demomarket::MarketLine &described = description_.markets[m];
    const demomarket::MarketPlan &mp = plan_.markets[m];
    if (mp.info.type != kStockMarketType) continue;
    // Kind k of the description is paired with kind index k of the plan.
    for (size_t k = 0; k < described.kinds.size(); ++k) {
      if (!ListsShares(mp, k)) continue;
      // The share group is made at the first share kind found, so it is absent when no stock
      // market lists shares and otherwise takes the next id after all earlier nodes.
      if (shares < 0) {
        shares = node(-1, "股票", 0, 0).id;
        nodes.back().detail[0] = 1;
      }
      const std::string &kind = described.kinds[k].name;
      const auto named = kShareBlockNames.find(kind);
      // Kinds in kShareBlockNames take the mapped name; others use their own. The detail always
      // holds the kind name.
      detail(node(shares, named != kShareBlockNames.end() ? named->second : kind, 1, described.code), kind);
    }
  }
  // usrmkt.dat is a zeroed header of kUserMarketHeaderSize bytes whose first four hold the table
  // version, then the raw node records in id order.
  std::vector<uint8_t> usrmkt(kUserMarketHeaderSize, 0);
  std::memcpy(usrmkt.data(), &tableVersion_, 4);
  for (const UserMarketNode &n : nodes) Append(usrmkt, n);
  add("usrmkt.dat", std::move(usrmkt));

  // hs300w.ini: the weights of the members of the block "沪深300" (the
  // indices of the stock market stand in for its constituents).
  std::string weights = "[WEIGHT]\r\n";
  // Only the first market with neither futures nor options is read, even if it has no indices, in
  // which case the section stays empty.
  for (size_t m = 0; m < description_.markets.size(); ++m) {
    const demomarket::MarketLine &described = description_.markets[m];
    if (HasProducts(described, demomarket::ProductKind::Futures) || HasProducts(described, demomarket::ProductKind::Option)) {
      continue;
    }
    const demomarket::MarketPlan &mp = plan_.markets[m];
    for (size_t i = 0; i < mp.instruments.size(); ++i) {
      if (!IsIndex(mp, mp.instruments[i])) continue;
      char value[32];
      // The weight grows with the instrument's position in the market, not its rank among indices:
      // position 0 gives 0.50 and position 3 gives 1.25.
      std::snprintf(value, sizeof value, "%.2f", 0.5 + static_cast<double>(i) * 0.25);
      weights += CodeOf(mp.instruments[i]) + "=" + value + "\r\n";
    }
    break;
  }
  add("hs300w.ini", Bytes(weights));

  AddAlternativeUnits(add);

  std::string average = "[AVGSET]\r\n";
  // mktcfgEx.ini has one line FOLDER=0 per market.
  for (const demomarket::MarketPlan &mp : plan_.markets) average += FolderOf(mp.info) + "=0\r\n";
  add("mktcfgEx.ini", Bytes(average));

  // Option data files: the underlying contracts of each futures market whose
  // products have options, by mapped code, American exercise, ratio 1.
  const demomarket::Date &q = plan_.quoteDate;
  char stamp[32];
  // The option files carry the quote date at 15:30:00 as their time stamp.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d 15:30:00", q.year, q.month, q.day);
  for (size_t m = 0; m < description_.markets.size(); ++m) {
    const demomarket::MarketLine &described = description_.markets[m];
    // underlying collects the codes of market m's own futures products that some option product,
    // in any market, names as its underlying; the set keeps each code once however many options
    // share it.
    std::set<std::string> underlying;
    for (const demomarket::MarketLine &other : description_.markets) {
      for (const demomarket::ProductLine &p : other.products) {
        if (p.what != demomarket::ProductKind::Option) continue;
        for (const demomarket::ProductLine &f : described.products) {
          if (f.what == demomarket::ProductKind::Futures && f.code == p.underlying) underlying.insert(f.code);
        }
      }
    }
    // Markets without such products get no option file.
    if (underlying.empty()) continue;
    const demomarket::MarketPlan &mp = plan_.markets[m];
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n<Class Market=\"" + FolderOf(mp.info) +
                      "\" DateTime=\"" + stamp + "\"/>\n<List>\n";
    for (const demomarket::InstrumentPlan &ip : mp.instruments) {
      const std::string code = CodeOf(ip);
      const bool listed = std::any_of(underlying.begin(), underlying.end(),
                                      [&code](const std::string &p) { return IsContractOf(code, p); });
      // Only contracts of those products are listed, each by its mapped code, or by its own code
      // when the mapped one is empty.
      if (!listed) continue;
      const std::string mapped(ip.mapped.code, strnlen(ip.mapped.code, sizeof ip.mapped.code));
      xml += "<Item Code=\"" + (mapped.empty() ? code : mapped) + "\" T3003=\"1\" T3006=\"1\"/>\n";
    }
    xml += "</List>\n</Root>\n";
    add(FolderOf(mp.info) + "_option.xml", Bytes(xml));
  }

  // An extra file removes every file of the same name, compared without regard to case, and is
  // appended at the end with its own listed flag; a later extra of the same name replaces an
  // earlier one.
  for (const SimFile &extra : options.extraFiles) {
    const std::string key = UpperAscii(extra.name);
    files_.erase(
        std::remove_if(files_.begin(), files_.end(), [&key](const SimFile &f) { return UpperAscii(f.name) == key; }),
        files_.end());
    files_.push_back(extra);
  }

  if (options.serveFileList) {
    // Listed files are numbered from 1 in their current order; the list goes first and is marked
    // unlisted, so it never names itself.
    std::string list = "[SYSCFG]\r\n";
    int key = 1;
    for (const SimFile &f : files_) {
      if (f.listed) list += std::to_string(key++) + "=" + f.name + "\r\n";
    }
    files_.insert(files_.begin(), SimFile{"sysdnlst.ini", Bytes(list), false});
  }
}

// --- Blocks ------------------------------------------------------------------

void SimMarket::BuildBlocks() {
  // Each market with futures products gets a leading block, numbered from 1001 in market order and
  // named after its folder. Its members are (market code, position in the plan's own list) pairs
  // of each futures product's highest-volume contract, ties keeping the earlier one.
  blocks_.clear();
  uint32_t leadingNumber = 1001;
  for (size_t m = 0; m < description_.markets.size(); ++m) {
    const demomarket::MarketLine &described = description_.markets[m];
    const demomarket::MarketPlan &mp = plan_.markets[m];
    if (HasProducts(described, demomarket::ProductKind::Futures)) {
      Block block{kBlockTypeLeading, leadingNumber++, FolderOf(mp.info) + "主力", {}};
      for (const demomarket::ProductLine &p : described.products) {
        if (p.what != demomarket::ProductKind::Futures) continue;
        int best = -1;
        for (size_t i = 0; i < mp.instruments.size(); ++i) {
          if (!IsContractOf(CodeOf(mp.instruments[i]), p.code)) continue;
          if (best < 0 || mp.instruments[i].quote.volume > mp.instruments[best].quote.volume) {
            best = static_cast<int>(i);
          }
        }
        // InsertInstrument never changes the plan's own list, so these positions stay valid after
        // insertions.
        if (best >= 0) block.members.emplace_back(described.code, best);
      }
      blocks_.push_back(std::move(block));
    }
  }
  // The single index block 2001 comes from the first market with neither futures nor options, the
  // market hs300w.ini also uses; it is added even when that market has no indices.
  for (size_t m = 0; m < description_.markets.size(); ++m) {
    const demomarket::MarketLine &described = description_.markets[m];
    if (HasProducts(described, demomarket::ProductKind::Futures) || HasProducts(described, demomarket::ProductKind::Option)) {
      continue;
    }
    Block block{kBlockTypeIndex, 2001, "沪深300", {}};
    const demomarket::MarketPlan &mp = plan_.markets[m];
    for (size_t i = 0; i < mp.instruments.size(); ++i) {
      if (IsIndex(mp, mp.instruments[i])) block.members.emplace_back(described.code, static_cast<int>(i));
    }
    blocks_.push_back(std::move(block));
    break;
  }

  // blockTypes_ opens with the table version in four bytes, followed by one entry for each of the
  // two block types.
  blockTypes_.assign(4, 0);
  std::memcpy(blockTypes_.data(), &tableVersion_, 4);
  for (const auto &[id, name] : {std::pair<uint8_t, const char *>{kBlockTypeLeading, "主力合约"},
                                 std::pair<uint8_t, const char *>{kBlockTypeIndex, "指数"}}) {
    BlockTypeEntry entry{};
    entry.id = id;
    CopyText(entry.name, sizeof entry.name, name);
    Append(blockTypes_, entry);
  }
}

std::vector<uint8_t> SimMarket::BlockIndex(uint8_t type) const {
  // The head is followed by an entry for every block of the requested type, in blocks_ order, and
  // head.count counts them; with no match only the head is returned.
  BlockIndexHead head{};
  head.type = type;
  head.version = tableVersion_;
  std::vector<uint8_t> entries;
  for (const Block &b : blocks_) {
    if (b.type != type) continue;
    BlockIndexEntry e{};
    e.number = b.number;
    CopyText(e.name, sizeof e.name, b.name);
    e.version = tableVersion_;
    Append(entries, e);
    ++head.count;
  }
  std::vector<uint8_t> out;
  Append(out, head);
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

std::vector<uint8_t> SimMarket::BlockFile(uint8_t type, uint32_t number) const {
  // The members of the block with this type and number, each as market code and instrument code;
  // with no match only the head is returned.
  BlockFileHead head{};
  head.type = type;
  head.number = number;
  std::vector<uint8_t> members;
  for (const Block &b : blocks_) {
    if (b.type != type || b.number != number) continue;
    for (const auto &[marketCode, index] : b.members) {
      BlockMember member{};
      member.marketCode = static_cast<uint16_t>(marketCode);
      // The market codes and positions come from BuildBlocks, so FindMarket finds the market and
      // the position is in the plan's own list.
      CopyText(member.code, sizeof member.code, CodeOf(FindMarket(marketCode)->instruments[index]));
      Append(members, member);
      ++head.count;
    }
  }
  std::vector<uint8_t> out;
  Append(out, head);
  out.insert(out.end(), members.begin(), members.end());
  return out;
}

// --- Tables ------------------------------------------------------------------

void SimMarket::BuildTables() {
  bondInfo_.clear();
  // One record per planned bond in market order, with issue price and face value fixed at 100;
  // b.instrument is a position in the plan's own list.
  for (const demomarket::MarketPlan &mp : plan_.markets) {
    for (const demomarket::BondPlan &b : mp.bonds) {
      const demomarket::InstrumentPlan &ip = mp.instruments[b.instrument];
      BondInfoWire r{};
      r.marketCode = mp.info.code;
      CopyText(r.code, sizeof r.code, CodeOf(ip));
      r.issueDate = b.issueDate;
      r.valueDate = b.valueDate;
      r.maturityDate = b.maturityDate;
      r.term = b.term;
      r.issuePrice = 100.0f;
      r.faceValue = 100.0f;
      r.couponRate = b.coupon;
      r.couponType = b.couponType;
      r.couponsPerYear = b.perYear;
      bondInfo_.push_back(r);
    }
  }
}

std::vector<BondValueWire> SimMarket::BondValues(int32_t marketCode) const {
  std::vector<BondValueWire> out;
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  if (mp == nullptr) return out;
  // The four quarterly treasury futures contracts are fetched once and shared by all bonds of the
  // market; each bond gets one conversion factor per contract slot.
  const std::array<std::string, 4> contracts = demomarket::QuarterContracts(
      plan_, demomarket::kTreasuryFuturesMarket, demomarket::kTreasuryFuturesProduct);
  for (const demomarket::BondPlan &b : mp->bonds) {
    BondValueWire r{};
    r.marketCode = mp->info.code;
    CopyText(r.code, sizeof r.code, CodeOf(mp->instruments[b.instrument]));
    for (size_t slot = 0; slot < contracts.size(); ++slot) {
      const std::string &code = contracts[slot];
      // A code shorter than four characters leaves that factor as the value-initialized record
      // holds it.
      if (code.size() < 4) continue;
      // The contract code ends in YYMM.
      const int yymm = std::stoi(code.substr(code.size() - 4));
      // 200000 + YYMM gives YYYYMM, e.g. a code ending in 2409 yields 202409.
      r.factors[slot] = demomarket::ConversionFactor(b, 200000 + yymm);
    }
    out.push_back(r);
  }
  return out;
}

std::vector<FinanceWire> SimMarket::Finance(int32_t marketCode) const {
  std::vector<FinanceWire> out;
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  // Empty unless the market exists and keeps finance data. The loop walks current indexes from 0
  // until InstrumentAt fails, so inserted instruments are included and each record carries its
  // index.
  if (mp == nullptr || !mp->keepsFinance) return out;
  demomarket::InstrumentPlan ip;
  for (int i = 0; InstrumentAt(marketCode, i, &ip); ++i) {
    // Seeding from the code gives an instrument the same figures on every call, and keeps them
    // when an insertion changes its index.
    SimRandom rng(CodeOf(ip) + "|finance");
    FinanceWire r{};
    r.index = static_cast<uint16_t>(i);
    // total becomes values[4]; values[3] is total times values[1], values[5] a share of total,
    // values[6] total times values[0] times a factor, and values[7] is values[6] minus total times
    // values[0]. The draws run in this order, so reordering them changes every figure.
    const float total = static_cast<float>(std::round(1e5 + rng.Next() * 9.9e6));
    r.values[0] = static_cast<float>(std::round((1.0 + rng.Next() * 9.0) * 100.0) / 100.0);
    r.values[1] = static_cast<float>(std::round((0.05 + rng.Next()) * 1000.0) / 1000.0);
    r.values[2] = static_cast<float>(std::round(r.values[1] * (1.0 + 0.2 * rng.Signed()) * 1000.0) / 1000.0);
    r.values[3] = static_cast<float>(std::round(total * r.values[1]));
    r.values[4] = total;
    r.values[5] = static_cast<float>(std::round(total * (0.3 + 0.7 * rng.Next())));
    r.values[6] = static_cast<float>(std::round(total * r.values[0] * (1.5 + rng.Next())));
    r.values[7] = static_cast<float>(std::round(r.values[6] - total * r.values[0]));
    out.push_back(r);
  }
  return out;
}

std::vector<MappedCodeWire> SimMarket::MappedCodes(int32_t marketCode) const {
  std::vector<MappedCodeWire> out;
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  // Empty unless the market exists and keeps mapped codes; one pair of code and mapped code per
  // current index, inserted instruments included.
  if (mp == nullptr || !mp->keepsMappedCodes) return out;
  demomarket::InstrumentPlan ip;
  for (int i = 0; InstrumentAt(marketCode, i, &ip); ++i) {
    MappedCodeWire r{};
    CopyText(r.code, sizeof r.code, CodeOf(ip));
    CopyText(r.mapped, sizeof r.mapped, std::string(ip.mapped.code, strnlen(ip.mapped.code, sizeof ip.mapped.code)));
    out.push_back(r);
  }
  return out;
}

std::vector<MessageRecord> SimMarket::Messages(uint16_t messageClass) const {
  struct Text {
    uint32_t id;
    const char *title;
    const char *page;
  };
  static const Text kSystem[] = {{1, "系统升级通知", "/msg/system1.html"}, {2, "交易时间调整", "/msg/system2.html"}};
  static const Text kRealTime[] = {{101, "开盘提示", "/msg/rt101.html"},
                                   {102, "合约上市通知", "/msg/rt102.html"},
                                   {103, "保证金调整", "/msg/rt103.html"},
                                   {104, "收盘提示", "/msg/rt104.html"}};
  static const Text kSlow[] = {{900, "网络拥堵提示", "/msg/slow.html"}};
  // Any class other than the three known ones leaves begin and end null, so the loop below does
  // not run and the result is empty.
  const Text *begin = nullptr;
  const Text *end = nullptr;
  if (messageClass == kMessageSystem) {
    begin = std::begin(kSystem);
    end = std::end(kSystem);
  } else if (messageClass == kMessageRealTime) {
    begin = std::begin(kRealTime);
    end = std::end(kRealTime);
  } else if (messageClass == kMessageSlowNetwork) {
    begin = std::begin(kSlow);
    end = std::end(kSlow);
  }
  std::vector<MessageRecord> out;
  for (const Text *t = begin; t != end; ++t) {
    MessageRecord r{};
    r.id = t->id;
    CopyText(r.title, sizeof r.title, t->title);
    CopyText(r.page, sizeof r.page, t->page);
    out.push_back(r);
  }
  return out;
}

// --- History -----------------------------------------------------------------

const InstrumentHistory *SimMarket::History(int32_t marketCode, int index) const {
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  int at = -1;
  const demomarket::InstrumentPlan *plan = nullptr;
  // The current index is resolved to its slot first; the history is then built for (market code,
  // slot) on first use, under cacheMutex_.
  if (mp == nullptr || !Resolve(marketCode, index, &at, &plan)) return nullptr;
  std::lock_guard<std::mutex> lock(cacheMutex_);
  std::unique_ptr<InstrumentHistory> &slot = histories_[{marketCode, at}];
  if (slot == nullptr) {
    const demomarket::InstrumentPlan &ip = *plan;
    HistorySource source;
    source.code = CodeOf(ip);
    source.quote = ip.quote;
    // The kind index is clamped to kMaxKindsPerMarket - 1 so the array read stays in bounds.
    source.kind = mp->info.kinds[std::min<int>(ip.name.kindIndex, kMaxKindsPerMarket - 1)];
    // A close at or after 2400 marks a night market.
    source.nightMarket = mp->info.dayClose >= 2400;
    source.index = IsIndex(*mp, ip);
    source.cut = cut_;
    // A whole-day run passes 0 as the cut time.
    source.cutHhmmss = cutTime_ == kWholeQuoteDay ? 0 : cutTime_;
    // The history gets every trading day, including the extra day before the bar range.
    slot = std::make_unique<InstrumentHistory>(std::move(source), tradingDays_);
  }
  // The history is owned by a unique_ptr in histories_, so the pointer stays usable while this
  // object and its entry exist.
  return slot.get();
}

const std::vector<KLineRecord> &SimMarket::Bars(int32_t marketCode, int index, uint8_t period) const {
  static const std::vector<KLineRecord> kNone;
  const InstrumentHistory *history = History(marketCode, index);
  if (history == nullptr) return kNone;
  size_t days = 0;
  size_t group = 1;
  // Minute periods read only the last kMinute1Days, kMinute5Days or kMinute60Days days, grouping
  // 1, 5 or 60 one-minute bars; day bars take the whole day-bar series; any other period returns
  // the shared empty vector.
  switch (period) {
    case kPeriodMinute1:
      days = kMinute1Days;
      break;
    case kPeriodMinute5:
      days = kMinute5Days;
      group = 5;
      break;
    case kPeriodMinute60:
      days = kMinute60Days;
      group = 60;
      break;
    case kPeriodDay:
      break;
    default:
      return kNone;
  }
  // The cache key uses the slot, so cached bars follow the instrument rather than its current
  // index.
  const int slot = Slot(marketCode, index);
  {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // The lock is released while the bars are built; if two callers build the same key, emplace
    // keeps the first stored vector and both get a reference to it.
    const auto it = bars_.find({marketCode, slot, period});
    if (it != bars_.end()) return it->second;
  }
  std::vector<KLineRecord> bars;
  if (period == kPeriodDay) {
    bars = history->DayBars();
  } else {
    const size_t total = history->Days().size();
    // Starts at total minus days, or at 0 when fewer days exist; e.g. with days 5 and total 241,
    // days 236 to 240 are read.
    for (size_t d = total - std::min(days, total); d < total; ++d) {
      const std::vector<KLineRecord> day = GroupMinuteBars(history->MinuteBars(d), group);
      bars.insert(bars.end(), day.begin(), day.end());
    }
  }
  std::lock_guard<std::mutex> lock(cacheMutex_);
  return bars_.emplace(std::make_tuple(marketCode, slot, period), std::move(bars)).first->second;
}

const std::vector<WireTick> &SimMarket::Ticks(int32_t marketCode, int index) const {
  static const std::vector<WireTick> kNone;
  const InstrumentHistory *history = History(marketCode, index);
  if (history == nullptr) return kNone;
  const int slot = Slot(marketCode, index);
  {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    const auto it = ticks_.find({marketCode, slot});
    if (it != ticks_.end()) return it->second;
  }
  // Only the newest day's ticks are served, cached per market code and slot like the bars.
  std::vector<WireTick> ticks = history->Ticks(history->Days().size() - 1);
  std::lock_guard<std::mutex> lock(cacheMutex_);
  return ticks_.emplace(std::make_pair(marketCode, slot), std::move(ticks)).first->second;
}

int SimMarket::DayIndex(uint32_t ymd) const {
  // Skips tradingDays_[0], the extra day before the bar range: a date equal to tradingDays_[1]
  // gives 0, and that extra day or any date outside the list gives -1.
  for (size_t i = 1; i < tradingDays_.size(); ++i) {
    if (YmdOf(tradingDays_[i]) == ymd) return static_cast<int>(i - 1);
  }
  return -1;
}

StkQuoteRecord SimMarket::Quote(int32_t marketCode, int index) const {
  const InstrumentHistory *history = History(marketCode, index);
  // An unresolved instrument yields a value-initialized quote.
  return history != nullptr ? history->Quote() : StkQuoteRecord{};
}

bool SimMarket::IsShare(int32_t marketCode, int index) const {
  const demomarket::MarketPlan *mp = FindMarket(marketCode);
  int slot = -1;
  const demomarket::InstrumentPlan *plan = nullptr;
  if (mp == nullptr || !Resolve(marketCode, index, &slot, &plan)) return false;
  // True only for instruments of a market of the stock type whose kind has the share type.
  return mp->info.type == kStockMarketType && KindTypeOf(*mp, *plan) == kShareKindType;
}

std::vector<WeightWire> SimMarket::WeightRecords(int32_t marketCode, int index) const {
  std::vector<WeightWire> out;
  // Only shares get events; other and unresolved instruments yield an empty list.
  if (!IsShare(marketCode, index)) return out;
  demomarket::InstrumentPlan ip;
  const InstrumentHistory *found = History(marketCode, index);
  if (found == nullptr || !InstrumentAt(marketCode, index, &ip)) return out;
  const InstrumentHistory &history = *found;
  SimRandom rng(CodeOf(ip) + "|weight");

  // The share capital after the last event is the finance record's; the
  // events before it grew it by their bonus and rights shares.
  double total = 1e5;
  double tradable = 5e4;
  // The defaults 1e5 and 5e4 stand unless the finance data has a record for this index, which only
  // markets that keep finance provide.
  for (const FinanceWire &f : Finance(marketCode)) {
    if (f.index == index) {
      total = f.values[4];
      tradable = f.values[5];
    }
  }
  // Bonus and rights are per 10 shares scaled by 10000, so dividing by 1e5 gives the growth rate.
  // Example: bonus 30000 and rights 20000 give growth 1.3 x 1.2 = 1.56; the capital is divided by
  // 1.56 so that the two events restore the finance figures.
  const uint32_t bonus = static_cast<uint32_t>(1 + std::floor(rng.Next() * 5)) * 10000;   // 1-5 per 10
  const uint32_t rights = static_cast<uint32_t>(1 + std::floor(rng.Next() * 3)) * 10000;  // 1-3 per 10
  const double growth = (1.0 + bonus / 1e5) * (1.0 + rights / 1e5);
  total /= growth;
  tradable /= growth;

  // One event in each third of the day-bar range: a dividend, a bonus issue,
  // a rights issue. Cash and prices follow the close of the day before.
  // The quote day stays clear of events.
  const size_t third = (history.Days().size() - 1) / 3;
  for (size_t k = 0; k < 3; ++k) {
    // The day is at least 1 so that day - 1 has a close. Example, for draws below 1: with 241 days
    // third is 80 and event k falls in days k*80 to k*80+79, so the last event lands no later than
    // day 239 and never on day 240, the newest.
    const size_t day = std::max<size_t>(1, k * third + static_cast<size_t>(rng.Next() * static_cast<double>(third)));
    const demomarket::Date &date = history.Days()[day].date;
    const double close = history.Days()[day - 1].bar.close;
    WeightWire r{};
    r.date = PackedMinuteStamp::Make(static_cast<uint32_t>(date.year), static_cast<uint32_t>(date.month),
                                     static_cast<uint32_t>(date.day));
    if (k == 0) {
      // The dividend is per 10 shares: ten times the previous close times a small rate.
      r.dividend = static_cast<uint32_t>(std::llround(10.0 * close * (0.01 + 0.02 * rng.Next())));
    } else if (k == 1) {
      r.bonus = bonus;
      total *= 1.0 + bonus / 1e5;
      tradable *= 1.0 + bonus / 1e5;
    } else {
      r.rights = rights;
      // The rights price is set below the previous close.
      r.rightsPrice = static_cast<uint32_t>(std::llround(close * (0.7 + 0.15 * rng.Next())));
      total *= 1.0 + rights / 1e5;
      tradable *= 1.0 + rights / 1e5;
    }
    // Each record carries the capital after its own event, so the dividend record still shows the
    // capital before the bonus and rights issues.
    r.totalShares = static_cast<uint32_t>(std::llround(total));
    r.tradableShares = static_cast<uint32_t>(std::llround(tradable));
    out.push_back(r);
  }
  return out;
}

std::vector<uint8_t> SimMarket::Weight(int32_t marketCode, int index) const {
  std::vector<uint8_t> out;
  // The raw WeightWire records back to back, as Append writes them.
  for (const WeightWire &r : WeightRecords(marketCode, index)) Append(out, r);
  return out;
}

// --- Rankings ----------------------------------------------------------------

std::vector<std::pair<int32_t, int>> SimMarket::MarketInstruments(int32_t marketCode, int kind) const {
  std::vector<std::pair<int32_t, int>> out;
  demomarket::InstrumentPlan ip;
  // Lists (market code, current index) pairs in index order, inserted instruments included; a
  // negative kind keeps all, otherwise only instruments whose kind index equals kind.
  for (int i = 0; InstrumentAt(marketCode, i, &ip); ++i) {
    if (kind < 0 || ip.name.kindIndex == kind) out.emplace_back(marketCode, i);
  }
  return out;
}

}  // namespace quotesim

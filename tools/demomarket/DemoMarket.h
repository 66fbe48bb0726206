// The demo market: a short text description (market.txt, built into the
// library) turned into the files the program reads its markets from:
// ..\cfg\mkinfo.cfg, ..\data\ver.id, each market's nametbl, nametble,
// ntblhead, real and Finance files, and the calendar files TimeZone.ini,
// holiday.ini, exwkday.ini and FridayEx.ini. Contract months and quotes are
// derived from a date, the quotes by a generator seeded with each code, so
// one date always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "market/store/MarketRecords.h"

namespace demomarket {

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// --- The description ----------------------------------------------------------

// Daylight rule of a time reference, computed for the year of generation.
enum class DaylightRule { None, Europe, UnitedStates };

struct ZoneLine {
  int hours = 0;     // east of UTC
  std::string name;  // code page 936
  DaylightRule daylight = DaylightRule::None;
};

// Closing days of one year (year 0: the default for years without a line).
struct HolidayLine {
  int year = 0;
  std::vector<std::pair<int, int>> ranges;  // MMDD first, MMDD last
};

struct SessionHours {
  int16_t open = 0;   // HHMM, 2400 and above after midnight
  int16_t close = 0;
};

struct KindLine {
  uint8_t type = 0;
  std::string name;  // code page 936
  std::vector<SessionHours> sessions;
};

// Which months a product lists (see market.txt).
struct MonthRule {
  int serial = 0;          // months=
  std::vector<int> cycle;  // empty: every month
  int quarterly = 0;       // quarterly=
  int expiryFriday = 0;    // expiry=fri2 / fri3: 2 or 3; 0 none
};

enum class ProductKind { Futures, Index, Option, Bond, Share };

struct ProductLine {
  ProductKind what = ProductKind::Futures;
  int line = 0;          // line of the description
  int kindIndex = 0;     // index into the market's kinds
  std::string code;      // product code (futures, options) or index, bond or share code
  std::string name;      // code page 936
  double tick = 0;       // price step in exchange units
  uint32_t divisor = 1;  // price divisor of the records
  uint16_t unit = 1;     // contract multiplier (volumeUnit)
  double price = 0;      // futures: previous settlement; index, share: previous close
  double limit = 0;      // daily limit in percent (futures, shares)
  MonthRule months;
  double volume = 0;     // volume of the most active contract (lots)
  double openInt = 0;    // open interest of the most active contract
  double amount = 0;     // index: turnover in units of 100 million yuan
  // Options.
  std::string underlying;  // futures product code or index code
  int strikes = 0;
  double step = 0;
  double iv = 0;  // percent
  // Bonds.
  double coupon = 0;    // coupon rate, percent of face a year
  int term = 0;         // years from issue to maturity
  int age = 0;          // months from issue to the date of generation
  int perYear = 1;      // coupons a year
};

// Code forms of a market's instruments.
enum class CodeStyle { Shfe, Dce, Czce, Cffex };

struct MarketLine {
  int line = 0;
  int16_t code = 0;
  uint8_t type = 0;
  std::string folder;
  std::string name;  // code page 936
  int16_t dayOpen = 0;   // HHMM
  int16_t dayClose = 0;  // HHMM
  CodeStyle style = CodeStyle::Dce;
  int capacity = 0;  // 0: derived from the instrument count
  std::vector<KindLine> kinds;
  std::vector<ProductLine> products;
};

struct Description {
  std::vector<ZoneLine> zones;
  std::vector<HolidayLine> holidays;
  std::vector<MarketLine> markets;
};

// The description built into the library (market.txt, UTF-8).
std::string BuiltInDescription();

// Parses a description (UTF-8). False with a message naming the line when
// a record is malformed or a value cannot go into the program's records
// (names longer than their fields, more than 32 kinds or 4 sessions,
// unknown kinds or underlyings, ticks that are not whole price units).
bool ParseDescription(std::string_view text, Description *out, std::string *error);

// --- Generation ---------------------------------------------------------------

// Whether the exchanges of the description trade on the date: Monday to
// Friday and not a closing day of its year (or of the default list).
bool IsTradingDay(const Description &description, const Date &date);

// The contract months (YYYY * 100 + MM) a month rule lists on a date.
std::vector<int> ContractMonths(const MonthRule &rule, const Date &today);

// One instrument with the records of each of its files.
struct InstrumentPlan {
  StkNameRecord name;
  MappedCodeRecord mapped;
  StkQuoteRecord quote;
};

// What a bond instrument's bond information says of it; dates YYYYMMDD.
struct BondPlan {
  uint16_t instrument = 0;  // index into the market's instruments
  uint32_t issueDate = 0;
  uint32_t valueDate = 0;   // interest runs from here; coupons fall on its day
  uint32_t maturityDate = 0;
  float term = 0;           // years
  float coupon = 0;         // percent of face a year
  uint8_t couponType = 2;   // periodic coupons
  uint8_t perYear = 1;
};

struct MarketPlan {
  MarketInfoRecord info;              // hours in HHMM, as in the file
  std::vector<InstrumentPlan> instruments;
  std::vector<BondPlan> bonds;        // the instruments of bond lines
  bool keepsMappedCodes = false;      // type 1: the loader reads nametble
  bool keepsFinance = false;          // stock market codes: Finance is read
};

// The name-table header kept in ntblhead.<ext>.
#pragma pack(push, 1)
struct NameTableFileHeader {
  uint32_t version;
  uint16_t subVersion;
  uint16_t marketCode;
  uint16_t firstRecord;
  uint16_t recordCount;
  uint16_t totalRecords;
};
#pragma pack(pop)
static_assert(sizeof(NameTableFileHeader) == 14);

struct DemoPlan {
  std::vector<MarketPlan> markets;
  // Configuration files as written: code page 936, CRLF line ends.
  std::string timeZoneIni;
  std::string holidayIni;
  std::string extraWorkdayIni;
  std::string fridayIni;
  Date quoteDate;  // the trading day the quotes are of
};

// Expands the description for a date: the contract lists, the records and
// the calendar files of that year and the next. False with a message when
// a market would outgrow its records (more than 65535 instruments, a
// capacity below the instrument count, codes equal without regard to case).
bool BuildDemoPlan(const Description &description, const Date &today, DemoPlan *out, std::string *error);

// --- Treasury futures ---------------------------------------------------------

// The contracts the bond columns value the bonds against: the five-year
// treasury futures of the financial futures market.
inline constexpr int16_t kTreasuryFuturesMarket = 2300;
inline constexpr const char *kTreasuryFuturesProduct = "TF";

// The listed contracts of a futures product of a market by delivery month:
// slot 0 the March contract, then June, September, December; "" where no
// contract of that month is listed.
std::array<std::string, 4> QuarterContracts(const DemoPlan &plan, int16_t marketCode, const std::string &product);

// The exchange's conversion factor of a bond for a contract delivering in
// the month YYYYMM, at the notional rate of 3%, rounded to four decimals and
// given in millionths; 0 when the bond matures before that month begins.
int32_t ConversionFactor(const BondPlan &bond, int deliveryYyyymm);

// --- Writing ------------------------------------------------------------------

struct WriteOptions {
  bool replaceExisting = false;  // write over files that exist
  std::string description;       // UTF-8 text; empty: the built-in one
};

struct WriteResult {
  std::vector<std::string> written;  // paths written
  std::vector<std::string> kept;     // paths that existed and were left alone
};

// Writes the demo market for the date into the configuration folder (the
// run tree's ..\cfg) and the data folder (..\data), both in Windows form,
// through the program's own file functions. Without replaceExisting only
// what is missing is written: each configuration file on its own, and a
// market's table files as one set, laid down when its nametbl.<ext> is
// missing and the mkinfo.cfg in place describes the market as the
// description does. False with a message when the description is bad or a
// file cannot be written.
bool WriteDemoMarket(const std::string &cfgFolder, const std::string &dataFolder, int year, int month, int day,
                     std::string *error, const WriteOptions &options = {}, WriteResult *result = nullptr);

}  // namespace demomarket

// The work of the formula tool (zk_formula): bars from CSV text or from a
// file of raw bar records, the formula text and its parameters from the
// command line, the rendering of a compile error and the outputs per bar as
// CSV. Every text this unit returns is UTF-8; the formula text handed to the
// compiler is GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "market/series/KLineRecord.h"

namespace formulatool {

// Most bars the tool reads from one file.
inline constexpr size_t kMaxBars = 50'000'000;
// Decimals of prices a divisor found from the file may hold (10^4).
inline constexpr int kMaxAutoDecimals = 4;
// The largest divisor (10^9).
inline constexpr int kMaxDecimals = 9;

// A line (CSV) or record (bar file), 1-based, that was not used, and why.
struct BadLine {
  size_t line;
  std::string message;
};

struct BarSeries {
  std::vector<KLineRecord> bars;
  uint32_t priceDivisor = 0;  // prices are int32 in units of 1 / priceDivisor
  std::vector<BadLine> bad;
};

// A power of ten 10^0 .. 10^9; false for anything else.
bool IsPriceDivisor(uint64_t divisor);

// Bars from CSV text: date,time,open,high,low,close,volume,amount[,openInterest].
// A first line that does not start with a digit is a header. Dates are
// YYYYMMDD, YYYY-MM-DD or YYYY/MM/DD; times HHMM (HMM, 0 for midnight),
// HH:MM, HH:MM:SS or HHMMSS with 0 seconds. Prices are decimals without
// exponent, stored in units of 1 / divisor; divisor 0 takes 10 to the most
// decimals a price of the file has, at most 10^4. Every field is checked and
// a bar must be consistent (low <= open, close <= high) and later than the
// bar before: a line that fails is reported with its number and left out.
// False, with error set, only when divisor is not 0 or a power of ten or the
// text holds more than kMaxBars bars.
bool ReadCsvBars(std::string_view text, uint32_t divisor, BarSeries *out, std::string *error);

// The bars as CSV text with a header line, in the form ReadCsvBars reads:
// prices with the decimals of the divisor (a power of ten), volume and
// amount in their shortest exact form.
std::string WriteCsvBars(const std::vector<KLineRecord> &bars, uint32_t divisor);

// Bars from the bytes of a file of raw 48-byte bar records. False, with
// error set, when the length is not a whole number of records or there are
// more than kMaxBars; a record whose time is not a real date and time or not
// later than the record before is reported with its number and left out.
bool ReadRawBars(std::string_view bytes, uint32_t divisor, BarSeries *out, std::string *error);

// The GBK formula text of UTF-8 text; false, with error set, for text that
// is not UTF-8 or holds a character without a GBK form.
bool FormulaTextFromUtf8(std::string_view utf8, std::string *gbk, std::string *error);

// A parameter from "NAME=VALUE" (UTF-8 name of 1-31 GBK bytes, finite
// number); min, max and default are the value.
bool ParseParamArgument(std::string_view utf8, CZkIndexParam *param, std::string *error);

// The index's compile error over the GBK formula text: the message, its line,
// column and byte position, the line of the text and a marker under the span
// (^ then ~ to the span's end on that line).
std::string RenderCompileError(const CZkIndex &index, std::string_view gbkText);

// Day bars (7, period 1) when every bar is at midnight, else 1-minute bars
// (6, period 1).
void SeriesKindOf(const std::vector<KLineRecord> &bars, uint8_t *seriesType, int32_t *period);

// The name record of the instrument the bars belong to: the code (at most
// 20 bytes kept), the divisor, and a market that no table holds, so that the
// functions asking about the instrument's market stay neutral.
StkNameRecord ToolNameRecord(const char *code, uint32_t priceDivisor);

// A full calculation of the compiled index over the bars; the record must
// live as long as the index refers to it.
void CalculateOverBars(CZkIndex &index, const std::vector<KLineRecord> &bars, const StkNameRecord &record);

// The output variables per bar as CSV: date (YYYYMMDD), time (HHMM), then one
// column per output, headed by its name ("#n" for an output without a name,
// n its position among the variables) and written with its precision; a
// column of an output whose style keeps no number series is empty.
std::string FormatOutputs(const CZkIndex &index, const std::vector<KLineRecord> &bars);

}  // namespace formulatool

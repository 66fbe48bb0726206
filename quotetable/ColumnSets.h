// The column sets of the quote tables: 15 sets shared by every quote table
// of the process, each an ordered list of column ids with widths in digit
// characters and a number of fixed leading columns, kept in Setting.ini
// sections TableDef1 to TableDef15, and the rule that picks the set of a
// block.
#pragma once

#include <cstdint>
#include <string>

struct BlockRecord;

inline constexpr int kColumnSetCount = 15;
inline constexpr int kMaxSetColumns = 128;

struct ColumnSetTable {
  int32_t count[kColumnSetCount];
  int32_t ids[kColumnSetCount][kMaxSetColumns];
  int32_t widths[kColumnSetCount][kMaxSetColumns];
  int32_t sortColumn[kColumnSetCount];  // always 0, never stored
  int32_t fixed[kColumnSetCount];
};

// The columns a set takes when its stored count is below 1: the first
// quote table's own.
struct ColumnSetFallback {
  int32_t count = 0;
  const uint8_t *ids = nullptr;
  int32_t fixed = 0;
};

// The process-wide table; null until the first quote table loads it.
extern ColumnSetTable *ReportColumnSets;

// Creates and fills the table once; later calls do nothing.
void LoadColumnSets(const ColumnSetFallback &view);
// Writes every set back to Setting.ini; nothing without a table.
void SaveColumnSets();
// Frees the table (after SaveColumnSets, at exit).
void FreeColumnSets();

// A set's width as the column layouts use it: the column-set editor keeps
// widths within 1-20 digits, which holds the longest text of any column (a
// 20-byte code or name, a 20-digit number). Widths read from Setting.ini can
// be anything, so before a width is multiplied by a character's width it is
// taken within 0-20: 0 and less leave the column its title's width, as they
// always did, and more than 20 is 20.
inline constexpr int32_t kMaxColumnDigits = 20;
int32_t UsableColumnDigits(int32_t width);
// The option board's widths also grow by the user's drag, scaled from the
// pixels shown, so past the editor's 20; a column stays within its grid,
// which no screen makes wider than 255 characters of a readable font. Taken
// within 0-255 likewise.
inline constexpr int32_t kMaxBoardColumnChars = 255;
int32_t UsableBoardColumnChars(int32_t width);

// Splits text at "," and stores at most n integers into values[0..]
// (decimal; a non-number reads as 0; empty items are skipped). Entries after
// the last value are left as they were.
void ParseIntList(int32_t *values, int n, const char *text);
// The n values in decimal joined by ",".
std::string JoinIntList(const int32_t *values, int n);

// The set number 0-14 of a block.
int ColumnSetForBlock(const BlockRecord *block);

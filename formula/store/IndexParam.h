// The indicator parameter file "%siparam.dat" in the user folder: the
// values a user gave an indicator's parameters, per chart period, kept
// apart from the formula files.
//
// Layout (little-endian): int32 version 1, then records of 2064 bytes, one
// per indicator name in the order the names were first saved:
//   0   16 bytes        indicator name, zero-padded
//   16  16 x 16 double  value of parameter p for period slot s at
//                       16 + (p * 16 + s) * 8
// Slot 0 is written only by a save for all periods; slots 1 to 14 are the
// K-line period codes. Names are matched without regard to ASCII case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CZkIndex;

inline constexpr int32_t kIndexParamVersion = 1;
inline constexpr size_t kIndexParamHeaderSize = 4;
inline constexpr size_t kIndexParamNameSize = 16;
inline constexpr int kIndexParamSlots = 16;
inline constexpr int kIndexParamRows = 16;
inline constexpr size_t kIndexParamRecordSize =
    kIndexParamNameSize + sizeof(double) * kIndexParamRows * kIndexParamSlots;
static_assert(kIndexParamRecordSize == 2064);

// The formula store's indicator of a name (the store's FindIndex), whose
// parameters' current values are the formula's own; null when there is
// none.
using IndexParamLookup = std::function<const CZkIndex *(const char *name)>;

// Replaces the lookup LoadIndexParams and SaveIndexParams use (tests);
// null goes back to the formula store's own FindIndex.
void SetIndexParamStoreLookup(IndexParamLookup lookup);

// Sets the current values of the indicator's parameters (and first those of
// the indicators chained to it) for period slot `slot` (0 to 15) from the
// user's parameter file. No file: the store's values. A file that cannot be
// read or holds another version is left as it is and the values stay.
void LoadIndexParams(CZkIndex *index, int slot);
// Writes the current values of the indicator's parameters for `slot`, or
// for all periods when `slot` is 0. The file is replaced whole; a file that
// exists but cannot be read is not touched.
void SaveIndexParams(const CZkIndex *index, int slot);

// The same with the file path (Windows form) and the store lookup given.
void LoadIndexParamsFrom(const char *path, CZkIndex *index, int slot, const IndexParamLookup &lookup);
void SaveIndexParamsTo(const char *path, const CZkIndex *index, int slot, const IndexParamLookup &lookup);

// The file's bytes: offset of the first whole record whose name matches
// `name` (at most 16 bytes, NUL-terminated or not), or -1 when the file is
// not version 1 or has no such record. A trailing partial record is never
// looked at.
ptrdiff_t FindIndexParamRecord(const uint8_t *data, size_t size, const char *name);
// Value (p, slot) of the record at `record` (the caller has checked that a
// whole record lies there).
double IndexParamValue(const uint8_t *record, int param, int slot);

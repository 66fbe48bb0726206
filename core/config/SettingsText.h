// Byte checks of the shared settings files (INI text in code page 936) that
// tell a whole file from a damaged one before the configuration store trusts
// it: a file of random bytes, or one cut short by an interrupted copy.
#pragma once

#include <cstdint>
#include <vector>

// False when the bytes hold one that no INI text of the program holds: NUL,
// a control byte other than TAB, CR and LF, or DEL. (Random bytes hold one
// within a few dozen bytes; a UTF-16 file holds NULs.)
bool HoldsOnlyTextBytes(const std::vector<uint8_t> &text);

// True when `defaults` looks like `backup` (a whole copy of the defaults as
// they were at the last start) cut short:
// - the backup begins with every byte of the defaults and holds more than a
//   line end after them; or
// - the last line of the defaults has no line end and is the beginning of a
//   longer line of the backup that more text follows (a copy of a changed
//   file broken off inside a line the backup holds whole).
// A file the user edited (values changed, keys removed or added, the last
// line end dropped) is not taken for a cut one.
bool IsCutShortOf(const std::vector<uint8_t> &defaults, const std::vector<uint8_t> &backup);

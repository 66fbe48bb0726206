// What the market information (..\cfg\mkinfo.cfg) and the code tables of a
// market (nametbl.<ext>, nametble.<ext>) may hold. Both come from the
// information server and are kept on disk; every reader of them, of the
// files and of the server's answers alike, takes a table only when all of
// it passes, so that a damaged or foreign table is refused whole instead of
// being taken as markets or instruments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/store/MarketRecords.h"

// Text of a fixed field, up to its first NUL or the field's end: code page
// 936 without control bytes. A byte below 0x20, 0x7F or 0xFF fails, and so
// does a lead byte (0x81-0xFE) whose trail byte is not 0x40-0xFE other than
// 0x7F; a lead byte that ends a text filling its field (cut off there)
// passes.
bool IsGbkFieldText(const char *field, size_t size);

// Text of a fixed code field, up to its first NUL or the field's end:
// printable ASCII (0x20-0x7E) only.
bool IsCodeFieldText(const char *field, size_t size);

// An HHMM value of the market information: hour 0-47 (24-47 after
// midnight), minute 0-59.
bool IsHhmmValue(int16_t value);

// One market record as the file holds it (hours in HHMM): kind count at
// most 32, session counts at most 4, hours of the market and of each
// session in HHMM, names, folder and extension GBK text without control
// bytes. Kinds beyond the kind count and sessions beyond a kind's session
// count carry nothing and are not looked at.
bool IsValidMarketRecord(const MarketInfoRecord &record);

// The header and the 128 slots of mkinfo.cfg: a market count of at most
// 128 (the whole field) and a valid record in each of the first count
// slots.
bool IsValidMarketInfo(const MarketInfoFileHeader &header, const MarketInfoRecord *slots);

// A whole image of mkinfo.cfg: exactly its 223,114 bytes and valid
// contents.
bool IsValidMarketInfoImage(const void *bytes, size_t size);

// One name record as the file or the server gives it: a kind index below
// the market's kind count, a code of printable ASCII that is not blank,
// a name of GBK text without control bytes. Code and name are read as the
// store keeps them, up to their 20th byte.
bool IsValidNameRecord(const StkNameRecord &record, uint32_t kindCount);

// Every record of a name table.
bool IsValidNameTable(const StkNameRecord *records, size_t count, uint32_t kindCount);

// Every record of a mapped-code table: printable ASCII up to the 20th
// byte, empty allowed (an instrument without an alternative code).
bool IsValidMappedCodes(const MappedCodeRecord *records, size_t count);

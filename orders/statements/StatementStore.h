// The store of settlement statements: one file per investor and statement
// date, <user folder><investor>\settle\<yyyymmdd>, holding the text's length
// as a little-endian uint32 and then its zlib stream (level 1); an empty
// text is an empty file.
//
// A stored length above kMaxStoredStatement, or a stream that does not
// decompress to exactly that length (or leaves bytes over), makes the file
// damaged: it reads as an empty text. Files are replaced whole (temporary
// file and rename), so an interrupted store leaves no torn file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The largest statement text the store keeps or reads back (64 MiB).
inline constexpr uint32_t kMaxStoredStatement = 64u << 20;

// The file image of a text. False (bytes empty) when the text is longer
// than the limit or zlib fails.
bool EncodeStoredStatement(std::string_view text, std::vector<uint8_t> *bytes);
// The text of a file image; false, with an empty text, when it is damaged.
bool DecodeStoredStatement(const uint8_t *data, size_t size, std::string *text);

// Stores the text file source as target. False, with target unchanged,
// when source cannot be read, is longer than the limit, or the store fails:
// a statement that was not read is never stored as an empty one.
bool CompressFile(const char *source, const char *target);
// Writes the text of the stored file source to target; target is written
// (empty) also when source is missing or damaged. False in those cases.
bool DecompressFile(const char *source, const char *target);

// Reads a text file whole, at most kMaxStoredStatement bytes; false when it
// cannot be opened or is larger.
bool ReadStatementText(const char *path, std::string *text);

// The folder <user folder><investor>\settle and the stored file of a date;
// empty when the investor id cannot name a folder or the date is not eight
// digits.
std::string StatementStoreFolder(const char *investor);
std::string StoredStatementPath(const char *investor, const char *date);

// The stored text of a path: false when no such file opens; true otherwise,
// the text empty when the file is empty or damaged.
bool LoadStoredStatement(const char *path, std::string *text);
// Stores a text as path (replacing it whole); false on failure.
bool SaveStoredStatement(const char *path, std::string_view text);

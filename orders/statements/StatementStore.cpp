/*
 * Turns a statement text into its stored image (four little-endian length bytes, then a level-1
 * zlib stream) and back, and reads, writes, names and converts the per-investor statement files.
 * Save and CompressFile go from text to encode to a whole-file replace. Load and DecompressFile go
 * from read to decode to text. Every read is capped, at kMaxStoredStatement for a text or at four
 * bytes plus compressBound of that for an image, so no length written in a file can make a buffer
 * larger than those caps.
 */
#include "orders/statements/StatementStore.h"

#include <zlib.h>

#include <cstring>

#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "trading/dispatch/TradeSession.h"

bool EncodeStoredStatement(std::string_view text, std::vector<uint8_t> *bytes) {
  bytes->clear();
  // An empty text is stored as an empty file, not as a header holding a zero length.
  if (text.empty()) return true;
  if (text.size() > kMaxStoredStatement) return false;
  uLongf packed = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> out(4 + packed);
  if (compress2(out.data() + 4, &packed, reinterpret_cast<const Bytef *>(text.data()),
                static_cast<uLong>(text.size()), 1) != Z_OK) {
    return false;
  }
  const uint32_t length = static_cast<uint32_t>(text.size());
  // Least significant byte first: a length of 300 (0x12C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  // compress2 has set packed to the stream's real size, so this cuts off the unused part of the
  // bound.
  out.resize(4 + packed);
  bytes->swap(out);
  return true;
}

bool DecodeStoredStatement(const uint8_t *data, size_t size, std::string *text) {
  text->clear();
  if (size == 0) return true;
  if (size < 4) return false;
  const uint32_t length = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                          static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  // A zero length is valid only when no stream follows it.
  if (length == 0) return size == 4;
  if (length > kMaxStoredStatement) return false;
  std::string out(length, '\0');
  uLongf produced = length;
  uLong consumed = static_cast<uLong>(size - 4);
  // uncompress2 reports how much input it used. Both counts must match, so a stream that ends
  // early and a file with trailing bytes are both rejected.
  if (uncompress2(reinterpret_cast<Bytef *>(out.data()), &produced, data + 4, &consumed) != Z_OK ||
      produced != length || consumed != size - 4) {
    return false;
  }
  text->swap(out);
  return true;
}

bool ReadStatementText(const char *path, std::string *text) {
  text->clear();
  std::vector<uint8_t> bytes;
  if (ReadFileWhole(path, kMaxStoredStatement, &bytes) != WholeFileRead::kRead) return false;
  text->assign(bytes.begin(), bytes.end());
  return true;
}

bool CompressFile(const char *source, const char *target) {
  std::string text;
  if (!ReadStatementText(source, &text)) return false;
  return SaveStoredStatement(target, text);
}

bool DecompressFile(const char *source, const char *target) {
  std::vector<uint8_t> bytes;
  std::string text;
  bool whole = false;
  // This is the largest image a text within the limit can make. A bigger file is not decoded, and
  // target is then written empty.
  if (ReadFileWhole(source, 4 + compressBound(kMaxStoredStatement), &bytes) == WholeFileRead::kRead) {
    whole = DecodeStoredStatement(bytes.data(), bytes.size(), &text);
  }
  const bool written = WriteFileReplacing(target, text.data(), text.size());
  return whole && written;
}

std::string StatementStoreFolder(const char *investor) {
  if (investor == nullptr || !IsValidInvestorID(investor)) return std::string();
  return std::string(UserFolder) + investor + "\\settle";
}

std::string StoredStatementPath(const char *investor, const char *date) {
  const std::string folder = StatementStoreFolder(investor);
  if (folder.empty() || date == nullptr || std::strlen(date) != 8) return std::string();
  for (int i = 0; i < 8; ++i) {
    // Only ASCII digits are allowed, so the date cannot add a separator or a dot to the path.
    if (date[i] < '0' || date[i] > '9') return std::string();
  }
  return folder + "\\" + date;
}

bool LoadStoredStatement(const char *path, std::string *text) {
  text->clear();
  std::vector<uint8_t> bytes;
  const size_t limit = 4 + compressBound(kMaxStoredStatement);
  switch (ReadFileWhole(path, limit, &bytes)) {
    case WholeFileRead::kUnopenable:
      return false;
    case WholeFileRead::kFailed:
      return true;  // too large to be one of ours: damaged
    case WholeFileRead::kRead:
      break;
  }
  // A failed decode has already cleared text, so a damaged file still counts as found and reads as
  // empty.
  DecodeStoredStatement(bytes.data(), bytes.size(), text);
  return true;
}

bool SaveStoredStatement(const char *path, std::string_view text) {
  std::vector<uint8_t> bytes;
  if (!EncodeStoredStatement(text, &bytes)) return false;
  return WriteFileReplacing(path, bytes.data(), bytes.size());
}

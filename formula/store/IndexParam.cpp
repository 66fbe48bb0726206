#include "formula/store/IndexParam.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManager.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"

namespace {

// A parameter file larger than this is not one of ours (thousands of
// indicators fit in a few MiB); it is left alone.
constexpr uint64_t kMaxParamFile = 64u * 1024u * 1024u;

IndexParamLookup &StoreLookup() {
  static IndexParamLookup lookup;
  return lookup;
}

std::string ParamFilePath() {
  return std::string(UserFolder, strnlen(UserFolder, sizeof UserFolder)) + "iparam.dat";
}

enum class ReadResult { kRead, kMissing, kUnopenable, kFailed };

// Whole file into bytes. kMissing when there is no such file, kUnopenable
// when it cannot be opened for reading, kFailed when it cannot be read (or
// is implausibly large).
ReadResult ReadParamFile(const char *path, std::vector<uint8_t> *bytes) {
  bytes->clear();
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return ReadResult::kMissing;
  switch (ReadFileWhole(path, kMaxParamFile, bytes)) {
    case WholeFileRead::kRead:
      return ReadResult::kRead;
    case WholeFileRead::kUnopenable:
      return ReadResult::kUnopenable;
    case WholeFileRead::kFailed:
      break;
  }
  return ReadResult::kFailed;
}

int32_t GetLe32(const uint8_t *at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

void PutLe32(uint8_t *at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t ValueOffset(int param, int slot) {
  return kIndexParamNameSize + (static_cast<size_t>(param) * kIndexParamSlots + static_cast<size_t>(slot)) * 8;
}

void PutValue(uint8_t *record, int param, int slot, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  uint8_t *at = record + ValueOffset(param, slot);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A name field as a string: up to its first NUL, at most 16 bytes.
std::string_view NameField(const char *name) {
  return std::string_view(name, strnlen(name, kIndexParamNameSize));
}

// The indicator's name for the record: at most 15 bytes, never ending
// inside a double-byte character, zero-padded to 16.
void PutName(uint8_t *record, const char *name) {
  const std::string_view text = NameField(name);
  size_t keep = 0;
  for (size_t i = 0; i < text.size() && i < kIndexParamNameSize - 1;) {
    const size_t width = IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
    if (i + width > text.size() || i + width > kIndexParamNameSize - 1) break;
    i += width;
    keep = i;
  }
  std::memset(record, 0, kIndexParamNameSize);
  std::memcpy(record, text.data(), keep);
}

bool HasParams(const CZkIndex *index) {
  return index != nullptr && index->name[0] != '\0' && index->paramCount != 0;
}

uint32_t ParamCount(const CZkIndex *index) {
  return index->paramCount < static_cast<uint32_t>(kIndexParamRows) ? index->paramCount
                                                                     : static_cast<uint32_t>(kIndexParamRows);
}

const CZkIndex *FindStoreIndex(const IndexParamLookup &lookup, const CZkIndex *index) {
  if (!lookup) return nullptr;
  char name[kIndexParamNameSize + 1] = {};
  std::memcpy(name, index->name, strnlen(index->name, kIndexParamNameSize));
  return lookup(name);
}

// The store's current value of parameter p, or `fallback` when the store
// holds no such indicator or parameter.
double StoreValue(const CZkIndex *stored, uint32_t p, double fallback) {
  if (stored == nullptr || p >= stored->paramCount || p >= static_cast<uint32_t>(kIndexParamRows))
    return fallback;
  return stored->params[p].value;
}

void LoadOne(const char *path, CZkIndex *index, int slot, const IndexParamLookup &lookup) {
  if (!HasParams(index)) return;
  const uint32_t count = ParamCount(index);
  std::vector<uint8_t> bytes;
  const ReadResult read = ReadParamFile(path, &bytes);
  if (read == ReadResult::kMissing || read == ReadResult::kUnopenable) {
    const CZkIndex *stored = FindStoreIndex(lookup, index);
    for (uint32_t p = 0; p < count; ++p) index->params[p].value = StoreValue(stored, p, index->params[p].value);
    return;
  }
  // An unreadable file, or one of another version, is left as it is: the
  // values stay, and only a save rewrites the file.
  if (read == ReadResult::kFailed) return;
  const ptrdiff_t at = FindIndexParamRecord(bytes.data(), bytes.size(), index->name);
  if (at < 0) return;
  const uint8_t *record = bytes.data() + at;
  for (uint32_t p = 0; p < count; ++p) {
    CZkIndexParam &param = index->params[p];
    const double v = IndexParamValue(record, static_cast<int>(p), slot);
    if (!std::isfinite(v))
      param.value = param.defaultValue;
    else if (v > param.max)
      param.value = param.max;
    else if (!(v >= param.min))
      param.value = param.min;
    else
      param.value = v;
  }
}

}  // namespace

ptrdiff_t FindIndexParamRecord(const uint8_t *data, size_t size, const char *name) {
  if (data == nullptr || name == nullptr || size < kIndexParamHeaderSize) return -1;
  if (GetLe32(data) != kIndexParamVersion) return -1;
  const std::string_view wanted = NameField(name);
  for (size_t at = kIndexParamHeaderSize; size - at >= kIndexParamRecordSize; at += kIndexParamRecordSize) {
    const std::string_view stored = NameField(reinterpret_cast<const char *>(data + at));
    if (GbkEqualNoCase(stored, wanted)) return static_cast<ptrdiff_t>(at);
  }
  return -1;
}

double IndexParamValue(const uint8_t *record, int param, int slot) {
  const uint8_t *at = record + ValueOffset(param, slot);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

void SetIndexParamStoreLookup(IndexParamLookup lookup) { StoreLookup() = std::move(lookup); }

void LoadIndexParamsFrom(const char *path, CZkIndex *index, int slot, const IndexParamLookup &lookup) {
  if (path == nullptr || index == nullptr || slot < 0 || slot >= kIndexParamSlots) return;
  // The chained indicators first, the last of the chain first, as a
  // recursion over the chain would.
  std::vector<CZkIndex *> chain;
  for (CZkIndex *at = index; at != nullptr; at = at->next) chain.push_back(at);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) LoadOne(path, *it, slot, lookup);
}

void SaveIndexParamsTo(const char *path, const CZkIndex *index, int slot, const IndexParamLookup &lookup) {
  if (path == nullptr || !HasParams(index) || slot < 0 || slot >= kIndexParamSlots) return;
  const uint32_t count = ParamCount(index);

  std::vector<uint8_t> bytes;
  const ReadResult read = ReadParamFile(path, &bytes);
  // A file that is there but cannot be read is not overwritten.
  if (read != ReadResult::kRead && read != ReadResult::kMissing) return;

  const ptrdiff_t found = FindIndexParamRecord(bytes.data(), bytes.size(), index->name);
  if (found >= 0 && slot != 0) {
    // Only this period's values change; the rest of the record stays.
    uint8_t *record = bytes.data() + found;
    for (uint32_t p = 0; p < count; ++p) PutValue(record, static_cast<int>(p), slot, index->params[p].value);
  } else {
    uint8_t record[kIndexParamRecordSize] = {};
    PutName(record, index->name);
    const CZkIndex *stored = slot == 0 ? nullptr : FindStoreIndex(lookup, index);
    for (uint32_t p = 0; p < count; ++p) {
      const double own = index->params[p].value;
      // Without a store indicator of this name the other periods take the
      // indicator's own values.
      const double other = StoreValue(stored, p, own);
      for (int s = 0; s < kIndexParamSlots; ++s)
        PutValue(record, static_cast<int>(p), s, slot == 0 || s == slot ? own : other);
    }
    if (found >= 0) {
      std::memcpy(bytes.data() + found, record, kIndexParamRecordSize);
    } else if (bytes.size() >= kIndexParamHeaderSize && GetLe32(bytes.data()) == kIndexParamVersion) {
      // After the last whole record: a trailing partial record is dropped.
      const size_t whole = (bytes.size() - kIndexParamHeaderSize) / kIndexParamRecordSize;
      bytes.resize(kIndexParamHeaderSize + whole * kIndexParamRecordSize);
      bytes.insert(bytes.end(), record, record + kIndexParamRecordSize);
    } else {
      // No file, an empty one or another version: written anew.
      bytes.assign(kIndexParamHeaderSize, 0);
      PutLe32(bytes.data(), kIndexParamVersion);
      bytes.insert(bytes.end(), record, record + kIndexParamRecordSize);
    }
  }
  WriteFileReplacing(path, bytes.data(), bytes.size());
}

namespace {

// The installed lookup, else the formula store's FindIndex.
IndexParamLookup CurrentLookup() {
  if (StoreLookup()) return StoreLookup();
  return [](const char *name) -> const CZkIndex * { return GetZkIndexManager().FindIndex(name); };
}

}  // namespace

void LoadIndexParams(CZkIndex *index, int slot) {
  LoadIndexParamsFrom(ParamFilePath().c_str(), index, slot, CurrentLookup());
}

void SaveIndexParams(const CZkIndex *index, int slot) {
  SaveIndexParamsTo(ParamFilePath().c_str(), index, slot, CurrentLookup());
}

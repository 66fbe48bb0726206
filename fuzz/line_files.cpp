// The K-line chart's drawing and reference-line file readers on arbitrary
// bytes, with the remove-and-append rewrite of a key's records behind them.
//
// Besides memory errors the target checks: a sound image never yields more
// records than its bytes hold whole, every fixed string comes back ended
// within its field, a rewrite with the key's records replaced parses back to
// the others followed by the new ones, and a reference-line list stops at
// its first NaN.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/Drawline/LineRecords.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

template <size_t N>
bool Ended(const char (&field)[N]) {
  return strnlen(field, N) < N;
}

// The first record's key (or a fixed one) to rewrite with.
struct KeyText {
  char folder[9] = "SH";
  char code[21] = "600000";
  int32_t period = 8;
};

void CheckLineFile(const uint8_t *data, size_t size) {
  std::vector<LKEEPER> records;
  if (ParseLineFile(data, size, &records) == RecordFileStatus::kDamaged) {
    Check(records.empty());
    return;
  }
  Check(records.size() <= (size - kLineFileHeaderSize) / sizeof(LKEEPER));
  for (const LKEEPER &r : records) {
    Check(Ended(r.PaneIndicator) && Ended(r.MarketFolder) && Ended(r.Code) && Ended(r.Text) && Ended(r.FontFace));
  }
  KeyText text;
  if (!records.empty()) {
    std::memcpy(text.folder, records[0].MarketFolder, sizeof text.folder);
    std::memcpy(text.code, records[0].Code, sizeof text.code);
    text.period = records[0].Period;
  }
  const LineFileKey key{text.folder, text.code, text.period};
  std::vector<LKEEPER> own(records.size() % 3);
  for (LKEEPER &r : own) {
    std::memset(&r, 0, sizeof r);
    CopyRecordKey(r.MarketFolder, sizeof r.MarketFolder, key.marketFolder);
    CopyRecordKey(r.Code, sizeof r.Code, key.code);
    r.Period = key.period;
    Check(LineRecordMatches(r, key));
  }
  const std::vector<LKEEPER> rewritten = ReplaceKeyRecords(records, key, own);
  const std::vector<uint8_t> image = BuildLineFile(rewritten);
  std::vector<LKEEPER> back;
  Check(ParseLineFile(image.data(), image.size(), &back) == RecordFileStatus::kSound);
  Check(back.size() == rewritten.size());
  Check(back.empty() || std::memcmp(back.data(), rewritten.data(), back.size() * sizeof(LKEEPER)) == 0);
  size_t mine = 0;
  for (const LKEEPER &r : back) mine += LineRecordMatches(r, key) ? 1 : 0;
  Check(mine == own.size());
}

void CheckRefLineFile(const uint8_t *data, size_t size) {
  std::vector<RefLineRecord> records;
  if (ParseRefLineFile(data, size, &records) == RecordFileStatus::kDamaged) return;
  Check(records.size() <= (size - kLineFileHeaderSize) / sizeof(RefLineRecord));
  for (const RefLineRecord &r : records) {
    Check(Ended(r.MarketFolder) && Ended(r.Code));
    const std::vector<RefLineEntry> lines = RefLineEntries(r);
    Check(lines.size() <= kRefLineSlots);
    for (const RefLineEntry &line : lines) Check(!std::isnan(line.value));
  }
  if (records.empty()) return;
  const LineFileKey key{records[0].MarketFolder, records[0].Code, 0};
  const RefLineRecord own = MakeRefLineRecord(key, RefLineEntries(records[0]));
  Check(RefLineEntries(own).size() == RefLineEntries(records[0]).size());
  const std::vector<RefLineRecord> rewritten = ReplaceRefLineRecord(records, key, &own);
  Check(rewritten.size() == records.size());
  const std::vector<uint8_t> image = BuildRefLineFile(rewritten);
  std::vector<RefLineRecord> back;
  Check(ParseRefLineFile(image.data(), image.size(), &back) == RecordFileStatus::kSound);
  Check(back.size() == rewritten.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CheckLineFile(data, size);
  CheckRefLineFile(data, size);
  // The same bytes under the other file's tag, so that both readers see
  // every input whole.
  if (size >= 4) {
    std::vector<uint8_t> other(data, data + size);
    std::memcpy(other.data(), data[3] == '6' ? kRefLineFileTag : kLineFileTag, 4);
    CheckLineFile(other.data(), other.size());
    CheckRefLineFile(other.data(), other.size());
  }
  return 0;
}

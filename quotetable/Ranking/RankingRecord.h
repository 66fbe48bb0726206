// One record of a ranking result file: the instrument's head (market code,
// instrument index) and the column's fields, little-endian. a, b, c are the
// int32 at 4, 8 and 12; x the double at 4, y the double at 12, each read
// only when the record is long enough to hold it.
#pragma once

#include <cstdint>
#include <cstring>

struct RankingRecord {
  int16_t marketCode = 0;
  uint16_t index = 0;
  int32_t a = 0, b = 0, c = 0;
  double x = 0, y = 0;
};

namespace rankingrecord {
template <typename T>
T Load(const uint8_t *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace rankingrecord

// The record of `size` bytes (at least 8) at p.
inline RankingRecord ParseRankingRecord(const uint8_t *p, int size) {
  using rankingrecord::Load;
  RankingRecord r;
  r.marketCode = Load<int16_t>(p);
  r.index = Load<uint16_t>(p + 2);
  r.a = Load<int32_t>(p + 4);
  if (size >= 12) {
    r.b = Load<int32_t>(p + 8);
    r.x = Load<double>(p + 4);
  }
  if (size >= 16) r.c = Load<int32_t>(p + 12);
  if (size >= 20) r.y = Load<double>(p + 12);
  return r;
}

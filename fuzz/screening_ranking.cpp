// The option screening's reading of a ranking reply on an arbitrary file
// over a small world of its own: two markets (codes 2100 and 2101) whose
// quote arrays hold exactly their instruments (3 and 2), so that a write
// past an array is a heap overflow.
//
// Input: byte 0 chooses the column (10, 7, 59 or another), then the reply.
//
// Besides memory errors the target checks: -1 exactly for another column
// or a size that is not a whole number of records; never more records
// stored than the file holds, and none for a head outside the world.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "options/board/ScreeningRanking.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr int kColumns[4] = {10, 7, 59, 14};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int column = kColumns[data[0] % 4];
  auto futures = std::make_unique<StkQuoteRecord[]>(3);
  auto options = std::make_unique<StkQuoteRecord[]>(2);
  const std::vector<ScreeningMarket> markets = {{2100, futures.get(), 3}, {2101, options.get(), 2}};
  const uint8_t *reply = data + 1;
  const size_t length = size - 1;
  const int stored = StoreScreeningValues(column, reply, length, markets);
  const int recordSize = ScreeningRecordSize(column);
  if (recordSize == 0 || length % static_cast<size_t>(recordSize) != 0) {
    Check(stored == -1);
    return 0;
  }
  int inWorld = 0;
  for (size_t at = 0; at < length; at += static_cast<size_t>(recordSize)) {
    int16_t code;
    uint16_t index;
    std::memcpy(&code, reply + at, 2);
    std::memcpy(&index, reply + at + 2, 2);
    inWorld += (code == 2100 && index < 3) || (code == 2101 && index < 2) ? 1 : 0;
  }
  Check(stored == inWorld);
  return 0;
}

// Seeds of the price-volume statistics: a futures day in each time mode, a
// night market across midnight, an index and a stock market.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put(std::string &s, const void *p, size_t n) { s.append(static_cast<const char *>(p), n); }

// Copies v's bytes in the host's byte order, so the seeds follow the machine that writes them.
template <class T>
void PutValue(std::string &s, T v) {
  Put(s, &v, sizeof v);
}

// The head as the target reads it (37 bytes).
std::string Head(int32_t volLimit, uint8_t mode, int32_t p1, int32_t p2, uint8_t marketType, uint8_t indexKind,
                 uint8_t hour, uint8_t night) {
  // The field sizes are 4+1+4+4+1+1+2+4+4+2+5+2+1+2, which gives the 37 bytes.
  std::string s;
  PutValue(s, volLimit);
  PutValue(s, mode);
  PutValue(s, p1);
  PutValue(s, p2);
  PutValue(s, marketType);
  PutValue(s, indexKind);
  PutValue(s, uint16_t{1});
  PutValue(s, uint32_t{100});
  PutValue(s, uint32_t{1000});
  PutValue(s, int16_t{2015});
  for (uint8_t b : {uint8_t{1}, uint8_t{2}, hour, uint8_t{30}, uint8_t{0}}) PutValue(s, b);
  PutValue(s, int16_t{-1});
  PutValue(s, night);
  // With night set this field is 26 * 60 + 30 = 1590; otherwise it is 15 * 60 = 900.
  PutValue(s, static_cast<int16_t>(night != 0 ? 26 * 60 + 30 : 15 * 60));
  return s;
}

// A tick record: time (second stamp), side, price, volume, open interest.
void Tick(std::string &s, uint32_t day, uint32_t hour, uint32_t minute, uint8_t side, int32_t price, double volume,
          float openInterest) {
  // Packs the minute from bit 6, the hour from bit 12 and the day from bit 18, and sets bit 23.
  // For day 2, hour 9, minute 7 this is 448 + 36864 + 524288 + 8388608 = 8950208. Each tick takes
  // 4+1+4+8+4 = 21 bytes.
  PutValue(s, uint32_t{minute << 6 | hour << 12 | day << 18 | 1u << 23});
  PutValue(s, side);
  PutValue(s, price);
  PutValue(s, volume);
  PutValue(s, openInterest);
}

std::string Day(std::string head) {
  float oi = 1000;
  // Makes 24 ticks on day 2, six for each hour from 9 to 12, with minutes i*7 mod 60, so within
  // hour 10 the minutes run 42, 49, 56, 3, 10, 17. The side alternates 1 and 2, prices cycle 500
  // to 530, and open interest drifts by -2 to +2.
  for (int i = 0; i < 24; ++i) {
    oi += static_cast<float>(i % 5 - 2);
    Tick(head, 2, 9 + static_cast<uint32_t>(i / 6), static_cast<uint32_t>(i * 7 % 60), static_cast<uint8_t>(1 + i % 2),
         500 + (i % 4) * 10, 1 + i % 6, oi);
  }
  return head;
}

std::string Night(std::string head) {
  for (int i = 0; i < 12; ++i) {
    // Hours run 21, 21, 22, 22, 23, 23, 0, 0, 1, 1, 2, 2; from i = 6 the hour wraps below 21, so
    // those ticks get day 3.
    const uint32_t hour = static_cast<uint32_t>(21 + i / 2) % 24;
    Tick(head, hour < 21 ? 3 : 2, hour, static_cast<uint32_t>(i * 11 % 60), static_cast<uint8_t>(i % 3), 700 + i,
         2 + i % 3, 5000.0f + static_cast<float>(i));
  }
  return head;
}

}  // namespace

int main(int argc, char **argv) {
  // Fewer than two arguments returns 1 without a message; extra arguments are ignored.
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "price_volume";
  std::filesystem::create_directories(dir);
  // The last seed has three extra bytes after its ticks, fewer than one 21-byte tick.
  const std::vector<std::string> seeds = {
      Day(Head(0, 0, 0, 0, 1, 0, 15, 0)),        Day(Head(3, 1, 30, 0, 1, 0, 15, 0)),
      Day(Head(0, 2, 600, 660, 1, 0, 15, 0)),    Night(Head(0, 2, 1260, 1560, 1, 0, 1, 1)),
      Night(Head(2, 1, 45, 0, 1, 0, 1, 1)),      Day(Head(0, 0, 0, 0, 0, 1, 15, 0)),
      Day(Head(1, 0, 0, 0, 0, 0, 15, 0)) + "cut",
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  return 0;
}

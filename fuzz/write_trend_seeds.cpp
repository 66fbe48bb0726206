// Seeds of the tick chart and the price distribution: a futures day
// following the newest trade, a scrolled stock day with its average, a
// chart too low for its margins, and trades without volume or open
// interest.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put(std::string &s, const void *p, size_t n) { s.append(static_cast<const char *>(p), n); }

template <class T>
void PutValue(std::string &s, T v) {
  Put(s, &v, sizeof v);
}

struct Chart {
  uint8_t marketType;
  uint8_t kindType;
  uint32_t divisor;
  uint8_t decimals;
  uint16_t volumeUnit;
  int16_t width, height;
  uint8_t ratio;  // in 1/200
  uint8_t zoomLevel;
  int32_t firstTick;
  int32_t refPrice;
};

// The head as the target reads it (95 bytes).
std::string Head(const Chart &c) {
  std::string s;
  PutValue(s, uint8_t{0});  // kind index
  PutValue(s, c.decimals);
  char code[21] = "cu1509";
  Put(s, code, sizeof code);
  char name[21] = "copper";
  Put(s, name, sizeof name);
  PutValue(s, c.divisor);
  PutValue(s, uint16_t{10});  // contract multiplier
  PutValue(s, c.volumeUnit);
  PutValue(s, uint8_t{1});    // market index
  PutValue(s, uint16_t{1});   // instrument index
  PutValue(s, c.marketType);
  PutValue(s, uint8_t{2});    // kinds
  PutValue(s, c.kindType);
  PutValue(s, int16_t{555});  // trading minutes
  for (int16_t v : {int16_t{0}, int16_t{18}, c.width, c.height}) PutValue(s, v);
  for (uint8_t m : {uint8_t{60}, uint8_t{60}, uint8_t{10}, uint8_t{16}}) PutValue(s, m);
  PutValue(s, c.ratio);
  PutValue(s, c.zoomLevel);
  PutValue(s, int32_t{0x2000});  // Property: the open-interest scale over the whole pane
  PutValue(s, uint8_t{1});       // average shown
  PutValue(s, c.firstTick);
  PutValue(s, c.refPrice);
  PutValue(s, uint32_t{200000});  // previous day's open interest
  PutValue(s, int16_t{300});
  PutValue(s, int16_t{120});
  return s;
}

void Trade(std::string &s, uint32_t second, uint8_t side, int32_t price, double volume, float openInterest) {
  const uint32_t hour = 9 + second / 3600;
  const uint32_t minute = second / 60 % 60;
  PutValue(s, uint32_t{second % 60 | minute << 6 | hour << 12 | 2u << 18 | 1u << 23});
  PutValue(s, side);
  PutValue(s, price);
  PutValue(s, volume);
  PutValue(s, openInterest);
}

std::string Day(std::string s, int trades, bool withVolume, bool withOpenInterest) {
  int32_t price = 350000;
  float openInterest = 200000;
  for (int i = 0; i < trades; ++i) {
    price += (i * 7 % 5 - 2) * 10;
    openInterest += static_cast<float>(i % 7 - 3);
    Trade(s, static_cast<uint32_t>(i * 13), static_cast<uint8_t>(i % 3), price, withVolume ? 1 + i % 9 : 0,
          withOpenInterest && i % 4 != 1 ? openInterest : 0);
  }
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "trend_models";
  std::filesystem::create_directories(dir);
  const std::vector<std::string> seeds = {
      Day(Head({1, 100, 100, 0, 1, 800, 500, 140, 5, -1, 350000}), 300, true, true),
      Day(Head({0, 1, 1000, 2, 100, 800, 500, 140, 2, 40, 350000}), 500, true, false),
      Day(Head({5, 204, 100, 1, 0, 300, 40, 140, 0, -1, 0}), 60, true, true),
      Day(Head({1, 100, 10, 1, 2, 800, 500, 190, 1, 10, 351000}), 80, false, false),
      Day(Head({1, 10, 100, 0, 1, 400, 300, 100, 9, 0, 0}), 3, true, true) + "cut",
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(dir / ("seed" + std::to_string(i)), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
  }
  return 0;
}

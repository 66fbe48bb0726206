// Seeds of the ex-rights records: a dividend, a bonus issue and a rights
// issue around a few day bars, share counts only, minute bars with a cut
// record, and records out of date order.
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

uint32_t Stamp(uint32_t y, uint32_t m, uint32_t d, uint32_t h = 0, uint32_t mi = 0) {
  return mi | h << 6 | d << 11 | m << 16 | y << 20;
}

// The head as the target reads it (20 bytes).
std::string Head(uint32_t from, uint32_t to, int8_t decimals, uint32_t divisor, uint16_t textSize, uint16_t hover,
                 uint8_t step, uint8_t flags, uint8_t bars) {
  std::string s;
  PutValue(s, from);
  PutValue(s, to);
  PutValue(s, decimals);
  PutValue(s, divisor);
  PutValue(s, textSize);
  PutValue(s, hover);
  PutValue(s, step);
  PutValue(s, flags);
  PutValue(s, bars);
  return s;
}

// A bar of 48 bytes: time, close, open, high, low, volume, open interest,
// amount, settlement and the two side volumes.
void Bar(std::string &s, uint32_t time, int32_t close) {
  PutValue(s, time);
  for (int32_t p : {close, close - 5, close + 10, close - 10}) PutValue(s, p);
  PutValue(s, 1000.0);
  PutValue(s, uint32_t{0});
  PutValue(s, 1.0e5f);
  PutValue(s, close);
  PutValue(s, 0.0f);
  PutValue(s, 0.0f);
}

// A weight record of 36 bytes.
void Record(std::string &s, uint32_t date, uint32_t bonus, uint32_t rights, uint32_t rightsPrice, uint32_t dividend,
            uint32_t conversion, uint32_t total, uint32_t tradable) {
  for (uint32_t v : {date, bonus, rights, rightsPrice, dividend, conversion, total, tradable, uint32_t{0}})
    PutValue(s, v);
}

std::string DayBars(std::string s, int count) {
  for (int i = 0; i < count; ++i) Bar(s, Stamp(2015, 6, static_cast<uint32_t>(1 + i)), 1100 + i);
  return s;
}

std::string Events(std::string s) {
  Record(s, Stamp(2015, 6, 3), 0, 0, 0, 100, 0, 0, 0);
  Record(s, Stamp(2015, 6, 5), 100000, 0, 0, 0, 0, 0, 0);
  Record(s, Stamp(2015, 6, 8), 0, 30000, 500, 0, 5000, 0, 0);
  Record(s, Stamp(2015, 6, 9), 0, 0, 0, 0, 0, 250000, 120000);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "exrights";
  std::filesystem::create_directories(dir);
  std::string minutes = Head(Stamp(2015, 6, 2, 9, 30), Stamp(2015, 6, 2, 15, 0), 2, 100, 200, 3, 16, 0, 6);
  for (uint32_t i = 0; i < 6; ++i) Bar(minutes, Stamp(2015, 6, 2, 9, 30 + i), 1000);
  Record(minutes, Stamp(2015, 6, 2), 0, 0, 0, 50, 0, 0, 0);
  minutes += "cut";
  std::string unordered = Head(Stamp(2015, 1, 1), Stamp(2016, 1, 1), 12, 0, 1024, 0, 4, 1, 0);
  Record(unordered, Stamp(2015, 9, 1), 0, 0, 0, 30, 0, 0, 0);
  Record(unordered, Stamp(2015, 3, 1), 20000, 0, 0, 0, 0, 0, 0);
  const std::vector<std::string> seeds = {
      Events(DayBars(Head(Stamp(2015, 6, 1), Stamp(2015, 6, 30, 23, 59), 2, 100, 1024, 4, 8, 1, 10), 10)),
      Events(DayBars(Head(Stamp(2015, 6, 5), Stamp(2015, 6, 5, 23, 59), 3, 1000, 40, 0, 64, 1, 3), 3)),
      Events(DayBars(Head(Stamp(2015, 6, 9), Stamp(2015, 6, 9), 0, 1, 1024, 9, 1, 1, 10), 10)),
      minutes,
      unordered,
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  return 0;
}

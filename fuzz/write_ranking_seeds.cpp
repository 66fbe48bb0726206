// Seeds of the ranking-result reader: blocks of a few members with files of
// 8-, 12-, 16- and 20-byte records, one cut short.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put(std::string &s, const void *p, size_t n) { s.append(static_cast<const char *>(p), n); }

// The layout is one count byte, then two bytes per member (m % 3, m), then records of recordSize
// bytes: an int16 code alternating 1000 and 2200, a uint16 index r, then int32 values 1000 + 37r +
// at. For size 12 and r = 1 this gives 2200, 1, 1041, 1045.
std::string Seed(int members, int recordSize, int records) {
  std::string s(1, static_cast<char>(members));
  for (int m = 0; m < members; ++m) {
    s.push_back(static_cast<char>(m % 3));
    s.push_back(static_cast<char>(m));
  }
  for (int r = 0; r < records; ++r) {
    const int16_t code = r % 2 == 0 ? 1000 : 2200;
    const uint16_t index = static_cast<uint16_t>(r);
    Put(s, &code, 2);
    Put(s, &index, 2);
    for (int at = 4; at < recordSize; at += 4) {
      const int32_t v = 1000 + 37 * r + at;
      Put(s, &v, 4);
    }
  }
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "ranking_reader";
  std::filesystem::create_directories(dir);
  // The last seed has two 12-byte records followed by three stray bytes, less than a whole record.
  const std::vector<std::string> seeds = {Seed(4, 8, 4),  Seed(5, 12, 7), Seed(3, 16, 3),
                                          Seed(6, 20, 6), Seed(4, 12, 2) + "\x01\x02\x03"};
  // Files are named seed0 to seed4 in vector order.
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  return 0;
}

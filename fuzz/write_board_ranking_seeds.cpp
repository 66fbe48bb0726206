// Seeds of the option board's reply reader: a few requests with replies of
// the layouts of 8, 12 (with the column-14 references), 16 and 20 bytes.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/SeedBytes.h"

namespace {

using seedbytes::Bytes;

// Column, direction, then cells of market 2 (code 2101) 0-2 and an empty row.
Bytes Request(uint8_t column, uint8_t descending) {
  Bytes b;
  b.U8(column).U8(descending).U8(4);
  for (uint8_t i = 0; i < 3; ++i) b.U8(1).U8(2).U8(i);
  b.U8(0).U8(0).U8(0);
  return b;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "board_ranking";
  std::filesystem::create_directories(dir);
  std::vector<std::string> seeds;
  {
    Bytes b = Request(6, 1);
    for (uint16_t i : {2, 0, 1}) b.I16(2101).U16(i).I32(1000 + i);
    seeds.push_back(b.Text());
  }
  {
    Bytes b = Request(14, 0);
    b.I16(0).U16(0).I32(110).I32(100).I16(0).U16(0).I32(95).I32(100);
    for (uint16_t i = 0; i < 3; ++i) b.I16(2101).U16(i).I32(130).I32(100);
    seeds.push_back(b.Text());
  }
  {
    Bytes b = Request(12, 0);
    for (uint16_t i = 0; i < 3; ++i) b.I16(2101).U16(i).I32(110).I32(90).I32(100);
    seeds.push_back(b.Text());
  }
  {
    Bytes b = Request(87, 1);
    for (uint16_t i = 0; i < 3; ++i) b.I16(2101).U16(i).I32(50).I32(45).F64(0.5);
    seeds.push_back(b.Text());
  }
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  return 0;
}

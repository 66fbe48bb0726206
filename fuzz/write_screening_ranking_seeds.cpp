// Seeds of the screening's reply reader: replies of columns 10, 7 and 59
// with heads inside and outside the target's world.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/SeedBytes.h"

namespace {

using seedbytes::Bytes;

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "screening_ranking";
  std::filesystem::create_directories(dir);
  std::vector<std::string> seeds;
  {
    Bytes b;
    b.U8(0);  // column 10
    b.I16(2100).U16(0).I32(3050).I32(3000).I16(2101).U16(1).I32(150).I32(0).I16(2101).U16(2).I32(1).I32(1);
    seeds.push_back(b.Text());
  }
  {
    Bytes b;
    b.U8(1);  // column 7
    b.I16(2100).U16(2).F64(1000).I16(2101).U16(0).F64(501).I16(999).U16(0).F64(1);
    seeds.push_back(b.Text());
  }
  {
    Bytes b;
    b.U8(2);  // column 59
    b.I16(2101).U16(0).I32(42).I16(2100).U16(3).I32(7);
    seeds.push_back(b.Text());
  }
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << seeds[i];
  }
  return 0;
}

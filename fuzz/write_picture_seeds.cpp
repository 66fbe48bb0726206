// Seeds of the picture reader: names a formula may give or not, each
// followed by a NUL and a small BMP file of one depth and layout.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

template <class T>
void Put(std::string &s, T v) {
  s.append(reinterpret_cast<const char *>(&v), sizeof v);
}

// A BMP file: headers, colour table (entries of 4 bytes) and rows as
// stored; height < 0 for top-down rows.
std::string Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                const std::vector<uint32_t> &table, const std::string &rows) {
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(table.size()) * 4;
  std::string s = "BM";
  Put(s, static_cast<uint32_t>(offset + rows.size()));
  Put(s, uint32_t{0});
  Put(s, offset);
  Put(s, uint32_t{40});
  Put(s, width);
  Put(s, height);
  Put(s, uint16_t{1});
  Put(s, bits);
  Put(s, compression);
  Put(s, static_cast<uint32_t>(rows.size()));
  Put(s, int32_t{3780});
  Put(s, int32_t{3780});
  Put(s, static_cast<uint32_t>(bits <= 8 ? table.size() : 0));
  Put(s, uint32_t{0});
  for (uint32_t c : table) Put(s, c);
  return s + rows;
}

// Rows of a picture: `stride` bytes each, filled with a pattern.
std::string Rows(int stride, int count) {
  std::string s;
  for (int i = 0; i < stride * count; ++i) s.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return 1;
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "picture_reader";
  std::filesystem::create_directories(dir);
  const std::vector<std::string> files = {
      Bmp(3, 2, 1, 0, {0x000000, 0xFFFFFF}, Rows(4, 2)),           // black and white
      Bmp(3, 2, 1, 0, {0xFF0000, 0x0000FF}, Rows(4, 2)),           // two colours
      Bmp(5, 3, 4, 0, std::vector<uint32_t>(16, 0x808080), Rows(4, 3)),
      Bmp(4, -3, 8, 0, {0x102030, 0x405060, 0xFF00FF}, Rows(4, 3)),  // top-down, 3 colours used
      Bmp(16, 16, 24, 0, {}, Rows(48, 16)),                         // an icon's size
      Bmp(7, 2, 24, 0, {}, Rows(24, 2)),                            // padded rows
      Bmp(2, 2, 32, 0, {}, Rows(8, 2)),
  };
  const std::vector<std::string> names = {"sample", "a.BMP", "Icon1", "..\\x", "a/b", "C:x",
                                          "\xCD\xBC\xC6\xAC", "\x95\x5C.bmp"};
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string seed = names[i % names.size()] + std::string(1, '\0') + files[i];
    std::ofstream(dir / ("seed" + std::to_string(i)), std::ios::binary) << seed;
  }
  // Every name with the same file.
  for (size_t i = 0; i < names.size(); ++i) {
    std::ofstream(dir / ("name" + std::to_string(i)), std::ios::binary)
        << names[i] + std::string(1, '\0') + files[4];
  }
  return 0;
}

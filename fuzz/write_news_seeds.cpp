// Writes the seeds of the news_index and news_types targets:
// write_news_seeds <folder> makes <folder>/news_index/ (index files: good,
// reordered, damaged) and <folder>/news_types/ (filter, name and branch
// lines), one file each.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Appends v as four bytes, least significant first, so 0x01020304 is written as 04 03 02 01.
void Put32(std::string &out, uint32_t v) {
  for (int s = 0; s < 32; s += 8) out += static_cast<char>((v >> s) & 0xFF);
}

// Builds one 92-byte entry: three four-byte fields, then the title copied without its terminator
// into an 80-byte zeroed field, so shorter titles end up NUL-padded.
std::string Entry(uint32_t type, uint32_t time, uint32_t id, const char *title) {
  std::string out;
  // The type goes in shifted left by one, so type 1 is stored as 2 and bit 0 stays clear.
  Put32(out, type << 1);
  Put32(out, time);
  Put32(out, id);
  std::string t(80, '\0');
  std::memcpy(t.data(), title, std::strlen(title));
  return out + t;
}

// Files are named seed0, seed1 and so on in vector order; the first failed write returns false and
// the later seeds are not written.
bool WriteAll(const std::filesystem::path &folder, const std::vector<std::string> &seeds) {
  std::filesystem::create_directories(folder);
  int k = 0;
  for (const std::string &seed : seeds) {
    std::ofstream file(folder / ("seed" + std::to_string(k++)), std::ios::binary | std::ios::trunc);
    file << seed;
    if (!file) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_news_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  // Packs 930 above bit 20 and 1225 into the low bits: 930 << 20 is 975175680, plus 1225 gives
  // 975176905.
  const uint32_t t = (930u << 20) | 1225u;
  const std::vector<std::string> indexes = {
      "zkni01" + Entry(1, t, 200, "a") + Entry(2, t, 201, "b"),
      "zkni01" + Entry(1, t, 205, "c") + Entry(1, t, 203, "d") + Entry(1, t, 205, "e"),
      "zkni01" + Entry(0, t, 300, "bad type") + Entry(3, 1301, 301, "bad month") + Entry(3, t, 302, "ok") + "xyz",
      "zkni02" + Entry(1, t, 400, "wrong magic"),
  };
  const std::vector<std::string> types = {
      "64,0,0,0\nNews\nMetal,copper,zinc\nFarm,soy,,corn\n",
      "-2147483648,0,0,-1\nABCDEFGHIJKLMNOP\nABCDEFGHIJ,1234567890123456789\n,\nT\n",
      "x\n\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\n\xD6\xD0\xCE\xC4\xD6\xD0,\xCE\xC4\n",
  };
  // The && skips news_types when news_index fails; exit code 0 means both folders were written and
  // 1 means a write failed.
  return WriteAll(root / "news_index", indexes) && WriteAll(root / "news_types", types) ? 0 : 1;
}

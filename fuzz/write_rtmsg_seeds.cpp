// Writes the seeds of the rtmsg_records target: write_rtmsg_seeds <folder>
// makes <folder>/rtmsg_records/ with files of whole records (page paths
// short, empty and filling their field), a record and a byte, and a part
// of one.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Record(uint32_t id, const std::string &page) {
  std::string out(234, '\0');
  for (int s = 0; s < 4; ++s) out[static_cast<size_t>(s)] = static_cast<char>((id >> (8 * s)) & 0xFF);
  std::memcpy(out.data() + 106, page.data(), page.size() < 128 ? page.size() : 128);
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "rtmsg_records";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> seeds = {
      Record(1, "msg/1.htm"),
      Record(5, "msg/5.htm") + Record(9, "msg/9.htm") + Record(12, ""),
      Record(3, std::string(128, 'p')),
      Record(4, "a.htm") + "x",
      Record(6, "b.htm").substr(0, 120),
  };
  int k = 0;
  for (const std::string &seed : seeds) {
    std::ofstream file(folder / ("seed" + std::to_string(k++)), std::ios::binary | std::ios::trunc);
    file << seed;
    if (!file) return 1;
  }
  return 0;
}

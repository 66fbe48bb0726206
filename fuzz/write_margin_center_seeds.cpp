// Writes the seed corpus of the margin-centre record target:
// write_margin_center_seeds <folder> makes <folder>/margin_center_record/
// with a few 52-byte login records: plain ones, one with markup and form
// characters in its texts, one without a single zero byte, and one followed
// by a version number.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Record(const char *broker, const char *user, int32_t key, const char *password) {
  Bytes b(52, 0);
  std::memcpy(b.data(), broker, std::min<size_t>(std::strlen(broker), 11));
  std::memcpy(b.data() + 11, user, std::min<size_t>(std::strlen(user), 13));
  std::memcpy(b.data() + 24, &key, 4);
  std::memcpy(b.data() + 28, password, std::min<size_t>(std::strlen(password), 24));
  return b;
}

void Write(const std::filesystem::path &folder, const std::string &name, const Bytes &bytes) {
  std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "margin_center_record";
  std::filesystem::create_directories(folder);
  Write(folder, "plain", Record("0001", "8001", 42, "a1b2c3"));
  Write(folder, "form_characters", Record("A&B=C", "<u>\"x\"", -1, "50%+1 &passwd=y"));
  Write(folder, "gbk_bytes", Record("\xC4\xFA\xBA\xC3", "\xB2\xE2\xCA\xD4", 7, "\xC3\xDC\xC2\xEB"));
  Write(folder, "no_zero", Bytes(52, 0xFF));
  Bytes versioned = Record("0001", "8001", 1, "p");
  const int32_t version = 60120345;
  versioned.insert(versioned.end(), reinterpret_cast<const uint8_t *>(&version),
                   reinterpret_cast<const uint8_t *>(&version) + 4);
  Write(folder, "versioned", versioned);
  return 0;
}

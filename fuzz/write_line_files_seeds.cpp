// Writes the seeds of the line_files target: write_line_files_seeds
// <folder> makes <folder>/line_files/ with drawing and reference-line file
// images: sound ones, a header count beyond the bytes, a cut record and a
// foreign tag.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart/Drawline/LineRecords.h"

namespace {

// The stream state is returned after the write, so a failed open or a short write gives false.
bool Write(const std::filesystem::path &folder, const std::string &name, const std::vector<uint8_t> &bytes) {
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// Only the folder, code, period and type vary between figures. r{} zeroes every other field, and
// CopyRecordString bounds each text by the size of its field.
LKEEPER Figure(const char *folder, const char *code, int32_t period, uint16_t type) {
  LKEEPER r{};
  CopyRecordString(r.PaneIndicator, sizeof r.PaneIndicator, "MACD");
  CopyRecordString(r.MarketFolder, sizeof r.MarketFolder, folder);
  CopyRecordString(r.Code, sizeof r.Code, code);
  r.Period = period;
  r.TypeCode = type;
  r.Times[0] = 1000;
  r.Times[1] = 2000;
  r.Prices[0] = 10.5f;
  r.Prices[1] = 12.25f;
  CopyRecordString(r.Text, sizeof r.Text, "note");
  r.FontHeight = 15;
  CopyRecordString(r.FontFace, sizeof r.FontFace, "Tahoma");
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_line_files_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "line_files";
  std::filesystem::create_directories(folder);
  // The first two figures differ only in the letter case of the folder and in their type code, and
  // the third uses another market, code and period.
  const std::vector<uint8_t> lines =
      BuildLineFile({Figure("SH", "600000", 8, 1), Figure("sh", "600000", 8, 15), Figure("SZ", "000001", 9, 29)});
  std::vector<uint8_t> huge = lines;
  // The four bytes at offset 4 become 0xFF, which makes the header-count case, so the line image
  // must be at least 8 bytes long.
  std::memset(huge.data() + 4, 0xFF, 4);
  // The last 100 bytes are dropped to cut the final record, which needs an image longer than 100
  // bytes, or the end iterator would move before begin.
  std::vector<uint8_t> cut(lines.begin(), lines.end() - 100);
  std::vector<uint8_t> foreign = lines;
  // Only byte 3 changes, so the foreign-tag seed matches the sound image everywhere else.
  foreign[3] = '7';
  const LineFileKey key{"SH", "600000", 0};
  // One reference record carries three (price, value) pairs and the other carries none, so both a
  // filled list and an empty list are written.
  const std::vector<uint8_t> refs = BuildRefLineFile(
      {MakeRefLineRecord(key, {{10.5, 1}, {20, 2}, {30, 3}}), MakeRefLineRecord(LineFileKey{"SZ", "000001", 0}, {})});
  // && stops at the first failed write, so later files are skipped and the exit status is 1.
  bool ok = Write(folder, "lines", lines) && Write(folder, "lines-count", huge) && Write(folder, "lines-cut", cut) &&
            Write(folder, "lines-foreign", foreign) && Write(folder, "refs", refs);
  return ok ? 0 : 1;
}

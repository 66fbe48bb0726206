// Writes the seeds of the alarm_file target: write_alarm_seeds <folder>
// makes <folder>/alarm_file/ with alarm files of both layouts, one cut
// short and one of more records than are read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/Alarmodi/AlarmFile.h"

namespace {

// Opens folder/name for binary output, truncating any existing file, and writes every byte. The
// result is the stream's state afterwards, so a failed open or a failed write both give false.
bool Write(const std::filesystem::path &folder, const std::string &name, const std::vector<uint8_t> &bytes) {
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// Starts from EmptyAlarmRecord and copies at most size-1 characters into each text field. Longer
// texts are cut, and the last byte of each field keeps whatever EmptyAlarmRecord put there.
AlarmFileRecord Alarm(const char *folder, const char *code, float upper, const char *sound) {
  AlarmFileRecord r = EmptyAlarmRecord();
  std::strncpy(r.folder, folder, sizeof r.folder - 1);
  std::strncpy(r.code, code, sizeof r.code - 1);
  r.upper = upper;
  std::strncpy(r.sound, sound, sizeof r.sound - 1);
  return r;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_alarm_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "alarm_file";
  // Creates any missing parent folders as well as alarm_file itself.
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> two =
      BuildAlarmFile(3, {Alarm("SHFE", "cu1509", 30.5f, ".\\alarm.wav"), Alarm("SH", "600000", 9.9f, "")});
  // Keeps the header and kAlarmRecordSize3 bytes of the first record, then overwrites the magic at
  // the front with kAlarmMagic3.
  std::vector<uint8_t> older(two.begin(), two.begin() + kAlarmHeaderSize + kAlarmRecordSize3);
  std::memcpy(older.data(), kAlarmMagic3, kAlarmMagicSize);
  // Drops the last 100 bytes, so the file ends partway through its data.
  std::vector<uint8_t> cut(two.begin(), two.end() - 100);
  std::vector<AlarmFileRecord> many(120, Alarm("DCE", "m1509", 1.0f, "x.wav"));
  // The && stops at the first failed write, so later files are not written and main returns 1.
  bool ok = Write(folder, "two", two) && Write(folder, "older", older) && Write(folder, "cut", cut) &&
            Write(folder, "many", BuildAlarmFile(1, many));
  return ok ? 0 : 1;
}

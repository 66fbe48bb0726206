// The alarm file reader on arbitrary bytes, with the writer behind it.
//
// Besides memory errors the target checks: never more than 100 records nor
// more than the bytes hold whole, every text ends within its field, and a
// file written from what was read reads back to the same records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "settings/Alarmodi/AlarmFile.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

template <size_t N>
bool Ended(const char (&field)[N]) {
  return strnlen(field, N) < N;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const AlarmFileContent content = ParseAlarmFile(data, size);
  const size_t recordSize = content.newLayout ? kAlarmRecordSize4 : kAlarmRecordSize3;
  Check(content.records.size() <= static_cast<size_t>(kMaxAlarms));
  Check(content.records.empty() || content.records.size() <= (size - kAlarmHeaderSize) / recordSize);
  for (const AlarmFileRecord &r : content.records) {
    Check(Ended(r.folder) && Ended(r.code) && Ended(r.sound));
    if (!content.newLayout) Check(r.sound[0] == '\0');
  }
  if (!content.hasSwitches) return 0;
  const std::vector<uint8_t> again = BuildAlarmFile(content.switches, content.records);
  const AlarmFileContent back = ParseAlarmFile(again.data(), again.size());
  Check(back.newLayout && back.switches == content.switches && back.records.size() == content.records.size());
  for (size_t i = 0; i < back.records.size(); ++i) {
    Check(std::strcmp(back.records[i].folder, content.records[i].folder) == 0);
    Check(std::strcmp(back.records[i].code, content.records[i].code) == 0);
    Check(std::strcmp(back.records[i].sound, content.records[i].sound) == 0);
  }
  return 0;
}

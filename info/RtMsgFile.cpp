#include "info/RtMsgFile.h"

#include <cstring>

std::vector<RtMsgRecord> ReadRtMsgRecords(const uint8_t *data, size_t size) {
  std::vector<RtMsgRecord> records;
  if (data == nullptr || size == 0 || size % sizeof(RtMsgRecord) != 0) return records;
  records.resize(size / sizeof(RtMsgRecord));
  std::memcpy(records.data(), data, size);
  return records;
}

std::string RtMsgPagePath(const RtMsgRecord &record) {
  // The field is NUL-terminated only when the server made it so.
  return std::string(record.page, strnlen(record.page, kPagePathMax));
}


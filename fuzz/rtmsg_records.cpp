// The message records of .\RTMSG.TMP and .\SYSMSG.TMP: arbitrary file
// bytes read as whole records, each record's page path taken.
//
// Besides memory errors the target checks: records come only from a size
// above 0 that is a whole number of records, in file order with their ids;
// a page path holds no NUL, at most 127 bytes, and is the field's start.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "info/RtMsgFile.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<RtMsgRecord> records = ReadRtMsgRecords(data, size);
  const bool whole = size > 0 && size % sizeof(RtMsgRecord) == 0;
  Check(records.size() == (whole ? size / sizeof(RtMsgRecord) : 0));
  for (size_t i = 0; i < records.size(); ++i) {
    const uint8_t *at = data + i * sizeof(RtMsgRecord);
    uint32_t id;
    std::memcpy(&id, at, sizeof id);
    Check(records[i].id == id);
    const std::string page = RtMsgPagePath(records[i]);
    Check(page.size() <= kPagePathMax);
    Check(page.find('\0') == std::string::npos);
    Check(std::memcmp(page.data(), at + 106, page.size()) == 0);
  }
  return 0;
}

// The message files read whole: the pop-up's .\RTMSG.TMP and the first
// record of .\SYSMSG.TMP.
#include "info/RtMsgFile.h"

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"

namespace rtmsg_file {

// A message file larger than this is not read (about 17,900 records).
constexpr size_t kRtMsgFileMax = 4u << 20;

}  // namespace rtmsg_file

std::vector<RtMsgRecord> LoadRtMsgFile(const char *path) {
  std::vector<uint8_t> bytes;
  if (ReadFileWhole(path, rtmsg_file::kRtMsgFileMax, &bytes) != WholeFileRead::kRead) return {};
  return ReadRtMsgRecords(bytes.data(), bytes.size());
}

bool ReadFirstPagePath(const char *path, std::string *page) {
  page->clear();
  const int32_t handle = FileOpen(path, "rb", 0);
  if (handle < 0) return false;
  RtMsgRecord record{};
  if (FileRead(handle, &record, sizeof record, 1) == static_cast<int32_t>(sizeof record)) {
    *page = RtMsgPagePath(record);
  }
  FileClose(handle);
  return true;
}

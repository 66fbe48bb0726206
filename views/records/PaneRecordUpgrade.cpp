#include "views/records/PaneRecordUpgrade.h"

#include <cstring>

namespace {

template <typename T>
void CopyOut(const uint8_t *bytes, T &record) {
  std::memcpy(static_cast<void *>(&record), bytes, sizeof record);
}

bool UpgradeCurrent(const uint8_t *bytes, VIEW_ATTR_FILE_VERSION_15 &attr, MVCDATA_16 &data) {
  CopyOut(bytes, attr);
  CopyOut(bytes + sizeof attr, data);
  return true;
}

}  // namespace

size_t PaneRecordsSize(int fileVersion) {
  switch (fileVersion) {
    case 16:
      return sizeof(VIEW_ATTR_FILE_VERSION_15) + sizeof(MVCDATA_16);
    default:
      return 0;
  }
}

bool UpgradePaneRecords(int fileVersion, const uint8_t *bytes, size_t length, VIEW_ATTR_FILE_VERSION_15 &attr,
                        MVCDATA_16 &data) {
  const size_t size = PaneRecordsSize(fileVersion);
  if (size == 0 || bytes == nullptr || length < size) return false;
  switch (fileVersion) {
    case 16:
      return UpgradeCurrent(bytes, attr, data);
    default:
      return false;
  }
}

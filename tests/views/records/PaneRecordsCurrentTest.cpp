/*
 * Checks the loader for version 16 pane records: a buffer of PaneRecordsSize(16) bytes, holding
 * the attribute record followed by the data record, is copied into the two records without a byte
 * changed. A buffer one byte short, a null pointer, and each other version tried give a size of 0
 * and are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "views/records/PaneRecordUpgrade.h"

namespace {

// Every byte a different value, so that a byte lost or moved shows.
std::vector<uint8_t> PatternBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(PaneRecordsCurrent, VersionSixteenComesBackByteForByte) {
  ASSERT_EQ(PaneRecordsSize(16), 1716u + 5184u);
  const std::vector<uint8_t> stored = PatternBytes(PaneRecordsSize(16));
  VIEW_ATTR_FILE_VERSION_15 attr;
  MVCDATA_16 data(ZeroedRecord{});
  ASSERT_TRUE(UpgradePaneRecords(16, stored.data(), stored.size(), attr, data));
  // The attribute record takes the first sizeof attr bytes, and the data record starts right after
  // them.
  EXPECT_EQ(std::memcmp(&attr, stored.data(), sizeof attr), 0);
  EXPECT_EQ(std::memcmp(&data, stored.data() + sizeof attr, sizeof data), 0);
}

TEST(PaneRecordsCurrent, ShortBytesAndUnknownVersionsAreRefused) {
  const std::vector<uint8_t> stored = PatternBytes(PaneRecordsSize(16));
  VIEW_ATTR_FILE_VERSION_15 attr;
  MVCDATA_16 data(ZeroedRecord{});
  EXPECT_FALSE(UpgradePaneRecords(16, stored.data(), stored.size() - 1, attr, data));
  EXPECT_FALSE(UpgradePaneRecords(16, nullptr, stored.size(), attr, data));
  for (int version : {0, 1, 4, 6, 17, -1}) {
    EXPECT_EQ(PaneRecordsSize(version), 0u) << version;
    EXPECT_FALSE(UpgradePaneRecords(version, stored.data(), stored.size(), attr, data)) << version;
  }
}

}  // namespace

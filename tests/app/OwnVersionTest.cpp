/*
 * Checks that reading the program's own version record sets ClientVersionNumber to major*10000000
 * + minor*10000 + build of the project version, and that VersionNumberOf computes that sum from
 * the file version words.
 */
#include "app/startup/OwnVersion.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "TestPaths.h"
#include "net/info/NormalClnt.h"

namespace own_version_test {

namespace {

TEST(OwnVersionTest, OwnRecordSetsTheVersionNumber) {
  unsigned major = 0, minor = 0, build = 0, fourth = 0;
  ASSERT_EQ(std::sscanf(ZK_PROJECT_VERSION, "%u.%u.%u.%u", &major, &minor, &build, &fourth), 4);
  ClientVersionNumber = 0;
  ASSERT_TRUE(ReadOwnVersion());
  EXPECT_EQ(ClientVersionNumber, static_cast<int32_t>(major * 10000000 + minor * 10000 + build));
}

TEST(OwnVersionTest, NumberFromTheFileVersion) {
  VS_FIXEDFILEINFO record{};
  // High word 2 and low word 6, then build 1, give 2*10000000 + 6*10000 + 1 = 20060001.
  record.dwFileVersionMS = 2u << 16 | 6;
  record.dwFileVersionLS = 1u << 16 | 9;  // the fourth part does not count
  EXPECT_EQ(VersionNumberOf(record), 20060001);
  // Major 0, minor 9999 and build 9999 give 99990000 + 9999 = 99999999, the largest value this
  // scheme gives.
  record.dwFileVersionMS = 0u << 16 | 9999;
  record.dwFileVersionLS = 9999u << 16;
  EXPECT_EQ(VersionNumberOf(record), 99999999);
}

}  // namespace

}  // namespace own_version_test

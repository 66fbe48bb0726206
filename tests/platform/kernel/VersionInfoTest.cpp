#include "platform/kernel/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tests/support/TempFolder.h"

namespace version_info_test {

// The test program carries the build's version record; zk_args_fixture (in
// the same folder) is a program without one.
namespace {

std::string VersionWinForm(std::string host) {
  for (char &c : host)
    if (c == '/') c = '\\';
  return host;
}

std::filesystem::path OwnProgram() { return std::filesystem::read_symlink("/proc/self/exe"); }
// A small program with the record, beside the test program.
std::filesystem::path StampedFixture() { return OwnProgram().parent_path() / "zk_stamped_fixture"; }

// The file's record through the three calls, as the program reads its own.
bool ReadVersion(const std::string &winPath, VS_FIXEDFILEINFO *out) {
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeA(winPath.c_str(), &handle);
  if (size == 0) return false;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoA(winPath.c_str(), handle, size, block.data())) return false;
  LPVOID root = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\", &root, &length) || length != sizeof *out) return false;
  std::memcpy(out, root, sizeof *out);
  return true;
}

void PatchHostFile(const std::filesystem::path &path, size_t offset, const std::vector<unsigned char> &bytes) {
  std::string content = ReadHostFile(path);
  std::memcpy(content.data() + offset, bytes.data(), bytes.size());
  WriteHostFile(path, content);
}

TEST(VersionInfoTest, OwnRecordHoldsTheProjectVersion) {
  unsigned major = 0, minor = 0, build = 0, fourth = 0;
  ASSERT_EQ(std::sscanf(ZK_PROJECT_VERSION, "%u.%u.%u.%u", &major, &minor, &build, &fourth), 4);
  VS_FIXEDFILEINFO record{};
  ASSERT_TRUE(ReadVersion(VersionWinForm(OwnProgram()), &record));
  EXPECT_EQ(record.dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(record.dwFileVersionMS, major << 16 | minor);
  EXPECT_EQ(record.dwFileVersionLS, build << 16 | fourth);
  EXPECT_EQ(record.dwFileType, VFT_APP);
}

TEST(VersionInfoTest, FilesWithoutAGoodRecordHaveNone) {
  TempFolder dir("zk_version");
  WriteHostFile(dir.Host("text.exe"), "MZ this is not a program\n");
  WriteHostFile(dir.Host("empty"), "");
  std::filesystem::create_directory(dir.Host("folder"));
  const std::filesystem::path unstamped = OwnProgram().parent_path() / "zk_args_fixture";
  ASSERT_TRUE(HostExists(unstamped));
  const std::string cases[] = {dir.Win("text.exe"), dir.Win("empty"), dir.Win("folder"), dir.Win("missing"),
                               VersionWinForm(unstamped)};
  for (const std::string &path : cases) {
    DWORD handle = 7;
    EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), &handle), 0u) << path;
    EXPECT_EQ(handle, 0u) << path;
    unsigned char block[64] = {};
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, sizeof block, block)) << path;
  }
}

TEST(VersionInfoTest, TruncatedCopiesHaveNone) {
  TempFolder dir("zk_version");
  const std::string whole = ReadHostFile(StampedFixture());
  WriteHostFile(dir.Host("whole"), whole);
  ASSERT_EQ(GetFileVersionInfoSizeA(dir.Win("whole").c_str(), nullptr), sizeof(VS_FIXEDFILEINFO));
  // The record is found by its first two fields; the section table's offset
  // is at 0x28 of the file header.
  const size_t record = whole.find(std::string("\xBD\x04\xEF\xFE\x00\x00\x01\x00", 8));
  ASSERT_NE(record, std::string::npos);
  uint64_t table = 0;
  std::memcpy(&table, whole.data() + 0x28, sizeof table);
  ASSERT_LT(table, whole.size());
  // Cut in the file header, inside the record, and inside the section table.
  for (const size_t keep : {size_t{3}, size_t{40}, size_t{64}, record + 10, static_cast<size_t>(table) + 100}) {
    WriteHostFile(dir.Host("cut"), whole.substr(0, keep));
    EXPECT_EQ(GetFileVersionInfoSizeA(dir.Win("cut").c_str(), nullptr), 0u) << keep;
  }
}

TEST(VersionInfoTest, DamagedHeadersAreRefused) {
  TempFolder dir("zk_version");
  const std::string whole = ReadHostFile(StampedFixture());
  struct Patch {
    const char *what;
    size_t offset;
    std::vector<unsigned char> bytes;
  };
  const Patch patches[] = {
      {"32-bit class", 4, {1}},
      {"big-endian", 5, {2}},
      {"section table offset that overflows", 0x28, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"section table past the end", 0x28, {0, 0, 0, 0, 0, 0, 0, 0x10}},
      {"short section headers", 0x3A, {8, 0}},
      {"no sections", 0x3C, {0, 0}},
      {"name table index out of range", 0x3E, {0xFE, 0xFF}},
  };
  for (const Patch &p : patches) {
    WriteHostFile(dir.Host("bad"), whole);
    PatchHostFile(dir.Host("bad"), p.offset, p.bytes);
    EXPECT_EQ(GetFileVersionInfoSizeA(dir.Win("bad").c_str(), nullptr), 0u) << p.what;
  }
  // The untouched copy still reads.
  WriteHostFile(dir.Host("good"), whole);
  EXPECT_EQ(GetFileVersionInfoSizeA(dir.Win("good").c_str(), nullptr), sizeof(VS_FIXEDFILEINFO));
}

TEST(VersionInfoTest, QueriesOnlyTheRootOfAGoodBlock) {
  const std::string self = VersionWinForm(OwnProgram());
  unsigned char block[sizeof(VS_FIXEDFILEINFO)] = {};
  EXPECT_FALSE(GetFileVersionInfoA(self.c_str(), 0, sizeof block - 1, block));
  ASSERT_TRUE(GetFileVersionInfoA(self.c_str(), 0, sizeof block, block));
  LPVOID root = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueA(block, "\\StringFileInfo\\080404b0\\FileVersion", &root, &length));
  EXPECT_TRUE(VerQueryValueA(block, "\\", &root, &length));
  EXPECT_EQ(root, static_cast<LPVOID>(block));
  block[0] ^= 1;  // the signature
  EXPECT_FALSE(VerQueryValueA(block, "\\", &root, &length));
}

}  // namespace

}  // namespace version_info_test

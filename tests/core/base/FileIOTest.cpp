#include "core/base/FileIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

class FileIOTest : public ::testing::Test {
 protected:
  // Writes bytes 0..n-1 (mod 256) to name through the host file system.
  std::string MakeFile(const std::string &name, int n) {
    std::ofstream out(dir.Host(name), std::ios::binary);
    for (int i = 0; i < n; ++i) {
      out.put(static_cast<char>(i));
    }
    return dir.Win(name);
  }
  uintmax_t HostSize(const std::string &name) { return std::filesystem::file_size(dir.Host(name)); }

  TempFolder dir;
};

TEST(ParseOpenModeTest, FirstThreeCharactersOnly) {
  struct Case {
    const char *mode;
    FileAccess access;
    bool binary, append;
  } cases[] = {
      {"r", FileAccess::Read, false, false},        {"rb", FileAccess::Read, true, false},
      {"R", FileAccess::Read, false, false},        {"w", FileAccess::Write, false, false},
      {"wb", FileAccess::Write, true, false},       {"WB", FileAccess::Write, true, false},
      {"a", FileAccess::Write, false, true},        {"ab", FileAccess::Write, true, true},
      {"A", FileAccess::Write, false, true},        {"a+", FileAccess::ReadWrite, false, true},
      {"a+b", FileAccess::ReadWrite, true, true},   {"w+", FileAccess::ReadWrite, false, false},
      {"r+b", FileAccess::ReadWrite, true, false},  {"rb+", FileAccess::Read, true, false},
      {"wb+", FileAccess::Write, true, false},      {"x", FileAccess::Read, false, false},
      {"x+", FileAccess::ReadWrite, false, false},  {"", FileAccess::Read, false, false},
      {"r+bxyz", FileAccess::ReadWrite, true, false}, {"rx+b", FileAccess::Read, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const FileOpenMode m = ParseOpenMode(c.mode);
    EXPECT_EQ(m.access, c.access);
    EXPECT_EQ(m.binary, c.binary);
    EXPECT_EQ(m.append, c.append);
  }
}

TEST_F(FileIOTest, ModesOnAnExistingHundredByteFile) {
  struct Case {
    const char *mode;
    int32_t position;  // after the open
    bool reads, writes;
    uintmax_t sizeAfterWrite;  // after writing 10 bytes at the open position
  } cases[] = {
      {"wb", 0, false, true, 100},  {"w", 0, false, true, 100},   {"w+", 0, true, true, 100},
      {"ab", 100, false, true, 110}, {"a+", 100, true, true, 110}, {"rb", 0, true, false, 100},
      {"rb+", 0, true, false, 100}, {"r+b", 0, true, true, 100},  {"r", 0, true, false, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = MakeFile("data.bin", 100);
    const int32_t h = FileOpen(path.c_str(), c.mode, 64);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileTell(h), c.position);
    EXPECT_EQ(FileSize(h), 100);
    const char bytes[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(FileWrite(h, bytes, 1, sizeof(bytes)), c.writes ? 10 : 0);
    EXPECT_EQ(HostSize("data.bin"), c.sizeAfterWrite);
    ASSERT_EQ(FileSeek(h, 0, 0), 0);
    char back[4] = {};
    EXPECT_EQ(FileRead(h, back, 2, 2), c.reads ? 4 : 0);
    if (c.reads) {
      const char *expected = c.writes && c.position == 0 ? "0123" : "\x00\x01\x02\x03";
      EXPECT_EQ(std::memcmp(back, expected, 4), 0);
    }
    FileClose(h);
  }
}

TEST_F(FileIOTest, WriterReplacesContentWithTruncate) {
  const std::string path = MakeFile("data.bin", 100);
  const int32_t h = FileOpen(path.c_str(), "wb", 32);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FileWrite(h, "new content", 1, 11), 11);
  EXPECT_EQ(HostSize("data.bin"), 100u);  // "wb" does not empty the file
  EXPECT_EQ(FileTruncate(h, FileTell(h)), 11);
  EXPECT_EQ(FileSize(h), 11);
  EXPECT_EQ(HostSize("data.bin"), 11u);
  EXPECT_EQ(FileTruncate(h, -5), -1);  // a negative position is refused, the file stays
  EXPECT_EQ(FileSize(h), 11);
  FileClose(h);
  std::ifstream in(dir.Host("data.bin"), std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "new content");
}

TEST_F(FileIOTest, OpenFailuresReturnMinusOne) {
  MakeFile("present.bin", 4);
  const std::string missing = dir.Win("missing.bin");
  EXPECT_EQ(FileOpen(missing.c_str(), "rb", 64), -1);
  EXPECT_EQ(FileOpen(missing.c_str(), "r", 64), -1);
  EXPECT_EQ(FileOpen("", "rb", 64), -1);
  EXPECT_EQ(FileOpen(nullptr, "rb", 64), -1);
  EXPECT_EQ(FileOpen(dir.Win("present.bin").c_str(), nullptr, 64), -1);
  EXPECT_EQ(FileOpen(dir.Win("no folder\\x.bin").c_str(), "wb", 64), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.Host("missing.bin")));
  FileClose(-1);  // ignored
  FileClose(0);
}

TEST_F(FileIOTest, WriteModesCreateMissingFiles) {
  int i = 0;
  for (const char *mode : {"wb", "ab", "r+b", "w+"}) {
    SCOPED_TRACE(mode);
    const std::string name = "new" + std::to_string(i++);
    const int32_t h = FileOpen(dir.Win(name).c_str(), mode, 64);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FileSize(h), 0);
    EXPECT_EQ(FileTell(h), 0);
    FileClose(h);
    EXPECT_TRUE(std::filesystem::exists(dir.Host(name)));
  }
}

TEST_F(FileIOTest, FilesAreSharedForReadingAndWriting) {
  const std::string path = MakeFile("shared.bin", 10);
  const int32_t reader = FileOpen(path.c_str(), "rb", 64);
  const int32_t writer = FileOpen(path.c_str(), "ab", 32);
  ASSERT_GT(reader, 0);
  ASSERT_GT(writer, 0);
  EXPECT_NE(reader, writer);
  EXPECT_EQ(FileWrite(writer, "XY", 2, 1), 2);
  EXPECT_EQ(FileSeek(reader, 10, 0), 10);
  char back[2] = {};
  EXPECT_EQ(FileRead(reader, back, 1, 2), 2);
  EXPECT_EQ(std::memcmp(back, "XY", 2), 0);
  FileClose(reader);
  FileClose(writer);
}

TEST_F(FileIOTest, SeekTellAndShortReads) {
  const std::string path = MakeFile("seek.bin", 50);
  const int32_t h = FileOpen(path.c_str(), "rb", 64);
  ASSERT_GT(h, 0);
  struct Case {
    int32_t offset;
    int origin;
    int32_t position;  // -1: refused, position unchanged
  } cases[] = {{10, 0, 10}, {5, 1, 15}, {-3, 1, 12}, {-10, 2, 40}, {0, 2, 50},
               {60, 0, 60}, {-1, 0, -1}, {-100, 1, -1}, {0, 7, -1}};
  int32_t expected = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin);
    EXPECT_EQ(FileSeek(h, c.offset, c.origin), c.position);
    if (c.position >= 0) expected = c.position;
    EXPECT_EQ(FileTell(h), expected);
  }
  ASSERT_EQ(FileSeek(h, 45, 0), 45);
  unsigned char buffer[10] = {};
  EXPECT_EQ(FileRead(h, buffer, 1, 10), 5);  // only 5 bytes are left
  EXPECT_EQ(buffer[0], 45);
  EXPECT_EQ(buffer[4], 49);
  EXPECT_EQ(FileRead(h, buffer, 1, 10), 0);
  FileClose(h);
}

TEST_F(FileIOTest, BadHandlesAndSizesDoNothing) {
  const std::string path = MakeFile("x.bin", 8);
  const int32_t h = FileOpen(path.c_str(), "r+b", 64);
  ASSERT_GT(h, 0);
  char buffer[8];
  EXPECT_EQ(FileRead(h, buffer, SIZE_MAX / 2, 4), 0);  // the byte count overflows
  EXPECT_EQ(FileWrite(h, buffer, SIZE_MAX / 2, 4), 0);
  EXPECT_EQ(FileRead(h, nullptr, 1, 4), 0);
  EXPECT_EQ(FileTell(h), 0);
  EXPECT_EQ(FileSize(h), 8);
  FileClose(h);
  EXPECT_EQ(FileSize(-1), 0);
  EXPECT_EQ(FileRead(-1, buffer, 1, 8), 0);
  EXPECT_EQ(FileWrite(-1, buffer, 1, 8), 0);
  EXPECT_EQ(FileSeek(-1, 0, 0), -1);
}

TEST_F(FileIOTest, PathAccess) {
  MakeFile("file.txt", 1);
  struct Case {
    std::string path;
    int mode;
    int result;
  } cases[] = {
      {dir.Win("file.txt"), 0, 0}, {dir.Win("file.txt"), 4, 0}, {dir.Win("file.txt"), 6, 0},
      {dir.Win("FILE.TXT"), 0, 0}, {dir.Win(), 0, 0},              {dir.Win("none.txt"), 0, -1},
      {dir.Win("none.txt"), 2, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
    EXPECT_EQ(PathAccess(c.path.c_str(), c.mode), c.result);
  }
  EXPECT_EQ(PathAccess(nullptr, 0), -1);
}

}  // namespace

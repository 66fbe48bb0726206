/*
 * Tests the Win32-style file calls of the kernel layer against a real host folder: opening with
 * each creation disposition, reading and writing, moving the file pointer, searching with
 * wildcards, directories, links, moving and copying, access checks, file times and free space.
 * Each test gets a fresh folder made current by the fixture. The WriteHostFile, ReadHostFile,
 * MakeHostDir and HostExists helpers set up and inspect the host side directly, so each call's
 * result and its GetLastError code are checked against what is really on disk. Paths are given in
 * Windows form, often with backslashes and a different case from the host names, and the expected
 * results rely on those resolving to the stored entries.
 */
#include "platform/kernel/FileApi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/TimeApi.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test runs in a fresh current folder.
class FileApiTest : public ::testing::Test {
 protected:
  // folder_ is declared before current_, so it is constructed first and current_ can take its
  // Host() path; the language destroys them in reverse order, current_ first.
  TempFolder folder_{"zk_kernel"};
  CurrentFolder current_{folder_.Host()};

  // Both share flags are passed because AccessModesAreEnforced keeps a read handle and a write
  // handle to one file open together.
  static HANDLE Open(const char *path, DWORD access, DWORD disposition) {
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  static std::string ReadAll(HANDLE h) {
    // ReadAll rewinds first so that it returns the whole file wherever the last write left the
    // pointer, but it reads at most 256 bytes. For example, after writing "N" over "old" the
    // pointer is at 1, and the rewind still yields "Nld".
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    char buf[256];
    DWORD n = 0;
    // EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    return std::string(buf, n);
  }
  // A fatal assertion here returns only from this helper; the calling test goes on.
  static void Write(HANDLE h, const std::string &s) {
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &n, nullptr));
    ASSERT_EQ(n, s.size());
  }
  // Names found by a search, in order; empty when it finds nothing.
  static std::vector<std::string> Find(const char *pattern, DWORD *error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // On failure the error is stored before anything else can change it, and an empty list is
    // returned.
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE) {
      if (error != nullptr) *error = GetLastError();
      return names;
    }
    // do-while, because FindFirstFileA has already filled fd with the first entry.
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    // The loop ends on any FindNextFileA failure; this check tells a normal end of the listing
    // from an error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FileApiTest, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool exists;           // the file exists with "old" beforehand
    bool opens;
    DWORD error;           // GetLastError after the call
    const char *content;   // content after writing "N" at the start
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, "N"},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, "N"},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "N"},  // truncated
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "Nld"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, "N"},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "Nld"},  // content kept
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, "N"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    unlink("f.dat");
    if (c.exists) WriteHostFile("f.dat", "old");
    // Seeding a value no call sets means that the succeeding cases must set ERROR_SUCCESS
    // themselves; a stale code would fail them.
    SetLastError(12345);
    // An existing file is found through another case.
    HANDLE h = Open(c.exists ? "F.DAT" : "f.dat", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(GetLastError(), c.error);
    ASSERT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) {
      // Writing "N" at offset 0 over "old" leaves "Nld" when the content was kept and "N" when the
      // file was new or truncated.
      Write(h, "N");
      EXPECT_EQ(ReadAll(h), c.content);
      EXPECT_TRUE(CloseHandle(h));
    }
    // content is null exactly in the cases that must leave no file, the failed OPEN_EXISTING and
    // TRUNCATE_EXISTING. A refused CREATE_NEW keeps "old", so its file still exists.
    EXPECT_EQ(HostExists("f.dat"), c.content != nullptr);
  }
}

TEST_F(FileApiTest, OpenFailures) {
  EXPECT_EQ(Open("nodir\\x.dat", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open("nodir\\x.dat", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  MakeHostDir("d");
  // "D" finds the directory "d"; opening a directory as a file is refused with
  // ERROR_ACCESS_DENIED.
  EXPECT_EQ(Open("D", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // 99 is no disposition. The call must fail with ERROR_INVALID_PARAMETER and must not create "x".
  EXPECT_EQ(Open("x", GENERIC_READ, 99), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(HostExists("x"));
}

TEST_F(FileApiTest, AccessModesAreEnforced) {
  WriteHostFile("f", "abc");
  HANDLE r = Open("f", GENERIC_READ, OPEN_EXISTING);
  HANDLE w = Open("f", GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  // n starts at 7 so that the check below shows the failing WriteFile reset the count to 0.
  DWORD n = 7;
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(n, 0u);
  char buf[4];
  EXPECT_FALSE(ReadFile(w, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Both handles share the file: a write through one is read through the other.
  Write(w, "XY");
  // "XY" overwrote the first two bytes of "abc"; ReadAll rewinds r and sees "XYc".
  EXPECT_EQ(ReadAll(r), "XYc");
  // Reading at the end succeeds with 0 bytes.
  EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);
  CloseHandle(r);
  CloseHandle(w);
}

TEST_F(FileApiTest, FilePointerAndEndOfFile) {
  HANDLE h = Open("f", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Write(h, std::string(100, 'a'));
  EXPECT_EQ(GetFileSize(h, nullptr), 100u);
  // Trace: 40 from the start, +5 gives 45, -5 gives 40; SetEndOfFile cuts the file to 40, and 10
  // before the end is 30.
  EXPECT_EQ(SetFilePointer(h, 40, nullptr, FILE_BEGIN), 40u);
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_CURRENT), 45u);
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_CURRENT), 40u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 40u);
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_END), 30u);

  // Before the start: fails and leaves the position.
  EXPECT_EQ(SetFilePointer(h, -31, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  // 30 - 31 would be -1.
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 30u);

  // Past the end, then writing, extends the file.
  EXPECT_EQ(SetFilePointer(h, 60, nullptr, FILE_BEGIN), 60u);
  // The write lands at 60, so the size becomes 61; bytes 40 to 59 are the gap.
  Write(h, "z");
  EXPECT_EQ(GetFileSize(h, nullptr), 61u);

  // 64-bit positions through the high part (no data written there).
  LONG high = 1;
  // The position is 2^32 + 16; the low part is returned and the high part is written back as 1.
  EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
  EXPECT_EQ(high, 1);
  high = -1;  // -1 as a 64-bit distance
  // From 2^32 + 16, a distance of -1 gives 2^32 + 15: low part 15, high part 1.
  EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_CURRENT), 15u);
  EXPECT_EQ(high, 1);
  high = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_END), 61u);
  EXPECT_EQ(high, 0);
  // A low part of 0xFFFFFFFF is a valid position when the last error is clear.
  high = 0;
  // The position 0xFFFFFFFF is valid, but the return equals INVALID_SET_FILE_POINTER, so only the
  // cleared last error shows success.
  EXPECT_EQ(SetFilePointer(h, -1, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_EQ(high, 0);
  // Without a high part a position beyond 32 bits is refused.
  high = 1;
  // Moves to exactly 2^32, a low part of 0 with a high part of 1, which the query below cannot
  // report without a high part.
  SetFilePointer(h, 0, &high, FILE_BEGIN);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  // The 64-bit seeks wrote nothing, so the host file keeps the 61 bytes.
  EXPECT_EQ(ReadHostFile("f").size(), 61u);
}

TEST_F(FileApiTest, FindWithWildcards) {
  for (const char *name : {"a.txt", "B.TXT", "readme", "ab.txt.bak", "x.ini"}) WriteHostFile(name, "1");
  WriteHostFile(U8(u8"行情.txt"), "1");
  MakeHostDir("Sub");
  WriteHostFile("Sub/in.ini", "1");

  struct Case {
    const char *pattern;
    std::set<std::string> names;
  } cases[] = {
      {"*.*", {".", "..", "a.txt", "B.TXT", "readme", "ab.txt.bak", "x.ini", "行情.txt", "Sub"}},
      {"*", {".", "..", "a.txt", "B.TXT", "readme", "ab.txt.bak", "x.ini", "行情.txt", "Sub"}},
      {"*.TXT", {"a.txt", "B.TXT", "行情.txt"}},
      {"?.txt", {"a.txt", "B.TXT"}},
      {"??.txt", {"行情.txt"}},  // a double-byte character is one character
      {"READ*", {"readme"}},
      {"readme.*", {"readme"}},  // "x.*" also names "x"
      {"a*t", {"a.txt"}},
      {"*.txt*", {"a.txt", "B.TXT", "ab.txt.bak", "行情.txt"}},
      {"B.txt", {"B.TXT"}},
      {".\\sub\\*.INI", {"in.ini"}},
      {"SUB/*.*", {".", "..", "in.ini"}},
  };
  // Both checks are made because a set would merge names returned twice; the size comparison
  // catches those.
  for (const Case &c : cases) {
    std::vector<std::string> found = Find(c.pattern);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.names) << c.pattern;
    EXPECT_EQ(found.size(), c.names.size()) << c.pattern;
  }

  DWORD error = 0;
  // With no match in an existing folder the error is ERROR_FILE_NOT_FOUND; with a missing folder
  // it is ERROR_PATH_NOT_FOUND.
  EXPECT_TRUE(Find("*.zip", &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Find("nodir\\*.*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
}

TEST_F(FileApiTest, FindDataDescribesTheEntry) {
  WriteHostFile("data.bin", std::string(300, 'x'));
  MakeHostDir("dir");
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA("DATA.BIN", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The name comes back as stored on the host, not as typed in the search.
  EXPECT_STREQ(fd.cFileName, "data.bin");
  EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(fd.nFileSizeLow, 300u);
  EXPECT_EQ(fd.nFileSizeHigh, 0u);
  // Written after 2020-01-01 (13222310400 seconds after 1601).
  uint64_t written = uint64_t{fd.ftLastWriteTime.dwHighDateTime} << 32 | fd.ftLastWriteTime.dwLowDateTime;
  // FILETIME counts 100-nanosecond units, so the 13222310400 seconds of the comment above give
  // 132223104000000000.
  EXPECT_GT(written, 132223104000000000ull);
  EXPECT_FALSE(FindNextFileA(h, &fd));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  // A search handle is not a file handle.
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(FindClose(h));
  // The handle was closed by the previous call, so closing it again fails.
  EXPECT_FALSE(FindClose(h));

  h = FindFirstFileA("Dir", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
}

TEST_F(FileApiTest, DirectoriesAndAttributes) {
  EXPECT_TRUE(CreateDirectoryA("Data", nullptr));
  // The name differs only in case, so the directory already exists.
  EXPECT_FALSE(CreateDirectoryA("DATA", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // An intermediate folder is missing, and that gives ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CreateDirectoryA("a\\b", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  WriteHostFile("Data/f", "1");

  EXPECT_EQ(GetFileAttributesA("data"), FILE_ATTRIBUTE_DIRECTORY);
  // A trailing separator on a directory name is accepted.
  EXPECT_EQ(GetFileAttributesA("data\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("data\\F"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("data\\g"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA("nodir\\g"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // The removal calls refuse the wrong kind of entry: a non-empty folder gives
  // ERROR_DIR_NOT_EMPTY, a file given to RemoveDirectoryA gives ERROR_DIRECTORY, and a folder
  // given to DeleteFileA gives ERROR_ACCESS_DENIED.
  EXPECT_FALSE(RemoveDirectoryA("data"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryA("data\\f"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(DeleteFileA("data"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFileA("DATA\\F"));
  EXPECT_FALSE(DeleteFileA("DATA\\F"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectoryA("data"));
  EXPECT_FALSE(HostExists("Data"));
  // The parent still exists, so a second removal reports ERROR_FILE_NOT_FOUND, not
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(RemoveDirectoryA("data"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileApiTest, SymbolicLinksAreFoundAndRemovedThemselves) {
  MakeHostDir("target");
  WriteHostFile("target/keep.txt", "K");
  WriteHostFile("file.txt", "FFF");
  ASSERT_EQ(symlink("target", "dirlink"), 0);
  ASSERT_EQ(symlink("file.txt", "filelink"), 0);
  ASSERT_EQ(symlink("missing", "dangling"), 0);

  // Every entry of one search, through FindFirstFileA and FindNextFileA.
  std::map<std::string, WIN32_FIND_DATAA> found;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA("*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Keyed by name, so repeated entries collapse; the size check below against the seven expected
  // names catches them.
  do found[fd.cFileName] = fd;
  while (FindNextFileA(h, &fd));
  FindClose(h);
  const std::map<std::string, DWORD> expected = {
      {".", FILE_ATTRIBUTE_DIRECTORY},
      {"..", FILE_ATTRIBUTE_DIRECTORY},
      {"target", FILE_ATTRIBUTE_DIRECTORY},
      {"file.txt", FILE_ATTRIBUTE_NORMAL},
      {"dirlink", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
      {"filelink", FILE_ATTRIBUTE_REPARSE_POINT},
      {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
  };
  ASSERT_EQ(found.size(), expected.size());
  for (const auto &[name, attributes] : expected) {
    ASSERT_EQ(found.count(name), 1u) << name;
    EXPECT_EQ(found[name].dwFileAttributes, attributes) << name;
  }
  EXPECT_EQ(found["filelink"].nFileSizeLow, 3u);  // the target's size

  // A directory link goes, even with a separator after it; the folder it
  // names and its content stay.
  EXPECT_TRUE(RemoveDirectoryA("DirLink\\"));
  EXPECT_FALSE(HostExists("dirlink"));
  EXPECT_EQ(ReadHostFile("target/keep.txt"), "K");
  // A file link is no directory; DeleteFileA removes the link, not the file.
  EXPECT_FALSE(RemoveDirectoryA("filelink"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_TRUE(DeleteFileA("filelink"));
  EXPECT_FALSE(HostExists("filelink"));
  EXPECT_EQ(ReadHostFile("file.txt"), "FFF");
  EXPECT_TRUE(DeleteFileA("dangling"));
  EXPECT_FALSE(HostExists("dangling"));
  // DeleteFileA on a directory link also takes only the link.
  ASSERT_EQ(symlink("target", "dirlink"), 0);
  // Its result is not checked; only the target folder's content is.
  DeleteFileA("dirlink");
  EXPECT_EQ(ReadHostFile("target/keep.txt"), "K");
}

TEST_F(FileApiTest, MoveAndCopy) {
  WriteHostFile("a", "AAA");
  WriteHostFile("b", "BB");
  // "A" finds "a", and MoveFileA never replaces the existing "b".
  EXPECT_FALSE(MoveFileA("A", "B"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Flags of 0 also refuse to replace, and "b" keeps "BB".
  EXPECT_FALSE(MoveFileExA("a", "b", 0));
  EXPECT_EQ(ReadHostFile("b"), "BB");
  EXPECT_TRUE(MoveFileExA("A", "B", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(HostExists("a"));
  EXPECT_EQ(ReadHostFile("b"), "AAA");
  EXPECT_TRUE(MoveFileA("b", "C"));
  EXPECT_EQ(ReadHostFile("C"), "AAA");
  EXPECT_FALSE(MoveFileA("missing", "d"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // TRUE refuses an existing target; "c" resolves to the file "C".
  EXPECT_TRUE(CopyFileA("c", "d", TRUE));
  EXPECT_EQ(ReadHostFile("d"), "AAA");
  WriteHostFile("e", "E");
  EXPECT_FALSE(CopyFileA("c", "E", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadHostFile("e"), "E");
  EXPECT_TRUE(CopyFileA("c", "E", FALSE));
  EXPECT_EQ(ReadHostFile("e"), "AAA");
  // Copying a file onto itself fails and keeps its content.
  EXPECT_FALSE(CopyFileA("c", "C", FALSE));
  EXPECT_EQ(ReadHostFile("C"), "AAA");
  EXPECT_FALSE(CopyFileA("missing", "f", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(HostExists("f"));
}

TEST_F(FileApiTest, MoveFileCrossesFileSystems) {
  struct stat here, shm;
  // The test runs only when /dev/shm is on a different device from the current folder.
  if (stat(".", &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  WriteHostFile("a", "AAA");
  std::string target = "/dev/shm/zk_move_" + std::to_string(getpid());
  // The absolute host path written with backslashes, as a Windows path.
  std::string winTarget = target;
  for (char &c : winTarget)
    if (c == '/') c = '\\';
  // With flags of 0 a move to another file system is refused with ERROR_NOT_SAME_DEVICE, while
  // MoveFileA below completes it.
  EXPECT_FALSE(MoveFileExA("a", winTarget.c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  ASSERT_TRUE(MoveFileA("a", winTarget.c_str()));
  EXPECT_FALSE(HostExists("a"));
  EXPECT_EQ(ReadHostFile(target), "AAA");
  WriteHostFile("b", "B");
  EXPECT_FALSE(MoveFileA("b", winTarget.c_str()));  // never replaces
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadHostFile(target), "AAA");
  // The target lies outside the test folder, so it is removed here.
  unlink(target.c_str());
}

TEST_F(FileApiTest, AccessTest) {
  WriteHostFile("rw", "1");
  WriteHostFile("ro", "1");
  // 0444 makes "ro" readable but not writable for everyone.
  chmod("ro", 0444);
  MakeHostDir("dir");
  // Modes used: 0 is existence, 2 is write, 4 is read and 6 is read and write.
  EXPECT_EQ(_access("RW", 0), 0);
  EXPECT_EQ(_access("rw", 6), 0);
  EXPECT_EQ(_access("DIR", 0), 0);
  EXPECT_EQ(_access("missing", 0), -1);
  EXPECT_EQ(_access("ro", 4), 0);
  if (geteuid() != 0) {  // root may write anything
    EXPECT_EQ(_access("ro", 2), -1);
    EXPECT_EQ(_access("ro", 6), -1);
  }
  // 1 is none of those modes, and the call must give -1.
  EXPECT_EQ(_access("rw", 1), -1);
}

}  // namespace

namespace {

TEST_F(FileApiTest, LastWriteTimeIsSetAndReadBack) {
  HANDLE h = Open("times.dat", GENERIC_READ, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The fields are year, month, day of week, day, hour, minute, second and milliseconds; the
  // conversion to FILETIME does not use the day of week.
  SYSTEMTIME when{2024, 3, 0, 5, 7, 8, 0, 0};
  FILETIME written{};
  ASSERT_TRUE(SystemTimeToFileTime(&when, &written));
  FILETIME accessedBefore{};
  // The access time is saved before the change so the check below can show that it stayed.
  ASSERT_TRUE(GetFileTime(h, nullptr, &accessedBefore, nullptr));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));

  FILETIME modified{}, accessed{};
  ASSERT_TRUE(GetFileTime(h, nullptr, &accessed, &modified));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&modified, &back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 3);
  EXPECT_EQ(back.wDay, 5);
  EXPECT_EQ(back.wHour, 7);
  EXPECT_EQ(back.wMinute, 8);
  // A null time stays as it was.
  EXPECT_EQ(accessed.dwLowDateTime, accessedBefore.dwLowDateTime);
  EXPECT_EQ(accessed.dwHighDateTime, accessedBefore.dwHighDateTime);
  EXPECT_TRUE(CloseHandle(h));
  // The handle is closed, so GetFileTime on it must fail.
  EXPECT_FALSE(GetFileTime(h, nullptr, nullptr, &modified));
}

}  // namespace

namespace {

TEST_F(FileApiTest, FreeSpaceOfTheFoldersFileSystem) {
  ULARGE_INTEGER available{}, total{}, free{};
  // All three outputs are filled, and they must satisfy available <= free <= total.
  ASSERT_TRUE(GetDiskFreeSpaceExA(".\\", &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  // Every output may be null.
  EXPECT_TRUE(GetDiskFreeSpaceExA(".", nullptr, nullptr, nullptr));
  // A folder that does not exist makes the call fail.
  EXPECT_FALSE(GetDiskFreeSpaceExA("missing\\folder", &available, nullptr, nullptr));
}

}  // namespace

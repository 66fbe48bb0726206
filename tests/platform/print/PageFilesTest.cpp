// Page file names, and the atomic replacement: a writer killed at any
// moment leaves the old file or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/print/PageFiles.h"

namespace page_files_test {

// Page 1 keeps the name as given. Later pages get "-N" before the extension of the last path part
// only: a dot in a folder such as a.b or v1.0 is not taken as an extension, and a name without an
// extension gets the suffix at the end.
TEST(PageFilesTest, LaterPagesGetTheirNumberBeforeTheExtension) {
  struct Case {
    const char *path;
    int page;
    const char *expected;
  };
  const Case cases[] = {
      {"C:\\user\\print\\t.png", 1, "C:\\user\\print\\t.png"},
      {"C:\\user\\print\\t.png", 2, "C:\\user\\print\\t-2.png"},
      {"C:\\user\\print\\t.png", 12, "C:\\user\\print\\t-12.png"},
      {"/tmp/a.b/t.png", 3, "/tmp/a.b/t-3.png"},
      {"C:\\v1.0\\page", 2, "C:\\v1.0\\page-2"},
      {"page", 2, "page-2"},
  };
  for (const Case &c : cases) EXPECT_EQ(PrintPageFileName(c.path, c.page), c.expected) << c.path;
}

std::vector<uint8_t> ReadAllBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as an empty vector, which matches neither expected content.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The child keeps swapping the file between 3 MiB and 2 MiB versions and is killed after 3, 10,
// 17, 24, 31 and 38 ms. A torn write would leave a size or content that fits neither version.
TEST(PageFilesTest, AKilledWriterLeavesTheOldFileOrTheNew) {
  auto dir = std::filesystem::temp_directory_path() /
             ("pagefiles-test-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "sub" / "page.png").string();
  const std::vector<uint8_t> older(3 << 20, 'o');
  const std::vector<uint8_t> newer(2 << 20, 'n');
  // The folder was removed just above, so this first write also has to create dir/sub.
  ASSERT_TRUE(ReplaceFileAtomically(path, older));
  for (int round = 0; round < 6; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop. Only SIGKILL ends it, so it never runs the rest of the
    // test.
    if (child == 0) {
      for (;;) {
        ReplaceFileAtomically(path, newer);
        ReplaceFileAtomically(path, older);
      }
    }
    ::usleep(static_cast<useconds_t>((3 + 7 * round) * 1000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<uint8_t> now = ReadAllBytes(path);
    EXPECT_TRUE(now == older || now == newer) << "round " << round << ": " << now.size();
  }
  std::filesystem::remove_all(dir);
}

TEST(PageFilesTest, AFailedWriteLeavesNoTemporaryFile) {
  auto dir = std::filesystem::temp_directory_path() /
             ("pagefiles-fail-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::remove_all(dir);
  // The write fails because a folder is in the file's place. Afterwards only that folder may
  // remain in dir, which means no temporary file was left behind.
  std::filesystem::create_directories(dir / "target.png");  // a folder in the file's place
  EXPECT_FALSE(ReplaceFileAtomically((dir / "target.png").string(), {1, 2, 3}));
  size_t entries = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir)) entries += e.exists();
  EXPECT_EQ(entries, 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace page_files_test

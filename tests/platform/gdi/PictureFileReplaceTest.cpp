// Pictures saved over an existing file replace it whole: a write that
// fails part way (here the file size limit, as a full disk would) leaves
// the old file as it was and no temporary beside it; a write that succeeds
// leaves the new picture alone in the folder.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/PngFile.h"

namespace picture_replace {

namespace fs = std::filesystem;

// Bytes a writer's file holds before the save: fewer than the size limit.
const std::string kOldBytes = "the picture saved before";
constexpr rlim_t kSizeLimit = 64;

struct Writer {
  const char *name;
  std::function<bool(const std::string &, const PixelBuffer &)> write;
};

const Writer kWriters[] = {
    {"bmp", [](const std::string &path, const PixelBuffer &p) { return WriteBmpFile(path, p, 24); }},
    {"png", [](const std::string &path, const PixelBuffer &p) { return WritePng(path, p); }},
};

std::shared_ptr<PixelBuffer> Picture() {
  auto p = PixelBuffer::Make(40, 30, 32);
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x) WritePixel(*p, x, y, static_cast<uint32_t>(x * 7919 + y * 104729) & 0xFFFFFF);
  return p;
}

class Folder {
 public:
  explicit Folder(const std::string &name)
      : path_(fs::temp_directory_path() / ("picture-replace-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  std::string File() const { return (path_ / "chart.pic").string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

std::string Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteOld(const std::string &path) { std::ofstream(path, std::ios::binary) << kOldBytes; }

// In a forked child whose files may not grow past kSizeLimit bytes: the
// save fails part way through.
void SaveUnderSizeLimit(const Writer &w, const std::string &path) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
  const rlimit limit{kSizeLimit, kSizeLimit};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
  _exit(w.write(path, *Picture()) ? 1 : 0);
}

TEST(PictureFileReplace, AFailedSaveLeavesTheOldFileWhole) {
  for (const Writer &w : kWriters) {
    Folder folder(w.name);
    const std::string path = folder.File();
    WriteOld(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveUnderSizeLimit(w, path);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << w.name << ": the save reported success";
    EXPECT_EQ(Read(path), kOldBytes) << w.name;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"chart.pic"}) << w.name;
  }
}

TEST(PictureFileReplace, ASaveReplacesTheOldFile) {
  for (const Writer &w : kWriters) {
    Folder folder(w.name);
    const std::string path = folder.File();
    WriteOld(path);
    ASSERT_TRUE(w.write(path, *Picture())) << w.name;
    const std::string saved = Read(path);
    EXPECT_GT(saved.size(), kSizeLimit) << w.name;
    EXPECT_EQ(saved.find(kOldBytes), std::string::npos) << w.name;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"chart.pic"}) << w.name;
  }
}

}  // namespace picture_replace

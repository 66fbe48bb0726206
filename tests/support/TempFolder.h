// Temporary folders for tests, and host-side file helpers that work
// independently of the code under test.
//
// TempFolder makes a fresh folder under /tmp and removes it with everything
// in it at the end; symbolic links inside are removed, never followed.
// CurrentFolder makes a folder the current one for its lifetime.
//
// Free of the test framework, so that benchmarks can use it too: a failure to
// set a folder up throws, which a test reports as a failure.
#pragma once

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// A UTF-8 literal as a std::string (plain narrow literals are GBK bytes).
inline std::string U8(const char8_t *s) { return std::string(reinterpret_cast<const char *>(s)); }

// Host paths are UTF-8; a relative one is taken from the current folder.
inline void WriteHostFile(const std::filesystem::path &path, const std::string &content) {
  std::ofstream(path, std::ios::binary) << content;
}
inline std::string ReadHostFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// True for any entry, a symbolic link too (even one whose target is gone).
inline bool HostExists(const std::filesystem::path &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
// Makes one folder; throws if it cannot (its parent is missing, it exists).
inline void MakeHostDir(const std::filesystem::path &path) {
  if (mkdir(path.c_str(), 0777) != 0) {
    throw std::system_error(errno, std::generic_category(), "mkdir " + path.string());
  }
}

class TempFolder {
 public:
  // The folder is /tmp/<tag>_XXXXXX.
  explicit TempFolder(const std::string &tag = "zk_test") {
    std::string pattern = "/tmp/" + tag + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    host_ = pattern;
    win_ = pattern;
    for (char &c : win_) {
      if (c == '/') c = '\\';
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(host_, ignored);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;

  // Host path of the folder, or of a UTF-8 relative path inside it.
  std::filesystem::path Host(const std::string &name = "") const {
    return name.empty() ? std::filesystem::path(host_) : std::filesystem::path(host_) / name;
  }
  // Windows-form path of the folder (\tmp\zk_test_XXXXXX), or of a
  // Windows-form name inside it.
  std::string Win(const std::string &name = "") const { return name.empty() ? win_ : win_ + "\\" + name; }

 private:
  std::string host_;
  std::string win_;
};

// Makes folder the current folder; the previous one comes back at the end.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path &folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  CurrentFolder(const CurrentFolder &) = delete;
  CurrentFolder &operator=(const CurrentFolder &) = delete;

 private:
  std::filesystem::path old_;
};

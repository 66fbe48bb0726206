// What the benchmark programs share: a monotonic clock and a throw-away
// program tree to run in.
#pragma once

#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace bench {

// Monotonic nanoseconds (<chrono> carries a literal that the program's
// execution character set cannot hold).
inline double NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// Monotonic seconds.
inline double NowSeconds() { return NowNs() * 1e-9; }

// A program tree under /tmp: <root>/Zenk/bin (made the current folder while
// the tree lives), <root>/Zenk/cfg, <root>/Zenk/data and the user folder
// <root>/ZenkUser. The previous current folder comes back and the tree is
// removed at the end. A tree that cannot be made throws.
class ProgramTree {
 public:
  ProgramTree() : root_(MakeRoot()), previous_(std::filesystem::current_path()) {
    for (const char *d : {"Zenk/bin", "Zenk/cfg", "Zenk/data", "ZenkUser"}) {
      std::filesystem::create_directories(root_ / d);
    }
    std::filesystem::current_path(root_ / "Zenk/bin");
  }
  ~ProgramTree() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  ProgramTree(const ProgramTree &) = delete;
  ProgramTree &operator=(const ProgramTree &) = delete;

  // Host path of a file given relative to the root ("Zenk/cfg/x.ini").
  std::filesystem::path Path(const std::string &relative) const { return root_ / relative; }

  // Writes a file of the tree, making its folders.
  void Write(const std::string &relative, const std::string &content) const {
    std::filesystem::create_directories(Path(relative).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << content;
  }

 private:
  static std::filesystem::path MakeRoot() {
    std::string pattern = "/tmp/zkbench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    return pattern;
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace bench

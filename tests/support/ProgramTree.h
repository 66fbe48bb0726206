// A throw-away program tree for tests: <tmp>/Zenk/bin (made the current
// folder), <tmp>/Zenk/cfg, <tmp>/Zenk/data and the user folder <tmp>/ZenkUser.
// The previous current folder comes back and the tree is removed at the end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ProgramTree {
 public:
  ProgramTree() {
    char pattern[] = "/tmp/zktreeXXXXXX";
    root_ = mkdtemp(pattern);
    for (const char *d : {"Zenk/bin", "Zenk/cfg", "Zenk/data", "ZenkUser"})
      std::filesystem::create_directories(root_ / d);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(root_ / "Zenk/bin");
  }
  ~ProgramTree() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(root_, ec);
  }
  ProgramTree(const ProgramTree &) = delete;
  ProgramTree &operator=(const ProgramTree &) = delete;

  // Host path of a file given relative to the tree's root ("Zenk/cfg/x.ini").
  std::filesystem::path Path(const std::string &relative) const { return root_ / relative; }

  void Write(const std::string &relative, const std::string &content) const {
    std::filesystem::create_directories(Path(relative).parent_path());
    std::ofstream(Path(relative), std::ios::binary) << content;
  }
  std::string Read(const std::string &relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string &relative) const { return std::filesystem::exists(Path(relative)); }

 private:
  std::filesystem::path root_;
  std::filesystem::path old_;
};

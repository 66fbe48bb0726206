// A fresh folder under /tmp for one test, removed afterwards. Win() gives
// its path in the Windows form the program uses (\tmp\zk_base_XXXXXX).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/zk_base_XXXXXX";
    const char *made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    host_ = made != nullptr ? made : "";
    win_ = host_;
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

  // Windows-form path of the folder, or of name inside it.
  std::string Win(const std::string &name = "") const { return name.empty() ? win_ : win_ + "\\" + name; }
  // Host path of the folder, or of a UTF-8 name inside it.
  std::filesystem::path Host(const std::string &name = "") const {
    return name.empty() ? std::filesystem::path(host_) : std::filesystem::path(host_) / name;
  }

 private:
  std::string host_;
  std::string win_;
};

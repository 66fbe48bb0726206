// Run-tree files the scenarios change for a run: INI values set in place,
// and folders whose files come back as they were when the run ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/integration/harness/RunTree.h"
#include "tests/support/TempFolder.h"

namespace harness {

// Sets key=value in the first [section] of an INI text (CRLF lines), adding
// the key or the section when missing.
std::string WithIniValue(const std::string &text, const std::string &section, const std::string &key,
                         const std::string &value);

// The first file named `name` (any case) in the tree's user folder, where
// the program writes its settings over the shipped ones, else in its
// program folder; empty when there is none. The own trees of other
// scenarios, laid beside these folders, are not searched.
std::filesystem::path FindTreeFile(const RunTree &tree, const std::string &name);

// Sets key=value in [section] of an INI file, made when missing.
void SetIni(const std::filesystem::path &file, const std::string &section, const std::string &key,
            const std::string &value);

// The files of some folders of the run tree as they were, put back when it
// goes: changed ones rewritten, new ones removed. Other scenarios of the
// program share the tree.
class TreeFilesKept {
 public:
  explicit TreeFilesKept(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
    for (const std::filesystem::path &file : Files()) {
      known_.insert(file);
      std::error_code failed;
      if (std::filesystem::file_size(file, failed) <= kLargest && !failed) saved_[file] = ReadHostFile(file);
    }
  }
  ~TreeFilesKept() {
    for (const std::filesystem::path &file : Files()) {
      std::error_code failed;
      if (known_.count(file) == 0) std::filesystem::remove(file, failed);
    }
    for (const auto &[file, content] : saved_)
      if (!HostExists(file) || ReadHostFile(file) != content) WriteHostFile(file, content);
  }
  TreeFilesKept(const TreeFilesKept &) = delete;
  TreeFilesKept &operator=(const TreeFilesKept &) = delete;

 private:
  static constexpr uintmax_t kLargest = 8u << 20;
  std::vector<std::filesystem::path> Files() const {
    std::vector<std::filesystem::path> out;
    for (const std::filesystem::path &folder : folders_) {
      std::error_code failed;
      for (std::filesystem::recursive_directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
        if (it->is_regular_file()) out.push_back(it->path());
    }
    return out;
  }
  std::vector<std::filesystem::path> folders_;
  std::set<std::filesystem::path> known_;
  std::map<std::filesystem::path, std::string> saved_;
};

}  // namespace harness

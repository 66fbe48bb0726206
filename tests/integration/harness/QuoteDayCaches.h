// The series caches of a run tree: bars, trends and ticks a terminal wrote
// while a simulator served another hour of the quote day hold that day as
// it stood then, which a terminal at an earlier market hour would take for
// history. A scenario removes them before its terminal starts.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/integration/harness/RunTree.h"

namespace harness {

// Removes every market's cache folders; empty when nothing was left, else
// what could not be removed.
inline std::string ForgetQuoteDayCaches(const RunTree &tree) {
  static const char *const kCacheFolders[] = {"min1", "min5", "min60", "day", "trend", "htrend", "tick"};
  const std::filesystem::path data = tree.Zenk() / "data";
  std::error_code error;
  if (!std::filesystem::is_directory(data, error)) return {};
  std::vector<std::filesystem::path> caches;
  for (const auto &market : std::filesystem::directory_iterator(data, error)) {
    if (!market.is_directory(error)) continue;
    for (const auto &folder : std::filesystem::directory_iterator(market.path(), error)) {
      std::string name = folder.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (std::find(std::begin(kCacheFolders), std::end(kCacheFolders), name) != std::end(kCacheFolders))
        caches.push_back(folder.path());
    }
  }
  if (error) return data.string() + ": " + error.message();
  for (const std::filesystem::path &folder : caches) {
    std::filesystem::remove_all(folder, error);
    if (error) return folder.string() + ": " + error.message();
  }
  return {};
}

}  // namespace harness

// A folder of the target's own for the files it lays, in memory where the
// machine has /dev/shm (the files are rewritten at every input, and a disk
// would flush each replaced one), removed when the process exits.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzfolder {
inline std::string &Made() {
  static std::string folder;
  return folder;
}
inline void RemoveMade() {
  std::error_code ec;
  if (!Made().empty()) std::filesystem::remove_all(Made(), ec);
}
}  // namespace fuzzfolder

// The new folder's path; empty when none could be made.
inline std::string TemporaryFolder(const std::string &name) {
  const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  std::string pattern = base + name + ".XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  fuzzfolder::Made() = pattern;
  std::atexit(fuzzfolder::RemoveMade);
  return pattern;
}

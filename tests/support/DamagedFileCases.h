// The three ways a kept file is found damaged: cut to half its size,
// replaced by random bytes, emptied. A damaged-file test runs its file
// through all three and checks that the user's data survives: the original
// kept as "<file>.bad", nothing of it replaced by an empty or zeroed file,
// one notice naming it.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zktest {

enum class Damage { kCutToHalf, kRandomBytes, kEmpty };

inline constexpr Damage kEveryDamage[] = {Damage::kCutToHalf, Damage::kRandomBytes, Damage::kEmpty};

inline const char *DamageName(Damage d) {
  switch (d) {
    case Damage::kCutToHalf:
      return "cut to half";
    case Damage::kRandomBytes:
      return "random bytes";
    case Damage::kEmpty:
      return "empty";
  }
  return "";
}

// The good bytes damaged that way. Random bytes come from a fixed seed, and
// garbage has a length of its own: one byte more than the good file, so
// that no format can take it as whole records by its size alone.
inline std::string Damaged(const std::string &good, Damage d) {
  switch (d) {
    case Damage::kCutToHalf:
      return good.substr(0, good.size() / 2);
    case Damage::kRandomBytes: {
      std::mt19937 random(20240601u);
      std::uniform_int_distribution<int> byte(0, 255);
      std::string bytes(good.size() + 1, '\0');
      for (char &c : bytes) c = static_cast<char>(byte(random));
      return bytes;
    }
    case Damage::kEmpty:
      return std::string();
  }
  return good;
}

// Whether exactly one of the notices names the file (the path as the
// program writes it), and that one names its ".bad" copy. Notices of other
// files are no concern of the caller's file.
inline bool OneNoticeOf(const std::vector<std::string> &notices, const std::string &path) {
  int naming = 0;
  bool namesCopy = false;
  for (const std::string &n : notices) {
    if (n.find(path + " ") == std::string::npos) continue;
    ++naming;
    namesCopy = n.find(path + ".bad") != std::string::npos;
  }
  return naming == 1 && namesCopy;
}

}  // namespace zktest

/*
 * Paths are matched by exact shape. The two fixed files are compared whole; numbered pages are
 * checked as prefix, decimal number and suffix, ignoring case through the GBK comparison. The user
 * prefix is rebuilt from UserFolder on each call. The path builders produce the same shapes
 * ClassifyPagePath accepts, and the system and shipped tests group its kinds.
 */
#include "views/pagefile/PagePaths.h"

#include <cstdio>

#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"

namespace {

constexpr std::string_view kCfgPagePrefix = "..\\cfg\\zkpage";
constexpr std::string_view kPageSuffix = ".ppg";

// True when text is "<prefix><n>.ppg" with n from 0 to 63 in plain decimal.
bool IsNumberedPage(std::string_view text, std::string_view prefix) {
  // The strict comparison needs at least one character between prefix and suffix, so a name with
  // no number fails.
  if (text.size() <= prefix.size() + kPageSuffix.size()) return false;
  if (!GbkEqualNoCase(text.substr(0, prefix.size()), prefix)) return false;
  if (!GbkEqualNoCase(text.substr(text.size() - kPageSuffix.size()), kPageSuffix)) return false;
  const std::string_view digits = text.substr(prefix.size(), text.size() - prefix.size() - kPageSuffix.size());
  // At most two digits and no leading zero gives each number one spelling: "7" passes, "07" and
  // "007" fail.
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return false;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  // "63" gives 63 and passes; "64" fails.
  return n < kPageFileNumbers;
}

std::string NumberedPath(std::string_view folder, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "zkpage%d.ppg", number);
  return std::string(folder) + name;
}

}  // namespace

PagePathKind ClassifyPagePath(std::string_view path) {
  if (GbkEqualNoCase(path, kStartPagePath)) return PagePathKind::kStart;
  if (GbkEqualNoCase(path, kDefaultPagePath)) return PagePathKind::kDefault;
  // The fixed files are tested first; each kind's shape excludes the others.
  if (IsNumberedPage(path, kCfgPagePrefix)) return PagePathKind::kSystem;
  const std::string userPrefix = std::string(UserFolder) + "zkpage";
  if (IsNumberedPage(path, userPrefix)) return PagePathKind::kUser;
  return PagePathKind::kOutside;
}

bool IsSystemPagePath(std::string_view path) {
  const PagePathKind kind = ClassifyPagePath(path);
  return kind == PagePathKind::kSystem || kind == PagePathKind::kStart;
}

bool IsShippedPagePath(std::string_view path) {
  const PagePathKind kind = ClassifyPagePath(path);
  return kind == PagePathKind::kSystem || kind == PagePathKind::kStart || kind == PagePathKind::kDefault;
}

std::string SystemPagePath(int number) { return NumberedPath("..\\cfg\\", number); }

std::string UserPagePath(int number) { return NumberedPath(UserFolder, number); }

/*
 * Decodes the 8-byte tag as a fixed prefix followed by two ASCII digits read as the version,
 * accepting only 5 and 7 through kPageFileVersion.
 */
#include "views/pagefile/PageFileFormat.h"

#include <cstring>

namespace {

bool IsAcceptedVersion(int version) { return version == 5 || (version >= 7 && version <= kPageFileVersion); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PageTagKind ReadPageTag(const char (&tag)[8], int *version) {
  if (std::memcmp(tag, "zkpage", 6) != 0 || !IsDigit(tag[6]) || !IsDigit(tag[7])) return PageTagKind::kForeign;
  // '1','6' gives 16; '0','6' gives 6, which falls outside the accepted set and reads as an
  // unknown version.
  const int number = (tag[6] - '0') * 10 + (tag[7] - '0');
  if (!IsAcceptedVersion(number)) return PageTagKind::kUnknownVersion;
  *version = number;
  return PageTagKind::kAccepted;
}

// One section of an INI file taken in a single profile read, answering key
// lookups as GetPrivateProfileStringA and GetPrivateProfileIntA would on the
// same file: key names without regard to case, the first of duplicate keys,
// the quotes around a value removed. The calendars read many keys of many
// sections; each profile call reads and parses the whole file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ProfileSectionEntries;

class ProfileSection {
 public:
  // Reads the section's entries; a missing file or section has none.
  ProfileSection(const char *file, const char *section);
  // The entries of a section already read ("key=value" items as listed).
  explicit ProfileSection(const std::vector<std::string> &entries);
  // The section of that name among the sections of a file read whole (as
  // the file-reading constructor would find it: the name trimmed, without
  // regard to case); none when missing.
  ProfileSection(const std::vector<ProfileSectionEntries> &sections, const char *section);

  // The value of key cut to size - 1 bytes (as a read into a buffer of
  // size bytes), or def with its trailing blanks removed when the key is
  // missing. size must be at least 1.
  std::string String(const char *key, const char *def, size_t size) const;
  // The value's leading decimal number (blanks, a sign, digits wrapping at
  // 32 bits; 0 without digits); def when the key is missing or its value
  // empty.
  int32_t Int(const char *key, int32_t def) const;

 private:
  // The value of key, quotes removed; false when missing.
  bool Find(const char *key, std::string_view &value) const;
  void Add(std::string_view item);

  std::vector<std::pair<std::string, std::string>> entries_;  // name, value as listed
};

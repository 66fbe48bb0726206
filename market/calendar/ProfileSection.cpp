#include "market/calendar/ProfileSection.h"

#include <cstring>
#include <limits>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// The section's "name=value" list, read again into a larger buffer while
// the list comes back cut.
std::vector<char> ReadEntryList(const char *file, const char *section) {
  std::vector<char> buffer(4096);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetPrivateProfileSectionA(section, buffer.data(), size, file);
    if (length + 2 < size || buffer.size() > std::numeric_limits<DWORD>::max() / 4) {
      return buffer;
    }
    buffer.assign(buffer.size() * 4, '\0');
  }
}

}  // namespace

ProfileSection::ProfileSection(const char *file, const char *section) {
  if (file == nullptr || section == nullptr) {
    return;
  }
  const std::vector<char> list = ReadEntryList(file, section);
  for (const char *item = list.data(); *item != '\0'; item += std::strlen(item) + 1) Add(item);
}

ProfileSection::ProfileSection(const std::vector<std::string> &entries) {
  entries_.reserve(entries.size());
  for (const std::string &item : entries) Add(item);
}

ProfileSection::ProfileSection(const std::vector<ProfileSectionEntries> &sections, const char *section) {
  if (section == nullptr) {
    return;
  }
  const std::string_view name = Trim(section);
  for (const ProfileSectionEntries &listed : sections) {
    // Every listed section carries the entries of the first of its name.
    if (GbkEqualNoCase(listed.name, name)) {
      for (const std::string &item : listed.entries) Add(item);
      return;
    }
  }
}

void ProfileSection::Add(std::string_view item) {
  // A listed name never holds '='; the value may.
  const size_t eq = item.find('=');
  if (eq != std::string_view::npos) {
    entries_.emplace_back(item.substr(0, eq), item.substr(eq + 1));
  }
}

bool ProfileSection::Find(const char *key, std::string_view &value) const {
  const std::string_view k = Trim(key != nullptr ? key : "");
  for (const auto &[name, text] : entries_) {
    if (GbkEqualNoCase(name, k)) {
      value = StripQuotes(text);
      return true;
    }
  }
  return false;
}

std::string ProfileSection::String(const char *key, const char *def, size_t size) const {
  std::string_view value;
  if (!Find(key, value)) {
    value = def != nullptr ? def : "";
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  }
  return std::string(value.substr(0, size > 0 ? size - 1 : 0));
}

int32_t ProfileSection::Int(const char *key, int32_t def) const {
  std::string_view value;
  if (!Find(key, value) || value.empty()) {
    return def;
  }
  size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  uint32_t n = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    n = n * 10u + static_cast<uint32_t>(value[i++] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - n : n);
}

// The INI profile functions over arbitrary file bytes: section names, key
// lists, section entries, values and numbers, read into large and small
// buffers, then a value written, a new section added, a key deleted and a
// section written back.
//
// Besides memory errors the target checks: every list ends with its NULs
// inside the buffer, a list cut to a small buffer is a prefix of the whole
// one, and a string read into a small buffer is a prefix of the whole
// value; every listed key is found; a write changes only what it names
// (the other sections' entries read the same), what it wrote reads back,
// a deleted key reads its default, a refused write leaves the file's bytes
// as they were, and a section written back with its own entries reads the
// same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/TemporaryFolder.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr size_t kMaxSections = 3;
constexpr size_t kMaxKeys = 3;

void Check(bool holds) {
  if (!holds) std::abort();
}

std::string &FilePath() {
  static std::string path;
  return path;
}

void Lay(const uint8_t *data, size_t size) {
  std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

std::string Bytes() {
  std::ifstream in(FilePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The items of a NUL-separated list of count bytes, after checking its end.
std::vector<std::string> Items(const std::vector<char> &buffer, DWORD count) {
  Check(count < buffer.size() && buffer[count] == '\0');
  std::vector<std::string> items;
  for (size_t at = 0; at < count; at += items.back().size() + 1) items.emplace_back(buffer.data() + at);
  return items;
}

// Reads a list whole and into a small buffer; the small one is a prefix.
template <typename Read>
std::vector<std::string> List(size_t whole, DWORD small, Read read) {
  std::vector<char> all(whole, '\x7f');
  const DWORD n = read(all.data(), static_cast<DWORD>(all.size()));
  std::vector<char> part(small, '\x7f');
  const DWORD m = read(part.data(), small);
  // A cut list ends with two NULs at m; a whole one with the last item's
  // NUL before m.
  Check(m < small && part[m] == '\0');
  Check(m == 0 || part[m - 1] == '\0' || (m + 2 == small && part[m + 1] == '\0'));
  Check(m <= n && std::memcmp(part.data(), all.data(), m) == 0);
  return Items(all, n);
}

std::vector<std::string> SectionNames(size_t whole, DWORD small) {
  return List(whole, small, [](char *b, DWORD s) { return GetPrivateProfileSectionNamesA(b, s, FilePath().c_str()); });
}

std::vector<std::string> Keys(const std::string &section, size_t whole, DWORD small) {
  return List(whole, small, [&](char *b, DWORD s) {
    return GetPrivateProfileStringA(section.c_str(), nullptr, nullptr, b, s, FilePath().c_str());
  });
}

std::vector<std::string> Entries(const std::string &section, size_t whole) {
  std::vector<char> all(whole, '\x7f');
  return Items(all, GetPrivateProfileSectionA(section.c_str(), all.data(), static_cast<DWORD>(all.size()),
                                              FilePath().c_str()));
}

std::string Value(const std::string &section, const std::string &key, const char *def, size_t whole) {
  std::vector<char> all(whole, '\x7f');
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def, all.data(), static_cast<DWORD>(whole),
                                           FilePath().c_str());
  Check(n < whole && all[n] == '\0' && std::strlen(all.data()) == n);
  return std::string(all.data(), n);
}

// Every listed section's entries, for the sections not the same as `except`.
std::vector<std::vector<std::string>> Others(const std::vector<std::string> &sections, const std::string &except,
                                              size_t whole) {
  std::vector<std::vector<std::string>> all;
  for (const std::string &s : sections) {
    all.push_back(GbkEqualNoCase(s, except) ? std::vector<std::string>{} : Entries(s, whole));
  }
  return all;
}

bool HasReturn(const std::vector<std::string> &entries) {
  for (const std::string &e : entries) {
    if (e.find('\r') != std::string::npos) return true;
  }
  return false;
}

// Checks a write: refused, the bytes stay; done, the other sections stay.
template <typename Write>
void CheckWrite(const std::vector<std::string> &sections, const std::string &section, size_t whole, Write write) {
  const std::vector<std::vector<std::string>> before = Others(sections, section, whole);
  const std::string bytes = Bytes();
  if (!write()) {
    Check(Bytes() == bytes);
    return;
  }
  Check(Others(sections, section, whole + 64) == before);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const std::string folder = TemporaryFolder("profile_reader");
  if (folder.empty()) std::abort();
  FilePath() = folder + "/fuzz.ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Lay(data, size);
  const size_t whole = 2 * size + 16;
  const DWORD small = static_cast<DWORD>(size > 0 ? 1 + data[0] % 24 : 1);
  std::vector<std::string> sections = SectionNames(whole, small);
  if (sections.size() > kMaxSections) sections.resize(kMaxSections);
  for (const std::string &s : sections) {
    Check(!s.empty());
    std::vector<std::string> keys = Keys(s, whole, small);
    if (keys.size() > kMaxKeys) keys.resize(kMaxKeys);
    for (const std::string &k : keys) {
      const std::string value = Value(s, k, "\x01", whole);
      Check(Value(s, k, "\x02", whole) == value);
      const std::string part = Value(s, k, "\x01", small);
      Check(value.compare(0, part.size(), part) == 0);
      (void)GetPrivateProfileIntA(s.c_str(), k.c_str(), -7, FilePath().c_str());
    }
  }
  if (sections.empty()) return 0;
  const std::string section = sections[0];
  const std::vector<std::string> entries = Entries(section, whole);
  const std::vector<std::string> keys = Keys(section, whole, 2);
  if (!keys.empty()) {
    const std::string key = keys[0];
    bool wrote = false;
    CheckWrite(sections, section, whole, [&] {
      wrote = WritePrivateProfileStringA(section.c_str(), key.c_str(), "fz 1", FilePath().c_str()) != FALSE;
      return wrote;
    });
    if (wrote) Check(Value(section, key, "\x01", whole + 64) == "fz 1");
  }
  bool added = false;
  CheckWrite(sections, "fuzz new", whole, [&] {
    added = WritePrivateProfileStringA("fuzz new", "fk", "42", FilePath().c_str()) != FALSE;
    return added;
  });
  if (added) Check(GetPrivateProfileIntA("fuzz new", "fk", -1, FilePath().c_str()) == 42);
  if (!keys.empty()) {
    const std::string key = keys[0];
    bool deleted = false;
    CheckWrite(sections, section, whole + 64, [&] {
      deleted = WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, FilePath().c_str()) != FALSE;
      return deleted;
    });
    if (deleted) Check(Value(section, key, "\x01", whole + 64) == "\x01");
  }
  if (HasReturn(entries)) return 0;
  std::string list;
  for (const std::string &e : entries) list.append(e).push_back('\0');
  list.push_back('\0');
  CheckWrite(sections, section, whole + 64, [&] {
    return WritePrivateProfileSectionA(section.c_str(), list.c_str(), FilePath().c_str()) != FALSE;
  });
  if (WritePrivateProfileSectionA(section.c_str(), list.c_str(), FilePath().c_str()) != FALSE) {
    Check(Entries(section, whole + 256) == entries);
  }
  return 0;
}

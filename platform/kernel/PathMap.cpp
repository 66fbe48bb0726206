#include "platform/kernel/PathMap.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/kernel/Gbk.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits a GBK path into its components, skipping the trail byte of every
// double-byte character when looking for separators.
std::vector<std::string> SplitComponents(const char *p) {
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; p[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (IsDBCSLeadByte(c) && p[i + 1] != '\0') {
      cur += p[i];
      cur += p[++i];
    } else if (IsSeparator(p[i])) {
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += p[i];
    }
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

bool EqualsIgnoreAsciiCase(const char *a, const std::string &b) {
  size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Finds `name` in directory `dir` (host form, "" for the current folder):
// the exact name when it exists, else the smallest entry equal to it without
// regard to ASCII case. Returns false when there is none.
bool FindOnDisk(const std::string &dir, const std::string &name, std::string *found) {
  std::string full = dir.empty() ? name : dir.back() == '/' ? dir + name : dir + "/" + name;
  struct stat st;
  if (lstat(full.c_str(), &st) == 0) {
    *found = name;
    return true;
  }
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool any = false;
  while (struct dirent *e = readdir(d)) {
    if (EqualsIgnoreAsciiCase(e->d_name, name) && (!any || *found > e->d_name)) {
      *found = e->d_name;
      any = true;
    }
  }
  closedir(d);
  return any;
}

}  // namespace

std::string MapPathToHost(const char *winPath) {
  if (winPath == nullptr || *winPath == '\0') return std::string();
  bool absolute = IsSeparator(winPath[0]);
  std::vector<std::string> parts = SplitComponents(winPath);
  // Whether the last character is a separator (not the trail byte of a
  // double-byte character).
  bool trailing = false;
  for (size_t i = 0; winPath[i] != '\0'; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(winPath[i])) && winPath[i + 1] != '\0') {
      ++i;
      trailing = false;
    } else {
      trailing = IsSeparator(winPath[i]);
    }
  }

  std::string host = absolute ? "/" : "";
  bool missing = false;  // once a component is missing, nothing below exists
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string name = GbkToUtf8(parts[k]);
    if (name != "." && name != ".." && !missing) {
      std::string found;
      if (FindOnDisk(host, name, &found))
        name = found;
      else
        missing = true;
    }
    if (!host.empty() && host.back() != '/') host += '/';
    host += name;
  }
  if (trailing && !host.empty() && host.back() != '/') host += '/';
  return host;
}

std::string HostPathToWin(const std::string &hostPath) {
  // GBK trail bytes are never 0x2F, so slashes can be replaced after the
  // conversion.
  std::string win = Utf8ToGbk(hostPath);
  for (char &c : win)
    if (c == '/') c = '\\';
  return win;
}

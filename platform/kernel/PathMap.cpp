#include "platform/kernel/PathMap.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/kernel/Gbk.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualsIgnoreAsciiCase(const char *a, const char *b, size_t n) {
  if (std::strlen(a) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The host path being built in a caller's buffer; a path that outgrows the
// buffer sets `overflow` and stops growing.
struct HostPathBuilder {
  char *text;
  size_t size;
  size_t length = 0;
  bool overflow = false;

  bool Append(const char *bytes, size_t n) {
    if (overflow || n >= size - length) {
      overflow = true;
      return false;
    }
    std::memcpy(text + length, bytes, n);
    length += n;
    text[length] = '\0';
    return true;
  }
  void CutTo(size_t n) {
    length = n;
    text[length] = '\0';
  }
};

// Appends one GBK component as UTF-8; ASCII names, the usual case, are
// copied as they are, without a conversion.
void AppendComponent(HostPathBuilder &host, const char *gbk, size_t n) {
  bool ascii = true;
  for (size_t i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(gbk[i]) < 0x80;
  if (ascii) {
    host.Append(gbk, n);
    return;
  }
  const std::string utf8 = GbkToUtf8(std::string_view(gbk, n));
  host.Append(utf8.data(), utf8.size());
}

// The name host holds from `nameAt` up to `nameEnd` is looked up in the
// directory before it (host form, "" for the current folder): kept when it
// exists, else replaced in place by the smallest entry equal to it without
// regard to ASCII case. Returns false when there is none. spelledMissing:
// the caller knows that the name as spelled does not exist.
bool FindOnDisk(HostPathBuilder &host, size_t dirLength, size_t nameAt, size_t nameEnd, bool spelledMissing) {
  if (!spelledMissing) {
    // The path up to the name's end alone while it is looked at.
    const char savedEnd = host.text[nameEnd];
    host.text[nameEnd] = '\0';
    struct stat st;
    const bool exact = lstat(host.text, &st) == 0;
    host.text[nameEnd] = savedEnd;
    if (exact) return true;
  }
  char name[NAME_MAX + 1];
  const size_t nameLength = nameEnd - nameAt;
  if (nameLength > NAME_MAX) return false;
  std::memcpy(name, host.text + nameAt, nameLength);
  name[nameLength] = '\0';
  // The directory alone, without the separator added before the name.
  const char saved = host.text[dirLength];
  host.text[dirLength] = '\0';
  DIR *d = opendir(dirLength == 0 ? "." : host.text);
  host.text[dirLength] = saved;
  if (d == nullptr) return false;
  char best[NAME_MAX + 1];
  bool any = false;
  while (struct dirent *e = readdir(d)) {
    if (EqualsIgnoreAsciiCase(e->d_name, name, nameLength) && (!any || std::strcmp(best, e->d_name) > 0)) {
      std::memcpy(best, e->d_name, nameLength + 1);
      any = true;
    }
  }
  closedir(d);
  if (any) std::memcpy(host.text + nameAt, best, nameLength);
  return any;
}

// Where one component lies in the host path.
struct Component {
  size_t dirLength;  // the path before it, without the separator
  size_t nameAt;     // its first byte
  size_t end;        // one past its last byte
  bool dots;         // "." or "..": kept as it is, never looked up
};

// Components of one path looked at together; a path with more (far beyond
// any real one) is mapped a component at a time as it is built.
constexpr size_t kMaxComponents = 64;

// True when the path up to the end of the component exists as spelled.
bool ExistsAsSpelled(HostPathBuilder &host, const Component &c) {
  const char saved = host.text[c.end];
  host.text[c.end] = '\0';
  struct stat st;
  const bool exists = lstat(host.text, &st) == 0;
  host.text[c.end] = saved;
  return exists;
}

// Builds the host path of winPath, its components spelled as given; each is
// matched against the disk as it is appended when `matchEach`, else listed
// in components (count of them). False when the path does not fit, or (not
// matching each) has more than kMaxComponents components.
bool BuildHostPath(const char *winPath, HostPathBuilder &host, bool matchEach, Component *components,
                   size_t &count) {
  count = 0;
  if (IsSeparator(winPath[0])) host.Append("/", 1);
  bool missing = false;  // once a component is missing, nothing below exists
  bool trailing = false;  // the last character is a separator
  size_t i = 0;
  while (winPath[i] != '\0') {
    // One component: up to a separator that is not the trail byte of a
    // double-byte character.
    const size_t start = i;
    while (winPath[i] != '\0' && !IsSeparator(winPath[i])) {
      i += IsDBCSLeadByte(static_cast<BYTE>(winPath[i])) && winPath[i + 1] != '\0' ? 2 : 1;
    }
    trailing = winPath[i] != '\0';
    const size_t n = i - start;
    while (IsSeparator(winPath[i])) ++i;
    if (n == 0) continue;
    Component c{};
    c.dirLength = host.length;
    if (host.length != 0 && host.text[host.length - 1] != '/') host.Append("/", 1);
    c.nameAt = host.length;
    AppendComponent(host, winPath + start, n);
    if (host.overflow) return false;
    c.end = host.length;
    const std::string_view name(host.text + c.nameAt, c.end - c.nameAt);
    c.dots = name == "." || name == "..";
    if (matchEach) {
      if (!c.dots && !missing && !FindOnDisk(host, c.dirLength, c.nameAt, c.end, false)) missing = true;
    } else {
      if (count == kMaxComponents) return false;
      components[count++] = c;
    }
  }
  if (trailing && host.length != 0 && host.text[host.length - 1] != '/') host.Append("/", 1);
  return !host.overflow;
}

}  // namespace

bool MapPathToHost(const char *winPath, char *out, size_t size) {
  if (out == nullptr || size == 0) return false;
  HostPathBuilder host{out, size};
  host.CutTo(0);
  if (winPath == nullptr || *winPath == '\0') return true;
  Component components[kMaxComponents];
  size_t count = 0;
  if (!BuildHostPath(winPath, host, false, components, count)) {
    if (host.overflow) return false;
    host.CutTo(0);
    return BuildHostPath(winPath, host, true, components, count);
  }
  // Matching keeps the exact spelling wherever it exists, so the longest
  // leading part that exists as spelled (every folder above an existing
  // path exists too) is kept without looking at its components one by one:
  // the whole path exists in the usual case, its folder when a file is
  // about to be created.
  size_t from = count;
  while (from > 0 && !ExistsAsSpelled(host, components[from - 1])) --from;
  // Below it each component is matched in turn; once one is missing,
  // nothing below it exists.
  for (size_t k = from; k < count; ++k) {
    const Component &c = components[k];
    if (!c.dots && !FindOnDisk(host, c.dirLength, c.nameAt, c.end, k == from)) break;
  }
  return true;
}

std::string MapPathToHost(const char *winPath) {
  char fixed[PATH_MAX];
  if (MapPathToHost(winPath, fixed, sizeof fixed)) return fixed;
  // Longer than any path the host takes: mapped all the same, for the call
  // to fail as it would.
  for (size_t size = 2 * sizeof fixed;; size *= 2) {
    std::vector<char> bigger(size);
    if (MapPathToHost(winPath, bigger.data(), bigger.size())) return bigger.data();
  }
}

std::string HostPathToWin(const std::string &hostPath) {
  // GBK trail bytes are never 0x2F, so slashes can be replaced after the
  // conversion.
  std::string win = Utf8ToGbk(hostPath);
  for (char &c : win)
    if (c == '/') c = '\\';
  return win;
}

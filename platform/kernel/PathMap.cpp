#include "platform/kernel/PathMap.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <string>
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

// Changes to the file system made through the platform, counted so that a
// kept folder listing older than one of them is not used.
std::atomic<uint64_t> folderChanges{0};

// The listings of folders kept while a FolderListingScope lives on this
// thread, each with the folder's identity and times when it was read.
struct KeptListing {
  std::string folder;  // host form, "" for the current folder
  dev_t device;
  ino_t inode;
  timespec modified;
  timespec changed;
  uint64_t changes;  // folderChanges when it was read
  std::vector<std::string> names;
};

struct ListingCache {
  int scopes = 0;
  std::vector<KeptListing> listings;
};

thread_local ListingCache listingCache;

bool SameTime(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The kept listing of the folder `st` describes, when it still stands for it.
const KeptListing *KeptListingOf(std::string_view folder, const struct stat &st) {
  for (const KeptListing &k : listingCache.listings) {
    if (k.folder == folder && k.device == st.st_dev && k.inode == st.st_ino && SameTime(k.modified, st.st_mtim) &&
        SameTime(k.changed, st.st_ctim) && k.changes == folderChanges.load(std::memory_order_acquire))
      return &k;
  }
  return nullptr;
}

// Looks for the smallest of `names` equal to name without regard to ASCII
// case; copies it over name (same length) when found.
bool PickCaseless(const std::vector<std::string> &names, char *name, size_t nameLength) {
  const std::string *best = nullptr;
  for (const std::string &entry : names) {
    if (EqualsIgnoreAsciiCase(entry.c_str(), name, nameLength) && (best == nullptr || *best > entry)) best = &entry;
  }
  if (best != nullptr) std::memcpy(name, best->data(), nameLength);
  return best != nullptr;
}

// The name looked up in the listing of the folder (host.text up to
// dirLength), read once and kept while a scope lives. False when the
// folder cannot be read or holds no such name.
bool FindInKeptListing(HostPathBuilder &host, size_t dirLength, size_t nameAt, size_t nameLength,
                       const struct stat &folderStat) {
  const std::string_view folder(host.text, dirLength);
  const KeptListing *kept = KeptListingOf(folder, folderStat);
  if (kept == nullptr) {
    const uint64_t changes = folderChanges.load(std::memory_order_acquire);
    const std::string path(folder);
    DIR *d = opendir(dirLength == 0 ? "." : path.c_str());
    if (d == nullptr) return false;
    KeptListing listing{path, folderStat.st_dev, folderStat.st_ino, folderStat.st_mtim, folderStat.st_ctim,
                        changes, {}};
    while (struct dirent *e = readdir(d)) listing.names.emplace_back(e->d_name);
    closedir(d);
    // Several folders of a load; the oldest goes when there are many.
    constexpr size_t kKeptListings = 64;
    std::vector<KeptListing> &all = listingCache.listings;
    std::erase_if(all, [&](const KeptListing &k) { return k.folder == path; });
    if (all.size() == kKeptListings) all.erase(all.begin());
    all.push_back(std::move(listing));
    kept = &all.back();
  }
  return PickCaseless(kept->names, host.text + nameAt, nameLength);
}

// The name host holds from `nameAt` up to `nameEnd` is looked up in the
// directory before it (host form, "" for the current folder): kept when it
// exists, else replaced in place by the smallest entry equal to it without
// regard to ASCII case. Returns false when there is none. spelledMissing:
// the caller knows that the name as spelled does not exist; folderStat,
// when given, is what the folder's lstat gave just before (a listing kept
// by a FolderListingScope is used while the folder is unchanged).
bool FindOnDisk(HostPathBuilder &host, size_t dirLength, size_t nameAt, size_t nameEnd, bool spelledMissing,
                const struct stat *folderStat = nullptr) {
  if (!spelledMissing) {
    // The path up to the name's end alone while it is looked at.
    const char savedEnd = host.text[nameEnd];
    host.text[nameEnd] = '\0';
    struct stat st;
    const bool exact = lstat(host.text, &st) == 0;
    host.text[nameEnd] = savedEnd;
    if (exact) return true;
  }
  const size_t nameLength = nameEnd - nameAt;
  if (nameLength > NAME_MAX) return false;
  if (folderStat != nullptr && listingCache.scopes > 0 && S_ISDIR(folderStat->st_mode)) {
    return FindInKeptListing(host, dirLength, nameAt, nameLength, *folderStat);
  }
  char name[NAME_MAX + 1];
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

// True when the path up to the end of the component exists as spelled;
// what lstat said of it in *st.
bool ExistsAsSpelled(HostPathBuilder &host, const Component &c, struct stat *st) {
  const char saved = host.text[c.end];
  host.text[c.end] = '\0';
  const bool exists = lstat(host.text, st) == 0;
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
  struct stat existing {};
  while (from > 0 && !ExistsAsSpelled(host, components[from - 1], &existing)) --from;
  // Below it each component is matched in turn; once one is missing,
  // nothing below it exists.
  for (size_t k = from; k < count; ++k) {
    const Component &c = components[k];
    const struct stat *folder = k == from && from > 0 ? &existing : nullptr;
    if (!c.dots && !FindOnDisk(host, c.dirLength, c.nameAt, c.end, k == from, folder)) break;
  }
  return true;
}

FolderListingScope::FolderListingScope() { ++listingCache.scopes; }

FolderListingScope::~FolderListingScope() {
  if (--listingCache.scopes == 0) listingCache.listings.clear();
}

void NoteFolderChanged() { folderChanges.fetch_add(1, std::memory_order_acq_rel); }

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

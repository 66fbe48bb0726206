// INI profile functions. The whole file is read on every call and parsed into
// lines; a write produces the complete new text, in which every line it does
// not change keeps its bytes, and replaces the file with it in one rename.

#include "platform/kernel/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/ReplaceHostFile.h"

namespace {

// The profile functions serialise all access to INI files, as on Windows.
std::mutex &ProfileLock() {
  static std::mutex lock;
  return lock;
}

inline bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string_view TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

// Position of the first c in s that is not the trail byte of a double-byte
// character, or npos.
size_t FindSingleByte(std::string_view s, char c) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == c) return i;
    i += (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

enum class LineKind { Other, Section, Entry };

struct Line {
  size_t begin = 0;     // first byte of the line
  size_t breakPos = 0;  // first byte of the line break ("\r\n" or "\n"), or end
  size_t end = 0;       // first byte of the next line
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // entry value, trimmed, quotes kept
  bool Terminated() const { return breakPos != end; }
};

// An INI file as bytes and lines. The views in lines point into bytes, so
// the object is never copied or moved.
struct IniText {
  IniText() = default;
  IniText(const IniText &) = delete;
  IniText &operator=(const IniText &) = delete;

  std::string bytes;
  size_t bodyStart = 0;  // after a UTF-8 byte order mark
  std::vector<Line> lines;
  const char *eol = "\r\n";
  static constexpr size_t npos = static_cast<size_t>(-1);

  void Parse() {
    lines.clear();
    bodyStart = (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
    const size_t firstNl = bytes.find('\n', bodyStart);
    eol = (firstNl != std::string::npos && (firstNl == bodyStart || bytes[firstNl - 1] != '\r'))
              ? "\n"
              : "\r\n";
    size_t pos = bodyStart;
    while (pos < bytes.size()) {
      Line ln;
      ln.begin = pos;
      const size_t nl = bytes.find('\n', pos);
      if (nl == std::string::npos) {
        ln.breakPos = ln.end = bytes.size();
      } else {
        ln.end = nl + 1;
        ln.breakPos = (nl > pos && bytes[nl - 1] == '\r') ? nl - 1 : nl;
      }
      std::string_view content(bytes.data() + ln.begin, ln.breakPos - ln.begin);
      // A NUL byte ends what the line says; the raw bytes stay as they are.
      const size_t nul = content.find('\0');
      if (nul != std::string_view::npos) content = content.substr(0, nul);
      Classify(ln, Trim(content));
      lines.push_back(ln);
      pos = ln.end;
    }
  }

  static void Classify(Line &ln, std::string_view t) {
    if (t.empty() || t[0] == ';') return;
    if (t[0] == '[') {
      std::string_view inner = t.substr(1);
      const size_t close = FindSingleByte(inner, ']');
      if (close != std::string_view::npos) inner = inner.substr(0, close);
      ln.kind = LineKind::Section;
      ln.name = Trim(inner);
      return;
    }
    const size_t eq = t.find('=');  // '=' is never a trail byte
    if (eq == std::string_view::npos) return;
    ln.kind = LineKind::Entry;
    ln.name = Trim(t.substr(0, eq));
    ln.value = Trim(t.substr(eq + 1));
  }

  size_t FindSection(std::string_view name, size_t from = 0) const {
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].kind == LineKind::Section && GbkEqualNoCase(lines[i].name, name)) return i;
    return npos;
  }

  // One past the last line of the section whose header is at index si.
  size_t SectionEnd(size_t si) const {
    size_t i = si + 1;
    while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
    return i;
  }

  size_t FindEntry(size_t si, std::string_view key) const {
    const size_t end = SectionEnd(si);
    for (size_t i = si + 1; i < end; ++i)
      if (lines[i].kind == LineKind::Entry && GbkEqualNoCase(lines[i].name, key)) return i;
    return npos;
  }
};

std::string HostPath(LPCSTR file) { return file ? MapPathToHost(file) : std::string(); }

// Reads the whole file; false (and empty text) when it cannot be read.
bool ReadWhole(const std::string &path, std::string &out) {
  out.clear();
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  close(fd);
  if (!ok) out.clear();
  return ok;
}

void Load(const std::string &path, IniText &ini) {
  ReadWhole(path, ini.bytes);
  ini.Parse();
}

// Replaces the file at path with text in one rename.
bool ReplaceFile(const std::string &path, const std::string &text) {
  return ReplaceHostFile(path, text, ".ini~");
}

// Copies a single string: at most size - 1 bytes and a NUL; returns the count.
DWORD CopyString(LPSTR buf, DWORD size, std::string_view s) {
  const size_t n = s.size() < size - 1 ? s.size() : size - 1;
  if (n) std::memcpy(buf, s.data(), n);
  buf[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies a NUL-separated list ended by an extra NUL; returns its length
// without the final NUL, or size - 2 when the list had to be cut (the cut
// list still ends with two NULs).
template <typename Item>
DWORD CopyList(LPSTR buf, DWORD size, const std::vector<Item> &items) {
  if (items.empty()) {  // an empty list is two NULs where they fit
    buf[0] = '\0';
    if (size >= 2) buf[1] = '\0';
    return 0;
  }
  size_t total = 1;  // the final NUL
  for (const auto &it : items) total += std::string_view(it).size() + 1;
  if (total <= size) {
    size_t pos = 0;
    for (const auto &it : items) {
      const std::string_view s(it);
      if (!s.empty()) std::memcpy(buf + pos, s.data(), s.size());
      pos += s.size();
      buf[pos++] = '\0';
    }
    buf[pos] = '\0';
    return static_cast<DWORD>(pos);
  }
  if (size < 2) {
    buf[0] = '\0';
    return 0;
  }
  const size_t room = size - 2;
  size_t pos = 0;
  for (const auto &it : items) {
    if (pos >= room) break;
    const std::string_view s(it);
    size_t n = s.size() < room - pos ? s.size() : room - pos;
    if (n) std::memcpy(buf + pos, s.data(), n);
    pos += n;
    if (pos < room) buf[pos++] = '\0';
  }
  buf[room] = '\0';
  buf[room + 1] = '\0';
  return static_cast<DWORD>(room);
}

std::vector<std::string_view> SectionNames(const IniText &ini) {
  std::vector<std::string_view> names;
  for (const Line &ln : ini.lines)
    // An empty name cannot be told apart from the end of the list.
    if (ln.kind == LineKind::Section && !ln.name.empty()) names.push_back(ln.name);
  return names;
}

std::vector<std::string_view> KeyNames(const IniText &ini, std::string_view section) {
  std::vector<std::string_view> names;
  const size_t si = ini.FindSection(section);
  if (si == IniText::npos) return names;
  const size_t end = ini.SectionEnd(si);
  for (size_t i = si + 1; i < end; ++i)
    if (ini.lines[i].kind == LineKind::Entry && !ini.lines[i].name.empty())
      names.push_back(ini.lines[i].name);
  return names;
}

std::string_view StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
    return v.substr(1, v.size() - 2);
  return v;
}

// The value of key in section, quotes removed; false when missing.
bool FindValue(const IniText &ini, std::string_view section, std::string_view key,
               std::string_view &value) {
  const size_t si = ini.FindSection(section);
  if (si == IniText::npos) return false;
  const size_t ei = ini.FindEntry(si, key);
  if (ei == IniText::npos) return false;
  value = StripQuotes(ini.lines[ei].value);
  return true;
}

// The "key=value" entries of the (first) section of that name, as listed.
void SectionEntries(const IniText &ini, std::string_view section, std::vector<std::string> &entries) {
  const size_t si = ini.FindSection(section);
  if (si == IniText::npos) return;
  const size_t end = ini.SectionEnd(si);
  for (size_t i = si + 1; i < end; ++i) {
    const Line &ln = ini.lines[i];
    if (ln.kind == LineKind::Entry && !ln.name.empty())
      entries.push_back(std::string(ln.name) + "=" + std::string(ln.value));
  }
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// True when a trimmed section name can be stored in a header line.
bool SectionFitsLine(std::string_view s) {
  return !HasLineBreak(s) && FindSingleByte(s, ']') == std::string_view::npos;
}

// True when a trimmed key can be stored as the name of an entry line.
bool KeyFitsLine(std::string_view k) {
  return !k.empty() && !HasLineBreak(k) && k.find('=') == std::string_view::npos && k[0] != ';' &&
         k[0] != '[';
}

struct Entry {
  std::string_view key;    // trimmed
  std::string_view value;  // as given, cut at a line break
};

// The new text of the file with the entries of section replaced.
std::string ReplaceSection(const IniText &ini, std::string_view section,
                           const std::vector<Entry> &entries) {
  const std::string &b = ini.bytes;
  std::string block;
  for (const Entry &e : entries) block.append(e.key).append("=").append(e.value).append(ini.eol);

  std::string out;
  const size_t si = ini.FindSection(section);
  if (si == IniText::npos) {  // new section at the end
    out = b;
    if (!ini.lines.empty() && !ini.lines.back().Terminated()) out += ini.eol;
    out.append("[").append(section).append("]").append(ini.eol).append(block);
    return out;
  }
  const size_t end = ini.SectionEnd(si);
  size_t first = end;
  for (size_t i = si + 1; i < end && first == end; ++i)
    if (ini.lines[i].kind == LineKind::Entry) first = i;

  size_t keepFrom = 0;
  const auto insertBlock = [&](size_t at) {
    out.append(b, keepFrom, at - keepFrom);
    keepFrom = at;
    if (!out.empty() && out.back() != '\n') out += ini.eol;  // header without a line break
    out += block;
  };
  if (first == end) insertBlock(ini.lines[si].end);  // after the header
  for (size_t i = si + 1; i < end; ++i) {
    const Line &ln = ini.lines[i];
    if (ln.kind != LineKind::Entry) continue;
    out.append(b, keepFrom, ln.begin - keepFrom);
    keepFrom = ln.end;
    if (i == first) insertBlock(ln.end);
  }
  out.append(b, keepFrom, std::string::npos);
  return out;
}

// The new text of the file for a write; false when there is nothing to change.
bool EditText(const IniText &ini, std::string_view section, LPCSTR key, LPCSTR value,
              std::string &out) {
  const std::string &b = ini.bytes;
  const size_t si = ini.FindSection(section);

  if (!key) {  // delete every section of that name
    if (si == IniText::npos) return false;
    out.assign(b, 0, ini.lines[si].begin);
    size_t keepFrom = ini.lines[si].begin;
    for (size_t s = si; s != IniText::npos; s = ini.FindSection(section, ini.SectionEnd(s))) {
      out.append(b, keepFrom, ini.lines[s].begin - keepFrom);
      keepFrom = ini.lines[ini.SectionEnd(s) - 1].end;
    }
    out.append(b, keepFrom, std::string::npos);
    return true;
  }

  const std::string_view k = Trim(key);
  if (!value) {  // delete the key (all its lines in the section that is read)
    if (si == IniText::npos) return false;
    const size_t end = ini.SectionEnd(si);
    size_t keepFrom = 0;
    bool changed = false;
    for (size_t i = si + 1; i < end; ++i) {
      const Line &ln = ini.lines[i];
      if (ln.kind == LineKind::Entry && GbkEqualNoCase(ln.name, k)) {
        out.append(b, keepFrom, ln.begin - keepFrom);
        keepFrom = ln.end;
        changed = true;
      }
    }
    if (!changed) return false;
    out.append(b, keepFrom, std::string::npos);
    return true;
  }

  // A value ends at a line break: it cannot add lines to the file.
  std::string_view v(value);
  v = v.substr(0, v.find_first_of("\r\n"));

  if (si == IniText::npos) {  // new section at the end
    out = b;
    if (!ini.lines.empty() && !ini.lines.back().Terminated()) out += ini.eol;
    out.append("[").append(section).append("]").append(ini.eol);
    out.append(k).append("=").append(v).append(ini.eol);
    return true;
  }
  const size_t ei = ini.FindEntry(si, k);
  if (ei != IniText::npos) {  // replace the value in place, keeping the key as written
    const Line &ln = ini.lines[ei];
    out.assign(b, 0, static_cast<size_t>(ln.name.data() - b.data()) + ln.name.size());
    out.append("=").append(v);
    out.append(b, ln.breakPos, std::string::npos);
    return true;
  }
  // New key after the section's last entry (or right after its header).
  size_t after = si;
  const size_t end = ini.SectionEnd(si);
  for (size_t i = si + 1; i < end; ++i)
    if (ini.lines[i].kind == LineKind::Entry) after = i;
  const Line &ln = ini.lines[after];
  out.assign(b, 0, ln.end);
  if (!ln.Terminated()) out += ini.eol;
  out.append(k).append("=").append(v).append(ini.eol);
  out.append(b, ln.end, std::string::npos);
  return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size,
                               LPCSTR file) {
  if (!buf || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  IniText ini;
  Load(HostPath(file), ini);
  if (!section) return CopyList(buf, size, SectionNames(ini));
  if (!key) return CopyList(buf, size, KeyNames(ini, Trim(section)));
  std::string_view value;
  if (FindValue(ini, Trim(section), Trim(key), value)) return CopyString(buf, size, value);
  return CopyString(buf, size, TrimRight(def ? def : ""));
}

// The value's leading decimal number: blanks, an optional sign, digits; 0
// without digits; def when the key is missing or its value empty. A negative
// number is returned as its two's complement, so that callers casting the
// result to int get the number back (settings written with "%d" read back
// unchanged). Digits beyond 32 bits wrap around.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
  const UINT fallback = static_cast<UINT>(def);
  if (!section || !key) return fallback;
  std::lock_guard<std::mutex> guard(ProfileLock());
  IniText ini;
  Load(HostPath(file), ini);
  std::string_view value;
  if (!FindValue(ini, Trim(section), Trim(key), value) || value.empty()) return fallback;
  size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  UINT n = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9')
    n = n * 10u + static_cast<UINT>(value[i++] - '0');
  return negative ? 0u - n : n;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !file) return FALSE;
  const std::string_view s = Trim(section);
  // Names that an INI line cannot hold would change the file's structure.
  if (HasLineBreak(s) || FindSingleByte(s, ']') != std::string_view::npos) return FALSE;
  if (key) {
    const std::string_view k = Trim(key);
    if (k.empty() || HasLineBreak(k) || k.find('=') != std::string_view::npos || k[0] == ';' ||
        k[0] == '[')
      return FALSE;
  }
  std::lock_guard<std::mutex> guard(ProfileLock());
  const std::string path = HostPath(file);
  if (path.empty()) return FALSE;
  IniText ini;
  if (!ReadWhole(path, ini.bytes)) {
    struct stat st {};
    // An existing file that cannot be read must not be overwritten.
    if (stat(path.c_str(), &st) == 0) return FALSE;
  }
  ini.Parse();
  std::string out;
  if (!EditText(ini, s, key, value, out)) return TRUE;  // nothing to delete
  if (out == ini.bytes) return TRUE;
  return ReplaceFile(path, out) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buf, DWORD size, LPCSTR file) {
  if (!buf || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  IniText ini;
  Load(HostPath(file), ini);
  return CopyList(buf, size, SectionNames(ini));
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buf, DWORD size, LPCSTR file) {
  if (!buf || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  IniText ini;
  Load(HostPath(file), ini);
  std::vector<std::string> entries;
  if (section) SectionEntries(ini, Trim(section), entries);
  return CopyList(buf, size, entries);
}

std::vector<ProfileSectionEntries> ReadProfileSections(LPCSTR file) {
  std::lock_guard<std::mutex> guard(ProfileLock());
  IniText ini;
  Load(HostPath(file), ini);
  std::vector<ProfileSectionEntries> sections;
  for (const std::string_view name : SectionNames(ini)) {
    ProfileSectionEntries &section = sections.emplace_back();
    section.name = name;
    SectionEntries(ini, name, section.entries);
  }
  return sections;
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR entries, LPCSTR file) {
  if (!section || !entries || !file) return FALSE;
  const std::string_view s = Trim(section);
  if (!SectionFitsLine(s)) return FALSE;
  std::vector<Entry> list;
  for (const char *item = entries; *item; item += std::strlen(item) + 1) {
    const std::string_view text(item);
    const size_t eq = text.find('=');  // '=' is never a trail byte
    if (eq == std::string_view::npos) return FALSE;
    const std::string_view k = Trim(text.substr(0, eq));
    if (!KeyFitsLine(k)) return FALSE;
    std::string_view v = text.substr(eq + 1);
    list.push_back({k, v.substr(0, v.find_first_of("\r\n"))});
  }
  std::lock_guard<std::mutex> guard(ProfileLock());
  const std::string path = HostPath(file);
  if (path.empty()) return FALSE;
  IniText ini;
  if (!ReadWhole(path, ini.bytes)) {
    struct stat st {};
    // An existing file that cannot be read must not be overwritten.
    if (stat(path.c_str(), &st) == 0) return FALSE;
  }
  ini.Parse();
  const std::string out = ReplaceSection(ini, s, list);
  if (out == ini.bytes) return TRUE;
  return ReplaceFile(path, out) ? TRUE : FALSE;
}

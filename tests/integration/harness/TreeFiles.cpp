/*
 * Edits INI text line by line and finds files in a run tree. SetIni reads a file through the host
 * helpers, changes it with WithIniValue and writes it back whole.
 */
#include "tests/integration/harness/TreeFiles.h"

#include <algorithm>
#include <cctype>

#include "tests/support/TempFolder.h"

namespace harness {

// Sets key=value in the first [section] of an INI text (CRLF lines), adding
// the key or the section when missing.
std::string WithIniValue(const std::string &text, const std::string &section, const std::string &key,
                         const std::string &value) {
  std::vector<std::string> lines;
  // A final newline yields no empty last line, because the loop stops once at passes the end. Each
  // line's CR is dropped here and added back on output.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  const auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  const std::string header = lower("[" + section + "]");
  const std::string entry = key + "=" + value;
  size_t i = 0;
  while (i < lines.size() && lower(lines[i]) != header) ++i;
  if (i == lines.size()) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  } else {
    size_t last = i;
    bool done = false;
    for (size_t k = i + 1; k < lines.size() && (lines[k].empty() || lines[k][0] != '['); ++k) {
      // A line matches only when it starts with key= in any case; a line written as "key = 1" does
      // not count as the key.
      if (lower(lines[k]).rfind(lower(key) + "=", 0) == 0) {
        lines[k] = entry;
        done = true;
        break;
      }
      // last tracks the section's last non-empty line. With "[a]", "x=1", "" and key y, the entry
      // goes after x=1 and before the blank line.
      if (!lines[k].empty()) last = k;
    }
    if (!done) lines.insert(lines.begin() + static_cast<long>(last) + 1, entry);
  }
  std::string out;
  for (const std::string &line : lines) out += line + "\r\n";
  return out;
}

void SetIni(const std::filesystem::path &file, const std::string &section, const std::string &key,
            const std::string &value) {
  WriteHostFile(file, WithIniValue(HostExists(file) ? ReadHostFile(file) : std::string(), section, key, value));
}

std::filesystem::path FindTreeFile(const RunTree &tree, const std::string &name) {
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const std::string wanted = lower(name);
  for (const std::filesystem::path &folder : {tree.User(), tree.Zenk()}) {
    std::error_code failed;
    // A folder that cannot be read ends its own search quietly; the user folder is searched before
    // the program folder.
    for (std::filesystem::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed))
      if (it->is_regular_file() && lower(it->path().filename().string()) == wanted) return it->path();
  }
  return {};
}

}  // namespace harness
